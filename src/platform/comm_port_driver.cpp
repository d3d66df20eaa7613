/*
 * Drives one POSIX serial device without threads. Connect resolves the port's path, opens it
 * non-blocking, locks it and makes it exclusive, then programs it through ApplyCOMSettings. Poll
 * and the send methods then use Handle, which is -1 while closed. Any hard I/O failure goes
 * through Lose, which records the reason in Error, closes the port and raises OnPortLost.
 * SerialDevicesPresent separately lists the candidate devices from a device directory.
 */
#include "platform/comm_port_driver.h"

#include "platform/serial_line.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace corvid {
namespace {

using Clock = std::chrono::steady_clock;

// This table is indexed by the TComPortBaudRate ordinal, so its order must follow the enumeration:
// index 0 is 110 and index 12 is 115200.
constexpr uint32_t BaudRates[] = {110,   300,   600,   1200,  2400,  4800,  9600,
                                  14400, 19200, 38400, 56000, 57600, 115200};

// A UART clocked from a crystal that does not divide down exactly is still in step with its
// peer within this fraction of the rate.
bool CloseEnough(uint32_t actual, uint32_t wanted) {
    // The rate must be within 1/50 of the wanted one. For 9600 wanted and 9615 actual, 15*50=750
    // <= 9600 passes; an actual of 0 never passes.
    const uint32_t difference = actual > wanted ? actual - wanted : wanted - actual;
    return actual != 0 && difference * 50 <= wanted;
}

// These errors mean "try again" on a non-blocking descriptor or after a signal, never that the
// port was lost.
bool Transient(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

int MillisecondsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

uint32_t BaudRateValue(TComPortBaudRate rate) {
    const auto index = static_cast<size_t>(rate);
    return index < std::size(BaudRates) ? BaudRates[index] : 0;
}

std::string ComPortName(TComPortNumber port) {
    // The ordinal is 0-based, so pnCOM1 gives "COM1".
    return "COM" + std::to_string(port + 1);
}

std::string DefaultComPortPath(TComPortNumber port) {
    return "/dev/ttyS" + std::to_string(static_cast<int>(port));
}

TCommPortDriver::TCommPortDriver(TComPortPathLookup pathOf) : PathOf(std::move(pathOf)) {}

TCommPortDriver::~TCommPortDriver() {
    Close();
}

void TCommPortDriver::SetComPort(TComPortNumber port) {
    // A change while connected is ignored, not deferred; Disconnect first.
    if (!Connected())
        Port = port;
}

void TCommPortDriver::SetComPortInBufSize(uint16_t size) {
    if (!Connected())
        ReceiveBuffer.resize(std::max<uint16_t>(size, 1));
}

void TCommPortDriver::SetLine(const TComPortLine& line) {
    // Each setter stores the value first. While closed, ApplyCOMSettings returns false and the
    // values wait for the next Connect.
    LineSettings = line;
    ApplyCOMSettings();
}

void TCommPortDriver::SetComPortSpeed(TComPortBaudRate speed) {
    LineSettings.Speed = speed;
    ApplyCOMSettings();
}

void TCommPortDriver::SetComPortDataBits(TComPortDataBits bits) {
    LineSettings.DataBits = bits;
    ApplyCOMSettings();
}

void TCommPortDriver::SetComPortStopBits(TComPortStopBits bits) {
    LineSettings.StopBits = bits;
    ApplyCOMSettings();
}

void TCommPortDriver::SetComPortParity(TComPortParity parity) {
    LineSettings.Parity = parity;
    ApplyCOMSettings();
}

void TCommPortDriver::SetComPortHwHandshaking(TComPortHwHandshaking handshaking) {
    LineSettings.HwHandshaking = handshaking;
    ApplyCOMSettings();
}

void TCommPortDriver::SetComPortSwHandshaking(TComPortSwHandshaking handshaking) {
    LineSettings.SwHandshaking = handshaking;
    ApplyCOMSettings();
}

bool TCommPortDriver::Connect() {
    if (Connected())
        return true;
    const std::string path = PathOf(Port);
    PortLabel = ComPortName(Port) + " (" + path + ")";
    // O_NONBLOCK keeps open, read and write from blocking; O_NOCTTY keeps the device from becoming
    // the controlling terminal.
    const int handle = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        Error = PortLabel + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a lock held elsewhere fail at once. Until Handle is assigned, each failure
    // path must close the descriptor itself.
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        Error = PortLabel + " is in use by another program";
        close(handle);
        return false;
    }
    if (!isatty(handle)) {
        Error = PortLabel + " is not a serial port";
        close(handle);
        return false;
    }
    // Also keeps out programs that open the device without taking the lock.
    ioctl(handle, TIOCEXCL);
    // Handle is assigned before ApplyCOMSettings because that method does nothing unless
    // Connected. On failure, Close releases the port while Error keeps the reason.
    Handle = handle;
    if (!ApplyCOMSettings()) {
        Close();
        return false;
    }
    Error.clear();
    return true;
}

void TCommPortDriver::Disconnect() {
    Close();
}

void TCommPortDriver::Close() {
    if (!Connected())
        return;
    // Handle becomes -1 last, so a second Close, such as the destructor's after Disconnect,
    // returns early.
    ioctl(Handle, TIOCNXCL);
    close(Handle);
    Handle = -1;
}

void TCommPortDriver::Lose(const std::string& reason) {
    // Error is set before Close, and Close leaves it alone. Because Poll returns early once
    // closed, the handler runs once and sees Connected false.
    Error = PortLabel + " is gone: " + reason;
    Close();
    if (OnPortLost)
        OnPortLost(*this, Error);
}

bool TCommPortDriver::ApplyCOMSettings() {
    if (!Connected())
        return false;
    const uint32_t rate = BaudRateValue(LineSettings.Speed);
    if (rate == 0) {
        Error = PortLabel + " cannot run at the speed chosen";
        return false;
    }
    // The current attributes are read first, so fields that ProgramLine leaves alone keep their
    // device values.
    termios settings{};
    if (tcgetattr(Handle, &settings) != 0) {
        Error = PortLabel + ": " + std::strerror(errno);
        return false;
    }
    ProgramLine(settings, LineSettings);
    const speed_t standard = StandardSpeed(rate);
    if (standard != B0) {
        cfsetispeed(&settings, standard);
        cfsetospeed(&settings, standard);
    }
    // The custom speed is tried only after tcsetattr succeeded and only when StandardSpeed gave
    // B0. The speed read back must still pass CloseEnough.
    const bool programmed = tcsetattr(Handle, TCSANOW, &settings) == 0 &&
                            (standard != B0 || SetCustomSpeed(Handle, rate));
    if (!programmed || !CloseEnough(LineSpeed(Handle), rate)) {
        Error = PortLabel + " cannot run at " + std::to_string(rate) + " baud";
        return false;
    }
    // Devices without modem lines (pseudo-terminals) simply have no DTR to set.
    ToggleDTR(EnableDTROnOpen);
    // Bytes queued under the old settings are discarded so that nothing sent or received at the
    // old speed is delivered.
    FlushBuffers(true, true);
    return true;
}

void TCommPortDriver::Poll() {
    if (!Connected())
        return;
    // There is one read per call, so at most ComPortInBufSize bytes reach the handler per poll. A
    // transient error simply waits for the next poll.
    const ssize_t count = read(Handle, ReceiveBuffer.data(), ReceiveBuffer.size());
    if (count > 0) {
        if (OnReceiveData)
            OnReceiveData(*this, ReceiveBuffer.data(), static_cast<int32_t>(count));
    } else if (count == 0) {
        Lose("the line was hung up");
    } else if (!Transient(errno)) {
        Lose(std::strerror(errno));
    }
}

int32_t TCommPortDriver::SendData(const void* data, int32_t size) {
    if (!Connected() || size < 1)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t sent = 0;
    Clock::time_point lastProgress = Clock::now();
    // The time-out runs from the last write that made progress, not from the start, so a long
    // transfer at a slow rate completes as long as bytes keep moving.
    while (sent < size) {
        const ssize_t count = write(Handle, bytes + sent, static_cast<size_t>(size - sent));
        if (count > 0) {
            sent += static_cast<int32_t>(count);
            lastProgress = Clock::now();
            continue;
        }
        if (count < 0 && !Transient(errno)) {
            Lose(std::strerror(errno));
            // The negative count tells the caller how far it got. When nothing was sent before the
            // failure, the result is 0.
            return -sent;
        }
        // With OutputTimeout 4000 and 1500 ms since the last progress, this waits for room at most
        // 2500 ms.
        const int timeLeft = OutputTimeout - MillisecondsSince(lastProgress);
        if (timeLeft <= 0 || !WaitForRoom(timeLeft))
            return -sent;
    }
    return sent;
}

int32_t TCommPortDriver::WriteAvailable(const void* data, int32_t size) {
    if (!Connected() || size < 1)
        return 0;
    const ssize_t count = write(Handle, data, static_cast<size_t>(size));
    // A partial write is returned as is; the caller sends the rest later.
    if (count >= 0)
        return static_cast<int32_t>(count);
    if (Transient(errno))
        return 0;
    Lose(std::strerror(errno));
    return -1;
}

bool TCommPortDriver::WaitForRoom(int milliseconds) {
    pollfd watch{Handle, POLLOUT, 0};
    const int ready = poll(&watch, 1, milliseconds);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return false;
    // A hang-up or error on the descriptor loses the port, so SendData returns the negative count
    // at once.
    if (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        Lose("the line was hung up");
        return false;
    }
    return true;
}

bool TCommPortDriver::SendByte(uint8_t value) {
    return SendData(&value, 1) == 1;
}

bool TCommPortDriver::SendString(std::string_view text) {
    return text.empty() || SendData(text.data(), static_cast<int32_t>(text.size())) ==
                               static_cast<int32_t>(text.size());
}

uint16_t TCommPortDriver::OutFreeSpace() const {
    if (!Connected())
        return 65535;
    int queued = 0;
    // When the queue length cannot be read, the queue counts as empty. The clamp turns, for
    // example, 2048-3000 into 0.
    if (ioctl(Handle, TIOCOUTQ, &queued) != 0)
        queued = 0;
    return static_cast<uint16_t>(std::clamp<int>(ComPortOutBufSize - queued, 0, 65535));
}

void TCommPortDriver::FlushBuffers(bool inBuf, bool outBuf) {
    if (!Connected() || !(inBuf || outBuf))
        return;
    tcflush(Handle, inBuf && outBuf ? TCIOFLUSH : inBuf ? TCIFLUSH : TCOFLUSH);
}

bool TCommPortDriver::ToggleDTR(bool onOff) {
    int line = TIOCM_DTR;
    // TIOCMBIS raises and TIOCMBIC drops only the DTR bit given in line.
    return Connected() && ioctl(Handle, onOff ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool HasUart(const std::string& path) {
    const int handle = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    serial_struct info{};
    // A ttyS node whose driver reports PORT_UNKNOWN has no UART behind it. A node that cannot be
    // opened or queried is left out too.
    const bool known = ioctl(handle, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    close(handle);
    return known;
}

// The devices named prefix followed by a number, in number order.
std::vector<std::string> NumberedDevices(const std::string& directory, const std::string& prefix) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string number = name.substr(prefix.size());
        // Capping the number at 9 digits keeps stoul within range, so it cannot throw.
        if (number.size() > 9 || !std::all_of(number.begin(), number.end(), IsDigit))
            continue;
        found.emplace_back(std::stoul(number), entry.path().string());
    }
    // Sorting pairs orders by number before path, so ttyUSB2 comes before ttyUSB10.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

} // namespace

std::vector<std::string> SerialDevicesPresent(const std::string& deviceDirectory) {
    std::vector<std::string> devices;
    std::error_code error;
    // The error_code overload makes a missing directory yield no entries instead of throwing. The
    // by-id links are sorted by their path text.
    for (const auto& entry : fs::directory_iterator(deviceDirectory + "/serial/by-id", error))
        devices.push_back(entry.path().string());
    std::sort(devices.begin(), devices.end());
    for (const char* prefix : {"ttyUSB", "ttyACM"})
        for (std::string& path : NumberedDevices(deviceDirectory, prefix))
            devices.push_back(std::move(path));
    for (std::string& path : NumberedDevices(deviceDirectory, "ttyS"))
        if (HasUart(path))
            devices.push_back(std::move(path));
    return devices;
}

} // namespace corvid
