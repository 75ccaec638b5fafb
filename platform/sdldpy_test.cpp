/*
 * Exercises the SDL display module through its public calls and globals, under SDL's dummy video
 * driver, whose window the tests expect to be an 8-bit paletted 256 x 256 surface. The fixture
 * opens a display before each test. After each test it puts the real window surface back and
 * resets the shared settings, because the open display and every setting live in globals that
 * outlast a test. Most tests put a TestSurface over guard-filled memory where the window surface
 * is, present a patterned frame, then check each written pixel and that every padding and tail
 * byte still holds the guard. Settings read only when a window opens (scale, full screen, sink)
 * are changed before a destroy and a fresh create or a mode set.
 */
#include "reason.h"
#include "sdldpy.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Every byte of a TestSurface's memory starts as this value, so any byte that differs after a
// present was written by it.
constexpr uint8_t guard = 0xAB;

// Reads a surface pixel back as 0xRRGGBB, whatever the surface's format.
uint32_t rgb_at(SDL_Surface *s, int x, int y)
{
    // The address comes from the row pitch and the format's bytes per pixel, so padded rows are
    // read correctly.
    const uint8_t *p =
        static_cast<uint8_t *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    uint32_t v = 0;
    switch (s->format->BytesPerPixel) {
    case 1:
        v = p[0];
        break;
    case 2:
        v = *reinterpret_cast<const uint16_t *>(p);
        break;
    case 3:
        // Three-byte pixels are assembled low byte first, the order Converter writes them in on a
        // little-endian machine.
        v = p[0] | p[1] << 8 | p[2] << 16;
        break;
    default:
        v = *reinterpret_cast<const uint32_t *>(p);
    }
    uint8_t r, g, b;
    // SDL_GetRGB decodes through the surface's format, so on an 8-bit paletted surface it returns
    // the palette entry's colour, not the index; formats with under 8 bits a channel need not give
    // back the exact colour written.
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

// A surface over test-owned memory: rows of `pitch` bytes, then a guard tail,
// every byte preset so that stray writes show.
struct TestSurface {
    std::vector<uint8_t> memory;
    SDL_Surface *surface = nullptr;
    // The buffer is pitch x h bytes plus a 64-byte tail, so a write past the last row lands in
    // guard bytes that tail_intact checks.
    TestSurface(int w, int h, int bpp, int pitch, uint32_t rmask, uint32_t gmask, uint32_t bmask)
        : memory(static_cast<size_t>(pitch) * h + 64, guard)
    {
        surface = SDL_CreateRGBSurfaceFrom(memory.data(), w, h, bpp, pitch, rmask, gmask, bmask, 0);
    }
    ~TestSurface()
    {
        // The destructor body runs before the vector member is destroyed, so the surface is freed
        // while its memory still exists.
        SDL_FreeSurface(surface);
    }
    // With from = 0 the whole buffer is checked, which proves a present wrote nothing at all.
    bool tail_intact(size_t from) const
    {
        for (size_t i = from; i < memory.size(); ++i)
            if (memory[i] != guard)
                return false;
        return true;
    }
};

// A frame with a different colour in every pixel, so a misplaced row shows.
Image *pattern_frame(int w, int h)
{
    Image *img = img_create();
    img_resize(img, w, h);
    // Pixel (3, 2) is 0x020317, since 3 x 7 + 2 = 23 = 0x17; within 256 x 256, red and green alone
    // tell every pixel apart.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->pixels[y * w + x] = static_cast<uint32_t>(y) << 16 |
                                     static_cast<uint32_t>(x) << 8 |
                                     static_cast<uint32_t>((x * 7 + y) & 0xFF);
    return img;
}

class SdldpyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        display = sdldpy_create();
        ASSERT_NE(display, nullptr);
        ASSERT_NE(sdldpy_surface, nullptr);
        // Kept so that tests which put their own surface in place, or reopen the window, can give
        // the display its window back.
        window = sdldpy_surface;
    }
    void TearDown() override
    {
        // This must come before the destroy: a TestSurface is freed when its test ends, and
        // sdldpy_destroy frees whatever sdldpy_surface points at, so leaving it there would free
        // it a second time.
        sdldpy_surface = window; // tests may have put their own surface in its place
        // These are globals read by later tests and later window openings.
        sdldpy_verbose = 0;
        sdldpy_dump_frames = 0;
        sdldpy_scale = 1;
        sdldpy_fullscreen = 0;
        if (sdldpy_display)
            sdldpy_destroy(&sdldpy_display);
    }
    // Puts a test surface where the window surface is, as a mode set would.
    void use(SDL_Surface *s)
    {
        // Only the pointer changes: the placement and the enlarged-row buffer stay as the last
        // opened window made them, so presents write with that window's factor.
        sdldpy_surface = s;
    }

    Display *display = nullptr;
    SDL_Surface *window = nullptr;
};

