#include "img.h"

#include "pixel_loops.h"
#include "reader.h"
#include "reason.h"
#include "sine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

uint8_t img_verbose = 0;

namespace
{

[[maybe_unused]] const char *const img_identity[] = {"CODE    ", "C++20   ", "OsvaldVT", "20101104",
                                                     "IMG     "};

// The channel byte order of img_fade and the display copy assume this.
static_assert(std::endian::native == std::endian::little);

// Pixel buffers are indexed with 32-bit arithmetic, and outside data must not
// make us allocate without limit.
bool size_fits(int64_t w, int64_t h)
{
    return w >= 0 && h >= 0 && w <= INT32_MAX && h <= INT32_MAX && w * h <= IMG_MAX_PIXELS;
}

size_t pixel_count(const Image *img)
{
    if (img->width <= 0 || img->height <= 0)
        return 0;
    return static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
}

// Gives img a zero-filled buffer of w x h, a size that fits, in place of its own. The old
// buffer is resized rather than freed first: when the request cannot be met the image
// keeps its size and pixels and the call reports, and a buffer of the same size stays
// where it is.
bool replace_pixels(Image *img, int32_t w, int32_t h, const char *op)
{
    // A real buffer even for an empty image, which realloc(0) would free.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t bytes = (count ? count : 1) * sizeof(uint32_t);
    auto *pixels = static_cast<uint32_t *>(std::realloc(img->pixels, bytes));
    if (!pixels) {
        reason_set("%s: out of memory for %dx%d pixels", op, w, h);
        img_error();
        return false;
    }
    std::memset(pixels, 0, bytes);
    img->pixels = pixels;
    img->width = w;
    img->height = h;
    return true;
}

void refuse_size(const char *op, int64_t w, int64_t h)
{
    reason_set("%s: size %lldx%lld is negative or above %d pixels", op, static_cast<long long>(w),
               static_cast<long long>(h), IMG_MAX_PIXELS);
    img_error();
}

// A new zero-filled image of w x h, built the way every constructor builds one.
Image *create_sized(int64_t w, int64_t h, const char *op)
{
    if (!size_fits(w, h)) {
        refuse_size(op, w, h);
        return nullptr;
    }
    Image *img = img_create();
    if (img && !replace_pixels(img, static_cast<int32_t>(w), static_cast<int32_t>(h), op))
        img_free(&img);
    return img;
}

// Refuses the call (report) unless both images have pixel buffers.
bool both_present(const Image *src, const Image *dst, const char *op)
{
    if (!src || !dst || !src->pixels || !dst->pixels) {
        reason_set("%s: %s image %s", op, !src || !src->pixels ? "source" : "destination",
                   !src || !dst ? "is null" : "has no pixels");
        img_error();
        return false;
    }
    return true;
}

int64_t min64(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

int64_t max64(int64_t a, int64_t b)
{
    return a > b ? a : b;
}

// Smallest i >= 0 with start + i * step >= 0, for step >= 1.
int64_t first_inside(int64_t start, int64_t step)
{
    return start >= 0 ? 0 : (-start + step - 1) / step;
}

// Number of i >= 0 with start + i * step < limit, for step >= 1.
int64_t count_below(int64_t start, int64_t step, int64_t limit)
{
    return start >= limit ? 0 : (limit - start + step - 1) / step;
}

// ---- PNM and text decoding ----

// Skips non-digits, then reads one decimal sample; false when the data ran out.
bool read_sample(Reader &in, uint32_t &value)
{
    if (!in.skip_to_digit())
        return false;
    value = in.decimal();
    return true;
}

struct PnmHeader {
    int magic = 0; // 1..6 once read
    int64_t width = 0;
    int64_t height = 0;
    uint32_t maxval = 0;
};

// Up to this maxval a sample is one byte and is taken as it stands; above it,
// up to the largest maxval the formats define, a raw sample takes two bytes.
constexpr uint32_t byte_maxval = 255;
constexpr uint32_t largest_maxval = 65535;

// Reads header tokens until magic, width, height and (except for bitmaps) the
// maxval are known. In memory a number token leaves the byte that ends it;
// a file reader consumes that byte with it, and a "#" that ends a number
// starts a comment, consumed up to and with its line end, as netpbm reads it.
// Either way the raster then starts one separator byte after the header.
// Bitmaps have no maxval.
bool is_bitmap(int magic)
{
    return magic == 1 || magic == 4;
}

// Consumes a "#" and the rest of its line, with the line end.
void skip_comment(Reader &in)
{
    for (int c = in.next(); c >= 0 && c != '\n'; c = in.next()) {
    }
}

bool read_pnm_header(Reader &in, bool file_rules, PnmHeader &h)
{
    int numbers = 0;
    bool magic_last = false;
    for (;;) {
        if (h.magic && numbers >= (is_bitmap(h.magic) ? 2 : 3))
            break;
        int c = in.peek();
        if (c < 0) {
            reason_set("the header ends early");
            return false;
        }
        if (c < 33 || c > 126) {
            in.next();
        } else if (c == '#') {
            skip_comment(in);
        } else if (c == 'P' && !h.magic) {
            in.next();
            int d = in.next();
            if (d < '1' || d > '6') {
                reason_set("P followed by no digit 1 to 6");
                return false;
            }
            h.magic = d - '0';
            magic_last = true;
        } else {
            // Three numbers and still no magic: not a picture. (A memory token
            // that is no number would otherwise be read as 0 forever.)
            if (numbers == 3) {
                reason_set("no P1 to P6 magic number");
                return false;
            }
            uint32_t v = in.decimal();
            if (file_rules && in.peek() == '#')
                skip_comment(in);
            else if (file_rules)
                in.next();
            if (numbers == 0)
                h.width = v;
            else if (numbers == 1)
                h.height = v;
            else
                h.maxval = v;
            ++numbers;
            magic_last = false;
        }
    }
    if (!file_rules || magic_last)
        in.next();
    return true;
}

// Packs n byte triples (red, green, blue) into pixels.
KELP_SIMD_DISPATCH void rgb_to_pixels(const uint8_t *__restrict rgb, uint32_t *__restrict out,
                                      size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint32_t>(rgb[3 * i]) << 16 |
                 static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
}

// Spreads n grey bytes over the three channels of pixels.
KELP_SIMD_DISPATCH void grey_to_pixels(const uint8_t *__restrict grey, uint32_t *__restrict out,
                                       size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint32_t>(grey[i]) * 0x010101;
}

// Fills n pixels from the samples next_sample gives (false once the data has
// run out): one per grey pixel, three (red, green, blue) per colour pixel.
// Up to a maxval of 255 samples are taken as they stand, and a decimal one
// above 255 spills into the next channel. Above it every sample must lie
// within the maxval and is brought to 0..255, rounded.
template <typename NextSample>
bool samples_to_pixels(NextSample next_sample, size_t channels, uint32_t maxval, uint32_t *out,
                       size_t n)
{
    const bool scaled = maxval > byte_maxval;
    for (size_t i = 0; i < n; ++i) {
        uint32_t pixel = 0;
        for (size_t c = 0; c < channels; ++c) {
            uint32_t v;
            if (!next_sample(v)) {
                reason_set("the raster ends early");
                return false;
            }
            if (scaled) {
                if (v > maxval) {
                    reason_set("sample %u is above maxval %u", v, maxval);
                    return false;
                }
                // v <= 65535, so v * 255 stays far below 2^32.
                v = (v * 255 + maxval / 2) / maxval;
            }
            pixel = pixel << 8 | v;
        }
        out[i] = channels == 3 ? pixel : pixel << 16 | pixel << 8 | pixel;
    }
    return true;
}

// Decodes the raster into img; false when the data ran out first or a sample
// is out of range. Samples of byte_maxval or less are taken as they stand.
bool read_pnm_raster(Reader &in, int magic, uint32_t maxval, Image *img)
{
    const int32_t w = img->width;
    const int32_t h = img->height;
    uint32_t *out = img->pixels;
    const size_t n = pixel_count(img);
    const size_t channels = magic == 3 || magic == 6 ? 3 : 1;
    switch (magic) {
    case 1:
        for (size_t i = 0; i < n; ++i) {
            // Every digit character is one pixel, separated from the next or not.
            if (!in.skip_to_digit()) {
                reason_set("the raster ends early");
                return false;
            }
            // Bitmaps serve as masks here, so a set bit is white.
            out[i] = in.next() != '0' ? 0xffffff : 0;
        }
        return true;
    case 2:
    case 3:
        return samples_to_pixels([&in](uint32_t &v) { return read_sample(in, v); }, channels,
                                 maxval, out, n);
    case 4:
        for (int32_t y = 0; y < h; ++y) {
            uint32_t *row = out + static_cast<size_t>(y) * w;
            int byte = 0;
            for (int32_t x = 0; x < w; ++x) {
                if (x % 8 == 0 && (byte = in.next()) < 0) {
                    reason_set("the raster ends early");
                    return false;
                }
                row[x] = (byte >> (7 - x % 8)) & 1 ? 0xffffff : 0;
            }
        }
        return true;
    default:
        if (maxval > byte_maxval) {
            // Two bytes a sample, the most significant first.
            return samples_to_pixels(
                [&in](uint32_t &v) {
                    const int high = in.next();
                    const int low = in.next();
                    v = static_cast<uint32_t>(high) << 8 | static_cast<uint32_t>(low);
                    return low >= 0;
                },
                channels, maxval, out, n);
        }
        // Once all the bytes are known to be there they can be read straight.
        // Dividing the bytes left cannot overflow, as multiplying n might.
        if (in.left / channels < n) {
            reason_set("the raster ends early");
            return false;
        }
        if (channels == 3)
            rgb_to_pixels(in.at, out, n);
        else
            grey_to_pixels(in.at, out, n);
        in.at += channels * n;
        in.left -= channels * n;
        return true;
    }
}

// The fewest raster bytes a w x h picture of this kind can take.
uint64_t min_raster_bytes(const PnmHeader &h)
{
    const uint64_t n = static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height);
    switch (h.magic) {
    case 1:
    case 2:
        return n;
    case 3:
        return 3 * n;
    case 4:
        return static_cast<uint64_t>((h.width + 7) / 8) * static_cast<uint64_t>(h.height);
    default:
        // Both size_fits and the maxval bound were checked first, so no product overflows.
        return n * (h.magic == 6 ? 3 : 1) * (h.maxval > byte_maxval ? 2 : 1);
    }
}

// Decodes a picture for op, which names the operation and its input in a reason.
Image *decode_pnm(Reader &in, bool file_rules, const char *op)
{
    PnmHeader h;
    if (!read_pnm_header(in, file_rules, h)) {
        reason_prefix("%s", op);
        img_error();
        return nullptr;
    }
    // In memory a bitmap row is a whole number of bytes: its fill bits become pixels.
    if (h.magic == 4 && !file_rules)
        h.width = (h.width + 7) / 8 * 8;
    if (h.width == 0 || h.height == 0 || !size_fits(h.width, h.height)) {
        refuse_size(op, h.width, h.height);
        return nullptr;
    }
    // A maxval of 0 leaves no sample value but 0: no writer makes it, and netpbm refuses it.
    if ((!is_bitmap(h.magic) && h.maxval == 0) || h.maxval > largest_maxval) {
        if (h.maxval)
            reason_set("%s: maxval %u is above %u", op, h.maxval, largest_maxval);
        else
            reason_set("%s: maxval 0 leaves no sample value", op);
        img_error();
        return nullptr;
    }
    if (min_raster_bytes(h) > in.left) {
        reason_set("%s: the raster needs %llu bytes, %zu are left", op,
                   static_cast<unsigned long long>(min_raster_bytes(h)), in.left);
        img_error();
        return nullptr;
    }
    Image *img = create_sized(h.width, h.height, op);
    if (img && !read_pnm_raster(in, h.magic, h.maxval, img)) {
        img_free(&img);
        reason_prefix("%s", op);
        img_error();
    }
    return img;
}

// ---- Compositing ----

// A blit of w x h source pixels from (sx, sy): source pixel (i, j) lands on
// (dx + i * step_x, dy + j * step_y).
struct BlitRect {
    int64_t sx, sy, dx, dy, w, h;
    int64_t step_x = 1, step_y = 1;
};

// Clips one axis of a blit, first to the source and then to the destination,
// moving both starts by whole steps (step >= 1). False when nothing is left.
bool clip_axis(int64_t &s, int64_t &d, int64_t &n, int64_t step, int64_t src_size, int64_t dst_size)
{
    if (s < 0) {
        n += s;
        d -= s * step;
        s = 0;
    }
    n = min64(n, src_size - s);
    const int64_t skipped = first_inside(d, step);
    n = min64(n, count_below(d, step, dst_size)) - skipped;
    s += skipped;
    d += skipped * step;
    return n > 0;
}

// Clips a blit against both images; every rectangle blit goes through here.
// Wide arithmetic keeps extreme arguments from overflowing.
bool clip_blit(const Image *src, const Image *dst, BlitRect &r)
{
    return clip_axis(r.sx, r.dx, r.w, r.step_x, src->width, dst->width) &&
           clip_axis(r.sy, r.dy, r.h, r.step_y, src->height, dst->height);
}

enum class RowMode { transparent, bitwise_or };

KELP_SIMD_DISPATCH void row_wrap(const Image *src, Image *dst, int32_t src_row, int32_t dst_row,
                                 int32_t x_offset, RowMode mode)
{
    const char *op = mode == RowMode::transparent ? "img_blit_row_wrap" : "img_or_row_wrap";
    if (!both_present(src, dst, op))
        return;
    if (src_row < 0 || src_row >= src->height || dst_row < 0 || dst_row >= dst->height) {
        reason_set("%s: row %d or %d is outside the image", op, src_row, dst_row);
        img_error();
        return;
    }
    const int32_t width = dst->width;
    if (width <= 0)
        return;
    const int32_t off = wrap_offset(x_offset, width);
    const int32_t n = src->width < width ? src->width : width;
    const uint32_t *s = src->pixels + static_cast<size_t>(src_row) * src->width;
    uint32_t *d = dst->pixels + static_cast<size_t>(dst_row) * width;
    if (mode == RowMode::transparent)
        put_row_wrapped<true>(s, n, d, width, off);
    else
        put_row_wrapped<false>(s, n, d, width, off);
}

// ---- Run tables ----

// R(major, minor): for each of the minor + 1 short positions, how many long
// positions it covers. Null when it cannot be allocated or a counter would overflow.
int32_t *run_table(int64_t major, int64_t minor, const char *op)
{
    if (minor < 0 || major < minor || major >= INT32_MAX) {
        reason_set("%s: run lengths %lld and %lld are out of range", op,
                   static_cast<long long>(major), static_cast<long long>(minor));
        return nullptr;
    }
    auto *r = static_cast<int32_t *>(std::calloc(static_cast<size_t>(minor) + 1, sizeof(int32_t)));
    if (!r) {
        reason_set("%s: out of memory", op);
        return nullptr;
    }
    int64_t err = major;
    int64_t idx = 0;
    for (int64_t k = 0; k <= major; ++k) {
        err -= minor;
        ++r[idx];
        if (err <= 0) {
            err += major;
            ++idx;
        }
    }
    return r;
}

// One destination row from one source row, across the width.
void scale_row(const uint32_t *s, int32_t sw, uint32_t *d, int32_t dw, const int32_t *x_runs)
{
    if (sw <= dw) {
        // Source column c fills x_runs[c] destination columns.
        for (int32_t c = 0; c < sw; ++c) {
            const uint32_t p = s[c];
            const int32_t run = x_runs[c];
            for (int32_t k = 0; k < run; ++k)
                d[k] = p;
            d += run;
        }
    } else {
        // Destination column p takes the last source column of its run.
        const uint32_t *last = s - 1;
        for (int32_t p = 0; p < dw; ++p) {
            last += x_runs[p];
            d[p] = *last;
        }
    }
}

// src scaled into dst (both with pixels and sizes above 0) along the run tables.
void scale_rows(const Image *src, Image *dst, const int32_t *x_runs, const int32_t *y_runs)
{
    const int32_t sw = src->width, sh = src->height, dw = dst->width, dh = dst->height;
    const uint32_t *s = src->pixels;
    uint32_t *d = dst->pixels;
    const size_t sstride = static_cast<size_t>(sw), dstride = static_cast<size_t>(dw);
    if (sh <= dh) {
        // Each source row gives one destination row, repeated down its run.
        size_t q = 0;
        for (int32_t r = 0; r < sh; ++r) {
            uint32_t *first = d + q * dstride;
            scale_row(s + r * sstride, sw, first, dw, x_runs);
            for (int32_t k = 1; k < y_runs[r]; ++k)
                std::memcpy(first + k * dstride, first, dstride * sizeof(uint32_t));
            q += static_cast<size_t>(y_runs[r]);
        }
    } else {
        // Each destination row takes one source row of its run: the first
        // when the width is not shrunk, the last when it is.
        const bool take_last = sw > dw;
        size_t start = 0;
        for (int32_t q = 0; q < dh; ++q) {
            const size_t row = take_last ? start + y_runs[q] - 1 : start;
            scale_row(s + row * sstride, sw, d + q * dstride, dw, x_runs);
            start += static_cast<size_t>(y_runs[q]);
        }
    }
}

} // namespace

