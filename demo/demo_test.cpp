/*
 * Unit tests for the demo's scenes, key table, frame capture, run reset and step-by-step cycle,
 * each run on a scripted clock inside a fresh temporary directory. Events are scheduled by
 * absolute tick in a multimap, and play_script, installed as the harness's tick hook, pushes each
 * tick's events into SDL's queue so that frame's own poll finds them; it can also paint one frame
 * white so a test can tell which picture reached the window. SetUp puts back the option bytes and
 * takes over the clock before each test. TearDown closes any display still open, deletes every
 * file and leaves the directory. start() must run before a test calls a scene function directly.
 */
#include "demo.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "demo_harness.h"
#include "fps.h"
#include "posix_shims.h"

namespace
{

using demo_harness::key_event;
using demo_harness::quit_event;

// Several events may share a tick, hence a multimap; equal_range returns equal keys in insertion
// order, so a press scheduled before a release is also pushed first.
std::multimap<int32_t, SDL_Event> script; // events by the frame that polls them
// -1 leaves every frame as the scene drew it.
int32_t whiten_frame = -1;                // frame whose picture is made all white

// Pushes the events scheduled for this tick, then overwrites every pixel of the demo's screen
// buffer with white when this is the chosen frame.
void play_script(int32_t tick)
{
    auto [first, last] = script.equal_range(tick);
    for (auto it = first; it != last; ++it)
        SDL_PushEvent(&it->second);
    if (tick == whiten_frame)
        for (int32_t i = 0; i < screen->width * screen->height; ++i)
            screen->pixels[i] = 0xFFFFFF;
}

// frame is an absolute tick, usually written as fps_frames plus the frame's number within the
// scene.
void at(int32_t frame, SDL_Event e)
{
    script.emplace(frame, e);
}

// Reads the window surface, not the demo's buffer, so the result shows what was actually
// presented. Copying BytesPerPixel bytes into a zeroed word and calling SDL_GetRGB makes the read
// independent of the window's pixel format; the result is packed as 0xRRGGBB.
uint32_t window_rgb(int x, int y)
{
    SDL_Surface *s = SDL_GetVideoSurface();
    const uint8_t *p =
        static_cast<uint8_t *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    uint8_t r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

// rfind(prefix, 0) == 0 is a starts-with test. An empty prefix matches every entry, which is how
// TearDown finds all leftovers. Sorting puts the zero-padded capture names in tick order.
std::vector<std::string> files_named(const char *prefix)
{
    std::vector<std::string> names;
    DIR *dir = opendir(".");
    while (dirent *e = readdir(dir))
        if (std::string(e->d_name).rfind(prefix, 0) == 0)
            names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

class DemoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // These are the same start values that KeyTableTogglesOneOptionBitEach and
        // ResetStartsTheRunAfresh treat as fresh; they undo changes left by earlier tests in the
        // same process.
        overlay_flags = 2;
        background_mode = 3;
        option_3 = option_2 = option_1 = 1;
        scene_exit = capture_on = 0;
        script.clear();
        whiten_frame = -1;
        fps_sleep_us = 0;
        demo_harness::take_over_clock();
        // Each tick now replays the script.
        demo_harness::on_tick = play_script;
        // Files go to a directory of the test's own.
        char tmpl[] = "demo-test-XXXXXX";
        // mkdtemp rewrites the XXXXXX in tmpl in place, so workdir holds the created name relative
        // to the starting directory. TearDown returns there with chdir("..").
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        workdir = tmpl;
        ASSERT_EQ(chdir(tmpl), 0);
    }
    void TearDown() override
    {
        // A test that called start() without a full demo_main leaves the display open; it is
        // closed here so the next test begins without one.
        if (display)
            demo_shutdown();
        demo_harness::give_back_clock();
        // rmdir below succeeds only once every file, captures included, has been removed.
        for (const std::string &name : files_named(""))
            unlink(name.c_str());
        ASSERT_EQ(chdir(".."), 0);
        rmdir(workdir.c_str());
    }
    // Starts the demo as the program does and lets frames run unpaced.
    void start()
    {
        demo_init();
        ASSERT_NE(sdldpy_surface, nullptr);
        // A target of a million frames a second makes the pacer's waits negligible.
        fps_target = 1000000;
        SDL_Event e;
        // Drains start-up events so that the scripted events are the first ones a scene sees.
        while (SDL_PollEvent(&e)) {
        }
    }
    // Frames the scene ran.
    int32_t run(void (*scene)(void))
    {
        // Each scene frame is one tick, so the difference in fps_frames counts the frames the
        // scene ran.
        const int32_t before = fps_frames;
        scene();
        return fps_frames - before;
    }

    std::string workdir;
};

TEST_F(DemoTest, ScenesRunTheirFullLengthWithNoKeys)
{
    start();
    EXPECT_EQ(screen->width, 256);
    EXPECT_EQ(screen->height, 256);
    EXPECT_EQ(run(demo_scene_bars), demo_scene_frames(0));
    EXPECT_EQ(run(demo_scene_sinebars), demo_scene_frames(1));
    EXPECT_EQ(run(demo_scene_credits), demo_scene_frames(2));
    EXPECT_EQ(scene_exit, 0);
    EXPECT_TRUE(files_named("KELP6000").empty());
}

TEST_F(DemoTest, QuitAndSkipKeysEndTheSceneAfterTheirFrame)
{
    struct Case {
        const char *what;
        void (*scene)(void);
        std::vector<std::pair<int32_t, SDL_Event>>
            events; // by frame of the scene, 0 = during the fade
        int32_t frames;
        uint8_t exit;
    };
    const int32_t sinebars = demo_scene_frames(1), credits = demo_scene_frames(2);
    // A press followed by a release in the same frame leaves no key, so the scene runs its full
    // length. A press queued before the opening fade counts as the key of the scene's first frame
    // and ends the scene after that one frame.
    const Case cases[] = {
        {"space in scene 1", demo_scene_bars, {{1, key_event(' ')}}, 1, 2},
        {"q in scene 2", demo_scene_sinebars, {{700, key_event('q')}}, 700, 1},
        {"Q in scene 3", demo_scene_credits, {{5, key_event('Q')}}, 5, 1},
        {"Escape on the last frame", demo_scene_credits, {{credits, key_event(27)}}, credits, 1},
        {"space on scene 2's last frame",
         demo_scene_sinebars,
         {{sinebars, key_event(' ')}},
         sinebars,
         2},
        {"a key with no action", demo_scene_credits, {{3, key_event('x')}}, credits, 0},
        {"pressed and released in one frame",
         demo_scene_credits,
         {{9, key_event(' ')}, {9, key_event(' ', SDL_KEYUP)}},
         credits,
         0},
        {"held through the fade", demo_scene_credits, {{0, key_event(' ')}}, 1, 2},
        {"pressed and released during the fade",
         demo_scene_credits,
         {{0, key_event(' ')}, {0, key_event(' ', SDL_KEYUP)}},
         credits,
         0},
        {"the window closed", demo_scene_bars, {{40, quit_event()}}, 40, 1},
        {"closed while space is held",
         demo_scene_bars,
         {{41, key_event(' ')}, {41, quit_event()}},
         41,
         1},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scene_exit = 0;
        script.clear();
        // Frame 0 events are queued now; the others are scheduled relative to the current tick, so
        // frame 1 is the scene's first tick.
        for (auto [frame, e] : c.events) {
            if (frame == 0)
                SDL_PushEvent(&e); // waits in the queue while the fade runs
            else
                at(fps_frames + frame, e);
        }
        EXPECT_EQ(run(c.scene), c.frames);
        EXPECT_EQ(scene_exit, c.exit);
    }
}

TEST_F(DemoTest, KeyTableTogglesOneOptionBitEach)
{
    struct Options {
        uint8_t overlay, background, o3, o2, o1, capture, exit;
        bool operator==(const Options &) const = default;
    };
    const Options initial{2, 3, 1, 1, 1, 0, 0};
    struct Case {
        unsigned char key;
        Options after;
    };
    // Worked bits: '4' flips bit 1 of background_mode (3 to 2), '5' flips bit 2 (3 to 1), '6' sets
    // bit 2 of option_3 (1 to 3), and '9' clears bit 2 of overlay_flags (2 to 0). The exit keys
    // set scene_exit only: 1 to quit, 2 to skip the scene. The last four keys change nothing.
    const Case cases[] = {
        {'1', {2, 3, 1, 1, 0, 0, 0}},
        {'2', {2, 3, 1, 0, 1, 0, 0}},
        {'3', {2, 3, 0, 1, 1, 0, 0}},
        {'4', {2, 2, 1, 1, 1, 0, 0}},
        {'5', {2, 1, 1, 1, 1, 0, 0}},
        {'6', {2, 3, 3, 1, 1, 0, 0}},
        {'7', {2, 3, 5, 1, 1, 0, 0}},
        {'8', {3, 3, 1, 1, 1, 0, 0}},
        {'9', {0, 3, 1, 1, 1, 0, 0}},
        {'s', {2, 3, 1, 1, 1, 8, 0}},
        {'q', {2, 3, 1, 1, 1, 0, 1}},
        {'Q', {2, 3, 1, 1, 1, 0, 1}},
        {27, {2, 3, 1, 1, 1, 0, 1}},
        {' ', {2, 3, 1, 1, 1, 0, 2}},
        {0, initial},
        {'0', initial},
        {'S', initial},
        {'a', initial},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key));
        overlay_flags = initial.overlay;
        background_mode = initial.background;
        option_3 = initial.o3;
        option_2 = initial.o2;
        option_1 = initial.o1;
        capture_on = initial.capture;
        scene_exit = initial.exit;
        demo_handle_key(c.key);
        const Options now{overlay_flags, background_mode, option_3,  option_2,
                          option_1,      capture_on,      scene_exit};
        EXPECT_TRUE(now == c.after);
        demo_handle_key(c.key);
        // Only keys that change no exit are expected to return every byte to the start when
        // pressed a second time.
        if (c.after.exit == 0) { // toggles undo themselves
            const Options again{overlay_flags, background_mode, option_3,  option_2,
                                option_1,      capture_on,      scene_exit};
            EXPECT_TRUE(again == initial);
        }
    }
}

