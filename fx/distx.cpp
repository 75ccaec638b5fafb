#include "distx.h"

#include "pixel_loops.h"
#include "reason.h"
#include "sine.h"

#include <cstdlib>

namespace
{

[[maybe_unused]] const char *const distx_identity[] = {"C++20   ", "OVT", "20090805", "DISTX"};

// The next row's shift: one cursor step, as the row-by-row definition takes it.
int32_t next_shift(Distortion *dist)
{
    // The mask keeps a period written larger than the table inside it.
    const int32_t sine = sine_table[cursor_step(&dist->wave) & sine_mask];
    const int32_t wave = static_cast<int32_t>(static_cast<int64_t>(sine) * dist->amplitude) >> 16;
    return static_cast<int32_t>(int64_t{wave} + dist->x);
}

// One wrapped row blit per source row, with the images checked once instead of per row.
KELP_SIMD_DISPATCH void draw_rows(Distortion *dist, Image *target)
{
    const Image *src = dist->source;
    const int32_t width = target->width;
    const int32_t n = src->width < width ? src->width : width;
    for (int32_t r = 0; r < src->height; ++r) {
        const int32_t shift = next_shift(dist);
        const int32_t row = static_cast<int32_t>(int64_t{dist->y} + r);
        if (row < 0 || row >= target->height) {
            // As the row blit refuses a row outside its target.
            reason_set("img_blit_row_wrap: row %d or %d is outside the image", r, row);
            img_error();
            continue;
        }
        put_row_wrapped<true>(src->pixels + static_cast<size_t>(r) * src->width, n,
                              target->pixels + static_cast<size_t>(row) * width, width,
                              wrap_offset(shift, width));
    }
}

} // namespace

Distortion *distx_create(void)
{
    auto *dist = static_cast<Distortion *>(std::calloc(1, sizeof(Distortion)));
    if (!dist) {
        reason_set("distx_create: out of memory");
        return nullptr;
    }
    dist->wave.period = sine_length;
    dist->wave.phase_step = 1;
    dist->wave.step = 16;
    dist->amplitude = 16;
    return dist;
}

void distx_apply(Distortion *dist, Image *target)
{
    if (!dist || !target || !dist->source) {
        reason_set("distx_apply: %s", !dist     ? "no distortion"
                                      : !target ? "no target image"
                                                : "the distortion has no source image");
        return;
    }
    cursor_seek(&dist->wave, 0);
    if (dist->source->pixels && target->pixels && target->width > 0) {
        draw_rows(dist, target);
        return;
    }
    // Missing pixels make every row report; a target without width takes nothing.
    for (int32_t r = 0; r < dist->source->height; ++r)
        img_blit_row_wrap(dist->source, target, r, static_cast<int32_t>(int64_t{dist->y} + r),
                          next_shift(dist));
}

void distx_advance(Distortion *dist)
{
    if (!dist) {
        reason_set("distx_advance: no distortion");
        return;
    }
    cursor_advance(&dist->wave);
}

int distx_equal(const Distortion *a, const Distortion *b)
{
    return a && a == b;
}

void distx_destroy(Distortion **dist)
{
    if (!dist || !*dist) {
        reason_set("distx_destroy: no distortion");
        return;
    }
    std::free(*dist); // the source belongs to the caller
    *dist = nullptr;
}