TEST_F(SdldpyTest, CreateOpensTheWindowOnceAndIdentifiesIt)
{
    EXPECT_EQ(display, sdldpy_display);
    EXPECT_EQ(display->width, 256);
    EXPECT_EQ(display->height, 256);
    EXPECT_EQ(display->depth, window->format->BitsPerPixel);
    // 0x10000005 is SDL_HWSURFACE (0x1) | SDL_ASYNCBLIT (0x4) | SDL_ANYFORMAT (0x10000000).
    EXPECT_EQ(sdldpy_video_flags, 0x10000005u);

    // A second create returns the open record and leaves everything as it was.
    sdldpy_dump_frames = 1;
    // The second create returns before the line that resets sdldpy_dump_frames, so the 1 set just
    // before survives.
    EXPECT_EQ(sdldpy_create(), display);
    EXPECT_EQ(sdldpy_surface, window);
    EXPECT_EQ(sdldpy_dump_frames, 1);

    // Same field values as the open display at another address: identity is by pointer, so every
    // check below refuses it.
    Display other{256, 256, 32};
    EXPECT_EQ(sdldpy_check(display), display);
    EXPECT_EQ(sdldpy_check(&other), nullptr);
    EXPECT_EQ(sdldpy_check(nullptr), nullptr);
    EXPECT_EQ(sdldpy_same(display, display), 1);
    EXPECT_EQ(sdldpy_same(display, &other), 0);
    EXPECT_EQ(sdldpy_same(&other, &other), 0);
    EXPECT_EQ(sdldpy_same(nullptr, nullptr), 0);
    ASSERT_NE(sdldpy_name(display), nullptr);
    EXPECT_STREQ(sdldpy_name(display), "");
    EXPECT_EQ(sdldpy_name(&other), nullptr);
}

TEST_F(SdldpyTest, DestroyClosesAndAllowsAFreshCreate)
{
    Display *copy = display;
    Display *stranger = nullptr;
    sdldpy_destroy(&stranger); // refused, nothing happens
    sdldpy_destroy(&display);
    EXPECT_EQ(display, nullptr);
    EXPECT_EQ(sdldpy_display, nullptr);
    EXPECT_EQ(sdldpy_surface, nullptr);
    // copy no longer points at a live record; it is only compared by address, and with no display
    // open the check refuses it.
    EXPECT_EQ(sdldpy_check(copy), nullptr);
    sdldpy_destroy(&display); // a second destroy only reports
    sdldpy_destroy(nullptr);

    // The destroy cleared sdldpy_display, which is what lets this create open a window instead of
    // returning an old record.
    display = sdldpy_create();
    ASSERT_NE(display, nullptr);
    window = sdldpy_surface;
    EXPECT_NE(window, nullptr);
}

TEST_F(SdldpyTest, SetModeReopensAtTheGivenSizeAndRefusesNegativeSizes)
{
    // With sdldpy_scale 1 the surface is exactly the frame's 64 pixels wide, and the returned
    // value is the surface's bits per pixel, the same value stored as depth.
    EXPECT_EQ(sdldpy_set_mode(display, 64, 32), display->depth);
    EXPECT_EQ(display->width, 64);
    EXPECT_EQ(display->height, 32);
    EXPECT_EQ(sdldpy_surface->w, 64);

    const Display before = *display;
    SDL_Surface *surface = sdldpy_surface;
    // Negative sizes are refused before open_window runs, so the 64 x 32 window stays open and the
    // record keeps its size.
    for (auto [w, h] : {std::pair{-1, 10}, std::pair{10, -1}}) {
        EXPECT_EQ(sdldpy_set_mode(display, w, h), 0);
        EXPECT_EQ(display->width, before.width);
        EXPECT_EQ(display->height, before.height);
        EXPECT_EQ(sdldpy_surface, surface);
    }
    EXPECT_EQ(sdldpy_set_mode(nullptr, 256, 256), 0);
    sdldpy_set_mode(display, 256, 256);
    window = sdldpy_surface;
}

