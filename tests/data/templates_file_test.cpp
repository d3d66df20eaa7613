// Corvid's own code templates, templates.txt: each one is typed into a real editor as Ctrl+J
// types it and the result goes through Corvid's assembler, which must take it without a word.

#include "assembler/assembler_fixture.h"
#include "editor/text_editor.h"
#include "foundation/text_search.h"
#include "workspace/template_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvid {
namespace {

const std::string TemplateFileName = CORVID_SOURCE_DIR "/data/templates.txt";
const TTemplateMoment Moment{"13.12.2026", "20:30"};

// The editor's lines joined with LF.
std::string Text(const TTextEditor& editor) {
    std::string text;
    for (int line = 0; line < editor.File().LineCount(); ++line)
        text += std::string(editor.File().LineText(line)) + "\n";
    return text;
}

// The template typed into an empty assembly file with its default parameter, after the
// templates it calls.
std::string Typed(const std::vector<const TTextEditorTemplate*>& templates, bool autoIndent) {
    TTextEditor editor;
    TTextEditorOptions options = editor.Options();
    options.AutoIndent = autoIndent;
    editor.SetOptions(options);
    editor.File().FileName = "/home/student/prog.asm";
    for (const TTextEditorTemplate* shipped : templates) {
        TTextEditorTemplate codeTemplate = *shipped;
        codeTemplate.Parameter = codeTemplate.DefaultParameter;
        // Each on a line of its own, from column 1, where a student would type it.
        const int last = editor.File().LineCount() - 1;
        const int end = static_cast<int>(editor.File().LineText(last).size());
        if (end > 0)
            editor.SplitLine(last, end);
        editor.MoveCaret(editor.File().LineCount() - 1, 0);
        ExpandTemplate(codeTemplate, editor, Moment);
    }
    return Text(editor);
}

class ShippedTemplates : public ::testing::Test {
protected:
    std::vector<TTextEditorTemplate> Templates = ReadTemplateFile(TemplateFileName);

    const TTextEditorTemplate& Named(const std::string& name) const {
        const auto found = std::find_if(Templates.begin(), Templates.end(),
                                        [&](const auto& t) { return t.Name == name; });
        if (found == Templates.end())
            throw std::runtime_error("no template " + name);
        return *found;
    }
};

TEST_F(ShippedTemplates, OfferWhatAStudentNeedsForAssemblyFiles) {
    std::set<std::string> names;
    for (const TTextEditorTemplate& codeTemplate : Templates) {
        EXPECT_TRUE(names.insert(codeTemplate.Name).second) << "twice: " << codeTemplate.Name;
        EXPECT_EQ(MatchesMaskList("prog.asm", codeTemplate.FileMask), 1) << codeTemplate.Name;
        EXPECT_EQ(MatchesMaskList("main.c", codeTemplate.FileMask), -1) << codeTemplate.Name;
    }
    for (const char* name :
         {"sub", "loop", "delay", "isr", "scichar", "scistr", "text", "equ", "prog"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

// Every template, typed with auto-indent on and off, assembles without any message; a label
// pushed out of column 1 by the indentation would not.
TEST_F(ShippedTemplates, AssembleCleanlyAsTyped) {
    // The templates that call a routine of another one.
    const std::map<std::string, std::string> calls{{"scistr", "scichar"}, {"vector", "isr"}};
    for (const TTextEditorTemplate& codeTemplate : Templates) {
        std::vector<const TTextEditorTemplate*> typed;
        if (const auto called = calls.find(codeTemplate.Name); called != calls.end())
            typed.push_back(&Named(called->second));
        typed.push_back(&codeTemplate);
        for (const bool autoIndent : {true, false}) {
            const std::string source = Typed(typed, autoIndent);
            const testing::AsmResult result = testing::AssembleText(source);
            EXPECT_TRUE(result.Success) << codeTemplate.Name << ":\n" << source;
            EXPECT_EQ(result.FirstMessage(), "")
                << codeTemplate.Name << (autoIndent ? "" : " without auto-indent") << ":\n"
                << source;
        }
    }
}

TEST_F(ShippedTemplates, KeepTheirColumnsWhenTyped) {
    EXPECT_EQ(Typed({&Named("sub")}, true),
              "; SUBR: what it does, what it takes and what it gives back\n"
              "SUBR\n"
              "        PSHX                    ; keep what it changes\n"
              "\n"
              "        PULX\n"
              "        RTS\n");
    EXPECT_EQ(Typed({&Named("scichar")}, true),
              "; SCIPUT: sends the character in A over the SCI (SCSR $102E, SCDR $102F)\n"
              "SCIPUT  TST     $102E           ; TDRE, bit 7 of SCSR: the transmitter is free\n"
              "        BPL     SCIPUT\n"
              "        STAA    $102F           ; SCDR: the character goes out\n"
              "        RTS\n");
}

// The SCI routine really sends: it waits for TDRE and writes SCDR.
TEST_F(ShippedTemplates, TheCharacterRoutineWaitsForTheTransmitter) {
    const testing::AsmResult result = testing::AssembleText(Typed({&Named("scichar")}, true));
    // TST $102E, BPL back to it, STAA $102F, RTS.
    EXPECT_EQ(result.Code(), "7D102E2AFBB7102F39");
}

} // namespace
} // namespace corvid
