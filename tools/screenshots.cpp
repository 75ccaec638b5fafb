// Renders chosen frames of the demo headless, as a viewer would capture them: the
// frame-rate overlay and the capture switch are worked by key presses at the
// right ticks, and the clock runs a steady 50 frames per second without waiting.
//
// Usage: kelp6000-screenshots TICK[:8] ...   (":8" turns the overlay on for that shot)
#include "demo.h"
#include "kelp6000.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TICK[:8] ...\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    int32_t last = 0;
    for (int i = 1; i < argc; ++i) {
        char *end = nullptr;
        long tick = std::strtol(argv[i], &end, 10);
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
