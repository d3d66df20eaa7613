#pragma once

#include <chrono>
#include <cstdint>

namespace corvid {

// When the cycles of a speed-limited run are due on the wall clock. One schedule spans the run
// slices, so the cycles a slice runs ahead of its deadline are paid for at the start of the
// next one and a limit holds over time however short the slices are. After a pause (the run
// stopped, the host was busy) the schedule starts afresh instead of racing to catch up.
// The caller passes the time and sleeps; the schedule only does the arithmetic.
class TRunSchedule {
public:
    using TTime = std::chrono::steady_clock::time_point;

    // How far the run may fall behind before the schedule starts afresh.
    static constexpr std::chrono::milliseconds FallBehindLimit{50};

    // A slice begins at now with this limit (0 or less: none). Returns the time to wait for
    // before running: later than now while earlier slices ran ahead.
    TTime BeginSlice(TTime now, double megahertz);
    // The slice ran these cycles; returns when they are due (the caller sleeps until then,
    // or until its deadline when that comes first). Without a limit they are due at once.
    TTime Ran(uint64_t cycles, TTime now);

private:
    TTime Start{};
    uint64_t Cycles = 0; // run since Start
    double Megahertz = 0;

    TTime Due() const;
};

} // namespace corvid
