/*
 * Runs the assemble command end to end: a TAsmForm assembles the current buffer and reports into a
 * TMessageList, and both share the buffer list, the scripted host and one word-highlight helper
 * that marks a message's place in the editor. Each test writes source files, opens them and runs
 * Assemble, MakeOutput or EditorMessage. It then checks the message texts and positions, the
 * caret, the status line, the listing and the symbol bookmarks left on lines that produced code.
 * Selecting or activating a message must lead back to its buffer or file, or report why it cannot.
 * TExternalBuild feeds a script's output into the same message list, and TLanguageTable is checked
 * for choosing a language by file mask.
 */
#include "buffer_list_fixture.h"

#include "assembler/dialect_corpus.h"

#include "editor/bookmarks.h"
#include "editor/editor_helpers.h"
#include "workspace/asm_form.h"
#include "workspace/external_build.h"
#include "workspace/languages.h"
#include "workspace/message_list.h"

#include <thread>

namespace corvid::testing {
namespace {

class AssembleCommandTest : public BufferListTest {
protected:
    // Asm is declared after Messages because it is built from *Messages; members are destroyed in
    // reverse order, so Asm goes first.
    std::unique_ptr<TMessageList> Messages;
    std::unique_ptr<TAsmForm> Asm;
    // The message list and the form both get this same helper, so tests check its Active state and
    // Line to see where a message is marked.
    TTextEditorHighlightWordHelper* Mark = nullptr; // owned by the editor

    // The helper has to be in the editor before the list and form are built with references to it.
    void SetUp() override {
        BufferListTest::SetUp();
        Mark = new TTextEditorHighlightWordHelper(Editor);
        Editor.Helpers.Add(Mark);
        Messages = std::make_unique<TMessageList>(*Buffers, Host, *Mark);
        Asm = std::make_unique<TAsmForm>(*Buffers, *Messages, Host, *Mark);
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const TErrorBookmark* message : Messages->Messages)
            texts.push_back(message->Message);
        return texts;
    }

    std::vector<std::pair<int, int>> CodeMarks() const {
        std::vector<std::pair<int, int>> marks;
        for (const TTextEditorBookmark* bookmark : Buffers->CurrentBuffer().Bookmarks)
            if (auto* mark = dynamic_cast<const THC11SymbolBookmark*>(bookmark))
                marks.emplace_back(mark->Line(), mark->Address);
        return marks;
    }

    THC11SymbolBookmark* MarkOn(int line) const {
        for (TTextEditorBookmark* bookmark : Buffers->CurrentBuffer().Bookmarks)
            if (auto* mark = dynamic_cast<THC11SymbolBookmark*>(bookmark);
                mark && mark->Line() == line)
                return mark;
        return nullptr;
    }
};

TEST_F(AssembleCommandTest, AnErrorBecomesTheSelectedMessageAndMovesTheCaret) {
    const std::string file = WriteFile("prog.v2.asm", " ORG $100\n NOP\n NOP\n    LDAA UNKNOWN\n");
    // Written beforehand so the last check shows that a failed assembly removes an older object
    // file, not just that it writes none.
    WriteFile("prog.s19", "S9030000FC"); // an earlier assembly's
    OpenAll({file});
    EXPECT_FALSE(Asm->Assemble());
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"(4,10)Error:Undeclared identifier"}));
    const TErrorBookmark& message = *Messages->Messages[0];
    EXPECT_EQ(message.ModuleName, "prog.v2.asm");
    EXPECT_EQ(message.Line(), 4);
    EXPECT_EQ(message.Column(), 9);
    EXPECT_EQ(Editor.CaretLine(), 3);
    EXPECT_EQ(Editor.CaretColumn(), 9);
    EXPECT_EQ(Host.LastStatus(), "(4,10)Error:Undeclared identifier");
    EXPECT_FALSE(fs::exists(Dir / "prog.s19"))
        << "the object file, named up to the first '.', holds no program after a failure";
}

