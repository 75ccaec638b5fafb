/*
 * Makes the demo's soundtrack one picture at a time. The first request creates a single
 * synthesiser, which is kept in file-level state until soundtrack_reset destroys it. A frame step
 * plays the scene's picture at its done count, and a fade step plays a fade block.
 */
#include "soundtrack.h"

namespace
{

Synth *synth = nullptr;

} // namespace

Synth *soundtrack_create_synth(void)
{
    int32_t frames[SYNTH_MAX_SCENES];
    const int32_t count = demo_scene_count();
    for (int32_t scene = 0; scene < count && scene < SYNTH_MAX_SCENES; ++scene)
        frames[scene] = demo_scene_frames(scene);
    return synth_create(&score_kelp6000, frames, count, DEMO_FADE_STEPS);
}

int32_t soundtrack_samples(const DemoCycle *before, DemoStepKind kind, int16_t *out)
{
    // Creation happens here on first use. If it fails, synth stays null, this call returns 0, and
    // the next call tries again.
    if (!before || !out || kind == DEMO_STEP_END ||
        (!synth && !(synth = soundtrack_create_synth())))
        return 0;
    if (kind == DEMO_STEP_FRAME)
        return synth_render_picture(synth, before->scene, before->done, -1, out);
    // A fade step: the fade's next one, or its first when the step began it.
    const bool fading = before->stage == DEMO_FADING || before->stage == DEMO_CLOSING;
    return synth_render_fade(synth, fading ? before->done : 0, out);
}

void soundtrack_reset(void)
{
    if (synth)
        synth_destroy(&synth);
}
