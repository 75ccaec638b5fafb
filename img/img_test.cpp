#include "img.h"

#include <gtest/gtest.h>

extern "C" int kelp_c_header_check(void);

TEST(CHeader, CompilesAsC99AndLinks)
{
    EXPECT_EQ(kelp_c_header_check(), 1);
}

TEST(ImgFade, SubtractsFromEachChannelAndStopsAtZero)
{
    struct Case {
        uint32_t before;
        int amount;
        uint32_t after;
    };
    const Case cases[] = {
        {0x050a10, 8, 0x000208},
        {0x12000000, 0, 0x000000}, // top byte is cleared
        {0xffffff, 255, 0x000000},
        {0x808080, 0x108, 0x787878}, // only the low byte of the amount counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        Image *img = img_create();
        img_put_pixel(img, 0, 0, c.before);
        img_fade(img, c.amount);
        EXPECT_EQ(img_get_pixel(img, 0, 0), c.after);
        img_free(&img);
    }
}