TEST_F(SdldpyTest, PresentCopiesRowsAndStaysInsideTheSurface)
{
    struct Case {
        const char *what;
        int w, h, pitch;
    };
    // In the last case draw_frame clips to 100 x 3, and the frame's other rows and columns are
    // dropped.
    const Case cases[] = {
        {"rows exactly a frame wide", 256, 256, 1024},
        {"rows longer than the frame's", 256, 256, 1040},
        {"a surface smaller than the frame", 100, 3, 400},
    };
    Image *frame = pattern_frame(256, 256);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestSurface ts(c.w, c.h, 32, c.pitch, 0xFF0000, 0xFF00, 0xFF);
        use(ts.surface);
        sdldpy_present(display, frame);
        for (int y = 0; y < c.h; ++y) {
            const uint8_t *row = ts.memory.data() + static_cast<size_t>(y) * c.pitch;
            // Surface row y, starting at y x pitch, must match frame row y byte for byte over the
            // surface's own width.
            ASSERT_EQ(std::memcmp(row, frame->pixels + y * 256, c.w * 4u), 0) << "row " << y;
            for (int i = c.w * 4; i < c.pitch; ++i)
                ASSERT_EQ(row[i], guard) << "row " << y << " padding byte " << i;
        }
        EXPECT_TRUE(ts.tail_intact(static_cast<size_t>(c.pitch) * c.h));
    }
    img_free(&frame);
}

TEST_F(SdldpyTest, PresentConvertsSurfacesOfOtherFormats)
{
    struct Case {
        const char *what;
        int bpp, pitch;
        uint32_t rmask, gmask, bmask;
        uint32_t colour, expected_raw; // raw bytes of pixel (1, 0), low byte first
    };
    // Worked: red 0xFF keeps its top 5 bits, 31, shifted by 11 to 0xF800; blue becomes 0x1F; in
    // the swapped 32-bit order red goes to the low byte, so 0x123456 becomes 0x12 | 0x34 << 8 |
    // 0x56 << 16 = 0x563412.
    const Case cases[] = {
        {"16-bit 565", 16, 512, 0xF800, 0x07E0, 0x001F, 0xFF0000, 0xF800},
        {"16-bit 565 blue", 16, 512, 0xF800, 0x07E0, 0x001F, 0x0000FF, 0x001F},
        {"24-bit", 24, 768, 0xFF0000, 0xFF00, 0xFF, 0x123456, 0x123456},
        {"32-bit in the other byte order", 32, 1024, 0xFF, 0xFF00, 0xFF0000, 0x123456, 0x563412},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image *frame = pattern_frame(256, 256);
        frame->pixels[1] = c.colour;
        TestSurface ts(256, 256, c.bpp, c.pitch, c.rmask, c.gmask, c.bmask);
        use(ts.surface);
        sdldpy_present(display, frame);
        // Pixel (1, 0) starts one pixel's bytes into row 0; its bytes are read back low first.
        const uint8_t *p = ts.memory.data() + (c.bpp / 8);
        uint32_t raw = 0;
        for (int i = 0; i < c.bpp / 8; ++i)
            raw |= static_cast<uint32_t>(p[i]) << (8 * i);
        EXPECT_EQ(raw, c.expected_raw);
        // The 16-bit cases drop low bits, so only 24- and 32-bit surfaces give back the frame's
        // colour exactly; frame pixel (200, 255) is 0xFFC877.
        if (c.bpp >= 24) { // lossless: every pixel reads back
            EXPECT_EQ(rgb_at(ts.surface, 200, 255), frame->pixels[255 * 256 + 200]);
        }
        EXPECT_TRUE(ts.tail_intact(static_cast<size_t>(c.pitch) * 256));
        img_free(&frame);
    }
}

// Opens the display again as the settings now say.
Display *reopen(Display *&display, SDL_Surface *&window)
{
    // Scale, full screen and sink are read only when a window opens, so they take effect through a
    // destroy and a new create; window is updated so TearDown restores the new surface.
    sdldpy_destroy(&display);
    display = sdldpy_create();
    window = sdldpy_surface;
    return display;
}

