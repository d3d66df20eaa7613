// Menu commands run through the command router as the menus and keys run them: each command's
// effect on the text, the caret, the selection, the clipboard or its setting, and the status
// text it reports (or that it reports none).

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "editor/text_editor_view.h"
#include "workspace_fixture.h"

#include <functional>

namespace corvid::testing {
namespace {

// A zero-based line and column: a selection from (0,0) to (0,3) covers "one". Equality and
// printing let gtest compare places and show them on a mismatch.
struct TPlace {
    int Line = 0;
    int Column = 0;
    friend bool operator==(const TPlace&, const TPlace&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TPlace& place) {
        return out << "(" << place.Line << "," << place.Column << ")";
    }
};

// The editor's view as far as these commands need one: the clipboard.
class TClipboardView : public TTextEditorView {
public:
    // Tests seed the clipboard before a command and read it afterwards to see what the command
    // did.
    std::string Clipboard;
    std::string ClipboardText() override { return Clipboard; }
    void SetClipboardText(const std::string& text) override { Clipboard = text; }
};

class MenuCommandsTest : public WorkspaceFixture {
protected:
    TClipboardView View;

    // The view is attached only after the fixture's setup has made the editor.
    void SetUp() override {
        WorkspaceFixture::SetUp();
        Editor.SetView(&View);
    }
    void TearDown() override {
        // The view is detached before the fixture tears down, so the editor holds no pointer to
        // View once the test ends.
        Editor.SetView(nullptr);
        WorkspaceFixture::TearDown();
    }

