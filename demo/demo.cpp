#include "demo.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets.h"
#include "disty.h"
#include "fps.h"
#include "music.h"

namespace
{
// The options as every run starts with them: overlay off, scene 2 background mode 3.
struct KeyOptions {
    uint8_t overlay_flags, background_mode, option_3, option_2, option_1;
};
constexpr KeyOptions start_options = {2, 3, 1, 1, 1};
} // namespace

uint8_t overlay_flags = start_options.overlay_flags;
uint8_t background_mode = start_options.background_mode;
uint8_t option_3 = start_options.option_3;
uint8_t option_2 = start_options.option_2;
uint8_t option_1 = start_options.option_1;
int screen_width = 256;
int screen_height = 256;

Display *display = nullptr;
Keyboard *keyboard = nullptr;
Image *screen = nullptr;
uint8_t scene_exit = 0;
uint8_t capture_on = 0;
char capture_name[32];
int32_t capture_limit = 0;
uint8_t demo_verbose = 0;

Image *logo_gold = nullptr;
Image *logo_cutout = nullptr;
Distortion *wave_x = nullptr;
Distortion *wave_y = nullptr;
RasterList *bars = nullptr;
Cursor *bars_cursor = nullptr;

RasterList *background = nullptr;
int band_pos = 0;
int background_alpha = 0;
SineBars *sine_bars = nullptr;

Font *hex_font = nullptr;
Font *text_font = nullptr;

namespace
{

[[maybe_unused]] const char *const demo_identity[] = {"PROGRAM ", "C++20   ", "OsvaldVT",
                                                      "20110117", "KELP6000"};

// With no DISPLAY, SDL 1.2 quietly falls back to drawing on the terminal (and
// dies when TERM is unset), so unless the user chose a video driver the demo
// asks for an X11 window and says plainly when there is none. Windows always has
// a desktop, and its GDI driver draws on every one (under wine too, where DISPLAY
// is set but a Windows SDL has no X11 driver).
bool choose_video_driver()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return true;
#ifdef _WIN32
    static char driver[] = "SDL_VIDEODRIVER=windib";
#else
    static char driver[] = "SDL_VIDEODRIVER=x11";
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name) {
        std::fputs("kelp6000: no display found (DISPLAY is not set); start it in an X11 session "
                   "or choose a video driver with SDL_VIDEODRIVER\n",
                   stderr);
        return false;
    }
#endif
    // putenv keeps the string; Windows has no setenv.
    return putenv(driver) == 0;
}

// The logo scaled into the screen less a margin and centred on a black
// screen-sized picture.
Image *make_logo(const uint8_t *ppm, size_t size)
{
    const int32_t w = screen->width - 64;
    const int32_t h = screen->height - 48;
    Image *picture = img_parse_ppm_bounded(ppm, size);
    Image *scaled = img_create();
    img_resize(scaled, w, h);
    img_scale(picture, scaled);
    Image *logo = img_create();
    img_resize(logo, screen->width, screen->height);
    img_blit(scaled, logo, 0, 0, (screen->width - w) / 2, (screen->height - h) / 2, w, h);
    img_free(&picture);
    img_free(&scaled);
    return logo;
}

Font *make_font(const uint8_t *ppm, size_t size)
{
    Font *font = font_create();
    if (font) {
        font->glyph_width = 16;
        font->glyph_height = 16;
        font->sheet = img_parse_ppm_bounded(ppm, size);
    }
    return font;
}

void scene_bars_startup()
{
    logo_gold = make_logo(logo_gold_ppm, logo_gold_ppm_size);
    logo_cutout = make_logo(logo_cutout_ppm, logo_cutout_ppm_size);
    wave_x = distx_create();
    wave_y = disty_create();
    if (wave_y) {
        wave_y->source = img_create();
        img_resize(wave_y->source, screen_width, screen_height);
    }
    bars_cursor = cursor_create();
    bars = raster_create();
    raster_resize(bars, screen->height);
}

void scene_bars_release()
{
    img_free(&logo_gold);
    img_free(&logo_cutout);
    raster_destroy(&bars);
    distx_destroy(&wave_x);
    // The layer image is the demo's own; the distortion only borrows it.
    if (wave_y)
        img_free(&wave_y->source);
    disty_destroy(&wave_y);
    cursor_destroy(&bars_cursor);
}

void scene_sinebars_startup()
{
    background = raster_create();
    if (background)
        background->speed = 0;
    raster_resize(background, 2 * screen->height);
}

void scene_sinebars_release()
{
    raster_destroy(&background);
}

