/** @file demo.h
 * The demo program's own state and operations, for programs that drive the demo
 * in-process (tests, a renderer, the browser page). Not part of kelp6000.h. */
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
/* KELP6000_PREFIX_NAMES: see kelp6000.h. */
#ifdef KELP6000_PREFIX_NAMES
#define Display KelpDisplay
#define Cursor KelpCursor
#define Font KelpFont
#endif

/* Options, changed only by the keys. */
extern uint8_t overlay_flags;   /**< Bit 0: frame-rate overlay ("8"); bit 1: "9". */
extern uint8_t background_mode; /**< Scene 2 background 0 to 3 ("4" bit 0, "5" bit 1). */
extern uint8_t option_3;        /**< "3", "6", "7": bits 0, 1, 2. */
extern uint8_t option_2;        /**< Toggled by "2". */
extern uint8_t option_1;        /**< Toggled by "1". */
extern int screen_width;        /**< The frame size the window opens at (256). */
extern int screen_height;       /**< The frame height the window opens at (256). */

extern Display *display;   /**< The demo's window, from demo_init. */
extern Keyboard *keyboard; /**< The demo's keyboard, from demo_init. */
extern Image *screen;      /**< The frame buffer every scene draws into. */
/** 0 keep running, 1 quit after this scene, 2 end this scene only. */
extern uint8_t scene_exit;
extern uint8_t capture_on;    /**< 0 off, 8 on: every scene frame written to KELP6000-%05d.ppm. */
extern char capture_name[32]; /**< The name of the last captured frame. */
/** Files capture writes at most in a run, over all its captures; 0 (the default)
 * for no limit. At the limit capture stops and says so on standard error. */
extern int32_t capture_limit;
/** Set to 1 to have demo_error print "KELP6000 Error.". */
extern uint8_t demo_verbose;

/* Scene 1: raster bars behind the waving logo. */
extern Image *logo_gold;   /**< The gold logo scaled and centred on a black screen-sized picture. */
extern Image *logo_cutout; /**< The same for the cut-out logo. */
extern Distortion *wave_x; /**< Rows of the chosen logo into wave_y's layer image. */
extern Distortion *wave_y; /**< Columns of the layer image onto the screen. */
extern RasterList *bars;   /**< One colour per screen row. */
extern Cursor *bars_cursor; /**< Places the six bars along the sine table. */

/* Scene 2: sine bars over the animated background. */
extern RasterList *background; /**< Two entries per screen row, never scrolled to rows below 256. */
extern int band_pos;           /**< Where the grey band feed stands in band_colours. */
extern int background_alpha;   /**< Blend weight of background mode 3, drawn per pass. */
extern SineBars *sine_bars;    /**< Exists only while scene 2 runs. */

/* The frame-rate overlay and scene 3. */
extern Font *hex_font;  /**< Gold glyphs for the measured rate. */
extern Font *text_font; /**< Blue tiles for the credits. */

/** The whole program: start-up, the scene cycle until a quit, shutdown. Returns
 * the exit status: 1 after a quit, 2 when no window could be opened. */
int demo_main(void);

/* The scene cycle, as the demo's scene table gives it. Scenes are numbered from 0
 * in the order they run; ticks (scene frames, counted by fps_frames) from 1 at the
 * first scene's first frame. Each scene opens with a fade of DEMO_FADE_STEPS
 * pictures that counts no tick; the renderer writes those as video frames too. */
/** The pictures of the fade that opens each scene. */
#define DEMO_FADE_STEPS 32
/** The scenes in the cycle. */
int32_t demo_scene_count(void);
/** The scene's name: "bars", "sinebars", "credits"; null past the end. */
const char *demo_scene_name(int32_t scene);
/** The scene's length in ticks; 0 past the end. */
int32_t demo_scene_frames(int32_t scene);
/** The scene's first tick in the first cycle; for demo_scene_count(), the next cycle's. */
int32_t demo_scene_first_tick(int32_t scene);
/** The video frame (from 1) of the first fade step of the scene. */
int32_t demo_scene_first_frame(int32_t scene);
/** The ticks of one cycle. */
int32_t demo_cycle_ticks(void);
/** The video frames of one cycle: its ticks and every fade. */
int32_t demo_cycle_frames(void);