TEST_F(DemoTest, CaptureWritesEveryFrameNamedByItsTick)
{
    start();
    const int32_t base = fps_frames;
    at(base + 2, key_event('s')); // "s" twice in consecutive frames: exactly one capture
    at(base + 3, key_event('s'));
    at(base + 10, key_event('s')); // on for frames 11 to 14
    at(base + 14, key_event('s'));
    at(base + 20, key_event('q'));
    EXPECT_EQ(run(demo_scene_bars), 20);

    std::vector<std::string> expected;
    // A toggle polled in frame t changes capture from frame t+1 on. On at 10 and off at 14 gives
    // 11 to 14; on at 2 and off at 3 gives only 3.
    for (int32_t tick : {base + 3, base + 11, base + 12, base + 13, base + 14}) {
        char name[32];
        std::snprintf(name, sizeof name, "KELP6000-%05d.ppm", tick);
        expected.push_back(name);
    }
    ASSERT_EQ(files_named("KELP6000"), expected);
    for (const std::string &name : expected) {
        struct stat st {
        };
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        // 196623 bytes is the 15-byte header checked below plus 256 × 256 pixels × 3 bytes.
        EXPECT_EQ(st.st_size, 196623) << name;
        FILE *f = std::fopen(name.c_str(), "rb");
        char header[16] = {};
        ASSERT_EQ(std::fread(header, 1, 15, f), 15u);
        std::fclose(f);
        EXPECT_STREQ(header, "P6\n256 256\n255\n");
    }

    // Five digits at least, the tick count as it stands.
    fps_frames = 1233;
    capture_on = 8;
    // demo_end_frame advances the count to 1234 before naming the file, so the name carries the
    // new tick, padded to five digits.
    demo_end_frame();
    capture_on = 0;
    EXPECT_STREQ(capture_name, "KELP6000-01234.ppm");
    EXPECT_EQ(files_named("KELP6000-01234").size(), 1u);
}

