/*
 * Checks LayOutPrintedPages, which cuts lines of text into pages of a given width and height, each
 * under a header of title, date and page count. The tests cover lines that fit, long lines carried
 * on in marked rows, rows running across page breaks, headers on narrow pages and a page narrower
 * than the margin.
 */
#include "workspace/print_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvid {

// Google Test finds this overload by argument-dependent lookup in namespace corvid and uses it to
// print pages in failure messages; the bars around each row show leading and trailing blanks.
void PrintTo(const TPrintedPage& page, std::ostream* out) {
    *out << "\n[" << page.Header << "]";
    for (const std::string& row : page.Rows)
        *out << "\n|" << row << "|";
}

namespace {

using Pages = std::vector<TPrintedPage>;
using Rows = std::vector<std::string>;

// The margin of PrintIndent blanks that every test line starts with.
const std::string Indent(PrintIndent, ' ');

// A page 40 cells wide holds 28 characters of a line's text after the margin.
constexpr int Columns = 40;

TEST(PrintLayout, LinesThatFitArePrintedAsTheyAreUnderAHeader) {
    const Pages pages = LayOutPrintedPages({Indent + "LDAA #1", Indent, Indent + "RTS"},
                                           "/home/me/prog.asm", "12/14/25", {Columns, 10});
    EXPECT_EQ(pages, (Pages{{"/home/me/prog.asm  12/14/25  page 1 of 1",
                             {Indent + "LDAA #1", Indent, Indent + "RTS"}}}));
}

TEST(PrintLayout, ALongLineGoesOnInMarkedRowsAlignedWithItsText) {
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!";
    // The text is 63 characters: 28 on the first row, 28 on the second and the last 7 on the
    // third, each continuation row behind a 12-character marker.
    const Pages pages =
        LayOutPrintedPages({Indent + text, Indent + "NOP"}, "p", "d", {Columns, 10});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Rows,
              (Rows{Indent + text.substr(0, 28), "         -> " + text.substr(28, 28),
                    "         -> " + text.substr(56), Indent + "NOP"}));
    for (const std::string& row : pages[0].Rows)
        EXPECT_LE(row.size(), static_cast<size_t>(Columns)) << row;
}

// Two rows of text on each page: seven rows fill four pages, and the rows of one line can be
// on two pages.
TEST(PrintLayout, RowsFillPageAfterPageAndEveryHeaderCountsThePages) {
    // 84 characters make exactly three rows of 28, so A, those three, B, C and D give seven rows
    // and the fourth page holds only D.
    const std::string text(28 * 3, 'x');
    const Pages pages =
        LayOutPrintedPages({Indent + "A", Indent + text, Indent + "B", Indent + "C", Indent + "D"},
                           "prog.asm", "12/14/25", {Columns, 4});
    ASSERT_EQ(pages.size(), 4u);
    const Rows continued{"         -> " + text.substr(28, 28), "         -> " + text.substr(56)};
    EXPECT_EQ(pages[0].Rows, (Rows{Indent + "A", Indent + text.substr(0, 28)}));
    EXPECT_EQ(pages[1].Rows, continued);
    EXPECT_EQ(pages[2].Rows, (Rows{Indent + "B", Indent + "C"}));
    EXPECT_EQ(pages[3].Rows, (Rows{Indent + "D"}));
    // The title gap pads the header to 40 columns: an 8-character title, 11 blanks, the
    // 8-character date and the 13-character page part.
    for (size_t index = 0; index < pages.size(); ++index)
        EXPECT_EQ(pages[index].Header, "prog.asm" + std::string(11, ' ') + "12/14/25  page " +
                                           std::to_string(index + 1) + " of 4");
}

TEST(PrintLayout, HeadersFitThePageWidth) {
    const struct {
        const char* what;
        std::string title;
        int columns;
        std::string header;
    } cases[] = {
        {"a long title keeps its end", "/home/student/hc11/lessons/week3/prog.asm", Columns,
         "...essons/week3/prog.asm  d  page 1 of 1"},
        {"a title with just room", "/a/prog.asm", 27, "/a/prog.asm  d  page 1 of 1"},
        {"no room for the title", "/a/prog.asm", 15, " d  page 1 of 1"},
        {"a page narrower than the page number", "/a/prog.asm", 5, " of 1"},
    };
    // The header keeps its right end: a 41-character title is cut from the left behind three dots
    // (24 + 16 = 40), an 11-character title just fills 27 columns, and narrower pages lose the
    // title, then the start of the page part.
    for (const auto& test : cases) {
        const Pages pages = LayOutPrintedPages({}, test.title, "d", {test.columns, 10});
        ASSERT_EQ(pages.size(), 1u) << "an empty job still prints its header";
        EXPECT_TRUE(pages[0].Rows.empty());
        EXPECT_EQ(pages[0].Header, test.header) << test.what;
    }
}

// However small the page, every character is printed and the layout ends.
TEST(PrintLayout, APageNarrowerThanTheMarginStillPrintsEveryCharacter) {
    // The first row takes four characters of the line and each continuation row one more past its
    // marker, so eleven more rows carry the rest, the last two holding b and c.
    const Pages pages = LayOutPrintedPages({Indent + "abc"}, "p", "d", {4, 1});
    ASSERT_EQ(pages.size(), 12u) << "one row of text per page";
    EXPECT_EQ(pages[0].Rows, Rows{"    "});
    EXPECT_EQ(pages[1].Rows, Rows{"         ->  "});
    EXPECT_EQ(pages[10].Rows, Rows{"         -> b"});
    EXPECT_EQ(pages[11].Rows, Rows{"         -> c"});
}

} // namespace
} // namespace corvid
