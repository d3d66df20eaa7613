#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace corvid {

// One direction of a serial line: how many bytes may move now at the line's speed, ten bits a
// byte (start bit, eight data bits, stop bit). A token bucket filled from the steady clock.
//
//   pacer.Refill(LineSpeed(terminal), Clock::now());
//   const size_t moved = write(terminal, data, std::min(size, pacer.Allowance()));
//   pacer.Spend(moved);
//   if (pacer.Allowance() == 0) wait pacer.UntilNextByte() before trying again
class LinePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Takes the line's speed in bits per second (0: unpaced) and adds what the time since the
    // last refill allows. An idle line saves up only a short burst: after a stall the line
    // does not catch up.
    void Refill(uint32_t bitsPerSecond, Clock::time_point now);
    // The bytes that may move now; unlimited on an unpaced line.
    size_t Allowance() const;
    void Spend(size_t bytes);
    // How long until the next byte may move; zero when one may already.
    std::chrono::nanoseconds UntilNextByte() const;

private:
    double BytesPerSecond = 0;
    double Saved = 0;
    Clock::time_point LastRefill{};
};

} // namespace corvid
