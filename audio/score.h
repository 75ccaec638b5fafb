#ifndef KELP_SCORE_H
#define KELP_SCORE_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** @file score.h
 * A piece of music as data, for the synthesiser (synth.h) to play. Time is
 * counted in video frames of 882 samples (50 a second): a row lasts
 * SCORE_ROW_FRAMES frames and a bar SCORE_BAR_ROWS rows.
 *
 * Every bar names, for each of the SCORE_VOICES voices, a pattern: one text
 * of SCORE_BAR_ROWS tokens separated by blanks, a token a row:
 *   "A-2", "C#4"  a note: letter, '-' or '#', octave 0 to 9 (A-4 is 440 Hz);
 *   "A-3m", "F-3M" a chord on that root, minor or major: the voice cycles its
 *                 notes one frame each, the way one chip voice plays a chord;
 *   "kik", "snr"  the instrument of that name, at its own note;
 *   "..."         nothing new: what sounds goes on;
 *   "==="         release: the note dies away with its release time.
 * A null pattern is a bar of "...". Notes play on the voice's instrument of
 * the section. */

/** Voices playing at once. */
#define SCORE_VOICES 5
/** Rows of a bar. */
#define SCORE_BAR_ROWS 16
/** Pictures a row lasts: 125 beats a minute at four rows a beat. */
#define SCORE_ROW_FRAMES 6

/** The waveform of an instrument. */
typedef enum ScoreWave {
    score_pulse = 0, /**< high for duty/256 of the period */
    score_triangle,  /**< see ScoreWave */
    score_saw,       /**< see ScoreWave */
    score_noise      /* a 15-bit shift register, stepped at the note's frequency */
} ScoreWave;

/** A sound: its wave, envelope, pitch movement and level. */
typedef struct ScoreInstrument {
    char name[4];          /**< three letters: how a drum pattern calls it */
    uint8_t wave;          /**< a ScoreWave */
    uint8_t volume;        /**< 0..255 of the voice's full level */
    uint8_t duty;          /**< pulse: the high part of the period, 1..255 of 256 */
    int8_t duty_sweep;     /**< pulse: added to duty every frame, kept within 32..224 */
    uint16_t attack_ms;    /**< from silence to full level */
    uint16_t decay_ms;     /**< from full level to the sustain level */
    uint8_t sustain;       /**< 0..255 of full level */
    uint16_t release_ms;   /**< from the level at release to silence */
    uint8_t hold_frames;   /**< releases by itself this many frames after it starts; 0: never */
    uint8_t note;          /**< the MIDI note played when called by name */
    int16_t slide;         /**< pitch change per frame in 64ths of a semitone (a kick falls) */
    uint8_t vibrato_delay; /**< frames after the note starts */
    uint8_t vibrato_depth; /**< 64ths of a semitone either way */
    uint8_t vibrato_rate;  /**< frames per vibrato period, 0: none */
} ScoreInstrument;

/** One bar: a pattern per voice. */
typedef struct ScoreBar {
    const char *voice[SCORE_VOICES]; /**< each voice's pattern text; null: a bar of "..." */
} ScoreBar;

/** The music of one scene: its bars play in order from the scene's first frame
 * and repeat from the first; the fill bar replaces them so that it ends on
 * the next scene's first frame. */
typedef struct ScoreSection {
    const char *name;                 /**< named in refusals */
    int32_t instrument[SCORE_VOICES]; /**< index into the score's instruments */
    const ScoreBar *bars;             /**< played in order from the scene's first frame */
    int32_t bar_count;                /**< 1..4096 */
    const ScoreBar *fill;             /**< null: no fill */
} ScoreSection;

/** A whole piece: the instruments, and a section a scene. */
typedef struct Score {
    const ScoreInstrument *instruments; /**< what sections and patterns name */
    int32_t instrument_count;           /**< entries of instruments */
    const ScoreSection *sections;       /**< one a scene, in scene order */
    int32_t section_count;              /**< entries of sections */
    int32_t gain;                       /**< the mix bus's final gain, 256 = unity */
} Score;

/** The demo's own soundtrack: A minor, 125 beats a minute. */
extern const Score score_kelp6000;

#ifdef __cplusplus
}
#endif
#endif
