// One cycle of the demo's soundtrack, measured the way a listener's tools
// measure it: ffmpeg's loudness meter (EBU R 128, true peak) and its
// statistics, on a WAV file the library writes.
#include "demo.h"
#include "music.h"
#include "reason.h"
#include "sam.h"
#include "sample.h"
#include "sox_fixture.h"
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Cycle {
    std::vector<int16_t> samples;
    std::string wav;
};

// Renders one cycle and writes it as 16-bit mono WAV; made once for the tests.
const Cycle &cycle()
{
    static Cycle made = [] {
        Cycle c;
        Synth *synth = music_create_synth();
        EXPECT_NE(synth, nullptr) << reason_get();
        const auto frames = static_cast<int32_t>(synth_cycle_frames(synth));
        c.samples.resize(size_t(frames) * SYNTH_FRAME_SAMPLES);
        EXPECT_EQ(synth_render_frames(synth, 0, frames, c.samples.data()), 1);
        synth_destroy(&synth);
        c.wav = scratch(".wav");
        SampleFile *file = sam_create();
        file->sample = sample_create();
        sample_set_length(file->sample, static_cast<int32_t>(c.samples.size()));
        for (size_t i = 0; i < c.samples.size(); ++i)
            file->sample->values[i] = c.samples[i];
        file->path = strdup(c.wav.c_str());
        file->bits = 16;
        file->signedness = 's';
        file->byte_order = 'l';
        EXPECT_EQ(sam_write_wav_rate(file, SYNTH_RATE), 1);
        sam_destroy(&file);
        return c;
    }();
    return made;
}

// The number after `label` in ffmpeg's report (its last occurrence).
double reported(const std::string &report, const std::string &label)
{
    const size_t at = report.rfind(label);
    EXPECT_NE(at, std::string::npos) << label << " missing from:\n" << report;
    return at == std::string::npos ? NAN : std::strtod(report.c_str() + at + label.size(), nullptr);
}

std::string ffmpeg_report(const std::string &filters)
{
    int status;
    const std::string report = run("ffmpeg -hide_banner -nostats -i " + cycle().wav + " -af " +
                                       filters + " -f null - 2>&1",
                                   status);
    EXPECT_EQ(status, 0) << report;
    return report;
}

double frame_rms(const int16_t *s)
{
    double sum = 0;
    for (int32_t i = 0; i < SYNTH_FRAME_SAMPLES; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / SYNTH_FRAME_SAMPLES);
}

} // namespace

TEST(SynthLevels, OneCycleMeetsTheLoudnessPeakAndDcTargets)
{
    ASSERT_TRUE(tools_installed("ffmpeg")) << "ffmpeg is missing; make test installs it";
    const std::string loudness = ffmpeg_report("ebur128=peak=true");
    const std::string summary = loudness.substr(loudness.rfind("Summary:"));
    EXPECT_NEAR(reported(summary, "I:"), -16.0, 1.0);
    EXPECT_LE(reported(summary, "Peak:"), -1.0);
    const std::string stats =
        ffmpeg_report("astats=measure_overall=DC_offset+RMS_level:measure_perchannel=none");
    EXPECT_LE(std::fabs(reported(stats, "DC offset:")), 0.001);
    for (int16_t s : cycle().samples)
        ASSERT_TRUE(s > -32768 && s < 32767) << "a sample at full scale";
}

// Eight poles of high-pass at 16 kHz leave what lies above it: harsh aliasing
// would show there.
TEST(SynthLevels, EnergyAbove16KhzIsAtLeast40DbBelowTheWhole)
{
    ASSERT_TRUE(tools_installed("ffmpeg")) << "ffmpeg is missing; make test installs it";
    const double whole = reported(
        ffmpeg_report("astats=measure_overall=RMS_level:measure_perchannel=none"), "RMS level dB:");
    const std::string high = "highpass=f=16000:poles=2,";
    const double above = reported(ffmpeg_report(high + high + high + high +
                                                "astats=measure_overall=RMS_level:"
                                                "measure_perchannel=none"),
                                  "RMS level dB:");
    EXPECT_LE(above, whole - 40.0) << "whole " << whole << " dB, above 16 kHz " << above << " dB";
}

// Each scene opens on a downbeat after its fade took the music down: the
// level of the scene's first picture is well above the fade's last one.
TEST(SynthLevels, LoudnessRisesOnEachScenesFirstFrame)
{
    const std::vector<int16_t> &samples = cycle().samples;
    for (int32_t scene = 0; scene < demo_scene_count(); ++scene) {
        SCOPED_TRACE(scene);
        // Video frames count from 1 at the scene's first fade step.
        const int64_t first = demo_scene_first_frame(scene) - 1 + DEMO_FADE_STEPS;
        const double before = frame_rms(samples.data() + (first - 1) * SYNTH_FRAME_SAMPLES);
        const double opening = frame_rms(samples.data() + first * SYNTH_FRAME_SAMPLES);
        EXPECT_GT(opening, 4 * before + 100) << "before " << before << ", opening " << opening;
    }
}
