// The results and the computed condition codes (H N Z V C) of the arithmetic, logic, shift and
// bit instructions. Each case runs in every addressing mode the instruction-set table lists for
// its mnemonic, and its operands are chosen so that a result or a flag taken from one operand
// alone, or computed without the carry in, comes out different.

#include "machine_fixture.h"

#include "isa_table.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>

namespace corvid {
namespace {

using namespace Ccr;
using testing::TIsaMode;
using testing::TIsaRow;

// Instructions are placed at this address and the machine is reset with it as entry address, so
// every step starts here.
constexpr uint16_t CodeAddress = 0x2000;
// Direct forms encode only the low byte of this address, so it must stay below $0100 for the
// direct and extended forms to reach the same byte.
constexpr uint16_t OperandAddress = 0x0080; // of the direct and extended forms
constexpr uint8_t IndexOffset = 0x10;       // indexed operands lie at X or Y plus this
// $0080 - $10 = $0070; an X or Y left at this value makes an indexed operand land at $0080, the
// same byte the direct and extended forms use.
constexpr uint16_t IndexBase = OperandAddress - IndexOffset;
// Written as the last byte of every bit branch; a taken branch ends at CodeAddress plus the row's
// byte count plus $10.
constexpr uint8_t BranchOffset = 0x10;
// Only these condition-code bits are set by a case and compared; Execute checks that the other
// bits keep the values reset gave them.
constexpr uint8_t ComputedFlags = H | N | Z | V | C;

// The table is read on the first call, and the same instance serves every later call in the run.
const testing::TIsaTable& Isa() {
    static const testing::TIsaTable table = testing::ReadIsaTable();
    return table;
}

// The 16-bit instructions are those with a 16-bit immediate form; their memory operand is a word.
bool HasWordOperand(const std::string& mnemonic) {
    // Find yields null when the mnemonic has no row in that mode, so one Immediate16 row marks the
    // whole mnemonic as 16-bit, its memory forms included.
    return Isa().Find(mnemonic, TIsaMode::Immediate16) != nullptr;
}

// What an instruction reads and writes. An index register that a case does not set points the
// indexed forms at the operand of the direct and extended forms.
struct Snapshot {
    uint8_t A = 0, B = 0;
    uint16_t X = IndexBase, Y = IndexBase;
    uint8_t Flags = 0;    // H N Z V C
    uint16_t Operand = 0; // immediate or in memory: a byte, or a word for 16-bit instructions

    // Field-wise equality; when EXPECT_EQ finds two snapshots unequal it prints both through
    // PrintTo below.
    bool operator==(const Snapshot&) const = default;
};

// One letter for each set flag and a dash for each clear one, in H N Z V C order; for example H |
// C gives "H---C".
std::string FlagNames(uint8_t flags) {
    constexpr std::pair<uint8_t, char> names[] = {{H, 'H'}, {N, 'N'}, {Z, 'Z'}, {V, 'V'}, {C, 'C'}};
    std::string text;
    for (const auto& [flag, name] : names)
        text += (flags & flag) ? name : '-';
    return text;
}

// Every field has a fixed width, e.g. "A=$3A B=$C5 X=$0070 Y=$0070 ----C operand=$0047", so the
// 80-byte buffer holds any snapshot.
std::string Describe(const Snapshot& s) {
    char text[80];
    std::snprintf(text, sizeof text, "A=$%02X B=$%02X X=$%04X Y=$%04X %s operand=$%04X", s.A, s.B,
                  s.X, s.Y, FlagNames(s.Flags).c_str(), s.Operand);
    return text;
}

// googletest finds this overload by argument-dependent lookup, since it sits in Snapshot's
// namespace, and uses it to print mismatching snapshots.
void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << Describe(s);
}

// One instruction from a state, in every addressing mode of its mnemonic.
struct Execution {
    // Every row of the table with this mnemonic is run.
    std::string Mnemonic;
    // After is compared field by field with what the machine leaves, including the operand byte or
    // word read back from memory.
    Snapshot Before = {}, After = {};
    // Written into the code as the mask byte of the bit and bit-branch forms; the other modes
    // place no mask.
    uint8_t Mask = 0;           // of a bit instruction
    // Consulted only for bit-branch modes, where a taken branch adds BranchOffset to the expected
    // PC.
    bool Branches = false;      // whether a bit branch is taken
    // Flags set here are copied from After into the actual result before comparing, so whatever
    // the machine leaves in them passes.
    uint8_t UndefinedFlags = 0; // left out of the comparison
};

// A case of an instruction family. Value goes to what the mnemonic names by its last letter
// (ADDA: A, CPY: Y, ASLD: D), or to the memory operand when it names no register (NEG, TST).
struct Case {
    // The target before the instruction; SetTarget truncates it to a byte for A and B and splits
    // it over A and B for D.
    uint16_t Value = 0;
    // Becomes Snapshot::Operand, so it is the immediate value or the byte or word in memory; for a
    // memory target Value overrides it.
    uint16_t Operand = 0; // the second operand of two-operand instructions
    uint8_t Flags = 0;
    // Left empty for compares and tests, whose expected target keeps Value.
    std::optional<uint16_t> Result = {}; // none: Value stays as it was
    // The complete H N Z V C state afterwards: a flag not listed is expected clear, whatever Flags
    // held.
    uint8_t ExpectFlags = 0;
};

// A takes the high byte and B the low; $1234 gives A=$12 and B=$34.
void SetD(Snapshot& s, uint16_t d) {
    s.A = static_cast<uint8_t>(d >> 8);
    s.B = static_cast<uint8_t>(d);
}

// Goes by the last letter alone, so NEG, INC, ASL, ROR and CLR all fall to the memory operand,
// while ASLD, CPX and ORAA reach D, X and A.
void SetTarget(Snapshot& s, const std::string& mnemonic, uint16_t value) {
    switch (mnemonic.back()) {
    case 'A':
        s.A = static_cast<uint8_t>(value);
        break;
    case 'B':
        s.B = static_cast<uint8_t>(value);
        break;
    case 'D':
        SetD(s, value);
        break;
    case 'X':
        s.X = value;
        break;
    case 'Y':
        s.Y = value;
        break;
    default:
        s.Operand = value;
        break;
    }
}

// The plain, bit and bit-branch indexed forms all add IndexOffset to X.
bool IsIndexedByX(TIsaMode mode) {
    return mode == TIsaMode::IndexedX || mode == TIsaMode::BitIndexedX ||
           mode == TIsaMode::BranchIndexedX;
}

bool IsIndexedByY(TIsaMode mode) {
    return mode == TIsaMode::IndexedY || mode == TIsaMode::BitIndexedY ||
           mode == TIsaMode::BranchIndexedY;
}

// Only these forms carry a branch displacement after the mask.
bool IsBitBranch(TIsaMode mode) {
    return mode == TIsaMode::BranchDirect || mode == TIsaMode::BranchIndexedX ||
           mode == TIsaMode::BranchIndexedY;
}

// Where the operand of a mode lies; none for inherent and immediate operands.
std::optional<uint16_t> OperandAddressOf(TIsaMode mode, const Snapshot& s) {
    // The base comes from the case's own X, so a CPX case that sets X moves its operand with it;
    // the sum is cast back to 16 bits.
    if (IsIndexedByX(mode))
        return static_cast<uint16_t>(s.X + IndexOffset);
    if (IsIndexedByY(mode))
        return static_cast<uint16_t>(s.Y + IndexOffset);
    // These forms take no operand from memory, so nothing is placed there or read back.
    if (mode == TIsaMode::Inherent || mode == TIsaMode::Immediate8 || mode == TIsaMode::Immediate16)
        return std::nullopt;
    // Every other mode, direct, extended, bit-direct and branch-direct among them, names
    // OperandAddress.
    return OperandAddress;
}

// Tests use the fixture's Machine, Cpu, Place and PlaceWord; Execute replaces the machine before
// each instruction, while the decimal test works on whatever Machine holds and rewrites its code
// each time.
class ComputedResults : public MachineFixture {
protected:
    // Runs the instruction of a row once from a fresh machine in the state given.
    Snapshot Execute(const TIsaRow& row, const Snapshot& before, uint8_t mask = 0) {
        // A fresh machine for each row keeps the memory and registers an earlier mode left out of
        // the next one.
        Machine = std::make_unique<HC11Machine>();
        const bool word = HasWordOperand(row.Mnemonic);
        // Taken from before, so for indexed forms the address follows the X or Y the case sets
        // rather than IndexBase.
        const std::optional<uint16_t> address = OperandAddressOf(row.Mode, before);
        // Immediate forms carry the operand in the code bytes; for memory forms it is written
        // below.
        PlaceInstruction(row, before.Operand, mask);
        if (address) {
            // A case whose index value puts the operand in the register block or over the
            // instruction bytes is reported here, since the value read back could then differ from
            // the one placed.
            EXPECT_FALSE(InRegisterBlock(*address) || InCode(*address))
                << "operand at $" << std::hex << *address;
            // 16-bit instructions read a word at the address, the others one byte.
            if (word)
                PlaceWord(*address, before.Operand);
            else
                Place(*address, {static_cast<uint8_t>(before.Operand)});
        }
        // After the reset PC is CodeAddress and CCR holds its reset bits, before the case's
        // registers are loaded over them.
        Machine->SetEntryAddress(CodeAddress);
        Machine->Reset();
        const uint8_t untouched = Cpu().CCR & ~ComputedFlags;
        Cpu().A = before.A;
        Cpu().B = before.B;
        Cpu().X = before.X;
        Cpu().Y = before.Y;
        Cpu().CCR = static_cast<uint8_t>(untouched | before.Flags);
        // One instruction only, so the snapshot shows its effect alone.
        Machine->Step();
        // An instruction under test must not touch S, X or I.
        EXPECT_EQ(untouched, Cpu().CCR & ~ComputedFlags) << "S X I";
        // Operand starts as its value before, so inherent and immediate forms compare equal on it.
        Snapshot after = {.A = Cpu().A,
                          .B = Cpu().B,
                          .X = Cpu().X,
                          .Y = Cpu().Y,
                          .Flags = static_cast<uint8_t>(Cpu().CCR & ComputedFlags),
                          .Operand = before.Operand};
        // Memory forms are read back, so INC, NEG or BSET on memory show the value they wrote.
        if (address)
            after.Operand = word ? Machine->PeekWord(*address) : Machine->Peek(*address);
        return after;
    }

