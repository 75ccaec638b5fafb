/*
 * Checks the image functions against exact sizes, pixels, bytes and reasons, each test building
 * small pictures with Owned and calling one function. reports() runs a call with img_verbose set,
 * counts the "IMG error" lines on captured standard output and, when there are any, checks that a
 * reason beginning with "img_" was recorded. File tests write scratch files in the working
 * directory. parse_exact and from_text_exact give the parsers heap copies of exactly the tested
 * bytes, so AddressSanitizer can catch a read past the end.
 */
#include "img.h"
#include "reason.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Declared with C linkage; the test needs only that it links and returns 1.
extern "C" int kelp_c_header_check(void);

namespace
{

using Pixels = std::vector<uint32_t>;

// An image with the given pixels, freed at the end of the scope.
struct Owned {
    // The wrapped image, possibly null; public so tests can check a constructor's result for null.
    Image *img;
    // Takes ownership of whatever pointer it is given, a null one included.
    Owned(Image *i) : img(i) {}
    // Builds a w x h black image and copies px from index 0; px should hold at most w x h pixels.
    Owned(int32_t w, int32_t h, const Pixels &px = {}) : img(img_create())
    {
        img_resize(img, w, h);
        for (size_t i = 0; i < px.size(); ++i)
            img->pixels[i] = px[i];
    }
    // Frees only a non-null image, so wrapping a refused result adds no report of its own.
    ~Owned()
    {
        if (img)
            img_free(&img);
    }
    // Copying is disabled so two Owned never free the same image.
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    Image *operator->() const
    {
        return img;
    }
    // Lets an Owned be passed wherever the library takes an Image pointer.
    operator Image *() const
    {
        return img;
    }
    Pixels pixels() const
    {
        // The size_t cast widens width x height before the pointer arithmetic.
        return Pixels(img->pixels, img->pixels + static_cast<size_t>(img->width) * img->height);
    }
};

// How many "IMG error" lines the call prints with the verbose flag set. A call
// that reports has recorded a reason naming its operation.
int reports(const std::function<void()> &call)
{
    // The reason is cleared first so that the check below sees only what this call recorded.
    reason_clear();
    testing::internal::CaptureStdout();
    img_verbose = 1;
    call();
    // The flag is cleared again at once, so output from later code in the test stays silent.
    img_verbose = 0;
    std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    // Steps by 10, the length of "IMG error\n", so overlapping matches are not possible and each
    // line counts once.
    for (size_t at = 0; (at = out.find("IMG error\n", at)) != std::string::npos; at += 10)
        ++lines;
    // Every captured byte must belong to one of the counted lines; any other output fails here.
    EXPECT_EQ(out.size(), 10u * lines) << "unexpected output: " << out;
    if (lines) {
        // Only a call that reported must have named an img_ operation in its reason.
        EXPECT_EQ(std::string(reason_get()).substr(0, 4), "img_") << reason_get();
    }
    return lines;
}

// Reads byte by byte; a file that cannot be opened gives an empty string.
std::string slurp(const char *path)
{
    std::string bytes;
    if (FILE *f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes += static_cast<char>(c);
        std::fclose(f);
    }
    return bytes;
}

// A failed open ends only this helper; the calling test continues and fails on the file's
// contents.
void spit(const char *path, const std::string &bytes)
{
    FILE *f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Parses exactly these bytes from a heap block of their own size, so that
// AddressSanitizer sees any read past the end.
Image *parse_exact(const std::string &bytes)
{
    // An empty string still gets a 1-byte block so there is a valid pointer, while the size passed
    // stays 0.
    char *copy = static_cast<char *>(std::malloc(bytes.size() ? bytes.size() : 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    Image *img = img_parse_ppm_bounded(copy, bytes.size());
    std::free(copy);
    return img;
}

// The terminator is copied too, so a scan that goes past it leaves the block.
Image *from_text_exact(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    Image *img = img_from_text(copy);
    std::free(copy);
    return img;
}

} // namespace

TEST(CHeader, CompilesAsC99AndLinks)
{
    EXPECT_EQ(kelp_c_header_check(), 1);
}

// ---- Image record ----

TEST(ImgCreate, IsSixteenBySixteenAndZero)
{
    // Refers to img.img directly because a null result must be caught before any member is read.
    Owned img(img_create());
    ASSERT_NE(img.img, nullptr);
    EXPECT_EQ(img->width, 16);
    EXPECT_EQ(img->height, 16);
    EXPECT_EQ(img.pixels(), Pixels(256, 0));
}

TEST(ImgResize, DiscardsContentAndGivesZeroPixels)
{
    Owned img(img_create());
    img_put_pixel(img, 3, 3, 0x123456);
    // 320 x 200 gives 64000 pixels, all 0 after the resize, so the earlier pixel is gone.
    img_resize(img, 320, 200);
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 200);
    EXPECT_EQ(img.pixels(), Pixels(64000, 0));
}

TEST(ImgResize, RefusesNegativeOverflowingAndOversizedSizes)
{
    struct Case {
        int32_t w, h;
    };
    // 65536 x 65536 wraps to 0 in 32 bits and 46341 x 46341 (2147488281) passes INT32_MAX, so a
    // check that multiplied in 32 bits would be fooled; 8193 x 8192 is one row above the limit.
    const Case cases[] = {
        {-1, 4}, {4, -1}, {65536, 65536}, {46341, 46341}, {INT32_MAX, 2}, {8193, 8192},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // A fresh 2 x 1 image each case, so a change by one refusal cannot hide behind the next.
        Owned img(2, 1, {7, 8});
        EXPECT_EQ(reports([&] { img_resize(img, c.w, c.h); }), 1);
        EXPECT_EQ(img->width, 2);
        EXPECT_EQ(img.pixels(), (Pixels{7, 8}));
    }
    // 8192 x 8192 is exactly IMG_MAX_PIXELS and must be accepted.
    Owned largest(img_create());
    img_resize(largest, 8192, 8192);
    EXPECT_EQ(largest->width, 8192);
    EXPECT_NE(largest->pixels, nullptr);
}

TEST(ImgFree, NullsThePointerAndReportsOnlyForNothingToFree)
{
    Image *img = img_create();
    // The first free succeeds silently and nulls the pointer; freeing that null pointer and
    // passing no pointer at all are each one refusal.
    EXPECT_EQ(reports([&] { img_free(&img); }), 0);
    EXPECT_EQ(img, nullptr);
    EXPECT_EQ(reports([&] { img_free(&img); }), 1);
    EXPECT_EQ(reports([] { img_free(nullptr); }), 1);
    testing::internal::CaptureStdout();
    img_free(nullptr); // silent while the flag is clear
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ImgPixel, OutsideReadsZeroWritesNothingAndIsNoError)
{
    Owned img(3, 2, {1, 2, 3, 4, 5, 6});
    // The extreme pair checks that no position arithmetic wraps back inside the picture.
    const int32_t outside[][2] = {{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {INT32_MIN, INT32_MAX}};
    for (const auto &p : outside) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        EXPECT_EQ(reports([&] { EXPECT_EQ(img_get_pixel(img, p[0], p[1]), 0u); }), 0);
        EXPECT_EQ(reports([&] { img_put_pixel(img, p[0], p[1], 9); }), 0);
    }
    EXPECT_EQ(img.pixels(), (Pixels{1, 2, 3, 4, 5, 6}));
    // (2, 1) of a 3-wide image is index 1 x 3 + 2 = 5, the sixth pixel.
    EXPECT_EQ(img_get_pixel(img, 2, 1), 6u);
    EXPECT_EQ(reports([] { img_get_pixel(nullptr, 0, 0); }), 1);
    EXPECT_EQ(reports([] { img_put_pixel(nullptr, 0, 0, 1); }), 1);
}

TEST(ImgCompare, SizeAndPixelsMustMatch)
{
    Owned a(img_create()), b(img_create()), row(256, 1);
    EXPECT_EQ(img_compare(a, b), 1);
    img_put_pixel(b, 15, 15, 1);
    EXPECT_EQ(img_compare(a, b), 0);
    // 16 x 16 and 256 x 1 hold the same 256 pixels; a different shape only compares unequal and is
    // no error.
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_compare(a, row), 0); }), 0); // same buffer, other shape
    Owned e1(0, 0), e2(0, 0);
    // Two empty images are equal, with no pixels to compare.
    EXPECT_EQ(img_compare(e1, e2), 1);
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_compare(a, nullptr), 0); }), 1);
}

TEST(ImgCopy, CopiesEqualSizesAndRefusesOthers)
{
    // other has the same pixel count as src but another shape, so the copy is refused and other
    // keeps its pixels.
    Owned src(2, 1, {5, 6}), dst(2, 1), other(1, 2, {1, 2});
    img_copy(src, dst);
    EXPECT_EQ(dst.pixels(), (Pixels{5, 6}));
    EXPECT_EQ(reports([&] { img_copy(src, other); }), 1);
    EXPECT_EQ(other.pixels(), (Pixels{1, 2}));
}

TEST(ImgDuplicate, CopiesSizeAndPixels)
{
    Owned src(3, 1, {0x12000001, 2, 3});
    Owned copy(img_duplicate(src));
    ASSERT_NE(copy.img, nullptr);
    EXPECT_EQ(img_compare(src, copy), 1);
    // The duplicate must own a buffer of its own, not share src's.
    EXPECT_NE(copy->pixels, src->pixels);
    EXPECT_EQ(reports([] { EXPECT_EQ(img_duplicate(nullptr), nullptr); }), 1);
}

