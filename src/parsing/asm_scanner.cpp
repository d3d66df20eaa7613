#include "parsing/asm_scanner.h"

#include "parsing/asm_reserved_words.h"
#include "parsing/asm_tokens.h"
#include "parsing/parser.h"
#include "parsing/scanning.h"

#include "foundation/case_fold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corvid {

namespace {

// The symbol characters, each at the position of its TAsmSymbolId.
constexpr std::string_view SymbolCharacters = ":,#*+-%^|&/><";
static_assert(SymbolCharacters[AsmSymbolStar] == '*' && SymbolCharacters[AsmSymbolLess] == '<');

// What a character can start, looked up once per token so that one switch picks the scan.
enum TCharClass : uint8_t {
    ccNone,      // starts no token: bad input, or skipped in compatibility mode
    ccBlank,     // ' ' and tab
    ccNameStart, // letters, '.' and '_'
    ccDigit,     // a decimal number, or a name character after the first
    ccPrefix,    // '$' and '@' start hexadecimal and octal numbers
    ccSymbol,    // the one-character operators and punctuation
    ccStar,      // a whole-line comment in the first column, else a symbol
    ccSlash,     // "//" and "/*" start comments, else a symbol
    ccSemicolon, // a comment to the end of the line
    ccQuote,     // a string
};

struct TCharTables {
    std::array<TCharClass, 256> Classes{};
    std::array<uint8_t, 256> SymbolIds{};
};

constexpr TCharTables CharTables = [] {
    TCharTables tables;
    for (size_t id = 0; id < SymbolCharacters.size(); ++id) {
        const auto c = static_cast<unsigned char>(SymbolCharacters[id]);
        tables.Classes[c] = ccSymbol;
        tables.SymbolIds[c] = static_cast<uint8_t>(id);
    }
    tables.Classes['*'] = ccStar;
    tables.Classes['/'] = ccSlash;
    tables.Classes[' '] = tables.Classes['\t'] = ccBlank;
    tables.Classes['$'] = tables.Classes['@'] = ccPrefix;
    tables.Classes[';'] = ccSemicolon;
    tables.Classes['\''] = ccQuote;
    for (int c = 0; c < 256; ++c) {
        if (c == '.' || c == '_' || IsAsciiLetter(c))
            tables.Classes[static_cast<size_t>(c)] = ccNameStart;
        else if (IsDigit(c))
            tables.Classes[static_cast<size_t>(c)] = ccDigit;
    }
    return tables;
}();

TCharClass ClassOf(char c) {
    return CharTables.Classes[static_cast<unsigned char>(c)];
}

bool IsNameChar(char c) {
    const TCharClass cls = ClassOf(c);
    return cls == ccNameStart || cls == ccDigit;
}

int SymbolId(char c) {
    return CharTables.SymbolIds[static_cast<unsigned char>(c)];
}

// A name read: its end, and its Id when it is a reserved word.
struct TName {
    const char* End;
    int ReservedId;
};

// The key of the reserved-word index is made as the characters are read.
TName ReadName(const char* start, const char* lineEnd) {
    uint64_t bytes = TAsmReservedWordIndex::AddByte(0, *start);
    const char* end = start + 1;
    for (; end < lineEnd && IsNameChar(*end); ++end)
        bytes = TAsmReservedWordIndex::AddByte(bytes, *end);
    const auto length = static_cast<size_t>(end - start);
    return {end, AsmReservedWords.FindKey(TAsmReservedWordIndex::KeyOf(bytes, length))};
}

// The end of the number that starts here; start itself when the characters are no number.
const char* NumberEnd(const char* start, const char* lineEnd) {
    const bool hexadecimal = *start == '$';
    const bool prefixed = hexadecimal || *start == '@';
    const char* end = start + 1;
    if (hexadecimal) {
        while (end < lineEnd && IsHexDigit(static_cast<unsigned char>(*end)))
            ++end;
    } else {
        while (end < lineEnd && IsDigit(static_cast<unsigned char>(*end)))
            ++end;
    }
    if (prefixed && end == start + 1)
        return start;
    // A number running into a letter or '_' is no number at all (hexadecimal letters have been
    // taken as digits already).
    if (end < lineEnd && (*end == '_' || IsAsciiLetter(static_cast<unsigned char>(*end))))
        return start;
    return end;
}

} // namespace

