// Runs the demo paced, as the program does, for a given number of seconds and reports what
// the frame pacer measured. The pacer's clock is watched, not changed: every tick still reads
// the real clock, and the rate of each completed one-second window is noted. When the time is
// up a quit request ends the demo the way closing its window would.
//
// Usage: kelp6000-paced SECONDS   (prints one JSON object: cpu_seconds, fps_measured)
#include "demo.h"
#include "kelp6000.h"

#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

std::vector<int32_t> rates; // fps_measured of every completed window, in order
uint32_t end_us = 0;
bool quit_sent = false;

uint32_t watching_clock()
{
    const uint32_t now = fps_now_us();
    // The tick that closes a window starts the next one with a count of 1 and no time yet.
    if (fps_window_frames == 1 && fps_window_us == 0)
        rates.push_back(fps_measured);
    if (!quit_sent && static_cast<int32_t>(now - end_us) >= 0) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        quit_sent = true;
    }
    return now;
}

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const long seconds = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (seconds < 2 || seconds > 3600) {
        std::fprintf(stderr, "usage: %s SECONDS (2 to 3600)\n", argv[0]);
        return 2;
    }
    // Headless: the dummy driver shows nothing and paces like a window would.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    fps_clock = watching_clock;
    // The clock starts with the video subsystem; the first tick comes after start-up.
    end_us = static_cast<uint32_t>(seconds) * 1000000u;
    const int status = demo_main();
    std::string list;
    for (int32_t r : rates)
        list += (list.empty() ? "" : ", ") + std::to_string(r);
    std::printf("{\"status\": %d, \"seconds\": %ld, \"cpu_seconds\": %.4f, \"frames\": %d, "
                "\"fps_measured\": [%s]}\n",
                status, seconds, cpu_seconds(), fps_frames, list.c_str());
    return status == 1 ? 0 : 1;
}
