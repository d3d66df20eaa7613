// Programs as a student writes them (the .asm files beside this test), assembled by the real
// corvid-asm, loaded from the S19 file it writes and run on the simulator from an entry label
// to the SWI that returns to the monitor. Each leaves its results in memory, where they are
// compared with the same computation done here.

#include "simulator/machine_fixture.h"
#include "simulator/register_map.h"
#include "support/assembled_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvid {
namespace {

// What corvid-asm made of a program.
struct AssembledProgram {
    S19Image Image;
    std::map<std::string, uint16_t> Labels;
};

// Assembles a program beside this test.
AssembledProgram Assemble(const std::string& name) {
    const testing::ScratchDirectory scratch;
    const testing::AssembledFiles files =
        testing::AssembleWithCorvidAsm(CORVID_TEST_DATA_DIR "/" + name, scratch.Path);
    AssembledProgram program{ReadS19File(files.S19.string()), files.Labels};
    if (!program.Image.Errors.empty())
        throw std::runtime_error(program.Image.Errors.front().Message());
    return program;
}

class Programs : public MachineFixture {
protected:
    // A fresh machine holding the program, ready for its inputs.
    void Load(const AssembledProgram& program) {
        Machine = std::make_unique<HC11Machine>();
        Labels = &program.Labels;
        EXPECT_TRUE(Machine->Load(program.Image).empty());
    }

    uint16_t Label(const std::string& name) const {
        const auto found = Labels->find(name);
        if (found == Labels->end())
            throw std::runtime_error("the program has no label " + name);
        return found->second;
    }

    // Numbers are stored with their most significant byte first, as the 68HC11 stores words.
    void PokeNumber(const std::string& label, uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i, value >>= 8)
            Machine->Poke(static_cast<uint16_t>(Label(label) + i), static_cast<uint8_t>(value));
    }
    uint64_t PeekNumber(const std::string& label, int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | Machine->Peek(static_cast<uint16_t>(Label(label) + i));
        return value;
    }

    // Runs from the label to the SWI at the end, which enters the monitor's SWI vector.
    void RunFrom(const std::string& entry) {
        Machine->SetEntryAddress(Label(entry));
        Machine->Reset();
        const RunResult result = RunTo(Machine->PeekWord(Vector::SWI), 1'000'000);
        ASSERT_EQ(StopReason::StopAddress, result.Reason) << "no SWI within a million cycles";
    }

private:
    const std::map<std::string, uint16_t>* Labels = nullptr;
};

TEST_F(Programs, Add32AndSubtract32CarryFromByteToByte) {
    struct Operands {
        uint32_t A, B;
    };
    const Operands cases[] = {
        {0x00000001, 0x00000001}, {0x000000FF, 0x00000001}, {0x00FFFFFF, 0x00000001},
        {0xFFFFFFFF, 0x00000001}, {0x12345678, 0x9ABCDEF0}, {0x80000000, 0x80000000},
        {0x00000000, 0x00000001}, {0x01000000, 0x00000001}, {0x89ABCDEF, 0x89ABCDEF},
        {0xFFFFFFFF, 0xFFFFFFFF}, {0x00010000, 0x0000FFFF},
    };
    const AssembledProgram program = Assemble("add_sub32.asm");
    for (const Operands& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.A << " and " << c.B);
        Load(program);
        PokeNumber("OPA", c.A, 4);
        PokeNumber("OPB", c.B, 4);
        RunFrom("START");
        EXPECT_EQ(static_cast<uint32_t>(c.A + c.B), PeekNumber("SUM", 4));
        EXPECT_EQ((uint64_t{c.A} + c.B) >> 32, PeekNumber("CARRY", 1));
        EXPECT_EQ(static_cast<uint32_t>(c.A - c.B), PeekNumber("DIFF", 4));
        EXPECT_EQ(c.A < c.B ? 1u : 0u, PeekNumber("BORROW", 1));
    }
}

// Packed BCD: two decimal digits a byte.
uint64_t Bcd(uint64_t number) {
    uint64_t bcd = 0;
    for (int shift = 0; number != 0; shift += 4, number /= 10)
        bcd |= (number % 10) << shift;
    return bcd;
}

