/*
 * Adapts the active simulator plug-in to the debugger's TTarget interface. Each method fetches the
 * simulator from the host, calls one or a few entries of its method table, and converts between
 * the plug-in's 32-bit values and the target's register and address types. Stops are reported
 * through StoppedAt with the program counter after Step, RunUntil and RunEnded. Load and Reset
 * also reset the attached devices through the host. The methods at the end let TSimulationRun
 * drive the simulator slice by slice.
 */
#include "target/simulator_target.h"

#include "corvid/plugin_abi.h"
#include "foundation/errors.h"
#include "target/simulator_host.h"

namespace corvid {

namespace {

// The entry address the plug-in takes for "none".
constexpr uint32_t PluginNoEntryAddress = 0xFFFFFFFF;
// A run without a window still comes back to look at the program counter now and then.
constexpr int32_t RunUntilSliceMilliseconds = 150;

} // namespace

TSimulatorTarget::TSimulatorTarget(TSimulatorHost& host) : Host(host) {}

bool TSimulatorTarget::Available() const {
    return Host.ActiveSimulator() != nullptr;
}

IHC11Simulator& TSimulatorTarget::Simulator() const {
    // Looked up on every call, so a simulator chosen in the menu is used from the next call on.
    IHC11Simulator* simulator = Host.ActiveSimulator();
    CORVID_ASSERT(simulator != nullptr, "the simulator target needs an active simulator");
    return *simulator;
}

TTargetCapabilities TSimulatorTarget::Capabilities() const {
    return {.SynchronousReads = true, .BreakpointLimit = 0, .History = false, .CycleCount = true};
}

std::string TSimulatorTarget::Load(const std::string& s19File, int32_t entryAddress) {
    IHC11Simulator& simulator = Simulator();
    const IHC11SimulatorMethods& methods = *simulator.Methods;
    // Only 0..0xFFFF is an entry address; both -1 and 0x10000 become the plug-in's none value.
    const bool hasEntry = entryAddress >= 0 && entryAddress <= 0xFFFF;
    methods.SetEntryAddress(&simulator,
                            hasEntry ? static_cast<uint32_t>(entryAddress) : PluginNoEntryAddress);
    // The reset comes before the load, so the simulator and the devices start from reset with the
    // new program in memory.
    Reset();
    methods.LoadS19(&simulator, s19File.c_str());
    // Only a load error yields text; any other status, even another fault, returns an empty
    // string.
    if (methods.GetErrorStatus(&simulator) != CORVID_SIM_ERROR_LOAD)
        return "";
    const char* text = methods.GetErrorText(&simulator);
    return text ? text : "";
}

void TSimulatorTarget::Reset() {
    IHC11Simulator& simulator = Simulator();
    simulator.Methods->Reset(&simulator);
    Host.ResetDevices();
}

void TSimulatorTarget::Step() {
    IHC11Simulator& simulator = Simulator();
    simulator.Methods->Step(&simulator);
    StoppedAt.Notify(ProgramCounter());
}

// Slices of wall time, so that a device's stop request ends the run as it ends the run
// window's.
void TSimulatorTarget::RunUntil(int32_t stopAddress) {
    // RunSlice also returns true when the PC reached stopAddress, so the PC check is what ends the
    // loop there. A negative stopAddress never equals the 0..65535 PC, which leaves only the
    // simulator's own stop.
    while (RunSlice(stopAddress, RunUntilSliceMilliseconds) &&
           static_cast<int32_t>(ProgramCounter()) != stopAddress) {
    }
    StoppedAt.Notify(ProgramCounter());
}

void TSimulatorTarget::SetProgramCounter(uint16_t address) {
    IHC11Simulator& simulator = Simulator();
    simulator.Methods->SetPC(&simulator, address);
}

void TSimulatorTarget::SetBreakpoints(const std::vector<uint16_t>& addresses) {
    IHC11Simulator& simulator = Simulator();
    // Replaces the whole set, so an empty list leaves no breakpoints.
    simulator.Methods->ClearBreakpoints(&simulator);
    for (const uint16_t address : addresses)
        simulator.Methods->SetBreakpoint(&simulator, address);
}

TTargetFault TSimulatorTarget::Fault() const {
    IHC11Simulator& simulator = Simulator();
    switch (simulator.Methods->GetErrorStatus(&simulator)) {
    case CORVID_SIM_ERROR_NONE:
        return TTargetFault::None;
    case CORVID_SIM_ERROR_ILLEGAL_OPCODE:
        return TTargetFault::IllegalOpcode;
    case CORVID_SIM_ERROR_ADDRESS_RANGE:
        return TTargetFault::AddressRange;
    case CORVID_SIM_ERROR_TOO_MANY_DEVICES:
        return TTargetFault::TooManyDevices;
    case CORVID_SIM_ERROR_LOAD:
        return TTargetFault::Load;
    // Any status not listed maps to Unknown.
    default:
        return TTargetFault::Unknown;
    }
}

TTargetRegisters TSimulatorTarget::ReadRegisters() const {
    IHC11Simulator& simulator = Simulator();
    const IHC11SimulatorMethods& methods = *simulator.Methods;
    // The plug-in returns 32-bit values; the casts keep the low 8 or 16 bits.
    return {.A = static_cast<uint8_t>(methods.GetA(&simulator)),
            .B = static_cast<uint8_t>(methods.GetB(&simulator)),
            .X = static_cast<uint16_t>(methods.GetX(&simulator)),
            .Y = static_cast<uint16_t>(methods.GetY(&simulator)),
            .SP = static_cast<uint16_t>(methods.GetSP(&simulator)),
            .PC = static_cast<uint16_t>(methods.GetPC(&simulator)),
            .CCR = static_cast<uint8_t>(methods.GetCCR(&simulator)),
            .Cycles = methods.GetCycleCount(&simulator)};
}

std::optional<std::vector<uint8_t>> TSimulatorTarget::ReadMemory(uint16_t address,
                                                                 size_t count) const {
    IHC11Simulator& simulator = Simulator();
    std::vector<uint8_t> bytes(count);
    // The address wraps at 16 bits: 0xFFFF with count 2 reads 0xFFFF and then 0x0000. A count of 0
    // gives an empty vector, and a value is returned in every case.
    for (size_t offset = 0; offset < count; ++offset)
        bytes[offset] = static_cast<uint8_t>(
            simulator.Methods->ReadByte(&simulator, static_cast<uint16_t>(address + offset)));
    return bytes;
}

void TSimulatorTarget::WriteMemory(uint16_t address, const std::vector<uint8_t>& bytes) {
    IHC11Simulator& simulator = Simulator();
    // Writes are marked as coming from the host and wrap at 16 bits as in ReadMemory.
    for (size_t offset = 0; offset < bytes.size(); ++offset)
        simulator.Methods->WriteByte(&simulator, static_cast<uint16_t>(address + offset),
                                     bytes[offset], CORVID_WRITE_SOURCE_HOST);
}

void TSimulatorTarget::WriteRegisters(const TTargetRegisters& registers) {
    IHC11Simulator& simulator = Simulator();
    const IHC11SimulatorMethods& methods = *simulator.Methods;
    // A and B go in together as D, with A as the high byte: A 0x12 and B 0x34 give 0x1234.
    methods.SetD(&simulator, static_cast<uint32_t>(registers.A << 8 | registers.B));
    methods.SetX(&simulator, registers.X);
    methods.SetY(&simulator, registers.Y);
    methods.SetSP(&simulator, registers.SP);
    methods.SetPC(&simulator, registers.PC);
    methods.SetCCR(&simulator, registers.CCR);
}

bool TSimulatorTarget::RunSlice(int32_t stopAddress, int32_t milliseconds) {
    IHC11Simulator& simulator = Simulator();
    // Any nonzero plug-in result counts as true.
    return simulator.Methods->RunSlice(&simulator, stopAddress, 0, milliseconds) != 0;
}

uint16_t TSimulatorTarget::ProgramCounter() const {
    IHC11Simulator& simulator = Simulator();
    return static_cast<uint16_t>(simulator.Methods->GetPC(&simulator));
}

double TSimulatorTarget::SimulatedTime() const {
    IHC11Simulator& simulator = Simulator();
    return simulator.Methods->GetSimulatedTime(&simulator);
}

void TSimulatorTarget::SetSimulatedTime(double seconds) {
    IHC11Simulator& simulator = Simulator();
    simulator.Methods->SetSimulatedTime(&simulator, seconds);
}

void TSimulatorTarget::SetSpeedLimit(double megahertz) {
    IHC11Simulator& simulator = Simulator();
    simulator.Methods->SetSpeedLimit(&simulator, megahertz);
}

int32_t TSimulatorTarget::SpeedLimitKHz() const {
    IHC11Simulator& simulator = Simulator();
    return simulator.Methods->GetSpeedLimitKHz(&simulator);
}

double TSimulatorTarget::MeasuredKHz() const {
    IHC11Simulator& simulator = Simulator();
    const int32_t milliseconds = simulator.Methods->GetMeasuredMilliseconds(&simulator);
    // Cycles per millisecond equals kHz: 2000 cycles over 1 ms gives 2000 kHz, about 2 MHz. A zero
    // duration gives 0 instead of a division.
    return milliseconds == 0
               ? 0
               : static_cast<double>(simulator.Methods->GetMeasuredCycles(&simulator)) /
                     milliseconds;
}

void TSimulatorTarget::RunEnded() {
    // Reports the run thread's stop the same way Step and RunUntil report theirs.
    StoppedAt.Notify(ProgramCounter());
}

} // namespace corvid
