#pragma once

#include "foundation/notifier.h"
#include "platform/comm_port_driver.h"
#include "target/board_link.h"

#include <chrono>
#include <string>
#include <string_view>

namespace corvid {

class TCommForm;
class TPluginSettings;

// The evaluation board's serial port as the debugger uses it: "Comm 1" and "Comm 2" open the
// device that the settings name for them (the key "Configuration\Serial\COMn"), received bytes
// go to the board session, and the session's commands go out through it. The window calls
// Poll every PollInterval ms while the port is open: each poll reads what arrived and writes
// the queued bytes at the line's speed, so a board that reads slowly never holds the window. Queued
// bytes that make no progress for the driver's output time-out are dropped and the session hears of
// it.
class TBoardPort final : public TBoardLink {
public:
    TBoardPort(TPluginSettings& settings, TCommForm& comm);
    ~TBoardPort() override;
    TBoardPort(const TBoardPort&) = delete;
    TBoardPort& operator=(const TBoardPort&) = delete;

    static constexpr int PollInterval = 50;

    // Closes the port and opens the given one; Report says how it went.
    bool Connect(TComPortNumber port);
    void Disconnect();
    bool Connected() const { return Driver.Connected(); }
    // The port Connect opens (COM1 until another was chosen).
    TComPortNumber Port() const { return Driver.ComPort(); }
    TComPortBaudRate Speed() const { return Driver.Line().Speed; }
    // Takes effect at once on an open port.
    void SetSpeed(TComPortBaudRate speed);
    // The device of the chosen port; choosing another stores it, and an open port moves there.
    std::string DevicePath() const { return Driver.DevicePath(); }
    void SetDevicePath(const std::string& path);
    void Poll();

    // What the last Connect, Disconnect or lost port has to say, for the status line.
    std::string Report;
    // The port went away by itself (an adapter pulled out, the peer gone): Report says why.
    TNotifier<> Lost;

    void SendData(std::string_view bytes) override;
    size_t PendingBytes() const override { return Outgoing.size() - OutgoingSent; }
    std::chrono::milliseconds BufferedTime() const override;

private:
    TPluginSettings& Settings;
    TCommForm& Comm;
    TCommPortDriver Driver;
    std::string Outgoing;
    size_t OutgoingSent = 0;
    std::chrono::steady_clock::time_point LastProgress;
    // What the line may take now: filled at its speed, a burst at most.
    double Allowance = 0;
    std::chrono::steady_clock::time_point LastRefill;

    void WriteQueued();
    void DropQueued();
    double BytesPerSecond() const;
    size_t BurstBytes() const;

    static std::string Key(TComPortNumber port);
};

} // namespace corvid
