/*
 * Turns assembly source text into tokens through recognisers that a TParser offers one position at
 * a time. Each Match reads ahead with NextChar as far as its token goes, adds at most one token,
 * and returns how many characters it took; returning 0 lets the next recogniser in the chain try
 * the same position. Reserved words are found with AsmReservedWordId, and symbols come from the
 * Symbols table.
 */
#include "parsing/asm_tokens.h"

#include "foundation/case_fold.h"
#include "parsing/asm_reserved_words.h"
#include "parsing/scanning.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace corvid {

namespace {

// TAsmSymbolParserObject copies these entries in this order and matches on the first character of
// each.
constexpr TAsmWordEntry Symbols[] = {
    {":", AsmSymbolColon},     {",", AsmSymbolComma},   {"#", AsmSymbolHash},
    {"*", AsmSymbolStar},      {"%", AsmSymbolPercent}, {"^", AsmSymbolCaret},
    {"&", AsmSymbolAmpersand}, {"|", AsmSymbolBar},     {"/", AsmSymbolSlash},
    {">", AsmSymbolGreater},   {"<", AsmSymbolLess},    {"+", AsmSymbolPlus},
    {"-", AsmSymbolMinus},
};

bool IsNameStart(int c) {
    return c == '.' || c == '_' || IsAsciiLetter(c);
}
bool IsNameChar(int c) {
    return IsNameStart(c) || IsDigit(c);
}

// These are checked on the first character after the digits. A letter or '_' there means the text
// ran on into a name, so the whole number is refused. Hex refuses only letters that are not hex
// digits.
bool RejectsDecimal(int c) {
    return c == '_' || IsAsciiLetter(c);
}
bool RejectsHexadecimal(int c) {
    return c == '_' || (IsAsciiLetter(c) && !IsHexLetter(c));
}

// The current character is a digit or a prefix, which needs at least one digit after it. The
// result is the number's text, or empty when the characters are not a number.
template <typename IsNumberDigit, typename Rejects>
std::string ReadNumber(TParser& parser, IsNumberDigit isNumberDigit, Rejects rejects) {
    const bool prefixed = !IsDigit(parser.CurrentChar);
    std::string text(1, CharOf(parser.CurrentChar));
    int c = parser.NextChar();
    for (; isNumberDigit(c); c = parser.NextChar())
        text += CharOf(c);
    // For "$1F " the result is "$1F". For a bare "$" before a blank the text stays at size 1 and
    // is refused. For "12AB" the loop stops at 'A', which refuses the number.
    if ((prefixed && text.size() == 1) || rejects(c))
        return {};
    return text;
}

std::string ReadAsmNumber(TParser& parser) {
    switch (parser.CurrentChar) {
    case '$':
        return ReadNumber(parser, IsHexDigit, RejectsHexadecimal);
    case '@': // 8 and 9 are taken as well; reading the value is the evaluator's business
        return ReadNumber(parser, IsDigit, RejectsDecimal);
    default:
        if (!IsDigit(parser.CurrentChar))
            return {};
        return ReadNumber(parser, IsDigit, RejectsDecimal);
    }
}

} // namespace

int AsmReservedWordId(std::string_view name) {
    return AsmReservedWords.Find(name);
}

int TAsmCommentParserObject::Match(TParser& parser) {
    const int c = parser.CurrentChar;
    // Column is one past the offered character, so 2 means the '*' stands in column 1; a '*'
    // anywhere else falls through.
    const bool startsLine = parser.Column == 2;
    if (c == ';' || (c == '*' && startsLine))
        return RestOfLineLength(parser);
    return SlashCommentLength(parser);
}

TAsmIdentifierReservedParserObject::TAsmIdentifierReservedParserObject() {
    ForEachAsmReservedWord([this](std::string_view name, int id) {
        Words.Add(new TParserReservedWord(std::string(name), tkReserved, id));
    });
    Words.OnCompare = [](TParserReservedWord* a, TParserReservedWord* b) {
        return CompareText(a->Name, b->Name);
    };
    Words.Sort();
}

int TAsmIdentifierReservedParserObject::Match(TParser& parser) {
    if (!IsNameStart(parser.CurrentChar))
        return 0;
    const int line = parser.Line;
    // Column already points past CurrentChar, so one less is the column of the name's first
    // character.
    const int column = parser.Column - 1;
    std::string text;
    for (int c = parser.CurrentChar; IsNameChar(c); c = parser.NextChar())
        text += CharOf(c);
    // The same entry that a binary search of Words finds, by a faster index of the same words.
    const int id = AsmReservedWordId(text);
    // A name is tested for reserved first. "LDAA" is tkReserved wherever it stands, while an
    // unreserved "LOOP" is tkLabel in column 1 and tkIdentifier elsewhere.
    const int kind = id != 0 ? tkReserved : (column == 1 ? tkLabel : tkIdentifier);
    const int length = static_cast<int>(text.size());
    AddToken(parser, kind, id, line, column, std::move(text));
    return length;
}

int TAsmNumberParserObject::Match(TParser& parser) {
    const int line = parser.Line;
    const int column = parser.Column - 1;
    std::string text = ReadAsmNumber(parser);
    // A bare prefix, a run-on or a non-digit start gives 0, so the position goes on to the later
    // recognisers.
    if (text.empty())
        return 0;
    const int length = static_cast<int>(text.size());
    AddToken(parser, tkNumber, 0, line, column, std::move(text));
    return length;
}

TAsmSymbolParserObject::TAsmSymbolParserObject() {
    for (const TAsmWordEntry& symbol : Symbols)
        Words.Add(new TParserReservedWord(std::string(symbol.Name), tkSymbol, symbol.Id));
}

int TAsmSymbolParserObject::Match(TParser& parser) {
    const int c = parser.CurrentChar;
    // The first entry whose only compared character, Name[0], equals the current one wins, so each
    // symbol token consumes exactly 1 character.
    for (const TParserReservedWord* word : Words) {
        if (static_cast<unsigned char>(word->Name[0]) != c)
            continue;
        AddToken(parser, word->Kind, word->Id, parser.Line, parser.Column - 1, word->Name);
        return 1;
    }
    return 0;
}

int TAsmStringParserObject::Match(TParser& parser) {
    if (parser.CurrentChar != '\'')
        return 0;
    const int line = parser.Line;
    const int column = parser.Column;
    std::string text;
    // count includes the opening quote and any closing quote, but not the line end. 'AB' returns 4
    // with text AB and AsmStringClosed; 'AB cut by the line end returns 3 with AsmStringUnclosed.
    int count = 1;
    int id = AsmStringUnclosed;
    for (int c = parser.NextChar(); c != EndOfLineChar && c != EndOfInputChar;
         c = parser.NextChar()) {
        ++count;
        if (c == '\'') {
            id = AsmStringClosed;
            break;
        }
        text += CharOf(c);
    }
    AddToken(parser, tkString, id, line, column, std::move(text));
    return count;
}

} // namespace corvid
