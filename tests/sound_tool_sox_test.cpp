// kelp6000-sound against sox: what convert writes decodes in sox to what the
// input decodes to, or the tool says what it could not keep; what play sends to
// the sound output (SDL's disk audio driver) is sox's own conversion of the file
// to 16-bit mono at 44100 Hz.
#include "sox_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

const std::string tool = KELP_SOUND_TOOL;

// Runs a command writing the file named F, with F replaced by path.
void make(std::string command, const std::string &path)
{
    command.replace(command.rfind('F'), 1, path);
    int status;
    run(command, status, "/dev/null");
    ASSERT_EQ(status, 0) << command;
}

// sox's decoding of a file at 32 bits, where every width compares.
Values decoded(const std::string &sox_type, const std::string &path)
{
    return sox_values(sox_type, path, "-e signed -b 32", 32);
}

std::string soxi(const char *what, const std::string &path)
{
    int status;
    return run("soxi " + std::string(what) + " " + path, status, "/dev/null");
}

// The speaker layout ffmpeg reads from a WAV file ("5.1(side)", "stereo", ...).
std::string layout(const std::string &path)
{
    int status;
    return run("ffprobe -v error -show_entries stream=channel_layout -of csv=p=0 " + path, status,
               "/dev/null");
}

} // namespace