void img_error(void)
{
    if (img_verbose)
        std::puts("IMG error");
}

Image *img_create(void)
{
    auto *img = static_cast<Image *>(std::calloc(1, sizeof(Image)));
    if (!img) {
        reason_set("img_create: out of memory");
        img_error();
        return nullptr;
    }
    img->width = 16;
    img->height = 16;
    img->pixels = static_cast<uint32_t *>(std::calloc(256, sizeof(uint32_t)));
    if (!img->pixels) {
        std::free(img);
        reason_set("img_create: out of memory");
        img_error();
        return nullptr;
    }
    return img;
}

void img_free(Image **img)
{
    if (!img || !*img) {
        reason_set("img_free: no image");
        img_error();
        return;
    }
    std::free((*img)->pixels);
    std::free(*img);
    *img = nullptr;
}

void img_resize(Image *img, int32_t w, int32_t h)
{
    if (!img) {
        reason_set("img_resize: no image");
        img_error();
        return;
    }
    if (!size_fits(w, h)) {
        refuse_size("img_resize", w, h);
        return;
    }
    replace_pixels(img, w, h, "img_resize");
}

void img_clear(Image *img)
{
    if (!img || !img->pixels) {
        reason_set("img_clear: %s", !img ? "no image" : "the image has no pixels");
        img_error();
        return;
    }
    std::memset(img->pixels, 0, pixel_count(img) * sizeof(uint32_t));
}