    // Places the instruction at CodeAddress and returns the address after it.
    uint16_t PlaceInstruction(const TIsaRow& row, uint16_t operand, uint8_t mask = 0) {
        // Opcode bytes first, in table order, then the operand bytes of the mode.
        uint16_t next = CodeAddress;
        for (uint8_t byte : row.Opcode)
            next = Place(next, {byte});
        next = PlaceOperandBytes(next, row.Mode, operand, mask);
        // Compared with the row's byte count, so an operand layout that disagrees with the table
        // fails here.
        EXPECT_EQ(CodeAddress + row.Bytes, next) << "operand bytes of " << row.Key();
        return next;
    }

    // Runs every row of the mnemonic from the same Before and expects the same After from each.
    void ExpectInEveryMode(const Execution& e) {
        int modes = 0;
        for (const TIsaRow& row : Isa().Rows) {
            if (row.Mnemonic != e.Mnemonic)
                continue;
            ++modes;
            SCOPED_TRACE(row.Key() + " from " + Describe(e.Before));
            Snapshot after = Execute(row, e.Before, e.Mask);
            // Keeps the machine's flags outside UndefinedFlags and takes the expected ones inside;
            // with V undefined, an actual N | V against an expected N becomes N.
            after.Flags = static_cast<uint8_t>((after.Flags & ~e.UndefinedFlags) |
                                               (e.After.Flags & e.UndefinedFlags));
            EXPECT_EQ(e.After, after);
            // A taken bit branch lands BranchOffset past the end of the instruction; every other
            // instruction ends right after its bytes.
            const int taken = IsBitBranch(row.Mode) && e.Branches ? BranchOffset : 0;
            EXPECT_EQ(CodeAddress + row.Bytes + taken, Cpu().PC);
        }
        // A mnemonic missing from the table would otherwise run no rows and pass.
        EXPECT_GT(modes, 0) << e.Mnemonic << " is not in the instruction-set table";
    }

    void ExpectEachInEveryMode(std::span<const Execution> executions) {
        for (const Execution& e : executions)
            ExpectInEveryMode(e);
    }

