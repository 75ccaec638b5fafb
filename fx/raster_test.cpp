/*
 * Exercises raster lists through their public calls, checking every pixel or entry of small
 * hand-made lists and images. The tests cover the drawn start entry, scroll wrapping, blur, blend
 * arithmetic on short and long rows, equality, cloning, resize, the file stubs and refusals.
 * ListPtr owns each list so that it is freed even after a failed assertion, and four_entries
 * builds the c0 to c3 list that most draw cases read.
 */
#include "raster.h"
#include "reason.h"

#include <gtest/gtest.h>

#include "image_fixture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

const uint32_t c0 = 0x112233, c1 = 0x445566, c2 = 0x778899, c3 = 0xaabbcc;

struct ListPtr {
    RasterList *list;
    // A bare ListPtr owns a fresh 256-entry list; copying is deleted so that no two wrappers
    // destroy one list.
    explicit ListPtr(RasterList *l = raster_create()) : list(l) {}
    ListPtr(const ListPtr &) = delete;
    ~ListPtr()
    {
        // raster_destroy refuses a null list and reports it, so the guard keeps a failed create,
        // clone or load from reporting at cleanup.
        if (list)
            raster_destroy(&list);
    }
};

// The 4-entry list c0..c3 that the draw tests run over a 6-row image.
RasterList *four_entries()
{
    RasterList *list = raster_create();
    raster_resize(list, 4);
    const uint32_t colours[] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
        list->colours[i] = colours[i];
    return list;
}

// Every pixel of each row equals the expected colour of that row.
void expect_rows(const Image *img, const std::vector<uint32_t> &rows)
{
    ASSERT_EQ(img->height, static_cast<int32_t>(rows.size()));
    for (int32_t y = 0; y < img->height; ++y)
        for (int32_t x = 0; x < img->width; ++x)
            ASSERT_EQ(img->pixels[y * img->width + x], rows[y]) << "at " << x << "," << y;
}

} // namespace

TEST(RasterList, CreateGivesBlack256EntryListThatDrawsBlack)
{
    ListPtr p;
    ASSERT_NE(p.list, nullptr);
    EXPECT_EQ(p.list->position, 0);
    EXPECT_EQ(p.list->speed, 65536);
    EXPECT_EQ(p.list->count, 256);
    ImagePtr img(16, 16, 0xffffff);
    raster_draw(p.list, img.img);
    expect_rows(img.img, std::vector<uint32_t>(16, 0));
}

TEST(RasterList, DrawStartsAtTheIntegerPartOfThePosition)
{
    struct Case {
        int32_t position;
        std::vector<uint32_t> rows;
    };
    // The start entry is (position >> 16) mod 4, lifted into 0 to 3. 98304 >> 16 = 1; 5 x 65536
    // gives 5 mod 4 = 1; -65536 gives -1, lifted to 3; and -32768 >> 16 is also -1, since the
    // shift rounds down.
    const Case cases[] = {
        {0, {c0, c1, c2, c3, c0, c1}},         {65536, {c1, c2, c3, c0, c1, c2}},
        {98304, {c1, c2, c3, c0, c1, c2}}, // 1.5: the fraction is not drawn
        {5 * 65536, {c1, c2, c3, c0, c1, c2}}, {-65536, {c3, c0, c1, c2, c3, c0}},
        {-32768, {c3, c0, c1, c2, c3, c0}}, // -0.5 shifts down to -1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        ListPtr p(four_entries());
        p.list->position = c.position;
        ImagePtr img(3, 6, 0x123456);
        raster_draw(p.list, img.img);
        expect_rows(img.img, c.rows);

        ImagePtr blended(3, 6, 0x123456);
        // At alpha 256 the kept weight is 0, so each channel becomes entry x 256 >> 8, which is
        // the entry itself.
        raster_draw_blend(p.list, blended.img, 256); // full weight paints the list exactly
        expect_rows(blended.img, c.rows);
    }
}

