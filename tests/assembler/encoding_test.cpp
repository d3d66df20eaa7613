/*
 * Table-driven checks of how instructions and data items encode. Each EncodingCase is assembled
 * alone, and its S19 code bytes and first message are compared through CheckCases. Separate tests
 * cover operand sizes chosen before a forward label is known, a '*' following a bit mask,
 * truncation of data items, and values still unknown in pass 2.
 */
#include "assembler_fixture.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::AssembleText;

struct EncodingCase {
    const char* source;
    const char* code;    // bytes of the S19 records
    const char* message; // the first message, "" for none
};

// Walks the half-open range [begin, end), so a test passes std::begin and std::end of its local
// array.
void CheckCases(const EncodingCase* begin, const EncodingCase* end) {
    for (const EncodingCase* c = begin; c != end; ++c) {
        const auto result = AssembleText(c->source);
        EXPECT_EQ(result.Code(), c->code) << c->source;
        EXPECT_EQ(result.FirstMessage(), c->message) << c->source;
    }
}

// A value that fits a byte picks direct mode ($40 gives 96 40) and a larger one extended (B6); >
// forces extended. Out-of-range values keep their low byte with a warning: #256 gives 00 and 300,X
// gives $2C. ,Y adds the $18 prefix. JMP $10 stays extended, and > is refused there.
TEST(Encoding, ImmediateDirectExtendedAndIndexed) {
    const EncodingCase cases[] = {
        {" LDAA #$FF", "86FF", ""},
        {" LDAA #256", "8600", "Warning:Immediate value overflow/underflow"},
        {" LDAA #-1", "86FF", "Warning:Immediate value overflow/underflow"},
        {" LDD #$1234", "CC1234", ""},
        {" LDD #$10000", "CC0000", "Warning:Immediate value overflow/underflow"},
        {" LDAA $40", "9640", ""},
        {" LDAA $1234", "B61234", ""},
        {" LDAA >$40", "B60040", ""},
        {" LDAA -1", "96FF", "Warning:Extended addressing overflow/underflow"},
        {" LDAA $10000", "B60000", "Warning:Extended addressing overflow/underflow"},
        {" LDAA 5,X", "A605", ""},
        {" LDAA ,Y", "18A600", ""},
        {" LDAA , X", "A600", ""},
        {" LDAA 300,X", "A62C", "Warning:Indexed addressing overflow/underflow"},
        {" LDAA 5,Z", "", "Error:Invalid indexed addressing mode"},
        {" LDAA 5,", "", "Error:Unexpected EOF"},
        {" CPD #1", "1A830001", ""},
        {" CPD 0,Y", "CDA300", ""},
        {" CMPD $20", "1A9320", ""},
        {" LDY 0,X", "1AEE00", ""},
        {" LDY #$1234", "18CE1234", ""},
        {" STX 0,Y", "CDEF00", ""},
        {" STY $80", "18DF80", ""},
        {" JMP $10", "7E0010", ""},
        {" JMP >$10", "", "Error:Error in expression"},
        {" JMP 2,Y", "186E02", ""},
        {" CLR ,X", "6F00", ""},
        {" STAA #5", "", "Error:Unexpected #"},
        {" LDAA X", "", "Error:Error in expression"},
        {" JSR $1234", "BD1234", ""},
        {" JSR $12", "9D12", ""},
        {" ABY", "183A", ""},
        {" XGDY", "188F", ""},
        {" TEST", "00", ""},
        {" X", "", "Unsupported:Instruction not supported yet"},
    };
    CheckCases(std::begin(cases), std::end(cases));
}

// A blank, not a comma, separates a bit operation's address from its mask; a comma makes the
// address indexed. Branch offsets count from the next instruction: BRSET at HERE is 4 bytes, so 0
// - 4 = $FC. FAR lies at 2 + 127, offset 127. A BNE after RMB 126 gets offset 0 - 128 = $80, and
// one byte more is too far.
TEST(Encoding, BitOperationsAndBranches) {
    const EncodingCase cases[] = {
        {" BSET $10 $80", "141080", ""},
        {" BSET 4,X $01", "1C0401", ""},
        {" BCLR ,Y $FF", "181D00FF", ""},
        {" BSET $10,$80", "", "Error:Invalid indexed addressing mode"},
        {" BSET $110 $80", "141080", "Warning:Direct addressing overflow/underflow"},
        {"HERE BRSET $10 $01 HERE", "121001FC", ""},
        {"HERE BRCLR 2,Y $01 HERE", "181F0201FB", ""},
        {" BRA *", "20FE", ""},
        {"LOOP BRA #LOOP", "20FE", ""},
        {" BSR FAR\n RMB 127\nFAR NOP", "8D7F01", ""},
        {" BRA FAR\n RMB 128\nFAR NOP", "", "Error:Branch address too far"},
        {"BACK RMB 126\n BNE BACK", "2680", ""},
        {"BACK RMB 127\n BNE BACK", "", "Error:Branch address too far"},
    };
    CheckCases(std::begin(cases), std::end(cases));
}

