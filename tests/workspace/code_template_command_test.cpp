#include "workspace/code_template_command.h"

#include "editor/text_editor.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

namespace corvid::testing {
namespace {

TTextEditorTemplate* NewTemplate(const std::string& name, const std::string& description,
                                 const std::string& text, const std::string& files = "*.*") {
    auto* codeTemplate = new TTextEditorTemplate;
    codeTemplate->Name = name;
    codeTemplate->Description = description;
    codeTemplate->Text = text;
    codeTemplate->FileMask = files;
    return codeTemplate;
}

TEST(CodeTemplateChoice, TheLastTemplateThatAgreesWithTheWordIsSelected) {
    TObjectList<TTextEditorTemplate> templates;
    templates.Add(NewTemplate("lda", "Load A", ""));
    templates.Add(NewTemplate("", "No shortcut", ""));
    templates.Add(NewTemplate("ldx", "Load X", ""));
    templates.Add(NewTemplate("sub", "Subroutine", ""));
    const std::vector<TTextEditorTemplate*> offered = TemplatesForFile(templates, "a.asm");
    const struct {
        const char* word;
        int selected;
    } cases[] = {
        {"ld", 2},   // both agree: the later one
        {"LD", 2},   // letters in either case
        {"lda", 0},  // only lda agrees
        {"ldaa", 0}, // over the length of the shorter
        {"l", 2},    //
        {"s", 3},    //
        {"xyz", 0},  // none agrees: the first
        {"", 0},     // no word: the first; the template without shortcut never agrees
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreselectedTemplate(offered, c.word), c.selected) << c.word;
}

TEST(CodeTemplateChoice, OnlyTheTemplatesForTheFileAreOffered) {
    TObjectList<TTextEditorTemplate> templates;
    templates.Add(NewTemplate("a", "Assembly", "", "*.asm;*.s"));
    templates.Add(NewTemplate("c", "C", "", "*.c;*.h"));
    templates.Add(NewTemplate("x", "Any", "", "*.*"));
    const auto descriptions = [&](const std::string& fileName) {
        std::vector<std::string> found;
        for (const TTextEditorTemplate* codeTemplate : TemplatesForFile(templates, fileName))
            found.push_back(codeTemplate->Description);
        return found;
    };
    EXPECT_EQ(descriptions("/p/prog.ASM"), (std::vector<std::string>{"Assembly", "Any"}));
    EXPECT_EQ(descriptions("/p/main.c"), (std::vector<std::string>{"C", "Any"}));
}

// The command on a real editor inside the workspace, with the popup and the parameter dialog
// answered by the scripted host.
class CodeTemplateCommandTest : public WorkspaceFixture {
protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        TObjectList<TTextEditorTemplate>& templates = Model->Templates();
        templates.Add(NewTemplate("lda", "Load A", "LDAA #0"));
        templates.Add(NewTemplate("ldx", "Load X", "LDX #$cursor$0"));
        TTextEditorTemplate* sub = NewTemplate("sub", "Subroutine", "$Param$ NOP\r RTS");
        sub->ParameterPrompt = "Name";
        sub->DefaultParameter = "SUBR";
        templates.Add(sub);
        templates.Add(NewTemplate("inc", "C include", "#include", "*.c"));
    }
    void Open(const std::string& text, int line, int column, const std::string& name = "prog.asm") {
        ASSERT_NE(Model->Buffers().OpenAndShow(Write(name, text)), nullptr);
        Editor.MoveCaret(line, column);
        Host.Statuses.clear();
    }
    TTextEditorTemplate& Sub() { return *Model->Templates()[2]; }
    bool Run() { return Model->Commands().Run("Editor.CodeTemplates"); }
};

TEST_F(CodeTemplateCommandTest, ATemplateWithoutParameterReplacesTheTypedShortcutAtOnce) {
    Open(" ld", 0, 3);
    Host.TemplateChoices.push_back(1);
    ASSERT_TRUE(Run());
    ASSERT_EQ(Host.TemplatePopups.size(), 1u);
    EXPECT_EQ(Host.TemplatePopups[0].Descriptions,
              (std::vector<std::string>{"Load A", "Load X", "Subroutine"}))
        << "the C template is not for this file";
    EXPECT_EQ(Host.TemplatePopups[0].Selected, 1) << "'ld' agrees with lda and ldx: the later";
    EXPECT_TRUE(Host.ParameterDialogs.empty());
    EXPECT_EQ(Text(), " LDX #0");
    EXPECT_EQ(Editor.CaretColumn(), 6) << "at the template's caret mark";
    EXPECT_EQ(Host.Statuses, (std::vector<std::string>{"Code Template", "Code Template Inserted"}));
    Editor.Undo();
    EXPECT_EQ(Text(), " ld") << "the deletion and the expansion are one undo step";
}

TEST_F(CodeTemplateCommandTest, TheParameterIsAskedForAndRemembered) {
    Open("", 0, 0);
    Host.TemplateChoices = {2, 2};
    Host.TemplateParameters = {"PRINT", "SHOW"};
    ASSERT_TRUE(Run());
    EXPECT_EQ(Text(), "PRINT NOP\n RTS");
    EXPECT_EQ(Sub().Parameter, "PRINT");
    Editor.MoveCaret(1, 4);
    Editor.KeyDown(TEditorKey::Enter);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Host.ParameterDialogs,
              (std::vector<std::vector<std::string>>{
                  {"Subroutine Parameters", "Name", "SUBR"},  // the default at first
                  {"Subroutine Parameters", "Name", "PRINT"}, // then the last entry
              }));
    EXPECT_EQ(Text(), "PRINT NOP\n RTS\n SHOW NOP\n  RTS");
}

