/*
 * Tests TCommPortDriver over a pseudo-terminal. The fixture maps every port number to the
 * terminal's slave path and collects received bytes, receive events and lost-port reasons from the
 * driver's callbacks. The master side acts as the peer. The fixture tests cover speeds, raw line
 * programming, byte transparency, the receive buffer size, the output time-out, flushing,
 * exclusive use, hang-ups and error texts. Free tests cover ProgramLine, port names and the order
 * SerialDevicesPresent gives device paths. Input reaches OnReceiveData through Poll, so tests
 * expecting input call PollUntil.
 */
#include "platform/comm_port_driver.h"

#include "platform/serial_line.h"
#include "support/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace corvid {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::PseudoTerminal;

class CommPortDriverTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs without a working
    // pseudo-terminal.
    void SetUp() override { ASSERT_TRUE(Terminal.Ready()); }

    // A driver whose every COM port is the pseudo-terminal.
    std::unique_ptr<TCommPortDriver> MakeDriver() {
        // The mapping ignores the port number, so every driver from MakeDriver opens the same
        // slave; ASecondUserOfThePortCannotConnect relies on this.
        auto driver = std::make_unique<TCommPortDriver>(
            [path = Terminal.SlavePath](TComPortNumber) { return path; });
        // Each delivery appends its bytes and counts one event, so tests can tell how many polls
        // delivered data.
        driver->OnReceiveData = [this](TCommPortDriver&, const uint8_t* data, int32_t size) {
            Received.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
            ++ReceiveEvents;
        };
        driver->OnPortLost = [this](TCommPortDriver&, const std::string& reason) {
            LostReasons.push_back(reason);
        };
        return driver;
    }

    // Polls as the window's timer would until count bytes have come (or a generous bound).
    void PollUntil(TCommPortDriver& driver, size_t count) {
        // At most 1000 tries with 5 ms pauses, ending as soon as count bytes have arrived. A test
        // expecting more than comes fails at its check instead of hanging.
        for (int tries = 0; tries < 1000 && Received.size() < count; ++tries) {
            driver.Poll();
            std::this_thread::sleep_for(5ms);
        }
    }

    PseudoTerminal Terminal;
    std::string Received;
    int ReceiveEvents = 0;
    std::vector<std::string> LostReasons;
};

TEST_F(CommPortDriverTest, ProgramsEverySpeedOfTheEnumeration) {
    auto driver = MakeDriver();
    ASSERT_TRUE(driver->Connect()) << driver->LastError();
    // Steps through the enumeration as integers, so every value from br110 to br115200 is tried in
    // turn.
    for (int rate = br110; rate <= br115200; ++rate) {
        const auto speed = static_cast<TComPortBaudRate>(rate);
        driver->SetComPortSpeed(speed);
        EXPECT_TRUE(driver->Connected());
        const uint32_t expected = BaudRateValue(speed);
        EXPECT_EQ(LineSpeed(Terminal.Slave), expected);
        const termios settings = Terminal.SlaveSettings();
        // Where StandardSpeed gives B0, the termios output speed is not compared, and only
        // LineSpeed is checked.
        if (StandardSpeed(expected) != B0) {
            EXPECT_EQ(cfgetospeed(&settings), StandardSpeed(expected)) << expected;
        }
    }
    EXPECT_EQ(BaudRateValue(br14400), 14400u);
    EXPECT_EQ(BaudRateValue(br56000), 56000u);
}

