/*
 * Checks vector arithmetic against values worked out by hand, with zero, infinite and not-a-number
 * input as the edge cases.
 */
#include "Service/Canvas/VS_Vector.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VS_Vector, magnitude_normalize_and_scale_work_in_single_precision)
{
    const VS_Vector v(3.0f, 4.0f, 12.0f);
    EXPECT_FLOAT_EQ(v.Magnitude(), 13.0f);
    const VS_Vector u = v.Normalize();
    EXPECT_FLOAT_EQ(u.Magnitude(), 1.0f);
    EXPECT_FLOAT_EQ(u.x, 3.0f / 13.0f);
    // A zero vector has no direction, so it comes back unchanged instead of being divided by its
    // zero length.
    EXPECT_EQ(VS_Vector().Normalize(), VS_Vector());
    EXPECT_EQ(v * 2.0f, VS_Vector(6.0f, 8.0f, 24.0f));
}

TEST(VS_Vector, scaling_by_zero_gives_the_zero_vector_even_for_infinite_components)
{
    // Infinity times zero is not a number in IEEE arithmetic and would never compare equal, so a
    // plain multiplication by component would fail here.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(VS_Vector(inf, -inf, 1.0f) * 0.0f, VS_Vector());
}

TEST(VS_Vector, dividing_by_zero_gives_the_zero_vector)
{
    EXPECT_EQ(VS_Vector(1, 2, 3) / 0.0f, VS_Vector());
    EXPECT_EQ(VS_Vector(1, 2, 3) * 0.0f, VS_Vector());
    EXPECT_EQ(VS_Vector(2, 4, 6) / 2.0f, VS_Vector(1, 2, 3));
}

TEST(VS_Vector, sums_dot_and_cross_products)
{
    const VS_Vector a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, VS_Vector(5, 7, 9));
    EXPECT_EQ(a - b, VS_Vector(-3, -3, -3));
    EXPECT_EQ(-a, VS_Vector(-1, -2, -3));
    EXPECT_EQ(DotProduct(a, b), 32.0f);
    EXPECT_EQ(CrossProduct(VS_Vector(1, 0, 0), VS_Vector(0, 1, 0)), VS_Vector(0, 0, 1));
    EXPECT_EQ(CrossProduct(a, b), VS_Vector(-3, 6, -3));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(VS_Vector(nan, 0, 0) == VS_Vector(nan, 0, 0));
}
