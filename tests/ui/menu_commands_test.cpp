// The commands of the main window that depend on its widgets: zoom, the keys and the double
// click that reach the editor's commands, the selection mode shown in the status line, and the
// window's keys while another control has the keyboard.

#include "main_window_fixture.h"

#include <QClipboard>
#include <QLabel>

namespace corvid::testing {
namespace {

struct TZoomCase {
    const char* Caption;
    int Before;
    int After;
};

const TZoomCase ZoomCases[] = {
    {"Zoom &In", 10, 11}, {"Zoom &Out", 10, 9},
    {"Zoom &Out", 3, 2},  {"Zoom &Out", 2, 2}, // the smallest size
    {"&Zoom Off", 2, 10}, {"&Zoom Off", 17, 10},
};

TEST_F(MainWindowTest, ZoomChangesTheEditorsFontSize) {
    TEditorWidget& editor = Window->Editor();
    for (const TZoomCase& c : ZoomCases) {
        SCOPED_TRACE(::testing::Message() << c.Caption << " at " << c.Before);
        editor.SetFontPointSize(c.Before);
        Action(c.Caption)->trigger();
        EXPECT_EQ(editor.FontPointSize(), c.After);
        EXPECT_EQ(editor.EditorFont().pointSize(), c.After);
    }
}

// Alt+B and Alt+M switch the selection mode: the items' check marks and the status line's
// panel follow.
TEST_F(MainWindowTest, SelectionModeKeysSetTheChecksAndThePanel) {
    const auto* panel = Window->findChild<QLabel*>("SelectionMode");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), "Stream");
    Window->Editor().setFocus();
    const struct {
        Qt::Key Key;
        const char* Panel;
    } steps[] = {{Qt::Key_B, "Block"}, {Qt::Key_M, "Stream"}, {Qt::Key_B, "Block"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Panel);
        QTest::keyClick(&Window->Editor(), step.Key, Qt::AltModifier);
        const bool block = std::string_view(step.Panel) == "Block";
        EXPECT_EQ(Window->Editor().Engine().SelectionMode(), block ? smBlock : smStream);
        EXPECT_EQ(panel->text(), step.Panel);
        EXPECT_EQ(Action("&Block Mode")->isChecked(), block);
        EXPECT_EQ(Action("Strea&m Mode")->isChecked(), !block);
    }
}

// Tab indents a selection with its report; without one it types blanks and says nothing.
TEST_F(MainWindowTest, TabIndentsASelectionOrTypesBlanksWithoutAReport) {
    Type("ab");
    TTextEditor& engine = Window->Editor().Engine();
    Window->ShowStatus("before");
    engine.MoveCaret(0, 0);
    QTest::keyClick(&Window->Editor(), Qt::Key_Tab);
    EXPECT_EQ(engine.File().LineText(0), "  ab") << "the tab size's blanks";
    EXPECT_EQ(Window->StatusText(), "before");
    EXPECT_TRUE(Window->Editor().hasFocus()) << "Tab stays in the text";

    engine.StartSelection(0, 0);
    engine.ExtendSelection(0, 4);
    QTest::keyClick(&Window->Editor(), Qt::Key_Tab);
    EXPECT_EQ(engine.File().LineText(0), "   ab");
    EXPECT_EQ(Window->StatusText(), "Block Indented");
}

// A double click with the mouse selects the word under it, or its line with "Double Click
// Line"; the mouse's own press and release leave that selection alone.
TEST_F(MainWindowTest, ADoubleClickSelectsTheWordOrTheLineUnderTheMouse) {
    Type("ab cd");
    TTextEditor& engine = Window->Editor().Engine();
    const QPoint cell(engine.ColumnX(4) + engine.Geometry().CharWidth / 2,
                      engine.RowY(0) + engine.Geometry().LineHeight / 2);
    for (const bool line : {false, true}) {
        SCOPED_TRACE(line ? "line" : "word");
        Window->Workspace().Options().DoubleClickSelectsLine = line;
        engine.ClearSelection();
        QTest::mouseDClick(&Window->Editor(), Qt::LeftButton, {}, cell);
        EXPECT_EQ(engine.SelectedText(), line ? "ab cd" : "cd");
        EXPECT_EQ(Window->StatusText(), line ? "Line Selected" : "Word Selected");
    }
}

// Ctrl+C belongs to the editor: in the message list it neither copies the message nor the
// editor's selection, and reports nothing.
TEST_F(MainWindowTest, CtrlCInTheMessageListCopiesNothing) {
    const fs::path file = WriteSource("copy.asm", " ORG $C000\n LDAA MISSING\n");
    Open(file);
    Action("&Assemble")->trigger();
    auto* list = Window->findChild<QListWidget*>("MessageListBox");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->currentRow(), 0) << "a message to copy";
    Action("&Select All")->trigger();
    QApplication::clipboard()->setText("kept");
    Window->ShowStatus("before");
    list->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_EQ(Window->StatusText(), "before");
}

} // namespace
} // namespace corvid::testing