void img_copy(const Image *src, Image *dst)
{
    if (!both_present(src, dst, "img_copy"))
        return;
    if (src->width != dst->width || src->height != dst->height) {
        reason_set("img_copy: sizes %dx%d and %dx%d differ", src->width, src->height, dst->width,
                   dst->height);
        img_error();
        return;
    }
    std::memmove(dst->pixels, src->pixels, pixel_count(src) * sizeof(uint32_t));
}

int img_compare(const Image *a, const Image *b)
{
    if (!a || !b) {
        reason_set("img_compare: no image");
        img_error();
        return 0;
    }
    if (a->width != b->width || a->height != b->height)
        return 0;
    size_t count = pixel_count(a);
    if (count == 0)
        return 1;
    if (!a->pixels || !b->pixels)
        return a->pixels == b->pixels;
    return std::memcmp(a->pixels, b->pixels, count * sizeof(uint32_t)) == 0;
}

Image *img_duplicate(const Image *src)
{
    if (!src) {
        reason_set("img_duplicate: no image");
        img_error();
        return nullptr;
    }
    size_t count = pixel_count(src);
    if (count && !src->pixels) {
        reason_set("img_duplicate: the image has no pixels");
        img_error();
        return nullptr;
    }
    Image *copy = create_sized(src->width, src->height, "img_duplicate");
    if (copy && count)
        std::memcpy(copy->pixels, src->pixels, count * sizeof(uint32_t));
    return copy;
}

