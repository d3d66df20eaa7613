/*
 * Turns key presses and typed text into edits at the caret. Printable characters and Backspace,
 * Tab and Enter reach TypeCharacter, which first removes a selection that typing overwrites and
 * then dispatches through TypeKeyCharacter; Delete and Insert have their own handlers. Each
 * handler reads the caret, edits through the text primitives and then places the caret, grouping
 * several changes so that one undo takes them back. Overwrite mode, toggled by Insert, turns
 * insertions into replacements. The smart-tab and auto-indent options set how many blanks Tab and
 * Enter add.
 */
#include "editor/text_editor.h"

#include <algorithm>

namespace corvid {

namespace {

// These are the ASCII backspace, tab and carriage return codes, and KeyDown turns its keys into
// them too.
constexpr char BackspaceCharacter = 8;
constexpr char TabCharacter = 9;
constexpr char EnterCharacter = 13;

// Printable ASCII and the printable Latin-1 range, which loading keeps as well.
bool IsPrintable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 32 && byte <= 126) || byte >= 160;
}

bool IsKeyCharacter(char c) {
    return c == BackspaceCharacter || c == TabCharacter || c == EnterCharacter;
}

} // namespace

void TTextEditor::KeyPress(char character) {
    // Other control characters are dropped.
    if (IsPrintable(character) || IsKeyCharacter(character))
        TypeCharacter(character);
}

void TTextEditor::KeyDown(TEditorKey key, TShiftState shift) {
    switch (key) {
    case TEditorKey::Backspace:
        return TypeCharacter(BackspaceCharacter);
    case TEditorKey::Tab:
        return TypeCharacter(TabCharacter);
    case TEditorKey::Enter:
        return TypeCharacter(EnterCharacter);
    case TEditorKey::Delete:
        return DeleteKey(shift);
    case TEditorKey::Insert:
        return InsertKey(shift);
    default:
        return NavigationKey(key, shift);
    }
}

// The character handling of a key press. A key that replaces the selection goes back with it
// in one undo step; Backspace only takes the selection away, as in other editors.
void TTextEditor::TypeCharacter(char character) {
    if (ReadOnly())
        return;
    Updating([&] {
        if (!SelectionIsOverwritten())
            return TypeKeyCharacter(character);
        InUndoGroup([&] {
            DeleteSelection();
            if (character != BackspaceCharacter)
                TypeKeyCharacter(character);
        });
    });
}

void TTextEditor::TypeKeyCharacter(char character) {
    switch (character) {
    case BackspaceCharacter:
        return Backspace();
    case TabCharacter:
        return Tab();
    case EnterCharacter:
        return Enter();
    default:
        if (IsPrintable(character))
            TypePrintable(std::string_view(&character, 1));
    }
}

bool TTextEditor::SelectionIsOverwritten() const {
    // PersistentBlocks keeps a selection through typing even when OverwriteBlocks is on.
    return OptionsValue.OverwriteBlocks && !OptionsValue.PersistentBlocks && HasSelection();
}

void TTextEditor::TypePrintable(std::string_view text) {
    const int line = CaretLine();
    const int column = CaretColumn();
    // Overwrite takes out as many characters as are typed, or fewer near the line's end: typing
    // "xy" at column 2 of "abcdef" gives "abxyef" and leaves the caret at 4.
    if (OverwriteValue) {
        InUndoGroup([&] {
            DeleteText(line, column, static_cast<int>(text.size()));
            InsertText(text, line, column);
        });
    } else {
        InsertText(text, line, column);
    }
    PlaceCaret(line, column + static_cast<int>(text.size()));
}

void TTextEditor::Backspace() {
    const int line = CaretLine();
    const int column = CaretColumn();
    // In the virtual space after the text there is no character to take: the caret only moves.
    if (column > LineLength(line)) {
        PlaceCaret(line, column - 1);
        return;
    }
    // In overwrite mode the character before the caret becomes a blank, so later columns keep
    // their place.
    if (OverwriteValue) {
        if (column == 0)
            return;
        {
            InUndoGroup([&] {
                DeleteText(line, column - 1, 1);
                InsertText(" ", line, column - 1);
            });
        }
        PlaceCaret(line, column - 1);
        return;
    }
    // At column 0 the line joins the previous one at that line's end, and the caret goes there.
    if (column == 0) {
        if (line == 0)
            return;
        const int end = LineLength(line - 1);
        PlaceCaret(line - 1, end);
        JoinLines(line - 1, end);
        return;
    }
    DeleteText(line, column - 1, 1);
    PlaceCaret(line, column - 1);
}

