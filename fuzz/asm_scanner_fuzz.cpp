// The assembly scanner against the recogniser chain it stands in for: on any source the two must
// give the same tokens. The compatibility mode, which reads by fields, must give tokens inside
// their lines. Input: the source text, split into lines at LF.
#include "../tests/parsing/asm_scanner_equivalence.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace corvid;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t index = 0; index < size; ++index) {
        if (data[index] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[index]);
    }
    if (testing::ScanWithChain(lines, false) != testing::ScanWithScanner(lines, false))
        std::abort();
    TAsmScanner compatible(
        static_cast<int>(lines.size()),
        [&](int index) { return std::string_view(lines[static_cast<size_t>(index)]); }, true);
    compatible.Scan([&](const TAsmScannedToken& token) {
        if (token.Line < 1 || token.Line > static_cast<int>(lines.size()))
            std::abort();
        const std::string& line = lines[static_cast<size_t>(token.Line) - 1];
        if (token.Column < 1 || token.Length < 0 ||
            static_cast<size_t>(token.Column - 1 + token.Length) > line.size() ||
            token.Start != line.data() + token.Column - 1)
            std::abort();
    });
    return 0;
}
