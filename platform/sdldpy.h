/** @file sdldpy.h
 * The window and frame presentation over SDL 1.2: one display at a time. */
#ifndef KELP_SDLDPY_H
#define KELP_SDLDPY_H
#include <stdint.h>

#include "img.h"
#ifdef __cplusplus
extern "C" {
#endif
/* KELP6000_PREFIX_NAMES: see kelp6000.h. */
#ifdef KELP6000_PREFIX_NAMES
#define Display KelpDisplay
#endif

/** The window surface; a forward declaration keeps SDL's headers out of ours. */
struct SDL_Surface;

/** The one window (or, with sdldpy_sink, the one picture in memory) frames are shown in. */
typedef struct Display {
    int32_t width;  /**< Frame width that presents take; the window is this times sdldpy_zoom. */
    int32_t height; /**< Frame height that presents take. */
    int32_t depth;  /**< Bits per pixel of the window surface. */
} Display;

extern Display *sdldpy_display;            /**< The one open display, or null. */
extern struct SDL_Surface *sdldpy_surface; /**< From the last SDL_SetVideoMode, or null. */
/** SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_ANYFORMAT, set by sdldpy_create. */
extern uint32_t sdldpy_video_flags;
extern int sdldpy_double_buffered; /**< 1: presents end with SDL_Flip, 0: with SDL_UpdateRect. */
/** Non-zero: every sdldpy_present also writes frame-%05d.ppm, numbered from 1, leaving a
 * name that exists as it is. */
extern uint8_t sdldpy_dump_frames;
extern int32_t sdldpy_dump_count; /**< Frames dumped so far. */
extern char sdldpy_dump_name[32]; /**< The name of the last frame dumped. */
/** How frames are shown, read whenever the window opens: 1 to 8, the window is the
 * frame enlarged that many times, or by the largest factor whose window fits the
 * screen, each frame pixel a block of one colour (other values report and use 1). The
 * frame (the record's width and height) keeps its size. */
extern int32_t sdldpy_scale;
/** Non-zero when the window opens: full screen at the desktop's size, the frame
 * enlarged by the largest factor that fits (at most sdldpy_scale), centred on black,
 * the pointer hidden. */
extern uint8_t sdldpy_fullscreen;
extern int32_t sdldpy_zoom; /**< The factor the open window enlarges by; 1 when none is open. */
/** Where frames go when no window is wanted (a renderer): set before the display
 * opens, the display holds a 32-bit picture in memory instead of a window, the
 * frame enlarged by sdldpy_scale (full screen does not apply), and every present
 * draws into it and hands it over: width x height pixels 0x00RRGGBB, rows
 * packed, valid during the call. Null (the default): a window. */
extern void (*sdldpy_sink)(const uint32_t *pixels, int32_t width, int32_t height);
/** The window's title, "KELP6000" unless sdldpy_set_title changed it. */
extern char sdldpy_title[64];
/** Set to 1 to have refused calls print "SDLDPY error" on standard output. */
extern uint8_t sdldpy_verbose;

/** Prints "SDLDPY error" when sdldpy_verbose is set; every refused call calls it once. */
void sdldpy_error(void);

/** Opens the 256 x 256 window (the first SDL_SetVideoMode starts SDL's video) and
 * returns the display, to release with sdldpy_destroy. Only one can be open: a second
 * call reports and returns the open one. When no window can be made the record is
 * still returned with sdldpy_surface null (check it; reason_get says why); null only
 * when memory runs out. */
Display *sdldpy_create(void);
/** Reopens the window for frames of width x height (0 or more); returns the surface's
 * bits per pixel, or 0 when refused or no window could be made. */
int sdldpy_set_mode(Display *d, int width, int height);
/** Shows img, which must be exactly the display's size, in the window (enlarged as set
 * up) and updates the screen. Refused for another display or size. */
void sdldpy_present(Display *d, Image *img);
/** Shows the top-left of img, of any size, through SDL's blit and format conversion. */
void sdldpy_present_blit(Display *d, Image *img);
/** As sdldpy_present, but a surface with the frame's own layout shows img's buffer
 * directly instead of a copy. */
void sdldpy_present_swap(Display *d, Image *img);
/** d when it is the open display, else null (refused). */
Display *sdldpy_check(Display *d);
/** 1 when a and b are both the open display, else 0 (refused). */
int sdldpy_same(Display *a, Display *b);
/** "" for the open display, null otherwise. */
const char *sdldpy_name(Display *d);
/** Closes the window, frees *d and sets *d to null; anything but the open display is
 * refused. */
void sdldpy_destroy(Display **d);
/** Sets the window's title (cut to 63 bytes), at once when a window is open and for every
 * window opened later. A null title is refused. */
void sdldpy_set_title(const char *title);

#ifdef KELP6000_PREFIX_NAMES
#undef Display
#endif
#ifdef __cplusplus
}
#endif
#endif
