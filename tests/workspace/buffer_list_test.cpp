/*
 * Drives a real buffer list through the fixture's editor, scripted host and temporary directory,
 * covering opening, saving, closing, reloading, the file date check, line ends and odd save
 * targets. Each test queues the host's answers before the command that asks for them, then checks
 * the buffers' names and order, the current buffer, the editor's file, the statuses shown and the
 * bytes on disk. Tests that loop over cases build a fresh TBufferList each time, so a case starts
 * from one untitled buffer. TearDown fails any test that leaves a queued answer unused, so each
 * queue must match the questions asked exactly.
 */
#include "support/descriptor_reading.h"
#include "workspace/buffer_list.h"

#include "buffer_list_fixture.h"
#include "foundation/errors.h"
#include "support/file_size_limit.h"
#include "workspace/disk_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvid::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A fresh list holds exactly one untitled buffer, already shown by the editor, and reports
// nothing.
TEST_F(BufferListTest, StartsWithOneUntitledBufferShownInTheEditor) {
    ASSERT_EQ(Buffers->Count(), 1);
    EXPECT_EQ(TBufferList::DisplayName(Buffers->CurrentBuffer()), "Untitled");
    EXPECT_EQ(&Editor.File(), &Buffers->CurrentBuffer());
    EXPECT_TRUE(Host.Statuses.empty());
}

// After a, b and select 0, New goes in at index 1, between a and b, and becomes current.
TEST_F(BufferListTest, NewInsertsAnUntitledBufferAfterTheCurrentOne) {
    OpenAll({WriteFile("a.asm", "a"), WriteFile("b.asm", "b")});
    Buffers->Select(0);
    Buffers->New();
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a.asm", "Untitled", "b.asm"}));
    EXPECT_EQ(Buffers->CurrentIndex(), 1);
    EXPECT_EQ(&Editor.File(), &Buffers->CurrentBuffer());
    EXPECT_EQ(Host.LastStatus(), "New File Created");
}

TEST_F(BufferListTest, AnOpenedFileBringsItsTextAbsoluteNameAndAge) {
    const std::string path = WriteFile("a.asm", "first\r\nsecond");
    const auto before = fs::current_path();
    // The working directory moves to Dir so the relative name resolves there; sub does not exist,
    // so the list must make the name absolute and normalized without every part existing.
    fs::current_path(Dir);
    TTextEditorFile* buffer = Buffers->OpenAndShow("sub/../a.asm");
    // The old directory is restored before any ASSERT, so a failing check cannot return early and
    // leave later tests in Dir.
    fs::current_path(before);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->FileName, path);
    EXPECT_EQ(Host.LastStatus(), "Opened " + Quoted(path));
    EXPECT_EQ(buffer->Text(), "first\r\nsecond");
    EXPECT_FALSE(buffer->Modified());
    // The buffer's age is the file's modification time as StatDiskFile reads it, which later date
    // checks compare against.
    EXPECT_EQ(buffer->FileAge, StatDiskFile(path)->Time);
    EXPECT_EQ(&Editor.File(), buffer);
}

// A missing file is not an error: it opens as a modified buffer with age 0 and is only created
// when saved.
TEST_F(BufferListTest, AMissingFileBecomesAModifiedBufferSavedOnTheFirstSave) {
    const std::string path = PathOf("new.asm");
    TTextEditorFile* buffer = Buffers->OpenAndShow(path);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Host.LastStatus(), "Created " + Quoted(path));
    EXPECT_TRUE(buffer->Modified());
    EXPECT_EQ(buffer->FileAge, 0);
    EXPECT_FALSE(fs::exists(path));
    Buffers->SaveAll();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Host.LastStatus(), "1 File(s) Saved");
}

TEST_F(BufferListTest, AnOpenReplacesOnlyAnUntouchedUntitledBuffer) {
    // Only an untitled buffer nobody typed into is replaced, whichever place the open asks for; a
    // typed-into one stays and the file goes after it.
    const struct {
        const char* name;
        bool typeIntoUntitled;
        TOpenPlace place;
        std::vector<std::string> expected;
    } cases[] = {
        {"untouched", false, TOpenPlace::AfterCurrent, {"a.asm"}},
        {"untouched, desktop", false, TOpenPlace::AtEnd, {"a.asm"}},
        {"typed into", true, TOpenPlace::AfterCurrent, {"Untitled", "a.asm"}},
    };
    const std::string path = WriteFile("a.asm", "a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh list so the untitled buffer is untouched unless the case
        // types into it.
        Buffers = std::make_unique<TBufferList>(Editor, Host, Options);
        if (c.typeIntoUntitled)
            Modify(0);
        TTextEditorFile* opened = Buffers->OpenFile(path, c.place);
        EXPECT_EQ(ShortNames(), c.expected);
        if (!c.typeIntoUntitled) {
            // Only checked for the replacing cases: where Untitled was typed into, which buffer is
            // current is left unchecked.
            EXPECT_EQ(&Buffers->CurrentBuffer(), opened) << "the editor shows the new buffer";
            EXPECT_EQ(&Editor.File(), opened);
        }
    }
}

