#include "synth.h"

#include "reason.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Samples = std::vector<int16_t>;

// clang-format off
//                 name   wave            vol duty sweep atk dec sus rel hold note slide vib
const ScoreInstrument square = {"sqr", score_pulse, 255, 128, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
const ScoreInstrument drum =   {"dru", score_noise, 255, 128, 0, 0, 30, 0, 0, 0, 120, 0, 0, 0, 0};
// clang-format on
const ScoreInstrument fixture_instruments[] = {square, drum};

// A score of one bar: `pattern` on voice 0, the rest silent.
struct OneBar {
    ScoreBar bar;
    ScoreSection section;
    Score score;
    explicit OneBar(const char *pattern, int32_t instrument = 0)
        : bar{{pattern, nullptr, nullptr, nullptr, nullptr}},
          section{"test", {instrument, 0, 0, 0, 0}, &bar, 1, nullptr}, score{fixture_instruments, 2,
                                                                             &section, 1, 256}
    {
    }
};

const int32_t one_scene[] = {1000};

Samples render_pictures(Synth *synth, int32_t scene, int32_t first, int32_t count)
{
    Samples out(size_t(count) * SYNTH_FRAME_SAMPLES);
    for (int32_t n = 0; n < count; ++n)
        EXPECT_EQ(synth_render_picture(synth, scene, first + n, -1,
                                       out.data() + size_t(n) * SYNTH_FRAME_SAMPLES),
                  1);
    return out;
}

int32_t rising_zero_crossings(const Samples &s)
{
    int32_t count = 0;
    for (size_t i = 1; i < s.size(); ++i)
        count += s[i - 1] < 0 && s[i] >= 0;
    return count;
}

int64_t energy(const int16_t *s, int32_t n)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += int64_t(s[i]) * s[i];
    return sum;
}

} // namespace

TEST(SynthCreate, RefusesBadArgumentsAndBadPatternsWithAReason)
{
    const int32_t zero_length[] = {1000, 0};
    struct Case {
        const char *pattern; // on voice 0 of a one-bar score
        const int32_t *scenes;
        int32_t scene_count;
        int32_t fade;
        const char *reason_part;
    };
    const char *good = "A-4 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...";
    const Case cases[] = {
        {good, one_scene, 0, 32, "scenes"},
        {good, one_scene, 1, 0, "fade"},
        {good, zero_length, 2, 32, "scene 1 lasts 0 frames"},
        {"A-4 ... ... ... ... ... ... ... ... ... ... ... ... ... ... H-4", one_scene, 1, 32,
         "row 15: \"H-4\" is not"},
        {"A-4 ... ... ... ... ... ... ... ... ... ... ... ... ... ...", one_scene, 1, 32,
         "has 15 rows"},
        {"A-4 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...", one_scene, 1, 32,
         "more than 16 rows"},
        {"G#9 ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...", one_scene, 1, 32,
         "\"G#9\" is not"}, // MIDI 128: past the top note
        {"A-4x ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...", one_scene, 1, 32,
         "\"A-4x\" is not"},
        {"zzz ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...", one_scene, 1, 32,
         "\"zzz\" is not"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        OneBar fixture(c.pattern);
        Synth *synth = synth_create(&fixture.score, c.scenes, c.scene_count, c.fade);
        EXPECT_EQ(synth, nullptr);
        EXPECT_NE(std::string(reason_get()).find(c.reason_part), std::string::npos) << reason_get();
        synth_destroy(&synth);
    }
    OneBar missing_instrument(good, 7);
    EXPECT_EQ(synth_create(&missing_instrument.score, one_scene, 1, 32), nullptr);
    EXPECT_NE(std::string(reason_get()).find("no instrument 7"), std::string::npos);
    EXPECT_EQ(synth_create(nullptr, one_scene, 1, 32), nullptr);
}

TEST(SynthCreate, VerboseRefusalPrintsTheModuleLine)
{
    synth_verbose = 1;
    testing::internal::CaptureStdout();
    Synth *none = nullptr;
    synth_destroy(&none);
    EXPECT_EQ(synth_create(nullptr, one_scene, 1, 32), nullptr);
    synth_verbose = 0;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SYNTH error\nSYNTH error\n");
}

// A held note for one second (50 pictures) crosses zero upwards once a period:
// the pitch table and the phase accumulator give the note's frequency.
TEST(SynthVoice, HeldNotesSoundAtTheirEqualTemperedFrequency)
{
    struct Case {
        const char *note;
        int32_t hertz; // rounded
    };
    const Case cases[] = {{"A-4", 440}, {"A-2", 110}, {"C-5", 523}, {"E-6", 1319}, {"C-1", 33}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note);
        const std::string pattern = std::string(c.note) + " ... ... ... ... ... ... ... ... ... "
                                                          "... ... ... ... ... ...";
        OneBar fixture(pattern.c_str());
        Synth *synth = synth_create(&fixture.score, one_scene, 1, 32);
        ASSERT_NE(synth, nullptr) << reason_get();
        // A bar lasts 96 pictures; the first one holds the note's start.
        const Samples second = render_pictures(synth, 0, 1, 50);
        EXPECT_NEAR(rising_zero_crossings(second), c.hertz, 1);
        synth_destroy(&synth);
    }
}

