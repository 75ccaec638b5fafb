#ifndef KELP_DEMO_H
#define KELP_DEMO_H
#include <stdint.h>

#include "img.h"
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
/* Set to 1 to have demo_error print "KELP6000 Error.". */
extern uint8_t demo_verbose;

/* The whole program: start-up, the scene cycle until a quit, shutdown. Returns
 * the exit status: 1 after a quit, 2 when no window could be opened. */
int demo_main(void);

void demo_init(void);
void demo_shutdown(void);
void demo_fade_out(void);
void demo_end_frame(void);
void demo_handle_key(unsigned char key);
void demo_error(void);

void demo_scene_bars(void);
void demo_scene_sinebars(void);
void demo_scene_credits(void);

#ifdef __cplusplus
}
#endif
#endif
