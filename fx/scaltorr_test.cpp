/*
 * Checks the sine bars with GoogleTest: the creation defaults, the order of setup's rand() draws,
 * palette ownership, phase stepping, where draw stamps bars and how it places them, transparency
 * and the y shift, a full demo frame, and that refused calls report once and change nothing. Most
 * tests start from BarsPtr, a zeroed record freed at scope exit, and draw with numbered_palette,
 * whose pixels encode their own palette row and column. That way a target pixel shows which bar
 * and which column landed on it. hold_still pins both waves at sine index 0, so a bar's place
 * depends only on the width, x and the palette width.
 */
#include "reason.h"
#include "scaltorr.h"

#include <gtest/gtest.h>

#include <string>

#include "image_fixture.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace
{

struct BarsPtr {
    // The record is zeroed but not set up, so each test's scaltorr_setup is the first call on it
    // and its palette and line pointers start null.
    SineBars *bars = static_cast<SineBars *>(std::calloc(1, sizeof(SineBars)));
    // With copying deleted, two BarsPtr never destroy one record.
    BarsPtr(const BarsPtr &) = delete;
    BarsPtr() = default;
    ~BarsPtr()
    {
        if (bars)
            scaltorr_destroy(&bars);
    }
};

// Palette row r, column i holds (r + 1) << 8 | (i + 1): the pixel names its bar row and column.
Image *numbered_palette(int32_t width, int32_t rows)
{
    Image *palette = img_create();
    img_resize(palette, width, rows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t i = 0; i < width; ++i)
            palette->pixels[r * width + i] = static_cast<uint32_t>((r + 1) << 8 | (i + 1));
    return palette;
}

// Bars that do not sway: both waves stay on sine index 0, where the sine is 0.
void hold_still(SineBars *bars)
{
    bars->phase_a = bars->phase_b = 0;
    // The steps are zeroed too, so every bar in a frame reads index 0. The speeds stay random,
    // which matters only to a later step.
    bars->step_a = bars->step_b = 0;
}

} // namespace

TEST(SineBars, CreateParsesTheBuiltInPaletteAndSetsUp)
{
    SineBars *bars = scaltorr_create();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->x, 0);
    EXPECT_EQ(bars->y, 0);
    EXPECT_EQ(bars->width, 256);
    EXPECT_EQ(bars->height, 256);
    EXPECT_EQ(bars->bar_count, 32);
    EXPECT_EQ(bars->bar_spacing, 262144);
    ASSERT_NE(bars->line, nullptr);
    EXPECT_EQ(bars->line->width, 256);
    EXPECT_EQ(bars->line->height, 1);
    ASSERT_NE(bars->palette, nullptr);
    EXPECT_EQ(bars->palette->width, 16);
    EXPECT_EQ(bars->palette->height, 6);
    // 0x400000 is red 64, the first sample of the built-in red ramp, and 0x400040 is the last
    // magenta sample.
    EXPECT_EQ(img_get_pixel(bars->palette, 0, 0), 0x400000u);
    EXPECT_EQ(img_get_pixel(bars->palette, 15, 5), 0x400040u);
    // 256 / 3 and 256 / 6, truncated.
    EXPECT_EQ(bars->amp_a, 85);
    EXPECT_EQ(bars->amp_b, 42);
    scaltorr_destroy(&bars);
    EXPECT_EQ(bars, nullptr);

    int token = 0;
    // Any non-null pointer will do.
    bars = scaltorr_create_from(&token);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->bar_count, 32);
    scaltorr_destroy(&bars);
}

TEST(SineBars, SetupDrawsSixRandomValuesInOrder)
{
    std::srand(4242);
    int r[7];
    for (int &v : r)
        v = std::rand();
    // Reseeding replays the same sequence, so setup must take r[0] to r[5] in that order.
    std::srand(4242);
    BarsPtr p;
    scaltorr_setup(p.bars, 300, 7, 9, 65536, nullptr);
    EXPECT_EQ(std::rand(), r[6]); // exactly six draws

    EXPECT_EQ(p.bars->width, 300);
    EXPECT_EQ(p.bars->height, 7);
    EXPECT_EQ(p.bars->bar_count, 9);
    EXPECT_EQ(p.bars->bar_spacing, 65536);
    EXPECT_EQ(p.bars->phase_a, r[0] % 1023);
    EXPECT_EQ(p.bars->speed_a, r[1] % 12 + 1);
    // 300 / 3 and 300 / 6.
    EXPECT_EQ(p.bars->amp_a, 100);
    EXPECT_EQ(p.bars->step_a, r[2] % 16 + 1);
    EXPECT_EQ(p.bars->phase_b, r[3] % 1023);
    EXPECT_EQ(p.bars->speed_b, r[4] % 12 + 1);
    EXPECT_EQ(p.bars->amp_b, 50);
    EXPECT_EQ(p.bars->step_b, r[5] % 16 + 1);
}

