/*
 * Wraps an HC11Machine behind a recursive mutex so the host's run thread and user-interface thread
 * can share it, and connects it to attached devices. RunSlice runs the machine in chunks of about
 * a millisecond's worth of cycles and takes the mutex only for each chunk. When a speed limit is
 * set, it paces the chunks against the wall clock through Schedule, and it feeds Measure's speed
 * figures. The machine reports watched writes, watched reads and transmitted serial bytes through
 * the MachineObserver callbacks, which pass them on to the devices that watch those addresses.
 * CallbackScope marks those calls, and while one is in progress Busy makes steps, runs, resets,
 * loads and attach or detach calls return without effect. Errors from loads, runs and attachments
 * are kept in ErrorStatus and ErrorText.
 */
#include "simulator_plugin.h"

#include "simulator/register_map.h"
#include "simulator/s19_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

namespace corvid {

namespace {

using Clock = std::chrono::steady_clock;
using Lock = std::lock_guard<std::recursive_mutex>;

// At full speed, a chunk runs this many cycles before the mutex is released. Other callers and
// stop requests get their turn between chunks.
constexpr uint64_t UnthrottledChunk = 200'000; // well under a millisecond at full speed
// Speed is published only once the summed wall time reaches this window, so short slices are added
// together rather than reported one by one.
constexpr auto MeasurementWindow = std::chrono::milliseconds(100);
// This is the pause between chunks while the machine's CPU is in the Stopped state, so the loop
// polls instead of spinning.
constexpr auto StoppedPause = std::chrono::milliseconds(1);

// A negative address such as -1, or any value above 0xFFFF, gives no address at all. Callers pass
// that on to the machine as no stop or entry address.
std::optional<uint16_t> AddressOrNone(int64_t address) {
    if (address < 0 || address > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(address);
}

// Counts the device callbacks in progress, during which a device must not drive the
// simulator itself (step, run, reset, load, attach or detach).
class CallbackScope {
public:
    // Depth rises for the lifetime of the scope and falls on every exit from it, so Busy ends when
    // the callback ends.
    explicit CallbackScope(int& depth) : Depth(depth) { ++Depth; }
    ~CallbackScope() { --Depth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    int& Depth;
};

} // namespace

SimulatorPlugin::SimulatorPlugin() : Machine(std::make_unique<HC11Machine>()) {
    Machine->SetStopBeforeIllegalOpcode(true);
    // From here on, the machine reports watched accesses and transmitted bytes to this object.
    Machine->SetObserver(this);
}

// Attached devices are not released here: this runs when the process ends, when their
// libraries may be gone already.
SimulatorPlugin::~SimulatorPlugin() {
    // The observer is cleared so the machine calls nothing on an object being destroyed.
    Machine->SetObserver(nullptr);
}

// Registers -------------------------------------------------------------------------------

uint32_t SimulatorPlugin::GetRegister8(uint8_t CpuRegisters::*field) {
    // A pointer to member picks the register, so one function serves every 8-bit field; the value
    // is widened to the host's 32-bit type.
    Lock lock(Mutex);
    return Machine->Registers().*field;
}

uint32_t SimulatorPlugin::GetRegister16(uint16_t CpuRegisters::*field) {
    Lock lock(Mutex);
    return Machine->Registers().*field;
}

uint32_t SimulatorPlugin::GetD() {
    Lock lock(Mutex);
    return Machine->Registers().D();
}

uint32_t SimulatorPlugin::GetCCR() {
    Lock lock(Mutex);
    return Machine->Registers().CCR;
}

void SimulatorPlugin::SetRegister16(uint16_t CpuRegisters::*field, uint32_t value) {
    Lock lock(Mutex);
    // Only the low 16 bits are kept, e.g. 0x12345 stores 0x2345.
    Machine->Registers().*field = static_cast<uint16_t>(value);
}

void SimulatorPlugin::SetD(uint32_t value) {
    Lock lock(Mutex);
    Machine->Registers().SetD(static_cast<uint16_t>(value));
}

void SimulatorPlugin::SetCCR(uint32_t value) {
    Lock lock(Mutex);
    // Only the low 8 bits reach the CCR.
    Machine->Registers().CCR = static_cast<uint8_t>(value);
}

void SimulatorPlugin::SetEntryAddress(uint32_t address) {
    Lock lock(Mutex);
    Machine->SetEntryAddress(AddressOrNone(address));
}

// Time ------------------------------------------------------------------------------------

int64_t SimulatorPlugin::GetCycleCount() {
    Lock lock(Mutex);
    return static_cast<int64_t>(Machine->Cycles());
}

int32_t SimulatorPlugin::GetSpeedLimitKHz() const {
    const double limit = LimitMegahertz;
    // The limit is capped at 2e6 MHz so that the kHz figure fits in int32_t. For example, 2.0 MHz
    // gives 2000, and zero or a negative limit, meaning no limit, gives 0.
    return limit > 0 ? static_cast<int32_t>(std::lround(std::min(limit, 2e6) * 1000)) : 0;
}

void SimulatorPlugin::SetSimulatedTime(double seconds) {
    // Simulated time is an offset added to the machine's own seconds, so setting it does not touch
    // the cycle count. Setting 5 s after the machine has run 2 s stores an offset of 3, and NaN or
    // infinite values are ignored.
    Lock lock(Mutex);
    if (std::isfinite(seconds))
        TimeOffset = seconds - Machine->SimulatedSeconds();
}

double SimulatorPlugin::GetSimulatedTime() {
    Lock lock(Mutex);
    return TimeOffset + Machine->SimulatedSeconds();
}

// Called with the mutex held at the end of each slice. For example, three slices of 40 ms with
// 80,000 cycles each publish 240,000 cycles over 120 ms on the third slice, and then the sums
// start over.
void SimulatorPlugin::Measure(uint64_t cycles, Clock::duration elapsed) {
    WindowCycles += cycles;
    WindowTime += elapsed;
    if (WindowTime < MeasurementWindow)
        return;
    MeasuredCycles = static_cast<int64_t>(WindowCycles);
    MeasuredMilliseconds = static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(WindowTime).count());
    WindowCycles = 0;
    WindowTime = {};
}

// Memory ----------------------------------------------------------------------------------

uint32_t SimulatorPlugin::ReadByte(uint32_t address) {
    Lock lock(Mutex);
    // Addresses are cut to 16 bits, so 0x10000 reads address 0.
    return Machine->Peek(static_cast<uint16_t>(address));
}

uint32_t SimulatorPlugin::ReadWord(uint32_t address) {
    Lock lock(Mutex);
    return Machine->PeekWord(static_cast<uint16_t>(address));
}

void SimulatorPlugin::WriteByte(uint32_t address, uint32_t value, const void* source) {
    Lock lock(Mutex);
    const auto target = static_cast<uint16_t>(address);
    const auto byte = static_cast<uint8_t>(value);
    // A write from an attached device to a port data register or to SCDR drives pins instead of
    // storing. Host writes, whose source is no attached device, and all other writes go into
    // memory through Poke.
    if (FindDevice(source) && DeviceDrivesPins(target, byte))
        return;
    Machine->Poke(target, byte);
}

void SimulatorPlugin::WriteWord(uint32_t address, uint32_t value, const void* source) {
    Lock lock(Mutex);
    // The high byte goes first, at the given address, and the low byte at the next address, which
    // wraps from 0xFFFF to 0. The recursive mutex lets WriteByte lock again.
    WriteByte(address, value >> 8, source);
    WriteByte(static_cast<uint16_t>(address + 1), value, source);
}

// A device writing to a port's data register puts levels on its input pins; writing to SCDR
// it sends a byte down the line to the SCI.
bool SimulatorPlugin::DeviceDrivesPins(uint16_t address, uint8_t value) {
    // The offset is measured from RegisterBase, so the check follows the register block wherever
    // it is mapped. An address below the base gives a negative offset, which matches no case.
    const int offset = address - Machine->RegisterBase();
    switch (offset) {
    case Reg::PORTA:
        Machine->SetPortInputs(InputPort::A, value);
        return true;
    case Reg::PORTC:
        Machine->SetPortInputs(InputPort::C, value);
        return true;
    case Reg::PORTD:
        Machine->SetPortInputs(InputPort::D, value);
        return true;
    case Reg::PORTE:
        Machine->SetPortInputs(InputPort::E, value);
        return true;
    case Reg::SCDR:
        // The byte enters the SCI's receiver as if it had arrived on the line, rather than being
        // stored in memory.
        Machine->ReceiveSerial(value);
        return true;
    default:
        return false;
    }
}

void SimulatorPlugin::LoadS19(const char* fileName) {
    Lock lock(Mutex);
    if (Busy())
        return;
    // A null name becomes an empty path rather than being dereferenced.
    S19Image image = ReadS19File(fileName ? fileName : "");
    // Errors from reading the file come first, then those the machine reports while loading. Each
    // becomes one line of ErrorText, and any error at all sets the load status.
    std::vector<S19Error> errors = image.Errors;
    for (S19Error& error : Machine->Load(image))
        errors.push_back(std::move(error));
    ErrorText.clear();
    for (const S19Error& error : errors)
        ErrorText += error.Message() + "\n";
    ErrorStatus = errors.empty() ? CORVID_SIM_ERROR_NONE : CORVID_SIM_ERROR_LOAD;
}

// Devices ---------------------------------------------------------------------------------

SimulatorPlugin::AttachedDevice* SimulatorPlugin::FindDevice(const void* device) {
    // Devices are matched by pointer only. WriteByte passes its untyped source here, so a source
    // that is no attached device gives null.
    for (AttachedDevice& attached : Devices)
        if (attached.Device == device)
            return &attached;
    return nullptr;
}

void SimulatorPlugin::AttachDevice(HardwareDevice* device) {
    Lock lock(Mutex);
    // A null device, a call made from inside a device callback, or a device already attached is
    // ignored without changing the status.
    if (!device || Busy() || FindDevice(device))
        return;
    if (Devices.size() >= MaximumDevices) {
        ErrorStatus = CORVID_SIM_ERROR_TOO_MANY_DEVICES;
        ErrorText = "No more than " + std::to_string(MaximumDevices) + " devices can be attached\n";
        return;
    }
    // One reference is held for each attached device and given back in DetachDevice; the
    // destructor releases none.
    device->Methods->AddRef(device);
    Devices.push_back({device, {}, {}});
    ErrorStatus = CORVID_SIM_ERROR_NONE;
    ErrorText.clear();
}

void SimulatorPlugin::DetachDevice(HardwareDevice* device) {
    Lock lock(Mutex);
    if (Busy())
        return;
    const auto found = std::find_if(Devices.begin(), Devices.end(),
                                    [&](const AttachedDevice& d) { return d.Device == device; });
    if (found == Devices.end())
        return;
    Devices.erase(found);
    // The machine's watch lists are rebuilt from the remaining devices, because another device may
    // still watch an address this one watched.
    RebuildWatches();
    // The device is released last, after it has left Devices and no watch can call it any more.
    device->Methods->Release(device);
}

void SimulatorPlugin::RebuildWatches() {
    Machine->ClearWatches();
    for (const AttachedDevice& attached : Devices) {
        for (uint16_t address : attached.WrittenWatches)
            Machine->WatchWrites(address);
        for (uint16_t address : attached.ReadWatches)
            Machine->WatchReads(address);
    }
}

void SimulatorPlugin::WatchWrites(uint32_t address, HardwareDevice* device) {
    Lock lock(Mutex);
    AttachedDevice* attached = FindDevice(device);
    if (!attached || address > 0xFFFF)
        return;
    // Addresses are kept per device so RebuildWatches can restore them, and the set ignores
    // duplicates.
    attached->WrittenWatches.insert(static_cast<uint16_t>(address));
    Machine->WatchWrites(static_cast<uint16_t>(address));
}

void SimulatorPlugin::WatchReads(uint32_t address, HardwareDevice* device) {
    Lock lock(Mutex);
    AttachedDevice* attached = FindDevice(device);
    if (!attached || address > 0xFFFF)
        return;
    attached->ReadWatches.insert(static_cast<uint16_t>(address));
    Machine->WatchReads(static_cast<uint16_t>(address));
}

void SimulatorPlugin::DriveLine(uint32_t value) {
    Lock lock(Mutex);
    // The line number sits in bits 8 to 15 and the level in bits 0 to 7. A level of 0 asserts IRQ,
    // XIRQ or RESET. An analog line takes the level as its input, e.g. ANALOG0+3 with 0x80 sets
    // channel 3 to 0x80.
    const uint32_t line = (value >> 8) & 0xFF;
    const auto level = static_cast<uint8_t>(value);
    if (line == CORVID_LINE_IRQ)
        Machine->SetIrqLine(level == 0);
    else if (line == CORVID_LINE_XIRQ)
        Machine->SetXirqLine(level == 0);
    else if (line == CORVID_LINE_RESET && !Busy())
        Machine->SetResetLine(level == 0);
    else if (line >= CORVID_LINE_ANALOG0 && line < CORVID_LINE_ANALOG0 + 8)
        Machine->SetAnalogLevel(static_cast<int>(line - CORVID_LINE_ANALOG0), level);
}

void SimulatorPlugin::TellDevicesWritten(uint16_t address, uint8_t value) {
    CallbackScope scope(CallbackDepth);
    // Only devices watching this address are told, in attach order.
    for (const AttachedDevice& attached : Devices)
        if (attached.WrittenWatches.count(address))
            attached.Device->Methods->MemoryWritten(attached.Device, address, value);
}

void SimulatorPlugin::TellDevicesAdvanced() {
    CallbackScope scope(CallbackDepth);
    // Each device is given the total cycle count, not the cycles since the last call.
    const auto cycles = static_cast<int64_t>(Machine->Cycles());
    for (const AttachedDevice& attached : Devices)
        attached.Device->Methods->SimulationAdvanced(attached.Device, cycles);
}

void SimulatorPlugin::SerialTransmitted(uint8_t value) {
    // Called by the machine when a byte has been transmitted, and reported then as a write to
    // SCDR, so devices see bytes at the line's pace.
    TellDevicesWritten(static_cast<uint16_t>(Machine->RegisterBase() + Reg::SCDR), value);
}

void SimulatorPlugin::WatchedWrite(uint16_t address, uint8_t value) {
    // A byte written to SCDR is reported when it has been transmitted.
    if (address != Machine->RegisterBase() + Reg::SCDR)
        TellDevicesWritten(address, value);
}

int SimulatorPlugin::WatchedRead(uint16_t address, uint8_t value) {
    CallbackScope scope(CallbackDepth);
    // The first watching device, in attach order, that returns a value from 0 to 255 supplies the
    // byte read; any other return passes the read on to the next device.
    for (const AttachedDevice& attached : Devices) {
        if (!attached.ReadWatches.count(address))
            continue;
        const int32_t supplied =
            attached.Device->Methods->MemoryRead(attached.Device, address, value);
        if (supplied >= 0 && supplied <= 0xFF)
            return supplied;
    }
    // A return of -1 tells the machine that no device supplied the byte.
    return -1;
}

// Execution -------------------------------------------------------------------------------

void SimulatorPlugin::Report(RunResult result) {
    // Only illegal opcodes and accesses with no memory behind them are errors; other stop reasons
    // leave the status as it is. The message names the PC, e.g. "Illegal opcode at $C012".
    switch (result.Reason) {
    case StopReason::IllegalOpcode:
        ErrorStatus = CORVID_SIM_ERROR_ILLEGAL_OPCODE;
        break;
    case StopReason::AddressOutOfRange:
        ErrorStatus = CORVID_SIM_ERROR_ADDRESS_RANGE;
        break;
    default:
        return;
    }
    char text[80];
    std::snprintf(text, sizeof text, "%s at $%04X\n",
                  ErrorStatus == CORVID_SIM_ERROR_ILLEGAL_OPCODE ? "Illegal opcode"
                                                                 : "No memory for an access",
                  Machine->Registers().PC);
    ErrorText = text;
}

void SimulatorPlugin::Step() {
    Lock lock(Mutex);
    if (Busy())
        return;
    // The status is cleared first so it reports only this step's error. Devices are then told the
    // new cycle count, as after a slice.
    ErrorStatus = CORVID_SIM_ERROR_NONE;
    ErrorText.clear();
    StopRequested = false;
    Report(Machine->Step());
    TellDevicesAdvanced();
}

SimulatorPlugin::SliceStep SimulatorPlugin::RunChunk(uint64_t cycles) {
    const RunResult result = Machine->Run(cycles);
    Report(result);
    // Reaching the stop address ends the slice with true, and a breakpoint or an error ends it
    // with false. Anything else, such as the chunk's cycles running out, lets the slice continue.
    switch (result.Reason) {
    case StopReason::StopAddress:
        return SliceStep::EndTrue;
    case StopReason::Breakpoint:
    case StopReason::IllegalOpcode:
    case StopReason::AddressOutOfRange:
        return SliceStep::EndFalse;
    default:
        return SliceStep::Continue;
    }
}

bool SimulatorPlugin::RunSlice(int32_t stopAddress, int32_t maxCycles, int32_t milliseconds) {
    const Clock::time_point start = Clock::now();
    // A negative time counts as zero, and a maxCycles of 0 or less means no cycle budget.
    const Clock::time_point deadline = start + std::chrono::milliseconds(std::max(milliseconds, 0));
    const uint64_t budget = maxCycles > 0 ? static_cast<uint64_t>(maxCycles) : ~uint64_t{0};
    uint64_t startCycles;
    {
        Lock lock(Mutex);
        if (Busy())
            return false;
        ErrorStatus = CORVID_SIM_ERROR_NONE;
        ErrorText.clear();
        Machine->SetStopAddress(AddressOrNone(stopAddress));
        startCycles = Machine->Cycles();
    }
    bool result = true;
    uint64_t executed = 0;
    // Cycles an earlier slice ran ahead of the limit are waited for first.
    const double limit = LimitMegahertz;
    // BeginSlice returns when the schedule wants this slice to start; the wait never runs past the
    // deadline.
    const Clock::time_point ready = Schedule.BeginSlice(start, limit);
    if (ready > start)
        std::this_thread::sleep_until(std::min(ready, deadline));
    // A chunk is one millisecond of cycles at the limit, with at least 1; for example, 2 MHz gives
    // 2000 cycles. Without a limit, a chunk is UnthrottledChunk cycles.
    const uint64_t perMillisecond =
        limit > 0 ? std::max<uint64_t>(1, static_cast<uint64_t>(limit * 1000)) : UnthrottledChunk;
    for (;;) {
        // A stop request is taken here, between chunks, and cleared as it is read; it makes the
        // slice return false.
        if (StopRequested.exchange(false)) {
            result = false;
            break;
        }
        SliceStep step;
        bool stopped;
        uint64_t ran;
        {
            Lock lock(Mutex);
            step = RunChunk(std::min(perMillisecond, budget - executed));
            // The cycles run are read from the machine's counter rather than taken from the count
            // asked for, since a chunk can end early at a stop.
            ran = Machine->Cycles() - startCycles - executed;
            executed += ran;
            stopped = Machine->State() == CpuState::Stopped;
        }
        // Every chunk, including the last, is reported to the schedule, which gives the time the
        // next chunk is due.
        const Clock::time_point due = Schedule.Ran(ran, Clock::now());
        if (step != SliceStep::Continue) {
            result = step == SliceStep::EndTrue;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (executed >= budget || now >= deadline)
            break;
        // While the CPU is Stopped, the loop sleeps a short pause; otherwise it waits for the
        // schedule's due time when ahead. Neither wait runs past the deadline.
        if (stopped) {
            std::this_thread::sleep_until(std::min(now + StoppedPause, deadline));
        } else if (due > now) {
            std::this_thread::sleep_until(std::min(due, deadline));
        }
    }
    Lock lock(Mutex);
    // The stop address applies only within this slice. Speed is measured over the whole slice,
    // waits included, and devices hear the final cycle count once per slice.
    Machine->SetStopAddress(std::nullopt);
    Measure(executed, Clock::now() - start);
    TellDevicesAdvanced();
    return result;
}

void SimulatorPlugin::ClearBreakpoints() {
    Lock lock(Mutex);
    Machine->ClearBreakpoints();
}

void SimulatorPlugin::SetBreakpoint(uint32_t address) {
    Lock lock(Mutex);
    if (const auto breakpoint = AddressOrNone(address))
        Machine->SetBreakpoint(*breakpoint);
}

void SimulatorPlugin::Reset() {
    Lock lock(Mutex);
    if (Busy())
        return;
    // Simulated time restarts from zero along with the machine, and a stop requested before the
    // reset is dropped.
    Machine->Reset();
    TimeOffset = 0;
    StopRequested = false;
    ErrorStatus = CORVID_SIM_ERROR_NONE;
    ErrorText.clear();
}

const char* SimulatorPlugin::GetErrorText() {
    Lock lock(Mutex);
    // The text is copied so the returned pointer stays valid until the next call, even if a later
    // load or run changes ErrorText.
    ErrorTextCopy = ErrorText;
    return ErrorTextCopy.c_str();
}

} // namespace corvid
