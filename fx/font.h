/** @file font.h
 * Bitmap fonts: text drawn from a sheet of equal cells. Calls with a null font or
 * sheet draw nothing (see reason.h). */
#ifndef KELP_FONT_H
#define KELP_FONT_H
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
/* KELP6000_PREFIX_NAMES: see kelp6000.h. */
#ifdef KELP6000_PREFIX_NAMES
#define Font KelpFont
#endif

/** A bitmap font: cells of glyph_width x glyph_height packed in code order along the
 * sheet read as one long strip of cell-high rows (a 256 x 256 sheet of 16 x 16 cells
 * holds codes 0 to 255, 16 a row). Black sheet pixels are transparent. */
typedef struct Font {
    /** Cell width in pixels, also the advance to the next character (default 6). */
    int32_t glyph_width;
    int32_t glyph_height; /**< Cell height in pixels (default 6). */
    Image *sheet;         /**< The cells; owned: font_destroy frees it. Null until you set one. */
} Font;

/** A new font of 6 x 6 cells and no sheet; null when memory runs out. Release with
 * font_destroy. */
Font *font_create(void);
/** Frees *font and its sheet and sets *font to null; null does nothing. */
void font_destroy(Font **font);
/** Does nothing; kept for the module set's completeness. */
void font_init(void);
/** Draws the cell of character code (its position: code x glyph_width along the strip)
 * with its top-left at (x, y), clipped to target, black transparent. */
void font_draw_char(const Font *font, int32_t code, int32_t x, int32_t y, Image *target);
/** Draws text from (x, y), one glyph_width a character, up to the first NUL or line
 * feed. Bytes are taken as signed codes: use characters below 128. */
void font_draw_text(const Font *font, const char *text, int32_t x, int32_t y, Image *target);
/** Draws value as two upper-case hexadecimal digits from (x, y). */
void font_draw_hex8(const Font *font, uint8_t value, int32_t x, int32_t y, Image *target);
/** Draws the low 16 bits of value as four hexadecimal digits. */
void font_draw_hex16(const Font *font, int32_t value, int32_t x, int32_t y, Image *target);
/** Draws value as eight hexadecimal digits. */
void font_draw_hex32(const Font *font, int32_t value, int32_t x, int32_t y, Image *target);

#ifdef KELP6000_PREFIX_NAMES
#undef Font
#endif
#ifdef __cplusplus
}
#endif
#endif
