#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_UniqueID.h"

#include <gtest/gtest.h>

TEST(VS_Matrix, products_apply_the_left_matrix_first)
{
    VS_Matrix m;
    m.Translate(VS_Vector{1, 2, 0}).Scale(2, 3, 1);
    const VS_Vector p = m.TransformVector(VS_Vector{1, 1, 0});
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.y, 9.0f);
    VS_Matrix t, s;
    t.Translate(VS_Vector{1, 2, 0});
    s.Scale(2, 3, 1);
    const VS_Vector q = (t * s).TransformVector(VS_Vector{1, 1, 0});
    EXPECT_FLOAT_EQ(q.x, 4.0f);
    EXPECT_FLOAT_EQ(q.y, 9.0f);
    const VS_Vector d = m.TransformFloatingVector(VS_Vector{1, 1, 0});
    EXPECT_FLOAT_EQ(d.x, 2.0f);
    EXPECT_FLOAT_EQ(d.y, 3.0f);
}

TEST(VS_Matrix, inverse_round_trips_and_refuses_singular_matrices)
{
    VS_Matrix m;
    m.Scale(2, 4, 1).Translate(VS_Vector{3, -5, 0});
    VS_Matrix inv;
    ASSERT_TRUE(inv.MatrixInverse(m));
    const VS_Vector p = inv.TransformVector(m.TransformVector(VS_Vector{1.5f, -2.0f, 0}));
    EXPECT_NEAR(p.x, 1.5f, 1e-5);
    EXPECT_NEAR(p.y, -2.0f, 1e-5);
    VS_Matrix singular;
    singular.m[5] = 0.0f;
    VS_Matrix target;
    target.m[0] = 7.0f;
    EXPECT_FALSE(target.MatrixInverse(singular));
    EXPECT_EQ(target.m[0], 7.0f);
}

TEST(VS_RGBA, packs_red_lowest)
{
    const VS_RGBA c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.Packed(), 0x44332211u);
    EXPECT_EQ(VS_RGBA::FromPacked(0x44332211u), c);
    EXPECT_EQ(sizeof(VS_RGBA), 4u);
}

TEST(VS_UniqueID, hands_out_increasing_ids)
{
    const VS_UniqueID a, b;
    EXPECT_GE(a.Value(), 1u);
    EXPECT_EQ(b.Value(), a.Value() + 1);
}
