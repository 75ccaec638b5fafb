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

namespace
{

// A conversion's weights scaled by 65536 (each term's sign is fixed by the layout below)
// and its offsets in 1/256 levels.
struct Matrix {
    uint16_t yr, yg, yb, y_offset;
    uint16_t cb_r, cb_g, cb_b; // Cb = offset - R - G + B
    uint16_t cr_r, cr_g, cr_b; // Cr = offset + R - G - B
    uint16_t chroma_offset;
};

// Y's weights add up to 65536, so white stays 255; 128 rounds. The chroma offset is
// 128.5 levels less 1/256, which rounds and keeps the largest sum (pure blue's Cb,
// 255.5) inside 16 bits; the bias of 1/256 level and the truncated products leave each
// value within 0.51 of exact. Cb's weight of B is exactly a half.
constexpr Matrix bt601_full = {19595, 38470, 7471,  128,  11058, 21710,
                               32768, 32768, 27439, 5329, 32895};
// Studio range: Y from 16 (4096 + 128 to round), chroma 224 levels wide. The weights of
// each chroma row add up to zero, so greys keep 128.
constexpr Matrix bt709_studio = {11966, 40254, 4064,  4224, 6596, 22189,
                                 28785, 28785, 26145, 2640, 32895};

// Sums are 256 times the value, in 16-bit lanes; wrapping in between is harmless, as
// every final sum lies in 0 to 65535.
template <const Matrix &m>
inline void convert(const uint32_t *__restrict pixels, int64_t count, uint8_t *__restrict y,
                    uint8_t *__restrict cb, uint8_t *__restrict cr)
{
    for (int64_t i = 0; i < count; ++i) {
        const auto r = static_cast<uint16_t>(pixels[i] >> 8 & 0xFF00);
        const auto g = static_cast<uint16_t>(pixels[i] & 0xFF00);
        const auto b = static_cast<uint16_t>(pixels[i] << 8);
        const auto ys =
            static_cast<uint16_t>(times(r, m.yr) + times(g, m.yg) + times(b, m.yb) + m.y_offset);
        const auto us = static_cast<uint16_t>(m.chroma_offset + times(b, m.cb_b) -
                                              times(r, m.cb_r) - times(g, m.cb_g));
        const auto vs = static_cast<uint16_t>(m.chroma_offset + times(r, m.cr_r) -
                                              times(g, m.cr_g) - times(b, m.cr_b));
        y[i] = static_cast<uint8_t>(ys >> 8);
        cb[i] = static_cast<uint8_t>(us >> 8);
        cr[i] = static_cast<uint8_t>(vs >> 8);
    }
}

} // namespace

KELP_SIMD_DISPATCH void y4m_convert(const uint32_t *__restrict pixels, int64_t count,
                                    uint8_t *__restrict y, uint8_t *__restrict cb,
                                    uint8_t *__restrict cr)
{
    convert<bt601_full>(pixels, count, y, cb, cr);
}

KELP_SIMD_DISPATCH void y4m_convert_bt709(const uint32_t *__restrict pixels, int64_t count,
                                          uint8_t *__restrict y, uint8_t *__restrict cb,
                                          uint8_t *__restrict cr)
{
    convert<bt709_studio>(pixels, count, y, cb, cr);
}
