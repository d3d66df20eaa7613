// The example programs written for the simulator, assembled by the real corvid-asm and run on
// the real simulator plug-in with the devices a student would attach: each starts from its
// own reset vector, with no monitor to set anything up.

#include "device_plugin_fixture.h"
#include "support/assembled_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvid {
namespace {

using testing::AssembledFiles;
using testing::DevicePluginTest;
using testing::Eventually;
using testing::LitLamps;
using testing::PressKey;
using testing::ScreenText;
using testing::Type;

constexpr uint16_t PORTB = 0x1004;
constexpr uint16_t ResetVector = 0xFFFE;

class SimulatorExampleTest : public DevicePluginTest {
protected:
    AssembledFiles Assemble(const std::string& example) {
        return testing::AssembleWithCorvidAsm(
            CORVID_SOURCE_DIR "/examples/" + example + "/" + example + ".asm", Scratch.Path);
    }

    uint16_t Word(uint16_t address) const { return Sim->Methods->ReadWord(Sim, address); }
    int64_t Cycles() const { return Sim->Methods->GetCycleCount(Sim); }

    testing::ScratchDirectory Scratch;
};

// The LEDs change every 20 interrupts 50,000 cycles apart: once a million cycles, twice a
// second at 2 MHz, each time showing the opposite of the pattern before.
TEST_F(SimulatorExampleTest, SimBlinkSwapsTheLedsOnPortBEveryMillionCycles) {
    const AssembledFiles program = Assemble("sim-blink");
    HardwareDevice* leds = Attach(Leds);
    Host->LoadFile(program.S19);
    EXPECT_EQ(program.Label("START"), Word(ResetVector));
    EXPECT_EQ(program.Label("START"), Sim->Methods->GetPC(Sim));

    constexpr int64_t Period = 1'000'000, Slice = 1000, Length = 5 * Period + Period / 2;
    std::vector<int64_t> changedAt;
    std::vector<uint8_t> shown;
    uint8_t port = Memory(PORTB);
    while (Cycles() < Length) {
        Host->Run(Slice);
        if (Memory(PORTB) != port) {
            port = Memory(PORTB);
            changedAt.push_back(Cycles());
            shown.push_back(port);
        }
    }
    ASSERT_EQ(6u, changedAt.size()); // the first pattern at the start, then five swaps
    EXPECT_EQ(0x0F, shown[0]);
    EXPECT_LE(changedAt[0], Slice);
    for (size_t swap = 1; swap < changedAt.size(); ++swap) {
        SCOPED_TRACE(swap);
        EXPECT_EQ(static_cast<uint8_t>(~shown[swap - 1]), shown[swap]);
        EXPECT_NEAR(static_cast<double>(Period), changedAt[swap] - changedAt[swap - 1], Slice);
    }
    EXPECT_EQ(port, Memory(program.Label("PATTERN")));
    EXPECT_EQ(5, Word(program.Label("BLINKS")));
    EXPECT_GE(Memory(program.Label("TICKS")), 1);
    EXPECT_LE(Memory(program.Label("TICKS")), 20);
    EXPECT_EQ(port, Eventually([&] { return LitLamps(Host->WindowOf(leds)); }, port));
}

TEST_F(SimulatorExampleTest, SimHelloGreetsOnTheTerminalAndEchoesWhatIsTyped) {
    const AssembledFiles program = Assemble("sim-hello");
    HardwareDevice* terminal = Attach(Terminals);
    QWidget* window = Host->WindowOf(terminal);
    Host->LoadFile(program.S19);
    EXPECT_EQ(program.Label("START"), Sim->Methods->GetPC(Sim));
    // 23 bytes of greeting at 9600 baud, 2,080 cycles each, after the idle preamble.
    Host->Run(60'000);
    const std::string greeting = "Hello from the 68HC11\n";
    EXPECT_EQ(greeting, Eventually([&] { return ScreenText(window); }, greeting));
    Type(window, "ok");
    PressKey(window, Qt::Key_Return, QString());
    Host->Run(20'000);
    EXPECT_EQ('\r', Memory(program.Label("LASTKEY")));
    EXPECT_EQ(greeting + "ok\n", Eventually([&] { return ScreenText(window); }, greeting + "ok\n"));
}

} // namespace
} // namespace corvid
