#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvid {

// What the terminal loop drives: bytes in from the terminal, bytes out to it, and E-clock
// cycles of time while the board wants them. One thread.
class VirtualBoard {
public:
    virtual ~VirtualBoard() = default;

    virtual void Receive(std::string_view bytes) = 0;
    // True while the board wants Advance called at the pace of its E clock (a program runs, or
    // the monitor waits).
    virtual bool NeedsClock() const = 0;
    virtual void Advance(uint64_t cycles) = 0;
    // The bytes the board sent since the last call.
    virtual std::string TakeOutput() = 0;
    // Everything TakeOutput handed out has left the line: a board that waits for its output to
    // be sent before it goes on (or reads the terminal again) goes on now.
    virtual void OutputDrained() = 0;
};

} // namespace corvid
