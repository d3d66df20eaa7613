/*
 * Scans the same lines two ways, through a LinesParser driving the recogniser chain and through
 * TAsmScanner with a line callback, and turns both results into ComparableToken records.
 * ComparableToken keeps Id, Kind, Line, Column and Text with defaulted equality, so whole vectors
 * compare member by member. On the chain side the text comes from the parser's own tokens. On the
 * scanner side it is cut from the source line by column and length.
 */
#pragma once

// Scans lines of assembly source twice, through the recogniser chain and through TAsmScanner,
// so that tests and the fuzz target can hold the two equal.

#include "parsing/asm_scanner.h"
#include "parsing/asm_tokens.h"
#include "parsing/parser.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace corvid::testing {

struct ComparableToken {
    int Id, Kind, Line, Column;
    std::string Text;
    bool operator==(const ComparableToken&) const = default;
};

// Reads a list of lines as the editor's scanner does: every line, the last one too, ends with
// one line end, then the input ends.
class LinesParser : public TOutputListParser {
public:
    explicit LinesParser(const std::vector<std::string>& lines) : Lines(lines) {}
    // Positions are 1-based. Past a line's last column it gives one line end and moves to column 1
    // of the next line. A line outside 1..size gives end of input and false. For {"ab"} it gives
    // a, b, line end, then end of input; an empty line gives only its line end.
    bool GetChar(int& currentChar, int& column, int& line) override {
        if (line < 1 || line > static_cast<int>(Lines.size())) {
            currentChar = EndOfInputChar;
            return false;
        }
        const std::string& text = Lines[static_cast<size_t>(line) - 1];
        if (column < 1 || static_cast<size_t>(column) > text.size()) {
            currentChar = EndOfLineChar;
            column = 1;
            ++line;
            return true;
        }
        // Going through unsigned char keeps bytes above 127 as 128..255 rather than negative
        // values.
        currentChar = static_cast<unsigned char>(text[static_cast<size_t>(column) - 1]);
        ++column;
        return true;
    }

private:
    // A reference, so the vector must outlive the parser.
    const std::vector<std::string>& Lines;
};

inline std::vector<ComparableToken> ScanWithChain(const std::vector<std::string>& lines,
                                                  bool compatibilityMode) {
    LinesParser parser(lines);
    parser.ParserObjects.Add(new TSkipWhitespaceParserObject);
    parser.ParserObjects.Add(new TAsmCommentParserObject);
    parser.ParserObjects.Add(new TAsmIdentifierReservedParserObject);
    parser.ParserObjects.Add(new TAsmNumberParserObject);
    parser.ParserObjects.Add(new TAsmSymbolParserObject);
    parser.ParserObjects.Add(new TAsmStringParserObject);
    // The last recogniser takes only what no earlier one took: in compatibility mode that is the
    // skipped-character object, otherwise bad input.
    if (compatibilityMode)
        parser.ParserObjects.Add(new TSkippedCharacterParserObject);
    else
        parser.ParserObjects.Add(new TBadInputParserObject);
    TObjectList<TParserToken> tokens;
    parser.SetOutputList(tokens);
    parser.Parse();
    std::vector<ComparableToken> result;
    for (const TParserToken* token : tokens)
        result.push_back({token->Id, token->Kind, token->Line, token->Column, token->Text});
    return result;
}

inline std::vector<ComparableToken> ScanWithScanner(const std::vector<std::string>& lines,
                                                    bool compatibilityMode) {
    std::vector<ComparableToken> result;
    // The callback gets a 0-based index, while tokens report 1-based lines.
    TAsmScanner scanner(
        static_cast<int>(lines.size()),
        [&](int index) { return std::string_view(lines[static_cast<size_t>(index)]); },
        compatibilityMode);
    scanner.Scan([&](const TAsmScannedToken& token) {
        // A column past the line end gives empty text; start equal to the size also gives an empty
        // substring, and a larger start would make substr throw.
        const std::string& line = lines[static_cast<size_t>(token.Line) - 1];
        const size_t start = static_cast<size_t>(token.Column) - 1;
        result.push_back({token.Id, token.Kind, token.Line, token.Column,
                          start <= line.size()
                              ? line.substr(start, static_cast<size_t>(token.Length))
                              : std::string()});
    });
    return result;
}

} // namespace corvid::testing
