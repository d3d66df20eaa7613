// The trace's disassembly in the monitor's own format.

#include "monitor_disassembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvid {
namespace {

// Each case is the instruction bytes at 0xC000 and the monitor's text for them, compared character
// for character, so mnemonic padding and trailing spaces count.
TEST(MonitorDisassembly, EachAddressingModeInTheMonitorsFormat) {
    // Bytes holds a whole instruction, prefix byte included; fewer bytes than the opcode needs
    // must yield "ILLOP".
    struct Case {
        std::vector<uint8_t> Bytes;
        const char* Text;
    };
    // Branch targets are the address after the instruction plus the signed last byte: 0xC002 - 2 =
    // 0xC000 for BRA, and 0xC005 - 5 = 0xC000 for the five-byte Y-indexed bit branch.
    const Case cases[] = {
        {{0x86, 0x55}, "LDAA #$55"},
        {{0xCE, 0x12, 0x34}, "LDX  #$1234"},
        {{0x96, 0x10}, "LDAA $10"},
        {{0xB6, 0x00, 0x10}, "LDAA $0010 "},
        {{0xA6, 0x05}, "LDAA $05,X"},
        {{0x18, 0xA6, 0x05}, "LDAA $05,Y"},
        {{0x20, 0xFE}, "BRA   $C000 "},
        {{0x24, 0x02}, "BCC   $C004 "},
        {{0x12, 0x04, 0x01, 0x00}, "BRSE $04 $01 $C004 "},
        {{0x1E, 0x04, 0x01, 0xFC}, "BRSE $04,X $01 $C000 "},
        {{0x18, 0x1F, 0x04, 0x01, 0xFB}, "BRCL $04,Y $01 $C000 "},
        {{0x14, 0x04, 0x80}, "BSET $04 $80"},
        {{0x1D, 0x04, 0x80}, "BCLR $04,X $80"},
        {{0x08}, "INX  "},
        {{0x48}, "ASLA "},
        {{0x3F}, "SWI  "},
        {{0x41}, "ILLOP"},
        {{0x18, 0x01}, "ILLOP"},
        {{0xCE, 0x12}, "ILLOP"}, // cut off
    };
    // 0xC000 is the address of the first byte and the base of every branch target above.
    for (const Case& c : cases)
        EXPECT_EQ(c.Text, MonitorDisassembly(c.Bytes, 0xC000));
}

} // namespace
} // namespace corvid
