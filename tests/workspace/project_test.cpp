/*
 * Tests projects on a whole workspace: saving and opening project files with their tree, notes,
 * desktops, window layout and open files; desktop records in each version they are read in; what
 * exit does with a project; how a project file is kept from opening as text; the Desktop and
 * Project Files pane commands; the files mask setting and the notes dialog. The scripted Host
 * answers dialogs from queues and records statuses, errors and dialogs, while Restart drops the
 * workspace but keeps Editor and Host, as a new run of the program. Two last tests check the
 * restart command and a detached process.
 */
#include "workspace/project.h"

#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "foundation/packet_file.h"
#include "foundation/streams.h"
#include "platform/restart.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

namespace corvid::testing {
namespace {

// Projects on a whole workspace.
class ProjectTest : public WorkspaceFixture {
protected:
    // A path in the fixture's directory; unlike Write, it creates no file.
    std::string Path(const std::string& name) const { return (Dir / name).string(); }
    TProject& Project() { return Model->CurrentProject(); }
    TBufferList& Buffers() { return Model->Buffers(); }
    // A fresh workspace, as after a restart of the program.
    void Restart() {
        // The old workspace is destroyed first, then a new one is built on the same Editor and
        // Host, so whatever the Host recorded or still has queued carries across.
        Model.reset();
        Model = std::make_unique<TWorkspace>(Editor, Host);
    }
    // A project file holding only a "Desktop" packet with this record.
    std::string ProjectWithDesktop(const std::function<void(TPacketWriter&)>& record) {
        // Bytes are written in order: the text CRV and an integer 0, then a Data packet holding a
        // Desktop packet that holds an integer 0 and whatever record writes. The packets close
        // innermost first, Finish runs after both, and the bytes are copied into desk.crv, so
        // every call replaces the previous file.
        TKMemStream memory;
        memory.WriteText("CRV ");
        memory.WriteInteger(0);
        TPacketWriter writer(memory);
        writer.OpenPacket("Data");
        writer.OpenPacket("Desktop");
        writer.WriteInteger(0);
        record(writer);
        writer.ClosePacket();
        writer.ClosePacket();
        writer.Finish();
        return Write("desk.crv", std::string(reinterpret_cast<const char*>(memory.Memory()),
                                             static_cast<size_t>(memory.Size())));
    }
};

// A project saved under a new name and opened by the next run of the program brings back its
// tree, notes, desktops and open files where they were looked at.
TEST_F(ProjectTest, SaveProjectAsThenOpenRestoresEverything) {
    const std::string a = Write("a.asm", "one\ntwo\nthree\n");
    const std::string b = Write("b.asm", "b\n");
    Model->OpenCommandLine({a, b});
    Buffers().Select(0);
    Editor.MoveCaret(2, 1);
    // The tree gets a.asm and a folder named New Folder, the notes get b.asm and a named New
    // Desktop is added; together they leave the project modified.
    EXPECT_TRUE(Model->Commands().Run("Project.AddCurrentFile"));
    EXPECT_EQ(Host.LastStatus(), "\"" + a + "\" Added To Project");
    Project().NewFolder();
    Project().Notes.Files.push_back(b);
    Project().AddDesktop();
    EXPECT_TRUE(Project().Modified);

    const std::string project = Path("demo.crv");
    // Save As takes its name from the Host's queue, and saving clears Modified.
    Host.ProjectNames.push_back(project);
    EXPECT_TRUE(Model->Commands().Run("Project.SaveProjectAs"));
    EXPECT_EQ(Host.ProjectDialogs.back().first, TProjectDialog::SaveAs);
    EXPECT_EQ(Host.LastStatus(), "Saved Project As \"" + project + "\"");
    EXPECT_EQ(Model->ProjectPath(), project);
    EXPECT_FALSE(Project().Modified);

    Restart();
    // Given a project file, the command line opens it as the project rather than as text.
    Model->OpenCommandLine({project});
    EXPECT_EQ(Host.LastStatus(), "Opened Project \"" + project + "\"");
    EXPECT_EQ(Model->ProjectPath(), project);
    ASSERT_EQ(Project().Tree.Files.Count(), 1);
    EXPECT_EQ(Project().Tree.Files[0]->FileName, a);
    ASSERT_EQ(Project().Tree.Groups.Count(), 1);
    EXPECT_EQ(Project().Tree.Groups[0]->Name, "New Folder");
    EXPECT_EQ(Project().Notes.Files, std::vector<std::string>{b});
    ASSERT_EQ(Project().Desktops.Named.Count(), 1);
    EXPECT_EQ(Project().Desktops.Named[0]->Name, "New Desktop");
    ASSERT_EQ(Buffers().Count(), 2);
    EXPECT_EQ(Buffers().CurrentBuffer().FileName, a);
    EXPECT_EQ(Editor.CaretLine(), 2);
    EXPECT_EQ(Editor.CaretColumn(), 1);
    EXPECT_FALSE(Buffers().CurrentBuffer().Modified());
}

// The project desktop follows the open files at each save only with the autosave option; the
// autosaved desktop always does.
TEST_F(ProjectTest, TheAutosaveOptionDecidesWhetherTheProjectDesktopFollowsTheOpenFiles) {
    const std::string a = Write("a.asm", "a\n");
    const std::string b = Write("b.asm", "b\n");
    const std::string project = Path("auto.crv");
    // The path has no file yet, so an empty project starts under it. The first save has a.asm open
    // with the autosave option as it started; the second follows turning the option off and
    // opening b.asm as well.
    Model->OpenProject(project);
    Model->OpenCommandLine({a});
    Model->SaveProject();
    Model->Options().AutosaveDesktop = false;
    Model->OpenCommandLine({b});
    Model->SaveProject();

    Restart();
    // After the restart the project desktop still lists only a.asm from the first save, while the
    // autosaved desktop followed both saves; opening the project opened the project desktop's one
    // file.
    Model->OpenProject(project);
    const auto names = [](const TDesktop& desktop) {
        std::vector<std::string> files;
        for (const TDesktopFile* file : desktop.Files)
            files.push_back(file->FileName);
        return files;
    };
    EXPECT_EQ(names(Project().Desktops.ProjectDesktop), std::vector<std::string>{a});
    EXPECT_EQ(names(Project().Desktops.AutosavedDesktop), (std::vector<std::string>{a, b}));
    ASSERT_EQ(Buffers().Count(), 1) << "the project desktop is opened";
    EXPECT_EQ(Buffers().CurrentBuffer().FileName, a);
}

TEST_F(ProjectTest, OpeningAMissingProjectStartsAnEmptyOneAndACancelledCloseKeepsAll) {
    const std::string project = Path("new.crv");
    // No file exists at this path, yet the project opens under it, empty.
    Model->OpenProject(project);
    EXPECT_EQ(Host.LastStatus(), "Opened Project \"" + project + "\"");
    EXPECT_EQ(Model->ProjectPath(), project);
    EXPECT_TRUE(Project().Tree.IsEmpty());

    Model->OpenCommandLine({Write("k.asm", "k\n")});
    Editor.TypeText("edit");
    // The edited buffer makes opening another project ask first; the queued Cancel stops the
    // switch, so the path, the buffer and its changes all stay.
    Host.Answers.push_back(TAnswer::Cancel);
    Model->OpenProject(Path("other.crv"));
    EXPECT_EQ(Host.LastStatus(), "Open Project Canceled");
    EXPECT_EQ(Model->ProjectPath(), project);
    EXPECT_TRUE(Buffers().CurrentBuffer().Modified());
}

TEST_F(ProjectTest, TwoProjectArgumentsOpenTheFirstThenTheSecond) {
    const std::string first = Path("first.crv");
    const std::string second = Path("second.crv");
    // Each project is saved with its own path as its only note, so the notes show which project
    // ended up open.
    for (const std::string& path : {first, second}) {
        Model->OpenProject(path);
        Project().Notes.Files.push_back(path);
        Model->SaveProject();
    }
    Restart();
    // Both arguments are opened in order; the second is the one left open.
    Model->OpenCommandLine({first, second});
    EXPECT_EQ(Model->ProjectPath(), second);
    EXPECT_EQ(Project().Notes.Files, std::vector<std::string>{second})
        << "the second project replaced the first";
}

// With a project path every exit saves it without asking; an unnamed project whose tree
// changed asks for a name, and cancelling that keeps the program open.
TEST_F(ProjectTest, ExitSavesTheProjectOrAsksForItsName) {
    const std::string project = Path("exit.crv");
    Model->OpenProject(project);
    // The note makes the saved file checkable: its path must appear in the file's bytes.
    Project().Notes.Files.push_back("/some/note.txt");
    EXPECT_TRUE(Model->CloseForExit());
    EXPECT_TRUE(Host.ProjectDialogs.empty()) << "no question for a project with a path";
    EXPECT_NE(Read(project).find("/some/note.txt"), std::string::npos);

    Restart();
    // The restarted workspace has an unnamed project; a new folder changes its tree, so exit asks
    // for a name, and the queued nullopt answers that dialog as cancelled.
    Project().NewFolder();
    Host.ProjectNames.push_back(std::nullopt);
    EXPECT_FALSE(Model->CloseForExit());
    EXPECT_EQ(Host.LastStatus(), "Exit Canceled");
    EXPECT_TRUE(Project().Modified) << "the tree is not thrown away";

    const std::string named = Path("named.crv");
    // This time the dialog returns a name and the project is written there.
    Host.ProjectNames.push_back(named);
    EXPECT_TRUE(Model->CloseForExit());
    EXPECT_TRUE(fs::exists(named));

    Restart();
    // Only the two name dialogs were ever asked, both for the changed unnamed project; the Host
    // keeps its record across restarts.
    EXPECT_TRUE(Model->CloseForExit()) << "an unchanged unnamed project asks nothing";
    EXPECT_TRUE(Host.ProjectDialogs.size() == 2);
}

// A project whose load failed half-way is not written over at exit with what was read.
TEST_F(ProjectTest, AFailedLoadIsNotOverwrittenAtExit) {
    // A desktop record claiming version 9 fails the load with one error; no project path is set,
    // so exit writes nothing and the file keeps its bytes.
    const std::string broken = ProjectWithDesktop([](TPacketWriter& w) { w.WriteInteger(9); });
    const std::string before = Read(broken);
    Model->OpenCommandLine({broken});
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("Invalid TDesktop Packet"), std::string::npos) << Host.Errors[0];
    Host.Errors.clear();
    EXPECT_TRUE(Model->ProjectPath().empty());
    EXPECT_TRUE(Model->CloseForExit());
    EXPECT_EQ(Read(broken), before);
}

TEST_F(ProjectTest, OpenProjectIsPendingUntilTheExitGoesThrough) {
    // An empty file serves as the chosen project, because choosing only records it as pending and
    // does not open it.
    const std::string chosen = Write("chosen.crv", "");
    Host.ProjectNames.push_back(chosen);
    EXPECT_TRUE(Model->ChooseProjectToOpen());
    EXPECT_EQ(Host.ProjectDialogs.back().first, TProjectDialog::Open);
    EXPECT_EQ(Model->PendingProjectPath(), chosen);

    Model->OpenCommandLine({Write("m.asm", "m\n")});
    Editor.TypeText("x");
    // The modified buffer makes exit ask; Cancel stops the exit and clears the pending project.
    Host.Answers.push_back(TAnswer::Cancel);
    EXPECT_FALSE(Model->CloseForExit());
    EXPECT_TRUE(Model->PendingProjectPath().empty()) << "a cancelled exit forgets the project";

    // A cancelled Open dialog makes the choice return false.
    Host.ProjectNames.push_back(std::nullopt);
    EXPECT_FALSE(Model->ChooseProjectToOpen());
}

// A project file is no text, whatever its name: the command line opens it as the project, and
// every other way to a file refuses it with a message and leaves it as it was.
TEST_F(ProjectTest, AProjectFileIsNeverOpenedAsText) {
    const std::string source = Write("main.asm", " NOP\n");
    const std::string project = Path("myproj.crv");
    Model->OpenProject(project);
    Model->OpenCommandLine({source});
    Model->SaveProject();
    // The copy has the project's bytes but no extension, so only its content shows that it is a
    // project.
    const std::string legacy = Write("legacy", Read(project)); // saved without its extension
    const std::string refusal =
        "Error: Cannot open \"" + legacy +
        "\" as text: it is a project file; open it with Project > Open Project";

    Restart();
    // The command line takes it as the project, and its desktop reopens main.asm.
    Model->OpenCommandLine({legacy});
    EXPECT_EQ(Model->ProjectPath(), legacy);
    EXPECT_EQ(Buffers().CurrentBuffer().FileName, source) << "its files come back";

    // A project whose desktop, in version 1, lists two files: the legacy project file first and
    // main.asm second.
    const std::string desktop = ProjectWithDesktop([&](TPacketWriter& w) {
        w.WriteInteger(1);
        w.WriteInteger(2);
        w.WriteString(legacy);
        w.WriteString(source);
    });
    const struct {
        const char* Way;
        std::function<void()> Open;
    } ways[] = {
        {"File > Open",
         [&] {
             Host.OpenNames.push_back(std::vector<std::string>{legacy});
             Model->Commands().Run("File.Open");
         }},
        {"the shell's edit", [&] { Model->Commands().Guarded([&] { Buffers().Edit(legacy); }); }},
        {"Quick Open",
         [&] {
             // Quick Open searches the fixture's directory through the search path option, and the
             // Host answers with the bare file name.
             Model->Options().SearchPath = Dir.string() + "/;";
             Host.QuickOpenNames.push_back("legacy");
             Model->Commands().Run("File.QuickOpen");
         }},
        {"a desktop", [&] { Model->OpenCommandLine({desktop}); }},
    };
    // Each way starts from a fresh workspace and must end in exactly one error, the refusal, with
    // no buffer for the file and its bytes unchanged. The shell's way runs Buffers().Edit inside
    // Guarded, so its refusal is reported as a command's would be.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Way);
        Restart();
        way.Open();
        EXPECT_EQ(Host.Errors, std::vector<std::string>{refusal});
        Host.Errors.clear();
        EXPECT_EQ(Buffers().FindBuffer(legacy), nullptr);
        EXPECT_EQ(Read(legacy), Read(project));
    }
    // The desktop way runs last: only the project file is refused, and the project and main.asm
    // are still opened.
    EXPECT_EQ(Model->ProjectPath(), desktop) << "the rest of the project was read";
    EXPECT_EQ(Buffers().CurrentBuffer().FileName, source);
}

