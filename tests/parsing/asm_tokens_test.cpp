/*
 * Pins down the assembler's recogniser chain. It checks the reserved-word table against a list
 * built here in Id order, and the symbol table's order and Ids. It also checks, token by token,
 * what AsmTokens yields for names, labels, numbers, comments, strings and every single byte. Each
 * AsmCase pairs a source text with the TokenValue list the chain must give. The small builders fix
 * Kind and Id per token kind, so a case reads as positions and texts.
 */
#include "parsing/asm_tokens.h"
#include "token_scan.h"

#include "foundation/case_fold.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace corvid {
namespace {

// The reserved words in Id order as the language defines them: the directives from 1, the
// mnemonics from 8 leaving out 134, then the index registers.
const char* const DirectiveWords[] = {"ORG", "EQU", "FCB", "FCC", "FDB", "RMB", "END"};
// ExpectedWords reads this string word by word, so a word's place fixes its Id: inserting or
// reordering a word shifts the Id of every word after it.
const char* const MnemonicWords =
    "ABA ABX ABY ADCA ADCB ADDA ADDB ADDD ANDA ANDB ASL ASLA ASLB ASLD ASR ASRA ASRB BCC "
    "BCLR BCS BEQ BGE BGT BHI BHS BITA BITB BLE BLO BLS BLT BMI BNE BPL BRA BRCLR BRN BRSET "
    "BSET BSR BVC BVS CBA CLC CLI CLR CLRA CLRB CLV CMPA CMPB CMPD COM COMA COMB CPD CPX CPY "
    "DAA DEC DECA DECB DES DEX DEY EORA EORB FDIV IDIV INC INCA INCB INS INX INY JMP JSR "
    "LDAA LDAB LDD LDS LDX LDY LSL LSLA LSLB LSLD LSR LSRA LSRB LSRD MUL NEG NEGA NEGB NOP "
    "ORAA ORAB PSHA PSHB PSHX PSHY PULA PULB PULX PULY ROL ROLA ROLB ROR RORA RORB RTI RTS "
    "SBA SBCA SBCB SEC SEI SEV STAA STAB STD STOP STS STX STY SUBA SUBB SUBD SWI TAB TAP TBA "
    "TEST TPA TST TSTA TSTB TSX TSY TXS TYS WAI XGDX XGDY";

struct ExpectedWord {
    std::string Name;
    int Id;
};

// ORG..END get 1..7 and ABA gets 8. Once id reaches 134 it jumps to 135, so the 126th mnemonic,
// STX, gets 133 and STY gets 135. The 146 mnemonics end with XGDY at 154.
std::vector<ExpectedWord> ExpectedWords() {
    std::vector<ExpectedWord> words;
    int id = 1;
    for (const char* name : DirectiveWords)
        words.push_back({name, id++});
    std::istringstream mnemonics(MnemonicWords);
    for (std::string name; mnemonics >> name;) {
        if (id == 134)
            ++id;
        words.push_back({name, id++});
    }
    // The registers follow the last mnemonic Id, 154.
    words.push_back({"X", 155});
    words.push_back({"Y", 156});
    return words;
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lowers every even index, so "LDAA" becomes "lDaA" and "X" becomes "x".
std::string MixedCase(std::string text) {
    for (size_t i = 0; i < text.size(); i += 2)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

// A strictly negative CompareText between neighbours also rules out two equal names.
TEST(AsmWordTableTest, IsSortedForBinarySearch) {
    TAsmIdentifierReservedParserObject names;
    for (int i = 1; i < names.Words.Count(); ++i)
        EXPECT_LT(CompareText(names.Words[i - 1]->Name, names.Words[i]->Name), 0)
            << names.Words[i]->Name;
}

TEST(AsmWordTableTest, FindsEveryReservedWordInAnyCase) {
    const std::vector<ExpectedWord> expected = ExpectedWords();
    // 7 directives, 146 mnemonics and 2 registers; checked before the table so a broken list fails
    // here first.
    ASSERT_EQ(expected.size(), 155u);
    TAsmIdentifierReservedParserObject names;
    ASSERT_EQ(names.Words.Count(), 155);
    const auto nameOf = [](const TParserReservedWord* w) { return w->Name; };
    for (const ExpectedWord& word : expected) {
        // Upper, lower and mixed spellings must each find the same entry and keep the table's
        // upper-case Name.
        for (const std::string& written : {word.Name, LowerCase(word.Name), MixedCase(word.Name)}) {
            const TParserReservedWord* found = names.Words.FindByName(written, nameOf);
            ASSERT_NE(found, nullptr) << written;
            EXPECT_EQ(found->Name, word.Name);
            EXPECT_EQ(found->Id, word.Id) << written;
            EXPECT_EQ(found->Kind, tkReserved) << written;
            // The free lookup must agree with the table for every spelling.
            EXPECT_EQ(AsmReservedWordId(written), word.Id) << written;
        }
    }
}

// "ldaa" and "x" check case folding. STX at 133 and STY at 135 sit on either side of the skipped
// 134. TEST at 143 lies past the gap.
TEST(AsmWordTableTest, NamedIdsMatchTheTable) {
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"ORG", AsmDirectiveOrg},
        {"EQU", AsmDirectiveEqu},
        {"FCB", AsmDirectiveFcb},
        {"FCC", AsmDirectiveFcc},
        {"FDB", AsmDirectiveFdb},
        {"RMB", AsmDirectiveRmb},
        {"END", AsmDirectiveEnd},
        {"ABA", AsmFirstMnemonic},
        {"XGDY", AsmLastMnemonic},
        {"x", AsmRegisterX},
        {"y", AsmRegisterY},
        {"ldaa", 85},
        {"STX", 133},
        {"STY", 135},
        {"TEST", 143},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsmReservedWordId(c.name), c.id) << c.name;
}

TEST(AsmWordTableTest, OtherNamesAreNotReserved) {
    TAsmIdentifierReservedParserObject names;
    const auto nameOf = [](const TParserReservedWord* w) { return w->Name; };
    // Near misses: the accumulator letters, prefixes and extensions of reserved words, and an
    // empty name.
    for (const char* name :
         {"", "A", "B", "D", "LDA", "ORG1", "XX", "ZZZZ", ".", "_", "AAA", "STX.", "X_"}) {
        EXPECT_EQ(AsmReservedWordId(name), 0) << name;
        EXPECT_EQ(names.Words.FindByName(name, nameOf), nullptr) << name;
    }
}

// Table order is not Id order: "|" with Id 8 follows "&" with Id 9, and "+" and "-" come last with
// Ids 4 and 5. The namedId column ties each named constant to its number.
TEST(AsmSymbolTableTest, KeepsTheTableOrderAndIds) {
    const struct {
        const char* name;
        int id;
        int namedId;
    } expected[] = {
        {":", 0, AsmSymbolColon},     {",", 1, AsmSymbolComma},   {"#", 2, AsmSymbolHash},
        {"*", 3, AsmSymbolStar},      {"%", 6, AsmSymbolPercent}, {"^", 7, AsmSymbolCaret},
        {"&", 9, AsmSymbolAmpersand}, {"|", 8, AsmSymbolBar},     {"/", 10, AsmSymbolSlash},
        {">", 11, AsmSymbolGreater},  {"<", 12, AsmSymbolLess},   {"+", 4, AsmSymbolPlus},
        {"-", 5, AsmSymbolMinus},
    };
    TAsmSymbolParserObject symbols;
    ASSERT_EQ(symbols.Words.Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < symbols.Words.Count(); ++i) {
        EXPECT_EQ(symbols.Words[i]->Name, expected[i].name);
        EXPECT_EQ(symbols.Words[i]->Id, expected[i].id) << expected[i].name;
        EXPECT_EQ(expected[i].namedId, expected[i].id) << expected[i].name;
        EXPECT_EQ(symbols.Words[i]->Kind, tkSymbol);
    }
}

// The assembler's chain; without bad input as in its compatibility mode.
std::vector<TokenValue> AsmTokens(std::string_view text, bool badInputLast = true) {
    // Same recognisers in the same order as ScanWithChain, so these cases describe the chain the
    // scanner is held to.
    TStringParser parser;
    parser.ParserObjects.Add(new TSkipWhitespaceParserObject);
    parser.ParserObjects.Add(new TAsmCommentParserObject);
    parser.ParserObjects.Add(new TAsmIdentifierReservedParserObject);
    parser.ParserObjects.Add(new TAsmNumberParserObject);
    parser.ParserObjects.Add(new TAsmSymbolParserObject);
    parser.ParserObjects.Add(new TAsmStringParserObject);
    // Without bad input a character nothing accepts gives no token at all; see
    // RejectedCharactersAreDroppedWithoutBadInput.
    if (badInputLast)
        parser.ParserObjects.Add(new TBadInputParserObject);
    return ScanTokens(parser, text);
}

// Only Reserved and Symbol take an Id; UnclosedString marks its Id with AsmStringUnclosed; the
// rest use 0.
TokenValue Reserved(int id, int line, int column, std::string text) {
    return {tkReserved, id, line, column, std::move(text)};
}
TokenValue Name(int line, int column, std::string text) {
    return {tkIdentifier, 0, line, column, std::move(text)};
}
TokenValue Label(int line, int column, std::string text) {
    return {tkLabel, 0, line, column, std::move(text)};
}
TokenValue Number(int line, int column, std::string text) {
    return {tkNumber, 0, line, column, std::move(text)};
}
TokenValue Symbol(int id, int line, int column, std::string text) {
    return {tkSymbol, id, line, column, std::move(text)};
}
TokenValue String(int line, int column, std::string text) {
    return {tkString, 0, line, column, std::move(text)};
}
TokenValue UnclosedString(int line, int column, std::string text) {
    return {tkString, AsmStringUnclosed, line, column, std::move(text)};
}
TokenValue Bad(int line, int column, std::string text) {
    return {tkBadInput, 0, line, column, std::move(text)};
}

// Each lies below 134, so it is 8 plus the word's 0-based place among the mnemonics; ABA, the
// first, is 8.
constexpr int LDAA = 85, BNE = 40, NOP = 103, ABA = 8, JMP = 83;

struct AsmCase {
    const char* what;
    std::string text;
    std::vector<TokenValue> tokens;
};

// badInputLast picks between the two chains built by AsmTokens.
void ExpectTokens(const AsmCase& c, bool badInputLast) {
    EXPECT_EQ(AsmTokens(c.text, badInputLast), c.tokens) << c.what;
}

TEST(AsmTokensTest, NamesLabelsAndReservedWords) {
    // Columns count bytes from 1. In "LOOP LDAA #$1F" the label is at 1, LDAA at 6, # at 11 and
    // $1F at 12. Only a name in column 1 is a label; a reserved word there stays reserved.
    const AsmCase cases[] = {
        {"a label in column 1, a name after a blank",
         "LOOP LDAA #$1F\n     BNE LOOP",
         {Label(1, 1, "LOOP"), Reserved(LDAA, 1, 6, "LDAA"), Symbol(AsmSymbolHash, 1, 11, "#"),
          Number(1, 12, "$1F"), Reserved(BNE, 2, 6, "BNE"), Name(2, 10, "LOOP")}},
        {"reserved words in any case keep their text",
         " nop\n Nop\n NOP",
         {Reserved(NOP, 1, 2, "nop"), Reserved(NOP, 2, 2, "Nop"), Reserved(NOP, 3, 2, "NOP")}},
        {"a reserved word in column 1 is not a label",
         "ORG $100\nNOP",
         {Reserved(AsmDirectiveOrg, 1, 1, "ORG"), Number(1, 5, "$100"),
          Reserved(NOP, 2, 1, "NOP")}},
        {"dots, underscores and digits in names",
         " .L1 a.b _x9 X y",
         {Name(1, 2, ".L1"), Name(1, 6, "a.b"), Name(1, 10, "_x9"),
          Reserved(AsmRegisterX, 1, 14, "X"), Reserved(AsmRegisterY, 1, 16, "y")}},
        {"label with a colon",
         "START: JMP START",
         {Label(1, 1, "START"), Symbol(AsmSymbolColon, 1, 6, ":"), Reserved(JMP, 1, 8, "JMP"),
          Name(1, 12, "START")}},
        {"a tab is one column", "\tNOP", {Reserved(NOP, 1, 2, "NOP")}},
        {"a name stops at a byte above 127", " A\xc0", {Name(1, 2, "A"), Bad(1, 3, "\xc0")}},
        {"indexed operand",
         " LDAA 0,X",
         {Reserved(LDAA, 1, 2, "LDAA"), Number(1, 7, "0"), Symbol(AsmSymbolComma, 1, 8, ","),
          Reserved(AsmRegisterX, 1, 9, "X")}},
    };
    for (const AsmCase& c : cases)
        ExpectTokens(c, true);
}

TEST(AsmTokensTest, Numbers) {
    // A number containing a character its form rejects fails as a whole, and the Bad token holds
    // only its first character. In every case with bad input no token follows the Bad one. "@89"
    // is accepted as a number.
    const AsmCase cases[] = {
        {"the three forms keep their prefix",
         " $1F @17 255 $abcDEF @89",
         {Number(1, 2, "$1F"), Number(1, 6, "@17"), Number(1, 10, "255"), Number(1, 14, "$abcDEF"),
          Number(1, 22, "@89")}},
        {"a number ends at a symbol",
         " 1+$F*@7",
         {Number(1, 2, "1"), Symbol(AsmSymbolPlus, 1, 3, "+"), Number(1, 4, "$F"),
          Symbol(AsmSymbolStar, 1, 6, "*"), Number(1, 7, "@7")}},
        {"percent is a symbol before a number",
         " %0101",
         {Symbol(AsmSymbolPercent, 1, 2, "%"), Number(1, 3, "0101")}},
        {"1A is neither a number nor a name", " 1A", {Bad(1, 2, "1")}},
        {"12AB is rejected whole", " 12AB", {Bad(1, 2, "1")}},
        {"$1G is rejected whole", " $1G", {Bad(1, 2, "$")}},
        {"9_ is rejected whole", " 9_", {Bad(1, 2, "9")}},
        {"@1A is rejected whole", " @1A", {Bad(1, 2, "@")}},
        {"$ followed by a blank is not a number", " $ 1", {Bad(1, 2, "$")}},
        {"@ at the end of a line is not a number", " @\n 1", {Bad(1, 2, "@")}},
        {"a number at the end of the text", "\n12", {Number(2, 1, "12")}},
    };
    for (const AsmCase& c : cases)
        ExpectTokens(c, true);
}

// Without bad input only the rejected first character is dropped, and scanning resumes one column
// later. In " $1G", $ at column 2 is dropped, then "1G" drops 1 at column 3, leaving G as a name
// at column 4.
TEST(AsmTokensTest, RejectedCharactersAreDroppedWithoutBadInput) {
    const AsmCase cases[] = {
        // 1 and 2 start numbers running into letters; AB is a name of its own.
        {"12AB", " 12AB", {Name(1, 4, "AB")}},
        {"$1G", " $1G", {Name(1, 4, "G")}},
        {"$ blank", " $ 1", {Number(1, 4, "1")}},
    };
    for (const AsmCase& c : cases)
        ExpectTokens(c, false);
}

TEST(AsmTokensTest, SymbolsCarryTheirIds) {
    // The symbols sit at columns 2 to 14 in table order, each carrying the Id from
    // KeepsTheTableOrderAndIds.
    const AsmCase c = {"every symbol",
                       " :,#*%^&|/><+-",
                       {Symbol(0, 1, 2, ":"), Symbol(1, 1, 3, ","), Symbol(2, 1, 4, "#"),
                        Symbol(3, 1, 5, "*"), Symbol(6, 1, 6, "%"), Symbol(7, 1, 7, "^"),
                        Symbol(9, 1, 8, "&"), Symbol(8, 1, 9, "|"), Symbol(10, 1, 10, "/"),
                        Symbol(11, 1, 11, ">"), Symbol(12, 1, 12, "<"), Symbol(4, 1, 13, "+"),
                        Symbol(5, 1, 14, "-")}};
    ExpectTokens(c, true);
}

TEST(AsmTokensTest, Comments) {
    const AsmCase cases[] = {
        {"semicolon to the end of the line",
         " NOP ; LDAA ?\n ABA",
         {Reserved(NOP, 1, 2, "NOP"), Reserved(ABA, 2, 2, "ABA")}},
        {"a star in column 1 comments out the line",
         "* LDAA ?\n ABA",
         {Reserved(ABA, 2, 2, "ABA")}},
        {"a star after an instruction is a symbol",
         " LDAA *\n",
         {Reserved(LDAA, 1, 2, "LDAA"), Symbol(AsmSymbolStar, 1, 7, "*")}},
        {"a star in column 2 is a symbol", " *", {Symbol(AsmSymbolStar, 1, 2, "*")}},
        {"a block comment over lines",
         " NOP /* ?\n?\n?\n*/ ABA",
         {Reserved(NOP, 1, 2, "NOP"), Reserved(ABA, 4, 4, "ABA")}},
        {"an unclosed block comment takes the rest of the text",
         " NOP /* ?\n ABA\n",
         {Reserved(NOP, 1, 2, "NOP")}},
        {"/*/ does not close", "/*/ ? */ ABA", {Reserved(ABA, 1, 10, "ABA")}},
        {"/**/ closes", "/**/ABA", {Reserved(ABA, 1, 5, "ABA")}},
        {"double slash to the end of the line",
         " NOP // ?\n ABA",
         {Reserved(NOP, 1, 2, "NOP"), Reserved(ABA, 2, 2, "ABA")}},
        {"a lone slash is division",
         " 4/2",
         {Number(1, 2, "4"), Symbol(AsmSymbolSlash, 1, 3, "/"), Number(1, 4, "2")}},
        {"a comment on the last line without a break", " NOP ;?", {Reserved(NOP, 1, 2, "NOP")}},
    };
    for (const AsmCase& c : cases)
        ExpectTokens(c, true);
}

TEST(AsmTokensTest, StringsReportTheColumnInsideTheQuotes) {
    // A string's column is that of its first character inside the quotes. In " 'A''B'" the quote
    // at column 2 opens A at 3, the quote at 4 closes it, and the quote at 5 opens B at 6. The
    // text never includes the quotes.
    const AsmCase cases[] = {
        {"a string",
         " FCC 'Hi there'",
         {Reserved(AsmDirectiveFcc, 1, 2, "FCC"), String(1, 7, "Hi there")}},
        {"two adjacent quotes are an empty string", " ''", {String(1, 3, "")}},
        {"no escape: adjacent quotes close and reopen",
         " 'A''B'",
         {String(1, 3, "A"), String(1, 6, "B")}},
        {"an unclosed string ends at the line end, and says so",
         " 'AB\n NOP",
         {UnclosedString(1, 3, "AB"), Reserved(NOP, 2, 2, "NOP")}},
        {"an unclosed string at the end of the text", " 'AB", {UnclosedString(1, 3, "AB")}},
        {"a lone quote at the line end",
         " '\n'",
         {UnclosedString(1, 3, ""), UnclosedString(2, 2, "")}},
        {"bytes above 127 are kept", " '\xe9\xff'", {String(1, 3, "\xe9\xff")}},
        {"a semicolon inside a string",
         " ';' NOP",
         {String(1, 3, ";"), Reserved(NOP, 1, 6, "NOP")}},
    };
    for (const AsmCase& c : cases)
        ExpectTokens(c, true);
}

TEST(AsmTokensTest, EveryByteIsHandled) {
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\n' || byte == '\r')
            continue;
        const std::string character(1, static_cast<char>(byte));
        const std::vector<TokenValue> tokens = AsmTokens(" " + character + "\n");
        // Bytes below 128 give at most one token, for example none for a blank. Bytes from 128 up
        // must each give exactly one Bad token.
        EXPECT_LE(tokens.size(), 1u) << byte;
        if (byte >= 128) {
            EXPECT_EQ(tokens, std::vector<TokenValue>{Bad(1, 2, character)}) << byte;
        }
    }
}

} // namespace
} // namespace corvid
