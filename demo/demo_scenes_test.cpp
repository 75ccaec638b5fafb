// The scenes frame by frame: what each one must show, worked out by hand for a few
// frames (bar positions) or from the drawing rules (band feed, blend, rainbow
// scroll) rather than from the artwork, which only the logo and the credits tiles use.
#include "demo.h"

#include <SDL.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets.h"
#include "demo_harness.h"
#include "fps.h"
#include "posix_shims.h"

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
        std::filesystem::remove_all(workdir);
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

// The tick of frame n (from 1) of a scene in the first cycle.
int32_t scene_tick(int32_t scene, int32_t n)
{
    return demo_scene_first_tick(scene) + n - 1;
}
const int32_t scene2_first = demo_scene_first_tick(1);
const int32_t scene3_first = demo_scene_first_tick(2);
const int32_t cycle_end = demo_cycle_ticks();

// The positions below are worked out by hand from the rules, with the sine table
// as its definition gives it and glibc's rand from seed 1, whose first values are
// 1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335, 719885386,
// 1649760492, 596516649, 1189641421, 1025202362, 1350490027, 783368690, 1102520059,
// 2044897763, 1967513926, 1365180540, 1540383426, 304089172, 1303455736, 35005211
// and 521595368.

// Scene 1 draws nine of them: the bars move 1804289383 % 15 + 4 = 17 entries a
// frame and 846930886 % 15 + 63 = 64 a bar, so frame t draws bar b from entry
// 17 (t - 1) + 64 (b + 1). Its top row is 108 + s x 216 / 65536 rounded down (the
// swing plus one when it is negative), s the entry. In frame 2, bar 0 reads entry 81,
// s = 15623: 108 + 51 = 159.
struct BarSpan {
    int32_t first_row, last_row; // of the screen
    int32_t bar, bar_row;        // what shows on first_row
};
struct BarFrame {
    int32_t frame;              // of scene 1
    std::vector<BarSpan> spans; // rows 0 to 17 and 237 to 255 outside these are black
};
const BarFrame bar_frames[] = {
    // Tops 159, 191, 211, 215, 202, 175.
    {2, {{237, 241, 4, 35}, {242, 254, 3, 27}}},
    // Tops 196, 165, 126, 84, 46, 17.
    {500, {{17, 17, 5, 0}}},
    // Tops 15, 1, 3, 21, 53, 92: the scene's last frame.
    {demo_scene_frames(0), {{1, 2, 1, 0}, {3, 17, 2, 0}}},
};

// Scene 2 draws 1189641421 % 255 = 121 as the blend weight. Creating the sine
// bars draws the next six for a first setup, and the scene's own setup six more:
// wave A starts at entry 1365180540 % 1023 = 339 and moves 1540383426 % 12 + 1 = 7
// entries a frame and 304089172 % 16 + 1 = 5 a bar, swinging 256 / 3 = 85 pixels;
// wave B starts at 1303455736 % 1023 = 286 and moves 35005211 % 12 + 1 = 12 a frame
// and 521595368 % 16 + 1 = 9 a bar, swinging 42. Frame n of the scene (from 1)
// takes bar 0 from A at (339 + 7n) mod 1023 and B at (286 + 12n) mod 1023;
// bar k's left edge is 120 plus both swings, each s x swing / 32768 rounded down.
// Bar k is the ramp in row k mod 6 of the palette, stamped on screen row 4k. In
// frame 2, bar 0 reads A at 353 (s = 27019: 70) and B at 310 (s = 30919: 39):
// 120 + 70 + 39 = 229.
struct SineBarFrame {
    int32_t frame; // of scene 2
    int32_t left[64];
};
// clang-format off
const SineBarFrame sine_bar_frames[] = {
    {2, {229, 226, 224, 221, 218, 215, 212, 209, 205, 202, 198, 194, 190, 185, 181, 177,
            173, 168, 163, 159, 154, 150, 144, 140, 135, 131, 125, 120, 116, 111, 106, 101,
            97, 92, 88, 84, 80, 75, 71, 67, 63, 60, 55, 52, 49, 46, 43, 39,
            37, 35, 32, 30, 28, 26, 24, 23, 21, 20, 19, 19, 18, 17, 17, 17}},
    {21, {125, 121, 115, 111, 106, 102, 97, 93, 88, 84, 79, 74, 71, 66, 63, 58,
            55, 51, 48, 45, 41, 39, 36, 33, 31, 29, 27, 25, 23, 21, 20, 18,
            17, 16, 16, 15, 15, 15, 15, 15, 15, 16, 17, 18, 19, 20, 21, 22,
            23, 25, 27, 29, 30, 32, 35, 37, 39, 41, 44, 46, 48, 50, 53, 56}},
    {demo_scene_frames(1), {41, 41, 41, 41, 41, 41, 41, 41, 42, 43, 44, 44, 45, 46, 47, 48,
            49, 51, 52, 53, 54, 55, 57, 59, 59, 61, 62, 64, 65, 67, 68, 70,
            71, 72, 73, 74, 76, 76, 78, 79, 79, 80, 81, 82, 83, 84, 84, 85,
            86, 86, 87, 87, 87, 87, 88, 88, 88, 89, 89, 89, 89, 89, 89, 89}},
};
// clang-format on

