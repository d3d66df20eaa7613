// The simulator plug-in as the host sees it: the real shared library, loaded with dlopen and
// driven only through the C interface.

#include "corvid/plugin_abi.h"

#include "../support/plugin_test_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// These C-linkage functions report the interface tables' sizes, one slot offset and the id size.
// CAndCppSeeTheSameTables compares them with the values this C++ file computes.
extern "C" size_t CorvidAbiCSimulatorTableSize(void);
extern "C" size_t CorvidAbiCDeviceTableSize(void);
extern "C" size_t CorvidAbiCHardwareHostTableSize(void);
extern "C" size_t CorvidAbiCSimulatorHostTableSize(void);
extern "C" size_t CorvidAbiCRunSliceOffset(void);
extern "C" size_t CorvidAbiCInterfaceIdSize(void);

namespace corvid {
namespace {

using testing::S19Record;
using testing::TestSimulatorHost;

// A device as a device plug-in would be: it records what the simulator tells it.
struct TestDevice {
    // Must stay the first member, because Of casts the HardwareDevice pointer the simulator passes
    // back straight to the enclosing TestDevice.
    HardwareDevice Interface;
    // Starts at 1 for the test's own hold. Attaching adds one and detaching removes one, as the
    // device tests check.
    uint32_t References = 1;
    std::vector<std::pair<uint32_t, uint32_t>> Written;
    // Returned from every MemoryRead call. A test sets it to answer the program's reads.
    int32_t ReadAnswer = CORVID_READ_UNCHANGED;
    int Reads = 0;
    // Stays -1 until SimulationAdvanced is called, then holds the last cycle count it was given.
    int64_t LastAdvance = -1;
};

TestDevice& Of(HardwareDevice* self) {
    return *reinterpret_cast<TestDevice*>(self);
}

extern "C" int32_t DeviceQueryInterface(HardwareDevice*, const CorvidInterfaceId*, void**) {
    return CORVID_E_NOINTERFACE;
}
extern "C" uint32_t DeviceAddRef(HardwareDevice* self) {
    return ++Of(self).References;
}
// Only counts. Reaching zero frees nothing, since each TestDevice lives on the test's stack or in
// its vector.
extern "C" uint32_t DeviceRelease(HardwareDevice* self) {
    return --Of(self).References;
}
extern "C" const char* DeviceName(HardwareDevice*) {
    return "Test device";
}
extern "C" void DeviceNothing(HardwareDevice*) {}
extern "C" void DeviceWritten(HardwareDevice* self, uint32_t address, uint32_t value) {
    Of(self).Written.emplace_back(address, value);
}
extern "C" int32_t DeviceRead(HardwareDevice* self, uint32_t, uint32_t) {
    ++Of(self).Reads;
    return Of(self).ReadAnswer;
}
extern "C" void DeviceAdvanced(HardwareDevice* self, int64_t cycles) {
    Of(self).LastAdvance = cycles;
}
extern "C" void DeviceRunning(HardwareDevice*, uint32_t) {}
// One table shared by every TestDevice. GetDescription reuses DeviceName, and the callbacks the
// tests ignore all share DeviceNothing.
const HardwareDeviceMethods DeviceMethods = {
    .QueryInterface = DeviceQueryInterface,
    .AddRef = DeviceAddRef,
    .Release = DeviceRelease,
    .GetName = DeviceName,
    .GetDescription = DeviceName,
    .Show = DeviceNothing,
    .Hide = DeviceNothing,
    .MemoryWritten = DeviceWritten,
    .MemoryRead = DeviceRead,
    .SimulationAdvanced = DeviceAdvanced,
    .Running = DeviceRunning,
    .Reset = DeviceNothing,
    .Attached = DeviceNothing,
    .Detached = DeviceNothing,
    .SaveSettings = DeviceNothing,
};

constexpr uint16_t Code = 0xE000;
// Address of the final BRA. The bytes before it add up to 3+2+2+2+3+4+1 = 17 = $11.
constexpr uint16_t Done = Code + 0x11;
// LDS #$01FF ; LDAA #$12 ; LDAB #$34 ; STD $80 ; LDX #$1234 ; LDY #$5678 ; MUL ; done: BRA done
const std::vector<uint8_t> Program = {0x8E, 0x01, 0xFF, 0x86, 0x12, 0xC6, 0x34, 0xDD, 0x80, 0xCE,
                                      0x12, 0x34, 0x18, 0xCE, 0x56, 0x78, 0x3D, 0x20, 0xFE};
// Cycles of the instructions before done, in order, 28 in all. The final BRA is excluded because
// the run stops on reaching Done.
constexpr int64_t ProgramCycles = 3 + 2 + 2 + 4 + 3 + 4 + 10;

class SimulatorPluginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loaded once for the whole suite. RTLD_NOW resolves every symbol at load time, so an
        // unresolved one fails here, with dlerror's text.
        Library = dlopen(CORVID_HC11SIM_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, Library) << dlerror();
    }

