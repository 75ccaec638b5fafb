#include "sdldpy.h"

#include "reason.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Display *sdldpy_display = nullptr;
SDL_Surface *sdldpy_surface = nullptr;
uint32_t sdldpy_video_flags = 0;
int sdldpy_double_buffered = 0;
uint8_t sdldpy_dump_frames = 0;
int32_t sdldpy_dump_count = 0;
char sdldpy_dump_name[32];
uint8_t sdldpy_verbose = 0;
int32_t sdldpy_scale = 1;
uint8_t sdldpy_fullscreen = 0;
char sdldpy_title[64] = "KELP6000";
int32_t sdldpy_zoom = 1;
void (*sdldpy_sink)(const uint32_t *, int32_t, int32_t) = nullptr;

namespace
{

[[maybe_unused]] const char *const sdldpy_identity[] = {"CODE    ", "OsvaldVT", "LINUXSDL",
                                                        "20110108", "SDLDPY  "};

constexpr uint32_t red_mask = 0x00FF0000;
constexpr uint32_t green_mask = 0x0000FF00;
constexpr uint32_t blue_mask = 0x000000FF;

bool holds_frame_words(const SDL_Surface *s)
{
    const SDL_PixelFormat *f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == red_mask && f->Gmask == green_mask &&
           f->Bmask == blue_mask;
}

// Refuses (records why, for op) unless d is the open display and img a frame of its size.
bool is_frame_for(const Display *d, const Image *img, const char *op)
{
    if (!d || d != sdldpy_display) {
        reason_set("%s: %s", op, !d ? "no display" : "not the open display");
        return false;
    }
    if (!img || !img->pixels) {
        reason_set("%s: %s", op, !img ? "no image" : "the image has no pixels");
        return false;
    }
    if (img->width != d->width || img->height != d->height) {
        reason_set("%s: the image is %dx%d, the display %dx%d", op, img->width, img->height,
                   d->width, d->height);
        return false;
    }
    return true;
}

// The sink in force while the display is a picture in memory (see open_window).
void (*sink)(const uint32_t *, int32_t, int32_t) = nullptr;

void show(SDL_Surface *s)
{
    if (sink) {
        sink(static_cast<const uint32_t *>(s->pixels), s->w, s->h);
        return;
    }
    if (sdldpy_double_buffered)
        SDL_Flip(s);
    else
        SDL_UpdateRect(s, 0, 0, 0, 0);
}

// Where frames go on the window surface: each pixel a factor x factor block,
// the picture's top-left corner at (x, y).
struct Placement {
    int factor;
    int x;
    int y;
};
Placement placement = {1, 0, 0};
// One enlarged frame row, for surfaces whose format needs converting: allocated
// with the mode, so that presenting allocates nothing.
uint32_t *wide_row = nullptr;

int requested_scale(const char *op)
{
    if (sdldpy_scale >= 1 && sdldpy_scale <= 8)
        return sdldpy_scale;
    reason_set("%s: sdldpy_scale %d is outside 1 to 8, 1 is used", op, sdldpy_scale);
    sdldpy_error();
    return 1;
}

// The screen's size, or 0 x 0 when the driver knows none (a window-less one).
// SDL reports it only until the first window opens (then it reports the
// window's), so it is read once, before that, and kept.
struct ScreenSize {
    bool known;
    int w;
    int h;
};
ScreenSize screen_size()
{
    static ScreenSize size = {false, 0, 0};
    if (size.known || SDL_GetVideoSurface())
        return size;
    // What SDL_SetVideoMode would do first, done early to ask the size.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
        return size;
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    size = {true, info ? std::max(0, info->current_w) : 0, info ? std::max(0, info->current_h) : 0};
    return size;
}

// A window larger than the screen has edges no one can see: the largest factor
// up to the one asked for whose window fits the screen.
int fitting_scale(int width, int height, int scale)
{
    if (scale == 1 || width <= 0 || height <= 0)
        return scale;
    const ScreenSize screen = screen_size();
    if (screen.w <= 0 || screen.h <= 0)
        return scale;
    return std::max(1, std::min({scale, screen.w / width, screen.h / height}));
}

SDL_Surface *open_full_screen(int width, int height, int scale)
{
    const uint32_t flags = sdldpy_video_flags | SDL_FULLSCREEN;
    // 0 x 0 asks for the desktop's own size; a driver that knows none gets the window's.
    SDL_Surface *s = SDL_SetVideoMode(0, 0, 0, flags);
    if (!s)
        s = SDL_SetVideoMode(width * scale, height * scale, 0, flags);
    if (!s)
        return nullptr;
    const int fit = width > 0 && height > 0 ? std::min(s->w / width, s->h / height) : 1;
    const int factor = std::max(1, std::min(scale, fit));
    placement = {factor, std::max(0, (s->w - width * factor) / 2),
                 std::max(0, (s->h - height * factor) / 2)};
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_ShowCursor(SDL_DISABLE);
    return s;
}

// Closes the window, or the picture in memory, with what was made for its mode.
void close_window()
{
    if (sdldpy_surface)
        SDL_FreeSurface(sdldpy_surface);
    sdldpy_surface = nullptr;
    sink = nullptr;
    std::free(wide_row);
    wide_row = nullptr;
    placement = {1, 0, 0};
    sdldpy_zoom = 1;
}

// op: the operation that opens it, for a reason.
SDL_Surface *open_window(int width, int height, const char *op)
{
    close_window();
    const int scale = requested_scale(op);
    sink = sdldpy_sink;
    if (sink) {
        // Rows exactly width x 4 bytes, the frame's own word layout: what the sink reads.
        sdldpy_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width * scale, height * scale, 32,
                                              red_mask, green_mask, blue_mask, 0);
        placement.factor = scale;
    } else if (sdldpy_fullscreen) {
        sdldpy_surface = open_full_screen(width, height, scale);
    } else {
        const int factor = fitting_scale(width, height, scale);
        sdldpy_surface = SDL_SetVideoMode(width * factor, height * factor, 0, sdldpy_video_flags);
        placement.factor = factor;
    }
    if (!sdldpy_surface) {
        reason_set("%s: no %dx%d %s: %s", op, width * scale, height * scale,
                   sink ? "picture" : "window", SDL_GetError());
        return nullptr;
    }
    if (!sink)
        SDL_WM_SetCaption(sdldpy_title, sdldpy_title);
    sdldpy_double_buffered = (sdldpy_surface->flags & SDL_DOUBLEBUF) ? 1 : 0;
    if (placement.factor > 1) {
        wide_row =
            static_cast<uint32_t *>(std::calloc(static_cast<size_t>(width) * placement.factor, 4));
        if (!wide_row) {
            reason_set("%s: out of memory for an enlarged row, frames are not enlarged", op);
            sdldpy_error();
            placement.factor = 1;
        }
    }
    sdldpy_zoom = placement.factor;
    return sdldpy_surface;
}