// The line flags as the device keeps them. A pseudo-terminal always reports eight data bits
// without parity, so the character size and parity enable are checked on the settings the
// driver builds (below) rather than read back here.
TEST_F(CommPortDriverTest, ConnectProgramsTheLineInRawMode) {
    struct Case {
        TComPortLine Line;
        tcflag_t ControlSet;
        tcflag_t ControlClear;
        tcflag_t InputSet;
        tcflag_t InputClear;
    };
    // Per case, the control and input flags that must be set and those that must be clear. One and
    // a half stop bits set CSTOPB just as two do. Mark parity sets CMSPAR and PARODD, space parity
    // CMSPAR alone. RTS/CTS clears IXON and IXOFF. XON/XOFF sets them but clears IXANY and
    // CRTSCTS.
    const Case cases[] = {
        {{br9600, db8BITS, sb1BITS, ptNONE, hhNONE, shNONE},
         CLOCAL | CREAD,
         CSTOPB | PARODD | CMSPAR | CRTSCTS,
         0,
         IXON | IXOFF},
        {{br9600, db7BITS, sb2BITS, ptODD, hhNONE, shNONE}, CSTOPB | PARODD, CMSPAR, 0, 0},
        {{br9600, db8BITS, sb1HALFBITS, ptEVEN, hhNONE, shNONE}, CSTOPB, PARODD | CMSPAR, 0, 0},
        {{br9600, db8BITS, sb1BITS, ptMARK, hhNONE, shNONE}, CMSPAR | PARODD, CSTOPB, 0, 0},
        {{br9600, db8BITS, sb1BITS, ptSPACE, hhNONE, shNONE}, CMSPAR, PARODD, 0, 0},
        {{br9600, db8BITS, sb1BITS, ptNONE, hhRTSCTS, shNONE}, CRTSCTS, 0, 0, IXON | IXOFF},
        {{br9600, db8BITS, sb1BITS, ptNONE, hhNONE, shXONXOFF}, 0, CRTSCTS, IXON | IXOFF, IXANY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "parity " << c.Line.Parity << " stop " << c.Line.StopBits << " hw "
                     << c.Line.HwHandshaking << " sw " << c.Line.SwHandshaking);
        auto driver = MakeDriver();
        driver->SetLine(c.Line);
        ASSERT_TRUE(driver->Connect()) << driver->LastError();
        const termios settings = Terminal.SlaveSettings();
        EXPECT_EQ(settings.c_cflag & c.ControlSet, c.ControlSet);
        EXPECT_EQ(settings.c_cflag & c.ControlClear, 0u);
        EXPECT_EQ(settings.c_iflag & c.InputSet, c.InputSet);
        EXPECT_EQ(settings.c_iflag & c.InputClear, 0u);
        // Raw mode: no line editing, echo, signal characters, output processing, CR/NL translation
        // or stripping, any of which would change or swallow bytes.
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
        EXPECT_EQ(settings.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        // 17 and 19 are the ASCII XON and XOFF characters used by software handshaking.
        EXPECT_EQ(settings.c_cc[VSTART], 17);
        EXPECT_EQ(settings.c_cc[VSTOP], 19);
    }
}

// Every case starts from CS8 with all parity bits set, so it shows ProgramLine clears what it does
// not want. For example, 5 bits without parity must leave only CS5 under the mask.
TEST(SerialLine, CharacterSizeAndParityFollowTheSettings) {
    struct Case {
        TComPortDataBits Bits;
        TComPortParity Parity;
        tcflag_t Expected;
    };
    const Case cases[] = {
        {db5BITS, ptNONE, CS5},
        {db6BITS, ptODD, CS6 | PARENB | PARODD},
        {db7BITS, ptEVEN, CS7 | PARENB},
        {db8BITS, ptMARK, CS8 | PARENB | PARODD | CMSPAR},
        {db7BITS, ptSPACE, CS7 | PARENB | CMSPAR},
    };
    for (const Case& c : cases) {
        termios settings{};
        settings.c_cflag = CS8 | PARENB | PARODD | CMSPAR; // what the device held before
        ProgramLine(settings, {br9600, c.Bits, sb1BITS, c.Parity, hhNONE, shNONE});
        EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR), c.Expected)
            << "bits " << c.Bits << " parity " << c.Parity;
    }
}

// All 256 byte values go out through SendData, which returns the full count, and come back through
// Poll unchanged.
TEST_F(CommPortDriverTest, EveryByteValuePassesBothWaysUnchanged) {
    auto driver = MakeDriver();
    ASSERT_TRUE(driver->Connect());
    std::string all;
    for (int value = 0; value < 256; ++value)
        all.push_back(static_cast<char>(value));

    EXPECT_EQ(driver->SendData(all.data(), static_cast<int32_t>(all.size())), 256);
    EXPECT_EQ(Terminal.Read(all.size()), all);

    Terminal.Write(all);
    PollUntil(*driver, all.size());
    EXPECT_EQ(Received, all);

    // SendByte and SendString arrive in order as one stream of 8 bytes.
    EXPECT_TRUE(driver->SendByte('R'));
    EXPECT_TRUE(driver->SendString("M 1000\r"));
    EXPECT_EQ(Terminal.Read(8), "RM 1000\r");
}