    // Every case for each of the mnemonics.
    void ExpectCases(std::initializer_list<const char*> mnemonics, std::span<const Case> cases) {
        // Each case becomes an Execution with X and Y at IndexBase, so one table drives both
        // accumulator forms and, for memory targets, every memory mode.
        for (const char* mnemonic : mnemonics) {
            for (const Case& c : cases) {
                // The accumulators not under test hold the complement, so that an instruction
                // reading the wrong one comes out different.
                const auto other = static_cast<uint8_t>(~c.Value);
                // Example: ADDA's first add case starts with A=$3A, B=$C5, operand $47 and C set,
                // and expects A=$81 with B, X, Y and the operand unchanged.
                Execution e{
                    .Mnemonic = mnemonic,
                    .Before = {.A = other, .B = other, .Flags = c.Flags, .Operand = c.Operand}};
                // For a memory target this overwrites c.Operand with Value.
                SetTarget(e.Before, mnemonic, c.Value);
                // Only the target and the flags are expected to differ from the start.
                e.After = e.Before;
                SetTarget(e.After, mnemonic, c.Result.value_or(c.Value));
                e.After.Flags = c.ExpectFlags;
                ExpectInEveryMode(e);
            }
        }
    }

private:
    bool InRegisterBlock(uint16_t address) const {
        // RegisterBase is asked of the machine, so the check follows wherever the block is mapped.
        return address >= Machine->RegisterBase() &&
               address < Machine->RegisterBase() + Reg::BlockSize;
    }
    static bool InCode(uint16_t address) {
        // The address + 1 catches a word operand starting one byte before the code, such as $1FFF;
        // the upper bound covers eight bytes from CodeAddress.
        return address + 1 >= CodeAddress && address < CodeAddress + 8;
    }

