/*
 * Moves the caret and the window, handles navigation keys, mouse and wheel input, and keeps the
 * geometry and the caret shape current. Every caret move goes through MoveCaretTo, which clamps
 * the place, starts, extends or clears the selection, scrolls through ScrollToCaretWith, and then
 * notifies helpers and the view. SetTopLeft is the one place where the window moves; it either
 * shifts the view's pixels and repaints the rows that were uncovered, or invalidates everything.
 * Mouse tracking shares ButtonDown, Dragging and PressPosition, which a file switch also resets.
 */
#include "editor/text_editor.h"

#include <algorithm>
#include <cstdlib>

namespace corvid {

namespace {

constexpr int WheelNotch = 120;

} // namespace

void TTextEditor::MoveCaret(int line, int column, TShiftState shift) {
    MoveCaretTo(line, column, shift, TCaretMove::Navigation);
}

void TTextEditor::PlaceCaret(int line, int column) {
    MoveCaretTo(line, column, {}, TCaretMove::Typing);
}

void TTextEditor::MoveCaretTo(int line, int column, TShiftState shift, TCaretMove move) {
    // The place is clamped first, so that selection, scrolling and the view all see a place inside
    // the document.
    const TTextPosition place = ClampedPlace(line, column);
    line = place.Line;
    column = place.Column;
    const TTextPosition old{CaretLine(), CaretColumn()};
    // PlaceCaret passes Typing, so it never selects, even while Shift is held.
    const bool selecting =
        shift.Shift && move != TCaretMove::Typing && OptionsValue.KeyboardSelectsText;
    const TTextEditorSelectionBookmark& selection = Selection();
    // A new selection anchored at the old caret starts only when there is none or the caret is at
    // neither of its ends; with 3:0 to 3:5 selected and the caret at 3:5, Shift+Right extends the
    // selection instead.
    if (selecting &&
        (!HasSelection() || (old != selection.Position() && old != selection.EndPosition())))
        StartSelection(old.Line, old.Column, shift);
    // The caret is stored before scrolling, because ScrollToCaretWith reads it.
    Shown->SetCaretLine(line);
    Shown->SetCaretColumn(column);
    ScrollToCaretWith(move);
    if (selecting)
        ExtendSelection(line, column);
    else if (!OptionsValue.PersistentBlocks && !Dragging)
        ClearSelection();
    // The caret-line highlight leaves the old line and reaches the new one, so both lines are
    // repainted.
    if (OptionsValue.ShowsCaretLine() && old.Line != line)
        RepaintCaretLines(old.Line, line);
    NotifyHelpers(hrCaretMoved, 0);
    View->OnCaretMoved();
    SyncCaret();
}

void TTextEditor::RepaintCaretLines(int oldLine, int newLine) {
    InvalidateLines(oldLine, oldLine);
    InvalidateLines(newLine, newLine);
}

void TTextEditor::ScrollToCaret() {
    ScrollToCaretWith(TCaretMove::Navigation);
}

// Only the Up and Down keys keep a margin of lines between the caret and the window edge, and
// only as much as the lines before and after the caret and half the window allow.
void TTextEditor::ScrollToCaretWith(TCaretMove move) {
    const int rows = VisibleRows();
    const int columns = VisibleColumns();
    const int line = CaretLine();
    const int column = CaretColumn();
    int margin = 0;
    if (OptionsValue.ScrollThresholdEnabled && move == TCaretMove::VerticalKey)
        margin = std::max(0, std::min({OptionsValue.LineScrollThreshold, line,
                                       Shown->LineCount() - 1 - line, rows / 2}));
    int top = TopLine();
    // A window with no rows puts the caret line at the top.
    if (rows <= 0)
        top = line;
    else if (line - margin < top)
        top = line - margin;
    else if (line + margin >= top + rows)
        top = line + margin - rows + 1;
    int left = LeftColumn();
    // Horizontal scrolling keeps no margin, and a window with no columns puts the caret column at
    // the left.
    if (columns <= 0 || column < left)
        left = column;
    else if (column >= left + columns)
        left = column - columns + 1;
    SetTopLeft(top, left);
}

// The window scrolls right as far as the longest line it shows needs, or as far as typing may
// pad a line: far enough for the caret on any of its lines, never into columns past every text.
void TTextEditor::SetTopLeft(int line, int column) {
    line = std::clamp(line, 0, Shown->LineCount() - 1);
    column = std::max(column, 0);
    // For example, asking for 2,000,000 gives 1,500,000 when the longest line in the window is
    // that long, and gives MaximumColumn when no line is longer.
    if (column > MaximumColumn)
        column = std::min(column,
                          std::max(MaximumColumn, LongestLine(line, std::max(VisibleRows(), 1))));
    const int oldTop = TopLine();
    if (line == oldTop && column == LeftColumn())
        return;
    // Fast scrolling is used only for a move that is purely vertical.
    const bool onlyTop = column == LeftColumn();
    Shown->SetTopLine(line);
    Shown->SetLeftColumn(column);
    const int delta = line - oldTop;
    const int rows = GeometryValue.PaintRows();
    // An open update, or a jump of a whole window or more, falls back to a full repaint.
    if (onlyTop && OptionsValue.FastScroll && UpdateCount == 0 && std::abs(delta) < rows) {
        View->ScrollRows(delta);
        // The rows scrolled into view, and a row that was only partly visible before.
        const int firstRow = delta > 0 ? std::max(VisibleRows() - delta, 0) : 0;
        const int lastRow = delta > 0 ? rows - 1 : -delta - 1;
        // These lines go straight to the view, without passing through the repaint marks.
        View->RepaintLines(line + firstRow, line + lastRow);
    } else {
        InvalidateAll();
    }
    SyncScrollBars();
    View->OnTopLeftMoved();
    SyncCaret();
}

void TTextEditor::NavigationKey(TEditorKey key, TShiftState shift) {
    const int line = CaretLine();
    const int column = CaretColumn();
    // At least one row is used, so the page keys still move when the window has no height.
    const int rows = std::max(VisibleRows(), 1);
    const bool scrollsPage = OptionsValue.ArrowKeysScrollPage;
    switch (key) {
    case TEditorKey::PageUp:
        // The window moves by a page first, and the caret then follows by the same count, so the
        // caret usually keeps its row on screen.
        SetTopLeft(TopLine() - rows, LeftColumn());
        return MoveCaretTo(line - rows, column, shift, TCaretMove::Navigation);
    case TEditorKey::PageDown:
        SetTopLeft(TopLine() + rows, LeftColumn());
        return MoveCaretTo(line + rows, column, shift, TCaretMove::Navigation);
    case TEditorKey::Home:
        // With ArrowKeysScrollPage, Home, End, Left and Right do nothing, and Up and Down scroll
        // the window without moving the caret.
        if (!scrollsPage)
            MoveCaretTo(line, 0, shift, TCaretMove::Navigation);
        return;
    case TEditorKey::End:
        if (!scrollsPage)
            MoveCaretTo(line, LineLength(line), shift, TCaretMove::Navigation);
        return;
    case TEditorKey::Left:
        if (!scrollsPage)
            MoveCaretTo(line, column - 1, shift, TCaretMove::Navigation);
        return;
    case TEditorKey::Right:
        if (!scrollsPage)
            MoveCaretTo(line, column + 1, shift, TCaretMove::Navigation);
        return;
    case TEditorKey::Up:
        if (scrollsPage)
            return SetTopLeft(TopLine() - 1, LeftColumn());
        return MoveCaretTo(line - 1, column, shift, TCaretMove::VerticalKey);
    case TEditorKey::Down:
        if (scrollsPage)
            return SetTopLeft(TopLine() + 1, LeftColumn());
        return MoveCaretTo(line + 1, column, shift, TCaretMove::VerticalKey);
    default:
        return;
    }
}

// --- Mouse ----------------------------------------------------------------------------------

TTextPosition TTextEditor::PlaceAt(int x, int y) const {
    const TTextPosition place = GeometryValue.PositionAt(x, y, TopLine(), LeftColumn());
    return ClampedPlace(place.Line, place.Column);
}

void TTextEditor::MouseDown(int x, int y, TShiftState shift) {
    const TTextPosition place = PlaceAt(x, y);
    ButtonDown = true;
    Dragging = false;
    PressPosition = place;
    if (OptionsValue.MouseClickClearsSelection && !shift.Shift)
        ClearSelection();
    // LockCaretPosition leaves the caret in place when the mouse is clicked or dragged.
    if (!OptionsValue.LockCaretPosition)
        MoveCaretTo(place.Line, place.Column, shift, TCaretMove::Navigation);
}

void TTextEditor::MouseMove(int x, int y, TShiftState shift) {
    if (!ButtonDown)
        return;
    const TTextPosition place = PlaceAt(x, y);
    if (!Dragging) {
        // A drag begins only when the pointer reaches a different place, so jitter within one cell
        // does not select.
        if (place == PressPosition)
            return;
        Dragging = true;
        if (OptionsValue.MouseSelectsText)
            StartSelection(PressPosition.Line, PressPosition.Column, shift);
    }
    if (OptionsValue.MouseSelectsText)
        ExtendSelection(place.Line, place.Column);
    if (!OptionsValue.LockCaretPosition)
        MoveCaretTo(place.Line, place.Column, {}, TCaretMove::Navigation);
}

void TTextEditor::MouseUp() {
    ButtonDown = false;
    Dragging = false;
}

void TTextEditor::MouseWheel(int delta) {
    WheelRemainder += delta;
    // The remainder keeps its sign and the division truncates toward zero; two deltas of 60 give
    // one line, and -200 gives -1 line with -80 left over.
    const int lines = WheelRemainder / WheelNotch;
    WheelRemainder -= lines * WheelNotch;
    if (lines != 0)
        SetTopLeft(TopLine() - lines, LeftColumn());
}

void TTextEditor::VerticalScrolled(int position) {
    SetTopLeft(position, LeftColumn());
}

void TTextEditor::HorizontalScrolled(int position) {
    SetTopLeft(TopLine(), position);
}

// --- Geometry and caret ---------------------------------------------------------------------

void TTextEditor::SetFontMetrics(int lineHeight, int charWidth) {
    Updating([&] {
        // Each metric is at least 1 pixel.
        GeometryValue.LineHeight = std::max(lineHeight, 1);
        GeometryValue.CharWidth = std::max(charWidth, 1);
        InvalidateAll();
        SyncScrollBars();
    });
}

void TTextEditor::SetClientSize(int width, int height) {
    Updating([&] {
        GeometryValue.Width = std::max(width, 0);
        GeometryValue.Height = std::max(height, 0);
        InvalidateAll();
        SyncScrollBars();
    });
}

void TTextEditor::SetFocused(bool focused) {
    FocusedValue = focused;
    // The caret is hidden whenever the editor has no focus, so a focus change must reach the view.
    SyncCaret();
}

void TTextEditor::ShowCaret() {
    // An extra ShowCaret cannot push the count below 0.
    if (CaretHideCount > 0)
        --CaretHideCount;
    SyncCaret();
}

void TTextEditor::HideCaret() {
    ++CaretHideCount;
    SyncCaret();
}

TCaretShape TTextEditor::Caret() const {
    TCaretShape caret;
    caret.X = ColumnX(CaretColumn());
    caret.Y = RowY(CaretLine());
    // In overwrite mode the caret is one character cell wide; in insert mode it is a 2-pixel bar.
    caret.Width = OverwriteValue ? GeometryValue.CharWidth : 2;
    caret.Height = GeometryValue.LineHeight;
    caret.Color = OptionsValue.CaretColor;
    const int row = CaretLine() - TopLine();
    // The caret is hidden during an update, while any HideCaret is unmatched, and while it lies
    // off the painted rows, left of the window or past the client width.
    caret.Visible = OptionsValue.CaretOn && FocusedValue && UpdateCount == 0 &&
                    CaretHideCount == 0 && row >= 0 && row < GeometryValue.PaintRows() &&
                    CaretColumn() >= LeftColumn() && caret.X < GeometryValue.ClientWidth();
    return caret;
}

} // namespace corvid
