// WAV files against sox: files sox writes read back as sox itself decodes them,
// and files sam_save writes are accepted by soxi and sox with their values.
#include "sam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Values = std::vector<int32_t>;

std::string scratch(const std::string &suffix)
{
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
}

std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command and gives its standard output without the last line end;
// standard error goes to errors when given.
std::string run(const std::string &command, int &status, const std::string &errors = "")
{
    std::string full = command + (errors.empty() ? "" : " 2>" + errors);
    std::string out;
    FILE *pipe = popen(full.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    status = pclose(pipe);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

bool sox_installed()
{
    int status;
    run("command -v sox soxi >/dev/null", status);
    return status == 0;
}

// The values sox decodes from its own raw output: 16-bit little-endian signed,
// or 8-bit unsigned bytes, as WAV stores them.
Values decode_raw(const std::string &bytes, int bits)
{
    Values values;
    if (bits == 8) {
        for (char c : bytes)
            values.push_back(static_cast<uint8_t>(c));
    } else {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            values.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                  static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return values;
}

} // namespace

TEST(SamSox, ReadsTheWavFilesSoxWrites)
{
    ASSERT_TRUE(sox_installed()) << "sox is missing; make test installs it";
    struct Case {
        const char *name;
        const char *format;
        const char *synth;
        int32_t channels;
        int32_t bits;
    };
    const Case cases[] = {
        {"mono16", "-c 1 -b 16", "sine 440", 1, 16},
        {"stereo16", "-c 2 -b 16", "sine 440 sine 660", 2, 16},
        {"mono8", "-c 1 -b 8", "sine 440", 1, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string wav = scratch(std::string(c.name) + ".wav");
        std::string raw = scratch(std::string(c.name) + ".pcm");
        int status;
        run("sox -D -n -r 44100 " + std::string(c.format) + " " + wav + " synth 0.05 " + c.synth,
            status);
        ASSERT_EQ(status, 0);
        run("sox " + wav + " -t raw " + raw, status);
        ASSERT_EQ(status, 0);
        Values expected = decode_raw(read_bytes(raw), c.bits);
        ASSERT_EQ(expected.size(), 2205u * c.channels);

        SampleFile *f = sam_create();
        f->path = strdup(wav.c_str());
        ASSERT_EQ(sam_read_wav(f), 1);
        EXPECT_EQ(f->channels, c.channels);
        EXPECT_EQ(f->bits, c.bits);
        EXPECT_EQ(Values(f->sample->values, f->sample->values + f->sample->length), expected);
        sam_destroy(&f);
    }
}

TEST(SamSox, AcceptsTheWavFilesSamSaveWrites)
{
    ASSERT_TRUE(sox_installed()) << "sox is missing; make test installs it";
    Values ramp16;
    for (int32_t v = -32768; v <= 32767; v += 257)
        ramp16.push_back(v);
    Values ramp8;
    for (int32_t v = 0; v <= 255; ++v)
        ramp8.push_back(v);
    struct Case {
        const char *name;
        Values values;
        const char *bits;
        const char *encoding;
        Values sox_values;
    };
    const Case cases[] = {
        {"sixteen", ramp16, "16", "Signed Integer PCM", ramp16},
        {"eight", ramp8, "8", "Unsigned Integer PCM", ramp8},
        // Beyond 16 bits the file holds what the sound output plays: the low 16 bits.
        {"wide", {70000, -70000, 65535}, "16", "Signed Integer PCM", {4464, -4464, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string wav = scratch(std::string(c.name) + ".wav");
        SampleFile *f = sam_create();
        f->path = strdup(wav.c_str());
        f->sample = sample_create();
        for (int32_t v : c.values)
            sample_insert(f->sample, v, f->sample->length);
        ASSERT_EQ(sam_save(f), 1);
        sam_destroy(&f);

        int status;
        EXPECT_EQ(run("soxi -r " + wav, status), "44100");
        EXPECT_EQ(run("soxi -c " + wav, status), "1");
        EXPECT_EQ(run("soxi -b " + wav, status), c.bits);
        EXPECT_EQ(run("soxi -e " + wav, status), c.encoding);
        EXPECT_EQ(run("soxi -s " + wav, status), std::to_string(c.values.size()));
        std::string raw = scratch(std::string(c.name) + ".pcm");
        std::string errors = scratch(std::string(c.name) + ".err");
        run("sox " + wav + " -t raw " + raw, status, errors);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(read_bytes(errors), "") << "sox warned about the file";
        EXPECT_EQ(decode_raw(read_bytes(raw), std::atoi(c.bits)), c.sox_values);
    }
}
