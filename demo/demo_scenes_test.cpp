// The scenes frame by frame: what each one must show, worked out here from the
// drawing rules (bar swings, band feed, blend, sine bar stamping, rainbow scroll)
// rather than from the artwork, which only the logo and the credits tiles use.
#include "demo.h"

#include <SDL.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets.h"
#include "demo_harness.h"
#include "fps.h"

namespace
{

using demo_harness::press;

// Frame `quit_tick` presses "q" after the test's own hook has seen it.
std::function<void(int32_t tick)> on_frame;
int32_t quit_tick = 0;

void frame_hook(int32_t tick)
{
    if (on_frame)
        on_frame(tick);
    if (tick == quit_tick)
        press(SDLK_q);
}

std::vector<uint32_t> pixels_of(const Image *img)
{
    return std::vector<uint32_t>(img->pixels, img->pixels + img->width * img->height);
}

uint32_t channel_blend(uint32_t old, uint32_t colour, int alpha)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t o = (old >> shift) & 255;
        const uint32_t c = (colour >> shift) & 255;
        out |= ((o * (256 - alpha) + c * alpha) >> 8) << shift;
    }
    return out;
}

// The sine bar palette by its rule: six rows of a 16-step shaded ramp.
uint32_t palette_colour(int row, int j)
{
    static const uint32_t levels[16] = {64,  96,  128, 160, 192, 192, 224, 224,
                                        224, 224, 192, 192, 160, 128, 96,  64};
    static const uint32_t lit[6] = {0x010000, 0x010100, 0x000100, 0x000101, 0x000001, 0x010001};
    return levels[j] * lit[row];
}

class DemoScenes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reset_to_program_start();
        char tmpl[] = "scenes-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        workdir = tmpl;
        ASSERT_EQ(chdir(tmpl), 0);
    }
    static void reset_to_program_start()
    {
        demo_harness::reset_to_program_start();
        on_frame = nullptr;
        demo_harness::take_over_clock();
        demo_harness::on_tick = frame_hook;
    }
    void TearDown() override
    {
        on_frame = nullptr;
        demo_harness::give_back_clock();
        ASSERT_EQ(chdir(".."), 0);
        std::string cleanup = "rm -rf " + workdir;
        ASSERT_EQ(std::system(cleanup.c_str()), 0);
    }
    // Runs the program until it quits in frame `last`.
    void run_until(int32_t last)
    {
        quit_tick = last;
        ASSERT_EQ(demo_main(), 1);
        ASSERT_EQ(fps_frames, last);
    }
    std::string workdir;
};

// Scene 1 covers ticks 1 to 1001, scene 2 1002 to 2502, scene 3 2503 to 3502.
constexpr int32_t scene2_first = 1002;
constexpr int32_t scene3_first = 2503;
constexpr int32_t cycle_end = 3502;

