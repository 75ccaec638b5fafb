/* Sound: a 440 Hz tone with a fade-out made in a Sample, saved as a WAV file,
 * played through the sound output, and its first cycles drawn as a picture. */
#include <kelp6000/kelp6000.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { RATE = 44100, LENGTH = RATE / 4, WIDTH = 256, HEIGHT = 128 };

int main(int argc, char **argv)
{
    const char *wav = argc > 1 ? argv[1] : "tone.wav";
    const char *picture = argc > 2 ? argv[2] : "sound.ppm";

    /* A quarter of a second: one sine period (1024 table entries) is 440 Hz when the
     * index moves 1024 x 440 / 44100 entries a sample, kept in 16.16 fixed point. */
    Sample *tone = sample_create();
    sample_set_length(tone, LENGTH);
    const int64_t step = ((int64_t)sine_length * 440 << 16) / RATE;
    for (int i = 0; i < LENGTH; ++i) {
        const int index = (int)((step * i) >> 16) & sine_mask;
        const int fade = LENGTH - i; /* the level falls to 0, so the end does not click */
        sample_set(tone, (int32_t)((int64_t)sine_table[index] / 2 * fade / LENGTH), i);
    }

    /* Saved as a 16-bit PCM WAV file; the record owns its path and sample. */
    SampleFile *file = sam_create();
    file->path = malloc(strlen(wav) + 1);
    strcpy(file->path, wav);
    file->sample = sample_duplicate(tone);
    file->bits = 16;
    const int saved = sam_write_wav_rate(file, RATE);
    if (!saved)
        fprintf(stderr, "%s\n", reason_get());
    sam_destroy(&file);

    /* Played: the output keeps a reference, so the sample stays alive until it
     * has been played and the output closed. */
    SoundOutput *out = sdlsnd_open();
    const int played = out != NULL;
    if (out) {
        sdlsnd_enqueue(out, tone);
        fps_delay(LENGTH * 1000 / RATE + 300); /* the play time and a little more */
        sdlsnd_close(&out);
    } else {
        fprintf(stderr, "no sound output: %s\n", reason_get());
    }

    /* The first 256 values as a wave on a dark picture. */
    Image *img = img_create();
    img_resize(img, WIDTH, HEIGHT);
    img_fill_rect(img, 0, 0, WIDTH, HEIGHT, 0x101820);
    img_fill_rect(img, 0, HEIGHT / 2, WIDTH, 1, 0x304050);
    for (int x = 0; x < WIDTH; ++x)
        img_put_pixel(img, x, HEIGHT / 2 - sample_get(tone, x * 2) * (HEIGHT / 2 - 4) / 32768,
                      0x40ff80);
    const int drawn = img_write_ppm(img, picture);

    img_free(&img);
    sample_destroy(&tone);
    return saved && played && drawn ? 0 : 1;
}
