#include "render.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char **environ;

namespace
{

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

// The render under way; the display's sink is a plain function, so it lives here.
struct Job {
    RenderFormat format = render_unknown;
    std::string out;
    bool to_stdout = false;
    int fd = -1;       // the y4m file, standard output, or the pipe to ffmpeg
    pid_t ffmpeg = -1; // the encoder, while it runs
    int32_t width = 0;
    int32_t height = 0;
    int32_t total = 0;
    int32_t done = 0;
    bool created = false;       // the output file is this render's to remove
    bool finished = false;      // every frame taken, or stopped: later frames are not written
    std::string failure;        // why the output could not be made; empty while all goes well
    std::vector<uint8_t> frame; // a y4m frame: its line, then the three planes
    bool progress = false;      // standard error is a terminal
    std::chrono::steady_clock::time_point started, shown;
    uint32_t clock_us = 0;
};
Job job;

std::string picture_name(int32_t number)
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
        const ssize_t n = write(fd, bytes, size);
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

// The first file the render would write that is already there, or "".
std::string existing_output()
{
    struct stat st;
    if (job.format == render_pictures) {
        for (int32_t n = 1; n <= job.total; ++n)
            if (lstat(picture_name(n).c_str(), &st) == 0)
                return picture_name(n);
        return "";
    }
    if (job.to_stdout)
        return "";
    return lstat(job.out.c_str(), &st) == 0 ? job.out : "";
}

// The arguments a person would give ffmpeg for this output.
std::vector<std::string> ffmpeg_command(bool force)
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
    const std::string ext = lower_extension(job.out);
    std::vector<std::string> codec;
    if (ext == "mp4")
        codec = {"-c:v", "libx264", "-preset", "slow", "-crf", "18", "-movflags", "+faststart"};
    else if (ext == "webm")
        codec = {"-c:v",      "libvpx-vp9", "-crf",      "30", "-b:v",    "0",
                 "-deadline", "good",       "-cpu-used", "4",  "-row-mt", "1"};
    args.insert(args.end(), codec.begin(), codec.end());
    if (ext == "mp4" || ext == "webm") {
        args.insert(args.end(), yuv420.begin(), yuv420.end());
    } else if (ext == "mkv") {
        // Lossless RGB: the frames exactly, for further editing.
        const char *lossless[] = {"-c:v", "libx264rgb", "-qp", "0", "-preset", "medium"};
        args.insert(args.end(), std::begin(lossless), std::end(lossless));
    } else {
        // A palette of each frame's own colours: the gradients keep their steps.
        const char *gif[] = {"-vf",
                             ("split[a][b];[a]palettegen=stats_mode=single[p];"
                              "[b][p]paletteuse=new=1:dither=bayer:bayer_scale=3"),
                             "-loop", "0"};
        args.insert(args.end(), std::begin(gif), std::end(gif));
    }
    args.push_back(force ? "-y" : "-n");
    args.push_back(job.out);
    return args;
}

bool start_ffmpeg(bool force)
{
    std::vector<std::string> args = ffmpeg_command(force);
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
                          " needs it; install ffmpeg, or render to YUV4MPEG2 "
                          "(kelp6000 --render demo.y4m) and convert that";
        else
            job.failure = std::string("cannot start ffmpeg: ") + std::strerror(rc);
        return false;
    }
    job.fd = fds[1];
    job.created = true;
    return true;
}

