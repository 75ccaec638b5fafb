// Files made by the Netpbm tools must read as this system's pixels, and files we
// write must be accepted and decoded by those tools. The tools run at test time.
#include "img.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Pixels = std::vector<uint32_t>;

// Runs a shell command; its standard output, or nothing when it failed.
bool run(const std::string &command, std::string &out)
{
    // out is emptied first, and popen hands command to the shell, so the redirections, pipes and
    // && chains the tests build all work.
    out.clear();
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose yields the command's exit status; anything but 0, including a shell that could not
    // find the tool, makes the call false even though the output read so far stays in out.
    return pclose(pipe) == 0;
}

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string, which
// the callers then pass on as zero bytes.
std::string read_file(const char *path)
{
    std::string bytes;
    if (FILE *f = std::fopen(path, "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// A fatal assertion inside this helper ends only the helper, not the calling test, so the test
// goes on and fails later on a missing or left-over scratch file.
void make(const std::string &command)
{
    std::string out;
    ASSERT_TRUE(run(command, out)) << command << " failed; is the netpbm package installed?";
}

// What Netpbm itself decodes a file to: the plain form's tokens, read here
// without the image library. Bitmap bits come as separate digits.
struct Plain {
    // pnmtoplainpnm turns the raw kinds into the plain ones, so only the digits 1, 2 and 3 are
    // expected; a magic that is not two characters leaves 0.
    char kind = 0; // '1', '2' or '3'
    // maxval keeps 1 for bitmaps, whose header has no maxval.
    int width = 0, height = 0, maxval = 1;
    std::vector<long> samples;
};

// Drops each comment from its # up to, but not including, its line end, so the newline still
// separates tokens; then reads magic, size, maxval and samples as whitespace-separated tokens.
Plain decode_with_netpbm(const std::string &path)
{
    Plain p;
    std::string text;
    // EXPECT rather than ASSERT, so a failed conversion still returns a Plain whose empty sample
    // list then fails the caller's size check.
    EXPECT_TRUE(run("pnmtoplainpnm " + path, text)) << path;
    std::string tokens;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#')
            i = text.find('\n', i);
        if (i == std::string::npos)
            break;
        tokens += text[i];
    }
    std::istringstream in(tokens);
    std::string magic;
    in >> magic >> p.width >> p.height;
    p.kind = magic.size() == 2 ? magic[1] : 0;
    if (p.kind != '1')
        in >> p.maxval;
    if (p.kind == '1') {
        // Bits are read one character at a time because plain bitmap digits may run together; >>
        // on a char skips whitespace, so separated digits read the same.
        char bit;
        while (in >> bit)
            p.samples.push_back(bit - '0');
    } else {
        long v;
        while (in >> v)
            p.samples.push_back(v);
    }
    return p;
}

// The pixels this system's rules give for Netpbm's samples: a bit of 1 is
// white, grey and colour samples are taken as they stand.
Pixels expected_pixels(const Plain &p)
{
    Pixels px;
    // Colour samples are packed three at a time into 0xRRGGBB; the i + 2 bound drops an incomplete
    // last triple. A grey sample v fills all three channels, so 0x0f gives 0x0f0f0f, and any
    // non-zero bit gives white.
    if (p.kind == '3') {
        for (size_t i = 0; i + 2 < p.samples.size(); i += 3)
            px.push_back(static_cast<uint32_t>(p.samples[i] << 16 | p.samples[i + 1] << 8 |
                                               p.samples[i + 2]));
    } else {
        for (long v : p.samples)
            px.push_back(p.kind == '1' ? (v ? 0xffffffu : 0u)
                                       : static_cast<uint32_t>(v) * 0x010101);
    }
    return px;
}

Pixels pixels_of(const Image *img)
{
    // The size_t cast widens width x height before it is added to the pointer.
    return Pixels(img->pixels, img->pixels + static_cast<size_t>(img->width) * img->height);
}

} // namespace

// For each tool-made picture, the raw file and its plain conversion are read from disk, and the
// plain bytes also from memory; all three must give the pixels Netpbm itself decodes.
TEST(ImgNetpbm, RawAndPlainFilesFromTheToolsReadAsOurPixels)
{
    struct Case {
        const char *name;
        std::string command;
    };
    // The plain bitmaps wider than 1 have no separators between their pixels.
    const Case cases[] = {
        {"colour", "ppmmake rgb:12/34/56 5 3"},
        {"pattern", "ppmpat -gingham2 -color=rgb:ff/00/00,rgb:00/00/ff 9 5"},
        {"grey ramp", "pgmramp -diagonal 13 7"},
        {"grey maxval 15", "pgmramp -lr -maxval 15 16 1"},
        {"bitmap checkers", "pbmmake -gray 13 3"},
        {"black bitmap", "pbmmake -black 10 2"},
        {"bitmap column", "pbmmake -gray 1 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same two scratch files are overwritten by every case.
        make(c.command + " > img_netpbm_raw.pnm");
        make("pnmtoplainpnm img_netpbm_raw.pnm > img_netpbm_plain.pnm");
        const Plain netpbm = decode_with_netpbm("img_netpbm_raw.pnm");
        const Pixels expected = expected_pixels(netpbm);
        // Checks the reference first, so that a decode that lost samples cannot turn the pixel
        // comparisons below into comparisons against a short list.
        ASSERT_EQ(expected.size(), static_cast<size_t>(netpbm.width) * netpbm.height);

        Image *raw = img_read_ppm("img_netpbm_raw.pnm");
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->width, netpbm.width);
        EXPECT_EQ(raw->height, netpbm.height);
        EXPECT_EQ(pixels_of(raw), expected);

        Image *plain = img_read_ppm("img_netpbm_plain.pnm");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(pixels_of(plain), expected);
        img_free(&plain);
        const std::string bytes = read_file("img_netpbm_plain.pnm");
        Image *parsed = img_parse_ppm_bounded(bytes.data(), bytes.size());
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(pixels_of(parsed), expected);
        img_free(&parsed);
        img_free(&raw);
    }
}

// Above a maxval of 255 samples are brought to 0..255 as Netpbm itself brings
// them down to that depth.
TEST(ImgNetpbm, SamplesAboveMaxval255ReadAsNetpbmScalesThem)
{
    // Each use appends its own seed and size, so the three channel files made with seeds 1, 2 and
    // 3 hold different noise of one 7 x 3 size.
    const char *noise = "pgmnoise -maxval 65535 -randomseed";
    struct Case {
        const char *name;
        std::string command;
        char kind;
    };
    const Case cases[] = {
        {"raw colour, 16 bits",
         "ppmpat -gingham2 -color=rgb:ff/00/00,rgb:00/00/ff 9 5 | pamdepth 65535", '3'},
        {"raw colour, any 16-bit values",
         std::string(noise) + " 1 7 3 > img_netpbm_r.pgm && " + noise +
             " 2 7 3 > img_netpbm_g.pgm && " + noise + " 3 7 3 > img_netpbm_b.pgm && " +
             "rgb3toppm img_netpbm_r.pgm img_netpbm_g.pgm img_netpbm_b.pgm",
         '3'},
        {"raw colour, maxval 1000", "ppmpat -camo -randomseed 4 11 6 | pamdepth 1000", '3'},
        {"raw grey, 16 bits", "pgmramp -diagonal 13 7 | pamdepth 65535", '2'},
        {"raw grey, any 16-bit values", std::string(noise) + " 5 17 9", '2'},
        {"plain grey, maxval 1023", "pgmnoise -maxval 1023 -randomseed 6 15 4 | pnmtoplainpnm",
         '2'},
        {"plain colour, maxval 1000",
         "ppmpat -camo -randomseed 7 6 5 | pamdepth 1000 | pnmtoplainpnm", '3'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The parentheses make the redirection take the output of the whole command, including
        // every step of a && chain.
        make("(" + c.command + ") > img_netpbm_wide.pnm");
        const Plain wide = decode_with_netpbm("img_netpbm_wide.pnm");
        ASSERT_EQ(wide.kind, c.kind);
        // Guards against a tool that made a picture of depth 255 or less, which would leave the
        // scaling path untested.
        ASSERT_GT(wide.maxval, 255) << "the tools did not make what this test is about";
        // Netpbm's own conversion down to maxval 255 is the reference: the reader's scaling must
        // match it sample for sample.
        make("pamdepth 255 img_netpbm_wide.pnm > img_netpbm_narrow.pnm");
        const Plain narrow = decode_with_netpbm("img_netpbm_narrow.pnm");
        ASSERT_EQ(narrow.maxval, 255);
        const Pixels expected = expected_pixels(narrow);
        ASSERT_EQ(expected.size(), static_cast<size_t>(wide.width) * wide.height);

        Image *read = img_read_ppm("img_netpbm_wide.pnm");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->width, wide.width);
        EXPECT_EQ(read->height, wide.height);
        EXPECT_EQ(pixels_of(read), expected);
        img_free(&read);
        const std::string bytes = read_file("img_netpbm_wide.pnm");
        Image *parsed = img_parse_ppm_bounded(bytes.data(), bytes.size());
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(pixels_of(parsed), expected);
        img_free(&parsed);
    }
}

// Hand-made headers that netpbm reads, or refuses, the same as the file reader.
TEST(ImgNetpbm, HeadersWrittenByHandReadOrFailAsInNetpbm)
{
    struct Case {
        const char *name;
        std::string bytes;
        bool read; // by netpbm, and so by the file reader
    };
    const Case cases[] = {
        {"a comment right after every number", "P6 #c\n1#c\n 1 #c\n255\n\x01\x02\x03", true},
        {"a comment right after the maxval", "P5 1 1 255#c\n\x07", true},
        {"plain grey, a comment after the width", "P2 2#x\n1 255 7 9\n", true},
        {"bitmap, a comment after the width", "P1 2#c\n1 1 0\n", true},
        {"raw grey, maxval 0", std::string("P5 1 1 0\n\x00", 10), false},
        {"plain colour, maxval 0", "P3 1 1 0 0 0 0\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE *f = std::fopen("img_netpbm_hand.pnm", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        std::string plain;
        // The tool's exit status must agree with the case before the reader is tried; the tool's
        // error text is discarded.
        ASSERT_EQ(run("pnmtoplainpnm img_netpbm_hand.pnm 2>/dev/null", plain), c.read);
        Image *read = img_read_ppm("img_netpbm_hand.pnm");
        ASSERT_EQ(read != nullptr, c.read);
        if (read) {
            const Plain netpbm = decode_with_netpbm("img_netpbm_hand.pnm");
            EXPECT_EQ(read->width, netpbm.width);
            EXPECT_EQ(read->height, netpbm.height);
            EXPECT_EQ(pixels_of(read), expected_pixels(netpbm));
        }
        // For a refused file read is null, and img_free refuses it without printing, since
        // img_verbose is clear here.
        img_free(&read);
    }
}

TEST(ImgNetpbm, SpotValuesWhereTheConventionsDiffer)
{
    // In Netpbm a set bit is black, so a black bitmap has every bit set; the expectation of 20
    // white pixels is this system's opposite reading of the same bits.
    make("pbmmake -black 10 2 > img_netpbm_black.pbm");
    Image *black = img_read_ppm("img_netpbm_black.pbm");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->width, 10); // the file reader skips the fill bits
    EXPECT_EQ(pixels_of(black), Pixels(20, 0xffffff)) << "a set bit is white here";
    img_free(&black);

    // The ramp runs from 0 to 15 across 16 pixels, so its last pixel holds sample 15 at maxval 15.
    make("pgmramp -lr -maxval 15 16 1 > img_netpbm_ramp.pgm");
    Image *ramp = img_read_ppm("img_netpbm_ramp.pgm");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(img_get_pixel(ramp, 15, 0), 0x0f0f0fu) << "the maxval is not applied";
    img_free(&ramp);
}

TEST(ImgNetpbm, OurFilesAreAcceptedAndDecodeToTheSamePixels)
{
    Image *img = img_create();
    img_resize(img, 3, 2);
    // 0x12345678 carries a non-zero top byte, which the writer must drop.
    const Pixels source = {0x12345678, 0xffffff, 0, 0x800080, 0x0000ff, 0x010203};
    for (size_t i = 0; i < source.size(); ++i)
        img->pixels[i] = source[i];
    ASSERT_EQ(img_write_ppm(img, "img_netpbm_ours.ppm"), 1);
    img_free(&img);

    std::string info;
    ASSERT_TRUE(run("pamfile img_netpbm_ours.ppm", info));
    // pamfile prints a description of the file; only these two phrases of it are checked.
    EXPECT_NE(info.find("PPM raw, 3 by 2"), std::string::npos) << info;
    EXPECT_NE(info.find("maxval 255"), std::string::npos) << info;

    const Plain netpbm = decode_with_netpbm("img_netpbm_ours.ppm");
    EXPECT_EQ(netpbm.kind, '3');
    EXPECT_EQ(netpbm.width, 3);
    EXPECT_EQ(netpbm.height, 2);
    // The writer keeps only the low 24 bits, so Netpbm must decode the source with each top byte
    // cleared.
    Pixels without_top_byte = source;
    for (uint32_t &p : without_top_byte)
        p &= 0xffffff;
    EXPECT_EQ(expected_pixels(netpbm), without_top_byte);
}
