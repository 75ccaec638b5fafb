/** @file scaltorr.h
 * Sine bars: a swaying column of shaded bars. */
#ifndef KELP_SCALTORR_H
#define KELP_SCALTORR_H
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** A column of shaded vertical bars swaying on two sine waves. Each bar is stamped into a
 * one-row line buffer on its own target row and stays there for every row below, so the
 * column fills the picture from the first bar down. */
typedef struct SineBars {
    int32_t x;           /**< Pixels added to the bars' horizontal centre. */
    int32_t y;           /**< Rows added to the target row the line buffer is copied onto. */
    int32_t width;       /**< Line buffer width; the bars swing around width / 2. */
    int32_t height;      /**< Stored by scaltorr_setup, read by nothing. */
    int32_t bar_count;   /**< Bars stamped per frame; 0 is refused by step and draw. */
    int32_t bar_spacing; /**< Target rows between consecutive bars, 16.16 (0x40000: four rows). */
    Image *line;         /**< The width x 1 line buffer; owned. */
    Image *palette;      /**< One bar colour ramp per row, bar k using row k mod height; owned. */
    int32_t phase_a;     /**< Sine index (0..1023) of wave A for bar 0. */
    int32_t speed_a;     /**< Added to phase_a by scaltorr_step (wrapped below 1023). */
    int32_t amp_a;       /**< Swing of wave A in pixels (width / 3 after setup). */
    int32_t step_a;      /**< Sine index increase of wave A from one bar to the next. */
    int32_t phase_b;     /**< Sine index of wave B for bar 0. */
    int32_t speed_b;     /**< Added to phase_b by scaltorr_step. */
    int32_t amp_b;       /**< Swing of wave B in pixels (width / 6 after setup). */
    int32_t step_b;      /**< Sine index increase of wave B from one bar to the next. */
} SineBars;

/** The built-in palette: a plain (P3) 16 x 6 pixmap with commas between samples,
 * one shaded ramp per row (red, yellow, green, cyan, blue, magenta). */
extern const char palette_text[];

/** Set to 1 to have refused calls print "SCALTORR error" on standard output. */
extern uint8_t scaltorr_verbose;

/** New sine bars set up as scaltorr_setup(bars, 256, 256, 32, 0x40000, built-in
 * palette); null when memory runs out. Release with scaltorr_destroy. */
SineBars *scaltorr_create(void);
/** Refuses a null pointer; otherwise the same as scaltorr_create (the pointer is not read). */
SineBars *scaltorr_create_from(const void *source);
/** Sets the size (width at least 1, height not 0), the bar count and spacing, a new line
 * buffer and, unless palette is null, the palette, whose ownership passes to bars. Draws
 * six rand() values for the waves' phases, speeds and steps (seed with srand for a
 * repeatable pattern). */
void scaltorr_setup(SineBars *bars, int32_t width, int32_t height, int32_t bar_count,
                    int32_t bar_spacing, Image *palette);
/** Moves both waves on by one frame (speed_a, speed_b). */
void scaltorr_step(SineBars *bars);
/** Draws the bars over target from row y down, clipped to target; black is transparent. */
void scaltorr_draw(SineBars *bars, Image *target);
/** Frees *bars, its line buffer and palette, and sets *bars to null. */
void scaltorr_destroy(SineBars **bars);

#ifdef __cplusplus
}
#endif
#endif
