/** @file assets.h
 * The demo's built-in assets: colour tables, the credits text, the font sheets and
 * logos as PPM bytes. */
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

/** Scene 1 raster bars: six bars of bar_height colours each, stored bar by bar
 * (red, yellow, green, cyan, blue, magenta). */
extern const int bar_height; /**< 40 colours a bar. */
/** The six bars' colours, 0x00RRGGBB, bar by bar. */
extern const uint32_t bar_colours[6 * 40];

/** Scene 2 background: dark blue around a grey band. */
extern const uint32_t band_colours[73];

/** Scene 3 background: six 16-step ramps red, yellow, green, cyan, white, magenta.
 * Writable, because credits_raster, a list like any other, points at it. */
extern uint32_t rainbow_colours[96];
/** Position 0, speed 4.0, the 96 rainbow colours (static: never destroy it). */
extern RasterList credits_raster;

/** Credits: the first line is empty, every other one is 0x0E and 18 characters. */
extern const int credits_count; /**< 14 lines. */
/** The credits, one text a line. */
extern const char *const credits_lines[14];

/** Complete binary (P6) pixmaps, to decode with img_parse_ppm_bounded: 256 x 256 font
 * sheets of 16 x 16 cells in character-code order, and 550 x 244 logos. The gold font. */
extern const uint8_t font_sheet_gold[];
extern const size_t font_sheet_gold_size; /**< Bytes in font_sheet_gold. */
/** The blue font sheet (tiles with the letters cut out). */
extern const uint8_t font_sheet_blue[];
extern const size_t font_sheet_blue_size; /**< Bytes in font_sheet_blue. */
extern const uint8_t logo_gold_ppm[];     /**< The gold logo. */
extern const size_t logo_gold_ppm_size;   /**< Bytes in logo_gold_ppm. */
extern const uint8_t logo_cutout_ppm[];   /**< The cut-out logo. */
extern const size_t logo_cutout_ppm_size; /**< Bytes in logo_cutout_ppm. */

/** Texts carried along but never shown: the preamble of the Universal Declaration
 * of Human Rights, the rights notice and the warranty. */
extern const char *const unread_texts[3];

#ifdef __cplusplus
}
#endif
#endif
