/*
 * Checks that a DrawingInterface, built from a CGraphicOps and a drawing, yields a bent copy to
 * render, the box around it and the back projection data of a shader. The tests that bend hand a
 * Deformation to the ops first and build the interface afterwards, as its constructor takes only
 * the ops and the drawing. A single straight bone lifts points by 10, so a bent point can be
 * worked out by hand from its resting one. The bitmap test also follows what an interface holds
 * while it lives, through palette and reference counts.
 */
#include "Service/Compositing/GR_DeformedDrawingInterface.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_TemporaryPalette.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

using GR_DeformedData::DrawingInterface;

namespace {
// A straight bone from (x, 0) to (x + length, 0), moved up by 10 in the
// deformed pose, taking every point within reach of it; by default from
// (0, 0) to (100, 0) with a reach of 50.
GR_Deform::Deformation SoftBentBone(double x = 0, double length = 100, double reach = 50)
{
    // The two poses share length and direction and differ only in y, so the bend is a plain shift:
    // with the defaults, (50, 0) goes to (50, 10).
    const GR_Deform::Bone resting{GR_Point2d(x, 0), GR_Vector2d(length, 0)};
    const GR_Deform::Bone deformed{GR_Point2d(x, 10), GR_Vector2d(length, 0)};
    GR_Deform::InfluenceInfo info;
    for (double& r : info.m_radii)
        r = reach;
    info.m_restingBone = resting;
    info.m_deformedBone = resting;
    GR_Deform::Deformation d;
    d.addBone(resting, deformed, info, true);
    d.finalize();
    return d;
}

SR_Shader const* SoftShader(std::uintptr_t n)
{
    // The number becomes an address with no object behind it, so the result can serve as a key but
    // must not be dereferenced.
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
    // The cell count is the square root of the triangle count, rounded up to a power of two and
    // held between 64 and 1024. 4225 has root 65 and goes to 128; 2000000 has a root of about
    // 1414, which would give 2048, and is cut to 1024.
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
    // No stroke lives at 0x40, so the stroke has to be looked up by its address and not read.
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
    // The same key is registered again with a smaller box, which replaces the first; a union of
    // the two would let points as far out as 500 into the triangulation.
    bent.registerShader(SoftShader(1), GR_Box2d(GR_Point2d(20, -5), GR_Point2d(80, 5)));
    DrawingInterface::BackProjector& bp = bent.backProjector(SoftShader(1));
    GR_Delaunay::Triangulation const& t = bp.m_triangulation;
    ASSERT_FALSE(t.m_triangles.empty());
    // Index i names the same vertex in both arrays, so the sizes must agree before the loop reads
    // m_restingPoints with an index bounded by m_points.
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

TEST(DeformedDrawingInterface, offline_frames_bend_a_bitmap_without_growing_the_palette_list)
{
    ResetCanvasLayerForTests();
    CM_PaletteList palettes;
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, 0);
    // A bone across the rectangle of a 40 x 30 bitmap.
    GR_Deform::Deformation d = SoftBentBone(-2000, 4000, 4000);
    ops.SetDeformation(&d);
    GR_BitmapDrawingObj drawing(new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(40, 30)));
    BM_QVXBitmap* bitmap = drawing.GetBitmap();
    const std::size_t live = CM_TemporaryPalette::LiveCount();