// The window's settings (its panes and font) are saved with a project and taken back when it
// is opened, so that each project keeps its own arrangement.
TEST_F(ProjectTest, TheWindowsSettingsTravelWithTheProject) {
    const std::string project = Path("panes.crv");
    Model->OpenProject(project);
    // The Host stands for the window: it supplies this layout when the project is saved and
    // records each layout it is asked to apply.
    Host.WindowLayout = "Listing on the right";
    Model->SaveProject();

    Restart();
    // The window now shows another layout; opening the project applies the saved one, once.
    Host.WindowLayout = "as the window shows it";
    Model->OpenCommandLine({project});
    EXPECT_EQ(Host.AppliedLayouts, std::vector<std::string>{"Listing on the right"});
}

// Stored positions are untrusted: lines are clamped into the document and columns to 0..65535.
// A file missing on disk opens empty and unmodified.
TEST_F(ProjectTest, ADesktopOpensItsFilesWithClampedPositions) {
    const std::string a = Write("a.asm", "1\n2\n3\n");
    const std::string missing = Path("gone.asm");
    // A version 2 record: name, current index 0 and two files, each with eight positions far
    // outside a three-line file, one of them negative. The second file does not exist.
    const std::string project = ProjectWithDesktop([&](TPacketWriter& w) {
        w.WriteInteger(2);
        w.WriteString("Project Desktop");
        w.WriteInteger(0);
        w.WriteInteger(2);
        for (const std::string& name : {a, missing}) {
            w.WriteString(name);
            for (const int position : {1000000, 2000000000, 1000000, -5, 999, 3, 999, 2000000000})
                w.WriteInteger(position);
        }
    });
    Model->OpenCommandLine({project});
    ASSERT_EQ(Buffers().Count(), 2);
    const TTextEditorFile& first = Buffers().Buffer(0);
    EXPECT_EQ(Buffers().CurrentIndex(), 0);
    // The caret line and the top line end on the document's last line.
    EXPECT_EQ(first.CaretLine(), first.LineCount() - 1);
    EXPECT_EQ(first.TopLine(), first.LineCount() - 1);
    EXPECT_EQ(first.LeftColumn(), 65535);
    EXPECT_EQ(first.CaretColumn(), 0);
    EXPECT_EQ(first.Selection().Line(), first.LineCount() - 1);
    EXPECT_EQ(first.Selection().EndColumn(), 65535);
    EXPECT_FALSE(first.Modified());
    // The missing file still gets a buffer, under its name and unmodified.
    EXPECT_EQ(Buffers().Buffer(1).FileName, missing);
    EXPECT_FALSE(Buffers().Buffer(1).Modified());
}

