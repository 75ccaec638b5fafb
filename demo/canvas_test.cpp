/*
 * Tests the canvas functions against direct per-pixel calculations. canvas_fit is checked against
 * a table of expected factors and offsets. canvas_enlarge and canvas_enlarge_words are checked
 * against the frame pixel each canvas pixel should show. canvas_enlarge_half is checked against
 * means taken from a full-size plane that canvas_enlarge builds. Outputs are prefilled with marker
 * values so that pixels outside the picture can be told from written ones.
 */
#include "canvas.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

TEST(Canvas, FitsTheLargestWholeFactorCentredOnEvenPlaces)
{
    const struct {
        int32_t width, height, factor, left, top;
    } cases[] = {
        {1920, 1080, 4, 448, 28}, // a video site's size
        {256, 256, 1, 0, 0},      {1000, 1000, 3, 116, 116},
        {800, 600, 2, 144, 44},   {262, 256, 1, 2, 0}, // three pixels each side, rounded to even
        {255, 4000, 0, 0, 0},                          // too narrow
    };
    for (const auto &c : cases) {
        // Every row fits a 256 x 256 frame: 1920 x 1080 gives factor min(7, 4) = 4 and left (1920
        // - 1024) / 2 = 448.
        const Canvas canvas = canvas_fit(c.width, c.height, 256, 256);
        EXPECT_EQ(canvas.factor, c.factor) << c.width << "x" << c.height;
        EXPECT_EQ(canvas.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(canvas.top, c.top) << c.width << "x" << c.height;
    }
}

// Frames of a few pixels on canvases that leave odd and even borders and factors 1 to 3.
struct Case {
    int32_t frame_width, frame_height, width, height;
};
// For {4, 3, 9, 5} the factor is min(9 / 4, 5 / 3) = 1, left is (9 - 4) / 2 = 2, and top 1 is
// rounded down to the even 0; {2, 2, 2, 2} leaves no border at all.
const Case cases[] = {{3, 2, 10, 7}, {3, 3, 9, 9}, {4, 2, 14, 8}, {4, 3, 9, 5}, {2, 2, 2, 2}};

std::vector<uint8_t> numbered_frame(int32_t count)
{
    std::vector<uint8_t> frame(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        frame[static_cast<size_t>(i)] = static_cast<uint8_t>(40 + 37 * i);
    return frame;
}

TEST(Canvas, EnlargesIntoThePictureAndLeavesTheBorder)
{
    constexpr uint32_t border = 0xDEAD;
    for (const Case &c : cases) {
        const Canvas canvas = canvas_fit(c.width, c.height, c.frame_width, c.frame_height);
        const std::vector<uint8_t> bytes = numbered_frame(c.frame_width * c.frame_height);
        const std::vector<uint32_t> words(bytes.begin(), bytes.end());
        // Border pixels must keep 7 here and border in out_words, so any write outside the picture
        // fails.
        std::vector<uint8_t> out(static_cast<size_t>(c.width * c.height), 7);
        std::vector<uint32_t> out_words(out.size(), border);
        canvas_enlarge(&canvas, bytes.data(), c.frame_width, c.frame_height, out.data());
        canvas_enlarge_words(&canvas, words.data(), c.frame_width, c.frame_height,
                             out_words.data());
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const int32_t fx = x - canvas.left, fy = y - canvas.top;
                const bool inside = fx >= 0 && fy >= 0 && fx < c.frame_width * canvas.factor &&
                                    fy < c.frame_height * canvas.factor;
                const size_t at = static_cast<size_t>(y * c.width + x);
                const uint8_t want =
                    inside ? bytes[static_cast<size_t>(fy / canvas.factor * c.frame_width +
                                                       fx / canvas.factor)]
                           : 7;
                EXPECT_EQ(out[at], want) << x << "," << y << " on " << c.width << "x" << c.height;
                EXPECT_EQ(out_words[at], inside ? want : border);
            }
    }
}

TEST(Canvas, HalfPlaneIsTheMeanOfEachTwoByTwoWithBlackAround)
{
    constexpr uint8_t black = 128, untouched = 3;
    for (const Case &c : cases) {
        const Canvas canvas = canvas_fit(c.width, c.height, c.frame_width, c.frame_height);
        const std::vector<uint8_t> frame = numbered_frame(c.frame_width * c.frame_height);
        // The full plane, black around the picture, as the reference.
        std::vector<uint8_t> full(static_cast<size_t>(c.width * c.height), black);
        canvas_enlarge(&canvas, frame.data(), c.frame_width, c.frame_height, full.data());
        const int32_t hw = (c.width + 1) / 2, hh = (c.height + 1) / 2;
        std::vector<uint8_t> half(static_cast<size_t>(hw * hh), untouched);
        canvas_enlarge_half(&canvas, frame.data(), c.frame_width, c.frame_height, black,
                            half.data());
        const auto at = [&](int32_t x, int32_t y) {
            // Canvas pixels past an odd width or height count as black: on the 9 x 5 canvas,
            // sample column 4 reads canvas column 9.
            return x < c.width && y < c.height ? full[static_cast<size_t>(y * c.width + x)] : black;
        };
        for (int32_t y = 0; y < hh; ++y)
            for (int32_t x = 0; x < hw; ++x) {
                // A sample is touched when its 2 x 2 block overlaps the picture at all. On the 9 x
                // 5 case, row 1 covers canvas rows 2 and 3. Only row 2 is picture, so that sample
                // averages two frame pixels with two blacks.
                const bool touched = 2 * x + 1 >= canvas.left &&
                                     2 * x < canvas.left + c.frame_width * canvas.factor &&
                                     2 * y + 1 >= canvas.top &&
                                     2 * y < canvas.top + c.frame_height * canvas.factor;
                // Adding 2 before dividing by 4 rounds to nearest, as the + 2 >> 2 in
                // canvas_enlarge_half does.
                const int mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                  at(2 * x + 1, 2 * y + 1) + 2) /
                                 4;
                EXPECT_EQ(half[static_cast<size_t>(y * hw + x)], touched ? mean : untouched)
                    << x << "," << y << " on " << c.width << "x" << c.height;
            }
    }
}

} // namespace