TAsmScanner::TAsmScanner(int lineCount, LineText lineText, bool compatibilityMode,
                         const TAsmOperationSet& inherentMnemonics)
    : LineCount(lineCount), TextOfLine(std::move(lineText)), CompatibilityMode(compatibilityMode),
      Operandless(inherentMnemonics) {
    Operandless.set(AsmDirectiveElse);
    Operandless.set(AsmDirectiveEndif);
    Operandless.set(AsmDirectiveIgnored);
}

bool TAsmScanner::StartLine(int index) {
    LineIndex = index;
    if (index >= LineCount) {
        LineStart = LineEnd = Cursor = nullptr;
        return false;
    }
    const std::string_view text = TextOfLine(index);
    LineStart = Cursor = text.data();
    LineEnd = LineStart + text.size();
    return true;
}

bool TAsmScanner::SkipBlockComment() {
    int previous = 0; // the opening '*' cannot pair with a '/' right after it
    for (;;) {
        if (Cursor == LineEnd) {
            previous = EndOfLineChar;
            if (!StartLine(LineIndex + 1))
                return false;
            continue;
        }
        const int c = static_cast<unsigned char>(*Cursor++);
        if (previous == '*' && c == '/')
            return true;
        previous = c;
    }
}

void TAsmScanner::Restart() {
    Started = false;
    Finished = false;
    PendingCount = 0;
    NextPending = 0;
    InBlockComment = false;
}

void TAsmScanner::Scan(const TokenSink& addToken) {
    Restart();
    TAsmScannedToken token;
    while (Next(token))
        addToken(token);
}

size_t TAsmScanner::Next(std::span<TAsmScannedToken> tokens) {
    if (CompatibilityMode)
        return NextByFields(tokens);
    if (!Started) {
        Started = true;
        Finished = !StartLine(0);
    }
    // The position lives in locals while tokens are sought, so that it stays in registers.
    size_t filled = 0;
    const char* cursor = Cursor;
    const char* lineStart = LineStart;
    const char* lineEnd = LineEnd;
    const auto emit = [&](int id, int kind, const char* start, const char* end) {
        tokens[filled++] = TAsmScannedToken{id,
                                            kind,
                                            LineIndex + 1,
                                            static_cast<int>(start - lineStart) + 1,
                                            static_cast<int>(end - start),
                                            start};
    };
    const auto nextLine = [&] {
        Finished = !StartLine(LineIndex + 1);
        cursor = Cursor;
        lineStart = LineStart;
        lineEnd = LineEnd;
    };
    while (filled < tokens.size() && !Finished) {
        while (cursor < lineEnd && ClassOf(*cursor) == ccBlank)
            ++cursor;
        if (cursor == lineEnd) { // the line end is whitespace too
            nextLine();
            continue;
        }
        const char* start = cursor;
        switch (ClassOf(*start)) {
        case ccNameStart: {
            const TName name = ReadName(start, lineEnd);
            const int id = name.ReservedId;
            emit(id, id != 0 ? tkReserved : (start == lineStart ? tkLabel : tkIdentifier), start,
                 name.End);
            cursor = name.End;
            continue;
        }
        case ccDigit:
        case ccPrefix:
            cursor = NumberEnd(start, lineEnd);
            if (cursor == start)
                break; // not a number after all
            emit(0, tkNumber, start, cursor);
            continue;
        case ccStar:
            if (start == lineStart) {
                nextLine();
                continue;
            }
            emit(AsmSymbolStar, tkSymbol, start, ++cursor);
            continue;
        case ccSlash:
            if (start + 1 < lineEnd && start[1] == '/') {
                nextLine();
                continue;
            }
            if (start + 1 < lineEnd && start[1] == '*') {
                Cursor = start + 2;
                Finished = !SkipBlockComment();
                cursor = Cursor;
                lineStart = LineStart;
                lineEnd = LineEnd;
                continue;
            }
            emit(AsmSymbolSlash, tkSymbol, start, ++cursor);
            continue;
        case ccSymbol:
            emit(SymbolId(*start), tkSymbol, start, ++cursor);
            continue;
        case ccSemicolon:
            nextLine();
            continue;
        case ccQuote: {
            const auto* quote = static_cast<const char*>(
                std::memchr(start + 1, '\'', static_cast<size_t>(lineEnd - start - 1)));
            emit(quote ? AsmStringClosed : AsmStringUnclosed, tkString, start + 1,
                 quote ? quote : lineEnd);
            cursor = quote ? quote + 1 : lineEnd;
            continue;
        }
        case ccBlank:
        case ccNone:
            break;
        }
        // No token starts here.
        cursor = start + 1;
        Finished = true;
        emit(0, tkBadInput, start, cursor);
    }
    Cursor = cursor;
    return filled;
}

