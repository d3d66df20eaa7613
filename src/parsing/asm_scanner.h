#pragma once

#include "parsing/asm_tokens.h"

#include <bitset>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace corvid {

// One token as the assembly scanner reports it; its text is the Length characters of the line
// from Column on (a string token's column is the first character after its opening quote).
struct TAsmScannedToken {
    int Id;
    int Kind;
    int Line; // 1-based
    int Column;
    int Length;
    // The first character of the text, inside the scanned line, so that the text is at hand
    // without looking the line up again.
    const char* Start = "";

    std::string_view Text() const { return {Start, static_cast<size_t>(Length)}; }
};

// Reserved-word Ids, for the operations that take no operand.
using TAsmOperationSet = std::bitset<AsmLastReservedId + 1>;

// Scans assembly source held as lines into tokens, without a virtual call per character.
//
// By default it gives exactly the tokens of the assembly recogniser chain (whitespace, comment,
// name, number, symbol, string and bad-input recognisers); a test and a fuzz target hold it
// equal to the chain.
//
// In compatibility mode it reads each line by its fields, as the Motorola-style assemblers do:
// a label starting in column 1 (named like a mnemonic or not), the operation, and an operand
// field that ends at the first blank outside a string or character constant; the rest of the
// line is a comment, as is the whole line after an operation that takes no operand. The
// operation is a reserved word or one of AsmCompatibleOperationWords ("LDA A" is one word,
// LDAA); an unknown operation is an identifier, for the assembler to name. In the operand
// field only X and Y are reserved, parentheses are symbols, "..." is a string, 'c and 'c' are
// one-character strings, 0FFH is a number, and FCC's operand runs from the delimiter its first
// character is to the next one. A character that starts no token gives bad input and ends its
// line, not the scan.
//
// The assembler scans every source this way. The lines must stay unchanged while tokens are in
// use.
class TAsmScanner {
public:
    using LineText = std::function<std::string_view(int index)>; // 0-based line index
    using TokenSink = std::function<void(const TAsmScannedToken& token)>;

    // inherentMnemonics matters only in compatibility mode.
    TAsmScanner(int lineCount, LineText lineText, bool compatibilityMode,
                const TAsmOperationSet& inherentMnemonics = {});

    // The next token; false at the end of the input (and after a bad-input token, which
    // swallows the rest).
    bool Next(TAsmScannedToken& token) { return Next(std::span(&token, 1)) == 1; }
    // The next tokens, as many as fit; fewer only at the end of the input. Scanning many at a
    // time costs one call and keeps the scan position in registers.
    size_t Next(std::span<TAsmScannedToken> tokens);
    // Back to the first token.
    void Restart();
    // Every token, in order.
    void Scan(const TokenSink& addToken);

private:
    int LineCount;
    LineText TextOfLine;
    bool CompatibilityMode;
    TAsmOperationSet Operandless;

    // The position being offered: the 0-based line, its characters and the next one to read.
    int LineIndex = 0;
    const char* LineStart = nullptr;
    const char* LineEnd = nullptr;
    const char* Cursor = nullptr;
    bool Started = false;
    bool Finished = false;

    // False past the last line.
    bool StartLine(int index);
    // Skips a block comment from just after its opening pair; false at the end of the input.
    bool SkipBlockComment();

    // Compatibility mode: a line at a time, into LineOut; the tokens of a line that did not fit
    // the caller's room wait in Pending.
    TAsmScannedToken* LineOut = nullptr;
    size_t LineOutRoom = 0;
    size_t LineOutCount = 0;
    std::vector<TAsmScannedToken> Pending;
    size_t PendingCount = 0;
    size_t NextPending = 0;
    bool InBlockComment = false;
    size_t NextByFields(std::span<TAsmScannedToken> tokens);
    void ScanLine();
    // Each returns where the statement's text ends (the rest of the line being a comment), or
    // none when the line needs no further look.
    const char* ScanFields(const char* cursor);
    const char* ScanOperandField(const char* cursor, int items);
    bool CommentTakesRest(const char*& cursor);
    const char* BlockCommentEnd(const char* from) const;
    // The Id of the operation word from start to wordEnd, and where its token ends (past the
    // accumulator of "LDA A"); 0 for a word that is no operation.
    int OperationId(const char* start, const char* wordEnd, int reservedId,
                    const char*& tokenEnd) const;
    void AddLineToken(int id, int kind, const char* start, const char* end);
    void SetLineAside();
};

} // namespace corvid
