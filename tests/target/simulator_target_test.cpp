/*
 * Tests TSimulatorTarget over the real simulator plug-in: loading S19 files, single steps, runs to
 * an address or a breakpoint, faults, and writes to registers and memory. Every stop the target
 * reports through StoppedAt is collected in Stops, so each test can check which stops happened and
 * in what order. Programs are written to a temporary directory per process and loaded with an
 * entry address. LoadProgram clears Stops, so a load never counts as a stop in later checks.
 */
#include "support/plugin_test_host.h"
#include "support/simulator_program.h"
#include "target/simulator_target.h"

#include "memory_settings.h"
#include "target/simulator_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace corvid {
namespace {

namespace fs = std::filesystem;

// LDAA #$12 ; LDAB #$34 ; INCA ; NOP ; INCB ; here: BRA here, at $E000.
constexpr uint16_t Start = 0xE000, AtInca = 0xE004, AtNop = 0xE005, AtIncb = 0xE006, Here = 0xE007;
// The bytes of the program in the comment above; BRA with offset $FE (−2) branches back to its own
// address.
const std::vector<uint8_t> Program = {0x86, 0x12, 0xC6, 0x34, 0x4C, 0x01, 0x5C, 0x20, 0xFE};

// The real simulator plug-in behind the target, with the program in an S19 file.
class SimulatorTargetTest : public ::testing::Test {
protected:
    testing::TMemorySettings Settings;
    TSimulatorHost Host{Settings};
    TSimulatorTarget Target{Host};
    fs::path Directory;
    std::vector<uint16_t> Stops;
    // Subscribed when the fixture is built, before SetUp, so every stop in a test is caught.
    TSubscription StopsSeen =
        Target.StoppedAt.Subscribe([this](uint16_t pc) { Stops.push_back(pc); });

    void SetUp() override {
        ASSERT_NE(testing::ChooseSimulatorPlugin(Host), nullptr);
        // The process id keeps test processes that run in parallel from sharing a directory.
        Directory =
            fs::temp_directory_path() / ("corvid-simulator-target-" + std::to_string(getpid()));
        fs::create_directories(Directory);
    }
    void TearDown() override { fs::remove_all(Directory); }