TEST_F(BufferListTest, OpenPutsTheBufferAfterTheCurrentOneOrAtTheEnd) {
    // With a, b, c open and a selected, d goes in after a and e at the end; neither OpenFile
    // changes the selection, so index 0 stays current.
    OpenAll({WriteFile("a", ""), WriteFile("b", ""), WriteFile("c", "")});
    Buffers->Select(0);
    Buffers->OpenFile(WriteFile("d", ""), TOpenPlace::AfterCurrent);
    Buffers->OpenFile(WriteFile("e", ""), TOpenPlace::AtEnd);
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a", "d", "b", "c", "e"}));
    EXPECT_EQ(Buffers->CurrentIndex(), 0) << "only open-and-show selects";
    // OpenAndShow puts f after the current a, at index 1, and makes it current.
    Buffers->OpenAndShow(WriteFile("f", ""));
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a", "f", "d", "b", "c", "e"}));
    EXPECT_EQ(Buffers->CurrentIndex(), 1);
}

// Writes text enciphered under the password through a standalone editor file, outside any buffer
// list, and returns the path for chaining.
std::string WriteEnciphered(const std::string& path, const std::string& text,
                            const std::string& password) {
    TTextEditorFile file;
    file.LoadFromText(text);
    file.Password = password;
    file.SaveToFile(path);
    return path;
}

TEST_F(BufferListTest, AnEncipheredFileOpensOnlyWithItsExactPassword) {
    const std::string path = WriteEnciphered(PathOf("secret.asm"), "hidden\nlines", "Secret");
    const std::string shown = Quoted(path);
    // Wrong passwords, including a different letter case, a prefix and an empty one, are refused
    // like a cancel but with their own status; each attempt asks once with an empty question text.
    const struct {
        const char* name;
        std::optional<std::string> answer;
        std::string status;
    } refused[] = {
        {"other letter case", "secret", "Password Incorrect"},
        {"shorter", "Secre", "Password Incorrect"},
        {"empty", "", "Password Incorrect"},
        {"cancelled", std::nullopt, "Open " + shown + " Canceled"},
    };
    // Kept to check that every refused open leaves the original untitled buffer current and shown.
    TTextEditorFile* untitled = &Buffers->CurrentBuffer();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Host.Passwords.push_back(c.answer);
        EXPECT_EQ(Buffers->OpenAndShow(path), nullptr);
        EXPECT_EQ(Host.Questions.back(), (TScriptedHost::TQuestion{"Password for " + shown, ""}));
        EXPECT_EQ(Host.LastStatus(), c.status);
        // A refused open must not leave a half-made buffer, so the count stays at the single
        // untitled one.
        ASSERT_EQ(Buffers->Count(), 1) << "nothing is left behind";
        EXPECT_EQ(&Buffers->CurrentBuffer(), untitled);
        EXPECT_EQ(&Editor.File(), untitled);
        EXPECT_EQ(Buffers->FindBuffer(path), nullptr);
    }
    Host.Passwords.push_back("Secret");
    TTextEditorFile* buffer = Buffers->OpenAndShow(path);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Text(), "hidden\nlines");
    EXPECT_EQ(buffer->Password, "Secret");
    EXPECT_EQ(Host.LastStatus(), "Opened " + shown);
    // The right password replaces the untouched untitled buffer, so the count stays 1.
    EXPECT_EQ(Buffers->Count(), 1);

    // Saving the changed text must keep the password, so a fresh file given the same password
    // reads it back.
    Modify(0, "more ");
    Buffers->Save();
    EXPECT_THAT(ReadFile(path), StartsWith("1.crypt00")) << "saved enciphered again";
    TTextEditorFile check;
    check.Password = "Secret";
    check.LoadFromFile(path);
    EXPECT_EQ(check.Text(), "more hidden\nlines");
}

// A socket file cannot be opened by anyone, root included.
class TSocketFile {
public:
    // The socket is created and bound at the path, leaving a socket file on disk for the life of
    // this object.
    explicit TSocketFile(const std::string& path) : Handle(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The name is cut to one byte short of sun_path, so the zeroed last byte of address always
        // ends it.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // Bound records whether bind succeeded; the test asserts on it before relying on the
        // socket file.
        Bound = bind(Handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing the descriptor does not remove the socket file; TearDown's removal of Dir takes it
    // away.
    ~TSocketFile() { close(Handle); }
    bool Bound;

private:
    int Handle;
};

// A directory, a socket and an unreadable file must each raise EInOutError naming the quoted path,
// leaving the list as it was.
TEST_F(BufferListTest, AFailedOpenLeavesNoBufferAndNamesTheFile) {
    fs::create_directory(Dir / "folder");
    const TSocketFile socketFile(PathOf("socket"));
    ASSERT_TRUE(socketFile.Bound);
    std::vector<std::string> unreadable = {PathOf("folder"), PathOf("socket")};
    // Root reads files whatever their permissions, so the locked file is only a failing case for
    // other users.
    if (geteuid() != 0) {
        unreadable.push_back(WriteFile("locked.asm", "text"));
        // Removing every permission makes the file unreadable; TearDown adds owner permissions
        // back so it can be removed.
        fs::permissions(unreadable.back(), fs::perms::none);
    }
    TTextEditorFile* untitled = &Buffers->CurrentBuffer();
    for (const std::string& path : unreadable) {
        SCOPED_TRACE(path);
        try {
            Buffers->OpenAndShow(path);
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_THAT(error.what(), HasSubstr(Quoted(path)));
        }
        ASSERT_EQ(Buffers->Count(), 1);
        EXPECT_EQ(&Buffers->CurrentBuffer(), untitled);
        EXPECT_EQ(&Editor.File(), untitled);
        EXPECT_EQ(Buffers->FindBuffer(path), nullptr);
    }
}

TEST_F(BufferListTest, OpenCommandOpensEveryChosenFileAndCountsThem) {
    // c does not exist yet, so it opens as a new buffer and still counts among the opened files.
    const std::vector<std::string> chosen = {WriteFile("a", "a"), WriteFile("b", "b"), PathOf("c")};
    Host.OpenNames.push_back(chosen);
    Buffers->Open();
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Buffers->CurrentIndex(), 2) << "the last opened is current";
    EXPECT_EQ(Host.LastStatus(), "3 Files Opened");

    Host.OpenNames.push_back(std::vector<std::string>{WriteFile("d", "d")});
    Buffers->Open();
    // A single chosen file reports its name rather than a count.
    EXPECT_EQ(Host.LastStatus(), "Opened " + Quoted(PathOf("d"))) << "no count for one file";

    // A cancelled dialog opens nothing and leaves the four buffers as they were.
    Host.OpenNames.push_back(std::nullopt);
    Buffers->Open();
    EXPECT_EQ(Host.LastStatus(), "Open Canceled");
    EXPECT_EQ(Buffers->Count(), 4);
}

// A failure in the middle of the chosen names does not stop the rest: b still opens, and the error
// is raised only afterwards.
TEST_F(BufferListTest, OpenCommandOpensTheReadableFilesAndReportsTheOthers) {
    fs::create_directory(Dir / "folder");
    Host.OpenNames.push_back(
        std::vector<std::string>{WriteFile("a", "a"), PathOf("folder"), WriteFile("b", "b")});
    try {
        Buffers->Open();
        ADD_FAILURE() << "no error raised";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr(Quoted(PathOf("folder"))));
    }
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a", "b"}));
    // The count covers only the files that opened, here 2 of the 3 chosen.
    EXPECT_EQ(Host.LastStatus(), "2 Files Opened");
}

