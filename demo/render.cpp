#include "render.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <pthread.h>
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
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "demo.h"
#include "fps.h"
#include "gifframe.h"
#include "img.h"
#include "pipewriter.h"
#include "sam.h"
#include "sample.h"
#include "sdldpy.h"
#include "soundtrack.h"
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

// What stops a render as Ctrl-C does: also what timeout and a closed terminal send.
#ifdef _WIN32
constexpr int stop_signals[] = {SIGINT, SIGBREAK}; // Ctrl-C and Ctrl-Break
#else
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

// The signal that stopped the render, or 0.
volatile sig_atomic_t stopped_by = 0;

void on_stop(int number)
{
    stopped_by = number;
}

struct Output;

// A file the render writes under a name of its own beside the one asked for, which
// it takes only once the render is whole, so that an old file stays until then.
struct Part {
    std::string temporary; // "" once it has its name
    std::string name;
};

// One render: what it writes where, and how far it has gone.
struct RenderJob {
    const Output *output = nullptr;
    std::string out;
    bool to_stdout = false;
    bool force = false;
    bool music = false;           // the video gets the soundtrack as its sound track
    std::string soundtrack;       // the soundtrack's file, which ffmpeg reads beside the frames
    int fd = -1;                  // the stream file, standard output, or the pipe to ffmpeg
    pid_t ffmpeg = -1;            // the encoder, while it runs (also its process group)
    int ffmpeg_errors = -1;       // what ffmpeg says on its standard error
    PipeWriter *writer = nullptr; // writes the frames to fd while the next ones are made
#ifndef _WIN32
    sigset_t signals_before; // this thread's signal mask before the writer started
#endif
    Canvas canvas = {}; // the picture written: the frame enlarged on it
    int32_t total = 0;
    int32_t done = 0;              // frames written whole
    std::vector<Part> parts;       // every file made so far
    bool finished = false;         // every frame taken, or stopped: later frames are not written
    std::string failure;           // why the output could not be made; empty while all goes well
    std::vector<uint8_t> planes;   // the frame's three planes before they are enlarged
    std::vector<uint32_t> picture; // the enlarged frame, for the pictures
    GifFrameTable *palettes = nullptr;
    bool progress = false; // standard error is a terminal
    std::chrono::steady_clock::time_point started, shown;
    uint32_t clock_us = 0;
};

// How the frames reach one kind of output: made ready before the first frame, then
// handed each frame; false with job.failure set when that fails. An output made
// without the pictures has no write, and its open makes all of it.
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
    const std::vector<std::string> *input; // how ffmpeg is to read what the route writes
    const char *muxer;                     // ffmpeg's name for the file format
    const char *without_ffmpeg;            // the advice when ffmpeg is missing
    // ffmpeg's encoder for the sound track with --music; empty when the output has none
    // (the wav row is the soundtrack itself).
    std::vector<std::string> sound;
};

