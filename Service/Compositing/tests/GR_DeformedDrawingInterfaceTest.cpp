#include "Service/Compositing/GR_DeformedDrawingInterface.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"

#include <gtest/gtest.h>

using GR_DeformedData::DrawingInterface;

namespace {
// A straight bone from (0, 0) to (100, 0), moved up by 10 in the deformed
// pose, taking every point within 50 of it.
GR_Deform::Deformation SoftBentBone()
{
    const GR_Deform::Bone resting{GR_Point2d(0, 0), GR_Vector2d(100, 0)};
    const GR_Deform::Bone deformed{GR_Point2d(0, 10), GR_Vector2d(100, 0)};
    GR_Deform::InfluenceInfo info;
    for (double& r : info.m_radii)
        r = 50.0;
    info.m_restingBone = resting;
    info.m_deformedBone = resting;
    GR_Deform::Deformation d;
    d.addBone(resting, deformed, info, true);
    d.finalize();
    return d;
}

SR_Shader const* SoftShader(std::uintptr_t n)
{
    return reinterpret_cast<SR_Shader const*>(n);
}
} // namespace

TEST(DeformedDrawingInterface, the_point_hash_has_about_one_cell_per_triangle_along_an_axis)
{
    struct Case
    {
        std::size_t triangles;
        int cells;
    };
    const Case cases[] = {{0, 64}, {100, 64}, {4096, 64}, {4225, 128}, {5000, 128}, {1048576, 1024},
                          {2000000, 1024}};
    for (Case const& c : cases)
        EXPECT_EQ(GR_DeformedData::HashCellsFor(c.triangles), c.cells) << c.triangles << " triangles";
}

TEST(DeformedDrawingInterface, without_a_drawing_there_is_nothing_to_render)
{
    CGraphicOps ops;
    DrawingInterface none(ops, static_cast<GR_VectorDrawingObj*>(nullptr));
    EXPECT_EQ(none.getSoftRenderVectorDrawing(), nullptr);
    EXPECT_TRUE(none.getBox().IsEmpty());
    GR_BitmapDrawingObj bitmap;
    DrawingInterface fromBitmap(ops, &bitmap);
    EXPECT_EQ(fromBitmap.getSoftRenderVectorDrawing(), nullptr);
    EXPECT_TRUE(fromBitmap.getBox().IsEmpty());

    std::vector<GR_Point2d> points;
    none.discretize(1.0, reinterpret_cast<GR_VectorStroke const*>(0x40), points);
    EXPECT_TRUE(points.empty()) << "a stroke absent from the map appends nothing";
}

TEST(DeformedDrawingInterface, a_registered_box_keeps_bent_and_unbent_points_index_for_index)
{
    CGraphicOps ops;
    GR_Deform::Deformation d = SoftBentBone();
    ops.SetDeformation(&d);
    GR_VectorDrawingObj drawing;
    DrawingInterface bent(ops, &drawing);
    ASSERT_NE(bent.getSoftRenderVectorDrawing(), nullptr);
    EXPECT_TRUE(bent.settings().m_flag);

    bent.registerShader(SoftShader(1), GR_Box2d(GR_Point2d(-500, -500), GR_Point2d(500, 500)));
    bent.registerShader(SoftShader(1), GR_Box2d(GR_Point2d(20, -5), GR_Point2d(80, 5)));
    DrawingInterface::BackProjector& bp = bent.backProjector(SoftShader(1));
    GR_Delaunay::Triangulation const& t = bp.m_triangulation;
    ASSERT_FALSE(t.m_triangles.empty());
    ASSERT_EQ(t.m_points.size(), t.m_restingPoints.size());
    for (std::size_t i = 0; i < t.m_points.size(); ++i) {
        SCOPED_TRACE(i);
        GR_Point2d const& r = t.m_restingPoints[i];
        EXPECT_TRUE(r.x >= 20 && r.x <= 80 && r.y >= -5 && r.y <= 5) << "only the second box is kept";
        EXPECT_NEAR(t.m_points[i].x, r.x, 1e-2);
        EXPECT_NEAR(t.m_points[i].y, r.y + 10, 1e-2);
    }
    ASSERT_NE(bp.m_hash, nullptr);
    EXPECT_EQ(bp.m_hash->GetCellCount(), 64);
    EXPECT_EQ(bent.getBackprojectorForShader(SoftShader(1)), &bp);

    GR_Point2d p(50, 0);
    bent.deformPoints(&p, 1);
    EXPECT_NEAR(p.y, 10, 1e-2);
    GR_Delaunay::Settings settings;
    bent.initSettings(settings);
    EXPECT_NEAR(settings.m_maxArea, 52428.8, 1e-9) << "quality 4";
}
