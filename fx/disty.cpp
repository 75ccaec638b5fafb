#include "disty.h"

#include "assets.h"

namespace
{

[[maybe_unused]] const char *const disty_identity[] = {"C++20   ", "OVT", "20090807", "DISTY"};

} // namespace

// The record and its life cycle are the ones DISTX defines; only the drawing differs.
Distortion *disty_create(void)
{
    return distx_create();
}

void disty_apply(Distortion *dist, Image *target)
{
    if (!dist || !target || !dist->source)
        return;
    cursor_seek(&dist->wave, 0);
    for (int32_t c = 0; c < dist->source->width; ++c) {
        // The mask keeps a period written larger than the table inside it.
        const int32_t sine = sine_table[cursor_step(&dist->wave) & sine_mask];
        const int32_t wave =
            static_cast<int32_t>(static_cast<int64_t>(sine) * dist->amplitude) >> 16;
        img_blit_column_wrap(dist->source, target, c, static_cast<int32_t>(int64_t{dist->x} + c),
                             static_cast<int32_t>(int64_t{wave} + dist->y));
    }
}

void disty_advance(Distortion *dist)
{
    distx_advance(dist);
}

int disty_equal(const Distortion *a, const Distortion *b)
{
    return distx_equal(a, b);
}

void disty_destroy(Distortion **dist)
{
    distx_destroy(dist);
}