TEST_F(SdldpyTest, ScaledWindowShowsEachFramePixelAsABlock)
{
    Image *frame = pattern_frame(256, 256);
    for (int scale : {2, 3, 8}) {
        SCOPED_TRACE(scale);
        sdldpy_scale = scale;
        ASSERT_NE(reopen(display, window), nullptr);
        // The frame keeps its size; the window is the enlarged picture.
        EXPECT_EQ(display->width, 256);
        EXPECT_EQ(display->height, 256);
        // sdldpy_zoom reports the factor actually used, which here equals the one asked for.
        EXPECT_EQ(sdldpy_zoom, scale);
        ASSERT_EQ(window->w, 256 * scale);
        ASSERT_EQ(window->h, 256 * scale);

        // The dummy driver's paletted window, through the conversion.
        sdldpy_present(display, frame);
        // The expected index is the frame pixel's 3-3-2 quantised colour, which Converter writes
        // directly when the palette is in that order; 0xFFFFF8 gives 0xE0 | 0x1C | 0x03 = 0xFF.
        const auto *shown = static_cast<const uint8_t *>(window->pixels);
        for (int y = 0; y < window->h; ++y)
            for (int x = 0; x < window->w; ++x) {
                // Window pixel (x, y) shows frame pixel (x / scale, y / scale); with scale 3,
                // window pixel (5, 7) shows frame pixel (1, 2).
                const uint32_t p = frame->pixels[(y / scale) * 256 + x / scale];
                const auto quantised = static_cast<uint8_t>(((p >> 16) & 0xE0) |
                                                            ((p >> 11) & 0x1C) | ((p >> 6) & 0x03));
                ASSERT_EQ(shown[y * window->pitch + x], quantised) << x << ", " << y;
            }

        // A frame-format surface with padded rows, written directly.
        const int side = 256 * scale, pitch = side * 4 + 12;
        // This surface has the frame's own word layout, so it takes the widened rows directly,
        // without conversion; its 12 padding bytes per row must stay guard.
        TestSurface ts(side, side, 32, pitch, 0xFF0000, 0xFF00, 0xFF);
        use(ts.surface);
        sdldpy_present(display, frame);
        for (int y = 0; y < side; ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(ts.memory.data() + y * pitch);
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(row[x], frame->pixels[(y / scale) * 256 + x / scale]) << x << ", " << y;
            for (int i = side * 4; i < pitch; ++i)
                ASSERT_EQ(ts.memory[y * pitch + i], guard) << "row " << y << " padding " << i;
        }
        EXPECT_TRUE(ts.tail_intact(static_cast<size_t>(pitch) * side));
        // Restored before ts is destroyed at the end of this pass, so the next reopen's close does
        // not free a surface that no longer exists.
        use(window);
    }
    img_free(&frame);
}

TEST_F(SdldpyTest, PresentFillsOnlyTheCornerASurfaceOfAnotherSizeSharesWithTheFrame)
{
    struct Case {
        const char *what;
        int w, h, bpp, pitch;
        uint32_t rmask, gmask, bmask;
    };
    // A larger surface gets only the frame's 256 x 256 corner; its rows 256 to 279, and its bytes
    // past 256 pixels, stay guard.
    const Case cases[] = {
        {"32-bit, smaller", 200, 100, 32, 808, 0xFF0000, 0xFF00, 0xFF},
        {"32-bit, larger", 300, 280, 32, 1200, 0xFF0000, 0xFF00, 0xFF},
        {"converted, smaller", 200, 100, 16, 404, 0xF800, 0x07E0, 0x001F},
        {"converted, larger", 300, 280, 16, 600, 0xF800, 0x07E0, 0x001F},
    };
    Image *frame = pattern_frame(256, 256);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestSurface ts(c.w, c.h, c.bpp, c.pitch, c.rmask, c.gmask, c.bmask);
        use(ts.surface);
        sdldpy_present(display, frame);
        const int bytes = c.bpp / 8;
        const int w = std::min(c.w, 256), h = std::min(c.h, 256);
        for (int y = 0; y < c.h; ++y) {
            const uint8_t *row = ts.memory.data() + static_cast<size_t>(y) * c.pitch;
            // Rows below the frame's last row get nothing, so their whole pitch must still be
            // guard.
            const int shown = y < h ? w : 0;
            for (int x = 0; x < shown; ++x) {
                const uint32_t p = frame->pixels[y * 256 + x];
                // SDL_MapRGB gives the raw value the surface's format expects for the colour, the
                // reference for both the 32-bit and the converted 16-bit cases.
                const uint32_t wanted =
                    SDL_MapRGB(ts.surface->format, static_cast<uint8_t>(p >> 16),
                               static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
                uint32_t raw = 0;
                std::memcpy(&raw, row + x * bytes, bytes);
                ASSERT_EQ(raw, wanted) << "pixel " << x << ", " << y;
            }
            for (int i = shown * bytes; i < c.pitch; ++i)
                ASSERT_EQ(row[i], guard) << "row " << y << " byte " << i;
        }
        EXPECT_TRUE(ts.tail_intact(static_cast<size_t>(c.pitch) * c.h));
    }
    img_free(&frame);
}

