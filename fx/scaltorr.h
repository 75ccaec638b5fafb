#ifndef KELP_SCALTORR_H
#define KELP_SCALTORR_H
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* A column of shaded vertical bars swaying on two sine waves. Each bar is stamped into a
 * one-row line buffer on its own target row and stays there for every row below. */
typedef struct SineBars {
    int32_t x;           /* added to the bars' horizontal centre */
    int32_t y;           /* added to the target row the line buffer is copied onto */
    int32_t width;       /* line buffer width; the bars swing around width / 2 */
    int32_t height;      /* stored by scaltorr_setup, read by nothing */
    int32_t bar_count;   /* bars stamped per frame */
    int32_t bar_spacing; /* 16.16: target rows between consecutive bars */
    Image *line;         /* width x 1; owned */
    Image *palette;      /* one bar colour ramp per row; owned */
    int32_t phase_a;     /* sine index of wave A for bar 0 */
    int32_t speed_a;     /* added to phase_a by scaltorr_step */
    int32_t amp_a;       /* swing of wave A in pixels */
    int32_t step_a;      /* sine index increase of wave A from bar to bar */
    int32_t phase_b;
    int32_t speed_b;
    int32_t amp_b;
    int32_t step_b;
} SineBars;

/* The built-in palette: a plain (P3) 16 x 6 pixmap with commas between samples,
 * one shaded ramp per row (red, yellow, green, cyan, blue, magenta). */
extern const char palette_text[];

/* Set to 1 to have refused calls print "SCALTORR error". */
extern uint8_t scaltorr_verbose;

SineBars *scaltorr_create(void);
/* Refuses a null pointer; otherwise the same as scaltorr_create (the pointer is not read). */
SineBars *scaltorr_create_from(const void *source);
/* Takes ownership of palette; a null palette keeps the current one. Draws six rand values. */
void scaltorr_setup(SineBars *bars, int32_t width, int32_t height, int32_t bar_count,
                    int32_t bar_spacing, Image *palette);
void scaltorr_step(SineBars *bars);
void scaltorr_draw(SineBars *bars, Image *target);
void scaltorr_destroy(SineBars **bars);

#ifdef __cplusplus
}
#endif
#endif
