#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// The ordinals of these enumerations are stored in form descriptions: keep their order.
enum TComPortNumber { pnCOM1, pnCOM2, pnCOM3, pnCOM4 };
enum TComPortBaudRate {
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200
};
enum TComPortDataBits { db5BITS, db6BITS, db7BITS, db8BITS };
// One and a half stop bits has no termios form: it is sent as two.
enum TComPortStopBits { sb1BITS, sb1HALFBITS, sb2BITS };
enum TComPortParity { ptNONE, ptODD, ptEVEN, ptMARK, ptSPACE };
enum TComPortHwHandshaking { hhNONE, hhRTSCTS };
enum TComPortSwHandshaking { shNONE, shXONXOFF };

// Bits per second; 0 for a value outside the enumeration.
uint32_t BaudRateValue(TComPortBaudRate rate);

// The line settings of a port, as one value.
struct TComPortLine {
    TComPortBaudRate Speed = br9600;
    TComPortDataBits DataBits = db8BITS;
    TComPortStopBits StopBits = sb1BITS;
    TComPortParity Parity = ptNONE;
    TComPortHwHandshaking HwHandshaking = hhNONE;
    TComPortSwHandshaking SwHandshaking = shNONE;
};

// "COM1" to "COM4".
std::string ComPortName(TComPortNumber port);
// Where COM n lives when the configuration says nothing: /dev/ttyS<n-1>.
std::string DefaultComPortPath(TComPortNumber port);
// The device path of a port number; the IDE reads it from its configuration store.
using TComPortPathLookup = std::function<std::string(TComPortNumber)>;

// One serial port of the host, moving bytes to and from an evaluation board.
//
//   TCommPortDriver port(pathFromConfiguration);
//   port.OnReceiveData = [](TCommPortDriver&, const uint8_t* data, int32_t size) { ... };
//   port.OnPortLost = [](TCommPortDriver&, const std::string& why) { statusLine(why); };
//   if (port.Connect()) port.SendString("R\r");
//   every PollingDelay ms: port.Poll();
//
// The driver has no thread and no timer: the owner's window thread calls Poll every
// ComPortPollingDelay ms, and every call (and every event) belongs to that one thread.
// The port is opened exclusively (flock), so a second program or driver cannot share it.
class TCommPortDriver {
public:
    using TReceiveDataEvent =
        std::function<void(TCommPortDriver& sender, const uint8_t* data, int32_t size)>;
    // The port went away under us (an adapter pulled out, the peer hung up): it is closed
    // already, and this is said once.
    using TPortLostEvent = std::function<void(TCommPortDriver& sender, const std::string& reason)>;

    explicit TCommPortDriver(TComPortPathLookup pathOf = DefaultComPortPath);
    ~TCommPortDriver();
    TCommPortDriver(const TCommPortDriver&) = delete;
    TCommPortDriver& operator=(const TCommPortDriver&) = delete;

    // Port number and receive buffer size change only while closed; line settings written
    // while open are programmed at once.
    TComPortNumber ComPort() const { return Port; }
    void SetComPort(TComPortNumber port);
    const TComPortLine& Line() const { return LineSettings; }
    void SetLine(const TComPortLine& line);
    void SetComPortSpeed(TComPortBaudRate speed);
    void SetComPortDataBits(TComPortDataBits bits);
    void SetComPortStopBits(TComPortStopBits bits);
    void SetComPortParity(TComPortParity parity);
    void SetComPortHwHandshaking(TComPortHwHandshaking handshaking);
    void SetComPortSwHandshaking(TComPortSwHandshaking handshaking);
    uint16_t ComPortInBufSize() const { return static_cast<uint16_t>(ReceiveBuffer.size()); }
    void SetComPortInBufSize(uint16_t size);
    uint16_t ComPortOutBufSize = 2048;
    // The owner's poll period in ms.
    uint16_t ComPortPollingDelay = 50;
    // Raise DTR while open (followed at the next ApplyCOMSettings).
    bool EnableDTROnOpen = true;
    // How long SendData waits without progress for room in the transmit queue, in ms.
    uint16_t OutputTimeout = 4000;

    TReceiveDataEvent OnReceiveData;
    TPortLostEvent OnPortLost;

    // True when the port is open afterwards. False, with the reason in LastError, when the
    // device cannot be opened, is in use, or refuses the line settings (then it stays closed).
    bool Connect();
    void Disconnect();
    bool Connected() const { return Handle >= 0; }
    const std::string& LastError() const { return Error; }
    // The device path Connect opens for ComPort.
    std::string DevicePath() const { return PathOf(Port); }

    // Programs the open port from the line settings and DTR, then discards both queues. False
    // when closed or when the device cannot take the settings (the speed is checked).
    bool ApplyCOMSettings();

    // Reads what has arrived and raises OnReceiveData with it (the buffer is reused by the
    // next poll: a handler copies what it keeps). A vanished device closes the port.
    void Poll();

    // Writes as much as the transmit queue takes, waiting for room at most OutputTimeout ms
    // without progress. The number of bytes written; minus that number when the time-out
    // struck or the port was lost; 0 when closed or size < 1.
    int32_t SendData(const void* data, int32_t size);
    // Writes what the transmit queue takes now, without waiting: the number of bytes written
    // (0 when the queue is full or the port closed), -1 when the port was lost.
    int32_t WriteAvailable(const void* data, int32_t size);
    // True when every byte went.
    bool SendByte(uint8_t value);
    bool SendString(std::string_view text);

    // ComPortOutBufSize less the bytes queued for output, never below 0; 65535 when closed.
    uint16_t OutFreeSpace() const;
    // Discards pending input and/or queued output.
    void FlushBuffers(bool inBuf, bool outBuf);
    // Raises or drops DTR; false when closed or the device has no modem lines.
    bool ToggleDTR(bool onOff);

private:
    TComPortPathLookup PathOf;
    TComPortNumber Port = pnCOM2;
    TComPortLine LineSettings;
    std::vector<uint8_t> ReceiveBuffer = std::vector<uint8_t>(2048);
    int Handle = -1;
    // "COM1 (/dev/ttyS0)": how messages name the port last opened.
    std::string PortLabel;
    std::string Error;

    bool WaitForRoom(int milliseconds);
    void Close();
    void Lose(const std::string& reason);
};

// The serial devices present, for a menu of ports: the links in serial/by-id, then ttyUSB*,
// ttyACM* and those ttyS* that have a UART behind them, each group in number order.
std::vector<std::string> SerialDevicesPresent(const std::string& deviceDirectory = "/dev");

} // namespace corvid