// --- Saving ---------------------------------------------------------------------------------

TEST_F(BufferListTest, SaveWritesTheFileAndKeepsABackupWhenAsked) {
    // Runs once without and once with backups; each pass rebuilds the list and removes the
    // previous pass's backup first.
    for (const bool backups : {false, true}) {
        SCOPED_TRACE(backups ? "with backups" : "without backups");
        Buffers = std::make_unique<TBufferList>(Editor, Host, Options);
        fs::remove(PathOf("Old_a.asm"));
        // Set after the list is made, and the backup check below still sees it, so the list reads
        // the option when it saves.
        Options.CreateBackups = backups;
        const std::string path = WriteFile("a.asm", "old");
        OpenAll({path});
        Modify(0, "new ");
        Buffers->Save();
        EXPECT_EQ(ReadFile(path), "new old");
        EXPECT_EQ(Host.LastStatus(), "Saved " + Quoted(path));
        EXPECT_FALSE(Buffers->CurrentBuffer().Modified());
        EXPECT_EQ(Buffers->CurrentBuffer().FileAge, StatDiskFile(path)->Time);
        if (backups) {
            EXPECT_EQ(ReadFile(PathOf("Old_a.asm")), "old");
            // A backup is the old content under the name with Old_ put before it, next to the
            // file.
            EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"a.asm", "Old_a.asm"}));
        } else {
            EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"a.asm"}));
        }
    }
}

TEST_F(BufferListTest, SaveWritesAnUnmodifiedBufferAndSaveAllDoesNot) {
    const std::string path = WriteFile("a.asm", "mine");
    OpenAll({path});
    // Another writer changes the file behind the open, unmodified buffer.
    WriteFile("a.asm", "someone else's");
    // SaveAll skips unmodified buffers, so the other writer's text survives; an explicit Save
    // writes the buffer's text regardless.
    Buffers->SaveAll();
    EXPECT_EQ(Host.LastStatus(), "No Modified Files");
    EXPECT_EQ(ReadFile(path), "someone else's");
    Buffers->Save();
    EXPECT_EQ(ReadFile(path), "mine");
}

TEST_F(BufferListTest, AFailedSaveKeepsTheOldFileAndTheUnsavedChanges) {
    const std::string path = WriteFile("a.asm", "old content");
    OpenAll({path});
    // The typed text alone is 100,000 bytes, well above the 1000-byte FileSizeLimit that the next
    // block sets while saving.
    Modify(0, std::string(100'000, 'x'));
    {
        // The limit lasts only for this block, so the checks after it read the file without it.
        const FileSizeLimit limit(1000);
        try {
            Buffers->Save();
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_THAT(error.what(), StartsWith("Cannot save " + Quoted(path) + ": "));
        }
    }
    EXPECT_EQ(ReadFile(path), "old content");
    EXPECT_TRUE(Buffers->CurrentBuffer().Modified());
    // The only entry left is a.asm, so whatever the save wrote before failing was taken away and
    // the old file kept.
    EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"a.asm"})) << "no temporary file left";
    EXPECT_NE(Host.LastStatus(), "Saved " + Quoted(path));
}

