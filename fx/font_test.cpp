/*
 * Checks font drawing against sheets whose pixels record where they came from. Position sheets
 * encode each pixel's coordinates, and the code font gives each character a 2 x 1 cell holding its
 * code plus one, so drawn_text can read a drawn string back from one row. The tests cover the
 * packed-strip cell rule, where text stops, negative codes, hex digits, missing pieces and
 * clipping.
 */
#include "font.h"

#include <gtest/gtest.h>

#include "image_fixture.h"

#include <string>

namespace
{

// Every sheet pixel names its own position, so a drawn pixel tells where it came from.
uint32_t sheet_pixel(int32_t x, int32_t y)
{
    // The low 1 keeps every pixel non-black, so even sheet pixel (0, 0) is drawn rather than taken
    // as transparent.
    return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x) << 8 | 1;
}

Font *font_with_position_sheet(int32_t glyph_w, int32_t glyph_h, int32_t w, int32_t h)
{
    Font *font = font_create();
    font->glyph_width = glyph_w;
    font->glyph_height = glyph_h;
    font->sheet = img_create();
    img_resize(font->sheet, w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            font->sheet->pixels[y * w + x] = sheet_pixel(x, y);
    return font;
}

// 2 x 1 cells, 16 to a sheet row, every pixel of the cell of code c holding c + 1.
Font *code_font()
{
    Font *font = font_create();
    font->glyph_width = 2;
    font->glyph_height = 1;
    font->sheet = img_create();
    img_resize(font->sheet, 32, 8);
    // Code c sits at strip position 2c, which on a 32-wide sheet is pixel index 2c (c = 20: x 8 of
    // strip row 1, index 40); 128 codes fill all 256 pixels.
    for (int32_t c = 0; c < 128; ++c)
        font->sheet->pixels[2 * c] = font->sheet->pixels[2 * c + 1] = static_cast<uint32_t>(c + 1);
    return font;
}

// Reads back what code_font drew along row 0, one character per cell, up to a gap.
std::string drawn_text(const Image *img)
{
    std::string text;
    for (int32_t x = 0; x + 1 < img->width; x += 2) {
        const uint32_t p = img->pixels[x];
        // The first zero pixel is a cell nothing drew, which ends the text.
        if (p == 0)
            break;
        EXPECT_EQ(img->pixels[x + 1], p) << "cell at " << x << " is torn";
        text += static_cast<char>(p - 1);
    }
    return text;
}

} // namespace

TEST(Font, CreateDefaultsAndDestroyReleasesTheSheet)
{
    Font *font = font_create();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyph_width, 6);
    EXPECT_EQ(font->glyph_height, 6);
    EXPECT_EQ(font->sheet, nullptr);
    font_destroy(&font);
    EXPECT_EQ(font, nullptr);
    font_destroy(&font);
    font_destroy(nullptr);

    font = code_font(); // the sanitizer build reports the sheet if it leaks
    font_destroy(&font);
}

TEST(Font, GlyphCellsFollowThePackedStripRule)
{
    struct Case {
        int32_t glyph, sheet_w, sheet_h, code, sx, sy;
    };
    // Code 65 on 16 x 16 cells: position 65 x 16 = 1040 falls in strip row 1040 / 256 = 4 at x 16,
    // so y = 64.
    const Case cases[] = {
        {16, 256, 256, 65, 16, 64}, // "A"
        {16, 256, 256, 48, 0, 48},  // "0"
        {16, 256, 256, 32, 0, 32},  // space
        {6, 256, 12, 43, 2, 6},     // not a grid: 43 x 6 = 258 runs into the second strip row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Font *font = font_with_position_sheet(c.glyph, c.glyph, c.sheet_w, c.sheet_h);
        // The one-pixel border around the cell drawn at (1, 1) shows that the glyph covers exactly
        // glyph x glyph pixels.
        ImagePtr target(c.glyph + 2, c.glyph + 2);
        font_draw_char(font, c.code, 1, 1, target.img);
        EXPECT_EQ(target.at(0, 0), 0u);
        EXPECT_EQ(target.at(1, 1), sheet_pixel(c.sx, c.sy));
        EXPECT_EQ(target.at(c.glyph, c.glyph), sheet_pixel(c.sx + c.glyph - 1, c.sy + c.glyph - 1));
        EXPECT_EQ(target.at(c.glyph + 1, c.glyph + 1), 0u);
        font_destroy(&font);
    }
}

