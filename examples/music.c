/* Music: four seconds of the demo's own score played by the synthesiser into a
 * Sample and saved as a WAV file, the same bytes on every machine. */
#include <kelp6000/kelp6000.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { FADE = 32, PICTURES = 4 * 50 };

int main(int argc, char **argv)
{
    const char *wav = argc > 1 ? argv[1] : "music.wav";

    /* A demo of one scene, four seconds long, with a fade of 32 pictures before it:
     * the synthesiser plays the score's first section over it. */
    const int32_t scene_frames[1] = {PICTURES};
    Synth *synth = synth_create(&score_kelp6000, scene_frames, 1, FADE);
    if (!synth) {
        fprintf(stderr, "%s\n", reason_get());
        return 1;
    }

    /* Pictures 0 to 31 are the fade before the scene (silence); the scene's first
     * picture, with the section's downbeat, is picture 32. */
    int16_t *block = malloc(sizeof(int16_t) * SYNTH_FRAME_SAMPLES);
    Sample *music = sample_create();
    sample_set_length(music, PICTURES * SYNTH_FRAME_SAMPLES);
    int rendered = block != NULL;
    for (int p = 0; rendered && p < PICTURES; ++p) {
        rendered = synth_render_frames(synth, FADE + p, 1, block);
        for (int i = 0; rendered && i < SYNTH_FRAME_SAMPLES; ++i)
            sample_set(music, block[i], p * SYNTH_FRAME_SAMPLES + i);
    }
    free(block);
    synth_destroy(&synth);

    /* Saved as a 16-bit PCM WAV file at the synthesiser's rate. */
    SampleFile *file = sam_create();
    file->path = malloc(strlen(wav) + 1);
    strcpy(file->path, wav);
    file->sample = music; /* the record owns it now */
    file->bits = 16;
    const int saved = rendered && sam_write_wav_rate(file, SYNTH_RATE);
    if (!saved)
        fprintf(stderr, "%s\n", reason_get());
    sam_destroy(&file);
    return saved ? 0 : 1;
}
