// The pacing of one direction of the virtual board's serial line, on a clock the test moves.

#include "line_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace corvid {
namespace {

using namespace std::chrono_literals;
using Clock = LinePacer::Clock;

const Clock::time_point Start = Clock::time_point{} + 1h;

TEST(LinePacer, UnpacedLineLetsEverythingThrough) {
    LinePacer pacer;
    pacer.Refill(0, Start);
    pacer.Spend(100'000);
    EXPECT_EQ(std::numeric_limits<size_t>::max(), pacer.Allowance());
    EXPECT_EQ(0ns, pacer.UntilNextByte());
}

TEST(LinePacer, TenBitsAByteAndOnlyAShortBurstSaved) {
    struct Case {
        uint32_t BitsPerSecond;
        size_t Burst;            // what an idle line lets through at once
        Clock::duration PerByte; // the slot of one byte, ten bits
    };
    for (const Case& line :
         {Case{1200, 4, 8'333'334ns}, Case{9600, 4, 1'041'667ns}, Case{115200, 23, 86'806ns}}) {
        SCOPED_TRACE(line.BitsPerSecond);
        LinePacer pacer;
        pacer.Refill(line.BitsPerSecond, Start);
        EXPECT_EQ(line.Burst, pacer.Allowance());
        pacer.Spend(line.Burst);
        EXPECT_EQ(0u, pacer.Allowance());
        EXPECT_EQ(line.PerByte, pacer.UntilNextByte());

        // A byte's slot later one byte may go, and not before.
        pacer.Refill(line.BitsPerSecond, Start + line.PerByte - 2us);
        EXPECT_EQ(0u, pacer.Allowance());
        EXPECT_GT(pacer.UntilNextByte(), 0ns);
        pacer.Refill(line.BitsPerSecond, Start + line.PerByte);
        EXPECT_EQ(1u, pacer.Allowance());
        EXPECT_EQ(0ns, pacer.UntilNextByte());

        // After a long stall the line does not catch up.
        pacer.Refill(line.BitsPerSecond, Start + 10s);
        EXPECT_EQ(line.Burst, pacer.Allowance());
    }
}

TEST(LinePacer, ASpeedChangeTakesEffectFromThen) {
    LinePacer pacer;
    pacer.Refill(1200, Start);
    pacer.Spend(4);
    pacer.Refill(9600, Start + 1ms);
    EXPECT_EQ(0u, pacer.Allowance()); // the millisecond passed at 1200 baud: 0.12 of a byte
    pacer.Refill(9600, Start + 2ms);
    EXPECT_EQ(1u, pacer.Allowance());
}

} // namespace
} // namespace corvid
