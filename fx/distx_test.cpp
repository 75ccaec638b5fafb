#include "distx.h"
#include "disty.h"

#include "assets.h"
#include "reason.h"

#include <gtest/gtest.h>

#include "image_fixture.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

struct DistPtr {
    Distortion *d;
    explicit DistPtr(Distortion *dist) : d(dist) {}
    DistPtr(const DistPtr &) = delete;
    ~DistPtr()
    {
        distx_destroy(&d);
    }
};

// Column of the single non-zero pixel in a row, or -1.
int32_t lit_column(const Image *img, int32_t y)
{
    int32_t found = -1;
    for (int32_t x = 0; x < img->width; ++x)
        if (img->pixels[y * img->width + x]) {
            EXPECT_EQ(found, -1) << "row " << y << " has two pixels";
            found = x;
        }
    return found;
}

int32_t lit_row(const Image *img, int32_t x)
{
    int32_t found = -1;
    for (int32_t y = 0; y < img->height; ++y)
        if (img->pixels[y * img->width + x]) {
            EXPECT_EQ(found, -1) << "column " << x << " has two pixels";
            found = y;
        }
    return found;
}

} // namespace

TEST(Distortion, CreateSetsTheWaveDefaults)
{
    for (Distortion *(*create)() : {distx_create, disty_create}) {
        DistPtr p(create());
        ASSERT_NE(p.d, nullptr);
        EXPECT_EQ(p.d->x, 0);
        EXPECT_EQ(p.d->y, 0);
        EXPECT_EQ(p.d->wave.period, 1024);
        EXPECT_EQ(p.d->wave.index, 0);
        EXPECT_EQ(p.d->wave.phase, 0);
        EXPECT_EQ(p.d->wave.phase_step, 1);
        EXPECT_EQ(p.d->wave.offset, 0);
        EXPECT_EQ(p.d->wave.step, 16);
        EXPECT_EQ(p.d->amplitude, 16);
        EXPECT_EQ(p.d->source, nullptr);
    }
}

TEST(Distortion, RowsAndColumnsReadTheSineOneStepPastThePhase)
{
    // Amplitude 65536 makes each shift the sine value itself.
    struct Case {
        int advances;
        int32_t phase_step;
        int32_t index_row0, index_row1;
    };
    const Case cases[] = {
        {0, 1, 16, 32},
        {1, 1, 17, 33},
        {1, 16, 32, 48},
        {3, 16, 64, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.advances << " x " << c.phase_step);
        ImagePtr source(1, 2, 0xffffff);
        ImagePtr wide(40000, 2);
        DistPtr dx(distx_create());
        dx.d->amplitude = 65536;
        dx.d->wave.phase_step = c.phase_step;
        dx.d->source = source.img;
        for (int i = 0; i < c.advances; ++i)
            distx_advance(dx.d);
        distx_apply(dx.d, wide.img);
        EXPECT_EQ(lit_column(wide.img, 0), sine_table[c.index_row0]);
        EXPECT_EQ(lit_column(wide.img, 1), sine_table[c.index_row1]);

        ImagePtr column_source(2, 1, 0xffffff);
        ImagePtr tall(2, 40000);
        DistPtr dy(disty_create());
        dy.d->amplitude = 65536;
        dy.d->wave.phase_step = c.phase_step;
        dy.d->source = column_source.img;
        for (int i = 0; i < c.advances; ++i)
            disty_advance(dy.d);
        disty_apply(dy.d, tall.img);
        EXPECT_EQ(lit_row(tall.img, 0), sine_table[c.index_row0]);
        EXPECT_EQ(lit_row(tall.img, 1), sine_table[c.index_row1]);
    }
    EXPECT_EQ(sine_table[16], 3212); // so the first case is checked by hand as well
    EXPECT_EQ(sine_table[32], 6393);
}