uint32_t img_get_pixel(const Image *img, int32_t x, int32_t y)
{
    if (!img) {
        reason_set("img_get_pixel: no image");
        img_error();
        return 0;
    }
    // Outside the picture is not an error: effects draw partly off-screen.
    if (!img->pixels || x < 0 || y < 0 || x >= img->width || y >= img->height)
        return 0;
    return img->pixels[y * img->width + x];
}

void img_put_pixel(Image *img, int32_t x, int32_t y, uint32_t colour)
{
    if (!img || !img->pixels) {
        reason_set("img_put_pixel: %s", !img ? "no image" : "the image has no pixels");
        img_error();
        return;
    }
    if (x < 0 || y < 0 || x >= img->width || y >= img->height)
        return;
    img->pixels[y * img->width + x] = colour;
}

KELP_SIMD_DISPATCH void img_fade(Image *img, int32_t amount)
{
    if (!img) {
        reason_set("img_fade: no image");
        img_error();
        return;
    }
    const size_t count = pixel_count(img);
    if (!img->pixels) {
        reason_set("img_fade: the image has no pixels");
        // The fade is defined through per-pixel writes, each of which is refused here.
        for (size_t i = 0; i < count; ++i)
            img_error();
        return;
    }
    // Bytewise saturating subtraction: each channel stops at 0, and taking 255 from the top
    // byte clears it. Blocks of 16 pixels against one 64-byte pattern keep every byte in
    // its own vector lane.
    constexpr size_t block = 64;
    uint8_t sub[block];
    for (size_t j = 0; j < block; ++j)
        sub[j] = j % 4 == 3 ? 255 : static_cast<uint8_t>(amount);
    auto fade = [](uint8_t v, uint8_t by) { return static_cast<uint8_t>(std::max(v, by) - by); };
    uint8_t *bytes = reinterpret_cast<uint8_t *>(img->pixels);
    const size_t n = 4 * count;
    size_t k = 0;
    for (; k + block <= n; k += block)
        for (size_t j = 0; j < block; ++j)
            bytes[k + j] = fade(bytes[k + j], sub[j]);
    for (size_t j = 0; k + j < n; ++j)
        bytes[k + j] = fade(bytes[k + j], sub[j]);
}