// ---- compatibility mode: one line at a time, by its fields -------------------------------

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool StartsName(char c) {
    return ClassOf(c) == ccNameStart;
}

const char* NameEnd(const char* start, const char* lineEnd) {
    const char* end = start + 1;
    while (end < lineEnd && IsNameChar(*end))
        ++end;
    return end;
}

const char* SkipBlanks(const char* cursor, const char* lineEnd) {
    while (cursor < lineEnd && IsBlank(*cursor))
        ++cursor;
    return cursor;
}

// The reserved-word key of some characters, or NoKey when they cannot be a reserved word.
uint64_t WordKey(const char* start, const char* end, char extra = 0) {
    uint64_t bytes = 0;
    for (const char* c = start; c < end; ++c)
        bytes = TAsmReservedWordIndex::AddByte(bytes, *c);
    size_t length = static_cast<size_t>(end - start);
    if (extra != 0) {
        bytes = TAsmReservedWordIndex::AddByte(bytes, extra);
        ++length;
    }
    if (length > TAsmReservedWordIndex::LongestWord)
        return TAsmReservedWordIndex::NoKey;
    return TAsmReservedWordIndex::KeyOf(bytes, length);
}

bool IsMnemonicId(int id) {
    return id >= AsmFirstMnemonic && id <= AsmLastMnemonic;
}

int CompatibleOperationId(std::string_view word) {
    for (const TAsmWordEntry& entry : AsmCompatibleOperationWords)
        if (entry.Name.size() == word.size() && SameText(entry.Name, word))
            return entry.Id;
    return 0;
}

// A number of the operand field: $hex, @octal, decimal, or hex digits with an H after them
// (0FFH). The end of the number; start when the characters are no number.
const char* CompatibleNumberEnd(const char* start, const char* lineEnd) {
    if (IsDigit(static_cast<unsigned char>(*start))) {
        const char* hexEnd = start;
        while (hexEnd < lineEnd && IsHexDigit(static_cast<unsigned char>(*hexEnd)))
            ++hexEnd;
        if (hexEnd < lineEnd && (*hexEnd == 'H' || *hexEnd == 'h') &&
            (hexEnd + 1 == lineEnd || !IsNameChar(hexEnd[1])))
            return hexEnd + 1;
    }
    return NumberEnd(start, lineEnd);
}

