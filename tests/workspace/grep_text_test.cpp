// The whole-text scan of find in files against the plain line-by-line search it stands in for.
#include "foundation/text_search.h"
#include "workspace/grep_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace corvid {
namespace {

using TFound = std::vector<std::tuple<int, int, std::string>>;

// Runs either search with the same callback and records each match as (line number, column, line
// text). The callback returns false once limit matches are held, and a limit of 0 never stops the
// search. Example: with limit 2 on "a\na\na", found.size() reaches 2 at the second match, so the
// callback returns false and exactly two entries come back.
template <typename Search>
TFound Collect(Search search, std::string_view pattern, std::string_view text, unsigned options,
               size_t limit = 0) {
    TFound found;
    search(pattern, text, options, [&](const TLineMatch& match) {
        found.emplace_back(match.LineNumber, match.Column, std::string(match.Line));
        return limit == 0 || found.size() < limit;
    });
    return found;
}

TEST(GrepTextTest, LinesBreakAtCarriageReturnLineFeedAndBothAsTheEditorLoadsThem) {
    struct Case {
        const char* Text;
        TFound Expected;
    };
    const Case cases[] = {
        {"ab x\nx\n\nyx", {{1, 4, "ab x"}, {2, 1, "x"}, {4, 2, "yx"}}},
        {"ab x\r\nx\r\n\r\nyx", {{1, 4, "ab x"}, {2, 1, "x"}, {4, 2, "yx"}}},
        {"ab x\rx\r\ryx", {{1, 4, "ab x"}, {2, 1, "x"}, {4, 2, "yx"}}},
        {"x\n\rx", {{1, 1, "x"}, {3, 1, "x"}}}, // LF CR is two breaks
        {"x\r\n\nx\r", {{1, 1, "x"}, {3, 1, "x"}}},
        {"\tx\t", {{1, 2, "\tx\t"}}},
    };
    // SearchLines is the expected behaviour, and ScanPlain must agree with it on every case.
    for (const Case& c : cases) {
        EXPECT_EQ(Collect(SearchLines, "x", c.Text, 0), c.Expected) << c.Text;
        EXPECT_EQ(Collect(ScanPlain, "x", c.Text, 0), c.Expected) << c.Text;
    }
}

TEST(GrepTextTest, MatchesNeverRunAcrossALineEnd) {
    for (const char* text : {"ab\ncd", "ab\r\ncd", "ab\rcd"}) {
        EXPECT_TRUE(Collect(ScanPlain, "bc", text, 0).empty()) << text;
        // Only SearchLines is given the wildcard pattern, since IsPlainPattern rejects '*' under
        // soWildcards.
        EXPECT_TRUE(Collect(SearchLines, "b*c", text, soWildcards).empty()) << text;
        EXPECT_TRUE(Collect(ScanPlain, "b\nc", text, 0).empty()) << text;
    }
}

// In "aaaaa", "aa" is found at columns 1 and 3 but not 2 or 4, because the search resumes after
// the end of each match and the fifth 'a' is left over. An empty pattern yields no match at all.
TEST(GrepTextTest, EachSearchResumesAfterTheMatchAndStopsWhenAskedTo) {
    EXPECT_EQ(Collect(ScanPlain, "aa", "aaaaa", 0), (TFound{{1, 1, "aaaaa"}, {1, 3, "aaaaa"}}));
    EXPECT_EQ(Collect(SearchLines, "aa", "aaaaa", 0), (TFound{{1, 1, "aaaaa"}, {1, 3, "aaaaa"}}));
    EXPECT_EQ(Collect(ScanPlain, "a", "a\na\na", 0, 2).size(), 2u);
    EXPECT_EQ(Collect(SearchLines, "a", "a\na\na", 0, 2).size(), 2u);
    EXPECT_TRUE(Collect(ScanPlain, "", "abc", 0).empty());
    EXPECT_TRUE(Collect(SearchLines, "", "abc", 0).empty());
}

// Without soWildcards every pattern is plain, even one holding '*' or '?'. With soWildcards, any
// one of '*', '^', '$', '?', '[' or '/' makes the pattern not plain.
TEST(GrepTextTest, PatternsWithWildcardSyntaxAreNotPlain) {
    EXPECT_TRUE(IsPlainPattern("a*b?", 0));
    EXPECT_TRUE(IsPlainPattern("ldaa", soWildcards));
    for (const char* pattern : {"a*", "^a", "a$", "a?", "a[", "a/"})
        EXPECT_FALSE(IsPlainPattern(pattern, soWildcards)) << pattern;
}

// Random texts over a small alphabet full of line breaks, tabs, case pairs and word
// boundaries, so that every rule of the line search is met often.
std::string RandomText(std::mt19937& random, size_t length) {
    static constexpr std::string_view Alphabet = "aAbB_1 \t\r\n.xX";
    std::uniform_int_distribution<size_t> pick(0, Alphabet.size() - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += Alphabet[pick(random)];
    return text;
}

TEST(GrepTextTest, TheWholeTextScanFindsWhatTheLineSearchFinds) {
    // The fixed seed makes every run draw the same texts and patterns, so a failure can be
    // repeated.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<size_t> textLength(0, 300);
    std::uniform_int_distribution<size_t> patternLength(1, 4);
    std::uniform_int_distribution<unsigned> options(0, 31);
    std::uniform_int_distribution<size_t> limit(0, 3);
    int compared = 0;
    int withMatches = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(random, textLength(random));
        std::string pattern = RandomText(random, patternLength(random));
        // Option masks range over 0 to 31, but soSingleLine is always cleared and so is never
        // compared.
        const unsigned flags = options(random) & ~soSingleLine;
        if (!IsPlainPattern(pattern, flags))
            continue;
        const size_t most = limit(random);
        const TFound expected = Collect(SearchLines, pattern, text, flags, most);
        ASSERT_EQ(Collect(ScanPlain, pattern, text, flags, most), expected)
            << "pattern \"" << pattern << "\" options " << flags << " text \"" << text << "\"";
        ++compared;
        withMatches += expected.empty() ? 0 : 1;
    }
    // The thresholds ensure that enough rounds reached a comparison and that enough of them had
    // matches, so the test cannot pass vacuously.
    EXPECT_GT(compared, 10000);
    EXPECT_GT(withMatches, 2000);
}

} // namespace
} // namespace corvid