// Widens a row: every source pixel F times. A fixed F lets the compiler turn the
// inner loop into vector shuffles.
template <int F> void widen_by(const uint32_t *src, uint32_t *dst, int n)
{
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < F; ++k)
            dst[i * F + k] = src[i];
}

constexpr void (*widen_by_factor[])(const uint32_t *, uint32_t *, int) = {
    nullptr,     widen_by<1>, widen_by<2>, widen_by<3>, widen_by<4>,
    widen_by<5>, widen_by<6>, widen_by<7>, widen_by<8>};

// The first `count` pixels of the row enlarged `factor` times; a block cut by
// the right edge keeps its part.
void widen(const uint32_t *src, uint32_t *dst, int count, int factor)
{
    if (factor == 1) {
        std::memcpy(dst, src, static_cast<size_t>(count) * 4);
        return;
    }
    const int whole = count / factor;
    widen_by_factor[factor](src, dst, whole);
    for (int j = whole * factor; j < count; ++j)
        dst[j] = src[whole];
}

// The quantised colour (3 bits red, 3 green, 2 blue) a frame pixel falls in.
inline uint8_t rgb332(uint32_t p)
{
    return static_cast<uint8_t>(((p >> 16) & 0xE0) | ((p >> 11) & 0x1C) | ((p >> 6) & 0x03));
}