bool open_output(bool force)
{
    switch (job.format) {
    case render_y4m: {
        if (job.to_stdout) {
            if (isatty(STDOUT_FILENO)) {
                job.failure = "standard output is a terminal; send it to a file or a program";
                return false;
            }
            job.fd = STDOUT_FILENO;
        } else {
            job.fd = open(job.out.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (force ? 0 : O_EXCL), 0666);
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
    case render_ffmpeg:
        return start_ffmpeg(force);
    default:
        return true;
    }
}

bool write_frame(const uint32_t *pixels)
{
    const size_t count = static_cast<size_t>(job.width) * job.height;
    switch (job.format) {
    case render_y4m: {
        uint8_t *y = job.frame.data() + std::strlen(Y4M_FRAME_LINE);
        y4m_convert(pixels, static_cast<int64_t>(count), y, y + count, y + 2 * count);
        if (write_all(job.fd, job.frame.data(), job.frame.size()))
            return true;
        job.failure = failed_because("cannot write " + job.out);
        return false;
    }
    case render_pictures: {
        // The writer only reads the picture; it stays the display's.
        const Image view = {job.width, job.height, const_cast<uint32_t *>(pixels)};
        const std::string name = picture_name(job.done);
        errno = 0;
        if (img_write_ppm(&view, name.c_str()))
            return true;
        job.failure = errno ? failed_because("cannot write " + name) : "cannot write " + name;
        return false;
    }
    default:
        if (write_all(job.fd, pixels, count * sizeof(uint32_t)))
            return true;
        job.failure = errno == EPIPE ? "ffmpeg stopped reading the frames"
                                     : failed_because("cannot write the frames to ffmpeg");
        return false;
    }
}

void show_progress(bool last)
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
void finish()
{
    job.finished = true;
    scene_exit = 1;
}

void take_frame(const uint32_t *pixels, int32_t, int32_t)
{
    if (job.finished)
        return;
    if (interrupted) {
        finish();
        return;
    }
    ++job.done;
    if (!write_frame(pixels)) {
        finish();
        return;
    }
    show_progress(false);
    if (job.done == job.total)
        finish();
}

// A steady 50 frames a second that never waits: each tick one frame period on.
uint32_t steady_clock()
{
    job.clock_us += frame_period_us;
    return job.clock_us;
}

void no_sleep(uint32_t) {}

// Closes the stream and waits for ffmpeg to end its file.
void close_output()
{
    if (job.fd >= 0 && job.fd != STDOUT_FILENO && close(job.fd) != 0 && job.failure.empty())
        job.failure = failed_because("cannot write " + job.out);
    job.fd = -1;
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

void remove_output()
{
    if (job.format == render_pictures) {
        for (int32_t n = 1; n <= job.done; ++n)
            unlink(picture_name(n).c_str());
    } else if (job.created) {
        unlink(job.out.c_str());
    }
}

// Runs the whole demo with its display handing frames to take_frame.
void run_demo(const Options *opts)
{
    const auto clock = fps_clock;
    const auto delay = fps_delay;
    const uint8_t overlay = overlay_flags;
    const int32_t scale = sdldpy_scale;
    const uint8_t fullscreen = sdldpy_fullscreen;
    // Nothing is shown; should anything reach for a video driver, it finds one that
    // shows nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    job.clock_us = static_cast<uint32_t>(fps_last_us);
    fps_clock = steady_clock;
    fps_delay = no_sleep;
    if (opts->overlay)
        overlay_flags |= 1;
    sdldpy_scale = opts->scale ? opts->scale : 1;
    sdldpy_fullscreen = 0;
    sdldpy_sink = take_frame;
    demo_main();
    sdldpy_sink = nullptr;
    sdldpy_scale = scale;
    sdldpy_fullscreen = fullscreen;
    overlay_flags = overlay;
    fps_clock = clock;
    fps_delay = delay;
}

// Makes the output and renders into it; says on standard error what went wrong.
int render_frames(const Options *opts)
{
    if (!opts->force) {
        const std::string existing = existing_output();
        if (!existing.empty()) {
            std::fprintf(stderr, "kelp6000: %s exists; add --force to overwrite it\n",
                         existing.c_str());
            return 1;
        }
    }
    if (!interrupted && open_output(opts->force)) {
        job.progress = isatty(STDERR_FILENO);
        job.started = job.shown = std::chrono::steady_clock::now();
        run_demo(opts);
        if (job.done > 0)
            show_progress(true);
        if (job.failure.empty() && !interrupted && job.done < job.total)
            job.failure = "the demo stopped after " + std::to_string(job.done) + " frames";
    }
    close_output();
    if (interrupted && job.done < job.total) {
        const bool made = job.created || (job.format == render_pictures && job.done > 0);
        remove_output();
        std::fprintf(stderr, "kelp6000: interrupted after %d of %d frames%s%s\n", job.done,
                     job.total, made ? "; removed " : "", made ? job.out.c_str() : "");
        return 130;
    }
    if (!job.failure.empty()) {
        remove_output();
        std::fprintf(stderr, "kelp6000: %s\n", job.failure.c_str());
        return 1;
    }
    return 0;
}

} // namespace

RenderFormat render_format(const char *out)
{
    if (!out || !*out)
        return render_unknown;
    const std::string_view name(out);
    if (name == "-")
        return render_y4m;
    const std::string ext = lower_extension(name);
    if (ext == "ppm")
        return numbered(name) ? render_pictures : render_unknown;
    if (ext == "y4m")
        return render_y4m;
    if (ext == "mp4" || ext == "webm" || ext == "mkv" || ext == "gif")
        return render_ffmpeg;
    return render_unknown;
}

int render_run(const Options *opts)
{
    job = Job{};
    interrupted = 0;
    job.format = render_format(opts->render);
    if (job.format == render_unknown) {
        std::fprintf(stderr, "kelp6000: cannot tell what to write from the name '%s'\n",
                     opts->render ? opts->render : "");
        return 1;
    }
    job.out = opts->render;
    job.to_stdout = job.out == "-";
    const int32_t scale = opts->scale ? opts->scale : 1;
    job.width = screen_width * scale;
    job.height = screen_height * scale;
    job.total = opts->frames ? opts->frames : RENDER_CYCLE_FRAMES;
    // Caught even where the shell started the program with Ctrl-C ignored: stopping a
    // render is always wanted, and it must clean up after itself.
    struct sigaction interrupt = {}, pipe_ignored = {}, old_interrupt, old_pipe;
    interrupt.sa_handler = on_interrupt;
    interrupt.sa_flags = SA_RESTART;
    sigemptyset(&interrupt.sa_mask);
    pipe_ignored.sa_handler = SIG_IGN; // a reader that goes away is a failed write, said as such
    sigaction(SIGINT, &interrupt, &old_interrupt);
    sigaction(SIGPIPE, &pipe_ignored, &old_pipe);
    const int status = render_frames(opts);
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGPIPE, &old_pipe, nullptr);
    return status;
}
