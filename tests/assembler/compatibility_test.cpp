// The compatibility mode reads what sources written for the Motorola-style assemblers hold, and
// whatever it cannot assemble exactly is an error, never other code with a warning.

#include "assembler_fixture.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::AssembleText;

// One case: a source text and the hex digits its bytes must give, compared whole against
// result.Code().
struct CodeCase {
    const char* source;
    const char* code;
};

// Assembles in compatibility mode (the second argument, as ExpectSameImage passes it in
// differential_test.cpp) and checks success and bytes with EXPECT, so a failing case is reported
// and the loop goes on to the next one.
void ExpectCode(const CodeCase& c) {
    const auto result = AssembleText(c.source, true);
    EXPECT_TRUE(result.Success) << c.source << ": " << result.FirstMessage();
    EXPECT_EQ(result.Code(), c.code) << c.source;
}

// Whatever follows the operand after a blank is a comment, so " LDAA #5  * 2 times" gives 86 05
// and not 5 times 2, and " NOP NOP" gives only 01. In the BRCLR case, FC is -4: the branch goes
// back to the start of its own 4-byte instruction at 0.
TEST(Compatibility, TheOperandFieldEndsAtTheFirstBlank) {
    const CodeCase cases[] = {
        {" LDAA #5  * 2 times", "8605"},
        {" LDAA #5 - 2 times", "8605"},
        {"DATA1 FCB 7\n LDAA DATA1   load the first", "079600"},
        {" NOP  comment without a mark", "01"},
        {" NOP NOP", "01"},
        {" LDAA #' +1", "8621"}, // a blank as a character constant ends no field
        {" FCC \"a b\" the text", "612062"},
        {" BRCLR 0,X $20 *  wait", "1F0020FC"},
        {" BRSET 0,X,#$80,*", "1E0080FC"},
        {" BSET 0,X $01 set the bit", "1C0001"},
        {"  ; comment\n   * also a comment\n NOP", "01"},
        {" NOP // and a comment\n /* block\n LDAA #1\n */ NOP", "0101"},
    };
    for (const CodeCase& c : cases)
        ExpectCode(c);
}

// In "dec NOP\n BRA dec", the BRA at 1 ends at 3, so its offset back to 0 is -3 (FD). Expressions
// go left to right, so 2+3*4 is (2+3)*4 = 20 = $14, while 2+(3*4) = $0E. A '#' outside an
// immediate operand is dropped: JMP #L stays extended (7E 00 00) and LDAA #V+#1 gives 86 11.
TEST(Compatibility, ReadsTheOtherAssemblersForms) {
    const CodeCase cases[] = {
        // Labels in column 1 named like mnemonics and directives.
        {"dec NOP\n BRA dec", "0120FD"},
        {"end: RTS\n JMP end", "397E0000"},
        {"  there: NOP\n BRA there", "0120FD"},
        // Numbers and characters.
        {" FCB &20,@17,%1010,$FF,0FFH,0ah", "140F0AFFFF0A"},
        {" FCB 'A,'B,\"CD\",'E'", "4142434445"},
        {" LDD #'AB'", "CC4142"},
        // Expressions: left to right, with parentheses grouping.
        {" FCB 2+3*4,2+(3*4),(1+1)*(2+2)", "140E08"},
        {"IRAMND EQU $FF\nNUMVEC EQU 3\n ORG IRAMND-(NUMVEC*3)-1\n NOP", "01"},
        // A '#' where no immediate is meant.
        {"L FDB #L\n JMP #L\nV EQU #$10\n LDAA #V+#1", "00007E00008611"},
        // Directive names.
        {" DB 1\n DW 2\n .fcb 3\n .fdb 4\n .byte 5\n .word 6", "010002030004050006"},
        {" DS 2\n .rmb 1\n ZMB 2\n BSZ 1\n FILL $AA,3\n NOP", "000000AAAAAA01"},
        {" FCC /a/\n .fcc 'bc'\n FCC \"d\",13,0\n FCC xex", "616263640D0065"},
        {" NAM prog\n TTL a title\n OPT l\n PAGE\n SPC 2\n LLEN 80\n NAME x\n NOP", "01"},
        // 6800 and 6801 mnemonics.
        {"V EQU $10\n LDA A #1\n LDA B V\n STA A V\n LDA #2\n STA V\n ORA #3",
         "8601D610971086029710"
         "8A03"},
        {" CLR A\n CLR B\n PSH A\n PUL B\n LDAD #1\n STAD $20", "4F5F3633CC0001DD20"},
    };
    for (const CodeCase& c : cases)
        ExpectCode(c);
}

TEST(Compatibility, AssemblesConditionally) {
    const CodeCase cases[] = {
        {"ON EQU 1\n IF ON\n NOP\n ELSE\n SWI\n ENDIF", "01"},
        {"ON EQU 0\n IF ON\n NOP\n ELSE\n SWI\n ENDIF", "3F"},
        {" IFDEF LATER\n NOP\n ENDIF\nLATER INX", "08"},
        {"EARLY NOP\n .ifdef EARLY\n INX\n .endif\n IFNDEF EARLY\n INY\n ENDIF", "0108"},
        {" IF 0\n IF 1\n NOP\n ELSE\n SWI\n ENDIF\n INX ?? anything\n ELSE\n DEX\n ENDIF", "09"},
        // A label in a branch left out is not defined.
        {" IF 0\nSKIPPED NOP\n ENDIF\n IFDEF SKIPPED\n SWI\n ENDIF\n NOP", "01"},
    };
    for (const CodeCase& c : cases)
        ExpectCode(c);
}

