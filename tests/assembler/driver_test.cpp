/*
 * Assembles short sources through AssembleText and checks what comes out: code bytes, the first
 * message, message kinds and positions, label records, the listing, the reported instruction lines
 * and the S19 text. Most tests loop over a table of cases and stream each case's source into every
 * failed expectation, so a failure names its input. The optional second argument of AssembleText
 * selects compatibility mode. Tests that need the label table afterwards pass their own
 * THC11Assembler and read its Labels() once assembly returns.
 */
#include "assembler_fixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace corvid {
namespace {

using testing::AssembleText;

// Evaluation runs strictly left to right with no precedence, in 32 bits that wrap. So 2+3*4 is
// (2+3)*4 = 20 = $0014, and $F0&$3C|1^2 goes $30, then $31, then $33. Also, 65536*65536 wraps to 0
// before the +7. Division truncates toward zero: -7/2 is -3 ($FFFD) and -7%2 is -1. 2147483647+1
// wraps to a value whose low word 0000 is written with a word warning.
TEST(Expressions, EvaluateStrictlyLeftToRightWithWrapAround) {
    const struct {
        const char* expression;
        const char* word; // FDB of the value
        // The first message as Kind:Text, empty for none; an empty word means no code is written.
        const char* message;
    } cases[] = {
        {"2+3*4", "0014", ""},
        {"10-2-3", "0005", ""},
        {"7/2", "0003", ""},
        {"-7/2", "FFFD", ""},
        {"-7%2", "FFFF", ""},
        {"%1010", "000A", ""},
        {"% 1010", "000A", ""},
        {"%102", "", "Error:Error in expression"},
        {"%$1", "", "Error:Error in expression"},
        {"$FF", "00FF", ""},
        {"@17", "000F", ""},
        {"@18", "0001", ""},
        {"@8", "0000", ""},
        {"$fF", "00FF", ""},
        {"4294967297", "0001", ""},
        {"'A'", "0041", ""},
        {"'AB'", "4142", ""},
        {"'\xe9\xff'", "E9FF", ""},
        {"'ABC'", "", "Error:Error in expression"},
        {"''", "", "Error:Error in expression"},
        {"--1", "0001", ""},
        {"+-+1", "FFFF", ""},
        {"$F0&$3C|1^2", "0033", ""},
        {"65536*65536+7", "0007", ""},
        {"2147483647+1", "0000", "Warning:Word value overflow/underflow"},
        {"1/0", "", "Error:Division by zero"},
        {"1%0", "", "Error:Division by zero"},
        {"#1", "", "Error:Unexpected #"},
        {"UNDEFINED", "", "Error:Undeclared identifier"},
        {"1+", "", "Error:Error in expression"},
        {"X", "", "Error:Error in expression"},
    };
    for (const auto& c : cases) {
        // The leading blank keeps FDB out of the label field, so the expression is the whole
        // operand.
        const auto result = AssembleText(std::string(" FDB ") + c.expression);
        EXPECT_EQ(result.Code(), c.word) << c.expression;
        EXPECT_EQ(result.FirstMessage(), c.message) << c.expression;
    }
}

// A blank does not end an item: 1 -1 is one expression, 0, while a comma gives two bytes. Both
// stars in FDB *,* read $1234, the statement's address, not the address of each item. In FCB a
// quoted string gives its bytes and '' gives none, though '' is an error as an expression.
TEST(Expressions, ItemSeparatorsAndTheLocationCounter) {
    EXPECT_EQ(AssembleText(" FCB 1 -1").Code(), "00");
    EXPECT_EQ(AssembleText(" FCB 1,-1").Code(), "01FF");
    EXPECT_EQ(AssembleText(" ORG $1234\n FDB *,*").Code(), "12341234");
    EXPECT_EQ(AssembleText(" FCB 'AB',3,''").Code(), "414203");
}

// LATER has no value in pass 1, so the division is left alone there. Pass 2 sees 0 and reports it,
// and the single message shows pass 1 reported nothing.
TEST(Expressions, DivisionByAForwardZeroWaitsForPassTwo) {
    const auto result = AssembleText(" FDB 4/LATER\nLATER EQU 0");
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.FirstMessage(), "Error:Division by zero");
    EXPECT_EQ(result.Messages.size(), 1u);
}

TEST(Expressions, TheQuotientWithoutA32BitResultIsAnInternalFailure) {
    for (const char* expression : {"$80000000/-1", "$80000000%-1"}) {
        const auto result = AssembleText(std::string(" FDB ") + expression);
        EXPECT_FALSE(result.Success) << expression;
        ASSERT_EQ(result.Messages.size(), 1u) << expression;
        EXPECT_EQ(result.Messages[0].Text, "EVIL:Internal Assembler Error \"Integer overflow\"");
        EXPECT_EQ(result.Messages[0].Kind, TAsmMessageKind::Warning);
        EXPECT_EQ(result.Messages[0].Line, 0);
    }
}

