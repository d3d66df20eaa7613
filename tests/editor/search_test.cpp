/*
 * Tests TTextEditor::Find across its option bits: case sensitivity, word-boundary tests, wildcards
 * with a slash escape, backward search, and searching only inside the selection. Each table row
 * gives text, pattern, start position and options. It expects either a TFindResult of line, column
 * and length, or nothing. Every case runs on its own fixture, so no selection or caret carries
 * over.
 */
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvid {
namespace {

using testing::TEditorFixture;

TEST(Find, ForwardsAndBackwardsWithEveryOption) {
    // Forward rows start at the given column on the start line and at column 0 on later lines,
    // e.g. "ab\nxab" from (0, 1) finds (1, 1). Backward rows need a match that ends at or before
    // the start column: "ab ab" from column 4 gives column 0, not 3. A backward start at column -1
    // begins on the line above, and on the first line finds nothing. A negative line finds nothing
    // either way.
    const struct {
        const char* what;
        std::string text;
        std::string pattern;
        TTextPosition start;
        unsigned options;
        std::optional<TFindResult> found;
    } cases[] = {
        {"plain", "xx ab", "ab", {0, 0}, 0, TFindResult{0, 3, 2}},
        {"case ignored", "xx AB", "ab", {0, 0}, 0, TFindResult{0, 3, 2}},
        {"case sensitive", "AB ab", "ab", {0, 0}, foCaseSensitive, TFindResult{0, 3, 2}},
        {"from the start column", "ab ab", "ab", {0, 1}, 0, TFindResult{0, 3, 2}},
        {"later lines from their start", "ab\nxab", "ab", {0, 1}, 0, TFindResult{1, 1, 2}},
        {"whole word", "cab ab", "ab", {0, 0}, foWholeWord, TFindResult{0, 4, 2}},
        {"start of word", "cab abc", "ab", {0, 0}, foStartOfWord, TFindResult{0, 4, 2}},
        {"end of word", "abc cab", "ab", {0, 0}, foEndOfWord, TFindResult{0, 5, 2}},
        {"both word bits",
         "abc ab",
         "ab",
         {0, 0},
         foStartOfWord | foEndOfWord,
         TFindResult{0, 4, 2}},
        {"wildcard star", "xabbbc", "a*c", {0, 0}, foWildcards, TFindResult{0, 1, 5}},
        {"wildcard question needs a character", "ac", "a?c", {0, 0}, foWildcards, std::nullopt},
        {"wildcard escape", "a*c abc", "a/*c", {0, 1}, foWildcards, std::nullopt},
        {"not found", "abc", "zz", {0, 0}, 0, std::nullopt},
        {"empty pattern finds nothing", "abc", "", {0, 0}, 0, std::nullopt},
        {"negative line finds nothing", "abc", "a", {-1, 0}, 0, std::nullopt},
        {"negative column starts at the line", "abc", "a", {0, -1}, 0, TFindResult{0, 0, 1}},
        {"backwards", "ab ab xx", "ab", {0, 8}, foBackwards, TFindResult{0, 3, 2}},
        {"backwards ends before the column",
         "ab ab",
         "ab",
         {0, 4},
         foBackwards,
         TFindResult{0, 0, 2}},
        {"backwards whole word",
         "cab ab",
         "ab",
         {0, 6},
         foBackwards | foWholeWord,
         TFindResult{0, 4, 2}},
        {"backwards start of word",
         "abc cab",
         "ab",
         {0, 7},
         foBackwards | foStartOfWord,
         TFindResult{0, 0, 2}},
        {"backwards end of word",
         "cab abc",
         "ab",
         {0, 7},
         foBackwards | foEndOfWord,
         TFindResult{0, 1, 2}},
        {"backwards sees the word around the column",
         "abc",
         "ab",
         {0, 2},
         foBackwards | foWholeWord,
         std::nullopt},
        {"backwards over lines", "ab\nxx\nyy", "ab", {2, 1}, foBackwards, TFindResult{0, 0, 2}},
        {"backwards from column -1 starts on the line above",
         "xab\nab",
         "ab",
         {1, -1},
         foBackwards,
         TFindResult{0, 1, 2}},
        {"backwards from the first line's column -1",
         "ab",
         "ab",
         {0, -1},
         foBackwards,
         std::nullopt},
        {"backwards wildcard",
         "a1c a22c",
         "a*c",
         {0, 8},
         foBackwards | foWildcards,
         TFindResult{0, 4, 4}},
        {"backwards wildcard escape",
         "a*c abc",
         "a/*c",
         {0, 7},
         foBackwards | foWildcards,
         TFindResult{0, 0, 3}},
        {"backwards line anchors",
         "ab ab",
         "^ab",
         {0, 5},
         foBackwards | foWildcards,
         TFindResult{0, 0, 2}},
        {"backwards case sensitive",
         "AB ab AB",
         "ab",
         {0, 8},
         foBackwards | foCaseSensitive,
         TFindResult{0, 3, 2}},
    };
    // The start is passed as separate line and column, so negative values reach Find unchanged.
    for (const auto& c : cases) {
        TEditorFixture f(c.text);
        EXPECT_EQ(f.Editor.Find(c.pattern, c.start.Line, c.start.Column, c.options), c.found)
            << c.what;
    }
}

// An escape with nothing after it is the character itself, whichever way the search runs.
TEST(Find, ATrailingEscapeMatchesItselfInBothDirections) {
    // The slash escapes the next character, and a slash with nothing after it stands for itself.
    // For example, "b/" matches "b/" at column 1 of "ab/ab b".
    const struct {
        std::string text;
        std::string pattern;
        TFindResult found;
    } cases[] = {
        {"ab/ab b", "b/", {0, 1, 2}},
        {"ab/c", "/", {0, 2, 1}},
        {"xa-/ a-", "a?/", {0, 1, 3}},
        {"x/b/ b", "//b/", {0, 1, 3}},
    };
    // Each pattern is searched forward from column 0 and backward from the end of the only line,
    // and both directions must report the same match.
    for (const auto& c : cases) {
        TEditorFixture f(c.text);
        const int end = static_cast<int>(c.text.size());
        EXPECT_EQ(f.Editor.Find(c.pattern, 0, 0, foWildcards), c.found) << c.pattern;
        EXPECT_EQ(f.Editor.Find(c.pattern, 0, end, foWildcards | foBackwards), c.found)
            << c.pattern << " backwards";
    }
}

// The selection runs from (0, 2) to (2, 3), and only matches lying wholly inside it count. A
// forward start before it moves to its start, so (0, 0) finds (0, 3). A backward start below it
// moves to its end, so (2, 8) finds (2, 0), which ends at column 2.
TEST(Find, SelectedTextOnly) {
    const std::string text = "ab ab ab\nab ab ab\nab ab ab";
    const struct {
        const char* what;
        TTextPosition start;
        unsigned options;
        std::optional<TFindResult> found;
    } cases[] = {
        {"forward starts at the selection", {0, 0}, 0, TFindResult{0, 3, 2}},
        {"forward from inside", {1, 4}, 0, TFindResult{1, 6, 2}},
        {"forward stops at the lower line", {2, 3}, 0, std::nullopt},
        {"backward starts at the lower end", {2, 8}, foBackwards, TFindResult{2, 0, 2}},
        {"backward stops at the upper column", {0, 3}, foBackwards, std::nullopt},
        {"backward from the middle", {1, 5}, foBackwards, TFindResult{1, 3, 2}},
    };
    for (const auto& c : cases) {
        TEditorFixture f(text);
        f.Select({0, 2}, {2, 3});
        EXPECT_EQ(f.Editor.Find("ab", c.start.Line, c.start.Column, c.options | foSelectedText),
                  c.found)
            << c.what;
    }

    // With "abcdef" selected up to column 4, "de" and the wildcard "b*e" both cross the selection
    // end, so neither is found while "cd" is. A backward search from column 6 likewise sees
    // nothing past column 4.
    TEditorFixture f("abcdef");
    f.Select({0, 0}, {0, 4});
    EXPECT_FALSE(f.Editor.Find("de", 0, 0, foSelectedText));
    EXPECT_FALSE(f.Editor.Find("b*e", 0, 0, foSelectedText | foWildcards));
    EXPECT_EQ(f.Editor.Find("cd", 0, 0, foSelectedText), (TFindResult{0, 2, 2}));
    EXPECT_FALSE(f.Editor.Find("de", 0, 6, foSelectedText | foBackwards));
    // Once the selection is cleared, a selected-text search finds nothing rather than searching
    // the whole line.
    f.Editor.ClearSelection();
    EXPECT_FALSE(f.Editor.Find("cd", 0, 0, foSelectedText));
}

} // namespace
} // namespace corvid