#ifndef _WIN32 // symbolic links, which Windows' C library cannot make
TEST_F(DemoTest, CaptureKeepsExistingFilesAndNeverFollowsALink)
{
    start();
    const int32_t first = fps_frames + 1;
    auto name_of = [](int32_t tick) {
        char name[32];
        std::snprintf(name, sizeof name, "KELP6000-%05d.ppm", tick);
        return std::string(name);
    };
    auto write_text = [](const std::string &path, const char *text) {
        std::FILE *f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    };
    // An earlier run's file in the second frame's name, a link to someone's
    // file in the fourth's.
    write_text(name_of(first + 1), "earlier run\n");
    write_text("victim.txt", "keep me\n");
    // The capture must neither write through this link nor replace it; lstat below checks that it
    // is still a link, and victim.txt must keep its text.
    ASSERT_EQ(symlink("victim.txt", name_of(first + 3).c_str()), 0);

    testing::internal::CaptureStderr();
    // Five frames are captured: the second and fourth are skipped, leaving three new files.
    capture_on = 8;
    for (int i = 0; i < 5; ++i)
        demo_end_frame();
    capture_on = 0;
    demo_end_frame();
    const std::string err = testing::internal::GetCapturedStderr();

    auto contents = [](const std::string &path) {
        std::FILE *f = std::fopen(path.c_str(), "rb");
        std::string text;
        for (int c; f && (c = std::fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        if (f)
            std::fclose(f);
        return text;
    };
    EXPECT_EQ(contents(name_of(first + 1)), "earlier run\n");
    EXPECT_EQ(contents("victim.txt"), "keep me\n");
    struct stat st {
    };
    ASSERT_EQ(lstat(name_of(first + 3).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Only the names that had nothing in them get full-size captures.
    for (int32_t tick : {first, first + 2, first + 4}) {
        ASSERT_EQ(lstat(name_of(tick).c_str(), &st), 0) << tick;
        EXPECT_EQ(st.st_size, 196623) << tick;
    }
    // Started, the first file kept (said once for both), stopped with the files written.
    EXPECT_EQ(err, "kelp6000: capture started: " + name_of(first) +
                       "\nkelp6000: capture: " + name_of(first + 1) +
                       " exists; it and any other existing file are kept, not overwritten\n"
                       "kelp6000: capture stopped: 3 files written\n");
}
#endif

TEST_F(DemoTest, CaptureStopsAtTheRunsLimitUntilAFreshRun)
{
    start();
    // Resetting the run clears the file count that earlier tests used up.
    demo_reset(); // earlier tests in this process have captured
    capture_limit = 3;
    testing::internal::CaptureStderr();
    // Two captures: the limit holds for the run, not for each capture.
    capture_on = 8;
    demo_end_frame();
    demo_end_frame();
    capture_on = 0;
    demo_end_frame();
    EXPECT_EQ(files_named("KELP6000").size(), 2u);
    capture_on = 8;
    // Trace with a limit of 3: the first capture wrote 2 files, so this one writes the third, then
    // turns capture_on off at the limit.
    for (int i = 0; i < 4; ++i)
        demo_end_frame();
    EXPECT_EQ(capture_on, 0) << "capture went on past its limit";
    EXPECT_EQ(files_named("KELP6000").size(), 3u);
    capture_on = 8; // "s" again: stopped at once, nothing written
    demo_end_frame();
    EXPECT_EQ(capture_on, 0);
    EXPECT_EQ(files_named("KELP6000").size(), 3u);
    const std::string err = testing::internal::GetCapturedStderr();
    // The limit stops the second capture, and stops the third at once.
    const std::string end = "kelp6000: capture stopped: 1 file written\n"
                            "kelp6000: capture: stopped at the limit of 3 files a run\n"
                            "kelp6000: capture: stopped at the limit of 3 files a run\n";
    // Only the tail is compared, because the earlier "started" lines carry tick-dependent names.
    EXPECT_TRUE(err.size() > end.size() &&
                err.compare(err.size() - end.size(), end.size(), end) == 0)
        << err;

    // A fresh run may capture again.
    demo_reset();
    fps_frames = 100;
    capture_on = 8;
    demo_end_frame();
    capture_on = 0;
    capture_limit = 0;
    EXPECT_EQ(files_named("KELP6000-00101").size(), 1u);
}

TEST_F(DemoTest, ResetStartsTheRunAfresh)
{
    start();
    // Every toggle key is pressed once, so each option byte differs from its fresh value before
    // the reset.
    for (unsigned char key : {'8', '4', '5', '1', '2', '3', '6', '7', '9', 's'})
        demo_handle_key(key);
    scene_exit = 1;
    for (int i = 0; i < 60; ++i)
        fps_tick();
    demo_reset();
    const uint8_t bytes[] = {overlay_flags, background_mode, option_3,  option_2,
                             option_1,      capture_on,      scene_exit};
    const uint8_t fresh[] = {2, 3, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), std::vector<uint8_t>(fresh, fresh + 7));
    EXPECT_EQ(fps_frames, 0);
    EXPECT_EQ(fps_measured, 0);
    EXPECT_EQ(fps_sleep_us, 0);
    EXPECT_EQ(fps_window_frames, 0);
    fps_tick();
    EXPECT_EQ(fps_frames, 1) << "the frame count starts again from 1";
}

#ifndef _WIN32 // Windows keeps a working directory from being removed
TEST_F(DemoTest, CaptureThatCannotBeWrittenIsSkippedAndTheFrameShown)
{
    start();
    // A working directory that no longer exists: no file can be created in it,
    // even by root.
    ASSERT_EQ(mkdir("gone", 0700), 0);
    ASSERT_EQ(chdir("gone"), 0);
    // With the directory removed, every capture attempt fails to create its file.
    ASSERT_EQ(rmdir("../gone"), 0);
    capture_on = 8;
    // The third frame is whitened so the window can show whether that frame was still presented
    // after its capture failed.
    whiten_frame = fps_frames + 3;
    for (int i = 0; i < 3; ++i)
        demo_end_frame();
    capture_on = 0;
    char last[32];
    std::snprintf(last, sizeof last, "KELP6000-%05d.ppm", fps_frames);
    EXPECT_STREQ(capture_name, last); // it was attempted
    EXPECT_EQ(window_rgb(100, 100), 0xFFFFFFu);
    EXPECT_EQ(scene_exit, 0);
    ASSERT_EQ(chdir(".."), 0);
}
#endif

TEST_F(DemoTest, MainCyclesThroughTheScenesUntilQuitAndFadesOut)
{
    // The scenes take the cycle's ticks; a new cycle has begun 5 ticks after.
    const int32_t base = fps_frames, last = base + demo_cycle_ticks() + 5;
    // q is polled in the fifth tick of the second cycle. That frame is also painted white so it
    // differs from the black left by the closing fade.
    at(last, key_event('q'));
    whiten_frame = last;
    EXPECT_EQ(demo_main(), 1);
    EXPECT_EQ(fps_frames, last);
    EXPECT_EQ(fps_target, 50);
    // With the scripted clock, every frame takes 20 ms, which measures as 50 frames a second.
    EXPECT_EQ(fps_measured, 50); // steady 20 ms frames
    // The last frame shown was white; the final fade has left the window black.
    EXPECT_EQ(window_rgb(10, 10), 0u);
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(keyboard, nullptr);
    EXPECT_EQ(display, nullptr);
}

TEST_F(DemoTest, ClosingTheWindowEndsTheProgramAsAQuit)
{
    // demo_scene_first_tick(1) is scene 2's start offset within the cycle, so this tick is 200
    // frames into scene 2.
    const int32_t in_scene_2 = fps_frames + demo_scene_first_tick(1) + 200;
    at(in_scene_2, quit_event());
    EXPECT_EQ(demo_main(), 1);
    EXPECT_EQ(fps_frames, in_scene_2);
    EXPECT_EQ(sdlkbd_quit, 0);
}

TEST_F(DemoTest, CycleStepsShowOnePictureEachFromStartUpToTheEnd)
{
    // Space in the third frame of scene 1, "q" in the second of scene 2.
    const int32_t base = fps_frames;
    at(base + 3, key_event(' '));
    at(base + 5, key_event('q'));
    DemoCycle cycle;
    demo_cycle_begin(&cycle);
    std::string shown; // f a fade step, F a scene frame
    // Each call returns one picture, either a fade step or a scene frame, until DEMO_STEP_END.
    for (DemoStepKind kind; (kind = demo_cycle_step(&cycle)) != DEMO_STEP_END;) {
        const int32_t frames = fps_frames;
        shown += kind == DEMO_STEP_FRAME ? 'F' : 'f';
        // This bound stops the loop if the cycle never ends.
        ASSERT_LT(shown.size(), 200u);
        // Only scene frames are ticks.
        EXPECT_EQ(frames - base, std::count(shown.begin(), shown.end(), 'F'));
        if (shown.size() == 1) {
            EXPECT_NE(display, nullptr); // the start-up came with the first step
        }
    }
    const std::string fade(DEMO_FADE_STEPS, 'f');
    // Trace: the opening fade, then three frames of scene 1 (space polled in its third), a fade,
    // two frames of scene 2 (q in its second), and the closing fade.
    EXPECT_EQ(shown, fade + "FFF" + fade + "FF" + fade);
    EXPECT_EQ(cycle.status, 1);
    EXPECT_EQ(cycle.stage, DEMO_ENDED);
    EXPECT_EQ(cycle.scene, 1);
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(sine_bars, nullptr); // scene 2's clean-up ran
    // Once the cycle has ended, further steps keep returning the end.
    EXPECT_EQ(demo_cycle_step(&cycle), DEMO_STEP_END);
}

} // namespace