TEST_F(ProjectTest, DesktopRecordsOfEveryVersionRoundTripOrAreRejected) {
    TDesktop desktop("Mine");
    desktop.CurrentIndex = 1;
    desktop.Files.Add(new TDesktopFile{"/p/a.asm", 1, 2, 3, 4, 5, 6, 7, 8});
    desktop.Files.Add(new TDesktopFile{"/p/b.asm"});
    // Writes a packet D through write, rewinds the memory, reads the packet back and enters it
    // before TDesktop::Read. read is reused across calls, so each check also shows what a read
    // leaves untouched.
    const auto readBack = [](const std::function<void(TPacketWriter&)>& write, TDesktop& into) {
        TKMemStream memory;
        TPacketWriter writer(memory);
        writer.OpenPacket("D");
        write(writer);
        writer.ClosePacket();
        writer.Finish();
        memory.Seek(0, SeekOrigin::Beginning);
        TPacketReader reader(memory);
        reader.ReadPacket();
        reader.EnterPacket();
        into.Read(reader);
    };
    TDesktop read;
    // The current format carries the name, the current index and each file's eight positions in
    // order: caret line and column, top line, left column, selection start and selection end.
    readBack([&](TPacketWriter& w) { desktop.Write(w); }, read);
    EXPECT_EQ(read.Name, "Mine");
    EXPECT_EQ(read.CurrentIndex, 1);
    ASSERT_EQ(read.Files.Count(), 2);
    const TDesktopFile& file = *read.Files[0];
    EXPECT_EQ(file.FileName, "/p/a.asm");
    EXPECT_EQ(std::vector<int>({file.CaretLine, file.CaretColumn, file.TopLine, file.LeftColumn,
                                file.SelectionStartLine, file.SelectionStartColumn,
                                file.SelectionEndLine, file.SelectionEndColumn}),
              std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));

    // Version 1 holds a count and bare file names; the name and current index stay from the
    // previous read, and positions take their defaults.
    readBack(
        [](TPacketWriter& w) {
            w.WriteInteger(1);
            w.WriteInteger(1);
            w.WriteString("/p/only.asm");
        },
        read);
    EXPECT_EQ(read.Name, "Mine") << "version 1 keeps the name and current index";
    EXPECT_EQ(read.CurrentIndex, 1);
    ASSERT_EQ(read.Files.Count(), 1);
    EXPECT_EQ(read.Files[0]->FileName, "/p/only.asm");
    EXPECT_EQ(read.Files[0]->CaretLine, 0) << "default positions";

    // Version 0 holds nothing after the version, leaving read's single file in place.
    readBack([](TPacketWriter& w) { w.WriteInteger(0); }, read);
    EXPECT_EQ(read.Files.Count(), 1) << "version 0 holds nothing";

    // Rejected: version 3, version 1 with count -1, and version 2 with a count of 100000000 and no
    // files after it. Each must throw Error with this message and leave read's one file.
    for (const auto& bad : std::vector<std::function<void(TPacketWriter&)>>{
             [](TPacketWriter& w) { w.WriteInteger(3); },
             [](TPacketWriter& w) {
                 w.WriteInteger(1);
                 w.WriteInteger(-1);
             },
             [](TPacketWriter& w) {
                 w.WriteInteger(2);
                 w.WriteString("x");
                 w.WriteInteger(0);
                 w.WriteInteger(100000000);
             }}) {
        try {
            readBack(bad, read);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Invalid TDesktop Packet");
        }
        EXPECT_EQ(read.Files.Count(), 1) << "a bad record changes nothing";
    }
}

