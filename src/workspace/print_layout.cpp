#include "workspace/print_layout.h"

#include <algorithm>

namespace corvid {

namespace {

constexpr int HeaderRows = 2; // the header and a blank row under it
constexpr char Ellipsis[] = "...";
constexpr int HeaderGap = 2; // blanks at least between the title and the right-hand part

size_t Size(int count) {
    return static_cast<size_t>(std::max(count, 0));
}

// The rows a line fills on a page columns wide: the first as much of it as fits, each further
// one the continuation mark and as much of the rest as fits after it (at least one character,
// so that a page narrower than the margin still gets to the end of the line).
void AddWrappedRows(const std::string& line, int columns, std::vector<std::string>& rows) {
    const size_t width = Size(std::max(columns, 1));
    rows.push_back(line.substr(0, width));
    const size_t rest = Size(std::max(columns - PrintIndent, 1));
    for (size_t start = width; start < line.size(); start += rest)
        rows.push_back(ContinuationMark + line.substr(start, rest));
}

// The title keeps its end (a file's name) when the header is too narrow for all of it.
std::string Header(const std::string& title, const std::string& right, int columns) {
    const size_t width = Size(columns);
    if (right.size() >= width)
        return right.substr(right.size() - width);
    const size_t room = width - right.size() - std::min(Size(HeaderGap), width - right.size());
    std::string left = title;
    if (left.size() > room) {
        const size_t ellipsis = std::min(sizeof Ellipsis - 1, room);
        left = std::string(Ellipsis, ellipsis) + title.substr(title.size() - (room - ellipsis));
    }
    return left + std::string(width - left.size() - right.size(), ' ') + right;
}

} // namespace

std::vector<TPrintedPage> LayOutPrintedPages(const std::vector<std::string>& lines,
                                             const std::string& title, const std::string& date,
                                             TPrintPageSize size) {
    std::vector<std::string> rows;
    rows.reserve(lines.size());
    for (const std::string& line : lines)
        AddWrappedRows(line, size.Columns, rows);
    const size_t perPage = Size(std::max(size.Rows - HeaderRows, 1));
    const size_t count = std::max<size_t>((rows.size() + perPage - 1) / perPage, 1);
    std::vector<TPrintedPage> pages(count);
    for (size_t index = 0; index < count; ++index) {
        const std::string right = (date.empty() ? "" : date + "  ") + "page " +
                                  std::to_string(index + 1) + " of " + std::to_string(count);
        pages[index].Header = Header(title, right, size.Columns);
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(index * perPage);
        const auto last = rows.begin() +
                          static_cast<std::ptrdiff_t>(std::min(rows.size(), (index + 1) * perPage));
        pages[index].Rows.assign(first, last);
    }
    return pages;
}

} // namespace corvid
