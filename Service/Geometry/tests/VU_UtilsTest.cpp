/*
 * Checks that three-dimensional matrices are correctly reduced to plane geometry: a box with a
 * depth becomes the box round its moved corners, and a matrix becomes a 2x3 plane transform. The
 * matrices work in float, so results are compared with a tolerance.
 */
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/VU_Utils.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(VU_Utils, a_box_through_a_matrix_is_the_box_of_its_corners)
{
    VS_Matrix m;
    // The quarter turn acts on the points before the shift. It sends (x, y) to (y, -x), so the
    // corner (2, 1) lands on (1, -2) and then on (11, -2).
    m.RotateZMatrix(float(std::numbers::pi / 2)).Translate(10, 0, 5);
    double z = 0;
    const GR_Box2d box = VU_Utils::TransformBox(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(2, 1)), m, z, 3.0);
    EXPECT_NEAR(box.m_min.x, 10, 1e-5);
    EXPECT_NEAR(box.m_max.x, 11, 1e-5);
    EXPECT_NEAR(box.m_min.y, -2, 1e-5);
    EXPECT_NEAR(box.m_max.y, 0, 1e-5);
    // The depth 3 goes in as the last argument and comes back through z as 3 + 5.
    EXPECT_NEAR(z, 8, 1e-5);
    EXPECT_FALSE(box.IsEmpty());
}

TEST(VU_Utils, the_plane_transform_takes_the_images_of_the_origin_and_the_unit_points)
{
    VS_Matrix m;
    m.ScaleMatrix(2, 3, 1).SkewX(0.5f).Translate(4, 5, 6);
    const GR_Matrix2x3 t = VU_Utils::GetTransform2d(m);
    // A plane affine map is fixed by three points, so fractional and negative points show that the
    // result holds beyond those it was built from.
    for (GR_Point2d p : {GR_Point2d(0, 0), GR_Point2d(1.5, -2), GR_Point2d(-3, 7)}) {
        const GR_Point2d q = t.Transform(p);
        const VS_Vector r = m.TransformVector(VS_Vector(float(p.x), float(p.y), 0));
        EXPECT_NEAR(q.x, r.x, 1e-4);
        EXPECT_NEAR(q.y, r.y, 1e-4);
    }
}
