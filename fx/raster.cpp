#include "raster.h"

#include "pixel_loops.h"
#include "reason.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

uint8_t raster_verbose = 0;

namespace
{

[[maybe_unused]] const char *const raster_identity[] = {"CODE    ", "C++20   ", "OsvaldVT",
                                                        "20110115", "RASTER  "};

// The blend takes a pixel's channels as two little-endian 16-bit halves.
static_assert(std::endian::native == std::endian::little);

// count x 65536 must fit in a signed 32-bit position.
constexpr int32_t max_count = 32767;

void raster_error()
{
    if (raster_verbose)
        std::puts("RASTER error");
}

// A list of count zeroed entries; an empty list still gets a real (one-entry) array so
// that it counts as a list with colours.
RasterList *new_list(int32_t count, const char *op)
{
    auto *list =
        count >= 0 ? static_cast<RasterList *>(std::calloc(1, sizeof(RasterList))) : nullptr;
    if (!list) {
        if (count < 0)
            reason_set("%s: count %d is negative", op, count);
        else
            reason_set("%s: out of memory", op);
        raster_error();
        return nullptr;
    }
    list->colours = static_cast<uint32_t *>(std::calloc(count ? count : 1, sizeof(uint32_t)));
    if (!list->colours) {
        std::free(list);
        reason_set("%s: out of memory for %d colours", op, count);
        raster_error();
        return nullptr;
    }
    list->speed = 65536;
    list->count = count;
    return list;
}

// Drawing and scrolling take remainders by count, so an empty list cannot be drawn.
bool drawable(const RasterList *list)
{
    return list && list->colours && list->count > 0;
}

// Entry shown on row 0; the fraction of the position is never drawn.
int32_t first_entry(const RasterList *list)
{
    int32_t start = (list->position >> 16) % list->count;
    return start < 0 ? start + list->count : start;
}

// Inlined, so that each compiled copy of the draw operations gets its own loops.
[[gnu::always_inline]] inline void raster_span_fill(uint32_t *row, int32_t width, uint32_t colour)
{
    for (int32_t x = 0; x < width; ++x)
        row[x] = colour;
}

// Sixteen pixels as 32 16-bit halves: blue and green, then red and the top byte.
constexpr int32_t block_pixels = 16;
typedef uint16_t Halves __attribute__((vector_size(4 * block_pixels)));

// Unsigned arithmetic keeps an alpha outside [0, 256] defined; inside it every
// channel stays within a byte.
[[gnu::always_inline]] inline void raster_span_blend(uint32_t *row, int32_t width, uint32_t colour,
                                                     int32_t alpha)
{
    const uint32_t a = static_cast<uint32_t>(alpha);
    const uint32_t keep = 256u - a;
    const uint32_t r = ((colour >> 16) & 0xff) * a;
    const uint32_t g = ((colour >> 8) & 0xff) * a;
    const uint32_t b = (colour & 0xff) * a;
    int32_t x = 0;
    if (a <= 256) {
        // Each weighted channel is then at most 255 x 256 and fits a 16-bit lane, so a block
        // of pixels is blended at once as 16-bit halves of two channels each. The top byte
        // gets no colour and is masked off.
        Halves low_add, high_add, high_mask;
        for (int k = 0; k < 2 * block_pixels; k += 2) {
            low_add[k] = static_cast<uint16_t>(b);
            high_add[k] = static_cast<uint16_t>(g);
            high_mask[k] = 0xff00;
            low_add[k + 1] = static_cast<uint16_t>(r);
            high_add[k + 1] = 0;
            high_mask[k + 1] = 0;
        }
        const uint16_t weight = static_cast<uint16_t>(keep);
        for (; x + block_pixels <= width; x += block_pixels) {
            Halves h;
            std::memcpy(&h, row + x, sizeof h);
            const Halves low = (h & 0xff) * weight + low_add;
            const Halves high = (h >> 8) * weight + high_add;
            h = (low >> 8) | (high & high_mask);
            std::memcpy(row + x, &h, sizeof h);
        }
    }
    for (; x < width; ++x) {
        const uint32_t p = row[x];
        row[x] = (((((p >> 16) & 0xff) * keep + r) >> 8 & 0xff) << 16) |
                 (((((p >> 8) & 0xff) * keep + g) >> 8 & 0xff) << 8) |
                 ((((p & 0xff) * keep + b) >> 8) & 0xff);
    }
}

// A reason for a list that drawable() turns down.
void refuse_list(const RasterList *list, const char *op)
{
    reason_set("%s: %s", op,
               !list            ? "no list"
               : !list->colours ? "the list has no colours"
                                : "the list is empty");
}

bool can_draw_on(const RasterList *list, const Image *target, const char *op)
{
    if (!drawable(list) || !target || !target->pixels) {
        if (!drawable(list))
            refuse_list(list, op);
        else
            reason_set("%s: %s", op, !target ? "no target image" : "the target has no pixels");
        raster_error();
        return false;
    }
    return true;
}

// Row y of the target gets the entry y rows on from the first, wrapping at the count: painted
// over, or blended with weight alpha.
template <bool blend>
[[gnu::always_inline]] inline void draw_rows(const RasterList *list, Image *target, int32_t alpha)
{
    int32_t entry = first_entry(list);
    // Read once: the pixel stores could otherwise be taken to change the records.
    uint32_t *pixels = target->pixels;
    const int32_t width = target->width, height = target->height, count = list->count;
    const uint32_t *colours = list->colours;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t *row = pixels + static_cast<size_t>(y) * width;
        if (blend)
            raster_span_blend(row, width, colours[entry], alpha);
        else
            raster_span_fill(row, width, colours[entry]);
        if (++entry == count)
            entry = 0;
    }
}

} // namespace

