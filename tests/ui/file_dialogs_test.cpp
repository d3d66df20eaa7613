// The file dialogs of the File and Project menus, typed into as a user does: the extension a
// name gets, the file types offered, where each dialog starts, and a file opened that is not
// there yet.

#include "main_window_fixture.h"

#include "workspace/languages.h"

namespace corvid::testing {
namespace {

class FileDialogsTest : public MainWindowTest {
protected:
    const TTextEditorFile& Current() const { return Window->Workspace().Buffers().CurrentBuffer(); }
};

// A name typed without an extension takes the one its file type names, when it names just
// one: a project saved as "myproj" is a project file "myproj.crv", not a file "myproj".
TEST_F(FileDialogsTest, ASavedNameWithoutAnExtensionTakesTheOneOfItsFileType) {
    const struct {
        const char* Command;
        const char* FileType; // the file type chosen; none: the dialog's first
        const char* Typed;
        const char* Written;
    } cases[] = {
        {"Save Project &As...", nullptr, "myproj", "myproj.crv"},
        {"Save Project &As...", nullptr, "lesson.v2", "lesson.v2"},
        {"Save Project &As...", "All Files (*)", "notes", "notes"},
        {"Save &As...", nullptr, "prog", "prog"},
    };
    for (const auto& saving : cases) {
        SCOPED_TRACE(saving.Typed);
        const auto visit =
            TypeIntoNextFileDialog(saving.Typed, Dir, saving.FileType ? saving.FileType : "");
        Action(saving.Command)->trigger();
        EXPECT_FALSE(visit->StayedOpen);
        EXPECT_TRUE(fs::exists(Dir / saving.Written));
        if (std::string(saving.Typed) != saving.Written) {
            EXPECT_FALSE(fs::exists(Dir / saving.Typed));
        }
    }
    EXPECT_EQ(ReadFile(Dir / "myproj.crv").substr(0, 4), "CRV ");
}

// Opening looks for the name as typed first, then with the extension of the file type.
TEST_F(FileDialogsTest, AnOpenedNameWithoutAnExtensionFindsTheFileOfItsFileType) {
    WriteSource("blink.asm", " NOP\n");
    WriteSource("notes", "read the SCI chapter\n");
    Window->Workspace().Options().InitialDirectory = Dir.string() + "/";
    const struct {
        const char* Typed;
        const char* Opened;
    } cases[] = {{"blink", "blink.asm"}, {"notes", "notes"}};
    for (const auto& opening : cases) {
        SCOPED_TRACE(opening.Typed);
        TypeIntoNextFileDialog(opening.Typed);
        Action("&Open...")->trigger();
        EXPECT_EQ(Current().FileName, (Dir / opening.Opened).string());
        EXPECT_FALSE(Current().Modified());
    }
}

TEST_F(FileDialogsTest, OpenProjectTakesTheProjectFileOfATypedNameWithoutExtension) {
    WriteSource("myproj.crv", "");
    const auto visit = TypeIntoNextFileDialog("myproj", Dir);
    Action("&Open Project...")->trigger();
    EXPECT_EQ(visit->Title, "Open Project");
    EXPECT_EQ(visit->FileTypes, (QStringList{"Project Files (*.crv)", "All Files (*)"}));
    EXPECT_EQ(Window->Workspace().PendingProjectPath(), (Dir / "myproj.crv").string());
}

// File > Open offers to create a file that is not there: Yes opens it as a new, modified
// buffer under that name; No leaves the dialog open for another name.
TEST_F(FileDialogsTest, OpenOffersToCreateAFileThatIsNotThere) {
    Window->Workspace().Options().InitialDirectory = Dir.string() + "/";
    const auto declined = TypeIntoNextFileDialog("later.asm", {}, "", QMessageBox::No);
    Action("&Open...")->trigger();
    EXPECT_TRUE(declined->StayedOpen);
    EXPECT_EQ(Window->StatusText(), "Open Canceled");
    EXPECT_EQ(Current().FileName, "");

    const auto created = TypeIntoNextFileDialog("fresh.asm", {}, "", QMessageBox::Yes);
    Action("&Open...")->trigger();
    EXPECT_FALSE(created->StayedOpen);
    const std::string path = (Dir / "fresh.asm").string();
    EXPECT_EQ(Current().FileName, path);
    EXPECT_TRUE(Current().Modified());
    EXPECT_EQ(Window->StatusText(), QString::fromStdString("Created \"" + path + "\""));
    EXPECT_FALSE(fs::exists(path)) << "written by its first save";
}

// The file types of the Open dialog come from the languages' list, in its order.
TEST_F(FileDialogsTest, TheOpenDialogOffersTheFileTypesOfTheLanguageTable) {
    Window->Workspace().Languages().Extensions.Add(new TExtension{"Listing Files", "*.lst"});
    const auto visit = TypeIntoNextFileDialog("");
    Action("&Open...")->trigger();
    EXPECT_EQ(visit->Title, "Open");
    EXPECT_EQ(visit->FileTypes, (QStringList{"Source Files (*.asm)", "Text Files (*.txt)",
                                             "All Files (*)", "Listing Files (*.lst)"}));
}

// The directory files were last opened from or saved to, as "default.cfg" keeps it, is where
// an untitled buffer is saved.
TEST_F(FileDialogsTest, SaveAsOfAnUntitledBufferStartsInTheStoredDirectory) {
    fs::create_directories(Dir / "lessons");
    Window->Workspace().Options().InitialDirectory = (Dir / "lessons").string() + "/";
    Type("x");
    const auto visit = TypeIntoNextFileDialog("first.asm", Dir / "lessons");
    Action("Save &As...")->trigger();
    EXPECT_EQ(visit->Title, "Save As");
    EXPECT_EQ(visit->Directory, QString::fromStdString((Dir / "lessons").string()));
    EXPECT_EQ(ReadFile(Dir / "lessons" / "first.asm"), "x\n");
}

} // namespace
} // namespace corvid::testing