TEST(Distortion, DefaultAmplitudeSwingsFromMinusEightToSeven)
{
    // One full wave is 64 rows at step 16; shifts floor towards minus infinity.
    ImagePtr source(1, 64, 0xffffff);
    ImagePtr target(100, 64);
    DistPtr p(distx_create());
    p.d->source = source.img;
    distx_apply(p.d, target.img);
    std::set<int32_t> shifts;
    for (int32_t r = 0; r < 64; ++r) {
        const int32_t column = lit_column(target.img, r);
        shifts.insert(column >= 50 ? column - 100 : column);
    }
    EXPECT_EQ(*shifts.begin(), -8);
    EXPECT_EQ(*shifts.rbegin(), 7);
    EXPECT_EQ(lit_column(target.img, 15), 7);  // index 256: sine 32766
    EXPECT_EQ(lit_column(target.img, 47), 92); // index 768: sine -32766
}

TEST(Distortion, OffsetsWrapAroundTheTargetAndBlackIsTransparent)
{
    // No wave: rows and columns move only by the record's x and y.
    ImagePtr source(320, 2);
    for (int32_t c = 0; c < 320; ++c)
        source.set(c, 1, static_cast<uint32_t>(c + 1));
    source.set(5, 0, 0xabcdef); // row 0 is black but for one pixel
    ImagePtr target(320, 4, 0x111111);
    DistPtr p(distx_create());
    p.d->amplitude = 0;
    p.d->x = -3;
    p.d->y = 2;
    p.d->source = source.img;
    distx_apply(p.d, target.img);
    EXPECT_EQ(target.at(317, 3), 1u);
    EXPECT_EQ(target.at(0, 3), 4u);
    EXPECT_EQ(target.at(316, 3), 320u);
    EXPECT_EQ(target.at(2, 2), 0xabcdefu);
    EXPECT_EQ(target.at(3, 2), 0x111111u);
    for (int32_t c = 0; c < 320; ++c)
        ASSERT_EQ(target.at(c, 1), 0x111111u); // rows above y untouched

    // The same picture through DISTY: column c lands in target column x + c, shifted by y.
    ImagePtr column_target(4, 5, 0x111111);
    ImagePtr column_source(2, 3);
    column_source.set(0, 0, 0xa);
    column_source.set(1, 0, 0xb);
    column_source.set(1, 2, 0xc);
    DistPtr q(disty_create());
    q.d->amplitude = 0;
    q.d->x = 1;
    q.d->y = 4;
    q.d->source = column_source.img;
    disty_apply(q.d, column_target.img);
    EXPECT_EQ(column_target.at(1, 4), 0xau);
    EXPECT_EQ(column_target.at(2, 4), 0xbu);
    EXPECT_EQ(column_target.at(2, 1), 0xcu); // row 2 + 4 wraps to 1
    EXPECT_EQ(column_target.at(1, 0), 0x111111u);
    EXPECT_EQ(column_target.at(0, 4), 0x111111u);
}

TEST(Distortion, DemoLogoLayersOnTheScreen)
{
    // Scene parameters: amplitude 11 and step 16, within the ranges the scene draws from.
    ImagePtr logo(256, 256);
    for (int32_t r = 0; r < 256; ++r)
        logo.set(128, r, 0xffd700);
    ImagePtr layer(256, 256);
    DistPtr wave_x(distx_create());
    wave_x.d->amplitude = 11;
    wave_x.d->source = logo.img;
    distx_apply(wave_x.d, layer.img);
    // Shift of row r: sine[(r + 1) x 16] x 11 >> 16.
    const int32_t expected[][2] = {{0, 0}, {1, 1}, {3, 2}, {7, 3}, {15, 5}, {47, -6}, {63, 0}};
    for (const auto &e : expected)
        EXPECT_EQ(lit_column(layer.img, e[0]), 128 + e[1]) << "row " << e[0];

    ImagePtr column_logo(256, 256);
    for (int32_t c = 0; c < 256; ++c)
        column_logo.set(c, 0, 0xffd700);
    ImagePtr screen(256, 256);
    DistPtr wave_y(disty_create());
    wave_y.d->amplitude = 11;
    wave_y.d->source = column_logo.img;
    disty_apply(wave_y.d, screen.img);
    for (const auto &e : expected)
        EXPECT_EQ(lit_row(screen.img, e[0]), (256 + e[1]) % 256) << "column " << e[0];
}

