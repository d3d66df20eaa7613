#include "workspace/grep_text.h"

#include "foundation/case_fold.h"
#include "foundation/text_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace corvid {
namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';

bool IsLineBreak(char c) {
    return c == CarriageReturn || c == LineFeed;
}

bool IsIdentifierChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The length of the line break at position, 0 when there is none there.
size_t LineBreakLength(std::string_view text, size_t position) {
    if (text[position] == LineFeed)
        return 1;
    if (text[position] != CarriageReturn)
        return 0;
    return position + 1 < text.size() && text[position + 1] == LineFeed ? 2 : 1;
}

// Follows the line numbers through a text from its start, counting line breaks only up to the
// matches asked about, so a text is counted through once however many matches it has. The
// line of the last match is kept, so that many matches in one very long line cost no more.
class TLineCounter {
public:
    explicit TLineCounter(std::string_view text) : Text(text) {}

    // The line of a match starting at position, which lies at or after the previous one's
    // and on no line break.
    TLineMatch LineOf(size_t position) {
        const int breaks = CountBreaks(Counted, position);
        if (breaks > 0 || !LineKnown) {
            LineKnown = true;
            Number += breaks;
            // The line began after the last break counted, which lies at or after Counted.
            LineStart = position;
            while (LineStart > 0 && !IsLineBreak(Text[LineStart - 1]))
                --LineStart;
            LineEnd = position;
            while (LineEnd < Text.size() && !IsLineBreak(Text[LineEnd]))
                ++LineEnd;
        }
        Counted = position;
        return {Number, static_cast<int>(position - LineStart) + 1,
                Text.substr(LineStart, LineEnd - LineStart)};
    }

private:
    std::string_view Text;
    size_t Counted = 0; // breaks before this position are in Number
    int Number = 1;
    size_t LineStart = 0;
    size_t LineEnd = 0; // the position of the line's break, or the text's end
    bool LineKnown = false;

    // Every CR and every LF counts, and each CR LF pair takes one back. Neither end splits a
    // pair: both are match starts, which are no line breaks.
    int CountBreaks(size_t from, size_t to) const {
        const auto* text = reinterpret_cast<const unsigned char*>(Text.data());
        int breaks = 0;
        size_t i = from;
        for (; to - i > BlockLength; i += BlockLength)
            breaks += BlockBreaks(text + i);
        for (; i < to; ++i)
            breaks += (text[i] == CarriageReturn || text[i] == LineFeed) -
                      (text[i] == CarriageReturn && i + 1 < to && text[i + 1] == LineFeed);
        return breaks;
    }

    // Counting runs over nearly the whole of a file that has a match near its end. A block of
    // fixed length whose counts fit in a byte lets the compiler count many bytes at a time.
    static constexpr size_t BlockLength = 64;
    // The breaks of the block at p, whose byte after the block may complete a pair.
    static int BlockBreaks(const unsigned char* p) {
        unsigned char breaks = 0;
        unsigned char pairs = 0;
        for (size_t k = 0; k < BlockLength; ++k) {
            breaks += (p[k] == CarriageReturn) | (p[k] == LineFeed);
            pairs += (p[k] == CarriageReturn) & (p[k + 1] == LineFeed);
        }
        return breaks - pairs;
    }
};

// Finds a word by the byte of it that is rarest in the start of the text: the library's byte
// search runs far faster than any search for the whole word, and the rarer the byte, the fewer
// places where the whole word must be compared.
class TWordFinder {
public:
    TWordFinder(std::string_view word, std::string_view text)
        : Word(word), Text(text), Rare(RarestByte(word, text)) {}

