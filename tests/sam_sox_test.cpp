// WAV files against sox and ffmpeg: files they write load as sox itself
// decodes them and as the sound tool describes them, and files the WAV writer
// makes are accepted by soxi and sox with their values.
#include "sam.h"
#include "sox_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

TEST(SamSox, ReadsTheWavFilesSoxAndFfmpegWrite)
{
    ASSERT_TRUE(tools_installed("sox ffmpeg"))
        << "sox or ffmpeg is missing; make test installs them";
    const std::string tone = "-f lavfi -i sine=frequency=440:duration=0.05:sample_rate=";
    struct Case {
        const char *name;
        std::string make; // a command writing the file named F
        int32_t rate;
        int32_t channels;
        int32_t bits;
    };
    const Case cases[] = {
        {"sox 16-bit", "sox -D -n -r 44100 -c 1 -b 16 F synth 0.05 sine 440", 44100, 1, 16},
        {"sox stereo", "sox -D -n -r 48000 -c 2 -b 16 F synth 0.05 sine 440 sine 660", 48000, 2,
         16},
        {"sox 8-bit", "sox -D -n -r 8000 -c 1 -b 8 F synth 0.05 sine 440", 8000, 1, 8},
        // For more than 16 bits or two channels sox writes WAVE_FORMAT_EXTENSIBLE: a
        // 40-byte format chunk and a "fact" chunk before the data.
        {"sox 24-bit", "sox -D -n -r 44100 -b 24 F synth 0.05 sine 440", 44100, 1, 24},
        {"sox 32-bit", "sox -D -n -r 44100 -b 32 F synth 0.05 sine 440", 44100, 1, 32},
        {"sox 3 channels", "sox -D -n -r 44100 -c 3 -b 16 F synth 0.05 sine 440", 44100, 3, 16},
        // Writing to a pipe, sox cannot go back to fill in the sizes.
        {"sox through a pipe", "sox -D -n -r 22050 -b 16 -t wav - synth 0.05 sine 440 | cat >F",
         22050, 1, 16},
        // ffmpeg puts a LIST chunk before the data; through a pipe the sizes stay 0xFFFFFFFF.
        {"ffmpeg", "ffmpeg -v error -y " + tone + "44100 F", 44100, 1, 16},
        {"ffmpeg through a pipe", "ffmpeg -v error " + tone + "48000 -ac 2 -f wav - | cat >F",
         48000, 2, 16},
        {"ffmpeg 24-bit", "ffmpeg -v error -y " + tone + "44100 -c:a pcm_s24le F", 44100, 1, 24},
        {"ffmpeg 8-bit, 3 channels", "ffmpeg -v error -y " + tone + "11025 -ac 3 -c:a pcm_u8 F",
         11025, 3, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = scratch(std::to_string(&c - cases) + ".wav");
        int status;
        std::string make = c.make;
        make.replace(make.rfind('F'), 1, wav);
        run(make, status, "/dev/null");
        ASSERT_EQ(status, 0) << make;
        const Values expected = sox_values("", wav, "", c.bits);
        ASSERT_GT(expected.size(), 100u);

        SampleFile *f = sam_create();
        f->path = strdup(wav.c_str());
        ASSERT_EQ(sam_load(f), 1);
        EXPECT_EQ(f->rate, c.rate);
        EXPECT_EQ(f->channels, c.channels);
        EXPECT_EQ(f->bits, c.bits);
        EXPECT_EQ(Values(f->sample->values, f->sample->values + f->sample->length), expected);
        const std::string described = "format: WAV\nchannels: " + std::to_string(f->channels) +
                                      "\nbits: " + std::to_string(f->bits) +
                                      "\nvalues: " + std::to_string(f->sample->length) +
                                      "\nrate: " + std::to_string(f->rate) + " Hz\n";
        const std::string info = run(std::string(KELP_SOUND_TOOL) + " info " + wav, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(info.substr(0, described.size()), described);
        sam_destroy(&f);
    }
}

TEST(SamSox, AcceptsTheWavFilesTheWriterMakes)
{
    ASSERT_TRUE(tools_installed("sox soxi")) << "sox is missing; make test installs it";
    Values ramp16;
    for (int32_t v = -32768; v <= 32767; v += 257)
        ramp16.push_back(v);
    Values ramp8;
    for (int32_t v = 0; v <= 255; ++v)
        ramp8.push_back(v);
    struct Case {
        const char *name;
        Values values;
        int32_t bits; // the width the record was read with
        int32_t channels;
        int32_t rate;
        int sox_bits;
    };
    const Case cases[] = {
        {"sixteen", ramp16, 16, 1, 44100, 16},
        {"eight", ramp8, 8, 1, 44100, 8},
        // Quiet 16-bit data stays 16-bit: as 8-bit unsigned it would turn into a DC offset.
        {"quiet sixteen", {0, 1, 255, 0}, 16, 1, 44100, 16},
        // Beyond 16 bits the values keep all their bits.
        {"24-bit", {70000, -70000, 65535, -8388608}, 0, 1, 44100, 24},
        {"32-bit", {INT32_MIN, INT32_MAX, 9000000}, 0, 1, 44100, 32},
        {"stereo at 48 kHz", {1, -1, 2, -2, 3, -3}, 16, 2, 48000, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = scratch(std::to_string(&c - cases) + ".wav");
        SampleFile *f = sam_create();
        f->path = strdup(wav.c_str());
        f->sample = sample_create();
        for (int32_t v : c.values)
            sample_insert(f->sample, v, f->sample->length);
        f->bits = c.bits;
        f->signedness = c.bits == 8 ? 'u' : 's';
        f->channels = c.channels;
        ASSERT_EQ(sam_write_wav_rate(f, c.rate), 1);
        sam_destroy(&f);

        int status;
        EXPECT_EQ(run("soxi -r " + wav, status), std::to_string(c.rate));
        EXPECT_EQ(run("soxi -c " + wav, status), std::to_string(c.channels));
        EXPECT_EQ(run("soxi -b " + wav, status), std::to_string(c.sox_bits));
        EXPECT_EQ(run("soxi -e " + wav, status),
                  c.sox_bits == 8 ? "Unsigned Integer PCM" : "Signed Integer PCM");
        EXPECT_EQ(run("soxi -s " + wav, status), std::to_string(c.values.size() / c.channels));
        const std::string errors = wav + ".err";
        run("sox " + wav + " -t raw " + wav + ".raw", status, errors);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(read_bytes(errors), "") << "sox warned about the file";
        EXPECT_EQ(decode_le(read_bytes(wav + ".raw"), c.sox_bits), c.values);
    }
}