TEST_F(AssembleCommandTest, ACleanFileGivesCodeMarksAndTheMergedListing) {
    const std::string file = WriteFile("clean.asm", "* demo\n ORG $C000\nSTART LDAA #1\n RTS\n");
    OpenAll({file});
    EXPECT_TRUE(Asm->Assemble());
    EXPECT_TRUE(Messages->Messages.IsEmpty());
    EXPECT_EQ(CodeMarks(), (std::vector<std::pair<int, int>>{{2, 0xC000}, {3, 0xC002}}));
    // At least six lines: the header naming the file, the listing lines and the label section that
    // ends it.
    ASSERT_GE(Messages->MakeOutput.size(), 6u);
    EXPECT_EQ(Messages->MakeOutput[0], "Make Output for \"" + file + "\"");
    const std::vector<std::string>& listing = Messages->MakeOutput;
    // Each listing line is a 31-column field of address and opcode bytes, padded with blanks,
    // followed by the source line as written.
    EXPECT_NE(
        std::find(listing.begin(), listing.end(), "Addr:C000 Op: 86 01            START LDAA #1"),
        listing.end());
    EXPECT_EQ(listing.back(), "START                          Addr:C000");
    EXPECT_EQ(Asm->StartAddress, 0xC000);
}

// Assembler > Options > Compatibilty Mode reads a classic Motorola-style program as corvid-asm
// --compat does: the shapes of the corpus program that once went wrong give their bytes.
TEST_F(AssembleCommandTest, CompatibilityModeGivesTheCorpusProgramItsBytes) {
    // The corpus name has no extension: the source and the expected image are found by adding .asm
    // and .expect.
    const fs::path corpus = DialectCorpusDirectory / "fault_shapes";
    OpenAll({WriteFile("fault_shapes.asm", ReadWholeFile(corpus.string() + ".asm"))});
    Asm->CompatibilityMode = true;
    EXPECT_TRUE(Asm->Assemble());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    // The object file written beside the source is turned into an image and compared with the
    // corpus's expected image.
    EXPECT_EQ(ImageOfS19(ReadWholeFile(Dir / "fault_shapes.s19")),
              ReadExpectedImage(corpus.string() + ".expect"));
}

// A program for the Motorola-style assemblers fails in the default mode; the messages say that
// compatibility mode takes it. A source that fails either way gets no such hint.
TEST_F(AssembleCommandTest, AFailureThatCompatibilityModeTakesSaysSo) {
    // NAM and the split "LDA A" operand are forms the default mode rejects; the hint comes last,
    // after the errors.
    OpenAll({WriteFile("classic.asm", "        NAM     LAB\nSTART   LDA A   #5  load five\n")});
    EXPECT_FALSE(Asm->Assemble());
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(), TAsmForm::CompatibilityHint);
    // This source fails in compatibility mode too, so only its own error is listed: "(1,7)" points
    // at NOWHERE after a blank, LDAA and a blank.
    OpenAll({WriteFile("broken.asm", " LDAA NOWHERE\n")});
    EXPECT_FALSE(Asm->Assemble());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"(1,7)Error:Undeclared identifier"});
}

// The mark shows where the last assembly's message is in the buffer: a clean assembly takes it
// away, and a message in an included file puts none in the buffer.
TEST_F(AssembleCommandTest, TheMessageMarkFollowsTheLastAssembly) {
    OpenAll({WriteFile("marked.asm", " LDAA NOWHERE\n")});
    EXPECT_FALSE(Asm->Assemble());
    EXPECT_TRUE(Mark->Active());
    OpenAll({WriteFile("clean.asm", " LDAA #1\n")});
    EXPECT_TRUE(Asm->Assemble());
    EXPECT_FALSE(Mark->Active());

    WriteFile("bad.inc", " LDAA NOWHERE\n");
    OpenAll({WriteFile("includes.asm", " INCLUDE \"bad.inc\"\n")});
    Asm->AutoAssemble = true;
    Asm->EditorMessage(1);
    EXPECT_TRUE(Asm->Failed);
    EXPECT_FALSE(Mark->Active());
}