// The first Poll, with nothing waiting, must raise no event. Of the 10 bytes written, the first
// poll that gets data takes at most 4, so "0123" comes with one event. Later polls take the rest.
TEST_F(CommPortDriverTest, APollReadsAtMostTheReceiveBufferAndNothingRaisesNoEvent) {
    auto driver = MakeDriver();
    driver->SetComPortInBufSize(4);
    ASSERT_TRUE(driver->Connect());
    // The size set before Connect, 4, holds until the port closes.
    driver->SetComPortInBufSize(100); // ignored while open
    EXPECT_EQ(driver->ComPortInBufSize(), 4);

    driver->Poll();
    EXPECT_EQ(ReceiveEvents, 0);
    Terminal.Write("0123456789");
    // Stops after the first poll that delivers anything.
    PollUntil(*driver, 1);
    EXPECT_EQ(Received, "0123");
    EXPECT_EQ(ReceiveEvents, 1);
    PollUntil(*driver, 10);
    EXPECT_EQ(Received, "0123456789");
}

// No one reads the master, so the 1 MiB write stalls once the terminal's buffer is full and
// SendData gives up after OutputTimeout with a negative result.
TEST_F(CommPortDriverTest, SendDataGivesUpAfterTheOutputTimeoutWhenThePeerDoesNotRead) {
    auto driver = MakeDriver();
    driver->OutputTimeout = 100;
    ASSERT_TRUE(driver->Connect());
    const std::string flood(1 << 20, 'x');
    const int32_t result = driver->SendData(flood.data(), static_cast<int32_t>(flood.size()));
    EXPECT_LT(result, 0);
    EXPECT_GT(-result, 0);
    // A time-out does not lose the port: it stays connected and OnPortLost is not called.
    EXPECT_TRUE(driver->Connected());
    EXPECT_TRUE(LostReasons.empty());
}

// The time-out counts from the last progress, not from the start: a board that takes the bytes
// slowly but steadily, for longer than the time-out in all, gets every one of them.
TEST_F(CommPortDriverTest, APeerThatReadsSlowlyButSteadilyGetsEveryByte) {
    auto driver = MakeDriver();
    driver->OutputTimeout = 1000;
    ASSERT_TRUE(driver->Connect());
    // Far more than the pseudo-terminal buffers: the reader's pauses alone, one per chunk,
    // add up to more than the time-out.
    constexpr size_t Chunk = 4096;
    // Each read takes at most 4096 bytes, so 1 MiB needs at least 256 reads. Their 6 ms pauses
    // alone come to 1536 ms, over the time-out of 1000.
    constexpr auto Pause = 6ms;
    std::string data(1 << 20, '\0');
    // Repeating a to z makes a lost or misplaced byte show in the comparison.
    for (size_t index = 0; index < data.size(); ++index)
        data[index] = static_cast<char>('a' + index % 26);
    std::string received;
    // Atomic because the reader thread reads it while the sending thread sets it.
    std::atomic<bool> sending = true;
    std::thread reader([&] {
        pollfd watch{Terminal.Master, POLLIN, 0};
        std::vector<char> chunk(Chunk);
        // Until everything came, or the sender gave up and nothing more comes.
        while (received.size() < data.size()) {
            // The flag is read before polling, so the reader breaks only after a full 100 ms wait
            // begun once the sender had already returned.
            const bool finished = !sending;
            if (poll(&watch, 1, 100) != 1) {
                if (finished)
                    break;
                continue;
            }
            // Zero or an error ends the reader; it never retries.
            const ssize_t got = read(Terminal.Master, chunk.data(), chunk.size());
            if (got <= 0)
                break;
            received.append(chunk.data(), static_cast<size_t>(got));
            std::this_thread::sleep_for(Pause);
        }
    });
    const int32_t sent = driver->SendData(data.data(), static_cast<int32_t>(data.size()));
    sending = false;
    // Joining before the checks ensures the reader has finished writing received.
    reader.join();
    EXPECT_EQ(sent, static_cast<int32_t>(data.size()));
    EXPECT_TRUE(received == data) << "received " << received.size() << " bytes";
    EXPECT_TRUE(LostReasons.empty());
}

TEST_F(CommPortDriverTest, FlushBuffersDiscardsPendingInput) {
    auto driver = MakeDriver();
    ASSERT_TRUE(driver->Connect());
    Terminal.Write("stale");
    // With these arguments the driver discards "stale", which is waiting unread, so only "fresh"
    // arrives afterwards.
    driver->FlushBuffers(true, false);
    Terminal.Write("fresh");
    PollUntil(*driver, 5);
    EXPECT_EQ(Received, "fresh");
}

