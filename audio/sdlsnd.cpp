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

// The device plays whatever the buffer holds, and sdlsnd_callback leaves
// the part after the last queued value unwritten, so the buffer starts silent.
void play_buffer(void *userdata, Uint8 *stream, int len)
{
    std::memset(stream, 0, static_cast<size_t>(len));
    sdlsnd_callback(static_cast<SoundOutput *>(userdata), stream, len);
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
    auto *out = static_cast<SoundOutput *>(std::calloc(1, sizeof(SoundOutput)));
    if (!out) {
        reason_set("sdlsnd_open: out of memory");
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
    desired.samples = 4096;
    desired.callback = play_buffer;
    desired.userdata = out;
    // Without an obtained format SDL converts to the hardware's own, so the
    // callback always sees the one asked for.
    if (SDL_OpenAudio(&desired, nullptr) < 0) {
        if (out->queue)
            array_ref_destroy(&out->queue);
        std::free(out);
        reason_set("sdlsnd_open: %s", SDL_GetError());
        sdlsnd_error();
        return nullptr;
    }
    SDL_PauseAudio(0);
    return out;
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
    // No callback runs any more; the queued samples stay with their owners.
    if ((*out)->queue)
        array_ref_destroy(&(*out)->queue);
    std::free(*out);
    *out = nullptr;
}