TEST_F(AssembleCommandTest, AHintAloneStillFailsTheCommand) {
    OpenAll({WriteFile("hint.asm", " LDAA LATER\nLATER EQU $40\n")});
    EXPECT_FALSE(Asm->Assemble());
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"(1,7)Hint:Extended addressing used for short address"}));
}

TEST_F(AssembleCommandTest, AnEmptyStringTokenErrorIsStillShown) {
    OpenAll({WriteFile("empty.asm", " LDAA #''\n")});
    EXPECT_FALSE(Asm->Assemble());
    // Compatibility mode reads '' as the character constant of a quote.
    ASSERT_EQ(Messages->Messages.Count(), 2);
    EXPECT_EQ(MessageTexts().back(), TAsmForm::CompatibilityHint);
    EXPECT_EQ(Asm->MessageLength, 1);
}

TEST_F(AssembleCommandTest, AnInternalFailureIsAFailureWithAPlainMessage) {
    // Dividing $80000000 by -1 overflows; the message carries no position, so its line is 0.
    OpenAll({WriteFile("overflow.asm", " FDB $80000000/-1\n")});
    EXPECT_FALSE(Asm->Assemble());
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"EVIL:Internal Assembler Error \"Integer overflow\""}));
    EXPECT_EQ(Messages->Messages[0]->Line(), 0);
}

TEST_F(AssembleCommandTest, BreakpointsSurviveOnLinesThatStillHaveCode) {
    OpenAll({WriteFile("bp.asm", " NOP\n NOP\n NOP\n")});
    ASSERT_TRUE(Asm->Assemble());
    MarkOn(0)->SetBreakpoint(true);
    MarkOn(2)->SetBreakpoint(true);
    Editor.DeleteText(2, 0, 4); // line 2 no longer produces code
    Editor.InsertText("; gone", 2, 0);
    Asm->MakeOutput();
    ASSERT_NE(MarkOn(0), nullptr);
    EXPECT_TRUE(MarkOn(0)->Breakpoint());
    EXPECT_EQ(MarkOn(2), nullptr);
    EXPECT_FALSE(MarkOn(1)->Breakpoint());
}

TEST_F(AssembleCommandTest, AutoAssembleSkipsTheListingAndRemarksTheMessage) {
    OpenAll({WriteFile("auto.asm", " NOP\n LDAA #$\n")});
    Asm->AutoAssemble = true;
    Asm->EditorMessage(1);
    EXPECT_TRUE(Asm->HasMessage);
    EXPECT_EQ(Messages->MakeOutput.size(), 4u) << "the source lines only, no label section";
    // The 31-column field that a full listing fills with address and opcode bytes stays blank
    // here, so the first source line follows 31 blanks.
    EXPECT_EQ(Messages->MakeOutput[1], std::string(31, ' ') + " NOP");
    Mark->Hide();
    Asm->EditorMessage(2);
    EXPECT_TRUE(Mark->Active()) << "a caret move marks the message again";
    // Mark->Line counts from zero, so 1 is " LDAA #$", the line with the error.
    EXPECT_EQ(Mark->Line, 1);
}

// Typing re-assembles the text as it is after the keystroke: the mark follows the message of
// the new text, and goes when the text has none.
TEST_F(AssembleCommandTest, AutoAssembleMarksTheMessageOfTheTextAsItIsNow) {
    OpenAll({WriteFile("auto.asm", " NOP\n NOP\n")});
    Asm->AutoAssemble = true;
    Editor.MoveCaret(1, 4);
    Editor.TypeText(" X");
    Asm->EditorMessage(1);
    ASSERT_TRUE(Mark->Active());
    EXPECT_EQ(Mark->Line, 1) << "the message of the text just typed";
    Editor.KeyDown(TEditorKey::Backspace);
    Editor.KeyDown(TEditorKey::Backspace);
    Asm->EditorMessage(1);
    EXPECT_FALSE(Asm->HasMessage);
    EXPECT_FALSE(Mark->Active()) << "a clean text takes the mark away";
}

