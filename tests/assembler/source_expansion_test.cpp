// INCLUDE files and compatibility-mode macros: what they assemble to, where their messages are
// placed, and how the listing shows them. Included files are real files in a temporary
// directory.

#include "assembler/merged_listing.h"
#include "assembler_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace corvid {
namespace {

namespace fs = std::filesystem;
using testing::AssembleText;

// Creates missing parent directories first, so nested paths such as lib/deeper/next.inc can be
// written directly.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets a fresh temporary directory. Assemble names the main source main.asm inside it,
// so includes resolve beside that path whether or not main.asm exists on disk.
class SourceExpansion : public ::testing::Test {
protected:
    testing::TempDirectory Directory;

    fs::path At(const std::string& name) const { return Directory.Path / name; }
    // The main source, as if read from main.asm in the directory.
    testing::AsmResult Assemble(const std::string& source, bool compatibilityMode = false,
                                const std::vector<std::string>& includeDirectories = {}) {
        return AssembleText(source, compatibilityMode, At("main.asm").string(), includeDirectories);
    }
};

TEST_F(SourceExpansion, IncludedFilesAreFoundBesideTheSourceThenAlongTheSearchPath) {
    WriteFile(At("beside.inc"), " NOP\n");
    WriteFile(At("lib/beside.inc"), " DECA\n"); // hidden by the one beside the source
    WriteFile(At("lib/onpath.inc"), " DECA\n");
    WriteFile(At("lib/deeper/relative.inc"), " INCLUDE \"next.inc\"\n");
    WriteFile(At("lib/deeper/next.inc"), " ABA\n"); // beside the file that includes it
    const std::string lib = At("lib").string();
    struct Case {
        const char* Source;
        std::vector<std::string> Directories;
        bool Compatibility;
        const char* Code;
    };
    const Case cases[] = {
        {" INCLUDE \"beside.inc\"", {}, false, "01"},
        {" INCLUDE beside.inc", {}, false, "01"},
        {"#include \"beside.inc\"", {}, false, "01"},
        {"   #include \"beside.inc\"", {}, true, "01"},
        {" include \"beside.inc\" ; a comment", {}, false, "01"},
        {" INCLUDE \"beside.inc\" the rest is a comment", {lib}, true, "01"},
        {" INCLUDE \"onpath.inc\"", {lib}, false, "4A"},
        {" INCLUDE onpath.inc", {lib + "/"}, false, "4A"},
        {" INCLUDE \"deeper/relative.inc\"", {At("nothing").string(), lib}, false, "1B"},
        {" NOP\nHERE INCLUDE \"onpath.inc\"\n BRA HERE", {lib}, false, "014A20FD"},
    };
    for (const Case& c : cases) {
        const auto result = Assemble(c.Source, c.Compatibility, c.Directories);
        EXPECT_TRUE(result.Success) << c.Source << ": " << result.FirstMessage();
        EXPECT_EQ(result.Code(), c.Code) << c.Source;
    }
}

TEST_F(SourceExpansion, AnIncludeThatCannotBeExpandedIsAnErrorAtItsLine) {
    WriteFile(At("self.inc"), " NOP\n INCLUDE \"other.inc\"\n");
    WriteFile(At("other.inc"), "\n\n INCLUDE self.inc\n");
    WriteFile(At("main.asm"), " INCLUDE \"main.asm\"\n");
    const std::string other = At("other.inc").string();
    struct Case {
        const char* Source;
        const char* Message;
        std::string File; // of the message; empty for the main source
        int Line, Column, Length;
    };
    // Each error spans the INCLUDE keyword: column 2 for 7 characters, or column 3 behind two
    // blanks. Only the cycle through other.inc is placed in another file.
    const Case cases[] = {
        {" NOP\n  INCLUDE \"missing.inc\"", "Error:Include file \"missing.inc\" not found", "", 2,
         3, 7},
        {" INCLUDE \"main.asm\"", "Error:\"main.asm\" includes itself", "", 1, 2, 7},
        {" INCLUDE \"self.inc\"", "Error:\"self.inc\" includes itself", other, 3, 2, 7},
        {" INCLUDE \"open.inc", "Error:INCLUDE without closing quote", "", 1, 2, 7},
        {" INCLUDE", "Error:INCLUDE needs a file name", "", 1, 2, 7},
        {" INCLUDE \"self.inc\" NOP", "Error:Unexpected text after the INCLUDE file name", "", 1, 2,
         7},
    };
    for (const Case& c : cases) {
        const auto result = Assemble(c.Source);
        EXPECT_FALSE(result.Success) << c.Source;
        ASSERT_EQ(result.Messages.size(), 1u) << c.Source;
        const testing::AsmMessage& message = result.Messages[0];
        EXPECT_EQ(message.Text, c.Message) << c.Source;
        EXPECT_EQ(message.File, c.File) << c.Source;
        EXPECT_EQ(message.Line, c.Line) << c.Source;
        EXPECT_EQ(message.Column, c.Column) << c.Source;
        EXPECT_EQ(message.Length, c.Length) << c.Source;
    }
}

TEST_F(SourceExpansion, IncludesNestUpTo32Deep) {
    // file1.inc includes file2.inc, and so on; the last holds a NOP.
    const auto chain = [&](int files) {
        // Writes file1.inc to fileN.inc, each including the next and the last holding the NOP.
        // chain(33) rewrites the same names, so file32.inc then includes file33.inc.
        for (int index = 1; index < files; ++index)
            WriteFile(At("file" + std::to_string(index) + ".inc"),
                      " INCLUDE file" + std::to_string(index + 1) + ".inc\n");
        WriteFile(At("file" + std::to_string(files) + ".inc"), " NOP\n");
        return Assemble(" INCLUDE file1.inc");
    };
    const auto deepest = chain(32);
    EXPECT_TRUE(deepest.Success) << deepest.FirstMessage();
    EXPECT_EQ(deepest.Code(), "01");
    const auto tooDeep = chain(33);
    EXPECT_FALSE(tooDeep.Success);
    EXPECT_EQ(tooDeep.FirstMessage(), "Error:INCLUDE nested deeper than 32 files");
    ASSERT_FALSE(tooDeep.Messages.empty());
    // The 33rd file is refused where it is named, inside file32.inc.
    EXPECT_EQ(tooDeep.Messages[0].File, At("file32.inc").string());
}

TEST_F(SourceExpansion, MessagesAndInfosOfAnIncludedFileNameItsFileAndLine) {
    // After the first tab, LDAA fills columns 3 to 6 and the second tab 7 and 8, so UNKNOWN starts
    // at column 9.
    WriteFile(At("code.inc"), "; the code\n\tLDAA\tUNKNOWN\n");
    const auto result = Assemble(" ORG $100\n NOP\n INCLUDE \"code.inc\"\n NOP");
    ASSERT_EQ(result.Messages.size(), 1u);
    const testing::AsmMessage& message = result.Messages[0];
    EXPECT_EQ(message.Text, "Error:Undeclared identifier");
    EXPECT_EQ(message.File, At("code.inc").string());
    EXPECT_EQ(message.Line, 2);
    EXPECT_EQ(message.Column, 9); // the tabs are two columns each, as the editor shows them

    WriteFile(At("code.inc"), "; the code\n LDAA #1\n");
    const auto placed = Assemble(" ORG $100\n NOP\n INCLUDE \"code.inc\"\n NOP");
    ASSERT_TRUE(placed.Success) << placed.FirstMessage();
    // The instruction lines as sent: the included one in its own file's line 2.
    const std::vector<std::pair<int, int>> instructions{{2, 0x100}, {2, 0x101}, {4, 0x103}};
    EXPECT_EQ(placed.InstructionLines, instructions);
    std::vector<std::string> files;
    // Only lines with a source line number of 1 or more are kept; header lines carry -1.
    for (const testing::AsmListingLine& line : placed.Listing)
        if (line.Line >= 1)
            files.push_back(line.File);
    const std::vector<std::string> expectedFiles{"", At("code.inc").string(), ""};
    EXPECT_EQ(files, expectedFiles); // NOP, LDAA, NOP
}

TEST_F(SourceExpansion, AMacroWithParametersAndLocalLabelsAssemblesByteForByte) {
    // \1 and \2 are the invocation's parameters, and \@ is a number unique to each expansion, so
    // the two DELAY calls declare W_001 and W_002 without clashing. In BYTES, \1\2\3 join into one
    // operand, with missing parameters empty: 1,2 gives FCB 12. Text after the parameters, as in
    // wait five, is a comment, and endm is accepted in lower case.
    const std::string source = "* waits, then stores\n"
                               "DELAY MACRO\n"
                               " LDAA #\\1\n"
                               "W\\@ DECA\n"
                               " BNE W\\@\n"
                               " STAA \\2\n"
                               " ENDM\n"
                               "BYTES MACRO\n"
                               " FCB \\1\\2\\3\n"
                               " endm\n"
                               " ORG $100\n"
                               "START DELAY 5,$1000 wait five\n"
                               " DELAY 3,$20\n"
                               " BYTES 1,2\n"
                               " BYTES 7\n";
    THC11Assembler assembler;
    const auto result = AssembleText(assembler, source, true);
    ASSERT_TRUE(result.Success) << result.FirstMessage();
    // $100 LDAA #5; $102 W_001 DECA; $103 BNE W_001 (back 3 from $105); $105 STAA $1000
    // extended; $108 LDAA #3; $10A W_002 DECA; $10B BNE W_002; $10D STAA $20 direct;
    // FCB 12; FCB 7.
    EXPECT_EQ(result.Code(), "86054A26FDB7100086034A26FD97200C07");
    ASSERT_NE(assembler.FindLabel("START"), nullptr);
    EXPECT_EQ(assembler.FindLabel("START")->Address, 0x100);
    ASSERT_NE(assembler.FindLabel("W_002"), nullptr);
    EXPECT_EQ(assembler.FindLabel("W_002")->Address, 0x10A);
    // Lines of an expansion are placed at their invocation.
    const std::vector<std::pair<int, int>> instructions{{12, 0x100}, {12, 0x102}, {12, 0x103},
                                                        {12, 0x105}, {13, 0x108}, {13, 0x10A},
                                                        {13, 0x10B}, {13, 0x10D}};
    EXPECT_EQ(result.InstructionLines, instructions);
}

TEST_F(SourceExpansion, MacrosAreOnlyExpandedInCompatibilityMode) {
    // Without compatibility mode the MACRO block is not taken as a definition, so the source
    // fails.
    const auto result = Assemble("TWICE MACRO\n NOP\n ENDM\n TWICE");
    EXPECT_FALSE(result.Success);
}

TEST_F(SourceExpansion, AMacroThatCannotBeExpandedIsAnErrorAtItsLine) {
    struct Case {
        const char* Source;
        const char* Message;
        int Line, Column, Length;
    };
    const Case cases[] = {
        {" NOP\nOPEN MACRO\n NOP\n", "Error:MACRO without ENDM", 2, 6, 5},
        {"LOOP MACRO\n LOOP\n ENDM\n NOP\n  LOOP",
         "Error:Macro expansions nested deeper than 32 (in macro LOOP, line 2)", 5, 3, 4},
        {" MACRO\n NOP\n ENDM", "Error:MACRO needs a name in the label field", 1, 2, 5},
        {" NOP\n ENDM", "Error:ENDM without MACRO", 2, 2, 4},
        {"M MACRO\n ENDM\nM MACRO\n ENDM", "Error:Macro \"M\" defined twice", 3, 3, 5},
        // A message about an expanded line is placed at the invocation and names the macro
        // line.
        {"LOAD MACRO\n NOP\n LDAA \\1\n ENDM\n\n LOAD UNKNOWN",
         "Error:Undeclared identifier (in macro LOAD, line 3)", 6, 2, 4},
    };
    for (const Case& c : cases) {
        const auto result = Assemble(c.Source, true);
        EXPECT_FALSE(result.Success) << c.Source;
        ASSERT_FALSE(result.Messages.empty()) << c.Source;
        const testing::AsmMessage& message = result.Messages[0];
        EXPECT_EQ(message.Text, c.Message) << c.Source;
        EXPECT_EQ(message.File, "") << c.Source;
        EXPECT_EQ(message.Line, c.Line) << c.Source;
        EXPECT_EQ(message.Column, c.Column) << c.Source;
        EXPECT_EQ(message.Length, c.Length) << c.Source;
    }
}

// The merged listing shows a macro definition as source with an empty code column. The invocation
// line is followed by its expanded lines with parameters replaced, and the included file's lines
// follow its INCLUDE line.
TEST_F(SourceExpansion, TheListingShowsExpansionsAfterTheirInvocationAndIncludedLines) {
    WriteFile(At("part.inc"), "* part\n ABA\n");
    const std::string source = "TWO MACRO\n LDAA #\\1\n LDAB #\\2\n ENDM\n ORG $100\n TWO 1,2\n"
                               " INCLUDE \"part.inc\"\n NOP";
    THC11Assembler assembler;
    assembler.CompatibilityMode = true;
    const TSourceFile lines = TSourceFile::FromBytes(source, 2);
    std::vector<std::string> listing;
    TMergedListing merger(assembler.AssembledLines(),
                          [&](const std::string& line) { listing.push_back(line); });
    const bool succeeded = assembler.Assemble(
        TAsmSource(lines, At("main.asm").string()), [](const TS19Records&) {}, nullptr,
        [&](TAsmInfoKind kind, int, const TAsmInfoData& data) {
            if (kind == TAsmInfoKind::Listing)
                merger.AddListing(data.ListedLine, data.Text);
            else if (kind == TAsmInfoKind::EndOfCode)
                merger.EndOfCode();
        });
    ASSERT_TRUE(succeeded);
    // Thirty blanks for the code column and one to separate it from the source text.
    const std::string code(31, ' ');
    const auto withCode = [](std::string bytes, const std::string& line) {
        bytes.resize(30, ' ');
        return bytes + " " + line;
    };
    const std::vector<std::string> expected{
        "",
        "**********************************   Code   **********************************",
        "",
        code + "TWO MACRO",
        code + " LDAA #\\1",
        code + " LDAB #\\2",
        code + " ENDM",
        code + " ORG $100",
        code + " TWO 1,2",
        withCode("Addr:0100 Op: 86 01", " LDAA #1"),
        withCode("Addr:0102 Op: C6 02", " LDAB #2"),
        code + " INCLUDE \"part.inc\"",
        code + "* part",
        withCode("Addr:0104 Op: 1B", " ABA"),
        code, // the empty line after the file's last line end
        withCode("Addr:0105 Op: 01", " NOP"),
    };
    // Lines after the expected ones are allowed and not compared.
    ASSERT_GE(listing.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + expected.size()),
              expected);
}

} // namespace
} // namespace corvid
