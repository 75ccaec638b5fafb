#ifndef KELP_MUSIC_H
#define KELP_MUSIC_H
#include <stdint.h>

#include "demo.h"
#ifdef __cplusplus
extern "C" {
#endif

/** @file music.h
 * The soundtrack (soundtrack.h) played through the sound output (sdlsnd.h) in
 * step with the window demo. */

/** 1 to have the window demo play the soundtrack (--music); 0 at start. */
extern uint8_t music_on;

/** Queues the samples of the picture that demo_cycle_step has just shown on the
 * sound output, which the first call opens: `before` and `kind` as for
 * soundtrack_samples (nothing is queued for DEMO_STEP_END). Keeps at most 100 ms
 * (5 pictures) queued, waiting for the device when that much is: the fades,
 * which the demo shows as fast as it can, so play at the music's pace. The
 * device starts once 3 pictures are queued, so that it does not run dry while
 * the demo keeps up. When no audio device opens, one line on standard error says
 * so and the demo goes on silent. */
void music_picture(const DemoCycle *before, DemoStepKind kind);

/** Lets what is queued play out (for at most a second), then closes the sound
 * output and forgets the soundtrack's synthesiser; a later music_picture starts
 * afresh. */
void music_stop(void);

#ifdef __cplusplus
}
#endif
#endif
