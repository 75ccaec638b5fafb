// Drives the whole demo in-process: the pacer's clock is a script that moves a
// fixed amount of work per tick and first hands each frame to a hook. The clock
// is read after the scene has drawn a frame and before that frame is shown and
// polled, so the hook sees the frame as drawn and events it pushes arrive in
// that very frame.
#ifndef KELP_TESTS_DEMO_HARNESS_H
#define KELP_TESTS_DEMO_HARNESS_H

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "assets.h"
#include "demo.h"
#include "fps.h"

namespace demo_harness
{

inline std::function<void(int32_t tick)> on_tick;
inline uint32_t now_us = 0;
inline uint32_t work_us = 20000; // a steady 50 frames per second: the pacer never sleeps

inline uint32_t scripted_clock()
{
    if (on_tick)
        on_tick(fps_frames);
    now_us += work_us;
    return now_us;
}

inline void no_sleep(uint32_t) {}

inline SDL_Event key_event(int sym, uint8_t type = SDL_KEYDOWN)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return e;
}

inline SDL_Event quit_event()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

inline void press(int sym)
{
    SDL_Event e = key_event(sym);
    SDL_PushEvent(&e);
}

// Puts the scripted clock and a sleep in the pacer's place; the clock goes on
// from the pacer's last reading, so the first tick measures one frame's work.
inline void take_over_clock(void (*sleep)(uint32_t) = no_sleep)
{
    on_tick = nullptr;
    now_us = static_cast<uint32_t>(fps_last_us);
    work_us = 20000;
    fps_clock = scripted_clock;
    fps_delay = sleep;
}

inline void give_back_clock()
{
    on_tick = nullptr;
    fps_clock = fps_now_us;
    fps_delay = SDL_Delay;
}

// The state a fresh program starts with: the options as initialised, the
// default seed of rand, nothing scrolled, no frames counted yet.
inline void reset_to_program_start()
{
    demo_reset();
}

} // namespace demo_harness

#endif
