// kelp6000-sound: plays, converts and describes sample files with the library's
// sample file formats and sound output.
#include "sam.h"
#include "sample.h"
#include "sdlsnd.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const char usage[] =
    "usage: kelp6000-sound [--pcm BITS[l|m]] play FILE...\n"
    "       kelp6000-sound [--pcm BITS[l|m]] [--force] convert IN OUT\n"
    "       kelp6000-sound [--pcm BITS[l|m]] info FILE\n"
    "       kelp6000-sound --help | --version\n"
    "Files are SAM, WAV (integer PCM of 8, 16, 24 or 32 bits) or, with --pcm, headerless\n"
    "PCM at 44100 Hz of BITS (8 unsigned; 16, 24 or 32 signed) with the least (l, the\n"
    "default) or most (m) significant byte first. The output format follows the name:\n"
    "*.wav WAV, *.sam SAM, *.raw short SAM; an existing OUT is kept unless --force is given.\n"
    "WAV keeps the rate, the channels, their layout and the width; SAM holds 16-bit values\n"
    "in one stream played at 44100 Hz, and convert says on standard error what it cannot\n"
    "keep. play mixes the channels and plays at 44100 Hz.\n";

enum Status { ok = 0, failed = 1, misused = 2, interrupted = 130 };

// The rate SAM files and headerless PCM are played at, and the sound output's.
constexpr int32_t output_rate = 44100;

// Without --pcm headerless PCM is not tried, so any file that is neither SAM
// nor WAV is refused rather than read as noise.
struct PcmLayout {
    int32_t bits = 0;
    uint8_t byte_order = 'l';
};

