/*
 * Compares both Y'CbCr conversions with the exact formulas in y4m_expect for every 24-bit colour.
 * It also checks that greys keep the middle chroma and that studio black and white land at 16 and
 * 235. Last, it checks the header text and the cases it refuses.
 */
#include "y4m.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "y4m_expect.h"

namespace
{

TEST(Y4m, EveryColourConvertsWithinRounding)
{
    // 2^24 = 16777216 entries, each one its own index, so every colour 0x000000 to 0xFFFFFF is
    // converted once.
    const int64_t count = int64_t{1} << 24;
    std::vector<uint32_t> colours(count);
    for (int64_t i = 0; i < count; ++i)
        colours[i] = static_cast<uint32_t>(i);
    std::vector<uint8_t> y(count), cb(count), cr(count);
    const struct {
        void (*convert)(const uint32_t *, int64_t, uint8_t *, uint8_t *, uint8_t *);
        y4m_expect::Exact (*exact)(uint32_t);
    } matrices[] = {{y4m_convert, y4m_expect::exact}, {y4m_convert_bt709, y4m_expect::exact_bt709}};
    for (const auto &m : matrices) {
        m.convert(colours.data(), count, y.data(), cb.data(), cr.data());
        double worst[3] = {};
        for (int64_t i = 0; i < count; ++i) {
            const y4m_expect::Exact e = m.exact(colours[i]);
            // The byte minus the double exact value is a signed error, and its absolute value is
            // the distance from exact.
            worst[0] = std::max(worst[0], std::fabs(y[i] - e.y));
            worst[1] = std::max(worst[1], std::fabs(cb[i] - e.cb));
            worst[2] = std::max(worst[2], std::fabs(cr[i] - e.cr));
        }
        for (double w : worst)
            EXPECT_LE(w, y4m_expect::tolerance);
    }
    // Black, white and the greys are exact: Y is the grey, chroma the middle.
    for (uint32_t grey : {0u, 0x808080u, 0xFFFFFFu}) {
        uint8_t gy, gb, gr;
        y4m_convert(&grey, 1, &gy, &gb, &gr);
        // Only full range leaves Y equal to the grey's level. Studio range rescales Y, so only its
        // chroma is checked for greys.
        EXPECT_EQ(gy, grey & 0xFF);
        EXPECT_EQ(gb, 128);
        EXPECT_EQ(gr, 128);
        y4m_convert_bt709(&grey, 1, &gy, &gb, &gr);
        EXPECT_EQ(gb, 128);
        EXPECT_EQ(gr, 128);
    }
    // Studio range: black and white at 16 and 235.
    uint8_t planes[3][2];
    const uint32_t ends[] = {0, 0xFFFFFF};
    y4m_convert_bt709(ends, 2, planes[0], planes[1], planes[2]);
    EXPECT_EQ(planes[0][0], 16);
    EXPECT_EQ(planes[0][1], 235);
}

TEST(Y4m, HeaderSaysSizeRateLayoutAndRange)
{
    char header[128];
    const size_t n = y4m_header(header, sizeof header, 512, 256, 50);
    EXPECT_EQ(std::string(header, n), "YUV4MPEG2 W512 H256 F50:1 Ip A1:1 C444 XCOLORRANGE=FULL\n");
    // The header is 56 characters plus its terminator, so 20 bytes cannot hold it.
    EXPECT_EQ(y4m_header(header, 20, 512, 256, 50), 0u); // does not fit
    EXPECT_EQ(y4m_header(header, sizeof header, 0, 256, 50), 0u);
    EXPECT_EQ(y4m_header(header, sizeof header, 256, 256, -1), 0u);
}

} // namespace
