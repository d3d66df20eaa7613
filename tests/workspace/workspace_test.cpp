/*
 * Drives the workspace end to end through its command router, with the scripted host answering
 * questions and recording statuses, panes, focus and errors. The tests follow a first program from
 * opening to closing, then check a cancelled exit, that a command refreshes the views once, that
 * Closing is heard after a buffer leaves the list, that teardown notifies no one, that edit
 * commands depend on the editor's focus, and which commands stay unbound. WorkspaceTest counts
 * Changed notifications of the buffer list in Host.Refreshes.
 */
#include "workspace/workspace.h"

#include "editor/text_editor.h"
#include "workspace/command_table.h"
#include "workspace_fixture.h"

namespace corvid::testing {
namespace {

// Counts the refreshes the buffer list asks for.
class WorkspaceTest : public WorkspaceFixture {
protected:
    TSubscription Refreshes;

    void SetUp() override {
        WorkspaceFixture::SetUp();
        Refreshes = Model->Buffers().Changed.Subscribe([this] { ++Host.Refreshes; });
    }
    // The subscription is reset before the base TearDown destroys the workspace that owns the
    // buffer list.
    void TearDown() override {
        Refreshes.Reset();
        WorkspaceFixture::TearDown();
    }
};

// Open from the command line, assemble, follow the message, mend the text, assemble again and
// close everything: the flow of a first lesson, end to end.
TEST_F(WorkspaceTest, AStudentsFirstProgramFromOpenToClose) {
    const std::string source = Write("first.asm", " ORG $C000\n LDAA MISSING\n NOP\n");
    // "-NS" is an option, the absent file and the directory open nothing, so only the source
    // becomes a buffer.
    Model->OpenCommandLine({"-NS", source, (Dir / "absent.asm").string(), Dir.string()});
    TBufferList& buffers = Model->Buffers();
    ASSERT_EQ(buffers.Count(), 1) << "options, missing files and directories open nothing";
    EXPECT_EQ(buffers.CurrentBuffer().FileName, source);

    EXPECT_TRUE(Model->Commands().Run("Run.Assemble"));
    ASSERT_EQ(Model->Messages().Messages.Count(), 1);
    EXPECT_EQ(Model->Messages().Messages[0]->Message, "(2,7)Error:Undeclared identifier");
    EXPECT_EQ(Host.PanesShown, (std::vector<std::pair<std::string, bool>>{{"Messages", false}}));
    EXPECT_EQ(Editor.CaretLine(), 1) << "the caret waits on the faulty line";

    Editor.MoveCaret(0, 0);
    const int focuses = Host.Focuses;
    EXPECT_TRUE(Model->Messages().Activate(0));
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_GT(Host.Focuses, focuses) << "following a message gives the editor the keyboard";

    Editor.MoveCaret(0, 0);
    Editor.KeyDown(TEditorKey::Enter);
    Editor.MoveCaret(0, 0);
    Editor.TypeText("MISSING EQU $10");
    EXPECT_TRUE(Model->Commands().Run("Run.Assemble"));
    EXPECT_EQ(Model->Messages().Messages.Count(), 0) << Model->Messages().Messages[0]->Message;
    // Assembling saves the edited buffer first and writes first.s19 beside the source.
    EXPECT_EQ(Read(source), Text()) << "the edited text is saved before it is assembled";
    EXPECT_TRUE(fs::exists(Dir / "first.s19"));

    Editor.TypeText("; a note");
    // The queued No answers the save question for the note typed after the last save.
    Host.Answers.push_back(TAnswer::No);
    EXPECT_TRUE(Model->Commands().Run("File.CloseAll"));
    EXPECT_EQ(Host.Questions.back().Text, "Save changes to \"" + source + "\"");
    EXPECT_EQ(buffers.Count(), 1);
    EXPECT_TRUE(buffers.CurrentBuffer().FileName.empty()) << "an untitled buffer is left";
    EXPECT_EQ(Read(source).find("; a note"), std::string::npos) << "No keeps the file as saved";
}

TEST_F(WorkspaceTest, AnExitTheUserCancelsKeepsEveryBuffer) {
    const std::string source = Write("keep.asm", " NOP\n");
    Model->OpenCommandLine({source});
    Editor.TypeText("X");
    Host.Answers.push_back(TAnswer::Cancel);
    // Cancel stops the exit: CloseForExit returns false and the modified buffer stays open.
    EXPECT_FALSE(Model->CloseForExit());
    EXPECT_EQ(Host.LastStatus(), "Exit Canceled");
    EXPECT_EQ(Model->Buffers().CurrentBuffer().FileName, source);
    EXPECT_TRUE(Model->Buffers().CurrentBuffer().Modified());
}

// The views refresh once per command, after it, however many buffers it touched.
TEST_F(WorkspaceTest, ACommandRefreshesTheViewsOnceAfterItsWork) {
    Model->OpenCommandLine({Write("a.asm", "a\n"), Write("b.asm", "b\n"), Write("c.asm", "c\n")});
    ASSERT_EQ(Model->Buffers().Count(), 3);
    // The starting value -1 shows whether Changed fired at all.
    int countSeen = -1;
    auto seen = Model->Buffers().Changed.Subscribe([&] { countSeen = Model->Buffers().Count(); });
    Host.Refreshes = 0;
    EXPECT_TRUE(Model->Commands().Run("File.CloseAll"));
    // Closing three buffers gives one refresh, and it sees a count of 1: the untitled buffer left
    // behind.
    EXPECT_EQ(Host.Refreshes, 1);
    EXPECT_EQ(countSeen, 1) << "the refresh sees the list as the command left it";
}

TEST_F(WorkspaceTest, WhatRemembersABufferHearsItClose) {
    Model->OpenCommandLine({Write("a.asm", "a\n"), Write("b.asm", "b\n")});
    TBufferList& buffers = Model->Buffers();
    const TBufferId closing = buffers.IdOf(buffers.CurrentBuffer());
    std::vector<TBufferId> heard;
    // Closing fires after the buffer is removed, so IndexOfId already gives -1 for it.
    auto subscription = buffers.Closing.Subscribe([&](TBufferId id) {
        heard.push_back(id);
        EXPECT_EQ(buffers.IndexOfId(id), -1) << "the buffer has left the list";
    });
    Model->Commands().Run("File.Close");
    EXPECT_EQ(heard, std::vector<TBufferId>{closing});
}

// Teardown tells nobody anything: the subscribers may be gone already.
TEST_F(WorkspaceTest, TearingDownNotifiesNoOne) {
    // The assembly error, the unsaved edit and the second buffer give teardown work that could
    // notify; the fixture's own counter is reset so only the three subscriptions here listen.
    Model->OpenCommandLine({Write("a.asm", " LDAA NOWHERE\n"), Write("b.asm", "b\n")});
    Model->Commands().Run("Run.Assemble");
    Editor.TypeText("unsaved");
    int notifications = 0;
    auto changed = Model->Buffers().Changed.Subscribe([&] { ++notifications; });
    auto closing = Model->Buffers().Closing.Subscribe([&](TBufferId) { ++notifications; });
    auto messages = Model->Messages().MessagesChanged.Subscribe([&] { ++notifications; });
    Refreshes.Reset();
    Model.reset();
    EXPECT_EQ(notifications, 0);
}

// The Edit menu works on the editor only while it has the keyboard; Select All always does,
// and Tab without a selection is a character, typed without a report.
TEST_F(WorkspaceTest, EditCommandsNeedTheEditorsKeyboard) {
    Model->OpenCommandLine({Write("e.asm", "one\ntwo\n")});
    TCommandRouter& commands = Model->Commands();
    // Without the editor's focus, Select All still runs while Clear Block returns false and leaves
    // the selection.
    Host.EditorFocused = false;
    EXPECT_TRUE(commands.Run("Edit.SelectAll"));
    EXPECT_EQ(Host.LastStatus(), "Selected All");
    EXPECT_FALSE(commands.Run("Edit.ClearBlock"));
    EXPECT_TRUE(Editor.HasSelection()) << "the command did nothing without the keyboard";
    Host.EditorFocused = true;
    EXPECT_TRUE(commands.Run("Edit.ClearBlock"));
    EXPECT_FALSE(Editor.HasSelection());
    EXPECT_EQ(Host.LastStatus(), "Block Cleared");

    Editor.MoveCaret(0, 0);
    const size_t statuses = Host.Statuses.size();
    // With no selection left, Block Indent types a tab, which may land as a tab or as blanks, so
    // the test accepts either first character and expects no new status.
    EXPECT_TRUE(commands.Run("Edit.BlockIndent"));
    const std::string_view indented = Editor.File().LineText(0);
    EXPECT_TRUE(indented.ends_with("one") && indented.size() > 3 &&
                (indented.front() == '\t' || indented.front() == ' '))
        << indented;
    EXPECT_EQ(Host.Statuses.size(), statuses) << "a typed tab reports nothing";

    // Block mode and stream mode are checked as a pair: turning one on leaves the other unchecked.
    EXPECT_TRUE(commands.Run("Edit.BlockMode"));
    EXPECT_TRUE(commands.IsChecked("Edit.BlockMode"));
    EXPECT_FALSE(commands.IsChecked("Edit.StreamMode"));
}

// The workspace handles every command but those that belong to the window's own widgets.
TEST_F(WorkspaceTest, EveryCommandButTheWindowsOwnHasAHandler) {
    // EXPECT_EQ compares the vectors as a whole, so this list must match Unbound in order as well
    // as in members.
    const std::vector<std::string_view> windowCommands = {"File.PrinterSetup",
                                                          "File.Exit",
                                                          "Search.FindInFiles",
                                                          "View.ToDo",
                                                          "View.Clipboard",
                                                          "View.BottomPanel",
                                                          "View.LeftPanel",
                                                          "View.RightPanel",
                                                          "View.ZoomIn",
                                                          "View.ZoomOut",
                                                          "View.ZoomOff",
                                                          "Project.OpenProject",
                                                          "Project.Options",
                                                          "Tools.Game",
                                                          "Help.Help",
                                                          "Help.About",
                                                          "Help.Info",
                                                          "Comm.Copy",

                                                          "ProjectFiles.ListView",
                                                          "ProjectFiles.SmallIconView",
                                                          "ProjectFiles.LargeIconView",
                                                          "FileManager.OpenFiles",
                                                          "FileManager.AddFilesToProject",
                                                          "Grep.Search",
                                                          "Grep.Copy",
                                                          "Symbol.Copy",
                                                          "Symbol.Edit",
                                                          "Shell.Suspend"};
    EXPECT_EQ(Model->Commands().Unbound(), windowCommands);
}

} // namespace
} // namespace corvid::testing
