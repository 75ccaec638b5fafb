/** @file distx.h
 * The horizontal sine distortion (rows of a picture shifted sideways) and the
 * Distortion record it shares with the vertical one (disty.h). */
#ifndef KELP_DISTX_H
#define KELP_DISTX_H
#include "cursor.h"
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
/* KELP6000_PREFIX_NAMES: see kelp6000.h. */
#ifdef KELP6000_PREFIX_NAMES
#define Cursor KelpCursor
#endif

/** A sine-wave distortion layer: each row (distx) or column (disty) of a source
 * picture is drawn shifted by a sine wave. Write the fields after creation. */
typedef struct Distortion {
    /** distx: pixels added to every row's shift; disty: target column of source column 0. */
    int32_t x;
    /** distx: target row of source row 0; disty: pixels added to every column's shift. */
    int32_t y;
    /** Walks the sine table: wave.step per row or column (default 16), wave.phase_step per frame
     * (default 1), period 1024. */
    Cursor wave;
    /** Shift in pixels = (sine value x amplitude) >> 16, so at most about amplitude / 2 (default
     * 16). */
    int32_t amplitude;
    Image *source; /**< The picture drawn; not owned: free it yourself after the distortion. */
} Distortion;

/** A new distortion: x = y = 0, amplitude 16, wave period 1024, step 16, phase_step 1,
 * no source. Null when memory runs out. Release with distx_destroy. */
Distortion *distx_create(void);
/** Draws dist->source into target row by row: source row r goes to target row y + r,
 * shifted right by x plus its wave shift and wrapped around the target's width; black
 * (0) source pixels are transparent. Starts the wave at its phase (offset 0). A row
 * outside the target is refused like img_blit_row_wrap; a null dist, target or source
 * does nothing. */
void distx_apply(Distortion *dist, Image *target);
/** Moves the wave on by one frame (wave.phase_step); null does nothing. */
void distx_advance(Distortion *dist);
/** 1 when a and b are the same record, else 0. */
int distx_equal(const Distortion *a, const Distortion *b);
/** Frees *dist (not its source) and sets *dist to null; null does nothing. */
void distx_destroy(Distortion **dist);

#ifdef KELP6000_PREFIX_NAMES
#undef Cursor
#endif
#ifdef __cplusplus
}
#endif
#endif