TEST(RasterList, ScrollWrapsThePositionIntoTheList)
{
    struct Case {
        int32_t count, position, speed, after;
    };
    // Expected values are (position + speed) mod (count x 65536). 92 + 4 entries wraps to 0; 0 - 1
    // gives 95; 11 x 65536 + 1 leaves 3 x 65536 + 1; and -9 entries leave 3.
    const Case cases[] = {
        {96, 92 * 65536, 262144, 0}, // 96.0 wraps to 0.0
        {96, 88 * 65536, 262144, 92 * 65536},
        {96, 0, -65536, 95 * 65536},
        {96, 7 * 65536, 0, 7 * 65536},
        {4, 0x18000, 0x8000, 0x20000}, // the fraction carries
        {4, 0, 11 * 65536 + 1, 3 * 65536 + 1},
        {4, 0, -9 * 65536, 3 * 65536},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.position << " " << c.speed);
        ListPtr p;
        raster_resize(p.list, c.count);
        p.list->position = c.position;
        p.list->speed = c.speed;
        raster_scroll(p.list);
        EXPECT_EQ(p.list->position, c.after);
    }

    ListPtr p;
    raster_resize(p.list, 96);
    p.list->speed = 262144;
    // 24 scrolls of 4 entries cover all 96, so the last one returns to 0.
    for (int i = 1; i <= 24; ++i) {
        raster_scroll(p.list);
        EXPECT_EQ(p.list->position >> 16, (4 * i) % 96);
    }
}