// Each quantised colour's nearest entry in the surface's palette. SDL searches the whole
// palette for each of the 256 colours, so the map is kept and made again only when the
// palette's colours change.
void build_palette_map(SDL_PixelFormat *f, uint8_t map[256])
{
    static SDL_Color made_for[256];
    static int made_for_count = -1;
    static uint8_t made[256];
    const SDL_Palette *palette = f->palette;
    const bool fits = palette->colors && palette->ncolors >= 0 && palette->ncolors <= 256;
    if (fits && palette->ncolors == made_for_count &&
        std::memcmp(made_for, palette->colors, sizeof(SDL_Color) * palette->ncolors) == 0) {
        std::memcpy(map, made, sizeof made);
        return;
    }
    for (int i = 0; i < 256; ++i) {
        // Widen each field to 8 bits by repeating its bits, so white stays white.
        uint8_t r = static_cast<uint8_t>(i & 0xE0);
        uint8_t g = static_cast<uint8_t>((i << 3) & 0xE0);
        uint8_t b = static_cast<uint8_t>((i << 6) & 0xC0);
        r |= static_cast<uint8_t>(r >> 3 | r >> 6);
        g |= static_cast<uint8_t>(g >> 3 | g >> 6);
        b |= static_cast<uint8_t>(b >> 2 | b >> 4 | b >> 6);
        map[i] = static_cast<uint8_t>(SDL_MapRGB(f, r, g, b));
    }
    if (fits) {
        std::memcpy(made_for, palette->colors, sizeof(SDL_Color) * palette->ncolors);
        made_for_count = palette->ncolors;
        std::memcpy(made, map, sizeof made);
    }
}

// Writes frame pixels in a surface format other than the frame's own. SDL's own
// blit is not used for this: the 32-to-8-bit blit of the SDL 1.2 build on
// Debian fills the whole target with the first source pixel.
class Converter
{
  public:
    explicit Converter(SDL_PixelFormat *format) : f(format)
    {
        if (f->palette) {
            build_palette_map(f, palette_map);
            // SDL's own 8-bit palette is the quantised colours in order: no lookup is needed.
            identity = true;
            for (int i = 0; i < 256; ++i)
                identity = identity && palette_map[i] == i;
        }
    }

    void row(const uint32_t *src, uint8_t *dst, int w) const
    {
        switch (f->BytesPerPixel) {
        case 1:
            if (f->palette && identity) {
                for (int i = 0; i < w; ++i)
                    dst[i] = rgb332(src[i]);
            } else if (f->palette) {
                for (int i = 0; i < w; ++i)
                    dst[i] = palette_map[rgb332(src[i])];
            } else {
                for (int i = 0; i < w; ++i)
                    dst[i] = static_cast<uint8_t>(value(src[i]));
            }
            break;
        case 2:
            for (int i = 0; i < w; ++i) {
                const auto v = static_cast<uint16_t>(value(src[i]));
                std::memcpy(dst + 2 * i, &v, 2);
            }
            break;
        case 3:
            for (int i = 0; i < w; ++i) {
                const uint32_t v = value(src[i]);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
                dst[3 * i] = static_cast<uint8_t>(v);
                dst[3 * i + 1] = static_cast<uint8_t>(v >> 8);
                dst[3 * i + 2] = static_cast<uint8_t>(v >> 16);
#else
                dst[3 * i] = static_cast<uint8_t>(v >> 16);
                dst[3 * i + 1] = static_cast<uint8_t>(v >> 8);
                dst[3 * i + 2] = static_cast<uint8_t>(v);
#endif
            }
            break;
        default:
            for (int i = 0; i < w; ++i) {
                const uint32_t v = value(src[i]);
                std::memcpy(dst + 4 * i, &v, 4);
            }
            break;
        }
    }

  private:
    // Where a channel goes in a surface pixel, read from its mask: the browser's
    // SDL leaves the format's shift and loss fields 0.
    struct Channel {
        int shift;
        int loss;
    };
    static Channel channel_of(uint32_t mask)
    {
        if (!mask)
            return {0, 8};
        int shift = 0;
        while (!(mask >> shift & 1))
            ++shift;
        int bits = 0;
        while (shift + bits < 32 && (mask >> (shift + bits) & 1))
            ++bits;
        return {shift, bits >= 8 ? 0 : 8 - bits};
    }

