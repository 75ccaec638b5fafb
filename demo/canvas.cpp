#include "canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// Rows of the canvas holding the picture are made one frame row at a time: the first
// of each block of factor rows is widened through a table of source columns computed
// once, and the others are copies of it.
template <typename T>
void enlarge(const Canvas &c, const T *frame, int32_t frame_width, int32_t frame_height, T *out)
{
    if (c.factor < 1)
        return;
    const int32_t width = frame_width * c.factor;
    std::vector<int32_t> column(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        column[static_cast<size_t>(x)] = x / c.factor;
    const size_t row_bytes = static_cast<size_t>(width) * sizeof(T);
    for (int32_t y = 0; y < frame_height; ++y) {
        const T *src = frame + static_cast<size_t>(y) * frame_width;
        T *first = out +
                   (static_cast<size_t>(c.top) + static_cast<size_t>(y) * c.factor) * c.width +
                   c.left;
        for (int32_t x = 0; x < width; ++x)
            first[x] = src[column[static_cast<size_t>(x)]];
        for (int32_t k = 1; k < c.factor; ++k)
            std::memcpy(first + static_cast<size_t>(k) * c.width, first, row_bytes);
    }
}

// The frame pixel under a canvas coordinate along one axis, or frame_size (a black
// pixel past the frame) where the canvas has no picture.
int32_t source_of(int32_t at, int32_t start, int32_t factor, int32_t frame_size)
{
    const int32_t offset = at - start;
    return offset < 0 || offset >= frame_size * factor ? frame_size : offset / factor;
}

} // namespace

Canvas canvas_fit(int32_t width, int32_t height, int32_t frame_width, int32_t frame_height)
{
    Canvas c = {width, height, 0, 0, 0};
    if (width <= 0 || height <= 0 || frame_width <= 0 || frame_height <= 0)
        return c;
    c.factor = std::min(width / frame_width, height / frame_height);
    if (c.factor < 1) {
        c.factor = 0;
        return c;
    }
    c.left = (width - frame_width * c.factor) / 2 & ~1;
    c.top = (height - frame_height * c.factor) / 2 & ~1;
    return c;
}

void canvas_enlarge(const Canvas *canvas, const uint8_t *frame, int32_t frame_width,
                    int32_t frame_height, uint8_t *out)
{
    enlarge(*canvas, frame, frame_width, frame_height, out);
}

void canvas_enlarge_words(const Canvas *canvas, const uint32_t *frame, int32_t frame_width,
                          int32_t frame_height, uint32_t *out)
{
    enlarge(*canvas, frame, frame_width, frame_height, out);
}

void canvas_enlarge_half(const Canvas *canvas, const uint8_t *frame, int32_t frame_width,
                         int32_t frame_height, uint8_t black, uint8_t *out)
{
    const Canvas &c = *canvas;
    if (c.factor < 1)
        return;
    // The frame with a black column after each row and a black row below, so that a
    // sample half off the picture reads black with no test in the loop.
    const int32_t padded_width = frame_width + 1;
    std::vector<uint8_t> padded(static_cast<size_t>(padded_width) * (frame_height + 1), black);
    for (int32_t y = 0; y < frame_height; ++y)
        std::memcpy(&padded[static_cast<size_t>(y) * padded_width],
                    frame + static_cast<size_t>(y) * frame_width, static_cast<size_t>(frame_width));
    const int32_t half_width = (c.width + 1) / 2;
    const int32_t first_x = c.left / 2, last_x = (c.left + frame_width * c.factor - 1) / 2;
    const int32_t first_y = c.top / 2, last_y = (c.top + frame_height * c.factor - 1) / 2;
    const auto span = static_cast<size_t>(last_x - first_x + 1);
    std::vector<int32_t> left(span), right(span);
    for (int32_t x = first_x; x <= last_x; ++x) {
        left[static_cast<size_t>(x - first_x)] = source_of(2 * x, c.left, c.factor, frame_width);
        right[static_cast<size_t>(x - first_x)] =
            source_of(2 * x + 1, c.left, c.factor, frame_width);
    }
    int32_t previous_upper = -1, previous_lower = -1;
    for (int32_t y = first_y; y <= last_y; ++y) {
        const int32_t upper = source_of(2 * y, c.top, c.factor, frame_height);
        const int32_t lower = source_of(2 * y + 1, c.top, c.factor, frame_height);
        uint8_t *row = out + static_cast<size_t>(y) * half_width + first_x;
        if (upper == previous_upper && lower == previous_lower) {
            std::memcpy(row, row - half_width, span);
            continue;
        }
        previous_upper = upper;
        previous_lower = lower;
        const uint8_t *a = &padded[static_cast<size_t>(upper) * padded_width];
        const uint8_t *b = &padded[static_cast<size_t>(lower) * padded_width];
        for (size_t i = 0; i < span; ++i)
            row[i] = static_cast<uint8_t>(
                (a[left[i]] + a[right[i]] + b[left[i]] + b[right[i]] + 2) >> 2);
    }
}