TEST(SineBars, SetupReplacesTheLineAndKeepsOrTakesThePalette)
{
    BarsPtr p;
    Image *first = numbered_palette(16, 2);
    scaltorr_setup(p.bars, 64, 8, 4, 65536, first);
    EXPECT_EQ(p.bars->palette, first);
    EXPECT_EQ(p.bars->line->width, 64);

    // A null palette keeps the one already owned.
    scaltorr_setup(p.bars, 100, 8, 4, 65536, nullptr);
    EXPECT_EQ(p.bars->palette, first);
    EXPECT_EQ(p.bars->line->width, 100);
    EXPECT_EQ(p.bars->line->height, 1);

    scaltorr_setup(p.bars, 100, 8, 4, 65536, first); // handing back its own palette
    EXPECT_EQ(p.bars->palette, first);
    // Pixel 0x101 is row 0, column 0; reading it shows the handed-back palette was not freed.
    EXPECT_EQ(img_get_pixel(first, 0, 0), 0x101u);

    Image *second = numbered_palette(8, 1);
    scaltorr_setup(p.bars, 100, 8, 4, 65536, second); // the sanitizer build catches a leak of first
    EXPECT_EQ(p.bars->palette, second);
}

TEST(SineBars, StepMovesThePhasesByTheRemainderBy1023)
{
    struct Case {
        int32_t phase, speed, after, after_b; // wave B starts one index further
    };
    // 1020 + 5 = 1025 gives 2, and wave B's 1021 + 5 gives 3. 1022 + 1 gives 0, and a negative
    // speed keeps its sign: 3 - 5 gives -2.
    const Case cases[] = {{1020, 5, 2, 3}, {1022, 1, 0, 1}, {10, 12, 22, 23}, {3, -5, -2, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        BarsPtr p;
        // One bar and a one-row palette are enough for step not to refuse the record.
        scaltorr_setup(p.bars, 64, 64, 1, 65536, numbered_palette(16, 1));
        p.bars->phase_a = c.phase;
        p.bars->speed_a = c.speed;
        p.bars->phase_b = c.phase + 1;
        p.bars->speed_b = c.speed;
        scaltorr_step(p.bars);
        EXPECT_EQ(p.bars->phase_a, c.after);
        EXPECT_EQ(p.bars->phase_b, c.after_b);
    }
}

TEST(SineBars, BarsAreStampedOnTheirRowAndStayBelow)
{
    // Still bars all land on columns 120..135; the pixel at 120 names the last bar stamped.
    struct Case {
        int32_t spacing, palette_rows;
        std::vector<int> bar_on_row; // palette row shown on rows 0..7; -1 for none
    };
    const Case cases[] = {
        {262144, 64, {0, 0, 0, 0, 1, 1, 1, 1}},
        {65536, 6, {0, 1, 2, 3, 4, 5, 0, 1}},      // bar k takes palette row k mod 6
        {98304, 64, {0, 1, 1, 2, 3, 3, 4, 5}},     // 1.5: bar k lands on row (3k / 2) truncated
        {32768, 64, {1, 3, 5, 7, 9, 11, 13, 15}},  // two bars per row
        {0, 64, {63, 63, 63, 63, 63, 63, 63, 63}}, // all 64 before row 0
        {-65536, 64, {0, 0, 0, 0, 0, 0, 0, 0}},    // only bar 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spacing);
        BarsPtr p;
        scaltorr_setup(p.bars, 256, 256, 64, c.spacing, numbered_palette(16, c.palette_rows));
        hold_still(p.bars);
        ImagePtr target(256, 8);
        scaltorr_draw(p.bars, target.img);
        for (int32_t y = 0; y < 8; ++y) {
            // The expected pixel has palette row + 1 from bit 8 up and column + 1 below, as
            // numbered_palette writes it.
            const uint32_t bar = static_cast<uint32_t>(c.bar_on_row[y] + 1) << 8;
            EXPECT_EQ(target.at(119, y), 0u) << "row " << y;
            EXPECT_EQ(target.at(120, y), bar | 1) << "row " << y;
            EXPECT_EQ(target.at(135, y), bar | 16) << "row " << y;
            EXPECT_EQ(target.at(136, y), 0u) << "row " << y;
        }
    }
}

TEST(SineBars, BarPositionAddsBothWavesWithTruncatingHalvings)
{
    struct Case {
        int32_t width, x, palette_width, phase_a, phase_b, left;
    };
    const Case cases[] = {
        {256, 0, 16, 0, 512, 120},   // both sines 0
        {256, 0, 16, 256, 768, 162}, // 128 - 8 + (32766 x 85 >> 15) + (-32766 x 42 >> 15)
        {256, 0, 15, 0, 0, 121},     // 128 - 7: each halving truncates on its own
        {256, -125, 16, 0, 0, -5},   // clipped at the left end of the line
        {256, 130, 16, 0, 0, 250},   // clipped at the right end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.x << " " << c.phase_a);
        BarsPtr p;
        // The target is as wide as the line, so a clipped bar shows only its columns inside it.
        scaltorr_setup(p.bars, c.width, 1, 1, 65536, numbered_palette(c.palette_width, 1));
        p.bars->x = c.x;
        p.bars->phase_a = c.phase_a;
        p.bars->phase_b = c.phase_b;
        ImagePtr target(c.width, 1);
        scaltorr_draw(p.bars, target.img);
        for (int32_t col = 0; col < c.width; ++col) {
            // With left at -5, column 0 shows palette column 5 (0x106); with left at 250, only
            // palette columns 0..5 fit.
            const int32_t i = col - c.left;
            const uint32_t expected =
                i >= 0 && i < c.palette_width ? static_cast<uint32_t>(0x100 | (i + 1)) : 0u;
            ASSERT_EQ(target.at(col, 0), expected) << "column " << col;
        }
    }
}

TEST(SineBars, LineBufferBlackLeavesTheTargetAndYMovesTheCopy)
{
    BarsPtr p;
    // Width 32 and a 4-wide palette put the bar at 16 - 2 = 14, so columns 14..17 hold 1..4 (col -
    // 13).
    scaltorr_setup(p.bars, 32, 4, 1, 65536, numbered_palette(4, 1));
    hold_still(p.bars);
    // The copies for draw rows 0 and 1 land on target rows 2 and 3. Those for rows 2 and 3 would
    // land on rows 4 and 5 and are clipped, and rows 0 and 1 keep the background.
    p.bars->y = 2;
    // A nonzero background shows that black line pixels leave the target unchanged.
    ImagePtr target(32, 4, 0x000037);
    scaltorr_draw(p.bars, target.img);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t col = 0; col < 32; ++col) {
            const bool bar = row >= 2 && col >= 14 && col < 18;
            const uint32_t expected = bar ? static_cast<uint32_t>(0x100 | (col - 13)) : 0x000037u;
            ASSERT_EQ(target.at(col, row), expected) << col << "," << row;
        }
}

