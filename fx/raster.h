/** @file raster.h
 * Raster lists: one colour per picture row, scrolled in 16.16 fixed point. */
#ifndef KELP_RASTER_H
#define KELP_RASTER_H
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** Per-row colours: row y of a picture gets colours[(position / 65536 + y) mod count]. */
typedef struct RasterList {
    /** Entry shown on row 0, 16.16 fixed point (65536 = one entry); in [0, count x 65536) after a
     * scroll. */
    int32_t position;
    /** Added to position by raster_scroll, 16.16 (default 65536: one entry a scroll; may be
     * negative). */
    int32_t speed;
    int32_t count; /**< Entries in colours, 0 to 32767. */
    /** count colours 0x00RRGGBB; owned (freed by raster_destroy) unless the list is static data. */
    uint32_t *colours;
} RasterList;

/** Set to 1 to have refused calls print "RASTER error" on standard output. */
extern uint8_t raster_verbose;

/** A new list of 256 black entries, position 0, speed 65536; null when memory runs out.
 * Release with raster_destroy. */
RasterList *raster_create(void);
/** Frees *list and its colours and sets *list to null; null is refused. */
void raster_destroy(RasterList **list);
/** Gives the list count black entries (0 to 32767) and position 0; other counts and
 * a failed allocation are refused, keeping the old entries. */
void raster_resize(RasterList *list, int32_t count);
/** Sets every entry to black. */
void raster_clear(RasterList *list);
/** Adds speed to position, wrapped into [0, count x 65536). An empty list is refused. */
void raster_scroll(RasterList *list);
/** Softens the colours: each channel becomes the average of the entry (counted twice)
 * and its radius neighbours each side, wrapping at the end and mirroring at entry 0.
 * radius below 1 and an empty list are refused. */
void raster_blur(RasterList *list, int32_t radius);
/** Paints every row of target with its entry (see RasterList), over the whole width.
 * An empty list or a target without pixels is refused. */
void raster_draw(const RasterList *list, Image *target);
/** As raster_draw, but blends each row's entry over the picture: alpha 0 keeps the
 * picture, 256 gives the entry, 128 half and half (per channel, (entry x alpha +
 * pixel x (256 - alpha)) / 256). The top byte of each pixel is cleared. */
void raster_draw_blend(const RasterList *list, Image *target, int32_t alpha);
/** 1 when a and b have the same count and colours (position and speed aside), else 0;
 * a null list is refused. */
int raster_equal(const RasterList *a, const RasterList *b);
/** A new list with list's position, speed and colours; null when refused. */
RasterList *raster_clone(const RasterList *list);
/** Lists have no file format: makes path an empty file and returns 1; 0 when the list
 * is empty or path cannot be written. */
int raster_save(const RasterList *list, const char *path);
/** Lists have no file format: a new empty list when path can be opened, else null. */
RasterList *raster_load(const char *path);

#ifdef __cplusplus
}
#endif
#endif