// Signs are read without recursion, and a run longer than any expression needs is refused at
// its first sign too many: a hostile source gets an error, not an exhausted stack.
TEST(Expressions, ARunOfSignsLongerThanAnyExpressionNeedsIsRefused) {
    // With 256 minus signs the sign cancels and the value is 5 ($8605). 255 minus signs and a plus
    // leave it at -5 = $FB, with an immediate warning. 257 signs is the first run refused.
    const struct {
        std::string signs;
        const char* code;
        const char* message;
    } cases[] = {
        {std::string(256, '-'), "8605", ""},
        {std::string(255, '-') + "+", "86FB", "Warning:Immediate value overflow/underflow"},
        {std::string(257, '-'), "", "Error:Expression too deeply nested"},
        {std::string(100000, '-'), "", "Error:Expression too deeply nested"},
        {std::string(100000, '+'), "", "Error:Expression too deeply nested"},
    };
    for (const auto& c : cases) {
        for (const bool compatible : {false, true}) {
            const auto result = AssembleText(" NOP\n LDAA #" + c.signs + "5\n", compatible);
            const std::string what =
                std::to_string(c.signs.size()) + " signs" + (compatible ? " (compatible)" : "");
            EXPECT_EQ(result.FirstMessage(), c.message) << what;
            if (result.Success) {
                EXPECT_EQ(result.Code(), std::string("01") + c.code) << what;
            } else {
                ASSERT_EQ(result.Messages.size(), 1u) << what;
                EXPECT_EQ(result.Messages[0].Line, 2) << what;
                // " LDAA #" takes seven columns, so the first sign is column 8 and the refused
                // 257th sign is 8 + 256.
                EXPECT_EQ(result.Messages[0].Column, 8 + 256) << what;
            }
        }
    }
}

// A string of FCC or FCB must close on its line; the error is placed at the string. Elsewhere a
// quote to the line end stays what it was: a character constant, or a comment in compatibility
// mode.
TEST(Driver, AStringWithoutItsClosingQuoteIsAnErrorInData) {
    // Columns point inside the string. For " FCC 'abc" the quote is column 6, so abc starts at 7
    // with length 3; a quote with nothing after it gives length 0 at column 7.
    const struct {
        const char* source;
        bool compatible;
        const char* code;
        const char* message;
        int column, length;
    } cases[] = {
        {" FCC 'abc", false, "", "Error:String without closing quote", 7, 3},
        {" FCC 'abc", true, "", "Error:FCC without closing delimiter", 7, 3},
        {" FCB 1,'ab\n NOP", false, "", "Error:String without closing quote", 9, 2},
        // In compatibility mode 'a is a character constant, and the b after it is left over.
        {" FCB 1,'ab\n NOP", true, "", "Error:Unexpected text \"b\" after the operand", 10, 1},
        {" FCC '", false, "", "Error:String without closing quote", 7, 0},
        {" FCC 'abc','d'", false, "61626364", "", 0, 0},
        {" LDAA #'A", false, "8641", "", 0, 0},
        {" LDAA #'A", true, "8641", "", 0, 0},
        {" NOP it's a comment", true, "01", "", 0, 0},
    };
    for (const auto& c : cases) {
        const auto result = AssembleText(c.source, c.compatible);
        const std::string what = std::string(c.source) + (c.compatible ? " (compatible)" : "");
        EXPECT_EQ(result.Code(), c.code) << what;
        EXPECT_EQ(result.FirstMessage(), c.message) << what;
        if (!result.Messages.empty()) {
            EXPECT_EQ(result.Messages[0].Line, 1) << what;
            EXPECT_EQ(result.Messages[0].Column, c.column) << what;
            EXPECT_EQ(result.Messages[0].Length, c.length) << what;
        }
    }
}

TEST(Driver, LabelsAreUniqueWhateverTheirCase) {
    const auto result = AssembleText("LOOP NOP\nloop NOP");
    EXPECT_FALSE(result.Success);
    ASSERT_EQ(result.Messages.size(), 1u);
    EXPECT_EQ(result.Messages[0].Text, "Error:Label redeclared");
    EXPECT_EQ(result.Messages[0].Line, 2);
    EXPECT_EQ(result.Messages[0].Column, 1);
    EXPECT_EQ(result.Messages[0].Length, 4);
    EXPECT_FALSE(result.S19Written);
}