namespace
{

// Writes the picture to an open file and closes it; on any failure a regular
// file is removed (never a device), and the result is 0. op names the writer.
int write_ppm_file(const Image *img, FILE *f, const char *path, const char *op)
{
    // Only a regular file of ours may be removed after a failed write, never a device.
    struct stat st;
    const bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    bool ok = std::fprintf(f, "P6\n%d %d\n255\n", img->width, img->height) > 0;
    // One row piece at a time keeps the write buffer small and the calls few.
    uint8_t row[3 * 1024];
    for (int32_t y = 0; ok && y < img->height; ++y) {
        const uint32_t *src = img->pixels + static_cast<size_t>(y) * img->width;
        for (int32_t x0 = 0; ok && x0 < img->width; x0 += 1024) {
            int32_t n = img->width - x0 < 1024 ? img->width - x0 : 1024;
            for (int32_t i = 0; i < n; ++i) {
                uint32_t p = src[x0 + i];
                row[3 * i] = static_cast<uint8_t>(p >> 16);
                row[3 * i + 1] = static_cast<uint8_t>(p >> 8);
                row[3 * i + 2] = static_cast<uint8_t>(p);
            }
            ok = std::fwrite(row, 3, static_cast<size_t>(n), f) == static_cast<size_t>(n);
        }
    }
    // A full disk may only show when the buffer is flushed at close.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        reason_set("%s: %s: %s", op, path, std::strerror(errno));
        if (regular)
            std::remove(path);
        img_error();
        return 0;
    }
    return 1;
}

bool can_write(const Image *img, const char *path, const char *op)
{
    if (!img || !img->pixels || !path) {
        reason_set("%s: %s", op,
                   !img    ? "no image"
                   : !path ? "no file name"
                           : "the image has no pixels");
        img_error();
        return false;
    }
    if (img->width <= 0 || img->height <= 0) {
        reason_set("%s: %s: size %dx%d is empty", op, path, img->width, img->height);
        img_error();
        return false;
    }
    return true;
}

} // namespace

int img_write_ppm(const Image *img, const char *path)
{
    if (!can_write(img, path, "img_write_ppm"))
        return 0;
    FILE *f = std::fopen(path, "wb");
    if (!f) {
        reason_set("img_write_ppm: %s: %s", path, std::strerror(errno));
        img_error();
        return 0;
    }
    return write_ppm_file(img, f, path, "img_write_ppm");
}

int img_write_ppm_new(const Image *img, const char *path)
{
    if (!can_write(img, path, "img_write_ppm_new"))
        return 0;
        // O_EXCL refuses any name that exists, a symbolic link too (dangling or
        // not), so neither an earlier file nor a link's target is ever written.
#ifdef _WIN32
    // Windows opens files as text unless told otherwise; O_NOINHERIT is its O_CLOEXEC.
    const int flags = O_BINARY | O_NOINHERIT;
#else
    const int flags = O_NOFOLLOW | O_CLOEXEC;
#endif
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | flags, 0666);
    FILE *f = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!f) {
        const int reason = errno;
        if (fd >= 0) {
            close(fd);
            unlink(path);
        }
        reason_set("img_write_ppm_new: %s: %s", path, std::strerror(reason));
        img_error();
        errno = reason;
        return 0;
    }
    return write_ppm_file(img, f, path, "img_write_ppm_new");
}

Image *img_parse_ppm(const void *data)
{
    // Built-in pictures are trusted to be complete, so the data has no end.
    return img_parse_ppm_bounded(data, SIZE_MAX);
}

Image *img_parse_ppm_bounded(const void *data, size_t size)
{
    // The two memory entry points share this one, whose name the reasons give.
    if (!data) {
        reason_set("img_parse_ppm: no data");
        img_error();
        return nullptr;
    }
    Reader in{static_cast<const uint8_t *>(data), size};
    return decode_pnm(in, false, "img_parse_ppm");
}

Image *img_read_ppm(const char *path)
{
    FileBytes file;
    if (!reader_load_path(path, file)) {
        reason_prefix("img_read_ppm: %s", path ? path : "(null)");
        img_error();
        return nullptr;
    }
    char op[REASON_MAX_LENGTH];
    std::snprintf(op, sizeof op, "img_read_ppm: %s", path);
    Reader in = file.reader();
    return decode_pnm(in, true, op);
}

char *img_to_text(const Image *img)
{
    if (!img || !img->pixels || img->width < 0 || img->height < 0) {
        reason_set("img_to_text: %s", !img           ? "no image"
                                      : !img->pixels ? "the image has no pixels"
                                                     : "negative size");
        img_error();
        return nullptr;
    }
    const uint64_t n = static_cast<uint64_t>(img->width) * static_cast<uint64_t>(img->height);
    if (n == 0) {
        char *empty = static_cast<char *>(std::calloc(6, 1));
        if (!empty) {
            reason_set("img_to_text: out of memory");
            img_error();
            return nullptr;
        }
        std::memcpy(empty, "IMG{}", 5);
        return empty;
    }
    // Offsets into the text are int-sized, as img_strfind's results are.
    const uint64_t wanted = n * 12 + n / 3 + 29;
    if (wanted > INT32_MAX) {
        reason_set("img_to_text: %dx%d pixels take more than 2 GiB of text", img->width,
                   img->height);
        img_error();
        return nullptr;
    }
    const auto size = static_cast<size_t>(wanted);
    char *text = static_cast<char *>(std::calloc(size, 1));
    if (!text) {
        reason_set("img_to_text: out of memory");
        img_error();
        return nullptr;
    }
    const int header = std::snprintf(text, size, "IMG{\nP3\n%d %d\n255\n", img->width, img->height);
    char *out = text + header;
    for (uint64_t i = 0; i < n; ++i, out += 12) {
        const uint32_t p = img->pixels[i];
        const uint8_t channels[3] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                     static_cast<uint8_t>(p)};
        for (int k = 0; k < 3; ++k) {
            // "%3d ": right-aligned in three characters, then a space.
            const uint8_t v = channels[k];
            char *field = out + 4 * k;
            field[0] = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
            field[1] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
            field[2] = static_cast<char>('0' + v % 10);
            field[3] = ' ';
        }
        if ((i + 1) % 6 == 0)
            out[11] = '\n';
    }
    out[-1] = '\n';
    out[0] = '}';
    out[1] = '\n';
    return text;
}

