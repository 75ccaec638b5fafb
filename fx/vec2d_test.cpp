/*
 * Checks one vector's whole life: creation at (0, 0), cloning into a separate record, equality
 * failing on either component alone, copying back, the null cases returning 0 or null without
 * touching the vector, and destroy nulling the pointer and then refusing a null one.
 */
#include "vec2d.h"

#include <gtest/gtest.h>

TEST(Vec2D, CloneCopyAndEqualCompareBothComponents)
{
    Vec2D *a = vec2d_create();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->y, 0);
    a->x = 3;
    a->y = -4;

    Vec2D *b = vec2d_clone(a);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->x, 3);
    EXPECT_EQ(b->y, -4);
    EXPECT_EQ(vec2d_equal(a, b), 1);

    b->y = 5; // same x, different y
    EXPECT_EQ(vec2d_equal(a, b), 0);
    vec2d_copy(a, b);
    EXPECT_EQ(b->y, -4);
    b->x = 9;
    EXPECT_EQ(vec2d_equal(a, b), 0);

    EXPECT_EQ(vec2d_equal(a, nullptr), 0);
    EXPECT_EQ(vec2d_equal(nullptr, a), 0);
    EXPECT_EQ(vec2d_clone(nullptr), nullptr);
    vec2d_copy(nullptr, a);
    vec2d_copy(a, nullptr);
    EXPECT_EQ(a->x, 3);

    vec2d_destroy(&a);
    vec2d_destroy(&b);
    EXPECT_EQ(a, nullptr);
    vec2d_destroy(&a);
    vec2d_destroy(nullptr);
}