// With the label at address 0, each JMP encodes as extended 7E 0000. Names are compared in full
// whatever their length, so ALONGERNAMF, differing from ALONGERNAME only in its last letter, is
// undeclared.
TEST(Driver, NamesOfAnyLengthMatchWhateverTheirCase) {
    const struct {
        const char* source;
        const char* code;
        const char* message;
    } cases[] = {
        {"AB NOP\n JMP ab", "017E0000", ""},
        {"EIGHTCHR NOP\n JMP eightChr", "017E0000", ""},
        {"ALONGERNAME.WITH_PARTS NOP\n JMP alongername.with_parts", "017E0000", ""},
        {"SIXTEENCHARACTER EQU 5\n FCB sixteencharacter", "05", ""},
        {"ALONGERNAME NOP\nalongername NOP", "", "Error:Label redeclared"},
        {"ALONGERNAME NOP\n JMP ALONGERNAMF", "", "Error:Undeclared identifier"},
    };
    for (const auto& c : cases) {
        const auto result = AssembleText(c.source);
        EXPECT_EQ(result.Code(), c.code) << c.source;
        EXPECT_EQ(result.FirstMessage(), c.message) << c.source;
    }
}

// Addresses follow the code. ALONE takes the NOP's 0, and DATA is 1 with three bytes; the
// unlabelled FCB 4 adds a byte but not to DATA's count. WORDS is 1+3+1 = 5 and SPACE is 5+4 = 9.
// START takes EQU's value 16 and address 14 (9+5) without being an address, and its trailing colon
// is not part of the name.
TEST(Driver, TheFirstStatementAfterALabelDecidesItsKind) {
    THC11Assembler assembler;
    const auto result =
        AssembleText(assembler, "ALONE\n NOP\nDATA FCB 1,2,3\n FCB 4\nWORDS FDB 1,2\n"
                                "SPACE RMB 5\nSTART: EQU $10\nTEXT FCC 'hello'");
    ASSERT_TRUE(result.Success) << result.FirstMessage();
    const struct {
        const char* name;
        int address, value, dataKind, dataCount;
        bool isData, isAddress, hasValue;
    } expected[] = {
        {"ALONE", 0, 0, -1, 0, false, true, false},  {"DATA", 1, 0, 1, 3, true, true, false},
        {"WORDS", 5, 0, 2, 2, true, true, false},    {"SPACE", 9, 0, 1, 5, true, true, false},
        {"START", 14, 16, 0, 0, false, false, true}, {"TEXT", 14, 0, 1, 5, true, true, false},
    };
    // Labels() keeps declaration order, the same order LabelInfo reports.
    ASSERT_EQ(assembler.Labels().Count(), static_cast<int>(std::size(expected)));
    for (int index = 0; index < assembler.Labels().Count(); ++index) {
        const TAsmLabel& label = *assembler.Labels()[index];
        const auto& e = expected[index];
        EXPECT_EQ(label.Name, e.name);
        EXPECT_EQ(label.Address, e.address) << e.name;
        EXPECT_EQ(label.Value, e.value) << e.name;
        EXPECT_EQ(label.DataKind, e.dataKind) << e.name;
        EXPECT_EQ(label.DataCount, e.dataCount) << e.name;
        EXPECT_EQ(label.IsData, e.isData) << e.name;
        EXPECT_EQ(label.IsAddress, e.isAddress) << e.name;
        EXPECT_EQ(label.HasValue, e.hasValue) << e.name;
    }
    EXPECT_EQ(result.LabelInfo,
              (std::vector<std::string>{"ALONE", "DATA", "WORDS", "SPACE", "START", "TEXT"}));
    EXPECT_EQ(assembler.EntryAddress, 0);
}

// Outside compatibility mode each token after a complete statement starts a new one, and an
// operand may continue on the next line. In compatibility mode the rest of the line is a comment,
// though ? alone on a line is still invalid. Parentheses are accepted only in compatibility mode:
// 2*(3+4) = 14 = $0E. END stops the source, so the NOP after it adds no byte.
TEST(Driver, StatementsAreTokenDelimitedUnlessCompatible) {
    const struct {
        const char* source;
        bool compatible;
        const char* code;
        const char* message;
    } cases[] = {
        {" NOP NOP", false, "0101", ""},
        {" NOP NOP", true, "01", ""},
        {" NOP garbage", false, "", "Error:Expected label or instruction"},
        {" NOP garbage", true, "01", ""},
        {" LDAA\n #5", false, "8605", ""},
        {" LDAA #5 comment text", true, "8605", ""},
        {" NOP ? NOP", false, "", "Error:Invalid data in file \"?\""},
        {" NOP ? NOP", true, "01", ""},
        {" NOP\n ?\n NOP", true, "", "Error:Invalid data in file \"?\""},
        {" LDAA #2*(3+4)", true, "860E", ""},
        {" LDAA #2*(3+4)", false, "", "Error:Invalid data in file \"(\""},
        {" LDAA #2*3+4 (as intended)", true, "860A", ""},
        {" EQU 5", false, "", "Warning:EQU with no label"},
        {" ORG $F800\n NOP\n END\n NOP", false, "01", ""},
        {"; only a comment\n* star comment\n/* block */", false, "", ""},
        {" 5", false, "", "Error:Expected label or instruction"},
        {" 'x'", false, "", "Error:Expected label or instruction"},
    };
    for (const auto& c : cases) {
        const auto result = AssembleText(c.source, c.compatible);
        EXPECT_EQ(result.Code(), c.code) << c.source << (c.compatible ? " (compatible)" : "");
        EXPECT_EQ(result.FirstMessage(), c.message) << c.source;
    }
}

