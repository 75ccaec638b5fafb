#include "fps.h"

#include <SDL.h>

int32_t fps_target = 0;
int32_t fps_period_us = 0;
int32_t fps_frames = 0;
int32_t fps_measured = 0;
int32_t fps_frame_us = 0;
int32_t fps_last_us = 0;
int32_t fps_window_us = 0;
int32_t fps_window_frames = 0;
int32_t fps_sleep_us = 0;

uint32_t (*fps_clock)(void) = fps_now_us;
void (*fps_delay)(uint32_t ms) = SDL_Delay;

namespace
{

[[maybe_unused]] const char *const fps_identity[] = {"CODE    ", "C++20   ", "OsvaldVT", "20101122",
                                                     "FPS     "};

} // namespace

uint32_t fps_now_us(void)
{
    return SDL_GetTicks() * 1000u;
}

int32_t fps_tick(void)
{
    // Counted modulo 2^32 so that a run of more than 2^31 frames cannot overflow.
    fps_frames = static_cast<int32_t>(static_cast<uint32_t>(fps_frames) + 1u);
    if (fps_target < 1)
        fps_target = 1;
    fps_period_us = 1000000 / fps_target;

    const uint32_t now = fps_clock();
    // The difference modulo 2^32 stays right across the clock's wrap. A gap past
    // INT32_MAX (a process stopped for over 35 minutes) is held there rather than
    // read as a negative frame, which would build a sleep credit of that size.
    const uint32_t elapsed = now - static_cast<uint32_t>(fps_last_us);
    const int32_t d = elapsed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(elapsed);
    fps_last_us = static_cast<int32_t>(now);
    fps_frame_us = d;

    if (static_cast<int64_t>(fps_window_us) + d > 999999) {
        // The tick that closes a window is the first of the next one; the time
        // beyond the second is dropped.
        fps_measured = fps_window_frames;
        fps_window_frames = 0;
        fps_window_us = 0;
    } else {
        fps_window_us += d;
    }
    fps_window_frames += 1;
    return fps_measured;
}

void fps_wait(void)
{
    // The credit integrates the frame-time error: max(0, credit + period - frame).
    const int64_t credit = static_cast<int64_t>(fps_sleep_us) + fps_period_us - fps_frame_us;
    fps_sleep_us = credit <= 0 ? 0 : credit > INT32_MAX ? INT32_MAX : static_cast<int32_t>(credit);
    // Whole milliseconds are slept; the fraction stays in the credit.
    if (fps_sleep_us > 0)
        fps_delay(static_cast<uint32_t>(fps_sleep_us / 1000));
}

void fps_reset(void)
{
    fps_period_us = fps_frames = fps_measured = fps_frame_us = fps_last_us = 0;
    fps_window_us = fps_window_frames = fps_sleep_us = 0;
}

void fps_hold(void)
{
    // The tick's own rule for a target below 1, without storing it: holding is not a tick.
    const int32_t period_us = 1000000 / (fps_target < 1 ? 1 : fps_target);
    if (period_us >= 1000)
        fps_delay(static_cast<uint32_t>(period_us / 1000));
}
