#include "sdlsnd.h"

#include "reason.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

uint8_t sdlsnd_verbose = 0;

namespace
{

[[maybe_unused]] const char *const sdlsnd_identity[] = {"CODE    ", "LINUXSDL", "OsvaldVT",
                                                        "20110108", "SDLSND  "};

// Posted for sdlsnd_drain by the first buffer that begins with the queue
// empty while drain_wanted is set (under the audio lock). One device is open
// at a time, so one of each serves.
SDL_sem *drained = nullptr;
bool drain_wanted = false;

// The device plays whatever the buffer holds, and sdlsnd_callback leaves
// the part after the last queued value unwritten, so the buffer starts silent.
void play_buffer(void *userdata, Uint8 *stream, int len)
{
    auto *out = static_cast<SoundOutput *>(userdata);
    // SDL asks for a buffer only once it has handed the previous one on.
    if (drain_wanted && (!out->queue || out->queue->count == 0)) {
        drain_wanted = false;
        SDL_SemPost(drained);
    }
    std::memset(stream, 0, static_cast<size_t>(len));
    sdlsnd_callback(out, stream, len);
}

// Opens the device on an SDL whose audio is initialised, with buffers of `samples`;
// a refusal's reason names `operation`.
SoundOutput *open_device(const char *operation, int32_t samples)
{
    auto *out = static_cast<SoundOutput *>(std::calloc(1, sizeof(SoundOutput)));
    if (!out) {
        reason_set("%s: out of memory", operation);
        sdlsnd_error();
        return nullptr;
    }
    // Everything the audio thread reads is in place before the device exists.
    out->frequency = 44100;
    out->bits = 16;
    out->signedness = 's';
    out->byte_order = 'l';
    out->muted = 0;
    out->queue = array_ref_create();
    SDL_AudioSpec desired{};
    desired.freq = 44100;
    desired.format = AUDIO_S16LSB;
    desired.channels = 1;
    desired.samples = static_cast<Uint16>(samples);
    desired.callback = play_buffer;
    desired.userdata = out;
    // Without an obtained format SDL converts to the hardware's own, so the
    // callback always sees the one asked for. The semaphore is made once the
    // device is this record's, as a refused second open must leave the first
    // one's alone; until SDL_PauseAudio(0) the device calls nothing.
    const bool opened = SDL_OpenAudio(&desired, nullptr) >= 0;
    if (opened)
        drained = SDL_CreateSemaphore(0);
    if (!opened || !drained) {
        if (opened)
            SDL_CloseAudio();
        if (out->queue)
            array_ref_destroy(&out->queue);
        std::free(out);
        reason_set("%s: %s", operation, SDL_GetError());
        sdlsnd_error();
        return nullptr;
    }
    SDL_PauseAudio(0);
    return out;
}

} // namespace

void sdlsnd_error(void)
{
    if (sdlsnd_verbose)
        std::puts("SDLSND error");
}

SoundOutput *sdlsnd_open(void)
{
    if (SDL_Init(0xFFFF) != 0) {
        reason_set("sdlsnd_open: %s", SDL_GetError());
        sdlsnd_error();
        return nullptr;
    }
    return open_device("sdlsnd_open", 4096);
}

SoundOutput *sdlsnd_open_buffer(int32_t samples)
{
    if (samples < 256 || samples > 8192 || (samples & (samples - 1)) != 0) {
        reason_set("sdlsnd_open_buffer: %d values a buffer is not a power of two from 256 to 8192",
                   samples);
        sdlsnd_error();
        return nullptr;
    }
    // Audio alone: with every subsystem (joystick and CD-ROM too) a window demo took
    // about 2% of a core more, measured.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason_set("sdlsnd_open_buffer: %s", SDL_GetError());
        sdlsnd_error();
        return nullptr;
    }
    return open_device("sdlsnd_open_buffer", samples);
}

void sdlsnd_enqueue(SoundOutput *out, Sample *sample)
{
    if (!out || !sample) {
        reason_set("sdlsnd_enqueue: %s", !out ? "no sound output" : "no sample");
        sdlsnd_error();
        return;
    }
    // Appending may move the queue's items, which the audio thread reads.
    SDL_LockAudio();
    if (!out->queue)
        out->queue = array_ref_create();
    array_ref_append(out->queue, sample);
    SDL_UnlockAudio();
}

void sdlsnd_callback(SoundOutput *out, uint8_t *buffer, int32_t length)
{
    if (!out || !buffer || length <= 0 || !out->queue || out->queue->count == 0) {
        reason_set("sdlsnd_callback: %s", !out || !out->queue ? "no sound output"
                                          : !buffer           ? "no buffer"
                                          : length <= 0       ? "no length"
                                                              : "nothing queued");
        sdlsnd_error();
        return;
    }
    auto *head = static_cast<const Sample *>(array_ref_get(out->queue, 0));
    if (out->muted == 1 || !head) {
        std::memset(buffer, 0, static_cast<size_t>(length));
        return;
    }
    for (int32_t frame = 0; frame < length / 2; ++frame) {
        // The low 16 bits, unclamped.
        int32_t v = sample_get(head, out->position);
        buffer[2 * frame] = static_cast<uint8_t>(v & 0xFF);
        buffer[2 * frame + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        out->position += 1;
        if (out->position >= head->length) {
            array_ref_remove(out->queue, 0);
            out->position = 0;
            if (out->queue->count == 0)
                return;
            head = static_cast<const Sample *>(array_ref_get(out->queue, 0));
            if (!head) // a null head holds the queue, as at the start of a buffer
                return;
        }
    }
}

int32_t sdlsnd_drain(SoundOutput *out, uint32_t ms)
{
    if (!out || !drained) {
        reason_set("sdlsnd_drain: %s", !out ? "no sound output" : "the device is not open");
        sdlsnd_error();
        return 0;
    }
    // Under the lock no buffer begins, so a post left from an earlier wait
    // is cleared before the new one is asked for.
    SDL_LockAudio();
    while (SDL_SemTryWait(drained) == 0) {
    }
    drain_wanted = true;
    SDL_UnlockAudio();
    return SDL_SemWaitTimeout(drained, ms) == 0 ? 1 : 0;
}

void sdlsnd_close(SoundOutput **out)
{
    if (!out || !*out) {
        reason_set("sdlsnd_close: no sound output");
        sdlsnd_error();
        return;
    }
    // Paused, the device starts no further callback; taking the lock waits for
    // one in progress. The lock is released before closing because closing
    // destroys it, and destroying a locked mutex is undefined.
    SDL_PauseAudio(1);
    SDL_LockAudio();
    SDL_UnlockAudio();
    SDL_CloseAudio();
    SDL_DestroySemaphore(drained);
    drained = nullptr;
    drain_wanted = false;
    // No callback runs any more; the queued samples stay with their owners.
    if ((*out)->queue)
        array_ref_destroy(&(*out)->queue);
    std::free(*out);
    *out = nullptr;
}