TEST_F(ProjectTest, DesktopPaneCommands) {
    const std::string a = Write("a.asm", "a\n");
    Model->OpenCommandLine({a});
    TProject& project = Project();
    const auto select = [&](const std::string& name) {
        // Sets SelectedDesktop to the index of the desktop with this name in Items(); a name not
        // listed leaves the selection as it was.
        const std::vector<TDesktop*> items = project.Desktops.Items();
        for (size_t index = 0; index < items.size(); ++index)
            if (items[index]->Name == name)
                project.SelectedDesktop = static_cast<int>(index);
    };
    EXPECT_TRUE(Model->Commands().Run("Desktop.AddDesktop"));
    EXPECT_EQ(Host.LastStatus(), "Desktop Added");
    std::vector<std::string> names;
    for (const TDesktop* desktop : project.Desktops.Items())
        names.push_back(desktop->Name);
    // Items() lists the autosaved desktop first, then the named ones, then the project desktop.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Autosaved Desktop", "New Desktop", "Project Desktop"}));
    for (const char* fixed : {"Autosaved Desktop", "Project Desktop"}) {
        // Neither fixed desktop can be deleted, and renaming the project desktop keeps its name.
        select(fixed);
        Model->Commands().Run("Desktop.DeleteDesktop");
        EXPECT_EQ(Host.LastStatus(), "Cannot Delete This Desktop");
    }
    project.RenameDesktop(project.Desktops.ProjectDesktop, "Renamed");
    EXPECT_EQ(project.Desktops.ProjectDesktop.Name, "Project Desktop");

    // The new desktop was added while a.asm was open; after CloseAll, opening it brings a.asm back
    // as current.
    Model->Commands().Run("File.CloseAll");
    select("New Desktop");
    Model->Commands().Run("Desktop.OpenDesktop");
    EXPECT_EQ(Host.LastStatus(), "New Desktop Opened");
    EXPECT_EQ(Buffers().CurrentBuffer().FileName, a);
    // The desktop just opened is still selected, so this deletes it, leaving no named desktop.
    Model->Commands().Run("Desktop.DeleteDesktop");
    EXPECT_EQ(Host.LastStatus(), "Desktop Deleted");
    EXPECT_EQ(project.Desktops.Named.Count(), 0);
}

