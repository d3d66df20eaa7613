#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace corvid::testing {

// A pseudo-terminal: the driver opens the slave's path, the test plays the board on the master.
// The test also holds the slave open from the start, to read the line settings the driver
// programs (the driver's exclusive mode keeps out later opens only).
class PseudoTerminal {
public:
    PseudoTerminal() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0)
            return;
        SlavePath = ptsname(Master);
        Slave = open(SlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        CloseMaster();
        if (Slave >= 0)
            close(Slave);
    }
    bool Ready() const { return Master >= 0 && Slave >= 0; }
    void CloseMaster() {
        if (Master >= 0)
            close(Master);
        Master = -1;
    }
    void Write(std::string_view bytes) const {
        ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the driver sent, waiting until count bytes have come (or a generous bound passed).
    std::string Read(size_t count) const {
        std::string bytes;
        pollfd watch{Master, POLLIN, 0};
        while (bytes.size() < count && poll(&watch, 1, 5000) == 1) {
            char chunk[256];
            const ssize_t got = read(Master, chunk, sizeof chunk);
            if (got <= 0)
                break;
            bytes.append(chunk, static_cast<size_t>(got));
        }
        return bytes;
    }
    termios SlaveSettings() const {
        termios settings{};
        tcgetattr(Slave, &settings);
        return settings;
    }

    int Master = -1;
    int Slave = -1;
    std::string SlavePath;
};

} // namespace corvid::testing
