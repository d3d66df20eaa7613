// The painted editor as a screen reader reads it: its lines as one text, the caret as the
// cursor and the selection, also when the reader moves them.

#include "main_window_fixture.h"

#include <QAccessible>

namespace corvid::testing {
namespace {

TEST_F(MainWindowTest, AScreenReaderReadsTheEditorsTextCaretAndSelection) {
    Open(WriteSource("read.asm", "START\tLDAA\t#1\n\tRTS\n"));
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(&Window->Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->role(), QAccessible::EditableText);
    EXPECT_TRUE(editor->state().multiLine);
    QAccessibleTextInterface* text = editor->textInterface();
    ASSERT_NE(text, nullptr);
    // Tabs are blanks once loaded; the last line end leaves an empty last line.
    const QString document = "START  LDAA  #1\n  RTS\n";
    EXPECT_EQ(text->text(0, text->characterCount()), document);
    EXPECT_EQ(editor->text(QAccessible::Value), document);

    TTextEditor& engine = Window->Editor().Engine();
    engine.MoveCaret(1, 2);
    EXPECT_EQ(text->cursorPosition(), 18);
    engine.MoveCaret(1, 40);
    EXPECT_EQ(text->cursorPosition(), 21) << "a caret past the line's end reads as its end";

    text->setCursorPosition(7);
    EXPECT_EQ(engine.CaretLine(), 0);
    EXPECT_EQ(engine.CaretColumn(), 7);
    text->setSelection(0, 16, 21);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(16, 21));
    EXPECT_EQ(engine.SelectedText(), "  RTS");
    EXPECT_EQ(text->textAtOffset(18, QAccessible::LineBoundary, &start, &end), "  RTS\n");
}

} // namespace
} // namespace corvid::testing