bool parse_pcm(const char *text, PcmLayout &pcm)
{
    char *end;
    long bits = std::strtol(text, &end, 10);
    if (end == text || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    if (*end == 'l' || *end == 'm')
        pcm.byte_order = static_cast<uint8_t>(*end++);
    pcm.bits = static_cast<int32_t>(bits);
    return *end == '\0';
}

// Says on standard error why a file was refused; false, for the caller to return.
bool refuse(const char *path, const std::string &why)
{
    std::fprintf(stderr, "kelp6000-sound: %s: %s\n", path, why.c_str());
    return false;
}

// A file read whole, with the kind that read it.
struct Sound {
    SampleFile *file = nullptr;
    const SamKind *kind = nullptr;
    Sound() = default;
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;
    ~Sound()
    {
        sam_destroy(&file);
    }
    int32_t channels() const
    {
        return file->channels > 0 ? file->channels : 1;
    }
    // frames per second; 0 when the file records none
    int32_t rate() const
    {
        return file->rate;
    }
    // WAV and PCM values are scaled to their width; SAM values are 16-bit
    // audio whatever width stores them.
    bool wide() const
    {
        return kind->full_width && file->bits > 16;
    }
};

SampleFile *file_for(const char *path)
{
    SampleFile *f = sam_create();
    if (f && !(f->path = strdup(path)))
        sam_destroy(&f);
    if (!f)
        std::fprintf(stderr, "kelp6000-sound: out of memory\n");
    return f;
}

// Why a file that the WAV reader found a format chunk in was refused.
std::string wav_refusal(const WavFormat &wav)
{
    if (wav.code == 3)
        return std::to_string(wav.bits) + "-bit float WAV is not supported";
    if (wav.code != 1)
        return "WAV format code " + std::to_string(wav.code) +
               " is not supported (integer PCM only)";
    if (wav.bits != 8 && wav.bits != 16 && wav.bits != 24 && wav.bits != 32)
        return std::to_string(wav.bits) + "-bit WAV is not supported (8, 16, 24 or 32)";
    return "damaged WAV file (no channels, no rate or no data chunk within the file)";
}

// Streaming writers, which cannot go back to fill in the size, leave one of
// these; any other size past the end of the file means the file was cut.
bool streamed_size(uint32_t size)
{
    return size == 0xFFFFFFFF || size == 0x7FFFF000;
}

// One line when the data runs past the end of the file; its values are read.
void warn_if_cut(const char *path, const WavFormat &wav)
{
    if (wav.data_found >= wav.data_size || streamed_size(wav.data_size))
        return;
    const uint32_t bytes = static_cast<uint32_t>(wav.bits / 8);
    std::fprintf(stderr,
                 "kelp6000-sound: %s: the header promises %u values but the file holds %u; "
                 "reading those\n",
                 path, wav.data_size / bytes, wav.data_found / bytes);
}

// Headerless PCM of 16 bits or more is signed; the reader gives the bit patterns.
void sign_extend_pcm(SampleFile *f)
{
    if (f->bits == 8)
        return;
    Sample *s = f->sample;
    for (int32_t i = 0; i < s->length; ++i)
        s->values[i] = sam_sign_extend(s->values[i], f->bits);
    f->signedness = 's';
}

// Reads the file as the library's sam_load does, with headerless PCM only
// when --pcm gives its layout; false, with the reason on standard error, when
// no kind reads it. A WAV file that the WAV reader refuses is not read as
// anything else.
bool load(const char *path, const PcmLayout &pcm, Sound &sound)
{
    // A pipe can be read only once and a device may never end; the readers
    // take regular files, and the tool says so rather than "not a sample file".
    struct stat st {
    };
    if (::stat(path, &st) != 0)
        return refuse(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return refuse(path, std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode))
        return refuse(path, "not a regular file (pipes and devices are not read)");
    if (FILE *probe = std::fopen(path, "rb"))
        std::fclose(probe);
    else
        return refuse(path, std::strerror(errno));

    SampleFile *f = sound.file = file_for(path);
    if (!f)
        return false;
    // A file marked as WAV goes to the WAV reader first, as in sam_load_kind;
    // read here, it also tells why it was refused or what it lacks.
    const SamKind *marked = sam_kind_marked(path);
    if (marked && marked->read == sam_read_wav) {
        WavFormat wav{};
        if (sam_read_wav_chunks(f, &wav)) {
            sound.kind = marked;
            warn_if_cut(path, wav);
            return true;
        }
        if (wav.code)
            return refuse(path, wav_refusal(wav));
    }
    // Without a width the headerless PCM reader refuses every file.
    f->channels = 1;
    f->bits = pcm.bits;
    f->byte_order = pcm.byte_order;
    sound.kind = sam_load_kind(f);
    if (!sound.kind)
        return refuse(path, "not a sample file (SAM or WAV; headerless PCM needs --pcm)");
    if (sound.kind->read == sam_read_raw)
        sign_extend_pcm(f);
    return true;
}

// The kind's name, with the body's encoding where the file has one.
std::string format_name(const Sound &sound)
{
    const uint8_t encoding = sound.file->encoding;
    if (!encoding)
        return sound.kind->name;
    return std::string(sound.kind->name) +
           (encoding == 'a' || encoding == 'A' ? " decimal" : " binary");
}

int info(const char *path, const PcmLayout &pcm)
{
    Sound sound;
    if (!load(path, pcm, sound))
        return failed;
    const SampleFile *f = sound.file;
    std::printf("format: %s\nchannels: %d\nbits: %d\nvalues: %d\n", format_name(sound).c_str(),
                f->channels, f->bits, f->sample->length);
    const double frames = static_cast<double>(f->sample->length / sound.channels());
    if (sound.rate())
        std::printf("rate: %d Hz\nduration: %.3f s\n", sound.rate(), frames / sound.rate());
    else
        std::printf("duration: %.3f s (played at %d Hz)\n", frames / output_rate, output_rate);
    return ok;
}

// Makes WAV and PCM values 16-bit audio, as SAM holds it and the sound output
// plays it: unsigned 8-bit data centred and scaled up, 24- and 32-bit data
// rounded to its top 16 bits.
void to_16_bits(const Sound &sound)
{
    Sample *s = sound.file->sample;
    const int32_t bits = sound.file->bits;
    if (!sound.kind->full_width || bits == 16)
        return;
    if (bits == 8) {
        for (int32_t i = 0; i < s->length; ++i)
            s->values[i] = (s->values[i] - 128) * 256;
        return;
    }
    const int shift = bits - 16;
    const int64_t half = int64_t{1} << (shift - 1);
    for (int32_t i = 0; i < s->length; ++i) {
        const int64_t rounded = (static_cast<int64_t>(s->values[i]) + half) >> shift;
        s->values[i] = static_cast<int32_t>(rounded > INT16_MAX ? INT16_MAX : rounded);
    }
}

// What the SAM forms cannot record of the sound, for the one-line note.
std::string lost_in_sam(const Sound &sound)
{
    std::string lost;
    auto add = [&lost](const std::string &what) { lost += (lost.empty() ? "" : ", ") + what; };
    if (sound.rate() && sound.rate() != output_rate)
        add("the sample rate (" + std::to_string(sound.rate()) + " Hz; SAM plays at 44100)");
    if (sound.channels() > 1)
        add("the channel count (" + std::to_string(sound.channels()) +
            "; the values stay interleaved in one stream)");
    if (sound.wide())
        add("the low " + std::to_string(sound.file->bits - 16) + " bits of the " +
            std::to_string(sound.file->bits) + "-bit values");
    return lost;
}

bool fits_16_bits(const Sample *s)
{
    return sample_min(s) >= INT16_MIN && sample_max(s) <= INT16_MAX;
}

// The name of the file being written in place of the output, for the signal
// handler to remove; empty when none is.
char pending[4096];

#ifdef _WIN32
// What stops the tool: Ctrl-C and Ctrl-Break.
constexpr int stop_signals[] = {SIGINT, SIGBREAK};

// Windows' name for fsync.
int fsync(int fd)
{
    return _commit(fd);
}

// Windows' rename never replaces a file: the old one goes first.
int replace(const char *from, const char *to)
{
    return std::remove(to) == 0 || errno == ENOENT ? std::rename(from, to) : -1;
}
#else
// What stops the tool: Ctrl-C, and what timeout and a closed terminal send.
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

int replace(const char *from, const char *to)
{
    return std::rename(from, to);
}
#endif

void remove_pending(int signal)
{
    if (pending[0])
        unlink(pending);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Writes out into a new file beside path and renames it to path once it is
// whole, so that path keeps what it held until then (also when it is the
// input); the new file is removed when anything fails. False with errno set.
bool write_in_place_of(SampleFile *out, const char *path)
{
    const std::string temp = std::string(path) + ".XXXXXX";
    if (temp.size() >= sizeof pending) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(pending, temp.c_str(), temp.size() + 1);
    for (int signal : stop_signals)
        std::signal(signal, remove_pending);
    const int fd = mkstemp(pending);
    if (fd < 0) {
        pending[0] = '\0';
        return false;
    }
    // The library closes the stream it writes; the copy of the descriptor
    // makes the bytes reach the disk before the name is taken.
    errno = 0;
    const int kept = dup(fd);
#ifdef _WIN32
    // Windows has no modes to give a file.
    out->stream = kept >= 0 && _setmode(fd, O_BINARY) != -1 ? fdopen(fd, "wb") : nullptr;
#else
    // As a file created by opening it: the mode the user's umask allows.
    const mode_t mask = umask(0);
    umask(mask);
    out->stream = kept >= 0 && fchmod(fd, 0666 & ~mask) == 0 ? fdopen(fd, "wb") : nullptr;
#endif
    if (!out->stream)
        close(fd);
    bool written = out->stream && sam_save(out) && fsync(kept) == 0;
    // Closed before the rename, which Windows refuses for an open file.
    if (kept >= 0)
        close(kept);
    written = written && replace(pending, path) == 0;
    const int error = errno;
    if (!written)
        unlink(pending);
    pending[0] = '\0';
    errno = error;
    return written;
}

int convert(const char *in_path, const char *out_path, const PcmLayout &pcm, bool force)
{
    struct stat st {
    };
    if (::stat(out_path, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "kelp6000-sound: %s: cannot write it: %s\n", out_path,
                         std::strerror(EISDIR));
            return failed;
        }
        if (!force) {
            std::fprintf(stderr, "kelp6000-sound: %s exists; add --force to overwrite it\n",
                         out_path);
            return failed;
        }
    }
    Sound in;
    if (!load(in_path, pcm, in))
        return failed;
    SampleFile *out = file_for(out_path);
    if (!out)
        return failed;
    const SamKind *out_kind = sam_kind_named(out_path);
    const bool keeps_layout = out_kind->full_width;
    const std::string lost = keeps_layout ? "" : lost_in_sam(in);
    if (!keeps_layout)
        to_16_bits(in);
    out->channels = in.file->channels;
    out->bits = in.file->bits;
    out->signedness = in.file->signedness;
    out->rate = in.rate();
    out->channel_mask = in.file->channel_mask;
    // A binary SAM body holds 16 bits of every value, a decimal one all 32.
    const bool decimal = in.file->encoding == 'a' || in.file->encoding == 'A';
    out->encoding = decimal || !fits_16_bits(in.file->sample) ? 'a' : 'b';
    out->sample = in.file->sample;
    in.file->sample = nullptr;
    if (keeps_layout && out->sample->length % in.channels() != 0) {
        std::fprintf(stderr,
                     "kelp6000-sound: %s: %d values do not make whole frames of %d channels\n",
                     in_path, out->sample->length, in.channels());
        sam_destroy(&out);
        return failed;
    }
    const bool saved = write_in_place_of(out, out_path);
    const int error = errno;
    sam_destroy(&out);
    if (!saved) {
        std::fprintf(stderr, "kelp6000-sound: %s: cannot write it%s%s\n", out_path,
                     error ? ": " : "", error ? std::strerror(error) : "");
        return failed;
    }
    if (!lost.empty())
        std::fprintf(stderr, "kelp6000-sound: %s: not kept in SAM: %s\n", out_path, lost.c_str());
    return ok;
}

// Turns what a file holds into what the sound output plays: 16-bit values,
// one channel (the mean of each frame's values, rounded), 44100 frames a second
// (with the library's nearest-value resampling). The caller owns the result.
Sample *playable(const char *path, Sound &sound)
{
    to_16_bits(sound);
    Sample *s = sound.file->sample;
    const int32_t channels = sound.channels();
    if (channels > 1) {
        const int32_t frames = s->length / channels;
        for (int32_t i = 0; i < frames; ++i) {
            int64_t sum = 0;
            for (int32_t c = 0; c < channels; ++c)
                sum += s->values[i * channels + c];
            s->values[i] = static_cast<int32_t>(std::lround(static_cast<double>(sum) / channels));
        }
        sample_set_length(s, frames);
    }
    if (sound.rate() && sound.rate() != output_rate) {
        const int64_t n = std::llround(static_cast<double>(s->length) * output_rate / sound.rate());
        if (n > INT32_MAX) {
            refuse(path, "too long to play at 44100 Hz");
            return nullptr;
        }
        sample_resample(s, static_cast<int32_t>(n));
        if (s->length != n && n > 0) {
            std::fprintf(stderr, "kelp6000-sound: out of memory\n");
            return nullptr;
        }
    }
    sound.file->sample = nullptr;
    return s;
}

// Waits until the device has taken the whole queue, the user interrupts or
// the device stalls.
int wait_until_played(SoundOutput *out, int64_t values)
{
    // Generous: slow audio drivers run well below real time.
    const int64_t limit_ms = 4 * values * 1000 / output_rate + 5000;
    Uint32 start = SDL_GetTicks();
    while (!sdlsnd_drain(out, 10)) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) // SDL turns Ctrl-C into this
                return interrupted;
        if (SDL_GetTicks() - start > limit_ms) {
            std::fprintf(stderr, "kelp6000-sound: the sound output stopped playing\n");
            return failed;
        }
    }
    return ok;
}

