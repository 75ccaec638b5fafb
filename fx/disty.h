#ifndef KELP_DISTY_H
#define KELP_DISTY_H
#include "distx.h" /* the Distortion record */
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

Distortion *disty_create(void);
void disty_apply(Distortion *dist, Image *target);
void disty_advance(Distortion *dist);
int disty_equal(const Distortion *a, const Distortion *b);
void disty_destroy(Distortion **dist);

#ifdef __cplusplus
}
#endif
#endif
