#include "render.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "demo.h"
#include "fps.h"
#include "img.h"
#include "sdldpy.h"
#include "y4m.h"

namespace
{

#ifdef _WIN32
// Windows opens files as text unless told otherwise; O_NOINHERIT keeps them from
// programs started later, as O_CLOEXEC does elsewhere.
constexpr int new_file_flags = O_BINARY | O_NOINHERIT;
#else
constexpr int new_file_flags = O_CLOEXEC;
#endif

// The demo's rate (its pacer's target): the videos play at it, and the clock steps by
// its period.
constexpr int32_t frame_rate = 50;
constexpr uint32_t frame_period_us = 1000000 / frame_rate;

// The frame words 0x00RRGGBB as bytes in memory, in ffmpeg's name for them.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char *raw_pixel_format = "bgr0";
#else
constexpr const char *raw_pixel_format = "0rgb";
#endif

std::string lower_extension(std::string_view name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot == std::string_view::npos || dot + 1 == name.size() ||
        (slash != std::string_view::npos && slash > dot) || dot == 0 || name[dot - 1] == '/')
        return "";
    std::string ext(name.substr(dot + 1));
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Exactly one printf conversion for the frame number (%d, %5d, %05d, at most two
// digits of width); any other % must be %%. Only such a name is ever used as a format.
bool numbered(std::string_view name)
{
    int conversions = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%')
            continue;
        size_t j = i + 1;
        if (j < name.size() && name[j] == '%') {
            i = j;
            continue;
        }
        if (j < name.size() && name[j] == '0')
            ++j;
        for (int digits = 0;
             digits < 2 && j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]));
             ++digits)
            ++j;
        if (j >= name.size() || name[j] != 'd')
            return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

// Keeps the line short and the progress readable: a redraw at most this often.
constexpr auto progress_interval = std::chrono::milliseconds(200);

volatile sig_atomic_t interrupted = 0;

void on_interrupt(int)
{
    interrupted = 1;
}

struct Output;

// One render: what it writes where, and how far it has gone.
struct RenderJob {
    const Output *output = nullptr;
    std::string out;
    bool to_stdout = false;
    bool force = false;
    int fd = -1;       // the stream file, standard output, or the pipe to ffmpeg
    pid_t ffmpeg = -1; // the encoder, while it runs
    int32_t width = 0;
    int32_t height = 0;
    int32_t total = 0;
    int32_t done = 0;
    bool created = false;       // the output file is this render's to remove
    bool finished = false;      // every frame taken, or stopped: later frames are not written
    std::string failure;        // why the output could not be made; empty while all goes well
    std::vector<uint8_t> frame; // a stream frame as written: for y4m its line, then the planes
    bool progress = false;      // standard error is a terminal
    std::chrono::steady_clock::time_point started, shown;
    uint32_t clock_us = 0;
};

// How the frames reach one kind of output: made ready before the first frame, then
// handed each frame; false with job.failure set when that fails.
struct Route {
    bool (*open)(RenderJob &job);
    bool (*write)(RenderJob &job, const uint32_t *pixels);
};

// The outputs a render can make, one row an ending. The help and the refusal of a
// name list them in this order, the ffmpeg rows together ("NAME.mp4, .webm, ...").
struct Output {
    const char *ending;      // lower case, without the dot
    const char *stdout_name; // a name that means standard output, or null
    RenderFormat kind;
    const Route *route;
    const char *help;  // how --help names it (null for ffmpeg rows)
    const char *named; // how a refused name is told what to give (null for ffmpeg rows)
    // ffmpeg's arguments for this output, after the frames' input: the encoder and the
    // conversion of the frames.
    std::vector<std::string> encoder;
    const std::vector<std::string> *conversion;
    const char *without_ffmpeg; // the advice when ffmpeg is missing
};

std::string picture_name(const RenderJob &job, int32_t number)
{
    std::vector<char> name(job.out.size() + 16);
    std::snprintf(name.data(), name.size(), job.out.c_str(), number);
    return name.data();
}

