#include "music.h"

#include <SDL.h>

#include <cstdio>

#include "sample.h"
#include "sdlsnd.h"

uint8_t music_on = 0;

namespace
{

// 100 ms of sound is five pictures' worth; the device starts at three.
constexpr int32_t most_queued = 5;
constexpr int32_t start_at = 3;
// Device buffers of 1024 values (23 ms): the device takes less at a time than a
// picture or two, so the few pictures queued keep it fed.
constexpr int32_t device_buffer = 1024;
// A block is written again only after it has left the queue: more blocks than
// the queue ever holds, with the one being played.
constexpr int32_t block_count = 8;

Synth *synth = nullptr;
SoundOutput *output = nullptr;
bool tried = false; // the device was asked for (and, when output is null, refused)
Sample *blocks[block_count] = {};
int32_t next_block = 0;

int32_t queued()
{
    SDL_LockAudio();
    const int32_t count = output->queue ? output->queue->count : 0;
    SDL_UnlockAudio();
    return count;
}

void set_muted(uint8_t muted)
{
    SDL_LockAudio();
    output->muted = muted;
    SDL_UnlockAudio();
}

bool start()
{
    tried = true;
    bool made = true;
    for (Sample *&block : blocks) {
        block = sample_create();
        sample_set_length(block, SYNTH_FRAME_SAMPLES);
        made = made && block && block->length == SYNTH_FRAME_SAMPLES;
    }
    if (made)
        output = sdlsnd_open_buffer(device_buffer);
    if (!output) {
        std::fprintf(stderr, "kelp6000: no audio device (%s); the demo runs silent\n",
                     made ? SDL_GetError() : "out of memory");
        return false;
    }
    // Silent until enough is queued.
    set_muted(1);
    return true;
}

} // namespace

Synth *music_create_synth(void)
{
    int32_t frames[SYNTH_MAX_SCENES];
    const int32_t count = demo_scene_count();
    for (int32_t scene = 0; scene < count && scene < SYNTH_MAX_SCENES; ++scene)
        frames[scene] = demo_scene_frames(scene);
    return synth_create(&score_kelp6000, frames, count, DEMO_FADE_STEPS);
}

int32_t music_samples(const DemoCycle *before, DemoStepKind kind, int16_t *out)
{
    if (!before || !out || kind == DEMO_STEP_END || (!synth && !(synth = music_create_synth())))
        return 0;
    if (kind == DEMO_STEP_FRAME)
        return synth_render_picture(synth, before->scene, before->done, -1, out);
    // A fade step: the fade's next one, or its first when the step began it.
    const bool fading = before->stage == DEMO_FADING || before->stage == DEMO_CLOSING;
    return synth_render_fade(synth, fading ? before->done : 0, out);
}

void music_picture(const DemoCycle *before, DemoStepKind kind)
{
    if (!before || kind == DEMO_STEP_END || (tried && !output) || (!tried && !start()))
        return;
    int16_t samples[SYNTH_FRAME_SAMPLES];
    if (!music_samples(before, kind, samples))
        return;
    // A device that stops taking sound (half a second with the queue full) only
    // loses pictures' sound, and the demo goes on.
    int32_t waited = 0;
    while (queued() >= most_queued && waited < 500) {
        SDL_Delay(1);
        ++waited;
    }
    if (queued() >= most_queued)
        return;
    Sample *block = blocks[next_block];
    next_block = (next_block + 1) % block_count;
    for (int32_t i = 0; i < SYNTH_FRAME_SAMPLES; ++i)
        block->values[i] = samples[i];
    sdlsnd_enqueue(output, block);
    if (output->muted && queued() >= start_at)
        set_muted(0);
}

void music_stop(void)
{
    if (output) {
        if (output->muted)
            set_muted(0);
        for (int32_t waited = 0; waited < 1000 && queued() > 0; ++waited)
            SDL_Delay(1);
        sdlsnd_close(&output);
    }
    if (synth)
        synth_destroy(&synth);
    for (Sample *&block : blocks)
        if (block)
            sample_destroy(&block);
    tried = false;
    next_block = 0;
}