TEST_F(DemoScenes, EachSceneDrawsWhatItsRulesGive)
{
    // What the previous frame left, for the frame that follows it.
    std::vector<uint32_t> last_screen, last_background;
    int last_band_pos = 0;
    int32_t last_rainbow = 0;
    int checked[4] = {0, 0, 0, 0};

    on_frame = [&](int32_t tick) {
        const bool in_sinebars = tick >= scene2_first && tick < scene3_first;
        // Scene 1: above row 18 and below row 236 the waving logo never reaches.
        for (const BarFrame &f : bar_frames) {
            if (scene_tick(0, f.frame) != tick)
                continue;
            std::vector<uint32_t> rows(256, 0);
            for (const BarSpan &span : f.spans)
                for (int32_t y = span.first_row; y <= span.last_row; ++y)
                    rows[y] = bar_colours[span.bar * 40 + span.bar_row + y - span.first_row];
            for (int y = 0; y < 256; ++y) {
                if (y >= 18 && y <= 236)
                    continue;
                for (int x = 0; x < 256; ++x)
                    ASSERT_EQ(screen->pixels[y * 256 + x], rows[y])
                        << "tick " << tick << " at " << x << "," << y;
            }
            ++checked[0];
        }
        // Scene 2: the feed and shift of the band list.
        if (in_sinebars && tick > scene2_first && tick % 113 == 5) {
            // The feed writes entries 0 to 15, then the shift moves every entry,
            // the new window included, 16 places down.
            std::vector<uint32_t> fed = last_background;
            const int feed_from = last_band_pos <= 48 ? last_band_pos : (band_pos == 1 ? 0 : -1);
            if (feed_from >= 0)
                std::copy(band_colours + feed_from, band_colours + feed_from + 16, fed.begin());
            std::vector<uint32_t> list = fed;
            std::copy(fed.begin(), fed.end() - 16, list.begin() + 16);
            ASSERT_EQ(std::vector<uint32_t>(background->colours, background->colours + 512), list)
                << "tick " << tick;
            ++checked[1];
        }
        // Scene 2, the whole frame: the sine bars where they lie, the band blended
        // over the previous frame everywhere else.
        for (const SineBarFrame &f : sine_bar_frames) {
            if (scene_tick(1, f.frame) != tick)
                continue;
            EXPECT_EQ(background_alpha, 121);
            std::vector<uint32_t> line(256, 0);
            for (int y = 0; y < 256; ++y) {
                if (y % 4 == 0)
                    for (int j = 0; j < 16; ++j)
                        line[f.left[y / 4] + j] = palette_colour(y / 4 % 6, j);
                for (int x = 0; x < 256; ++x) {
                    const uint32_t under =
                        channel_blend(last_screen[y * 256 + x], background->colours[y], 121);
                    ASSERT_EQ(screen->pixels[y * 256 + x], line[x] ? line[x] : under)
                        << "tick " << tick << " at " << x << "," << y;
                }
            }
            ++checked[2];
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
            ++checked[3];
        }
        last_screen = pixels_of(screen);
        last_background.assign(background->colours, background->colours + 512);
        last_band_pos = band_pos;
        last_rainbow = credits_raster.position >> 16;
    };
    run_until(cycle_end + 1);
    EXPECT_EQ(checked[0], 3);
    EXPECT_EQ(checked[1], 14);
    EXPECT_EQ(checked[2], 3);
    EXPECT_EQ(checked[3], 11);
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
