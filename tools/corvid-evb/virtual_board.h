#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvid {

// What the terminal loop drives: bytes in from the terminal, bytes out to it, and E-clock
// cycles of time while a program runs. One thread.
class VirtualBoard {
public:
    virtual ~VirtualBoard() = default;

    virtual void Receive(std::string_view bytes) = 0;
    // True while a program runs and wants Advance called at the pace of its E clock.
    virtual bool NeedsClock() const = 0;
    virtual void Advance(uint64_t cycles) = 0;
    // The bytes the board sent since the last call.
    virtual std::string TakeOutput() = 0;
};

} // namespace corvid
