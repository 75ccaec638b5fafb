#include "y4m.h"

#include "reason.h"

#include <cstdio>

#include "pixel_loops.h"

namespace
{

// The high half of a 16 x 16-bit product: each term of the conversion is a channel
// (scaled by 256) times a coefficient scaled by 65536, kept in 16-bit lanes so that a
// vector holds twice the pixels that 32-bit arithmetic would.
inline uint16_t times(uint16_t channel, uint16_t coefficient)
{
    return static_cast<uint16_t>((static_cast<uint32_t>(channel) * coefficient) >> 16);
}

} // namespace

size_t y4m_header(char *out, size_t size, int32_t width, int32_t height, int32_t fps)
{
    if (width <= 0 || height <= 0 || fps <= 0) {
        reason_set("y4m_header: size %dx%d or rate %d is not positive", width, height, fps);
        return 0;
    }
    // XCOLORRANGE=FULL says the planes use all 256 levels; without it readers take
    // the narrower studio range and would stretch the colours.
    const int n = std::snprintf(
        out, size, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C444 XCOLORRANGE=FULL\n", width, height, fps);
    if (n <= 0 || static_cast<size_t>(n) >= size) {
        reason_set("y4m_header: %zu bytes are too few for the header", size);
        return 0;
    }
    return static_cast<size_t>(n);
}

KELP_SIMD_DISPATCH void y4m_convert(const uint32_t *__restrict pixels, int64_t count,
                                    uint8_t *__restrict y, uint8_t *__restrict cb,
                                    uint8_t *__restrict cr)
{
    // Sums are 256 times the value. Y's weights add up to 65536, so white stays 255;
    // 128 rounds. The chroma offset is 128.5 levels less 1/256, which rounds and
    // keeps the largest sum (pure blue's Cb, 255.5) inside 16 bits; the bias of
    // 1/256 level and the truncated products leave each value within 0.51 of exact.
    for (int64_t i = 0; i < count; ++i) {
        const auto r = static_cast<uint16_t>(pixels[i] >> 8 & 0xFF00);
        const auto g = static_cast<uint16_t>(pixels[i] & 0xFF00);
        const auto b = static_cast<uint16_t>(pixels[i] << 8);
        const auto ys =
            static_cast<uint16_t>(times(r, 19595) + times(g, 38470) + times(b, 7471) + 128);
        const auto us = static_cast<uint16_t>(32895 + (b >> 1) - times(r, 11058) - times(g, 21710));
        const auto vs = static_cast<uint16_t>(32895 + (r >> 1) - times(g, 27439) - times(b, 5329));
        y[i] = static_cast<uint8_t>(ys >> 8);
        cb[i] = static_cast<uint8_t>(us >> 8);
        cr[i] = static_cast<uint8_t>(vs >> 8);
    }
}
