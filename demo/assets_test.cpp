/*
 * Tests that tie every asset table to the rule that produced it, so a change to the data fails on
 * the exact entry it touches. Colour tables are rebuilt from a level profile and channel flags, or
 * from step formulas, and compared entry by entry. Text assets are split at line feeds and checked
 * for length, layout, character range and shared pointers. Embedded pictures are checked two ways:
 * split_p6 reads the stored P6 layout by hand into an Embedded, independent of the image library,
 * and img_parse_ppm must agree with it on size and on the last pixel. The sine table is checked by
 * computing one quarter in float and deriving the other three by symmetry.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "assets.h"
#include "img.h"

namespace
{

// Splits at each line feed and keeps empty pieces, so n line feeds give n + 1 pieces. For example,
// "a\n\nb\n" gives {"a", "", "b", ""}, and an empty text gives one empty piece.
std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    // The tail after the last line feed is always added, even when empty; this is what makes the
    // count n + 1 and gives a text ending in a line feed an empty last piece.
    lines.push_back(text.substr(start));
    return lines;
}

// Packs 0x00RRGGBB the way the tables store colours; for example, rgb(0xF0, 0xF0, 0) is 0xF0F000.
// Each argument must lie in 0..255, or it spills into the next channel.
uint32_t rgb(int r, int g, int b)
{
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// An embedded picture split along the header layout the demo stores: "P6", two
// comment lines, the size, "255", each ending in a line feed, then the raster.
struct Embedded {
    // The header lines without their line feeds, in file order; there are fewer than five when the
    // data ran out first.
    std::vector<std::string> header;
    int width = 0, height = 0;
    // One 0x00RRGGBB value per pixel, row by row. It stays empty when the header or the raster
    // length does not check out, and the size checks in the tests rely on that.
    std::vector<uint32_t> pixels;
    // Row-major lookup: pixel (x, y) is entry y * width + x, so callers must keep x below width
    // and y below height.
    uint32_t at(int x, int y) const
    {
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
};

// Reads only the layout the demo stores, not general PPM: the size must be on the fourth header
// line, and no blanks or comments are handled anywhere else. The raster must fill the rest of the
// data exactly, 3 bytes per pixel; a 256 x 256 sheet, for example, needs 196608 bytes after the
// header.
Embedded split_p6(const uint8_t *data, size_t size)
{
    Embedded e;
    size_t at = 0;
    while (e.header.size() < 5 && at < size) {
        const size_t start = at;
        while (at < size && data[at] != '\n')
            ++at;
        e.header.emplace_back(reinterpret_cast<const char *>(data) + start, at - start);
        // Steps over the line feed that ended this header line.
        ++at;
    }
    // Returning here leaves pixels empty, so a short header, or a fourth line without two numbers,
    // fails the caller's size checks instead of producing a raster.
    if (e.header.size() < 5 || std::sscanf(e.header[3].c_str(), "%d %d", &e.width, &e.height) != 2)
        return e;
    const size_t raster = size_t(e.width) * size_t(e.height) * 3;
    // One byte too many or too few rejects the whole picture; this is what lets the tests claim
    // the raster fills the rest.
    if (size - at != raster)
        return e;
    for (size_t i = at; i < size; i += 3)
        e.pixels.push_back(rgb(data[i], data[i + 1], data[i + 2]));
    return e;
}

// Counts the exactly-zero pixels in the 16 x 16 cell of a character code, from 0 to 256. Codes run
// 16 to a row, so 'A' (65) is in column 1, row 4, covering x 16..31 and y 64..79.
int black_pixels_in_cell(const Embedded &sheet, int code)
{
    int count = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            count += sheet.at(code % 16 * 16 + x, code / 16 * 16 + y) == 0;
    return count;
}

} // namespace

// Rebuilds entries 0..255 entirely in single precision and rounds half up with floor(v + 0.5). The
// comparison therefore expects the table to hold exactly these float results.
TEST(SineTable, FirstQuarterIsSinglePrecisionSineRoundedHalfUp)
{
    for (int i = 0; i <= 255; ++i) {
        float v = 32767.0f * std::sin(2.0f * 3.14159265358979f * float(i) / 1024.0f);
        EXPECT_EQ(sine_table[i], int(std::floor(v + 0.5f))) << "entry " << i;
    }
}

// Entries 256..511 mirror the first quarter about 255.5, so entry 256 equals entry 255 and entry
// 511 equals entry 0. The second half is the first half negated. sine_mask is sine_length - 1, so
// ANDing any index with it keeps the index in 0..1023.
TEST(SineTable, OtherQuartersMirrorAbout255AndAHalf)
{
    for (int i = 256; i <= 511; ++i)
        EXPECT_EQ(sine_table[i], sine_table[511 - i]) << "entry " << i;
    for (int i = 512; i <= 1023; ++i)
        EXPECT_EQ(sine_table[i], -sine_table[i - 512]) << "entry " << i;
    EXPECT_EQ(sine_length, 1024);
    EXPECT_EQ(sine_mask, 1023);
}

// Entry 128 is an eighth of a turn: 32767 * sin(pi/4) rounds to 23170, and entry 640 is its
// negation. The peak is 32766, not 32767, because no entry falls exactly on a quarter turn, so
// entries 255 and 256 share the top value.
TEST(SineTable, CheckValuesAndPeaks)
{
    struct Case {
        int index;
        int value;
    };
    const Case cases[] = {
        {1, 201},      {2, 402},     {16, 3212},   {32, 6393},    {64, 12539},   {128, 23170},
        {129, 23312},  {183, 29535}, {192, 30273}, {224, 32137},  {240, 32609},  {384, 23027},
        {640, -23170}, {255, 32766}, {256, 32766}, {767, -32766}, {768, -32766}, {0, 0},
        {511, 0},      {512, 0},     {1023, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sine_table[c.index], c.value) << "entry " << c.index;
}

// Rebuilds each bar as level times per-channel flags, the same product the BAR masks form. It then
// spot-checks three entries: red's first (64 gives 0x400000), yellow's entry 20 on the plateau
// (0xF0F000) and magenta's last (0x400040).
TEST(BarColours, EveryBarHasTheProfileInItsOwnChannels)
{
    const int profile[40] = {64,  80,  96,  112, 128, 144, 160, 160, 176, 176, 192, 192, 208, 208,
                             224, 224, 224, 240, 240, 240, 240, 240, 240, 224, 224, 224, 208, 208,
                             192, 192, 176, 176, 160, 160, 144, 128, 112, 96,  80,  64};
    const int channels[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
    // ASSERT stops the test here if the height changes, because every index below assumes 40
    // entries a bar.
    ASSERT_EQ(bar_height, 40);
    for (int bar = 0; bar < 6; ++bar)
        for (int k = 0; k < 40; ++k) {
            const int level = profile[k];
            const int *c = channels[bar];
            EXPECT_EQ(bar_colours[bar * 40 + k], rgb(c[0] * level, c[1] * level, c[2] * level))
                << "bar " << bar << " entry " << k;
        }
    EXPECT_EQ(bar_colours[0], 0x400000u);
    EXPECT_EQ(bar_colours[1 * 40 + 20], 0xF0F000u);
    EXPECT_EQ(bar_colours[5 * 40 + 39], 0x400040u);
}

TEST(BandColours, GreyBandBetweenDarkBlue)
{
    const int greys[24] = {0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0xF0, 0xFF,
                           0xFF, 0xF0, 0xF0, 0xE0, 0xD0, 0xC0, 0xB0, 0xA0, 0x90, 0x80, 0x70, 0x60};
    // Entries 24..47 must equal greys[i - 24] in all three channels; entries 0..23 and 48..72, 49
    // in all, must be 0x000037.
    for (int i = 0; i < 73; ++i) {
        const uint32_t expected =
            i >= 24 && i < 48 ? rgb(greys[i - 24], greys[i - 24], greys[i - 24]) : 0x000037u;
        EXPECT_EQ(band_colours[i], expected) << "entry " << i;
    }
}

TEST(RainbowColours, SixRampsThatRepeatTheirJoinColours)
{
    for (int j = 0; j < 16; ++j) {
        SCOPED_TRACE(j);
        // Over a ramp's 16 steps, up climbs from 0x00 to 0xF0 and down falls from 0xF0 to 0x00,
        // both in steps of 0x10. Each check below names which channel moves in which ramp.
        const int up = 0x10 * j, down = 0xF0 - 0x10 * j;
        EXPECT_EQ(rainbow_colours[j], rgb(0xF0, up, 0));
        EXPECT_EQ(rainbow_colours[16 + j], rgb(down, 0xF0, 0));
        EXPECT_EQ(rainbow_colours[32 + j], rgb(0, 0xF0, up));
        EXPECT_EQ(rainbow_colours[48 + j], rgb(up, 0xF0, 0xF0));
        EXPECT_EQ(rainbow_colours[64 + j], rgb(0xF0, down, 0xF0));
        EXPECT_EQ(rainbow_colours[80 + j], rgb(0xF0, 0, down));
    }
    // Each ramp must start on the colour the previous ramp ended on; entries 15 and 16, for
    // example, are both 0xF0F000.
    for (int join = 16; join < 96; join += 16)
        EXPECT_EQ(rainbow_colours[join], rainbow_colours[join - 1]) << "join " << join;
}

TEST(CreditsRaster, StaticListOverTheRainbow)
{
    // The colours check below compares pointers, so the list must point into rainbow_colours
    // itself and not at a copy. The first field is not checked.
    EXPECT_EQ(credits_raster.speed, 0x40000);
    EXPECT_EQ(credits_raster.count, 96);
    EXPECT_EQ(credits_raster.colours, rainbow_colours);
}

TEST(CreditsLines, EmptyFirstLineThenNineteenByteLines)
{
    // Holds the 18 characters after the leading cell wherever they are pinned. nullptr skips the
    // exact match for entry 0, which is checked separately, and for the two addresses and the
    // greeting, which are checked only for length and character range.
    const char *const texts[14] = {
        nullptr,
        "                  ",
        "     KELP6000     ",
        "                  ",
        "Visit:            ",
        nullptr, // web address
        "                  ",
        "E-MAIL            ",
        nullptr, // e-mail address
        "                  ",
        nullptr, // free line
        "                  ",
        "                  ",
        "                  ",
    };
    ASSERT_EQ(credits_count, 14);
    EXPECT_STREQ(credits_lines[0], "");
    for (int i = 1; i < 14; ++i) {
        SCOPED_TRACE(i);
        // 19 bytes means the 0x0E cell plus 18 characters. ASSERT ends the test on a wrong length,
        // before the per-byte checks run.
        ASSERT_EQ(std::strlen(credits_lines[i]), 19u);
        EXPECT_EQ(credits_lines[i][0], '\x0e');
        if (texts[i]) {
            EXPECT_STREQ(credits_lines[i] + 1, texts[i]);
        }
        // Every byte after the first must be printable ASCII, 0x20..0x7E, so no further tile-font
        // control code can sit inside the text.
        for (const char *p = credits_lines[i] + 1; *p; ++p)
            EXPECT_TRUE(*p >= ' ' && *p <= '~') << "code " << int(*p);
    }
    // The blank lines are one shared string.
    for (int i : {3, 6, 9, 11, 12, 13})
        EXPECT_EQ(credits_lines[i], credits_lines[1]) << "line " << i;
}

TEST(CreditsLines, AddressesAreUpperCaseAndPaddedWithBlanks)
{
    // Entries 5 and 8 hold the addresses. Once the right padding is trimmed, each must be
    // non-empty, contain no blank at all and have no lower-case letter. Entry 8 must also contain
    // '@'.
    for (int i : {5, 8}) {
        SCOPED_TRACE(i);
        const std::string text = credits_lines[i] + 1;
        // For an all-blank line, find_last_not_of returns npos. The ASSERT below catches that
        // before substr(0, end + 1) would wrap to an empty address.
        const size_t end = text.find_last_not_of(' ');
        ASSERT_NE(end, std::string::npos);
        const std::string address = text.substr(0, end + 1);
        EXPECT_EQ(address.find(' '), std::string::npos) << "left-aligned, one word";
        for (char c : address)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << address;
    }
    EXPECT_NE(std::strchr(credits_lines[8], '@'), nullptr);
}

// The palette is written as a person would type it, so check it against the
// colours: two to a line, non-zero samples right-aligned in three columns.
TEST(PaletteText, RowsOfShadedRampsInTheCommaLayout)
{
    // The 16 levels of one palette row. Each row multiplies them by one channel set, in the same
    // red, yellow, green, cyan, blue, magenta order as the bars.
    const int levels[16] = {64,  96,  128, 160, 192, 192, 224, 224,
                            224, 224, 192, 192, 160, 128, 96,  64};
    const int channels[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
    const std::vector<std::string> lines = split_lines(palette_text);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "P3");
    EXPECT_EQ(lines[1][0], '#');
    EXPECT_EQ(lines[2][0], '#');
    EXPECT_EQ(lines[3], "16 6");
    EXPECT_EQ(lines[4], "255");
    // 6 rows of 8 lines with 5 blank lines between them, and the final line feed.
    ASSERT_EQ(lines.size(), 5u + 48u + 5u + 1u);
    // The text ends in a line feed, so split_lines leaves an empty last piece.
    EXPECT_EQ(lines.back(), "");
    // The double blank is the separator between the pair's two colours plus the padding that
    // right-aligns the two-digit sample 96.
    EXPECT_EQ(lines[5], " 64,0,0,  96,0,0,");
    EXPECT_EQ(lines[6], "128,0,0, 160,0,0,");
    size_t at = 5;
    for (int row = 0; row < 6; ++row) {
        if (row > 0) {
            EXPECT_EQ(lines[at++], "") << "row " << row;
        }
        for (int pair = 0; pair < 8; ++pair) {
            std::string expected;
            for (int j = 2 * pair; j < 2 * pair + 2; ++j) {
                // The second colour of a pair is preceded by one blank.
                if (j % 2)
                    expected += ' ';
                for (int c = 0; c < 3; ++c) {
                    char sample[8];
                    const int v = channels[row][c] * levels[j];
                    // Non-zero samples are right-aligned in three columns, while zeros are written
                    // bare, so 64 gives " 64," but 0 gives "0,".
                    std::snprintf(sample, sizeof sample, v ? "%3d," : "%d,", v);
                    expected += sample;
                }
            }
            EXPECT_EQ(lines[at++], expected) << "row " << row << " pair " << pair;
        }
    }
    // The last line of the magenta row: levels 96 and 64 in the red and blue channels, with green
    // zero.
    EXPECT_EQ(lines[at - 1], " 96,0, 96,  64,0, 64,");
}

TEST(PaletteText, ParsesToTheRampColours)
{
    const int levels[16] = {64,  96,  128, 160, 192, 192, 224, 224,
                            224, 224, 192, 192, 160, 128, 96,  64};
    const uint32_t masks[6] = {0x010000, 0x010100, 0x000100, 0x000101, 0x000001, 0x010001};
    Image *palette = img_parse_ppm(palette_text);
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->width, 16);
    ASSERT_EQ(palette->height, 6);
    // Each pixel must equal its level times the row mask; for example, 64 * 0x010000 is 0x400000
    // at (0, 0), and 64 * 0x010001 is 0x400040 at (15, 5).
    EXPECT_EQ(img_get_pixel(palette, 0, 0), 0x400000u);
    EXPECT_EQ(img_get_pixel(palette, 15, 5), 0x400040u);
    for (int row = 0; row < 6; ++row)
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ(img_get_pixel(palette, j, row), uint32_t(levels[j]) * masks[row])
                << "row " << row << " colour " << j;
    img_free(&palette);
}

TEST(UnreadTexts, DeclarationPreambleInItsStoredForm)
{
    const std::string text = unread_texts[0];
    EXPECT_EQ(text.size(), 2155u);
    const std::vector<std::string> lines = split_lines(text);
    EXPECT_EQ(lines.size(), 78u);
    // rfind with position 0 tries a match only at index 0, so this is a prefix test.
    EXPECT_EQ(text.rfind("\nUNIVERSAL DECLARATION OF \nHUMAN RIGHTS, 1948-12-10, \n"
                         "UNITED NATIONS OF EARTH: \nPREAMBLE: \nWhereas recognition",
                         0),
              0u);
    // A paragraph begins at a non-empty piece that follows an empty one. The leading line feed
    // makes piece 0 empty, so the heading counts as one paragraph. The empty piece after the final
    // line feed starts nothing.
    int paragraphs = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // 37 characters is the widest stored line, counting the blank before its line feed.
        EXPECT_LE(lines[i].size(), 37u) << "line " << i;
        if (i > 0 && lines[i - 1].empty() && !lines[i].empty())
            ++paragraphs;
    }
    // The heading runs into the first paragraph; seven more follow empty lines.
    EXPECT_EQ(paragraphs, 1 + 7);
    EXPECT_NE(text.find("jurisdiction. \n"), std::string::npos);
}

TEST(UnreadTexts, RightsNoticeAndWarranty)
{
    const std::string rights = unread_texts[1];
    EXPECT_NE(rights.find("OSVALDVT"), std::string::npos);
    EXPECT_NE(rights.find("20110117"), std::string::npos);
    std::vector<std::string> lines = split_lines(rights);
    ASSERT_EQ(lines.size(), 5u); // leading line feed, three lines, final line feed
    EXPECT_EQ(lines.front(), "");
    EXPECT_EQ(lines.back(), "");
    // An exact match: a leading line feed, then two lines, each ending in a blank and a line feed.
    EXPECT_STREQ(unread_texts[2], "\nWARRANTY: \nTHERE IS NO WARRANTY. \n");
}

TEST(EmbeddedPictures, CompleteP6FilesOfTheStatedSizes)
{
    struct Case {
        const char *name;
        const uint8_t *data;
        size_t size;
        int width, height;
    };
    const Case cases[] = {
        {"font_sheet_gold", font_sheet_gold, font_sheet_gold_size, 256, 256},
        {"font_sheet_blue", font_sheet_blue, font_sheet_blue_size, 256, 256},
        {"logo_gold_ppm", logo_gold_ppm, logo_gold_ppm_size, 550, 244},
        {"logo_cutout_ppm", logo_cutout_ppm, logo_cutout_ppm_size, 550, 244},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // split_p6 fills pixels only when exactly width * height * 3 bytes follow the five header
        // lines. The pixel-count check below therefore proves that no raster bytes are missing or
        // left over.
        const Embedded e = split_p6(c.data, c.size);
        ASSERT_EQ(e.header.size(), 5u);
        EXPECT_EQ(e.header[0], "P6");
        // Only the leading '#' of the two comment lines is checked.
        EXPECT_EQ(e.header[1].substr(0, 1), "#");
        EXPECT_EQ(e.header[2].substr(0, 1), "#");
        EXPECT_EQ(e.header[3], std::to_string(c.width) + " " + std::to_string(c.height));
        EXPECT_EQ(e.header[4], "255");
        EXPECT_EQ(e.pixels.size(), size_t(c.width) * size_t(c.height)) << "raster fills the rest";
    }
}

TEST(EmbeddedPictures, ParseToPicturesOfTheStatedSizes)
{
    struct Case {
        const uint8_t *data;
        size_t size;
        int width, height;
    };
    const Case cases[] = {
        {font_sheet_gold, font_sheet_gold_size, 256, 256},
        {font_sheet_blue, font_sheet_blue_size, 256, 256},
        {logo_gold_ppm, logo_gold_ppm_size, 550, 244},
        {logo_cutout_ppm, logo_cutout_ppm_size, 550, 244},
    };
    for (const Case &c : cases) {
        Image *img = img_parse_ppm(c.data);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.height);
        // The last raster bytes are the last pixel: the header is read as stored.
        const uint8_t *end = c.data + c.size;
        // The last three bytes of the data are the bottom-right pixel's red, green and blue. A
        // parser that started the raster at another offset would disagree here.
        EXPECT_EQ(img_get_pixel(img, c.width - 1, c.height - 1),
                  uint32_t(end[-3]) << 16 | uint32_t(end[-2]) << 8 | end[-1]);
        img_free(&img);
    }
}

TEST(EmbeddedPictures, GoldSheetGlyphsOnBlackWithLowerCaseAsCapitals)
{
    // The space cell must be all black. Each printable glyph from 33 to 126 must mix black with
    // drawn pixels. Every lower-case cell must match, pixel for pixel, the cell 32 codes lower;
    // for example, 'a' (97, column 1, row 6) is compared with 'A' (65, column 1, row 4).
    const Embedded sheet = split_p6(font_sheet_gold, font_sheet_gold_size);
    ASSERT_EQ(sheet.pixels.size(), 65536u);
    EXPECT_EQ(black_pixels_in_cell(sheet, ' '), 256);
    for (int code = 33; code <= 126; ++code) {
        const int black = black_pixels_in_cell(sheet, code);
        EXPECT_GT(black, 0) << "glyph " << char(code) << " stands on black";
        EXPECT_LT(black, 256) << "glyph " << char(code) << " is drawn";
    }
    for (int code = 'a'; code <= 'z'; ++code)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(sheet.at(code % 16 * 16 + x, code / 16 * 16 + y),
                          sheet.at((code - 32) % 16 * 16 + x, (code - 32) / 16 * 16 + y))
                    << char(code) << " at " << x << "," << y;
}

TEST(EmbeddedPictures, BlueSheetTilesFillTheirCellsAndCutOutTheGlyphs)
{
    // The blue sheet is the inverse of the gold one. Cell 0x0E, the cell every credits line starts
    // with, is all black. The space and codes 128..143 contain no black. Each glyph tile has no
    // black on its outer ring of pixels but some inside, where its letter is cut out.
    const Embedded sheet = split_p6(font_sheet_blue, font_sheet_blue_size);
    ASSERT_EQ(sheet.pixels.size(), 65536u);
    // Walks the cell's four edges, with k running along each: top (k, 0), bottom (k, 15), left (0,
    // k) and right (15, k). Corners are visited twice, which does not change the result.
    auto border_has_black = [&](int code) {
        for (int k = 0; k < 16; ++k)
            for (auto [x, y] : {std::pair{k, 0}, {k, 15}, {0, k}, {15, k}})
                if (sheet.at(code % 16 * 16 + x, code / 16 * 16 + y) == 0)
                    return true;
        return false;
    };
    EXPECT_EQ(black_pixels_in_cell(sheet, 0x0E), 256);
    EXPECT_EQ(black_pixels_in_cell(sheet, ' '), 0);
    for (int code = 128; code <= 143; ++code)
        EXPECT_EQ(black_pixels_in_cell(sheet, code), 0) << "plain tile " << code;
    for (int code = 33; code <= 126; ++code) {
        EXPECT_FALSE(border_has_black(code)) << "tile " << char(code) << " fills its cell";
        EXPECT_GT(black_pixels_in_cell(sheet, code), 0) << "glyph " << char(code) << " is cut out";
    }
}

TEST(EmbeddedPictures, GoldLogoCoversEverythingAndCutoutShowsThroughItsLetters)
{
    // The gold logo must contain no black pixel. In the cut-out logo, black must cover between 1/5
    // and 3/10 of the 134200 pixels, that is 26840 to 40260, and none of it may lie within 16
    // pixels of any edge.
    const Embedded gold = split_p6(logo_gold_ppm, logo_gold_ppm_size);
    const Embedded cutout = split_p6(logo_cutout_ppm, logo_cutout_ppm_size);
    ASSERT_EQ(gold.pixels.size(), 550u * 244u);
    ASSERT_EQ(cutout.pixels.size(), 550u * 244u);
    size_t black = 0, black_near_edge = 0;
    for (int y = 0; y < 244; ++y)
        for (int x = 0; x < 550; ++x) {
            EXPECT_NE(gold.at(x, y), 0u) << x << "," << y;
            if (cutout.at(x, y) == 0) {
                ++black;
                // Adds 1 when the black pixel falls in the 16-pixel margin on any side.
                black_near_edge += x < 16 || y < 16 || x >= 550 - 16 || y >= 244 - 16;
            }
        }
    // The letters are about a quarter of the picture; the plate around them is solid.
    EXPECT_GT(black, 550u * 244u / 5);
    EXPECT_LT(black, 550u * 244u * 3 / 10);
    EXPECT_EQ(black_near_edge, 0u);
}
