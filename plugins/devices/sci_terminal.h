#pragma once

#include "devices/device.h"
#include "devices/terminal_screen.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace corvid {

// A terminal on the SCI's serial line: it shows each byte the program transmits once the
// byte has left the SCI, and sends what the user types, pastes or sends from a file to the
// SCI's receiver, where the bytes arrive one frame time apart at the SCI's baud rate. With
// local echo on, it also shows what is sent. Nothing is sent while the terminal is detached,
// and a reset of the chip leaves the screen as it is, as a real terminal would; a text still
// being sent is dropped by a reset or a detach, as the chip drops what its line carried.
//
// Bytes to send wait here until the simulator can take them without the user-interface
// thread waiting for a run slice: at once while the simulator is stopped, after each slice
// while it runs. The SCI's receiver then paces them.
//
// Threads: transmitted bytes and the end of each run slice arrive on the simulator's thread;
// the rest is called from the user-interface thread.
class SciTerminal final : public Device {
public:
    // The most a paste or a file may send at once: an S19 file of all the memory fits.
    static constexpr size_t MaximumSend = 256 * 1024;

    explicit SciTerminal(HardwareLink link);

    // Keys: their bytes as they are.
    void Type(std::string_view bytes);
    // A pasted text or a text file, with each line end (CR LF, LF or CR) sent as the CR of the
    // Enter key, so that a monitor reading lines (an S19 file for "LOAD T") sees one line end
    // per line. Both return why nothing was sent, or an empty text.
    std::string SendText(std::string_view text);
    std::string SendFile(const std::filesystem::path& file);

    bool LocalEcho() const { return Echo; }
    void SetLocalEcho(bool on) { Echo = on; }
    void Clear();

    // What the terminal shows, and a count that changes whenever that text does.
    std::string Text() const;
    uint64_t Version() const;

private:
    uint16_t DataRegister() const;
    void Send(std::string_view bytes);
    void HandOver(size_t most);
    void WriteOutgoing(size_t most); // with Sending held
    void Show(uint8_t byte);
    void OnAttached() override;
    void OnReset() override;
    void OnRunning(bool running) override;
    void OnMemoryWritten(uint16_t address, uint8_t value) override;
    void OnSimulationAdvanced() override;
    void LoadOptions() override;
    void SaveOptions() const override;

    bool Echo = false;
    mutable std::mutex Mutex; // guards Screen and Changes
    TerminalScreen Screen;
    uint64_t Changes = 0;
    // Guards Outgoing, and is held while its bytes go to the simulator so that they keep their
    // order.
    std::mutex Sending;
    std::string Outgoing;
};

} // namespace corvid
