#ifndef KELP_SDLDPY_H
#define KELP_SDLDPY_H
#include <stdint.h>

#include "img.h"
#ifdef __cplusplus
extern "C" {
#endif

/* The window surface; a forward declaration keeps SDL's headers out of ours. */
struct SDL_Surface;

typedef struct Display {
    int32_t width; /* the frame size presents take; the window is this times sdldpy_zoom */
    int32_t height;
    int32_t depth; /* bits per pixel of the window surface */
} Display;

extern Display *sdldpy_display;            /* the one open display, or null */
extern struct SDL_Surface *sdldpy_surface; /* from the last SDL_SetVideoMode, or null */
extern uint32_t sdldpy_video_flags;        /* SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_ANYFORMAT */
extern int sdldpy_double_buffered;         /* 1: SDL_Flip, 0: SDL_UpdateRect */
extern uint8_t sdldpy_dump_frames;         /* non-zero: every present writes frame-%05d.ppm,
                                            * leaving a name that exists as it is */
extern int32_t sdldpy_dump_count;          /* frames dumped so far */
extern char sdldpy_dump_name[32];
/* How frames are shown, read whenever the window opens. The frame (the
 * record's width and height) keeps its size; only the picture on the screen is
 * enlarged, each frame pixel becoming a block of one colour. */
extern int32_t sdldpy_scale;      /* 1 to 8: the window is the frame enlarged that many times,
                                   * or by the largest factor whose window fits the screen */
extern uint8_t sdldpy_fullscreen; /* non-zero: full screen at the desktop's size, the frame
                                   * enlarged by the largest factor that fits (at most
                                   * sdldpy_scale), centred on black, the pointer hidden */
extern int32_t sdldpy_zoom;       /* the factor the open window enlarges by; 1 when none is open */
/* Where frames go when no window is wanted (a renderer): set before the display
 * opens, the display holds a 32-bit picture in memory instead of a window, the
 * frame enlarged by sdldpy_scale (full screen does not apply), and every present
 * draws into it and hands it over: width x height pixels 0x00RRGGBB, rows
 * packed. Null (the default): a window. */
extern void (*sdldpy_sink)(const uint32_t *pixels, int32_t width, int32_t height);
/* Set to 1 to have refused calls print "SDLDPY error". */
extern uint8_t sdldpy_verbose;

void sdldpy_error(void);

Display *sdldpy_create(void);
int sdldpy_set_mode(Display *d, int width, int height);
void sdldpy_present(Display *d, Image *img);
void sdldpy_present_blit(Display *d, Image *img);
void sdldpy_present_swap(Display *d, Image *img);
Display *sdldpy_check(Display *d);
int sdldpy_same(Display *a, Display *b);
const char *sdldpy_name(Display *d);
void sdldpy_destroy(Display **d);

#ifdef __cplusplus
}
#endif
#endif