std::string failed_because(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// Writes all the bytes; false with errno set when a write fails. A frame is never
// cut short, so that ffmpeg reads whole frames to the end even after Ctrl-C.
bool write_all(int fd, const void *data, size_t size)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (size > 0) {
        // At most 2 GiB a call, which Linux writes at most and Windows' count holds.
        const ssize_t n =
            write(fd, bytes, static_cast<unsigned>(std::min<size_t>(size, INT32_MAX)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool open_y4m(RenderJob &job)
{
    if (job.to_stdout) {
        if (isatty(STDOUT_FILENO)) {
            job.failure = "standard output is a terminal; send it to a file or a program";
            return false;
        }
        job.fd = STDOUT_FILENO;
#ifdef _WIN32
        _setmode(STDOUT_FILENO, O_BINARY);
#endif
    } else {
        job.fd =
            open(job.out.c_str(),
                 O_WRONLY | O_CREAT | O_TRUNC | new_file_flags | (job.force ? 0 : O_EXCL), 0666);
        if (job.fd < 0) {
            job.failure = failed_because("cannot create " + job.out);
            return false;
        }
        job.created = true;
    }
    char header[128];
    const size_t length = y4m_header(header, sizeof header, job.width, job.height, frame_rate);
    const size_t plane = static_cast<size_t>(job.width) * job.height;
    job.frame.resize(std::strlen(Y4M_FRAME_LINE) + 3 * plane);
    std::memcpy(job.frame.data(), Y4M_FRAME_LINE, std::strlen(Y4M_FRAME_LINE));
    if (!write_all(job.fd, header, length)) {
        job.failure = failed_because("cannot write " + job.out);
        return false;
    }
    return true;
}

bool write_y4m(RenderJob &job, const uint32_t *pixels)
{
    const size_t count = static_cast<size_t>(job.width) * job.height;
    uint8_t *y = job.frame.data() + std::strlen(Y4M_FRAME_LINE);
    y4m_convert(pixels, static_cast<int64_t>(count), y, y + count, y + 2 * count);
    if (write_all(job.fd, job.frame.data(), job.frame.size()))
        return true;
    job.failure = failed_because("cannot write " + job.out);
    return false;
}

bool open_pictures(RenderJob &)
{
    return true; // each frame makes its own file
}

bool write_picture(RenderJob &job, const uint32_t *pixels)
{
    // The writer only reads the picture; it stays the display's.
    const Image view = {job.width, job.height, const_cast<uint32_t *>(pixels)};
    const std::string name = picture_name(job, job.done);
    errno = 0;
    if (img_write_ppm(&view, name.c_str()))
        return true;
    job.failure = errno ? failed_because("cannot write " + name) : "cannot write " + name;
    return false;
}

bool start_ffmpeg(RenderJob &job);

bool write_to_ffmpeg(RenderJob &job, const uint32_t *pixels)
{
    const size_t count = static_cast<size_t>(job.width) * job.height;
    if (write_all(job.fd, pixels, count * sizeof(uint32_t)))
        return true;
    job.failure = errno == EPIPE ? "ffmpeg stopped reading the frames"
                                 : failed_because("cannot write the frames to ffmpeg");
    return false;
}

const Route y4m_route = {open_y4m, write_y4m};
const Route picture_route = {open_pictures, write_picture};
const Route ffmpeg_route = {start_ffmpeg, write_to_ffmpeg};

// The frames are sRGB: converted with the BT.709 matrix at studio range and said so,
// as players assume for video that is not tagged.
const std::vector<std::string> yuv420 = {
    "-vf",
    "scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd,format=yuv420p",
    "-colorspace",
    "bt709",
    "-color_primaries",
    "bt709",
    "-color_trc",
    "bt709",
    "-color_range",
    "tv"};
const std::vector<std::string> as_they_are = {};

constexpr const char *convert_a_stream = "render to YUV4MPEG2 (kelp6000 --render demo.y4m) and "
                                         "convert that";

const Output outputs[] = {
    {"y4m",
     "-",
     render_y4m,
     &y4m_route,
     "NAME.y4m or - (YUV4MPEG2 to standard output)",
     "NAME.y4m, -",
     {},
     nullptr,
     nullptr},
    {"ppm",
     nullptr,
     render_pictures,
     &picture_route,
     "a numbered picture name such as frames/%05d.ppm",
     "a numbered NAME%05d.ppm",
     {},
     nullptr,
     nullptr},
    {"mp4",
     nullptr,
     render_ffmpeg,
     &ffmpeg_route,
     nullptr,
     nullptr,
     {"-c:v", "libx264", "-preset", "slow", "-crf", "18", "-movflags", "+faststart"},
     &yuv420,
     convert_a_stream},
    {"webm",
     nullptr,
     render_ffmpeg,
     &ffmpeg_route,
     nullptr,
     nullptr,
     {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good", "-cpu-used", "4",
      "-row-mt", "1"},
     &yuv420,
     convert_a_stream},
    // Lossless RGB: the frames exactly, for further editing.
    {"mkv",
     nullptr,
     render_ffmpeg,
     &ffmpeg_route,
     nullptr,
     nullptr,
     {"-c:v", "libx264rgb", "-qp", "0", "-preset", "medium"},
     &as_they_are,
     convert_a_stream},
    // A palette of each frame's own colours: the gradients keep their steps.
    {"gif",
     nullptr,
     render_ffmpeg,
     &ffmpeg_route,
     nullptr,
     nullptr,
     {"-vf",
      "split[a][b];[a]palettegen=stats_mode=single[p];"
      "[b][p]paletteuse=new=1:dither=bayer:bayer_scale=3",
      "-loop", "0"},
     &as_they_are,
     convert_a_stream},
};

// The row a name asks for, or null. Pictures need a name that is safe as a format.
const Output *output_for(std::string_view name)
{
    const std::string ext = lower_extension(name);
    for (const Output &o : outputs) {
        if (o.stdout_name && name == o.stdout_name)
            return &o;
        if (!ext.empty() && ext == o.ending)
            return o.kind == render_pictures && !numbered(name) ? nullptr : &o;
    }
    return nullptr;
}

// The outputs listed as "A, B, or C": the ffmpeg rows as one item, "NAME.mp4, .webm
// or .gif", placed where the first of them stands, with `ffmpeg_suffix` after it.
std::string list_outputs(const char *Output::*text, const char *ffmpeg_suffix)
{
    std::vector<std::string> items;
    std::vector<std::string> endings;
    size_t ffmpeg_item = 0;
    for (const Output &o : outputs) {
        if (o.kind != render_ffmpeg) {
            items.push_back(o.*text);
        } else {
            if (endings.empty()) {
                ffmpeg_item = items.size();
                items.emplace_back();
            }
            endings.push_back(std::string(endings.empty() ? "NAME." : ".") + o.ending);
        }
    }
    if (!endings.empty()) {
        std::string &item = items[ffmpeg_item];
        for (size_t i = 0; i < endings.size(); ++i)
            item += (i == 0 ? "" : i + 1 == endings.size() ? " or " : ", ") + endings[i];
        item += ffmpeg_suffix;
    }
    std::string list;
    for (size_t i = 0; i < items.size(); ++i)
        list += (i == 0 ? "" : i + 1 == items.size() ? ", or " : ", ") + items[i];
    return list;
}

// Whether anything has the name, a link to nowhere included (Windows has no links).
bool exists(const std::string &name)
{
    struct stat st;
#ifdef _WIN32
    return stat(name.c_str(), &st) == 0;
#else
    return lstat(name.c_str(), &st) == 0;
#endif
}

// The first file the render would write that is already there, or "".
std::string existing_output(const RenderJob &job)
{
    if (job.output->kind == render_pictures) {
        for (int32_t n = 1; n <= job.total; ++n)
            if (exists(picture_name(job, n)))
                return picture_name(job, n);
        return "";
    }
    if (job.to_stdout)
        return "";
    return exists(job.out) ? job.out : "";
}

#ifdef _WIN32
// The encoder is started and waited for with POSIX calls; on Windows the videos are
// made from the stream instead.
bool start_ffmpeg(RenderJob &job)
{
    job.failure = job.out + " is made through ffmpeg, which this Windows program does not run; " +
                  job.output->without_ffmpeg;
    return false;
}

void wait_for_ffmpeg(RenderJob &) {}
#else
extern "C" char **environ;

// The arguments a person would give ffmpeg for this output.
std::vector<std::string> ffmpeg_command(const RenderJob &job)
{
    const std::string size = std::to_string(job.width) + "x" + std::to_string(job.height);
    std::vector<std::string> args = {"ffmpeg",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-nostdin",
                                     "-f",
                                     "rawvideo",
                                     "-pix_fmt",
                                     raw_pixel_format,
                                     "-video_size",
                                     size,
                                     "-framerate",
                                     std::to_string(frame_rate),
                                     "-i",
                                     "pipe:0"};
    args.insert(args.end(), job.output->encoder.begin(), job.output->encoder.end());
    args.insert(args.end(), job.output->conversion->begin(), job.output->conversion->end());
    args.push_back(job.force ? "-y" : "-n");
    args.push_back(job.out);
    return args;
}

bool start_ffmpeg(RenderJob &job)
{
    std::vector<std::string> args = ffmpeg_command(job);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        job.failure = failed_because("cannot make a pipe to ffmpeg");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // A group of its own: Ctrl-C reaches this program only, which then closes the pipe
    // and lets ffmpeg end its file before removing it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    const int rc = posix_spawnp(&job.ffmpeg, "ffmpeg", &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        job.ffmpeg = -1;
        if (rc == ENOENT)
            job.failure = "ffmpeg is not on the PATH, and " + job.out +
                          " needs it; install ffmpeg, or " + job.output->without_ffmpeg;
        else
            job.failure = std::string("cannot start ffmpeg: ") + std::strerror(rc);
        return false;
    }
    job.fd = fds[1];
    job.created = true;
    return true;
}

// Waits for ffmpeg to end its file; its failure is the render's.
void wait_for_ffmpeg(RenderJob &job)
{
    if (job.ffmpeg < 0)
        return;
    int status = 0;
    while (waitpid(job.ffmpeg, &status, 0) < 0 && errno == EINTR) {
    }
    job.ffmpeg = -1;
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && !interrupted)
        job.failure = "ffmpeg failed (" +
                      (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status))) +
                      ") making " + job.out + (job.failure.empty() ? "" : " (" + job.failure + ")");
}
#endif

