/*
 * Bookmarks follow edits by passing their points through the position rules and storing the
 * result. A plain point and a region's start take the start rules; a region's end takes the end
 * rules for splits and inserts. The selection clears itself once its ends meet. Painting covers
 * three kinds of bookmark. A region gives its covered columns the selection colours. A 68HC11
 * symbol mark colours execution and breakpoint lines, and adds an arrow, a cross or a dot to the
 * margin.
 */
#include "editor/bookmarks.h"

#include "editor/bookmark_list.h"
#include "editor/colour_cells.h"
#include "editor/language_info.h"
#include "editor/text_editor.h"

#include <algorithm>

namespace corvid {

void TTextEditorBookmark::StorePosition(int line, int column) {
    const int oldLine = LineValue;
    LineValue = line;
    ColumnValue = column;
    // Regions are not reported to the owner, nor moves within a line; the owner gets the former
    // line.
    if (Owner && oldLine != line && !IsRegion())
        Owner->PointMoved(this, oldLine);
}

// SetLine and SetColumn go through this virtual call, so overrides such as the selection's
// collapse apply to them too.
void TTextEditorBookmark::SetPosition(int line, int column) {
    StorePosition(line, column);
}

void TTextEditorBookmark::SetLine(int line) {
    SetPosition(line, ColumnValue);
}

void TTextEditorBookmark::SetColumn(int column) {
    SetPosition(LineValue, column);
}

namespace {

// A point the edit leaves in place gets no SetPosition call, so overrides run only on a real move.
void MoveTo(TTextEditorBookmark& bookmark, TTextPosition place) {
    if (place != bookmark.Position())
        bookmark.SetPosition(place.Line, place.Column);
}

} // namespace

void TTextEditorBookmark::LineSplit(int line, int column) {
    MoveTo(*this, StartAfterLineSplit(Position(), line, column));
}

void TTextEditorBookmark::LinesJoined(int line, int column) {
    MoveTo(*this, AfterLinesJoined(Position(), line, column));
}

void TTextEditorBookmark::TextInserted(int line, int column, int count) {
    MoveTo(*this, StartAfterTextInserted(Position(), line, column, count));
}

void TTextEditorBookmark::TextDeleted(int line, int column, int count) {
    MoveTo(*this, AfterTextDeleted(Position(), line, column, count));
}

void TTextEditorBookmark::RangeDeleted(const TDeletedRange& range) {
    MoveTo(*this, AfterRangeDeleted(Position(), range));
}

// A plain bookmark paints nothing.
void TTextEditorBookmark::ColorLine(int, const TTextEditor&, TColourRow&) const {}

void TTextEditorBookmark::PaintGutter(int, const TTextEditor&, TGutterMarks&) const {}

// Unlike StorePosition this never notifies the owner.
void TTextEditorRegionBookmark::StoreEndPosition(int line, int column) {
    EndLineValue = line;
    EndColumnValue = column;
}

void TTextEditorRegionBookmark::SetEndPosition(int line, int column) {
    StoreEndPosition(line, column);
}

void TTextEditorRegionBookmark::SetEndLine(int line) {
    SetEndPosition(line, EndColumnValue);
}

void TTextEditorRegionBookmark::SetEndColumn(int column) {
    SetEndPosition(EndLineValue, column);
}

// Compares whole positions; equal points count as start first.
bool TTextEditorRegionBookmark::StartIsUpper() const {
    return Position() <= EndPosition();
}

// The upper line comes from the lines alone, but the column follows the whole-position order. For
// start (5,10) and end (3,2), Upper() is (3,2).
int TTextEditorRegionBookmark::UpperLine() const {
    return std::min(Line(), EndLineValue);
}

int TTextEditorRegionBookmark::LowerLine() const {
    return std::max(Line(), EndLineValue);
}

int TTextEditorRegionBookmark::UpperColumn() const {
    return StartIsUpper() ? Column() : EndColumnValue;
}

int TTextEditorRegionBookmark::LowerColumn() const {
    return StartIsUpper() ? EndColumnValue : Column();
}

template <typename StartRule, typename EndRule>
void TTextEditorRegionBookmark::MoveBoth(StartRule start, EndRule end) {
    // Both targets are computed before either point is set, so the end rule sees the end's
    // pre-edit place.
    const TTextPosition newStart = start(Position());
    const TTextPosition newEnd = end(EndPosition());
    if (newStart != Position())
        SetPosition(newStart.Line, newStart.Column);
    if (newEnd != EndPosition())
        SetEndPosition(newEnd.Line, newEnd.Column);
}

void TTextEditorRegionBookmark::LineSplit(int line, int column) {
    MoveBoth([&](TTextPosition p) { return StartAfterLineSplit(p, line, column); },
             [&](TTextPosition p) { return EndAfterLineSplit(p, line, column); });
}

void TTextEditorRegionBookmark::LinesJoined(int line, int column) {
    const auto rule = [&](TTextPosition p) { return AfterLinesJoined(p, line, column); };
    MoveBoth(rule, rule);
}

void TTextEditorRegionBookmark::TextInserted(int line, int column, int count) {
    MoveBoth([&](TTextPosition p) { return StartAfterTextInserted(p, line, column, count); },
             [&](TTextPosition p) { return EndAfterTextInserted(p, line, column, count); });
}

void TTextEditorRegionBookmark::TextDeleted(int line, int column, int count) {
    const auto rule = [&](TTextPosition p) { return AfterTextDeleted(p, line, column, count); };
    MoveBoth(rule, rule);
}

void TTextEditorRegionBookmark::RangeDeleted(const TDeletedRange& range) {
    const auto rule = [&](TTextPosition p) { return AfterRangeDeleted(p, range); };
    MoveBoth(rule, rule);
}

void TTextEditorRegionBookmark::ColorLine(int line, const TTextEditor& editor,
                                          TColourRow& row) const {
    // A negative upper line means the region is unset.
    if (UpperLine() < 0 || line < UpperLine() || line > LowerLine())
        return;
    const TColourPair colours = editor.ActiveLanguage().Colors[ccSelection];
    // In block mode every covered line gets the same columns. The right edge is kept at or past
    // the left, so columns 4 and 4 still colour column 4.
    if (editor.SelectionMode() == smBlock) {
        const int left = std::min(Column(), EndColumnValue);
        const int right = std::max(std::max(Column(), EndColumnValue) - 1, left);
        row.ColorSpan(left, right, colours, SelectionPriority);
        return;
    }
    // Only the upper line starts past column 0; a one-line region takes both its columns here.
    const int from = line == UpperLine() ? UpperColumn() : 0;
    if (line == LowerLine()) {
        row.ColorSpan(from, LowerColumn() - 1, colours, SelectionPriority);
        return;
    }
    // A line the region passes fully through is coloured to its text length and past its end, to
    // show its line break as covered.
    const int length = static_cast<int>(editor.File().LineText(line).size());
    row.ColorSpan(from, length, colours, SelectionPriority);
    row.FillEndOfLine(colours.Back, SelectionPriority);
}

void TTextEditorSelectionBookmark::SetPosition(int line, int column) {
    TTextEditorRegionBookmark::SetPosition(line, column);
    CollapseWhenEmpty();
}

void TTextEditorSelectionBookmark::SetEndPosition(int line, int column) {
    TTextEditorRegionBookmark::SetEndPosition(line, column);
    CollapseWhenEmpty();
}

// Uses the store calls, not SetPosition, so collapsing does not run this check again. A region
// already at the default position is left as it is.
void TTextEditorSelectionBookmark::CollapseWhenEmpty() {
    const TTextPosition none;
    if (!AutoCollapse || Position() != EndPosition() || Position() == none)
        return;
    StorePosition(-1, -1);
    StoreEndPosition(-1, -1);
}

void THC11SymbolBookmark::Change(bool& flag, bool value) {
    // Repaints only on a real change of a placed mark.
    if (flag == value)
        return;
    flag = value;
    if (Editor && Line() >= 0)
        Editor->InvalidateLines(Line(), Line());
}

void THC11SymbolBookmark::ColorLine(int line, const TTextEditor&, TColourRow& row) const {
    if (line != Line() || !(ExecutionPointValue || BreakpointValue))
        return;
    // The execution colours win over a breakpoint's.
    const TColourPair colours =
        ExecutionPointValue
            ? TColourPair{ExecutionTextColor, ExecutionLineColor}
            : TColourPair{BreakpointTextColor,
                          UnplacedValue ? UnplacedBreakpointColor : BreakpointColor};
    // Covers the whole row, at priority 200 against the selection's 100.
    row.ColorSpan(row.LeftColumn(), row.EndColumn() - 1, colours, BreakpointPriority);
    row.FillEndOfLine(colours.Back, BreakpointPriority);
}

namespace {

// A right-pointing arrow across the margin, edged in black so that it shows on any margin
// colour.
TGutterMark ExecutionArrow(const TEditorGeometry& geometry, int middle) {
    // The tip is 2 pixels inside the margin, counted as at least 16 wide. For a 16-pixel line,
    // middle is 8 and half is clamped from 7 to 6, giving corners (1,2), (tip,8) and (1,14).
    const int tip = std::max(geometry.MarginWidth(), 16) - 2;
    const int half = std::clamp(middle - 1, 2, 6);
    TGutterMark arrow{TGutterShape::FilledTriangle, ExecutionLineColor};
    arrow.X1 = 1, arrow.Y1 = middle - half;
    arrow.X2 = tip, arrow.Y2 = middle;
    arrow.X3 = 1, arrow.Y3 = middle + half;
    arrow.Edge = BlackColor;
    return arrow;
}

} // namespace

void THC11SymbolBookmark::PaintGutter(int line, const TTextEditor& editor,
                                      TGutterMarks& marks) const {
    if (line != Line())
        return;
    const TEditorGeometry& geometry = editor.Geometry();
    const int middle = geometry.LineHeight / 2;
    // The arrow goes in first, so the mark pushed after it is drawn over it.
    if (ExecutionPointValue)
        marks.push_back(ExecutionArrow(geometry, middle));
    // Unplaced shows the cross whatever the breakpoint flag is. The dot appears for a breakpoint,
    // or as the aqua mark when neither breakpoint nor execution point is set.
    if (UnplacedValue) {
        TGutterMark cross{TGutterShape::Cross, UnplacedBreakpointColor};
        // Two diagonals of a 10 by 8 box left of the dot's column.
        cross.X1 = 4, cross.Y1 = middle - 3, cross.X2 = 13, cross.Y2 = middle + 4;
        cross.X3 = 12, cross.Y3 = middle - 3, cross.X4 = 3, cross.Y4 = middle + 4;
        marks.push_back(cross);
    } else if (BreakpointValue || !ExecutionPointValue) {
        TGutterMark mark{TGutterShape::FilledEllipse,
                         BreakpointValue ? BreakpointColor : SymbolMarkColor};
        // An ellipse in the box from (5, middle-3) to (10, middle+2).
        mark.X1 = 5, mark.Y1 = middle - 3, mark.X2 = 10, mark.Y2 = middle + 2;
        marks.push_back(mark);
    }
}

} // namespace corvid
