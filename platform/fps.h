#ifndef KELP_FPS_H
#define KELP_FPS_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

extern int32_t fps_target;        /* frames per second to hold; below 1 becomes 1 */
extern int32_t fps_period_us;     /* 1000000 / fps_target */
extern int32_t fps_frames;        /* ticks since start, never reset */
extern int32_t fps_measured;      /* ticks in the last completed window of about a second */
extern int32_t fps_frame_us;      /* time between the two latest ticks */
extern int32_t fps_last_us;       /* clock at the latest tick */
extern int32_t fps_window_us;     /* time in the current measuring window */
extern int32_t fps_window_frames; /* ticks in the current measuring window */
extern int32_t fps_sleep_us;      /* sleep credit, never negative */

/* The clock and the sleep the pacer uses: fps_now_us and SDL_Delay, unless a
 * caller (a test, a replay) puts its own in their place. */
extern uint32_t (*fps_clock)(void);
extern void (*fps_delay)(uint32_t ms);

int32_t fps_tick(void);
void fps_wait(void);
/* Every counter and the credit back to 0, as at program start, for a run that
 * starts afresh; the target, the clock and the sleep stay. */
void fps_reset(void);
uint32_t fps_now_us(void); /* SDL_GetTicks() x 1000, wrapping at 2^32 */
/* Sleeps one frame period of fps_target (whole milliseconds, through fps_delay)
 * without counting a frame or touching the credit: keeps a picture shown between
 * paced frames, such as a fade step, on the screen as long as a frame. */
void fps_hold(void);

#ifdef __cplusplus
}
#endif
#endif
