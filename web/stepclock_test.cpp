#include "stepclock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Steps run over `seconds` of callbacks every `interval_ms`.
int32_t steps_over(StepClock &clock, double interval_ms, double seconds, double start_ms = 0)
{
    int32_t steps = 0;
    const auto callbacks = static_cast<int>(std::lround(seconds * 1000 / interval_ms));
    for (int i = 0; i <= callbacks; ++i)
        steps += stepclock_due(&clock, start_ms + i * interval_ms);
    return steps;
}

TEST(StepClock, HoldsFiftyStepsASecondAtAnyRefreshRate)
{
    // 60, 75, 120 and 144 Hz displays, a 30 Hz one that needs two steps per
    // callback, and callbacks right on the period.
    for (const double hz : {60.0, 75.0, 120.0, 144.0, 30.0, 50.0}) {
        SCOPED_TRACE(hz);
        StepClock clock = stepclock_make(20, 4);
        const int32_t steps = steps_over(clock, 1000 / hz, 10);
        EXPECT_GE(steps, 500);
        EXPECT_LE(steps, 501);
    }
}

TEST(StepClock, AStallRunsAFewStepsAndDropsTheRest)
{
    StepClock clock = stepclock_make(20, 4);
    EXPECT_EQ(stepclock_due(&clock, 1000), 1); // the first reading steps at once
    EXPECT_EQ(stepclock_due(&clock, 1019), 0);
    EXPECT_EQ(stepclock_due(&clock, 1900), 4); // 44 steps owed, 4 run
    EXPECT_EQ(stepclock_due(&clock, 1915), 0); // nothing of the stall is left owed
    EXPECT_EQ(stepclock_due(&clock, 1920), 1);
    EXPECT_EQ(stepclock_due(&clock, 1900), 0); // time going back owes nothing
    EXPECT_EQ(stepclock_due(&clock, 1925), 1); // and counts on from the older reading
}

TEST(StepClock, ARestartResumesWithoutABurst)
{
    StepClock clock = stepclock_make(20, 4);
    // One step at once, then 50 in the second after it.
    EXPECT_EQ(steps_over(clock, 1000.0 / 60, 1), 51);
    stepclock_restart(&clock); // hidden for a minute
    EXPECT_EQ(stepclock_due(&clock, 61000), 1);
    EXPECT_EQ(steps_over(clock, 1000.0 / 60, 1, 61000), 50);
}

} // namespace
