// The wire from OC5 to XIRQ as a monitor traces with it: the real jumper plug-in beside the
// real simulator plug-in, running a trace sequence assembled by the real corvid-asm.

#include "device_plugin_fixture.h"
#include "support/assembled_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace corvid {
namespace {

using testing::DevicePluginTest;

class Oc5XirqJumperTest : public DevicePluginTest {
protected:
    static void SetUpTestSuite() {
        DevicePluginTest::SetUpTestSuite();
        Jumpers = testing::Load(CORVID_OC5_XIRQ_JUMPER_PLUGIN);
    }

    void SetUp() override {
        DevicePluginTest::SetUp();
        ASSERT_NE(nullptr, Jumpers);
        Program = testing::AssembleWithCorvidAsm(CORVID_TEST_DATA_DIR "/trace_one_instruction.asm",
                                                 Scratch.Path);
    }

    HardwareDevice* AttachJumper() {
        HardwareDevice* jumper = Host->Register(Jumpers);
        EXPECT_NE(nullptr, jumper);
        if (jumper)
            Host->Attach(jumper);
        return jumper;
    }

    // Loads the trace program with the compare that many cycles after TCNT is read.
    void LoadTrace(uint16_t offset) {
        Host->LoadFile(Program.S19);
        Sim->Methods->WriteWord(Sim, Program.Label("TRIGGER") + 1, offset,
                                CORVID_WRITE_SOURCE_HOST);
    }

    void RunToHalt(bool singleSteps) {
        const uint16_t halt = Program.Label("HALT"), userEnd = Program.Label("USEREND");
        for (int slice = 0; slice < 200; ++slice) {
            const uint32_t pc = Sim->Methods->GetPC(Sim);
            if (pc == halt || pc == userEnd)
                return;
            if (singleSteps)
                Host->Step();
            else
                Host->Run(40);
        }
    }

    // The user instructions (one-byte NOPs) that ran before XIRQ stopped the program; -1 when
    // it never did.
    int TracedInstructions() const {
        const uint16_t traced = Sim->Methods->ReadWord(Sim, Program.Label("TRACED"));
        return traced == 0 ? -1 : traced - Program.Label("USER");
    }

    inline static void* Jumpers = nullptr;
    testing::ScratchDirectory Scratch;
    testing::AssembledFiles Program;
};

// The compare lands at the end of the RTI, inside or at the end of the first user instruction,
// or in the second: XIRQ is taken at the first instruction boundary at or after it.
TEST_F(Oc5XirqJumperTest, XirqStopsTheUserProgramAfterTheInstructionTheCompareEnds) {
    ASSERT_NE(nullptr, AttachJumper());
    struct Case {
        uint16_t Offset;
        int Instructions;
    };
    const Case cases[] = {{85, 0}, {86, 1}, {87, 1}, {88, 2}, {89, 2}};
    for (bool singleSteps : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "TCNT + " << c.Offset << (singleSteps ? ", stepped" : ", run"));
            LoadTrace(c.Offset);
            RunToHalt(singleSteps);
            EXPECT_EQ(Program.Label("HALT"), Sim->Methods->GetPC(Sim));
            EXPECT_EQ(c.Instructions, TracedInstructions());
        }
}

// Without the wire, or once it is taken off, PA3 going low leaves XIRQ alone.
TEST_F(Oc5XirqJumperTest, WithoutTheWireTheUserProgramRunsOn) {
    LoadTrace(87);
    RunToHalt(false);
    EXPECT_EQ(Program.Label("USEREND"), Sim->Methods->GetPC(Sim));
    EXPECT_EQ(-1, TracedInstructions());

    HardwareDevice* jumper = AttachJumper();
    ASSERT_NE(nullptr, jumper);
    EXPECT_EQ(0u, Sim->Methods->ReadByte(Sim, 0x1000) & 0x08); // PA3 low: XIRQ held low now
    Host->Detach(jumper);
    LoadTrace(87);
    RunToHalt(false);
    EXPECT_EQ(Program.Label("USEREND"), Sim->Methods->GetPC(Sim));
    EXPECT_EQ(-1, TracedInstructions());
}

// XIRQ follows PA3 only while the chip drives the pin: after a reset PA3 is an input and the
// board's pull-up holds XIRQ high; making it an output at level 0 pulls XIRQ low.
TEST_F(Oc5XirqJumperTest, XirqFollowsPa3OnlyWhileThePinIsAnOutput) {
    ASSERT_NE(nullptr, AttachJumper());
    constexpr uint16_t Start = 0xE000, Unmasked = 0xE005, MakeOutput = 0xE007;
    constexpr uint16_t Handler = 0xE00E;
    Host->Load(Start, {0x86, 0x10,       // LDAA #$10
                       0x06,             // TAP: XIRQ unmasked
                       0x01, 0x01,       // NOP NOP
                       0x20, 0xFE,       // BRA *
                       0x86, 0x08,       // LDAA #DDRA3
                       0xB7, 0x10, 0x26, // STAA PACTL: PA3 an output, its latch 0
                       0x20, 0xFE,       // BRA *
                       0x20, 0xFE});     // the XIRQ handler: BRA *
    Sim->Methods->WriteWord(Sim, 0xFFF4, Handler, CORVID_WRITE_SOURCE_HOST);
    Host->Run(100);
    EXPECT_EQ(Unmasked, Sim->Methods->GetPC(Sim));
    Sim->Methods->SetPC(Sim, MakeOutput);
    Host->Run(100);
    EXPECT_EQ(Handler, Sim->Methods->GetPC(Sim));
}

} // namespace
} // namespace corvid