// A click (or the arrow keys) only shows a message's place: the keyboard stays with the list,
// so that Down goes to the next message. Enter goes there to work, and the editor takes it.
TEST_F(AssembleCommandTest, ShowingAMessageLeavesTheKeyboardWithTheList) {
    // a.asm is assembled while current and b.asm is selected afterwards, so selecting the message
    // has to switch back to a.asm.
    OpenAll({WriteFile("a.asm", " NOP\n LDAA MISSING\n"), WriteFile("b.asm", " NOP\n")});
    Buffers->Select(0);
    Asm->MakeOutput();
    Buffers->Select(1);
    // Host.Focuses counts focus requests; comparing it before and after tells Select, which must
    // not move it, from Activate, which must.
    const int focuses = Host.Focuses;
    ASSERT_TRUE(Messages->Select(0));
    EXPECT_EQ(TBufferList::ShortName(Buffers->CurrentBuffer()), "a.asm");
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_EQ(Host.Focuses, focuses) << "the editor took the keyboard from the list";
    ASSERT_TRUE(Messages->Activate(0));
    EXPECT_GT(Host.Focuses, focuses);
}

// An untitled buffer has no name to find it by: its messages lead back to it all the same, and
// say so plainly once it is closed.
TEST_F(AssembleCommandTest, MessagesOfAnUntitledBufferLeadBackToIt) {
    Buffers->New();
    // "\r" acts as Enter, which copies the blank that indents " NOP", so the second line starts
    // with two blanks and MISSING begins at column 8.
    Editor.TypeText(" NOP\r LDAA MISSING\r");
    Asm->MakeOutput();
    ASSERT_EQ(Messages->Messages.Count(), 1);
    Buffers->New();
    ASSERT_TRUE(Messages->Select(0));
    EXPECT_EQ(Buffers->CurrentIndex(), 1) << "the untitled buffer that was assembled";
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_EQ(Host.LastStatus(), "(2,8)Error:Undeclared identifier") << "indented by Enter";

    // Closing the modified untitled buffer asks whether to save it; the queued No closes it
    // without saving.
    Host.Answers.push_back(TAnswer::No);
    Buffers->Select(1);
    Buffers->Close();
    EXPECT_FALSE(Messages->Select(0));
    EXPECT_EQ(Host.LastStatus(), "Error:Module Not Open Untitled");
}

TEST_F(AssembleCommandTest, MessagesLeadToTheirFilesOrSayWhy) {
    const std::string prog = WriteFile("prog.asm", " NOP\n NOP\n");
    OpenAll({prog});
    auto* message = new TMessageEntry;
    message->SetPosition(2, 1);
    message->Message = "other.asm(2) text";
    message->ModuleName = "other.asm";
    Messages->AddMessage(message);
    // Select looks only among open buffers, while Activate also searches the search path, which at
    // this point does not hold other.asm.
    EXPECT_FALSE(Messages->Select(0));
    EXPECT_EQ(Host.LastStatus(), "Error:Module Not Open other.asm");
    EXPECT_FALSE(Messages->Activate(0));
    EXPECT_EQ(Host.LastStatus(), "Error:Could Not Find Module other.asm");
    WriteFile("lib/other.asm", " NOP\n NOP\n");
    Options.SearchPath = (Dir / "lib").string() + "/;";
    const int focuses = Host.Focuses;
    EXPECT_TRUE(Messages->Activate(0));
    EXPECT_EQ(TBufferList::ShortName(Buffers->CurrentBuffer()), "other.asm");
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_GT(Host.Focuses, focuses);
}

