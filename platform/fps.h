/** @file fps.h
 * The frame pacer: holds a frame rate and measures the one reached. */
#ifndef KELP_FPS_H
#define KELP_FPS_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** Frames per second to hold (set it, e.g. 50); below 1 becomes 1. */
extern int32_t fps_target;
extern int32_t fps_period_us; /**< 1000000 / fps_target, set by fps_tick. */
extern int32_t fps_frames;    /**< Ticks since start, never reset (wraps at 2^32). */
extern int32_t fps_measured; /**< Ticks in the last completed window of about a second: the rate. */
extern int32_t fps_frame_us; /**< Microseconds between the two latest ticks. */
extern int32_t fps_last_us;  /**< fps_clock() at the latest tick. */
extern int32_t fps_window_us;     /**< Microseconds in the current measuring window. */
extern int32_t fps_window_frames; /**< Ticks in the current measuring window. */
extern int32_t fps_sleep_us;      /**< Sleep credit in microseconds, never negative. */

/** The clock the pacer reads, in microseconds: fps_now_us unless a caller (a test, a
 * replay) puts its own in its place. */
extern uint32_t (*fps_clock)(void);
/** The sleep the pacer uses, in milliseconds: SDL_Delay unless a caller puts its own in
 * its place. */
extern void (*fps_delay)(uint32_t ms);

/** Counts a frame and measures: updates fps_frame_us and, once a second has passed,
 * fps_measured. Returns fps_measured. It does not pace: call fps_wait after it. */
int32_t fps_tick(void);
/** Sleeps what is left of the frame period after the latest tick: the credit grows by
 * the period less the frame's time (never below 0) and whole milliseconds of it are
 * slept. fps_tick then fps_wait once a frame holds fps_target frames a second. */
void fps_wait(void);
/** Every counter and the credit back to 0, as at program start, for a run that
 * starts afresh; the target, the clock and the sleep stay. */
void fps_reset(void);
/** SDL_GetTicks() x 1000, wrapping at 2^32: a millisecond clock in microseconds. */
uint32_t fps_now_us(void);
/** Sleeps one frame period of fps_target (whole milliseconds, through fps_delay)
 * without counting a frame or touching the credit: keeps a picture shown between
 * paced frames, such as a fade step, on the screen as long as a frame. */
void fps_hold(void);

#ifdef __cplusplus
}
#endif
#endif
