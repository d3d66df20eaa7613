/*
 * Turns the cycles run since Start into the wall-clock time they are due at the current megahertz
 * limit, and restarts the schedule when the limit changes or the run lags.
 */
#include "simulator/run_schedule.h"

namespace corvid {

TRunSchedule::TTime TRunSchedule::Due() const {
    // At 2 MHz, 1,000,000 cycles are due 0.5 s after Start.
    const std::chrono::duration<double> seconds(static_cast<double>(Cycles) / (Megahertz * 1e6));
    return Start + std::chrono::duration_cast<TTime::duration>(seconds);
}

TRunSchedule::TTime TRunSchedule::BeginSlice(TTime now, double megahertz) {
    const bool sameLimit = megahertz == Megahertz;
    Megahertz = megahertz;
    if (megahertz <= 0)
        return now;
    // A default Start means no slice has begun yet, so the schedule starts afresh.
    if (!sameLimit || Start == TTime{} || now - Due() > FallBehindLimit) {
        Start = now;
        Cycles = 0;
        return now;
    }
    const TTime due = Due();
    return due > now ? due : now;
}

TRunSchedule::TTime TRunSchedule::Ran(uint64_t cycles, TTime now) {
    if (Megahertz <= 0)
        return now;
    Cycles += cycles;
    return Due();
}

} // namespace corvid