TEST_F(DemoScenes, EachSceneDrawsWhatItsRulesGive)
{
    // What the previous frame left, for the frame that follows it.
    int32_t bar_phase = 0, bar_step = 0;
    std::vector<uint32_t> last_screen, last_background;
    int last_band_pos = 0;
    int32_t last_rainbow = 0;
    int checked[3] = {0, 0, 0};

    on_frame = [&](int32_t tick) {
        const bool in_bars = tick <= 1001;
        const bool in_sinebars = tick >= scene2_first && tick < scene3_first;
        // Scene 1: above row 18 and below row 236 the waving logo never reaches.
        if (in_bars && tick % 97 == 2) {
            std::vector<uint32_t> rows(256, 0);
            for (int b = 0; b < 6; ++b) {
                const int32_t s = sine_table[(bar_phase + (b + 1) * bar_step) % 1024];
                const int32_t swing = s * 216;
                const int32_t top = 108 + (swing >= 0 ? swing >> 16 : (swing + 1) >> 16);
                for (int k = 0; k < 40; ++k)
                    rows[top + k] = bar_colours[b * 40 + k];
            }
            for (int y = 0; y < 256; ++y) {
                if (y >= 18 && y <= 236)
                    continue;
                for (int x = 0; x < 256; ++x)
                    ASSERT_EQ(screen->pixels[y * 256 + x], rows[y])
                        << "tick " << tick << " at " << x << "," << y;
            }
            ++checked[0];
        }
        // Scene 2, the whole frame: feed and shift of the band list, the blend
        // over the previous frame, then the sine bars stamped row by row.
        if (in_sinebars && tick > scene2_first && tick % 113 == 5) {
            // The feed writes entries 0 to 15, then the shift moves every entry,
            // the new window included, 16 places down.
            std::vector<uint32_t> fed = last_background;
            const int feed_from = last_band_pos <= 48 ? last_band_pos : (band_pos == 1 ? 0 : -1);
            if (feed_from >= 0)
                std::copy(band_colours + feed_from, band_colours + feed_from + 16, fed.begin());
            std::vector<uint32_t> list = fed;
            std::copy(fed.begin(), fed.end() - 16, list.begin() + 16);
            ASSERT_EQ(pixels_of(screen).size(), 65536u);
            ASSERT_EQ(std::vector<uint32_t>(background->colours, background->colours + 512), list)
                << "tick " << tick;

            const SineBars &sb = *sine_bars;
            std::vector<uint32_t> line(256, 0);
            int32_t acc = 0, k = 0, a = sb.phase_a, b = sb.phase_b;
            for (int y = 0; y < 256; ++y) {
                while ((acc >> 16) == y && k < 64) {
                    const int32_t bx = 128 - 8 + ((sine_table[a] * sb.amp_a) >> 15) +
                                       ((sine_table[b] * sb.amp_b) >> 15);
                    for (int j = 0; j < 16; ++j)
                        if (bx + j >= 0 && bx + j < 256)
                            line[bx + j] = palette_colour(k % 6, j);
                    acc += 0x40000;
                    a = (a + sb.step_a) & 1023;
                    b = (b + sb.step_b) & 1023;
                    ++k;
                }
                for (int x = 0; x < 256; ++x) {
                    const uint32_t under =
                        channel_blend(last_screen[y * 256 + x], list[y], background_alpha);
                    ASSERT_EQ(screen->pixels[y * 256 + x], line[x] ? line[x] : under)
                        << "tick " << tick << " at " << x << "," << y;
                }
            }
            ++checked[1];
        }
        // Scene 3: the rainbow alone above and below the block of credits tiles.
        if (tick >= scene3_first && tick % 89 == 1) {
            for (int y = 0; y < 256; ++y) {
                if (y >= 32 && y < 240)
                    continue;
                const uint32_t expected = rainbow_colours[(last_rainbow + y) % 96];
                for (int x = 0; x < 256; ++x)
                    ASSERT_EQ(screen->pixels[y * 256 + x], expected)
                        << "tick " << tick << " at " << x << "," << y;
            }
            ++checked[2];
        }
        bar_phase = bars_cursor->phase;
        bar_step = bars_cursor->step;
        last_screen = pixels_of(screen);
        last_background.assign(background->colours, background->colours + 512);
        last_band_pos = band_pos;
        last_rainbow = credits_raster.position >> 16;
    };
    run_until(cycle_end + 1);
    EXPECT_EQ(checked[0], 11);
    EXPECT_EQ(checked[1], 14);
    EXPECT_EQ(checked[2], 11);
    EXPECT_EQ(sine_bars, nullptr); // destroyed when its scene ended
}

uint64_t hash_of(const Image *img)
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < img->width * img->height; ++i)
        h = (h ^ img->pixels[i]) * 1099511628211ull;
    return h;
}

TEST_F(DemoScenes, TwoRunsShowTheSameFrames)
{
    std::array<std::vector<uint64_t>, 2> runs;
    for (auto &frames : runs) {
        reset_to_program_start();
        on_frame = [&](int32_t) { frames.push_back(hash_of(screen)); };
        run_until(cycle_end + 1);
    }
    ASSERT_EQ(runs[0].size(), static_cast<size_t>(cycle_end + 1));
    for (size_t i = 0; i < runs[0].size(); ++i)
        ASSERT_EQ(runs[0][i], runs[1][i]) << "frame " << i + 1 << " differs between runs";
}

// Reads back the captured frame `tick` with the overlay and compares its top-left
// corner with the frame as the scene drew it and the gold glyphs laid over it.
void expect_overlay(int32_t tick, const std::vector<uint32_t> &drawn, const char *digits)
{
    char name[32];
    std::snprintf(name, sizeof name, "KELP6000-%05d.ppm", tick);
    Image *captured = img_read_ppm(name);
    ASSERT_NE(captured, nullptr) << name;
    Image *sheet = img_parse_ppm_bounded(font_sheet_gold, font_sheet_gold_size);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint32_t expected = drawn[y * 256 + x];
            if (x < 32 && y < 16) {
                const int code = digits[x / 16];
                const uint32_t glyph =
                    img_get_pixel(sheet, (code % 16) * 16 + x % 16, (code / 16) * 16 + y);
                if (glyph)
                    expected = glyph;
            }
            ASSERT_EQ(img_get_pixel(captured, x, y), expected) << name << " at " << x << "," << y;
        }
    img_free(&sheet);
    img_free(&captured);
}

TEST_F(DemoScenes, OverlayShowsTheMeasuredRateInCapturedFrames)
{
    // "8" is read in frame 8 and "s" in frame 9: from frame 10 on, every frame is
    // captured with the overlay.
    std::vector<uint32_t> drawn_early, drawn_late;
    on_frame = [&](int32_t tick) {
        if (tick == 8)
            press(SDLK_8);
        if (tick == 9)
            press(SDLK_s);
        if (tick == 20)
            drawn_early = pixels_of(screen);
        if (tick == 120)
            drawn_late = pixels_of(screen);
    };
    run_until(121);
    expect_overlay(20, drawn_early, "00"); // no second measured yet
    expect_overlay(120, drawn_late, "32"); // 50 frames per second
}

} // namespace