TEST(ImgClear, WritesExactlyTheImagesPixels)
{
    // A record over a larger buffer shows any write past width x height.
    uint32_t buffer[6] = {1, 2, 3, 4, 0xaa, 0xbb};
    // The record claims only the first four elements of buffer; the last two must survive the
    // clear.
    Image img{2, 2, buffer};
    img_clear(&img);
    EXPECT_EQ(Pixels(buffer, buffer + 6), (Pixels{0, 0, 0, 0, 0xaa, 0xbb}));
    Image bare{2, 2, nullptr};
    EXPECT_EQ(reports([&] { img_clear(&bare); }), 1);
}

TEST(ImgFade, SubtractsFromEachChannelAndStopsAtZero)
{
    struct Case {
        uint32_t before;
        int amount;
        uint32_t after;
    };
    // 0x050a10 less 8 per channel: 0x05 stops at 0, 0x0a gives 0x02, 0x10 gives 0x08. 0x108 keeps
    // its low byte 8, so 0x80 becomes 0x78. Red 1 minus 2 stops at 0 without touching green.
    const Case cases[] = {
        {0x050a10, 8, 0x000208},
        {0x12000000, 0, 0x000000}, // top byte is cleared
        {0xffffff, 255, 0x000000},
        {0x808080, 0x108, 0x787878}, // only the low byte of the amount counts
        {0x010000, 2, 0x000000},     // no borrow from the neighbouring channel
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        Image *img = img_create();
        // A fresh 16 x 16 image each case; only pixel (0, 0) is set and checked.
        img_put_pixel(img, 0, 0, c.before);
        img_fade(img, c.amount);
        EXPECT_EQ(img_get_pixel(img, 0, 0), c.after);
        img_free(&img);
    }
}

TEST(ImgFade, ThirtyTwoStepsOfEightTurnAnyPixelBlack)
{
    // 32 fades of 8 take 256 from each channel, more than its largest value 255, whatever the top
    // byte held.
    Owned img(4, 1, {0xffffffff, 0xffffff, 0x80ff01, 0x010101});
    for (int i = 0; i < 32; ++i)
        img_fade(img, 8);
    EXPECT_EQ(img.pixels(), Pixels(4, 0));
}

TEST(ImgFade, EveryPixelOfALongRowFadesOnItsOwn)
{
    // 19 pixels: the image is faded in blocks of 16 and then a tail of 3.
    const Pixels pattern = {0x050a10, 0x12345678, 0xff00ff, 0x203040};
    // Each faded value is its pattern value with the top byte cleared and 8 taken from each
    // channel, e.g. 0x12345678 becomes 0x2c4e70.
    const Pixels faded = {0x000208, 0x2c4e70, 0xf700f7, 0x182838};
    Pixels before, after;
    for (size_t i = 0; i < 19; ++i) {
        before.push_back(pattern[i % 4]);
        after.push_back(faded[i % 4]);
    }
    Owned img(19, 1, before);
    img_fade(img, 8);
    EXPECT_EQ(img.pixels(), after);
}

TEST(ImgFade, WithoutBufferEveryPixelWriteReports)
{
    Image bare{3, 2, nullptr};
    // With no buffer the 3 x 2 image gives six reports, one for each pixel, while a null image is
    // refused once.
    EXPECT_EQ(reports([&] { img_fade(&bare, 1); }), 6);
    EXPECT_EQ(reports([] { img_fade(nullptr, 1); }), 1);
}

TEST(ImgWritePpm, WritesHeaderAndRgbBytes)
{
    Owned img(2, 1, {0x12345678, 1});
    ASSERT_EQ(img_write_ppm(img, "img_write.ppm"), 1);
    // The header "P6\n2 1\n255\n" is 11 bytes, then 3 bytes a pixel give 17; 0x12345678 is written
    // as 34 56 78, its top byte dropped.
    EXPECT_EQ(slurp("img_write.ppm"), std::string("P6\n2 1\n255\n\x34\x56\x78\0\0\x01", 17));
}

TEST(ImgWritePpm, RefusesWhatCannotBeWritten)
{
    Owned empty(0, 4);
    Image bare{2, 2, nullptr};
    Owned img(2, 1);
    // An image of width 0, one with no buffer, no path and a path in a missing directory are each
    // one refusal returning 0.
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_write_ppm(empty, "img_empty.ppm"), 0); }), 1);
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_write_ppm(&bare, "img_bare.ppm"), 0); }), 1);
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_write_ppm(img, nullptr), 0); }), 1);
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_write_ppm(img, "no/such/dir/x.ppm"), 0); }), 1);
    struct stat st;
    // The refused empty image must not have created its file.
    EXPECT_NE(stat("img_empty.ppm", &st), 0);
}

#ifndef _WIN32 // Linux's always-full device
TEST(ImgWritePpm, FullDeviceIsAFailureNotASuccess)
{
    Owned img(2, 1); // small enough that only the flush at close can fail
    // The writes land in the stream buffer, so the failure only shows when the file is closed; it
    // must still be 0 with one report.
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_write_ppm(img, "/dev/full"), 0); }), 1);
    struct stat st;
    // The failed write must not remove the device through its path.
    EXPECT_EQ(stat("/dev/full", &st), 0) << "a device must never be removed";
}
#endif

#ifndef _WIN32 // Windows has no file size limit to set
TEST(ImgWritePpm, RemovesTheFileWhenTheDiskFillsUp)
{
    // A file size limit makes writes fail the way a full disk does.
    rlimit old;
    // The old limit is saved so it can be restored for the rest of the run.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1000;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 64 x 64 pixels at 3 bytes each are 12288 bytes, well past the 1000-byte limit.
    Owned img(64, 64); // larger than the stream buffer: a write itself fails
    int result = -1;
    int lines = reports([&] { result = img_write_ppm(img, "img_full.ppm"); });
    // Limit and handler are restored before any check, so the tests that follow write under the
    // old limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lines, 1);
    struct stat st;
    // The partly written file must be gone after the failure.
    EXPECT_NE(stat("img_full.ppm", &st), 0);
}
#endif

