// Hot paths of the library beside the memory limit (memset, memcpy) and the libraries people
// would use instead (SDL 1.2 surfaces, pixman). tools/bench_report.py turns the repetitions
// into medians of ratios.
//
// The machine is shared: what runs beside a benchmark changes from one second to the next.
// So every operation is timed call by call, and between its calls its anchor (memset or
// memcpy of one image of the same size) is timed too; the ratio of the two medians, reported
// as the counter x_anchor, compares them on the machine as it was at that moment.
#include "demo.h"
#include "kelp6000.h"
#include "render.h"
#include "y4m.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pixman.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace
{

uint32_t next_random(uint32_t &state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

struct ImageDeleter {
    void operator()(Image *img) const
    {
        img_free(&img);
    }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

ImagePtr make_image(int32_t w, int32_t h)
{
    ImagePtr img(img_create());
    img_resize(img.get(), w, h);
    return img;
}

// Random non-zero pixels; with `holes`, one pixel in four, scattered, is transparent black.
ImagePtr random_image(int32_t w, int32_t h, uint32_t seed, bool holes)
{
    ImagePtr img = make_image(w, h);
    uint32_t state = seed;
    for (int64_t i = 0; i < static_cast<int64_t>(w) * h; ++i) {
        uint32_t r = next_random(state);
        img->pixels[i] = (holes && (r >> 30) == 0) ? 0 : ((r & 0xffffff) | 1);
    }
    return img;
}

struct Images {
    ImagePtr src;   // opaque source
    ImagePtr holed; // source with 25% transparent pixels
    ImagePtr dst;
};

Images &images(int32_t side)
{
    static std::map<int32_t, Images> cache;
    auto it = cache.find(side);
    if (it == cache.end()) {
        Images set{random_image(side, side, 1u + side, false),
                   random_image(side, side, 7u + side, true), random_image(side, side, 99u, false)};
        it = cache.emplace(side, std::move(set)).first;
    }
    return it->second;
}

int32_t side_of(const benchmark::State &state)
{
    return static_cast<int32_t>(state.range(0));
}

size_t image_bytes(int32_t side)
{
    return static_cast<size_t>(side) * static_cast<size_t>(side) * sizeof(uint32_t);
}

double median(std::vector<double> &v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The anchors: clearing one side x side image, or copying the opaque source over the
// destination, the images most benchmarks draw with.
enum class Anchor { memset, memcpy };

void run_anchor(Anchor anchor, int32_t side)
{
    Images &im = images(side);
    if (anchor == Anchor::memset)
        std::memset(im.dst->pixels, 0, image_bytes(side));
    else
        std::memcpy(im.dst->pixels, im.src->pixels, image_bytes(side));
    benchmark::ClobberMemory();
}

void BM_memset(benchmark::State &state)
{
    for (auto _ : state)
        run_anchor(Anchor::memset, side_of(state));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image_bytes(side_of(state))));
}

void BM_memcpy(benchmark::State &state)
{
    for (auto _ : state)
        run_anchor(Anchor::memcpy, side_of(state));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image_bytes(side_of(state))));
}

// Times `call` in every iteration and, right after it, the anchor at `side`. Reports the
// median times per call (counters ns and anchor_ns) and their ratio (counter x_anchor); the
// medians leave out the calls that another process interrupted.
template <class Call> void paired(benchmark::State &state, Anchor anchor, int32_t side, Call &&call)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> op_ns, anchor_ns;
    for (auto _ : state) {
        // Each runs twice and the second run is timed, as in a loop of its own: the first
        // brings its data back into the caches that the other one filled.
        call();
        benchmark::ClobberMemory();
        const auto t0 = Clock::now();
        call();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        run_anchor(anchor, side);
        const auto t2 = Clock::now();
        run_anchor(anchor, side);
        const auto t3 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        op_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        anchor_ns.push_back(std::chrono::duration<double, std::nano>(t3 - t2).count());
    }
    const double op = median(op_ns), base = median(anchor_ns);
    state.counters["ns"] = op;
    state.counters["anchor_ns"] = base;
    state.counters["x_anchor"] = op / base;
}

// --- SDL 1.2 ---------------------------------------------------------------------------

SDL_Surface *sdl_surface(const Image *img)
{
    return SDL_CreateRGBSurfaceFrom(img->pixels, img->width, img->height, 32, img->width * 4,
                                    0xff0000, 0xff00, 0xff, 0);
}