TEST(SineBars, DemoColumnOnTheScreen)
{
    // As the scene runs it: built-in palette, 64 bars one every 4.0 rows, one step, one draw.
    std::srand(1);
    SineBars *bars = scaltorr_create();
    ASSERT_NE(bars, nullptr);
    // A null palette keeps the built-in one, the bars go up to 64, and the line buffer is
    // replaced.
    scaltorr_setup(bars, 256, 256, 64, 0x40000, nullptr);
    scaltorr_step(bars);
    ImagePtr screen(256, 256, 0x000037);
    scaltorr_draw(bars, screen.img);

    auto row_of = [&](int32_t y) {
        return std::vector<uint32_t>(screen.img->pixels + y * 256,
                                     screen.img->pixels + y * 256 + 256);
    };
    // Row 0 holds bar 0 alone: one red ramp of at most 16 pixels.
    int lit = 0;
    for (uint32_t p : row_of(0))
        if (p != 0x000037) {
            // Bar 0 uses palette row 0, the red ramp, so green and blue are 0.
            EXPECT_EQ(p & 0x00ffff, 0u);
            ++lit;
        }
    EXPECT_GT(lit, 0);
    EXPECT_LE(lit, 16);
    // A bar stays for every row below its own, so the lit part never shrinks.
    for (int32_t y = 1; y < 256; ++y) {
        const std::vector<uint32_t> above = row_of(y - 1), here = row_of(y);
        for (int32_t x = 0; x < 256; ++x) {
            if (above[x] != 0x000037) {
                ASSERT_NE(here[x], 0x000037u) << x << "," << y;
            }
        }
    }
    // The last bar is stamped on row 252; the rows after it repeat it.
    for (int32_t y = 253; y < 256; ++y)
        EXPECT_EQ(row_of(y), row_of(252));
    EXPECT_NE(row_of(251), row_of(252));
    scaltorr_destroy(&bars);
}

