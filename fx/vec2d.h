#ifndef KELP_VEC2D_H
#define KELP_VEC2D_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif

typedef struct Vec2D {
    int32_t x;
    int32_t y;
} Vec2D;

Vec2D *vec2d_create(void);
Vec2D *vec2d_clone(const Vec2D *src);
void vec2d_copy(const Vec2D *src, Vec2D *dst);
int vec2d_equal(const Vec2D *a, const Vec2D *b);
void vec2d_destroy(Vec2D **vec);

#ifdef __cplusplus
}
#endif
#endif