TEST(RasterList, BlurAveragesWithWrapAboveAndMirrorBelow)
{
    struct Case {
        int32_t radius;
        std::vector<uint32_t> before, after;
    };
    // The divisor is 2 x (radius + 1). Radius 1, entry 0: the centre 0 counts twice, up entry 1
    // gives 255, and down mirrors to entry 1 for another 255, so 510 / 4 = 0x7f. Entry 2's upper
    // neighbour wraps to entry 0, giving 255 / 4 = 0x3f.
    const Case cases[] = {
        {1, {0x000000, 0x0000ff, 0x000000}, {0x00007f, 0x00007f, 0x00003f}},
        // Channels stay apart, top bytes are dropped, and radius 2 reaches two entries.
        {2, {0x000800, 0xab000000, 0x000000, 0xff0000}, {0x000200, 0x2a0100, 0x2a0200, 0x550100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        ListPtr p;
        raster_resize(p.list, static_cast<int32_t>(c.before.size()));
        for (size_t i = 0; i < c.before.size(); ++i)
            p.list->colours[i] = c.before[i];
        // Radius 2, entry 1: its top byte 0xab counts for nothing. Up reaches entry 3 (red 255)
        // and down mirrors to entry 1, so red is 255 / 6 = 0x2a. Green, 8 from entry 0, is 8 / 6 =
        // 1.
        raster_blur(p.list, c.radius);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(p.list->colours[i], c.after[i]) << "entry " << i;
    }
}

TEST(RasterList, BlendMixesEachChannelAndClearsTheTopByte)
{
    struct Case {
        uint32_t pixel, colour;
        int32_t alpha;
        uint32_t after;
    };
    // Each channel is (pixel x (256 - alpha) + colour x alpha) >> 8. White over black at 128 gives
    // 0x7f. At 64, green is (0x56 x 192 + 0xff x 64) >> 8 = 32832 >> 8 = 0x80, and the top byte
    // 0x12 is cleared.
    const Case cases[] = {
        {0xffffff, 0x000000, 128, 0x7f7f7f},
        {0x102030, 0xf0e0d0, 0, 0x102030},
        {0x102030, 0xf0e0d0, 256, 0xf0e0d0},
        {0x12345678, 0x00ff00, 64, 0x27805a},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pixel << " " << c.colour);
        ListPtr p;
        raster_resize(p.list, 1);
        p.list->colours[0] = c.colour;
        // Five pixels are fewer than one 16-pixel block, so only the per-pixel loop runs.
        ImagePtr img(5, 2, c.pixel);
        raster_draw_blend(p.list, img.img, c.alpha);
        expect_rows(img.img, {c.after, c.after});
    }
}

TEST(RasterList, BlendOfLongRowsKeepsEveryPixelApart)
{
    // 21 pixels a row, blended eight at a time and then a tail of five; neighbours differ.
    struct Case {
        uint32_t even, odd, colour;
        int32_t alpha;
        uint32_t even_after, odd_after;
    };
    // The blend takes 16-pixel blocks, so a 21-pixel row is one block plus a per-pixel tail of
    // five, and alternating values catch lanes leaking into neighbours. Alpha 300 is past 256, so
    // every pixel takes the per-pixel loop, where 256 - 300 wraps as unsigned. Even red is 16 x
    // (2^32 - 44) + 240 x 300 = 71296 mod 2^32, and 71296 >> 8 = 278 is masked to 0x16.
    const Case cases[] = {
        {0xffffff, 0x000000, 0x000000, 128, 0x7f7f7f, 0x000000},
        {0x12345678, 0x102030, 0x00ff00, 64, 0x27805a, 0x0c5724},
        {0x102030, 0xffffff, 0xf0e0d0, 256, 0xf0e0d0, 0xf0e0d0},
        {0x102030, 0x000000, 0xf0e0d0, 300, 0x1601eb, 0x1906f3}, // wraps, channel by channel
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        ListPtr p;
        raster_resize(p.list, 1);
        p.list->colours[0] = c.colour;
        ImagePtr img(21, 2, 0);
        for (int32_t i = 0; i < 42; ++i)
            img.img->pixels[i] = i % 2 ? c.odd : c.even;
        raster_draw_blend(p.list, img.img, c.alpha);
        for (int32_t i = 0; i < 42; ++i)
            ASSERT_EQ(img.img->pixels[i], i % 2 ? c.odd_after : c.even_after) << "pixel " << i;
    }
}

TEST(RasterList, DemoCreditsListOnTheScreen)
{
    // 96 entries scrolled 4.0 per frame: the pattern repeats every 24 frames.
    ListPtr p;
    raster_resize(p.list, 96);
    p.list->speed = 0x40000;
    // Entry i is grey with each channel equal to i, so a pixel's value names its entry.
    for (uint32_t i = 0; i < 96; ++i)
        p.list->colours[i] = 0x010101 * i;
    ImagePtr screen(256, 256, 0);
    for (int frame = 0; frame < 25; ++frame) {
        raster_draw(p.list, screen.img);
        EXPECT_EQ(screen.img->pixels[0], 0x010101u * ((4 * frame) % 96));
        // Row 255 is 255 entries on from row 0, wrapping at 96; frame 24 repeats frame 0.
        EXPECT_EQ(screen.img->pixels[255 * 256 + 255], 0x010101u * ((4 * frame + 255) % 96));
        raster_scroll(p.list);
    }
}

TEST(RasterList, EqualComparesCountAndColours)
{
    ListPtr a, b;
    EXPECT_EQ(raster_equal(a.list, b.list), 1);
    b.list->colours[255] = 1;
    EXPECT_EQ(raster_equal(a.list, b.list), 0);
    raster_resize(b.list, 255);
    EXPECT_EQ(raster_equal(a.list, b.list), 0);
    raster_resize(a.list, 0);
    raster_resize(b.list, 0);
    // With count 0 on both, the lists are equal without comparing colours.
    EXPECT_EQ(raster_equal(a.list, b.list), 1);
}

TEST(RasterList, CloneOwnsACopyOfTheColours)
{
    ListPtr p(four_entries());
    p.list->position = 0x18000;
    p.list->speed = -7;
    ListPtr copy(raster_clone(p.list));
    ASSERT_NE(copy.list, nullptr);
    // A separate colours pointer, together with the source write below, shows that the copy owns
    // its array.
    EXPECT_NE(copy.list->colours, p.list->colours);
    EXPECT_EQ(copy.list->position, 0x18000);
    EXPECT_EQ(copy.list->speed, -7);
    EXPECT_EQ(raster_equal(copy.list, p.list), 1);
    p.list->colours[3] = 0;
    EXPECT_EQ(copy.list->colours[3], c3);
}

TEST(RasterList, ResizeGivesBlackEntriesAndKeepsTheSpeed)
{
    ListPtr p;
    p.list->position = 12345;
    p.list->speed = 3;
    p.list->colours[0] = 0xffffff;
    raster_resize(p.list, 480);
    EXPECT_EQ(p.list->count, 480);
    // Resize resets position but keeps speed; entry 0, white before, is black again.
    EXPECT_EQ(p.list->position, 0);
    EXPECT_EQ(p.list->speed, 3);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ(p.list->colours[i], 0u) << i;
}

TEST(RasterList, SaveAndLoadTouchOnlyTheFile)
{
    const std::string path = testing::TempDir() + "raster_save_test";
    std::remove(path.c_str());
    struct stat st;

    ListPtr empty;
    raster_resize(empty.list, 0);
    EXPECT_EQ(raster_save(empty.list, path.c_str()), 0);
    // The empty list is refused before any file is opened, so the removed path still does not
    // exist.
    EXPECT_NE(stat(path.c_str(), &st), 0);

    // The left-over text shows that a save truncates an existing file to nothing.
    FILE *f = std::fopen(path.c_str(), "w");
    std::fputs("left over", f);
    std::fclose(f);
    ListPtr p(four_entries());
    EXPECT_EQ(raster_save(p.list, path.c_str()), 1);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);

    ListPtr loaded(raster_load(path.c_str()));
    ASSERT_NE(loaded.list, nullptr);
    EXPECT_EQ(loaded.list->count, 0);
    // A loaded list has count 0 yet a one-entry array, so it counts as having colours.
    EXPECT_NE(loaded.list->colours, nullptr);
    EXPECT_EQ(loaded.list->position, 0);
    EXPECT_EQ(loaded.list->speed, 65536);

    std::remove(path.c_str());
    EXPECT_EQ(raster_load(path.c_str()), nullptr);
    // The base path was just removed, so no subdirectory of it can be opened.
    EXPECT_EQ(raster_save(p.list, (path + "/no/such/dir").c_str()), 0);
}