void show_progress(RenderJob &job, bool last)
{
    if (!job.progress)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - job.shown < progress_interval)
        return;
    job.shown = now;
    const double seconds = std::chrono::duration<double>(now - job.started).count();
    const double rate = seconds > 0 ? job.done / seconds : 0;
    const double left = rate > 0 ? (job.total - job.done) / rate : 0;
    std::fprintf(stderr, "\rkelp6000: frame %d of %d, %.0f frames/s, %.0f s left  %s", job.done,
                 job.total, rate, left, last ? "\n" : "");
}

// Every later frame is dropped, and the demo quits after the frame under way.
void finish(RenderJob &job)
{
    job.finished = true;
    scene_exit = 1;
}

// The display's sink and the pacer's clock are plain functions: while the demo runs
// for a render, they reach its job through this.
RenderJob *running = nullptr;

void take_frame(const uint32_t *pixels, int32_t, int32_t)
{
    RenderJob &job = *running;
    if (job.finished)
        return;
    if (interrupted) {
        finish(job);
        return;
    }
    ++job.done;
    if (!job.output->route->write(job, pixels)) {
        finish(job);
        return;
    }
    show_progress(job, false);
    if (job.done == job.total)
        finish(job);
}

// A steady 50 frames a second that never waits: each tick one frame period on.
uint32_t steady_clock()
{
    running->clock_us += frame_period_us;
    return running->clock_us;
}

