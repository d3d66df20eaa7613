/*
 * Turns the bytes of one instruction into the text the monitor's trace prints. MonitorDisassembly
 * finds the opcode after any prebyte, looks it up, rejects illegal or cut-off instructions, pads
 * the mnemonic to four characters and passes the operand bytes to Operand, which formats them by
 * addressing mode.
 */
#include "monitor_disassembler.h"

#include "simulator/opcode_table.h"

#include <cstdio>

namespace corvid {

namespace {

std::string Hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "$%0*X", digits, value);
    return text;
}

std::string BranchTarget(uint16_t nextAddress, uint8_t offset) {
    // The offset is signed and the sum wraps to 16 bits: a next address of $1002 with offset $FE
    // gives " $1000 ".
    return " " + Hex(static_cast<uint16_t>(nextAddress + static_cast<int8_t>(offset)), 4) + " ";
}

// The operand span starts after the prebyte and opcode, so index 0 is the first operand byte; next
// is the address after the whole instruction.
std::string Operand(const OpcodeInfo& info, std::span<const uint8_t> operand, uint16_t next) {
    switch (info.Mode) {
    case AddressingMode::Inherent:
        return {};
    case AddressingMode::Immediate8:
        return "#" + Hex(operand[0], 2);
    case AddressingMode::Immediate16:
        return "#" + Hex(operand[0] << 8 | operand[1], 4);
    case AddressingMode::Direct:
        return Hex(operand[0], 2);
    case AddressingMode::Extended:
        return Hex(operand[0] << 8 | operand[1], 4) + " ";
    case AddressingMode::IndexedX:
        return Hex(operand[0], 2) + ",X";
    case AddressingMode::IndexedY:
        return Hex(operand[0], 2) + ",Y";
    case AddressingMode::Relative:
        return BranchTarget(next, operand[0]);
    case AddressingMode::BitDirect:
        return Hex(operand[0], 2) + " " + Hex(operand[1], 2);
    case AddressingMode::BitIndexedX:
        return Hex(operand[0], 2) + ",X " + Hex(operand[1], 2);
    case AddressingMode::BitIndexedY:
        return Hex(operand[0], 2) + ",Y " + Hex(operand[1], 2);
    case AddressingMode::BranchBitDirect:
        return Hex(operand[0], 2) + " " + Hex(operand[1], 2) + BranchTarget(next, operand[2]);
    case AddressingMode::BranchBitIndexedX:
        return Hex(operand[0], 2) + ",X " + Hex(operand[1], 2) + BranchTarget(next, operand[2]);
    case AddressingMode::BranchBitIndexedY:
        return Hex(operand[0], 2) + ",Y " + Hex(operand[1], 2) + BranchTarget(next, operand[2]);
    }
    return {};
}

} // namespace

std::string MonitorDisassembly(std::span<const uint8_t> bytes, uint16_t address) {
    if (bytes.empty())
        return "ILLOP";
    const OpcodePage page = PageOfPrebyte(bytes[0]);
    // A prebyte page puts the opcode at index 1, not 0.
    const size_t opcodeIndex = page == OpcodePage::Page0 ? 0 : 1;
    if (opcodeIndex >= bytes.size())
        return "ILLOP";
    const OpcodeInfo& info = LookupOpcode(page, bytes[opcodeIndex]);
    // Fewer bytes than the instruction's length also shows as ILLOP, so Operand never reads past
    // the span.
    if (!info.IsLegal() || info.Length > bytes.size())
        return "ILLOP";
    std::string mnemonic = std::string(info.Mnemonic).substr(0, 4);
    mnemonic.resize(4, ' ');
    // With a prebyte and a length of 4, this leaves 2 operand bytes.
    const auto operand = bytes.subspan(opcodeIndex + 1, info.Length - opcodeIndex - 1);
    return mnemonic + " " + Operand(info, operand, static_cast<uint16_t>(address + info.Length));
}

} // namespace corvid
