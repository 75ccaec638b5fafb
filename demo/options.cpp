/*
 * Reads the command line into Options and turns it into the demo's settings. A result of 0 or 2
 * from options_parse is the exit status (after --help or --version, or a refusal on standard
 * error), and -1 means go on, which main does with render_run when --render was given and
 * otherwise with options_apply and the window demo. Parsing is one getopt_long pass over long
 * options only, followed by checks of options that need or exclude each other. The help text joins
 * two fixed parts around two lines that option_line fills, because those lines quote the render
 * outputs and the cycle's length.
 */
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo.h"
#include "music.h"
#include "render.h"
#include "sdldpy.h"

#ifndef KELP6000_VERSION
#error "KELP6000_VERSION must come from the build (the project's version)"
#endif

namespace
{

// The README's command-line section repeats this text word for word. The outputs and
// the cycle's length come from their tables.
constexpr const char usage_head[] =
    "Usage: kelp6000 [OPTION]...\n"
    "  or:  kelp6000 --render OUT [--frames N] [--overlay] [--scale N | --size WxH]\n"
    "                [--force] [--music]\n"
    "Show the KELP6000 demo: three scenes in an endless cycle at 50 frames a second,\n"
    "or render them to a video or pictures, faster than real time and with no window.\n"
    "\n"
    "  --scale N      show the 256 x 256 picture N times as large (N from 1 to 8;\n"
    "                 default 1); with --fullscreen, enlarge by at most N\n"
    "  --fullscreen   fill the screen: the picture enlarged by the largest whole\n"
    "                 factor that fits, centred on black, the mouse pointer hidden\n"
    "  --music        play the soundtrack; with --render, give NAME.mp4, .webm or\n"
    "                 .mkv a sound track\n";
// This part follows the generated --render and --frames lines in usage().
constexpr const char usage_tail[] =
    "  --size WxH     with --render: a W x H picture (even numbers, 256 x 256 to\n"
    "                 7680 x 4320), the frame enlarged by the largest whole factor\n"
    "                 that fits and centred on black; --size 1920x1080 gives 4 x\n"
    "  --overlay      with --render: show the frame rate, as key 8 does\n"
    "  --force        with --render: overwrite an existing OUT\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Keys: q or Escape quits, space ends the scene, s starts and stops capture\n"
    "(KELP6000-NNNNN.ppm files in the working directory), 8 shows the frame rate,\n"
    "4 and 5 change the scene 2 background.\n"
    "Exit status: 1 after a quit or a failed render; 0 after --help, --version or\n"
    "a render; 2 after a bad option or when no window can be opened; 128 + the\n"
    "signal when a render is stopped by Ctrl-C (130), SIGTERM or SIGHUP.\n";

// An option and what it does, the words filled into lines of at most 78 columns
// under the description column.
std::string option_line(const char *option, const std::string &text)
{
    // Descriptions start where the fixed text's do: "  --scale N      " is 17 characters.
    constexpr size_t column = 17, width = 78;
    std::string out = "  " + std::string(option);
    // Pads the option with spaces out to the description column.
    out.resize(column, ' ');
    size_t line_start = 0, at = 0;
    bool first_word = true;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        // With no space left, the word runs to the end of the text.
        const std::string word = text.substr(at, space == std::string::npos ? space : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // out.size() - line_start is the current line's length, plus 1 for the space: a line of 70
        // columns takes no word longer than 7. The first word goes on the option's line whatever
        // its length.
        if (!first_word && out.size() - line_start + 1 + word.size() > width) {
            out += "\n" + std::string(column, ' ');
            // After the newline and 17 spaces, this is the index just past the newline, so the new
            // line's length counts its indent.
            line_start = out.size() - column;
        } else if (!first_word) {
            out += ' ';
        }
        out += word;
        first_word = false;
    }
    return out + "\n";
}

// Built on each call, as two lines quote render_outputs_help() and demo_cycle_frames().
std::string usage()
{
    return usage_head +
           option_line("--render OUT", std::string("write the frames a viewer sees with no key "
                                                   "pressed to OUT: ") +
                                           render_outputs_help() + "; then exit") +
           option_line("--frames N", "with --render: N frames (default one cycle, " +
                                         std::to_string(demo_cycle_frames()) + " frames)") +
           usage_tail;
}

// Long options only; each has a code past the characters, so that short ones can
// be added beside them.
enum Code {
    // Codes start past the values of single characters, so none can be taken for a short option or
    // for the ':' that getopt_long returns.
    scale_code = 256,
    fullscreen_code,
    render_code,
    frames_code,
    overlay_code,
    force_code,
    music_code,
    size_code,
    help_code,
    version_code
};

// A null flag makes getopt_long return each option's code; the all-null entry ends the table.
constexpr option long_options[] = {
    {"scale", required_argument, nullptr, scale_code},
    {"fullscreen", no_argument, nullptr, fullscreen_code},
    {"render", required_argument, nullptr, render_code},
    {"frames", required_argument, nullptr, frames_code},
    {"overlay", no_argument, nullptr, overlay_code},
    {"force", no_argument, nullptr, force_code},
    {"music", no_argument, nullptr, music_code},
    {"size", required_argument, nullptr, size_code},
    {"help", no_argument, nullptr, help_code},
    {"version", no_argument, nullptr, version_code},
    {nullptr, 0, nullptr, 0},
};

// 2 is the exit status for a bad command line.
int refuse(const char *what, const char *text)
{
    std::fprintf(stderr, "kelp6000: %s '%s'; try kelp6000 --help\n", what, text);
    return 2;
}

// A whole number from low to high and nothing else, or false.
bool read_number(const char *text, long low, long high, int32_t *out)
{
    char *end = nullptr;
    errno = 0;
    // errno catches a number out of long's range, end == text a word with no digits, *end anything
    // after the digits, as in "8x".
    const long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < low || value > high)
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// WIDTHxHEIGHT, each an even whole number within its bounds, or false.
bool read_size(const char *text, int32_t *width, int32_t *height)
{
    // Splits at the first 'x': "1920x1080" gives "1920" and "1080"; "1920x10x80" fails, as "10x80"
    // is not a number.
    const char *x = std::strchr(text, 'x');
    if (!x)
        return false;
    const std::string w(text, x);
    return read_number(w.c_str(), 256, 7680, width) && read_number(x + 1, 256, 4320, height) &&
           *width % 2 == 0 && *height % 2 == 0;
}

} // namespace

