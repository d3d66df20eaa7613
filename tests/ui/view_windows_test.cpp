// The windows of View > To Do and View > Clipboard, and Help > Info, in the main window as a
// user meets them.

#include "main_window_fixture.h"
#include "ui/clipboard_window.h"
#include "ui/information_dialog.h"
#include "ui/todo_window.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

namespace corvid::testing {
namespace {

// Builds the path from XDG_CONFIG_HOME, where the window keeps its list, so the test can read the
// saved file directly and TearDown can delete it.
fs::path ToDoFile() {
    return fs::path(getenv("XDG_CONFIG_HOME")) / "corvid" / "todo.txt";
}

// Puts a newline between lines and none after the last: two lines read back as "first line\nsecond
// line", and a file of zero lines gives an empty string.
std::string Lines(const TTextEditorFile& file) {
    std::string text;
    for (int line = 0; line < file.LineCount(); ++line)
        text += (line > 0 ? "\n" : "") + std::string(file.LineText(line));
    return text;
}

class ViewWindowsTest : public MainWindowTest {
protected:
    // The to-do file outlives the window, so it is removed after the base teardown; otherwise this
    // test's list would be loaded by the next test.
    void TearDown() override {
        MainWindowTest::TearDown();
        fs::remove(ToDoFile());
    }

    // EXPECT_TRUE does not end the test, so the pointer comes back even when the check fails, and
    // each caller asserts it is not null.
    TToDoWindow* ShowToDo() {
        Action("&To Do...")->trigger();
        auto* window = Window->findChild<TToDoWindow*>();
        EXPECT_TRUE(window && window->isVisible());
        return window;
    }
};

TEST_F(ViewWindowsTest, ToDoItemsAreAddedTickedAndKeptInTheSettingsDirectory) {
    TToDoWindow* window = ShowToDo();
    ASSERT_NE(window, nullptr);
    auto* entry = window->findChild<QLineEdit*>("ToDoEntry");
    auto* items = window->findChild<QListWidget*>("ToDoItems");
    ASSERT_TRUE(entry && items);
    EXPECT_EQ(window->focusWidget(), entry) << "a new item can be typed at once";
    QTest::keyClicks(entry, "set up the SCI");
    // Return adds the first item and the Add button adds the second, so both ways of adding are
    // covered.
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::keyClicks(entry, "test on the board");
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == "&Add")
            button->click();
    ASSERT_EQ(items->count(), 2);
    // Ticking rewrites the file at once, with no save step: one line per item, "[x]" if ticked and
    // "[ ]" if not, each ending in a newline.
    items->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(ReadFile(ToDoFile()), "[x] set up the SCI\n[ ] test on the board\n");

    // Assistive tools must see the same two items, each named by its text and with its tick as the
    // checked state.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(items);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "test on the board");
    EXPECT_TRUE(list->child(0)->state().checked);

    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == "&Done")
            button->click();
    EXPECT_FALSE(window->isVisible());

    // The next session reads the list back.
    Window = NewWindow();
    TToDoWindow* again = ShowToDo();
    ASSERT_NE(again, nullptr);
    auto* itemsAgain = again->findChild<QListWidget*>("ToDoItems");
    ASSERT_EQ(itemsAgain->count(), 2);
    EXPECT_EQ(itemsAgain->item(0)->checkState(), Qt::Checked);
    itemsAgain->setCurrentRow(0);
    for (QPushButton* button : again->findChildren<QPushButton*>())
        if (button->text() == "&Remove")
            button->click();
    EXPECT_EQ(ReadFile(ToDoFile()), "[ ] test on the board\n");
}

TEST_F(ViewWindowsTest, TheClipboardWindowShowsTheClipboardAnewEachTimeAndUndoesItsEdits) {
    QGuiApplication::clipboard()->setText("first line\nsecond line");
    Action("&Clipboard...")->trigger();
    auto* window = Window->findChild<TClipboardWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // The reference stays usable after close because the same window is kept and shown again, as
    // the last check confirms.
    TTextEditor& engine = window->Editor().Engine();
    EXPECT_EQ(Lines(engine.File()), "first line\nsecond line");

    QTest::keyClick(&window->Editor(), Qt::Key_X);
    EXPECT_NE(Lines(engine.File()), "first line\nsecond line");
    // The context menu holds exactly Undo then Redo; triggering Undo must bring back the pasted
    // text.
    auto* menu = window->Editor().findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "&Undo");
    EXPECT_EQ(menu->actions()[1]->text(), "&Redo");
    menu->actions()[0]->trigger();
    EXPECT_EQ(Lines(engine.File()), "first line\nsecond line");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first line\nsecond line")
        << "editing the window leaves the clipboard alone";

    window->close();
    QGuiApplication::clipboard()->setText("new text");
    Action("&Clipboard...")->trigger();
    EXPECT_EQ(Lines(engine.File()), "new text") << "emptied before the paste";
    EXPECT_EQ(Window->findChildren<TClipboardWindow*>().size(), 1) << "made once and kept";
}

TEST_F(ViewWindowsTest, ProgramInformationNamesWhatCorvidFoundAndCopiesIt) {
    std::vector<std::string> labels;
    // trigger() runs the modal dialog in its own event loop and returns only once it closes, so
    // this zero-delay timer fires inside that loop to read, copy and accept the dialog; labels is
    // captured by reference because it is filled before trigger() returns.
    QTimer::singleShot(0, [&labels] {
        auto* dialog = qobject_cast<TInformationDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "Help > Info shows no modal window";
            return;
        }
        EXPECT_EQ(dialog->windowTitle(), "Program Information");
        auto* list = dialog->findChild<QTreeWidget*>("InformationList");
        // Labels come from each row's first column through the accessible table interface, as an
        // assistive tool would read them.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
        if (!table || !table->tableInterface()) {
            ADD_FAILURE() << "the list reads as no table";
        } else {
            for (int row = 0; row < table->tableInterface()->rowCount(); ++row)
                labels.push_back(
                    table->tableInterface()->cellAt(row, 0)->text(QAccessible::Name).toStdString());
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "&Copy")
                button->click();
        dialog->accept();
    });
    Action("&Info")->trigger();
    for (const char* label : {"Version", "Program directory", "Settings directory", "Help page",
                              "Target", "Open files", "Qt", "Platform"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
    const QString copied = QGuiApplication::clipboard()->text();
    // The copy is one "Label: value" line per row, with Version first; the Platform line must name
    // the platform the test runs under and be followed by another line.
    EXPECT_TRUE(copied.startsWith("Version: ")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("\nPlatform: offscreen\n")) << copied.toStdString();
}

} // namespace
} // namespace corvid::testing