TEST(ImgWritePpmNew, WritesOnlyANameThatDoesNotExist)
{
    Owned img(2, 1, {0x12345678, 1});
    // Removes any file from an earlier run so the first write finds the name free.
    unlink("img_new.ppm");
    ASSERT_EQ(img_write_ppm_new(img, "img_new.ppm"), 1);
    EXPECT_EQ(slurp("img_new.ppm"), std::string("P6\n2 1\n255\n\x34\x56\x78\0\0\x01", 17));

#ifndef _WIN32 // symbolic links, which Windows' C library cannot make
    // An earlier file, a link to someone's file and a link to nowhere: each
    // stays as it was, and nothing is created through the link.
    std::FILE *f = std::fopen("img_victim.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("keep me\n", f);
    std::fclose(f);
    unlink("img_link.ppm");
    unlink("img_dangling.ppm");
    unlink("img_nowhere.txt");
    ASSERT_EQ(symlink("img_victim.txt", "img_link.ppm"), 0);
    ASSERT_EQ(symlink("img_nowhere.txt", "img_dangling.ppm"), 0);
    for (const char *name : {"img_new.ppm", "img_link.ppm", "img_dangling.ppm"}) {
        SCOPED_TRACE(name);
        // errno is cleared so EEXIST must come from this call.
        errno = 0;
        EXPECT_EQ(reports([&] { EXPECT_EQ(img_write_ppm_new(img, name), 0); }), 1);
        EXPECT_EQ(errno, EEXIST);
    }
    // The refused second write must leave the first file's 17 bytes as they were.
    EXPECT_EQ(slurp("img_new.ppm").size(), 17u);
    EXPECT_EQ(slurp("img_victim.txt"), "keep me\n");
    struct stat st;
    EXPECT_EQ(lstat("img_link.ppm", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself must stay";
    // Writing through the dangling link would create its target; it must still not exist.
    EXPECT_NE(stat("img_nowhere.txt", &st), 0) << "the link's target must not be made";
    for (const char *name : {"img_new.ppm", "img_victim.txt", "img_link.ppm", "img_dangling.ppm"})
        unlink(name);
#else
    unlink("img_new.ppm");
#endif
}

// ---- PNM readers ----

TEST(ImgParsePpm, RawColourWithCommentsOrSingleSpaces)
{
    // Two pixels, pure red then pure green.
    const std::string raster("\xff\x00\x00\x00\xff\x00", 6);
    // Both headers must give the same picture: comments and newlines, or single spaces where the
    // space after 255 is the one separator before the raster.
    for (const std::string header : {"P6\n# made by hand\n2\n1\n255\n", "P6 2 1 255 "}) {
        SCOPED_TRACE(header);
        Owned img(img_parse_ppm((header + raster).c_str()));
        ASSERT_NE(img.img, nullptr);
        EXPECT_EQ(img->width, 2);
        EXPECT_EQ(img->height, 1);
        EXPECT_EQ(img.pixels(), (Pixels{0xff0000, 0x00ff00}));
    }
}

TEST(ImgParsePpm, DecodesEveryKindByThisSystemsRules)
{
    struct Case {
        const char *name;
        std::string data;
        int32_t w, h;
        Pixels pixels;
    };
    // Worked values: 256 at maxval 255 is 256 x 0x010101 = 0x1010100, spilling into the top byte;
    // 512 of 1023 scales to 127.6, giving 0x80; 998, 6 and 10 of 1000 give 254, 2 and 3; 0x01fe,
    // 0x0001 and 0x0003 of 510 give 255, 1 and 2 with half rounded up. The raw bitmap 10 wide
    // reads as 16, two whole bytes of 8 bits a row.
    const Case cases[] = {
        {"comment between width and height", "P2 2\n# c\n1 255\n7 9", 2, 1, {0x070707, 0x090909}},
        {"a # after a digit starts a comment", "P2 2 1#c\n255\n7 9", 2, 1, {0x070707, 0x090909}},
        {"commas separate samples", "P3\n2 1\n255\n64,0,0, 160,0,8,", 2, 1, {0x400000, 0xa00008}},
        {"samples above 255 spill", "P2 2 1 255 256 1", 2, 1, {0x1010100, 0x010101}},
        {"maxval is not applied", std::string("P5 2 1 15\n\x0f\x00", 12), 2, 1, {0x0f0f0f, 0}},
        {"bitmap digits without separators", "P1 4 1 0110", 4, 1, {0, 0xffffff, 0xffffff, 0}},
        {"any non-zero bitmap digit is white", "P1 2 1 9,0", 2, 1, {0xffffff, 0}},
        // Above a maxval of 255 every sample is brought to 0..255, rounded half up.
        {"two-byte grey",
         std::string("P5 3 1 65535\n\xff\xff\x80\x00\x00\x80", 19),
         3,
         1,
         {0xffffff, 0x808080, 0}},
        {"two-byte colour, high byte first",
         std::string("P6 1 1 510\n\x01\xfe\x00\x01\x00\x03", 17),
         1,
         1,
         {0xff0102}},
        {"decimal grey above 255", "P2 4 1 1023 0 2 512 1023", 4, 1, {0, 0, 0x808080, 0xffffff}},
        {"decimal colour above 255", "P3 1 1 1000 998 6 10", 1, 1, {0xfe0203}},
        {"raw bitmap fill bits become pixels",
         std::string("P4 10 2\n\x81\x40\x00\xff", 12),
         16,
         2,
         {0xffffff, 0,        0,        0,        0,        0,        0,        0xffffff,
          0,        0xffffff, 0,        0,        0,        0,        0,        0,
          0,        0,        0,        0,        0,        0,        0,        0,
          0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff}},
        {"magic may follow the numbers", "2 1 255 P2\n3 4", 2, 1, {0x030303, 0x040404}},
        {"exactly one separator after the header",
         std::string("P5 1 1 255\n\n", 12),
         1,
         1,
         {0x0a0a0a}},
        {"zero bytes separate tokens",
         std::string("P5\0001\0001\000255\000\x07", 12),
         1,
         1,
         {0x070707}},
    };
    // parse_exact so an over-read of any case's bytes is caught.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owned img(parse_exact(c.data));
        ASSERT_NE(img.img, nullptr);
        EXPECT_EQ(img->width, c.w);
        EXPECT_EQ(img->height, c.h);
        EXPECT_EQ(img.pixels(), c.pixels);
    }
}

TEST(ImgParsePpm, RefusesBadHeadersWithAReport)
{
    // Each case must be refused with exactly one report: bad magics, sizes of 0 or past the limit,
    // numbers that saturate, maxvals outside 1 to 65535, samples above the maxval and rasters too
    // short for their header.
    const std::string cases[] = {
        "P7 1 1 255 x",
        "P0 1 1 255 x",
        "p6 1 1 255 abc",  // lower case is a number token, read as 0
        "P 6 1 1 255 abc", // a space after P
        "P6 0 1 255 ",
        "P6 1 0 255 ",
        "P6 P 1 255 abc", // a second P counts as 0
        "xyz",            // never a magic: must end, not loop
        "1 2 3 4 5 6",
        "P6 2147483648 1 255 ",
        "P6 99999999999999999999 1 255 ",
        "P6 65536 65536 255 ",
        "P4 2147483647 1 ",
        "",
        "P6 2 1",
        "P6 -1 1 255 abc",         // a minus sign stays put and reads as 0 for every later fact
        "P6 4294967297 1 255 abc", // saturates instead of wrapping to 1
        "P6 1 4294967297 255 abc",
        "P2 1 1 0 0",                                             // maxval 0: no writer makes it
        "P2 1 1 65536 0",                                         // beyond the largest maxval
        "P2 1 1 4294967296 0",                                    // saturates, still too large
        "P2 2 1 1000 1000 1001",                                  // a sample above the maxval
        "P3 1 1 300 1 99999999999 1",                             // the same, saturated
        std::string("P5 1 1 1023\n\x04\x00", 14),                 // two bytes above the maxval
        std::string("P6 2 1 65535 \x01\x02\x03\x04\x05\x06", 19), // one byte a sample: short
        std::string("P5 8192 8192 255 \x01", 18), // fits, but the data is far too short
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11),
    };
    for (const std::string &data : cases) {
        SCOPED_TRACE(data);
        EXPECT_EQ(reports([&] { EXPECT_EQ(parse_exact(data), nullptr); }), 1);
    }
    // A zero size refuses even a complete picture.
    EXPECT_EQ(reports([] { EXPECT_EQ(img_parse_ppm_bounded("P5 1 1 255 x", 0), nullptr); }), 1);
    EXPECT_EQ(reports([] { EXPECT_EQ(img_parse_ppm(nullptr), nullptr); }), 1);
    EXPECT_EQ(reports([] { EXPECT_EQ(img_parse_ppm("xyz"), nullptr); }), 1);
    // Too large to be a picture: refused before the missing raster is read.
    EXPECT_EQ(reports([] { EXPECT_EQ(img_parse_ppm("P6 100000 100000 255 "), nullptr); }), 1);
}

// Every prefix of a complete picture, down to the empty one, must be refused without reading past
// the prefix.
TEST(ImgParsePpm, EveryShortBufferIsRefusedWithoutReadingPastIt)
{
    const std::string pictures[] = {
        std::string("P6\n# c\n2 1\n255\n\x01\x02\x03\x04\x05\x06", 21),
        "P3 2 1 255 1 2 3 4 5 6",
        "P2 2 1 255 10 20",
        "P1 3 1 101",
        "P1 3 1 1 0 1", // cut after "0 ": bytes enough for the pixels, digits not
        std::string("P4 10 1 \xff\xc0", 10),
        std::string("P5 2 1 255 \x01\x02", 13),
        std::string("P5 2 1 256 \x01\x00\x00\x02", 15),
        std::string("P6 1 1 65535 \x01\x02\x03\x04\x05\x06", 19),
    };
    for (const std::string &full : pictures) {
        SCOPED_TRACE(full);
        Owned whole(parse_exact(full));
        EXPECT_NE(whole.img, nullptr);
        for (size_t n = 0; n < full.size(); ++n) {
            // Decimal samples may end early and still be complete numbers.
            Image *img = parse_exact(full.substr(0, n));
            // Only the decimal kinds, and only with just the last byte cut, may still parse: "10
            // 20" cut to "10 2" is two complete numbers. full[1] is the magic's digit.
            bool last_digit_cut = img && (full[1] == '2' || full[1] == '3') && n + 1 == full.size();
            EXPECT_TRUE(img == nullptr || last_digit_cut) << "prefix of " << n << " bytes";
            if (img)
                img_free(&img);
        }
    }
}

TEST(ImgReadPpm, FileRulesForBitmapsAndNumbers)
{
    struct Case {
        const char *name;
        std::string data;
        int32_t w, h;
        Pixels pixels;
    };
    // Differences from the memory reader: a raw bitmap keeps its stated width instead of the whole
    // bytes, and any non-zero digit is white, so "0 10" then "07" gives 0, 1, 0, 0, 7. 0x03ff and
    // 0x0200 of 1023 give 255 and 128.
    const Case cases[] = {
        {"raw bitmap keeps its width",
         std::string("P4 10 2\n\x81\x40\x00\xff", 12),
         10,
         2,
         {0xffffff, 0, 0, 0, 0, 0, 0, 0xffffff, 0,        0xffffff,
          0,        0, 0, 0, 0, 0, 0, 0,        0xffffff, 0xffffff}},
        {"bitmap digits are pixels, separated or not",
         "P1 5 1\n0 10\n07",
         5,
         1,
         {0, 0xffffff, 0, 0, 0xffffff}},
        {"two-byte grey",
         std::string("P5 2 1 1023\n\x03\xff\x02\x00", 16),
         2,
         1,
         {0xffffff, 0x808080}},
        {"the byte ending a number is consumed", "P5 2 1 255\tAB", 2, 1, {0x414141, 0x424242}},
        // As in netpbm: the comment and its line end are what ends the number.
        {"a # after a digit starts a comment", "P2 2 1#c\n255\n7 9", 2, 1, {0x070707, 0x090909}},
        {"a # after the maxval starts a comment", "P5 2 1 255#c\nAB", 2, 1, {0x414141, 0x424242}},
        {"raw colour", std::string("P6\n# c\n1 1\n255\n\x12\x34\x56", 18), 1, 1, {0x123456}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One scratch file is rewritten for every case.
        spit("img_read.pnm", c.data);
        Owned img(img_read_ppm("img_read.pnm"));
        ASSERT_NE(img.img, nullptr);
        EXPECT_EQ(img->width, c.w);
        EXPECT_EQ(img->height, c.h);
        EXPECT_EQ(img.pixels(), c.pixels);
    }
}

TEST(ImgReadPpm, ShortEmptyOrBadFilesFailWithAReport)
{
    // One digit, one byte or one number short, a maxval past 65535, a size of 0 or past the limit,
    // or no picture at all: each is refused with a single report.
    const std::string bad[] = {
        "",
        "P1 5 1 0110",     // one digit short
        "P5 1 1 256 \x01", // the second byte of the sample is missing
        "P2 1 1 70000 0",
        "P7 1 1 255 x",
        "P6 0 1 255 ",
        "garbage",
        "P6 -2 1 255 abcdef",      // the minus sign is consumed as a number 0: width 0
        "P6 4294967297 1 255 abc", // saturates instead of wrapping to 1
        "P5 1 4294967297 255 a",
        std::string("P5 8192 8192 255 \x01", 18), // fits, but the data is far too short
        "P6 8193 8192 255 x",                     // one row more than the largest image
        "P6 # a comment up to the end of the file",
        "P6 1 1 255",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11),
    };
    for (const std::string &data : bad) {
        SCOPED_TRACE(data);
        spit("img_bad.pnm", data);
        EXPECT_EQ(reports([] { EXPECT_EQ(img_read_ppm("img_bad.pnm"), nullptr); }), 1);
    }
    // Cut anywhere, header field or raster, a file of any kind is refused. Every
    // last sample is one digit, so no cut leaves a complete but shorter number.
    const std::string pictures[] = {
        std::string("P6\n2 1\n255\n\x01\x02\x03\x04\x05\x06", 17),
        "P3 1 1 255 1 2 3",
        "P2 2 1 255 10 7",
        "P1 3 1 1 0 1",
        std::string("P4 10 1 \xff\xc0", 10),
        std::string("P5 2 1 255 \x01\x02", 13),
        std::string("P6 1 1 65535 \x01\x02\x03\x04\x05\x06", 19),
    };
    for (const std::string &full : pictures) {
        SCOPED_TRACE(full);
        spit("img_short.pnm", full);
        Owned whole(img_read_ppm("img_short.pnm"));
        EXPECT_NE(whole.img, nullptr);
        for (size_t n = 0; n < full.size(); ++n) {
            SCOPED_TRACE(n);
            // The same scratch file is rewritten with each prefix, from the empty file up to one
            // byte short.
            spit("img_short.pnm", full.substr(0, n));
            EXPECT_EQ(reports([] { EXPECT_EQ(img_read_ppm("img_short.pnm"), nullptr); }), 1);
        }
    }
    // Tests run as root, for whom no file mode forbids reading: paths that cannot
    // be read are directories, missing ones and those through a file.
    // Devices and pipes have no end to check against (/dev/zero would feed the
    // header scan for ever; opening a pipe waits for a writer): refused at once.
    unlink("img_pipe.pnm");
#ifndef _WIN32 // no named pipes in the file system there: the name is then a missing file
    // A fresh pipe each run; it is removed again after the loop.
    ASSERT_EQ(mkfifo("img_pipe.pnm", 0600), 0);
#endif
    for (const char *path : {"img_missing.pnm", ".", "img_no_dir/x.pnm", "img_short.pnm/x", "",
                             "/dev/zero", "img_pipe.pnm"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(reports([&] { EXPECT_EQ(img_read_ppm(path), nullptr); }), 1);
    }
    EXPECT_EQ(reports([] { EXPECT_EQ(img_read_ppm(nullptr), nullptr); }), 1);
    unlink("img_pipe.pnm");
}

TEST(ImgReadPpm, ARefusalSaysWhichFileAndWhy)
{
    // The reason names the operation and path and gives the numbers behind the refusal: "abc"
    // holds 3 of the 2 x 1 x 3 = 6 raster bytes.
    const std::pair<std::string, const char *> cases[] = {
        {"P2 1 1 70000 0", "img_read_ppm: img_why.pnm: maxval 70000 is above 65535"},
        {"P6 2 1 255 abc", "img_read_ppm: img_why.pnm: the raster needs 6 bytes, 3 are left"},
        {"P3 1 1 9 1 2", "img_read_ppm: img_why.pnm: the raster ends early"},
        {"P2 1 1 300 301", "img_read_ppm: img_why.pnm: sample 301 is above maxval 300"},
        {"P6 0 1 255 ", "img_read_ppm: img_why.pnm: size 0x1 is negative or above 67108864 pixels"},
        {"P6 1 1", "img_read_ppm: img_why.pnm: the header ends early"},
        {"P9 1 1 1", "img_read_ppm: img_why.pnm: P followed by no digit 1 to 6"},
        {"1 2 3 4", "img_read_ppm: img_why.pnm: no P1 to P6 magic number"},
    };
    for (const auto &[data, reason] : cases) {
        SCOPED_TRACE(data);
        spit("img_why.pnm", data);
        EXPECT_EQ(reports([] { EXPECT_EQ(img_read_ppm("img_why.pnm"), nullptr); }), 1);
        // The recorded reason must match exactly, not just begin with "img_".
        EXPECT_STREQ(reason_get(), reason);
    }
    unlink("img_why.pnm");
    EXPECT_EQ(img_read_ppm("img_why.pnm"), nullptr);
    // After the unlink the reason carries the system's error text for a missing file.
    EXPECT_STREQ(reason_get(), "img_read_ppm: img_why.pnm: No such file or directory");
    EXPECT_EQ(img_read_ppm("."), nullptr);
    EXPECT_STREQ(reason_get(), "img_read_ppm: .: not a regular file");
    // The memory reader names itself; success leaves the last reason alone.
    EXPECT_EQ(img_parse_ppm_bounded("P5 2 2 255 ab", 13), nullptr);
    EXPECT_STREQ(reason_get(), "img_parse_ppm: the raster needs 4 bytes, 2 are left");
    // A successful parse records no reason, so the previous refusal's text is still there.
    Owned fine(img_parse_ppm_bounded("P5 1 1 255 a", 12));
    EXPECT_NE(fine.img, nullptr);
    EXPECT_STREQ(reason_get(), "img_parse_ppm: the raster needs 4 bytes, 2 are left");
}

TEST(ImgReadPpm, ReadsBackWhatTheWriterWrote)
{
    Owned img(3, 2, {0x01020304, 0xffffff, 0, 0x800080, 0x0000ff, 0x123456});
    ASSERT_EQ(img_write_ppm(img, "img_round.ppm"), 1);
    Owned back(img_read_ppm("img_round.ppm"));
    ASSERT_NE(back.img, nullptr);
    // Round trip through a file: each pixel comes back with its top byte cleared, as 0x01020304
    // becomes 0x020304.
    EXPECT_EQ(back.pixels(), (Pixels{0x020304, 0xffffff, 0, 0x800080, 0x0000ff, 0x123456}));
}

// ---- Text form ----

TEST(ImgToText, LaysOutSixPixelsALine)
{
    Owned empty(0, 3);
    char *text = img_to_text(empty);
    // An image with no pixels gives only the brackets, with no P3 part.
    EXPECT_STREQ(text, "IMG{}");
    std::free(text);

    Owned pair(2, 1, {0xff0000, 0x00ff08});
    text = img_to_text(pair);
    // Each sample takes three columns, right-aligned, with a single space between samples: "  0"
    // for 0, "255" for 255.
    EXPECT_STREQ(text, "IMG{\nP3\n2 1\n255\n255   0   0   0 255   8\n}\n");
    std::free(text);

    Owned seven(7, 1, {1, 2, 3, 4, 5, 6, 0x0a0b0c});
    text = img_to_text(seven);
    // Six pixels fill a line of 18 samples; the seventh pixel starts a new line.
    EXPECT_STREQ(text, "IMG{\nP3\n7 1\n255\n"
                       "  0   0   1   0   0   2   0   0   3   0   0   4   0   0   5   0   0   6\n"
                       " 10  11  12\n}\n");
    std::free(text);
}

TEST(ImgToText, RefusesWhatCannotBeWritten)
{
    uint32_t pixel = 0;
    // The one-pixel buffer is never read: the size alone is refused before any pixel is written
    // out.
    Image huge{65536, 65536, &pixel}; // text would need more than 2 GiB
    Image bare{1, 1, nullptr};
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_to_text(&huge), nullptr); }), 1);
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_to_text(&bare), nullptr); }), 1);
    EXPECT_EQ(reports([] { EXPECT_EQ(img_to_text(nullptr), nullptr); }), 1);
}