// Both drivers map to the same slave. The default port is COM2, hence the name in the message.
TEST_F(CommPortDriverTest, ASecondUserOfThePortCannotConnect) {
    auto first = MakeDriver();
    auto second = MakeDriver();
    ASSERT_TRUE(first->Connect());
    EXPECT_FALSE(second->Connect());
    EXPECT_FALSE(second->Connected());
    EXPECT_EQ(second->LastError(),
              "COM2 (" + Terminal.SlavePath + ") is in use by another program");
    // Disconnect frees the device, so the second driver can then connect.
    first->Disconnect();
    EXPECT_FALSE(first->Connected());
    EXPECT_TRUE(second->Connect()) << second->LastError();
}

// The peer closing a pseudo-terminal makes reads and writes fail with EIO; a line hung up
// (carrier lost, USB adapter pulled out) reads 0 bytes instead.
TEST_F(CommPortDriverTest, AHangUpClosesThePortOnceWithOneReport) {
    enum Cut { PeerCloses, LineHungUp };
    enum Noticed { ByPoll, BySend };
    struct Case {
        const char* Name;
        Cut How;
        Noticed By;
    };
    const Case cases[] = {{"peer closes, poll", PeerCloses, ByPoll},
                          {"peer closes, send", PeerCloses, BySend},
                          {"line hung up, poll", LineHungUp, ByPoll},
                          {"line hung up, send", LineHungUp, BySend}};
    // Each case uses a fresh pseudo-terminal, because closing the master or hanging up spoils it
    // for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PseudoTerminal terminal;
        ASSERT_TRUE(terminal.Ready());
        LostReasons.clear();
        TCommPortDriver driver([&](TComPortNumber) { return terminal.SlavePath; });
        driver.OnPortLost = [this](TCommPortDriver& sender, const std::string& reason) {
            // The driver must already count itself disconnected when it reports the loss.
            EXPECT_FALSE(sender.Connected());
            LostReasons.push_back(reason);
        };
        ASSERT_TRUE(driver.Connect());
        if (c.How == PeerCloses) {
            terminal.CloseMaster();
        } else if (ioctl(terminal.Slave, TIOCVHANGUP) != 0) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": hanging up a line takes CAP_SYS_ADMIN\n";
            continue;
        }
        // Five polls or sends after the cut, yet the checks below require exactly one report.
        for (int i = 0; i < 5; ++i) {
            if (c.By == ByPoll)
                driver.Poll();
            else
                EXPECT_FALSE(driver.SendString("R\r"));
        }
        EXPECT_FALSE(driver.Connected());
        ASSERT_EQ(LostReasons.size(), 1u);
        // rfind at position 0 checks only the prefix; the text after "is gone: " is not compared.
        EXPECT_EQ(LostReasons[0].rfind("COM2 (" + terminal.SlavePath + ") is gone: ", 0), 0u)
            << LostReasons[0];
        // After the loss, SendData returns 0, as it does on a port never opened.
        EXPECT_EQ(driver.SendData("R", 1), 0);
    }
}

// One past br115200 lies outside the enumeration. The failed Connect leaves the port free, so the
// same driver connects once br9600 is set.
TEST_F(CommPortDriverTest, ASpeedTheDeviceCannotRunAtFailsConnectAndLeavesThePortFree) {
    auto driver = MakeDriver();
    driver->SetComPortSpeed(static_cast<TComPortBaudRate>(br115200 + 1));
    EXPECT_FALSE(driver->Connect());
    EXPECT_FALSE(driver->Connected());
    EXPECT_EQ(driver->LastError(),
              "COM2 (" + Terminal.SlavePath + ") cannot run at the speed chosen");
    driver->SetComPortSpeed(br9600);
    EXPECT_TRUE(driver->Connect()) << driver->LastError();
}

TEST_F(CommPortDriverTest, ConnectFailsWithTheReasonWhenThePathIsNoSerialPort) {
    // mkdtemp replaces the X's in place and creates the directory, which holds the missing path
    // and a plain file.
    char name[] = "/tmp/corvid-serial-XXXXXX";
    const fs::path directory = mkdtemp(name);
    std::ofstream(directory / "plain-file") << "not a port";
    struct Case {
        std::string Path;
        std::string Error;
    };
    const Case cases[] = {
        {(directory / "missing").string(), ": No such file or directory"},
        {(directory / "plain-file").string(), " is not a serial port"},
    };
    for (const Case& c : cases) {
        TCommPortDriver driver([&](TComPortNumber) { return c.Path; });
        driver.SetComPort(pnCOM4);
        EXPECT_FALSE(driver.Connect());
        EXPECT_FALSE(driver.Connected());
        EXPECT_EQ(driver.LastError(), "COM4 (" + c.Path + ")" + c.Error);
    }
    fs::remove_all(directory);
}