// The closing quote of a single-quoted text of two characters or more, none of them a blank or
// a comma: "FCB 'A,'B" is two character constants, "EQU 'AB'" one text.
const char* QuotedTextEnd(const char* text, const char* lineEnd) {
    const char* cursor = text;
    while (cursor < lineEnd && *cursor != '\'' && *cursor != ',' && !IsBlank(*cursor))
        ++cursor;
    return cursor < lineEnd && *cursor == '\'' && cursor - text >= 2 ? cursor : nullptr;
}

// X or Y as a word of its own.
bool IndexRegisterAt(const char* cursor, const char* lineEnd) {
    return cursor < lineEnd &&
           (*cursor == 'X' || *cursor == 'x' || *cursor == 'Y' || *cursor == 'y') &&
           (cursor + 1 == lineEnd || !IsNameChar(cursor[1]));
}

// The bit operations keep the older form of their operand, whose address, mask and target are
// separated by blanks ("BRCLR 0,X $20 LOOP"): their operand field ends only after that many
// items, counted at the blanks and the commas that separate them.
int OperandItems(int operation) {
    constexpr int Bset = AsmReservedWords.Find("BSET");
    constexpr int Bclr = AsmReservedWords.Find("BCLR");
    constexpr int Brset = AsmReservedWords.Find("BRSET");
    constexpr int Brclr = AsmReservedWords.Find("BRCLR");
    if (operation == Bset || operation == Bclr)
        return 2;
    if (operation == Brset || operation == Brclr)
        return 3;
    return 1;
}

} // namespace

void TAsmScanner::AddLineToken(int id, int kind, const char* start, const char* end) {
    if (LineOutCount == LineOutRoom)
        SetLineAside();
    LineOut[LineOutCount++] = TAsmScannedToken{id,
                                               kind,
                                               LineIndex + 1,
                                               static_cast<int>(start - LineStart) + 1,
                                               static_cast<int>(end - start),
                                               start};
}

// A line gives at most a token per character and one more (an empty string at its end).
void TAsmScanner::SetLineAside() {
    const auto mostTokens = static_cast<size_t>(LineEnd - LineStart) + 1;
    if (Pending.size() < mostTokens)
        Pending.resize(mostTokens);
    std::copy_n(LineOut, LineOutCount, Pending.begin());
    LineOut = Pending.data();
    LineOutRoom = Pending.size();
}

// A line is scanned straight into the caller's tokens; one that does not fit the room left is
// set aside, to be handed out over the next calls.
size_t TAsmScanner::NextByFields(std::span<TAsmScannedToken> tokens) {
    size_t filled = 0;
    while (filled < tokens.size()) {
        if (NextPending < PendingCount) {
            const size_t count = std::min(tokens.size() - filled, PendingCount - NextPending);
            std::copy_n(Pending.begin() + static_cast<std::ptrdiff_t>(NextPending), count,
                        tokens.begin() + static_cast<std::ptrdiff_t>(filled));
            NextPending += count;
            filled += count;
            continue;
        }
        const int next = Started ? LineIndex + 1 : 0;
        Started = true;
        if (Finished || !StartLine(next)) {
            Finished = true;
            break;
        }
        LineOut = &tokens[filled];
        LineOutRoom = tokens.size() - filled;
        LineOutCount = 0;
        ScanLine();
        if (LineOut == &tokens[filled]) {
            filled += LineOutCount;
        } else {
            PendingCount = LineOutCount;
            NextPending = 0;
        }
    }
    return filled;
}

// Corvid's own comment forms are read too, "//" and "/* */" where a field could start, so that
// a source written for the default mode keeps its comments.
void TAsmScanner::ScanLine() {
    const char* from = LineStart;
    if (InBlockComment) {
        const char* close = BlockCommentEnd(from);
        if (!close)
            return;
        InBlockComment = false;
        from = close;
    }
    const char* rest = ScanFields(from);
    if (!rest)
        return;
    rest = SkipBlanks(rest, LineEnd);
    if (LineEnd - rest >= 2 && rest[0] == '/' && rest[1] == '*' && !BlockCommentEnd(rest + 2))
        InBlockComment = true;
}

