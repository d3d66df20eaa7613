#include "pseudo_terminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace corvid {

namespace {

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    if (!LinkPath.empty()) {
        std::error_code error;
        // Only our own link: someone may have put another file there meanwhile.
        if (std::filesystem::read_symlink(LinkPath, error) == Path)
            std::filesystem::remove(LinkPath, error);
    }
    if (Master >= 0)
        close(Master);
}

bool PseudoTerminal::Open() {
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (Master < 0) {
        Error = SystemError("no pseudo-terminal");
        return false;
    }
    if (grantpt(Master) != 0 || unlockpt(Master) != 0) {
        Error = SystemError("the pseudo-terminal cannot be unlocked");
        return false;
    }
    const char* name = ptsname(Master);
    if (!name) {
        Error = SystemError("the pseudo-terminal has no name");
        return false;
    }
    Path = name;
    // Raw, so that every byte passes as it is until the peer sets its own mode.
    termios settings{};
    if (tcgetattr(Master, &settings) == 0) {
        cfmakeraw(&settings);
        cfsetspeed(&settings, B9600);
        tcsetattr(Master, TCSANOW, &settings);
    }
    // Until its other end has been opened once, the terminal looks to the board like a line
    // with somebody on it; opened and closed here, it reads as hung up until a program opens
    // it, and the board powers up then.
    if (const int slave = open(Path.c_str(), O_RDWR | O_NOCTTY); slave >= 0)
        close(slave);
    return true;
}

bool PseudoTerminal::Link(const std::string& linkPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(linkPath, error);
    if (fs::exists(status)) {
        const bool dangling = fs::is_symlink(status) && !fs::exists(linkPath, error);
        if (!dangling) {
            Error = linkPath + " exists already; the board does not replace it";
            return false;
        }
        fs::remove(linkPath, error);
    }
    fs::create_symlink(Path, linkPath, error);
    if (error) {
        Error = "cannot make the link " + linkPath + ": " + error.message();
        return false;
    }
    LinkPath = linkPath;
    return true;
}

} // namespace corvid
