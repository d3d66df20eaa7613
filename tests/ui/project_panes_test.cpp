// The "Project Files" and "Desktop" panes in the main window on the offscreen platform: what a
// screen reader reads from them, and the commands their keys run.

#include "main_window_fixture.h"
#include "ui/project_panes.h"
#include "workspace/project.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

#include <fstream>

namespace corvid::testing {
namespace {

// Checks the Project Files, Desktop and File Manager panes and the Notes dialog in the main
// window, driving them with keys, clicks and named workspace commands and reading the lists
// through the accessibility layer as a screen reader would. Project returns the workspace's
// current project, so files added to its Tree show up in the Project Files pane, and Pane finds a
// pane widget by its type. After each command a test compares ReadAloud's names, where "*" marks a
// tagged item, with what the user should hear. The status text and the project's state are checked
// alongside, so the list, the project and the messages agree.
class ProjectPanesTest : public MainWindowTest {
protected:
    TProject& Project() const { return Window->Workspace().CurrentProject(); }

    // Finds the first child widget of type TPane anywhere under the window, recording a failure
    // when there is none.
    template <typename TPane>
    TPane& Pane() const {
        TPane* pane = Window->findChild<TPane*>();
        EXPECT_NE(pane, nullptr);
        return *pane;
    }

    // What an assistive tool reads from the list: each item's name, with "*" for a checked one.
    // The reading starts afresh each time: without an active screen reader the toolkit does not
    // tell its cached items that the list was rebuilt.
    static QStringList ReadAloud(QWidget& list) {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
        EXPECT_NE(view, nullptr);
        QStringList names;
        // A widget that offers no table interface reads as an empty list.
        if (!view || !view->tableInterface())
            return names;
        for (int row = 0; row < view->tableInterface()->rowCount(); ++row) {
            QAccessibleInterface* item = view->tableInterface()->cellAt(row, 0);
            // Rows without an accessible cell are skipped rather than read as blanks.
            if (!item)
                continue;
            names << item->text(QAccessible::Name) + (item->state().checked ? "*" : "");
        }
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(view));
        return names;
    }
};

TEST_F(ProjectPanesTest, TheProjectFilesPaneReadsTheCurrentFolderAndFollowsItsCommands) {
    auto& pane = Pane<TProjectFilesPane>();
    Project().Tree.AddFile((Dir / "main.asm").string(), nullptr);
    Project().Tree.AddFile((Dir / "Lib.asm").string(), nullptr);
    Window->Workspace().Commands().Run("ProjectFiles.NewFolder");
    // The folder is listed first, then the files.
    EXPECT_EQ(ReadAloud(pane), (QStringList{"New Folder", "Lib.asm", "main.asm"}));

    pane.setFocus();
    // Selecting a row sets the project's SelectedItems to that row's index.
    pane.item(2)->setSelected(true);
    EXPECT_EQ(Project().SelectedItems, std::vector<int>{2});
    // Ctrl+Insert tags the selection, which the reading shows with "*".
    QTest::keyClick(&pane, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Window->StatusText(), "Tagged Selected Items");
    EXPECT_EQ(ReadAloud(pane), (QStringList{"New Folder", "Lib.asm", "main.asm*"}));

    pane.item(0)->setSelected(true);
    pane.item(2)->setSelected(false);
    // Enter on the folder opens it; its only entry is "..".
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(ReadAloud(pane), QStringList{".."}) << "Enter opens the folder";
    // Shift+Insert moves the tagged file into the open folder, where it keeps its tag.
    QTest::keyClick(&pane, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Window->StatusText(), "Moved 1 Tagged Item(s)");
    EXPECT_EQ(ReadAloud(pane), (QStringList{"..", "main.asm*"}));
    // Backspace goes up a level, where main.asm is no longer listed since it now lives in the
    // folder.
    QTest::keyClick(&pane, Qt::Key_Backspace);
    EXPECT_EQ(ReadAloud(pane), (QStringList{"New Folder", "Lib.asm"}));

    // Editing a folder's text renames the group in the project tree; processEvents lets that
    // change reach the project before the checks.
    pane.item(0)->setText("Sources");
    QApplication::processEvents();
    EXPECT_EQ(Project().Tree.Groups[0]->Name, "Sources") << "folders rename in place";
    EXPECT_EQ(ReadAloud(pane), (QStringList{"Sources", "Lib.asm"}));
    EXPECT_FALSE(pane.item(1)->flags() & Qt::ItemIsEditable) << "files keep their names";

    Action("&Large Icon")->trigger();
    EXPECT_EQ(pane.viewMode(), QListView::IconMode);
    EXPECT_TRUE(Action("&Large Icon")->isChecked());
    Action("Lis&t")->trigger();
    EXPECT_EQ(pane.viewMode(), QListView::ListMode);
}

// The mask above the list filters it: files by name, folders by name followed by ".". It is a
// setting, so it goes with the project and comes back with it.
TEST_F(ProjectPanesTest, TheProjectFilesMaskIsTypedAboveTheListAndKeptWithTheProject) {
    const std::string project = (Dir / "masked.crv").string();
    Window->Workspace().OpenProject(project);
    auto& list = Pane<TProjectFilesPane>();
    Project().Tree.AddFile((Dir / "main.asm").string(), nullptr);
    Project().Tree.AddFile((Dir / "notes.txt").string(), nullptr);
    Window->Workspace().Commands().Run("ProjectFiles.NewFolder");
    auto* mask = Window->findChild<QLineEdit*>("ProjectFilesMask");
    ASSERT_NE(mask, nullptr) << "no mask in the Project Files pane";
    EXPECT_EQ(mask->text(), "*.*");
    // Each row gives the text typed, the text the box shows after Return, and the items then read
    // from the list: an empty mask comes back as "*.*", "*." lets folders through, and "*.TXT"
    // matches notes.txt.
    const struct {
        const char* typed;
        const char* shown;
        QStringList items;
    } masks[] = {
        {"*.asm", "*.asm", {"main.asm"}},
        {"*.asm;*.", "*.asm;*.", {"New Folder", "main.asm"}},
        {"", "*.*", {"New Folder", "main.asm", "notes.txt"}},
        {"*.TXT", "*.TXT", {"notes.txt"}},
    };
    for (const auto& typed : masks) {
        SCOPED_TRACE(typed.typed);
        mask->setFocus();
        mask->selectAll();
        // Deleting the selected text first makes the typed mask replace the old one instead of
        // joining it.
        QTest::keyClick(mask, Qt::Key_Delete);
        QTest::keyClicks(mask, typed.typed);
        QTest::keyClick(mask, Qt::Key_Return);
        EXPECT_EQ(mask->text(), typed.shown);
        EXPECT_EQ(ReadAloud(list), typed.items);
    }
    // The last mask, "*.TXT", is saved with the project.
    ASSERT_TRUE(Window->Workspace().SaveProject());

    // A fresh window with no project open shows the default mask; opening the saved project brings
    // "*.TXT" back and filters by it.
    Window = NewWindow();
    EXPECT_EQ(Window->findChild<QLineEdit*>("ProjectFilesMask")->text(), "*.*")
        << "a start without the project";
    Open(project);
    EXPECT_EQ(Window->findChild<QLineEdit*>("ProjectFilesMask")->text(), "*.TXT");
    EXPECT_EQ(ReadAloud(Pane<TProjectFilesPane>()), QStringList{"notes.txt"});
}

TEST_F(ProjectPanesTest, TheDesktopPaneListsTheDesktopsByName) {
    auto& pane = Pane<TDesktopPane>();
    EXPECT_EQ(ReadAloud(pane), (QStringList{"Autosaved Desktop", "Project Desktop"}));
    // The added desktop appears between the two fixed ones, and only it can be renamed.
    Window->Workspace().Commands().Run("Desktop.AddDesktop");
    EXPECT_EQ(ReadAloud(pane),
              (QStringList{"Autosaved Desktop", "New Desktop", "Project Desktop"}));
    EXPECT_FALSE(pane.item(2)->flags() & Qt::ItemIsEditable)
        << "the project desktop keeps its name";
    pane.item(1)->setText("Debugging");
    QApplication::processEvents();
    EXPECT_EQ(ReadAloud(pane), (QStringList{"Autosaved Desktop", "Debugging", "Project Desktop"}));
    pane.setFocus();
    pane.setCurrentRow(0);
    // Delete on the autosaved desktop is refused, with a message in the status bar.
    QTest::keyClick(&pane, Qt::Key_Delete);
    EXPECT_EQ(Window->StatusText(), "Cannot Delete This Desktop");
}

// The file manager adds files under their absolute names, so that the project finds them again
// from any working directory.
TEST_F(ProjectPanesTest, TheFileManagerAddsTheSelectedFilesWithTheirFolder) {
    auto& pane = Pane<TFileManagerPane>();
    std::ofstream(Dir / "one.asm") << "one\n";
    std::ofstream(Dir / "two.asm") << "two\n";
    fs::create_directory(Dir / "folder");
    pane.SetDirectory(QString::fromStdString(Dir.string()));
    QListWidget& files = pane.FileList();
    // The subfolder created above is left out of the file list.
    ASSERT_EQ(files.count(), 2) << "files only, no folders";
    EXPECT_EQ(files.item(0)->text(), "one.asm");
    files.selectAll();
    // Both selected files are added, in list order, under their full paths.
    Window->Workspace().Commands().Run("FileManager.AddFilesToProject");
    EXPECT_EQ(Window->StatusText(), "2 File(s) Added To Project");
    EXPECT_EQ(Project().Tree.ProjectFileNames(false),
              (std::vector<std::string>{(Dir / "one.asm").string(), (Dir / "two.asm").string()}));

    // Only the second file is selected, so only two.asm is opened and becomes the current buffer.
    files.clearSelection();
    files.item(1)->setSelected(true);
    Window->Workspace().Commands().Run("FileManager.OpenFiles");
    EXPECT_EQ(Window->Workspace().Buffers().CurrentBuffer().FileName, (Dir / "two.asm").string());
}

// Nobody has to type a path: folders open from the folder list, the files follow under the
// same mask, and Enter on a file opens it.
TEST_F(ProjectPanesTest, TheFileManagerOpensFoldersFromItsListAndKeepsTheMask) {
    auto& pane = Pane<TFileManagerPane>();
    fs::create_directories(Dir / "src" / "lib");
    WriteSource("main.asm", "main\n");
    WriteSource("readme.txt", "read me\n");
    WriteSource("src/delay.asm", "delay\n");
    WriteSource("src/delay.txt", "about delay\n");
    pane.SetDirectory(QString::fromStdString(Dir.string()));
    auto* folders = pane.findChild<QListWidget*>("DirectoryList");
    auto* mask = pane.findChild<QLineEdit*>("FileMaskEdit");
    auto* directory = pane.findChild<QComboBox*>("DirectoryBox");
    ASSERT_NE(folders, nullptr) << "no folder list";
    ASSERT_TRUE(mask && directory);
    QListWidget& files = pane.FileList();
    Window->Panes().ShowPane(Window->Panes().Pane("File Manager"));

    mask->setFocus();
    mask->selectAll();
    QTest::keyClicks(mask, "*.asm");
    QTest::keyClick(mask, Qt::Key_Return);
    // The mask filters files only: the folder list still shows ".." and src, while readme.txt is
    // hidden.
    EXPECT_EQ(ReadAloud(*folders), (QStringList{"..", "src"}));
    EXPECT_EQ(ReadAloud(files), QStringList{"main.asm"});

    const QPoint source = folders->visualItemRect(folders->item(1)).center();
    // A click selects src and the double click opens it; the directory box then names the new
    // folder.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, source);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, source);
    EXPECT_EQ(directory->currentText(), QString::fromStdString((Dir / "src").string()));
    EXPECT_EQ(ReadAloud(*folders), (QStringList{"..", "lib"}));
    EXPECT_EQ(ReadAloud(files), QStringList{"delay.asm"}) << "the mask stays";

    files.setFocus();
    files.setCurrentRow(0);
    QTest::keyClick(&files, Qt::Key_Return);
    EXPECT_EQ(Window->Workspace().Buffers().CurrentBuffer().FileName,
              (Dir / "src" / "delay.asm").string());

    folders->setFocus();
    folders->setCurrentRow(0);
    // Enter on ".." goes back to the parent, and the same mask again leaves only main.asm.
    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_EQ(directory->currentText(), QString::fromStdString(Dir.string()));
    EXPECT_EQ(ReadAloud(files), QStringList{"main.asm"});
}

// The two lists stand side by side in a wide pane and above each other in a tall one.
TEST_F(ProjectPanesTest, TheFileManagerListsFollowThePanesShape) {
    auto& pane = Pane<TFileManagerPane>();
    auto* folders = pane.findChild<QListWidget*>("DirectoryList");
    ASSERT_NE(folders, nullptr) << "no folder list";
    QListWidget& files = pane.FileList();
    QDockWidget* window = Window->Panes().Pane("File Manager");
    window->setFloating(true);
    window->show();
    // Resizes the floating pane and compares where the two lists sit inside it; being further left
    // wins over being higher, so any layout with the folders left of the files counts as side by
    // side.
    const auto shaped = [&](int width, int height) {
        window->resize(width, height);
        QApplication::processEvents();
        const QPoint folderPlace = folders->mapTo(&pane, QPoint(0, 0));
        const QPoint filePlace = files.mapTo(&pane, QPoint(0, 0));
        return folderPlace.x() < filePlace.x()   ? "side by side"
               : folderPlace.y() < filePlace.y() ? "stacked"
                                                 : "neither";
    };
    EXPECT_STREQ(shaped(700, 300), "side by side");
    EXPECT_STREQ(shaped(250, 700), "stacked");
}

TEST_F(ProjectPanesTest, TheNotesDialogListsTheNotedFiles) {
    const fs::path note = WriteSource("note.txt", "remember\n");
    Open(note);
    QStringList listed;
    // The Notes action opens a modal dialog and trigger does not return until it closes, so this
    // zero-delay timer runs inside the dialog's loop, where it can press its buttons.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A missing or different dialog is rejected, so trigger returns and the test can finish.
        if (!dialog || dialog->windowTitle() != "Notes") {
            ADD_FAILURE() << "no Notes dialog";
            if (dialog)
                static_cast<QDialog*>(dialog)->reject();
            return;
        }
        const auto button = [&](const QString& text) {
            for (auto* candidate : dialog->findChildren<QPushButton*>())
                if (candidate->text() == text)
                    return candidate;
            ADD_FAILURE() << "no button " << text.toStdString();
            return static_cast<QPushButton*>(nullptr);
        };
        // Add puts the open note file on the list, and Done closes the dialog, letting trigger
        // return.
        button("&Add")->click();
        auto* list = dialog->findChild<QListWidget*>("NoteFiles");
        for (int row = 0; list && row < list->count(); ++row)
            listed << list->item(row)->text();
        button("&Done")->click();
    });
    Action("&Notes...")->trigger();
    // The dialog listed the file by the path it was opened under, and the project's Notes keep
    // that same path.
    EXPECT_EQ(listed, QStringList{QString::fromStdString(note.string())});
    EXPECT_EQ(Project().Notes.Files, std::vector<std::string>{note.string()});
}

} // namespace
} // namespace corvid::testing
