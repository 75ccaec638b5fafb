/*
 * Tests options_parse by handing it word lists as a command line and checking its status, the
 * Options it fills and what it prints on each stream. They also test options_apply through the
 * display globals sdldpy_scale and sdldpy_fullscreen. parse puts the program name in front,
 * captures standard output and error, and copies the render name before the words that hold it are
 * freed. Whether a render name is right is checked through render_format, so these tests also pin
 * down which names render.cpp accepts. The test that changes the display globals sets them back
 * when it ends.
 */
#include "options.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "render.h"
#include "sdldpy.h"

namespace
{

// The result of one call: status is -1 when the demo is to run, otherwise the exit status; out and
// err are what was printed on each stream.
struct Outcome {
    int status;
    Options options;
    std::string out, err;
    std::string render; // what options.render pointed at, in the words gone with the call
};

// words is taken by value, so the strings that argv points into stay alive for the whole call.
Outcome parse(std::vector<std::string> words)
{
    // argv[0], as main would get it.
    words.insert(words.begin(), "kelp6000");
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    // argv ends with a null pointer, as main's does.
    argv.push_back(nullptr);
    // Outcome{} zeroes every field of options before the call.
    Outcome o{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    o.status = options_parse(static_cast<int>(words.size()), argv.data(), &o.options);
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    // options.render may point into words, which go when parse returns: the text is copied first,
    // and the pointer is then cleared so no Outcome holds it.
    if (o.options.render)
        o.render = o.options.render;
    o.options.render = nullptr;
    return o;
}

// Each case is accepted with status -1 and prints nothing; only scale and fullscreen are compared.
TEST(Options, RunsWithWhatTheLineAsks)
{
    struct Case {
        std::vector<std::string> words;
        int32_t scale;
        uint8_t fullscreen;
    };
    // The fourth case shows the last value of a repeated option taking effect (1, then 2, gives
    // 2); "--" alone at the end is accepted.
    const Case cases[] = {
        {{}, 0, 0},
        {{"--scale", "3"}, 3, 0},
        {{"--scale=8"}, 8, 0},
        {{"--scale", "1", "--scale", "2"}, 2, 0}, // the last one counts
        {{"--fullscreen"}, 0, 1},
        {{"--full", "--sc=4"}, 4, 1}, // unambiguous abbreviations, as getopt_long allows
        {{"--scale", "5", "--"}, 5, 0},
    };
    for (const Case &c : cases) {
        const Outcome o = parse(c.words);
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.options.scale, c.scale);
        EXPECT_EQ(o.options.fullscreen, c.fullscreen);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
    }
}

// The ending picks the kind of output whatever its case (out.Y4M, .PPM, song.WAV); "-" means
// YUV4MPEG2 on standard output.
TEST(Options, RenderTakesItsOutputByName)
{
    struct Case {
        std::vector<std::string> words;
        RenderFormat format;
        int32_t frames;
        uint8_t overlay, force;
        int32_t scale;
    };
    // "100%%-%d.PPM" counts as numbered: %% is a literal percent and %d the one conversion;
    // --frames takes values up to INT32_MAX.
    const Case cases[] = {
        {{"--render", "-"}, render_y4m, 0, 0, 0, 0},
        {{"--render=out.Y4M"}, render_y4m, 0, 0, 0, 0},
        {{"--render", "f/%05d.ppm", "--frames=7", "--overlay", "--scale", "2", "--force"},
         render_pictures,
         7,
         1,
         1,
         2},
        {{"--render", "100%%-%d.PPM"}, render_pictures, 0, 0, 0, 0},
        {{"--render", "demo.mp4", "--frames", "2147483647"}, render_ffmpeg, INT32_MAX, 0, 0, 0},
        {{"--render", "demo.webm"}, render_ffmpeg, 0, 0, 0, 0},
        {{"--render", "demo.mkv"}, render_ffmpeg, 0, 0, 0, 0},
        {{"--render", "demo.gif"}, render_ffmpeg, 0, 0, 0, 0},
        {{"--render", "song.WAV"}, render_wav, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const Outcome o = parse(c.words);
        ASSERT_EQ(o.status, -1) << o.err;
        // The name is the word after --render, or the rest of "--render=NAME" after its 9
        // characters: "--render=out.Y4M".substr(9) is "out.Y4M".
        EXPECT_EQ(o.render,
                  c.words[0].find('=') == std::string::npos ? c.words[1] : c.words[0].substr(9));
        EXPECT_EQ(render_format(o.render.c_str()), c.format);
        EXPECT_EQ(o.options.frames, c.frames);
        EXPECT_EQ(o.options.overlay, c.overlay);
        EXPECT_EQ(o.options.force, c.force);
        EXPECT_EQ(o.options.scale, c.scale);
    }
    // Names that say no output this program writes, or are unsafe as a number format.
    for (const char *name : {"demo.avi", "demo", "frames/.ppm", "f.ppm", "f%s.ppm", "f%d%d.ppm",
                             "f%123d.ppm", "f%-5d.ppm", "f%05d.png", "dir.mp4/", ""}) {
        SCOPED_TRACE(name);
        const Outcome o = parse({"--render", name});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("kelp6000: --render takes NAME.y4m, -, a numbered "
                                     "NAME%05d.ppm, NAME.mp4, .webm, .mkv or .gif, or "
                                     "NAME.wav, not '") +
                             name + "'; try kelp6000 --help\n");
    }
}

// --music plays the soundtrack in the window, gives the videos a sound track, and
// with NAME.wav changes nothing; the other outputs have no sound, which it says.
TEST(Options, MusicGoesWithTheWindowAndTheOutputsThatTakeSound)
{
    // --music is accepted in the window and with the mkv, mp4, webm and wav outputs, before or
    // after --render.
    for (const std::vector<std::string> &words :
         std::vector<std::vector<std::string>>{{"--music"},
                                               {"--music", "--scale", "2"},
                                               {"--render", "demo.mkv", "--music"},
                                               {"--music", "--render=demo.mp4"},
                                               {"--render", "demo.webm", "--music"},
                                               {"--render", "song.wav", "--music"}}) {
        SCOPED_TRACE(testing::PrintToString(words));
        const Outcome o = parse(words);
        EXPECT_EQ(o.status, -1) << o.err;
        EXPECT_EQ(o.options.music, 1);
    }
    // The wav output writes the soundtrack whether or not --music is given; the flag stays 0 when
    // it is not given.
    EXPECT_EQ(parse({"--render", "song.wav"}).options.music, 0);
    // The outputs that carry no sound refuse --music, and the error names the render output as it
    // was given.
    for (const char *name : {"demo.y4m", "-", "f%05d.ppm", "demo.gif"}) {
        SCOPED_TRACE(name);
        const Outcome o = parse({"--render", name, "--music"});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("kelp6000: --music gives NAME.mp4, .webm or .mkv a sound "
                                     "track, and --render NAME.wav writes the soundtrack alone; "
                                     "it does not go with '") +
                             name + "'; try kelp6000 --help\n");
    }
}

