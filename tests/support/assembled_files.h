#pragma once

// For tests that assemble a source file with the real corvid-asm (run as a process): the S19
// file and listing it writes into a scratch directory, and the labels the listing names.

#include "platform/child_process.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace corvid::testing {

// A directory of its own under /tmp for one test's files, removed with everything in it.
class ScratchDirectory {
public:
    ScratchDirectory() {
        char name[] = "/tmp/corvid-test-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("no scratch directory");
        Path = name;
    }
    ~ScratchDirectory() { std::filesystem::remove_all(Path); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::filesystem::path Path;
};

// The label lines of a listing ("NAME   Addr:C000"); EQU names show "Value:" and are left out.
inline std::map<std::string, uint16_t> ListedLabels(const std::filesystem::path& listing) {
    std::map<std::string, uint16_t> labels;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, address, more;
        if (fields >> name >> address && !(fields >> more) && address.starts_with("Addr:"))
            labels[name] = static_cast<uint16_t>(std::stoi(address.substr(5), nullptr, 16));
    }
    return labels;
}

struct AssembledFiles {
    std::filesystem::path S19;
    std::map<std::string, uint16_t> Labels;

    uint16_t Label(const std::string& name) const {
        const auto found = Labels.find(name);
        if (found == Labels.end())
            throw std::runtime_error("the program has no label " + name);
        return found->second;
    }
};

// Assembles the source into program.s19 and program.lst in the directory; throws when
// corvid-asm cannot start or reports an error (its messages go to the test's output).
inline AssembledFiles AssembleWithCorvidAsm(const std::filesystem::path& source,
                                            const std::filesystem::path& directory) {
    TChildProcess assembler;
    if (!assembler.Start(CORVID_ASM_PROGRAM,
                         {"-o", "program.s19", "--listing", "program.lst", source.string()},
                         directory.string()))
        throw std::runtime_error("corvid-asm does not start: " + assembler.Error);
    const int exitCode = assembler.Wait();
    if (exitCode != 0)
        throw std::runtime_error("corvid-asm failed with " + std::to_string(exitCode) + " on " +
                                 source.string());
    return {directory / "program.s19", ListedLabels(directory / "program.lst")};
}

} // namespace corvid::testing
