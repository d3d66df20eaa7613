/*
 * Drives the Search menu on a real editor inside the whole workspace by running commands by name
 * through Model->Commands(). The fixture's Host plays every dialog from callbacks or queues set up
 * before the command runs (find and replace forms, prompt answers, line numbers) and records
 * statuses and questions for the checks afterwards. Results are read from the caret, the text, the
 * file's modified flag and the editor's word-highlight helper. Replace is covered by two tables,
 * one for sequences of prompt answers and one for Replace All inside a selection whose matches
 * shift as the text changes length.
 */
#include "workspace/search_commands.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "foundation/text_fields.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

namespace corvid::testing {
namespace {

// The Search menu on a real editor inside the whole workspace, with scripted dialogs.
class SearchCommandsTest : public WorkspaceFixture {
protected:
    // Opens a file holding these lines (LF line ends) and puts the caret at the top.
    void Open(const std::string& text) {
        // Write puts the text into search.asm and that file is opened and shown; the assertion
        // stops the test if no buffer comes back.
        ASSERT_NE(Model->Buffers().OpenAndShow(Write("search.asm", text)), nullptr);
        Editor.MoveCaret(0, 0);
    }
    TTextPosition Caret() const { return {Editor.CaretLine(), Editor.CaretColumn()}; }
    // Finds the first helper that is a TTextEditorHighlightWordHelper by dynamic_cast; with none
    // it throws, which fails the calling test.
    const TTextEditorHighlightWordHelper& Highlight() const {
        for (int index = 0; index < Editor.Helpers.Count(); ++index)
            if (const auto* helper =
                    dynamic_cast<const TTextEditorHighlightWordHelper*>(Editor.Helpers[index]))
                return *helper;
        throw std::logic_error("no highlight helper");
    }
    // The Find dialog answers OK with this text and these boxes changed.
    void FindWith(const std::string& text, std::function<void(TSearchBoxes&)> boxes = {}) {
        // Captures text and boxes by value because the callback runs later, inside the command;
        // returning true answers OK.
        Host.FindDialog = [text, boxes](TFindForm& form) {
            form.Text = text;
            if (boxes)
                boxes(form.Boxes);
            return true;
        };
    }
    void ReplaceWith(const std::string& find, const std::string& replacement,
                     std::function<void(TReplaceForm&)> more = {}) {
        // more adjusts the form after both texts are set, for example its MatchSourceCase box.
        Host.ReplaceDialog = [=](TReplaceForm& form) {
            form.Text = find;
            form.Replacement = replacement;
            if (more)
                more(form);
            return true;
        };
    }
};

TEST_F(SearchCommandsTest, FindMovesPastTheMatchHighlightsItAndSearchAgainGoesOn) {
    Open(" LDAA COUNT\n STAA COUNT\n");
    Editor.MoveCaret(1, 0);
    FindWith("count", [](TSearchBoxes& boxes) { boxes.FromTop = true; });
    ASSERT_TRUE(Model->Commands().Run("Search.Find"));
    // COUNT spans columns 6 to 10 of " LDAA COUNT", so the caret stops at 11 and the highlight
    // ends at column 10, its last character.
    EXPECT_EQ(Caret(), (TTextPosition{0, 11})) << "From Top starts at the top";
    EXPECT_EQ(Host.LastStatus(), "Found \"count\"");
    EXPECT_TRUE(Highlight().Active());
    EXPECT_EQ(Highlight().StartColumn, 6);
    EXPECT_EQ(Highlight().EndColumn, 10);
    EXPECT_FALSE(Model->Search().FindForm().Boxes.FromTop) << "From Top is used once";
    EXPECT_EQ(Model->Search().FindForm().History, std::vector<std::string>{"count"});

    ASSERT_TRUE(Model->Commands().Run("Search.SearchAgain"));
    EXPECT_EQ(Caret(), (TTextPosition{1, 11})) << "Search Again continues from the caret";
    // A third search finds nothing after 1,11: the caret stays put and the highlight is cleared.
    ASSERT_TRUE(Model->Commands().Run("Search.SearchAgain"));
    EXPECT_EQ(Host.LastStatus(), "\"count\" Not Found");
    EXPECT_FALSE(Highlight().Active());
    EXPECT_EQ(Caret(), (TTextPosition{1, 11}));

    // Returning false cancels, and the history still holds only the one text entered.
    Host.FindDialog = [](TFindForm&) { return false; };
    ASSERT_TRUE(Model->Commands().Run("Search.Find"));
    EXPECT_EQ(Host.LastStatus(), "Find Canceled");
    EXPECT_EQ(Model->Search().FindForm().History.size(), 1u) << "a text is remembered once";
}

TEST_F(SearchCommandsTest, FindBackwardsStopsAtTheMatchStartAndIgnoresFromTop) {
    Open("ab ab ab\n");
    // From column 8 backwards, the "ab" at 6 is found and the caret goes to its start; the next
    // search finds the one at 3. From Top is set but the search still starts at the caret.
    Editor.MoveCaret(0, 8);
    FindWith("ab", [](TSearchBoxes& boxes) {
        boxes.Backwards = true;
        boxes.FromTop = true;
    });
    ASSERT_TRUE(Model->Commands().Run("Search.Find"));
    EXPECT_EQ(Caret(), (TTextPosition{0, 6}));
    ASSERT_TRUE(Model->Commands().Run("Search.SearchAgain"));
    EXPECT_EQ(Caret(), (TTextPosition{0, 3}));
}

// One Replace run: the text, the find and replacement texts, the answers given to the prompts in
// order, and the expected text and final status. PrintTo shows only the name in test output.
struct TReplaceCase {
    const char* Name;
    std::string Text;
    std::string Find;
    std::string Replacement;
    std::vector<TReplaceAnswer> Answers;
    bool MatchSourceCase;
    std::string Expected;
    std::string Status;
    friend void PrintTo(const TReplaceCase& test, std::ostream* out) { *out << test.Name; }
};

class ReplaceLoopTest : public SearchCommandsTest,
                        public ::testing::WithParamInterface<TReplaceCase> {};

TEST_P(ReplaceLoopTest, ReplacesWhatTheAnswersSay) {
    const TReplaceCase& test = GetParam();
    Open(test.Text);
    ReplaceWith(test.Find, test.Replacement,
                [&](TReplaceForm& form) { form.MatchSourceCase = test.MatchSourceCase; });
    // Each prompt takes the next queued answer.
    Host.ReplaceAnswers.assign(test.Answers.begin(), test.Answers.end());
    ASSERT_TRUE(Model->Commands().Run("Search.Replace"));
    EXPECT_EQ(Text(), test.Expected);
    EXPECT_EQ(Host.LastStatus(), test.Status);
    // Whatever the answers, the command ends with no word highlighted.
    EXPECT_FALSE(Highlight().Active());
}

using enum TReplaceAnswer;

// Each case is named by the last lambda. The replacement "xaby" contains "ab", yet All gives 3, so
// the search goes on after each inserted text. With MatchSourceCase an all-uppercase ABC becomes
// XYZ while Abc and abc become xyz. An empty replacement removes all four a's and the loop still
// ends. An empty find text reports Not Found without a prompt.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceLoopTest,
    ::testing::Values(TReplaceCase{"AllWithALongerTextThatContainsIt",
                                   "ab x ab\nab\n",
                                   "ab",
                                   "xaby",
                                   {All},
                                   false,
                                   "xaby x xaby\nxaby\n",
                                   "\"ab\" Replaced With \"xaby\" 3 Time(s)"},
                      TReplaceCase{"NoToEveryPrompt",
                                   "ab ab\n",
                                   "ab",
                                   "cd",
                                   {No, No},
                                   false,
                                   "ab ab\n",
                                   "\"ab\" Replaced With \"cd\" 0 Time(s)"},
                      TReplaceCase{"YesNoYes",
                                   "ab ab ab\n",
                                   "ab",
                                   "c",
                                   {Yes, No, Yes},
                                   false,
                                   "c ab c\n",
                                   "\"ab\" Replaced With \"c\" 2 Time(s)"},
                      TReplaceCase{"DoneStops",
                                   "ab ab ab\n",
                                   "ab",
                                   "c",
                                   {Yes, Done},
                                   false,
                                   "c ab ab\n",
                                   "\"ab\" Replaced With \"c\" 1 Time(s)"},
                      TReplaceCase{"YesThenAll",
                                   "ab ab ab\n",
                                   "ab",
                                   "c",
                                   {Yes, All},
                                   false,
                                   "c c c\n",
                                   "\"ab\" Replaced With \"c\" 3 Time(s)"},
                      TReplaceCase{"MatchSourceCase",
                                   "ABC abc Abc\n",
                                   "abc",
                                   "xyz",
                                   {All},
                                   true,
                                   "XYZ xyz xyz\n",
                                   "\"abc\" Replaced With \"xyz\" 3 Time(s)"},
                      TReplaceCase{"WithoutMatchSourceCase",
                                   "ABC abc\n",
                                   "abc",
                                   "xyz",
                                   {All},
                                   false,
                                   "xyz xyz\n",
                                   "\"abc\" Replaced With \"xyz\" 2 Time(s)"},
                      TReplaceCase{"AnEmptyReplacementEnds",
                                   "aaa\na\n",
                                   "a",
                                   "",
                                   {All},
                                   false,
                                   "\n\n",
                                   "\"a\" Replaced With \"\" 4 Time(s)"},
                      TReplaceCase{
                          "NotFound", "abc\n", "zz", "y", {}, false, "abc\n", "\"zz\" Not Found"},
                      TReplaceCase{"AnEmptyFindTextSearchesNothing",
                                   "abc\n",
                                   "",
                                   "y",
                                   {},
                                   false,
                                   "abc\n",
                                   "\"\" Not Found"}),
    [](const ::testing::TestParamInfo<TReplaceCase>& info) { return info.param.Name; });

TEST_F(SearchCommandsTest, ThePromptAsksAboutEachMatchAtTheCaretAndShowsTheRunningTotal) {
    Open("one two one\n");
    ReplaceWith("one", "1");
    std::vector<TTextPosition> carets;
    // Runs as each prompt appears, recording where the caret waits.
    Host.OnReplacePrompt = [&] { carets.push_back(Caret()); };
    Host.ReplaceAnswers = {Yes, Yes};
    ASSERT_TRUE(Model->Commands().Run("Search.Replace"));
    EXPECT_EQ(Host.ReplaceQuestions,
              std::vector<std::string>(2, "Replace this occurrence of \"one\"?"));
    // In "one two one" the first match is at 0,0; once it becomes "1" the text is "1 two one", so
    // the second is at 0,6, and after that replacement the caret ends at 0,7.
    EXPECT_EQ(carets, (std::vector<TTextPosition>{{0, 0}, {0, 6}}))
        << "the caret waits at each match, found in the text as replaced so far";
    // A status with the running total follows each replacement, and the final status repeats the
    // total.
    EXPECT_EQ(Host.LastStatuses(3),
              (std::vector<std::string>{"\"one\" Replaced With \"1\" 1 Time(s)",
                                        "\"one\" Replaced With \"1\" 2 Time(s)",
                                        "\"one\" Replaced With \"1\" 2 Time(s)"}));
    EXPECT_EQ(Caret(), (TTextPosition{0, 7})) << "the caret ends after the last replacement";

    Host.ReplaceDialog = [](TReplaceForm&) { return false; };
    ASSERT_TRUE(Model->Commands().Run("Search.Replace"));
    EXPECT_EQ(Host.LastStatus(), "Replace Canceled");
}

// One undo takes back the whole command and brings back the file as saved, which then closes
// without a question; redo makes it modified again.
TEST_F(SearchCommandsTest, OneUndoTakesBackEveryReplacementOfTheCommand) {
    const std::string original = "ab ab\nab\nab ab ab\n";
    Open(original);
    ReplaceWith("ab", "xyz");
    Host.ReplaceAnswers = {Yes, No, All};
    ASSERT_TRUE(Model->Commands().Run("Search.Replace"));
    const std::string replaced = "xyz ab\nxyz\nxyz xyz xyz\n";
    ASSERT_EQ(Text(), replaced);
    EXPECT_TRUE(Editor.File().Modified());

    // One undo reverts all five replacements, and the modified flag clears because the text is
    // back as saved.
    ASSERT_TRUE(Model->Commands().Run("Edit.Undo"));
    EXPECT_EQ(Text(), original);
    EXPECT_FALSE(Editor.File().Modified()) << "the text is as saved";
    ASSERT_TRUE(Model->Commands().Run("Edit.Redo"));
    EXPECT_EQ(Text(), replaced);
    EXPECT_TRUE(Editor.File().Modified());
    // Undoing again leaves the file unmodified before it is closed.
    ASSERT_TRUE(Model->Commands().Run("Edit.Undo"));

    ASSERT_TRUE(Model->Commands().Run("File.Close"));
    // gtest builds the message only on failure, so front() is read only when a question exists.
    EXPECT_TRUE(Host.Questions.empty()) << Host.Questions.front();
    // Closing the only file leaves one buffer with no file name.
    EXPECT_EQ(Model->Buffers().Count(), 1);
    EXPECT_TRUE(Model->Buffers().CurrentBuffer().FileName.empty());
}

TEST_F(SearchCommandsTest, ReplaceAllInTheSelectionKeepsToItAsTheTextGrows) {
    Open("ab ab\nab ab\nab\n");
    TTextEditorOptions options = Editor.Options();
    // With PersistentBlocks off, each caret move to a match drops the editor's selection, so the
    // command has to keep the range itself.
    options.PersistentBlocks = false; // moving the caret drops the selection
    Editor.SetOptions(options);
    Editor.StartSelection(0, 3);
    Editor.ExtendSelection(1, 2);
    ReplaceWith("ab", "abab");
    Host.ReplaceAnswers = {All};
    ASSERT_TRUE(Model->Commands().Run("Search.Replace"));
    EXPECT_EQ(Text(), "ab abab\nabab ab\nab\n");
    EXPECT_EQ(Host.LastStatus(), "\"ab\" Replaced With \"abab\" 2 Time(s)");
}

// Replace All in a selection replaces every match inside it and nothing outside, also when
// earlier replacements on its last line moved the matches after them.
struct TSelectionReplaceCase {
    const char* Name;
    std::string Text;
    TTextPosition From;
    TTextPosition To;
    std::string Find;
    std::string Replacement;
    std::string Expected;
    friend void PrintTo(const TSelectionReplaceCase& test, std::ostream* out) { *out << test.Name; }
};

class ReplaceInSelectionTest : public SearchCommandsTest,
                               public ::testing::WithParamInterface<TSelectionReplaceCase> {};

// Every case has exactly three matches in range, so the status always reports 3.
TEST_P(ReplaceInSelectionTest, ReplacesEveryMatchInsideAndNothingOutside) {
    const TSelectionReplaceCase& test = GetParam();
    Open(test.Text);
    Editor.StartSelection(test.From.Line, test.From.Column);
    Editor.ExtendSelection(test.To.Line, test.To.Column);
    ReplaceWith(test.Find, test.Replacement);
    Host.ReplaceAnswers = {All};
    ASSERT_TRUE(Model->Commands().Run("Search.Replace"));
    EXPECT_EQ(Text(), test.Expected);
    EXPECT_EQ(Host.LastStatus(),
              Quoted(test.Find) + " Replaced With " + Quoted(test.Replacement) + " 3 Time(s)");
}

INSTANTIATE_TEST_SUITE_P(
    Selections, ReplaceInSelectionTest,
    ::testing::Values(TSelectionReplaceCase{"ALongerReplacementWithTwoMatchesOnTheLastLine",
                                            "ab ab\nab ab ab\nab\n",
                                            {0, 3},
                                            {1, 5},
                                            "ab",
                                            "abab",
                                            "ab abab\nabab abab ab\nab\n"},
                      TSelectionReplaceCase{"AShorterReplacementWithTwoMatchesOnTheLastLine",
                                            "abc abc\nabc abc abc\nabc\n",
                                            {0, 4},
                                            {1, 7},
                                            "abc",
                                            "x",
                                            "abc x\nx x abc\nabc\n"},
                      TSelectionReplaceCase{"AnEmptyReplacementInAOneLineSelection",
                                            "abc abc abc abc abc\n",
                                            {0, 4},
                                            {0, 15},
                                            "abc",
                                            "",
                                            "abc    abc\n"}),
    [](const ::testing::TestParamInfo<TSelectionReplaceCase>& info) { return info.param.Name; });

TEST_F(SearchCommandsTest, IncrementalSearchFollowsTheTextFromWhereItOpened) {
    Open("alpha beta\nbeta gamma\n");
    Editor.MoveCaret(0, 2);
    std::vector<std::string> captions;
    std::vector<TTextPosition> carets;
    // Types each text in turn; each change searches again from where the caret was when the dialog
    // opened, not from the last match.
    Host.IncrementalSearchDialog = [&](TIncrementalSearch& search) {
        captions.push_back(search.Caption());
        // From 0,2: b and BE both find beta at 0,6, case ignored; bex finds nothing and the caret
        // returns to 0,2; the empty text shows the plain caption and leaves the caret at 0,2.
        for (const char* text : {"b", "BE", "bex", ""}) {
            search.SetText(text);
            captions.push_back(search.Caption());
            carets.push_back(Caret());
        }
        search.SetText("beta");
        // Next from beta at 0,6 finds the one at 1,0; a second Next finds nothing, so the caret
        // stays and the status says Not Found.
        search.Next();
        carets.push_back(Caret());
        search.Next();
        carets.push_back(Caret());
    };
    ASSERT_TRUE(Model->Commands().Run("Search.IncrementalSearch"));
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Incremental Search", "Incremental Search [Found]",
                                        "Incremental Search [Found]",
                                        "Incremental Search [Not Found]", "Incremental Search"}));
    EXPECT_EQ(carets, (std::vector<TTextPosition>{{0, 6}, {0, 6}, {0, 2}, {0, 2}, {1, 0}, {1, 0}}))
        << "case is ignored, a text not present leaves the caret at the origin, and Next stays "
           "put when nothing follows";
    EXPECT_EQ(Host.Statuses.back(), "\"beta\" Not Found");
}

TEST_F(SearchCommandsTest, GotoLineNumberMovesTheCaretAndHighlightsTheLine) {
    Open("a\nbb\nccc\n");
    Host.LineNumbers = {3, 99, std::nullopt};
    ASSERT_TRUE(Model->Commands().Run("Search.GotoLineNumber"));
    EXPECT_EQ(Caret(), (TTextPosition{2, 0}));
    EXPECT_EQ(Host.LastStatus(), "Went To Line Number 3");
    EXPECT_EQ(Highlight().Line, 2);
    EXPECT_EQ(Highlight().EndColumn, 2);
    ASSERT_TRUE(Model->Commands().Run("Search.GotoLineNumber"));
    // 99 lies beyond the text, so the caret lands on the last line and the status gives that
    // line's number.
    EXPECT_EQ(Host.LastStatus(), "Went To Line Number " + std::to_string(Editor.CaretLine() + 1))
        << "a line beyond the end goes to the last line";
    EXPECT_EQ(Editor.CaretLine(), Editor.File().LineCount() - 1);
    ASSERT_TRUE(Model->Commands().Run("Search.GotoLineNumber"));
    EXPECT_EQ(Host.LastStatus(), "Goto Line Number Canceled");
}

} // namespace
} // namespace corvid::testing
