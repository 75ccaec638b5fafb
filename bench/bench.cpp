// Hot paths of the library beside the memory limit (memset, memcpy) and the libraries people
// would use instead (SDL 1.2 surfaces, pixman). Every benchmark takes the image side as its
// argument; tools/bench_report.py turns the repetitions into medians of ratios.
#include "kelp6000.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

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

void set_bytes(benchmark::State &state, int32_t side)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
}

// --- anchors ---------------------------------------------------------------------------

void BM_memset(benchmark::State &state)
{
    Images &im = images(side_of(state));
    size_t bytes = static_cast<size_t>(im.dst->width) * im.dst->height * 4;
    for (auto _ : state) {
        std::memset(im.dst->pixels, 0, bytes);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

void BM_memcpy(benchmark::State &state)
{
    Images &im = images(side_of(state));
    size_t bytes = static_cast<size_t>(im.dst->width) * im.dst->height * 4;
    for (auto _ : state) {
        std::memcpy(im.dst->pixels, im.src->pixels, bytes);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

// --- SDL 1.2 ---------------------------------------------------------------------------

SDL_Surface *sdl_surface(const Image *img)
{
    return SDL_CreateRGBSurfaceFrom(img->pixels, img->width, img->height, 32, img->width * 4,
                                    0xff0000, 0xff00, 0xff, 0);
}

void BM_SDL_FillRect(benchmark::State &state)
{
    Images &im = images(side_of(state));
    SDL_Surface *dst = sdl_surface(im.dst.get());
    for (auto _ : state) {
        SDL_FillRect(dst, nullptr, 0);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(dst);
    set_bytes(state, side_of(state));
}

void BM_SDL_FillRect_rows(benchmark::State &state)
{
    Images &im = images(side_of(state));
    SDL_Surface *dst = sdl_surface(im.dst.get());
    for (auto _ : state) {
        for (int y = 0; y < dst->h; ++y) {
            SDL_Rect row{0, static_cast<Sint16>(y), static_cast<Uint16>(dst->w), 1};
            SDL_FillRect(dst, &row, static_cast<Uint32>(y) * 0x010101u);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(dst);
    set_bytes(state, side_of(state));
}

enum class SdlBlit { opaque, colour_key, alpha_half };

void sdl_blit(benchmark::State &state, SdlBlit mode)
{
    Images &im = images(side_of(state));
    SDL_Surface *src = sdl_surface(mode == SdlBlit::colour_key ? im.holed.get() : im.src.get());
    SDL_Surface *dst = sdl_surface(im.dst.get());
    if (mode == SdlBlit::colour_key)
        SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0);
    if (mode == SdlBlit::alpha_half)
        SDL_SetAlpha(src, SDL_SRCALPHA, 128);
    for (auto _ : state) {
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    set_bytes(state, side_of(state));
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
    Images &im = images(side_of(state));
    Image *d = im.dst.get();
    for (auto _ : state) {
        pixman_fill(reinterpret_cast<uint32_t *>(d->pixels), d->width, 32, 0, 0, d->width,
                    d->height, 0);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

void BM_pixman_blt(benchmark::State &state)
{
    Images &im = images(side_of(state));
    Image *s = im.src.get();
    Image *d = im.dst.get();
    for (auto _ : state) {
        pixman_blt(reinterpret_cast<uint32_t *>(s->pixels), reinterpret_cast<uint32_t *>(d->pixels),
                   s->width, d->width, 32, 32, 0, 0, 0, 0, s->width, s->height);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

// OVER with a solid half-transparent colour: the peer of a blended row fill.
void BM_pixman_over_solid50(benchmark::State &state)
{
    Images &im = images(side_of(state));
    pixman_color_t half{0x4000, 0x2000, 0x6000, 0x8000};
    pixman_image_t *solid = pixman_image_create_solid_fill(&half);
    pixman_image_t *dst = pixman_view(im.dst.get());
    int side = side_of(state);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    set_bytes(state, side);
}

// An image blended at 50% through a solid mask: the peer of the half blit.
void BM_pixman_image_blend50(benchmark::State &state)
{
    Images &im = images(side_of(state));
    pixman_color_t half_mask{0, 0, 0, 0x8000};
    pixman_image_t *mask = pixman_image_create_solid_fill(&half_mask);
    pixman_image_t *src = pixman_view(im.src.get());
    pixman_image_t *dst = pixman_view(im.dst.get());
    int side = side_of(state);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    set_bytes(state, side);
}

// The per-pixel accessors: what a fade costs without a straight loop.
void BM_get_put_fade(benchmark::State &state)
{
    Images &im = images(side_of(state));
    Image *d = im.dst.get();
    for (auto _ : state) {
        for (int32_t y = 0; y < d->height; ++y)
            for (int32_t x = 0; x < d->width; ++x) {
                uint32_t p = img_get_pixel(d, x, y);
                img_put_pixel(d, x, y, p & 0xfefefe);
            }
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

// --- ours ------------------------------------------------------------------------------

void BM_img_clear(benchmark::State &state)
{
    Images &im = images(side_of(state));
    for (auto _ : state) {
        img_clear(im.dst.get());
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

void BM_img_copy(benchmark::State &state)
{
    Images &im = images(side_of(state));
    for (auto _ : state) {
        img_copy(im.src.get(), im.dst.get());
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

void BM_img_fade_8(benchmark::State &state)
{
    Images &im = images(side_of(state));
    for (auto _ : state) {
        img_fade(im.dst.get(), 8);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

void BM_img_fade_32(benchmark::State &state)
{
    Images &im = images(side_of(state));
    for (auto _ : state) {
        img_fade(im.dst.get(), 32);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

void BM_img_blit(benchmark::State &state)
{
    Images &im = images(side_of(state));
    const int32_t side = side_of(state);
    for (auto _ : state) {
        img_blit(im.holed.get(), im.dst.get(), 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side);
}

void BM_img_blit_add(benchmark::State &state)
{
    Images &im = images(side_of(state));
    const int32_t side = side_of(state);
    for (auto _ : state) {
        img_blit_add(im.src.get(), im.dst.get(), 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side);
}

void BM_img_blit_half(benchmark::State &state)
{
    Images &im = images(side_of(state));
    for (auto _ : state) {
        img_blit_half(im.holed.get(), im.dst.get(), 0, 0);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

// One call per row (per column below), each with its own offset, as the distortions issue them.
void BM_img_blit_row_wrap(benchmark::State &state)
{
    Images &im = images(side_of(state));
    const int32_t side = side_of(state);
    for (auto _ : state) {
        for (int32_t r = 0; r < side; ++r)
            img_blit_row_wrap(im.holed.get(), im.dst.get(), r, r, 3 * r - 100);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side);
}

void BM_img_blit_column_wrap(benchmark::State &state)
{
    Images &im = images(side_of(state));
    const int32_t side = side_of(state);
    for (auto _ : state) {
        for (int32_t c = 0; c < side; ++c)
            img_blit_column_wrap(im.holed.get(), im.dst.get(), c, c, 3 * c - 100);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side);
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
    Images &im = images(side_of(state));
    auto list = random_raster(side_of(state));
    for (auto _ : state) {
        raster_draw(list.get(), im.dst.get());
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

void BM_raster_draw_blend(benchmark::State &state)
{
    Images &im = images(side_of(state));
    auto list = random_raster(side_of(state));
    for (auto _ : state) {
        raster_draw_blend(list.get(), im.dst.get(), 100);
        benchmark::ClobberMemory();
    }
    set_bytes(state, side_of(state));
}

// A fresh distortion (amplitude 16, one wave per 64 lines) over the holed source, advanced
// every call as a scene does.
template <void (*apply)(Distortion *, Image *), void (*advance)(Distortion *)>
void distortion(benchmark::State &state)
{
    Images &im = images(side_of(state));
    Distortion *dist = distx_create();
    dist->source = im.holed.get();
    for (auto _ : state) {
        apply(dist, im.dst.get());
        advance(dist);
        benchmark::ClobberMemory();
    }
    distx_destroy(&dist);
    set_bytes(state, side_of(state));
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
    Images &im = images(side_of(state));
    const int32_t side = side_of(state);
    SineBars *bars = scaltorr_create();
    scaltorr_setup(bars, side, side, 64, 0x40000, nullptr);
    for (auto _ : state) {
        scaltorr_step(bars);
        scaltorr_draw(bars, im.dst.get());
        benchmark::ClobberMemory();
    }
    scaltorr_destroy(&bars);
    set_bytes(state, side);
}

// --- frame-sized work, at the screen size ------------------------------------------------

// The logo as start-up scales it: 550 x 244 into 192 x 208.
void BM_img_scale_logo(benchmark::State &state)
{
    ImagePtr logo(img_parse_ppm_bounded(logo_gold_ppm, logo_gold_ppm_size));
    ImagePtr scaled = make_image(192, 208);
    for (auto _ : state) {
        img_scale(logo.get(), scaled.get());
        benchmark::ClobberMemory();
    }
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
    for (auto _ : state) {
        for (const auto &p : pictures) {
            ImagePtr picture(img_parse_ppm_bounded(p.data, p.size));
            if (!p.logo)
                continue;
            ImagePtr scaled = make_image(192, 208);
            img_scale(picture.get(), scaled.get());
            ImagePtr logo = make_image(256, 256);
            img_blit(scaled.get(), logo.get(), 0, 0, 32, 24, 192, 208);
        }
        benchmark::ClobberMemory();
    }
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
    for (auto _ : state) {
        demo_bars_frame();
        benchmark::ClobberMemory();
    }
}

void BM_scene_sinebars_frame(benchmark::State &state)
{
    demo_ready();
    demo_sinebars_setup();
    for (auto _ : state) {
        demo_sinebars_frame();
        benchmark::ClobberMemory();
    }
    scaltorr_destroy(&sine_bars);
}

void BM_scene_credits_frame(benchmark::State &state)
{
    demo_ready();
    int32_t frame = 0;
    for (auto _ : state) {
        demo_credits_frame(20000 - 20 * frame);
        frame = frame == 999 ? 0 : frame + 1;
        benchmark::ClobberMemory();
    }
}

} // namespace

#define KELP_BENCH_SIZES(name) BENCHMARK(name)->Arg(256)->Arg(1024)

KELP_BENCH_SIZES(BM_memset);
KELP_BENCH_SIZES(BM_memcpy);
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
BENCHMARK(BM_img_scale_logo);
BENCHMARK(BM_startup_decode);
BENCHMARK(BM_scene_bars_frame);
BENCHMARK(BM_scene_sinebars_frame);
BENCHMARK(BM_scene_credits_frame);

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