TEST_F(ProjectTest, ProjectFilesPaneCommandsReportTheirOutcome) {
    TCommandRouter& commands = Model->Commands();
    // No named buffer is current, so adding the current file only reports.
    commands.Run("Project.AddCurrentFile");
    EXPECT_EQ(Host.LastStatus(), "Cannot add and unnamed file to project");
    // nullopt answers the Open dialog as cancelled; the next answer adds two paths whose files
    // were never written.
    Host.OpenNames.push_back(std::nullopt);
    commands.Run("Project.AddFiles");
    EXPECT_EQ(Host.LastStatus(), "Add Files To Project Canceled");
    Host.OpenNames.push_back(std::vector<std::string>{Path("x.asm"), Path("y.asm")});
    commands.Run("ProjectFiles.AddFiles");
    EXPECT_EQ(Host.LastStatus(), "2 File(s) Added To Project");

    commands.Run("ProjectFiles.RemoveSelectedItems");
    EXPECT_EQ(Host.LastStatus(), "No Items Selected To Remove");
    // SelectedItems holds indexes of shown items and x.asm is item 0. The first removal is refused
    // at the question; the second, answered Yes, leaves only y.asm.
    Project().SelectedItems = {0};
    Host.Answers.push_back(TAnswer::No);
    commands.Run("ProjectFiles.RemoveSelectedItems");
    EXPECT_EQ(Host.Questions.back(),
              (TScriptedHost::TQuestion{"Confirm", "Remove Selected Items From Project?"}));
    EXPECT_EQ(Host.LastStatus(), "Remove Selected Items From Project Canceled");
    Host.Answers.push_back(TAnswer::Yes);
    Project().SelectedItems = {0};
    commands.Run("ProjectFiles.RemoveSelectedItems");
    EXPECT_EQ(Host.LastStatus(), "Removed Selected Items From Project");
    EXPECT_EQ(Project().Tree.ProjectFileNames(false), std::vector<std::string>{Path("y.asm")});

    // y.asm, now item 0, is a plain file, not a link. It is tagged, a folder is made, and item 0
    // is then that folder, which EditSelectedFiles enters.
    Project().SelectedItems = {0};
    commands.Run("ProjectFiles.FindLinkedFile");
    EXPECT_EQ(Host.LastStatus(), "Selected Item Is Not A Link");
    commands.Run("ProjectFiles.TagSelectedItems");
    EXPECT_EQ(Host.LastStatus(), "Tagged Selected Items");
    commands.Run("ProjectFiles.NewFolder");
    Project().SelectedItems = {0};
    commands.Run("ProjectFiles.EditSelectedFiles");
    ASSERT_NE(Project().Tree.CurrentGroup, nullptr) << "Enter on a folder opens it";
    // Inside the folder the one tagged item is moved in, and Back returns to the top level.
    commands.Run("ProjectFiles.MoveTaggedFilesHere");
    EXPECT_EQ(Host.LastStatus(), "Moved 1 Tagged Item(s)");
    commands.Run("ProjectFiles.Back");
    EXPECT_EQ(Project().Tree.CurrentGroup, nullptr);
}

