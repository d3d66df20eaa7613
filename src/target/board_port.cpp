#include "target/board_port.h"

#include "target/comm_form.h"
#include "target/plugin_settings.h"

#include <algorithm>

namespace corvid {

TBoardPort::TBoardPort(TPluginSettings& settings, TCommForm& comm)
    : Settings(settings), Comm(comm), Driver([this](TComPortNumber port) {
          return Settings.GetString(Key(port), DefaultComPortPath(port));
      }) {
    Driver.SetComPort(pnCOM1);
    Driver.OnReceiveData = [this](TCommPortDriver&, const uint8_t* data, int32_t size) {
        Comm.ReceiveData(
            std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(size)));
    };
    Driver.OnPortLost = [this](TCommPortDriver&, const std::string& reason) {
        DropQueued();
        Comm.SetLink(nullptr);
        Report = reason;
        Lost.Notify();
    };
}

TBoardPort::~TBoardPort() {
    Comm.SetLink(nullptr);
}

std::string TBoardPort::Key(TComPortNumber port) {
    return "Configuration\\Serial\\" + ComPortName(port);
}

bool TBoardPort::Connect(TComPortNumber port) {
    Disconnect();
    Driver.SetComPort(port);
    if (!Driver.Connect()) {
        Report = "Cannot Connect: " + Driver.LastError();
        return false;
    }
    Comm.SetLink(this);
    Report = "Connected To " + ComPortName(port) + " (" + DevicePath() + ")";
    return true;
}

void TBoardPort::Disconnect() {
    if (!Driver.Connected())
        return;
    Comm.SetLink(nullptr);
    DropQueued();
    Driver.Disconnect();
    Report = "Disconnected From " + ComPortName(Port());
}

void TBoardPort::SetSpeed(TComPortBaudRate speed) {
    Driver.SetComPortSpeed(speed);
}

void TBoardPort::SetDevicePath(const std::string& path) {
    Settings.SetString(Key(Port()), path);
    if (Driver.Connected())
        Connect(Port());
}

void TBoardPort::Poll() {
    if (!Driver.Connected())
        return;
    WriteQueued();
    Driver.Poll();
    Comm.Tick();
}

void TBoardPort::SendData(std::string_view bytes) {
    if (!Driver.Connected() || bytes.empty())
        return;
    // An idle line has saved up a burst at most (WriteQueued refills by the time passed).
    if (PendingBytes() == 0)
        LastProgress = std::chrono::steady_clock::now();
    Outgoing += bytes;
    WriteQueued();
}

double TBoardPort::BytesPerSecond() const {
    return std::max<double>(BaudRateValue(Driver.Line().Speed), 10) / 10;
}

size_t TBoardPort::BurstBytes() const {
    return std::max<size_t>(256, static_cast<size_t>(BytesPerSecond() / 10));
}

// Bytes are handed to the system no faster than the line moves them (a burst ahead at most), as
// a UART would take them: the system's buffers then never hold more than a moment's worth, so a
// board that stops reading is noticed, and a reply is not awaited while seconds of a download
// still wait in a buffer.
void TBoardPort::WriteQueued() {
    const auto now = std::chrono::steady_clock::now();
    Allowance = std::min(Allowance + std::chrono::duration<double>(now - LastRefill).count() *
                                         BytesPerSecond(),
                         static_cast<double>(BurstBytes()));
    LastRefill = now;
    while (PendingBytes() > 0 && Allowance >= 1) {
        const size_t size = std::min(PendingBytes(), static_cast<size_t>(Allowance));
        const int32_t written =
            Driver.WriteAvailable(Outgoing.data() + OutgoingSent, static_cast<int32_t>(size));
        if (written < 0)
            return; // the port is lost: OnPortLost has dropped the queue
        if (written == 0)
            break;
        OutgoingSent += static_cast<size_t>(written);
        Allowance -= written;
        LastProgress = now;
    }
    if (PendingBytes() == 0) {
        DropQueued();
        return;
    }
    if (now - LastProgress < std::chrono::milliseconds(Driver.OutputTimeout) + BufferedTime())
        return;
    const size_t unsent = PendingBytes();
    DropQueued();
    Comm.LinkStalled(unsent);
}

std::chrono::milliseconds TBoardPort::BufferedTime() const {
    return std::chrono::milliseconds(
        static_cast<int64_t>(2.0 * static_cast<double>(BurstBytes()) * 1000 / BytesPerSecond()));
}

void TBoardPort::DropQueued() {
    Outgoing.clear();
    OutgoingSent = 0;
}

} // namespace corvid