void BM_SDL_FillRect(benchmark::State &state)
{
    const int32_t side = side_of(state);
    SDL_Surface *dst = sdl_surface(images(side).dst.get());
    paired(state, Anchor::memset, side, [&] { SDL_FillRect(dst, nullptr, 0); });
    SDL_FreeSurface(dst);
}

void BM_SDL_FillRect_rows(benchmark::State &state)
{
    const int32_t side = side_of(state);
    SDL_Surface *dst = sdl_surface(images(side).dst.get());
    paired(state, Anchor::memset, side, [&] {
        for (int y = 0; y < dst->h; ++y) {
            SDL_Rect row{0, static_cast<Sint16>(y), static_cast<Uint16>(dst->w), 1};
            SDL_FillRect(dst, &row, static_cast<Uint32>(y) * 0x010101u);
        }
    });
    SDL_FreeSurface(dst);
}

enum class SdlBlit { opaque, colour_key, alpha_half };

void sdl_blit(benchmark::State &state, SdlBlit mode)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    SDL_Surface *src = sdl_surface(mode == SdlBlit::colour_key ? im.holed.get() : im.src.get());
    SDL_Surface *dst = sdl_surface(im.dst.get());
    if (mode == SdlBlit::colour_key)
        SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0);
    if (mode == SdlBlit::alpha_half)
        SDL_SetAlpha(src, SDL_SRCALPHA, 128);
    paired(state, Anchor::memcpy, side, [&] { SDL_BlitSurface(src, nullptr, dst, nullptr); });
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

void BM_SDL_Blit_opaque(benchmark::State &state)
{
    sdl_blit(state, SdlBlit::opaque);
}
void BM_SDL_Blit_colour_key(benchmark::State &state)
{
    sdl_blit(state, SdlBlit::colour_key);
}
void BM_SDL_Blit_alpha128(benchmark::State &state)
{
    sdl_blit(state, SdlBlit::alpha_half);
}

// --- pixman ----------------------------------------------------------------------------

pixman_image_t *pixman_view(const Image *img)
{
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, img->width, img->height, img->pixels,
                                    img->width * 4);
}

void BM_pixman_fill(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Image *d = images(side).dst.get();
    paired(state, Anchor::memset, side, [&] {
        pixman_fill(reinterpret_cast<uint32_t *>(d->pixels), d->width, 32, 0, 0, d->width,
                    d->height, 0);
    });
}

void BM_pixman_blt(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Image *s = images(side).src.get();
    Image *d = images(side).dst.get();
    paired(state, Anchor::memcpy, side, [&] {
        pixman_blt(reinterpret_cast<uint32_t *>(s->pixels), reinterpret_cast<uint32_t *>(d->pixels),
                   s->width, d->width, 32, 32, 0, 0, 0, 0, s->width, s->height);
    });
}

// OVER with a solid half-transparent colour: the peer of a blended row fill.
void BM_pixman_over_solid50(benchmark::State &state)
{
    const int32_t side = side_of(state);
    pixman_color_t half{0x4000, 0x2000, 0x6000, 0x8000};
    pixman_image_t *solid = pixman_image_create_solid_fill(&half);
    pixman_image_t *dst = pixman_view(images(side).dst.get());
    paired(state, Anchor::memcpy, side, [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, side, side);
    });
    pixman_image_unref(solid);
    pixman_image_unref(dst);
}

// An image blended at 50% through a solid mask: the peer of the half blit.
void BM_pixman_image_blend50(benchmark::State &state)
{
    const int32_t side = side_of(state);
    pixman_color_t half_mask{0, 0, 0, 0x8000};
    pixman_image_t *mask = pixman_image_create_solid_fill(&half_mask);
    pixman_image_t *src = pixman_view(images(side).src.get());
    pixman_image_t *dst = pixman_view(images(side).dst.get());
    paired(state, Anchor::memcpy, side, [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, side, side);
    });
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

// The per-pixel accessors: what a fade costs without a straight loop.
void BM_get_put_fade(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Image *d = images(side).dst.get();
    paired(state, Anchor::memcpy, side, [&] {
        for (int32_t y = 0; y < d->height; ++y)
            for (int32_t x = 0; x < d->width; ++x) {
                uint32_t p = img_get_pixel(d, x, y);
                img_put_pixel(d, x, y, p & 0xfefefe);
            }
    });
}

// --- ours ------------------------------------------------------------------------------

void BM_img_clear(benchmark::State &state)
{
    const int32_t side = side_of(state);
    paired(state, Anchor::memset, side, [&] { img_clear(images(side).dst.get()); });
}

