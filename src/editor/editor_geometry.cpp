#include "editor/editor_geometry.h"

#include "editor/colour_cells.h"

#include <algorithm>

namespace corvid {

namespace {

int FloorDivide(int value, int divisor) {
    const int quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

} // namespace

int TEditorGeometry::ClientWidth() const {
    return std::max(0, Width - (VerticalBarShown ? ScrollBarThickness : 0));
}

int TEditorGeometry::ClientHeight() const {
    return std::max(0, Height - (HorizontalBarShown ? ScrollBarThickness : 0));
}

int TEditorGeometry::VisibleRows() const {
    return LineHeight > 0 ? ClientHeight() / LineHeight : 0;
}

int TEditorGeometry::VisibleColumns() const {
    return CharWidth > 0 ? std::max(0, ClientWidth() / CharWidth - LeftColumnMargin) : 0;
}

int TEditorGeometry::PaintRows() const {
    return RowsCovering(ClientHeight());
}

int TEditorGeometry::RowsCovering(int height) const {
    return LineHeight > 0 ? (height + LineHeight - 1) / LineHeight : 0;
}

int TEditorGeometry::PaintColumns() const {
    if (CharWidth <= 0)
        return 0;
    const int partial = ClientWidth() % CharWidth != 0 ? 1 : 0;
    const int columns = ClientWidth() / CharWidth - LeftColumnMargin + partial;
    return std::clamp(columns, 0, TColourRow::MaximumColumns);
}

TTextPosition TEditorGeometry::PositionAt(int x, int y, int topLine, int leftColumn) const {
    if (LineHeight <= 0 || CharWidth <= 0)
        return {topLine, leftColumn};
    return {FloorDivide(y, LineHeight) + topLine,
            FloorDivide(x + CharWidth / 2, CharWidth) + leftColumn - LeftColumnMargin};
}

TScrollBars TEditorGeometry::ScrollBarsFor(const TScrollInput& input) const {
    TScrollBars bars;
    const int rows = VisibleRows();
    bars.Vertical.Maximum = input.LineCount + rows - 1;
    bars.Vertical.Page = rows;
    bars.Vertical.Position = input.TopLine;
    bars.Vertical.Visible = VerticalBarShown;

    const int columns = VisibleColumns();
    bars.Horizontal.Maximum = std::max(input.LongestLine(PaintRows()), input.LeftColumn + columns);
    bars.Horizontal.Page = columns;
    bars.Horizontal.Position = input.LeftColumn;
    bars.Horizontal.Visible = HorizontalBarShown;
    return bars;
}

// The document scrolls until its last line is at the top, so its range exceeds the window
// whenever it has a second line.
bool TEditorGeometry::NeedsVerticalBar(const TScrollInput& input) const {
    const int rows = VisibleRows();
    return input.AutoVertical && rows < input.LineCount + rows - 1;
}

// Judged by the rows that show while the bar is hidden: judged by the rows above it, a long
// line that only the bar covers would call for the bar and, once covered, for hiding it again.
bool TEditorGeometry::NeedsHorizontalBar(const TScrollInput& input) const {
    if (!input.AutoHorizontal)
        return false;
    return input.LeftColumn > 0 ||
           input.LongestLine(RowsCovering(std::max(Height, 0))) > VisibleColumns();
}

// Showing a bar only shrinks the room of the other, so from no bars the needs only grow: with
// two bars the third round at the latest finds nothing to change.
TScrollBars TEditorGeometry::FitScrollBars(const TScrollInput& input) {
    VerticalBarShown = false;
    HorizontalBarShown = false;
    for (int round = 0; round < 3; ++round) {
        const bool vertical = NeedsVerticalBar(input);
        const bool horizontal = NeedsHorizontalBar(input);
        if (vertical == VerticalBarShown && horizontal == HorizontalBarShown)
            break;
        VerticalBarShown = vertical;
        HorizontalBarShown = horizontal;
    }
    return ScrollBarsFor(input);
}

} // namespace corvid
