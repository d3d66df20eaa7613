#pragma once

// The compatibility-mode corpus in tests/assembler/dialect: programs written as course labs and
// board examples are written for the classic Motorola-style assemblers. Beside each NAME.asm,
// NAME.expect holds the bytes they give ("ADDR: XX XX ..." a line, hex) and NAME.errors the
// messages expected ("LINE: text" a line); a program without NAME.errors must give none.

#include "assembler/assembler_fixture.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>

namespace corvid::testing {

inline const std::filesystem::path DialectCorpusDirectory =
    CORVID_SOURCE_DIR "/tests/assembler/dialect";

// The stems of the corpus programs, sorted; the .inc files are only included.
inline std::vector<std::string> DialectCorpusNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DialectCorpusDirectory, error))
        if (entry.path().extension() == ".asm")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Byte by address.
using TMemoryImage = std::map<int, uint8_t>;

// The data of the S1 records of an S19 text.
inline TMemoryImage ImageOfS19(const std::string& s19) {
    TMemoryImage image;
    std::istringstream lines(s19);
    for (std::string record; std::getline(lines, record);) {
        if (record.rfind("S1", 0) != 0 || record.size() < 10)
            continue;
        const int count = std::stoi(record.substr(2, 2), nullptr, 16);
        const int address = std::stoi(record.substr(4, 4), nullptr, 16);
        for (int i = 0; i < count - 3; ++i)
            image[address + i] = static_cast<uint8_t>(
                std::stoi(record.substr(8 + 2 * static_cast<size_t>(i), 2), nullptr, 16));
    }
    return image;
}

inline TMemoryImage ReadExpectedImage(const std::filesystem::path& path) {
    TMemoryImage image;
    std::istringstream lines(ReadWholeFile(path));
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        int address = std::stoi(line.substr(0, colon), nullptr, 16);
        std::istringstream bytes(line.substr(colon + 1));
        for (std::string byte; bytes >> byte;)
            image[address++] = static_cast<uint8_t>(std::stoi(byte, nullptr, 16));
    }
    return image;
}

// Every message as "LINE: text", a line each, in the order reported.
inline std::string MessageLines(const AsmResult& result) {
    std::string text;
    for (const AsmMessage& message : result.Messages)
        text += std::to_string(message.Line) + ": " + message.Text + "\n";
    return text;
}

inline AsmResult AssembleCorpusProgram(const std::string& name) {
    return AssembleFile(DialectCorpusDirectory / (name + ".asm"), true);
}

} // namespace corvid::testing