const char* TAsmScanner::BlockCommentEnd(const char* from) const {
    for (const char* cursor = from; cursor + 1 < LineEnd; ++cursor)
        if (cursor[0] == '*' && cursor[1] == '/')
            return cursor + 2;
    return nullptr;
}

// Whether a comment starts at a field boundary: it takes the rest of the line, or a block
// comment closed on the line is passed over.
bool TAsmScanner::CommentTakesRest(const char*& cursor) {
    for (;;) {
        cursor = SkipBlanks(cursor, LineEnd);
        if (cursor == LineEnd || *cursor == ';' || *cursor == '*')
            return true;
        if (LineEnd - cursor < 2 || cursor[0] != '/')
            return false;
        if (cursor[1] == '/')
            return true;
        if (cursor[1] != '*')
            return false;
        const char* close = BlockCommentEnd(cursor + 2);
        if (!close) {
            InBlockComment = true;
            return true;
        }
        cursor = close;
    }
}

int TAsmScanner::OperationId(const char* start, const char* wordEnd, int reservedId,
                             const char*& tokenEnd) const {
    tokenEnd = wordEnd;
    // The 6800's "LDA A": the accumulator as a field of its own, one letter.
    const char* accumulator = SkipBlanks(wordEnd, LineEnd);
    if (accumulator > wordEnd && accumulator < LineEnd && wordEnd - start < 5 &&
        (*accumulator == 'A' || *accumulator == 'a' || *accumulator == 'B' ||
         *accumulator == 'b') &&
        (accumulator + 1 == LineEnd || IsBlank(accumulator[1]) || accumulator[1] == ';')) {
        const int id = AsmReservedWords.FindKey(WordKey(start, wordEnd, *accumulator));
        if (IsMnemonicId(id)) {
            tokenEnd = accumulator + 1;
            return id;
        }
    }
    if (reservedId == AsmRegisterX || reservedId == AsmRegisterY)
        return 0;
    if (reservedId != 0)
        return reservedId;
    return CompatibleOperationId({start, static_cast<size_t>(wordEnd - start)});
}

const char* TAsmScanner::ScanFields(const char* cursor) {
    const char* const lineEnd = LineEnd;
    bool labelled = false;
    if (cursor == LineStart && cursor < lineEnd && StartsName(*cursor)) {
        const char* end = NameEnd(cursor, lineEnd);
        AddLineToken(0, tkLabel, cursor, end);
        labelled = true;
        cursor = end;
        if (cursor < lineEnd && *cursor == ':') {
            AddLineToken(AsmSymbolColon, tkSymbol, cursor, cursor + 1);
            ++cursor;
        }
        if (cursor < lineEnd && !IsBlank(*cursor) && *cursor != ';') {
            AddLineToken(0, tkBadInput, cursor, cursor + 1);
            return nullptr;
        }
    }
    if (CommentTakesRest(cursor))
        return nullptr;
    if (!StartsName(*cursor)) {
        AddLineToken(0, tkBadInput, cursor, cursor + 1);
        return nullptr;
    }
    TName word = ReadName(cursor, lineEnd);
    if (!labelled && word.End < lineEnd && *word.End == ':') { // an indented label
        AddLineToken(0, tkLabel, cursor, word.End);
        AddLineToken(AsmSymbolColon, tkSymbol, word.End, word.End + 1);
        cursor = word.End + 1;
        if (CommentTakesRest(cursor))
            return nullptr;
        if (!StartsName(*cursor)) {
            AddLineToken(0, tkBadInput, cursor, cursor + 1);
            return nullptr;
        }
        word = ReadName(cursor, lineEnd);
    }
    const char* wordEnd = word.End;
    const char* operationEnd = wordEnd;
    const int id = OperationId(cursor, wordEnd, word.ReservedId, operationEnd);
    if (id == 0) {
        AddLineToken(0, tkIdentifier, cursor, wordEnd);
        return nullptr;
    }
    AddLineToken(id, tkReserved, cursor, operationEnd);
    if (Operandless.test(static_cast<size_t>(id)))
        return operationEnd;
    cursor = SkipBlanks(operationEnd, lineEnd);
    if (cursor == lineEnd || *cursor == ';')
        return nullptr;
    if (id == AsmDirectiveFcc) {
        const char delimiter = *cursor;
        const auto* close = static_cast<const char*>(
            std::memchr(cursor + 1, delimiter, static_cast<size_t>(lineEnd - cursor - 1)));
        if (!close) {
            AddLineToken(AsmStringUnclosed, tkString, cursor + 1, lineEnd);
            return nullptr;
        }
        AddLineToken(0, tkString, cursor + 1, close);
        cursor = close + 1;
        if (cursor == lineEnd || *cursor != ',')
            return cursor;
    }
    return ScanOperandField(cursor, OperandItems(id));
}