    uint32_t value(uint32_t p) const
    {
        return (((p >> 16) & 0xFF) >> red.loss) << red.shift |
               (((p >> 8) & 0xFF) >> green.loss) << green.shift |
               ((p & 0xFF) >> blue.loss) << blue.shift;
    }

    SDL_PixelFormat *f;
    Channel red = channel_of(f->Rmask);
    Channel green = channel_of(f->Gmask);
    Channel blue = channel_of(f->Bmask);
    uint8_t palette_map[256] = {};
    bool identity = false;
};

// Draws the frame at its placement, row by row inside the surface, so that a
// surface whose rows are longer than the picture's, or which is smaller than
// it, is never written past its own memory. Each frame row is written once,
// enlarged, and its block's other rows are copies of it.
void draw_frame(SDL_Surface *s, const Image *img)
{
    const int factor = placement.factor;
    const int w = std::min(img->width * factor, s->w - placement.x);
    const int h = std::min(img->height * factor, s->h - placement.y);
    if (w <= 0 || h <= 0)
        return;
    const bool words = holds_frame_words(s);
    const Converter converter(s->format);
    if (SDL_LockSurface(s) < 0)
        return;
    const size_t bytes_per_pixel = s->format->BytesPerPixel;
    const size_t row_bytes = static_cast<size_t>(w) * bytes_per_pixel;
    uint8_t *origin = static_cast<uint8_t *>(s->pixels) +
                      static_cast<size_t>(placement.y) * s->pitch + placement.x * bytes_per_pixel;
    for (int y = 0; y * factor < h; ++y) {
        const uint32_t *src = img->pixels + static_cast<size_t>(y) * img->width;
        uint8_t *first = origin + static_cast<size_t>(y) * factor * s->pitch;
        if (words) {
            widen(src, reinterpret_cast<uint32_t *>(first), w, factor);
        } else if (factor == 1) {
            converter.row(src, first, w);
        } else {
            widen(src, wide_row, w, factor);
            converter.row(wide_row, first, w);
        }
        const int copies = std::min(factor, h - y * factor);
        for (int k = 1; k < copies; ++k)
            std::memcpy(first + static_cast<size_t>(k) * s->pitch, first, row_bytes);
    }
    SDL_UnlockSurface(s);
}

// Puts a frame of the display's size on the window, whatever the surface's format.
void put_frame(Image *img, const char *op)
{
    SDL_Surface *s = sdldpy_surface;
    if (!s) {
        reason_set("%s: no window is open", op);
        sdldpy_error();
        return;
    }
    draw_frame(s, img);
    show(s);
}

} // namespace

void sdldpy_error(void)
{
    if (sdldpy_verbose)
        std::puts("SDLDPY error");
}

Display *sdldpy_create(void)
{
    if (sdldpy_display) {
        reason_set("sdldpy_create: a display is open already");
        sdldpy_error();
        return sdldpy_display;
    }
    sdldpy_video_flags = SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_ANYFORMAT;
    auto *d = static_cast<Display *>(std::calloc(1, sizeof(Display)));
    if (!d) {
        reason_set("sdldpy_create: out of memory");
        sdldpy_error();
        return nullptr;
    }
    sdldpy_display = d;
    if (open_window(256, 256, "sdldpy_create")) {
        d->depth = sdldpy_surface->format->BitsPerPixel;
        d->width = 256;
        d->height = 256;
    } else {
        sdldpy_error();
    }
    sdldpy_dump_frames = 0;
    return d;
}

int sdldpy_set_mode(Display *d, int width, int height)
{
    if (!d || width < 0 || height < 0) {
        if (!d)
            reason_set("sdldpy_set_mode: no display");
        else
            reason_set("sdldpy_set_mode: size %dx%d is negative", width, height);
        sdldpy_error();
        return 0;
    }
    if (!open_window(width, height, "sdldpy_set_mode")) {
        sdldpy_error();
        return 0;
    }
    d->depth = sdldpy_surface->format->BitsPerPixel;
    d->width = width;
    d->height = height;
    return d->depth;
}