// The notes take the marked tabs and the current buffer, from the last to the first, and skip
// untitled buffers; View shows the open buffer or opens the file.
// The mask is the setting's value however the setting changes: from the pane, in the Options
// dialog's raw keys, or with a configuration read whole. Reading it adds nothing to the store.
TEST_F(ProjectTest, TheProjectFilesMaskFollowsItsSetting) {
    TConfigurationStore& store = Model->Store();
    Project().Tree.AddFile(Path("main.asm"), nullptr);
    Project().Tree.AddFile(Path("notes.txt"), nullptr);
    int changes = 0;
    const TSubscription counted = Project().Changed.Subscribe([&] { ++changes; });
    const auto shown = [&] {
        std::vector<std::string> captions;
        for (const TProjectItem& item : Project().Tree.Items())
            captions.push_back(item.Caption);
        return captions;
    };
    // Reading the mask adds no key: PeekString finds nothing before anything is set.
    EXPECT_FALSE(store.PeekString(ProjectFilesMaskKey).has_value());

    // SetMask stores the value, filters the shown items and fires Changed once.
    Project().SetMask("*.asm");
    EXPECT_EQ(store.PeekString(ProjectFilesMaskKey), "*.asm");
    EXPECT_EQ(shown(), std::vector<std::string>{"main.asm"});
    EXPECT_EQ(changes, 1) << "the pane shows it anew";
    // A value written straight to the store changes the mask too; an empty stored value reads as
    // *.*, and SetMask stores *.* for an empty mask.
    store.SetString(ProjectFilesMaskKey, "*.txt");
    EXPECT_EQ(shown(), std::vector<std::string>{"notes.txt"});
    store.SetString(ProjectFilesMaskKey, "");
    EXPECT_EQ(Project().Tree.Mask, "*.*");
    Project().SetMask("");
    EXPECT_EQ(store.PeekString(ProjectFilesMaskKey), "*.*") << "an empty mask is reset";

    Project().SetMask("*.asm");
    TObjectList<TKey> replaced;
    replaced.Add(new TKey{"Other", "1"});
    // Replacing the configuration with one that lacks the key takes the mask back to *.*, and the
    // store then holds only the one key it was given.
    store.Replace(replaced);
    EXPECT_EQ(Project().Tree.Mask, "*.*") << "a configuration without the setting";
    EXPECT_EQ(store.Keys().size(), 1u);
}

