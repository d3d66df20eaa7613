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
    if (PendingBytes() == 0)
        LastProgress = std::chrono::steady_clock::now();
    Outgoing += bytes;
    WriteQueued();
}

void TBoardPort::WriteQueued() {
    while (PendingBytes() > 0) {
        const int32_t written =
            Driver.WriteAvailable(Outgoing.data() + OutgoingSent,
                                  static_cast<int32_t>(std::min<size_t>(PendingBytes(), 65536)));
        if (written < 0)
            return; // the port is lost: OnPortLost has dropped the queue
        const auto now = std::chrono::steady_clock::now();
        if (written == 0) {
            if (now - LastProgress < std::chrono::milliseconds(Driver.OutputTimeout))
                return;
            const size_t unsent = PendingBytes();
            DropQueued();
            Comm.LinkStalled(unsent);
            return;
        }
        OutgoingSent += static_cast<size_t>(written);
        LastProgress = now;
    }
    DropQueued();
}

void TBoardPort::DropQueued() {
    Outgoing.clear();
    OutgoingSent = 0;
}

} // namespace corvid