    std::string WriteS19(const std::vector<std::string>& records) {
        const fs::path file = Directory / "program.s19";
        std::ofstream out(file);
        for (const std::string& record : records)
            out << record;
        // Every file ends with the same S9 termination record after its data records.
        out << "S9030000FC\n";
        return file.string();
    }
    void LoadProgram() {
        // Load returns an empty string on success and a description of the problems otherwise.
        ASSERT_EQ(Target.Load(WriteS19({testing::S19Record(Start, Program)}), Start), "");
        Stops.clear();
    }
};

TEST_F(SimulatorTargetTest, LoadPutsTheProgramInMemoryAndStartsAtTheEntryAddress) {
    // The program counter is moved elsewhere first, to show that Load sets it to the entry
    // address.
    Target.SetProgramCounter(0x1234);
    LoadProgram();
    EXPECT_EQ(Target.ReadMemory(Start, Program.size()), Program);
    EXPECT_EQ(Target.ReadRegisters().PC, Start);
    EXPECT_EQ(Target.ReadRegisters().Cycles, 0);
    EXPECT_EQ(Target.Fault(), TTargetFault::None);
    EXPECT_TRUE(Stops.empty()) << "a load is not a stop";

    Target.SetProgramCounter(AtNop);
    // Reset goes back to the entry address given at load, not to where the program counter stood.
    Target.Reset();
    EXPECT_EQ(Target.ReadRegisters().PC, Start) << "a reset goes back to the entry address";
}

TEST_F(SimulatorTargetTest, BadRecordsAreNamedAndTheRestIsLoaded) {
    std::string broken = testing::S19Record(0x0080, {0xAA, 0xBB});
    // S19Record ends with two checksum hex digits and the line end, so this is the last checksum
    // digit; swapping '0' and '1' changes it in every case.
    char& checksum = broken[broken.size() - 3]; // before the line end
    checksum = checksum == '0' ? '1' : '0';     // a wrong checksum
    const std::string problems =
        Target.Load(WriteS19({broken, testing::S19Record(Start, Program)}), NoEntryAddress);
    EXPECT_NE(problems, "");
    EXPECT_EQ(Target.Fault(), TTargetFault::Load);
    EXPECT_EQ(Target.ReadMemory(Start, Program.size()), Program);
    EXPECT_EQ(Target.ReadMemory(0x0080, 2), std::vector<uint8_t>({0x00, 0x00}));
}

TEST_F(SimulatorTargetTest, EachStepStopsOnceWithTheProgramCounter) {
    LoadProgram();
    const struct {
        uint16_t PC;
        uint8_t A, B;
        int64_t Cycles;
    } steps[] = {{0xE002, 0x12, 0x00, 2}, {AtInca, 0x12, 0x34, 4}, {AtNop, 0x13, 0x34, 6},
                 {AtIncb, 0x13, 0x34, 8}, {Here, 0x13, 0x35, 10},  {Here, 0x13, 0x35, 13}};
    std::vector<uint16_t> expectedStops;
    for (const auto& step : steps) {
        Target.Step();
        expectedStops.push_back(step.PC);
        const TTargetRegisters registers = Target.ReadRegisters();
        EXPECT_EQ(registers.PC, step.PC);
        EXPECT_EQ(registers.A, step.A) << std::hex << step.PC;
        EXPECT_EQ(registers.B, step.B) << std::hex << step.PC;
        EXPECT_EQ(registers.Cycles, step.Cycles) << std::hex << step.PC;
    }
    EXPECT_EQ(Stops, expectedStops);
}

TEST_F(SimulatorTargetTest, RunUntilStopsAtTheAddressOrAnEarlierBreakpoint) {
    LoadProgram();
    // INCA has run by then (A=$13) but INCB has not, and only the final address is reported as a
    // stop.
    Target.RunUntil(AtIncb);
    EXPECT_EQ(Target.ReadRegisters().PC, AtIncb);
    EXPECT_EQ(Target.ReadRegisters().A, 0x13);
    EXPECT_EQ(Stops, std::vector<uint16_t>{AtIncb});

    Target.Reset();
    Stops.clear();
    Target.SetBreakpoints({AtInca, AtNop});
    Target.RunUntil(AtIncb);
    EXPECT_EQ(Stops, std::vector<uint16_t>{AtInca}) << "the first breakpoint ends the run";
    // Starting on the breakpoint at AtInca, the run passes it and stops at the next one, AtNop.
    Target.RunUntil(NoStopAddress);
    EXPECT_EQ(Stops, (std::vector<uint16_t>{AtInca, AtNop}))
        << "a run leaves the breakpoint it starts at";

    Target.Reset();
    Stops.clear();
    Target.SetBreakpoints({AtIncb});
    Target.RunUntil(Here);
    EXPECT_EQ(Stops, std::vector<uint16_t>{AtIncb}) << "new breakpoints replace the old";
    // An empty list removes every breakpoint, so the run from the entry address reaches Here after
    // INCB has run.
    Target.SetBreakpoints({});
    Target.Reset();
    Target.RunUntil(Here);
    EXPECT_EQ(Stops, (std::vector<uint16_t>{AtIncb, Here}));
    EXPECT_EQ(Target.ReadRegisters().B, 0x35);
}

TEST_F(SimulatorTargetTest, AnIllegalOpcodeIsAFault) {
    // The run stops on the illegal opcode with exactly one stop reported.
    Target.WriteMemory(0x0050, {0x41}); // no instruction of the 68HC11
    Target.SetProgramCounter(0x0050);
    Target.RunUntil(NoStopAddress);
    EXPECT_EQ(Target.Fault(), TTargetFault::IllegalOpcode);
    EXPECT_EQ(Stops.size(), 1u);
}

TEST_F(SimulatorTargetTest, WritesReadBack) {
    const TTargetRegisters written = {.A = 0xAB,
                                      .B = 0xCD,
                                      .X = 0x1234,
                                      .Y = 0x5678,
                                      .SP = 0x00FF,
                                      .PC = 0xE123,
                                      .CCR = 0xD5,
                                      .Cycles = 0};
    Target.WriteRegisters(written);
    EXPECT_EQ(Target.ReadRegisters(), written);

    Target.WriteMemory(0x0040, {1, 2, 3});
    // Reading one byte either side shows that the write touched exactly three bytes.
    EXPECT_EQ(Target.ReadMemory(0x003F, 5), (std::vector<uint8_t>{0, 1, 2, 3, 0}));
    // The second byte lands at $0000.
    Target.WriteMemory(0xFFFF, {0x77, 0x88});
    EXPECT_EQ(Target.ReadMemory(0xFFFF, 2), (std::vector<uint8_t>{0x77, 0x88}))
        << "addresses wrap at $FFFF";
    EXPECT_TRUE(Stops.empty()) << "writes are not stops";
}

} // namespace
} // namespace corvid