int options_parse(int argc, char **argv, Options *opts)
{
    *opts = Options{};
    optind = 0; // glibc starts afresh, so that the line can be read more than once
    opterr = 0; // the messages below name the program the same way every time
    for (;;) {
        // Where this call began, to name the word when getopt_long reports an error without moving
        // optind.
        const int previous = optind;
        // No short options, so every "-x" comes back as unknown; the leading ':' has a missing
        // value reported as ':' rather than '?'.
        const int code = getopt_long(argc, argv, ":", long_options, nullptr);
        if (code == -1)
            break;
        switch (code) {
        case scale_code:
            if (!read_number(optarg, 1, 8, &opts->scale))
                return refuse("--scale takes a whole number from 1 to 8, not", optarg);
            break;
        case fullscreen_code:
            opts->fullscreen = 1;
            break;
        case render_code:
            if (render_format(optarg) == render_unknown)
                return refuse(
                    (std::string("--render takes ") + render_outputs_named() + ", not").c_str(),
                    optarg);
            // Keeps a pointer into argv, which must outlive opts.
            opts->render = optarg;
            break;
        case frames_code:
            if (!read_number(optarg, 1, INT32_MAX, &opts->frames))
                return refuse("--frames takes a whole number from 1 on, not", optarg);
            break;
        case overlay_code:
            opts->overlay = 1;
            break;
        case force_code:
            opts->force = 1;
            break;
        case music_code:
            opts->music = 1;
            break;
        case size_code:
            if (!read_size(optarg, &opts->width, &opts->height))
                return refuse("--size takes WIDTHxHEIGHT, even numbers from 256x256 to "
                              "7680x4320, not",
                              optarg);
            break;
        case help_code:
            std::fputs(usage().c_str(), stdout);
            return 0;
        case version_code:
            std::printf("kelp6000 %s\n", KELP6000_VERSION);
            return 0;
        // argv[optind - 1] is the option word that lacks its value or was given one.
        case ':':
            // A value given to an option that takes none ("--help=yes") is unknown, as
            // glibc says; the getopt_long of Windows' C runtime reports it here.
            if (std::strchr(argv[optind - 1], '='))
                return refuse("unknown option", argv[optind - 1]);
            return refuse("missing value for option", argv[optind - 1]);
        default:
            // The word getopt stopped at; a short option may share it with others.
            return refuse("unknown option", argv[optind > previous ? optind - 1 : previous]);
        }
    }
    // A word that getopt_long left over is refused, not ignored.
    if (optind < argc)
        return refuse("unexpected argument", argv[optind]);
    // The render output names which outputs can carry a sound track.
    if (opts->render && opts->music && !render_takes_music(opts->render))
        return refuse("--music gives NAME.mp4, .webm or .mkv a sound track, and --render NAME.wav "
                      "writes the soundtrack alone; it does not go with",
                      opts->render);
    if (opts->render && opts->fullscreen)
        return refuse("--render makes no window to fill, so it does not go with", "--fullscreen");
    // A zero scale or width stands for an option not given, as options_apply also reads it.
    if (opts->width && opts->scale)
        return refuse("--size sets the enlargement itself, so it does not go with", "--scale");
    if (!opts->render) {
        // Each of these only shapes a render; when several are given alone, the first in this
        // order is named.
        const char *lone = opts->frames    ? "--frames"
                           : opts->overlay ? "--overlay"
                           : opts->force   ? "--force"
                           : opts->width   ? "--size"
                                           : nullptr;
        if (lone)
            return refuse("--render OUT is needed by", lone);
    }
    // -1: nothing to exit for, go on with the run.
    return -1;
}

// Sets the globals that the window and the soundtrack read.
void options_apply(const Options *opts)
{
    sdldpy_fullscreen = opts->fullscreen;
    // --fullscreen alone gives 8, so the screen sets the limit; neither option gives 1; --scale 3
    // gives 3 either way.
    music_on = opts->music;
    // Full screen enlarges as far as the screen allows unless told a limit.
    sdldpy_scale = opts->scale ? opts->scale : opts->fullscreen ? 8 : 1;
}