TEST_F(ProjectTest, TheNotesDialogKeepsFilesAtHand) {
    const std::string a = Write("a.asm", "a\n");
    const std::string b = Write("b.asm", "b\n");
    const std::string c = Write("c.asm", "c\n");
    Model->OpenCommandLine({a, b, c});
    // a.asm is marked and b.asm current; c.asm is neither.
    Buffers().SetMarked(0, true);
    Buffers().Select(1);
    // The Host runs this in place of the dialog. Add puts b.asm, the current buffer, before the
    // marked a.asm; Remove(0) drops b.asm; after CloseAll, View opens a.asm from disk; View with 7
    // finds no note to show.
    Host.NotesDialog = [&](TNoteList& notes, TBufferList& buffers) {
        notes.Add(buffers);
        EXPECT_EQ(notes.Files, (std::vector<std::string>{b, a}));
        notes.Remove(0);
        buffers.CloseAll();
        notes.View(0, buffers);
        EXPECT_EQ(buffers.CurrentBuffer().FileName, a);
        notes.View(7, buffers); // no such note
    };
    EXPECT_TRUE(Model->Commands().Run("View.Notes"));
    // The notes the dialog left behind are the project's notes.
    EXPECT_EQ(Project().Notes.Files, std::vector<std::string>{a});
}

