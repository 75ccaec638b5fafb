// kelp6000-sound: plays, converts and describes sample files with the library's
// sample file formats and sound output.
#include "sam.h"
#include "sample.h"
#include "sdlsnd.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

const char usage[] = "usage: kelp6000-sound [--pcm BITS[l|m]] play FILE...\n"
                     "       kelp6000-sound [--pcm BITS[l|m]] convert IN OUT\n"
                     "       kelp6000-sound [--pcm BITS[l|m]] info FILE\n"
                     "Files are SAM, WAV or, with --pcm, headerless PCM of BITS (8, 16, 24\n"
                     "or 32) with the least (l, the default) or most (m) significant byte\n"
                     "first. Output formats follow the name: *.wav WAV, *.raw short SAM,\n"
                     "anything else SAM.\n";

enum Status { ok = 0, failed = 1, misused = 2, interrupted = 130 };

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

SampleFile *file_for(const char *path)
{
    SampleFile *f = sam_create();
    if (f && !(f->path = strdup(path)))
        sam_destroy(&f);
    if (!f)
        std::fprintf(stderr, "kelp6000-sound: out of memory\n");
    return f;
}

// Null, with the reason on standard error, when the file cannot be read.
SampleFile *load(const char *path, const PcmLayout &pcm)
{
    FILE *probe = std::fopen(path, "rb");
    int error = probe ? 0 : errno;
    // A directory opens like a file and fails only at the first read.
    if (probe && std::fgetc(probe) == EOF && std::ferror(probe))
        error = errno;
    if (probe)
        std::fclose(probe);
    if (error) {
        std::fprintf(stderr, "kelp6000-sound: %s: %s\n", path, std::strerror(error));
        return nullptr;
    }
    SampleFile *f = file_for(path);
    if (!f)
        return nullptr;
    f->channels = 1; // what headerless PCM has; the other readers set their own
    f->bits = pcm.bits;
    f->byte_order = pcm.byte_order;
    if (!sam_load(f)) {
        std::fprintf(stderr,
                     "kelp6000-sound: %s: not a sample file (SAM or WAV; headerless PCM "
                     "needs --pcm)\n",
                     path);
        sam_destroy(&f);
    }
    return f;
}

// A reader that fails leaves the record alone, so what the successful one set
// tells them apart: only the SAM reader sets an encoding, and of the others
// only the WAV reader sets a signedness.
const char *format_name(const SampleFile *f)
{
    if (f->encoding == 'a' || f->encoding == 'A')
        return "SAM decimal";
    if (f->encoding)
        return "SAM binary";
    if (f->signedness)
        return "WAV";
    return "headerless PCM";
}

int info(const char *path, const PcmLayout &pcm)
{
    SampleFile *f = load(path, pcm);
    if (!f)
        return failed;
    std::printf("format: %s\nchannels: %d\nbits: %d\nvalues: %d\n", format_name(f), f->channels,
                f->bits, f->sample->length);
    sam_destroy(&f);
    return ok;
}

int convert(const char *in_path, const char *out_path, const PcmLayout &pcm)
{
    SampleFile *in = load(in_path, pcm);
    if (!in)
        return failed;
    SampleFile *out = file_for(out_path);
    if (!out) {
        sam_destroy(&in);
        return failed;
    }
    out->sample = in->sample;
    in->sample = nullptr;
    // A decimal body keeps all 32 bits of every value; a binary one is smaller.
    out->encoding = in->encoding == 'a' || in->encoding == 'A' ? 'a' : 'b';
    sam_destroy(&in);
    int32_t saved = sam_save(out);
    sam_destroy(&out);
    if (!saved) {
        std::fprintf(stderr, "kelp6000-sound: %s: cannot write it\n", out_path);
        return failed;
    }
    return ok;
}

int32_t queued(SoundOutput *out)
{
    SDL_LockAudio();
    int32_t count = out->queue ? out->queue->count : 0;
    SDL_UnlockAudio();
    return count;
}

// Waits until the queue has played, the user interrupts or the device stalls.
int wait_until_played(SoundOutput *out, int64_t values)
{
    // A device buffer of 4096 values that is filled but not yet heard.
    const Uint32 buffer_ms = 4096 * 1000 / 44100 + 1;
    // Generous: slow audio drivers run well below real time.
    const int64_t limit_ms = 4 * values * 1000 / 44100 + 5000;
    Uint32 start = SDL_GetTicks();
    while (queued(out) > 0) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) // SDL turns Ctrl-C into this
                return interrupted;
        if (SDL_GetTicks() - start > limit_ms) {
            std::fprintf(stderr, "kelp6000-sound: the sound output stopped playing\n");
            return failed;
        }
        SDL_Delay(10);
    }
    SDL_Delay(2 * buffer_ms);
    return ok;
}

int play(char **paths, int count, const PcmLayout &pcm)
{
    std::vector<SampleFile *> files;
    int status = ok;
    int64_t values = 0;
    for (int i = 0; i < count && status == ok; ++i) {
        SampleFile *f = load(paths[i], pcm);
        if (f) {
            files.push_back(f);
            values += f->sample->length;
        } else {
            status = failed;
        }
    }
    if (status == ok) {
        // The sound output starts every SDL subsystem, and SDL's X11 video fails
        // where there is no display. The tool shows no window, so the dummy video
        // driver, which always starts, serves everywhere.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SoundOutput *out = sdlsnd_open();
        if (out) {
            for (SampleFile *f : files)
                sdlsnd_enqueue(out, f->sample);
            status = wait_until_played(out, values);
            sdlsnd_close(&out);
        } else {
            std::fprintf(stderr, "kelp6000-sound: cannot open the sound output: %s\n",
                         SDL_GetError());
            status = failed;
        }
    }
    for (SampleFile *f : files)
        sam_destroy(&f);
    return status;
}

int misuse(const char *message)
{
    if (message)
        std::fprintf(stderr, "kelp6000-sound: %s\n", message);
    std::fputs(usage, stderr);
    return misused;
}

} // namespace

int main(int argc, char **argv)
{
    PcmLayout pcm;
    int next = 1;
    if (next < argc && std::strcmp(argv[next], "--pcm") == 0) {
        if (next + 1 >= argc || !parse_pcm(argv[next + 1], pcm))
            return misuse("--pcm takes 8, 16, 24 or 32, optionally followed by l or m");
        next += 2;
    }
    if (next >= argc)
        return misuse(nullptr);
    const char *command = argv[next++];
    int operands = argc - next;
    if (std::strcmp(command, "play") == 0 && operands >= 1)
        return play(argv + next, operands, pcm);
    if (std::strcmp(command, "convert") == 0 && operands == 2)
        return convert(argv[next], argv[next + 1], pcm);
    if (std::strcmp(command, "info") == 0 && operands == 1)
        return info(argv[next], pcm);
    if (std::strcmp(command, "-h") == 0 || std::strcmp(command, "--help") == 0) {
        std::fputs(usage, stdout);
        return ok;
    }
    return misuse("unknown command or wrong number of files");
}
