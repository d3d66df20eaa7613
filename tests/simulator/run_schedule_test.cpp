#include "simulator/run_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace corvid {
namespace {

using namespace std::chrono_literals;
using TTime = TRunSchedule::TTime;

// A run thread on a clock of its own: each slice waits when the schedule says so, runs
// chunks of a millisecond's cycles that take no time, sleeps until each chunk is due and ends
// at its deadline, as the simulator plug-in does. Returns the cycles per microsecond achieved.
double RunSlices(TRunSchedule& schedule, TTime& now, double megahertz,
                 std::chrono::microseconds slice, int slices) {
    const TTime begin = now;
    const auto chunk = static_cast<uint64_t>(megahertz * 1000);
    uint64_t cycles = 0;
    for (int count = 0; count < slices; ++count) {
        const TTime deadline = now + slice;
        now = std::max(now, std::min(schedule.BeginSlice(now, megahertz), deadline));
        for (;;) {
            cycles += chunk;
            const TTime due = schedule.Ran(chunk, now);
            if (now >= deadline)
                break;
            now = std::max(now, std::min(due, deadline));
            if (now >= deadline)
                break;
        }
        now += 200us; // the host's own work between slices
    }
    const double micros = std::chrono::duration<double, std::micro>(now - begin).count();
    return static_cast<double>(cycles) / micros;
}

// The limit holds over many slices of every length, short ones included: the cycles a slice
// runs ahead are waited for by the next.
TEST(RunSchedule, ALimitHoldsOverManySlicesOfEveryLength) {
    for (const auto slice : {1000us, 10'000us, 150'000us, 333'000us}) {
        for (const double megahertz : {0.5, 2.0, 8.0}) {
            SCOPED_TRACE(std::to_string(slice.count()) + " us slices at " +
                         std::to_string(megahertz) + " MHz");
            TRunSchedule schedule;
            TTime now{1h};
            const int slices = static_cast<int>(20s / slice);
            EXPECT_NEAR(RunSlices(schedule, now, megahertz, slice, slices), megahertz,
                        megahertz * 0.002);
        }
    }
}

// After a pause the run does not race to make up for the time it stood still, and a new limit
// starts its own schedule.
TEST(RunSchedule, APauseOrANewLimitStartsTheScheduleAfresh) {
    TRunSchedule schedule;
    TTime now{1h};
    RunSlices(schedule, now, 2.0, 10ms, 100);
    now += 5s;
    const TTime afterPause = now;
    EXPECT_EQ(schedule.BeginSlice(now, 2.0), afterPause);
    EXPECT_EQ(schedule.Ran(2000, now), afterPause + 1ms) << "due as from the pause's end";

    EXPECT_EQ(schedule.BeginSlice(now, 4.0), now);
    EXPECT_EQ(schedule.Ran(4000, now), now + 1ms);
    EXPECT_EQ(schedule.BeginSlice(now, 0), now) << "no limit: never a wait";
    EXPECT_EQ(schedule.Ran(1'000'000, now), now);
}

} // namespace
} // namespace corvid