// The next run works where this one does: the Shell pane and Find in Files start there again.
TEST(Restart, TheProgramStartsAgainWithTheProjectAsItsArgumentInTheSameDirectory) {
    char name[] = "/tmp/corvid-restart-XXXXXX";
    // mkdtemp replaces the X's with a unique name and creates the directory, writing the name back
    // into the array.
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path before = fs::current_path();
    // The command is built while the new directory is current; the old directory is restored and
    // the new one removed before anything is checked.
    fs::current_path(name);
    const TRestartCommand command = ProjectRestartCommand("/home/me/my project.crv");
    fs::current_path(before);
    fs::remove_all(name);
    // The program is the running executable, as named by the link under /proc.
    EXPECT_EQ(command.Program, fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(command.Arguments, std::vector<std::string>{"/home/me/my project.crv"})
        << "one argument, blanks and all";
    EXPECT_EQ(command.Directory, name);
}

TEST(Restart, ADetachedProcessRunsInItsDirectory) {
    char name[] = "/tmp/corvid-restart-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const fs::path dir = name;
    std::string error;
    // The shell writes its working directory to a .part file and renames it when done, so
    // where.txt exists only once it is complete.
    ASSERT_TRUE(StartDetached(
        {"/bin/sh", {"-c", "pwd > where.txt.part && mv where.txt.part where.txt"}, dir.string()},
        error))
        << error;
    // Polls every 10 milliseconds for up to 30 seconds, because the detached process runs on its
    // own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(dir / "where.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "where.txt");
    std::string where;
    std::getline(in, where);
    EXPECT_EQ(where, dir.string());
    // A program that does not exist makes StartDetached return false and fill in the error
    // message.
    EXPECT_FALSE(StartDetached({"/nonexistent/corvid", {}, ""}, error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

} // namespace
} // namespace corvid::testing
