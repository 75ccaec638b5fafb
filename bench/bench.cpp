// Hot paths of the library beside the memory limit (memset, memcpy) and the libraries people
// would use instead (SDL 1.2 surfaces, pixman). Every benchmark takes the image side as its
// argument; tools/bench_report.py turns the repetitions into medians of ratios.
#include "kelp6000.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {

uint32_t next_random(uint32_t &state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

struct ImageDeleter {
    void operator()(Image *img) const { img_free(&img); }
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

BENCHMARK_MAIN();