namespace
{

// Random pixels, one in four black, from a fixed seed.
void scatter(Image *img, uint32_t seed)
{
    for (int32_t i = 0; i < img->width * img->height; ++i) {
        seed = seed * 1103515245u + 12345u;
        img->pixels[i] = (seed >> 30) == 0 ? 0 : (seed >> 8) | 1;
    }
}

// What the call prints with the image library's verbose flag set.
std::string printed(const std::function<void()> &call)
{
    testing::internal::CaptureStdout();
    img_verbose = 1;
    call();
    img_verbose = 0;
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(Distortion, WholeImagePassesMatchOneLineTransferEach)
{
    // The definitions: for each source row (column) one cursor step and one wrapped row
    // (column) transfer to target row y + r (column x + c), shifted by the sine term plus x
    // (plus y).
    auto by_rows = [](Distortion d, Image *target) {
        cursor_seek(&d.wave, 0);
        for (int32_t r = 0; r < d.source->height; ++r) {
            const int32_t sine = sine_table[cursor_step(&d.wave) & sine_mask];
            img_blit_row_wrap(d.source, target, r, d.y + r, ((sine * d.amplitude) >> 16) + d.x);
        }
    };
    auto by_columns = [](Distortion d, Image *target) {
        cursor_seek(&d.wave, 0);
        for (int32_t c = 0; c < d.source->width; ++c) {
            const int32_t sine = sine_table[cursor_step(&d.wave) & sine_mask];
            img_blit_column_wrap(d.source, target, c, d.x + c, ((sine * d.amplitude) >> 16) + d.y);
        }
    };
    struct Direction {
        void (*apply)(Distortion *, Image *);
        std::function<void(Distortion, Image *)> definition;
        bool rows;
    };
    const Direction directions[] = {{distx_apply, by_rows, true}, {disty_apply, by_columns, false}};
    struct Case {
        int32_t source_w, source_h, target_w, target_h, x, y, amplitude, step;
    };
    const Case cases[] = {
        {64, 48, 64, 48, 0, 0, 16, 16},     // the default wave
        {37, 20, 45, 16, 3, -1000, 11, 14}, // taller source, far negative shift
        {40, 10, 40, 30, 0, 7, 11, 14},     // shorter source: target lines it never reaches
        {45, 12, 40, 12, -5, 3, 4, 2},      // lines off both sides
        {30, 20, 28, 16, 40, -5, 16, 16},   // lines above, shifts past the width
        {50, 12, 50, 12, 0, 0, 400, 16},    // shifts spread wider than the target
        {1, 5, 1, 5, 0, 2, 0, 1},           // a single column
        {1100, 3, 1090, 4, -4, 1, 16, 16},  // wider than the columns drawn in one pass
        // Height x source width past 2^31: too far for the row-by-row pass's 32-bit index.
        {65536, 1, 1, 32769, 0, 5, 16, 16},
    };
    for (const Direction &dir : directions)
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << (dir.rows ? "rows " : "columns ") << k.source_w
                                            << "x" << k.source_h << " onto " << k.target_w << "x"
                                            << k.target_h << " at " << k.x << "," << k.y);
            ImagePtr source(k.source_w, k.source_h), expected(k.target_w, k.target_h),
                target(k.target_w, k.target_h);
            scatter(source.img, 7);
            scatter(expected.img, 99);
            scatter(target.img, 99);
            DistPtr dist(distx_create());
            dist.d->x = k.x;
            dist.d->y = k.y;
            dist.d->amplitude = k.amplitude;
            dist.d->wave.step = k.step;
            dist.d->wave.phase = 300;
            dist.d->source = source.img;
            const std::string wanted = printed([&] { dir.definition(*dist.d, expected.img); });
            EXPECT_EQ(printed([&] { dir.apply(dist.d, target.img); }), wanted);
            EXPECT_TRUE(img_compare(target.img, expected.img));
            // The wave ends where one step per line leaves it.
            const int32_t lines = dir.rows ? k.source_h : k.source_w;
            EXPECT_EQ(dist.d->wave.offset, lines * k.step);
            EXPECT_EQ(dist.d->wave.index, (300 + lines * k.step) % 1024);
        }