/** The demo's life as a sequence of steps, shared by the blocking program and
 * the browser, which runs one step per frame period: start-up, then for each
 * scene in turn its fade (32 steps), its set-up and frames, its clean-up; after
 * a quit the shutdown fade (32 steps) and the release of every object. */
typedef enum DemoStage {
    DEMO_STARTING,   /**< demo_init next, then the first scene's fade. */
    DEMO_FADING,     /**< The fade that opens `scene`: `done` steps shown. */
    DEMO_PLAYING,    /**< `scene`'s frames: set-up before frame 0, clean-up after the last. */
    DEMO_SCENE_OVER, /**< `scene` has ended: a quit goes to shutdown, else the next scene. */
    DEMO_CLOSING,    /**< The shutdown fade: `done` steps shown; the objects go after it. */
    DEMO_ENDED       /**< Everything is released; cycle->status holds the exit status. */
} DemoStage;

/** Where the demo's life stands, for demo_cycle_step. */
typedef struct DemoCycle {
    DemoStage stage; /**< The current stage. */
    int32_t scene;   /**< As numbered by demo_scene_name. */
    int32_t done;    /**< Fade steps or frames of the stage shown so far. */
    int status;      /**< The exit status: 1 after a quit, 2 when no window could be opened. */
} DemoCycle;

/** What a step of the cycle showed. */
typedef enum DemoStepKind {
    DEMO_STEP_FADE,  /**< A fade step. */
    DEMO_STEP_FRAME, /**< A scene frame. */
    DEMO_STEP_END    /**< Nothing: the demo has ended. */
} DemoStepKind;

/** Sets cycle to its start (DEMO_STARTING). */
void demo_cycle_begin(DemoCycle *cycle);
/** Runs the cycle up to and including the next picture shown and says what it
 * was; DEMO_STEP_END once the demo has ended (cycle->status then holds the exit
 * status) and on every call after. */
DemoStepKind demo_cycle_step(DemoCycle *cycle);

/** Start-up: opens the window and keyboard, makes the frame buffer and every scene's
 * objects, sets the pacer to 50 frames a second. */
void demo_init(void);
/** Puts the options, capture, the frame counters, the random sequence and the
 * scenes' lasting state back as they are at program start, for a new run in the
 * same process (the page's "start it again") that shows the first run's frames. */
void demo_reset(void);
/** Shutdown: fades out and releases every object, the display last. */
void demo_shutdown(void);
/** The 32-step fade of the frame buffer to black that opens every scene. */
void demo_fade_out(void);
/** The frame epilogue: pacing, the overlay, capture, present, keys. */
void demo_end_frame(void);
/** Acts on one key byte as the key table says ("q" quits, space ends the scene, ...). */
void demo_handle_key(unsigned char key);
/** Prints "KELP6000 Error." when demo_verbose is set. */
void demo_error(void);

/** Scene 1 from set-up to clean-up. */
void demo_scene_bars(void);
/** Scene 2 from set-up to clean-up. */
void demo_scene_sinebars(void);
/** Scene 3 from set-up to clean-up. */
void demo_scene_credits(void);
/** Places the six raster bars and paints them into the frame buffer. */
void demo_draw_bars(void);
/** One step of scene 2's animated background, as background_mode asks. */
void demo_background_step(void);

/* The drawing of one scene frame, everything before the frame epilogue; the
 * set-ups make the random draws that open every pass of a scene. The credits
 * frame takes its swing phase (20000 on the first frame, 20 less on each next). */
/** Scene 1's set-up: its random draws. */
void demo_bars_setup(void);
/** Draws one frame of scene 1. */
void demo_bars_frame(void);
/** Scene 2's set-up: its random draws and the sine bars. */
void demo_sinebars_setup(void);
/** Draws one frame of scene 2. */
void demo_sinebars_frame(void);
/** Draws one frame of scene 3 at swing phase phase. */
void demo_credits_frame(int32_t phase);

#ifdef KELP6000_PREFIX_NAMES
#undef Display
#undef Cursor
#undef Font
#endif
#ifdef __cplusplus
}
#endif
#endif
