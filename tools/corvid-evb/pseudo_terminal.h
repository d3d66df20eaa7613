#pragma once

#include <string>

namespace corvid {

// The board's end of a pseudo-terminal, in raw mode and non-blocking; the other end (the
// path in SlavePath) is the board's serial line for a terminal or the IDE. An optional
// symbolic link names that path and goes with the terminal.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False, with the reason in Error, when no terminal can be had.
    bool Open();
    // Makes linkPath a symbolic link to the terminal. An existing file there is kept (false,
    // with the reason in Error), except a dangling link that an earlier board left behind.
    bool Link(const std::string& linkPath);

    int Descriptor() const { return Master; }
    const std::string& SlavePath() const { return Path; }
    std::string Error;

private:
    int Master = -1;
    std::string Path;
    std::string LinkPath;
};

} // namespace corvid
