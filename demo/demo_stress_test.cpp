// The whole program under load and faults: a seeded storm of keys over whole
// cycles, a flood of window events in one frame, captures that cannot be
// written, the clock's wrap, and the window closed while a fade runs.
#include "demo.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "assets.h"
#include "demo_harness.h"
#include "fps.h"

namespace
{

// Events waiting in the window system. A video driver's pump moves pending
// window events into SDL's queue on every poll, as many as the queue holds; the
// stand-in below does the same with these, so a flood many times the queue's
// size reaches the program within one frame's polling, as it would from X11.
std::deque<SDL_Event> window_events;
int64_t events_delivered = 0;
// Sees every frame put on the window, as shown.
std::function<void(SDL_Surface *)> on_present;

} // namespace

extern "C" void SDL_PumpEvents(void)
{
    static const auto real = reinterpret_cast<void (*)(void)>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
    real();
    while (!window_events.empty() && SDL_PushEvent(&window_events.front()) == 0) {
        window_events.pop_front();
        ++events_delivered;
    }
}

extern "C" void SDL_UpdateRect(SDL_Surface *surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    static const auto real =
        reinterpret_cast<void (*)(SDL_Surface *, Sint32, Sint32, Uint32, Uint32)>(
            dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    if (on_present)
        on_present(surface);
    real(surface, x, y, w, h);
}

namespace
{

using demo_harness::key_event;
using demo_harness::now_us;
using demo_harness::on_tick;
using demo_harness::quit_event;
using demo_harness::work_us;

// The pacer's sleeps, which move the scripted clock on as real ones would.
std::vector<uint32_t> sleeps_ms;

void sleep_on_clock(uint32_t ms)
{
    sleeps_ms.push_back(ms);
    now_us += ms * 1000u;
}

SDL_Event motion_event(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

// The options the keys toggle, and which bit each key flips.
struct Options {
    uint8_t overlay_flags, background_mode, option_3, option_2, option_1, capture_on;
    bool operator==(const Options &) const = default;
};
constexpr Options start_options{2, 3, 1, 1, 1, 0};

Options current_options()
{
    return {overlay_flags, background_mode, option_3, option_2, option_1, capture_on};
}

struct Toggle {
    char key;
    uint8_t Options::*field;
    uint8_t bit;
};
const Toggle toggles[] = {
    {'1', &Options::option_1, 1},        {'2', &Options::option_2, 1},
    {'3', &Options::option_3, 1},        {'4', &Options::background_mode, 1},
    {'5', &Options::background_mode, 2}, {'6', &Options::option_3, 2},
    {'7', &Options::option_3, 4},        {'8', &Options::overlay_flags, 1},
    {'9', &Options::overlay_flags, 2},   {'s', &Options::capture_on, 8},
};

// What a frame's events should do: the last press is the frame's key, a
// release after it leaves none.
int key_of_frame(const std::vector<SDL_Event> &events)
{
    int key = 0;
    for (const SDL_Event &e : events) {
        if (e.type == SDL_KEYDOWN)
            key = e.key.keysym.sym & 0xFF;
        else if (e.type == SDL_KEYUP)
            key = 0;
    }
    return key;
}

// Which scene drew the frame: scene 2 owns the sine bars while it runs, and
// only scene 3 scrolls the credits rainbow.
class SceneWatch
{
  public:
    // Called once per frame; checks that the frame belongs to the scene the
    // previous frame and its key lead to.
    void see(bool previous_ended_by_key)
    {
        int now = sine_bars ? 2 : credits_raster.position != last_credits ? 3 : 1;
        last_credits = credits_raster.position;
        if (scene) {
            const bool ended = previous_ended_by_key || frames == demo_scene_frames(scene - 1);
            ASSERT_EQ(now, ended ? scene % 3 + 1 : scene)
                << "after frame " << frames << " of scene " << scene;
        } else {
            ASSERT_EQ(now, 1) << "the program starts with scene 1";
        }
        frames = now == scene ? frames + 1 : 1;
        scene = now;
    }
    int scene = 0;
    int32_t frames = 0;
    int32_t last_credits = credits_raster.position;
};

uint64_t hash_of(const Image *img)
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < img->width * img->height; ++i)
        h = (h ^ img->pixels[i]) * 1099511628211ull;
    return h;
}

// The state one cycle hands to the next: where each motion stands, the band
// list, and the rainbow's scroll. Everything else is made anew on every pass.
struct CarryOver {
    Cursor bars;
    Distortion wave_rows, wave_columns;
    int32_t background_position, background_speed;
    std::vector<uint32_t> background_colours;
    int band;
    int32_t credits_position;

    static CarryOver take()
    {
        return {*bars_cursor,
                *wave_x,
                *wave_y,
                background->position,
                background->speed,
                std::vector<uint32_t>(background->colours, background->colours + background->count),
                band_pos,
                credits_raster.position};
    }
    void put() const
    {
        *bars_cursor = bars;
        for (auto [to, from] : {std::pair{wave_x, &wave_rows}, std::pair{wave_y, &wave_columns}}) {
            Image *source = to->source; // the live run's own pictures
            *to = *from;
            to->source = source;
        }
        background->position = background_position;
        background->speed = background_speed;
        ASSERT_EQ(static_cast<size_t>(background->count), background_colours.size());
        std::copy(background_colours.begin(), background_colours.end(), background->colours);
        band_pos = band;
        credits_raster.position = credits_position;
    }
};

std::string capture_file(int32_t tick)
{
    char name[32];
    std::snprintf(name, sizeof name, "KELP6000-%05d.ppm", tick);
    return name;
}

std::vector<std::string> files_in(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

off_t size_of(const std::string &path)
{
    struct stat st {
    };
    return lstat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Sixteen pixels of row 200 carry a frame number in white and black, so each
// present can tell which frame it shows whatever the window's pixel format.
constexpr int marker_row = 200;

void mark_frame(int32_t number)
{
    for (int bit = 0; bit < 16; ++bit)
        screen->pixels[marker_row * screen->width + bit] = (number >> bit & 1) ? 0xFFFFFF : 0;
}

int32_t marked_frame(SDL_Surface *s)
{
    int32_t number = 0;
    const auto *row = static_cast<const uint8_t *>(s->pixels) + marker_row * s->pitch;
    for (int bit = 0; bit < 16; ++bit) {
        uint32_t v = 0;
        std::memcpy(&v, row + bit * s->format->BytesPerPixel, s->format->BytesPerPixel);
        uint8_t r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        if (r > 128)
            number |= 1 << bit;
    }
    return number;
}

int32_t env_or(const char *name, int32_t fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? static_cast<int32_t>(std::strtol(v, nullptr, 10)) : fallback;
}

class DemoStress : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        demo_harness::reset_to_program_start();
        ASSERT_TRUE(current_options() == start_options);
        sleeps_ms.clear();
        demo_harness::take_over_clock(sleep_on_clock);
        window_events.clear();
        char tmpl[] = "stress-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        ASSERT_EQ(chdir(tmpl), 0);
        char path[4096];
        ASSERT_NE(getcwd(path, sizeof path), nullptr);
        home = path;
    }
    void TearDown() override
    {
        on_present = nullptr;
        window_events.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        demo_harness::give_back_clock();
        for (const std::string &mount : mounts)
            umount2(mount.c_str(), MNT_DETACH);
        ASSERT_EQ(chdir(home.c_str()), 0);
        ASSERT_EQ(chdir(".."), 0);
        ASSERT_EQ(std::system(("rm -rf " + home).c_str()), 0);
    }

    // Sends a frame's events and keeps the expected options in step.
    void send(const std::vector<SDL_Event> &events)
    {
        for (SDL_Event e : events)
            ASSERT_EQ(SDL_PushEvent(&e), 0);
        const int key = key_of_frame(events);
        for (const Toggle &t : toggles)
            if (key == t.key)
                expected.*t.field ^= t.bit;
        ended_by_key = key == ' ';
    }

  public:
    // Mounts a tmpfs on a new directory; empty when this process may not mount.
    std::string mount_tmpfs(const char *name, unsigned long flags, const char *options)
    {
        const std::string dir = home + "/" + name;
        if (mkdir(dir.c_str(), 0755) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", flags, options) != 0)
            return "";
        mounts.push_back(dir);
        return dir;
    }

    // After a failed check inside the program: end the run at once.
    static void quit_now()
    {
        SDL_Event q = key_event('q');
        SDL_PushEvent(&q);
    }

    std::string home; // the test's own directory
    std::vector<std::string> mounts;
    Options expected = start_options;
    bool ended_by_key = false;
};

// The storm lasts KELP_SOAK_CYCLES cycles (one unless the long run sets more).
TEST_F(DemoStress, StormOfKeysChangesOnlyWhatTheKeysSayAndLeavesLaterCyclesIntact)
{
    const int32_t cycle = demo_cycle_ticks();
    const int32_t storm_frames = env_or("KELP_SOAK_CYCLES", 1) * cycle;
    std::mt19937 rng(static_cast<uint32_t>(env_or("KELP_SOAK_SEED", 6000)));
    const uint32_t later_seed = 4242;

    SceneWatch watch;
    CarryOver handed_over;
    std::vector<uint64_t> later_frames;
    int32_t compare_from = 0;
    bool captured_last_frame = false;
    int64_t captures = 0, scene_ends_by_space = 0, storm_keys = 0;

    // Every frame of both runs: the scene it belongs to, the options, the captures.
    auto frame_checks = [&](int32_t tick) {
        watch.see(ended_by_key);
        ASSERT_TRUE(current_options() == expected) << "tick " << tick;
        // Every frame captured while capture was on, and no other; each file is
        // checked and removed at once, to keep the disk use to one frame.
        const std::string last = capture_file(tick - 1);
        if (captured_last_frame) {
            ASSERT_EQ(size_of(last), 196623) << last;
            ASSERT_EQ(unlink(last.c_str()), 0);
            ++captures;
        } else {
            ASSERT_EQ(size_of(last), -1) << last << " written while capture was off";
        }
        captured_last_frame = capture_on != 0;
    };
    // After the storm: the keys that undo the options one by one, then spaces to
    // the last frame of scene 3, where the next cycle's start is fixed.
    auto settle = [&](int32_t tick, std::function<void()> at_last_credits_frame) {
        for (const Toggle &t : toggles)
            if ((expected.*t.field ^ start_options.*t.field) & t.bit) {
                send({key_event(t.key)});
                return;
            }
        if (watch.scene != 3) {
            send({key_event(' ')});
            return;
        }
        at_last_credits_frame();
        std::srand(later_seed);
        send({key_event(' ')});
        compare_from = tick + 1;
    };
    auto record = [&](int32_t tick, std::vector<uint64_t> &frames) {
        frames.push_back(hash_of(screen));
        if (tick == compare_from + cycle - 1)
            send({key_event('q')});
        else
            send({});
    };

    const int32_t base = fps_frames;
    on_tick = [&](int32_t tick) {
        frame_checks(tick);
        if (HasFatalFailure())
            return quit_now();
        if (tick - base <= storm_frames) {
            // Several events a frame: mostly presses of the option keys, some
            // releases, and now and then a space.
            std::vector<SDL_Event> events(2 + rng() % 7);
            for (SDL_Event &e : events) {
                const auto draw = static_cast<uint32_t>(rng() % 1000);
                const char key = toggles[rng() % std::size(toggles)].key;
                e = draw < 2 ? key_event(' ')
                             : key_event(key, draw < 300 ? SDL_KEYUP : SDL_KEYDOWN);
            }
            send(events);
            storm_keys += static_cast<int64_t>(events.size());
            scene_ends_by_space += ended_by_key;
        } else if (!compare_from) {
            settle(tick, [&] { handed_over = CarryOver::take(); });
        } else {
            record(tick, later_frames);
        }
    };
    ASSERT_EQ(demo_main(), 1);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t soaked = fps_frames - base;
    ASSERT_EQ(later_frames.size(), static_cast<size_t>(cycle));
    EXPECT_GT(scene_ends_by_space, 0);
    EXPECT_GT(captures, 0);
    EXPECT_TRUE(files_in(".").empty()); // capture was off again by the end
    std::printf("storm: %d frames soaked, %d of them under the storm, %lld key events in the "
                "storm, %lld scene ends by space, %lld frames captured\n",
                soaked, storm_frames, static_cast<long long>(storm_keys),
                static_cast<long long>(scene_ends_by_space), static_cast<long long>(captures));

    // The same cycle with no storm before it: a fresh run skips to its first
    // scene 3, takes over the state the storm run handed on, and must show the
    // very same frames.
    watch = SceneWatch{};
    expected = start_options;
    ended_by_key = false;
    captured_last_frame = false;
    compare_from = 0;
    std::vector<uint64_t> calm_frames;
    on_tick = [&](int32_t tick) {
        frame_checks(tick);
        if (HasFatalFailure())
            return quit_now();
        if (!compare_from) {
            settle(tick, [&] {
                handed_over.put();
                watch.last_credits = credits_raster.position;
            });
        } else {
            record(tick, calm_frames);
        }
    };
    ASSERT_EQ(demo_main(), 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(calm_frames.size(), later_frames.size());
    for (size_t i = 0; i < calm_frames.size(); ++i)
        ASSERT_EQ(calm_frames[i], later_frames[i]) << "frame " << i + 1 << " of the later cycle";
}

TEST_F(DemoStress, FloodOfWindowEventsIsDrainedInItsOwnFrame)
{
    // Each flood is thousands of events in one frame: presses and releases of
    // every key but quit, mouse motion, and a last event that decides.
    struct Flood {
        const char *what;
        int32_t frame;
        SDL_Event last;
        bool with_close;
    };
    const Flood floods[] = {
        {"ending on a press of 4", 100, key_event('4'), false},
        {"ending on a release", 200, key_event('8', SDL_KEYUP), false},
        {"ending on a space", 300, key_event(' '), false},
        {"with a close request in it", 400, key_event('8'), true},
    };
    constexpr int flood_size = 5000;
    std::mt19937 rng(8);
    const int32_t base = fps_frames;
    SceneWatch watch;
    int64_t delivered_before = 0;
    int flood_number = 0;
    on_tick = [&](int32_t tick) {
        watch.see(ended_by_key);
        if (flood_number > 0) {
            // The flood before this frame: all of it taken in that frame.
            const Flood &f = floods[flood_number - 1];
            if (tick - base == f.frame + 1) {
                SCOPED_TRACE(f.what);
                EXPECT_TRUE(window_events.empty());
                EXPECT_EQ(events_delivered - delivered_before, flood_size);
                EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
            }
        }
        if (HasFatalFailure())
            return quit_now();
        ASSERT_TRUE(current_options() == expected) << "tick " << tick;
        if (flood_number < static_cast<int>(std::size(floods)) &&
            tick - base == floods[flood_number].frame) {
            const Flood &f = floods[flood_number++];
            std::vector<SDL_Event> events;
            for (int i = 0; i < flood_size - 1; ++i) {
                const auto draw = static_cast<uint32_t>(rng() % 3);
                const char key = "123456789s "[rng() % 11];
                events.push_back(draw == 0   ? motion_event(i % 256, i / 256)
                                 : draw == 1 ? key_event(key)
                                             : key_event(key, SDL_KEYUP));
            }
            if (f.with_close)
                events[flood_size / 2] = quit_event();
            events.push_back(f.last);
            delivered_before = events_delivered;
            window_events.assign(events.begin(), events.end());
            // What the program should make of it, worked out as for any frame.
            std::vector<SDL_Event> keys;
            std::copy_if(
                events.begin(), events.end(), std::back_inserter(keys),
                [](const SDL_Event &e) { return e.type != SDL_MOUSEMOTION && e.type != SDL_QUIT; });
            const int key = key_of_frame(keys);
            for (const Toggle &t : toggles)
                if (key == t.key)
                    expected.*t.field ^= t.bit;
            ended_by_key = key == ' ';
        } else {
            ended_by_key = false;
        }
    };
    ASSERT_EQ(demo_main(), 1);
    ASSERT_FALSE(HasFatalFailure());
    // The close request ended the program after its frame, in scene 2 (the space
    // in frame 300 ended scene 1 early); no frame was lost or repeated.
    EXPECT_EQ(fps_frames - base, 400);
    EXPECT_EQ(watch.scene, 2);
    EXPECT_EQ(watch.frames, 100);
    EXPECT_EQ(fps_measured, 50);
}

TEST_F(DemoStress, CaptureThatCannotBeStoredKeepsEveryFrameShown)
{
    // Where the captures go, and how many of the files can be there at the end.
    struct Case {
        const char *what;
        std::function<std::string(DemoStress &)> prepare; // the directory, or "" to skip
        bool some_fit;
        int reason; // the error the user is told of
    };
    const Case cases[] = {
        {"a directory removed while the program runs",
         [](DemoStress &) -> std::string {
             // Gone even for root: nothing can be created in it.
             if (mkdir("gone", 0700) != 0 || chdir("gone") != 0 || rmdir("../gone") != 0)
                 return "";
             return ".";
         },
         false, ENOENT},
        {"a read-only filesystem",
         [](DemoStress &t) { return t.mount_tmpfs("read-only", MS_RDONLY, "size=1m"); }, false,
         EROFS},
        {"a filesystem that fills up",
         [](DemoStress &t) { return t.mount_tmpfs("full", 0, "size=1m"); }, true, ENOSPC},
    };
    std::string not_run;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = c.prepare(*this);
        if (dir.empty()) {
            not_run += std::string(c.what) + ": " + std::strerror(errno) + "; ";
            continue;
        }
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // The quit of the case before left capture on.
        capture_on = 0;
        // Capture from frame 6 on; at frame 100 the files so far are removed,
        // which makes room again on the full filesystem.
        const int32_t base = fps_frames;
        std::vector<int32_t> shown;
        std::vector<std::string> before_room;
        on_present = [&](SDL_Surface *s) {
            const int32_t n = marked_frame(s);
            if (n && (shown.empty() || shown.back() != n))
                shown.push_back(n);
        };
        on_tick = [&](int32_t tick) {
            const int32_t frame = tick - base;
            mark_frame(frame);
            if (frame == 5)
                send({key_event('s')});
            if (frame == 100) {
                before_room = files_in(".");
                for (const std::string &f : before_room)
                    unlink(f.c_str());
            }
            if (frame == 150)
                send({key_event('q')});
        };
        testing::internal::CaptureStderr();
        const int status = demo_main();
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 1);
        std::vector<int32_t> every(150);
        for (int32_t i = 0; i < 150; ++i)
            every[i] = i + 1;
        EXPECT_EQ(shown, every);
        const std::vector<std::string> after_room = files_in(".");
        if (!c.some_fit) {
            EXPECT_TRUE(before_room.empty());
            EXPECT_TRUE(after_room.empty());
        } else {
            // Whole files from the first captured frame on until the disk was
            // full, the same count again once room was made, and no partial file.
            ASSERT_GE(before_room.size(), 1u);
            ASSERT_LT(before_room.size(), 94u);
            ASSERT_EQ(after_room.size(), before_room.size());
            for (size_t i = 0; i < before_room.size(); ++i) {
                EXPECT_EQ(before_room[i], capture_file(base + 6 + static_cast<int32_t>(i)));
                EXPECT_EQ(after_room[i], capture_file(base + 100 + static_cast<int32_t>(i)));
                EXPECT_EQ(size_of(after_room[i]), 196623);
            }
        }
        // One line as capture starts, one for the first file that failed (not one
        // per frame, though later files fail too), one at the end with the count.
        const size_t written = before_room.size() + after_room.size();
        const int32_t first_failed = base + 6 + static_cast<int32_t>(before_room.size());
        EXPECT_EQ(told, "kelp6000: capture started: " + capture_file(base + 6) + "\n" +
                            "kelp6000: capture: cannot write " + capture_file(first_failed) + ": " +
                            std::strerror(c.reason) + "\n" +
                            "kelp6000: capture stopped: " + std::to_string(written) + " file" +
                            (written == 1 ? "" : "s") + " written\n");
        ASSERT_EQ(chdir(home.c_str()), 0);
        on_present = nullptr;
    }
    if (!not_run.empty())
        GTEST_SKIP() << "could not be set up (mounting needs root): " << not_run;
}

TEST_F(DemoStress, PacerHoldsFiftyFramesASecondAcrossTheClockWrap)
{
    // Frames that take 7.3 ms of work; the pacer sleeps the rest. The clock
    // wraps at 2^32 microseconds about 3 seconds in.
    work_us = 7300;
    now_us = 0u - 3000000u;
    const int32_t base = fps_frames;
    std::vector<int32_t> rates;
    bool wrapped = false;
    uint32_t at_frame_100 = 0;
    on_tick = [&](int32_t tick) {
        const int32_t frame = tick - base;
        // The tick before this one closed a measuring window; the first full
        // window is left out, as it holds the short frames before any sleep.
        if (frame > 60 && fps_window_frames == 1)
            rates.push_back(fps_measured);
        wrapped |= now_us < 1000000u;
        if (frame == 100)
            at_frame_100 = now_us;
        if (frame == 600) {
            EXPECT_EQ(now_us - at_frame_100, 500u * 20000u);
            send({key_event('q')});
        }
    };
    ASSERT_EQ(demo_main(), 1);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(rates, std::vector<int32_t>(rates.size(), 50));
    EXPECT_GE(rates.size(), 10u);
    // Besides the pacer's sleeps, each of the 32 steps of the opening and the
    // closing fade is held for one 20 ms frame period.
    const auto holds = std::count(sleeps_ms.begin(), sleeps_ms.end(), 20u);
    EXPECT_EQ(holds, 64);
    sleeps_ms.erase(std::remove(sleeps_ms.begin(), sleeps_ms.end(), 20u), sleeps_ms.end());
    EXPECT_LE(*std::max_element(sleeps_ms.begin(), sleeps_ms.end()), 13u);
}

TEST_F(DemoStress, ClosingTheWindowDuringAFadeQuitsCleanly)
{
    // Space ends scene 1 after frame 5; the window is closed ten presents into
    // the fade that follows, and again during the fade on the way out.
    const int32_t base = fps_frames;
    int presents_since_frame = 0;
    int32_t frame = 0;
    on_tick = [&](int32_t tick) {
        frame = tick - base;
        presents_since_frame = 0;
        if (frame == 5)
            send({key_event(' ')});
    };
    on_present = [&](SDL_Surface *) {
        ++presents_since_frame;
        if ((frame == 5 && presents_since_frame == 10) ||
            (frame == 6 && presents_since_frame == 3)) {
            SDL_Event close = quit_event();
            SDL_PushEvent(&close);
        }
    };
    ASSERT_EQ(demo_main(), 1);
    // Scene 2 showed one frame, then the program faded out in full and let go
    // of everything.
    EXPECT_EQ(frame, 6);
    EXPECT_EQ(presents_since_frame, 1 + 32);
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(keyboard, nullptr);
    EXPECT_EQ(sine_bars, nullptr);
    EXPECT_EQ(sdlkbd_quit, 0);

    // A later run in the same process begins afresh once the window system's
    // leftover close request is gone.
    SDL_Event e;
    int leftover_closes = 0;
    while (SDL_PollEvent(&e))
        leftover_closes += e.type == SDL_QUIT;
    EXPECT_EQ(leftover_closes, 1);
    const int32_t again = fps_frames;
    on_present = nullptr;
    on_tick = [&](int32_t tick) {
        if (tick - again == 300)
            send({key_event('q')});
    };
    ASSERT_EQ(demo_main(), 1);
    EXPECT_EQ(fps_frames - again, 300);
}

} // namespace
