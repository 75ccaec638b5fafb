#include "distx.h"

#include "assets.h"

#include <cstdlib>

namespace
{

[[maybe_unused]] const char *const distx_identity[] = {"C++20   ", "OVT", "20090805", "DISTX"};

} // namespace

Distortion *distx_create(void)
{
    auto *dist = static_cast<Distortion *>(std::calloc(1, sizeof(Distortion)));
    if (!dist)
        return nullptr;
    dist->wave.period = sine_length;
    dist->wave.phase_step = 1;
    dist->wave.step = 16;
    dist->amplitude = 16;
    return dist;
}

void distx_apply(Distortion *dist, Image *target)
{
    if (!dist || !target || !dist->source)
        return;
    cursor_seek(&dist->wave, 0);
    for (int32_t r = 0; r < dist->source->height; ++r) {
        // The mask keeps a period written larger than the table inside it.
        const int32_t sine = sine_table[cursor_step(&dist->wave) & sine_mask];
        const int32_t wave =
            static_cast<int32_t>(static_cast<int64_t>(sine) * dist->amplitude) >> 16;
        img_blit_row_wrap(dist->source, target, r, static_cast<int32_t>(int64_t{dist->y} + r),
                          static_cast<int32_t>(int64_t{wave} + dist->x));
    }
}

void distx_advance(Distortion *dist)
{
    if (dist)
        cursor_advance(&dist->wave);
}

int distx_equal(const Distortion *a, const Distortion *b)
{
    return a && a == b;
}

void distx_destroy(Distortion **dist)
{
    if (!dist || !*dist)
        return;
    std::free(*dist); // the source belongs to the caller
    *dist = nullptr;
}
