// What a plane byte should be for a frame pixel, worked out in floating point as the
// tests' own reference for the converters: YUV4MPEG2's BT.601 matrix at full range, and
// the video files' BT.709 matrix at studio range.
#ifndef KELP_TESTS_Y4M_EXPECT_H
#define KELP_TESTS_Y4M_EXPECT_H

#include <algorithm>
#include <cstdint>

namespace y4m_expect
{

struct Exact {
    double y, cb, cr;
};

inline Exact exact(uint32_t pixel)
{
    const double r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    // A byte holds no more than 255 (pure blue's Cb and pure red's Cr are 255.5).
    return {y, std::min(255.0, 128 + (b - y) / 1.772), std::min(255.0, 128 + (r - y) / 1.402)};
}

inline Exact exact_bt709(uint32_t pixel)
{
    const double r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double scale = 224.0 / 255;
    return {16 + 219.0 / 255 * y, 128 + scale * (b - y) / 1.8556, 128 + scale * (r - y) / 1.5748};
}

// Rounding to the nearest level, and a little for the integer coefficients.
constexpr double tolerance = 0.51;

} // namespace y4m_expect

#endif
