#include "line_pacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvid {

namespace {

constexpr double BitsPerByte = 10;
// An idle line saves up this many bytes, or what it carries in this long if that is more (at
// high speeds, so that the board need not wake for every few bytes).
constexpr double MinimumBurstBytes = 4;
constexpr double BurstSeconds = 0.002;

} // namespace

void LinePacer::Refill(uint32_t bitsPerSecond, Clock::time_point now) {
    const double rate = bitsPerSecond / BitsPerByte;
    const double burst = std::max(MinimumBurstBytes, std::floor(rate * BurstSeconds));
    if (LastRefill == Clock::time_point{}) {
        Saved = burst;
    } else {
        // The time since the last refill passed at the speed the line had then.
        const double elapsed = std::chrono::duration<double>(now - LastRefill).count();
        Saved = std::min(burst, Saved + std::max(elapsed, 0.0) * BytesPerSecond);
    }
    BytesPerSecond = rate;
    LastRefill = now;
}

size_t LinePacer::Allowance() const {
    if (BytesPerSecond <= 0)
        return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(std::floor(Saved));
}

void LinePacer::Spend(size_t bytes) {
    if (BytesPerSecond > 0)
        Saved = std::max(0.0, Saved - static_cast<double>(bytes));
}

std::chrono::nanoseconds LinePacer::UntilNextByte() const {
    if (BytesPerSecond <= 0 || Saved >= 1)
        return std::chrono::nanoseconds::zero();
    return std::chrono::nanoseconds(
        static_cast<int64_t>(std::ceil((1 - Saved) / BytesPerSecond * 1e9)));
}

} // namespace corvid
