#ifndef KELP_MUSIC_H
#define KELP_MUSIC_H
#include <stdint.h>

#include "demo.h"
#include "synth.h"
#ifdef __cplusplus
extern "C" {
#endif

/** @file music.h
 * The soundtrack in step with the demo: the synthesiser (synth.h) playing the
 * demo's score over the scenes of its scene table, one block of
 * SYNTH_FRAME_SAMPLES samples for each picture shown. */

/** 1 to have the window demo play the soundtrack (--music); 0 at start. */
extern uint8_t music_on;

/** A synthesiser for the demo's scene table and fade; null when memory runs out.
 * The caller destroys it with synth_destroy. */
Synth *music_create_synth(void);

/** Writes the SYNTH_FRAME_SAMPLES samples of the picture that demo_cycle_step
 * has just shown into out: `before` is the cycle as it was before that step,
 * `kind` what the step returned. The first call makes the synthesiser. Returns 1;
 * 0 for DEMO_STEP_END, a null argument, or when memory runs out. For a caller
 * with an output of its own (the page); music_picture uses it. */
int32_t music_samples(const DemoCycle *before, DemoStepKind kind, int16_t *out);

/** Queues the samples of the picture that demo_cycle_step has just shown on the
 * sound output, which the first call opens: `before` and `kind` as for
 * music_samples (nothing is queued for DEMO_STEP_END). Keeps at most 100 ms (5 pictures) queued,
 * waiting for the device when that much is: the fades, which the demo shows as fast as it can, so
 * play at the music's pace. The device starts once 3 pictures are queued, so that it does not run
 * dry while the demo keeps up. When no audio device opens, one line on standard error says so and
 * the demo goes on silent. */
void music_picture(const DemoCycle *before, DemoStepKind kind);

/** Lets what is queued play out (for at most a second), then closes the sound
 * output and forgets the synthesiser; a later music_picture starts afresh. */
void music_stop(void);

#ifdef __cplusplus
}
#endif
#endif