TEST(ImgFromText, RoundTripClearsTheTopByte)
{
    // 7 x 2 = 14 pixels span three text lines; 0x12ff0000 and 0xffffffff test the top byte.
    Owned img(7, 2, {0x12ff0000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xffffffff});
    char *text = img_to_text(img);
    Owned back(img_from_text(text));
    std::free(text);
    ASSERT_NE(back.img, nullptr);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 2);
    Pixels expected = img.pixels();
    for (uint32_t &p : expected)
        p &= 0xffffff;
    EXPECT_EQ(back.pixels(), expected);
}

TEST(ImgFromText, FindsMarkersAnywhereAndTakesSamplesAsTheyStand)
{
    // "IMG", "{" and "P3" are found in turn with junk between; ',', ';' and 'x' separate samples,
    // and 300 is kept as it stands: 300 << 16 = 0x12c0000.
    Owned img(from_text_exact("junk IMG junk { more P3\n2 1\n255\n1 2 3,300;0 0 x"));
    ASSERT_NE(img.img, nullptr);
    EXPECT_EQ(img.pixels(), (Pixels{0x010203, 0x12c0000}));
    // A 0 x 0 size needs no samples, so text ending after the maxval is complete.
    Owned empty(from_text_exact("IMG{P3\n0 0\n255\n"));
    ASSERT_NE(empty.img, nullptr);
    EXPECT_EQ(empty->width, 0);
    // Bytes above 127 separate samples like any other non-digit.
    Owned high(from_text_exact("IMG{P3\n1 1\n255\n\xff"
                               "1\xfe"
                               "2\x80"
                               "3"));
    ASSERT_NE(high.img, nullptr);
    EXPECT_EQ(high.pixels(), Pixels{0x010203});
    // A minus sign is no digit: the width reads as 0 and the sign stands in
    // for the separator before the height.
    Owned minus(from_text_exact("IMG{P3\n-2 1\n255\n1 2 3"));
    ASSERT_NE(minus.img, nullptr);
    EXPECT_EQ(minus->width, 0);
    EXPECT_EQ(minus->height, 2);
}