TEST(Font, TextStopsAtLineFeedOrEnd)
{
    struct Case {
        const char *text;
        const char *drawn;
    };
    const Case cases[] = {
        {"AB\nCD", "AB"},
        {"", ""},
        {"\nAB", ""},
        {"hex 0x1F", "hex 0x1F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Font *font = code_font();
        ImagePtr target(24, 1);
        font_draw_text(font, c.text, 0, 0, target.img);
        EXPECT_EQ(drawn_text(target.img), c.drawn);
        font_destroy(&font);
    }
}

TEST(Font, HighBytesBecomeNegativeCodesThatDrawNothing)
{
    Font *font = code_font();
    ImagePtr target(8, 1);
    // The literal is split because "\xffA" would take A as a further hex digit. The 0xff byte
    // becomes code -1, which draws nothing, yet A still lands in the second cell at x = 2.
    font_draw_text(font,
                   "\xff"
                   "A",
                   0, 0, target.img);
    EXPECT_EQ(target.at(0, 0), 0u);
    EXPECT_EQ(target.at(2, 0), static_cast<uint32_t>('A' + 1));
    font_destroy(&font);
}

TEST(Font, HexDigitsAreUpperCaseMostSignificantFirst)
{
    struct Case {
        int bits;
        int32_t value;
        const char *drawn;
    };
    // 74565 is 0x12345, so only its low digits 2345 show. A 20-pixel row holds 10 cells: the eight
    // digits and the gap that drawn_text stops at.
    const Case cases[] = {
        {8, 0x3C, "3C"},  {8, 255, "FF"},        {8, 7, "07"},         {16, 74565, "2345"},
        {16, -1, "FFFF"}, {32, 255, "000000FF"}, {32, -2, "FFFFFFFE"}, {32, 0x0123ABCD, "0123ABCD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Font *font = code_font();
        ImagePtr target(20, 1);
        if (c.bits == 8)
            font_draw_hex8(font, static_cast<uint8_t>(c.value), 0, 0, target.img);
        else if (c.bits == 16)
            font_draw_hex16(font, c.value, 0, 0, target.img);
        else
            font_draw_hex32(font, c.value, 0, 0, target.img);
        EXPECT_EQ(drawn_text(target.img), c.drawn);
        font_destroy(&font);
    }
}

TEST(Font, MissingPiecesDrawNothing)
{
    ImagePtr target(8, 8);
    Font *font = code_font();
    font_draw_text(font, nullptr, 0, 0, target.img);
    font_draw_text(nullptr, "A", 0, 0, target.img);
    font_draw_hex32(nullptr, 1, 0, 0, target.img);
    Font *bare = font_create();
    font_draw_char(bare, 'A', 0, 0, target.img);
    // This sheet lives on the stack, so it is unset again before font_destroy, which frees the
    // sheet.
    Image empty_sheet = {0, 4, nullptr};
    bare->sheet = &empty_sheet;
    font_draw_char(bare, 'A', 0, 0, target.img); // a zero-width sheet has no cells
    bare->sheet = nullptr;
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ(target.img->pixels[i], 0u);
    font_destroy(&bare);
    font_destroy(&font);
}

TEST(Font, DemoCreditsLineClipsAtTheScreenEdges)
{
    // A credits line: a blank 0x0E cell, then 18 cells; swing 0 puts it at x = -32.
    Font *font = font_with_position_sheet(16, 16, 256, 256);
    ImagePtr screen(256, 256);
    // From x = -32 the 0x0E cell and the first space fall off the left. Cells 2 to 17 fill x 0 to
    // 255, with four spaces either side of KELP6000, and the last space starts at x 256.
    font_draw_text(font, "\x0e     KELP6000     ", -32, 48, screen.img);
    EXPECT_EQ(screen.at(0, 48), sheet_pixel(0, 32));    // third cell, a space
    // K is code 75: position 1200 lies in strip row 4 at x 176, and it is drawn from -32 + 6 x 16
    // = 64.
    EXPECT_EQ(screen.at(64, 48), sheet_pixel(176, 64)); // "K", centred
    EXPECT_EQ(screen.at(255, 63), sheet_pixel(15, 47)); // right edge, last row of a space
    // Rows 47 and 64 lie just outside the 16-row line at y 48 to 63.
    EXPECT_EQ(screen.at(128, 47), 0u);
    EXPECT_EQ(screen.at(128, 64), 0u);
    font_destroy(&font);
}