void BM_img_copy(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    paired(state, Anchor::memcpy, side, [&] { img_copy(im.src.get(), im.dst.get()); });
}

void BM_img_fade_8(benchmark::State &state)
{
    const int32_t side = side_of(state);
    paired(state, Anchor::memcpy, side, [&] { img_fade(images(side).dst.get(), 8); });
}

void BM_img_fade_32(benchmark::State &state)
{
    const int32_t side = side_of(state);
    paired(state, Anchor::memcpy, side, [&] { img_fade(images(side).dst.get(), 32); });
}

void BM_img_blit(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    paired(state, Anchor::memcpy, side,
           [&] { img_blit(im.holed.get(), im.dst.get(), 0, 0, 0, 0, side, side); });
}

void BM_img_blit_add(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    paired(state, Anchor::memcpy, side,
           [&] { img_blit_add(im.src.get(), im.dst.get(), 0, 0, 0, 0, side, side); });
}

void BM_img_blit_half(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    paired(state, Anchor::memcpy, side, [&] { img_blit_half(im.holed.get(), im.dst.get(), 0, 0); });
}

// One call per row (per column below), each with its own offset, as the distortions issue them.
void BM_img_blit_row_wrap(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    paired(state, Anchor::memcpy, side, [&] {
        for (int32_t r = 0; r < side; ++r)
            img_blit_row_wrap(im.holed.get(), im.dst.get(), r, r, 3 * r - 100);
    });
}

void BM_img_blit_column_wrap(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    paired(state, Anchor::memcpy, side, [&] {
        for (int32_t c = 0; c < side; ++c)
            img_blit_column_wrap(im.holed.get(), im.dst.get(), c, c, 3 * c - 100);
    });
}

struct RasterDeleter {
    void operator()(RasterList *list) const
    {
        raster_destroy(&list);
    }
};

// One random colour per row, drawn from a scrolled position.
std::unique_ptr<RasterList, RasterDeleter> random_raster(int32_t count)
{
    std::unique_ptr<RasterList, RasterDeleter> list(raster_create());
    raster_resize(list.get(), count);
    uint32_t state = 12345;
    for (int32_t i = 0; i < count; ++i)
        list->colours[i] = next_random(state) & 0xffffff;
    list->position = 5 << 16;
    return list;
}

void BM_raster_draw(benchmark::State &state)
{
    const int32_t side = side_of(state);
    auto list = random_raster(side);
    paired(state, Anchor::memset, side, [&] { raster_draw(list.get(), images(side).dst.get()); });
}

void BM_raster_draw_blend(benchmark::State &state)
{
    const int32_t side = side_of(state);
    auto list = random_raster(side);
    paired(state, Anchor::memcpy, side,
           [&] { raster_draw_blend(list.get(), images(side).dst.get(), 100); });
}

// A fresh distortion (amplitude 16, one wave per 64 lines) over the holed source, advanced
// every call as a scene does.
template <void (*apply)(Distortion *, Image *), void (*advance)(Distortion *)>
void distortion(benchmark::State &state)
{
    const int32_t side = side_of(state);
    Images &im = images(side);
    Distortion *dist = distx_create();
    dist->source = im.holed.get();
    paired(state, Anchor::memcpy, side, [&] {
        apply(dist, im.dst.get());
        advance(dist);
    });
    distx_destroy(&dist);
}

void BM_distx_apply(benchmark::State &state)
{
    distortion<distx_apply, distx_advance>(state);
}

void BM_disty_apply(benchmark::State &state)
{
    distortion<disty_apply, disty_advance>(state);
}

// The sine bars as the second scene sets them up: 64 bars, one every 4 rows.
void BM_scaltorr_draw(benchmark::State &state)
{
    const int32_t side = side_of(state);
    SineBars *bars = scaltorr_create();
    scaltorr_setup(bars, side, side, 64, 0x40000, nullptr);
    paired(state, Anchor::memcpy, side, [&] {
        scaltorr_step(bars);
        scaltorr_draw(bars, images(side).dst.get());
    });
    scaltorr_destroy(&bars);
}

// --- frame-sized work, at the screen size ------------------------------------------------

// Frame-sized work compares with one copy of a 256 x 256 frame.
constexpr int32_t frame_side = 256;

// The logo as start-up scales it: 550 x 244 into 192 x 208.
void BM_img_scale_logo(benchmark::State &state)
{
    ImagePtr logo(img_parse_ppm_bounded(logo_gold_ppm, logo_gold_ppm_size));
    ImagePtr scaled = make_image(192, 208);
    paired(state, Anchor::memcpy, frame_side, [&] { img_scale(logo.get(), scaled.get()); });
}

