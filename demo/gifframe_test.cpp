/*
 * Tests the frame palette and BMP header functions through their C interface. Each test holds its
 * table in a unique_ptr whose deleter calls gifframe_table_free, so the table is freed even when
 * an ASSERT returns from the test early. The first test reuses one table for three frames in turn,
 * so each frame must see only its own colours; the second checks that a frame of more than 256
 * colours fills all 256 entries, each channel at most 2 off; the third reads the header's
 * little-endian fields back.
 */
#include "gifframe.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace
{

struct TableFree {
    void operator()(GifFrameTable *t) const
    {
        gifframe_table_free(t);
    }
};
using Table = std::unique_ptr<GifFrameTable, TableFree>;

TEST(GifFrame, AFrameOfAtMost256ColoursKeepsThemExactly)
{
    Table table(gifframe_table_new());
    // One table for all three frames, so the counts come out right only if each frame ignores the
    // colours the one before it left in the table.
    for (int colours : {1, 58, 256}) {
        std::vector<uint32_t> frame(4096);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = static_cast<uint32_t>((i * 7919 + i / 13) % colours) * 0x010307u;
        // The byte above the colour is not part of it.
        frame[5] |= 0xFF000000u;
        uint32_t palette[256];
        std::vector<uint8_t> indices(frame.size());
        EXPECT_EQ(gifframe_palette(table.get(), frame.data(), static_cast<int64_t>(frame.size()),
                                   palette, indices.data()),
                  colours);
        // Beyond the count, each pixel's entry must give back its exact colour without the top
        // byte, pixel 5 included.
        for (size_t i = 0; i < frame.size(); ++i)
            ASSERT_EQ(palette[indices[i]], frame[i] & 0xFFFFFF) << i << " of " << colours;
    }
}

// The ramps make 511 colours, as black is on both, and the three strays make 514.
TEST(GifFrame, MoreColoursAreCutTo256CloseOnes)
{
    // Every level of a red ramp and a green ramp (510 colours), and a few stray colours.
    std::vector<uint32_t> frame;
    for (uint32_t level = 0; level < 256; ++level) {
        frame.push_back(level << 16);
        frame.push_back(level << 8);
    }
    frame.insert(frame.end(), {0x0000FF, 0xFFFFFF, 0x123456});
    uint32_t palette[256];
    std::vector<uint8_t> indices(frame.size());
    Table table(gifframe_table_new());
    EXPECT_EQ(gifframe_palette(table.get(), frame.data(), static_cast<int64_t>(frame.size()),
                               palette, indices.data()),
              514); // black is on both ramps
    // The largest difference, over every pixel and each of the three channels, between the pixel
    // and its palette entry.
    int worst = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(static_cast<int>(palette[indices[i]] >> shift & 0xFF) -
                                             static_cast<int>(frame[i] >> shift & 0xFF)));
    // 514 colours in 256 entries: neighbours share one, a level or so off.
    EXPECT_LE(worst, 2);
    // With 514 distinct colours the cut goes on to 256 boxes, and each box is some pixel's entry,
    // so every index from 0 to 255 appears.
    EXPECT_EQ(std::set<uint8_t>(indices.begin(), indices.end()).size(), 256u);
}

TEST(GifFrame, BmpHeaderSaysSizeOrderAndPalette)
{
    // The other 254 entries are zero-initialised.
    uint32_t palette[256] = {0x123456, 0xFFFFFF};
    uint8_t header[GIFFRAME_HEADER_SIZE];
    // Reads the header's little-endian 32-bit field at a byte offset.
    const auto u32 = [&header](size_t at) {
        return uint32_t{header[at]} | uint32_t{header[at + 1]} << 8 |
               uint32_t{header[at + 2]} << 16 | uint32_t{header[at + 3]} << 24;
    };
    // Rows of 6 bytes are padded to 8.
    EXPECT_EQ(gifframe_bmp_header(header, 6, 3, palette), GIFFRAME_HEADER_SIZE + 24u);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(u32(2), GIFFRAME_HEADER_SIZE + 24u);
    EXPECT_EQ(u32(10), static_cast<uint32_t>(GIFFRAME_HEADER_SIZE));
    EXPECT_EQ(u32(18), 6u);
    EXPECT_EQ(static_cast<int32_t>(u32(22)), -3); // the top row first
    EXPECT_EQ(header[28], 8);
    EXPECT_EQ(u32(54), 0x123456u); // blue, green, red, 0
    EXPECT_EQ(u32(58), 0xFFFFFFu);
    // A side that is not positive gives no header.
    EXPECT_EQ(gifframe_bmp_header(header, 0, 3, palette), 0u);
    EXPECT_EQ(gifframe_bmp_header(header, 65536, 65536, palette), 0u); // past 2^31 bytes
}

} // namespace