TEST_F(SdldpyTest, ScaledPresentStopsAtTheSurfaceEdgeInsideABlock)
{
    // 100 is not a multiple of 3: the last block of each row is cut after one pixel,
    // and the last block of rows after one row.
    sdldpy_scale = 3;
    // Worked: with factor 3 and width 100, widen writes 33 whole blocks (99 pixels), then pixel 99
    // from frame column 33; of 7 rows, frame rows 0 and 1 fill 6, and frame row 2 gets only min(3,
    // 7 - 6) = 1.
    ASSERT_NE(reopen(display, window), nullptr);
    Image *frame = pattern_frame(256, 256);
    // The 32-bit case widens straight into the surface; the 24-bit case widens into the
    // enlarged-row buffer made when the window opened, then converts from there.
    for (int bpp : {32, 24}) {
        SCOPED_TRACE(bpp);
        const int w = 100, h = 7, pitch = w * bpp / 8 + 4;
        TestSurface ts(w, h, bpp, pitch, 0xFF0000, 0xFF00, 0xFF);
        use(ts.surface);
        sdldpy_present(display, frame);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(rgb_at(ts.surface, x, y), frame->pixels[(y / 3) * 256 + x / 3])
                    << x << ", " << y;
        for (int y = 0; y < h; ++y)
            for (int i = w * bpp / 8; i < pitch; ++i)
                ASSERT_EQ(ts.memory[y * pitch + i], guard) << "row " << y << " padding " << i;
        EXPECT_TRUE(ts.tail_intact(static_cast<size_t>(pitch) * h));
    }
    use(window);
    img_free(&frame);
}

TEST_F(SdldpyTest, ScaleOutsideOneToEightOpensTheFrameSizedWindow)
{
    // Outside 1 to 8 the scale is reported and 1 is used.
    for (int scale : {0, -1, 9}) {
        SCOPED_TRACE(scale);
        sdldpy_scale = scale;
        ASSERT_NE(reopen(display, window), nullptr);
        EXPECT_EQ(window->w, 256);
        EXPECT_EQ(sdldpy_zoom, 1);
    }
}

TEST_F(SdldpyTest, FullScreenCentresTheLargestFactorThatFitsOnBlack)
{
    // The dummy driver's full screen keeps the current mode's size, 256 x 256.
    sdldpy_fullscreen = 1;
    sdldpy_scale = 2;
    ASSERT_NE(reopen(display, window), nullptr);
    EXPECT_TRUE(window->flags & SDL_FULLSCREEN);
    ASSERT_EQ(window->w, 256);
    EXPECT_EQ(sdldpy_zoom, 1); // 2 was allowed, 1 fits
    // The hidden pointer is SDL state that outlives the test, hence the re-enable at the end.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // A 100 x 60 frame: 2 fits (3 would too across, not down), centred with
    // borders of 28 and 68 pixels.
    sdldpy_scale = 3;
    // fit = min(256 / 100, 256 / 60) = min(2, 4) = 2 and factor = min(3, 2) = 2; the return value
    // is the surface's bits per pixel.
    ASSERT_EQ(sdldpy_set_mode(display, 100, 60), 8);
    window = sdldpy_surface;
    EXPECT_EQ(sdldpy_zoom, 2);
    Image *frame = img_create();
    img_resize(frame, 100, 60);
    for (int i = 0; i < 100 * 60; ++i)
        frame->pixels[i] = 0xFFFFFF;
    const auto *shown = static_cast<const uint8_t *>(window->pixels);
    // Opening full screen fills the whole surface with black, including the parts no present
    // covers.
    for (int i = 0; i < window->pitch * window->h; ++i)
        ASSERT_EQ(shown[i], SDL_MapRGB(window->format, 0, 0, 0)) << "byte " << i << " not black";
    // Presents leave the borders to themselves.
    std::memset(window->pixels, 0x55, static_cast<size_t>(window->pitch) * window->h);
    sdldpy_present(display, frame);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The 200 x 120 picture spans 28 to 28 + 200 = 228 across and 68 to 68 + 120 = 188
            // down; white quantises to index 0xFF.
            const bool inside = x >= 28 && x < 228 && y >= 68 && y < 188;
            ASSERT_EQ(shown[y * window->pitch + x], inside ? 0xFF : 0x55) << x << ", " << y;
        }
    img_free(&frame);
    SDL_ShowCursor(SDL_ENABLE);
}