// Start-up's picture work: the four built-in pictures decoded, both logos scaled and centred
// on screen-sized pictures.
void BM_startup_decode(benchmark::State &state)
{
    const struct {
        const uint8_t *data;
        size_t size;
        bool logo;
    } pictures[] = {{logo_gold_ppm, logo_gold_ppm_size, true},
                    {logo_cutout_ppm, logo_cutout_ppm_size, true},
                    {font_sheet_gold, font_sheet_gold_size, false},
                    {font_sheet_blue, font_sheet_blue_size, false}};
    paired(state, Anchor::memcpy, frame_side, [&] {
        for (const auto &p : pictures) {
            ImagePtr picture(img_parse_ppm_bounded(p.data, p.size));
            if (!p.logo)
                continue;
            ImagePtr scaled = make_image(192, 208);
            img_scale(picture.get(), scaled.get());
            ImagePtr logo = make_image(256, 256);
            img_blit(scaled.get(), logo.get(), 0, 0, 32, 24, 192, 208);
        }
    });
}

// The demo's own objects, made once by its start-up on a display that shows nothing.
void demo_ready()
{
    static bool ready = false;
    if (!ready) {
        demo_init();
        ready = true;
    }
}

// Scene frames run on from one iteration to the next, so the timing covers a stretch of
// ticks rather than one.
void BM_scene_bars_frame(benchmark::State &state)
{
    demo_ready();
    demo_bars_setup();
    paired(state, Anchor::memcpy, frame_side, demo_bars_frame);
}

void BM_scene_sinebars_frame(benchmark::State &state)
{
    demo_ready();
    demo_sinebars_setup();
    paired(state, Anchor::memcpy, frame_side, demo_sinebars_frame);
    scaltorr_destroy(&sine_bars);
}

void BM_scene_credits_frame(benchmark::State &state)
{
    demo_ready();
    int32_t frame = 0;
    paired(state, Anchor::memcpy, frame_side, [&] {
        demo_credits_frame(20000 - 20 * frame);
        frame = frame == 999 ? 0 : frame + 1;
    });
}

// The frame shown enlarged into a 32-bit window surface of 768 x 768 or 1024 x 1024, beside
// memcpy of the enlarged picture's bytes. The display is opened at the scale; its surface
// (the dummy driver's is paletted) is lent a 32-bit one of the window's size, as on X11.
void present_enlarged(benchmark::State &state, int32_t scale)
{
    demo_ready();
    const int32_t side = 256 * scale;
    sdldpy_scale = scale;
    sdldpy_set_mode(display, 256, 256);
    SDL_Surface *window = sdldpy_surface;
    SDL_Surface *deep = SDL_CreateRGBSurface(0, side, side, 32, 0xff0000, 0xff00, 0xff, 0);
    sdldpy_surface = deep;
    Image *frame = images(256).src.get();
    paired(state, Anchor::memcpy, side, [&] { sdldpy_present(display, frame); });
    sdldpy_surface = window;
    SDL_FreeSurface(deep);
    sdldpy_scale = 1;
    sdldpy_set_mode(display, 256, 256);
}

void BM_sdldpy_present_x3(benchmark::State &state)
{
    present_enlarged(state, 3);
}

void BM_sdldpy_present_x4(benchmark::State &state)
{
    present_enlarged(state, 4);
}

// The frame converted to YUV4MPEG2's three planes, beside memcpy of the frame.
void BM_y4m_convert(benchmark::State &state)
{
    const int32_t side = side_of(state);
    const Image *frame = images(side).src.get();
    const size_t count = static_cast<size_t>(side) * side;
    std::vector<uint8_t> planes(3 * count);
    paired(state, Anchor::memcpy, side, [&] {
        y4m_convert(frame->pixels, static_cast<int64_t>(count), planes.data(),
                    planes.data() + count, planes.data() + 2 * count);
    });
}