// Nothing after END is assembled, so SWI gives no byte. START follows a one-byte NOP at $100, so
// the entry is $101. The same assembler is used for the second call, whose END has only a comment
// after it, and its entry is expected as $100, the ORG address there.
TEST(Compatibility, EndsAtEndWithItsEntryAddress) {
    THC11Assembler assembler;
    auto result = AssembleText(assembler, " ORG $100\n NOP\nSTART INX\n END START\n SWI", true);
    EXPECT_EQ(result.Code(), "0108");
    EXPECT_EQ(assembler.EntryAddress, 0x101);
    result = AssembleText(assembler, " ORG $100\n NOP\n END  of the program", true);
    EXPECT_TRUE(result.Success) << result.FirstMessage();
    EXPECT_EQ(assembler.EntryAddress, 0x100);
}

TEST(Compatibility, WhatItCannotAssembleExactlyIsAnError) {
    const struct {
        const char* source;
        const char* message;
        int line;
    } cases[] = {
        {" LDAA 5,X+3", "Error:Unexpected text \"+3\" after the operand", 1},
        {" LDAA #5?", "Error:Invalid data in file \"?\"", 1},
        {" NOP\n ?", "Error:Invalid data in file \"?\"", 2},
        {" FROB 5", "Error:Unknown instruction or directive \"FROB\"", 1},
        {" FCC /open", "Error:FCC without closing delimiter", 1},
        {" FCB \"open", "Error:String without closing quote", 1},
        {" LDAA #(1+2", "Error:Missing \")\"", 1},
        {" IF LATER\n NOP\n ENDIF\nLATER EQU 1", "Error:IF needs a value known at this point", 1},
        {" NOP\n ENDIF", "Error:ENDIF without IF", 2},
        {" ELSE", "Error:ELSE without IF", 1},
        {" IF 1\n ELSE\n ELSE\n ENDIF", "Error:ELSE without IF", 3},
        {" IF 1\n NOP", "Error:IF without ENDIF", 1},
        {" FILL 1", "Error:Expected \",\" and a count after the FILL value", 1},
        {" IFDEF\n ENDIF", "Error:Expected a name after IFDEF", 1},
        {" IFNDEF 5\n ENDIF", "Error:Expected a name after IFNDEF", 1},
    };
    for (const auto& c : cases) {
        const auto result = AssembleText(c.source, true);
        EXPECT_FALSE(result.Success) << c.source;
        // ASSERT stops the case before front() is read from an empty list.
        ASSERT_FALSE(result.Messages.empty()) << c.source;
        EXPECT_EQ(result.Messages.front().Text, c.message) << c.source;
        EXPECT_EQ(result.Messages.front().Line, c.line) << c.source;
    }
}

// Parentheses and stray '#' signs nest without limit in a hostile source; the stack must not.
TEST(Compatibility, DeepNestingIsAnErrorNotACrash) {
    // 100000 parentheses or '#' signs must give the nesting error rather than overflow the stack.
    for (const std::string& operand : {std::string(100000, '(') + "1" + std::string(100000, ')'),
                                       std::string(100000, '#') + "1"}) {
        const auto result = AssembleText(" LDAA #" + operand, true);
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.FirstMessage(), "Error:Expression too deeply nested");
    }
    // 200 levels still assemble to 86 01, so the limit lies somewhere between 200 and 100000.
    EXPECT_EQ(
        AssembleText(" LDAA #" + std::string(200, '(') + "1" + std::string(200, ')'), true).Code(),
        "8601");
}

TEST(Compatibility, WarnsOfALabelThatWasMeantAsAnInstruction) {
    // "NOP" in column 1 is taken as a label, so only INX gives code (08), with a warning.
    const auto result = AssembleText("NOP\n INX", true);
    EXPECT_EQ(result.Code(), "08");
    ASSERT_FALSE(result.Messages.empty());
    EXPECT_EQ(result.Messages.front().Text,
              "Warning:Label \"NOP\" is named like an instruction; an instruction must not start "
              "in the first column");
    // A label followed by an instruction, or one ending in a colon, draws no warning here even
    // when it is named like a mnemonic.
    EXPECT_TRUE(AssembleText("dec NOP\nend: RTS", true).Messages.empty());
}

// These calls pass false, not compatibility mode. The same assembler is reused, and the flag takes
// effect on each later call. Case-sensitive, loop and LOOP are two labels: 01 08, then BRA at 2
// back to 0, offset -4 (FC).
TEST(Compatibility, SymbolsMayBeCaseSensitive) {
    THC11Assembler assembler;
    assembler.CaseSensitiveSymbols = true;
    auto result = AssembleText(assembler, "loop NOP\nLOOP INX\n BRA loop", false);
    EXPECT_EQ(result.Code(), "010820FC");
    result = AssembleText(assembler, "loop NOP\n BRA Loop", false);
    EXPECT_EQ(result.FirstMessage(), "Error:Undeclared identifier");
    assembler.CaseSensitiveSymbols = false;
    result = AssembleText(assembler, "loop NOP\nLOOP INX", false);
    EXPECT_EQ(result.FirstMessage(), "Error:Label redeclared");
}

} // namespace
} // namespace corvid
