// The "Browser" and "Symbol" panes, read as a screen reader reads them.

#include "main_window_fixture.h"

#include "ui/symbol_panes.h"
#include "workspace/project.h"
#include "workspace/symbol_lookup.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

namespace corvid::testing {
namespace {

class SymbolPanesTest : public MainWindowTest {
protected:
    // A project file open in the editor, its symbols gathered through the menu.
    fs::path OpenProjectFile(const char* name, const std::string& text) {
        const fs::path file = WriteSource(name, text);
        Window->Workspace().CurrentProject().Tree.AddFile(file.string(), nullptr);
        Open(file);
        Action("&This File")->trigger();
        return file;
    }

    // The items of a list with a mark after the selected one. The reading starts afresh each
    // time: without an active screen reader the toolkit keeps no cache up to date.
    static QStringList ReadAloud(QWidget& list) {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
        EXPECT_NE(view, nullptr);
        QStringList names;
        if (!view || !view->tableInterface())
            return names;
        for (int row = 0; row < view->tableInterface()->rowCount(); ++row) {
            QAccessibleInterface* item = view->tableInterface()->cellAt(row, 0);
            if (item)
                names << item->text(QAccessible::Name) + (item->state().selected ? "<" : "");
        }
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(view));
        return names;
    }
    static std::string ReadAloudText(QWidget& widget) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&widget);
        return read ? read->text(QAccessible::Name).toStdString() : "unreadable";
    }
    template <typename TWidget>
    TWidget& Child(const char* name) const {
        auto* found = Window->findChild<TWidget*>(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
};

constexpr const char* Source = "Start   ldaa  #1\n"
                               "        nop\n"
                               "Loop    deca\n"
                               "        bne   Loop\n"
                               "Done    bra   Done\n";

TEST_F(SymbolPanesTest, TheBrowserListsTheFilesSymbolsAndTakesTheCaretToThem) {
    OpenProjectFile("main.asm", Source);
    auto& browser = Child<QListWidget>("NavListBox");
    EXPECT_EQ(ReadAloud(browser), (QStringList{"Start<", "Loop", "Done"}));

    TTextEditor& engine = Window->Editor().Engine();
    engine.MoveCaret(3, 4);
    EXPECT_EQ(ReadAloud(browser), (QStringList{"Start", "Loop<", "Done"}));

    Window->ShowPane("Browser", true);
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {},
                      browser.visualItemRect(browser.item(2)).center());
    EXPECT_EQ(engine.CaretLine(), 4);
    EXPECT_EQ(engine.CaretColumn(), 0);
    EXPECT_TRUE(Window->Editor().hasFocus());
    EXPECT_EQ(ReadAloud(browser), (QStringList{"Start", "Loop", "Done<"}));

    Action("&New")->trigger();
    EXPECT_EQ(ReadAloud(browser), QStringList{}) << "an untitled buffer has no symbols";
}

// The Browser lists the labels of whatever is being edited, in a project or not, named or not,
// and follows the typing once it pauses.
TEST_F(SymbolPanesTest, TheBrowserListsTheLabelsOfAnyBufferAsTheyAreTyped) {
    auto& browser = Child<QListWidget>("NavListBox");
    const auto listsTwo = [&] {
        return QTest::qWaitFor([&] { return browser.count() == 2; }, 60000);
    };
    Type("Start ldaa #1\rLoop deca\r bne Loop");
    ASSERT_TRUE(listsTwo()) << "an untitled buffer: " << ReadAloud(browser).join(' ').toStdString();
    EXPECT_EQ(ReadAloud(browser), (QStringList{"Start", "Loop<"}));

    Open(WriteSource("other.asm", "First nop\n"));
    EXPECT_EQ(ReadAloud(browser), QStringList{"First<"}) << "a file outside any project";
    Window->Editor().Engine().MoveCaret(1, 0);
    Type("Second nop\r");
    ASSERT_TRUE(listsTwo()) << ReadAloud(browser).join(' ').toStdString();
    EXPECT_EQ(ReadAloud(browser), (QStringList{"First", "Second<"}));
}

TEST_F(SymbolPanesTest, TheSymbolPaneFindsShowsAndEditsASymbol) {
    const fs::path file = OpenProjectFile("main.asm", Source);
    Window->ShowPane("Symbol", true);
    auto& edit = Child<QLineEdit>("SymbolEdit");
    auto& list = Child<QListWidget>("SymbolsListBox");
    auto& label = Child<QLabel>("SymbolLabel");
    auto& viewer = Child<TEditorWidget>("SymbolEditor");

    QTest::keyClicks(&edit, "LO");
    EXPECT_EQ(ReadAloud(list), QStringList{"Loop<"});
    EXPECT_EQ(ReadAloudText(label), file.string() + " line 3");
    EXPECT_EQ(viewer.Engine().CaretLine(), 2);
    EXPECT_EQ(viewer.Engine().File().FileName, file.string());

    edit.clear();
    QTest::keyClicks(&edit, "d");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(ReadAloud(list), (QStringList{"Start<", "Loop", "Done"}));
    // A double click begins with a press, as a mouse gives it.
    const QPoint done = list.visualItemRect(list.item(2)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, done);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, done);
    EXPECT_EQ(ReadAloudText(label), file.string() + " line 5");

    // Ctrl+Ins copies from the read-only editor while the keyboard is anywhere in the pane.
    viewer.setFocus();
    viewer.Engine().StartSelection(2, 0);
    viewer.Engine().ExtendSelection(2, 4);
    // Through the window, where the toolkit matches keys to shortcuts.
    QTest::keyClick(Window->windowHandle(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Window->StatusText(), "Text Copied");
    EXPECT_EQ(QApplication::clipboard()->text(), "Loop");

    Action("&New")->trigger();
    Action("Edit")->trigger();
    EXPECT_EQ(Window->StatusText(),
              "Editing File \"" + QString::fromStdString(file.string()) + "\"");
    EXPECT_EQ(Window->Workspace().Buffers().CurrentBuffer().FileName, file.string());
    EXPECT_EQ(Window->Editor().Engine().CaretLine(), 4);
}

} // namespace
} // namespace corvid::testing
