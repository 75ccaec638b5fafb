/** @file vec2d.h
 * A pair of integer coordinates. Calls with a null record do nothing (see reason.h). */
#ifndef KELP_VEC2D_H
#define KELP_VEC2D_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

/** A point or a step in pixels. */
typedef struct Vec2D {
    int32_t x; /**< Across, to the right. */
    int32_t y; /**< Down. */
} Vec2D;

/** A new vector (0, 0), released with vec2d_destroy; null when memory runs out. */
Vec2D *vec2d_create(void);
/** A new vector equal to src; null for a null src. */
Vec2D *vec2d_clone(const Vec2D *src);
/** Copies src into dst; either null: nothing. */
void vec2d_copy(const Vec2D *src, Vec2D *dst);
/** 1 when both exist and are equal, else 0. */
int vec2d_equal(const Vec2D *a, const Vec2D *b);
/** Frees *vec and sets *vec to null; a null vec or *vec does nothing. */
void vec2d_destroy(Vec2D **vec);

#ifdef __cplusplus
}
#endif
#endif