Image *img_from_text(const char *text)
{
    if (!text) {
        reason_set("img_from_text: no text");
        img_error();
        return nullptr;
    }
    int at = img_strfind(text, "IMG");
    int found = at ? img_strfind(text + at, "{") : 0;
    at += found;
    found = found ? img_strfind(text + at, "P3\n") : 0;
    if (!found) {
        reason_set("img_from_text: no \"IMG{\" and \"P3\" line");
        img_error();
        return nullptr;
    }
    at += found;
    // The terminating zero is the end of the data.
    Reader in{reinterpret_cast<const uint8_t *>(text + at), std::strlen(text + at)};
    const int64_t w = in.decimal();
    in.next();
    const int64_t h = in.decimal();
    in.next();
    in.decimal(); // the maxval is not used
    in.next();
    if (!size_fits(w, h)) {
        refuse_size("img_from_text", w, h);
        return nullptr;
    }
    if (3 * static_cast<uint64_t>(w * h) > in.left) {
        reason_set("img_from_text: the text is too short for %lldx%lld pixels",
                   static_cast<long long>(w), static_cast<long long>(h));
        img_error();
        return nullptr;
    }
    Image *img = create_sized(w, h, "img_from_text");
    if (img && !read_pnm_raster(in, 3, byte_maxval, img)) {
        img_free(&img);
        reason_prefix("img_from_text");
        img_error();
    }
    return img;
}

int img_strfind(const char *text, const char *pattern)
{
    if (!text || !pattern) {
        reason_set("img_strfind: %s", !text ? "no text" : "no pattern");
        img_error();
        return 0;
    }
    if (!*text || !*pattern)
        return 0;
    const char *hit = std::strstr(text, pattern);
    if (!hit)
        return 0;
    const size_t end = static_cast<size_t>(hit - text) + std::strlen(pattern);
    return end <= INT_MAX ? static_cast<int>(end) : 0;
}

KELP_SIMD_DISPATCH void img_blit(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx,
                                 int32_t dy, int32_t w, int32_t h)
{
    if (!both_present(src, dst, "img_blit"))
        return;
    BlitRect r{sx, sy, dx, dy, w, h};
    if (!clip_blit(src, dst, r))
        return;
    for (int64_t j = 0; j < r.h; ++j) {
        const uint32_t *s = src->pixels + (r.sy + j) * src->width + r.sx;
        uint32_t *d = dst->pixels + (r.dy + j) * dst->width + r.dx;
        put_transparent(s, d, r.w);
    }
}

KELP_SIMD_DISPATCH void img_blit_add(const Image *src, Image *dst, int32_t sx, int32_t sy,
                                     int32_t dx, int32_t dy, int32_t w, int32_t h)
{
    if (!both_present(src, dst, "img_blit_add"))
        return;
    BlitRect r{sx, sy, dx, dy, w, h};
    if (!clip_blit(src, dst, r))
        return;
    for (int64_t j = 0; j < r.h; ++j) {
        const uint32_t *s = src->pixels + (r.sy + j) * src->width + r.sx;
        uint32_t *d = dst->pixels + (r.dy + j) * dst->width + r.dx;
        // Whole-word addition: a channel that overflows carries into the next.
        for (int64_t i = 0; i < r.w; ++i)
            d[i] += s[i];
    }
}

void img_blit_spread(const Image *src, Image *dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                     int32_t w, int32_t h, int32_t step_x, int32_t step_y)
{
    if (!both_present(src, dst, "img_blit_spread"))
        return;
    if (step_x < 1 || step_y < 1) {
        reason_set("img_blit_spread: steps %d and %d are not both 1 or more", step_x, step_y);
        img_error();
        return;
    }
    BlitRect r{sx, sy, dx, dy, w, h, step_x, step_y};
    if (!clip_blit(src, dst, r))
        return;
    for (int64_t j = 0; j < r.h; ++j) {
        const uint32_t *s = src->pixels + (r.sy + j) * src->width + r.sx;
        uint32_t *d = dst->pixels + (r.dy + j * step_y) * dst->width + r.dx;
        for (int64_t i = 0; i < r.w; ++i) {
            const uint32_t p = s[i];
            d[i * step_x] = p ? p : d[i * step_x];
        }
    }
}

