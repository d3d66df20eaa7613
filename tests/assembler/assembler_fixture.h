#pragma once

// Assembles source text the way the IDE does (its lines, a scanner over them, a real S19 file in
// a temporary directory) and keeps everything the assembler reported.

#include "assembler/hc11_assembler.h"
#include "parsing/source_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvid::testing {

struct AsmMessage {
    std::string Text;
    TAsmMessageKind Kind;
    int Line, Column, Length;
    std::string File; // empty for the main source
};

struct AsmListingLine {
    int Line;
    std::string Text;
    std::string File;
    int ListedLine;
};

struct AsmResult {
    bool Success = false;
    std::vector<AsmMessage> Messages;
    std::vector<AsmListingLine> Listing;
    std::vector<std::pair<int, int>> InstructionLines; // (line, PC)
    std::vector<std::string> LabelInfo;                // names, as sent after both passes
    bool S19Written = false;
    std::string S19;

    // The data bytes of every S1 record, in file order, as upper-case hex without blanks.
    std::string Code() const {
        std::string code;
        size_t start = 0;
        while (start < S19.size()) {
            size_t end = S19.find("\r\n", start);
            if (end == std::string::npos)
                end = S19.size();
            const std::string record = S19.substr(start, end - start);
            if (record.rfind("S1", 0) == 0) {
                const int count = std::stoi(record.substr(2, 2), nullptr, 16);
                code += record.substr(8, static_cast<size_t>(count - 3) * 2);
            }
            start = end + 2;
        }
        return code;
    }

    std::string FirstMessage() const { return Messages.empty() ? "" : Messages.front().Text; }
};

class TempDirectory {
public:
    TempDirectory() {
        char name[] = "/tmp/corvid-asm-XXXXXX";
        Path = mkdtemp(name);
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    std::filesystem::path Path;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The source is read as from the file of that name, so that its INCLUDE files are looked for
// beside it (and then in the directories).
inline AsmResult AssembleText(THC11Assembler& assembler, const std::string& source,
                              bool compatibilityMode = false, const std::string& fileName = "",
                              const std::vector<std::string>& includeDirectories = {}) {
    TempDirectory directory;
    const std::string output = (directory.Path / "out.s19").string();
    const TSourceFile file = TSourceFile::FromBytes(source, 2);
    AsmResult result;
    assembler.CompatibilityMode = compatibilityMode;
    result.Success = assembler.Assemble(
        TAsmSource{file, fileName, includeDirectories}, output,
        [&](const std::string& message, TAsmMessageKind kind, const TAsmPlace& place) {
            result.Messages.push_back(
                {message, kind, place.Line, place.Column, place.Length, std::string(place.File)});
        },
        [&](TAsmInfoKind kind, int line, const TAsmInfoData& data) {
            if (kind == TAsmInfoKind::Instruction)
                result.InstructionLines.emplace_back(line, data.Address);
            else if (kind == TAsmInfoKind::Listing)
                result.Listing.push_back(
                    {line, std::string(data.Text), std::string(data.File), data.ListedLine});
            else if (kind == TAsmInfoKind::Label)
                result.LabelInfo.push_back(data.Label->Name);
        });
    result.S19Written = std::filesystem::exists(output);
    if (result.S19Written)
        result.S19 = ReadWholeFile(output);
    return result;
}

// A source file on disk, named as the IDE names an open file, so that the files it includes
// are found beside it.
inline AsmResult AssembleFile(const std::filesystem::path& source, bool compatibilityMode) {
    THC11Assembler assembler;
    return AssembleText(assembler, ReadWholeFile(source), compatibilityMode, source.string());
}

inline AsmResult AssembleText(const std::string& source, bool compatibilityMode = false,
                              const std::string& fileName = "",
                              const std::vector<std::string>& includeDirectories = {}) {
    THC11Assembler assembler;
    return AssembleText(assembler, source, compatibilityMode, fileName, includeDirectories);
}

} // namespace corvid::testing
