#ifndef KELP_RASTER_H
#define KELP_RASTER_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
#endif
