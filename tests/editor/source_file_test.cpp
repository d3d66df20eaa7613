// Source read from disk without an editor has exactly the lines an editor buffer loads: the
// assembler run on the command line sees the lines and columns the IDE shows.

#include "editor/text_editor_file.h"
#include "parsing/source_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvid {
namespace {

// Copies the lines out in order, so they compare as plain strings with the editor buffer's lines.
std::vector<std::string> LinesOf(const TSourceLines& source) {
    std::vector<std::string> lines;
    for (int index = 0; index < source.LineCount(); ++index)
        lines.emplace_back(source.LineText(index));
    return lines;
}

// Every input is loaded three ways at four tab sizes: by the editor buffer, by FromBytes and from
// disk. Both source readers must give exactly the buffer's lines.
TEST(SourceFile, ReadsTheLinesAnEditorBufferLoads) {
    // 700 characters ending in a tab and blanks, twice over, covering long lines together with tab
    // expansion and trailing blanks.
    const std::string longLine = std::string(700, 'x') + "\t  ";
    const std::string inputs[] = {
        "",
        "\tLDAA\t#1\t; tab\n",
        "a\r\nb\rc\n\rd\n",
        "trailing   \nblanks \t\n",
        "control\x01\x02 bytes\x7f and \xe9 accents",
        longLine + "\n" + longLine,
    };
    // The process id in the directory name keeps concurrent runs of the test from sharing files.
    const auto directory = std::filesystem::temp_directory_path() /
                           ("corvid-source-file-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string fileName = (directory / "source.asm").string();
    for (const std::string& input : inputs) {
        // Binary mode writes CR and the high bytes unchanged, so the disk path sees the same bytes
        // as FromBytes.
        std::ofstream(fileName, std::ios::binary) << input;
        for (const int tabSize : {1, 2, 8, 16}) {
            TTextEditorFile document;
            document.LoadTabSize = tabSize;
            document.LoadFromText(input);
            const std::vector<std::string> expected =
                LinesOf(TSourceFile::FromBytes(input, tabSize));
            std::vector<std::string> loaded;
            for (int index = 0; index < document.LineCount(); ++index)
                loaded.emplace_back(document.LineText(index));
            EXPECT_EQ(expected, loaded) << input << " tab " << tabSize;
            EXPECT_EQ(LinesOf(TSourceFile::Load(fileName, tabSize)), loaded)
                << input << " tab " << tabSize;
        }
    }
    std::filesystem::remove_all(directory);
}

// A document saved with a password must be refused with EProtectedFile, both from disk and as
// bytes. A missing file raises EInOutError instead.
TEST(SourceFile, RefusesAPasswordProtectedFile) {
    const auto directory = std::filesystem::temp_directory_path() /
                           ("corvid-source-file-crypt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string fileName = (directory / "secret.asm").string();
    {
        TTextEditorFile document;
        document.LoadFromText(" NOP\n");
        document.Password = "secret";
        document.SaveToFile(fileName);
    }
    // The protected file is opened and refused by path.
    EXPECT_THROW(TSourceFile::Load(fileName, 2), EProtectedFile);
    std::ifstream in(fileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same bytes read back and given a source name must be refused the same way.
    EXPECT_THROW(TSourceFile::FromBytes(bytes, 2, "<stdin>"), EProtectedFile);
    EXPECT_THROW(TSourceFile::Load((directory / "missing.asm").string(), 2), EInOutError);
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace corvid
