// Find in files over real files in a temporary tree and real buffers: the engine, the dialog's
// choices, the progress steps and the lines of the "Grep" pane.
#include "workspace/grep.h"

#include "editor/editor_helpers.h"
#include "foundation/file_names.h"
#include "foundation/text_fields.h"
#include "foundation/text_search.h"
#include "workspace/buffer_list_fixture.h"
#include "workspace/find_in_files_form.h"

#include <sys/stat.h>
#include <unistd.h>

namespace corvid::testing {
namespace {

// Builds file contents with a known number of identical lines, and so a known match count.
std::string Repeated(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

class GrepTest : public BufferListTest {
protected:
    TTextEditorHighlightWordHelper* Mark = nullptr; // owned by the editor
    std::unique_ptr<TFindInFilesForm> Form;
    // Every progress step reported, in order. It is never cleared, so it accumulates over all runs
    // in one test.
    std::vector<TGrepProgressStep> Steps;

    void SetUp() override {
        BufferListTest::SetUp();
        // Made before the form, which is built with a reference to it.
        Mark = new TTextEditorHighlightWordHelper(Editor);
        Editor.Helpers.Add(Mark);
        Form = std::make_unique<TFindInFilesForm>(*Buffers, Host, *Mark);
    }
    void TearDown() override {
        // The form is destroyed first because it was built from the base fixture's buffers and
        // host.
        Form.reset();
        BufferListTest::TearDown();
    }

    // Runs the form; the progress answers Cancel from the step numbered cancelAt (from 1) on.
    void Run(int cancelAt = 0) {
        Form->Run([&](const TGrepProgressStep& step) {
            Steps.push_back(step);
            // Returning false cancels the search. With cancelAt 3, steps one and two continue and
            // step three cancels. Because Steps is never cleared, the count runs across earlier
            // runs too.
            return cancelAt == 0 || static_cast<int>(Steps.size()) < cancelAt;
        });
    }

    void SearchDirectory(const std::string& text, const std::string& mask = "*.*") {
        Form->Text = text;
        // SelectedBelow searches the chosen directory by mask, going into subdirectories only when
        // IncludeSubdirectories is set.
        Form->Where = TGrepWhere::SelectedBelow;
        Form->Directory = Dir.string();
        Form->SetMask(mask);
        Run();
    }

    // Keeps pane order, so callers can check which file or line came first.
    std::vector<std::string> PaneTexts(TGrepLineKind kind) const {
        std::vector<std::string> texts;
        for (const TGrepPaneLine& line : Form->PaneLines())
            if (line.Kind == kind)
                texts.push_back(line.Text);
        return texts;
    }
};

TEST_F(GrepTest, FilesOfEveryLineEndStyleListEachMatchWithItsLineAndColumn) {
    struct Case {
        const char* Name;
        const char* Content;
    };
    // The same four lines with LF, CRLF and CR endings must give identical line numbers and
    // columns, with no end bytes left in LineText.
    const Case cases[] = {
        {"lf.asm", "start ldaa #1\n\tstaa PORTB\n\n  LDAA x\n"},
        {"crlf.asm", "start ldaa #1\r\n\tstaa PORTB\r\n\r\n  LDAA x\r\n"},
        {"cr.asm", "start ldaa #1\r\tstaa PORTB\r\r  LDAA x\r"},
    };
    for (const Case& c : cases) {
        TGrep grep;
        grep.AddFile(WriteFile(c.Name, c.Content));
        EXPECT_EQ(grep.Search("ldaa", 0), 1);
        const TGrepFile& file = *grep.Files[0];
        ASSERT_EQ(file.Results.Count(), 2) << c.Name;
        EXPECT_EQ(file.Results[0]->LineNumber, 1);
        EXPECT_EQ(file.Results[0]->Column, 7);
        EXPECT_EQ(file.Results[0]->LineText, "start ldaa #1");
        EXPECT_EQ(file.Results[1]->LineNumber, 4);
        EXPECT_EQ(file.Results[1]->Column, 3);
        EXPECT_EQ(file.Results[1]->LineText, "  LDAA x");
        EXPECT_EQ(file.Results[1]->FileName, PathOf(c.Name));
    }
}

TEST_F(GrepTest, TabsAreListedAsTwoBlanksAndTheCaretLandsWhereTheEditorPutsTheMatch) {
    const std::string path = WriteFile("tabs.asm", "\tstaa\tPORTB ; x\n\x01\x02\tPORTB\n");
    TGrep grep;
    grep.AddFile(path);
    grep.Search("PORTB", soCaseSensitive);
    const TGrepResult& result = *grep.Files[0]->Results[0];
    // Column counts raw characters: tab, "staa" and a tab put PORTB at index 6, hence 7. In
    // LineText each tab is shown as two blanks.
    EXPECT_EQ(result.Column, 7);
    EXPECT_EQ(result.LineText, "  staa  PORTB ; x");

    Form->Text = "PORTB";
    Form->Where = TGrepWhere::ProjectFiles;
    Form->ProjectFileNames = [&](bool) { return std::vector<std::string>{path}; };
    Run();
    ASSERT_TRUE(Form->Activate(2));
    EXPECT_EQ(TBufferList::DisplayName(Buffers->CurrentBuffer()), path);
    const int tabSize = Buffers->CurrentBuffer().LoadTabSize;
    EXPECT_EQ(Editor.CaretLine(), 0);
    // In the editor each tab here takes a full tab size. With a size of 8, that is 8 + 4 for
    // "staa" + 8 = 20.
    EXPECT_EQ(Editor.CaretColumn(), 4 + 2 * tabSize);
    EXPECT_EQ(Buffers->CurrentBuffer().LineText(0).substr(Editor.CaretColumn(), 5), "PORTB");
    EXPECT_TRUE(Mark->Active());
    EXPECT_EQ(Mark->StartColumn, Editor.CaretColumn());
    // The end column is inclusive: caret + 4 covers the five letters of PORTB.
    EXPECT_EQ(Mark->EndColumn, Editor.CaretColumn() + 4);

    // The loader drops control bytes other than tabs.
    ASSERT_TRUE(Form->Activate(3));
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_EQ(Buffers->CurrentBuffer().LineText(1).substr(Editor.CaretColumn()), "PORTB");
}

TEST_F(GrepTest, SkipFileAfterStopsEachFileAtItsNumberOfMatches) {
    WriteFile("many.asm", Repeated("  nop ; nop\n", 75));
    WriteFile("few.asm", Repeated("  nop\n", 3));
    SearchDirectory("nop");
    // many.asm has 75 × 2 = 150 matches, capped at 100, and few.asm adds 3, giving 103.
    EXPECT_EQ(PaneTexts(TGrepLineKind::Result).size(), 103u);
    EXPECT_EQ(
        PaneTexts(TGrepLineKind::Good),
        std::vector<std::string>{"Searching For \"nop\"... Found 103 Time(s) in (2/2) file(s)"});

    Form->SkipFileAfter = false;
    Run();
    // Without the cap, all 150 + 3 are listed.
    EXPECT_EQ(PaneTexts(TGrepLineKind::Result).size(), 153u);
    Form->SkipFileAfter = true;
    Form->Matches = 5;
    Run();
    // A cap of 5 gives 5 + 3 = 8.
    EXPECT_EQ(PaneTexts(TGrepLineKind::Result).size(), 8u);
}

TEST_F(GrepTest, OpenFilesAreSearchedWithTheirUnsavedEdits) {
    OpenAll({WriteFile("a.asm", "one\n"), WriteFile("b.asm", "two\n")});
    Modify(0, "typed ");
    Form->Text = "typed";
    Run();
    // Only the edited buffer text contains "typed one", so the buffer, not the file on disk, was
    // searched. One progress step is reported per open buffer.
    EXPECT_EQ(PaneTexts(TGrepLineKind::Result),
              std::vector<std::string>{"     (1,1)     typed one"});
    EXPECT_EQ(Steps.size(), 2u);

    // A file found on disk whose buffer is open is searched in the buffer too.
    SearchDirectory("typed");
    // a.asm is reached through the directory but matched once, from its buffer, and not again from
    // disk.
    EXPECT_EQ(PaneTexts(TGrepLineKind::Result).size(), 1u);
}

TEST_F(GrepTest, CancelAfterTheSecondOfFiveFilesListsWhatWasSearched) {
    for (const char* name : {"1.asm", "2.asm", "3.asm", "4.asm", "5.asm"})
        WriteFile(name, "  bra loop\n");
    Form->Text = "loop";
    Form->Where = TGrepWhere::SelectedBelow;
    Form->Directory = Dir.string();
    // Each step is reported before its file is searched: step 2 announces file 2 of 5 while its
    // totals still count only file 1. Cancelling at step 3 leaves files 3 to 5 unsearched, so two
    // headings are listed and the summary reads 2 of 5.
    Run(3);
    ASSERT_EQ(Steps.size(), 3u);
    EXPECT_EQ(Steps[1].Caption, "GREP \"loop\"");
    EXPECT_EQ(Steps[1].Message, "Finding \"loop\" (2/5)");
    EXPECT_EQ(Steps[1].Position, 2);
    EXPECT_EQ(Steps[1].Maximum, 5);
    EXPECT_EQ(Steps[1].Bottom, "Found 1 Time(s) in 1 File(s)");
    EXPECT_EQ(Steps[2].Bottom, "Found 2 Time(s) in 2 File(s)");
    EXPECT_EQ(PaneTexts(TGrepLineKind::File).size(), 2u);
    EXPECT_EQ(PaneTexts(TGrepLineKind::Error), std::vector<std::string>{"GREP Process Canceled"});
    EXPECT_EQ(Form->PaneLines().front().Text,
              "Searching For \"loop\"... Found 2 Time(s) in (2/5) file(s)");
}

TEST_F(GrepTest, PaneLinesAreLaidOutInFixedColumns) {
    const std::string path = WriteFile("layout.asm", Repeated("x\n", 11) + "  jsr delay\n");
    SearchDirectory("delay");
    const auto& lines = Form->PaneLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].Kind, TGrepLineKind::File);
    EXPECT_EQ(lines[1].Text,
              PadRight("layout.asm", 30) + PadRight("(" + path + ")", 50) + " 1 Matches");
    EXPECT_EQ(lines[2].Kind, TGrepLineKind::Result);
    // A result line is five blanks, the position padded to 10 ("(12,7)" plus four blanks), then
    // the line text.
    EXPECT_EQ(lines[2].Text, "     (12,7)      jsr delay");
    ASSERT_TRUE(lines[2].Result);
    EXPECT_EQ(lines[2].Result->FileName, path);
    EXPECT_EQ(lines[2].Result->LineNumber, 12);
    EXPECT_EQ(lines[2].Result->Column, 7);
    EXPECT_FALSE(lines[1].Result);
    // A heading carries no result, so activating it opens nothing.
    EXPECT_FALSE(Form->Activate(1));