    // The first place at or after from where the word is, or npos.
    size_t Find(size_t from) const {
        const size_t length = Word.size();
        const char rareByte = Word[Rare];
        while (from + length <= Text.size()) {
            const auto* candidate = static_cast<const char*>(
                std::memchr(Text.data() + from + Rare, rareByte, Text.size() - length - from + 1));
            if (!candidate)
                break;
            const size_t at = static_cast<size_t>(candidate - Text.data()) - Rare;
            if (std::memcmp(Text.data() + at, Word.data(), length) == 0)
                return at;
            from = at + 1;
        }
        return std::string_view::npos;
    }

private:
    static constexpr size_t SampleLength = 4096;

    std::string_view Word;
    std::string_view Text;
    size_t Rare; // the index in Word of the byte searched for

    static size_t RarestByte(std::string_view word, std::string_view text) {
        std::array<unsigned, 256> counts{};
        for (const char c : text.substr(0, SampleLength))
            ++counts[static_cast<unsigned char>(c)];
        size_t rarest = 0;
        for (size_t i = 1; i < word.size(); ++i)
            if (counts[static_cast<unsigned char>(word[i])] <
                counts[static_cast<unsigned char>(word[rarest])])
                rarest = i;
        return rarest;
    }
};

bool WordBoundsPass(std::string_view text, size_t start, size_t end, unsigned options) {
    if ((options & soWordStart) && start > 0 && IsIdentifierChar(text[start - 1]))
        return false;
    return !((options & soWordEnd) && end < text.size() && IsIdentifierChar(text[end]));
}

} // namespace

bool SearchLine(std::string_view pattern, std::string_view line, int lineNumber, unsigned options,
                const TLineMatchFound& found) {
    if (pattern.empty())
        return true;
    for (int start = 1;;) {
        TSearchResult match{};
        const int at = corvid::SearchText(pattern, line, start, options | soSingleLine, &match);
        if (at < 0)
            return true;
        if (!found({lineNumber, at, line}))
            return false;
        start = at + std::max(match.MatchLength, 1);
    }
}

void SearchLines(std::string_view pattern, std::string_view text, unsigned options,
                 const TLineMatchFound& found) {
    int lineNumber = 1;
    size_t start = 0;
    for (size_t position = 0;; ++position) {
        if (position < text.size() && !IsLineBreak(text[position]))
            continue;
        if (!SearchLine(pattern, text.substr(start, position - start), lineNumber, options, found))
            return;
        if (position == text.size())
            return;
        position += LineBreakLength(text, position) - 1;
        start = position + 1;
        ++lineNumber;
    }
}

bool IsPlainPattern(std::string_view pattern, unsigned options) {
    return !(options & soWildcards) || pattern.find_first_of("*^$?[/") == std::string_view::npos;
}

// Every match lies inside a line: the pattern holds no line break, and a line break is no
// identifier character, so the word tests see the same neighbours as in the line alone. The
// case-insensitive search runs on an upper-cased copy, which folds exactly as SearchText does.
void ScanPlain(std::string_view pattern, std::string_view text, unsigned options,
               const TLineMatchFound& found) {
    if (pattern.empty() || pattern.find_first_of("\r\n") != std::string_view::npos)
        return;
    std::string foldedText;
    std::string foldedPattern;
    std::string_view haystack = text;
    std::string_view needle = pattern;
    if (!(options & soCaseSensitive)) {
        foldedText = UpperCase(text);
        foldedPattern = UpperCase(pattern);
        haystack = foldedText;
        needle = foldedPattern;
    }
    TLineCounter lines(text);
    const TWordFinder finder(needle, haystack);
    for (size_t from = 0;;) {
        const size_t at = finder.Find(from);
        if (at == std::string_view::npos)
            return;
        if (!WordBoundsPass(text, at, at + needle.size(), options)) {
            from = at + 1;
            continue;
        }
        if (!found(lines.LineOf(at)))
            return;
        from = at + needle.size();
    }
}

void SearchFileText(std::string_view pattern, std::string_view text, unsigned options,
                    const TLineMatchFound& found) {
    if (IsPlainPattern(pattern, options))
        ScanPlain(pattern, text, options, found);
    else
        SearchLines(pattern, text, options, found);
}

} // namespace corvid
