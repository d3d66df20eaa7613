/*
 * Checks the opcode table and the disassembler, row by row, against the instruction-set table that
 * testing::ReadIsaTable returns. Canonical and ModeOf convert a row's alias and mode into the
 * names the table keeps. PageOf and Lookup turn the row's opcode bytes into the page and final
 * byte that LookupOpcode takes. Rows named TEST must be illegal, and the disassembler test skips
 * them. ExpectedOperand fixes the operand bytes and the text each mode must print at $E000, and a
 * list of hand-made cases covers extended addressing, branch wraparound and FCB output.
 */
#include "simulator/disassembler.h"
#include "simulator/opcode_table.h"

#include "isa_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace corvid {
namespace {

using testing::TIsaMode;
using testing::TIsaRow;

// The CSV lists aliases under their own names; the table keeps one name per opcode.
std::string Canonical(const std::string& mnemonic) {
    // Each alias maps to the name the table keeps. Any mnemonic not listed here, such as LDAA,
    // passes through unchanged.
    static const std::map<std::string, std::string> aliases = {{"BHS", "BCC"},   {"BLO", "BCS"},
                                                               {"LSL", "ASL"},   {"LSLA", "ASLA"},
                                                               {"LSLB", "ASLB"}, {"LSLD", "ASLD"}};
    const auto alias = aliases.find(mnemonic);
    return alias == aliases.end() ? mnemonic : alias->second;
}

AddressingMode ModeOf(TIsaMode mode) {
    static const std::map<TIsaMode, AddressingMode> modes = {
        {TIsaMode::Inherent, AddressingMode::Inherent},
        {TIsaMode::Immediate8, AddressingMode::Immediate8},
        {TIsaMode::Immediate16, AddressingMode::Immediate16},
        {TIsaMode::Direct, AddressingMode::Direct},
        {TIsaMode::Extended, AddressingMode::Extended},
        {TIsaMode::IndexedX, AddressingMode::IndexedX},
        {TIsaMode::IndexedY, AddressingMode::IndexedY},
        {TIsaMode::Relative, AddressingMode::Relative},
        {TIsaMode::BitDirect, AddressingMode::BitDirect},
        {TIsaMode::BitIndexedX, AddressingMode::BitIndexedX},
        {TIsaMode::BitIndexedY, AddressingMode::BitIndexedY},
        {TIsaMode::BranchDirect, AddressingMode::BranchBitDirect},
        {TIsaMode::BranchIndexedX, AddressingMode::BranchBitIndexedX},
        {TIsaMode::BranchIndexedY, AddressingMode::BranchBitIndexedY}};
    // at throws for a mode missing from the map, so the test fails instead of comparing a default
    // value.
    return modes.at(mode);
}

OpcodePage PageOf(const TIsaRow& row) {
    // In a two-byte opcode the first byte is the prebyte, and it chooses the page. A one-byte
    // opcode is on page 0.
    return row.Opcode.size() == 2 ? PageOfPrebyte(row.Opcode[0]) : OpcodePage::Page0;
}

const OpcodeInfo& Lookup(const TIsaRow& row) {
    // The table is indexed by the last byte, so for a one-byte opcode back() is the opcode itself.
    return LookupOpcode(PageOf(row), row.Opcode.back());
}

TEST(OpcodeTable, EveryInstructionOfTheManualHasItsLengthCyclesAndMode) {
    for (const TIsaRow& row : testing::ReadIsaTable().Rows) {
        SCOPED_TRACE(row.Key());
        const OpcodeInfo& info = Lookup(row);
        if (row.Mnemonic == "TEST") { // test modes only: an illegal opcode for programs
            EXPECT_FALSE(info.IsLegal());
            continue;
        }
        // ASSERT ends the check for this row, since the field comparisons below mean nothing for
        // an illegal entry.
        ASSERT_TRUE(info.IsLegal());
        EXPECT_EQ(Canonical(row.Mnemonic), info.Mnemonic);
        EXPECT_EQ(ModeOf(row.Mode), info.Mode);
        EXPECT_EQ(row.Bytes, info.Length);
        EXPECT_EQ(row.Cycles, info.Cycles);
        // Keeps the flat OpcodeCycles array, indexed by page and then opcode, in agreement with
        // the OpcodeInfo entry.
        EXPECT_EQ(info.Cycles, OpcodeCycles[static_cast<int>(PageOf(row))][row.Opcode.back()]);
    }
}

TEST(OpcodeTable, HoldsNoOpcodeTheManualLacks) {
    std::set<std::pair<int, int>> listed;
    for (const TIsaRow& row : testing::ReadIsaTable().Rows)
        if (row.Mnemonic != "TEST")
            listed.insert({static_cast<int>(PageOf(row)), row.Opcode.back()});
    // Walks all 256 opcodes of every page. An entry must be legal exactly when the manual lists
    // it, so both a stray legal entry and a missing one fail.
    for (int page = 0; page < OpcodePageCount; ++page)
        for (int opcode = 0; opcode < 256; ++opcode)
            EXPECT_EQ(LookupOpcode(static_cast<OpcodePage>(page), opcode).IsLegal(),
                      listed.count({page, opcode}) == 1)
                << "page " << page << " opcode " << opcode;
}

// The operand bytes every row is disassembled with, and what each mode must show for them
// at address $E000.
std::string ExpectedOperand(const TIsaRow& row) {
    // Branch targets count from the address after the whole instruction. For example, a 2-byte BRA
    // gives next = $E002, and offset $12 yields $E014.
    const int next = 0xE000 + row.Bytes;
    char target[8];
    const auto branch = [&](int offset) {
        // The offset is read as signed and the sum is wrapped to 16 bits. For example, $80 from
        // next $0012 gives $12 - 128 = -110, which wraps to $FF92.
        std::snprintf(target, sizeof target, "$%04X",
                      (next + static_cast<int8_t>(offset)) & 0xFFFF);
        return std::string(target);
    };
    const std::map<std::string, std::string> operands = {
        {"INH", ""},
        {"IMM8", " #$12"},
        {"IMM16", " #$1234"},
        {"DIR", " $12"},
        {"EXT", " $1234"},
        {"INDX", " $12,X"},
        {"INDY", " $12,Y"},
        {"REL", " " + branch(0x12)},
        {"BIT_DIR", " $12 $34"},
        {"BIT_INDX", " $12,X $34"},
        {"BIT_INDY", " $12,Y $34"},
        {"BRBIT_DIR", " $12 $34 " + branch(0x56)},
        {"BRBIT_INDX", " $12,X $34 " + branch(0x56)},
        {"BRBIT_INDY", " $12,Y $34 " + branch(0x56)}};
    return operands.at(row.ModeName);
}

TEST(Disassembler, ShowsEveryInstructionOfTheManual) {
    for (const TIsaRow& row : testing::ReadIsaTable().Rows) {
        if (row.Mnemonic == "TEST")
            continue;
        SCOPED_TRACE(row.Key());
        std::vector<uint8_t> bytes = row.Opcode;
        const uint8_t operand[] = {0x12, 0x34, 0x56};
        // Appends $12, $34 and $56 in that order until the row's byte count is reached. The number
        // of operand bytes is row.Bytes minus the opcode's own length.
        for (size_t i = 0; bytes.size() < static_cast<size_t>(row.Bytes); ++i)
            bytes.push_back(operand[i]);
        const DisassembledInstruction result = Disassemble(bytes, 0xE000);
        EXPECT_TRUE(result.Legal);
        EXPECT_EQ(row.Bytes, result.Length);
        // The operand string carries its own leading space, or is empty for INH, so it is appended
        // directly to the mnemonic.
        EXPECT_EQ(Canonical(row.Mnemonic) + ExpectedOperand(row), result.Text);
    }
}

TEST(Disassembler, WritesWhatTheAssemblerReadsBack) {
    struct Case {
        std::vector<uint8_t> Bytes;
        uint16_t Address;
        const char* Text;
        uint8_t Length;
    };
    // BRA $FE at $E000 is next $E002 minus 2, and BRSET's $FC at $E000 is next $E004 minus 4, so
    // both land back on $E000. Bytes that form no instruction print as a single FCB byte of length
    // 1.
    const Case cases[] = {
        {{0xB6, 0x00, 0x10}, 0xE000, "LDAA >$0010", 3}, // extended although below $100
        {{0x7E, 0x00, 0x10}, 0xE000, "JMP $0010", 3},   // JMP has no direct form
        {{0x18, 0xFE, 0x00, 0x20}, 0xE000, "LDY >$0020", 4},
        {{0x20, 0xFE}, 0xE000, "BRA $E000", 2},
        {{0x20, 0x80}, 0x0010, "BRA $FF92", 2},
        {{0x12, 0x10, 0x01, 0xFC}, 0xE000, "BRSET $10 $01 $E000", 4},
        {{0x00}, 0xE000, "FCB $00", 1},
        {{0x18, 0x00}, 0xE000, "FCB $18", 1}, // no such instruction after the prebyte
        {{0xCC, 0x12}, 0xE000, "FCB $CC", 1}, // cut off by the end of the bytes
        {{0x1A}, 0xE000, "FCB $1A", 1},
    };
    for (const Case& c : cases) {
        const DisassembledInstruction result = Disassemble(c.Bytes, c.Address);
        EXPECT_EQ(c.Text, result.Text);
        EXPECT_EQ(c.Length, result.Length) << c.Text;
    }
}

} // namespace
} // namespace corvid