TEST(SynthVoice, ReleaseSilencesTheVoiceAndTheBusSettlesAtZero)
{
    // Released on row 4 (picture 24) with no release time.
    OneBar fixture("A-4 ... ... ... === ... ... ... ... ... ... ... ... ... ... ...");
    Synth *synth = synth_create(&fixture.score, one_scene, 1, 32);
    ASSERT_NE(synth, nullptr);
    const Samples bar = render_pictures(synth, 0, 0, 96);
    const int16_t *samples = bar.data();
    const int64_t held = energy(samples + 23 * SYNTH_FRAME_SAMPLES, SYNTH_FRAME_SAMPLES);
    EXPECT_GT(held, 0);
    // Only the DC filter's tail is left of the note, and it dies out at 0,
    // not at a rounding step beside it.
    EXPECT_LT(energy(samples + 24 * SYNTH_FRAME_SAMPLES, SYNTH_FRAME_SAMPLES), held / 100);
    EXPECT_EQ(energy(samples + 80 * SYNTH_FRAME_SAMPLES, 16 * SYNTH_FRAME_SAMPLES), 0);
    synth_destroy(&synth);
}

// Samples depend on the picture asked for, never on what was asked before:
// any range, any order, any fresh record gives the same values.
TEST(SynthTimeline, AnyRangeInAnyOrderGivesTheSameSamples)
{
    const int32_t scenes[] = {300, 200};
    Synth *synth = synth_create(&score_kelp6000, scenes, 2, 32);
    ASSERT_NE(synth, nullptr) << reason_get();
    const int64_t cycle = synth_cycle_frames(synth);
    ASSERT_EQ(cycle, 300 + 200 + 2 * 32);
    // Two cycles in one go.
    Samples whole(size_t(2 * cycle) * SYNTH_FRAME_SAMPLES);
    ASSERT_EQ(synth_render_frames(synth, 0, int32_t(2 * cycle), whole.data()), 1);
    // Pieces, backwards, on a fresh record: through fades, scene starts and the loop.
    Synth *other = synth_create(&score_kelp6000, scenes, 2, 32);
    const int64_t cuts[] = {700, 563, 540, 520, 340, 331, 30, 1};
    for (int64_t first : cuts) {
        SCOPED_TRACE(first);
        Samples piece(size_t(40) * SYNTH_FRAME_SAMPLES);
        ASSERT_EQ(synth_render_frames(other, first, 40, piece.data()), 1);
        EXPECT_TRUE(
            std::equal(piece.begin(), piece.end(), whole.begin() + first * SYNTH_FRAME_SAMPLES));
    }
    // The second cycle repeats the first, except for the first fade (silent at
    // the start, the last scene fading afterwards).
    const size_t fade = size_t(32) * SYNTH_FRAME_SAMPLES;
    const size_t cycle_samples = size_t(cycle) * SYNTH_FRAME_SAMPLES;
    EXPECT_TRUE(std::equal(whole.begin() + long(fade), whole.begin() + long(cycle_samples),
                           whole.begin() + long(cycle_samples + fade)));
    EXPECT_EQ(energy(whole.data(), int32_t(fade)), 0);
    EXPECT_GT(energy(whole.data() + cycle_samples, int32_t(fade)), 0);
    synth_destroy(&synth);
    synth_destroy(&other);
}