    // Writes the bytes after the opcode in the order of the mode and returns the address after
    // them.
    uint16_t PlaceOperandBytes(uint16_t next, TIsaMode mode, uint16_t operand, uint8_t mask) {
        const auto low = static_cast<uint8_t>(operand);
        switch (mode) {
        case TIsaMode::Inherent:
            return next;
        case TIsaMode::Immediate8:
            return Place(next, {low});
        case TIsaMode::Immediate16:
            PlaceWord(next, operand);
            return static_cast<uint16_t>(next + 2);
        case TIsaMode::Direct:
            // Direct forms encode the low byte of OperandAddress.
            return Place(next, {static_cast<uint8_t>(OperandAddress)});
        case TIsaMode::Extended:
            PlaceWord(next, OperandAddress);
            return static_cast<uint16_t>(next + 2);
        case TIsaMode::IndexedX:
        case TIsaMode::IndexedY:
            // Indexed forms carry only the offset; the base comes from X or Y at run time.
            return Place(next, {IndexOffset});
        case TIsaMode::BitDirect:
            // Address byte first, then the mask.
            return Place(next, {static_cast<uint8_t>(OperandAddress), mask});
        case TIsaMode::BitIndexedX:
        case TIsaMode::BitIndexedY:
            return Place(next, {IndexOffset, mask});
        case TIsaMode::BranchDirect:
            // Address, then mask, then the branch displacement.
            return Place(next, {static_cast<uint8_t>(OperandAddress), mask, BranchOffset});
        case TIsaMode::BranchIndexedX:
        case TIsaMode::BranchIndexedY:
            return Place(next, {IndexOffset, mask, BranchOffset});
        // No layout is given for relative forms; they reach the failure below.
        case TIsaMode::Relative:
            break;
        }
        ADD_FAILURE() << "no operand for relative branches here";
        return next;
    }
};

TEST_F(ComputedResults, AddWithAndWithoutCarry) {
    // $3A + $47 = $81: A + 7 carries out of the low digit (H), two positives give a negative (V),
    // and the set carry in is ignored, whereas ADC gives $82 from the same operands.
    const Case add[] = {
        {.Value = 0x3A, .Operand = 0x47, .Flags = C, .Result = 0x81, .ExpectFlags = H | N | V},
        {.Value = 0xC7, .Operand = 0x3A, .Flags = N | Z | V, .Result = 0x01, .ExpectFlags = H | C},
        {.Value = 0x80, .Operand = 0x80, .Flags = H, .Result = 0x00, .ExpectFlags = Z | V | C},
        {.Value = 0xF0, .Operand = 0xF0, .Result = 0xE0, .ExpectFlags = N | C},
        {.Value = 0x01, .Operand = 0xFF, .Result = 0x00, .ExpectFlags = H | Z | C},
    };
    ExpectCases({"ADDA", "ADDB"}, add);
    // $0F + $00 + carry gives $10, H coming from the carry in alone; $80 + $FF + carry gives $180,
    // so $80 with C, and H from $0 + $F + 1.
    const Case addWithCarry[] = {
        {.Value = 0x3A, .Operand = 0x47, .Flags = C, .Result = 0x82, .ExpectFlags = H | N | V},
        {.Value = 0x3A, .Operand = 0x47, .Result = 0x81, .ExpectFlags = H | N | V},
        {.Value = 0x0F, .Operand = 0x00, .Flags = C, .Result = 0x10, .ExpectFlags = H},
        {.Value = 0x7F, .Operand = 0x00, .Flags = C, .Result = 0x80, .ExpectFlags = H | N | V},
        {.Value = 0xFF, .Operand = 0x00, .Flags = C, .Result = 0x00, .ExpectFlags = H | Z | C},
        {.Value = 0x80, .Operand = 0x7F, .Flags = Z, .Result = 0xFF, .ExpectFlags = N},
        {.Value = 0x80, .Operand = 0xFF, .Flags = C, .Result = 0x80, .ExpectFlags = H | N | C},
        {.Value = 0x80, .Operand = 0x80, .Flags = C, .Result = 0x01, .ExpectFlags = V | C},
    };
    ExpectCases({"ADCA", "ADCB"}, addWithCarry);
}

// H is left alone by subtraction.
TEST_F(ComputedResults, SubtractWithAndWithoutBorrow) {
    // $7F - $FF borrows (C) and a positive minus a negative comes out negative (V); the first case
    // shows SUB ignoring the set carry and keeping H.
    const Case subtract[] = {
        {.Value = 0x50, .Operand = 0x20, .Flags = H | C, .Result = 0x30, .ExpectFlags = H},
        {.Value = 0x20, .Operand = 0x50, .Result = 0xD0, .ExpectFlags = N | C},
        {.Value = 0x80, .Operand = 0x01, .Result = 0x7F, .ExpectFlags = V},
        {.Value = 0x7F, .Operand = 0xFF, .Result = 0x80, .ExpectFlags = N | V | C},
        {.Value = 0x42, .Operand = 0x42, .Flags = N | V | C, .Result = 0x00, .ExpectFlags = Z},
    };
    ExpectCases({"SUBA", "SUBB"}, subtract);
    // $50 - $20 - 1 = $2F; $80 - $7F - 1 = 0 gives Z with V, as a negative minus a positive comes
    // out non-negative.
    const Case subtractWithCarry[] = {
        {.Value = 0x50, .Operand = 0x20, .Flags = H | C, .Result = 0x2F, .ExpectFlags = H},
        {.Value = 0x50, .Operand = 0x20, .Result = 0x30, .ExpectFlags = 0},
        {.Value = 0x00, .Operand = 0x00, .Flags = C, .Result = 0xFF, .ExpectFlags = N | C},
        {.Value = 0x80, .Operand = 0x00, .Flags = C, .Result = 0x7F, .ExpectFlags = V},
        {.Value = 0x43, .Operand = 0x42, .Flags = C, .Result = 0x00, .ExpectFlags = Z},
        {.Value = 0x42, .Operand = 0x42, .Flags = C, .Result = 0xFF, .ExpectFlags = N | C},
        {.Value = 0x7F, .Operand = 0x80, .Result = 0xFF, .ExpectFlags = N | V | C},
        {.Value = 0x80, .Operand = 0x7F, .Flags = C, .Result = 0x00, .ExpectFlags = Z | V},
    };
    ExpectCases({"SBCA", "SBCB"}, subtractWithCarry);
}

TEST_F(ComputedResults, CompareSetsTheFlagsOfASubtractionAndKeepsTheAccumulator) {
    // With no Result the accumulator must keep Value: $01 - $02 leaves it at $01 with N and C, and
    // the H set before stays.
    const Case compare[] = {
        {.Value = 0x10, .Operand = 0x10, .Flags = C, .ExpectFlags = Z},
        {.Value = 0x01, .Operand = 0x02, .Flags = H, .ExpectFlags = H | N | C},
        {.Value = 0x80, .Operand = 0x01, .ExpectFlags = V},
        {.Value = 0xFF, .Operand = 0x01, .ExpectFlags = N},
        {.Value = 0x01, .Operand = 0xFF, .ExpectFlags = C},
        {.Value = 0x7F, .Operand = 0x80, .ExpectFlags = N | V | C},
    };
    ExpectCases({"CMPA", "CMPB"}, compare);
}

// ABA, SBA and CBA take B as the operand; TAB and TBA set N and Z and clear V; TPA and TAP
// copy the condition codes as they are.
TEST_F(ComputedResults, AccumulatorToAccumulator) {
    const Execution cases[] = {
        {.Mnemonic = "ABA",
         .Before = {.A = 0x3A, .B = 0x47, .Flags = C},
         .After = {.A = 0x81, .B = 0x47, .Flags = H | N | V}},
        {.Mnemonic = "ABA",
         .Before = {.A = 0xC7, .B = 0x3A},
         .After = {.A = 0x01, .B = 0x3A, .Flags = H | C}},
        {.Mnemonic = "ABA",
         .Before = {.A = 0x80, .B = 0x80, .Flags = H},
         .After = {.A = 0x00, .B = 0x80, .Flags = Z | V | C}},
        {.Mnemonic = "SBA",
         .Before = {.A = 0x20, .B = 0x50, .Flags = H},
         .After = {.A = 0xD0, .B = 0x50, .Flags = H | N | C}},
        {.Mnemonic = "SBA",
         .Before = {.A = 0x80, .B = 0x01, .Flags = C},
         .After = {.A = 0x7F, .B = 0x01, .Flags = V}},
        {.Mnemonic = "SBA",
         .Before = {.A = 0x42, .B = 0x42},
         .After = {.A = 0x00, .B = 0x42, .Flags = Z}},
        {.Mnemonic = "CBA",
         .Before = {.A = 0x01, .B = 0x02},
         .After = {.A = 0x01, .B = 0x02, .Flags = N | C}},
        {.Mnemonic = "CBA",
         .Before = {.A = 0x80, .B = 0x01},
         .After = {.A = 0x80, .B = 0x01, .Flags = V}},
        {.Mnemonic = "CBA",
         .Before = {.A = 0x10, .B = 0x10, .Flags = H | C},
         .After = {.A = 0x10, .B = 0x10, .Flags = H | Z}},
        {.Mnemonic = "CBA",
         .Before = {.A = 0xFF, .B = 0x01},
         .After = {.A = 0xFF, .B = 0x01, .Flags = N}},
        {.Mnemonic = "TAB",
         .Before = {.A = 0x80, .B = 0x00, .Flags = V | C},
         .After = {.A = 0x80, .B = 0x80, .Flags = N | C}},
        {.Mnemonic = "TAB",
         .Before = {.A = 0x00, .B = 0xFF, .Flags = H | N},
         .After = {.A = 0x00, .B = 0x00, .Flags = H | Z}},
        {.Mnemonic = "TBA",
         .Before = {.A = 0x12, .B = 0x80, .Flags = V},
         .After = {.A = 0x80, .B = 0x80, .Flags = N}},
        {.Mnemonic = "TBA",
         .Before = {.A = 0x55, .B = 0x00, .Flags = C},
         .After = {.A = 0x00, .B = 0x00, .Flags = Z | C}},
        {.Mnemonic = "TPA", // S, X and I are set after reset
         .Before = {.A = 0x00, .Flags = H | N | C},
         .After = {.A = S | X | I | H | N | C, .Flags = H | N | C}},
        {.Mnemonic = "TAP",
         .Before = {.A = S | X | I | H | Z | C, .Flags = N | V},
         .After = {.A = S | X | I | H | Z | C, .Flags = H | Z | C}},
    };
    ExpectEachInEveryMode(cases);
}

// H is left alone by the 16-bit instructions.
TEST_F(ComputedResults, WordAddSubtractAndCompare) {
    // $00FF + $0001 = $0100 clears every flag and ignores the carry in; the last case lists no
    // ExpectFlags, so the N, Z and V set before must all clear.
    const Case add[] = {
        {.Value = 0x7FFF, .Operand = 0x0001, .Result = 0x8000, .ExpectFlags = N | V},
        {.Value = 0xFFFF,
         .Operand = 0x0001,
         .Flags = H,
         .Result = 0x0000,
         .ExpectFlags = H | Z | C},
        {.Value = 0x00FF, .Operand = 0x0001, .Flags = C, .Result = 0x0100, .ExpectFlags = 0},
        {.Value = 0x8000, .Operand = 0x8000, .Result = 0x0000, .ExpectFlags = Z | V | C},
        {.Value = 0xC000, .Operand = 0xC000, .Result = 0x8000, .ExpectFlags = N | C},
        {.Value = 0x1234, .Operand = 0x4321, .Flags = N | Z | V, .Result = 0x5555},
    };
    ExpectCases({"ADDD"}, add);
    // $7FFF - $FFFF borrows and overflows to $8000 (N V C); the third case keeps H set through a
    // zero result.
    const Case subtract[] = {
        {.Value = 0x0000, .Operand = 0x0001, .Result = 0xFFFF, .ExpectFlags = N | C},
        {.Value = 0x8000, .Operand = 0x0001, .Result = 0x7FFF, .ExpectFlags = V},
        {.Value = 0x1234, .Operand = 0x1234, .Flags = H | N | C, .Result = 0, .ExpectFlags = H | Z},
        {.Value = 0x0100, .Operand = 0x0001, .Result = 0x00FF, .ExpectFlags = 0},
        {.Value = 0x7FFF, .Operand = 0xFFFF, .Result = 0x8000, .ExpectFlags = N | V | C},
        {.Value = 0x5555, .Operand = 0x1234, .Flags = Z, .Result = 0x4321, .ExpectFlags = 0},
    };
    ExpectCases({"SUBD"}, subtract);
    // CPX and CPY indexed by their own register find the operand beside the value compared.
    const Case compare[] = {
        {.Value = 0x1234, .Operand = 0x1234, .Flags = C, .ExpectFlags = Z},
        {.Value = 0x1234, .Operand = 0x1235, .ExpectFlags = N | C},
        {.Value = 0x8000, .Operand = 0x0001, .ExpectFlags = V},
        {.Value = 0x0100, .Operand = 0x00FF, .Flags = H | N | Z | V | C, .ExpectFlags = H},
        {.Value = 0x7FFF, .Operand = 0x8000, .ExpectFlags = N | V | C},
        {.Value = 0xFFFF, .Operand = 0x0001, .ExpectFlags = N},
    };
    // Each register compares its own value; for CPX indexed by X the operand sits at Value + $10,
    // e.g. $1244 for $1234, which Execute checks lies clear of the register block and the code.
    ExpectCases({"CPD", "CPX", "CPY"}, compare);
}

// Unlike an addition of one, INC and DEC leave C alone; INX and its kin change only Z.
TEST_F(ComputedResults, IncrementAndDecrement) {
    // $7F + 1 = $80 sets N and V while the C set before stays set.
    const Case increment[] = {
        {.Value = 0x7F, .Flags = C, .Result = 0x80, .ExpectFlags = N | V | C},
        {.Value = 0xFF, .Result = 0x00, .ExpectFlags = Z},
        {.Value = 0x00, .Flags = H | N | Z | V, .Result = 0x01, .ExpectFlags = H},
    };
    ExpectCases({"INCA", "INCB", "INC"}, increment);
    // $80 - 1 = $7F overflows (V); $01 - 1 reaches zero with the set C left as it was.
    const Case decrement[] = {
        {.Value = 0x80, .Result = 0x7F, .ExpectFlags = V},
        {.Value = 0x01, .Flags = C, .Result = 0x00, .ExpectFlags = Z | C},
        {.Value = 0x00, .Result = 0xFF, .ExpectFlags = N},
    };
    ExpectCases({"DECA", "DECB", "DEC"}, decrement);
    // $7FFF + 1 = $8000 sets no N: only Z follows the result, and C stays set.
    const Case incrementIndex[] = {
        {.Value = 0xFFFF, .Result = 0x0000, .ExpectFlags = Z},
        {.Value = 0x7FFF, .Flags = Z | C, .Result = 0x8000, .ExpectFlags = C},
    };
    ExpectCases({"INX", "INY"}, incrementIndex);
    // Going below zero to $FFFF keeps the N set before and clears Z.
    const Case decrementIndex[] = {
        {.Value = 0x0001, .Result = 0x0000, .ExpectFlags = Z},
        {.Value = 0x0000, .Flags = N | Z, .Result = 0xFFFF, .ExpectFlags = N},
    };
    ExpectCases({"DEX", "DEY"}, decrementIndex);
}

TEST_F(ComputedResults, NegateComplementClearAndTest) {
    // NEG of $80 is $80 with N, V and C; NEG of zero is the only case here that clears C.
    const Case negate[] = {
        {.Value = 0x00, .Flags = N | V | C, .Result = 0x00, .ExpectFlags = Z},
        {.Value = 0x80, .Result = 0x80, .ExpectFlags = N | V | C},
        {.Value = 0x01, .Result = 0xFF, .ExpectFlags = N | C},
        {.Value = 0xFF, .Flags = H, .Result = 0x01, .ExpectFlags = H | C},
        {.Value = 0x7F, .Result = 0x81, .ExpectFlags = N | C},
    };
    ExpectCases({"NEGA", "NEGB", "NEG"}, negate);
    // Every COM case sets C and clears V.
    const Case complement[] = {
        {.Value = 0x00, .Result = 0xFF, .ExpectFlags = N | C},
        {.Value = 0xFF, .Flags = N | V, .Result = 0x00, .ExpectFlags = Z | C},
        {.Value = 0x5A, .Flags = H, .Result = 0xA5, .ExpectFlags = H | N | C},
        {.Value = 0x80, .Result = 0x7F, .ExpectFlags = C},
    };
    ExpectCases({"COMA", "COMB", "COM"}, complement);
    // CLR clears N, V and C and sets Z, but keeps H.
    const Case clear[] = {
        {.Value = 0x5A, .Flags = N | V | C, .Result = 0x00, .ExpectFlags = Z},
        {.Value = 0x80, .Flags = H, .Result = 0x00, .ExpectFlags = H | Z},
    };
    ExpectCases({"CLRA", "CLRB", "CLR"}, clear);
    // TST clears V and C, sets N and Z from the value and keeps H; the value itself stays.
    const Case test[] = {
        {.Value = 0x00, .Flags = V | C, .ExpectFlags = Z},
        {.Value = 0x80, .ExpectFlags = N},
        {.Value = 0x7F, .Flags = H | N | Z | V | C, .ExpectFlags = H},
    };
    ExpectCases({"TSTA", "TSTB", "TST"}, test);
}

// V is cleared; C and H are left alone.
TEST_F(ComputedResults, LogicOperations) {
    // $0F AND $F0 = 0 sets Z while the H and C set before stay set.
    const Case andCases[] = {
        {.Value = 0xF0, .Operand = 0x8F, .Flags = V, .Result = 0x80, .ExpectFlags = N},
        {.Value = 0x0F, .Operand = 0xF0, .Flags = H | C, .Result = 0x00, .ExpectFlags = H | Z | C},
        {.Value = 0x3C, .Operand = 0x66, .Flags = N | Z | V, .Result = 0x24, .ExpectFlags = 0},
    };
    ExpectCases({"ANDA", "ANDB"}, andCases);
    // $40 OR $81 = $C1 sets N and keeps C.
    const Case orCases[] = {
        {.Value = 0x00, .Operand = 0x00, .Flags = V, .Result = 0x00, .ExpectFlags = Z},
        {.Value = 0x40, .Operand = 0x81, .Flags = C, .Result = 0xC1, .ExpectFlags = N | C},
        {.Value = 0x12, .Operand = 0x21, .Flags = H | N | Z | V, .Result = 0x33, .ExpectFlags = H},
    };
    ExpectCases({"ORAA", "ORAB"}, orCases);
    // $5A XOR $5A = 0 clears V and keeps C.
    const Case exclusiveOr[] = {
        {.Value = 0x5A, .Operand = 0x5A, .Flags = V | C, .Result = 0x00, .ExpectFlags = Z | C},
        {.Value = 0x0F, .Operand = 0xF5, .Result = 0xFA, .ExpectFlags = N},
        {.Value = 0x80, .Operand = 0x81, .Flags = H | N, .Result = 0x01, .ExpectFlags = H},
    };
    ExpectCases({"EORA", "EORB"}, exclusiveOr);
}

// The flags of the AND of both, neither of them alone; the accumulator keeps its value.
TEST_F(ComputedResults, BitTestsUseTheAccumulatorAndTheOperand) {
    // $81 AND $C0 = $80 gives N; $7F AND $80 = 0 gives Z though each operand alone is nonzero.
    const Case bitTest[] = {
        {.Value = 0x0F, .Operand = 0xF0, .Flags = V | C, .ExpectFlags = Z | C},
        {.Value = 0x81, .Operand = 0xC0, .ExpectFlags = N},
        {.Value = 0x7F, .Operand = 0x80, .ExpectFlags = Z},
        {.Value = 0x81, .Operand = 0x7F, .Flags = N | Z | V, .ExpectFlags = 0},
        {.Value = 0xFF, .Operand = 0x88, .Flags = H, .ExpectFlags = H | N},
    };
    ExpectCases({"BITA", "BITB"}, bitTest);
}

// After a shift V is N xor C; ROL and ROR take the carry in, the others ignore it.
TEST_F(ComputedResults, ShiftsAndRotatesThroughCarry) {
    // ASL of $80: C gets the old bit 7, the $00 result gives Z, and V = N xor C = 0 xor 1 = 1.
    const Case shiftLeft[] = {
        {.Value = 0x80, .Result = 0x00, .ExpectFlags = Z | V | C},
        {.Value = 0x40, .Result = 0x80, .ExpectFlags = N | V},
        {.Value = 0xC0, .Result = 0x80, .ExpectFlags = N | C},
        {.Value = 0x01, .Flags = H | C, .Result = 0x02, .ExpectFlags = H},
    };
    ExpectCases({"ASLA", "ASLB", "ASL"}, shiftLeft);
    // ASR keeps bit 7: $81 becomes $C0 with C from bit 0, and V = 1 xor 1 = 0.
    const Case arithmeticShiftRight[] = {
        {.Value = 0x81, .Result = 0xC0, .ExpectFlags = N | C},
        {.Value = 0x01, .Result = 0x00, .ExpectFlags = Z | V | C},
        {.Value = 0x80, .Result = 0xC0, .ExpectFlags = N | V},
        {.Value = 0x40, .Flags = C, .Result = 0x20, .ExpectFlags = 0},
    };
    ExpectCases({"ASRA", "ASRB", "ASR"}, arithmeticShiftRight);
    // LSR fills bit 7 with zero, so N ends clear and V equals C in these cases; $81 gives $40 with
    // V and C.
    const Case logicalShiftRight[] = {
        {.Value = 0x01, .Result = 0x00, .ExpectFlags = Z | V | C},
        {.Value = 0x81, .Flags = C, .Result = 0x40, .ExpectFlags = V | C},
        {.Value = 0x80, .Flags = N, .Result = 0x40, .ExpectFlags = 0},
    };
    ExpectCases({"LSRA", "LSRB", "LSR"}, logicalShiftRight);
    // ROL of $40 with carry in gives $81: N set and C out 0, so V = 1.
    const Case rotateLeft[] = {
        {.Value = 0x80, .Result = 0x00, .ExpectFlags = Z | V | C},
        {.Value = 0x80, .Flags = C, .Result = 0x01, .ExpectFlags = V | C},
        {.Value = 0x40, .Flags = C, .Result = 0x81, .ExpectFlags = N | V},
        {.Value = 0xC0, .Result = 0x80, .ExpectFlags = N | C},
        {.Value = 0x00, .Flags = H | C, .Result = 0x01, .ExpectFlags = H},
    };
    ExpectCases({"ROLA", "ROLB", "ROL"}, rotateLeft);
    // ROR of $00 with carry in moves the carry into bit 7: $80 with N, C out 0 and V = 1.
    const Case rotateRight[] = {
        {.Value = 0x01, .Flags = C, .Result = 0x80, .ExpectFlags = N | C},
        {.Value = 0x01, .Result = 0x00, .ExpectFlags = Z | V | C},
        {.Value = 0x00, .Flags = C, .Result = 0x80, .ExpectFlags = N | V},
        {.Value = 0xFF, .Result = 0x7F, .ExpectFlags = V | C},
        {.Value = 0x02, .Flags = N | Z, .Result = 0x01, .ExpectFlags = 0},
    };
    ExpectCases({"RORA", "RORB", "ROR"}, rotateRight);
    // ASLD shifts all 16 bits: $8001 gives $0002 with C from bit 15 and V = 0 xor 1; $0080 crosses
    // from B into A as $0100.
    const Case shiftDoubleLeft[] = {
        {.Value = 0x8001, .Result = 0x0002, .ExpectFlags = V | C},
        {.Value = 0x4000, .Result = 0x8000, .ExpectFlags = N | V},
        {.Value = 0x0080, .Flags = C, .Result = 0x0100, .ExpectFlags = 0},
        {.Value = 0x8000, .Result = 0x0000, .ExpectFlags = Z | V | C},
        {.Value = 0xC000, .Flags = H, .Result = 0x8000, .ExpectFlags = H | N | C},
    };
    ExpectCases({"ASLD"}, shiftDoubleLeft);
    // $8001 gives $4000 with C from bit 0, V = 0 xor 1, and the N set before cleared.
    const Case shiftDoubleRight[] = {
        {.Value = 0x0001, .Result = 0x0000, .ExpectFlags = Z | V | C},
        {.Value = 0x0100, .Result = 0x0080, .ExpectFlags = 0},
        {.Value = 0x8001, .Flags = N, .Result = 0x4000, .ExpectFlags = V | C},
        {.Value = 0xFFFE, .Flags = C, .Result = 0x7FFF, .ExpectFlags = 0},
    };
    ExpectCases({"LSRD"}, shiftDoubleRight);
}

// DAA reads A, H and C as an addition leaves them. The manual leaves V undefined.
TEST_F(ComputedResults, DecimalAdjustCorrectsEachDigit) {
    // $0B has a low digit above 9, so 6 is added for $11; $12 with C gets $60 added for $72; $9F
    // gets $66 for $105, leaving $05 with C.
    const Case adjust[] = {
        {.Value = 0x45, .Result = 0x45, .ExpectFlags = 0},
        {.Value = 0x99, .Result = 0x99, .ExpectFlags = N},
        {.Value = 0x0B, .Result = 0x11, .ExpectFlags = 0},
        {.Value = 0x8F, .Result = 0x95, .ExpectFlags = N},
        {.Value = 0x12, .Flags = H, .Result = 0x18, .ExpectFlags = H},
        {.Value = 0x12, .Flags = C, .Result = 0x72, .ExpectFlags = C},
        {.Value = 0x00, .Flags = C, .Result = 0x60, .ExpectFlags = C},
        {.Value = 0xA0, .Result = 0x00, .ExpectFlags = Z | C},
        {.Value = 0x9A, .Result = 0x00, .ExpectFlags = Z | C},
        {.Value = 0x9F, .Result = 0x05, .ExpectFlags = C},
        {.Value = 0x32, .Flags = H | C, .Result = 0x98, .ExpectFlags = H | N | C},
    };
    // Only A and the flags are set; V is kept out of the comparison through UndefinedFlags.
    for (const Case& c : adjust)
        ExpectInEveryMode({.Mnemonic = "DAA",
                           .Before = {.A = static_cast<uint8_t>(c.Value), .Flags = c.Flags},
                           .After = {.A = static_cast<uint8_t>(*c.Result), .Flags = c.ExpectFlags},
                           .UndefinedFlags = V});
}

// Every sum of two decimal digit pairs, with the carry in set and clear: ADCA adds it, ADDA and
// ABA do not. DAA leaves the decimal sum in A and its hundreds in C.
TEST_F(ComputedResults, DecimalAdjustAfterEveryAdditionOfTwoDigitNumbers) {
    // Which addition precedes DAA, in which form, and whether it adds the carry in.
    struct Addition {
        const char* Mnemonic; // the second number is its immediate operand, or B
        TIsaMode Mode;
        bool AddsCarry;
    };
    const Addition additions[] = {
        {"ADCA", TIsaMode::Immediate8, true},
        {"ADDA", TIsaMode::Immediate8, false},
        {"ABA", TIsaMode::Inherent, false},
    };
    // DAA is placed as this one byte right after the addition.
    const uint8_t daa = Isa().Find("DAA", TIsaMode::Inherent)->Opcode[0];
    // Packs a number from 0 to 99 as two decimal digits: 47 becomes $47.
    const auto bcd = [](int n) { return static_cast<uint8_t>(n / 10 << 4 | n % 10); };
    for (const Addition& addition : additions) {
        // The immediate forms take the second number from the code and ABA takes it from B, which
        // is loaded below either way.
        const TIsaRow& row = *Isa().Find(addition.Mnemonic, addition.Mode);
        for (int first = 0; first < 100; ++first) {
            for (int second = 0; second < 100; ++second) {
                for (int carry = 0; carry < 2; ++carry) {
                    // The addition goes at CodeAddress and DAA right after it, overwriting the
                    // code of the previous run on the same machine.
                    Place(PlaceInstruction(row, bcd(second)), {daa});
                    // PC is set directly rather than through a reset, so one machine serves all
                    // 60000 runs.
                    Cpu().PC = CodeAddress;
                    Cpu().A = bcd(first);
                    Cpu().B = bcd(second);
                    // Clears the other computed flags, so DAA sees H only as the addition sets it,
                    // and sets the lowest bit, the carry, when carry is 1.
                    Cpu().CCR = static_cast<uint8_t>((Cpu().CCR & ~ComputedFlags) | carry);
                    // Two steps: the addition, then DAA.
                    Machine->Step();
                    Machine->Step();
                    // Example: 58 + 67 with carry in under ADCA gives 126, so A should hold $26
                    // with C; ADDA and ABA give 125, $25 with C.
                    const int sum = first + second + (addition.AddsCarry ? carry : 0);
                    const uint8_t digits = bcd(sum % 100);
                    // N follows bit 7 of the adjusted byte and Z a zero byte; V stays out because
                    // only N, Z and C are masked from CCR below.
                    const Snapshot expected{.A = digits,
                                            .Flags = static_cast<uint8_t>((digits & 0x80 ? N : 0) |
                                                                          (digits == 0 ? Z : 0) |
                                                                          (sum > 99 ? C : 0))};
                    const Snapshot actual{.A = Cpu().A,
                                          .Flags = static_cast<uint8_t>(Cpu().CCR & (N | Z | C))};
                    // ASSERT stops at the first mismatch, so one fault does not report thousands
                    // of times.
                    ASSERT_EQ(expected, actual) << row.Key() << " and DAA with " << first << " + "
                                                << second << (carry ? " and carry in" : "");
                }
            }
        }
    }
}

// D = A * B; C is bit 7 of B, which rounds A as the fraction's high byte. Nothing else changes.
TEST_F(ComputedResults, MultiplySetsCarryFromBit7OfTheLowByte) {
    // Value loads A and B: $0C0B is 12 * 11 = 132 = $0084, whose low byte has bit 7 set, so C;
    // $FFFF gives $FE01 and keeps the H, N, Z and V set before.
    const Case multiply[] = {
        {.Value = 0xFFFF, .Flags = H | N | Z | V, .Result = 0xFE01, .ExpectFlags = H | N | Z | V},
        {.Value = 0x8001, .Result = 0x0080, .ExpectFlags = C},
        {.Value = 0x0C0B, .Result = 0x0084, .ExpectFlags = C},
        {.Value = 0x1010, .Flags = C, .Result = 0x0100, .ExpectFlags = 0},
        {.Value = 0x0055, .Result = 0x0000, .ExpectFlags = 0},
        {.Value = 0x5503, .Result = 0x00FF, .ExpectFlags = C},
    };
    // Both factors and the product fill D, which SetTarget would not choose for MUL, so SetD fills
    // Before and After.
    for (const Case& c : multiply) {
        Execution e{
            .Mnemonic = "MUL", .Before = {.Flags = c.Flags}, .After = {.Flags = c.ExpectFlags}};
        SetD(e.Before, c.Value);
        SetD(e.After, *c.Result);
        ExpectInEveryMode(e);
    }
}

// IDIV: X = D / X and D = D % X. FDIV: the same for D * 65536, which needs D below X. Both clear
// V when they divide; N and H are left alone.
TEST_F(ComputedResults, DivideLeavesQuotientInXAndRemainderInD) {
    // Builds an Execution from D and X before and the quotient, remainder and flags after,
    // splitting each D over A and B with SetD.
    const auto division = [](const char* mnemonic, uint16_t d, uint16_t x, uint8_t flags,
                             uint16_t quotient, uint16_t remainder, uint8_t expectFlags) {
        Execution e{.Mnemonic = mnemonic,
                    .Before = {.X = x, .Flags = flags},
                    .After = {.X = quotient, .Flags = expectFlags}};
        SetD(e.Before, d);
        SetD(e.After, remainder);
        return e;
    };
    // $8000 / 3 = 10922 = $2AAA remainder 2; FDIV of 1 by 2 is $10000 / 2 = $8000; a zero quotient
    // gives Z, and the V and C set before clear.
    const Execution cases[] = {
        division("IDIV", 0x0007, 0x0002, 0, 0x0003, 0x0001, 0),
        division("IDIV", 0x0001, 0x0002, V | C, 0x0000, 0x0001, Z),
        division("IDIV", 0xFFFF, 0x0001, N, 0xFFFF, 0x0000, N),
        division("IDIV", 0x8000, 0x0003, 0, 0x2AAA, 0x0002, 0),
        division("IDIV", 0x0003, 0x8000, H, 0x0000, 0x0003, H | Z),
        division("FDIV", 0x0001, 0x0002, 0, 0x8000, 0x0000, 0),
        division("FDIV", 0x0001, 0x0003, 0, 0x5555, 0x0001, 0),
        division("FDIV", 0x0000, 0x0005, N | V | C, 0x0000, 0x0000, N | Z),
        division("FDIV", 0x7FFF, 0x8000, 0, 0xFFFE, 0x0000, 0),
        division("FDIV", 0x1234, 0x5678, Z, 0x35E4, 0x2520, 0),
    };
    ExpectEachInEveryMode(cases);
}

// A division by zero (C), or an FDIV whose quotient would reach 1 (V), gives $FFFF; the manual
// leaves the remainder undefined, so only X and the flags are compared.
TEST_F(ComputedResults, DivideByZeroAndFractionalOverflowGiveAllOnes) {
    // D and X before, the flags set before and the flags expected after.
    struct Overflow {
        const char* Mnemonic;
        uint16_t D, X;
        uint8_t Flags, ExpectFlags;
    };
    // FDIV of $0002 by $0002 would give a quotient of 1, so V, and the Z and C set before clear;
    // IDIV by zero keeps the N set before.
    const Overflow cases[] = {
        {"IDIV", 0x1234, 0x0000, Z | V, C}, {"IDIV", 0x0000, 0x0000, N, N | C},
        {"FDIV", 0x1234, 0x0000, Z, V | C}, {"FDIV", 0x0000, 0x0000, 0, V | C},
        {"FDIV", 0x0002, 0x0002, Z | C, V}, {"FDIV", 0x0003, 0x0002, H, H | V},
        {"FDIV", 0xFFFF, 0x8000, 0, V},
    };
    for (const Overflow& c : cases) {
        Snapshot before{.X = c.X, .Flags = c.Flags};
        SetD(before, c.D);
        SCOPED_TRACE(std::string(c.Mnemonic) + " from " + Describe(before));
        // Runs only the inherent row of the mnemonic.
        const Snapshot after = Execute(*Isa().Find(c.Mnemonic, TIsaMode::Inherent), before);
        // Only X and the flags are checked; D, holding the remainder, is ignored.
        EXPECT_EQ(0xFFFF, after.X);
        // Compared as letter strings, so a mismatch shows which flag differs.
        EXPECT_EQ(FlagNames(c.ExpectFlags), FlagNames(after.Flags));
    }
}

// BSET and BCLR set N and Z from the byte they write and clear V.
TEST_F(ComputedResults, BitSetAndClearFlagTheByteWritten) {
    // A $00 mask writes the byte back unchanged, so $00 gives Z; BSET $0F on $F0 writes $FF with N
    // and keeps C; BCLR $7F on $FF leaves $80 with N.
    const Execution cases[] = {
        {.Mnemonic = "BSET",
         .Before = {.Flags = V | C, .Operand = 0xF0},
         .After = {.Flags = N | C, .Operand = 0xFF},
         .Mask = 0x0F},
        {.Mnemonic = "BSET",
         .Before = {.Operand = 0x00},
         .After = {.Flags = Z, .Operand = 0x00},
         .Mask = 0x00},
        {.Mnemonic = "BSET",
         .Before = {.Flags = H | N | Z, .Operand = 0x01},
         .After = {.Flags = H, .Operand = 0x41},
         .Mask = 0x40},
        {.Mnemonic = "BCLR",
         .Before = {.Operand = 0xF0},
         .After = {.Flags = Z, .Operand = 0x00},
         .Mask = 0xF0},
        {.Mnemonic = "BCLR",
         .Before = {.Operand = 0xFF},
         .After = {.Flags = N, .Operand = 0x80},
         .Mask = 0x7F},
        {.Mnemonic = "BCLR",
         .Before = {.Flags = V | C, .Operand = 0x81},
         .After = {.Flags = C, .Operand = 0x01},
         .Mask = 0x80},
    };
    ExpectEachInEveryMode(cases);
}

// BRSET branches when every bit of the mask is set in the byte, BRCLR when every one is clear;
// neither changes a flag.
TEST_F(ComputedResults, BitBranchesTestTheByteUnderTheMask) {
    // The memory byte, the mask, the flags set before and whether the branch is taken.
    struct BitBranch {
        const char* Mnemonic;
        uint8_t Byte, Mask, Flags;
        bool Branches;
    };
    // An empty mask makes both BRSET and BRCLR branch, since no mask bit disagrees; $03 under $81
    // lacks bit 7, so BRSET falls through.
    const BitBranch cases[] = {
        {"BRSET", 0x83, 0x81, 0, true},
        {"BRSET", 0x03, 0x81, 0, false},
        {"BRSET", 0x00, 0x00, Z, true},
        {"BRSET", 0x7F, 0xFF, ComputedFlags, false},
        {"BRCLR", 0x7E, 0x81, 0, true},
        {"BRCLR", 0x7F, 0x81, 0, false},
        {"BRCLR", 0xFF, 0x00, ComputedFlags, true},
        {"BRCLR", 0x80, 0x80, N, false},
    };
    for (const BitBranch& c : cases) {
        // The same state before and after: no register, flag or memory byte may change, only PC.
        const Snapshot state{.Flags = c.Flags, .Operand = c.Byte};
        ExpectInEveryMode({.Mnemonic = c.Mnemonic,
                           .Before = state,
                           .After = state,
                           .Mask = c.Mask,
                           .Branches = c.Branches});
    }
}

} // namespace
} // namespace corvid