int play(char **paths, int count, const PcmLayout &pcm)
{
    std::vector<Sample *> samples;
    int status = ok;
    int64_t values = 0;
    for (int i = 0; i < count && status == ok; ++i) {
        Sound sound;
        Sample *s = load(paths[i], pcm, sound) ? playable(paths[i], sound) : nullptr;
        if (s) {
            samples.push_back(s);
            values += s->length;
        } else {
            status = failed;
        }
    }
    if (status == ok) {
        // The sound output starts every SDL subsystem, and SDL's X11 video fails
        // where there is no display. The tool shows no window, so the dummy video
        // driver, which always starts, serves everywhere. putenv keeps the string, and
        // Windows has no setenv.
        static char dummy_video[] = "SDL_VIDEODRIVER=dummy";
        putenv(dummy_video);
        SoundOutput *out = sdlsnd_open();
        if (out) {
            for (Sample *s : samples)
                sdlsnd_enqueue(out, s);
            status = wait_until_played(out, values);
            sdlsnd_close(&out);
        } else {
            std::fprintf(stderr, "kelp6000-sound: cannot open the sound output: %s\n",
                         SDL_GetError());
            status = failed;
        }
    }
    for (Sample *s : samples)
        sample_destroy(&s);
    return status;
}

// One line, as the demo's own usage errors.
int misuse(const std::string &message)
{
    std::fprintf(stderr, "kelp6000-sound: %s; try kelp6000-sound --help\n", message.c_str());
    return misused;
}

