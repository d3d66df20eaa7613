/*
 * Implements two editor helpers. The parenthesis diagram pairs the caret line's parentheses with a
 * stack and draws each pair as a three-segment bracket above or below the row. On caret moves and
 * text changes it repaints the rows those brackets may cover. The highlight-word helper colours
 * one stretch of a line in a recorded file. It hides that stretch, repainting its line, on the
 * next caret move or text change.
 */
#include "editor/editor_helpers.h"

#include "editor/language_info.h"
#include "editor/text_editor.h"
#include "foundation/stacks.h"

#include <algorithm>

namespace corvid {

namespace {

constexpr int DiagramStackSize = 50;
constexpr int DiagramStep = 4; // pixels between the levels of the brackets

} // namespace

TTextEditorParenthesisDiagramHelper::TTextEditorParenthesisDiagramHelper(TTextEditor& editor)
    : Editor(editor) {}

std::vector<TDiagramBracket> TTextEditorParenthesisDiagramHelper::Brackets(std::string_view text) {
    // Room for every "(" at once: a stack that grows by each push would copy itself for every
    // parenthesis of a long line.
    const auto opening = static_cast<int>(std::count(text.begin(), text.end(), '('));
    // The stack stores raw int bytes, so its buffer is sized at sizeof(int) per "(" on the line,
    // and never below DiagramStackSize.
    TDynamicStack open;
    open.SetBufferSize(std::max(DiagramStackSize, opening * static_cast<int>(sizeof(int))));
    std::vector<TDiagramBracket> brackets;
    // count numbers the pairs closed within one outermost group from 0 and restarts when the stack
    // empties. In "((a)(b)) (c)" the pairs close as (a) 0, (b) 1, the outer pair 2, then (c) 0.
    int count = 0;
    for (int column = 0; column < static_cast<int>(text.size()); ++column) {
        const char c = text[static_cast<size_t>(column)];
        if (c == '(') {
            open.Push(&column, sizeof column);
        } else if (c == ')' && open.Top > 0) {
            int openColumn = 0;
            open.Pop(&openColumn, sizeof openColumn);
            brackets.push_back({openColumn, column, count++});
            if (open.Top == 0)
                count = 0;
        }
    }
    return brackets;
}

void TTextEditorParenthesisDiagramHelper::PaintLine(int line, int y, const TTextEditor& editor,
                                                    TOverlay& overlay) const {
    if (!Enabled || line != editor.CaretLine())
        return;
    const int lineHeight = editor.Geometry().LineHeight;
    const int halfCell = editor.Geometry().CharWidth / 2;
    const int anchor = y + lineHeight / 2;
    for (const TDiagramBracket& bracket : Brackets(editor.File().LineText(line))) {
        // Even counts rise DiagramStep pixels per count above the row top, and odd ones drop below
        // the row bottom. Consecutive pairs therefore alternate sides: count 0 at y, count 1 at y
        // + lineHeight + 8, count 2 at y - 8.
        const int level = bracket.Count % 2 == 0
                              ? y - DiagramStep * bracket.Count
                              : y + lineHeight + DiagramStep + DiagramStep * bracket.Count;
        const int closeX = editor.ColumnX(bracket.CloseColumn) + halfCell;
        const int openX = editor.ColumnX(bracket.OpenColumn) + halfCell;
        // Each bracket is three segments: from the row middle at the ")" cell out to the level,
        // across to the "(" cell, and back to the row middle.
        overlay.push_back({closeX, anchor, closeX, level, DiagramColor});
        overlay.push_back({closeX, level, openX, level, DiagramColor});
        overlay.push_back({openX, level, openX, anchor, DiagramColor});
    }
}

// Reach is the number of rows on each side that the highest-count bracket may touch: LineHeight 16
// and count 3 give (12 + 16 + 4) / 16 + 1 = 3. The height is clamped to 1 so a zero height cannot
// divide.
void TTextEditorParenthesisDiagramHelper::UpdateReach() {
    const int line = Editor.CaretLine();
    int deepest = 0;
    for (const TDiagramBracket& bracket : Brackets(Editor.File().LineText(line)))
        deepest = std::max(deepest, bracket.Count);
    const int lineHeight = std::max(Editor.Geometry().LineHeight, 1);
    ReachValue = (DiagramStep * deepest + lineHeight + DiagramStep) / lineHeight + 1;
}

void TTextEditorParenthesisDiagramHelper::InvalidateAround(int line, int reach) {
    // LastCaretLine starts at -1, so the first caret move has no old rows to repaint.
    if (line >= 0)
        Editor.InvalidateLines(line - reach, line + reach);
}

void TTextEditorParenthesisDiagramHelper::Notify(TTextEditorHelperReason reason, int) {
    if (!Enabled)
        return;
    const int oldReach = ReachValue;
    // On a move to another line, the old line's rows are repainted with the old reach before the
    // reach is recomputed for the new line. A text change can deepen or flatten the diagram, so it
    // repaints with the larger of the two reaches. hrRepaintDone changes nothing.
    if (reason == hrCaretMoved && Editor.CaretLine() != LastCaretLine) {
        InvalidateAround(LastCaretLine, oldReach);
        LastCaretLine = Editor.CaretLine();
        UpdateReach();
        InvalidateAround(LastCaretLine, ReachValue);
    } else if (reason == hrTextChanged) {
        UpdateReach();
        InvalidateAround(Editor.CaretLine(), std::max(oldReach, ReachValue));
    }
}

// The recorded file lets ColorLine and Hide ignore the stretch once the editor shows another file.
void TTextEditorHighlightWordHelper::Show() {
    File = &Editor.File();
    ActiveValue = true;
    Editor.InvalidateLines(Line, Line);
}

void TTextEditorHighlightWordHelper::ShowRange(int line, int column, int length) {
    // Hiding first repaints the previous stretch's line before Line is overwritten.
    Hide();
    Line = line;
    StartColumn = column;
    // EndColumn is inclusive: column 4 with length 3 covers columns 4 to 6, and a length of 0 or
    // less still marks one column.
    EndColumn = column + std::max(length, 1) - 1;
    Show();
}

void TTextEditorHighlightWordHelper::Hide() {
    if (!ActiveValue)
        return;
    ActiveValue = false;
    // The line is repainted only while the editor still shows the stretch's file; in another
    // document that line number means other text.
    if (File == &Editor.File())
        Editor.InvalidateLines(Line, Line);
}

void TTextEditorHighlightWordHelper::ColorLine(int line, const TTextEditor& editor,
                                               TColourRow& row) const {
    if (!ActiveValue || File != &editor.File() || line != Line)
        return;
    row.ColorSpan(StartColumn, EndColumn, editor.ActiveLanguage().Colors[ccHighlightedWord],
                  HighlightWordPriority);
}

// A caret move or a text change ends the highlight; a repaint notice does not.
void TTextEditorHighlightWordHelper::Notify(TTextEditorHelperReason reason, int) {
    if (reason == hrCaretMoved || reason == hrTextChanged)
        Hide();
}

} // namespace corvid