void no_sleep(uint32_t) {}

// Closes the stream and waits for ffmpeg to end its file.
void close_output(RenderJob &job)
{
    if (job.fd >= 0 && job.fd != STDOUT_FILENO && close(job.fd) != 0 && job.failure.empty())
        job.failure = failed_because("cannot write " + job.out);
    job.fd = -1;
    wait_for_ffmpeg(job);
}

void remove_output(const RenderJob &job)
{
    if (job.output->kind == render_pictures) {
        for (int32_t n = 1; n <= job.done; ++n)
            unlink(picture_name(job, n).c_str());
    } else if (job.created) {
        unlink(job.out.c_str());
    }
}

// What the demo reads from the program's state and a render sets for itself: the
// pacer's clock and sleep, the overlay, the enlargement and the display's sink.
struct DemoSettings {
    uint32_t (*clock)();
    void (*delay)(uint32_t);
    uint8_t overlay;
    int32_t scale;
    uint8_t fullscreen;
    void (*sink)(const uint32_t *, int32_t, int32_t);
};

// Puts `next` in place and returns what was there.
DemoSettings exchange_settings(const DemoSettings &next)
{
    const DemoSettings previous = {fps_clock,    fps_delay,         overlay_flags,
                                   sdldpy_scale, sdldpy_fullscreen, sdldpy_sink};
    fps_clock = next.clock;
    fps_delay = next.delay;
    overlay_flags = next.overlay;
    sdldpy_scale = next.scale;
    sdldpy_fullscreen = next.fullscreen;
    sdldpy_sink = next.sink;
    return previous;
}