// The scene cycle, one row a scene in the order they run; nothing else knows how
// many scenes there are or how long they last. A scene's objects are made once at
// start-up and released at shutdown; each pass (after its fade) opens with the
// set-up, draws frame i before the epilogue, and ends with the clean-up.
struct Scene {
    const char *name;
    int32_t frames;
    void (*startup)();
    void (*setup)();
    void (*draw)(int32_t frame);
    void (*cleanup)();
    void (*release)();
};
const Scene scenes[] = {
    {"bars", 1001, scene_bars_startup, demo_bars_setup, [](int32_t) { demo_bars_frame(); }, nullptr,
     scene_bars_release},
    {"sinebars", 1501, scene_sinebars_startup, demo_sinebars_setup,
     [](int32_t) { demo_sinebars_frame(); }, [] { scaltorr_destroy(&sine_bars); },
     scene_sinebars_release},
    {"credits", 1000, nullptr, nullptr,
     [](int32_t frame) { demo_credits_frame(20000 - 20 * frame); }, nullptr, nullptr},
};
constexpr int32_t scene_count = sizeof scenes / sizeof scenes[0];

// The capture run under way: from the first frame written after "s" to the
// "s" that stops it (or the program's end). The user hears of its start, its
// first failure, the first file it kept and its end on standard error, never
// once per frame.
struct CaptureRun {
    bool running;
    bool failure_told;
    bool kept_told;
    int32_t written;
};
CaptureRun capture_run = {};
// Files written by every capture of the run, for capture_limit.
int32_t captured_in_run = 0;

void capture_stopped()
{
    if (!capture_run.running)
        return;
    capture_run.running = false;
    std::fprintf(stderr, "kelp6000: capture stopped: %d file%s written\n", capture_run.written,
                 capture_run.written == 1 ? "" : "s");
}

void capture_frame()
{
    // Numbered by the tick count, so captures never restart at 0.
    std::snprintf(capture_name, sizeof capture_name, "KELP6000-%05d.ppm", fps_frames);
    if (capture_limit > 0 && captured_in_run >= capture_limit) {
        // Off as "s" turns it off; the reason comes last, where the page shows it.
        capture_on = 0;
        capture_stopped();
        std::fprintf(stderr, "kelp6000: capture: stopped at the limit of %d files a run\n",
                     capture_limit);
        return;
    }
    if (!capture_run.running) {
        capture_run = {true, false, false, 0};
        std::fprintf(stderr, "kelp6000: capture started: %s\n", capture_name);
    }
    errno = 0;
    // Files of an earlier run, and links planted in their names, are left alone.
    if (img_write_ppm_new(screen, capture_name)) {
        ++capture_run.written;
        ++captured_in_run;
        return;
    }
    // The frame is still shown; capture goes on and may succeed again.
    if (errno == EEXIST) {
        if (!capture_run.kept_told) {
            capture_run.kept_told = true;
            std::fprintf(stderr,
                         "kelp6000: capture: %s exists; it and any other existing file "
                         "are kept, not overwritten\n",
                         capture_name);
        }
    } else if (!capture_run.failure_told) {
        capture_run.failure_told = true;
        std::fprintf(stderr, "kelp6000: capture: cannot write %s: %s\n", capture_name,
                     errno ? std::strerror(errno) : "write failed");
    }
}

void report_no_window()
{
    const char *name = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "kelp6000: cannot open a %d x %d window (video driver %s, DISPLAY %s): %s\n",
                 screen_width, screen_height, std::getenv("SDL_VIDEODRIVER"),
                 name && *name ? name : "unset", SDL_GetError());
}

// Each step stays on the screen for a frame period, or a display would show
// none of them; no tick is counted and no key polled: keys pressed meanwhile
// wait in SDL's queue for the next scene's first frame.
void fade_step()
{
    img_fade(screen, 8);
    sdldpy_present(display, screen);
    fps_hold();
}

// Shutdown after its fade: every object the start-up made, the display last.
void release_objects()
{
    for (const Scene &scene : scenes)
        if (scene.release)
            scene.release();
    font_destroy(&hex_font);
    font_destroy(&text_font);
    img_free(&screen);
    sdlkbd_destroy(&keyboard);
    sdldpy_destroy(&display);
}

// Runs one scene on its own, from its fade to its clean-up; scene_exit is left
// as the frames set it, for the caller to act on.
void run_scene(int32_t index)
{
    DemoCycle cycle = {DEMO_FADING, index, 0, 1};
    while (cycle.stage != DEMO_SCENE_OVER)
        demo_cycle_step(&cycle);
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
    DemoCycle cycle;
    demo_cycle_begin(&cycle);
    for (;;) {
        // The music follows the pictures: each step's sound is that of the
        // picture the step showed, which the cycle before it tells.
        const DemoCycle before = cycle;
        const DemoStepKind shown = demo_cycle_step(&cycle);
        if (shown == DEMO_STEP_END)
            break;
        if (music_on)
            music_picture(&before, shown);
    }
    if (music_on)
        music_stop();
    return cycle.status;
}