TEST_F(Programs, AddBcdAddsEightDecimalDigitsWithDaa) {
    struct Operands {
        uint32_t A, B; // decimal
    };
    const Operands cases[] = {
        {12345678, 87654321},
        {99999999, 1},
        {19, 1},
        {55555555, 44444445},
        {0, 0},
        {98765432, 12345678},
        {9090909, 9},
        {99999999, 99999999},
        {49, 51},
        {8, 8},
        {28000000, 72000000},
    };
    const AssembledProgram program = Assemble("bcd.asm");
    for (const Operands& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.A << " + " << c.B);
        Load(program);
        PokeNumber("BCDA", Bcd(c.A), 4);
        PokeNumber("BCDB", Bcd(c.B), 4);
        RunFrom("ADDBCD");
        const uint32_t sum = c.A + c.B;
        EXPECT_EQ(Bcd(sum % 100'000'000), PeekNumber("BCDSUM", 4));
        EXPECT_EQ(sum / 100'000'000, PeekNumber("BCDCARRY", 1));
    }
}

TEST_F(Programs, ToBcdGivesTheDecimalDigitsOfABinaryNumber) {
    const AssembledProgram program = Assemble("bcd.asm");
    for (uint16_t number : {0, 1, 9, 10, 99, 100, 255, 256, 4095, 9999, 10000, 12345, 65535}) {
        SCOPED_TRACE(number);
        Load(program);
        PokeNumber("BINARY", number, 2);
        RunFrom("TOBCD");
        EXPECT_EQ(Bcd(number), PeekNumber("DECIMAL", 3));
    }
}

TEST_F(Programs, Divide32By16GivesQuotientAndRemainder) {
    struct Division {
        uint32_t Dividend;
        uint16_t Divisor;
    };
    // Divisors from $8000 up make the shifted remainder overflow 16 bits.
    const Division cases[] = {
        {100000, 7},
        {0xFFFFFFFF, 0xFFFF},
        {0xFFFFFFFF, 1},
        {0xFFFFFFFF, 0x8001},
        {0x12345678, 0x8001},
        {5, 10},
        {0, 3},
        {0x80000000, 2},
        {1234567890, 12345},
        {0xFFFE0001, 0xFFFF},
        {65535, 65535},
        {0xFFFFFFFF, 0x8000},
    };
    const AssembledProgram program = Assemble("divide32.asm");
    for (const Division& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Dividend << " / " << c.Divisor);
        Load(program);
        PokeNumber("DIVIDEND", c.Dividend, 4);
        PokeNumber("DIVISOR", c.Divisor, 2);
        RunFrom("START");
        EXPECT_EQ(c.Dividend / c.Divisor, PeekNumber("QUOTIENT", 4));
        EXPECT_EQ(c.Dividend % c.Divisor, PeekNumber("REMAINDER", 2));
        EXPECT_EQ(0u, PeekNumber("DIVERROR", 1));
    }
}

TEST_F(Programs, Divide32By16RefusesZero) {
    const AssembledProgram program = Assemble("divide32.asm");
    Load(program);
    PokeNumber("DIVIDEND", 1234, 4);
    PokeNumber("QUOTIENT", 0x5A5A5A5A, 4);
    RunFrom("START");
    EXPECT_EQ(1u, PeekNumber("DIVERROR", 1));
    EXPECT_EQ(0x5A5A5A5Au, PeekNumber("QUOTIENT", 4));
}

// Bit by bit, most significant first, as the standard defines it.
uint16_t Crc16Ccitt(std::string_view message) {
    uint16_t crc = 0xFFFF;
    for (unsigned char byte : message) {
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

TEST_F(Programs, Crc16OfAMessage) {
    ASSERT_EQ(0x29B1, Crc16Ccitt("123456789")); // the check value of this CRC
    std::string allBytes;
    for (int i = 0; i < 64; ++i)
        allBytes += static_cast<char>(i * 4 + 3);
    const std::string messages[] = {
        "", "A", "123456789", "Corvid 68HC11\r\n", std::string(64, '\xFF'), allBytes};
    const AssembledProgram program = Assemble("crc16.asm");
    for (const std::string& message : messages) {
        SCOPED_TRACE(::testing::PrintToString(message));
        Load(program);
        PokeNumber("LENGTH", message.size(), 1);
        for (size_t i = 0; i < message.size(); ++i)
            Machine->Poke(static_cast<uint16_t>(Label("MESSAGE") + i),
                          static_cast<uint8_t>(message[i]));
        RunFrom("START");
        EXPECT_EQ(Crc16Ccitt(message), PeekNumber("CRC", 2));
    }
}

} // namespace
} // namespace corvid