RasterList *raster_create(void)
{
    return new_list(256, "raster_create");
}

void raster_destroy(RasterList **list)
{
    if (!list || !*list) {
        reason_set("raster_destroy: no list");
        raster_error();
        return;
    }
    std::free((*list)->colours);
    std::free(*list);
    *list = nullptr;
}

void raster_resize(RasterList *list, int32_t count)
{
    if (!list || count < 0 || count > max_count) {
        if (!list)
            reason_set("raster_resize: no list");
        else
            reason_set("raster_resize: count %d is outside 0 to %d", count, max_count);
        raster_error();
        return;
    }
    auto *colours = static_cast<uint32_t *>(std::calloc(count ? count : 1, sizeof(uint32_t)));
    if (!colours) {
        reason_set("raster_resize: out of memory for %d colours", count);
        raster_error();
        return;
    }
    std::free(list->colours);
    list->colours = colours;
    list->count = count;
    list->position = 0;
}

void raster_clear(RasterList *list)
{
    if (!list || !list->colours) {
        refuse_list(list, "raster_clear");
        raster_error();
        return;
    }
    if (list->count > 0)
        std::memset(list->colours, 0, static_cast<size_t>(list->count) * sizeof(uint32_t));
}

void raster_scroll(RasterList *list)
{
    if (!drawable(list)) {
        refuse_list(list, "raster_scroll");
        raster_error();
        return;
    }
    // 64 bits: a static list may carry any count, and position + speed may pass INT32_MAX.
    const int64_t limit = static_cast<int64_t>(list->count) * 65536;
    const int64_t p = static_cast<int64_t>(list->position) + list->speed;
    int64_t wrapped = p % limit;
    if (wrapped < 0)
        wrapped += limit;
    list->position = static_cast<int32_t>(wrapped);
}

