/*
 * Draws text with a bitmap font whose glyphs sit as fixed-size cells on one sheet image.
 * font_draw_text and the hex helpers go through font_draw_char once per glyph, moving x right by
 * glyph_width each time. font_draw_char finds a code's cell by laying cells out in reading order
 * across the sheet's width, then blits that cell. A Font owns its sheet, which font_destroy frees
 * with it.
 */
#include "font.h"

#include "reason.h"

#include <cstdlib>

namespace
{

[[maybe_unused]] const char *const font_identity[] = {"C++20   ", "OVT", "20090727", "FONT"};

// Glyph arithmetic is 32-bit and wraps rather than overflowing on absurd codes or sizes.
int32_t wrapping_mul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t wrapping_add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Draws `digits` hex digits of value, most significant first.
void draw_hex(const Font *font, uint32_t value, int digits, int32_t x, int32_t y, Image *target)
{
    if (!font) {
        reason_set("font_draw_hex%d: no font", 4 * digits);
        return;
    }
    // Two digits give shifts 4 then 0, so 0x3c draws '3' then 'C'.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        const int32_t d = static_cast<int32_t>((value >> shift) & 0xf);
        font_draw_char(font, d <= 9 ? '0' + d : 'A' + (d - 10), x, y, target);
        x = wrapping_add(x, font->glyph_width);
    }
}

} // namespace

Font *font_create(void)
{
    auto *font = static_cast<Font *>(std::calloc(1, sizeof(Font)));
    if (!font) {
        reason_set("font_create: out of memory");
        return nullptr;
    }
    // 6x6 cells by default; the calloc leaves the sheet null, so drawing is refused until the
    // caller sets one.
    font->glyph_width = 6;
    font->glyph_height = 6;
    return font;
}

void font_destroy(Font **font)
{
    if (!font || !*font) {
        reason_set("font_destroy: no font");
        return;
    }
    // The sheet belongs to the font and is released with it.
    if ((*font)->sheet)
        img_free(&(*font)->sheet);
    std::free(*font);
    *font = nullptr;
}

// Does nothing.
void font_init(void) {}

void font_draw_char(const Font *font, int32_t code, int32_t x, int32_t y, Image *target)
{
    // A sheet without width has no cells, and the cell position divides by it.
    if (!font || !font->sheet || font->sheet->width <= 0) {
        reason_set("font_draw_char: %s", !font          ? "no font"
                                         : !font->sheet ? "the font has no sheet"
                                                        : "the sheet has no width");
        return;
    }
    // The cell starts start pixels into a row of cells that wraps at the sheet width: with glyphs
    // 6x6 on a 96-wide sheet, 'A' (65) gives start 390, sx 390 % 96 = 6, sy (390 / 96) x 6 = 24.
    const int32_t start = wrapping_mul(font->glyph_width, code);
    const int32_t sx = start % font->sheet->width;
    const int32_t sy = wrapping_mul(start / font->sheet->width, font->glyph_height);
    img_blit(font->sheet, target, sx, sy, x, y, font->glyph_width, font->glyph_height);
}

void font_draw_text(const Font *font, const char *text, int32_t x, int32_t y, Image *target)
{
    if (!font || !font->sheet || !text) {
        reason_set("font_draw_text: %s", !font          ? "no font"
                                         : !font->sheet ? "the font has no sheet"
                                                        : "no text");
        return;
    }
    // A newline ends the text, so one call draws one line.
    for (; *text && *text != '\n'; ++text) {
        // Bytes 128 to 255 reach font_draw_char as negative codes.
        font_draw_char(font, static_cast<int8_t>(*text), x, y, target);
        x = wrapping_add(x, font->glyph_width);
    }
}

void font_draw_hex8(const Font *font, uint8_t value, int32_t x, int32_t y, Image *target)
{
    draw_hex(font, value, 2, x, y, target);
}

void font_draw_hex16(const Font *font, int32_t value, int32_t x, int32_t y, Image *target)
{
    // Only the low 16 bits are shown, so -1 draws FFFF.
    draw_hex(font, static_cast<uint32_t>(value) & 0xffff, 4, x, y, target);
}

void font_draw_hex32(const Font *font, int32_t value, int32_t x, int32_t y, Image *target)
{
    draw_hex(font, static_cast<uint32_t>(value), 8, x, y, target);
}