TEST(SoundToolSox, ConvertToWavKeepsWhatSoxDecodes)
{
    ASSERT_TRUE(tools_installed("sox soxi ffmpeg ffprobe")) << "make test installs sox and ffmpeg";
    const std::string tone = "-f lavfi -i sine=frequency=440:duration=0.1:sample_rate=";
    struct Case {
        const char *name;
        std::string make;
        std::string pcm;      // the tool's --pcm option for headerless input
        std::string sox_type; // and sox's for the same file
    };
    const Case cases[] = {
        // Silence in a 16-bit file must not become 8-bit data, where 0 is -1.0.
        {"16-bit silence", "sox -n -r 44100 -b 16 F trim 0 0.1", "", ""},
        {"8-bit", "sox -D -n -r 44100 -b 8 F synth 0.1 sine 440", "", ""},
        {"stereo at 48 kHz", "sox -D -n -r 48000 -c 2 -b 16 F synth 0.1 sine 440 sine 660", "", ""},
        {"24-bit", "sox -D -n -r 96000 -b 24 F synth 0.1 sine 440", "", ""},
        {"32-bit, 3 channels", "sox -D -n -r 44100 -c 3 -b 32 F synth 0.1 sine 440", "", ""},
        {"ffmpeg", "ffmpeg -v error -y " + tone + "22050 F", "", ""},
        // Sizes of 0xFFFFFFFF: the data runs to the end of the file.
        {"ffmpeg through a pipe", "ffmpeg -v error " + tone + "44100 -ac 2 -f wav - | cat >F", "",
         ""},
        {"ffmpeg 8-bit", "ffmpeg -v error -y " + tone + "8000 -c:a pcm_u8 F", "", ""},
        // The speaker layout stays: 5.1 with side speakers, and 24-bit stereo, whose
        // format chunk then says WAVE_FORMAT_EXTENSIBLE.
        {"ffmpeg 5.1", "ffmpeg -v error -y " + tone + "48000 -af aformat=channel_layouts=5.1 F", "",
         ""},
        {"ffmpeg 24-bit stereo", "ffmpeg -v error -y " + tone + "44100 -ac 2 -c:a pcm_s24le F", "",
         ""},
        {"quad", "ffmpeg -v error -y " + tone + "44100 -af aformat=channel_layouts=quad F", "", ""},
        // Headerless PCM holds no rate: it is 44100 Hz, as played.
        {"PCM 16-bit big-endian",
         "sox -D -n -t raw -r 44100 -e signed -b 16 -B F synth 0.1 sine 440", "16m",
         "-t raw -r 44100 -c 1 -e signed -b 16 -B"},
        {"PCM 24-bit", "sox -D -n -t raw -r 44100 -e signed -b 24 -L F synth 0.1 sine 440", "24",
         "-t raw -r 44100 -c 1 -e signed -b 24 -L"},
        {"PCM 32-bit", "sox -D -n -t raw -r 44100 -e signed -b 32 -L F synth 0.1 sine 440", "32l",
         "-t raw -r 44100 -c 1 -e signed -b 32 -L"},
        {"PCM 8-bit", "sox -D -n -t raw -r 44100 -e unsigned -b 8 F synth 0.1 sine 440", "8",
         "-t raw -r 44100 -c 1 -e unsigned -b 8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in =
            scratch(std::to_string(&c - cases) + (c.pcm.empty() ? ".wav" : ".pcm"));
        const std::string out = scratch(std::to_string(&c - cases) + "-out.wav");
        make(c.make, in);
        const Values expected = decoded(c.sox_type, in);
        ASSERT_GT(expected.size(), 100u);
        int status;
        const std::string pcm = c.pcm.empty() ? "" : " --pcm " + c.pcm;
        std::remove(out.c_str()); // left by an earlier run, it would be kept
        run(tool + pcm + " convert " + in + " " + out, status, out + ".err");
        ASSERT_EQ(status, 0) << read_bytes(out + ".err");
        EXPECT_EQ(read_bytes(out + ".err"), "");
        EXPECT_EQ(decoded("", out), expected);
        // soxi reads no headerless file: that holds 44100 Hz mono, as the tool plays it.
        const bool wav = c.pcm.empty();
        EXPECT_EQ(soxi("-r", out), wav ? soxi("-r", in) : "44100");
        EXPECT_EQ(soxi("-c", out), wav ? soxi("-c", in) : "1");
        EXPECT_EQ(soxi("-b", out), wav ? soxi("-b", in) : std::to_string(std::atoi(c.pcm.c_str())));
        if (wav) {
            EXPECT_EQ(layout(out), layout(in));
        }
    }
}

// SAM holds 16-bit values in one stream played at 44100 Hz: the tool says in one
// line what else the file held, and the values come back through WAV as sox turns
// the input into 16-bit data.
TEST(SoundToolSox, ConvertToSamSaysWhatItCannotKeep)
{
    ASSERT_TRUE(tools_installed("sox soxi")) << "make test installs sox";
    struct Case {
        const char *name;
        const char *make;
        const char *sam;
        const char *note; // the line on standard error after "kelp6000-sound: OUT: "
    };
    const Case cases[] = {
        {"16-bit", "sox -D -n -r 44100 -b 16 F synth 0.1 sine 440", ".sam", ""},
        // 8-bit data is centred and scaled up to 16 bits: the sound is the same.
        {"8-bit", "sox -D -n -r 44100 -b 8 F synth 0.1 sine 440", ".raw", ""},
        {"stereo at 48 kHz", "sox -D -n -r 48000 -c 2 -b 16 F synth 0.1 sine 440 sine 660", ".sam",
         "not kept in SAM: the sample rate (48000 Hz; SAM plays at 44100), the channel count (2; "
         "the values stay interleaved in one stream)"},
        {"24-bit", "sox -D -n -r 44100 -b 24 F synth 0.1 sine 440", ".raw",
         "not kept in SAM: the low 8 bits of the 24-bit values"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = scratch(std::to_string(&c - cases) + ".wav");
        const std::string sam = scratch(std::to_string(&c - cases) + c.sam);
        const std::string back = scratch(std::to_string(&c - cases) + "-back.wav");
        make(c.make, in);
        int status;
        std::remove(sam.c_str()); // left by an earlier run, they would be kept
        std::remove(back.c_str());
        run(tool + " convert " + in + " " + sam, status, sam + ".err");
        ASSERT_EQ(status, 0);
        const std::string note = *c.note ? "kelp6000-sound: " + sam + ": " + c.note + "\n" : "";
        EXPECT_EQ(read_bytes(sam + ".err"), note);
        run(tool + " convert " + sam + " " + back, status, back + ".err");
        ASSERT_EQ(status, 0);
        EXPECT_EQ(read_bytes(back + ".err"), "");
        EXPECT_EQ(soxi("-b", back), "16");
        EXPECT_EQ(sox_values("", back, "", 16), sox_values("", in, "-e signed -b 16", 16));
    }
}

// What play sends, read back from the file SDL's disk audio driver writes, against
// sox's conversion of the same file to 16-bit mono at 44100 Hz. Without a change of
// rate the two agree to the rounding of a mean. The library resamples by taking
// the nearest input value where sox interpolates: each value sent then lies within
// the values sox has less than an input period away, give or take the curve of
// the tone between them (under 20 for these tones). The tones fade in and out, as
// sox's filter rings at a sudden start or end.
TEST(SoundToolSox, PlaySendsSoxsConversionToTheOutputFormat)
{
    ASSERT_TRUE(tools_installed("sox")) << "make test installs sox";
    const std::string fades = " fade 0.01 0.2 0.01";
    struct Case {
        const char *name;
        std::string make;
        int32_t rate;
    };
    const Case cases[] = {
        {"8-bit", "sox -D -n -r 44100 -b 8 F synth 0.2 sine 440", 44100},
        {"stereo", "sox -D -n -r 44100 -c 2 -b 16 F synth 0.2 sine 440 sine 1000", 44100},
        {"24-bit, 3 channels", "sox -D -n -r 44100 -c 3 -b 24 F synth 0.2 sine 300 vol 0.9", 44100},
        {"48 kHz", "sox -D -n -r 48000 -b 16 F synth 0.2 sine 440 vol 0.5" + fades, 48000},
        {"8-bit stereo at 22050 Hz",
         "sox -D -n -r 22050 -c 2 -b 8 F synth 0.2 sine 300 sine 500" + fades, 22050},
        {"8 kHz", "sox -D -n -r 8000 -b 16 F synth 0.2 sine 440" + fades, 8000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = scratch(std::to_string(&c - cases) + ".wav");
        const std::string played = scratch(std::to_string(&c - cases) + ".played");
        make(c.make, in);
        const Values expected = sox_values("", in, "-e signed -b 16 -c 1 -r 44100", 16);
        int status;
        run("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + played + " SDL_DISKAUDIODELAY=10 " + tool +
                " play " + in,
            status, "/dev/null");
        ASSERT_EQ(status, 0);
        // The driver may write silent buffers of 4096 values before the first one.
        Values sent = decode_le(read_bytes(played), 16);
        auto silent = [](int32_t v) { return v == 0; };
        size_t start = 0;
        while (start + 4096 <= sent.size() &&
               std::all_of(sent.begin() + start, sent.begin() + start + 4096, silent))
            start += 4096;
        sent.erase(sent.begin(), sent.begin() + start);
        ASSERT_GE(sent.size(), expected.size());
        EXPECT_TRUE(std::all_of(sent.begin() + expected.size(), sent.end(), silent))
            << "more than the file was played";
        const bool resampled = c.rate != 44100;
        const size_t reach = resampled ? (44100 + c.rate - 1) / c.rate : 0;
        int32_t worst = 0;
        for (size_t k = 0; k < expected.size(); ++k) {
            const auto from = expected.begin() + (k > reach ? k - reach : 0);
            const auto to = expected.begin() + std::min(k + reach + 1, expected.size());
            const auto [low, high] = std::minmax_element(from, to);
            worst = std::max({worst, *low - sent[k], sent[k] - *high});
        }
        EXPECT_LE(worst, resampled ? 20 : 1);
    }
}
