/*
 * Editing commands of TTextEditor: duplicating a line, deleting lines, words, line ends and
 * selections, block indent and undent, replacing text and a centred goto. Most commands return at
 * once on a read-only editor, and most edits made of several steps run inside InUndoGroup so that
 * they form one undo group. A stream selection over several lines goes to DeleteLineRange, which
 * rewrites the lines itself and writes the undo records that stepwise edits would have made.
 */
#include "editor/text_editor.h"

#include "editor/syntax_highlighter.h"
#include "editor/undo_buffer.h"

#include <algorithm>
#include <cstdlib>

namespace corvid {

namespace {

// Cuts the trailing blanks off the text and returns them.
std::string TakeTrailingBlanks(std::string& text) {
    const size_t length = LengthWithoutTrailingBlanks(text);
    std::string blanks = text.substr(length);
    text.resize(length);
    return blanks;
}

std::string Tail(std::string_view text, int column) {
    return column < static_cast<int>(text.size())
               ? std::string(text.substr(static_cast<size_t>(column)))
               : std::string();
}

} // namespace

void TTextEditor::DuplicateLine(int line) {
    if (ReadOnly() || !IsLine(line))
        return;
    Updating([&] {
        InUndoGroup([&] {
            // Copied, since the split and the insert change the line a view would point into;
            // splitting at the line's end leaves an empty line below for the copy.
            const std::string text(LineText(line));
            SplitLine(line, static_cast<int>(text.size()));
            InsertText(text, line + 1, 0);
        });
    });
}

void TTextEditor::DeleteLine() {
    if (ReadOnly())
        return;
    Updating([&] {
        const int line = CaretLine();
        // Joining at column 0 drops the caret line's text and brings the next line up in its
        // place.
        JoinLines(line, 0);
        PlaceCaret(line, 0);
    });
}

void TTextEditor::DeleteToEndOfLine(int line, int column) {
    if (ReadOnly() || !IsPlace(line, column) || column >= LineLength(line))
        return;
    DeleteText(line, column, LineLength(line) - column);
}

void TTextEditor::DeleteWord() {
    if (ReadOnly())
        return;
    Updating([&] {
        const int line = CaretLine();
        const int column = CaretColumn();
        const std::string_view text = LineText(line);
        const int length = static_cast<int>(text.size());
        // A word and the spaces after it go: in "foo  bar" from column 0, end passes "foo" to 3
        // and the spaces to 5, leaving "bar". At least one character always goes, so a character
        // that is neither a word character nor a space goes alone.
        if (column < length) {
            const TCharSet& wordCharacters = ActiveLanguage().WordCharacters;
            int end = column;
            while (end < length && wordCharacters.Contains(text[static_cast<size_t>(end)]))
                ++end;
            while (end < length && text[static_cast<size_t>(end)] == ' ')
                ++end;
            DeleteText(line, column, std::max(end - column, 1));
            return;
        }
        // At or past the line end, the next line is joined at the caret and the spaces it brings
        // there are removed.
        InUndoGroup([&] {
            JoinLines(line, column);
            const std::string_view joined = LineText(line);
            int spaces = 0;
            while (column + spaces < static_cast<int>(joined.size()) &&
                   joined[static_cast<size_t>(column + spaces)] == ' ')
                ++spaces;
            DeleteText(line, column, spaces);
        });
    });
}

int TTextEditor::LastBlockCommandLine() const {
    const TTextEditorSelectionBookmark& selection = Selection();
    const int lower = selection.LowerLine();
    if (!SelectionIsBlock() && selection.LowerColumn() == 0)
        return lower - 1;
    return lower;
}

void TTextEditor::BlockIndent() {
    if (ReadOnly() || !HasSelection())
        return;
    Updating([&] {
        InUndoGroup([&] {
            const TTextEditorSelectionBookmark& selection = Selection();
            const int column =
                SelectionIsBlock() ? std::min(selection.Column(), selection.EndColumn()) : 0;
            const int first = selection.UpperLine();
            const int last = LastBlockCommandLine();
            for (int line = first; line <= last; ++line)
                InsertText(" ", line, column);
        });
    });
}

// Only a space goes: an undent never deletes text.
void TTextEditor::BlockUndent() {
    if (ReadOnly() || !HasSelection())
        return;
    Updating([&] {
        InUndoGroup([&] {
            const TTextEditorSelectionBookmark& selection = Selection();
            const int first = selection.UpperLine();
            const int last = LastBlockCommandLine();
            // A block undents at the column just left of it, so a block starting at column 0 gives
            // -1 and nothing changes; a stream selection undents at column 0.
            const int column =
                SelectionIsBlock() ? std::min(selection.Column(), selection.EndColumn()) - 1 : 0;
            if (column < 0)
                return;
            for (int line = first; line <= last && IsLine(line); ++line) {
                const std::string_view text = LineText(line);
                // In a block, a line counts only when its text reaches into the block.
                const bool longer =
                    !SelectionIsBlock() || static_cast<int>(text.size()) > column + 1;
                if (longer && static_cast<int>(text.size()) > column &&
                    text[static_cast<size_t>(column)] == ' ')
                    DeleteText(line, column, 1);
            }
        });
    });
}

void TTextEditor::DeleteSelection() {
    if (ReadOnly() || !HasSelection())
        return;
    Updating([&] {
        if (SelectionIsBlock())
            DeleteBlockSelection();
        else
            DeleteStreamSelection();
    });
}

void TTextEditor::DeleteBlockSelection() {
    const TTextEditorSelectionBookmark& selection = Selection();
    const int left = std::min(selection.Column(), selection.EndColumn());
    // At least one column wide, so a block with both ends in one column still deletes one.
    const int width = std::max(std::abs(selection.Column() - selection.EndColumn()), 1);
    const int first = selection.UpperLine();
    const int last = selection.LowerLine();
    int caretColumn = CaretColumn();
    // A caret on a block line, right of the left edge, moves left with the text but not past the
    // edge: left 4 and width 3 take column 9 to 6 and column 5 to 4.
    if (CaretLine() >= first && CaretLine() <= last && caretColumn > left)
        caretColumn = std::max(caretColumn - width, left);
    {
        InUndoGroup([&] {
            for (int line = first; line <= last; ++line)
                DeleteText(line, left, width);
        });
    }
    ClearSelection();
    PlaceCaret(CaretLine(), caretColumn);
}

void TTextEditor::DeleteStreamSelection() {
    const TTextEditorSelectionBookmark& selection = Selection();
    // An end outside the document drops the selection without touching the text; the caret's later
    // place is worked out before any line changes.
    const TDeletedRange range{selection.UpperLine(), selection.UpperColumn(), selection.LowerLine(),
                              selection.LowerColumn()};
    if (!IsPlace(range.UpperLine, range.UpperColumn) ||
        !IsPlace(range.LowerLine, range.LowerColumn)) {
        ClearSelection();
        return;
    }
    const TTextPosition caret = AfterRangeDeleted({CaretLine(), CaretColumn()}, range);
    {
        InUndoGroup([&] {
            if (range.UpperLine == range.LowerLine)
                DeleteText(range.UpperLine, range.UpperColumn,
                           range.LowerColumn - range.UpperColumn);
            else
                DeleteLineRange(range);
        });
    }
    ClearSelection();
    PlaceCaret(caret.Line, caret.Column);
}

// Deletes the stream from (UpperLine, UpperColumn) to (LowerLine, LowerColumn) over several
// lines in one step. The text, the undo records, the bookmarks and the line marks come out as
// if each middle line had been joined away at column 0 from the bottom up, then the start of
// the last line deleted, then the first line joined at its column: the records are those
// edits', padding and trimmed blanks included, so undo takes them back one by one as usual.
void TTextEditor::DeleteLineRange(const TDeletedRange& range) {
    const int upper = range.UpperLine;
    const int lower = range.LowerLine;
    const bool rule = OptionsValue.RemoveTrailingBlanks;
    TTextEditorUndoBuffer* undo = Shown->UndoBuffer();
    const bool recording = undo && undo->Recording && undo->Limit >= 1;
    const auto record = [&](TUndoRecordKind kind, int line, size_t column, std::string text,
                            size_t padding = 0) {
        if (recording)
            undo->Add(
                {kind, line, static_cast<int>(column), std::move(text), static_cast<int>(padding)});
    };
    const auto trim = [&](std::string& text, int line) {
        if (!rule)
            return;
        std::string blanks = TakeTrailingBlanks(text);
        if (!blanks.empty())
            record(TUndoRecordKind::DeleteText, line, text.size(), std::move(blanks));
    };

    // The first join brings the last line up and trims it; the others only move it.
    std::string last(LineText(lower));
    for (int line = lower - 1; line > upper; --line) {
        record(TUndoRecordKind::DeleteLine, line, 0, std::string(LineText(line)));
        if (line == lower - 1)
            trim(last, line);
    }
    // The cut stops at the last line's length, which trimming may have shortened: column 3 of
    // "abcdef" records "abc" at upper + 1 and keeps "def".
    if (range.LowerColumn >= 1) {
        const size_t cut = std::min(static_cast<size_t>(range.LowerColumn), last.size());
        record(TUndoRecordKind::DeleteText, upper + 1, 0, last.substr(0, cut));
        last.erase(0, cut);
        trim(last, upper + 1);
    }
    const std::string_view first = LineText(upper);
    const size_t column = static_cast<size_t>(range.UpperColumn);
    // Padding is how far the upper column lies past the first line's end: "ab" at column 5 records
    // an empty tail and padding 3.
    record(TUndoRecordKind::DeleteLine, upper, column, Tail(first, range.UpperColumn),
           column - std::min(column, first.size()));
    // The first line up to the column, padded to it, then the rest of the last line: "hello" at
    // column 2 with "def" gives "hedef".
    std::string joined(first.substr(0, std::min(first.size(), column)));
    joined.resize(column, ' ');
    joined += last;
    trim(joined, upper);

    TTextEditorLine& target = Shown->Lines.Get(upper);
    target.Text.Assign(joined);
    target.MarkEdited();
    Shown->Lines.DeleteRange(upper + 1, lower - upper);
    KeepViewInDocument();
    Shown->Bookmarks.RangeDeleted(range);
    if (Shown->Highlighter)
        Shown->Highlighter->LineDeleted(upper, *Shown);
    InvalidateFrom(upper);
    ChangeNotification();
    LineCountChanged();
}

void TTextEditor::ReplaceText(int line, int column, std::string_view newText, int oldLength) {
    if (ReadOnly())
        return;
    Updating([&] {
        InUndoGroup([&] {
            const std::string replacement(newText);
            // The new text goes in after the old before the old is deleted: "foo bar" at column 4
            // with "baz" over 3 characters gives "foo barbaz", then "foo baz".
            InsertText(replacement, line, column + oldLength);
            DeleteText(line, column, oldLength);
        });
    });
}

void TTextEditor::GotoLineCentered(int line) {
    MoveCaret(line, 0);
    SetTopLeft(CaretLine() - VisibleRows() / 2, LeftColumn());
}

} // namespace corvid