    void SetUp() override {
        ASSERT_NE(nullptr, Library);
        auto entry = reinterpret_cast<RegisterHC11SimulatorFunction>(
            dlsym(Library, CORVID_REGISTER_SIMULATOR_EXPORT));
        ASSERT_NE(nullptr, entry);
        // The entry hands the simulator to the host's register call. Exactly one registration must
        // arrive, and Sim and M are taken from it for the rest of the test.
        entry(&Host.Interface);
        ASSERT_EQ(1u, Host.Registered.size());
        Sim = Host.Registered[0];
        M = Sim->Methods;
        // The process id and the test name make the directory unique, so separate test processes
        // never share files.
        Directory = std::filesystem::temp_directory_path() /
                    ("corvid_plugin_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Directory);
    }

    void TearDown() override {
        // Sim is null if SetUp stopped before registration, so nothing is released then. The
        // directory is removed either way.
        if (Sim)
            M->Release(Sim);
        std::filesystem::remove_all(Directory);
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const auto path = (Directory / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Loads code the way the host does: entry address, reset, S19 file.
    void Load(uint16_t address, const std::vector<uint8_t>& code) {
        // One data record holding the whole code, followed by a fixed closing record.
        const std::string file = WriteFile("program.s19", S19Record(address, code) + "S9030000FC");
        // The entry address is set before Reset so that the reset starts PC there.
        // RunsALoadedProgramToTheStopAddress reads PC == Code right after Load.
        M->SetEntryAddress(Sim, address);
        M->Reset(Sim);
        M->LoadS19(Sim, file.c_str());
        // An ASSERT inside a helper returns only from this function. The calling test carries on,
        // with the failure already recorded.
        ASSERT_EQ(CORVID_SIM_ERROR_NONE, M->GetErrorStatus(Sim)) << M->GetErrorText(Sim);
    }

    // Returned by value. Once the device is attached its address must not change, because the
    // simulator calls back through &Interface.
    TestDevice NewDevice() {
        TestDevice device;
        device.Interface.Methods = &DeviceMethods;
        return device;
    }

    static void* Library;
    TestSimulatorHost Host;
    IHC11Simulator* Sim = nullptr;
    const IHC11SimulatorMethods* M = nullptr;
    std::filesystem::path Directory;
};

void* SimulatorPluginTest::Library = nullptr;

TEST(PluginAbi, CAndCppSeeTheSameTables) {
    // Each table is a run of function pointers, 68, 15 and 23 entries long. Adding or removing an
    // entry changes these counts.
    EXPECT_EQ(68 * sizeof(void*), sizeof(IHC11SimulatorMethods));
    EXPECT_EQ(15 * sizeof(void*), sizeof(HardwareDeviceMethods));
    EXPECT_EQ(23 * sizeof(void*), sizeof(HardwareHostMethods));
    EXPECT_EQ(sizeof(IHC11SimulatorMethods), CorvidAbiCSimulatorTableSize());
    EXPECT_EQ(sizeof(HardwareDeviceMethods), CorvidAbiCDeviceTableSize());
    EXPECT_EQ(sizeof(HardwareHostMethods), CorvidAbiCHardwareHostTableSize());
    EXPECT_EQ(sizeof(SimulatorHostMethods), CorvidAbiCSimulatorHostTableSize());
    // Besides the total sizes, the RunSlice slot must sit at the same offset on both sides.
    EXPECT_EQ(offsetof(IHC11SimulatorMethods, RunSlice), CorvidAbiCRunSliceOffset());
    EXPECT_EQ(16u, CorvidAbiCInterfaceIdSize());
}

TEST_F(SimulatorPluginTest, RegistersOneSimulatorThroughTheSimulatorEntryOnly) {
    EXPECT_EQ(nullptr, dlsym(Library, CORVID_REGISTER_HARDWARE_DEVICE_EXPORT));
    EXPECT_STREQ("68HC11 Simulator", M->GetName(Sim));
    EXPECT_NE(std::string(), M->GetDescription(Sim));
    void* object = nullptr;
    // A null id is accepted as the simulator's own interface. It yields Sim with a reference
    // added, which the following Release drops.
    EXPECT_EQ(CORVID_S_OK, M->QueryInterface(Sim, nullptr, &object));
    EXPECT_EQ(Sim, object);
    M->Release(Sim);
    CorvidInterfaceId other{};
    other.Bytes[0] = 1;
    EXPECT_EQ(CORVID_E_NOINTERFACE, M->QueryInterface(Sim, &other, &object));
    EXPECT_EQ(nullptr, object);
    // The balanced QueryInterface and Release leave two references, so AddRef returns 3 and the
    // Release after it returns 2.
    EXPECT_EQ(3u, M->AddRef(Sim)); // the library's, the host's and this one
    EXPECT_EQ(2u, M->Release(Sim));
}

TEST_F(SimulatorPluginTest, RunsALoadedProgramToTheStopAddress) {
    Load(Code, Program);
    EXPECT_EQ(Code, M->GetPC(Sim));
    // Arguments are stop address Done, no cycle bound (0) and a time bound of 150. Reaching Done
    // ends the slice with 1.
    EXPECT_EQ(1u, M->RunSlice(Sim, Done, 0, 150));
    EXPECT_EQ(Done, M->GetPC(Sim));
    EXPECT_EQ(ProgramCycles, M->GetCycleCount(Sim));
    // MUL multiplies A=$12 by B=$34: 18 × 52 = 936 = $03A8 in D. STD had already stored $1234 at
    // $80 before MUL ran.
    EXPECT_EQ(0x03A8u, M->GetD(Sim));
    EXPECT_EQ(0x03u, M->GetA(Sim));
    EXPECT_EQ(0xA8u, M->GetB(Sim));
    EXPECT_EQ(0x1234u, M->GetX(Sim));
    EXPECT_EQ(0x5678u, M->GetY(Sim));
    EXPECT_EQ(0x01FFu, M->GetSP(Sim));
    EXPECT_EQ(0x1234u, M->ReadWord(Sim, 0x0080));
    EXPECT_EQ(0x12u, M->ReadByte(Sim, 0x0080));
    // Simulated time is cycles divided by 2e6, so 28 / 2e6 gives 14 microseconds.
    EXPECT_DOUBLE_EQ(ProgramCycles / 2e6, M->GetSimulatedTime(Sim));
    EXPECT_EQ(CORVID_SIM_ERROR_NONE, M->GetErrorStatus(Sim));
}

TEST_F(SimulatorPluginTest, StepsOneInstructionAtATime) {
    Load(Code, Program);
    M->Step(Sim);
    // LDS immediate is 3 bytes and 3 cycles, so one step moves PC to $E003 and the cycle count to
    // 3.
    EXPECT_EQ(Code + 3u, M->GetPC(Sim));
    EXPECT_EQ(3, M->GetCycleCount(Sim));
    M->Step(Sim);
    EXPECT_EQ(0x12u, M->GetA(Sim));
}

TEST_F(SimulatorPluginTest, RegistersAndMemoryAreWritable) {
    M->SetD(Sim, 0xBEEF);
    M->SetX(Sim, 0x1111);
    M->SetY(Sim, 0x2222);
    M->SetSP(Sim, 0x0100);
    M->SetPC(Sim, 0x1234F); // the low 16 bits
    M->SetCCR(Sim, 0x00);
    EXPECT_EQ(0xBEu, M->GetA(Sim));
    EXPECT_EQ(0xEFu, M->GetB(Sim));
    EXPECT_EQ(0x1111u, M->GetX(Sim));
    EXPECT_EQ(0x2222u, M->GetY(Sim));
    EXPECT_EQ(0x0100u, M->GetSP(Sim));
    EXPECT_EQ(0x234Fu, M->GetPC(Sim));
    EXPECT_EQ(0x00u, M->GetCCR(Sim));
    M->WriteWord(Sim, 0x4000, 0xCAFE, CORVID_WRITE_SOURCE_HOST);
    M->WriteByte(Sim, 0xD000, 0x55, CORVID_WRITE_SOURCE_HOST); // ROM too
    EXPECT_EQ(0xCAFEu, M->ReadWord(Sim, 0x4000));
    EXPECT_EQ(0x55u, M->ReadByte(Sim, 0xD000));
}

TEST_F(SimulatorPluginTest, ArrivingAtABreakpointEndsTheRunAndTheNextRunPassesIt) {
    Load(Code, Program);
    // Code + 7 is STD $80, after the 3+2+2 bytes of LDS, LDAA and LDAB. The slice returns 0 with
    // PC on that instruction.
    M->SetBreakpoint(Sim, Code + 7);
    EXPECT_EQ(0u, M->RunSlice(Sim, -1, 0, 150));
    EXPECT_EQ(Code + 7u, M->GetPC(Sim));
    // A run that starts on a breakpoint executes past it instead of stopping again at once.
    EXPECT_EQ(1u, M->RunSlice(Sim, Done, 0, 150));
    EXPECT_EQ(Done, M->GetPC(Sim));
    M->ClearBreakpoints(Sim);
    // With breakpoints cleared and PC back at the entry, nothing halts the run before Done.
    M->Reset(Sim);
    EXPECT_EQ(1u, M->RunSlice(Sim, Done, 0, 150));
}

TEST_F(SimulatorPluginTest, SliceEndsOnItsCycleBoundOrItsTime) {
    Load(Code, {0x20, 0xFE}); // BRA *
    // A stop address of -1 means none, and the cycle bound is 1000. The instruction that crosses
    // the bound completes, so the count lands in [1000, 1003).
    EXPECT_EQ(1u, M->RunSlice(Sim, -1, 1000, 10000));
    EXPECT_GE(M->GetCycleCount(Sim), 1000);
    EXPECT_LT(M->GetCycleCount(Sim), 1003);
    // With a cycle bound of 0, only the time bound of 20 ends the slice. BRA * keeps PC at Code.
    EXPECT_EQ(1u, M->RunSlice(Sim, -1, 0, 20));
    EXPECT_EQ(Code, M->GetPC(Sim));
}

TEST_F(SimulatorPluginTest, IllegalOpcodeEndsTheRunOnItWithStatus1) {
    // The two leading bytes execute, and the run stops on the third byte, at $E002, without
    // executing it.
    Load(Code, {0x01, 0x01, 0x41, 0x01});
    EXPECT_EQ(0u, M->RunSlice(Sim, -1, 0, 150));
    EXPECT_EQ(CORVID_SIM_ERROR_ILLEGAL_OPCODE, M->GetErrorStatus(Sim));
    EXPECT_EQ(Code + 2u, M->GetPC(Sim));
    EXPECT_STREQ("Illegal opcode at $E002\n", M->GetErrorText(Sim));
    M->Step(Sim); // takes the trap, which the status reports again
    EXPECT_EQ(CORVID_SIM_ERROR_ILLEGAL_OPCODE, M->GetErrorStatus(Sim));
    EXPECT_EQ(0x00F7u, M->GetPC(Sim)); // the illegal-opcode entry of the jump table
}

TEST_F(SimulatorPluginTest, MalformedS19LoadsTheGoodRecordsAndReportsTheBadOnes) {
    // Three records, and only the middle one has a wrong checksum. Loading goes on past it, so the
    // records before and after still reach memory.
    const std::string file = WriteFile("bad.s19", S19Record(0x0100, {1, 2}) + "S1040200AA00\r\n" +
                                                      S19Record(0x0300, {3}));
    M->LoadS19(Sim, file.c_str());
    EXPECT_EQ(CORVID_SIM_ERROR_LOAD, M->GetErrorStatus(Sim));
    EXPECT_STREQ("Line 2: checksum is 00, expected 4F (S1040200AA00)\n", M->GetErrorText(Sim));
    EXPECT_EQ(0x0102u, M->ReadWord(Sim, 0x0100));
    EXPECT_EQ(3u, M->ReadByte(Sim, 0x0300));
    // A missing file and a null path both report a load error.
    M->LoadS19(Sim, (Directory / "missing.s19").string().c_str());
    EXPECT_EQ(CORVID_SIM_ERROR_LOAD, M->GetErrorStatus(Sim));
    M->LoadS19(Sim, nullptr);
    EXPECT_EQ(CORVID_SIM_ERROR_LOAD, M->GetErrorStatus(Sim));
}

TEST_F(SimulatorPluginTest, SimulatedTimeFollowsTheCyclesAndCanBeMoved) {
    Load(Code, {0x20, 0xFE});
    M->RunSlice(Sim, -1, 2000, 1000);
    const double ran = static_cast<double>(M->GetCycleCount(Sim)) / 2e6;
    EXPECT_DOUBLE_EQ(ran, M->GetSimulatedTime(Sim));
    // SetSimulatedTime replaces the value outright, and Reset sets both time and cycle count back
    // to 0.
    M->SetSimulatedTime(Sim, 10.0);
    EXPECT_DOUBLE_EQ(10.0, M->GetSimulatedTime(Sim));
    M->Reset(Sim);
    EXPECT_DOUBLE_EQ(0.0, M->GetSimulatedTime(Sim));
    EXPECT_EQ(0, M->GetCycleCount(Sim));
}

TEST_F(SimulatorPluginTest, SpeedLimitIsReportedInKilohertz) {
    EXPECT_EQ(0, M->GetSpeedLimitKHz(Sim));
    // The limit is set in MHz and read back in kHz, so 2.0 gives 2000. A limit of 0 means no
    // limit.
    M->SetSpeedLimit(Sim, 2.0);
    EXPECT_EQ(2000, M->GetSpeedLimitKHz(Sim));
    M->SetSpeedLimit(Sim, 0.0);
    EXPECT_EQ(0, M->GetSpeedLimitKHz(Sim));
}

TEST_F(SimulatorPluginTest, SpeedMeasurementCoversTheSlicesRun) {
    Load(Code, {0x20, 0xFE});
    EXPECT_EQ(0, M->GetMeasuredMilliseconds(Sim));
    // Four slices bound only by time, so the measurement has real elapsed time and cycles to
    // report.
    for (int slice = 0; slice < 4; ++slice)
        M->RunSlice(Sim, -1, 0, 40);
    EXPECT_GT(M->GetMeasuredMilliseconds(Sim), 0);
    EXPECT_GT(M->GetMeasuredCycles(Sim), 0);
}

TEST_F(SimulatorPluginTest, StopRequestEndsTheNextSlice) {
    Load(Code, {0x20, 0xFE});
    // A pending request ends the next slice with 0. The slice after that runs to its cycle bound
    // and returns 1.
    M->RequestStop(Sim, 1);
    EXPECT_EQ(0u, M->RunSlice(Sim, -1, 0, 150));
    EXPECT_EQ(1u, M->RunSlice(Sim, -1, 100, 150)); // the request was used up
    M->RequestStop(Sim, 1);
    // The later request of 0 withdraws the pending one, so the next slice is not stopped.
    M->RequestStop(Sim, 0);
    EXPECT_EQ(1u, M->RunSlice(Sim, -1, 100, 150));
}

TEST_F(SimulatorPluginTest, IrqLineFromADeviceInterruptsTheProgram) {
    // The vector is written before Load. The jump to $3000 shows that Reset and the S19 load leave
    // it in place.
    M->WriteWord(Sim, 0xFFF2, 0x3000, CORVID_WRITE_SOURCE_HOST);
    Load(Code, {0x0E, 0x20, 0xFE}); // CLI ; BRA *
    // This first slice executes CLI, so the interrupt mask is clear before the line is driven.
    M->RunSlice(Sim, -1, 100, 150);
    // The line number goes in bits 8 and up and the level in the low byte. Driving IRQ to 0 is
    // what sends the program to its vector.
    M->DriveLine(Sim, CORVID_LINE_IRQ << 8 | 0);
    M->RunSlice(Sim, 0x3000, 100, 150);
    EXPECT_EQ(0x3000u, M->GetPC(Sim));
}

TEST_F(SimulatorPluginTest, AnalogLinesSetTheLevelsOfPortE) {
    M->DriveLine(Sim, (CORVID_LINE_ANALOG0 + 2) << 8 | 0x99);
    M->DriveLine(Sim, (CORVID_LINE_ANALOG0 + 5) << 8 | 0x7F);
    // $100A is PORTE, and only bit 2 reads high. So channel 2 at $99 reads as a one, and channel 5
    // at $7F as a zero.
    EXPECT_EQ(0x04u, M->ReadByte(Sim, 0x100A));
}

TEST_F(SimulatorPluginTest, LedDeviceIsToldOfPortBWritesByProgramAndHost) {
    TestDevice leds = NewDevice();
    M->AttachDevice(Sim, &leds.Interface);
    // Attaching takes a reference, so the count goes from 1 to 2.
    EXPECT_EQ(2u, leds.References);
    M->WatchWrites(Sim, 0x1004, &leds.Interface);
    Load(Code, {0x86, 0x81, 0xB7, 0x10, 0x04, 0x20, 0xFE}); // LDAA #$81 ; STAA PORTB
    M->RunSlice(Sim, -1, 100, 150);
    M->WriteByte(Sim, 0x1004, 0x18, CORVID_WRITE_SOURCE_HOST);
    // The program's $81 and the host's $18 arrive in that order.
    ASSERT_EQ(2u, leds.Written.size());
    EXPECT_EQ(std::make_pair(0x1004u, 0x81u), leds.Written[0]);
    EXPECT_EQ(std::make_pair(0x1004u, 0x18u), leds.Written[1]);
    // SimulationAdvanced was last given the total cycle count run so far.
    EXPECT_EQ(M->GetCycleCount(Sim), leds.LastAdvance);
    M->DetachDevice(Sim, &leds.Interface);
    EXPECT_EQ(1u, leds.References);
    // After DetachDevice the device is no longer told of writes, so the list stays at two entries.
    M->WriteByte(Sim, 0x1004, 0x00, CORVID_WRITE_SOURCE_HOST);
    EXPECT_EQ(2u, leds.Written.size());
}

TEST_F(SimulatorPluginTest, SwitchDeviceDrivesPortEPins) {
    TestDevice switches = NewDevice();
    M->AttachDevice(Sim, &switches.Interface);
    Load(Code, {0xB6, 0x10, 0x0A, 0x97, 0x80, 0x20, 0xFE}); // LDAA PORTE ; STAA $80
    // A write whose source is the device's own interface sets the levels the program reads at
    // PORTE, here $5A.
    M->WriteByte(Sim, 0x100A, 0x5A, &switches.Interface);
    M->RunSlice(Sim, -1, 100, 150);
    EXPECT_EQ(0x5Au, M->ReadByte(Sim, 0x0080));
    M->DetachDevice(Sim, &switches.Interface);
}

TEST_F(SimulatorPluginTest, TerminalDeviceTalksToAnEchoProgramOverTheSci) {
    TestDevice terminal = NewDevice();
    M->AttachDevice(Sim, &terminal.Interface);
    M->WatchWrites(Sim, 0x102F, &terminal.Interface);
    Load(
        Code, {0x8E, 0x01, 0xFF, 0xCE, 0x10, 0x00, 0x86, 0x30, 0xA7, 0x2B,
               0x86, 0x0C, 0xA7, 0x2D, 0x1F, 0x2E, 0x20, 0xFC, 0xA6, 0x2F,
               0x1F, 0x2E, 0x80, 0xFC, 0xA7, 0x2F, 0x20, 0xF2}); // the polled echo of the SCI tests
    M->RunSlice(Sim, -1, 100, 150);
    // The terminal's writes to SCDR feed the receiver and are not reported back to it. Only the
    // program's two echoed bytes appear in Written.
    M->WriteByte(Sim, 0x102F, 'H', &terminal.Interface);
    M->WriteByte(Sim, 0x102F, 'I', &terminal.Interface);
    // The 20000-cycle bound leaves room for both bytes to be received and sent back at 9600 baud.
    M->RunSlice(Sim, -1, 20000, 1000);
    ASSERT_EQ(2u, terminal.Written.size());
    EXPECT_EQ(std::make_pair(0x102Fu, uint32_t{'H'}), terminal.Written[0]);
    EXPECT_EQ(std::make_pair(0x102Fu, uint32_t{'I'}), terminal.Written[1]);
    M->DetachDevice(Sim, &terminal.Interface);
}

TEST_F(SimulatorPluginTest, BusDeviceAnswersTheProgramsReads) {
    TestDevice bus = NewDevice();
    bus.ReadAnswer = 0x77;
    M->AttachDevice(Sim, &bus.Interface);
    // Reads of $6000 go to this device, whose ReadAnswer of $77 replaces the memory value.
    M->WatchReads(Sim, 0x6000, &bus.Interface);
    Load(Code, {0xB6, 0x60, 0x00, 0x20, 0xFE}); // LDAA $6000
    M->Step(Sim);
    EXPECT_EQ(0x77u, M->GetA(Sim));
    EXPECT_EQ(1, bus.Reads);
    // ReadByte from the host goes to no watcher, so Reads stays at 1 and memory still holds 0.
    EXPECT_EQ(0x00u, M->ReadByte(Sim, 0x6000)); // the debugger's read asks nobody
    EXPECT_EQ(1, bus.Reads);
    M->DetachDevice(Sim, &bus.Interface);
}

TEST_F(SimulatorPluginTest, AttachingMoreThanTheTableHoldsIsStatus3) {
    // All 33 copies are made up front, and the vector is never resized afterwards, so each
    // Interface address stays fixed while attached.
    std::vector<TestDevice> devices(33, NewDevice());
    for (size_t i = 0; i < 32; ++i)
        M->AttachDevice(Sim, &devices[i].Interface);
    EXPECT_EQ(CORVID_SIM_ERROR_NONE, M->GetErrorStatus(Sim));
    M->AttachDevice(Sim, &devices[32].Interface);
    // The 33rd attach fails with this status and takes no reference, as its count of 1 shows.
    EXPECT_EQ(CORVID_SIM_ERROR_TOO_MANY_DEVICES, M->GetErrorStatus(Sim));
    EXPECT_EQ(1u, devices[32].References);
    // Detaches all 33, including the one that never got attached, before the first device's count
    // is checked.
    for (TestDevice& device : devices)
        M->DetachDevice(Sim, &device.Interface);
    EXPECT_EQ(1u, devices[0].References);
}

// The run thread drives slices while the user-interface thread reads and writes, as during
// a run; nothing may tear or deadlock.
TEST_F(SimulatorPluginTest, TakesCallsFromTwoThreadsDuringARun) {
    // INX is at Code and the BRA back is at Code + 1, so any PC sampled between instructions is
    // one of those two.
    Load(Code, {0x08, 0x20, 0xFD}); // INX ; BRA
    std::atomic<bool> running = true;
    // The run thread makes 20 slices bound only by a time of 5, with reads and a rewrite of
    // simulated time between them.
    std::thread runThread([&] {
        for (int slice = 0; slice < 20; ++slice) {
            M->RunSlice(Sim, -1, 0, 5);
            M->GetPC(Sim);
            M->SetSimulatedTime(Sim, M->GetSimulatedTime(Sim));
        }
        running = false;
    });
    int refreshes = 0;
    while (running) {
        const uint32_t pc = M->GetPC(Sim);
        EXPECT_TRUE(pc == Code || pc == Code + 1) << pc;
        // Reads cycle through the 64 addresses from $1000 while the run thread is executing.
        M->ReadByte(Sim, 0x1000 + refreshes % 64);
        M->WriteByte(Sim, 0x0080, refreshes, CORVID_WRITE_SOURCE_HOST);
        M->GetCycleCount(Sim);
        ++refreshes;
    }
    runThread.join();
    EXPECT_GT(refreshes, 0);
    // X counts INX executions, so a positive X shows the program ran during the slices.
    EXPECT_GT(M->GetX(Sim), 0u);
}

} // namespace
} // namespace corvid