// `kelp6000 --render -` of one cycle with standard output on /dev/null: the program
// itself, started afresh each time (its demo state is the program's). Reports the time
// per video frame and its ratio to memcpy of a frame, and the CPU time of the cycle
// (the child's user and system time).
void BM_render_cycle_y4m(benchmark::State &state)
{
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kelp6000").string();
    char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>("--render"),
                    const_cast<char *>("-"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    using Clock = std::chrono::steady_clock;
    std::vector<double> frame_ns, anchor_ns, cpu_s;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start kelp6000");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const auto t1 = Clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kelp6000 --render failed");
            break;
        }
        run_anchor(Anchor::memcpy, frame_side);
        const auto t2 = Clock::now();
        run_anchor(Anchor::memcpy, frame_side);
        const auto t3 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        frame_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() /
                           demo_cycle_frames());
        anchor_ns.push_back(std::chrono::duration<double, std::nano>(t3 - t2).count());
        cpu_s.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (frame_ns.empty())
        return;
    const double op = median(frame_ns), base = median(anchor_ns);
    state.counters["ns"] = op;
    state.counters["anchor_ns"] = base;
    state.counters["x_anchor"] = op / base;
    state.counters["cycle_cpu_s"] = median(cpu_s);
    state.counters["cycle_frames"] = demo_cycle_frames();
}

// One cycle of the soundtrack synthesised (goal: 0.25 s of CPU or less, more
// than 280 times real time); reports the CPU seconds per cycle and the speed
// against real time.
void BM_synth_cycle(benchmark::State &state)
{
    Synth *synth = music_create_synth();
    if (!synth) {
        state.SkipWithError(reason_get());
        return;
    }
    const auto frames = static_cast<int32_t>(synth_cycle_frames(synth));
    std::vector<int16_t> samples(static_cast<size_t>(frames) * SYNTH_FRAME_SAMPLES);
    for (auto _ : state) {
        synth_render_frames(synth, 0, frames, samples.data());
        benchmark::DoNotOptimize(samples.data());
    }
    synth_destroy(&synth);
    state.counters["cycle_cpu_s"] = benchmark::Counter(
        1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cycle_s"] = static_cast<double>(frames) / 50.0;
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(frames) / 50.0, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

#define KELP_BENCH_ANCHOR(name) BENCHMARK(name)->Arg(256)->Arg(1024)
#define KELP_BENCH_SIZES(name) BENCHMARK(name)->Arg(256)->Arg(1024)->UseManualTime()

KELP_BENCH_ANCHOR(BM_memset);
KELP_BENCH_ANCHOR(BM_memcpy);
KELP_BENCH_SIZES(BM_SDL_FillRect);
KELP_BENCH_SIZES(BM_SDL_FillRect_rows);
KELP_BENCH_SIZES(BM_SDL_Blit_opaque);
KELP_BENCH_SIZES(BM_SDL_Blit_colour_key);
KELP_BENCH_SIZES(BM_SDL_Blit_alpha128);
KELP_BENCH_SIZES(BM_pixman_fill);
KELP_BENCH_SIZES(BM_pixman_blt);
KELP_BENCH_SIZES(BM_pixman_over_solid50);
KELP_BENCH_SIZES(BM_pixman_image_blend50);
KELP_BENCH_SIZES(BM_get_put_fade);
KELP_BENCH_SIZES(BM_img_clear);
KELP_BENCH_SIZES(BM_img_copy);
KELP_BENCH_SIZES(BM_img_fade_8);
KELP_BENCH_SIZES(BM_img_fade_32);
KELP_BENCH_SIZES(BM_img_blit);
KELP_BENCH_SIZES(BM_img_blit_add);
KELP_BENCH_SIZES(BM_img_blit_half);
KELP_BENCH_SIZES(BM_img_blit_row_wrap);
KELP_BENCH_SIZES(BM_img_blit_column_wrap);
KELP_BENCH_SIZES(BM_raster_draw);
KELP_BENCH_SIZES(BM_raster_draw_blend);
KELP_BENCH_SIZES(BM_distx_apply);
KELP_BENCH_SIZES(BM_disty_apply);
KELP_BENCH_SIZES(BM_scaltorr_draw);
// Frame-sized work runs once, at the 256 x 256 screen size.
BENCHMARK(BM_img_scale_logo)->UseManualTime();
BENCHMARK(BM_startup_decode)->UseManualTime();
BENCHMARK(BM_scene_bars_frame)->UseManualTime();
BENCHMARK(BM_scene_sinebars_frame)->UseManualTime();
BENCHMARK(BM_scene_credits_frame)->UseManualTime();
BENCHMARK(BM_sdldpy_present_x3)->UseManualTime();
BENCHMARK(BM_sdldpy_present_x4)->UseManualTime();
BENCHMARK(BM_y4m_convert)->Arg(256)->UseManualTime();
BENCHMARK(BM_render_cycle_y4m)->UseManualTime()->Iterations(3);
BENCHMARK(BM_synth_cycle)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The scenes need the demo's start-up, which opens a display: use one that shows nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
