#include "disty.h"

#include "pixel_loops.h"
#include "reason.h"
#include "sine.h"

#include <algorithm>
#include <climits>

namespace
{

[[maybe_unused]] const char *const disty_identity[] = {"C++20   ", "OVT", "20090807", "DISTY"};

// Columns whose shifts are worked out before one row-by-row pass; a fixed block keeps the
// pass free of allocation whatever the source width, and rows of up to 1024 pixels are
// drawn whole.
constexpr int32_t block_columns = 1024;

// The next column's shift: one cursor step, as the column-by-column definition takes it.
int32_t next_shift(Distortion *dist)
{
    // The mask keeps a period written larger than the table inside it.
    const int32_t sine = sine_table[cursor_step(&dist->wave) & sine_mask];
    const int32_t wave = static_cast<int32_t>(static_cast<int64_t>(sine) * dist->amplitude) >> 16;
    return static_cast<int32_t>(int64_t{wave} + dist->y);
}

// The definition: one wrapped column transfer per source column.
void apply_by_columns(Distortion *dist, Image *target)
{
    for (int32_t c = 0; c < dist->source->width; ++c) {
        const int32_t shift = next_shift(dist);
        img_blit_column_wrap(dist->source, target, c, static_cast<int32_t>(int64_t{dist->x} + c),
                             shift);
    }
}

// The same transfers for `columns` neighbouring columns, done row by row so that the writes
// run along the target's rows. Column j puts source row r on target row (top[j] + r) mod
// height for r < rows, so target row t shows source row (t - top[j]) mod height; at[j]
// follows that row's pixel down the source as t grows.
template <bool all_rows>
[[gnu::always_inline]] inline void draw_rows(const uint32_t *__restrict src, int32_t src_width,
                                             uint32_t *__restrict dst, int32_t dst_width,
                                             int32_t height, int32_t rows, const int32_t *top,
                                             int32_t *__restrict at, int32_t columns)
{
    const int32_t wrap = height * src_width;
    const int32_t end = rows * src_width;
    // The last pixel of these columns in the source's last row.
    const int32_t last = end - src_width + columns - 1;
    for (int32_t j = 0; j < columns; ++j)
        at[j] = (top[j] ? height - top[j] : 0) * src_width + j;
    for (int32_t t = 0; t < height; ++t) {
        uint32_t *__restrict d = dst + static_cast<size_t>(t) * dst_width;
        for (int32_t j = 0; j < columns; ++j) {
            const int32_t i = at[j];
            uint32_t p;
            if (all_rows) {
                p = src[i];
            } else {
                // Rows past the source read its last row and are then masked out: a load
                // every time keeps the loop free of branches.
                p = src[std::min(i, last)] & (i < end ? ~0u : 0u);
            }
            d[j] = p ? p : d[j];
            at[j] = i + src_width >= wrap ? i + src_width - wrap : i + src_width;
        }
    }
}

KELP_SIMD_DISPATCH void draw_block(const uint32_t *src, int32_t src_width, uint32_t *dst,
                                   int32_t dst_width, int32_t height, int32_t rows,
                                   const int32_t *top, int32_t *at, int32_t columns)
{
    if (rows == height)
        draw_rows<true>(src, src_width, dst, dst_width, height, rows, top, at, columns);
    else
        draw_rows<false>(src, src_width, dst, dst_width, height, rows, top, at, columns);
}

} // namespace

// The record and its life cycle are the ones DISTX defines; only the drawing differs.
Distortion *disty_create(void)
{
    return distx_create();
}

void disty_apply(Distortion *dist, Image *target)
{
    if (!dist || !target || !dist->source) {
        reason_set("disty_apply: %s", !dist     ? "no distortion"
                                      : !target ? "no target image"
                                                : "the distortion has no source image");
        return;
    }
    cursor_seek(&dist->wave, 0);
    const Image *src = dist->source;
    const int32_t height = target->height;
    const int32_t rows = src->height < height ? src->height : height;
    const bool present = src->pixels && target->pixels;
    // Shared pixels make the column order matter; missing ones make every column report; and
    // the row-by-row pass indexes the source with 32 bits up to height x source width.
    const bool shared = present && pixels_overlap(src->pixels, int64_t{src->width} * src->height,
                                                  target->pixels, int64_t{target->width} * height);
    if (!present || shared || rows <= 0 || int64_t{height} * src->width > INT32_MAX) {
        apply_by_columns(dist, target);
        return;
    }
    // Source column c lands on target column x + c; the ones outside the target are refused.
    int32_t top[block_columns];
    int32_t at[block_columns];
    for (int32_t c0 = 0; c0 < src->width; c0 += block_columns) {
        const int32_t n = src->width - c0 < block_columns ? src->width - c0 : block_columns;
        int32_t first = -1, count = 0;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t shift = next_shift(dist);
            const int32_t col = static_cast<int32_t>(int64_t{dist->x} + c0 + j);
            if (col < 0 || col >= target->width) {
                // As the column blit refuses a column outside its target.
                reason_set("img_blit_column_wrap: column %d or %d is outside the image", c0 + j,
                           col);
                img_error();
                continue;
            }
            if (first < 0)
                first = j;
            top[count++] = wrap_offset(shift, height);
        }
        if (count > 0)
            draw_block(src->pixels + c0 + first, src->width,
                       target->pixels + (int64_t{dist->x} + c0 + first), target->width, height,
                       rows, top, at, count);
    }
}

// The two directions share their record's handling; a refusal names the one called.
void disty_advance(Distortion *dist)
{
    if (!dist) {
        reason_set("disty_advance: no distortion");
        return;
    }
    distx_advance(dist);
}

int disty_equal(const Distortion *a, const Distortion *b)
{
    return distx_equal(a, b);
}

void disty_destroy(Distortion **dist)
{
    if (!dist || !*dist) {
        reason_set("disty_destroy: no distortion");
        return;
    }
    distx_destroy(dist);
}