// The endings convert writes, from the library's table: ".wav, .sam or .raw".
std::string written_endings()
{
    std::vector<std::string> endings;
    for (int32_t k = 0; k < sam_kind_count; ++k)
        for (const char *ending : sam_kinds[k].endings)
            if (ending && sam_kinds[k].write)
                endings.push_back(std::string(".") + ending);
    std::string list;
    for (size_t i = 0; i < endings.size(); ++i)
        list += (i == 0 ? "" : i + 1 == endings.size() ? " or " : ", ") + endings[i];
    return list;
}

// convert refuses names the library would write as full SAM for want of an
// ending it knows: "voice.mp3" is meant as something else.
bool written_kind(const char *name)
{
    const SamKind *kind = sam_kind_named(name);
    return kind && kind->write;
}

} // namespace

int main(int argc, char **argv)
{
    PcmLayout pcm;
    bool force = false;
    std::vector<char *> operands;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (options_ended || arg[0] != '-' || arg[1] == '\0') {
            operands.push_back(argv[i]);
        } else if (std::strcmp(arg, "--") == 0) {
            options_ended = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage, stdout);
            return ok;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::puts("kelp6000-sound " KELP_VERSION);
            return ok;
        } else if (std::strcmp(arg, "--force") == 0) {
            force = true;
        } else if (std::strcmp(arg, "--pcm") == 0) {
            if (++i >= argc || !parse_pcm(argv[i], pcm))
                return misuse("--pcm takes 8, 16, 24 or 32, optionally followed by l or m");
        } else {
            return misuse(std::string("unknown option '") + arg + "'");
        }
    }
    if (operands.empty())
        return misuse("no command given (play, convert or info)");
    const std::string command = operands[0];
    const int files = static_cast<int>(operands.size()) - 1;
    char **first = operands.data() + 1;
    if (command == "play")
        return files >= 1 ? play(first, files, pcm) : misuse("play takes one or more files");
    if (command == "convert" && files != 2)
        return misuse("convert takes an input and an output file");
    if (command == "convert" && !written_kind(first[1]))
        return misuse("convert writes names ending in " + written_endings() + ", not '" + first[1] +
                      "'");
    if (command == "convert")
        return convert(first[0], first[1], pcm, force);
    if (command == "info")
        return files == 1 ? info(first[0], pcm) : misuse("info takes one file");
    return misuse("unknown command '" + command + "'");
}
