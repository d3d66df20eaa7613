#pragma once

#include <functional>
#include <string_view>

namespace corvid {

// One match of a find in files: where it is, and the whole line it is in (without its line
// break). Columns count the bytes of the line as searched.
struct TLineMatch {
    int LineNumber; // from 1
    int Column;     // from 1
    std::string_view Line;
};

// Called for each match in order; returning false ends the search.
using TLineMatchFound = std::function<bool(const TLineMatch&)>;

// Every match of pattern in one line with SearchText and the options (single line is always
// added), each search resuming after the previous match. An empty pattern finds nothing.
// False when found ended the search.
bool SearchLine(std::string_view pattern, std::string_view line, int lineNumber, unsigned options,
                const TLineMatchFound& found);

// Splits text into lines as the editor loads a file (CR LF is one break, LF CR two, a lone CR
// or LF one) and searches each with SearchLine.
void SearchLines(std::string_view pattern, std::string_view text, unsigned options,
                 const TLineMatchFound& found);

// Whether ScanPlain gives SearchLines' results for this pattern: no wildcard syntax in use.
bool IsPlainPattern(std::string_view pattern, unsigned options);
// SearchLines for a plain pattern, scanning the whole text at once and finding the line of a
// match only when there is one; a file is mostly lines without a match.
void ScanPlain(std::string_view pattern, std::string_view text, unsigned options,
               const TLineMatchFound& found);

// The search of a whole file: ScanPlain where it applies, else SearchLines.
void SearchFileText(std::string_view pattern, std::string_view text, unsigned options,
                    const TLineMatchFound& found);

} // namespace corvid