    for (int frame = 0; frame < 20; ++frame) {
        // Each frame has an interface of its own, destroyed at the end of the pass, so anything it
        // kept would add up over the 20 frames.
        DrawingInterface bent(ops, &drawing);
        GR_VectorDrawingObj* soft = bent.getSoftRenderVectorDrawing();
        ASSERT_NE(soft, nullptr) << "frame " << frame;
        // The box also holds the bone's influence outline, which the engine
        // adds to the bent copy.
        const GR_Box2d box = bent.getBox();
        // A 40 x 30 bitmap becomes a rectangle 5000 wide and 5000 * 30 / 40 = 3750 high around the
        // origin, hence the edges at -2500 and 1875. The margin is 1.5 times the least thickness
        // of 1.
        EXPECT_LE(box.m_min.x, -2500 - 1.5);
        EXPECT_GE(box.m_max.y, 1875 + 10 + 1.5) << "the bent rectangle with its margin";
        GR_Contour const* inside = soft->GetTopLayer()->FindContainingContour(GR_Point2d(0, 10));
        ASSERT_NE(inside, nullptr);
        const CM_StylizedColor fill = ops.GetColor(inside->GetInsideColor()->GetColorID());
        auto const* texture = dynamic_cast<CM_Texture const*>(fill.GetBaseColorObj());
        ASSERT_NE(texture, nullptr) << "the soft-render drawing is painted with the bitmap";
        EXPECT_EQ(texture->GetBitmap(fill.GetStyleId()), bitmap->GetBitmap());
        EXPECT_EQ(CM_TemporaryPalette::LiveCount(), live + 1);
        // One reference belongs to the source drawing, the other to the texture that paints the
        // bent copy.
        EXPECT_EQ(bitmap->GetRefCount(), 2);
    }
    EXPECT_EQ(palettes.GetPaletteCount(), 0u) << "no palette per frame";
    EXPECT_EQ(CM_TemporaryPalette::LiveCount(), live);
    EXPECT_EQ(bitmap->GetRefCount(), 1);
    ops.AttachPalettes(nullptr, 0);
}

TEST(DeformedDrawingInterface, the_bent_box_grows_by_one_and_a_half_times_the_thickest_line)
{
    struct Case
    {
        char const* name;
        bool thick;
        float thickness;
        double margin;
    };
    // The margin is 1.5 * max(1, thickness), with hairlines left out: the first case gives 1.5 and
    // not 4.5, 0.5 is raised to 1, and 6 gives 9.
    const Case cases[] = {{"a thin drawing: only thick lines count", false, 3.0f, 1.5},
                          {"a thick line thinner than 1", true, 0.5f, 1.5},
                          {"a thick line of 6", true, 6.0f, 9.0}};
    for (Case const& c : cases) {
        CGraphicOps ops;
        GR_Deform::Deformation d = SoftBentBone();
        ops.SetDeformation(&d);
        // A square around the bone, painted inside; its outline a hairline
        // or a thick line.
        GR_VectorDrawingObj drawing;
        auto* square = new GR_StrokeData;
        const GR_Point2d p[] = {{10, -20}, {90, -20}, {90, 20}, {10, 20}, {10, -20}};
        for (int k = 0; k < 4; ++k)
            square->Append(GR_Segment2d(p[k], p[k + 1]));
        square->SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(5)));
        square->SetLineStyle(GR_LineStyle(c.thick ? GR_LineStyle::eThick : GR_LineStyle::eHairline, CM_ColorId_t(7),
                                          c.thickness, true));
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(&drawing);
        std::vector<GR_StrokeData*> strokes{square};
        access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr);

        DrawingInterface bent(ops, &drawing);
        GR_Box2d want;
        // The expected box is built from the interface's own discretised resting points, bent one
        // at a time. The loop variable q is a copy, so bending it leaves the stroke map as it was.
        for (auto const& [stroke, points] : *bent.GetStrokeMapPtr())
            for (GR_Point2d q : points) {
                bent.deformPoints(&q, 1);
                want.Add(q, GR_Constants::kClosed);
            }
        ASSERT_FALSE(want.IsEmpty()) << c.name;
        want.Inflate(c.margin);
        const GR_Box2d box = bent.getBox();
        EXPECT_NEAR(box.m_min.x, want.m_min.x, 1e-9) << c.name;
        EXPECT_NEAR(box.m_min.y, want.m_min.y, 1e-9) << c.name;
        EXPECT_NEAR(box.m_max.x, want.m_max.x, 1e-9) << c.name;
        EXPECT_NEAR(box.m_max.y, want.m_max.y, 1e-9) << c.name;
    }
}