// The default COM2 maps to a path that does not exist, so the first Connect fails. Only COM4 leads
// to the terminal.
TEST_F(CommPortDriverTest, ThePortNumberChoosesTheDeviceAndStaysWhileOpen) {
    TCommPortDriver driver([this](TComPortNumber port) {
        return port == pnCOM4 ? Terminal.SlavePath : "/nonexistent/tty";
    });
    EXPECT_EQ(driver.ComPort(), pnCOM2);
    EXPECT_FALSE(driver.Connect());
    driver.SetComPort(pnCOM4);
    ASSERT_TRUE(driver.Connect());
    // While open, a new port number is not taken up: ComPort and DevicePath stay those of COM4.
    driver.SetComPort(pnCOM1);
    EXPECT_EQ(driver.ComPort(), pnCOM4);
    EXPECT_EQ(driver.DevicePath(), Terminal.SlavePath);
}

// A closed port reports 65535 bytes free, sends nothing and refuses DTR. An open port sends
// nothing for a zero length and reports no more free space than ComPortOutBufSize.
TEST_F(CommPortDriverTest, ClosedPortsSendNothingAndReportAllSpaceFree) {
    auto driver = MakeDriver();
    EXPECT_EQ(driver->OutFreeSpace(), 65535);
    EXPECT_EQ(driver->SendData("R", 1), 0);
    EXPECT_FALSE(driver->ToggleDTR(true));
    ASSERT_TRUE(driver->Connect());
    EXPECT_EQ(driver->SendData("R", 0), 0);
    EXPECT_LE(driver->OutFreeSpace(), driver->ComPortOutBufSize);
    EXPECT_EQ(Terminal.Read(0), "");
}

TEST(ComPortNames, NameAndDefaultDevice) {
    EXPECT_EQ(ComPortName(pnCOM1), "COM1");
    EXPECT_EQ(ComPortName(pnCOM4), "COM4");
    // COM n maps to /dev/ttyS with n minus 1.
    EXPECT_EQ(DefaultComPortPath(pnCOM1), "/dev/ttyS0");
    EXPECT_EQ(DefaultComPortPath(pnCOM4), "/dev/ttyS3");
}

// Expected order: the by-id links sorted by name, then ttyUSB adapters by number, then ttyACM.
// FTDI_A precedes FTDI_B though it leads to ttyUSB10, and ttyUSB2 precedes ttyUSB10 though text
// order would put 10 first. A directory that does not exist gives an empty list.
TEST(SerialDevices, LinksByIdThenNumberedAdaptersThenRealUarts) {
    char name[] = "/tmp/corvid-dev-XXXXXX";
    const fs::path dev = mkdtemp(name);
    fs::create_directories(dev / "serial/by-id");
    // ttyUSBx, ttyS0, tty0 and ttyS are plain files that must not appear in the result.
    for (const char* file : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyUSBx", "ttyS0", "tty0", "ttyS"})
        std::ofstream(dev / file) << "";
    // Relative targets resolve from serial/by-id back to files in the directory. The result lists
    // the link paths, and their targets again under their own names.
    fs::create_symlink("../../ttyUSB2", dev / "serial/by-id/usb-FTDI_B-if00-port0");
    fs::create_symlink("../../ttyUSB10", dev / "serial/by-id/usb-FTDI_A-if00-port0");
    // A pseudo-terminal is no UART: a ttyS that leads to one is left out.
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Ready());
    // This ttyS1 leads to the pseudo-terminal and must be absent from the result.
    fs::create_symlink(terminal.SlavePath, dev / "ttyS1");

    const std::vector<std::string> expected = {
        (dev / "serial/by-id/usb-FTDI_A-if00-port0").string(),
        (dev / "serial/by-id/usb-FTDI_B-if00-port0").string(),
        (dev / "ttyUSB2").string(),
        (dev / "ttyUSB10").string(),
        (dev / "ttyACM0").string(),
    };
    EXPECT_EQ(SerialDevicesPresent(dev.string()), expected);
    EXPECT_TRUE(SerialDevicesPresent((dev / "missing").string()).empty());
    fs::remove_all(dev);
}

} // namespace
} // namespace corvid