KELP_SIMD_DISPATCH void img_blit_half(const Image *src, Image *dst, int32_t x, int32_t y)
{
    if (!both_present(src, dst, "img_blit_half"))
        return;
    BlitRect r{0, 0, x, y, src->width, src->height};
    if (!clip_blit(src, dst, r))
        return;
    auto half = [](uint32_t s, uint32_t d) {
        return s ? ((s >> 1) & 0x7f7f7f) + ((d >> 1) & 0x7f7f7f) : d;
    };
    // Bottom row first and right to left; when the two buffers share memory that order
    // decides what is read, otherwise any order gives the same pixels and a forward one
    // runs faster.
    const bool shared =
        pixels_overlap(src->pixels, pixel_count(src), dst->pixels, pixel_count(dst));
    for (int64_t k = 0; k < r.h; ++k) {
        const int64_t j = shared ? r.h - 1 - k : k;
        const uint32_t *s = src->pixels + (r.sy + j) * src->width + r.sx;
        uint32_t *d = dst->pixels + (r.dy + j) * dst->width + r.dx;
        const int64_t w = r.w;
        if (shared) {
            for (int64_t i = w - 1; i >= 0; --i)
                d[i] = half(s[i], d[i]);
        } else {
            for (int64_t i = 0; i < w; ++i)
                d[i] = half(s[i], d[i]);
        }
    }
}

void img_copy_row(const Image *src, Image *dst, int32_t src_row, int32_t dst_row)
{
    if (!both_present(src, dst, "img_copy_row"))
        return;
    if (src_row < 0 || src_row >= src->height || dst_row < 0 || dst_row >= dst->height) {
        reason_set("img_copy_row: row %d or %d is outside the image", src_row, dst_row);
        img_error();
        return;
    }
    const int32_t n = src->width < dst->width ? src->width : dst->width;
    if (n > 0)
        std::memmove(dst->pixels + static_cast<size_t>(dst_row) * dst->width,
                     src->pixels + static_cast<size_t>(src_row) * src->width,
                     static_cast<size_t>(n) * sizeof(uint32_t));
}

void img_blit_row_wrap(const Image *src, Image *dst, int32_t src_row, int32_t dst_row,
                       int32_t x_offset)
{
    row_wrap(src, dst, src_row, dst_row, x_offset, RowMode::transparent);
}

void img_or_row_wrap(const Image *src, Image *dst, int32_t src_row, int32_t dst_row,
                     int32_t x_offset)
{
    row_wrap(src, dst, src_row, dst_row, x_offset, RowMode::bitwise_or);
}

void img_blit_column_wrap(const Image *src, Image *dst, int32_t src_col, int32_t dst_col,
                          int32_t y_offset)
{
    if (!both_present(src, dst, "img_blit_column_wrap"))
        return;
    if (src_col < 0 || src_col >= src->width || dst_col < 0 || dst_col >= dst->width) {
        reason_set("img_blit_column_wrap: column %d or %d is outside the image", src_col, dst_col);
        img_error();
        return;
    }
    const int32_t height = dst->height;
    if (height <= 0)
        return;
    const int32_t off = wrap_offset(y_offset, height);
    const int32_t n = src->height < height ? src->height : height;
    const size_t ss = static_cast<size_t>(src->width);
    const size_t ds = static_cast<size_t>(dst->width);
    const uint32_t *s = src->pixels + src_col;
    uint32_t *d = dst->pixels + dst_col;
    // Source rows that fit below off, then the rest from row 0.
    const int32_t below = n < height - off ? n : height - off;
    uint32_t *d1 = d + static_cast<size_t>(off) * ds;
    for (int32_t r = 0; r < below; ++r) {
        const uint32_t p = s[r * ss];
        d1[r * ds] = p ? p : d1[r * ds];
    }
    const uint32_t *s2 = s + static_cast<size_t>(below) * ss;
    for (int32_t r = 0; r < n - below; ++r) {
        const uint32_t p = s2[r * ss];
        d[r * ds] = p ? p : d[r * ds];
    }
}

void img_and(const Image *src, Image *dst)
{
    if (!both_present(src, dst, "img_and"))
        return;
    // Equal sizes are expected; never touch memory beyond either buffer.
    const size_t ns = pixel_count(src);
    const size_t nd = pixel_count(dst);
    const size_t n = ns < nd ? ns : nd;
    const uint32_t *s = src->pixels;
    uint32_t *d = dst->pixels;
    for (size_t k = 0; k < n; ++k)
        d[k] &= s[k];
}

namespace
{

// Refuses (report) unless the w x h box at (x, y) lies wholly inside img.
bool box_inside(const Image *img, int32_t x, int32_t y, int32_t w, int32_t h, const char *op)
{
    if (!img || !img->pixels) {
        reason_set("%s: %s", op, !img ? "no image" : "the image has no pixels");
        img_error();
        return false;
    }
    if (x < 0 || y < 0 || x >= img->width || y >= img->height || w <= 0 || h <= 0 ||
        static_cast<int64_t>(x) + w > img->width || static_cast<int64_t>(y) + h > img->height) {
        reason_set("%s: box %dx%d at (%d, %d) is empty or not inside the %dx%d image", op, w, h, x,
                   y, img->width, img->height);
        img_error();
        return false;
    }
    return true;
}

void fill_span(Image *img, int32_t x, int32_t y, int32_t w, uint32_t colour)
{
    uint32_t *d = img->pixels + static_cast<size_t>(y) * img->width + x;
    for (int32_t i = 0; i < w; ++i)
        d[i] = colour;
}

} // namespace

void img_draw_rect(Image *img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    if (!box_inside(img, x, y, w, h, "img_draw_rect"))
        return;
    fill_span(img, x, y, w, colour);
    fill_span(img, x, y + h - 1, w, colour);
    for (int32_t j = y; j < y + h; ++j) {
        uint32_t *row = img->pixels + static_cast<size_t>(j) * img->width;
        row[x] = colour;
        row[x + w - 1] = colour;
    }
}

void img_fill_rect(Image *img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour)
{
    if (!box_inside(img, x, y, w, h, "img_fill_rect"))
        return;
    for (int32_t j = y; j < y + h; ++j)
        fill_span(img, x, j, w, colour);
}

