/*
 * Exercises the sample-file module through Google Test: the text helpers, sign extension, the SAM
 * full-form and short-form writers, the WAV writer, the readers for SAM headers, WAV chunks and
 * headerless PCM, and the loader that picks among them. Helpers in the anonymous namespace build
 * records with sam_create and sample_create, write byte images to scratch files named after the
 * running test, and round-trip values through sam_save and sam_load. Expected bytes are built by
 * hand from little-endian helpers, so each layout is checked byte for byte. Refusal tests fill a
 * record with markers and check that a failed read changes none of them and leaves no stream open.
 */
#include "reason.h"
#include "sam.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace
{

using Values = std::vector<int32_t>;

// Tests run in parallel in one directory, so every file name carries the test's name.
std::string scratch(const std::string &suffix)
{
    // Gives the running test's name with the suffix appended, so "ReadsBackEveryWrittenLayout" and
    // ".wav" give "ReadsBackEveryWrittenLayout.wav". The cases of one test therefore share one
    // file, and each case overwrites it.
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + suffix;
}

void write_bytes(const std::string &path, const std::string &bytes)
{
    // The temporary stream is destroyed at the end of this full expression, which flushes and
    // closes it, so the bytes are on disk before the next statement reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take every byte as it is, zero bytes and newlines included. A
    // missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SampleFile *file_named(const std::string &path)
{
    SampleFile *f = sam_create();
    // The record gets its own heap copy of the path, independent of the caller's string. The rate
    // test releases this copy with std::free before giving the record another one.
    f->path = strdup(path.c_str());
    return f;
}

Sample *sample_of(const Values &values)
{
    Sample *s = sample_create();
    // Inserting at index s->length appends, so the sample keeps the order of the vector.
    for (int32_t v : values)
        sample_insert(s, v, s->length);
    return s;
}

Values values_of(const Sample *s)
{
    // A null sample reads as no values, so a record that was never filled compares equal to an
    // empty vector.
    return s ? Values(s->values, s->values + s->length) : Values{};
}

// Saves values under a name, loads them back with a fresh record, and returns
// the values read together with the bytes written.
struct RoundTrip {
    // The file exactly as sam_save left it, read before the second record loads it.
    std::string bytes;
    Values values;
    // The return codes of sam_save and sam_load, 1 for success and 0 for refusal in every test
    // here.
    int32_t saved;
    int32_t loaded;
};

RoundTrip round_trip(const std::string &path, const Values &values, uint8_t encoding)
{
    SampleFile *out = file_named(path);
    out->sample = sample_of(values);
    out->encoding = encoding;
    RoundTrip r;
    r.saved = sam_save(out);
    // The writing record is destroyed before anything is read, so the loading record below shares
    // nothing with it.
    sam_destroy(&out);
    r.bytes = read_bytes(path);
    // The second record carries only the path, so sam_load decides by itself how to read the file,
    // with no bits or encoding left over from the writer.
    SampleFile *in = file_named(path);
    r.loaded = sam_load(in);
    r.values = values_of(in->sample);
    sam_destroy(&in);
    return r;
}

// Emits the low n bytes of v, least significant first: le(0x1234, 2) gives 0x34 then 0x12, and
// le(-1, 2) gives FF FF.
std::string le(uint32_t v, int n)
{
    std::string s;
    for (int k = 0; k < n; ++k)
        s += static_cast<char>((v >> (8 * k)) & 0xFF);
    return s;
}

// The 16 bytes of a format chunk's body.
std::string wav_format(int format, int channels, int bits, uint32_t rate = 44100)
{
    // Bytes per frame: 2 channels of 16 bits give 2*16/8 = 4, so the byte rate at 44100 Hz is
    // 176400.
    uint32_t block = static_cast<uint32_t>(channels * bits / 8);
    // Field order of the body: format code, channels, sample rate, byte rate, block align, bits
    // per sample.
    return le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) +
           le(bits, 2);
}

std::string wav_header(int format, int channels, int bits, uint32_t data_size,
                       uint32_t rate = 44100)
{
    // The RIFF size counts everything after its own field: 4 for WAVE, 8 + 16 for the format chunk
    // and 8 for the data chunk's header make 36, plus the data.
    return "RIFF" + le(36 + data_size, 4) + "WAVEfmt " + le(16, 4) +
           wav_format(format, channels, bits, rate) + "data" + le(data_size, 4);
}

// The 40-byte format chunk of WAVE_FORMAT_EXTENSIBLE with a sub-format code.
std::string extensible_format(int code, int channels, int bits, uint32_t mask = 0)
{
    // After the 16 common bytes come an extension size of 22, valid bits equal to the container
    // width, the channel mask, the sub-format code in two bytes and fixed trailing bytes: 16 + 2 +
    // 22 = 40 bytes in all.
    return wav_format(0xFFFE, channels, bits) + le(22, 2) + le(bits, 2) + le(mask, 4) +
           le(code, 2) + "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"s;
}

// The header the WAV writer gives integer PCM of more than 2 channels or 16 bits.
std::string extensible_header(int channels, int bits, uint32_t data_size, uint32_t mask)
{
    // 60 = 4 for WAVE + 8 + 40 for the extensible format chunk + 8 for the data chunk's header.
    return "RIFF" + le(60 + data_size, 4) + "WAVEfmt " + le(40, 4) +
           extensible_format(1, channels, bits, mask) + "data" + le(data_size, 4);
}

// The lines the full form writes between the encoding word and the value count. Writer
// expectations and hand-built reader inputs both use them, so the two stay in step.
const char full_header_lines[] = "signed\nbits 16\nlittle endian\nchanels 1\n";

// A record whose every field a reader may set holds a marker, to show that a
// refusal leaves the record as it was.
struct Marked {
    // Member initialisers run before the constructor body, so the record and the marker sample
    // both exist when the body fills in the fields.
    SampleFile *f = sam_create();
    Sample *before = sample_of({9});
    explicit Marked(const char *path)
    {
        // A null path stays null, so readers can also be tried on a record that has no name.
        f->path = path ? strdup(path) : nullptr;
        f->sample = before;
        // Each field gets a distinct marker that expect_untouched then compares one by one.
        f->channels = 5;
        f->bits = 16;
        f->byte_order = 'l';
        f->encoding = 'x';
        f->signedness = 'y';
    }
    ~Marked()
    {
        sam_destroy(&f);
    }
    // A copy would destroy the same record twice, so copying and assignment are deleted.
    Marked(const Marked &) = delete;
    Marked &operator=(const Marked &) = delete;
    void expect_untouched() const
    {
        // This compares pointers, not only values: a reader that swapped in an equal sample would
        // still fail here.
        EXPECT_EQ(f->sample, before);
        EXPECT_EQ(values_of(f->sample), Values{9});
        EXPECT_EQ(f->channels, 5);
        EXPECT_EQ(f->bits, 16);
        EXPECT_EQ(f->byte_order, 'l');
        EXPECT_EQ(f->encoding, 'x');
        EXPECT_EQ(f->signedness, 'y');
        // A refusal must also leave no stream open in the record.
        EXPECT_EQ(f->stream, nullptr);
    }
};

} // namespace

TEST(SamText, MatchIgnoresLetterCaseOnly)
{
    struct Case {
        const char *text;
        const char *pattern;
        int32_t offset;
        int32_t expected;
    };
    // Each case gives the text, the pattern, the offset where matching starts, and the expected 1
    // or 0.
    const Case cases[] = {
        {"sound.WAV", "wav", 6, 1},
        {"sound.wav", "WaV", 6, 1},
        {"abc", "", 3, 1},    // empty pattern at the very end
        {"abc", "", 4, 0},    // offset past the end
        {"abc", "bcd", 1, 0}, // pattern runs past the end
        {"abc", "a", -1, 0},
        {"a@c", "a`c", 0, 0}, // '@' and '`' differ by 0x20 but are not letters
        {"[", "{", 0, 0},
        {"x1", "X1", 0, 1},
        {nullptr, "a", 0, 0},
        {"a", nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " / " +
                     (c.pattern ? c.pattern : "(null)"));
        // SCOPED_TRACE names the failing pair, since a loop failure otherwise shows only the line.
        EXPECT_EQ(sam_match_at(c.text, c.pattern, c.offset), c.expected);
    }
    // sam_length returns -1 for null, which keeps it apart from the 0 of an empty string.
    EXPECT_EQ(sam_length(""), 0);
    EXPECT_EQ(sam_length("sound"), 5);
    EXPECT_EQ(sam_length(nullptr), -1);
    EXPECT_EQ(sam_ends_with("x.Raw", "raw"), 1);
    EXPECT_EQ(sam_ends_with("xwav", "wav"), 1); // no dot needed
    EXPECT_EQ(sam_ends_with("av", "wav"), 0);
    EXPECT_EQ(sam_ends_with("x.sam", nullptr), 0);
    EXPECT_EQ(sam_ends_with(nullptr, "sam"), 0);
}