TEST_F(SdldpyTest, PresentToThePalettedWindowOfTheDummyDriverShowsTheFrame)
{
    // SDL's dummy driver gives an 8-bit surface of 256-byte rows: a 256 KiB
    // copy would run far past it.
    ASSERT_EQ(window->format->BitsPerPixel, 8);
    ASSERT_EQ(window->pitch, 256);
    Image *frame = img_create();
    img_resize(frame, 256, 256);
    frame->pixels[255 * 256 + 255] = 0xFFFFFF; // the last pixel
    frame->pixels[7 * 256 + 3] = 0xFF0000;
    frame->pixels[7 * 256 + 4] = 0x00FF00;
    frame->pixels[7 * 256 + 5] = 0x0000FF;
    sdldpy_present(display, frame);
    // Pure white, red, green and blue read back at full intensity, and their neighbours stay
    // black, so neither the row offsets nor the last pixel are off.
    EXPECT_EQ(rgb_at(window, 255, 255), 0xFFFFFFu);
    EXPECT_EQ(rgb_at(window, 254, 255), 0u);
    EXPECT_EQ(rgb_at(window, 3, 7), 0xFF0000u);
    EXPECT_EQ(rgb_at(window, 4, 7), 0x00FF00u);
    EXPECT_EQ(rgb_at(window, 5, 7), 0x0000FFu);
    EXPECT_EQ(rgb_at(window, 0, 0), 0u);
    img_free(&frame);
}

TEST_F(SdldpyTest, PresentFollowsAChangeOfThePalette)
{
    ASSERT_EQ(window->format->BitsPerPixel, 8);
    Image *frame = img_create();
    img_resize(frame, 256, 256);
    frame->pixels[7 * 256 + 3] = 0xFF0000;
    frame->pixels[7 * 256 + 4] = 0x00FF00;
    sdldpy_present(display, frame);
    ASSERT_EQ(rgb_at(window, 3, 7), 0xFF0000u);
    // The same colours in reverse order: every colour now sits at another index.
    SDL_Color reversed[256];
    for (int i = 0; i < 256; ++i)
        reversed[i] = window->format->palette->colors[255 - i];
    // SDL_SetColors returns 1 when every colour was set. The palette no longer matches the one the
    // cached map was made for, so the next present rebuilds the map and finds it is no longer the
    // identity.
    ASSERT_EQ(SDL_SetColors(window, reversed, 0, 256), 1);
    sdldpy_present(display, frame);
    // With the old map, index 0xE0 would now hold another colour, and red would not read back.
    EXPECT_EQ(rgb_at(window, 3, 7), 0xFF0000u);
    EXPECT_EQ(rgb_at(window, 4, 7), 0x00FF00u);
    EXPECT_EQ(rgb_at(window, 0, 0), 0u);
    img_free(&frame);
}

TEST_F(SdldpyTest, UnfitFramesAndMissingSurfacesTouchNothing)
{
    TestSurface ts(256, 256, 32, 1024, 0xFF0000, 0xFF00, 0xFF);
    use(ts.surface);
    // With verbose on, each refused call prints the error line once, so the captured output counts
    // the refusals.
    sdldpy_verbose = 1;
    const std::pair<int, int> sizes[] = {{255, 256}, {257, 256}, {256, 255}, {256, 257}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Image *frame = pattern_frame(w, h);
        for (void (*present)(Display *, Image *) : {sdldpy_present, sdldpy_present_swap}) {
            testing::internal::CaptureStdout();
            present(display, frame);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "SDLDPY error\n");
            // present and present_swap refuse through the same size check, whose reason contains
            // this text.
            EXPECT_NE(std::string(reason_get()).find(": the image is "), std::string::npos)
                << reason_get();
        }
        EXPECT_TRUE(ts.tail_intact(0));
        img_free(&frame);
    }

    Image *frame = pattern_frame(256, 256);
    Display stranger = *display;
    testing::internal::CaptureStdout();
    sdldpy_present(&stranger, frame);
    sdldpy_present(nullptr, frame);
    sdldpy_present(display, nullptr);
    // Three refusals: a record at another address, no display, and no image.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SDLDPY error\nSDLDPY error\nSDLDPY error\n");
    EXPECT_TRUE(ts.tail_intact(0));

    // A failed mode set leaves no surface: the presents must not reach for one.
    use(nullptr);
    testing::internal::CaptureStdout();
    // The swap passes the frame check, then finds no surface and falls back to put_frame, which
    // reports under the swap's own name.
    sdldpy_present_swap(display, frame);
    EXPECT_STREQ(reason_get(), "sdldpy_present_swap: no window is open");
    sdldpy_present(display, frame);
    sdldpy_present_swap(display, frame);
    sdldpy_present_blit(display, frame);
    // Four refusals; the blit finds the missing surface in its own first check.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "SDLDPY error\nSDLDPY error\nSDLDPY error\nSDLDPY error\n");
    img_free(&frame);
}