void TTextEditor::Enter() {
    const int line = CaretLine();
    // Overwrite mode only moves the caret to the next line's auto-indent column, without
    // splitting.
    if (OverwriteValue) {
        PlaceCaret(line + 1, AutoIndentColumn(line + 1));
        return;
    }
    InUndoGroup([&] {
        // The split comes first so that AutoIndentColumn finds the new line. The indent, measured
        // from the first half upward, is then inserted as blanks, and an indent of 0 inserts
        // nothing.
        SplitLine(line, CaretColumn());
        const int indent = AutoIndentColumn(line + 1);
        PlaceCaret(line + 1, indent);
        InsertText(std::string(static_cast<size_t>(indent), ' '), line + 1, 0);
    });
}

void TTextEditor::Tab() {
    const int line = CaretLine();
    const int column = CaretColumn();
    // InsertTab returns the number of blanks it added (0 when read-only), and the caret moves past
    // them.
    PlaceCaret(line, column + InsertTab(line, column));
}

void TTextEditor::DeleteKey(TShiftState shift) {
    if (OptionsValue.AutoCopyCutPaste && shift.Ctrl) {
        DeleteSelection();
        return;
    }
    if (ReadOnly())
        return;
    // Del takes away the selection it overwrites, and nothing more.
    if (SelectionIsOverwritten())
        return DeleteSelection();
    Updating([&] {
        const int line = CaretLine();
        const int column = CaretColumn();
        // At or past the line's end, Del pulls up the next line, and JoinLines pads the gap up to
        // the caret column.
        if (column >= LineLength(line))
            JoinLines(line, column);
        else
            DeleteText(line, column, 1);
    });
}

void TTextEditor::InsertKey(TShiftState shift) {
    if (OptionsValue.AutoCopyCutPaste && shift.Ctrl)
        return CopyToClipboard();
    if (OptionsValue.AutoCopyCutPaste && shift.Shift)
        return Paste();
    SetOverwrite(!OverwriteValue);
}

void TTextEditor::TypeText(std::string_view text) {
    if (ReadOnly())
        return;
    Updating([&] {
        InUndoGroup([&] {
            size_t index = 0;
            // Each run of printable characters goes in as one insertion, and other characters go
            // in one by one: "ab\tc" types "ab", then a tab, then "c".
            while (index < text.size()) {
                if (!IsPrintable(text[index])) {
                    TypeCharacter(text[index++]);
                    continue;
                }
                const size_t start = index;
                while (index < text.size() && IsPrintable(text[index]))
                    ++index;
                TypePrintable(text.substr(start, index - start));
            }
        });
    });
}

int TTextEditor::InsertTab(int line, int column) {
    if (ReadOnly())
        return 0;
    // Blanks are inserted, not tab characters, and a negative width gives none.
    const int count =
        std::max(OptionsValue.SmartTabs ? SmartTabWidth(line, column) : OptionsValue.TabSize, 0);
    InsertText(std::string(static_cast<size_t>(count), ' '), line, column);
    return count;
}

int TTextEditor::SmartTabWidth(int line, int column) const {
    const int fallback = std::max(OptionsValue.TabSize, 1);
    // The first line, a line outside the document or a negative column all get the tab size, at
    // least 1.
    if (line <= 0 || line >= Shown->LineCount() || column < 0)
        return fallback;
    for (int above = line - 1; above >= 0; --above) {
        const std::string_view text = LineText(above);
        const size_t start = static_cast<size_t>(column);
        // Lines above that end at the column, or are blank from it onward, are passed over.
        if (text.size() <= start || text.find_first_not_of(' ', start) == std::string_view::npos)
            continue;
        size_t next = start;
        // From a non-blank, the word is skipped and then the blanks after it, reaching the next
        // word: column 0 under "int  value" gives 5. Under a line's last word the width runs to
        // the line's end.
        if (text[start] != ' ')
            while (next < text.size() && text[next] != ' ')
                ++next;
        while (next < text.size() && text[next] == ' ')
            ++next;
        return std::max(static_cast<int>(next - start), 1);
    }
    return fallback;
}

int TTextEditor::AutoIndentColumn(int line) const {
    // Returns the first non-blank column of the nearest non-blank line above. It is 0 when the
    // option is off, the line is out of range or no such line exists.
    if (!OptionsValue.AutoIndent || line <= 0 || line >= Shown->LineCount())
        return 0;
    for (int above = line - 1; above >= 0; --above) {
        const size_t first = LineText(above).find_first_not_of(' ');
        if (first != std::string_view::npos)
            return static_cast<int>(first);
    }
    return 0;
}

} // namespace corvid
