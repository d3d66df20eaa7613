#pragma once

#include <string>
#include <vector>

namespace corvid {

// The blanks every printed line starts with: the left margin of the IDE's print jobs.
inline constexpr int PrintIndent = 12;

// How much one printed page holds, in cells of the fixed-pitch print font.
struct TPrintPageSize {
    int Columns;
    int Rows; // the header's two rows included
};

// One page as printed: its header row, then its rows of text.
struct TPrintedPage {
    std::string Header;
    std::vector<std::string> Rows;
    friend bool operator==(const TPrintedPage&, const TPrintedPage&) = default;
};

// The pages a print job fills. Each page starts with a header row (the title on the left; the
// date and "page n of m" on the right) and a blank row. A line wider than the page goes on in
// further rows that start with ContinuationMark in its left margin, so nothing is cut off and
// the text of every row stays in the column where the line's text began.
std::vector<TPrintedPage> LayOutPrintedPages(const std::vector<std::string>& lines,
                                             const std::string& title, const std::string& date,
                                             TPrintPageSize size);

// The left margin of a row that carries on the line above: as wide as PrintIndent.
inline constexpr char ContinuationMark[] = "         -> ";
static_assert(sizeof ContinuationMark - 1 == PrintIndent);

} // namespace corvid