// The name of picture `number`, however wide the pattern's field makes it.
std::string picture_name(const RenderJob &job, int32_t number)
{
    const int length = std::snprintf(nullptr, 0, job.out.c_str(), number);
    std::string name(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(name.data(), name.size(), job.out.c_str(), number);
    name.pop_back();
    return name;
}

std::string failed_because(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

size_t canvas_pixels(const RenderJob &job)
{
    return static_cast<size_t>(job.canvas.width) * job.canvas.height;
}

// A 4:2:0 chroma plane of the canvas.
size_t half_plane(const RenderJob &job)
{
    return static_cast<size_t>((job.canvas.width + 1) / 2) * ((job.canvas.height + 1) / 2);
}

// Frames of blank's size go to job.fd from here on, from buffers that start as blank.
bool start_writer(RenderJob &job, const std::vector<uint8_t> &blank)
{
    // A few frames in flight, fewer where frames are large.
    constexpr size_t budget = size_t{256} << 20;
    const auto depth = static_cast<int32_t>(std::clamp<size_t>(budget / blank.size(), 2, 8));
    job.writer = pipewriter_start(job.fd, blank.size(), depth, blank.data(), &stopped_by);
    if (!job.writer) {
        job.failure = "not enough memory for the frames of " + job.out;
        return false;
    }
    // From here the stop signals reach the writer's thread alone: a write that waits
    // for a reader that does not read (a stopped ffmpeg, a pipe nobody reads) then ends
    // at once, and this thread, waiting for a buffer, learns of it from the writer.
    // Windows runs signal handlers on a thread of their own and has no masks.
#ifndef _WIN32
    sigset_t stops;
    sigemptyset(&stops);
    for (const int number : stop_signals)
        sigaddset(&stops, number);
    pthread_sigmask(SIG_BLOCK, &stops, &job.signals_before);
#endif
    return true;
}

// Why writing the frames failed, from the errno of the write.
std::string write_failure(const RenderJob &job, int error)
{
    errno = error;
    if (job.ffmpeg < 0)
        return failed_because("cannot write " + job.out);
    return error == EPIPE ? "ffmpeg stopped reading the frames"
                          : failed_because("cannot write the frames to ffmpeg");
}

// Says why the writer stopped; false, for the route to return.
bool writer_failed(RenderJob &job)
{
    job.failure = write_failure(job, pipewriter_error(job.writer));
    return false;
}

// The frame's three planes, as the conversion makes them.
const uint8_t *frame_plane(const RenderJob &job, int index)
{
    return job.planes.data() + static_cast<size_t>(index) * screen_width * screen_height;
}

void convert_frame(RenderJob &job, const uint32_t *pixels,
                   void (*convert)(const uint32_t *, int64_t, uint8_t *, uint8_t *, uint8_t *))
{
    const size_t count = static_cast<size_t>(screen_width) * screen_height;
    job.planes.resize(3 * count);
    convert(pixels, static_cast<int64_t>(count), job.planes.data(), job.planes.data() + count,
            job.planes.data() + 2 * count);
}

// Makes an empty file beside `name` under a name no file has, for the output to be
// written there; its descriptor, or -1 with errno set. A device or a FIFO already
// named (/dev/null, a pipe to a player) is written in place: it holds no earlier
// output to keep, and a file renamed over it would take its place.
int create_part(RenderJob &job, const std::string &name)
{
    struct stat st;
    if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = open(name.c_str(), O_WRONLY | new_file_flags);
        if (fd >= 0)
            job.parts.push_back({name, name});
        return fd;
    }
    const size_t slash = name.rfind('/') + 1; // 0 when there is none
    const std::string stem =
        name.substr(0, slash) + "." + name.substr(slash) + ".kelp6000-" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = attempt ? stem + "-" + std::to_string(attempt) : stem;
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | new_file_flags, 0666);
        if (fd >= 0) {
            job.parts.push_back({std::move(temporary), name});
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Gives a part its name: over an existing file only when forced. Unforced, a link
// takes the name only where there is none, even one made during the render.
bool publish(const Part &part, bool force)
{
    const char *temporary = part.temporary.c_str(), *name = part.name.c_str();
    if (part.temporary == part.name)
        return true; // written in place
#ifdef _WIN32
    // Windows' rename never replaces a file, which unforced is the check wanted; forced,
    // the old file goes first. There are no links to make.
    if (force && std::remove(name) != 0 && errno != ENOENT)
        return false;
    return rename(temporary, name) == 0;
#else
    if (force)
        return rename(temporary, name) == 0;
    if (link(temporary, name) == 0) {
        unlink(temporary);
        return true;
    }
    // A filesystem without links: the name is looked at, then taken.
    struct stat st;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;
    if (lstat(name, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(temporary, name) == 0;
#endif
}

// A descriptor above standard input, output and error, so that none of them is taken
// for granted to be open; the original is closed.
int above_standard(int fd)
{
#ifdef _WIN32
    return fd; // Windows' C library keeps 0 to 2 for the standard streams, led anywhere or not
#else
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
#endif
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
        job.fd = above_standard(create_part(job, job.out));
        if (job.fd < 0) {
            job.failure = failed_because("cannot create " + job.out);
            return false;
        }
    }
    char header[128];
    const size_t length =
        y4m_header(header, sizeof header, job.canvas.width, job.canvas.height, frame_rate);
    errno = pipewriter_write_all(job.fd, header, length, &stopped_by);
    if (errno) {
        job.failure = failed_because("cannot write " + job.out);
        return false;
    }
    // Each frame its line, then the planes, black (at full range) around the picture.
    const size_t line = std::strlen(Y4M_FRAME_LINE), plane = canvas_pixels(job);
    std::vector<uint8_t> blank(line + 3 * plane, 128);
    std::memcpy(blank.data(), Y4M_FRAME_LINE, line);
    std::memset(blank.data() + line, 0, plane);
    return start_writer(job, blank);
}

bool write_y4m(RenderJob &job, const uint32_t *pixels)
{
    uint8_t *out = pipewriter_buffer(job.writer);
    if (!out)
        return writer_failed(job);
    const size_t plane = canvas_pixels(job);
    uint8_t *y = out + std::strlen(Y4M_FRAME_LINE);
    convert_frame(job, pixels, y4m_convert);
    for (int i = 0; i < 3; ++i)
        canvas_enlarge(&job.canvas, frame_plane(job, i), screen_width, screen_height,
                       y + i * plane);
    pipewriter_submit(job.writer);
    return true;
}

bool open_pictures(RenderJob &job)
{
    job.picture.assign(canvas_pixels(job), 0); // each frame makes its own file
    return true;
}

bool write_picture(RenderJob &job, const uint32_t *pixels)
{
    canvas_enlarge_words(&job.canvas, pixels, screen_width, screen_height, job.picture.data());
    const Image view = {job.canvas.width, job.canvas.height, job.picture.data()};
    const std::string name = picture_name(job, job.done + 1);
    const int fd = create_part(job, name);
    if (fd < 0) {
        job.failure = failed_because("cannot write " + name);
        return false;
    }
    close(fd);
    errno = 0;
    if (img_write_ppm(&view, job.parts.back().temporary.c_str()))
        return true;
    job.failure = errno ? failed_because("cannot write " + name) : "cannot write " + name;
    return false;
}

// The soundtrack of the job's frames as a 16-bit mono WAV file at path; false with
// job.failure set when it cannot be made.
bool write_soundtrack(RenderJob &job, const std::string &path)
{
    // A WAV file's sizes are 32-bit: the values of the frames must fit in one.
    constexpr int64_t most_frames = (INT32_MAX - 64) / (2 * SYNTH_FRAME_SAMPLES);
    if (job.total > most_frames) {
        job.failure = "the sound of " + std::to_string(job.total) +
                      " frames does not fit a WAV file; give --frames " +
                      std::to_string(most_frames) + " or fewer";
        return false;
    }
    const auto values = static_cast<int32_t>(int64_t(job.total) * SYNTH_FRAME_SAMPLES);
    Synth *synth = soundtrack_create_synth();
    std::vector<int16_t> samples(static_cast<size_t>(values));
    SampleFile *file = sam_create();
    if (file)
        file->sample = sample_create();
    if (file && file->sample)
        sample_set_length(file->sample, values);
    bool made = synth && file && file->sample && file->sample->length == values &&
                synth_render_frames(synth, 0, job.total, samples.data());
    if (made) {
        for (int32_t i = 0; i < values; ++i)
            file->sample->values[i] = samples[static_cast<size_t>(i)];
        file->path = strdup(path.c_str());
        file->bits = 16;
        file->signedness = 's';
        file->byte_order = 'l';
        errno = 0;
        made = file->path && sam_write_wav_rate(file, SYNTH_RATE);
        if (!made)
            job.failure =
                errno ? failed_because("cannot write " + job.out) : "cannot write " + job.out;
    } else {
        job.failure = "out of memory for the sound of " + std::to_string(job.total) + " frames";
    }
    sam_destroy(&file);
    synth_destroy(&synth);
    return made;
}

// The soundtrack alone, made whole here, in the part that takes the name at the end.
bool open_wav(RenderJob &job)
{
    const int part = create_part(job, job.out);
    if (part < 0) {
        job.failure = failed_because("cannot create " + job.out);
        return false;
    }
    close(part);
    return write_soundtrack(job, job.parts.back().temporary);
}

bool start_ffmpeg(RenderJob &job);

// The frame words as they are, black around the picture.
bool open_words(RenderJob &job)
{
    return start_ffmpeg(job) &&
           start_writer(job, std::vector<uint8_t>(canvas_pixels(job) * sizeof(uint32_t), 0));
}

bool write_words(RenderJob &job, const uint32_t *pixels)
{
    uint8_t *out = pipewriter_buffer(job.writer);
    if (!out)
        return writer_failed(job);
    canvas_enlarge_words(&job.canvas, pixels, screen_width, screen_height,
                         reinterpret_cast<uint32_t *>(out));
    pipewriter_submit(job.writer);
    return true;
}

// Planar 4:2:0 at the BT.709 matrix and studio range, converted here: once for the
// frame, then enlarged, which costs far less than ffmpeg converting the enlarged words.
// Black is 16 in Y and 128 in chroma.
bool open_yuv420(RenderJob &job)
{
    const size_t plane = canvas_pixels(job), chroma = half_plane(job);
    std::vector<uint8_t> blank(plane + 2 * chroma, 128);
    std::memset(blank.data(), 16, plane);
    return start_ffmpeg(job) && start_writer(job, blank);
}

bool write_yuv420(RenderJob &job, const uint32_t *pixels)
{
    uint8_t *out = pipewriter_buffer(job.writer);
    if (!out)
        return writer_failed(job);
    const size_t plane = canvas_pixels(job), chroma = half_plane(job);
    convert_frame(job, pixels, y4m_convert_bt709);
    canvas_enlarge(&job.canvas, frame_plane(job, 0), screen_width, screen_height, out);
    for (int i = 1; i < 3; ++i)
        canvas_enlarge_half(&job.canvas, frame_plane(job, i), screen_width, screen_height, 128,
                            out + plane + (i - 1) * chroma);
    pipewriter_submit(job.writer);
    return true;
}

// Each frame an 8-bit BMP picture with its own palette (see gifframe.h). Rows are
// padded to 4 bytes, so the enlarged frame is laid out on rows of that length.
size_t bmp_row(const RenderJob &job)
{
    return (static_cast<size_t>(job.canvas.width) + 3) / 4 * 4;
}

bool open_bmp(RenderJob &job)
{
    job.palettes = gifframe_table_new();
    const size_t size = GIFFRAME_HEADER_SIZE + bmp_row(job) * job.canvas.height;
    return start_ffmpeg(job) && start_writer(job, std::vector<uint8_t>(size, 0));
}

bool write_bmp(RenderJob &job, const uint32_t *pixels)
{
    uint8_t *out = pipewriter_buffer(job.writer);
    if (!out)
        return writer_failed(job);
    const Canvas &c = job.canvas;
    const size_t count = static_cast<size_t>(screen_width) * screen_height;
    // A border needs black in the palette: one black pixel more, after the frame's.
    const bool border = c.width > screen_width * c.factor || c.height > screen_height * c.factor;
    std::vector<uint32_t> &frame = job.picture;
    frame.assign(pixels, pixels + count);
    if (border)
        frame.push_back(0);
    job.planes.resize(frame.size());
    uint32_t palette[256];
    gifframe_palette(job.palettes, frame.data(), static_cast<int64_t>(frame.size()), palette,
                     job.planes.data());
    gifframe_bmp_header(out, c.width, c.height, palette);
    uint8_t *rows = out + GIFFRAME_HEADER_SIZE;
    if (border)
        std::memset(rows, job.planes[count], bmp_row(job) * c.height);
    Canvas laid_out = c;
    laid_out.width = static_cast<int32_t>(bmp_row(job));
    canvas_enlarge(&laid_out, job.planes.data(), screen_width, screen_height, rows);
    pipewriter_submit(job.writer);
    return true;
}

const Route y4m_route = {open_y4m, write_y4m};
const Route picture_route = {open_pictures, write_picture};
const Route words_route = {open_words, write_words};
const Route yuv420_route = {open_yuv420, write_yuv420};
const Route bmp_route = {open_bmp, write_bmp};
const Route wav_route = {open_wav, nullptr};

// What ffmpeg is told of the frames it reads, before their size and rate.
const std::vector<std::string> words_input = {"-f", "rawvideo", "-pix_fmt", raw_pixel_format};
const std::vector<std::string> yuv420_input = {"-f", "rawvideo", "-pix_fmt", "yuv420p"};
const std::vector<std::string> bmp_input = {"-f", "bmp_pipe"};

// The frames are sRGB, converted with the BT.709 matrix at studio range and said so,
// as players assume for video that is not tagged.
const std::vector<std::string> bt709_tags = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                             "-color_trc",  "bt709", "-color_range",     "tv"};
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
     nullptr,
     nullptr,
     nullptr,
     {}},
    {"ppm",
     nullptr,
     render_pictures,
     &picture_route,
     "a numbered picture name such as frames/%05d.ppm",
     "a numbered NAME%05d.ppm",
     {},
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {}},
    {"mp4",
     nullptr,
     render_ffmpeg,
     &yuv420_route,
     nullptr,
     nullptr,
     {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-movflags", "+faststart"},
     &bt709_tags,
     &yuv420_input,
     "mp4",
     convert_a_stream,
     {"-c:a", "aac", "-b:a", "160k"}},
    {"webm",
     nullptr,
     render_ffmpeg,
     &yuv420_route,
     nullptr,
     nullptr,
     {"-c:v", "libvpx-vp9", "-crf", "27", "-b:v", "0", "-deadline", "realtime", "-cpu-used", "8",
      "-row-mt", "1"},
     &bt709_tags,
     &yuv420_input,
     "webm",
     convert_a_stream,
     {"-c:a", "libopus", "-b:a", "128k"}},
    // Lossless RGB: the frames exactly, for further editing.
    {"mkv",
     nullptr,
     render_ffmpeg,
     &words_route,
     nullptr,
     nullptr,
     {"-c:v", "libx264rgb", "-qp", "0", "-preset", "medium"},
     &as_they_are,
     &words_input,
     "matroska",
     convert_a_stream,
     {"-c:a", "flac"}},
    // Each frame with a palette of its own colours, exactly where it has at most 256;
    // made here, so ffmpeg only packs them.
    {"gif",
     nullptr,
     render_ffmpeg,
     &bmp_route,
     nullptr,
     nullptr,
     {"-c:v", "gif", "-loop", "0"},
     &as_they_are,
     &bmp_input,
     "gif",
     convert_a_stream,
     {}},
    // The soundtrack alone, written by the program.
    {"wav",
     nullptr,
     render_wav,
     &wav_route,
     "NAME.wav (the soundtrack alone)",
     "NAME.wav",
     {},
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {}},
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

// The first file the render would write that is already there, or "" (also when a
// stop signal ends the search).
std::string existing_output(const RenderJob &job)
{
    if (job.output->kind == render_pictures) {
        for (int32_t n = 1; n <= job.total && !stopped_by; ++n)
            if (exists(picture_name(job, n)))
                return picture_name(job, n);
        return "";
    }
    if (job.to_stdout)
        return "";
    return exists(job.out) ? job.out : "";
}

#ifdef _WIN32
// The encoder is started, heard, stopped and waited for with POSIX calls; on Windows
// the videos are made from the stream instead.
bool start_ffmpeg(RenderJob &job)
{
    job.failure = job.out + " is made through ffmpeg, which this Windows program does not run; " +
                  job.output->without_ffmpeg;
    return false;
}

void stop_ffmpeg(RenderJob &) {}

void end_ffmpeg(RenderJob &) {}
#else
extern "C" char **environ;

// The arguments a person would give ffmpeg for this output, written to `file`: named
// as a file, so that no name is read as a protocol or an option.
std::vector<std::string> ffmpeg_command(const RenderJob &job, const std::string &file)
{
    const std::string size =
        std::to_string(job.canvas.width) + "x" + std::to_string(job.canvas.height);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin"};
    args.insert(args.end(), job.output->input->begin(), job.output->input->end());
    const std::vector<std::string> frames = {
        "-video_size", size, "-framerate", std::to_string(frame_rate), "-i", "pipe:0"};
    args.insert(args.end(), frames.begin(), frames.end());
    // Both inputs start at 0: sound value n * 882 goes with frame n.
    if (job.music)
        args.insert(args.end(), {"-i", "file:" + job.soundtrack, "-map", "0:v", "-map", "1:a"});
    args.insert(args.end(), job.output->encoder.begin(), job.output->encoder.end());
    args.insert(args.end(), job.output->conversion->begin(), job.output->conversion->end());
    if (job.music)
        args.insert(args.end(), job.output->sound.begin(), job.output->sound.end());
    const char *output[] = {"-f", job.output->muxer, "-y"};
    args.insert(args.end(), std::begin(output), std::end(output));
    args.push_back("file:" + file);
    return args;
}

// ffmpeg's last line on its standard error, with the file it wrote named as the user
// named it; "" when it said nothing.
std::string ffmpeg_last_words(const RenderJob &job)
{
    if (job.ffmpeg_errors < 0)
        return "";
    char tail[4096];
    const off_t size = lseek(job.ffmpeg_errors, 0, SEEK_END);
    const off_t from = std::max<off_t>(0, size - static_cast<off_t>(sizeof tail));
    const ssize_t n = pread(job.ffmpeg_errors, tail, sizeof tail, from);
    std::string text(tail, static_cast<size_t>(std::max<ssize_t>(n, 0)));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::string line = text.substr(text.find_last_of("\r\n") + 1);
    for (const std::string &shown : {"file:" + job.parts[0].temporary, job.parts[0].temporary})
        for (size_t at; (at = line.find(shown)) != std::string::npos;)
            line.replace(at, shown.size(), job.out);
    return line;
}

// The soundtrack for ffmpeg to read beside the frames, in a file of its own that
// close_output removes.
bool make_soundtrack(RenderJob &job)
{
    const char *folder = std::getenv("TMPDIR");
    const std::string where = folder && *folder ? folder : "/tmp";
    std::string name = where + "/kelp6000-XXXXXX.wav";
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        job.failure = failed_because("cannot make a file for the soundtrack in " + where);
        return false;
    }
    close(fd);
    job.soundtrack = name;
    return write_soundtrack(job, name);
}

bool start_ffmpeg(RenderJob &job)
{
    if (job.music && !make_soundtrack(job))
        return false;
    const int part = create_part(job, job.out);
    if (part < 0) {
        job.failure = failed_because("cannot create " + job.out);
        return false;
    }
    close(part);
    std::vector<std::string> args = ffmpeg_command(job, job.parts.back().temporary);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        job.failure = failed_because("cannot make a pipe to ffmpeg");
        return false;
    }
    fds[0] = above_standard(fds[0]);
    fds[1] = above_standard(fds[1]);
    if (fds[0] < 0 || fds[1] < 0) {
        job.failure = failed_because("cannot make a pipe to ffmpeg");
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // What ffmpeg says goes to a file of its own, for its last line to come with a
    // failure; where none can be made, straight to standard error.
    if (FILE *errors = std::tmpfile()) {
        job.ffmpeg_errors = fcntl(fileno(errors), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        std::fclose(errors);
    }
    if (job.ffmpeg_errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, job.ffmpeg_errors, STDERR_FILENO);
    // A group of its own: Ctrl-C reaches this program only, which then ends the group.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : stop_signals)
        sigaddset(&defaults, number);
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
    // A pipe as large as allowed takes a small frame whole: fewer waits on each side.
    fcntl(job.fd, F_SETPIPE_SZ, 1 << 20);
    return true;
}

// Waits for ffmpeg to end and returns its status; after a stop signal its whole group
// is ended first, as its file is not wanted.
int wait_for_ffmpeg(const RenderJob &job)
{
    int status = 0;
    for (;;) {
        if (stopped_by)
            kill(-job.ffmpeg, SIGKILL);
        if (waitpid(job.ffmpeg, &status, 0) >= 0 || errno != EINTR)
            return status;
    }
}

// Why ffmpeg's file is not whole, or "" when it is. At its log level ffmpeg speaks only
// of errors, and after some (a trailer it could not write) it still ends with status 0.
std::string ffmpeg_failure(const RenderJob &job, int status)
{
    const bool exited_well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string said = ffmpeg_last_words(job);
    if (exited_well && said.empty())
        return "";
    const std::string how = exited_well ? ""
                            : WIFEXITED(status)
                                ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                : " (signal " + std::to_string(WTERMSIG(status)) + ")";
    return "ffmpeg failed" + how + " making " + job.out + (said.empty() ? "" : ": " + said);
}

// After a stop signal ffmpeg is ended: its file is not wanted.
void stop_ffmpeg(RenderJob &job)
{
    if (stopped_by && job.ffmpeg >= 0)
        kill(-job.ffmpeg, SIGKILL);
}

// Waits for ffmpeg to end its file; what went wrong there is the render's failure.
void end_ffmpeg(RenderJob &job)
{
    if (job.ffmpeg >= 0) {
        const int status = wait_for_ffmpeg(job);
        const std::string why = stopped_by ? "" : ffmpeg_failure(job, status);
        if (!why.empty())
            job.failure = why + (job.failure.empty() ? "" : " (" + job.failure + ")");
        job.ffmpeg = -1;
    }
    if (job.ffmpeg_errors >= 0)
        close(job.ffmpeg_errors);
    job.ffmpeg_errors = -1;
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
    if (stopped_by || !job.output->route->write(job, pixels)) {
        finish(job);
        return;
    }
    ++job.done;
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

// Writes what is under way, closes the stream and waits for ffmpeg to end its file.
// After a stop signal ffmpeg is ended first: its file is not wanted, and the frames on
// their way then fail at once rather than wait for it.
void close_output(RenderJob &job)
{
    stop_ffmpeg(job);
    if (job.writer) {
        const int error = pipewriter_finish(job.writer);
        job.writer = nullptr;
#ifndef _WIN32
        pthread_sigmask(SIG_SETMASK, &job.signals_before, nullptr);
#endif
        if (error && job.failure.empty() && !stopped_by)
            job.failure = write_failure(job, error);
    }
    gifframe_table_free(job.palettes);
    job.palettes = nullptr;
    if (job.fd >= 0 && !job.to_stdout && close(job.fd) != 0 && job.failure.empty())
        job.failure = failed_because("cannot write " + job.out);
    job.fd = -1;
    end_ffmpeg(job);
    if (!job.soundtrack.empty())
        unlink(job.soundtrack.c_str());
}

// Every part takes its name; false with job.failure set when one cannot.
bool publish_parts(RenderJob &job)
{
    for (Part &part : job.parts) {
        if (!publish(part, job.force)) {
            job.failure = errno == EEXIST ? part.name + " exists; add --force to overwrite it"
                                          : failed_because("cannot create " + part.name);
            return false;
        }
        part.temporary.clear();
    }
    return true;
}

void remove_parts(const RenderJob &job)
{
    for (const Part &part : job.parts)
        if (!part.temporary.empty() && part.temporary != part.name)
            unlink(part.temporary.c_str());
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
        {steady_clock, no_sleep, static_cast<uint8_t>(overlay_flags | (opts->overlay ? 1 : 0)), 1,
         0, take_frame});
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
    const bool opened = !stopped_by && job.output->route->open(job);
    if (opened && !job.output->route->write) {
        job.done = job.total;
    } else if (opened) {
        job.progress = isatty(STDERR_FILENO);
        job.started = job.shown = std::chrono::steady_clock::now();
        run_demo(job, opts);
        if (job.done > 0)
            show_progress(job, true);
        if (job.failure.empty() && !stopped_by && job.done < job.total)
            job.failure = "the demo stopped after " + std::to_string(job.done) + " frames";
    }
    close_output(job);
    if (stopped_by) {
        remove_parts(job);
        const bool made = !job.parts.empty();
        std::fprintf(stderr, "kelp6000: interrupted after %d of %d frames%s%s\n", job.done,
                     job.total, made ? "; removed " : "", made ? job.out.c_str() : "");
        return 128 + stopped_by;
    }
    if (!job.failure.empty() || !publish_parts(job)) {
        remove_parts(job);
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

int32_t render_takes_music(const char *out)
{
    const Output *output = out ? output_for(out) : nullptr;
    return output && (output->kind == render_wav || !output->sound.empty());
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
    stopped_by = 0;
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
    job.music = opts->music && !job.output->sound.empty();
    // The frames come as they are and are enlarged here, onto the picture asked for.
    const int32_t scale = opts->scale ? opts->scale : 1;
    job.canvas = opts->width ? canvas_fit(opts->width, opts->height, screen_width, screen_height)
                             : canvas_fit(screen_width * scale, screen_height * scale, screen_width,
                                          screen_height);
    job.total = opts->frames ? opts->frames : demo_cycle_frames();
    // Caught even where the shell started the program with Ctrl-C ignored: stopping a
    // render is always wanted, and it must clean up after itself.
#ifdef _WIN32
    // Windows has no sigaction, and no SIGPIPE: a reader that goes away fails the write.
    void (*old_stop[std::size(stop_signals)])(int);
    for (size_t i = 0; i < std::size(stop_signals); ++i)
        old_stop[i] = signal(stop_signals[i], on_stop);
    const int status = render_frames(job, opts);
    for (size_t i = 0; i < std::size(stop_signals); ++i)
        signal(stop_signals[i], old_stop[i]);
    return status;
#else
    // Without SA_RESTART, so that a write waiting for a reader that does not read ends too.
    struct sigaction stop = {}, pipe_ignored = {};
    struct sigaction old_stop[std::size(stop_signals)], old_pipe;
    stop.sa_handler = on_stop;
    sigemptyset(&stop.sa_mask);
    pipe_ignored.sa_handler = SIG_IGN; // a reader that goes away is a failed write, said as such
    for (size_t i = 0; i < std::size(stop_signals); ++i)
        sigaction(stop_signals[i], &stop, &old_stop[i]);
    sigaction(SIGPIPE, &pipe_ignored, &old_pipe);
    const int status = render_frames(job, opts);
    for (size_t i = 0; i < std::size(stop_signals); ++i)
        sigaction(stop_signals[i], &old_stop[i], nullptr);
    sigaction(SIGPIPE, &old_pipe, nullptr);
    return status;
#endif
}
