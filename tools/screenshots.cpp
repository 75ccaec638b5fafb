// Renders chosen frames of the demo headless, as a viewer would capture them: the
// frame-rate overlay and the capture switch are worked by key presses at the
// right ticks, and the clock runs a steady 50 frames per second without waiting.
//
// Usage: kelp6000-screenshots TICK[:8] ...   (":8" turns the overlay on for that shot)
//        kelp6000-screenshots --print TICK[:8] ...   (the ticks as numbers; nothing runs)
//        kelp6000-screenshots --print-frames FRAME ...   (the renderer's video frames)
// A TICK is a number, or a scene's name (its first tick) or "cycle" (the cycle's last
// tick), either with +N or -N after it: "sinebars-1" is the bars' last tick. A FRAME is
// the same in the renderer's video frames (from 1, fades included): a scene's name is
// the first step of the fade that opens it.
#include "demo.h"
#include "kelp6000.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace
{

std::multimap<int32_t, SDLKey> presses; // by the tick whose frame polls them
uint32_t now_us = 0;

void press(int32_t tick, SDLKey sym)
{
    presses.emplace(tick, sym);
}

uint32_t steady_clock()
{
    auto [first, last] = presses.equal_range(fps_frames);
    for (auto it = first; it != last; ++it) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = it->second;
        SDL_PushEvent(&e);
    }
    now_us += 20000;
    return now_us;
}

void no_sleep(uint32_t) {}

// The tick (or video frame) a word names, or 0 when it names none; `rest` is left
// at what follows it.
long position_of(const char *word, bool frames, const char **rest)
{
    long base = 0;
    const char *at = word;
    const int32_t count = demo_scene_count();
    for (int32_t scene = 0; scene <= count; ++scene) {
        const char *name = scene < count ? demo_scene_name(scene) : "cycle";
        const size_t length = std::strlen(name);
        if (std::strncmp(word, name, length) != 0)
            continue;
        if (scene == count)
            base = frames ? demo_cycle_frames() : demo_cycle_ticks();
        else
            base = frames ? demo_scene_first_frame(scene) : demo_scene_first_tick(scene);
        at = word + length;
        break;
    }
    char *end = const_cast<char *>(at);
    long offset = 0;
    if (base == 0 || *at == '+' || *at == '-')
        offset = std::strtol(at, &end, 10);
    if (end == at && base == 0)
        return 0;
    *rest = end;
    return base + offset;
}

// The positions as numbers on one line, for the Makefile; 2 on a word it cannot read.
int print_positions(int count, char **words, bool frames, const char *program)
{
    std::string line;
    for (int i = 0; i < count; ++i) {
        const char *end = "";
        const long at = position_of(words[i], frames, &end);
        if (at < 1 || (*end && (frames || std::string_view(end) != ":8"))) {
            std::fprintf(stderr, "%s: bad %s '%s'\n", program, frames ? "frame" : "tick", words[i]);
            return 2;
        }
        line += (i ? " " : "") + std::to_string(at) + end;
    }
    std::puts(line.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc > 2 && (mode == "--print" || mode == "--print-frames"))
        return print_positions(argc - 2, argv + 2, mode == "--print-frames", argv[0]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--print] TICK[:8] ... | --print-frames FRAME ...\n",
                     argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    int32_t last = 0;
    for (int i = 1; i < argc; ++i) {
        const char *end = "";
        const long tick = position_of(argv[i], false, &end);
        if (tick < 3 || tick > 100000 || (*end && std::string_view(end) != ":8")) {
            std::fprintf(stderr, "%s: bad tick '%s'\n", argv[0], argv[i]);
            return 2;
        }
        const int32_t t = static_cast<int32_t>(tick);
        const bool overlay = *end != '\0';
        // "s" in the frame before turns capture on; "s" in the frame itself turns it
        // off again after this one frame is written.
        press(t - 1, SDLK_s);
        press(t, SDLK_s);
        // Only the last key of a frame counts, so the overlay key gets frames of its own.
        if (overlay) {
            press(t - 2, SDLK_8);
            press(t + 1, SDLK_8);
        }
        last = std::max(last, t);
    }
    press(last + 1, SDLK_q);
    fps_clock = steady_clock;
    fps_delay = no_sleep;
    return demo_main() == 1 ? 0 : 1;
}