TEST(ImgFromText, TextEndingInTheHeaderGivesAnEmptyImageOrARefusal)
{
    // Missing size digits read as 0 and a zero size is no error, so text that
    // ends before the height holds an empty image; once the height is in,
    // the samples are missing.
    const std::string full = "IMG{\nP3\n2 1\n255\n";
    // sizes is the index of the width's first digit, 8 in this text.
    const size_t sizes = full.find('2');
    for (size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(full.substr(0, n));
        Image *img = nullptr;
        // Prefixes of length 8 to 10 end before the height, giving 0 x 0 or 2 x 0 images with no
        // report; 11 and up hold the height 1 but lack samples, and shorter ones lack "P3", so
        // each reports once.
        EXPECT_EQ(reports([&] { img = from_text_exact(full.substr(0, n)); }),
                  n < sizes || n > sizes + 2 ? 1 : 0);
        if (n >= sizes && n <= sizes + 2) {
            ASSERT_NE(img, nullptr);
            EXPECT_EQ(img->width, n == sizes ? 0 : 2);
            EXPECT_EQ(img->height, 0);
        }
        if (img)
            img_free(&img);
    }
}

TEST(ImgFromText, RefusesMissingMarkersShortTextAndHugeSizes)
{
    // Missing or misspelt markers, sizes that saturate or pass the limit, text ending before its
    // samples and non-text data: each is one refusal.
    const std::string cases[] = {
        "IMG{}",
        "IMP{P3\n1 1\n255\n1 2 3",
        "IMG P3\n1 1\n255\n1 2 3",
        "IMG{P3 1 1 255 1 2 3",
        "IMG{\nP3\n65536 65536\n255\n1 2 3",
        "IMG{\nP3\n99999999999 1\n255\n1 2 3",
        "IMG{\nP3\n4294967297 1\n255\n1 2 3", // saturates instead of wrapping to 1
        "IMG{\nP3\n1 4294967297\n255\n1 2 3",
        "IMG{\nP3\n8192 8192\n255\n1 2 3", // fits, but the data is far too short
        "\x89PNG\r\n\x1a\n",
        "",
    };
    for (const std::string &text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(reports([&] { EXPECT_EQ(from_text_exact(text), nullptr); }), 1);
    }
    const std::string full = "IMG{\nP3\n2 1\n255\n1 2 3 4 5 6\n}\n";
    // Prefixes from the first sample on: only once the digit '6' is in are all six samples
    // present.
    for (size_t n = full.find("1 2"); n < full.size(); ++n) {
        Image *img = from_text_exact(full.substr(0, n));
        // Once the last sample's digit is in, the text is complete.
        EXPECT_EQ(img != nullptr, n >= full.find('6') + 1) << "prefix of " << n;
        if (img)
            img_free(&img);
    }
    EXPECT_EQ(reports([] { EXPECT_EQ(img_from_text(nullptr), nullptr); }), 1);
}

TEST(ImgStrfind, ReturnsTheIndexPastTheFirstMatch)
{
    struct Case {
        const char *text, *pattern;
        int result;
    };
    // The result indexes the character after the first match, so "abab" gives 2; no match or an
    // empty string gives 0.
    const Case cases[] = {
        {"IMG{", "IMG", 3}, {"aIMG", "IMG", 4}, {"xxMG", "IMG", 0},
        {"IMG", "", 0},     {"", "IMG", 0},     {"abab", "ab", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern);
        EXPECT_EQ(img_strfind(c.text, c.pattern), c.result);
    }
    // Either argument null is one refusal returning 0.
    EXPECT_EQ(reports([] { EXPECT_EQ(img_strfind(nullptr, "a"), 0); }), 1);
    EXPECT_EQ(reports([] { EXPECT_EQ(img_strfind("a", nullptr), 0); }), 1);
}

// ---- Compositing ----

namespace
{

// The source rectangle pixel by pixel, with no clipping arithmetic at all.
Pixels reference_blit(const Owned &src, const Owned &dst, int sx, int sy, int dx, int dy, int w,
                      int h)
{
    // Starts from the destination's pixels and writes each non-zero source pixel whose source and
    // target both fall inside.
    Pixels out = dst.pixels();
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int x = sx + i, y = sy + j, tx = dx + i, ty = dy + j;
            if (x < 0 || y < 0 || x >= src->width || y >= src->height || tx < 0 || ty < 0 ||
                tx >= dst->width || ty >= dst->height)
                continue;
            uint32_t p = src->pixels[y * src->width + x];
            if (p)
                out[ty * dst->width + tx] = p;
        }
    return out;
}

} // namespace