const char* TAsmScanner::ScanOperandField(const char* cursor, int items) {
    const char* const lineEnd = LineEnd;
    int item = 1;
    while (cursor < lineEnd && *cursor != ';') {
        const char* start = cursor;
        if (IsBlank(*start)) {
            cursor = SkipBlanks(start, lineEnd);
            if (item == items || cursor == lineEnd || *cursor == ';')
                return cursor;
            ++item;
            continue;
        }
        if (*start == ',' && items > 1 && !IndexRegisterAt(start + 1, lineEnd))
            ++item;
        switch (*start) {
        case '(':
            AddLineToken(AsmSymbolOpenParen, tkSymbol, start, ++cursor);
            continue;
        case ')':
            AddLineToken(AsmSymbolCloseParen, tkSymbol, start, ++cursor);
            continue;
        case '"': {
            const auto* close = static_cast<const char*>(
                std::memchr(start + 1, '"', static_cast<size_t>(lineEnd - start - 1)));
            if (!close) {
                AddLineToken(AsmStringUnclosed, tkString, start + 1, lineEnd);
                return nullptr;
            }
            AddLineToken(0, tkString, start + 1, close);
            cursor = close + 1;
            continue;
        }
        case '\'':
            // 'c and 'c' are the character c, a blank or a quote too; 'AB' is two.
            if (start + 1 == lineEnd) {
                AddLineToken(AsmStringUnclosed, tkString, lineEnd, lineEnd);
                return nullptr;
            }
            if (const char* close = QuotedTextEnd(start + 1, lineEnd)) {
                AddLineToken(0, tkString, start + 1, close);
                cursor = close + 1;
                continue;
            }
            AddLineToken(0, tkString, start + 1, start + 2);
            cursor = start + 2 < lineEnd && start[2] == '\'' ? start + 3 : start + 2;
            continue;
        default:
            break;
        }
        switch (ClassOf(*start)) {
        case ccNameStart: {
            cursor = NameEnd(start, lineEnd);
            if (IndexRegisterAt(start, lineEnd))
                AddLineToken((*start | 0x20) == 'x' ? AsmRegisterX : AsmRegisterY, tkReserved,
                             start, cursor);
            else
                AddLineToken(0, tkIdentifier, start, cursor);
            continue;
        }
        case ccDigit:
        case ccPrefix:
            cursor = CompatibleNumberEnd(start, lineEnd);
            if (cursor == start)
                break;
            AddLineToken(0, tkNumber, start, cursor);
            continue;
        case ccSymbol:
        case ccStar:
        case ccSlash:
            AddLineToken(SymbolId(*start), tkSymbol, start, ++cursor);
            continue;
        default:
            break;
        }
        AddLineToken(0, tkBadInput, start, start + 1);
        return nullptr;
    }
    return cursor;
}

} // namespace corvid