TEST_F(CodeTemplateCommandTest, CancellingThePopupOrTheParameterInsertsNothing) {
    Open(" su", 0, 3);
    Host.TemplateChoices = {std::nullopt, 2};
    Host.TemplateParameters = {std::nullopt};
    ASSERT_TRUE(Run());
    EXPECT_EQ(Host.LastStatus(), "Code Template Canceled");
    EXPECT_EQ(Host.TemplatePopups[0].Selected, 2);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Host.LastStatus(), "Code Template Canceled");
    EXPECT_EQ(Sub().Parameter, "") << "a cancelled entry is not remembered";
    EXPECT_EQ(Text(), " su");
    EXPECT_FALSE(Editor.File().Modified());
}

TEST_F(CodeTemplateCommandTest, AReadOnlyBufferKeepsItsText) {
    Open(" ld", 0, 3);
    TTextEditorOptions options = Editor.Options();
    options.Modifiable = false;
    Editor.SetOptions(options);
    Host.TemplateChoices.push_back(0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Text(), " ld");
    EXPECT_EQ(Host.LastStatus(), "Code Template Canceled");
}

// Only what was typed of the shortcut goes: from the word's start up to the caret, when it is
// the start of the shortcut and no longer than it.
TEST_F(CodeTemplateCommandTest, OnlyTheTypedStartOfTheShortcutIsReplaced) {
    const struct {
        const char* line;
        int caret;
        const char* result;
    } cases[] = {
        {" LD", 3, " LDAA #0"},       // letters in either case
        {" lda", 4, " LDAA #0"},      // the whole shortcut
        {" ldaa", 5, " ldaaLDAA #0"}, // longer than the shortcut
        {" lq", 3, " lqLDAA #0"},     // not its start
        {" ldq", 2, " LDAA #0dq"},    // up to the caret only
        {" ld", 1, " LDAA #0ld"},     // at the word's start nothing was typed
        {" x ld", 2, " xLDAA #0 ld"}, // another word
        {" ld ", 4, " ld LDAA #0"},   // after the word: no word at the caret
    };
    int number = 0;
    for (const auto& c : cases) {
        Open(c.line, 0, c.caret, "case" + std::to_string(++number) + ".asm");
        Host.TemplateChoices.push_back(0);
        ASSERT_TRUE(Run());
        EXPECT_EQ(Text(), c.result) << c.line << " caret " << c.caret;
    }
}

} // namespace
} // namespace corvid::testing
