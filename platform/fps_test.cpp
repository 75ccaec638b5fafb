#include "fps.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// A clock the test moves by hand; sleeping moves it by the time slept.
uint32_t fake_now = 0;
std::vector<uint32_t> delays;

uint32_t fake_clock()
{
    return fake_now;
}

void fake_delay(uint32_t ms)
{
    delays.push_back(ms);
    fake_now += ms * 1000u;
}

class FpsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        real_clock = fps_clock;
        real_delay = fps_delay;
        fps_target = fps_period_us = fps_frames = fps_measured = fps_frame_us = 0;
        fps_last_us = fps_window_us = fps_window_frames = fps_sleep_us = 0;
        fps_clock = fake_clock;
        fps_delay = fake_delay;
        delays.clear();
    }
    void TearDown() override
    {
        fps_clock = real_clock;
        fps_delay = real_delay;
    }
    uint32_t (*real_clock)(void) = nullptr;
    void (*real_delay)(uint32_t) = nullptr;
};

TEST_F(FpsTest, TargetBelowOneBecomesOneFramePerSecond)
{
    for (int32_t target : {0, -5}) {
        SCOPED_TRACE(target);
        fps_target = target;
        fps_tick();
        EXPECT_EQ(fps_target, 1);
        EXPECT_EQ(fps_period_us, 1000000);
    }
}

TEST_F(FpsTest, FiveMillisecondFramesSettleAtFifteenMillisecondsOfSleep)
{
    fps_target = 50;
    fake_now = 123456789;
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        fps_tick();
        fps_wait();
        fake_now += 5000; // the frame's work
        EXPECT_EQ(fps_frames, frame);
        if (frame == 1) {
            // The first frame measures everything since the clock's start.
            EXPECT_EQ(fps_sleep_us, 0);
            EXPECT_TRUE(delays.empty());
        } else {
            EXPECT_EQ(fps_sleep_us, 15000);
            EXPECT_EQ(delays.back(), 15u);
            EXPECT_EQ(fps_frame_us, frame == 2 ? 5000 : 20000);
        }
    }
    EXPECT_EQ(delays.size(), 9u);
}

TEST_F(FpsTest, SleepsWholeMillisecondsAndOnlyWithCredit)
{
    fps_target = 50;
    fake_now = 1000000000;
    fps_tick(); // first frame: no credit
    fps_wait();
    ASSERT_TRUE(delays.empty());

    struct Case {
        uint32_t frame_us;
        int32_t credit;
        std::vector<uint32_t> delays;
    };
    const Case cases[] = {
        {19500, 500, {0}},  // under a millisecond still calls the delay, with 0
        {20300, 200, {0}},  // a long frame takes from the credit
        {21000, 0, {}},     // and never below zero, and then nothing sleeps
        {17501, 2499, {2}}, // the fraction stays in the credit
        {20000, 2499, {2}}, // frames of exactly the period keep it
        {30000000, 0, {}},  // a frame far past the period empties it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame_us);
        delays.clear();
        fake_now = static_cast<uint32_t>(fps_last_us) + c.frame_us;
        fps_tick();
        fps_wait();
        EXPECT_EQ(fps_frame_us, static_cast<int32_t>(c.frame_us));
        EXPECT_EQ(fps_sleep_us, c.credit);
        EXPECT_EQ(delays, c.delays);
    }
}

TEST_F(FpsTest, SteadyFramesMeasureFiftyAcrossTheClockWrap)
{
    fps_target = 50;
    // The clock wraps at 2^32 microseconds between the 20th and 21st ticks.
    fake_now = 0u - 19u * 20000u - 7u;
    std::vector<int> closes;
    for (int tick = 1; tick <= 160; ++tick) {
        const int32_t result = fps_tick();
        EXPECT_EQ(result, fps_measured);
        if (tick > 1) {
            EXPECT_EQ(fps_frame_us, 20000) << "tick " << tick;
        }
        EXPECT_EQ(fps_measured, tick < 51 ? 0 : 50) << "tick " << tick;
        if (fps_window_frames == 1)
            closes.push_back(tick);
        fake_now += 20000;
    }
    // The first tick closes a window at once (it measures the whole time since
    // the clock started); then one closes every 50 ticks, when the sum reaches
    // a full second, and the closing tick opens the next window.
    EXPECT_EQ(closes, (std::vector<int>{1, 51, 101, 151}));
}

TEST_F(FpsTest, WindowDropsTheTimeBeyondTheSecond)
{
    fps_target = 50;
    fake_now = 5000000;
    fps_tick();
    fake_now += 990000;
    fps_tick();
    EXPECT_EQ(fps_window_us, 990000);
    EXPECT_EQ(fps_window_frames, 2);
    fake_now += 300000; // closes the window; the 290000 beyond it are not carried
    fps_tick();
    EXPECT_EQ(fps_measured, 2);
    EXPECT_EQ(fps_window_us, 0);
    EXPECT_EQ(fps_window_frames, 1);
}

TEST_F(FpsTest, StallLongerThanHalfTheClockIsOneLongFrame)
{
    fps_target = 50;
    fake_now = 7000000;
    for (int i = 0; i < 5; ++i) {
        fps_tick();
        fps_wait();
        fake_now += 5000;
    }
    ASSERT_EQ(fps_sleep_us, 15000);
    // 40 minutes stopped: more than 2^31 microseconds, which must not read as
    // a negative frame (that would become a sleep of half an hour).
    fake_now += 2400000000u;
    delays.clear();
    fps_tick();
    fps_wait();
    EXPECT_EQ(fps_frame_us, INT32_MAX);
    EXPECT_EQ(fps_sleep_us, 0);
    EXPECT_TRUE(delays.empty());
    EXPECT_EQ(fps_window_frames, 1);
}

TEST_F(FpsTest, HoldSleepsOneFramePeriodWithoutTicking)
{
    struct Case {
        int32_t target;
        std::vector<uint32_t> slept;
    };
    // Unpaced runs raise the target until the period is under a millisecond.
    const Case cases[] = {{50, {20}}, {0, {1000}}, {-3, {1000}},
                          {999, {1}}, {1001, {}},  {1000000, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        fps_target = c.target;
        fps_frames = 7;
        fps_sleep_us = 15000;
        fps_frame_us = 5000;
        fps_period_us = 20000;
        delays.clear();
        fps_hold();
        EXPECT_EQ(delays, c.slept);
        EXPECT_EQ(fps_target, c.target);
        EXPECT_EQ(fps_frames, 7);
        EXPECT_EQ(fps_sleep_us, 15000);
        EXPECT_EQ(fps_frame_us, 5000);
        EXPECT_EQ(fps_period_us, 20000);
    }
}

} // namespace