TEST(ImgBlit, ClipsInEveryDirection)
{
    Owned src(3, 2, {1, 2, 3, 4, 5, 6});
    struct Case {
        int sx, sy, dx, dy, w, h;
        Pixels after; // 4 x 3 destination
    };
    // A 3 x 2 source onto a 4 x 3 destination: at (-2, -1) only source (2, 1), value 6, lands, on
    // (0, 0); a start at a far edge or a negative width draws nothing.
    const Case cases[] = {
        {0, 0, 0, 0, 3, 2, {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}},
        {0, 0, -2, -1, 3, 2, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, 2, 2, 3, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {-1, -1, 0, 0, 3, 3, {0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 5, 0}},
        {1, 1, 0, 0, 9, 9, {5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, 4, 0, 3, 2, Pixels(12, 0)},  // dx = destination width
        {0, 0, -3, 0, 3, 2, Pixels(12, 0)}, // ends left of the destination
        {3, 0, 0, 0, 3, 2, Pixels(12, 0)},  // sx = source width
        {0, 0, 0, 0, -1, 2, Pixels(12, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy
                                        << " " << c.w << "x" << c.h);
        Owned dst(4, 3);
        // Clipping, even to nothing, is never an error.
        EXPECT_EQ(reports([&] { img_blit(src, dst, c.sx, c.sy, c.dx, c.dy, c.w, c.h); }), 0);
        EXPECT_EQ(dst.pixels(), c.after);
    }
}

TEST(ImgBlit, MatchesPixelByPixelPlacementForAllSmallOffsets)
{
    Owned src(3, 3, {1, 0, 3, 4, 5, 6, 7, 8, 0});
    // 9 x 9 x 11 x 6 x 4 x 3 offset and size combinations, each checked against the reference; dy
    // steps by 2 to keep the count down.
    for (int sx = -4; sx <= 4; ++sx)
        for (int sy = -4; sy <= 4; ++sy)
            for (int dx = -5; dx <= 5; ++dx)
                for (int dy = -5; dy <= 5; dy += 2)
                    for (int w : {0, 1, 2, 5})
                        for (int h : {1, 3, 6}) {
                            // The destination is filled with 0xee so both skipped zero source
                            // pixels and writes outside the rectangle show.
                            Owned dst(4, 3, Pixels(12, 0xee));
                            Pixels expected = reference_blit(src, dst, sx, sy, dx, dy, w, h);
                            img_blit(src, dst, sx, sy, dx, dy, w, h);
                            ASSERT_EQ(dst.pixels(), expected) << sx << "," << sy << " -> " << dx
                                                              << "," << dy << " " << w << "x" << h;
                        }
}

TEST(ImgBlit, SpriteAtNegativeCornerShowsItsLowerRight)
{
    Pixels sprite(256);
    for (int i = 0; i < 256; ++i)
        sprite[i] = 0x1000 + i;
    Owned src(16, 16, sprite), dst(64, 64);
    img_blit(src, dst, 0, 0, -4, -4, 16, 16);
    // At (-4, -4) the destination's (0, 0) takes source (4, 4), value 0x1000 + 4 x 16 + 4; only 12
    // x 12 of the sprite lands.
    EXPECT_EQ(img_get_pixel(dst, 0, 0), 0x1000u + 4 * 16 + 4);
    EXPECT_EQ(img_get_pixel(dst, 11, 11), 0x1000u + 15 * 16 + 15);
    EXPECT_EQ(img_get_pixel(dst, 12, 0), 0u);
    EXPECT_EQ(img_get_pixel(dst, 0, 12), 0u);
}

TEST(ImgBlit, ZeroIsTransparentButTheTopByteIsCopied)
{
    Owned src(3, 1, {0, 0x12000000, 7}), dst(3, 1, {9, 9, 9});
    img_blit(src, dst, 0, 0, 0, 0, 3, 1);
    // Only the whole value 0 is transparent: 0x12000000 has black channels yet is copied, top byte
    // and all.
    EXPECT_EQ(dst.pixels(), (Pixels{9, 0x12000000, 7}));
}

TEST(ImgBlitAdd, AddsWholeWordsWithCarry)
{
    Owned src(3, 1, {0x000001, 0, 1}), dst(3, 1, {0x0000ff, 5, 0xffffffff});
    img_blit_add(src, dst, 0, 0, 0, 0, 3, 1);
    // 0xff + 1 carries into green as 0x100; a source 0 leaves 5 as it is; 0xffffffff + 1 wraps to
    // 0.
    EXPECT_EQ(dst.pixels(), (Pixels{0x000100, 5, 0}));
    Owned clipped(2, 1, {1, 1});
    // At dx -2 source pixels 0 and 1 fall left of the destination, so only the last, 1, is added
    // to the first destination pixel.
    img_blit_add(src, clipped, 0, 0, -2, 0, 3, 1); // only the last source pixel lands
    EXPECT_EQ(clipped.pixels(), (Pixels{2, 1}));
}

TEST(ImgBlitHalf, AveragesVisibleNonZeroPixels)
{
    Owned src(2, 2, {0xffffff, 0, 0xffffff, 0x13fe0101}), dst(3, 2, {0, 9, 0xffffff, 0, 0, 0});
    img_blit_half(src, dst, 0, 0);
    // 0xffffff onto 0 gives 0x7f7f7f; source 0 leaves 9; 0x13fe0101 onto 0 gives 0x7f0000, as 0xfe
    // halves to 0x7f, each 0x01 to 0 and the top byte goes.
    EXPECT_EQ(dst.pixels(), (Pixels{0x7f7f7f, 9, 0xffffff, 0x7f7f7f, 0x7f0000, 0}));
    Owned edge(2, 2, {0xffffff, 0xffffff, 0xffffff, 0xffffff});
    img_blit_half(src, edge, -1, 1); // only source pixel (1, 0) is visible, and it is 0
    EXPECT_EQ(edge.pixels(), Pixels(4, 0xffffff));
    img_blit_half(src, edge, 1, -1); // only source pixel (0, 1)
    // Each pixel is halved before the sum, so 0xffffff onto 0xffffff gives 0x7f7f7f twice over,
    // 0xfefefe.
    EXPECT_EQ(edge.pixels(), (Pixels{0xffffff, 0xfefefe, 0xffffff, 0xffffff}));
    // Each of these offsets leaves no source pixel over the destination, so nothing changes.
    for (auto [x, y] : {std::pair{-2, 0}, std::pair{0, -2}, std::pair{2, 0}, std::pair{0, 2}}) {
        img_blit_half(src, edge, x, y);
        EXPECT_EQ(edge.pixels(), (Pixels{0xffffff, 0xfefefe, 0xffffff, 0xffffff}));
    }
}

TEST(ImgBlitHalf, OntoItselfReadsEachPixelBeforeItIsBlended)
{
    // Right to left: pixel 2 takes the old pixel 1 before pixel 1 is blended.
    Owned img(3, 1, {0x202020, 0x404040, 0x808080});
    // Pixel 2 becomes 0x404040 / 2 + 0x808080 / 2 = 0x606060 and pixel 1 becomes 0x101010 +
    // 0x202020 = 0x303030; the first pixel is outside the target and unchanged.
    img_blit_half(img, img, 1, 0);
    EXPECT_EQ(img.pixels(), (Pixels{0x202020, 0x303030, 0x606060}));
    // Bottom up: row 1 takes the old row 0 before row 0 is blended.
    Owned column(1, 3, {0x202020, 0x404040, 0x808080});
    img_blit_half(column, column, 0, 1);
    EXPECT_EQ(column.pixels(), (Pixels{0x202020, 0x303030, 0x606060}));
}

TEST(ImgBlitSpread, PlacesPixelsOnAGridAndDropsTargetsOutside)
{
    Owned src(3, 1, {1, 2, 3});
    Owned dst(5, 1);
    // Source pixel i lands on -1 + 2i: pixel 0 falls on -1 and is dropped, the others land on 1
    // and 3.
    img_blit_spread(src, dst, 0, 0, -1, 0, 3, 1, 2, 1);
    EXPECT_EQ(dst.pixels(), (Pixels{0, 2, 0, 3, 0}));

    Owned moved(6, 1);
    img_blit_spread(src, moved, -1, 0, 0, 0, 3, 1, 2, 1); // cut start moves one whole step
    EXPECT_EQ(moved.pixels(), (Pixels{0, 0, 1, 0, 2, 0}));

    Owned grid(3, 3, Pixels(9, 7));
    Owned square(2, 2, {1, 0, 3, 4});
    // step_y 2 puts source row 1 on row 2; source (1, 0) is 0 and leaves its target 7.
    img_blit_spread(square, grid, 0, 0, 1, 0, 2, 2, 1, 2);
    EXPECT_EQ(grid.pixels(), (Pixels{7, 1, 7, 7, 7, 7, 7, 3, 4}));

    // A source row cut off above moves the target down a whole step of rows; the last
    // source row would land on row 8 of 7 and is dropped.
    Owned rows(2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Owned tall(3, 7, Pixels(21, 99));
    img_blit_spread(rows, tall, 0, -1, 1, -2, 2, 6, 1, 2);
    EXPECT_EQ(tall.pixels(),
              (Pixels{99, 1, 2, 99, 99, 99, 99, 3, 4, 99, 99, 99, 99, 5, 6, 99, 99, 99, 99, 7, 8}));
    // A step of 0 is one refusal.
    EXPECT_EQ(reports([&] { img_blit_spread(src, dst, 0, 0, 0, 0, 3, 1, 0, 1); }), 1);
}

TEST(ImgCopyRow, CopiesTheCommonWidthZerosIncluded)
{
    Owned src(3, 2, {1, 0, 3, 4, 5, 6}), wide(4, 1, Pixels(4, 9)), narrow(2, 2, Pixels(4, 9));
    // Over the common width of 3 the source 0 is copied, unlike in the blits; the fourth pixel
    // keeps 9.
    img_copy_row(src, wide, 0, 0);
    EXPECT_EQ(wide.pixels(), (Pixels{1, 0, 3, 9}));
    img_copy_row(src, narrow, 1, 1);
    EXPECT_EQ(narrow.pixels(), (Pixels{9, 9, 4, 5}));
}

TEST(ImgRowWrap, ShiftsAndWrapsForAnyOffset)
{
    Owned src(4, 1, {1, 2, 0, 4});
    struct Case {
        int32_t offset;
        Pixels after;
    };
    // Source pixel i lands on (i + offset) mod 10: offset 8 puts 1 on 8, 2 on 9 and 4 on 1, and
    // the 0 leaves its 9. -1000000003 leaves remainder 7, the same as INT32_MAX.
    const Case cases[] = {
        {8, {9, 4, 9, 9, 9, 9, 9, 9, 1, 2}},
        {-2, {9, 4, 9, 9, 9, 9, 9, 9, 1, 2}},
        {10, {1, 2, 9, 4, 9, 9, 9, 9, 9, 9}},
        {0, {1, 2, 9, 4, 9, 9, 9, 9, 9, 9}},
        {-1000000003, {4, 9, 9, 9, 9, 9, 9, 1, 2, 9}},
        {INT32_MAX, {4, 9, 9, 9, 9, 9, 9, 1, 2, 9}}, // 2147483647 mod 10 = 7
        {INT32_MIN, {9, 9, 1, 2, 9, 4, 9, 9, 9, 9}}, // remainder -8 becomes 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        Owned dst(10, 1, Pixels(10, 9));
        img_blit_row_wrap(src, dst, 0, 0, c.offset);
        EXPECT_EQ(dst.pixels(), c.after);
    }
}

TEST(ImgRowWrap, WiderSourceUsesOnlyTheDestinationWidthAndOrKeepsBits)
{
    // Only the destination's 3 pixels of the wider row are used: 1, 2, 4 shifted by 1 are ORed in
    // as 4, 1, 2 giving 0x14, 0x21, 0x42.
    Owned src(5, 2, {0, 0, 0, 0, 0, 1, 2, 4, 8, 16});
    Owned dst(3, 2, {0, 0, 0, 0x10, 0x20, 0x40});
    img_or_row_wrap(src, dst, 1, 1, 1);
    EXPECT_EQ(dst.pixels(), (Pixels{0, 0, 0, 0x14, 0x21, 0x42}));
    // Offset -1 moves 1, 2, 4 one place left with wrap-around, onto row 0: 2, 4, 1.
    img_blit_row_wrap(src, dst, 1, 0, -1);
    EXPECT_EQ(dst.pixels(), (Pixels{2, 4, 1, 0x14, 0x21, 0x42}));
}

TEST(ImgColumnWrap, ShiftsDownAndWrapsTransparently)
{
    Owned src(2, 3, {0, 1, 0, 0, 0, 3});
    struct Case {
        int32_t offset;
        Pixels after; // column 1 of a 2 x 4 destination filled with 9
    };
    // Source column 1 holds 1, 0, 3; row r goes to (r + offset) mod 4: 3 puts 1 on row 3 and 3 on
    // row 1, and -7 acts as 1.
    const Case cases[] = {
        {0, {9, 1, 9, 9, 9, 3, 9, 9}},
        {3, {9, 9, 9, 3, 9, 9, 9, 1}},
        {-2, {9, 3, 9, 9, 9, 1, 9, 9}},
        {-7, {9, 9, 9, 1, 9, 9, 9, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        Owned dst(2, 4, Pixels(8, 9));
        img_blit_column_wrap(src, dst, 1, 1, c.offset);
        EXPECT_EQ(dst.pixels(), c.after);
    }
}

TEST(ImgAnd, MasksAndNeverRunsPastTheSmallerImage)
{
    Owned mask(3, 1, {0xffffff, 0, 0x00ff00}), img(3, 1, {0x123456, 0x123456, 0x123456});
    img_and(mask, img);
    // The mask's 0x00ff00 keeps only green, 0x34 of 0x123456.
    EXPECT_EQ(img.pixels(), (Pixels{0x123456, 0, 0x003400}));
    Owned small(2, 1, {7, 7});
    // Only the 2 pixels of the smaller image are touched: 7 & 0xffffff and 7 & 0.
    img_and(mask, small);
    EXPECT_EQ(small.pixels(), (Pixels{7, 0}));
}

TEST(ImgCompositing, RefusalsReportOnceAndChangeNothing)
{
    Owned src(2, 2, {1, 2, 3, 4}), dst(2, 2, Pixels(4, 9));
    Image bare{2, 2, nullptr};
    Owned empty(0, 0);
    // Null images, missing buffers and rows or columns outside their images: each refused once.
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"blit null", [&] { img_blit(nullptr, dst, 0, 0, 0, 0, 2, 2); }},
        {"blit bare", [&] { img_blit(src, &bare, 0, 0, 0, 0, 2, 2); }},
        {"add null", [&] { img_blit_add(src, nullptr, 0, 0, 0, 0, 2, 2); }},
        {"spread bare", [&] { img_blit_spread(&bare, dst, 0, 0, 0, 0, 2, 2, 1, 1); }},
        {"half null", [&] { img_blit_half(nullptr, dst, 0, 0); }},
        {"copy row low", [&] { img_copy_row(src, dst, -1, 0); }},
        {"copy row high", [&] { img_copy_row(src, dst, 0, 2); }},
        {"row wrap src row", [&] { img_blit_row_wrap(src, dst, 2, 0, 0); }},
        {"row wrap dst row", [&] { img_blit_row_wrap(src, dst, 0, -1, 0); }},
        {"or wrap null", [&] { img_or_row_wrap(src, nullptr, 0, 0, 0); }},
        {"column wrap col", [&] { img_blit_column_wrap(src, dst, 2, 0, 0); }},
        {"column wrap bare", [&] { img_blit_column_wrap(src, &bare, 0, 0, 0); }},
        {"and null", [&] { img_and(nullptr, dst); }},
    };
    for (const auto &[name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reports(call), 1);
        // dst must still hold its 9s after each refusal.
        EXPECT_EQ(dst.pixels(), Pixels(4, 9));
    }
    // A destination of width or height 0 leaves nothing to draw.
    Owned flat(0, 1), thin(1, 0);
    EXPECT_EQ(reports([&] { img_blit_row_wrap(src, flat, 0, 0, 3); }), 0);
    EXPECT_EQ(reports([&] { img_blit_column_wrap(src, thin, 0, 0, 3); }), 0);
}

// ---- Drawing ----

TEST(ImgRect, OutlinesAndFillsBoxesWhollyInside)
{
    Owned frame(4, 3);
    // A box the size of the picture: only the two inner pixels of row 1 stay 0.
    img_draw_rect(frame, 0, 0, 4, 3, 5);
    EXPECT_EQ(frame.pixels(), (Pixels{5, 5, 5, 5, 5, 0, 0, 5, 5, 5, 5, 5}));
    Owned line(4, 3);
    img_draw_rect(line, 1, 1, 3, 1, 6); // one pixel high: a single line
    EXPECT_EQ(line.pixels(), (Pixels{0, 0, 0, 0, 0, 6, 6, 6, 0, 0, 0, 0}));
    Owned fill(4, 3);
    img_fill_rect(fill, 1, 0, 2, 2, 7);
    img_fill_rect(fill, 3, 2, 1, 1, 8);
    // A 1 x 1 box at the last corner is still wholly inside.
    EXPECT_EQ(fill.pixels(), (Pixels{0, 7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 8}));
}

TEST(ImgRect, RefusesBoxesNotWhollyInside)
{
    struct Case {
        int32_t x, y, w, h;
    };
    // Boxes reaching one past an edge, with negative corners, with a 0 side, or with INT32_MAX
    // sides where x + w would overflow 32 bits.
    const Case cases[] = {
        {0, 0, 5, 3}, {0, 0, 4, 4}, {-1, 0, 2, 2}, {0, -1, 2, 2},        {4, 0, 1, 1},
        {0, 3, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0},  {1, 1, INT32_MAX, 1}, {1, 1, 1, INT32_MAX},
    };
    Owned img(4, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        EXPECT_EQ(reports([&] { img_draw_rect(img, c.x, c.y, c.w, c.h, 1); }), 1);
        EXPECT_EQ(reports([&] { img_fill_rect(img, c.x, c.y, c.w, c.h, 1); }), 1);
    }
    // Every refused call must have left the picture black.
    EXPECT_EQ(img.pixels(), Pixels(12, 0));
    EXPECT_EQ(reports([] { img_fill_rect(nullptr, 0, 0, 1, 1, 1); }), 1);
}

TEST(ImgCircle, PlotsTheQuarterTableMirrored)
{
    Owned dot(10, 10);
    // At radius 1 every offset is 0, so all points fall on just the two pixels (4, 5) and (5, 5).
    img_draw_circle(dot, 5, 5, 1, 3);
    Pixels expected(100, 0);
    expected[5 * 10 + 4] = expected[5 * 10 + 5] = 3;
    EXPECT_EQ(dot.pixels(), expected);

    Owned ring(16, 16);
    img_draw_circle(ring, 8, 8, 4, 1);
    // Offsets reach 3 (32766 x 4 >> 15); right-hand points sit one column left.
    for (auto [x, y] : {std::pair{10, 8}, std::pair{5, 8}, std::pair{7, 11}, std::pair{8, 11},
                        std::pair{7, 5}, std::pair{8, 5}})
        EXPECT_EQ(img_get_pixel(ring, x, y), 1u) << x << "," << y;
    // The one-column shift makes left and right mirror about x = 7.5, while up and down mirror
    // about y = 8; the box of x 5 to 10 and y 5 to 11 holds every point.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t p = img_get_pixel(ring, x, y);
            EXPECT_EQ(p, img_get_pixel(ring, 15 - x, y)) << "mirror of " << x << "," << y;
            EXPECT_EQ(p, img_get_pixel(ring, x, 16 - y)) << "flip of " << x << "," << y;
            if (x < 5 || x > 10 || y < 5 || y > 11) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
}

TEST(ImgCircle, ClipsPointsButRefusesCentresOutside)
{
    Owned img(8, 8);
    // A centre inside with every point outside the picture is no refusal; it just draws nothing.
    img_draw_circle(img, 0, 0, 100000, 1); // every point far outside: nothing drawn
    img_draw_circle(img, 7, 7, 3, 2);      // offsets reach 2; points right of or below 7 fall off
    EXPECT_EQ(img_get_pixel(img, 5, 7), 2u);
    EXPECT_EQ(img_get_pixel(img, 7, 5), 2u);
    EXPECT_EQ(img_get_pixel(img, 0, 0), 0u);
    Owned fresh(8, 8);
    // Centres one past each edge, and radius 0 with a centre inside, are each refused.
    const int32_t refused[][3] = {{-1, 4, 3}, {4, -1, 3}, {8, 4, 3}, {4, 8, 3}, {4, 4, 0}};
    for (const auto &c : refused) {
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << " r " << c[2]);
        EXPECT_EQ(reports([&] { img_draw_circle(fresh, c[0], c[1], c[2], 1); }), 1);
    }
    EXPECT_EQ(fresh.pixels(), Pixels(64, 0));
}

TEST(ImgLinePoints, StepsTheMinorAxisWhenTheErrorReachesZero)
{
    struct Case {
        int32_t x0, y0, x1, y1;
        std::vector<int32_t> list;
    };
    // From (0, 0) to (3, 1) the minor axis steps at the first point, giving (0, 0), (1, 1), (2,
    // 1), (3, 1): four points, count 8. Reversed, the same pattern starts at the other end.
    const Case cases[] = {
        {0, 0, 3, 1, {8, 0, 0, 1, 1, 2, 1, 3, 1}},
        {3, 1, 0, 0, {8, 3, 1, 2, 0, 1, 0, 0, 0}},
        {0, 0, 2, 2, {6, 0, 0, 1, 1, 2, 2}},
        {2, 2, 2, 2, {2, 2, 2}},
        {0, 0, -1, -3, {8, 0, 0, -1, -1, -1, -2, -1, -3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        int32_t *list = img_line_points(c.x0, c.y0, c.x1, c.y1);
        ASSERT_NE(list, nullptr);
        // list[0] is the count of numbers after it, so 1 + list[0] elements are compared.
        EXPECT_EQ(std::vector<int32_t>(list, list + 1 + list[0]), c.list);
        std::free(list);
    }
    // A count of 2n + 2 that cannot fit its 32-bit element gives no list.
    EXPECT_EQ(img_line_points(INT32_MIN, 0, INT32_MAX, 0), nullptr);
}

TEST(ImgLineRuns, BuildsTheRunTable)
{
    struct Case {
        int32_t a, b;
        std::vector<int32_t> runs;
    };
    // Only the sizes matter, not signs or order: -2, 5 gives the table of 5, 2. There are min + 1
    // entries summing to max + 1, e.g. 3 + 2 + 2 + 1 = 8 for 7, 3.
    const Case cases[] = {
        {5, 2, {3, 2, 1}},    {-2, 5, {3, 2, 1}},      {4, 0, {5}},
        {7, 3, {3, 2, 2, 1}}, {4, 4, {1, 1, 1, 1, 1}}, {0, 0, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        int32_t *runs = img_line_runs(c.a, c.b);
        ASSERT_NE(runs, nullptr);
        EXPECT_EQ(std::vector<int32_t>(runs, runs + c.runs.size()), c.runs);
        std::free(runs);
    }
    int32_t *runs = img_line_runs(256, 192);
    ASSERT_NE(runs, nullptr);
    // 256 by 192 gives 193 runs: 192 of length 1 or 2 summing to 256, then a last run of 1, in all
    // 257 positions.
    EXPECT_EQ(std::vector<int32_t>(runs, runs + 6), (std::vector<int32_t>{2, 1, 1, 2, 1, 1}));
    int32_t sum = 0;
    for (int i = 0; i < 192; ++i) {
        EXPECT_TRUE(runs[i] == 1 || runs[i] == 2) << i;
        sum += runs[i];
    }
    EXPECT_EQ(sum, 256);
    EXPECT_EQ(runs[192], 1);
    std::free(runs);
    EXPECT_EQ(img_line_runs(INT32_MIN, 0), nullptr); // its counter would overflow
}

// ---- Resampling ----

namespace
{

uint32_t at(int32_t x, int32_t y)
{
    // 0x100000 keeps even (0, 0) non-zero, so no test pixel is transparent; x and y stay apart
    // while x is below 4096 and y below 256.
    return 0x100000 | static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x);
}

// Pixel (x, y) of a test picture names its own position.
void number(Image *img)
{
    for (int32_t y = 0; y < img->height; ++y)
        for (int32_t x = 0; x < img->width; ++x)
            img->pixels[y * img->width + x] = at(x, y);
}

} // namespace

TEST(ImgScale, MapsEachAxisThroughItsRunTable)
{
    struct Case {
        const char *name;
        int32_t sw, sh, dw, dh;
        Pixels pixels; // as positions in the source
    };
    // Runs come from the line run table: 2 to 5 gives 3, 2. When the width shrinks each run keeps
    // its last column; in these cases a shrunk height keeps the first row of each run when the
    // width grows and the last row when it shrinks too.
    const Case cases[] = {
        {"enlarge a row", 2, 1, 5, 1, {at(0, 0), at(0, 0), at(0, 0), at(1, 0), at(1, 0)}},
        {"shrink a row keeps the last of each run", 5, 1, 2, 1, {at(2, 0), at(4, 0)}},
        {"both enlarged",
         2,
         2,
         3,
         3,
         {at(0, 0), at(0, 0), at(1, 0), at(0, 0), at(0, 0), at(1, 0), at(0, 1), at(0, 1),
          at(1, 1)}},
        {"height shrunk: first row of each run",
         1,
         5,
         2,
         2,
         {at(0, 0), at(0, 0), at(0, 3), at(0, 3)}},
        {"both shrunk: last row and column", 5, 5, 2, 2, {at(2, 2), at(4, 2), at(2, 4), at(4, 4)}},
        {"width shrunk, height enlarged",
         5,
         2,
         2,
         3,
         {at(2, 0), at(4, 0), at(2, 0), at(4, 0), at(2, 1), at(4, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owned src(c.sw, c.sh), dst(c.dw, c.dh);
        number(src);
        img_scale(src, dst);
        EXPECT_EQ(dst.pixels(), c.pixels);
    }
}

TEST(ImgScale, DemoSizesKeepTheRunPatterns)
{
    Owned square(256, 256), wide(256, 192);
    number(square);
    img_scale(square, wide);
    // Every column stays; rows 1, 5, 9, ... are dropped.
    int32_t q = 0;
    // Of each four source rows the second is dropped; q counts the destination rows checked.
    for (int32_t r = 0; r < 256; ++r) {
        if (r % 4 == 1)
            continue;
        ASSERT_EQ(img_get_pixel(wide, 0, q), at(0, r)) << "row " << q;
        ASSERT_EQ(img_get_pixel(wide, 255, q), at(255, r)) << "row " << q;
        ++q;
    }
    EXPECT_EQ(q, 192);

    Owned logo(550, 244), fitted(192, 208);
    number(logo);
    img_scale(logo, fitted);
    // X begins 3, 3, 3, 3, 3, 3, 3, 2 and Y begins 2, 1, 1, 1, 1, 2.
    const int32_t columns[] = {2, 5, 8, 11, 14, 17, 20, 22};
    const int32_t rows[] = {1, 2, 3, 4, 5, 7};
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(img_get_pixel(fitted, x, 0), at(columns[x], 1)) << x;
    for (int32_t y = 0; y < 6; ++y)
        EXPECT_EQ(img_get_pixel(fitted, 0, y), at(2, rows[y])) << y;
    // The last destination pixel must come from the last source pixel in both axes.
    EXPECT_EQ(img_get_pixel(fitted, 191, 207), at(549, 243));
}

TEST(ImgScale, EqualSizesCopyAndDegenerateImagesChangeNothing)
{
    Owned src(3, 2), same(3, 2);
    number(src);
    img_scale(src, same);
    EXPECT_EQ(img_compare(src, same), 1);
    // Scaling an image onto itself at one size leaves its pixels unchanged.
    img_scale(src, src);
    EXPECT_EQ(same.pixels(), src.pixels());

    Owned empty(0, 0), flat(0, 2), dst(2, 2, {1, 2, 3, 4});
    Image bare{3, 2, nullptr};
    // An empty destination, an empty source and a source with no buffer leave nothing to draw and
    // are no error.
    EXPECT_EQ(reports([&] { img_scale(src, empty); }), 0);
    EXPECT_EQ(reports([&] { img_scale(flat, dst); }), 0);
    EXPECT_EQ(reports([&] { img_scale(&bare, dst); }), 0);
    EXPECT_EQ(dst.pixels(), (Pixels{1, 2, 3, 4}));
    // A negative size is refused even with a real buffer behind it.
    Image negative{-2, 2, dst->pixels};
    EXPECT_EQ(reports([&] { img_scale(src, &negative); }), 1);
    EXPECT_EQ(reports([&] { img_scale(nullptr, dst); }), 1);
    EXPECT_EQ(reports([&] { img_scale(src, nullptr); }), 1);
    EXPECT_EQ(dst.pixels(), (Pixels{1, 2, 3, 4}));
}

TEST(ImgRotate, GrowsBySquareRootOfTwoAndLeavesCornersBlack)
{
    Owned src(100, 50, Pixels(5000, 7));
    Owned turned(img_rotate(src, 100));
    ASSERT_NE(turned.img, nullptr);
    // 100 x 1.414 = 141.4 and 50 x 1.414 = 70.7, both rounded down.
    EXPECT_EQ(turned->width, 141);
    EXPECT_EQ(turned->height, 70);
    EXPECT_EQ(img_get_pixel(turned, 0, 0), 0u);
    EXPECT_EQ(img_get_pixel(turned, 140, 69), 0u);
    // The centre still shows the source's colour 7; the corners are outside the turned picture.
    EXPECT_EQ(img_get_pixel(turned, 70, 35), 7u);
    EXPECT_EQ(reports([] { EXPECT_EQ(img_rotate(nullptr, 0), nullptr); }), 1);
    // The largest image turns into 11583 x 11583, above the pixel limit: refused before a
    // pixel is read (this one has none to read).
    Image largest{8192, 8192, nullptr};
    // 8192 x 1.414 gives 11583, and 11583 x 11583 is above 67108864 pixels.
    EXPECT_EQ(reports([&] { EXPECT_EQ(img_rotate(&largest, 0), nullptr); }), 1);
}

TEST(ImgRotate, QuarterStepsTurnCounterClockwise)
{
    // A mark right of the centre of a 21 x 21 picture; the result is 29 x 29, centre (14, 14).
    Owned src(21, 21);
    img_fill_rect(src, 15, 9, 3, 3, 1);
    struct Case {
        int32_t angle;
        int32_t x, y; // a result pixel that shows the mark
    };
    // The mark's centre (16, 10) lies 6 right of the source centre (10, 10); at 512 it stays 6
    // right of (14, 14), and each further quarter turn moves it a quarter round counter-clockwise.
    const Case cases[] = {{512, 20, 14}, {768, 14, 8}, {0, 8, 14}, {256, 14, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        Owned turned(img_rotate(src, c.angle));
        ASSERT_NE(turned.img, nullptr);
        EXPECT_EQ(turned->width, 29);
        EXPECT_EQ(img_get_pixel(turned, c.x, c.y), 1u);
        // The point opposite the expected one must be dark, so a mirrored picture cannot pass.
        EXPECT_EQ(img_get_pixel(turned, 28 - c.x, 28 - c.y), 0u); // not mirrored
    }
}

TEST(ImgRotate, AnglesRepeatEveryFullTurn)
{
    Owned src(9, 7);
    number(src);
    for (int32_t angle : {0, 37, 300, 1023}) {
        SCOPED_TRACE(angle);
        Owned base(img_rotate(src, angle));
        // One turn forwards, one back and four back must all give the same picture as the angle
        // itself.
        for (int32_t other : {angle + 1024, angle - 1024, angle - 4096}) {
            Owned same(img_rotate(src, other));
            EXPECT_EQ(img_compare(base, same), 1) << other;
        }
    }
}
