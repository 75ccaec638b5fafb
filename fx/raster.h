#ifndef KELP_RASTER_H
#define KELP_RASTER_H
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

#ifdef __cplusplus
}
#endif
#endif
