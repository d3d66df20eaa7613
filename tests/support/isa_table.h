#pragma once

// The 68HC11 instruction set as an independent table (hc11_isa.csv beside this reader), as the
// reference manual gives it: one row per mnemonic and addressing mode, with the opcode bytes,
// the length, the cycles and the effect on each condition code. The assembler, simulator and
// quick help are checked against it, and the differential programs are generated from it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvid::testing {

enum class TIsaMode {
    Inherent,     // INH
    Immediate8,   // IMM8
    Immediate16,  // IMM16
    Direct,       // DIR
    Extended,     // EXT
    IndexedX,     // INDX
    IndexedY,     // INDY
    Relative,     // REL
    BitDirect,    // BIT_DIR: address, mask
    BitIndexedX,  // BIT_INDX
    BitIndexedY,  // BIT_INDY
    BranchDirect, // BRBIT_DIR: address, mask, target
    BranchIndexedX,
    BranchIndexedY,
};

struct TIsaRow {
    std::string Mnemonic;
    TIsaMode Mode;
    std::string ModeName;        // as the table writes it
    std::vector<uint8_t> Opcode; // prebyte first
    int Bytes = 0;               // the whole instruction
    int Cycles = 0;              // -1 for TEST, which counts until reset
    std::string Flags;           // S X H I N Z V C, each '-', '0', '1', '*' or 'd' (can only clear)
    std::string Notes;

    // "LDAA IMM8": the key under which a generator reports a row as covered.
    std::string Key() const { return Mnemonic + " " + ModeName; }
    // A second name for an opcode listed under its own name too (BHS, LSLA, ...).
    bool IsAlias() const { return Notes.find("alias") != std::string::npos; }
};

struct TIsaTable {
    std::vector<TIsaRow> Rows;

    // The row of a mnemonic in a mode; nullptr when the instruction lacks that mode.
    const TIsaRow* Find(std::string_view mnemonic, TIsaMode mode) const;
};

// Parses the CSV text (header line, then mnemonic,mode,opcode,bytes,cycles,S,X,H,I,N,Z,V,C and
// notes; quoted fields may hold commas). Throws std::runtime_error naming the line of a
// malformed row.
TIsaTable ParseIsaTable(std::string_view csv);
TIsaTable ReadIsaTable(const std::string& fileName);
// The table beside this reader.
TIsaTable ReadIsaTable();

} // namespace corvid::testing