    // A source drawn onto itself: each line reads what the lines before it wrote.
    for (const Direction &dir : directions) {
        ImagePtr expected(24, 10), shared(24, 10);
        scatter(expected.img, 5);
        scatter(shared.img, 5);
        DistPtr dist(distx_create());
        dist.d->x = 1;
        dist.d->y = 1;
        dist.d->source = expected.img;
        dir.definition(*dist.d, expected.img);
        dist.d->source = shared.img;
        dir.apply(dist.d, shared.img);
        EXPECT_TRUE(img_compare(shared.img, expected.img)) << (dir.rows ? "rows" : "columns");
    }

    // Images without pixels and targets without width or height: each line transfer
    // reports or takes nothing, and the wave still steps once per line.
    Image bare_source{3, 4, nullptr}, bare_target{5, 6, nullptr};
    ImagePtr source(3, 4, 0xffffff), target(5, 6, 0x111111), flat(0, 6), thin(5, 0);
    struct Odd {
        const char *name;
        Image *source, *target;
        int reports_by_rows, reports_by_columns;
    };
    const Odd odd[] = {
        {"source without pixels", &bare_source, target.img, 4, 3},
        {"target without pixels", source.img, &bare_target, 4, 3},
        {"target of width 0", source.img, flat.img, 0, 3},
        {"target of height 0", source.img, thin.img, 4, 0},
    };
    for (const Direction &dir : directions)
        for (const Odd &o : odd) {
            SCOPED_TRACE(testing::Message() << (dir.rows ? "rows, " : "columns, ") << o.name);
            DistPtr dist(distx_create());
            dist.d->source = o.source;
            reason_clear();
            const std::string wanted = printed([&] { dir.definition(*dist.d, o.target); });
            const std::string wanted_reason = reason_get();
            reason_clear();
            const std::string got = printed([&] { dir.apply(dist.d, o.target); });
            EXPECT_EQ(got, wanted);
            EXPECT_EQ(reason_get(), wanted_reason); // the same refusal, whichever path ran
            EXPECT_EQ(got.size(), (dir.rows ? o.reports_by_rows : o.reports_by_columns) *
                                      std::string("IMG error\n").size());
            EXPECT_EQ(dist.d->wave.offset, (dir.rows ? 4 : 3) * 16);
            for (int32_t i = 0; i < 30; ++i)
                ASSERT_EQ(target.img->pixels[i], 0x111111u);
        }
}

TEST(Distortion, EqualMeansTheSameRecord)
{
    DistPtr a(distx_create()), b(distx_create());
    EXPECT_EQ(distx_equal(a.d, a.d), 1);
    EXPECT_EQ(distx_equal(a.d, b.d), 0); // identical fields are not enough
    EXPECT_EQ(disty_equal(a.d, a.d), 1);
    EXPECT_EQ(disty_equal(a.d, b.d), 0);
    EXPECT_EQ(distx_equal(nullptr, nullptr), 0);
    EXPECT_EQ(disty_equal(a.d, nullptr), 0);
}

TEST(Distortion, MissingPiecesDoNothingAndDestroyKeepsTheSource)
{
    ImagePtr source(4, 4, 0xffffff);
    ImagePtr target(4, 4);
    DistPtr p(distx_create());
    distx_apply(p.d, target.img); // no source
    disty_apply(p.d, target.img);
    p.d->source = source.img;
    distx_apply(p.d, nullptr);
    disty_apply(p.d, nullptr);
    distx_apply(nullptr, target.img);
    disty_apply(nullptr, target.img);
    distx_advance(nullptr);
    disty_advance(nullptr);
    for (int32_t i = 0; i < 16; ++i)
        ASSERT_EQ(target.img->pixels[i], 0u);
    EXPECT_EQ(p.d->wave.phase, 0);

    Distortion *y = disty_create();
    y->source = source.img;
    disty_destroy(&y);
    EXPECT_EQ(y, nullptr);
    disty_destroy(&y);
    distx_destroy(nullptr);
    EXPECT_EQ(source.at(3, 3), 0xffffffu); // still alive and intact
}
