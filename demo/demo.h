#ifndef KELP_DEMO_H
#define KELP_DEMO_H
#include <stdint.h>

#include "cursor.h"
#include "distx.h"
#include "font.h"
#include "img.h"
#include "raster.h"
#include "scaltorr.h"
#include "sdldpy.h"
#include "sdlkbd.h"
#ifdef __cplusplus
extern "C" {
#endif

/* Options, changed only by the keys. */
extern uint8_t overlay_flags;   /* bit 0: frame-rate overlay ("8"); bit 1: "9" */
extern uint8_t background_mode; /* scene 2 background 0 to 3 ("4" bit 0, "5" bit 1) */
extern uint8_t option_3;        /* "3", "6", "7": bits 0, 1, 2 */
extern uint8_t option_2;        /* "2" */
extern uint8_t option_1;        /* "1" */
extern int screen_width;
extern int screen_height;

extern Display *display;
extern Keyboard *keyboard;
extern Image *screen; /* the frame buffer every scene draws into */
/* 0 keep running, 1 quit after this scene, 2 end this scene only */
extern uint8_t scene_exit;
extern uint8_t capture_on; /* 0 off, 8 on: every scene frame written to KELP6000-%05d.ppm */
extern char capture_name[32];
/* Files capture writes at most in a run, over all its captures; 0 (the default)
 * for no limit. At the limit capture stops and says so on standard error. */
extern int32_t capture_limit;
/* Set to 1 to have demo_error print "KELP6000 Error.". */
extern uint8_t demo_verbose;

/* Scene 1: raster bars behind the waving logo. */
extern Image *logo_gold;   /* the gold logo scaled and centred on a black screen-sized picture */
extern Image *logo_cutout; /* the same for the cut-out logo */
extern Distortion *wave_x; /* rows of the chosen logo into wave_y's layer image */
extern Distortion *wave_y; /* columns of the layer image onto the screen */
extern RasterList *bars;   /* one colour per screen row */
extern Cursor *bars_cursor;

/* Scene 2: sine bars over the animated background. */
extern RasterList *background; /* two entries per screen row, never scrolled to rows below 256 */
extern int band_pos;           /* where the grey band feed stands in band_colours */
extern int background_alpha;   /* blend weight of background mode 3, drawn per pass */
extern SineBars *sine_bars;    /* exists only while scene 2 runs */

/* The frame-rate overlay and scene 3. */
extern Font *hex_font;  /* gold glyphs for the measured rate */
extern Font *text_font; /* blue tiles for the credits */

/* The whole program: start-up, the scene cycle until a quit, shutdown. Returns
 * the exit status: 1 after a quit, 2 when no window could be opened. */
int demo_main(void);

/* The scene cycle, as the demo's scene table gives it. Scenes are numbered from 0
 * in the order they run; ticks (scene frames, counted by fps_frames) from 1 at the
 * first scene's first frame. Each scene opens with a fade of DEMO_FADE_STEPS
 * pictures that counts no tick; the renderer writes those as video frames too. */
#define DEMO_FADE_STEPS 32
int32_t demo_scene_count(void);
const char *demo_scene_name(int32_t scene);   /* "bars", "sinebars", "credits"; null past the end */
int32_t demo_scene_frames(int32_t scene);     /* its length in ticks; 0 past the end */
int32_t demo_scene_first_tick(int32_t scene); /* in the first cycle; for scene_count, cycle + 1 */
int32_t demo_scene_first_frame(int32_t scene); /* the video frame (from 1) of its first fade step */
int32_t demo_cycle_ticks(void);                /* the ticks of one cycle */
int32_t demo_cycle_frames(void); /* the video frames of one cycle: its ticks and every fade */

/* The demo's life as a sequence of steps, shared by the blocking program and
 * the browser, which runs one step per frame period: start-up, then for each
 * scene in turn its fade (32 steps), its set-up and frames, its clean-up; after
 * a quit the shutdown fade (32 steps) and the release of every object. */
typedef enum DemoStage {
    DEMO_STARTING,   /* demo_init next, then the first scene's fade */
    DEMO_FADING,     /* the fade that opens `scene`: `done` steps shown */
    DEMO_PLAYING,    /* `scene`'s frames: set-up before frame 0, clean-up after the last */
    DEMO_SCENE_OVER, /* `scene` has ended: a quit goes to shutdown, else the next scene */
    DEMO_CLOSING,    /* the shutdown fade: `done` steps shown; the objects go after it */
    DEMO_ENDED
} DemoStage;

typedef struct DemoCycle {
    DemoStage stage;
    int32_t scene; /* as numbered by demo_scene_name */
    int32_t done;  /* fade steps or frames of the stage shown so far */
    int status;    /* the exit status: 1 after a quit, 2 when no window could be opened */
} DemoCycle;

typedef enum DemoStepKind { DEMO_STEP_FADE, DEMO_STEP_FRAME, DEMO_STEP_END } DemoStepKind;

void demo_cycle_begin(DemoCycle *cycle);
/* Runs the cycle up to and including the next picture shown and says what it
 * was; DEMO_STEP_END once the demo has ended (cycle->status then holds the exit
 * status) and on every call after. */
DemoStepKind demo_cycle_step(DemoCycle *cycle);

void demo_init(void);
/* Puts the options, capture, the frame counters, the random sequence and the
 * scenes' lasting state back as they are at program start, for a new run in the
 * same process (the page's "start it again") that shows the first run's frames. */
void demo_reset(void);
void demo_shutdown(void);
void demo_fade_out(void);
void demo_end_frame(void);
void demo_handle_key(unsigned char key);
void demo_error(void);

void demo_scene_bars(void);
void demo_scene_sinebars(void);
void demo_scene_credits(void);
void demo_draw_bars(void);
void demo_background_step(void);

/* The drawing of one scene frame, everything before the frame epilogue; the
 * set-ups make the random draws that open every pass of a scene. The credits
 * frame takes its swing phase (20000 on the first frame, 20 less on each next). */
void demo_bars_setup(void);
void demo_bars_frame(void);
void demo_sinebars_setup(void);
void demo_sinebars_frame(void);
void demo_credits_frame(int32_t phase);

#ifdef __cplusplus
}
#endif
#endif