void sdldpy_present(Display *d, Image *img)
{
    if (!is_frame_for(d, img, "sdldpy_present")) {
        sdldpy_error();
        return;
    }
    if (sdldpy_dump_frames) {
        sdldpy_dump_count = static_cast<int32_t>(static_cast<uint32_t>(sdldpy_dump_count) + 1u);
        std::snprintf(sdldpy_dump_name, sizeof sdldpy_dump_name, "frame-%05d.ppm",
                      sdldpy_dump_count);
        // A name that exists (an earlier run's frame, a planted link) is kept as it is.
        img_write_ppm_new(img, sdldpy_dump_name);
    }
    put_frame(img, "sdldpy_present");
}

void sdldpy_present_swap(Display *d, Image *img)
{
    if (!is_frame_for(d, img, "sdldpy_present_swap")) {
        sdldpy_error();
        return;
    }
    SDL_Surface *s = sdldpy_surface;
    // Lending the frame's buffer to the surface is only sound when the surface
    // would read exactly that layout; any other surface gets a copy.
    if (!s || !holds_frame_words(s) || s->w != img->width || s->h != img->height ||
        s->pitch != img->width * 4) {
        put_frame(img, "sdldpy_present_swap");
        return;
    }
    if (SDL_LockSurface(s) < 0)
        return;
    void *own = s->pixels;
    s->pixels = img->pixels;
    show(s);
    s->pixels = own;
    SDL_UnlockSurface(s);
}

void sdldpy_present_blit(Display *d, Image *img)
{
    if (!d || d != sdldpy_display || !img || !img->pixels || !sdldpy_surface) {
        reason_set("sdldpy_present_blit: %s", !d || d != sdldpy_display ? "not the open display"
                                              : !img || !img->pixels    ? "no image pixels"
                                                                        : "no window is open");
        sdldpy_error();
        return;
    }
    const int w = img->width < d->width ? img->width : d->width;
    const int h = img->height < d->height ? img->height : d->height;
    if (w <= 0 || h <= 0) {
        reason_set("sdldpy_present_blit: nothing to show of %dx%d", w, h);
        sdldpy_error();
        return;
    }
    // Each row of the view starts at the image's own row.
    SDL_Surface *view = SDL_CreateRGBSurfaceFrom(img->pixels, w, h, 32, img->width * 4, red_mask,
                                                 green_mask, blue_mask, 0xFF000000);
    if (!view) {
        reason_set("sdldpy_present_blit: %s", SDL_GetError());
        sdldpy_error();
        return;
    }
    SDL_Surface *converted = SDL_DisplayFormat(view);
    SDL_FreeSurface(view);
    if (!converted) {
        reason_set("sdldpy_present_blit: %s", SDL_GetError());
        sdldpy_error();
        return;
    }
    SDL_UpperBlit(converted, nullptr, sdldpy_surface, nullptr);
    SDL_FreeSurface(converted);
    show(sdldpy_surface);
}

Display *sdldpy_check(Display *d)
{
    if (!d || d != sdldpy_display) {
        reason_set("sdldpy_check: %s", !d ? "no display" : "not the open display");
        sdldpy_error();
        return nullptr;
    }
    return d;
}

int sdldpy_same(Display *a, Display *b)
{
    if (!a || !b || a != b || a != sdldpy_display) {
        reason_set("sdldpy_same: %s", !a || !b ? "no display" : "not both the open display");
        sdldpy_error();
        return 0;
    }
    return 1;
}

const char *sdldpy_name(Display *d)
{
    if (!sdldpy_check(d))
        return nullptr;
    return "";
}

void sdldpy_destroy(Display **d)
{
    if (!d || !*d || *d != sdldpy_display) {
        reason_set("sdldpy_destroy: %s", !d || !*d ? "no display" : "not the open display");
        sdldpy_error();
        return;
    }
    close_window();
    std::free(*d);
    *d = nullptr;
    sdldpy_display = nullptr;
}

void sdldpy_set_title(const char *title)
{
    if (!title) {
        reason_set("sdldpy_set_title: no title");
        sdldpy_error();
        return;
    }
    std::snprintf(sdldpy_title, sizeof sdldpy_title, "%s", title);
    if (sdldpy_surface && !sink)
        SDL_WM_SetCaption(sdldpy_title, sdldpy_title);
}
