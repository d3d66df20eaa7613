/*
 * Builds the description of each painted row and of the overlay, and answers word and search
 * questions about the shown document. ColorLine fills a row of colour cells from the highlighter,
 * the caret-line options, the line's bookmarks and the helpers, in that order. PaintRow then turns
 * those cells into text runs, sets the margin, caret-line frame and end-of-file marks, and lets
 * bookmarks draw in the gutter. The word and find methods hand the line text, the language's word
 * characters or the selection bounds to free functions.
 */
#include "editor/text_editor.h"

#include "editor/syntax_highlighter.h"

#include <algorithm>

namespace corvid {

void TTextEditor::ColorLine(int line, TColourRow& row) const {
    const TTextEditorMultiFileInfo& language = ActiveLanguage();
    // Every row starts in the normal colour from the left column across the painted columns; a row
    // past the document keeps it.
    row.Reset(LeftColumn(), GeometryValue.PaintColumns(), language.Colors[ccNormal]);
    if (!IsLine(line))
        return;
    if (Shown->Highlighter)
        Shown->Highlighter->ColorLine(line, *this, row);
    if (line == CaretLine()) {
        // An empty caret line gives -1 as its last column.
        const int last = LineLength(line) - 1;
        if (OptionsValue.ShowCaretLineBG) {
            row.ColorBack(0, last, OptionsValue.ShowCaretLineBGColor, 0);
            row.FillEndOfLine(OptionsValue.ShowCaretLineBGColor, 0);
        }
        if (OptionsValue.ShowCaretLineFG)
            row.ColorText(0, last, OptionsValue.ShowCaretLineFGColor, 0);
    }
    // BookmarksOnLine refills the shared LineBookmarks list, which PaintRow also fills, so each
    // reads it right after filling.
    Shown->Bookmarks.BookmarksOnLine(line, LineBookmarks);
    for (const TTextEditorBookmark* bookmark : LineBookmarks)
        bookmark->ColorLine(line, *this, row);
    for (const TTextEditorHelper* helper : Helpers)
        helper->ColorLine(line, *this, row);
}

void TTextEditor::PaintRow(int row, TTextEditorRow& result) const {
    const TEditorGeometry& geometry = GeometryValue;
    const int line = TopLine() + row;
    result.Line = line;
    // Every field is reset, since a result is reused; row 3 at line height 16 sits at Y 48.
    result.Y = row * geometry.LineHeight;
    result.Height = geometry.LineHeight;
    result.Runs.clear();
    result.Gutter.clear();
    result.MarginWidth = geometry.MarginWidth();
    result.MarginColor = OptionsValue.LeftColumnColor;
    result.CaretLineFrame = false;
    result.EndOfFileLine = false;
    result.PastEnd = !IsLine(line);
    ColorLine(line, result.Cells);
    if (result.PastEnd) {
        // A row past the end is only background from the margin on.
        result.FillX = result.MarginWidth;
        result.FillColor = ActiveLanguage().Colors[ccNormal].Back;
        return;
    }
    PaintText(line, result);
    PaintMarks(line, result);
    Shown->Bookmarks.BookmarksOnLine(line, LineBookmarks);
    for (const TTextEditorBookmark* bookmark : LineBookmarks)
        bookmark->PaintGutter(line, *this, result.Gutter);
}

void TTextEditor::PaintOverlay(TOverlay& result) const {
    result.clear();
    // Only lines that are both on screen and in the document get helper overlays.
    const int end = std::min(TopLine() + GeometryValue.PaintRows(), Shown->LineCount());
    for (int line = TopLine(); line < end; ++line)
        for (const TTextEditorHelper* helper : Helpers)
            helper->PaintLine(line, RowY(line), *this, result);
}

// Neighbouring cells with equal colours make one run, over the existing characters only; the
// end-of-line fill takes the rest of the row.
void TTextEditor::PaintText(int line, TTextEditorRow& result) const {
    const std::string_view text = LineText(line);
    const TColourRow& cells = result.Cells;
    // Runs cover only existing characters within the painted cells: "int x" with columns 0 to 2 in
    // one colour and 3 to 4 in another makes two runs.
    const int end = std::min(static_cast<int>(text.size()), cells.EndColumn());
    for (int column = cells.LeftColumn(); column < end;) {
        const TColourCell& cell = cells.Cell(column);
        int next = column + 1;
        while (next < end && cells.Cell(next).Text == cell.Text &&
               cells.Cell(next).Back == cell.Back)
            ++next;
        result.Runs.push_back(
            {column, ColumnX(column),
             text.substr(static_cast<size_t>(column), static_cast<size_t>(next - column)),
             cell.Text, cell.Back});
        column = next;
    }
    // The fill starts at the end of the text, or at the left column when the view is scrolled past
    // it, and never left of the margin.
    result.FillX = std::max(ColumnX(std::max(static_cast<int>(text.size()), LeftColumn())),
                            result.MarginWidth);
    result.FillColor = cells.EndOfLineFill();
}

void TTextEditor::PaintMarks(int line, TTextEditorRow& result) const {
    const TTextEditorOptions& options = OptionsValue;
    if (options.ShowModifiedLines && Shown->Lines.Get(line).Has(lfModified))
        result.MarginColor = options.ShowModifiedLinesColor;
    if (options.ShowCaretLine && line == CaretLine()) {
        result.CaretLineFrame = true;
        result.CaretLineFrameColor = options.ShowCaretLineColor;
        result.CaretLineFramePen = options.ShowCaretLinePenStyle;
    }
    if (options.VisibleEOF && line == Shown->LineCount() - 1) {
        result.EndOfFileLine = true;
        result.EndOfFileColor = options.VisibleEOFColor;
    }
}

// --- Words and search -----------------------------------------------------------------------

int TTextEditor::NextWordStart(int line, int column) const {
    if (!IsLine(line))
        return column;
    return corvid::NextWordStart(LineText(line), column, ActiveLanguage().WordCharacters);
}

int TTextEditor::PreviousWordStart(int line, int column) const {
    // Outside the document or before column 0, the column comes back as given.
    if (!IsLine(line) || column < 0)
        return column;
    return corvid::PreviousWordStart(LineText(line), column, ActiveLanguage().WordCharacters);
}

std::optional<TWordBounds> TTextEditor::WordBounds(int line, int column) const {
    if (!IsLine(line))
        return std::nullopt;
    return corvid::WordBounds(LineText(line), column, ActiveLanguage().WordCharacters);
}

std::string TTextEditor::WordAt(int line, int column) const {
    // No word there gives an empty string.
    const std::optional<TWordBounds> bounds = WordBounds(line, column);
    if (!bounds)
        return {};
    return std::string(LineText(line).substr(static_cast<size_t>(bounds->Start),
                                             static_cast<size_t>(bounds->End - bounds->Start)));
}

std::optional<TFindResult> TTextEditor::Find(std::string_view pattern, int line, int column,
                                             unsigned options) const {
    // With a selection, the search stays between its upper and lower ends; otherwise it covers the
    // document.
    std::optional<TFindBounds> bounds;
    if (HasSelection())
        bounds = TFindBounds{Selection().Upper(), Selection().Lower()};
    return FindInDocument(*Shown, pattern, line, column, options, bounds);
}

} // namespace corvid
