#ifndef KELP_FONT_H
#define KELP_FONT_H
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* A bitmap font: cells of glyph_width x glyph_height packed in code order along the
 * sheet read as one long strip of cell-high rows. Black sheet pixels are transparent. */
typedef struct Font {
    int32_t glyph_width; /* also the advance from one character to the next */
    int32_t glyph_height;
    Image *sheet; /* owned */
} Font;

Font *font_create(void);
void font_destroy(Font **font);
void font_init(void);
void font_draw_char(const Font *font, int32_t code, int32_t x, int32_t y, Image *target);
/* Draws up to the first NUL or line feed. */
void font_draw_text(const Font *font, const char *text, int32_t x, int32_t y, Image *target);
void font_draw_hex8(const Font *font, uint8_t value, int32_t x, int32_t y, Image *target);
void font_draw_hex16(const Font *font, int32_t value, int32_t x, int32_t y, Image *target);
void font_draw_hex32(const Font *font, int32_t value, int32_t x, int32_t y, Image *target);

#ifdef __cplusplus
}
#endif
#endif
