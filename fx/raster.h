#ifndef KELP_RASTER_H
#define KELP_RASTER_H
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* Per-row colours with a 16.16 fixed-point scroll position and speed. */
typedef struct RasterList {
    int32_t position;
    int32_t speed;
    int32_t count;
    uint32_t *colours; /* count pixels 0x00RRGGBB; owned unless the list is static data */
} RasterList;

/* Set to 1 to have refused calls print "RASTER error". */
extern uint8_t raster_verbose;

RasterList *raster_create(void);
void raster_destroy(RasterList **list);
void raster_resize(RasterList *list, int32_t count);
void raster_clear(RasterList *list);
void raster_scroll(RasterList *list);
void raster_blur(RasterList *list, int32_t radius);
void raster_draw(const RasterList *list, Image *target);
void raster_draw_blend(const RasterList *list, Image *target, int32_t alpha);
int raster_equal(const RasterList *a, const RasterList *b);
RasterList *raster_clone(const RasterList *list);
int raster_save(const RasterList *list, const char *path);
RasterList *raster_load(const char *path);

#ifdef __cplusplus
}
#endif
#endif