TEST_F(SdldpyTest, TheTitleIsSetAtOnceAndKeptForLaterWindows)
{
    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    // A fresh display starts with this title, so every test must leave sdldpy_title as "KELP6000".
    EXPECT_STREQ(title, "KELP6000");
    sdldpy_set_title("My effect");
    SDL_WM_GetCaption(&title, nullptr);
    EXPECT_STREQ(title, "My effect");
    // The mode set reopens the window, and open_window puts the kept title on it.
    ASSERT_GT(sdldpy_set_mode(display, 64, 32), 0);
    SDL_WM_GetCaption(&title, nullptr);
    EXPECT_STREQ(title, "My effect");
    // A long title is cut; a null one is refused and changes nothing.
    const std::string long_title(100, 'x');
    sdldpy_set_title(long_title.c_str());
    // 63 bytes and the terminating zero fill the 64-byte buffer.
    EXPECT_EQ(std::string(sdldpy_title), long_title.substr(0, 63));
    sdldpy_set_title(nullptr);
    EXPECT_STREQ(reason_get(), "sdldpy_set_title: no title");
    EXPECT_EQ(std::string(sdldpy_title), long_title.substr(0, 63));
    sdldpy_set_title("KELP6000");
}

#ifndef _WIN32 // symbolic links, which Windows' C library cannot make
TEST_F(SdldpyTest, DumpWritesNumberedFramesFromOne)
{
    Image *frame = pattern_frame(256, 256);
    // A link planted in the second frame's name: followed, it would overwrite its target.
    std::FILE *victim = std::fopen("dump-victim.txt", "w");
    ASSERT_NE(victim, nullptr);
    std::fputs("keep me\n", victim);
    std::fclose(victim);
    // The link sits under the second frame's name and points at the 8-byte "keep me\n" file.
    ASSERT_EQ(symlink("dump-victim.txt", "frame-00002.ppm"), 0);
    // The count is a global and may hold earlier frames; names are numbered from count + 1.
    sdldpy_dump_count = 0;
    sdldpy_dump_frames = 1;
    for (int i = 0; i < 3; ++i)
        sdldpy_present(display, frame);
    // The count rises even for the frame whose name existed; %05d is a minimum width, so 100000
    // gives six digits, still within the 32-byte name.
    sdldpy_dump_count = 99999;
    sdldpy_present(display, frame);
    EXPECT_STREQ(sdldpy_dump_name, "frame-100000.ppm");
    for (const char *name : {"frame-00001.ppm", "frame-00003.ppm", "frame-100000.ppm"}) {
        struct stat st {
        };
        EXPECT_EQ(lstat(name, &st), 0) << name;
        // 196623 is 256 x 256 x 3 = 196608 pixel bytes plus 15 more.
        EXPECT_EQ(st.st_size, 196623) << name;
        unlink(name);
    }
    struct stat st {
    };
    EXPECT_EQ(lstat("frame-00002.ppm", &st), 0);
    // lstat looks at the link itself, which is still a link; stat below follows it to its target.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(stat("dump-victim.txt", &st), 0);
    EXPECT_EQ(st.st_size, 8) << "the link's target was written";
    unlink("frame-00002.ppm");
    unlink("dump-victim.txt");
    EXPECT_EQ(sdldpy_dump_count, 100000);
    img_free(&frame);
}
#endif

TEST_F(SdldpyTest, SwapLendsTheFrameOnlyToASurfaceOfTheSameLayout)
{
    Image *frame = pattern_frame(256, 256);
    {
        // Pitch 1024 is exactly 256 x 4 bytes, the frame's layout, so the swap points the surface
        // at the frame's buffer for the show and then back.
        TestSurface ts(256, 256, 32, 1024, 0xFF0000, 0xFF00, 0xFF);
        use(ts.surface);
        sdldpy_present_swap(display, frame);
        EXPECT_EQ(ts.surface->pixels, ts.memory.data()); // given back
        EXPECT_TRUE(ts.tail_intact(0));                  // and nothing copied
    }
    {
        // Pitch 1040 is not 256 x 4, so the swap copies through put_frame instead; byte 1024 is
        // row 0's first padding byte.
        TestSurface ts(256, 256, 32, 1040, 0xFF0000, 0xFF00, 0xFF);
        use(ts.surface);
        sdldpy_present_swap(display, frame);
        EXPECT_EQ(rgb_at(ts.surface, 3, 200), frame->pixels[200 * 256 + 3]);
        EXPECT_EQ(ts.memory[1024], guard);
        EXPECT_TRUE(ts.tail_intact(1040u * 256));
    }
    img_free(&frame);
}

