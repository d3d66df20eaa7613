/*
 * Checks the template reader on plain text and the workspace's loading of template files.
 * ReadTemplateText is fed text directly: one case checks that every field of a well-formed file,
 * blanks and CR line ends included, reaches the TTextEditorTemplate as written. A table of faulty
 * texts checks that each throws ETemplateFileError carrying the line at fault and a message that
 * starts with "Line" and that number. The fixture tests go through the workspace instead: a faulty
 * file is reported to the host by name and line and leaves the loaded templates untouched, and a
 * configuration's own template list wins over the template file.
 */
#include "workspace/template_file.h"

#include "workspace/workspace.h"
#include "workspace_fixture.h"

namespace corvid::testing {
namespace {

TEST(TemplateFile, EveryFieldIsKeptExactly) {
    // The input mixes CRLF and LF line ends and ends without a final newline. "#" lines and blank
    // lines are skipped, and each "|" line adds one body line with that first "|" dropped, so "||"
    // gives a body line that starts with "|" and the "#" after it is text.
    const std::vector<TTextEditorTemplate> read =
        ReadTemplateText("# a comment\r\n"
                         "\r\n"
                         "template sub\r\n"
                         "description A  subroutine \r\n"
                         "files *.asm;*.s\r\n"
                         "parameter Name & purpose\r\n"
                         "default SUBR\r\n"
                         "variables off\r\n"
                         "|$Param$\tNOP  \r\n"
                         "|\r\n"
                         "|| # not a comment\r\n"
                         "end\r\n"
                         "template\n"
                         "description No shortcut, no body\n"
                         "end");
    ASSERT_EQ(read.size(), 2u);
    const TTextEditorTemplate& sub = read[0];
    EXPECT_EQ(sub.Name, "sub");
    EXPECT_EQ(sub.Description, "A  subroutine ") << "blanks are part of the value";
    EXPECT_EQ(sub.FileMask, "*.asm;*.s");
    EXPECT_EQ(sub.ParameterPrompt, "Name & purpose");
    EXPECT_EQ(sub.DefaultParameter, "SUBR");
    EXPECT_EQ(sub.Parameter, "") << "no value entered yet";
    EXPECT_FALSE(sub.ExpandVariables);
    // Worked: the body lines "$Param$\tNOP  ", "" and "| # not a comment" joined by CR give two
    // CRs in a row; the CR of each CRLF ending is gone, while the trailing blanks stay.
    EXPECT_EQ(sub.Text, "$Param$\tNOP  \r\r| # not a comment") << "lines joined by CR";
    const TTextEditorTemplate& bare = read[1];
    // With no name, "files" or "variables" given, the name stays empty, the mask is "*.*" and
    // variables are on.
    EXPECT_EQ(bare.Name, "");
    EXPECT_EQ(bare.FileMask, "*.*");
    EXPECT_TRUE(bare.ExpandVariables);
    EXPECT_EQ(bare.Text, "");
}

TEST(TemplateFile, AFaultyFileIsRejectedAtItsLine) {
    const std::string good = "template a\ndescription A\n|x\nend\n";
    const struct {
        std::string text;
        int line;
        const char* problem;
    } cases[] = {
        {"|x\n", 1, "expected \"template\""},
        {good + "description B\n", 5, "expected \"template\""},
        {"template a\ndescription A\nnote x\nend\n", 3, "unknown field \"note\""},
        {"template a\ndescription A\ndescription B\nend\n", 3, "given twice"},
        {"template a\n|x\nend\n", 3, "has no description"},
        {"template a\ndescription A\nvariables yes\nend\n", 3, "\"on\" or \"off\""},
        {"template a\ndescription A\n|x\nfiles *.c\nend\n", 4, "comes after the body"},
        {"template a\ndescription A\ndefault X\nend\n", 4, "no \"parameter\""},
        {"template a\ndescription A\n|x\x01y\nend\n", 3, "control character"},
        {"template a\ndescription A\n|x\n", 1, "has no \"end\""},
        {"template a\ndescription A\ntemplate b\nend\n", 3, "no \"end\" before the next"},
        {"template a\ndescription A\nend x\nend\n", 3, "unknown field \"end\""},
    };
    // Each text must throw; a reader that returns counts as a failure, and the message must both
    // name the problem and start with "Line" and the number.
    for (const auto& c : cases) {
        try {
            ReadTemplateText(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ETemplateFileError& error) {
            EXPECT_EQ(error.Line, c.line) << c.text;
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.problem)) << c.text;
            EXPECT_THAT(error.what(), ::testing::StartsWith("Line " + std::to_string(c.line)));
        }
    }
}

// Descriptions lists the workspace's templates in their order, so a test can see whose templates
// are loaded.
class TemplateFileLoadTest : public WorkspaceFixture {
protected:
    std::vector<std::string> Descriptions() {
        std::vector<std::string> found;
        for (const TTextEditorTemplate* codeTemplate : Model->Templates())
            found.push_back(codeTemplate->Description);
        return found;
    }
};

TEST_F(TemplateFileLoadTest, AFaultyFileIsReportedByNameAndLineAndChangesNothing) {
    Model->LoadTemplateFile(Write("good.txt", "template a\ndescription A\n|x\nend\n"));
    const std::string bad = Write("bad.txt", "template b\ndescription B\n|y\nend\nend\n");
    Model->LoadTemplateFile(bad);
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_EQ(Host.Errors[0], "Error: \"" + bad +
                                  "\", Line 5: expected \"template\" and its "
                                  "shortcut name, found \"end\"");
    EXPECT_EQ(Descriptions(), std::vector<std::string>{"A"}) << "all or nothing";
    Model->LoadTemplateFile((Dir / "missing.txt").string());
    EXPECT_EQ(Host.Errors.size(), 2u);
    EXPECT_EQ(Descriptions(), std::vector<std::string>{"A"});
    // The fixture's TearDown expects no errors, so the two expected ones are cleared here.
    Host.Errors.clear();
}

// The template file gives the templates of a first start; a configuration file that holds a
// template list, even an empty one, brings its own.
TEST_F(TemplateFileLoadTest, AConfigurationKeepsItsOwnTemplates) {
    const std::string defaults = Write("templates.txt", "template a\ndescription A\n|x\nend\n");
    Model->LoadTemplateFile(defaults);
    // Clearing before saving makes the configuration hold a template list that is empty.
    Model->Templates().Clear();
    const std::string configuration = (Dir / "default.cfg").string();
    Model->SaveDefaultConfiguration(configuration);
    Model->LoadTemplateFile(defaults);
    ASSERT_EQ(Descriptions(), std::vector<std::string>{"A"});
    // The configuration replaces the "A" loaded from the template file with its own empty list.
    Model->LoadDefaultConfiguration(configuration);
    EXPECT_TRUE(Descriptions().empty());
}

} // namespace
} // namespace corvid::testing
