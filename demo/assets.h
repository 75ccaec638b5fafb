#ifndef KELP_ASSETS_H
#define KELP_ASSETS_H
#include <stddef.h>
#include <stdint.h>

#include "raster.h"
#include "scaltorr.h" /* palette_text */
#include "sine.h"
#ifdef __cplusplus
extern "C" {
#endif

/* Scene 1 raster bars: six bars of bar_height colours each, stored bar by bar
 * (red, yellow, green, cyan, blue, magenta). */
extern const int bar_height; /* 40 */
extern const uint32_t bar_colours[6 * 40];

/* Scene 2 background: dark blue around a grey band. */
extern const uint32_t band_colours[73];

/* Scene 3 background: six 16-step ramps red, yellow, green, cyan, white, magenta.
 * Writable, because credits_raster, a list like any other, points at it. */
extern uint32_t rainbow_colours[96];
extern RasterList credits_raster; /* position 0, speed 4.0, 96 rainbow colours */

/* Credits: the first line is empty, every other one is 0x0E and 18 characters. */
extern const int credits_count; /* 14 */
extern const char *const credits_lines[14];

/* Complete binary (P6) pixmaps: 256 x 256 font sheets of 16 x 16 cells in
 * character-code order, and 550 x 244 logos. */
extern const uint8_t font_sheet_gold[];
extern const size_t font_sheet_gold_size;
extern const uint8_t font_sheet_blue[];
extern const size_t font_sheet_blue_size;
extern const uint8_t logo_gold_ppm[];
extern const size_t logo_gold_ppm_size;
extern const uint8_t logo_cutout_ppm[];
extern const size_t logo_cutout_ppm_size;

/* Texts carried along but never shown: the preamble of the Universal Declaration
 * of Human Rights, the rights notice and the warranty. */
extern const char *const unread_texts[3];

#ifdef __cplusplus
}
#endif
#endif