TEST_F(SdldpyTest, BlitShowsTheTopLeftOfAnyImageRowByRow)
{
    // This path converts through SDL's display format, whose 32-to-8-bit blit
    // is broken in SDL 1.2 on Debian; a 32-bit window keeps the test on the
    // path's own logic.
    SDL_Surface *deep_window = SDL_SetVideoMode(256, 256, 32, sdldpy_video_flags);
    ASSERT_NE(deep_window, nullptr);
    // Wider than the window: row 1 of the window must come from row 1 of the
    // image, not from where a window-wide row would end.
    Image *big = img_create();
    // The view's pitch is 300 x 4, so view row 1 starts at image pixel 300, which this white pixel
    // marks.
    img_resize(big, 300, 280);
    big->pixels[1 * 300 + 0] = 0xFFFFFF;
    // Column 260 lies past the 256 columns the view takes, clipped to the display's width.
    big->pixels[0 * 300 + 260] = 0xFFFFFF; // outside the window: not shown
    TestSurface ts(256, 256, 32, 1024, 0xFF0000, 0xFF00, 0xFF);
    use(ts.surface);
    sdldpy_present_blit(display, big);
    EXPECT_EQ(rgb_at(ts.surface, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(rgb_at(ts.surface, 0, 0), 0u);
    EXPECT_EQ(rgb_at(ts.surface, 255, 0), 0u);
    EXPECT_TRUE(ts.tail_intact(1024u * 256));

    // Smaller: only its own corner changes.
    Image *small = img_create();
    img_resize(small, 2, 2);
    small->pixels[3] = 0xFFFFFF;
    std::fill(ts.memory.begin(), ts.memory.end(), guard);
    sdldpy_present_blit(display, small);
    EXPECT_EQ(rgb_at(ts.surface, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(rgb_at(ts.surface, 0, 0), 0u);
    // Byte 8 is pixel (2, 0) and byte 2048 starts row 2, both outside the 2 x 2 corner.
    EXPECT_EQ(ts.memory[2 * 4], guard);
    EXPECT_EQ(ts.memory[2 * 1024], guard);
    img_free(&big);
    img_free(&small);
    use(deep_window);
    sdldpy_set_mode(display, 256, 256);
    window = sdldpy_surface;
}

} // namespace

namespace
{

// What the sink was handed last, and how often.
std::vector<uint32_t> taken;
// Globals, because the sink is a plain function pointer with no context argument.
int32_t taken_width = 0, taken_height = 0, takes = 0;

void take(const uint32_t *pixels, int32_t width, int32_t height)
{
    // The pixels are valid only during the call, so they are copied.
    taken.assign(pixels, pixels + static_cast<size_t>(width) * height);
    taken_width = width;
    taken_height = height;
    ++takes;
}

// With a sink, the display is a 32-bit picture in memory, not a window: every present
// (copied, or lent by the swap) reaches the sink enlarged, colours untouched.
TEST(SdldpySink, TakesEveryPresentEnlargedInsteadOfAWindow)
{
    takes = 0;
    // The sink is read when the display opens, so it must be set before sdldpy_create.
    sdldpy_sink = take;
    sdldpy_scale = 3;
    // With a sink, full screen does not apply, and the picture is still the frame times the scale.
    sdldpy_fullscreen = 1; // no screen to fill
    Display *d = sdldpy_create();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(sdldpy_surface, nullptr);
    EXPECT_NE(sdldpy_surface, SDL_GetVideoSurface());
    EXPECT_EQ(d->width, 256);
    // With a sink the scale is used as asked, not fitted to a screen: 256 x 3 = 768.
    EXPECT_EQ(sdldpy_zoom, 3);
    Image *frame = pattern_frame(256, 256);
    sdldpy_present(d, frame);
    ASSERT_EQ(takes, 1);
    ASSERT_EQ(taken_width, 768);
    ASSERT_EQ(taken_height, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 768; ++x)
            ASSERT_EQ(taken[static_cast<size_t>(y) * 768 + x], frame->pixels[(y / 3) * 256 + x / 3])
                << x << ", " << y;
    // The 768-pixel picture does not have the frame's 256-pixel layout, so the swap copies through
    // put_frame, which still hands the picture to the sink.
    sdldpy_present_swap(d, frame);
    EXPECT_EQ(takes, 2);
    sdldpy_destroy(&d);
    img_free(&frame);
    // No fixture runs here: the globals are reset by hand after the destroy, so later displays
    // open as windows.
    sdldpy_sink = nullptr;
    sdldpy_scale = 1;
    sdldpy_fullscreen = 0;
}

} // namespace
