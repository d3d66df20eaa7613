#include "target/board_port.h"

#include "target/comm_form.h"
#include "target/plugin_settings.h"

#include <chrono>
#include <thread>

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
    if (Driver.Connected())
        Driver.Poll();
}

void TBoardPort::SendData(std::string_view bytes) {
    Driver.SendData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TBoardPort::Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace corvid
