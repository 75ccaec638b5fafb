#include "demo.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "fps.h"

uint8_t overlay_flags = 2;
uint8_t background_mode = 3;
uint8_t option_3 = 1;
uint8_t option_2 = 1;
uint8_t option_1 = 1;
int screen_width = 256;
int screen_height = 256;

Display *display = nullptr;
Keyboard *keyboard = nullptr;
Image *screen = nullptr;
uint8_t scene_exit = 0;
uint8_t capture_on = 0;
char capture_name[32];
uint8_t demo_verbose = 0;

namespace
{

[[maybe_unused]] const char *const demo_identity[] = {"PROGRAM ", "C++20   ", "OsvaldVT",
                                                      "20110117", "KELP6000"};

// With no DISPLAY, SDL 1.2 quietly falls back to drawing on the terminal (and
// dies when TERM is unset), so unless the user chose a video driver the demo
// asks for an X11 window and says plainly when there is none.
bool choose_video_driver()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return true;
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name) {
        std::fputs("kelp6000: no display found (DISPLAY is not set); start it in an X11 session "
                   "or choose a video driver with SDL_VIDEODRIVER\n",
                   stderr);
        return false;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

void report_no_window()
{
    const char *name = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "kelp6000: cannot open a %d x %d window (video driver %s, DISPLAY %s): %s\n",
                 screen_width, screen_height, std::getenv("SDL_VIDEODRIVER"),
                 name && *name ? name : "unset", SDL_GetError());
}

} // namespace

void demo_error(void)
{
    if (demo_verbose)
        std::puts("KELP6000 Error.");
}

int demo_main(void)
{
    if (!choose_video_driver())
        return 2;
    demo_init();
    if (!sdldpy_surface) {
        report_no_window();
        demo_shutdown();
        return 2;
    }
    // Each scene runs until its frames run out or a key ends it; a quit ends
    // the cycle after the scene it came in.
    void (*const scenes[])(void) = {demo_scene_bars, demo_scene_sinebars, demo_scene_credits};
    for (;;) {
        for (auto scene : scenes) {
            scene();
            if (scene_exit & 1) {
                demo_shutdown();
                return 1;
            }
            scene_exit = 0;
        }
    }
}

void demo_init(void)
{
    display = sdldpy_create();
    keyboard = sdlkbd_create();
    sdldpy_set_mode(display, screen_width, screen_height);
    screen = img_create();
    if (display)
        img_resize(screen, display->width, display->height);
    fps_target = 50;
}

void demo_shutdown(void)
{
    demo_fade_out();
    img_free(&screen);
    sdlkbd_destroy(&keyboard);
    sdldpy_destroy(&display);
}

void demo_fade_out(void)
{
    // Not paced and not polled: it runs at presentation speed, and keys pressed
    // meanwhile wait in SDL's queue for the next scene's first frame.
    for (int step = 0; step < 32; ++step) {
        img_fade(screen, 8);
        sdldpy_present(display, screen);
    }
}

void demo_end_frame(void)
{
    fps_tick();
    fps_wait();
    if (capture_on) {
        // Numbered by the tick count, so captures never restart at 0. A file
        // that cannot be written is skipped; the frame is still shown.
        std::snprintf(capture_name, sizeof capture_name, "KELP6000-%05d.ppm", fps_frames);
        img_write_ppm(screen, capture_name);
    }
    sdldpy_present(display, screen);
    sdlkbd_poll(keyboard);
    if (keyboard) {
        demo_handle_key(keyboard->keys[0]);
        keyboard->keys[0] = 0;
    }
    // The window's close button (and SIGINT or SIGTERM, which SDL turns into
    // the same request) quits as "q" does.
    if (sdlkbd_quit) {
        sdlkbd_quit = 0;
        scene_exit = 1;
    }
}

void demo_handle_key(unsigned char key)
{
    switch (key) {
    case 'q':
    case 'Q':
    case 27: // Escape
        scene_exit = 1;
        break;
    case ' ':
        scene_exit = 2;
        break;
    case '1':
        option_1 ^= 1;
        break;
    case '2':
        option_2 ^= 1;
        break;
    case '3':
        option_3 ^= 1;
        break;
    case '4':
        background_mode ^= 1;
        break;
    case '5':
        background_mode ^= 2;
        break;
    case '6':
        option_3 ^= 2;
        break;
    case '7':
        option_3 ^= 4;
        break;
    case '8':
        overlay_flags ^= 1;
        break;
    case '9':
        overlay_flags ^= 2;
        break;
    case 's':
        capture_on ^= 8;
        break;
    default:
        break;
    }
}

void demo_scene_bars(void)
{
    demo_fade_out();
    for (int frames_left = 1000; frames_left >= 0; --frames_left) {
        demo_end_frame();
        if (scene_exit)
            break;
    }
}

void demo_scene_sinebars(void)
{
    demo_fade_out();
    for (int frames_left = 1500; frames_left >= 0; --frames_left) {
        demo_end_frame();
        if (scene_exit)
            break;
    }
}

void demo_scene_credits(void)
{
    demo_fade_out();
    for (int frames_left = 1000; frames_left > 0; --frames_left) {
        demo_end_frame();
        if (scene_exit)
            break;
    }
}