// Runs the whole demo with its display handing frames to the job.
void run_demo(RenderJob &job, const Options *opts)
{
    // Nothing is shown; should anything reach for a video driver, it finds one that
    // shows nothing. putenv keeps the string; Windows has no setenv.
    static char dummy_video[] = "SDL_VIDEODRIVER=dummy";
    putenv(dummy_video);
    job.clock_us = static_cast<uint32_t>(fps_last_us);
    running = &job;
    const DemoSettings caller = exchange_settings(
        {steady_clock, no_sleep, static_cast<uint8_t>(overlay_flags | (opts->overlay ? 1 : 0)),
         opts->scale ? opts->scale : 1, 0, take_frame});
    demo_main();
    exchange_settings(caller);
    running = nullptr;
}

// Makes the output and renders into it; says on standard error what went wrong.
int render_frames(RenderJob &job, const Options *opts)
{
    if (!job.force) {
        const std::string existing = existing_output(job);
        if (!existing.empty()) {
            std::fprintf(stderr, "kelp6000: %s exists; add --force to overwrite it\n",
                         existing.c_str());
            return 1;
        }
    }
    if (!interrupted && job.output->route->open(job)) {
        job.progress = isatty(STDERR_FILENO);
        job.started = job.shown = std::chrono::steady_clock::now();
        run_demo(job, opts);
        if (job.done > 0)
            show_progress(job, true);
        if (job.failure.empty() && !interrupted && job.done < job.total)
            job.failure = "the demo stopped after " + std::to_string(job.done) + " frames";
    }
    close_output(job);
    if (interrupted && job.done < job.total) {
        const bool made = job.created || (job.output->kind == render_pictures && job.done > 0);
        remove_output(job);
        std::fprintf(stderr, "kelp6000: interrupted after %d of %d frames%s%s\n", job.done,
                     job.total, made ? "; removed " : "", made ? job.out.c_str() : "");
        return 130;
    }
    if (!job.failure.empty()) {
        remove_output(job);
        std::fprintf(stderr, "kelp6000: %s\n", job.failure.c_str());
        return 1;
    }
    return 0;
}

} // namespace

RenderFormat render_format(const char *out)
{
    const Output *output = out ? output_for(out) : nullptr;
    return output ? output->kind : render_unknown;
}

const char *render_outputs_help(void)
{
    static const std::string text = list_outputs(&Output::help, " through ffmpeg");
    return text.c_str();
}

const char *render_outputs_named(void)
{
    static const std::string text = list_outputs(&Output::named, "");
    return text.c_str();
}

int render_run(const Options *opts)
{
    interrupted = 0;
    RenderJob job;
    job.output = opts->render ? output_for(opts->render) : nullptr;
    if (!job.output) {
        std::fprintf(stderr, "kelp6000: cannot tell what to write from the name '%s'\n",
                     opts->render ? opts->render : "");
        return 1;
    }
    job.out = opts->render;
    job.to_stdout = job.output->stdout_name && job.out == job.output->stdout_name;
    job.force = opts->force;
    const int32_t scale = opts->scale ? opts->scale : 1;
    job.width = screen_width * scale;
    job.height = screen_height * scale;
    job.total = opts->frames ? opts->frames : demo_cycle_frames();
    // Caught even where the shell started the program with Ctrl-C ignored: stopping a
    // render is always wanted, and it must clean up after itself.
#ifdef _WIN32
    // Windows has no SIGPIPE (a reader that goes away fails the write), and its signal
    // keeps the handler.
    const auto old_interrupt = signal(SIGINT, on_interrupt);
    const int status = render_frames(job, opts);
    signal(SIGINT, old_interrupt);
    return status;
#else
    struct sigaction interrupt = {}, pipe_ignored = {}, old_interrupt, old_pipe;
    interrupt.sa_handler = on_interrupt;
    interrupt.sa_flags = SA_RESTART;
    sigemptyset(&interrupt.sa_mask);
    pipe_ignored.sa_handler = SIG_IGN; // a reader that goes away is a failed write, said as such
    sigaction(SIGINT, &interrupt, &old_interrupt);
    sigaction(SIGPIPE, &pipe_ignored, &old_pipe);
    const int status = render_frames(job, opts);
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGPIPE, &old_pipe, nullptr);
    return status;
#endif
}