// Close All goes from the highest index: b closes cleanly, then the Yes for a tries a save that
// fails, so only a.asm remains.
TEST_F(BufferListTest, AFailedSaveWhileClosingKeepsTheBufferAndStopsCloseAll) {
    const std::string path = WriteFile("a.asm", "old content");
    OpenAll({path, WriteFile("b.asm", "b")});
    Modify(0, std::string(100'000, 'x'));
    Host.Answers.push_back(TAnswer::Yes);
    {
        const FileSizeLimit limit(1000);
        EXPECT_THROW(Buffers->CloseAll(), EInOutError);
    }
    // Canceled is set even though the failure raised instead of being answered with Cancel.
    EXPECT_TRUE(Buffers->Canceled()) << "an exit must not go on";
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a.asm"}));
    EXPECT_TRUE(Buffers->CurrentBuffer().Modified());
    EXPECT_EQ(ReadFile(path), "old content");
    EXPECT_EQ(Host.LastStatus(), "Close Canceled");
}

// Removing the owner's write bit makes the save refuse with an exact read-only message and touch
// nothing.
TEST_F(BufferListTest, AReadOnlyFileIsNotSavedOver) {
    const std::string path = WriteFile("a.asm", "old");
    OpenAll({path});
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    Modify(0);
    try {
        Buffers->Save();
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot save " + Quoted(path) + ": the file is read-only");
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_TRUE(Buffers->CurrentBuffer().Modified());
}

TEST_F(BufferListTest, SavingAnUntitledBufferAsksForItsName) {
    std::vector<std::string> attached;
    std::vector<std::string> symbolsUpdated;
    // The two hooks record the name the buffer carries when each is called, showing both run after
    // the new name is set.
    Buffers->AttachLanguage = [&](TTextEditorFile& buffer) { attached.push_back(buffer.FileName); };
    Buffers->UpdateProjectSymbols = [&](TTextEditorFile& buffer) {
        symbolsUpdated.push_back(buffer.FileName);
    };
    Modify(0, "text");
    const std::string path = PathOf("named.c");
    Host.SaveAsNames.push_back(path);
    Buffers->Save();
    // An untitled buffer has no name, so the Save As dialog is offered the empty string.
    EXPECT_EQ(Host.SaveAsInitialNames, (std::vector<std::string>{""}));
    EXPECT_EQ(Buffers->CurrentBuffer().FileName, path);
    // The file gets a final line feed even though none was typed.
    EXPECT_EQ(ReadFile(path), "text\n") << "a new file ends its lines as Linux files do";
    EXPECT_FALSE(Buffers->CurrentBuffer().Modified());
    // Save As reports the save itself first, then the Save As.
    EXPECT_EQ(Host.LastStatuses(2),
              (std::vector<std::string>{"Saved " + Quoted(path), "Saved As " + Quoted(path)}));
    EXPECT_EQ(attached, (std::vector<std::string>{path})) << "the extension may have changed";
    EXPECT_EQ(symbolsUpdated, (std::vector<std::string>{path}));
    EXPECT_FALSE(Buffers->Canceled());
}

TEST_F(BufferListTest, ACancelledSaveAsLeavesTheBufferAsItWas) {
    Modify(0, "text");
    Host.SaveAsNames.push_back(std::nullopt);
    // A cancelled Save As sets Canceled so callers such as Close All can stop.
    Buffers->SaveAs();
    EXPECT_EQ(Host.LastStatus(), "Save As Canceled");
    EXPECT_TRUE(Buffers->Canceled());
    EXPECT_EQ(Buffers->CurrentBuffer().FileName, "");
    EXPECT_TRUE(Buffers->CurrentBuffer().Modified());
}

TEST_F(BufferListTest, AFailedSaveAsKeepsTheOldName) {
    const std::string path = WriteFile("a.asm", "a");
    OpenAll({path});
    // The folder missing does not exist, so writing there fails and the buffer keeps its old name.
    Host.SaveAsNames.push_back(PathOf("missing/b.asm"));
    EXPECT_THROW(Buffers->SaveAs(), EInOutError);
    EXPECT_EQ(Buffers->CurrentBuffer().FileName, path);
    EXPECT_TRUE(Buffers->CurrentBuffer().Modified()) << "a Save As marks the buffer modified";
}

TEST_F(BufferListTest, SaveAllSavesEveryModifiedBufferAndCountsThem) {
    int symbolUpdates = 0;
    Buffers->UpdateProjectSymbols = [&](TTextEditorFile&) { ++symbolUpdates; };
    // Buffers a, b, c; New after c puts Untitled at index 3. Modified are 0, 2 and 3, and
    // cancelling the untitled one's Save As leaves 2 saved and the hook run twice.
    OpenAll({WriteFile("a", "a"), WriteFile("b", "b"), WriteFile("c", "c")});
    Modify(0);
    Modify(2);
    Buffers->New();
    Modify(3);
    Host.SaveAsNames.push_back(std::nullopt);
    Buffers->SaveAll();
    // The untitled buffer whose Save As was cancelled is neither counted nor raises; it just stays
    // modified.
    EXPECT_EQ(Host.LastStatus(), "2 File(s) Saved");
    EXPECT_EQ(symbolUpdates, 2);
    EXPECT_EQ(ReadFile(PathOf("a")), "changed a");
    EXPECT_EQ(ReadFile(PathOf("c")), "changed c");
    EXPECT_TRUE(Buffers->Buffer(3).Modified());
}

// With 0 marked and 2 current, Save writes those two and leaves the modified b at index 1 alone.
TEST_F(BufferListTest, SaveWorksOnTheMarkedBuffersAndTheCurrentOne) {
    OpenAll({WriteFile("a", "a"), WriteFile("b", "b"), WriteFile("c", "c")});
    for (int index = 0; index < 3; ++index)
        Modify(index);
    Buffers->SetMarked(0, true);
    Buffers->Select(2);
    Buffers->Save();
    EXPECT_FALSE(Buffers->Buffer(0).Modified());
    EXPECT_TRUE(Buffers->Buffer(1).Modified());
    EXPECT_FALSE(Buffers->Buffer(2).Modified());
}

// --- Closing --------------------------------------------------------------------------------

TEST_F(BufferListTest, CloseAsksAboutUnsavedChanges) {
    // Yes saves then closes, No closes without saving, Cancel keeps the buffer and leaves the file
    // untouched.
    const struct {
        TAnswer answer;
        bool closed;
        const char* onDisk;
    } cases[] = {
        {TAnswer::Yes, true, "changed old"},
        {TAnswer::No, true, "old"},
        {TAnswer::Cancel, false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Buffers = std::make_unique<TBufferList>(Editor, Host, Options);
        const std::string path = WriteFile("a.asm", "old");
        // An extra first buffer means closing a.asm leaves one buffer, so the count tells a close
        // from a cancel.
        OpenAll({WriteFile("first", ""), path});
        Modify(1);
        Host.Answers.push_back(c.answer);
        Buffers->Close();
        EXPECT_EQ(Host.Questions.back(),
                  (TScriptedHost::TQuestion{"Close", "Save changes to " + Quoted(path)}));
        EXPECT_EQ(Buffers->Count(), c.closed ? 1 : 2);
        EXPECT_EQ(Host.LastStatus(), c.closed ? "Closed " + Quoted(path) : "Close Canceled");
        EXPECT_EQ(Buffers->Canceled(), !c.closed);
        EXPECT_EQ(ReadFile(path), c.onDisk);
        // Whatever the answer, the editor shows whatever buffer the list calls current.
        EXPECT_EQ(&Editor.File(), &Buffers->CurrentBuffer());
    }
}

// Closing the only buffer makes a new untitled one, so the close reports, then New reports, then
// the close reports again.
TEST_F(BufferListTest, ClosingTheLastBufferLeavesAnUntitledOne) {
    const std::string path = WriteFile("a.asm", "a");
    OpenAll({path});
    Buffers->Close();
    ASSERT_EQ(Buffers->Count(), 1);
    EXPECT_EQ(Buffers->CurrentBuffer().FileName, "");
    EXPECT_EQ(&Editor.File(), &Buffers->CurrentBuffer());
    EXPECT_EQ(Host.LastStatuses(3),
              (std::vector<std::string>{"Closed " + Quoted(path), "New File Created",
                                        "Closed " + Quoted(path)}));
}

// With a to e open, c current and a and e marked, the targets are 0, 2 and 4, closed in the order
// 4, 2, 0.
TEST_F(BufferListTest, CloseTakesTheTargetsFromTheHighestIndexAndKeepsTheOneBefore) {
    std::vector<std::string> paths;
    for (const char* name : {"a", "b", "c", "d", "e"})
        paths.push_back(WriteFile(name, name));
    OpenAll(paths);
    Buffers->Select(2);
    Buffers->SetMarked(0, true);
    Buffers->SetMarked(4, true);
    Buffers->Close();
    // b, which sat just before the closed current c, becomes current.
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(TBufferList::ShortName(Buffers->CurrentBuffer()), "b");
    const auto closed = [&](int index) { return "Closed " + Quoted(paths[index]); };
    // Each close reports when it starts and again once it is done.
    EXPECT_EQ(Host.LastStatuses(6), (std::vector<std::string>{closed(4), closed(4), closed(2),
                                                              closed(2), closed(0), closed(0)}));
}

TEST_F(BufferListTest, CloseAllClosesEverythingAndLeavesAnUntitledBuffer) {
    OpenAll({WriteFile("a", "a"), WriteFile("b", "b")});
    // CloseAll returns true when nothing stopped it.
    EXPECT_TRUE(Buffers->CloseAll());
    ASSERT_EQ(Buffers->Count(), 1);
    EXPECT_EQ(Buffers->CurrentBuffer().FileName, "");
    EXPECT_EQ(Host.LastStatuses(2), (std::vector<std::string>{"New File Created", "Closed All"}));
    EXPECT_FALSE(Buffers->Canceled());
}

// Close All asks from the top: the Yes goes to c, which is saved and closed, and the Cancel to b,
// which stops everything with a and b left.
TEST_F(BufferListTest, CloseAllStopsAtTheFirstCancel) {
    const std::string c = WriteFile("c", "c");
    OpenAll({WriteFile("a", "a"), WriteFile("b", "b"), c});
    Modify(1);
    Modify(2);
    Host.Answers = {TAnswer::Yes, TAnswer::Cancel};
    EXPECT_FALSE(Buffers->CloseAll());
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReadFile(c), "changed c");
    EXPECT_EQ(Host.LastStatus(), "Close All Canceled");
    EXPECT_TRUE(Buffers->Canceled());
    EXPECT_EQ(&Editor.File(), &Buffers->CurrentBuffer());
}

// Untitled at index 1 is asked first; its Yes opens a Save As that is cancelled, so Close All
// stops before reaching a.
TEST_F(BufferListTest, ACancelledSaveAsFromTheCloseQuestionStopsCloseAll) {
    OpenAll({WriteFile("a", "a")});
    Modify(0);
    Buffers->New();
    Modify(1);
    Host.Answers.push_back(TAnswer::Yes);
    Host.SaveAsNames.push_back(std::nullopt);
    EXPECT_FALSE(Buffers->CloseAll());
    // Only the untitled buffer was asked about; stopping there means modified a never gets its
    // question.
    EXPECT_EQ(Host.Questions.size(), 1u) << "the first buffer is not asked about";
    EXPECT_EQ(ShortNames(), (std::vector<std::string>{"a", "Untitled"}));
    EXPECT_EQ(Host.LastStatus(), "Close All Canceled");
    EXPECT_TRUE(Buffers->Canceled());
}

// --- Reloading and the file date check ---------------------------------------------------

// Reloading a buffer with unsaved changes loses them: the question says so, and Enter keeps them.
TEST_F(BufferListTest, ReloadAsksForEachTargetAndWarnsOfUnsavedChanges) {
    const std::string a = WriteFile("a", "a");
    const std::string b = WriteFile("b", "b");
    // a is marked and b current after Modify(1), so both are reload targets; b alone has unsaved
    // changes.
    OpenAll({a, b});
    Modify(1);
    WriteFile("a", "new a");
    WriteFile("b", "new b");
    Buffers->SetMarked(0, true);
    // Unlike closing, the reload questions come in index order: Yes reloads a and No keeps b's
    // changes.
    Host.Answers = {TAnswer::Yes, TAnswer::No};
    Buffers->Reload();
    EXPECT_EQ(Host.Questions,
              (std::vector<TScriptedHost::TQuestion>{
                  {"Confirm", "Reload " + Quoted(a) + "?"},
                  {"Confirm", "Reload " + Quoted(b) + "? Unsaved changes will be lost."}}));
    // The default answer is Yes for an unmodified buffer and No for one with unsaved changes, so
    // Enter never loses edits.
    EXPECT_EQ(Host.Defaults, (std::vector<TAnswer>{TAnswer::Yes, TAnswer::No}));
    EXPECT_EQ(Buffers->Buffer(0).Text(), "new a");
    EXPECT_FALSE(Buffers->Buffer(0).Modified());
    EXPECT_EQ(Buffers->Buffer(0).FileAge, StatDiskFile(a)->Time);
    EXPECT_EQ(Buffers->Buffer(1).Text(), "changed b");
    EXPECT_TRUE(Buffers->Buffer(1).Modified());
    EXPECT_EQ(Host.LastStatus(), "Reloaded " + Quoted(a));
}

// Moves the file's modification time forward so the date check sees a change even when the new
// write fell within the same time tick.
void MoveModificationTime(const std::string& path, std::chrono::seconds by) {
    fs::last_write_time(path, fs::last_write_time(path) + by);
}

TEST_F(BufferListTest, TheDateCheckOffersToReloadAChangedFile) {
    const std::string a = WriteFile("a", "a");
    OpenAll({a, WriteFile("b", "b")});
    // Nothing has changed yet, so no question is asked and the status says the file is up to date.
    Buffers->CheckDateTime();
    EXPECT_EQ(Host.LastStatus(), "File Up To Date");
    EXPECT_TRUE(Host.Questions.empty());

    WriteFile("a", "new a");
    MoveModificationTime(a, std::chrono::seconds(5));
    Host.Answers.push_back(TAnswer::Yes);
    Buffers->CheckDateTime();
    EXPECT_EQ(
        Host.Questions.back(),
        (TScriptedHost::TQuestion{"File Time/Date Changed", Quoted(a) + " Has Changed, Reload?"}));
    EXPECT_EQ(Buffers->Buffer(0).Text(), "new a");
    EXPECT_EQ(Host.LastStatuses(2),
              (std::vector<std::string>{"Reloaded " + Quoted(a), "Files Updated"}));

    MoveModificationTime(a, std::chrono::seconds(5));
    Host.Answers.push_back(TAnswer::No);
    // CheckFileDates returns true when a file had changed; a No keeps the old text but stores the
    // new time.
    EXPECT_TRUE(Buffers->CheckFileDates());
    EXPECT_EQ(Buffers->Buffer(0).Text(), "new a");
    EXPECT_FALSE(Buffers->CheckFileDates()) << "the new time was taken even without a reload";

    // Now a has unsaved changes, so its question warns about losing them and its default becomes
    // No.
    Modify(0);
    MoveModificationTime(a, std::chrono::seconds(5));
    Host.Answers.push_back(TAnswer::No);
    EXPECT_TRUE(Buffers->CheckFileDates());
    EXPECT_EQ(Host.Questions.back().Text,
              Quoted(a) + " Has Changed, Reload? Unsaved changes will be lost.");
    EXPECT_EQ(Host.Defaults.back(), TAnswer::No) << "Enter keeps the unsaved changes";
    EXPECT_EQ(Buffers->Buffer(0).Text(), "changed new a");
}

TEST_F(BufferListTest, TheDateCheckOffersToTagARemovedFile) {
    const std::string a = WriteFile("a", "a");
    // The second buffer names a file never saved, so it has age 0 and is never asked about.
    OpenAll({a, PathOf("never saved")});
    fs::remove(a);
    const TScriptedHost::TQuestion question{"File Removed",
                                            Quoted(a) + " Has Been Removed, Tag As Modified?"};
    // No leaves the buffer unmodified, and because it stays unmodified the removed file is asked
    // about again at the next check.
    Host.Answers.push_back(TAnswer::No);
    Buffers->CheckDateTime();
    EXPECT_EQ(Host.Questions, std::vector<TScriptedHost::TQuestion>{question});
    EXPECT_EQ(Host.LastStatus(), "Files Updated");
    EXPECT_FALSE(Buffers->Buffer(0).Modified());

    Host.Answers.push_back(TAnswer::Yes);
    Buffers->CheckDateTime();
    EXPECT_EQ(Host.Questions.size(), 2u) << "asked again";
    EXPECT_TRUE(Buffers->Buffer(0).Modified());
    EXPECT_EQ(Host.LastStatuses(2),
              (std::vector<std::string>{"Tagged " + Quoted(a), "Files Updated"}));

    // A modified buffer is skipped, so the third check asks nothing and finds everything up to
    // date.
    Buffers->CheckDateTime();
    EXPECT_EQ(Host.Questions.size(), 2u) << "a modified buffer is not asked about";
    EXPECT_EQ(Host.LastStatus(), "File Up To Date");
}

TEST_F(BufferListTest, ActivationChecksTheDatesWhenTheOptionsAskForIt) {
    const std::string a = WriteFile("a", "a");
    OpenAll({a});
    fs::remove(a);
    // With the option off, activation does not check at all, even though a's file is gone.
    Options.AutoCheckFileDates = false;
    Buffers->WindowActivated();
    EXPECT_TRUE(Host.Questions.empty());

    Options.AutoCheckFileDates = true;
    Host.Answers.push_back(TAnswer::No);
    // Closing the question's dialog activates the window again while the check still runs.
    Host.OnQuestion = [&] { Buffers->WindowActivated(); };
    Buffers->WindowActivated();
    EXPECT_EQ(Host.Questions.size(), 1u) << "one question, not one per activation";
}

// --- What a window sees while buffers go -----------------------------------------------------

// A view as the main window is one: every notification from the editor makes it ask the list
// for the current buffer, as the window's title does.
class TTitleView : public TTextEditorView {
public:
    // Holds a reference to the fixture's unique_ptr, not the list itself, so it sees the pointer
    // go null when the list is destroyed.
    explicit TTitleView(const std::unique_ptr<TBufferList>& buffers) : Buffers(buffers) {}

    std::vector<std::string> Titles;

    void OnModifiedChanged() override { Ask(); }
    void OnCaretMoved() override { Ask(); }
    void OnLineCountChanged() override { Ask(); }

private:
    const std::unique_ptr<TBufferList>& Buffers;

    // Skips asking once the pointer is null; the test below expects no call at all by then.
    void Ask() {
        if (Buffers)
            Titles.push_back(TBufferList::DisplayName(Buffers->CurrentBuffer()));
    }
};

// Every way a buffer leaves: the editor moves to the next buffer before the old one goes, so a
// view asking the list at each notification always finds a current buffer; and destroying the
// whole list tells the view nothing at all.
TEST_F(BufferListTest, BuffersLeaveOnlyOnceTheEditorShowsAnother) {
    const struct {
        const char* name;
        std::function<void(TBufferList&)> leave;
    } cases[] = {
        {"Close of the only buffer", [](TBufferList& buffers) { buffers.Close(); }},
        {"Close All", [](TBufferList& buffers) { buffers.CloseAll(); }},
        {"Close of a marked buffer",
         [](TBufferList& buffers) {
             // New gives a second buffer, current at index 1; marking 0 makes Close take both the
             // untitled buffer and the modified a.asm.
             buffers.New();
             buffers.SetMarked(0, true);
             buffers.Close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Buffers = std::make_unique<TBufferList>(Editor, Host, Options);
        TTitleView view(Buffers);
        // The view is local to each case, so it is detached at the end of the case before it goes
        // out of scope.
        Editor.SetView(&view);
        OpenAll({WriteFile("a.asm", "a")});
        Modify(0);
        // a.asm is modified in every case, so each way of leaving asks once and the No closes it
        // unsaved.
        Host.Answers.push_back(TAnswer::No);
        c.leave(*Buffers);
        EXPECT_EQ(&Editor.File(), &Buffers->CurrentBuffer());
        // Only notifications during the list's destruction are of interest, so earlier titles are
        // dropped first.
        view.Titles.clear();
        Buffers.reset();
        EXPECT_TRUE(view.Titles.empty()) << "a list being destroyed notified its view";
        Editor.SetView(nullptr);
    }
}

// --- Files that lost bytes when they were opened ----------------------------------------------

TEST_F(BufferListTest, AFileThatLostControlCharactersIsSavedOnlyWhenTheUserAgrees) {
    // The length 13 is given because the text holds a NUL byte that would end a plain C string;
    // NUL, 0x01 and ESC are the 3 control characters.
    const std::string path = WriteFile("binary.asm", std::string(" NOP\0\x01\n RTS\x1B\n", 13));
    OpenAll({path});
    EXPECT_EQ(Host.LastStatus(), "Opened " + Quoted(path) + ", 3 control characters removed");
    const std::string question = Quoted(path) +
                                 " contained 3 control characters that were removed when it was "
                                 "opened. Save anyway?";

    // No declines the save: the file keeps its original bytes and the save reports as cancelled.
    Host.Answers.push_back(TAnswer::No);
    Buffers->Save();
    ASSERT_EQ(Host.Questions.size(), 1u);
    EXPECT_EQ(Host.Questions.back(), (TScriptedHost::TQuestion{"Save", question}));
    EXPECT_EQ(Host.Defaults.back(), TAnswer::No) << "Enter keeps the file as it is";
    EXPECT_EQ(ReadFile(path), std::string(" NOP\0\x01\n RTS\x1B\n", 13));
    EXPECT_EQ(Host.LastStatus(), "Save " + Quoted(path) + " Canceled");

    // Declining while closing keeps the buffer open, and stops whoever closes everything.
    Modify(0, ";");
    // Yes answers the close question and No the save-anyway question, so the buffer stays and
    // Close All returns false.
    Host.Answers = {TAnswer::Yes, TAnswer::No};
    EXPECT_FALSE(Buffers->CloseAll());
    EXPECT_EQ(Buffers->Count(), 1);
    EXPECT_TRUE(Buffers->CurrentBuffer().Modified());

    Host.Answers.push_back(TAnswer::Yes);
    Buffers->Save();
    // The agreed save writes the text without the three removed characters, with the typed
    // semicolon in front.
    EXPECT_EQ(ReadFile(path), "; NOP\n RTS\n");
    const size_t asked = Host.Questions.size();
    // After one agreed save the file on disk matches the buffer, so further saves ask nothing.
    Buffers->Save();
    EXPECT_EQ(Host.Questions.size(), asked) << "the file on disk now holds what the buffer shows";
}

TEST_F(BufferListTest, AFileWithoutControlCharactersSavesWithoutAQuestion) {
    // Tab is not counted as a removed control character, so the status has no count and the save
    // asks nothing.
    const std::string path = WriteFile("clean.asm", " NOP\r\n\tRTS\r\n");
    OpenAll({path});
    EXPECT_EQ(Host.LastStatus(), "Opened " + Quoted(path));
    Buffers->Save();
    EXPECT_TRUE(Host.Questions.empty());
    // The tab before RTS comes back as two spaces while the CR LF line ends are kept.
    EXPECT_EQ(ReadFile(path), " NOP\r\n  RTS\r\n");
}

// --- Line ends --------------------------------------------------------------------------------

// A file begun in Corvid is a Linux text file; a file from disk keeps the form it had.
TEST_F(BufferListTest, NewFilesEndTheirLinesWithLineFeedsAndOpenedOnesKeepTheirOwn) {
    const struct {
        const char* name;
        const char* onDisk; // nullptr: begun with New
        const char* typed;
        const char* saved;
    } cases[] = {
        {"new", nullptr, "a\rb", "a\nb\n"},
        {"new, ended with Enter", nullptr, "a\r", "a\n"},
        {"missing file named on opening", "", "a\rb", "a\nb\n"},
        {"CR LF, no final line end", "x\r\ny", ";", ";x\r\ny"},
        {"LF with a final line end", "x\ny\n", ";", ";x\ny\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Buffers = std::make_unique<TBufferList>(Editor, Host, Options);
        const std::string path = PathOf("file.asm");
        // The path is removed first so each case starts with no file left from the one before.
        fs::remove(path);
        if (!c.onDisk) {
            Buffers->New();
            Host.SaveAsNames.push_back(path);
        } else if (*c.onDisk) {
            WriteFile("file.asm", c.onDisk);
            OpenAll({path});
        } else {
            OpenAll({path});
        }
        Editor.TypeText(c.typed);
        Buffers->Save();
        EXPECT_EQ(ReadFile(path), c.saved);
    }
}

// --- Where a document may be saved ------------------------------------------------------------

// A plain file is replaced whole; a device, a FIFO or a descriptor is written in place and stays
// what it was (saving over /dev/null must not put a plain file there).
TEST_F(BufferListTest, ADocumentSavesIntoAnyKindOfTarget) {
    WriteFile("old.asm", "old");
    // The link's target is relative, so it resolves to old.asm inside Dir and the saved text is
    // read back from there.
    fs::create_symlink("old.asm", Dir / "link.asm");
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    // Making the character device needs privilege; when mknod fails the device case is skipped.
    const bool mayMakeDevices = ::mknod(PathOf("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    int pipeEnds[2];
    // The write end is non-blocking so a save into the pipe cannot hang; the short text fits in
    // the pipe.
    ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
    // The /proc/self/fd name reaches the pipe's write end through a path, as a save target names
    // it.
    const std::string pipeName = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    const struct {
        std::string target;
        mode_t type;
        std::string readBack; // the file to read the saved text from; empty for a reader
    } cases[] = {
        {PathOf("new.asm"), S_IFREG, PathOf("new.asm")},
        {PathOf("link.asm"), S_IFLNK, PathOf("old.asm")},
        {PathOf("fifo"), S_IFIFO, ""},
        {pipeName, S_IFIFO, ""},
        {PathOf("null"), S_IFCHR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Without a device node there is nothing to save into, so this case is left out.
        if (c.type == S_IFCHR && !mayMakeDevices)
            continue; // making a device node takes a privileged user
        Buffers = std::make_unique<TBufferList>(Editor, Host, Options);
        Editor.TypeText(" NOP");
        // A FIFO gets a reader opened non-blocking before the save, since opening a FIFO for
        // writing needs one; the /proc pipe uses its own read end.
        const int reader = c.target == pipeName ? pipeEnds[0]
                           : c.type == S_IFIFO  ? ::open(c.target.c_str(), O_RDONLY | O_NONBLOCK)
                                                : -1;
        // The buffer is untitled, so Save asks for a name and takes the queued target.
        Host.SaveAsNames.push_back(c.target);
        Buffers->Save();
        EXPECT_FALSE(Buffers->CurrentBuffer().Modified()) << Host.LastStatus();
        struct stat status;
        // lstat checks that the symlink itself is still a link; stat follows the others, so the
        // /proc name shows the pipe behind it.
        const auto examine = c.type == S_IFLNK ? ::lstat : ::stat;
        EXPECT_EQ(examine(c.target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type);
        if (c.target == pipeName)
            ::close(pipeEnds[1]);
        if (reader >= 0) {
            // Readers get the saved bytes through the pipe; a plain file or link is read back from
            // disk, and the device case checks only its type.
            EXPECT_EQ(Drain(reader), " NOP\n");
        } else if (!c.readBack.empty()) {
            EXPECT_EQ(ReadFile(c.readBack), " NOP\n");
        }
    }
}

} // namespace
} // namespace corvid::testing