// Each error is placed at one token. Eight blanks put LDAA at column 9, and a missing operand at
// the end of input is blamed on that last token. An empty string token starts after its opening
// quote, with length 0.
TEST(Driver, ErrorsAreLocatedAtTheirToken) {
    const struct {
        const char* source;
        int line, column, length;
    } cases[] = {
        {"        LDAA", 1, 9, 4},          // Unexpected EOF at the last token
        {" NOP\n   LDAA UNKNOWN", 2, 9, 7}, // Undeclared identifier
        {" NOP ?", 1, 6, 1},                // Invalid data
        {" LDAA #''", 1, 9, 0},             // an empty string token has no length
    };
    for (const auto& c : cases) {
        const auto result = AssembleText(c.source);
        ASSERT_EQ(result.Messages.size(), 1u) << c.source;
        EXPECT_EQ(result.Messages[0].Line, c.line) << c.source;
        EXPECT_EQ(result.Messages[0].Column, c.column) << c.source;
        EXPECT_EQ(result.Messages[0].Length, c.length) << c.source;
        EXPECT_FALSE(result.Success) << c.source;
    }
}

// Comments and blank lines alone succeed but write no object file; the listing keeps only its six
// header lines, three for code and three for labels.
TEST(Driver, AnEmptySourceWritesNoObjectFile) {
    const auto result = AssembleText("  ; nothing here\n\n");
    EXPECT_TRUE(result.Success);
    EXPECT_FALSE(result.S19Written);
    ASSERT_EQ(result.Listing.size(), 6u);
    EXPECT_EQ(result.Listing[1].Text, "**********************************   Code   "
                                      "**********************************");
}

// "#$" has no digits, which is an error in pass 1. Only FIRST, declared before it, reaches the
// label list, and no line lists code at address 0.
TEST(Driver, AnErrorInPassOneLeavesNoObjectFileAndOnlyTheEarlierLabels) {
    THC11Assembler assembler;
    const auto result = AssembleText(assembler, "FIRST NOP\n LDAA #$\nLATER NOP");
    EXPECT_FALSE(result.Success);
    EXPECT_FALSE(result.S19Written);
    EXPECT_EQ(result.LabelInfo, (std::vector<std::string>{"FIRST"}));
    for (const auto& line : result.Listing)
        EXPECT_EQ(line.Text.find("Addr:0000 Op:"), std::string::npos) << line.Text;
}

TEST(Driver, InstructionLinesReportTheirAddressInPassTwo) {
    const auto result = AssembleText(" ORG $100\n NOP\n\n LDX #1\nL FCB 1\n BRA L");
    EXPECT_EQ(result.InstructionLines,
              (std::vector<std::pair<int, int>>{{2, 0x100}, {4, 0x101}, {6, 0x105}}));
}

// Each source puts a byte at $10000: a second NOP after $FFFF, a NOP at -1, or the third byte of
// LDX #1 at $FFFE. A single NOP at $FFFF fits; its checksum complements the low byte of
// 04+FF+FF+01 = $203, giving FC.
TEST(Driver, AByteOutsideTheAddressSpaceIsAnError) {
    for (const char* source : {" ORG $FFFF\n NOP\n NOP", " ORG -1\n NOP", " ORG $FFFE\n LDX #1"}) {
        const auto result = AssembleText(source);
        EXPECT_FALSE(result.Success) << source;
        EXPECT_EQ(result.FirstMessage(), "Error:Address out of range") << source;
        EXPECT_FALSE(result.S19Written) << source;
    }
    EXPECT_EQ(AssembleText(" ORG $FFFF\n NOP").S19, "S104FFFF01FC\r\nS9030000FC");
}

} // namespace
} // namespace corvid
