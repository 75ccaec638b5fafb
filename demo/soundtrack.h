#ifndef KELP_SOUNDTRACK_H
#define KELP_SOUNDTRACK_H
#include <stdint.h>

#include "demo.h"
#include "synth.h"
#ifdef __cplusplus
extern "C" {
#endif

/** @file soundtrack.h
 * The demo's soundtrack: the synthesiser (synth.h) playing the demo's score over
 * the scenes of its scene table, one block of SYNTH_FRAME_SAMPLES samples for
 * each picture shown. It makes samples only; music.h plays them through the
 * sound output, the page through the browser's. */

/** A synthesiser for the demo's scene table and fade; null when memory runs out.
 * The caller destroys it with synth_destroy. */
Synth *soundtrack_create_synth(void);

/** Writes the SYNTH_FRAME_SAMPLES samples of the picture that demo_cycle_step
 * has just shown into out: `before` is the cycle as it was before that step,
 * `kind` what the step returned. The first call makes the synthesiser it keeps.
 * Returns 1; 0 for DEMO_STEP_END, a null argument, or when memory runs out. */
int32_t soundtrack_samples(const DemoCycle *before, DemoStepKind kind, int16_t *out);

/** Forgets the synthesiser, for a new run of the demo to start afresh. */
void soundtrack_reset(void);

#ifdef __cplusplus
}
#endif
#endif
