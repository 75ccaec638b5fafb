/** @file sdlsnd.h
 * Sound output through SDL: samples queued and played one after another. */
#ifndef KELP_SDLSND_H
#define KELP_SDLSND_H
#include <stdint.h>

#include "array.h"
#include "sample.h"
#ifdef __cplusplus
extern "C" {
#endif

/** The open sound output: 44100 Hz, mono, signed 16-bit, least significant
 * byte first. Queued samples play one after another; each plays the low 16
 * bits of its values and leaves the queue when it ends. Only one can be open
 * at a time, as SDL has a single audio device.
 *
 * The audio thread reads muted, position and the queue, so a caller that
 * changes them while the device runs holds SDL_LockAudio() meanwhile (as
 * sdlsnd_enqueue does). A queued Sample stays with its owner, who must not
 * change, resize or destroy it until it has left the queue. */
typedef struct SoundOutput {
    int32_t frequency; /**< 44100 values a second. */
    int32_t bits;      /**< 16 bits a value. */
    int32_t position;  /**< Next value to play in the head sample. */
    RefArray *queue; /**< Owned list of Sample references (not the samples); item 0 plays first. */
    uint8_t signedness; /**< 's': signed values. */
    uint8_t byte_order; /**< 'l': least significant byte first. */
    uint8_t muted;      /**< 1: silence, and the queue stands still. */
} SoundOutput;

/** Set to 1 to have refused calls print "SDLSND error" on standard output. */
extern uint8_t sdlsnd_verbose;

/** Prints "SDLSND error" when sdlsnd_verbose is set; every refused call calls it once. */
void sdlsnd_error(void);

/** Initialises SDL (every subsystem) and starts the audio device; null if
 * either fails or a device is already open. Release with sdlsnd_close. */
SoundOutput *sdlsnd_open(void);
/** sdlsnd_open with device buffers of `samples` values (a power of two from 256
 * to 8192; sdlsnd_open's are 4096, about 93 ms): smaller buffers let a caller
 * that feeds the queue as it goes keep less queued without the device running
 * dry. Initialises SDL's audio only, where sdlsnd_open initialises every
 * subsystem. Null for any other size, or when the device does not open. */
SoundOutput *sdlsnd_open_buffer(int32_t samples);
/** Adds sample to the end of the play queue (under the audio lock). The output keeps
 * only a reference: keep the sample alive and unchanged until it has played. */
void sdlsnd_enqueue(SoundOutput *out, Sample *sample);
/** Fills length bytes of buffer from the queue, as the audio thread does for
 * every device buffer. Nothing queued: reports and writes nothing. The queue
 * running empty leaves the rest of the buffer unwritten; the device sees
 * silence there. */
void sdlsnd_callback(SoundOutput *out, uint8_t *buffer, int32_t length);
/** Waits up to ms milliseconds until the device has taken every queued value
 * and handed the buffer holding the last of them on (to the sound card, or to
 * the file of SDL's disk driver): 1 when it has, 0 when the time ran out. It
 * follows the device, not the clock, so it suits drivers that run faster or
 * slower than real time. */
int32_t sdlsnd_drain(SoundOutput *out, uint32_t ms);
/** Stops and closes the device, frees *out and its queue (not the samples) and sets
 * *out to null. */
void sdlsnd_close(SoundOutput **out);

#ifdef __cplusplus
}
#endif
#endif
