#include "render.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "demo.h"
#include "demo_harness.h"
#include "y4m.h"
#include "y4m_expect.h"

namespace
{

namespace fs = std::filesystem;

std::string read_file(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string numbered(const char *pattern, int32_t n)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Each test works in a folder of its own, emptied first.
class Render : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        home = fs::current_path();
        const fs::path dir = home / (std::string("render-") +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override
    {
        fs::current_path(home);
    }

    // Renders as the command line would ask, from the state a fresh program starts in.
    static int render(const char *out, int32_t frames, int32_t scale = 0, bool overlay = false)
    {
        demo_harness::reset_to_program_start();
        Options opts{};
        opts.render = out;
        opts.frames = frames;
        opts.scale = scale;
        opts.overlay = overlay;
        return render_run(&opts);
    }

    fs::path home;
};

// The tick a video frame of the first cycle shows, or 0 for a fade step, whose
// count is then in `step`. Each scene opens with its fade.
int32_t tick_of(int32_t frame, int32_t *step)
{
    int32_t scene = 0;
    while (scene + 1 < demo_scene_count() && frame >= demo_scene_first_frame(scene + 1))
        ++scene;
    const int32_t into = frame - demo_scene_first_frame(scene);
    if (into < DEMO_FADE_STEPS) {
        *step = into + 1;
        return 0;
    }
    return demo_scene_first_tick(scene) + into - DEMO_FADE_STEPS;
}

// Each channel lowered by 8 per step and held at 0.
std::string faded(const std::string &ppm, size_t header, int32_t steps)
{
    std::string out = ppm;
    for (size_t i = header; i < out.size(); ++i)
        out[i] = static_cast<char>(std::max(0, static_cast<uint8_t>(out[i]) - 8 * steps));
    return out;
}

// The PPM sequence is, file by file, what the demo captures in-process at the same
// ticks (capture on from the first frame), and the fades are the frame before them
// lowered step by step: from black at the start, from scene 1's last frame after it.
TEST_F(Render, PicturesAreTheCapturedFramesAndTheirFades)
{
    struct Case {
        bool overlay;
        int32_t frames;
    };
    // Past scene 1's end and the fade into scene 2; with the overlay, past the
    // first two measuring windows (it reads 00, then 31, then 32).
    const int32_t into_scene_2 = demo_scene_first_frame(1) + DEMO_FADE_STEPS + 4;
    for (const Case c : {Case{false, into_scene_2}, Case{true, 140}}) {
        SCOPED_TRACE(c.overlay ? "overlay" : "plain");
        fs::remove_all("rendered");
        fs::create_directory("rendered");
        ASSERT_EQ(render("rendered/%05d.ppm", c.frames, 0, c.overlay), 0);
        EXPECT_FALSE(fs::exists(numbered("rendered/%05d.ppm", c.frames + 1)));

        int32_t step = 0;
        const int32_t last_tick = tick_of(c.frames, &step);
        demo_harness::reset_to_program_start();
        capture_on = 8;
        overlay_flags = static_cast<uint8_t>(overlay_flags | (c.overlay ? 1 : 0));
        demo_harness::take_over_clock();
        demo_harness::on_tick = [&](int32_t tick) {
            if (tick == last_tick)
                demo_harness::press(SDLK_q);
        };
        EXPECT_EQ(demo_main(), 1);
        demo_harness::give_back_clock();

        const size_t header = std::string("P6\n256 256\n255\n").size();
        std::string before_fade(header + 256 * 256 * 3, '\0');
        before_fade.replace(0, header, "P6\n256 256\n255\n");
        for (int32_t frame = 1; frame <= c.frames; ++frame) {
            const std::string rendered = read_file(numbered("rendered/%05d.ppm", frame));
            const int32_t tick = tick_of(frame, &step);
            if (tick) {
                const std::string captured = read_file(numbered("KELP6000-%05d.ppm", tick));
                ASSERT_FALSE(captured.empty()) << tick;
                ASSERT_TRUE(rendered == captured) << "frame " << frame << ", tick " << tick;
                before_fade = captured;
            } else {
                ASSERT_TRUE(rendered == faded(before_fade, header, step))
                    << "frame " << frame << ", fade step " << step;
            }
        }
        fs::remove_all("rendered");
        for (int32_t tick = 1; tick <= last_tick; ++tick)
            fs::remove(numbered("KELP6000-%05d.ppm", tick));
    }
}

// The stream parses back, frame by frame, to the pictures within the rounding of the
// conversion; enlarged, each frame pixel is a 2 x 2 block.
TEST_F(Render, Y4mHoldsThePicturesEnlargedWithinRounding)
{
    const int32_t frames = 40; // the opening fade and the first frames of scene 1
    ASSERT_EQ(render("%02d.ppm", frames), 0);
    ASSERT_EQ(render("out.y4m", frames, 2), 0);
    const std::string stream = read_file("out.y4m");
    const std::string header = "YUV4MPEG2 W512 H512 F50:1 Ip A1:1 C444 XCOLORRANGE=FULL\n";
    const size_t plane = 512 * 512;
    ASSERT_EQ(stream.substr(0, header.size()), header);
    ASSERT_EQ(stream.size(), header.size() + frames * (6 + 3 * plane));
    for (int32_t frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE(frame);
        const size_t at = header.size() + (frame - 1) * (6 + 3 * plane);
        ASSERT_EQ(stream.substr(at, 6), "FRAME\n");
        const auto *y = reinterpret_cast<const uint8_t *>(stream.data() + at + 6);
        Image *picture = img_read_ppm(numbered("%02d.ppm", frame).c_str());
        ASSERT_NE(picture, nullptr);
        double worst = 0;
        for (int32_t row = 0; row < 512; ++row)
            for (int32_t col = 0; col < 512; ++col) {
                const size_t i = static_cast<size_t>(row) * 512 + col;
                const auto e = y4m_expect::exact(img_get_pixel(picture, col / 2, row / 2));
                worst = std::max({worst, std::fabs(y[i] - e.y), std::fabs(y[plane + i] - e.cb),
                                  std::fabs(y[2 * plane + i] - e.cr)});
            }
        EXPECT_LE(worst, y4m_expect::tolerance);
        img_free(&picture);
    }
}

// An output that cannot be made is said in one line, status 1, and leaves nothing.
TEST_F(Render, FailureSaysWhyAndLeavesNothing)
{
    struct Case {
        const char *out;
        const char *line;
    };
    const Case cases[] = {
        {"missing/%03d.ppm", "kelp6000: cannot write missing/001.ppm: No such file or directory\n"},
        {"missing/out.y4m", "kelp6000: cannot create missing/out.y4m: No such file or directory\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(render(c.out, 5), 1) << c.out;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_TRUE(fs::is_empty(".")) << c.out;
    }
    // Kept unless forced: the first picture already there is named.
    std::ofstream("003.ppm") << "mine";
    testing::internal::CaptureStderr();
    EXPECT_EQ(render("%03d.ppm", 5), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kelp6000: 003.ppm exists; add --force to overwrite it\n");
    EXPECT_EQ(read_file("003.ppm"), "mine");
    EXPECT_FALSE(fs::exists("001.ppm"));
}

// A numbered name gives every frame the whole name its pattern makes, however wide
// the field: the ending and the folder are never cut.
TEST_F(Render, WideNumberFieldsGiveEveryFrameItsWholeName)
{
    struct Case {
        const char *pattern;
        int width;
        const char *folder;
    };
    fs::create_directory("fr");
    for (const Case c :
         {Case{"%025d.ppm", 25, ""}, Case{"%99d.ppm", 99, ""}, Case{"fr/%22d.ppm", 22, "fr/"}}) {
        SCOPED_TRACE(c.pattern);
        const int32_t frames = 12;
        ASSERT_EQ(render(c.pattern, frames), 0);
        std::vector<std::string> made;
        for (const auto &entry : fs::directory_iterator(*c.folder ? "fr" : "."))
            if (entry.is_regular_file())
                made.push_back(entry.path().filename().string());
        std::sort(made.begin(), made.end());
        std::vector<std::string> wanted;
        for (int32_t n = 1; n <= frames; ++n) {
            const std::string digits = std::to_string(n);
            const char pad = c.pattern[std::strlen(c.folder) + 1] == '0' ? '0' : ' ';
            wanted.push_back(std::string(static_cast<size_t>(c.width) - digits.size(), pad) +
                             digits + ".ppm");
        }
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(made, wanted);
        for (const std::string &name : made)
            fs::remove(fs::path(*c.folder ? "fr" : ".") / name);
    }
}

} // namespace