int32_t demo_scene_count(void)
{
    return scene_count;
}

const char *demo_scene_name(int32_t scene)
{
    return scene >= 0 && scene < scene_count ? scenes[scene].name : nullptr;
}

int32_t demo_scene_frames(int32_t scene)
{
    return scene >= 0 && scene < scene_count ? scenes[scene].frames : 0;
}

int32_t demo_scene_first_tick(int32_t scene)
{
    int32_t tick = 1;
    for (int32_t i = 0; i < std::min(scene, scene_count); ++i)
        tick += scenes[i].frames;
    return tick;
}

int32_t demo_scene_first_frame(int32_t scene)
{
    return demo_scene_first_tick(scene) + std::min(scene, scene_count) * DEMO_FADE_STEPS;
}

int32_t demo_cycle_ticks(void)
{
    return demo_scene_first_tick(scene_count) - 1;
}

int32_t demo_cycle_frames(void)
{
    return demo_scene_first_frame(scene_count) - 1;
}

void demo_cycle_begin(DemoCycle *cycle)
{
    *cycle = {DEMO_STARTING, 0, 0, 1};
}

DemoStepKind demo_cycle_step(DemoCycle *cycle)
{
    // Stages that show nothing pass straight on, so every step but the last
    // shows one picture: a fade step or a scene frame.
    for (;;) {
        switch (cycle->stage) {
        case DEMO_STARTING:
            demo_init();
            if (!sdldpy_surface) {
                report_no_window();
                demo_shutdown();
                *cycle = {DEMO_ENDED, 0, 0, 2};
                return DEMO_STEP_END;
            }
            // The display took a smaller factor than asked for: the window would not fit the
            // screen.
            if (!sdldpy_fullscreen && !sdldpy_sink && sdldpy_zoom < sdldpy_scale)
                std::fprintf(stderr,
                             "kelp6000: --scale %d does not fit the screen; the window shows the "
                             "picture %d times as large\n",
                             sdldpy_scale, sdldpy_zoom);
            // The quit that ended an earlier run in this process is spent.
            scene_exit = 0;
            *cycle = {DEMO_FADING, 0, 0, 1};
            continue;
        case DEMO_FADING:
            fade_step();
            if (++cycle->done == DEMO_FADE_STEPS) {
                cycle->stage = DEMO_PLAYING;
                cycle->done = 0;
            }
            return DEMO_STEP_FADE;
        case DEMO_PLAYING: {
            const Scene &scene = scenes[cycle->scene];
            if (cycle->done == 0 && scene.setup)
                scene.setup();
            scene.draw(cycle->done);
            demo_end_frame();
            if (scene_exit || ++cycle->done == scene.frames) {
                if (scene.cleanup)
                    scene.cleanup();
                cycle->stage = DEMO_SCENE_OVER;
            }
            return DEMO_STEP_FRAME;
        }
        case DEMO_SCENE_OVER:
            // A quit ends the cycle after the scene it came in; a skip ends only that scene.
            if (scene_exit & 1) {
                capture_stopped();
                cycle->stage = DEMO_CLOSING;
            } else {
                scene_exit = 0;
                cycle->scene = (cycle->scene + 1) % scene_count;
                cycle->stage = DEMO_FADING;
            }
            cycle->done = 0;
            continue;
        case DEMO_CLOSING:
            fade_step();
            if (++cycle->done == DEMO_FADE_STEPS) {
                release_objects();
                cycle->stage = DEMO_ENDED;
            }
            return DEMO_STEP_FADE;
        case DEMO_ENDED:
            return DEMO_STEP_END;
        }
        return DEMO_STEP_END;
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
    for (const Scene &scene : scenes)
        if (scene.startup)
            scene.startup();
    hex_font = make_font(font_sheet_gold, font_sheet_gold_size);
    text_font = make_font(font_sheet_blue, font_sheet_blue_size);
    fps_target = 50;
}

void demo_reset(void)
{
    overlay_flags = start_options.overlay_flags;
    background_mode = start_options.background_mode;
    option_3 = start_options.option_3;
    option_2 = start_options.option_2;
    option_1 = start_options.option_1;
    scene_exit = 0;
    capture_on = 0;
    capture_run = {};
    captured_in_run = 0;
    fps_reset();
    // The scenes' state that outlives a run: the same random draws and the same
    // background and credits positions as the first run.
    std::srand(1);
    band_pos = 0;
    credits_raster.position = 0;
}

void demo_shutdown(void)
{
    capture_stopped();
    DemoCycle cycle = {DEMO_CLOSING, 0, 0, 1};
    while (demo_cycle_step(&cycle) != DEMO_STEP_END) {
    }
}

void demo_fade_out(void)
{
    for (int step = 0; step < DEMO_FADE_STEPS; ++step)
        fade_step();
}

void demo_end_frame(void)
{
    fps_tick();
    fps_wait();
    if (overlay_flags & 1)
        font_draw_hex8(hex_font, static_cast<uint8_t>(fps_measured), 0, 0, screen);
    if (capture_on)
        capture_frame();
    sdldpy_present(display, screen);
    sdlkbd_poll(keyboard);
    if (keyboard) {
        demo_handle_key(keyboard->keys[0]);
        keyboard->keys[0] = 0;
    }
    if (!capture_on)
        capture_stopped();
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
    run_scene(0);
}

void demo_bars_setup(void)
{
    // New motion on every pass; the phases carry on from the last one.
    bars_cursor->period = 1024;
    bars_cursor->phase_step = rand() % 15 + 4;
    bars_cursor->step = rand() % 15 + 63;
    wave_x->amplitude = rand() % 8 + 4;
    wave_x->wave.phase_step = rand() % 16 + 8;
    wave_x->wave.step = rand() % 16 + 2;
    wave_y->amplitude = rand() % 8 + 4;
    wave_y->wave.phase_step = rand() % 16 + 8;
    wave_y->wave.step = rand() % 16 + 2;
    wave_x->source = (rand() & 7) ? logo_cutout : logo_gold;
}

void demo_bars_frame(void)
{
    img_clear(screen);
    demo_draw_bars();
    img_clear(wave_y->source);
    distx_apply(wave_x, wave_y->source);
    distx_advance(wave_x);
    disty_apply(wave_y, screen);
    disty_advance(wave_y);
}

void demo_draw_bars(void)
{
    raster_clear(bars);
    cursor_seek(bars_cursor, 0);
    const int32_t range = screen->height - bar_height;
    const int32_t base = range / 2;
    for (int32_t bar = 0; bar < 6; ++bar) {
        const int32_t swing = sine_table[cursor_step(bars_cursor)] * range;
        // Halve toward zero before the shift, so the swing is symmetric about base.
        const int32_t top = base + (swing >= 0 ? swing >> 16 : (swing + 1) >> 16);
        const int32_t rows = std::min<int32_t>(bar_height, bars->count - top);
        if (top >= 0 && rows > 0)
            std::memcpy(bars->colours + top, bar_colours + bar * bar_height,
                        static_cast<size_t>(rows) * sizeof(uint32_t));
    }
    cursor_advance(bars_cursor);
    raster_draw(bars, screen);
}

void demo_scene_sinebars(void)
{
    run_scene(1);
}

void demo_sinebars_setup(void)
{
    background_alpha = rand() % 255;
    sine_bars = scaltorr_create();
    scaltorr_setup(sine_bars, screen->width, screen->height, 64, 0x40000, nullptr);
}

void demo_sinebars_frame(void)
{
    demo_background_step();
    scaltorr_step(sine_bars);
    scaltorr_draw(sine_bars, screen);
}

void demo_background_step(void)
{
    // Feed: a 16-entry window walks through the band colours; once past the band
    // it waits for a one-in-64 draw to start again.
    bool feed = true;
    if (band_pos > 48) {
        if (rand() % 64 == 0)
            band_pos = 0;
        else
            feed = false;
    }
    if (feed) {
        std::memcpy(background->colours, band_colours + band_pos, 16 * sizeof(uint32_t));
        ++band_pos;
    }
    // Shift: every entry, the window just fed included, moves 16 places down the list.
    const int32_t kept = (background->count & ~15) - 16;
    if (kept > 0)
        std::memmove(background->colours + 16, background->colours,
                     static_cast<size_t>(kept) * sizeof(uint32_t));

    switch (background_mode) {
    case 0:
        img_clear(screen);
        break;
    case 1:
        raster_draw(background, screen);
        raster_scroll(background);
        break;
    case 2:
        img_fade(screen, 32);
        break;
    case 3:
        raster_draw_blend(background, screen, background_alpha);
        raster_scroll(background);
        break;
    default:
        break;
    }
}

void demo_scene_credits(void)
{
    run_scene(2);
}

void demo_credits_frame(int32_t phase)
{
    raster_draw(&credits_raster, screen);
    raster_scroll(&credits_raster);
    // A block of 20 x 14 cells centred on the screen, swinging sideways.
    const int32_t x = (screen->width - 320) / 2 + (sine_table[phase % 1024] >> 11);
    int32_t y = (screen->height - 224) / 2;
    for (int line = 0; line < credits_count; ++line) {
        font_draw_text(text_font, credits_lines[line], x, y, screen);
        y += text_font->glyph_height;
    }
}