    // A long path is cut to its column, and so is a position too wide for its own.
    const std::string deep =
        WriteFile(std::string(60, 'd') + "/l.asm", std::string(99999, ' ') + "delay");
    Form->IncludeSubdirectories = true;
    SearchDirectory("delay", "l.asm");
    ASSERT_EQ(Form->PaneLines().size(), 3u);
    EXPECT_EQ(Form->PaneLines()[1].Text,
              PadRight("l.asm", 30) + ("(" + deep).substr(0, 50) + " 1 Matches");
    // A huge line is listed by its start only.
    EXPECT_EQ(Form->PaneLines()[2].Text, "     (1,100000)" + std::string(4096, ' '));
}

TEST_F(GrepTest, UnreadableFilesAreReportedAndMissingOnesPassSilently) {
    // A name that has become a directory cannot be read by anyone; a file without read
    // permission only by root.
    std::vector<std::string> unreadable = {PathOf("folder.asm")};
    fs::create_directories(unreadable[0]);
    // Root can read a file with no permissions, so the locked file is only a test case for other
    // users.
    if (geteuid() != 0) {
        unreadable.push_back(WriteFile("locked.asm", "secret\n"));
        ASSERT_EQ(chmod(unreadable[1].c_str(), 0), 0);
    }
    WriteFile("open.asm", "secret\n");
    Form->Text = "secret";
    Form->Where = TGrepWhere::ProjectFiles;
    // A missing name and a readable one follow the unreadable ones. Only the unreadable ones give
    // error lines.
    Form->ProjectFileNames = [&](bool) {
        std::vector<std::string> names = unreadable;
        names.push_back(PathOf("gone.asm"));
        names.push_back(PathOf("open.asm"));
        return names;
    };
    Run();
    std::vector<std::string> errors;
    for (const std::string& path : unreadable)
        errors.push_back("Error Accessing File " + FileNameOnly(path) + "(" + path + ")");
    EXPECT_EQ(PaneTexts(TGrepLineKind::Error), errors);
    EXPECT_EQ(PaneTexts(TGrepLineKind::Result).size(), 1u);
    // The total counts every name handed in, including the unreadable and missing ones.
    EXPECT_EQ(Form->PaneLines().front().Text, "Searching For \"secret\"... Found 1 Time(s) in (1/" +
                                                  std::to_string(unreadable.size() + 2) +
                                                  ") file(s)");
}

TEST_F(GrepTest, DirectoriesAreSearchedByMaskWithTheirSubdirectoriesWhenAskedTo) {
    WriteFile("top.asm", "word\n");
    WriteFile("top.txt", "word\n");
    WriteFile("sub/inner.asm", "word\n");
    WriteFile("sub/deeper/last.asm", "word\n");
    SearchDirectory("word", "*.asm");
    EXPECT_EQ(PaneTexts(TGrepLineKind::File).size(), 1u);
    Form->IncludeSubdirectories = true;
    Run();
    const std::vector<std::string> files = PaneTexts(TGrepLineKind::File);
    ASSERT_EQ(files.size(), 3u);
    // A directory's own files come before those of its subdirectories.
    EXPECT_TRUE(files[1].find(PathOf("sub/inner.asm")) != std::string::npos) << files[1];
    EXPECT_TRUE(files[2].find(PathOf("sub/deeper/last.asm")) != std::string::npos) << files[2];
}

TEST_F(GrepTest, ProjectChoicesAskForAllOrOnlyTheTaggedFiles) {
    const std::string all = WriteFile("all.asm", "hit\n");
    const std::string tagged = WriteFile("tagged.asm", "hit\n");
    // The tagged choice calls this with true, the plain project choice with false.
    Form->ProjectFileNames = [&](bool taggedOnly) {
        return taggedOnly ? std::vector<std::string>{tagged}
                          : std::vector<std::string>{all, tagged};
    };
    Form->Text = "hit";
    Form->Where = TGrepWhere::TaggedProjectFiles;
    Run();
    EXPECT_EQ(PaneTexts(TGrepLineKind::File).size(), 1u);
    Form->Where = TGrepWhere::ProjectFiles;
    Run();
    EXPECT_EQ(PaneTexts(TGrepLineKind::File).size(), 2u);
}

TEST_F(GrepTest, OptionsReachTheSearch) {
    WriteFile("opts.asm", "Loop loop loops xloop\n");
    struct Case {
        bool CaseSensitive, WordStart, WordEnd, Wildcards;
        const char* Text;
        size_t Expected;
    };
    // In "Loop loop loops xloop", word start drops xloop, word end drops loops, case drops Loop,
    // and both word options leave Loop and loop. "l?op" matches only as a wildcard.
    const Case cases[] = {
        {false, false, false, false, "loop", 4}, {true, false, false, false, "loop", 3},
        {false, true, false, false, "loop", 3},  {false, false, true, false, "loop", 3},
        {false, true, true, false, "loop", 2},   {false, false, false, true, "l?op", 4},
        {false, false, false, false, "l?op", 0},
    };
    for (const Case& c : cases) {
        Form->CaseSensitive = c.CaseSensitive;
        Form->WordStart = c.WordStart;
        Form->WordEnd = c.WordEnd;
        Form->RegularExpressions = c.Wildcards;
        SearchDirectory(c.Text);
        EXPECT_EQ(PaneTexts(TGrepLineKind::Result).size(), c.Expected) << c.Text;
    }
}

TEST_F(GrepTest, ResultsAppendUnlessClearedAndTheHistoryKeepsEachTextOnce) {
    WriteFile("a.asm", "alpha beta\n");
    SearchDirectory("alpha");
    // With clearing off, each run appends its own summary, giving three Good lines. The history
    // keeps "alpha" only once although it was searched twice.
    Form->ClearPreviousResults = false;
    SearchDirectory("beta");
    SearchDirectory("alpha");
    EXPECT_EQ(PaneTexts(TGrepLineKind::Good).size(), 3u);
    EXPECT_EQ(Form->History, (std::vector<std::string>{"alpha", "beta"}));
    Form->ClearPane();
    EXPECT_TRUE(Form->PaneLines().empty());

    Form->SetMask("");
    EXPECT_EQ(Form->Mask(), "*.*");
}

TEST_F(GrepTest, AResultWhoseFileIsGoneLeadsNowhere) {
    const std::string path = WriteFile("gone.asm", "target\n");
    SearchDirectory("target");
    // Deleted after the search: activating its result fails, no buffer is opened, and the one
    // unnamed buffer stays current.
    fs::remove(path);
    EXPECT_FALSE(Form->Activate(2));
    EXPECT_EQ(Buffers->Count(), 1);
    EXPECT_TRUE(Buffers->CurrentBuffer().FileName.empty());
}

} // namespace
} // namespace corvid::testing