// A skip cuts a scene short: its fade carries on from the frame it stopped at.
TEST(SynthTimeline, FadeAfterASkipGoesOnFromTheLastFrameAndEndsSilent)
{
    const int32_t scenes[] = {900, 1400, 700};
    Synth *synth = synth_create(&score_kelp6000, scenes, 3, 32);
    ASSERT_NE(synth, nullptr);
    // Nothing played yet: the fade before the first scene is silent.
    Samples fade(size_t(32) * SYNTH_FRAME_SAMPLES, 7);
    ASSERT_EQ(synth_render_fade(synth, 0, fade.data()), 1);
    EXPECT_EQ(energy(fade.data(), SYNTH_FRAME_SAMPLES), 0);
    // Scene 2 skipped after 120 frames, then its fade as a running demo asks for it.
    render_pictures(synth, 1, 0, 120);
    for (int32_t step = 0; step < 32; ++step)
        ASSERT_EQ(synth_render_fade(synth, step, fade.data() + step * SYNTH_FRAME_SAMPLES), 1);
    // The same pictures asked for by scene, frame and step, and at full level.
    Samples named(fade.size());
    for (int32_t step = 0; step < 32; ++step)
        ASSERT_EQ(synth_render_picture(synth, 1, 120 + step, step,
                                       named.data() + step * SYNTH_FRAME_SAMPLES),
                  1);
    EXPECT_EQ(named, fade);
    const Samples full = render_pictures(synth, 1, 120, 32);
    // Step 0 starts at full level and loses a 32nd across the picture; the last
    // step ends near silence.
    EXPECT_EQ(fade[0], full[0]);
    const int64_t first_step = energy(fade.data(), SYNTH_FRAME_SAMPLES);
    const int64_t full_first = energy(full.data(), SYNTH_FRAME_SAMPLES);
    EXPECT_GT(first_step, full_first * 85 / 100);
    EXPECT_LE(first_step, full_first);
    const int16_t *last = fade.data() + 31 * SYNTH_FRAME_SAMPLES;
    EXPECT_LT(energy(last + SYNTH_FRAME_SAMPLES - 100, 100), 100 * 50 * 50);
    EXPECT_LT(energy(last, SYNTH_FRAME_SAMPLES),
              energy(full.data() + 31 * SYNTH_FRAME_SAMPLES, SYNTH_FRAME_SAMPLES) / 200);
    EXPECT_EQ(synth_render_fade(synth, 32, fade.data()), 0);
    EXPECT_EQ(synth_render_fade(synth, -1, fade.data()), 0);
    synth_destroy(&synth);
}

TEST(SynthTimeline, RefusesPicturesOutsideTheTimeline)
{
    const int32_t scenes[] = {100, 100};
    Synth *synth = synth_create(&score_kelp6000, scenes, 2, 32);
    ASSERT_NE(synth, nullptr);
    Samples out(SYNTH_FRAME_SAMPLES, 7);
    struct Case {
        int32_t scene, frame, fade_step;
    };
    const Case refused[] = {{2, 0, -1}, {-2, 0, -1}, {0, -1, -1}, {0, 133, -1}, {0, 120, 32}};
    for (const Case &c : refused) {
        SCOPED_TRACE(testing::Message() << c.scene << " " << c.frame << " " << c.fade_step);
        EXPECT_EQ(synth_render_picture(synth, c.scene, c.frame, c.fade_step, out.data()), 0);
        EXPECT_EQ(out[0], 7); // nothing written
    }
    EXPECT_EQ(synth_render_picture(synth, 0, 132, 31, out.data()), 1);
    EXPECT_EQ(synth_render_picture(synth, 0, 0, -1, nullptr), 0);
    EXPECT_EQ(synth_render_frames(synth, -1, 1, out.data()), 0);
    EXPECT_EQ(synth_render_frames(synth, 0, 0, out.data()), 0);
    EXPECT_EQ(synth_render_frames(nullptr, 0, 1, out.data()), 0);
    EXPECT_EQ(synth_cycle_frames(nullptr), 0);
    synth_destroy(&synth);
}