TEST(RasterList, RefusedCallsReportOnceAndChangeNothing)
{
    ListPtr p(four_entries());
    p.list->position = 65536;
    p.list->speed = 65536;
    ListPtr empty;
    raster_resize(empty.list, 0);
    // Position 0, speed 65536, count 4 and no colours: calls that need colours must refuse it.
    RasterList bare = {0, 65536, 4, nullptr};
    ImagePtr img(3, 6, 0x123456);
    Image no_pixels = {3, 6, nullptr};
    RasterList *none = nullptr;

    struct Case {
        const char *name;
        std::function<void()> call;
    };
    RasterList *l = p.list, *e = empty.list, *b = &bare;
    Image *i = img.img, *n = &no_pixels;
    const Case cases[] = {
        {"destroy null", [] { raster_destroy(nullptr); }},
        {"destroy pointer to null", [&] { raster_destroy(&none); }},
        {"resize null", [] { raster_resize(nullptr, 4); }},
        {"resize negative", [&] { raster_resize(l, -1); }},
        {"resize past the fixed-point range", [&] { raster_resize(l, 32768); }},
        {"clear null", [] { raster_clear(nullptr); }},
        {"clear without colours", [&] { raster_clear(b); }},
        {"scroll null", [] { raster_scroll(nullptr); }},
        {"scroll without colours", [&] { raster_scroll(b); }},
        {"scroll empty", [&] { raster_scroll(e); }},
        {"blur radius 0", [&] { raster_blur(l, 0); }},
        {"blur radius -1", [&] { raster_blur(l, -1); }},
        {"blur empty", [&] { raster_blur(e, 1); }},
        {"draw null list", [&] { raster_draw(nullptr, i); }},
        {"draw null target", [&] { raster_draw(l, nullptr); }},
        {"draw without colours", [&] { raster_draw(b, i); }},
        {"draw on no pixels", [&] { raster_draw(l, n); }},
        {"draw empty", [&] { raster_draw(e, i); }},
        {"blend null target", [&] { raster_draw_blend(l, nullptr, 128); }},
        {"blend empty", [&] { raster_draw_blend(e, i, 128); }},
        {"equal null", [&] { EXPECT_EQ(raster_equal(l, nullptr), 0); }},
        {"clone null", [] { EXPECT_EQ(raster_clone(nullptr), nullptr); }},
        {"save null path", [&] { EXPECT_EQ(raster_save(l, nullptr), 0); }},
        {"save without colours", [&] { EXPECT_EQ(raster_save(b, "unused"), 0); }},
        {"load null path", [] { EXPECT_EQ(raster_load(nullptr), nullptr); }},
    };
    raster_verbose = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reason_clear();
        testing::internal::CaptureStdout();
        c.call();
        // Each case must print exactly one "RASTER error" line and leave a reason starting with
        // "raster_". Clearing the reason first keeps one left by an earlier case from passing.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "RASTER error\n");
        EXPECT_EQ(std::string(reason_get()).rfind("raster_", 0), 0u) << reason_get();
        // Whatever was refused, the four-entry list, the empty list, bare and the image stay
        // unchanged.
        EXPECT_EQ(p.list->count, 4);
        EXPECT_EQ(p.list->position, 65536);
        EXPECT_EQ(p.list->colours[0], c0);
        EXPECT_EQ(p.list->colours[1], c1);
        EXPECT_EQ(empty.list->position, 0);
        EXPECT_EQ(bare.position, 0);
        expect_rows(img.img, std::vector<uint32_t>(6, 0x123456));
    }
    raster_verbose = 0;
}