TEST(SineBars, RefusedCallsReportOnceAndChangeNothing)
{
    // ready can be stepped and drawn. no_bars has a bar count of 0 and no_palette never got a
    // palette, so step and draw refuse both.
    BarsPtr ready;
    scaltorr_setup(ready.bars, 16, 16, 4, 65536, numbered_palette(4, 2));
    BarsPtr no_bars;
    scaltorr_setup(no_bars.bars, 16, 16, 0, 65536, numbered_palette(4, 2));
    BarsPtr no_palette;
    scaltorr_setup(no_palette.bars, 16, 16, 4, 65536, nullptr);
    ImagePtr target(16, 4, 0x000037);
    SineBars *none = nullptr;
    const SineBars before = *ready.bars;
    const int32_t no_bars_phase = no_bars.bars->phase_a;

    struct Case {
        const char *name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"setup null", [] { scaltorr_setup(nullptr, 16, 16, 4, 65536, nullptr); }},
        {"setup width 0", [&] { scaltorr_setup(ready.bars, 0, 16, 4, 65536, nullptr); }},
        {"setup height 0", [&] { scaltorr_setup(ready.bars, 16, 0, 4, 65536, nullptr); }},
        {"setup negative width", [&] { scaltorr_setup(ready.bars, -16, 16, 4, 65536, nullptr); }},
        {"step null", [] { scaltorr_step(nullptr); }},
        {"step without bars", [&] { scaltorr_step(no_bars.bars); }},
        {"step without palette", [&] { scaltorr_step(no_palette.bars); }},
        {"draw null", [&] { scaltorr_draw(nullptr, target.img); }},
        {"draw null target", [&] { scaltorr_draw(ready.bars, nullptr); }},
        {"draw without bars", [&] { scaltorr_draw(no_bars.bars, target.img); }},
        {"draw without palette", [&] { scaltorr_draw(no_palette.bars, target.img); }},
        {"destroy null", [] { scaltorr_destroy(nullptr); }},
        {"destroy pointer to null", [&] { scaltorr_destroy(&none); }},
        {"create from null", [] { EXPECT_EQ(scaltorr_create_from(nullptr), nullptr); }},
    };
    scaltorr_verbose = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The comma expression seeds with 7 and takes the first draw. Reseeding then means any
        // rand() inside the call would change the next value.
        const int next_rand = (std::srand(7), std::rand());
        std::srand(7);
        reason_clear();
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "SCALTORR error\n");
        // rfind at position 0 succeeds only when the reason starts with "scaltorr_".
        EXPECT_EQ(std::string(reason_get()).rfind("scaltorr_", 0), 0u) << reason_get();
        EXPECT_EQ(std::rand(), next_rand); // no random draws were taken
        EXPECT_EQ(ready.bars->width, before.width);
        EXPECT_EQ(ready.bars->line, before.line);
        EXPECT_EQ(ready.bars->phase_a, before.phase_a);
        EXPECT_EQ(no_bars.bars->phase_a, no_bars_phase);
        // 16 x 4 = 64 pixels: the whole target.
        for (int32_t i = 0; i < 64; ++i)
            ASSERT_EQ(target.img->pixels[i], 0x000037u);
    }
    // Reset so that later tests print nothing.
    scaltorr_verbose = 0;
}