TEST(Encoding, ForwardReferencesKeepTheirSizeAndHint) {
    // LATER is unknown when pass 1 sizes the LDAA, so it gets extended form. Pass 2 keeps those 3
    // bytes even though $40 would fit direct, and gives only a hint, which leaves Success true.
    const auto result = AssembleText(" LDAA LATER\n ORG $40\nLATER NOP");
    EXPECT_EQ(result.Code(), "B6004001");
    ASSERT_EQ(result.Messages.size(), 1u);
    EXPECT_EQ(result.Messages[0].Text, "Hint:Extended addressing used for short address");
    EXPECT_EQ(result.Messages[0].Kind, TAsmMessageKind::Hint);
    EXPECT_FALSE(result.Success == false);

    // A forward reference that ends the file leaves the remembered position past the last
    // token; both passes must find it there.
    const auto atEnd = AssembleText("LATER EQU $10\n STAA LATER");
    EXPECT_EQ(atEnd.Code(), "9710");
}

// In the mask of a bit branch, a '*' after a blank (or, in compatibility mode, after the comma
// that ends the mask) is the location counter as the target, as in BRA *; without a blank it
// multiplies. Either way the target of a branch to itself is 4 bytes back (5 for ,Y).
TEST(Encoding, AStarAfterTheMaskIsTheBranchTarget) {
    // Every case starts at $100, so the target * is the statement's own address, and *+4 lands
    // just after the 4-byte instruction at offset 0. In "$20*2 *" the star joined to the mask
    // multiplies it into $40, and the next star is the target.
    const struct {
        const char* operands;
        bool compatible;
        const char* code;
    } cases[] = {
        {"BRCLR $2E,X $20 *", false, "1F2E20FC"},
        {"BRSET $2E $20 *", false, "122E20FC"},
        {"BRCLR 0,Y $20 *", false, "181F0020FB"},
        {"BRCLR $2E,X $20 *+4", false, "1F2E2000"},
        {"BRCLR $2E $20*2 *", false, "132E40FC"},
        {"BRCLR $2E $20 * ; to itself", false, "132E20FC"},
        {"BRCLR 0,X,#$80,*", true, "1F0080FC"},
        {"BRCLR $2E,X $20 *", true, "1F2E20FC"},
        {"BRSET $2E,#$20,*", true, "122E20FC"},
        {"BRCLR $2E,X,#$20*2,*", true, "1F2E40FC"},
    };
    for (const auto& c : cases) {
        const auto result =
            AssembleText(std::string(" ORG $100\n ") + c.operands + "\n NOP", c.compatible);
        EXPECT_EQ(result.Code(), std::string(c.code) + "01")
            << c.operands << (c.compatible ? " (compatible)" : "");
        EXPECT_EQ(result.FirstMessage(), "") << c.operands;
    }
}

// Data items take two's complement for negative values: FCB -1 is $FF.
TEST(Encoding, DataItemsThatDoNotFitAreTruncatedWithAWarning) {
    // -129 and -32769 keep only their low byte or word, $7F and $7FFF, with a warning.
    const EncodingCase cases[] = {
        {" FCB 255,-128", "FF80", ""},
        {" FCB 256", "00", "Warning:Byte value overflow/underflow"},
        {" FCB 1,-129", "017F", "Warning:Byte value overflow/underflow"},
        {" FCB 'AB',$100", "414200", "Warning:Byte value overflow/underflow"},
        {" FDB 65535,-32768", "FFFF8000", ""},
        {" FDB 65536", "0000", "Warning:Word value overflow/underflow"},
        {" FDB -32769", "7FFF", "Warning:Word value overflow/underflow"},
    };
    CheckCases(std::begin(cases), std::end(cases));
    const auto placed = AssembleText(" FCB 1,\n 256");
    ASSERT_EQ(placed.Messages.size(), 1u);
    EXPECT_EQ(placed.Messages[0].Line, 2);
    EXPECT_EQ(placed.Messages[0].Column, 2);
    EXPECT_EQ(placed.Messages[0].Kind, TAsmMessageKind::Warning);
}

// A label that is still unresolved in pass 2 (defined while the location counter was
// unknown) must never assemble silently to a wrong value.
TEST(Encoding, AValueStillUnknownInPassTwoIsAPhasingError) {
    const char* operands[] = {
        " JMP L", " LDAA #L", " LDAA L", " LDAA L,X", " BSET L $01", " BSET 0 L",
        " BRA L", " FDB L",   " FCB L",  " RMB L",    " ORG L",      "E EQU L",
    };
    for (const char* operand : operands) {
        // ORG U runs in pass 1 before U or L has a value, so L is defined while the location
        // counter is unknown. Each operand then refers to L, directly or through U.
        const std::string source = std::string(operand) + "\n ORG U\nU EQU L\nL NOP";
        const auto result = AssembleText(source);
        EXPECT_FALSE(result.Success) << operand;
        EXPECT_TRUE(result.FirstMessage() == "Error:Phasing error" ||
                    result.FirstMessage() == "Error:Address unknown at branch")
            << operand << ": " << result.FirstMessage();
    }
}

} // namespace
} // namespace corvid
