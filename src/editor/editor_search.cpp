/*
 * Finds a pattern in an editor document from a line and column, forwards or backwards, optionally
 * only inside a selection. FindInDocument checks the start and picks a direction. The forward
 * search scans each line from the start column with SearchText. The backward search reverses each
 * line and the pattern, so the same forward SearchText finds the match nearest before the start.
 * Results give a 0-based line, column and match length. A match that runs outside the selection
 * ends the search with no result.
 */
#include "editor/editor_search.h"

#include "editor/text_editor_file.h"
#include "foundation/text_search.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace corvid {

namespace {

bool Has(unsigned options, unsigned option) {
    return (options & option) != 0;
}

// Backwards, the word-start and word-end checks swap, because reversing a line turns a word's end
// into its start.
unsigned SearchOptions(unsigned options, bool backwards) {
    bool wordStart = Has(options, foStartOfWord | foWholeWord);
    bool wordEnd = Has(options, foEndOfWord | foWholeWord);
    if (backwards)
        std::swap(wordStart, wordEnd);
    unsigned search = 0;
    if (Has(options, foCaseSensitive))
        search |= soCaseSensitive;
    if (wordStart)
        search |= soWordStart;
    if (wordEnd)
        search |= soWordEnd;
    if (Has(options, foWildcards))
        search |= soWildcards;
    return search;
}

constexpr char WildcardEscape = '/';

// The pattern that finds, in reversed text, what the pattern finds in the text. A wildcard
// escape stays in front of the character it escapes, and the line anchors change ends. An
// escape that ends the pattern stands for itself; reversed it comes first, where it would
// escape what follows, so it is written escaped.
std::string ReversedPattern(std::string_view pattern, bool wildcards) {
    // Without wildcards every character stands for itself, so reversing the characters is enough:
    // "abc" becomes "cba".
    if (!wildcards)
        return std::string(pattern.rbegin(), pattern.rend());
    std::vector<std::string_view> pieces;
    for (size_t index = 0; index < pattern.size(); ++index) {
        const size_t length =
            pattern[index] == WildcardEscape && index + 1 < pattern.size() ? 2 : 1;
        pieces.push_back(pattern.substr(index, length));
        index += length - 1;
    }
    std::string reversed;
    reversed.reserve(pattern.size() + 1);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (*piece == "^")
            reversed += '$';
        else if (*piece == "$")
            reversed += '^';
        else if (*piece == std::string_view(&WildcardEscape, 1))
            reversed += {WildcardEscape, WildcardEscape};
        else
            reversed += *piece;
    }
    return reversed;
}

int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

std::optional<TFindResult> FindForwards(const TTextEditorFile& file, std::string_view pattern,
                                        TTextPosition start, unsigned options,
                                        const TFindBounds* bounds) {
    int lastLine = file.LineCount() - 1;
    // With a selection, the search starts no earlier than the selection's upper position, as
    // ordered by TTextPosition, and stops at its lower line.
    if (bounds) {
        start = std::max(start, bounds->Upper);
        lastLine = std::min(lastLine, bounds->Lower.Line);
    }
    const unsigned search = SearchOptions(options, false);
    for (int line = start.Line; line <= lastLine; ++line) {
        const std::string_view text = file.LineText(line);
        const int from = line == start.Line ? start.Column : 0;
        // A start column past the line's end skips that line. SearchText takes 1-based positions,
        // hence from + 1.
        if (from > Length(text))
            continue;
        TSearchResult match{};
        const int found = SearchText(pattern, text, from + 1, search, &match);
        if (found < 1)
            continue;
        const TFindResult result{line, found - 1, match.MatchLength};
        // A match that runs past the lower column on the selection's last line ends the search
        // with no result: column 8 with length 4 reaches 12, beyond a lower column of 10.
        if (bounds && line == bounds->Lower.Line &&
            result.Column + result.Length > bounds->Lower.Column)
            return std::nullopt;
        return result;
    }
    return std::nullopt;
}

std::optional<TFindResult> FindBackwards(const TTextEditorFile& file, std::string_view pattern,
                                         TTextPosition start, unsigned options,
                                         const TFindBounds* bounds) {
    int firstLine = 0;
    if (bounds) {
        start = std::min(start, bounds->Lower);
        firstLine = bounds->Upper.Line;
    }
    const unsigned search = SearchOptions(options, true);
    const std::string reversedPattern = ReversedPattern(pattern, Has(options, foWildcards));
    // Kept outside the loop so assign can reuse its storage from line to line.
    std::string reversed;
    for (int line = start.Line; line >= firstLine; --line) {
        const std::string_view text = file.LineText(line);
        // On the start line only the text before the start column counts, clamped to the line
        // length; earlier lines count whole.
        const int limit = line == start.Line ? std::min(start.Column, Length(text)) : Length(text);
        // The whole line, reversed, searched from the start column on: a match ends before the
        // column, and the word boundaries see the characters that really surround it.
        reversed.assign(text.rbegin(), text.rend());
        TSearchResult match{};
        // With a line of length 10 and limit 6, the reversed search starts at 1-based position 5,
        // which is original column 5, the last one before the limit.
        const int found =
            SearchText(reversedPattern, reversed, Length(text) - limit + 1, search, &match);
        if (found < 1)
            continue;
        // The reversed position maps back to the original column: length 10, found 5 and match
        // length 3 give 10 - 4 - 3 = 3, so the match covers columns 3 to 5.
        const TFindResult result{line, Length(text) - (found - 1) - match.MatchLength,
                                 match.MatchLength};
        // On the selection's upper line, a match that starts before the upper column ends the
        // search with no result.
        if (bounds && line == bounds->Upper.Line && result.Column < bounds->Upper.Column)
            return std::nullopt;
        return result;
    }
    return std::nullopt;
}

} // namespace

std::optional<TFindResult> FindInDocument(const TTextEditorFile& file, std::string_view pattern,
                                          int line, int column, unsigned options,
                                          const std::optional<TFindBounds>& selection) {
    // An empty pattern, a start line outside the document, or a selection search with no selection
    // finds nothing.
    if (pattern.empty() || line < 0 || line >= file.LineCount())
        return std::nullopt;
    if (Has(options, foSelectedText) && !selection)
        return std::nullopt;
    const TFindBounds* bounds = Has(options, foSelectedText) ? &*selection : nullptr;
    // Forwards, a negative column starts at column 0.
    if (!Has(options, foBackwards))
        return FindForwards(file, pattern, {line, std::max(column, 0)}, options, bounds);
    TTextPosition start{line, column};
    if (column < 0)
        start = {line - 1, INT_MAX};
    if (start.Line < 0)
        return std::nullopt;
    return FindBackwards(file, pattern, start, options, bounds);
}

} // namespace corvid
