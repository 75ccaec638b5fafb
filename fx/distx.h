#ifndef KELP_DISTX_H
#define KELP_DISTX_H
#include "cursor.h"
#include "img.h"
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/* A sine-wave distortion layer, shared by DISTX (rows shifted sideways) and DISTY
 * (columns shifted up or down); disty.h includes this header for it. */
typedef struct Distortion {
    int32_t x;         /* DISTX: added to every row's shift; DISTY: column of source column 0 */
    int32_t y;         /* DISTX: row of source row 0; DISTY: added to every column's shift */
    Cursor wave;       /* walks the sine table, one step per row or column */
    int32_t amplitude; /* a shift is (sine value x amplitude) >> 16 */
    Image *source;     /* not owned */
} Distortion;

Distortion *distx_create(void);
void distx_apply(Distortion *dist, Image *target);
void distx_advance(Distortion *dist);
int distx_equal(const Distortion *a, const Distortion *b);
void distx_destroy(Distortion **dist);

#ifdef __cplusplus
}
#endif
#endif
