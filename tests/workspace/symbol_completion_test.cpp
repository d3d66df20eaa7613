#include "workspace/symbol_completion.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

namespace corvid::testing {
namespace {

// Symbol completion through the command, on a real editor inside the workspace; the popup's
// keys are pressed by the scripted host.
class SymbolCompletionTest : public WorkspaceFixture {
protected:
    void Open(const std::string& text, int line, int column) {
        ASSERT_NE(Model->Buffers().OpenAndShow(Write("complete.asm", text)), nullptr);
        Editor.MoveCaret(line, column);
        Host.Statuses.clear();
    }
    const TTextEditorHighlightWordHelper& Highlight() const {
        for (int index = 0; index < Editor.Helpers.Count(); ++index)
            if (const auto* helper =
                    dynamic_cast<const TTextEditorHighlightWordHelper*>(Editor.Helpers[index]))
                return *helper;
        throw std::logic_error("no highlight helper");
    }
    // Where the highlight stands, or "none".
    std::string Highlighted() const {
        const TTextEditorHighlightWordHelper& highlight = Highlight();
        if (!highlight.Active())
            return "none";
        return std::to_string(highlight.Line) + ":" + std::to_string(highlight.StartColumn) + "-" +
               std::to_string(highlight.EndColumn);
    }
    // Runs the command with the popup pressing these keys, and records the candidate and the
    // highlight after opening and after each key.
    std::vector<std::string> Complete(const std::string& keys) {
        std::vector<std::string> seen;
        Host.SymbolCompletionPopup = [&](TSymbolCompletion& completion) {
            seen.push_back(completion.Candidate() + " @" + Highlighted());
            for (const char key : keys) {
                switch (key) {
                case 'u':
                    completion.Up();
                    break;
                case 'd':
                    completion.Down();
                    break;
                case 'h':
                    completion.Home();
                    break;
                case 'e':
                    return completion.Enter();
                case 'x':
                    return completion.Escape();
                }
                seen.push_back(completion.Candidate() + " @" + Highlighted());
            }
        };
        EXPECT_TRUE(Model->Commands().Run("Editor.SymbolCompletion"));
        return seen;
    }
};

TEST_F(SymbolCompletionTest, UpAndDownWalkTheWordsThatStartWithTheOneAtTheCaret) {
    Open(" LDAA COUNTER\n ADDA CONST\n STAA CO\n LDAB COLD\n LDAB SCORE\n", 2, 8);
    EXPECT_EQ(Complete("uuddddhx"),
              (std::vector<std::string>{
                  "CONST @1:6-10",   // opening looks back first
                  "COUNTER @0:6-12", // further back
                  "COUNTER @0:6-12", // nothing before it: it stays
                  "CONST @1:6-10",   // and down again
                  "CO @2:6-7",       // the word itself
                  "COLD @3:6-9",     // SCORE holds CO, but not at a word start
                  "COLD @3:6-9",     // nothing after it
                  "CO @none",        // Home: the word at the caret
              }));
    EXPECT_EQ(Host.Statuses,
              (std::vector<std::string>{"Symbol Completion", "Symbol Completion Canceled"}));
    EXPECT_EQ(Text(), " LDAA COUNTER\n ADDA CONST\n STAA CO\n LDAB COLD\n LDAB SCORE\n");
    EXPECT_EQ(Highlighted(), "none");
}

TEST_F(SymbolCompletionTest, EnterPutsTheCandidateInPlaceOfTheWordAsOneUndoStep) {
    Open(" LDAA COUNTER\n ADDA CONST\n STAA CO\n", 2, 7); // the caret inside the word
    Complete("ue");
    EXPECT_EQ(Text(), " LDAA COUNTER\n ADDA CONST\n STAA COUNTER\n");
    EXPECT_EQ(Editor.CaretLine(), 2);
    EXPECT_EQ(Editor.CaretColumn(), 13) << "the caret follows the inserted word";
    EXPECT_EQ(Host.LastStatus(), "Symbol Completed");
    EXPECT_EQ(Highlighted(), "none");
    Editor.Undo();
    EXPECT_EQ(Text(), " LDAA COUNTER\n ADDA CONST\n STAA CO\n") << "one undo step";
}

TEST_F(SymbolCompletionTest, AWordWithNoOtherOccurrenceCompletesToItself) {
    Open(" LDAA COUNT\n STAA LONELY\n", 1, 11);
    EXPECT_EQ(Complete("ude").front(), "LONELY @none");
    EXPECT_EQ(Text(), " LDAA COUNT\n STAA LONELY\n");
    EXPECT_FALSE(Editor.File().Modified()) << "nothing changed, so nothing is to be saved";
    EXPECT_EQ(Host.LastStatus(), "Symbol Completed");
}

TEST_F(SymbolCompletionTest, AReadOnlyBufferKeepsItsText) {
    Open(" LDAA COUNT\n STAA CO\n", 1, 8);
    TTextEditorOptions options = Editor.Options();
    options.Modifiable = false;
    Editor.SetOptions(options);
    EXPECT_EQ(Complete("e").front(), "COUNT @0:6-10");
    EXPECT_EQ(Text(), " LDAA COUNT\n STAA CO\n");
    EXPECT_EQ(Host.LastStatus(), "Symbol Completion Canceled");
}

// At column 0 the search back starts at the end of the line above.
TEST_F(SymbolCompletionTest, AWordAtTheStartOfALineLooksBackIntoTheLinesAbove) {
    Open("LOOP1 DECB\nLOOP BNE LOOP1\n", 1, 0);
    EXPECT_EQ(Complete("x").front(), "LOOP1 @0:0-4");
}

TEST_F(SymbolCompletionTest, APopupClosedWithoutAnAnswerCancels) {
    Open(" LDAA COUNT\n STAA CO\n", 1, 8);
    Complete("");
    EXPECT_EQ(Host.LastStatus(), "Symbol Completion Canceled");
    EXPECT_EQ(Highlighted(), "none");
    EXPECT_EQ(Text(), " LDAA COUNT\n STAA CO\n");
}

} // namespace
} // namespace corvid::testing
