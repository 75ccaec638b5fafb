// The demo in a web page: the same cycle as the desktop program, one step (a
// fade step or a scene frame) per 20 ms of a step clock driven by the browser's
// animation frames, so nothing blocks and the page stays responsive.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "demo.h"
#include "fps.h"
#include "music.h"
#include "stepclock.h"

namespace
{

DemoCycle cycle;
// Steps of 20 ms whatever the display's refresh rate; a stalled page catches
// up by five steps at most and drops the rest.
StepClock step_clock = stepclock_make(20, 5);

// The page learns of every step (for its frame counter and its timing) and of the end.
EM_JS(void, tell_step, (int frame, int tick, double ms, int scene, int overlay, int background), {
    if (Module.onStep)
        Module.onStep({frame : !!frame, tick, ms, scene, overlay, background});
});
// Every step's sound goes to the page, which plays it when its music button is on.
EM_JS(void, tell_sound, (const int16_t *samples, int count), {
    if (Module.onSound)
        Module.onSound(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});
EM_JS(void, tell_ended, (), {
    if (Module.onEnded)
        Module.onEnded();
});

// The pacer's sleep: the step clock spaces the frames here, and a browser's
// main thread must not sleep.
void no_sleep(uint32_t) {}

void run_due_steps()
{
    const int32_t due = stepclock_due(&step_clock, emscripten_get_now());
    for (int32_t i = 0; i < due; ++i) {
        const double start = emscripten_get_now();
        const DemoCycle before = cycle;
        const DemoStepKind kind = demo_cycle_step(&cycle);
        if (kind == DEMO_STEP_END) {
            emscripten_cancel_main_loop();
            tell_ended();
            return;
        }
        int16_t samples[SYNTH_FRAME_SAMPLES];
        if (music_samples(&before, kind, samples))
            tell_sound(samples, SYNTH_FRAME_SAMPLES);
        tell_step(kind == DEMO_STEP_FRAME, fps_frames, emscripten_get_now() - start, cycle.scene,
                  overlay_flags, background_mode);
    }
}

// A hidden page stops stepping; shown again, it goes on from where it stopped.
EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent *event, void *)
{
    if (event->hidden) {
        emscripten_pause_main_loop();
    } else {
        stepclock_restart(&step_clock);
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

} // namespace

// Starts the demo from the start-up, as the page does at load and after the end.
extern "C" EMSCRIPTEN_KEEPALIVE void kelp_start(void)
{
    // A new run: options, capture and the frame count as at the first start; the
    // music starts afresh with it.
    demo_reset();
    music_stop();
    demo_cycle_begin(&cycle);
    stepclock_restart(&step_clock);
    emscripten_set_main_loop(run_due_steps, 0, 0);
}

int main()
{
    // The browser's SDL listens for keys only once initialised.
    SDL_Init(SDL_INIT_VIDEO);
    fps_delay = no_sleep;
    // Captured frames live in the page's memory, 10 s of them at most (about 98 MB).
    capture_limit = 500;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibility_changed);
    kelp_start();
    return 0;
}