TEST(SamSignExtend, CopiesTheTopBitOfTheWidth)
{
    struct Case {
        int32_t value;
        int32_t width;
        int32_t expected;
    };
    // A set sign bit at the width fills every bit above it: 0xFFFE at width 16 becomes -2, and 1
    // at width 1 becomes -1. Widths outside 1..32 return the value unchanged.
    const Case cases[] = {
        {0xFF, 8, -1},    {0x7F, 8, 127},
        {0x80, 8, -128},  {0x17F, 8, 0x17F}, // sign bit clear: higher bits stay
        {0xFFFE, 16, -2}, {0x800000, 24, -8388608},
        {1, 1, -1},       {0x12345678, 32, 0x12345678},
        {0xFF, 0, 0xFF},  {0xFF, 33, 0xFF},
        {0xFF, -8, 0xFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
        EXPECT_EQ(sam_sign_extend(c.value, c.width), c.expected);
    }
}

TEST(SamBitsNeeded, CountsHalvingsOfTheMagnitudeAndPrintsBoth)
{
    struct Case {
        int32_t value;
        int32_t bits;
    };
    // Each count includes a sign bit. 127 takes 7 halvings to reach 0, plus 1, giving 8; 128 takes
    // 8, giving 9; -128 counts like 128. INT32_MIN is expected to give 1.
    const Case cases[] = {{0, 1},  {1, 2},      {127, 8},        {128, 9},      {-128, 9},
                          {-1, 2}, {32767, 16}, {INT32_MAX, 32}, {INT32_MIN, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Output is captured around the call alone, because the function prints the value and then
        // the result, each on a line starting "BITS: ".
        testing::internal::CaptureStdout();
        int32_t bits = sam_bits_needed(c.value);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(printed,
                  "BITS: " + std::to_string(c.value) + "\nBITS: " + std::to_string(c.bits) + "\n");
    }
}

TEST(SamAssign, StoresOnlyNonZeroValuesIntoPresentSlots)
{
    // Zero is taken as nothing to store, so the slot keeps 7. A null slot is skipped.
    int32_t slot = 7;
    sam_assign(&slot, 0);
    EXPECT_EQ(slot, 7);
    sam_assign(&slot, -3);
    EXPECT_EQ(slot, -3);
    sam_assign(nullptr, 5); // must not crash
}

TEST(SamWrite, FullFormLayouts)
{
    struct Case {
        const char *name;
        Values values;
        uint8_t encoding;
        std::string expected;
    };
    // Full form: the tag, the encoding word, the shared header lines, the count, then the body.
    const std::string binary = std::string("SAM\nbinary\n") + full_header_lines;
    // The binary body is 16-bit little endian: 1 becomes 01 00 and -2 becomes FE FF. 'B' is
    // expected to write the same as 'b', and 'a' writes one decimal line per value.
    const Case cases[] = {
        {"empty", {}, 'b', binary + "0\n"},
        {"binary", {1, -2}, 'B', binary + "2\n" + "\x01\x00\xFE\xFF"s},
        // Only the low 16 bits go into a binary body, unclamped.
        {"wide", {0x12345}, 'b', binary + "1\n" + "\x45\x23"s},
        {"decimal",
         {1, -2, 70000},
         'a',
         std::string("SAM\nASCII\n") + full_header_lines + "3\n1\n-2\n70000\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(c.name);
        SampleFile *f = file_named(path);
        f->sample = sample_of(c.values);
        f->encoding = c.encoding;
        // Success is expected to close the stream and clear the field.
        EXPECT_EQ(sam_write(f), 1);
        EXPECT_EQ(f->stream, nullptr);
        sam_destroy(&f);
        EXPECT_EQ(read_bytes(path), c.expected);
    }
}

TEST(SamWrite, UnknownEncodingStopsAfterTheCountAndKeepsTheStream)
{
    std::string path = scratch(".sam");
    SampleFile *f = file_named(path);
    f->sample = sample_of({5});
    f->encoding = 'x';
    EXPECT_EQ(sam_write(f), 0);
    // On this failure the stream stays open in the record, and only sam_destroy closes it.
    EXPECT_NE(f->stream, nullptr);
    sam_destroy(&f); // closes it
    // With an unknown encoding no encoding word is written: the tag is followed by the header
    // lines and the count, and no body follows.
    EXPECT_EQ(read_bytes(path), std::string("SAM\n") + full_header_lines + "1\n");
}

TEST(SamWrite, ShortFormPicksTheNarrowestWidth)
{
    struct Case {
        Values values;
        std::string expected;
    };
    // Short form: the tag, "binary", the count, the width, then each value most significant byte
    // first, in the narrowest of 8, 16, 24 or 32 bits that holds all values. -129 needs 9 bits, so
    // 16 are used, giving FF 7F. 32768 needs 17, so 24 give 00 80 00. 9000000 is 0x895440, which
    // needs 25 bits, so 32 give 00 89 54 40. An empty sample gets width 8.
    const Case cases[] = {
        {{}, std::string("SAM\nbinary\n0\n8\n")},
        {{-128, 127}, "SAM\nbinary\n2\n8\n\x80\x7F"s},
        {{-129, 5}, "SAM\nbinary\n2\n16\n\xFF\x7F\x00\x05"s},
        {{32768}, "SAM\nbinary\n1\n24\n\x00\x80\x00"s},
        {{0, 9000000}, "SAM\nbinary\n2\n32\n\x00\x00\x00\x00\x00\x89\x54\x40"s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        std::string path = scratch(".raw");
        SampleFile *f = file_named(path);
        f->sample = sample_of(c.values);
        // The short-form writer is called directly, so the ".raw" name plays no part in choosing
        // it.
        EXPECT_EQ(sam_write_short(f), 1);
        sam_destroy(&f);
        EXPECT_EQ(read_bytes(path), c.expected);
    }
}

TEST(SamWrite, WavHasTheCanonicalHeader)
{
    struct Case {
        const char *name;
        Values values;
        int32_t bits;
        uint8_t signedness;
        int32_t channels;
        std::string expected;
    };
    // Bits 0 means no width was read. The writer then uses 8 when every value lies in 0..255 and
    // 16 otherwise, as {1, -2} and {256} show. Mono extensible headers carry mask 0x4.
    const Case cases[] = {
        {"no width", {1, -2}, 0, 0, 0, wav_header(1, 1, 16, 4) + "\x01\x00\xFE\xFF"s},
        // Without a width, values the 8-bit reader can give back are stored as bytes.
        {"bytes", {0, 128, 255}, 0, 0, 0, wav_header(1, 1, 8, 3) + "\x00\x80\xFF"s},
        {"256", {256}, 0, 0, 0, wav_header(1, 1, 16, 2) + "\x00\x01"s},
        // The width read is kept: quiet 16-bit data stays 16-bit, 8-bit data 8-bit.
        {"quiet 16-bit", {0, 200}, 16, 's', 1, wav_header(1, 1, 16, 4) + "\x00\x00\xC8\x00"s},
        {"8-bit", {128, 129}, 8, 'u', 1, wav_header(1, 1, 8, 2) + "\x80\x81"s},
        {"quiet 24-bit", {-1}, 24, 's', 1, extensible_header(1, 24, 3, 0x4) + "\xFF\xFF\xFF"s},
        // Signed 8-bit values (SAM's short form) are not WAV's unsigned bytes.
        {"signed 8-bit", {5}, 8, 's', 1, wav_header(1, 1, 16, 2) + "\x05\x00"s},
        // Values that need more bits than read get them, up to 32.
        {"8-bit out of range", {-1}, 8, 'u', 1, wav_header(1, 1, 16, 2) + "\xFF\xFF"s},
        {"24 bits",
         {0x12345, -8388608},
         16,
         's',
         1,
         extensible_header(1, 24, 6, 0x4) + "\x45\x23\x01\x00\x00\x80"s},
        {"32 bits",
         {INT32_MIN, 8388608},
         0,
         0,
         1,
         extensible_header(1, 32, 8, 0x4) + "\x00\x00\x00\x80\x00\x00\x80\x00"s},
        {"stereo",
         {1, 2, 3, 4},
         16,
         's',
         2,
         wav_header(1, 2, 16, 8) + "\x01\x00\x02\x00\x03\x00\x04\x00"s},
        {"empty", {}, 0, 0, 0, wav_header(1, 1, 8, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(".wav");
        SampleFile *f = file_named(path);
        f->sample = sample_of(c.values);
        f->bits = c.bits;
        f->signedness = c.signedness;
        f->channels = c.channels;
        // The writer takes channels 0 as mono, as the "no width" case expects 1 channel in the
        // header.
        EXPECT_EQ(sam_write_wav(f), 1);
        sam_destroy(&f);
        EXPECT_EQ(read_bytes(path), c.expected);
    }
}

// Plain PCM leaves the speaker layout of more than 2 channels, and the width
// of more than 16 bits, to guessing: the writer says both.
TEST(SamWrite, WavOfManyChannelsOrWideValuesKeepsTheChannelMask)
{
    // record_mask is what the record holds before writing; written_mask is what the header must
    // carry and what loading must give back.
    struct Case {
        int32_t channels;
        int32_t bits;
        uint32_t record_mask;
        uint32_t written_mask;
    };
    const Case cases[] = {
        {6, 16, 0x60F, 0x60F}, // 5.1, side speakers
        {3, 16, 0, 0},         // no layout given, none invented
        {2, 24, 0, 0x3},       // front left and right, as plain stereo is taken
        {1, 24, 0, 0x4},       // front centre
        {2, 24, 0x30, 0x30},   // back left and right
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits");
        const std::string path = scratch(".wav");
        SampleFile *f = file_named(path);
        // Every frame holds -1 in each channel, so the body is all FF bytes at any width.
        f->sample = sample_of(Values(static_cast<size_t>(c.channels), -1));
        f->channels = c.channels;
        f->bits = c.bits;
        f->signedness = 's';
        f->channel_mask = c.record_mask;
        ASSERT_EQ(sam_write_wav(f), 1);
        // For the 24-bit cases bytes is 3, so stereo gives a 6-byte data chunk.
        const int bytes = c.bits / 8;
        EXPECT_EQ(read_bytes(path),
                  extensible_header(c.channels, c.bits, static_cast<uint32_t>(c.channels * bytes),
                                    c.written_mask) +
                      std::string(static_cast<size_t>(c.channels * bytes), '\xFF'));
        // Reading the written file back must recover the header's mask, whether it was given or
        // filled in.
        ASSERT_EQ(sam_load(f), 1);
        EXPECT_EQ(f->channel_mask, c.written_mask);
        sam_destroy(&f);
    }
}

TEST(SamWrite, WavRecordsTheRateAndRefusesWhatItCannotRecord)
{
    std::string path = scratch(".wav");
    SampleFile *f = file_named(path);
    f->sample = sample_of({1, 2});
    f->channels = 2;
    f->bits = 16;
    // The rate argument replaces the 44100 default in both the rate and the byte-rate fields:
    // 48000 * 4 = 192000 bytes a second.
    EXPECT_EQ(sam_write_wav_rate(f, 48000), 1);
    EXPECT_EQ(read_bytes(path), wav_header(1, 2, 16, 4, 48000) + "\x01\x00\x02\x00"s);
    // The file is removed, so the refusals below can be shown to create nothing.
    std::remove(path.c_str());
    EXPECT_EQ(sam_write_wav_rate(f, 0), 0);
    f->channels = 3; // two values are no whole frame
    EXPECT_EQ(sam_write_wav_rate(f, 48000), 0);
    // Two values fill no frame of 65536 channels, and that count is also too large for the
    // header's 16-bit channel field.
    f->channels = 65536;
    EXPECT_EQ(sam_write_wav_rate(f, 48000), 0);
    EXPECT_EQ(f->stream, nullptr);
    // No refusal above opened the path, since the file is still absent.
    EXPECT_FALSE(std::ifstream(path).good());
    sam_destroy(&f);
    EXPECT_EQ(sam_write_wav_rate(nullptr, 44100), 0);
}

TEST(SamWrite, WithoutASampleNothingIsWritten)
{
    using Writer = int32_t (*)(SampleFile *);
    // Each writer refuses a record that has no sample before opening its path, so no file appears.
    for (Writer write : {sam_write, sam_write_short, sam_write_wav}) {
        std::string path = scratch(".sam");
        // A file left by an earlier run is removed first, so the check below sees only what this
        // call made.
        std::remove(path.c_str());
        SampleFile *f = file_named(path);
        f->encoding = 'b';
        EXPECT_EQ(write(f), 0);
        EXPECT_FALSE(std::ifstream(path).good());
        sam_destroy(&f);
    }
    // sam_save has opened the file before the writer refuses: it stays empty.
    std::string path = scratch(".wav");
    SampleFile *f = file_named(path);
    // sam_save is expected to close the stream it opened, even on refusal.
    EXPECT_EQ(sam_save(f), 0);
    EXPECT_EQ(f->stream, nullptr);
    sam_destroy(&f);
    EXPECT_EQ(read_bytes(path), "");
}

TEST(SamSave, ChoosesTheLayoutByTheNameEnding)
{
    struct Case {
        const char *suffix;
        std::string starts;
    };
    // Endings match without letter case and need no dot. Any other ending, or none, gets the full
    // form, whose binary variant starts with the signedness line. ".raw" gets the short form,
    // whose third line is the count.
    const Case cases[] = {
        {".WAV", "RIFF"},
        {"xwav", "RIFF"},
        {".raw", "SAM\nbinary\n1\n"},
        {".sam", "SAM\nbinary\nsigned\n"},
        {"", "SAM\nbinary\nsigned\n"},
        {"sound", "SAM\nbinary\nsigned\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        std::string path = scratch(c.suffix);
        RoundTrip r = round_trip(path, {-3}, 'b');
        EXPECT_EQ(r.saved, 1);
        // Only the first bytes are compared, since each layout is checked in full elsewhere.
        EXPECT_EQ(r.bytes.substr(0, c.starts.size()), c.starts);
    }
}

TEST(SamSave, WritesAllLayoutsToASuppliedStreamAsTheFullForm)
{
    SampleFile *f = sam_create();
    // The record has a stream but no path; sam_save writes to the stream and is expected to close
    // it.
    f->stream = std::tmpfile();
    f->sample = sample_of({7});
    f->encoding = 'a';
    EXPECT_EQ(sam_save(f), 1);
    EXPECT_EQ(f->stream, nullptr);
    sam_destroy(&f);
    EXPECT_EQ(sam_save(nullptr), 0);
    // A record with neither a path nor a stream is refused by both sam_save and sam_load.
    SampleFile *nameless = sam_create();
    EXPECT_EQ(sam_save(nameless), 0);
    EXPECT_EQ(sam_load(nameless), 0);
    sam_destroy(&nameless);
}

TEST(SamSave, ReportsAFileThatCouldNotBeWritten)
{
#ifndef _WIN32
    // Every byte is refused by Linux's /dev/full; the block of the full form reaches it
    // at close.
    SampleFile *f = file_named("/dev/full");
    // 100 values make a 200-byte binary body.
    f->sample = sample_of(Values(100, 1));
    f->encoding = 'b';
    EXPECT_EQ(sam_save(f), 0);
    EXPECT_EQ(f->stream, nullptr);
    sam_destroy(&f);
#endif
    // The parent directory does not exist, so the file cannot be opened.
    SampleFile *missing = file_named("no-such-directory/x.sam");
    missing->sample = sample_of({1});
    EXPECT_EQ(sam_save(missing), 0);
    sam_destroy(&missing);
}

TEST(SamLoad, ReadsBackEveryWrittenLayout)
{
    const Values sixteen = {0, 1, -1, 32767, -32768, -129, 300};
    const Values wide = {INT32_MIN, INT32_MAX, -8388609, 9000000, -5};
    struct Case {
        const char *suffix;
        uint8_t encoding;
        Values values;
        Values expected;
    };
    // ".raw" and ".wav" choose a width from the values, so INT32_MIN and 9000000 come back whole.
    // Decimal full form keeps all 32 bits. Binary full form keeps 16: 65535 reads -1 and 0x12345
    // reads 0x2345.
    const Case cases[] = {
        {".sam", 'b', sixteen, sixteen},
        {"sound", 'B', sixteen, sixteen},
        {".sam", 'a', wide, wide},
        {".sam", 'A', {}, {}},
        {".raw", 0, sixteen, sixteen},
        {".raw", 0, wide, wide},
        {".raw", 0, {-100, 100}, {-100, 100}},
        {".raw", 0, {-8388608, 8388607}, {-8388608, 8388607}},
        {".WAV", 0, sixteen, sixteen},
        {".wav", 0, {0, 200, 255}, {0, 200, 255}},
        {".wav", 0, {}, {}},
        // A binary body keeps the low 16 bits, read back signed.
        {".sam", 'b', {65535, 0x12345}, {-1, 0x2345}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + " " + std::to_string(c.values.size()));
        // The values go through sam_save and sam_load with fresh records on each side.
        RoundTrip r = round_trip(scratch(c.suffix), c.values, c.encoding);
        EXPECT_EQ(r.saved, 1);
        EXPECT_EQ(r.loaded, 1);
        EXPECT_EQ(r.values, c.expected);
    }
}

// The writers hand bytes over in 4 KiB blocks and the readers take a file in 64 KiB
// first, then grow: 40,000 values cross both several times in every layout.
TEST(SamLoad, ReadsBackFilesLargerThanTheBuffers)
{
    // Values spread over the range a layout keeps, from a fixed seed.
    auto spread = [](int64_t low, int64_t high) {
        // The count of 40,000 is fixed; the table's body sizes below depend on it.
        Values values(40000);
        uint32_t seed = 12345;
        for (int32_t &v : values) {
            // One linear congruential step. The fixed seed gives the same values on every run, so
            // a failure can be repeated.
            seed = seed * 1103515245u + 12345u;
            // Two words joined make a 64-bit number, so the modulo can reach every offset in spans
            // of up to 2^32, the full int32 range.
            const uint64_t wide = (static_cast<uint64_t>(seed) << 32) | (seed * 2654435761u);
            v = static_cast<int32_t>(low + static_cast<int64_t>(wide % (high - low + 1)));
        }
        values.front() = static_cast<int32_t>(low); // the extremes choose the width
        values.back() = static_cast<int32_t>(high);
        return values;
    };
    struct Case {
        const char *name;
        const char *suffix;
        uint8_t encoding;
        Values values;
        size_t body_bytes; // after the header; 0: one decimal line per value
    };
    // body_bytes is 40,000 values times the width in bytes: 2 gives 80000, 4 gives 160000, 1 gives
    // 40000. The spread of 0..255 keeps the WAV writer at 8 bits.
    const Case cases[] = {
        {"full form, binary", ".sam", 'b', spread(-32768, 32767), 80000},
        {"full form, decimal", ".sam", 'a', spread(INT32_MIN, INT32_MAX), 0},
        {"short form, 16 bits", ".raw", 0, spread(-32768, 32767), 80000},
        {"short form, 32 bits", ".raw", 0, spread(INT32_MIN, INT32_MAX), 160000},
        {"wav, 16 bits", ".wav", 0, spread(-32768, 32767), 80000},
        {"wav, 8 bits", ".wav", 0, spread(0, 255), 40000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RoundTrip r = round_trip(scratch(c.suffix), c.values, c.encoding);
        EXPECT_EQ(r.saved, 1);
        EXPECT_EQ(r.loaded, 1);
        size_t body = c.body_bytes;
        // For the decimal body, each value takes its digits plus a newline.
        if (!body)
            for (int32_t v : c.values)
                body += std::to_string(v).size() + 1;
        // Every block reached the file: the body and a header of under 100 bytes.
        EXPECT_GT(r.bytes.size(), body);
        // The header sizes are far below 100 bytes, so a lost 4 KiB block would fail either this
        // bound or the one above.
        EXPECT_LT(r.bytes.size(), body + 100);
        ASSERT_EQ(r.values.size(), c.values.size());
        // EXPECT_TRUE reports a mismatch without printing both 40,000-value vectors.
        EXPECT_TRUE(r.values == c.values);
    }
}

TEST(SamLoad, SetsTheFormatOfWhatItRead)
{
    struct Case {
        const char *suffix;
        Values values;
        uint8_t encoding;
        int32_t bits;
        uint8_t byte_order;
        uint8_t signedness;
    };
    // 70000 needs 18 bits, so the short form writes 24 bits, most significant first, and reading
    // sets order 'm'. A WAV of {1} fits a byte, so it comes back 8-bit unsigned. A WAV of {-1}
    // comes back 16-bit signed.
    const Case cases[] = {
        {".sam", {1}, 'b', 16, 'l', 's'},     {".sam", {1}, 'a', 16, 'l', 's'},
        {".raw", {70000}, 'b', 24, 'm', 's'}, {".wav", {-1}, 0, 16, 'l', 's'},
        {".wav", {1}, 0, 8, 'l', 'u'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + " " + std::to_string(c.bits));
        std::string path = scratch(c.suffix);
        SampleFile *out = file_named(path);
        out->sample = sample_of(c.values);
        out->encoding = c.encoding;
        ASSERT_EQ(sam_save(out), 1);
        sam_destroy(&out);
        SampleFile *in = file_named(path);
        ASSERT_EQ(sam_load(in), 1);
        EXPECT_EQ(in->channels, 1);
        EXPECT_EQ(in->bits, c.bits);
        EXPECT_EQ(in->byte_order, c.byte_order);
        EXPECT_EQ(in->signedness, c.signedness);
        if (c.encoding) {
            // OR-ing 0x20 folds ASCII letters to lower case, so the encoding read may differ in
            // case from the one written.
            EXPECT_EQ(in->encoding | 0x20, c.encoding | 0x20);
        }
        sam_destroy(&in);
    }
}

// Files laid out as the general header scan describes: the tag, an encoding and a
// signedness letter and three numbers (bits, value count, channels) in any order,
// then unsigned values, most significant byte first.
TEST(SamRead, ScansAnyHeaderOfTagLettersAndNumbers)
{
    struct Case {
        const char *name;
        std::string bytes;
        Values expected;
        int32_t bits;
        int32_t channels;
        uint8_t encoding;
        uint8_t signedness;
    };
    // Binary values are read unsigned and big-endian, so FF FE gives 65534, while 32 bits fill
    // int32, so FF FF FF FE gives -2. In the decimal body '-' separates numbers, so "1 -2 300 4"
    // with a count of 3 gives 1, 2, 300 and drops 4.
    const Case cases[] = {
        {"binary 16",
         "SAM\nbinary\nsigned\n16\n2\n1\n\x12\x34\xFF\xFE"s,
         {0x1234, 0xFFFE},
         16,
         1,
         'b',
         's'},
        {"comment line",
         "# made by hand\nSAM ASCII unsigned 8 3 2\n1 -2 300 4",
         {1, 2, 300},
         8,
         2,
         'A',
         'S'},
        {"one line", "sam b u 8 2 1\n\x01\xFF"s, {1, 255}, 8, 1, 'b', 'u'},
        {"24 bits", "SAM b s 24 1 1 \x01\x02\x03"s, {0x010203}, 24, 1, 'b', 's'},
        {"32 bits", "SAM b s 32 1 1 \xFF\xFF\xFF\xFE", {-2}, 32, 1, 'b', 's'},
        // The character after a number goes with it: this 's' is no signedness.
        {"run end", "SAM b 8s 1 1 sA", {'A'}, 8, 1, 'b', 's'},
        // The first S uses up the second in its failed tag test; the third starts the tag.
        {"tag retry", "SSSAM b s 8 1 1\nz", {'z'}, 8, 1, 'b', 's'},
        {"bits zero", "SAM b s 0 2 1 xy", {'x', 'y'}, 0, 1, 'b', 's'},
        // A body that ends early keeps what was read; a cut value is dropped.
        {"short body", "SAM b s 16 3 1\n\x00\x01\x00\x02\x00"s, {1, 2}, 16, 1, 'b', 's'},
        {"absurd count", "SAM b s 8 4294967295 1\nabc", {'a', 'b', 'c'}, 8, 1, 'b', 's'},
        {"decimal ends", "SAM a s 16 5 1\n7 8", {7, 8}, 16, 1, 'a', 's'},
        {"minus is no sign", "SAM b s 8 -1 1 x", {'x'}, 8, 1, 'b', 's'},
        {"zero bytes separate", "SAM\0b\0s\0008\0001\0001\0x"s, {'x'}, 8, 1, 'b', 's'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(".sam");
        write_bytes(path, c.bytes);
        SampleFile *f = file_named(path);
        ASSERT_EQ(sam_read(f), 1);
        EXPECT_EQ(values_of(f->sample), c.expected);
        EXPECT_EQ(f->bits, c.bits);
        EXPECT_EQ(f->channels, c.channels);
        EXPECT_EQ(f->encoding, c.encoding);
        EXPECT_EQ(f->signedness, c.signedness);
        // This scan is expected to report most-significant-first order in every case here.
        EXPECT_EQ(f->byte_order, 'm');
        EXPECT_EQ(f->stream, nullptr);
        sam_destroy(&f);
    }
}

TEST(SamRead, RefusesIncompleteOrUndecodableHeaders)
{
    struct Case {
        const char *name;
        std::string bytes;
    };
    // Each of these is refused: fewer than six header items, a tag broken by an extra S, a width
    // over 32, or a short form whose body is longer than count times width. 4294967304 is 2^32 +
    // 8, so it would pass as 8 if cut to 32 bits.
    const Case cases[] = {
        {"empty", ""},
        {"five items", "SAM b s 16 2"},
        {"no tag", "SXM b s 16 2 1 xxxx"},
        {"tag used up", "SSAM b s 16 2 1 xxxx"}, // the second S goes with the first
        {"comment to end", "SAM b s 16 2 # 1"},
        {"wider than 32 bits", "SAM b s 40 1 1 xxxxx"},
        // Short-form lines followed by more bytes than its values need.
        {"short form too long", "SAM\nbinary\n1\n8\n\x01\x02"s},
        {"short-form width wrapping to 8", "SAM\nbinary\n1\n4294967304\n\x01"s},
        {"another format", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(".sam");
        write_bytes(path, c.bytes);
        SampleFile *f = file_named(path);
        // A marker sample and width show that a refusal changes neither.
        Sample *before = sample_of({9});
        f->sample = before;
        f->bits = 3;
        EXPECT_EQ(sam_read(f), 0);
        EXPECT_EQ(f->sample, before); // untouched
        EXPECT_EQ(f->bits, 3);
        EXPECT_EQ(f->stream, nullptr);
        sam_destroy(&f);
    }
    // A path that does not exist is refused, as is a null record.
    SampleFile *missing = file_named(scratch(".does-not-exist"));
    EXPECT_EQ(sam_read(missing), 0);
    sam_destroy(&missing);
    EXPECT_EQ(sam_read(nullptr), 0);
}

TEST(SamRead, WriterLayoutsCutShortKeepTheValuesRead)
{
    struct Case {
        std::string bytes;
        Values expected;
    };
    // A count above the body keeps what is there: 3 announced over 01 00 FF gives only 1, because
    // FF begins a value that was cut. In the short form FF FE reads signed as -2.
    const Case cases[] = {
        {std::string("SAM\nbinary\n") + full_header_lines + "3\n" + "\x01\x00\xFF"s, {1}},
        {std::string("SAM\nASCII\n") + full_header_lines + "9\n-4\n5", {-4, 5}},
        {"SAM\nbinary\n3\n16\n\xFF\xFE\x00"s, {-2}},
        {"SAM\nbinary\n4000000000\n8\n\x05"s, {5}},
        // A count past 32 bits saturates instead of wrapping to 0.
        {std::string("SAM\nbinary\n") + full_header_lines + "4294967296\n" + "\x05\x00"s, {5}},
        {std::string("SAM\nASCII\n") + full_header_lines + "4294967296\n5\n", {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string path = scratch(".sam");
        write_bytes(path, c.bytes);
        SampleFile *f = file_named(path);
        EXPECT_EQ(sam_read(f), 1);
        EXPECT_EQ(values_of(f->sample), c.expected);
        sam_destroy(&f);
    }
}

// Comment lines are allowed anywhere in a SAM header, so also between the lines of
// the writers' own layouts; after the last header line the body begins.
TEST(SamRead, WriterLayoutsKeepTheirValuesWithCommentLines)
{
    // -2 and 300 need 16 bits, so the short form writes them at that width, and its "16\n" line
    // can be found below.
    const Values values = {1, -2, 300};
    struct Case {
        const char *suffix;
        uint8_t encoding;
        std::string after; // the header line a comment line is put in front of
    };
    const Case cases[] = {
        {".sam", 'b', "SAM\n"},   {".sam", 'b', "chanels 1\n"}, {".sam", 'b', "3\n"},
        {".sam", 'a', "ASCII\n"}, {".sam", 'a', "3\n"},         {".raw", 0, "SAM\n"},
        {".raw", 0, "binary\n"},  {".raw", 0, "16\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + " before " + c.after);
        const std::string path = scratch(c.suffix);
        ASSERT_EQ(round_trip(path, values, c.encoding).values, values);
        std::string bytes = read_bytes(path);
        const size_t at = bytes.find(c.after);
        ASSERT_NE(at, std::string::npos);
        // The comment lines hold digits, so numbers inside a comment must not be taken as header
        // items.
        bytes.insert(at, "# a comment, 12 34\n# and another\n");
        write_bytes(path, bytes);
        SampleFile *f = file_named(path);
        ASSERT_EQ(sam_read(f), 1);
        EXPECT_EQ(values_of(f->sample), values);
        // The short form writes no channel count, yet one channel is expected.
        EXPECT_EQ(f->channels, 1);
        sam_destroy(&f);
    }
}

TEST(SamReadWav, DecodesCanonicalPcm)
{
    std::string lower_case = wav_header(1, 1, 8, 1);
    // Offsets 0, 8 and 36 hold the RIFF tag, the WAVE tag with the format chunk's id, and the data
    // chunk's id. Each is rewritten in other letters, and the file must still decode.
    lower_case.replace(0, 4, "riff").replace(8, 8, "waveFMT_").replace(36, 4, "DaTa");
    struct Case {
        const char *name;
        std::string bytes;
        Values expected;
        int32_t channels;
        int32_t bits;
        uint8_t signedness;
    };
    // 8-bit data is unsigned, so 80 FF read 128 and 255. Wider data is signed: 00 80 is -32768,
    // and 24-bit FF FF 7F is 0x7FFFFF = 8388607. In the last case -1 written in two bytes is FF
    // FF, a count of 65535.
    const Case cases[] = {
        {"16-bit", wav_header(1, 1, 16, 4) + "\x00\x80\xFF\x7F"s, {-32768, 32767}, 1, 16, 's'},
        {"8-bit", wav_header(1, 1, 8, 2) + "\x80\xFF", {128, 255}, 1, 8, 'u'},
        {"stereo",
         wav_header(1, 2, 16, 8) + "\x01\x00\x02\x00\x03\x00\x04\x00"s,
         {1, 2, 3, 4},
         2,
         16,
         's'},
        {"any letter case", lower_case + "\x07", {7}, 1, 8, 'u'},
        // The data size wins over extra bytes, the file end over the data size.
        {"trailing bytes", wav_header(1, 1, 8, 1) + "\x01\x02", {1}, 1, 8, 'u'},
        {"announces more", wav_header(1, 1, 16, 1000) + "\x05\x00\x06"s, {5}, 1, 16, 's'},
        {"odd size", wav_header(1, 1, 16, 3) + "\x05\x00\x06\x00"s, {5}, 1, 16, 's'},
        // Streaming writers leave 0xFFFFFFFF: the data runs to the end of the file.
        {"size past the end", wav_header(1, 1, 8, 0xFFFFFFFFu) + "\x01\x02", {1, 2}, 1, 8, 'u'},
        {"24-bit",
         wav_header(1, 1, 24, 6) + "\xFF\xFF\x7F\x00\x00\x80"s,
         {8388607, -8388608},
         1,
         24,
         's'},
        {"32-bit", wav_header(1, 1, 32, 4) + "\x00\x00\x00\x80"s, {INT32_MIN}, 1, 32, 's'},
        // The count is unsigned: a frame of 65535 channels is longer than the data.
        {"65535 channels", wav_header(1, -1, 16, 2) + "\x05\x00"s, {}, 65535, 16, 's'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(".wav");
        write_bytes(path, c.bytes);
        SampleFile *f = file_named(path);
        // This reader is called directly, so the file's name plays no part.
        ASSERT_EQ(sam_read_wav(f), 1);
        EXPECT_EQ(values_of(f->sample), c.expected);
        EXPECT_EQ(f->channels, c.channels);
        EXPECT_EQ(f->bits, c.bits);
        EXPECT_EQ(f->signedness, c.signedness);
        EXPECT_EQ(f->byte_order, 'l');
        EXPECT_EQ(f->stream, nullptr);
        sam_destroy(&f);
    }
}

TEST(SamReadWav, RefusesWhatItCannotDecode)
{
    std::string list_first = wav_header(1, 1, 16, 2);
    // The id at offset 36 becomes LIST, so the reader reports that it found no data chunk.
    list_first.replace(36, 4, "LIST");
    struct Case {
        const char *name;
        std::string bytes;
        const char *why; // the reason, after the operation and the file's name
    };
    // -16 in two bytes is 0xFFF0, reported as 65520 bits. The cut at 43 bytes ends inside the data
    // size, and the cut at 40 bytes before it; both report no data chunk.
    const Case cases[] = {
        {"float", wav_header(3, 1, 32, 4) + "abcd", "format 3, 32 bits, 1 channels at 44100 Hz"},
        {"12-bit", wav_header(1, 1, 12, 2) + "ab", "format 1, 12 bits"},
        {"4-bit", wav_header(1, 1, 4, 1) + "a", "format 1, 4 bits"},
        {"0-bit", wav_header(1, 1, 0, 1) + "a", "format 1, 0 bits"},
        {"negative width", wav_header(1, 1, -16, 2) + "ab", "format 1, 65520 bits"},
        {"chunk before data", list_first + "ab", "no data chunk"},
        {"43 bytes", wav_header(1, 1, 8, 0).substr(0, 43), "no data chunk"},
        {"no size", wav_header(1, 1, 8, 0).substr(0, 40), "no data chunk"},
        {"not RIFF", "RIFX" + wav_header(1, 1, 8, 1).substr(4) + "a", "not a RIFF/WAVE file"},
        {"empty", "", "not a RIFF/WAVE file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(".wav");
        write_bytes(path, c.bytes);
        SampleFile *f = file_named(path);
        EXPECT_EQ(sam_read_wav(f), 0);
        // rfind at offset 0 checks that the reason starts with the operation, the path and the
        // cause; more text may follow, as the float case shows.
        EXPECT_EQ(std::string(reason_get()).rfind("sam_read_wav: " + path + ": " + c.why, 0), 0u)
            << reason_get();
        // A refusal is expected to leave the fresh record without a sample.
        EXPECT_EQ(f->sample, nullptr);
        EXPECT_EQ(f->stream, nullptr);
        sam_destroy(&f);
    }
}

TEST(SamReasons, EachRefusalNamesTheOperationTheFileAndTheCause)
{
    const std::string missing = scratch(".sam");
    std::remove(missing.c_str());
    SampleFile *f = file_named(missing);
    EXPECT_EQ(sam_read(f), 0);
    EXPECT_EQ(reason_get(), "sam_read: " + missing + ": No such file or directory");
    EXPECT_EQ(sam_load(f), 0);
    // sam_load names the path, then adds the reason of the last reader it tried after a semicolon.
    EXPECT_EQ(std::string(reason_get()), "sam_load: no kind reads " + missing + "; sam_read: " +
                                             missing + ": No such file or directory");
    EXPECT_EQ(sam_write(f), 0);
    EXPECT_STREQ(reason_get(), "sam_write: no values to write");
    // The file is still missing, yet the reason names the width: the raw reader checks the width
    // before opening the path.
    f->bits = 12;
    EXPECT_EQ(sam_read_raw(f), 0);
    EXPECT_STREQ(reason_get(), "sam_read_raw: bits 12 are not 8, 16, 24 or 32");
    f->sample = sample_of({1, 2, 3});
    f->channels = 2;
    EXPECT_EQ(sam_write_wav(f), 0);
    // 3 values over 2 channels leave a frame half filled.
    EXPECT_STREQ(reason_get(), "sam_write_wav: 3 values do not fill frames of 2 channels");
    write_bytes(missing, "not a sample file");
    f->bits = 0;
    EXPECT_EQ(sam_read(f), 0);
    // A readable file without a SAM header gets a reason of its own, apart from a missing file.
    EXPECT_EQ(reason_get(), "sam_read: " + missing + ": no SAM header this module reads");
    std::remove(missing.c_str());
    sam_destroy(&f);
    EXPECT_EQ(sam_save(nullptr), 0);
    EXPECT_STREQ(reason_get(), "sam_save: no record");
}

// A RIFF/WAVE file made of the chunks given (each an id and a body).
std::string riff(const std::vector<std::pair<std::string, std::string>> &chunks)
{
    // Each chunk is its id, its body size as 4 little-endian bytes, the body, and a zero pad byte
    // after an odd body. The RIFF size covers WAVE and every chunk, pads included.
    std::string body = "WAVE";
    for (const auto &[id, bytes] : chunks)
        body += id + le(static_cast<uint32_t>(bytes.size()), 4) + bytes +
                (bytes.size() % 2 ? "\0"s : "");
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(SamReadWavChunks, WalksTheChunksOfTheFilesToolsWrite)
{
    const std::string pcm16 = "\x01\x00\xFE\xFF"s; // 1, -2
    const std::string list = "INFOISFT\x05\x00\x00\x00Lavf\0\0"s;
    struct Case {
        const char *name;
        std::string bytes;
        Values expected;
        WavFormat format;
    };
    // In the cut frame, 8 bytes are announced and 6 are present, so data_found is 6, but only the
    // first whole 4-byte frame gives values. In extensible 24-bit, 01 00 80 is 0x800001,
    // sign-extended to -8388607. A second format chunk leaves the first one's 8 bits in force.
    const Case cases[] = {
        {"canonical", wav_header(1, 1, 16, 4, 8000) + pcm16, {1, -2}, {1, 1, 8000, 16, 0, 4, 4}},
        {"LIST before data",
         riff({{"fmt ", wav_format(1, 1, 16)}, {"LIST", list}, {"data", pcm16}}),
         {1, -2},
         {1, 1, 44100, 16, 0, 4, 4}},
        // An odd chunk is followed by a pad byte that its size does not count.
        {"odd chunk",
         riff({{"fmt ", wav_format(1, 1, 8)}, {"junk", "abc"}, {"data", "\x07"}}),
         {7},
         {1, 1, 44100, 8, 0, 1, 1}},
        {"18-byte format",
         riff({{"fmt ", wav_format(1, 2, 16, 48000) + le(0, 2)}, {"data", pcm16}}),
         {1, -2},
         {1, 2, 48000, 16, 0, 4, 4}},
        {"extensible 24-bit",
         riff({{"fmt ", extensible_format(1, 1, 24, 0x4)},
               {"fact", le(1, 4)},
               {"data", "\x01\x00\x80"s}}),
         {-8388607},
         {1, 1, 44100, 24, 0x4, 3, 3}},
        {"extensible 32-bit, 3 channels",
         riff({{"fmt ", extensible_format(1, 3, 32, 0x10B)},
               {"data", le(1, 4) + le(0xFFFFFFFF, 4) + le(0x80000000, 4)}}),
         {1, -1, INT32_MIN},
         {1, 3, 44100, 32, 0x10B, 12, 12}},
        // A size past the end, as streaming writers leave it: to the end of the file.
        {"data size 0xFFFFFFFF",
         wav_header(1, 1, 16, 0xFFFFFFFF) + pcm16,
         {1, -2},
         {1, 1, 44100, 16, 0, 0xFFFFFFFF, 4}},
        // Whole frames only: a stereo file cut inside a frame loses that frame.
        {"cut frame",
         wav_header(1, 2, 16, 8) + pcm16 + "\x05\x00"s,
         {1, -2},
         {1, 2, 44100, 16, 0, 8, 6}},
        {"a second format chunk is not used",
         riff({{"fmt ", wav_format(1, 1, 8)}, {"fmt ", wav_format(1, 1, 16)}, {"data", "\x07"}}),
         {7},
         {1, 1, 44100, 8, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(".wav");
        write_bytes(path, c.bytes);
        SampleFile *f = file_named(path);
        // format starts zeroed, so each field checked below holds what the reader put there.
        WavFormat format{};
        ASSERT_EQ(sam_read_wav_chunks(f, &format), 1);
        EXPECT_EQ(values_of(f->sample), c.expected);
        EXPECT_EQ(f->channels, c.format.channels);
        EXPECT_EQ(f->bits, c.format.bits);
        // The record's signedness follows the width: 8-bit WAV data is unsigned, wider data
        // signed.
        EXPECT_EQ(f->signedness, c.format.bits == 8 ? 'u' : 's');
        EXPECT_EQ(f->stream, nullptr);
        EXPECT_EQ(format.code, c.format.code);
        EXPECT_EQ(format.channels, c.format.channels);
        EXPECT_EQ(format.rate, c.format.rate);
        EXPECT_EQ(format.bits, c.format.bits);
        EXPECT_EQ(format.channel_mask, c.format.channel_mask);
        EXPECT_EQ(f->channel_mask, c.format.channel_mask);
        // data_size is what the chunk announced, and data_found is what the file held, so
        // 0xFFFFFFFF and 4 can appear together.
        EXPECT_EQ(format.data_size, c.format.data_size);
        EXPECT_EQ(format.data_found, c.format.data_found);
        sam_destroy(&f);
    }
}

TEST(SamReadWavChunks, RefusesWhatItCannotDecodeAndTellsWhatItFound)
{
    // 64 junk chunks plus the format and data chunks make more chunks than the walker accepts.
    std::vector<std::pair<std::string, std::string>> many(64, {"junk", "x"});
    many.insert(many.begin(), {"fmt ", wav_format(1, 1, 8)});
    many.emplace_back("data", "\x07");
    std::string chunk_past_end =
        riff({{"fmt ", wav_format(1, 1, 8)}, {"junk", "abcd"}, {"data", "x"}});
    // The junk chunk's size field is set to 100, past the end of the file.
    chunk_past_end.replace(chunk_past_end.find("junk") + 4, 4, le(100, 4));
    struct Case {
        const char *name;
        std::string bytes;
        int32_t code; // what the format chunk says, 0 when none was read
        int32_t bits;
    };
    // code and bits are what the format chunk held; they stay in format even when the read is
    // refused, and are 0 where no format chunk was read. The unknown sub-format case changes a
    // byte just after the sub-format code.
    const Case cases[] = {
        {"float", riff({{"fmt ", wav_format(3, 1, 32) + le(0, 2)}, {"data", "abcd"}}), 3, 32},
        {"extensible float", riff({{"fmt ", extensible_format(3, 1, 32)}, {"data", "abcd"}}), 3,
         32},
        {"A-law", riff({{"fmt ", wav_format(6, 1, 8) + le(0, 2)}, {"data", "ab"}}), 6, 8},
        {"unknown sub-format",
         riff({{"fmt ", extensible_format(1, 1, 16).replace(26, 1, "X")}, {"data", "ab"}}), 0xFFFE,
         16},
        {"12-bit", riff({{"fmt ", wav_format(1, 1, 12)}, {"data", "ab"}}), 1, 12},
        {"no channels", riff({{"fmt ", wav_format(1, 0, 16)}, {"data", "ab"}}), 1, 16},
        {"rate 0", riff({{"fmt ", wav_format(1, 1, 16, 0)}, {"data", "ab"}}), 1, 16},
        {"no data", riff({{"fmt ", wav_format(1, 1, 16)}}), 1, 16},
        {"chunk past the end", chunk_past_end, 1, 8},
        {"more chunks than any writer makes", riff(many), 1, 8},
        {"data before format", riff({{"data", "ab"}, {"fmt ", wav_format(1, 1, 16)}}), 0, 0},
        {"short format chunk", riff({{"fmt ", wav_format(1, 1, 16).substr(0, 14)}, {"data", "ab"}}),
         0, 0},
        {"not RIFF", "RIFX" + riff({{"fmt ", wav_format(1, 1, 16)}, {"data", "ab"}}).substr(4), 0,
         0},
        {"SAM", "SAM\nbinary\n1\n8\n\x01"s, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch(".wav");
        write_bytes(path, c.bytes);
        // Each case gets a marked record, so a refusal must leave every field as it was.
        Marked m(path.c_str());
        WavFormat format{};
        EXPECT_EQ(sam_read_wav_chunks(m.f, &format), 0);
        m.expect_untouched();
        EXPECT_EQ(format.code, c.code);
        EXPECT_EQ(format.bits, c.bits);
    }
    // Every field starts at 7, and for a null record code is still expected to come back 0.
    WavFormat format{7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(sam_read_wav_chunks(nullptr, &format), 0);
    EXPECT_EQ(format.code, 0);
}

TEST(SamRead, EveryCutOfAFileIsRefusedOrKeepsTheWholeValuesSoFar)
{
    const std::string body_le = "\x01\x00\xFE\xFF\x2C\x01"s; // 1, -2, 300
    const std::string full_form = std::string("SAM\nbinary\n") + full_header_lines + "3\n";
    const std::string short_form = "SAM\nbinary\n3\n16\n";
    struct Case {
        const char *name;
        int32_t (*read)(SampleFile *);
        std::string header;
        std::string body;
        size_t first_accepted; // the shortest cut read
    };
    // The wav case is first accepted at 44 bytes, the header's length. The short form needs its
    // whole header, width line included.
    const Case cases[] = {
        // Cut right after the count, the general header scan has all six items.
        {"full form", sam_read, full_form, body_le, full_form.size() - 1},
        {"short form", sam_read, short_form, "\x00\x01\xFF\xFE\x01\x2C"s, short_form.size()},
        {"wav", sam_read_wav, wav_header(1, 1, 16, 6), body_le, 44},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string full = c.header + c.body;
        const std::string path = scratch(".cut");
        for (size_t n = 0; n <= full.size(); ++n) {
            SCOPED_TRACE(n);
            write_bytes(path, full.substr(0, n));
            Marked m(path.c_str());
            const int32_t read = c.read(m.f);
            if (n < c.first_accepted) {
                EXPECT_EQ(read, 0);
                m.expect_untouched();
                continue;
            }
            EXPECT_EQ(read, 1);
            const Values all = {1, -2, 300};
            // Only whole values count: each takes 2 bytes, so a cut 3 bytes into the body keeps 1
            // value, and a cut inside the header keeps none.
            const size_t whole = n > c.header.size() ? (n - c.header.size()) / 2 : 0;
            EXPECT_EQ(values_of(m.f->sample), Values(all.begin(), all.begin() + whole));
        }
    }
}

struct SamReader {
    const char *name;
    int32_t (*read)(SampleFile *);
    bool takes_empty; // headerless PCM has no header that could be missing
};
// Each reader is paired with whether an empty file counts as success for it.
const SamReader readers[] = {{"sam_read", sam_read, false},
                             {"sam_read_wav", sam_read_wav, false},
                             {"sam_read_raw", sam_read_raw, true},
                             {"sam_load", sam_load, true}};

TEST(SamReaders, RefuseUnreadablePathsAndReadAnEmptyFileAsNoValues)
{
    const std::string empty = scratch(".sam");
    write_bytes(empty, "");
    // Tests run as root, for whom no file mode forbids reading: paths that cannot
    // be read are directories, missing ones and those through a file.
    const std::string unreadable[] = {".", scratch("-no-dir/x.sam"), empty + "/x.sam", ""};
    for (const SamReader &r : readers) {
        SCOPED_TRACE(r.name);
        for (const std::string &path : unreadable) {
            SCOPED_TRACE(path);
            Marked m(path.c_str());
            EXPECT_EQ(r.read(m.f), 0);
            m.expect_untouched();
        }
        Marked nameless(nullptr);
        EXPECT_EQ(r.read(nameless.f), 0);
        nameless.expect_untouched();

        Marked m(empty.c_str());
        // Readers that take an empty file give an empty sample and close the stream; the others
        // leave the record marked.
        EXPECT_EQ(r.read(m.f), r.takes_empty ? 1 : 0);
        if (r.takes_empty) {
            EXPECT_EQ(values_of(m.f->sample), Values{});
            EXPECT_EQ(m.f->stream, nullptr);
        } else {
            m.expect_untouched();
        }
    }
}

#ifndef _WIN32 // pipes are named through /proc
TEST(SamReaders, RefuseDevicesAndPipesWithoutReadingThem)
{
    // A pipe holding a whole file every reader takes (the raw reader reads any bytes):
    // only a reader that opened it could take anything out of it.
    const std::string bytes = "SAM\nbinary\n1\n16\n\x05\x06"s;
    for (const SamReader &r : readers) {
        SCOPED_TRACE(r.name);
        int ends[2];
        // A fresh pipe for each reader, holding the whole file, with the write end closed so a
        // reader would see its end.
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(ends[1]);
        const std::string pipe_path = "/proc/self/fd/" + std::to_string(ends[0]);
        // /dev/zero never ends: reading it first would take seconds and gigabytes.
        for (const std::string &path : {pipe_path, "/dev/zero"s}) {
            SCOPED_TRACE(path);
            Marked m(path.c_str());
            EXPECT_EQ(r.read(m.f), 0);
            m.expect_untouched();
        }
        char left[64];
        // Every byte is still in the pipe, so no reader took any before refusing.
        EXPECT_EQ(read(ends[0], left, sizeof left), static_cast<ssize_t>(bytes.size()));
        close(ends[0]);
    }
}
#endif

TEST(SamReadRaw, CombinesBytesByOrderWithoutSignOrScale)
{
    // The length is given, since the bytes would otherwise end at the first zero; here five bytes,
    // one past a whole 16- or 32-bit value.
    const std::string bytes("\x01\x02\x03\x04\xFF", 5);
    struct Case {
        int32_t bits;
        uint8_t order;
        Values expected;
    };
    // With order 'x' each 16-bit value is the first byte alone: 01 02 gives 1 and 03 04 gives 3. A
    // 24-bit read keeps one value, and FF is left over.
    const Case cases[] = {
        {8, 'l', {1, 2, 3, 4, 255}}, {16, 'l', {0x0201, 0x0403}}, // the odd last byte is dropped
        {16, 'm', {0x0102, 0x0304}}, {16, 'x', {1, 3}}, // any other order: the first byte alone
        {24, 'm', {0x010203}},       {32, 'l', {0x04030201}},     {32, 'm', {0x01020304}},
    };
    std::string path = scratch(".pcm");
    write_bytes(path, bytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + static_cast<char>(c.order));
        SampleFile *f = file_named(path);
        f->bits = c.bits;
        f->byte_order = c.order;
        ASSERT_EQ(sam_read_raw(f), 1);
        EXPECT_EQ(values_of(f->sample), c.expected);
        sam_destroy(&f);
    }
    write_bytes(path, "\xFF\xFF\xFF\xFF");
    SampleFile *f = file_named(path);
    f->bits = 32;
    f->byte_order = 'l';
    ASSERT_EQ(sam_read_raw(f), 1);
    // Raw values are not sign-extended, yet four FF bytes at 32 bits fill int32 and read as -1.
    EXPECT_EQ(values_of(f->sample), Values{-1});
    // Widths it cannot decode are refused, also with a supplied stream, which is closed.
    for (int32_t bits : {0, 4, 12, 40, -8}) {
        // A stream is opened for each refused width, to show the reader closes one it was handed.
        f->bits = bits;
        f->stream = std::fopen(path.c_str(), "r");
        EXPECT_EQ(sam_read_raw(f), 0);
        EXPECT_EQ(f->stream, nullptr);
    }
    // The refusals keep the sample from the earlier read.
    EXPECT_EQ(values_of(f->sample), Values{-1});
    sam_destroy(&f);
}

TEST(SamLoad, TriesTheOtherReadersInOrder)
{
    // A WAV under a .sam name, and a SAM file under a .wav name.
    std::string wav = scratch(".sam");
    // A WAV named ".sam" must still load through the other readers, as a SAM file named ".wav"
    // does below.
    write_bytes(wav, wav_header(1, 1, 8, 1) + "\x09");
    SampleFile *f = file_named(wav);
    EXPECT_EQ(sam_load(f), 1);
    EXPECT_EQ(values_of(f->sample), Values{9});
    sam_destroy(&f);

    std::string sam = scratch(".wav");
    write_bytes(sam, "SAM b s 8 1 1\nq");
    f = file_named(sam);
    EXPECT_EQ(sam_load(f), 1);
    EXPECT_EQ(values_of(f->sample), Values{'q'});
    sam_destroy(&f);

    // A floating-point WAV is refused; headerless PCM reads it with the caller's
    // width, which the failed header scans have left alone.
    std::string floats = scratch("float.wav");
    write_bytes(floats, wav_header(3, 1, 32, 4) + "abcd");
    f = file_named(floats);
    // The caller's width is what lets the headerless reader take the floating-point WAV.
    f->bits = 16;
    f->byte_order = 'l';
    EXPECT_EQ(sam_load(f), 1);
    // 44 header bytes plus 4 data bytes are 48, read as 24 values of 16 bits.
    EXPECT_EQ(f->sample->length, 24);
    EXPECT_EQ(f->bits, 16);
    sam_destroy(&f);

    // Nothing reads it without a width for headerless PCM.
    f = file_named(floats);
    // Without a width, no reader takes the file, and no sample is left behind.
    EXPECT_EQ(sam_load(f), 0);
    EXPECT_EQ(f->sample, nullptr);
    sam_destroy(&f);
    EXPECT_EQ(sam_load(nullptr), 0);
}

TEST(SamKinds, TheNameEndingChoosesTheKind)
{
    struct Case {
        const char *name;
        const char *kind; // null: no kind has the ending
    };
    const Case cases[] = {
        {"x.WAV", "WAV"},       {"xwav", "WAV"}, {"a.raw", "short SAM"}, {"a.Sam", "SAM"},
        {"voice.mp3", nullptr}, {"av", nullptr}, {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The kind is chosen by the ending alone; an unknown ending, or no ending, gives null.
        const SamKind *kind = sam_kind_named(c.name);
        EXPECT_STREQ(kind ? kind->name : nullptr, c.kind);
    }
    EXPECT_EQ(sam_kind_named(nullptr), nullptr);
}

TEST(SamLoad, AFileMarkedAsWavIsReadAsWavWhateverItsName)
{
    // The data of this 8-bit WAV holds a SAM header the general scan accepts:
    // by its ".sam" name the SAM reader would come first and read one value.
    const std::string data = "SAM b s 8 1 1\nq";
    const std::string path = scratch(".sam");
    write_bytes(path, wav_header(1, 1, 8, static_cast<uint32_t>(data.size())) + data);
    SampleFile *f = file_named(path);
    // The RIFF/WAVE header decides before the name, and the first entry of sam_kinds is expected
    // to be the WAV kind.
    EXPECT_EQ(sam_load_kind(f), &sam_kinds[0]);
    // Every data byte comes back as one 8-bit unsigned value, the SAM header's text included.
    EXPECT_EQ(values_of(f->sample), Values(data.begin(), data.end()));
    EXPECT_EQ(f->bits, 8);
    sam_destroy(&f);
}

TEST(SamLoad, TheRateTravelsFromTheReaderToTheWavWriter)
{
    const std::string wav48k = scratch("48k.wav");
    const std::string sam = scratch(".sam");
    write_bytes(wav48k, wav_header(1, 2, 16, 4, 48000) + "\x01\x00\x02\x00"s);
    write_bytes(sam, "SAM\nbinary\n1\n16\n\x00\x05"s);
    struct Case {
        const char *name;
        std::string input;
        int32_t caller_rate; // what the record holds before the read
        int32_t rate;        // after it
        uint32_t written;    // in the WAV header sam_save then writes
    };
    const Case cases[] = {
        {"WAV", wav48k, 0, 48000, 48000},
        // SAM files record no rate: they play at 44100 Hz.
        {"SAM", sam, 22050, 0, 44100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleFile *f = file_named(c.input);
        // The caller's rate is set first to show whether the read replaces it.
        f->rate = c.caller_rate;
        ASSERT_EQ(sam_load(f), 1);
        EXPECT_EQ(f->rate, c.rate);
        const std::string out = scratch(std::string("-") + c.name + ".wav");
        // The path is replaced, so sam_save picks the WAV writer by the ".wav" ending.
        std::free(f->path);
        f->path = strdup(out.c_str());
        ASSERT_EQ(sam_save(f), 1);
        // Offset 24 holds the sample rate in the canonical header: 12 bytes for RIFF and WAVE, 8
        // for the format chunk's header, 4 for the code and the channel count.
        EXPECT_EQ(read_bytes(out).substr(24, 4), le(c.written, 4));
        sam_destroy(&f);
    }
    // Headerless PCM records no rate either: the caller's stays.
    SampleFile *f = file_named(sam);
    f->bits = 8;
    f->rate = 8000;
    // The SAM file is read as headerless 8-bit PCM, so its header bytes become values, and the
    // rate stays as the caller set it.
    ASSERT_EQ(sam_read_raw(f), 1);
    EXPECT_EQ(f->rate, 8000);
    sam_destroy(&f);
}

TEST(SamDestroy, ReleasesEverythingAndClearsThePointer)
{
    SampleFile *f = file_named(scratch(".sam"));
    f->sample = sample_of({1, 2});
    f->stream = std::tmpfile();
    sam_destroy(&f); // leak and descriptor checks run under the sanitizers
    // sam_destroy takes the pointer's address so it can clear it. A second call and a null address
    // are expected to do nothing.
    EXPECT_EQ(f, nullptr);
    sam_destroy(&f);
    sam_destroy(nullptr);
}
