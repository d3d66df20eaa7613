#include "devices/sci_terminal.h"

#include "simulator/register_map.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace corvid {

namespace {

using Lock = std::lock_guard<std::mutex>;

constexpr size_t Everything = std::numeric_limits<size_t>::max();
// What the user-interface thread hands over itself during a run: a key's bytes go at once, a
// paste waits for the end of the slice instead of waiting for the simulator byte by byte.
constexpr size_t KeyBytes = 16;

std::string LineEndsAsReturns(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            bytes += '\r';
        } else {
            bytes += text[i];
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    return bytes;
}

} // namespace

SciTerminal::SciTerminal(HardwareLink link)
    : Device(link, "SCI Terminal",
             "A terminal on the serial line: shows what the program sends, sends what you type") {}

void SciTerminal::LoadOptions() {
    Echo = Link().ReadInteger(Key("Local Echo"), 0) != 0;
}

void SciTerminal::SaveOptions() const {
    Link().WriteInteger(Key("Local Echo"), Echo ? 1 : 0);
}

uint16_t SciTerminal::DataRegister() const {
    return RegisterAddress(Reg::SCDR);
}

// Watching SCDR tells of each byte the SCI has transmitted. What waited for an earlier
// attachment is not sent to this one.
void SciTerminal::OnAttached() {
    {
        Lock lock(Sending);
        Outgoing.clear();
    }
    Link().WatchWrites(DataRegister());
}

void SciTerminal::OnReset() {
    Lock lock(Sending);
    Outgoing.clear();
}

void SciTerminal::OnRunning(bool running) {
    if (!running)
        HandOver(Everything);
}

void SciTerminal::OnMemoryWritten(uint16_t address, uint8_t value) {
    if (address != DataRegister())
        return;
    Show(value);
    RefreshView();
}

// The simulator's thread holds the simulator here: waiting for a user-interface thread that
// waits for the simulator would never end, so the bytes then wait for the next slice.
void SciTerminal::OnSimulationAdvanced() {
    std::unique_lock<std::mutex> lock(Sending, std::try_to_lock);
    if (lock.owns_lock())
        WriteOutgoing(Everything);
}

void SciTerminal::Type(std::string_view bytes) {
    if (IsAttached())
        Send(bytes);
}

std::string SciTerminal::SendText(std::string_view text) {
    if (!IsAttached())
        return "The terminal is not attached: nothing was sent";
    const std::string bytes = LineEndsAsReturns(text);
    if (bytes.size() > MaximumSend)
        return "Too much to send at once: " + std::to_string(bytes.size()) + " bytes (at most " +
               std::to_string(MaximumSend) + ")";
    Send(bytes);
    return {};
}

std::string SciTerminal::SendFile(const std::filesystem::path& file) {
    // A pipe or a device would never end, and reading it would hang the window.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return "Cannot read " + file.string() + ": " + (error ? error.message() : "not a file");
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return "Cannot read " + file.string() + ": " + error.message();
    if (size > MaximumSend)
        return file.string() + " is too large to send: " + std::to_string(size) +
               " bytes (at most " + std::to_string(MaximumSend) + ")";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "Cannot read " + file.string() + ": " + std::strerror(errno);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad())
        return "Cannot read " + file.string();
    return SendText(text);
}

// A write from an attached device to SCDR sends the byte down the line to the SCI.
void SciTerminal::Send(std::string_view bytes) {
    if (bytes.empty())
        return;
    {
        Lock lock(Sending);
        Outgoing.append(bytes);
    }
    if (Echo) {
        for (char byte : bytes)
            Show(static_cast<uint8_t>(byte));
    }
    RefreshView();
    HandOver(State() == DeviceState::Running ? KeyBytes : Everything);
}

void SciTerminal::HandOver(size_t most) {
    Lock lock(Sending);
    WriteOutgoing(most);
}

void SciTerminal::WriteOutgoing(size_t most) {
    if (!IsAttached()) {
        Outgoing.clear();
        return;
    }
    const size_t count = std::min(most, Outgoing.size());
    for (size_t i = 0; i < count; ++i)
        Link().WriteByte(DataRegister(), static_cast<uint8_t>(Outgoing[i]));
    Outgoing.erase(0, count);
}

void SciTerminal::Clear() {
    {
        Lock lock(Mutex);
        Screen.Clear();
        ++Changes;
    }
    RefreshView();
}

void SciTerminal::Show(uint8_t byte) {
    Lock lock(Mutex);
    Screen.Feed(byte);
    ++Changes;
}

std::string SciTerminal::Text() const {
    Lock lock(Mutex);
    return Screen.Text();
}

uint64_t SciTerminal::Version() const {
    Lock lock(Mutex);
    return Changes;
}

} // namespace corvid
