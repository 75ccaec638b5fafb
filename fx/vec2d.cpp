/*
 * Manages a heap record of two int32 coordinates: vec2d_create zeroes a new one, vec2d_clone is
 * create followed by copy, vec2d_equal compares both fields, and vec2d_destroy frees a record and
 * nulls the caller's pointer. Each null argument records a reason and does nothing.
 */
#include "vec2d.h"

#include "reason.h"

#include <cstdlib>

namespace
{

[[maybe_unused]] const char *const vec2d_identity[] = {"C++20   ", "OVT", "20090805", "VEC2D"};

} // namespace

Vec2D *vec2d_create(void)
{
    auto *vec = static_cast<Vec2D *>(std::calloc(1, sizeof(Vec2D)));
    if (!vec)
        reason_set("vec2d_create: out of memory");
    return vec;
}

Vec2D *vec2d_clone(const Vec2D *src)
{
    if (!src) {
        reason_set("vec2d_clone: no vector");
        return nullptr;
    }
    // If create fails, vec2d_copy refuses the null destination and clone returns null.
    Vec2D *vec = vec2d_create();
    vec2d_copy(src, vec);
    return vec;
}

void vec2d_copy(const Vec2D *src, Vec2D *dst)
{
    if (!src || !dst) {
        reason_set("vec2d_copy: no vector");
        return;
    }
    dst->x = src->x;
    dst->y = src->y;
}

int vec2d_equal(const Vec2D *a, const Vec2D *b)
{
    if (!a || !b) {
        reason_set("vec2d_equal: no vector");
        return 0;
    }
    return a->x == b->x && a->y == b->y;
}

void vec2d_destroy(Vec2D **vec)
{
    if (!vec || !*vec) {
        reason_set("vec2d_destroy: no vector");
        return;
    }
    std::free(*vec);
    *vec = nullptr;
}
