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
    EXPECT_EQ(VS_Vector().Normalize(), VS_Vector());
    EXPECT_EQ(v * 2.0f, VS_Vector(6.0f, 8.0f, 24.0f));
}

TEST(VS_Vector, scaling_by_zero_gives_the_zero_vector_even_for_infinite_components)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(VS_Vector(inf, -inf, 1.0f) * 0.0f, VS_Vector());
}