    // Writes menu.asm with the given text through the fixture and opens it as if it were named on
    // the command line.
    void Load(const std::string& text) { Model->OpenCommandLine({Write("menu.asm", text)}); }
    TPlace Caret() const { return {Editor.CaretLine(), Editor.CaretColumn()}; }
    // The status the command showed; empty when it showed none.
    std::string Run(std::string_view id) {
        // Counting statuses, rather than comparing the last one, still catches a command that
        // repeats the previous status text.
        const size_t before = Host.Statuses.size();
        EXPECT_TRUE(Model->Commands().Run(id)) << id;
        return Host.Statuses.size() == before ? "" : Host.LastStatus();
    }
};

// One row per command. From and To set the selection, Caret is placed afterwards, and
// ClipboardBefore seeds the clipboard. Text, Clipboard and Status are the expected results.
struct TEditCase {
    const char* Id;
    bool Block;      // block selection mode
    TPlace From, To; // the selection; none when equal
    TPlace Caret;
    const char* ClipboardBefore;
    const char* Text;
    const char* Clipboard;
    const char* Status;
};

// On "one" / "two" / "three", with the editor holding the keyboard.
const TEditCase EditCases[] = {
    {"Edit.BlockIndent",
     false,
     {0, 0},
     {2, 0},
     {2, 0},
     "",
     " one\n two\nthree",
     "",
     "Block Indented"},
    {"Edit.BlockUndent",
     false,
     {0, 0},
     {2, 0},
     {2, 0},
     "",
     "one\ntwo\n three",
     "",
     "Block Undented"},
    {"Edit.Copy", false, {0, 0}, {0, 3}, {0, 3}, "old", "one\ntwo\nthree", "one", "Block Copied"},
    {"Edit.Cut", false, {0, 0}, {0, 3}, {0, 3}, "old", "\ntwo\nthree", "one", "Block Cut"},
    {"Edit.Paste", false, {}, {}, {1, 0}, "X", "one\nXtwo\nthree", "X", "Block Pasted"},
    {"Edit.Delete", false, {1, 0}, {1, 3}, {1, 3}, "old", "one\n\nthree", "old", "Block Deleted"},
    {"Edit.Append", false, {0, 0}, {0, 3}, {0, 3}, "A", "one\ntwo\nthree", "Aone", ""},
    {"Edit.PasteToColumn",
     true,
     {0, 1},
     {2, 2},
     {2, 2},
     "-",
     "o-ne\nt-wo\nt-hree",
     "-",
     "Pasted To Block"},
};

TEST_F(MenuCommandsTest, EditCommandsWorkOnTheSelectionAndReportTheirStatus) {
    for (const TEditCase& c : EditCases) {
        SCOPED_TRACE(c.Id);
        // Block Undent takes back the blanks an indent put in front.
        Load(std::string_view(c.Id) == "Edit.BlockUndent" ? " one\n two\n three"
                                                          : "one\ntwo\nthree");
        Editor.SetSelectionMode(c.Block ? smBlock : smStream);
        // A selection is made only when From and To differ; equal places mean none.
        if (!(c.From == c.To)) {
            Editor.StartSelection(c.From.Line, c.From.Column);
            Editor.ExtendSelection(c.To.Line, c.To.Column);
        }
        Editor.MoveCaret(c.Caret.Line, c.Caret.Column);
        View.Clipboard = c.ClipboardBefore;
        EXPECT_EQ(Run(c.Id), c.Status);
        EXPECT_EQ(Text(), c.Text);
        EXPECT_EQ(View.Clipboard, c.Clipboard);
        Editor.File().MarkUnmodified(); // the next case loads the file afresh
        // The next case reopens menu.asm, so a buffer that fails to close ends the loop.
        ASSERT_TRUE(Model->Buffers().CloseAll());
    }
}

TEST_F(MenuCommandsTest, StartAndEndBlockSetTheSelectionAtTheCaret) {
    Load("one\ntwo");
    Editor.MoveCaret(0, 1);
    EXPECT_EQ(Run("Edit.StartBlock"), "Block Start Set");
    Editor.MoveCaret(1, 2);
    EXPECT_EQ(Run("Edit.EndBlock"), "Block End Set");
    // The selection runs from (0,1) to (1,2), and its line break reads back as CRLF even though
    // the file was loaded with LF.
    EXPECT_EQ(Editor.SelectedText(), "ne\r\ntw");
}

struct TEditorCase {
    const char* Id;
    const char* Text;
    TPlace Caret;
    int Top;
    const char* Result;
    TPlace CaretAfter;
    int TopAfter;
    const char* Status;
};

const TEditorCase EditorCases[] = {
    {"Editor.ScrollDown", "a\nb\nc\nd", {0, 0}, 0, "a\nb\nc\nd", {0, 0}, 1, ""},
    {"Editor.ScrollUp", "a\nb\nc\nd", {3, 0}, 2, "a\nb\nc\nd", {3, 0}, 1, ""},
    {"Editor.ScrollUp", "a\nb\nc\nd", {0, 0}, 0, "a\nb\nc\nd", {0, 0}, 0, ""},
    {"Editor.CopyLine", "one\ntwo", {0, 2}, 0, "one\none\ntwo", {1, 2}, 0, "Line Duplicated"},
    {"Editor.CopyLine", "one\ntwo", {1, 1}, 0, "one\ntwo\ntwo", {2, 1}, 0, "Line Duplicated"},
    {"Editor.DeleteLine", "one\ntwo\nthree", {1, 2}, 0, "one\nthree", {1, 0}, 0, ""},
    {"Editor.DeleteLine", "one\ntwo", {1, 2}, 0, "one\n", {1, 0}, 0, ""}, // the last one empties
    {"Editor.DeleteWord", "ab cd", {0, 0}, 0, "cd", {0, 0}, 0, ""},
    {"Editor.DeleteWord", "ab\n  cd", {0, 2}, 0, "abcd", {0, 2}, 0, ""}, // joins at the end
    {"Editor.DeleteToEndOfLine", "abc\nd", {0, 1}, 0, "a\nd", {0, 1}, 0, ""},
    {"Editor.GotoTop", "one\ntwo\nthree", {2, 3}, 0, "one\ntwo\nthree", {0, 0}, 0, ""},
    {"Editor.GotoBottom", "one\ntwo\nthree", {0, 2}, 0, "one\ntwo\nthree", {2, 0}, 0, ""},
    {"Editor.GotoNextWord", "ab cd", {0, 0}, 0, "ab cd", {0, 3}, 0, ""},
    {"Editor.GotoPreviousWord", "ab cd", {0, 4}, 0, "ab cd", {0, 0}, 0, ""},
};

TEST_F(MenuCommandsTest, EditorMenuCommandsMoveTheCaretTheViewAndTheText) {
    for (const TEditorCase& c : EditorCases) {
        SCOPED_TRACE(std::string(c.Id) + " on " + c.Text);
        Load(c.Text);
        Editor.MoveCaret(c.Caret.Line, c.Caret.Column);
        // Sets the top line and keeps the left column at 0 before each command.
        Editor.SetTopLeft(c.Top, 0);
        EXPECT_EQ(Run(c.Id), c.Status);
        EXPECT_EQ(Text(), c.Result);
        EXPECT_EQ(Caret(), c.CaretAfter);
        EXPECT_EQ(Editor.TopLine(), c.TopAfter);
        Editor.File().MarkUnmodified(); // the next case loads the file afresh
        ASSERT_TRUE(Model->Buffers().CloseAll());
    }
}

struct TDoubleClickCase {
    bool SelectsLine; // the "Double Click Line" option
    TPlace Caret;
    const char* Selected;
    const char* Status;
};

// With the option off, the word under (0,4) is selected. With it on, the whole line is selected
// with its CRLF, except on the last line, which has no break.
const TDoubleClickCase DoubleClickCases[] = {
    {false, {0, 4}, "cd", "Word Selected"},
    {true, {0, 4}, "ab cd\r\n", "Line Selected"},
    {true, {1, 0}, "ef", "Line Selected"},
};

TEST_F(MenuCommandsTest, ADoubleClickSelectsTheWordOrWithTheOptionTheLine) {
    Load("ab cd\nef");
    for (const TDoubleClickCase& c : DoubleClickCases) {
        SCOPED_TRACE(::testing::Message() << c.SelectsLine << " at " << c.Caret);
        Model->Options().DoubleClickSelectsLine = c.SelectsLine;
        // Clearing the selection first means each case's selection comes from the double click
        // alone.
        Editor.ClearSelection();
        Editor.MoveCaret(c.Caret.Line, c.Caret.Column);
        Model->DoubleClicked();
        EXPECT_EQ(Editor.SelectedText(), c.Selected);
        EXPECT_EQ(Host.LastStatus(), c.Status);
    }
}

// The items with a check mark of their own: each choice flips the setting and the mark shows
// it.
TEST_F(MenuCommandsTest, ToggleItemsFlipTheirSettingAndTheirCheck) {
    // Each setting lives on a different part of the model, so a lambda reads it after each run.
    // Every setting starts false, and two runs flip it on and back off, so each toggle ends as it
    // began.
    const struct {
        const char* Id;
        std::function<bool()> Setting;
    } toggles[] = {
        {"Tools.ParenthesisDiagram", [this] { return Model->ParenthesisDiagram().Enabled; }},
        {"Run.AutoAssemble", [this] { return Model->Assembler().AutoAssemble; }},
        {"Run.CompatibilityMode", [this] { return Model->Assembler().CompatibilityMode; }},
        {"Run.UpdateWatchList", [this] { return Model->Debug().UpdateWatchListWhileRunning; }},
    };
    TCommandRouter& commands = Model->Commands();
    for (const auto& toggle : toggles) {
        SCOPED_TRACE(toggle.Id);
        EXPECT_FALSE(toggle.Setting());
        for (const bool on : {true, false}) {
            EXPECT_TRUE(commands.Run(toggle.Id));
            EXPECT_EQ(toggle.Setting(), on);
            EXPECT_EQ(commands.IsChecked(toggle.Id), on);
        }
    }
}

// The "Messages" and "Listing" panes' menus after an assembly that failed.
TEST_F(MenuCommandsTest, PaneMenusClearAndPrintTheAssemblysOutput) {
    // MISSING is never defined, and the assembly leaves exactly one message and some make output.
    Load(" ORG $C000\n LDAA MISSING");
    Model->Commands().Run("Run.Assemble");
    TMessageList& messages = Model->Messages();
    ASSERT_EQ(messages.Messages.Count(), 1);
    ASSERT_FALSE(messages.MakeOutput.empty());

    // The fake host answers the next print dialog from PrintRanges, and nullopt cancels it, so no
    // job is made. The next answer, AllLines, prints one line per make-output line, each shifted
    // right by 12 blanks.
    Host.PrintRanges.push_back(std::nullopt);
    EXPECT_EQ(Run("Listing.Print"), "Print Canceled");
    EXPECT_TRUE(Host.PrintJobs.empty());
    Host.PrintRanges.push_back(TPrintRange::AllLines);
    EXPECT_EQ(Run("Listing.Print"), "Printed Make Output");
    ASSERT_EQ(Host.PrintJobs.size(), 1u);
    ASSERT_EQ(Host.PrintJobs[0].size(), messages.MakeOutput.size());
    EXPECT_EQ(Host.PrintJobs[0][0], std::string(12, ' ') + messages.MakeOutput[0]);
    EXPECT_EQ(Host.PrintTitles[0], "Make Output");

    // Clearing the listing empties only the make output; the messages go only with Messages.Clear.
    Run("Listing.Clear");
    EXPECT_TRUE(messages.MakeOutput.empty());
    EXPECT_EQ(messages.Messages.Count(), 1) << "the messages stay";
    Run("Messages.Clear");
    EXPECT_EQ(messages.Messages.Count(), 0);
}

} // namespace
} // namespace corvid::testing