TEST_F(AssembleCommandTest, TheBuildScriptsOutputBecomesMessagesAndMarks) {
    const std::string prog = WriteFile("prog.asm", " NOP\n NOP\n");
    OpenAll({prog});
    const std::string script = WriteFile("compile.sh", "cat > compile.out <<'END'\n"
                                                       "assembling\n"
                                                       "0001 F800  01\n"
                                                       "0002 F801  01\n"
                                                       "2: something odd\n"
                                                       "END\n");
    TExternalBuild build(*Buffers, *Messages, Host);
    build.ScriptPath = script;
    build.Start();
    EXPECT_EQ(Host.LastStatus(), "Compiling...");
    // A script that never ends fails the test instead of holding it up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!build.Poll()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the build script never ended";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Host.PanesShown, (std::vector<std::pair<std::string, bool>>{{"Messages", true}}))
        << "a failed build shows its messages";
    // rfind with a start of 0 can only match at the beginning, so this checks that the status
    // starts with that text.
    EXPECT_EQ(Host.LastStatus().rfind("Compile Failed In (", 0), 0u);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"prog.asm(2)  something odd"}));
    EXPECT_EQ(CodeMarks(), (std::vector<std::pair<int, int>>{{0, 0xF800}, {1, 0xF801}}));
    EXPECT_EQ(Messages->MakeOutput.size(), 4u);
}

TEST_F(AssembleCommandTest, AScriptThatCannotStartSaysSo) {
    TExternalBuild build(*Buffers, *Messages, Host);
    // An empty script path cannot be started: the status quotes the empty name and nothing is left
    // running.
    build.ScriptPath = "";
    build.Start();
    EXPECT_EQ(Host.LastStatus(), "Error Running \"\"");
    EXPECT_FALSE(build.Running());
}

TEST(Languages, FilesTakeTheFirstLanguageWhoseMasksMatch) {
    TLanguageTable table(nullptr);
    // prog.H goes to C++ like prog.c, and files that match no mask, including an empty name, get
    // Default.
    const struct {
        const char* file;
        const char* language;
    } cases[] = {{"prog.H", "C++"},        {"prog.c", "C++"},        {"unit.pas", "Pascal"},
                 {"/x/blink.asm", "HC11"}, {"notes.txt", "Default"}, {"README", "Default"},
                 {"", "Default"}};
    for (const auto& c : cases) {
        const TLanguage* language = table.ForFile(c.file);
        ASSERT_NE(language, nullptr) << c.file;
        EXPECT_EQ(language->Name, c.language) << c.file;
    }
    // The open filter lists "description|mask|" pairs, each closed by its own "|".
    EXPECT_EQ(table.OpenFilter(),
              "Source Files (*.asm)|*.asm|Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
}

TEST(Languages, Hc11KnowsEveryMnemonicAndColoursItsComments) {
    TLanguageTable table(nullptr);
    const TTextEditorMultiFileInfo& hc11 = table.ForFile("a.asm")->Settings;
    EXPECT_EQ(hc11.ReservedWords.Count(), 147); // rmb and the 146 mnemonics
    const TCharSet words = TCharSet::WordCharacters();
    // brclr in lower case and LDAA are both found; LDAAX is not, so a mnemonic must be followed by
    // a non-word character.
    EXPECT_NE(hc11.ReservedWords.Match("brclr $10", 0, words, false), nullptr);
    EXPECT_NE(hc11.ReservedWords.Match("LDAA", 0, words, false), nullptr);
    EXPECT_EQ(hc11.ReservedWords.Match("LDAAX", 0, words, false), nullptr);
    // "*" starts a comment only in column 1, as in the "* demo" line of the clean-file test.
    EXPECT_EQ(hc11.LineCommentStart[0], "*");
    EXPECT_EQ(hc11.LineCommentColumn[0], 1);
    const TTextEditorMultiFileInfo& cpp = table.ForFile("a.cpp")->Settings;
    EXPECT_TRUE(cpp.CaseSensitive);
    EXPECT_EQ(cpp.ReservedWords.Match("#include <x>", 0, words, true)->Colours.Text, AquaColor);
}

} // namespace
} // namespace corvid::testing
