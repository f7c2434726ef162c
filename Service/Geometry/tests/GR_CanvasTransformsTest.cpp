/*
 * Checks that a canvas translation shifts path points, vectors and points alike, and leaves the
 * path's knot layout as it was.
 */
#include "Service/Geometry/GR_CanvasTransforms.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <gtest/gtest.h>

TEST(GR_CanvasTransforms, a_canvas_matrix_maps_paths_vectors_and_points)
{
    GR_BezierPath2d path;
    path.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(1, 1), GR_Point2d(2, 0)));
    path.OptimizeMemory();
    VS_Matrix m;
    m.Translate(VS_Vector{10, 20, 0});
    const GR_BezierPath2d moved = path * m;
    EXPECT_EQ(moved.GetFixedDegree(), 0u);
    EXPECT_EQ(moved.GetKnotIndices(), (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(moved.GetPoint(1), GR_Point2d(11, 21));
    // The vector takes the translation too: (1, 1) becomes (11, 21), so it is mapped as a
    // position, not as a direction.
    const GR_Vector2d v = m * GR_Vector2d(1, 1);
    EXPECT_EQ(v, GR_Vector2d(11, 21));
    EXPECT_EQ(m * UT_Point(2, 3), GR_Vector2d(12, 23));
}
