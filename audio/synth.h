#ifndef KELP_SYNTH_H
#define KELP_SYNTH_H
#include <stdint.h>

#include "score.h"
#ifdef __cplusplus
extern "C" {
#endif

/** @file synth.h
 * A small synthesiser and sequencer that plays a Score (score.h) in step with
 * the demo's pictures: signed 16-bit mono at 44100 Hz, exactly
 * SYNTH_FRAME_SAMPLES samples a picture. Only integer arithmetic makes the
 * samples, so every CPU and the browser give the same ones.
 *
 * Each scene's music starts afresh on the scene's first frame, with the
 * section's first bar; while the next scene's fade runs, the music goes on and
 * fades with the picture, to silence at the fade's end. So the samples of a
 * picture depend only on the scene, the frame within it and the fade step,
 * never on a running clock: a skipped scene or a quit is followed for free. */

/** Samples a second. */
#define SYNTH_RATE 44100
/** Samples of one picture: a 50th of a second. */
#define SYNTH_FRAME_SAMPLES 882
/** Most scenes a synthesiser follows. */
#define SYNTH_MAX_SCENES 16

typedef struct Synth Synth; /**< the parsed score, its timeline and the voices */

/** Set to 1 to have refused calls print "SYNTH error". */
extern uint8_t synth_verbose;

/** Prints "SYNTH error" when synth_verbose is set; every refused call calls it once
 * and records its reason (reason.h). */
void synth_error(void);

/** Prepares score for a demo whose scenes last scene_frames[0 .. scene_count-1]
 * frames, each opened by fade_frames fade steps (the scene's music is the
 * score's section of the same index, modulo the section count). Null when an
 * argument is out of range (1..SYNTH_MAX_SCENES scenes of 1..1000000 frames,
 * 1..1000 fade frames), a pattern has a bad token or names a missing
 * instrument, or memory runs out. The score must outlive the record. */
Synth *synth_create(const Score *score, const int32_t *scene_frames, int32_t scene_count,
                    int32_t fade_frames);
/** Frees *synth and sets it to null; refused (a reason recorded) for null. */
void synth_destroy(Synth **synth);

/** The pictures of one cycle: every scene with its fade; 0 for null. */
int64_t synth_cycle_frames(const Synth *synth);

/** Writes the SYNTH_FRAME_SAMPLES samples of one picture into out: frame
 * `frame` (from 0) of scene `scene`'s music, at full level when fade_step is
 * negative, else as fade step fade_step (0 .. fade_frames-1), where the level
 * falls evenly from (fade_frames - fade_step) / fade_frames to one step less.
 * Frames past the scene's length carry its music on into the fade after it.
 * scene -1 is silence (the fade before the first scene has nothing to fade).
 * Pictures asked for in order cost one picture each; any other costs a replay
 * from the scene's first frame. Returns 1, or 0 on refusal (null synth or out,
 * scene or frame out of range, fade_step past the fade). */
int32_t synth_render_picture(Synth *synth, int32_t scene, int32_t frame, int32_t fade_step,
                             int16_t *out);

/** Writes the samples of fade step fade_step after the last picture rendered:
 * that scene's music carries on from the next frame, fading (as
 * synth_render_picture with that scene, frame and step). Silence when the
 * last picture was silent or none has been rendered yet: the fade before the
 * first scene. A caller that follows a running demo calls this for each fade
 * step and synth_render_picture for each scene frame. Returns 1, or 0 on
 * refusal (null synth or out, fade_step out of range). */
int32_t synth_render_fade(Synth *synth, int32_t fade_step, int16_t *out);

/** The samples of pictures first .. first+count-1 of the demo running from its
 * start with no key pressed: picture 0 is the first fade step before the first
 * scene (silent), and each later fade fades the scene before it. out holds
 * count * SYNTH_FRAME_SAMPLES samples. Returns 1, or 0 on refusal (null synth
 * or out, first negative, count below 1). */
int32_t synth_render_frames(Synth *synth, int64_t first, int32_t count, int16_t *out);

#ifdef __cplusplus
}
#endif
#endif
