#include "options.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "sdldpy.h"

namespace
{

struct Outcome {
    int status;
    Options options;
    std::string out, err;
};

Outcome parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "kelp6000");
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Outcome o{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    o.status = options_parse(static_cast<int>(words.size()), argv.data(), &o.options);
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

TEST(Options, RunsWithWhatTheLineAsks)
{
    struct Case {
        std::vector<std::string> words;
        int32_t scale;
        uint8_t fullscreen;
    };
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

TEST(Options, HelpAndVersionAnswerOnStandardOutput)
{
    const Outcome help = parse({"--scale", "2", "--help", "--nonsense"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: kelp6000 [OPTION]...\n", 0), 0u) << help.out;
    for (const char *option : {"--scale N", "--fullscreen", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    const Outcome version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    // "kelp6000 " and a version of numbers joined by dots, such as 1.0.0.
    const std::string prefix = "kelp6000 ";
    ASSERT_EQ(version.out.rfind(prefix, 0), 0u) << version.out;
    const std::string number = version.out.substr(prefix.size());
    EXPECT_EQ(number.find_first_not_of("0123456789.\n"), std::string::npos) << number;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(number.front())));
    EXPECT_NE(number.find('.'), std::string::npos);
    EXPECT_EQ(number.find('\n'), number.size() - 1);
    EXPECT_EQ(version.err, "");
}

TEST(Options, RefusesWithOneLineAndStatusTwo)
{
    struct Case {
        std::vector<std::string> words;
        const char *line;
    };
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const Outcome o = parse(c.words);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("kelp6000: ") + c.line + "; try kelp6000 --help\n");
        EXPECT_EQ(o.out, "");
    }
}

TEST(Options, ApplyGivesTheDisplayItsScale)
{
    struct Case {
        Options options;
        int32_t scale;
    };
    // Full screen without a limit enlarges as far as the screen allows.
    const Case cases[] = {{{0, 0}, 1}, {{3, 0}, 3}, {{0, 1}, 8}, {{2, 1}, 2}};
    for (const Case &c : cases) {
        options_apply(&c.options);
        EXPECT_EQ(sdldpy_scale, c.scale);
        EXPECT_EQ(sdldpy_fullscreen, c.options.fullscreen);
    }
    sdldpy_scale = 1;
    sdldpy_fullscreen = 0;
}

} // namespace