// --size is tried with --render demo.mp4, because it is refused without --render; the accepted
// sizes include both limits, 256x256 and 7680x4320.
TEST(Options, SizeTakesAnEvenWidthAndHeight)
{
    const struct {
        const char *size;
        int32_t width, height;
    } cases[] = {{"1920x1080", 1920, 1080}, {"256x256", 256, 256}, {"7680x4320", 7680, 4320}};
    for (const auto &c : cases) {
        const Outcome o = parse({"--render", "demo.mp4", "--size", c.size});
        ASSERT_EQ(o.status, -1) << o.err;
        EXPECT_EQ(o.options.width, c.width);
        EXPECT_EQ(o.options.height, c.height);
    }
    // "1921x1080" is refused for an odd width, "254x1080" for a width below 256, "1920x4322" and
    // "7682x256" for sides above the maximum; so is any other separator, any spaces, or a third
    // number.
    for (const char *bad : {"1920", "1920x", "x1080", "1920x1080x2", "1921x1080", "1920*1080",
                            "254x1080", "1920x4322", "7682x256", "1920 x 1080", ""}) {
        const Outcome o = parse({"--render", "demo.mp4", "--size", bad});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("kelp6000: --size takes WIDTHxHEIGHT, even numbers from "
                                     "256x256 to 7680x4320, not '") +
                             bad + "'; try kelp6000 --help\n");
    }
}