void img_draw_circle(Image *img, int32_t cx, int32_t cy, int32_t radius, uint32_t colour)
{
    if (!img || !img->pixels) {
        reason_set("img_draw_circle: %s", !img ? "no image" : "the image has no pixels");
        img_error();
        return;
    }
    if (cx < 0 || cy < 0 || cx >= img->width || cy >= img->height || radius <= 0) {
        reason_set("img_draw_circle: centre (%d, %d) is outside the image or radius %d is below 1",
                   cx, cy, radius);
        img_error();
        return;
    }
    for (int i = 0; i < sine_length / 4; ++i) {
        const int64_t s = (static_cast<int64_t>(sine_table[i]) * radius) >> 15;
        const int64_t c = (static_cast<int64_t>(sine_table[(i + 256) & sine_mask]) * radius) >> 15;
        // Right-hand points sit one pixel left, mirroring the figure about cx - 0.5.
        const int64_t xs[2] = {cx + c - 1, cx - c};
        const int64_t ys[2] = {cy + s, cy - s};
        for (int64_t py : ys)
            for (int64_t px : xs)
                if (px >= 0 && py >= 0 && px < img->width && py < img->height)
                    img->pixels[py * img->width + px] = colour;
    }
}

int32_t *img_line_points(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(y1) - y0;
    const int64_t step_x = dx < 0 ? -1 : 1;
    const int64_t step_y = dy < 0 ? -1 : 1;
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t ay = dy < 0 ? -dy : dy;
    const bool x_drives = ax > ay;
    const int64_t n = x_drives ? ax : ay;
    // The leading count 2n + 2 must fit its own 32-bit element.
    if (2 * n + 2 > INT32_MAX) {
        reason_set("img_line_points: a line of %lld points is too long",
                   static_cast<long long>(n + 1));
        return nullptr;
    }
    auto *list =
        static_cast<int32_t *>(std::calloc(static_cast<size_t>(2 * n + 3), sizeof(int32_t)));
    if (!list) {
        reason_set("img_line_points: out of memory");
        return nullptr;
    }
    list[0] = static_cast<int32_t>(2 * n + 2);
    const int64_t major = n;
    const int64_t minor = x_drives ? ay : ax;
    int64_t err = major / 2;
    int64_t x = x0, y = y0;
    for (int64_t k = 0; k <= n; ++k) {
        list[1 + 2 * k] = static_cast<int32_t>(x);
        list[2 + 2 * k] = static_cast<int32_t>(y);
        err -= minor;
        if (x_drives)
            x += step_x;
        else
            y += step_y;
        if (err <= 0) {
            err += major;
            if (x_drives)
                y += step_y;
            else
                x += step_x;
        }
    }
    return list;
}

int32_t *img_line_runs(int32_t a, int32_t b)
{
    const int64_t aa = a < 0 ? -static_cast<int64_t>(a) : a;
    const int64_t ab = b < 0 ? -static_cast<int64_t>(b) : b;
    return run_table(max64(aa, ab), min64(aa, ab), "img_line_runs");
}

void img_scale(const Image *src, Image *dst)
{
    if (!src || !dst || dst->width < 0 || dst->height < 0) {
        reason_set("img_scale: %s", !src   ? "no source image"
                                    : !dst ? "no destination image"
                                           : "negative destination size");
        img_error();
        return;
    }
    const int32_t sw = src->width, sh = src->height, dw = dst->width, dh = dst->height;
    if (!src->pixels || !dst->pixels || sw <= 0 || sh <= 0 || dw == 0 || dh == 0)
        return;
    int32_t *x_runs = run_table(max64(sw, dw), min64(sw, dw), "img_scale");
    int32_t *y_runs = run_table(max64(sh, dh), min64(sh, dh), "img_scale");
    if (x_runs && y_runs)
        scale_rows(src, dst, x_runs, y_runs);
    else
        img_error(); // the run tables could not be allocated
    std::free(x_runs);
    std::free(y_runs);
}

Image *img_rotate(const Image *src, int32_t angle)
{
    if (!src) {
        reason_set("img_rotate: no image");
        img_error();
        return nullptr;
    }
    // 92667 / 65536 is just under the square root of 2: room for every orientation.
    const int64_t w = (static_cast<int64_t>(src->width) * 92667) >> 16;
    const int64_t h = (static_cast<int64_t>(src->height) * 92667) >> 16;
    Image *out = create_sized(w, h, "img_rotate");
    if (!out)
        return nullptr;
    int32_t a = angle % sine_length;
    if (a < 0)
        a += sine_length;
    const int64_t sn = sine_table[(sine_length - a) & sine_mask];
    const int64_t cs = sine_table[(sine_length - ((a + 256) & sine_mask)) & sine_mask];
    const int64_t cxs = src->width / 2, cys = src->height / 2;
    const int64_t cxd = w / 2, cyd = h / 2;
    const bool has_pixels = src->pixels != nullptr;
    for (int64_t y = 0; y < h; ++y) {
        uint32_t *d = out->pixels + y * w;
        const int64_t dy = y - cyd;
        for (int64_t x = 0; x < w; ++x) {
            const int64_t dx = x - cxd;
            const int64_t sx = cxs + ((cs * dx) >> 15) - ((sn * dy) >> 15);
            const int64_t sy = cys + ((sn * dx) >> 15) + ((cs * dy) >> 15);
            // Outside the source reads as 0, which leaves the corners black.
            if (has_pixels && sx >= 0 && sy >= 0 && sx < src->width && sy < src->height)
                d[x] = src->pixels[sy * src->width + sx];
        }
    }
    return out;
}