void raster_blur(RasterList *list, int32_t radius)
{
    if (!drawable(list) || radius < 1) {
        if (!drawable(list))
            refuse_list(list, "raster_blur");
        else
            reason_set("raster_blur: radius %d is below 1", radius);
        raster_error();
        return;
    }
    const int64_t n = list->count;
    auto *blurred = static_cast<uint32_t *>(std::calloc(static_cast<size_t>(n), sizeof(uint32_t)));
    if (!blurred) {
        reason_set("raster_blur: out of memory");
        raster_error();
        return;
    }
    const uint32_t *c = list->colours;
    const int64_t divisor = 2 * (static_cast<int64_t>(radius) + 1);
    for (int64_t i = n - 1; i >= 0; --i) {
        int64_t sum[3];
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] = 2 * ((c[i] >> (16 - 8 * ch)) & 0xff); // the centre counts twice
        for (int64_t k = radius; k >= 1; --k) {
            // The upper neighbour wraps to the start; the lower one mirrors at entry 0.
            const uint32_t up = c[(i + k) % n];
            const uint32_t down = c[(i >= k ? i - k : k - i) % n];
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += ((up >> (16 - 8 * ch)) & 0xff) + ((down >> (16 - 8 * ch)) & 0xff);
        }
        blurred[i] = static_cast<uint32_t>(((sum[0] / divisor) << 16) | ((sum[1] / divisor) << 8) |
                                           (sum[2] / divisor));
    }
    std::memcpy(list->colours, blurred, static_cast<size_t>(n) * sizeof(uint32_t));
    std::free(blurred);
}

KELP_SIMD_DISPATCH void raster_draw(const RasterList *list, Image *target)
{
    if (can_draw_on(list, target, "raster_draw"))
        draw_rows<false>(list, target, 0);
}

KELP_SIMD_DISPATCH void raster_draw_blend(const RasterList *list, Image *target, int32_t alpha)
{
    if (can_draw_on(list, target, "raster_draw_blend"))
        draw_rows<true>(list, target, alpha);
}

int raster_equal(const RasterList *a, const RasterList *b)
{
    if (!a || !b) {
        reason_set("raster_equal: no list");
        raster_error();
        return 0;
    }
    if (a->count != b->count)
        return 0;
    if (a->count <= 0)
        return 1;
    if (!a->colours || !b->colours)
        return a->colours == b->colours;
    return std::memcmp(a->colours, b->colours, static_cast<size_t>(a->count) * sizeof(uint32_t)) ==
           0;
}

RasterList *raster_clone(const RasterList *list)
{
    if (!list) {
        reason_set("raster_clone: no list");
        raster_error();
        return nullptr;
    }
    RasterList *copy = new_list(list->count, "raster_clone");
    if (!copy)
        return nullptr;
    copy->position = list->position;
    copy->speed = list->speed;
    if (list->colours)
        std::memcpy(copy->colours, list->colours,
                    static_cast<size_t>(list->count) * sizeof(uint32_t));
    return copy;
}

// No file format is defined for lists: saving leaves an empty file, loading reads nothing.
int raster_save(const RasterList *list, const char *path)
{
    if (!list || !list->colours || !path || list->count == 0) {
        if (!path)
            reason_set("raster_save: no file name");
        else if (list && list->colours)
            reason_set("raster_save: %s: the list is empty", path);
        else
            refuse_list(list, "raster_save");
        raster_error();
        return 0;
    }
    FILE *f = std::fopen(path, "w");
    if (!f) {
        reason_set("raster_save: %s: %s", path, std::strerror(errno));
        raster_error();
        return 0;
    }
    std::fclose(f);
    return 1;
}

RasterList *raster_load(const char *path)
{
    if (!path) {
        reason_set("raster_load: no file name");
        raster_error();
        return nullptr;
    }
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        reason_set("raster_load: %s: %s", path, std::strerror(errno));
        raster_error();
        return nullptr;
    }
    std::fclose(f);
    RasterList *list = new_list(0, "raster_load");
    if (!list)
        raster_error(); // the allocation has reported once already
    return list;
}