TEST(Options, HelpAndVersionAnswerOnStandardOutput)
{
    // Options before --help and an unknown one after it do not change the outcome: the usage,
    // status 0, nothing on standard error.
    const Outcome help = parse({"--scale", "2", "--help", "--nonsense"});
    EXPECT_EQ(help.status, 0);
    // rfind(prefix, 0) == 0 tests only whether the text begins with prefix.
    EXPECT_EQ(help.out.rfind("Usage: kelp6000 [OPTION]...\n", 0), 0u) << help.out;
    for (const char *option : {"--scale N", "--fullscreen", "--music", "--render OUT", "--frames N",
                               "--size WxH", "--overlay", "--force", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    const Outcome version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    // "kelp6000 " and a version of numbers joined by dots, such as 1.0.0.
    const std::string prefix = "kelp6000 ";
    ASSERT_EQ(version.out.rfind(prefix, 0), 0u) << version.out;
    const std::string number = version.out.substr(prefix.size());
    // Only digits, dots and one newline, which must be the last character; the version starts with
    // a digit and has at least one dot.
    EXPECT_EQ(number.find_first_not_of("0123456789.\n"), std::string::npos) << number;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(number.front())));
    EXPECT_NE(number.find('.'), std::string::npos);
    EXPECT_EQ(number.find('\n'), number.size() - 1);
    EXPECT_EQ(version.err, "");
}

// Each refusal is one line on standard error, status 2, nothing on standard output.
TEST(Options, RefusesWithOneLineAndStatusTwo)
{
    struct Case {
        std::vector<std::string> words;
        const char *line;
    };
    // "--help=yes" is refused as unknown because --help takes no value; a scale too large for any
    // integer is refused with the value quoted as given; after "--", "--help" is a plain argument.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--help=yes"}, "unknown option '--help=yes'"},
        {{"--scale"}, "missing value for option '--scale'"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
        {{"--scale=3x"}, "--scale takes a whole number from 1 to 8, not '3x'"},
        {{"--scale="}, "--scale takes a whole number from 1 to 8, not ''"},
        {{"--scale", "99999999999999999999"},
         "--scale takes a whole number from 1 to 8, not '99999999999999999999'"},
        {{"demo"}, "unexpected argument 'demo'"},
        {{"--", "--help"}, "unexpected argument '--help'"}, // "--" ends the options
        {{"--frames", "10"}, "--render OUT is needed by '--frames'"},
        {{"--overlay", "--scale", "2"}, "--render OUT is needed by '--overlay'"},
        {{"--force"}, "--render OUT is needed by '--force'"},
        {{"--render", "x.y4m", "--fullscreen"},
         "--render makes no window to fill, so it does not go with '--fullscreen'"},
        {{"--render", "x.y4m", "--frames", "0"},
         "--frames takes a whole number from 1 on, not '0'"},
        {{"--render", "x.y4m", "--frames=-5"}, "--frames takes a whole number from 1 on, not '-5'"},
        {{"--render"}, "missing value for option '--render'"},
        {{"--size", "1920x1080"}, "--render OUT is needed by '--size'"},
        {{"--render", "x.mp4", "--size=1920x1080", "--scale", "2"},
         "--size sets the enlargement itself, so it does not go with '--scale'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const Outcome o = parse(c.words);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("kelp6000: ") + c.line + "; try kelp6000 --help\n");
        EXPECT_EQ(o.out, "");
    }
}

// options_apply turns scale 0 into 1 in a window and into 8 full screen; a scale that is given is
// passed through unchanged.
TEST(Options, ApplyGivesTheDisplayItsScale)
{
    struct Case {
        int32_t scale;
        uint8_t fullscreen;
        int32_t applied;
    };
    // Full screen without a limit enlarges as far as the screen allows.
    const Case cases[] = {{0, 0, 1}, {3, 0, 3}, {0, 1, 8}, {2, 1, 2}};
    for (const Case &c : cases) {
        Options options{};
        options.scale = c.scale;
        options.fullscreen = c.fullscreen;
        options_apply(&options);
        EXPECT_EQ(sdldpy_scale, c.applied);
        EXPECT_EQ(sdldpy_fullscreen, c.fullscreen);
    }
    // Leaves the display globals at 1 and 0 for the tests that run after this one.
    sdldpy_scale = 1;
    sdldpy_fullscreen = 0;
}

} // namespace
