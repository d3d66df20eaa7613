#include "workspace/build_output.h"

#include "foundation/extract_pattern.h"
#include "foundation/number_text.h"

#include <algorithm>

namespace corvid {

namespace {

constexpr size_t LastMessageColonPosition = 6; // 1-based
constexpr size_t LineNumberDigits = 4;

// Characters first..last (1-based, inclusive) of a line; what exists of them.
std::string_view Characters(std::string_view line, size_t first, size_t last) {
    if (first > line.size())
        return {};
    return line.substr(first - 1, last - first + 1);
}

bool ReadMessage(std::string_view line, std::string_view fileName, TBuildOutput& output) {
    const size_t colon = line.find(':');
    if (fileName.empty() || colon == std::string_view::npos || colon + 1 > LastMessageColonPosition)
        return false;
    const int lineNumber = ParseNumberOrZero(line);
    if (lineNumber <= 0)
        return false;
    TBuildMessage message;
    message.ModuleName = fileName;
    message.Line = lineNumber;
    message.Text = std::string(fileName) + "(" + std::to_string(lineNumber) + ") " +
                   ExtractPattern(line, "ffc:rt[+msce]");
    output.Messages.push_back(std::move(message));
    output.Succeeded = false;
    return true;
}

// "0012 F800  86 05": the line in characters 1 to 4, the address in 6 to 9, a code byte in 12
// and 13. A line number of more digits moves the other columns along by as many.
void ReadListingLine(std::string_view line, TBuildOutput& output) {
    const size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
    const size_t shift = digits > LineNumberDigits && digits < line.size() && line[digits] == ' '
                             ? digits - LineNumberDigits
                             : 0;
    const int lineNumber = ParseNumber(Characters(line, 1, LineNumberDigits + shift), -1);
    if (lineNumber <= 0)
        return;
    const int address = ParseNumber("$" + std::string(Characters(line, 6 + shift, 9 + shift)), -1);
    const int byte = ParseNumber("$" + std::string(Characters(line, 12 + shift, 13 + shift)), -1);
    if (address >= 0 && byte >= 0)
        output.Marks.push_back(TCodeMark{lineNumber - 1, address});
}

} // namespace

TBuildOutput ParseBuildOutput(const std::vector<std::string>& lines, std::string_view fileName) {
    TBuildOutput output;
    for (const std::string& line : lines)
        if (!ReadMessage(line, fileName, output))
            ReadListingLine(line, output);
    return output;
}

} // namespace corvid
