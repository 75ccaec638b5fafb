/** @file disty.h
 * The vertical sine distortion: columns of a picture shifted up or down (the
 * Distortion record is in distx.h). */
#ifndef KELP_DISTY_H
#define KELP_DISTY_H
#include "distx.h" /* the Distortion record */
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** A new vertical distortion with distx_create's defaults; null when memory runs out. */
Distortion *disty_create(void);
/** Draws dist->source into target column by column: source column c goes to target
 * column x + c, moved down by y plus its wave shift and wrapped around the target's
 * height; black (0) source pixels are transparent. Starts the wave at its phase
 * (offset 0). A column outside the target is refused like img_blit_column_wrap;
 * a null dist, target or source does nothing. */
void disty_apply(Distortion *dist, Image *target);
/** Moves the wave on by one frame (wave.phase_step). */
void disty_advance(Distortion *dist);
/** 1 when a and b are the same record, else 0. */
int disty_equal(const Distortion *a, const Distortion *b);
/** Frees *dist (not its source) and sets *dist to null. */
void disty_destroy(Distortion **dist);

#ifdef __cplusplus
}
#endif
#endif
