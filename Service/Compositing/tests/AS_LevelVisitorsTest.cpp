/*
 * Sends level visitors for bounding boxes, hit tests and drawing through a level with one line at
 * frame 0 and nothing at frame 1. The level passes a visitor on to the drawing shown at the
 * visitor's frame, and the visitor keeps the result or draws through the ops it was given. The
 * drawing tests switch outline mode and deformation on the same ops between draws, and read the
 * effect from the adaptor's log or from the canvas.
 */
#include "Service/Compositing/AS_LevelVisitors.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/BoneShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes which kind of artwork reached the adaptor. In outline mode the artwork bypasses it and
// goes to the canvas, so an unchanged log means that nothing was filled.
class VisitorAdaptor : public GR_RendererAdaptor
{
public:
    std::vector<std::string> log;
    void DrawVector(CGraphicOps&, GR_Layer const*) override { log.push_back("vector"); }
    void DrawImage(CGraphicOps&, BM_QVXBitmap*) override { log.push_back("image"); }
    void DrawImageBoundingBox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA) override { log.push_back("box"); }
    void DrawText(CGraphicOps&, GR_TextLayer const*) override { log.push_back("text"); }
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}
};

// A vector level showing, at frame 0, a drawing with one 100-unit line from
// (10, 20); frame 1 is empty.
std::unique_ptr<AS_VectorGraphicLevelObj> LevelWithOneLine()
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001));
    level->SetCellDrawingId(1002, 0);
    // A drawing id of -1 leaves the cell without a drawing, which gives the tests a frame that
    // exists but shows nothing.
    level->SetCellDrawingId(-1, 1);
    auto* drawing = new GR_VectorDrawingObj;
    auto* layer = new GR_Layer(drawing);
    UT_NodePosition at;
    // The node position has two steps, 0 and then 0.
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
    GR_StrokeData line;
    line.Append(GR_Segment2d(GR_Point2d(10, 20), GR_Point2d(110, 20)));
    layer->Insert(line);
    level->GetCommon()->InsertDrawing(1002)->SetDrawingObj(drawing);
    return level;
}

// Builds a closed rectangle from two opposite corners. The first corner is repeated as the fifth
// point, so four segments are enough to close the path.
GR_BezierPath2d Lasso(double x0, double y0, double x1, double y1)
{
    GR_BezierPath2d path;
    const GR_Point2d p[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i)
        path.Append(GR_Segment2d(p[i], p[i + 1]));
    return path;
}

} // namespace

TEST(AS_LevelVisitors, boxes_and_hits_come_from_the_drawing_at_the_frame_and_stay_empty_otherwise)
{
    auto level = LevelWithOneLine();
    AS_BaseLevelElementGetBBoxVisitor shown(0);
    level->Accept(shown);
    EXPECT_FALSE(shown.m_box.IsEmpty());
    // The line runs from x = 10 to x = 110, so the left edge of the box is its start.
    EXPECT_EQ(shown.m_box.m_min.x, 10.0);

    AS_BaseLevelElementGetBBoxVisitor empty(1);
    level->Accept(empty);
    EXPECT_TRUE(empty.m_box.IsEmpty()) << "no drawing at the frame";

    auto peg = std::make_unique<AS_PegLevelObj>();
    // A peg has no drawing to measure, so the box keeps its initial empty state.
    AS_BaseLevelElementGetBBoxVisitor ofPeg(0);
    peg->Accept(ofPeg);
    EXPECT_TRUE(ofPeg.m_box.IsEmpty());

    AS_BaseLevelElementIsIntersectingVisitor hit(0, Lasso(0, 0, 200, 100));
    level->Accept(hit);
    EXPECT_TRUE(hit.m_result);
    // The same lasso as for the hit, which encloses the whole line; only the frame differs, so the
    // miss is due to the empty cell.
    AS_BaseLevelElementIsIntersectingVisitor miss(1, Lasso(0, 0, 200, 100));
    level->Accept(miss);
    EXPECT_FALSE(miss.m_result);
}

TEST(AS_LevelVisitors, drawing_goes_through_the_decorator_and_outline_mode_draws_only_outlines)
{
    ResetCanvasLayerForTests();
    auto level = LevelWithOneLine();
    RecordingCanvas canvas;
    CGraphicOps ops;
    VisitorAdaptor adaptor;
    ops.RendPart()->SetAdaptor(&adaptor);
    ops.RendPart()->SetVisualCanvas(&canvas);

    AS_DopeSheetLevelDrawVisitor draw(ops, 0, false);
    level->Accept(draw);
    EXPECT_EQ(adaptor.log, (std::vector<std::string>{"vector"}));
    AS_DopeSheetLevelDrawVisitor none(ops, 1, false);
    level->Accept(none);
    EXPECT_EQ(adaptor.log.size(), 1u);

    ops.SetOutlineMode(true);
    // Drops what the filled draw may have recorded, so the count below covers the outline draw
    // alone.
    canvas.ClearLogs();
    level->Accept(draw);
    EXPECT_EQ(adaptor.log.size(), 1u) << "no fill";
    ASSERT_EQ(canvas.primitives.size(), 1u) << "the centre line";
    EXPECT_EQ(canvas.primitives[0].kind, unsigned(VS_CanvasObjBuilder::kPolyline));

    ops.SetOutlineMode(false);
    GR_Deform::Deformation bending;
    ops.SetDeformation(&bending);
    // Visits the drawing object directly instead of going through the level. A default deformation
    // is enough to hold the draw back, and clearing it lets the same call draw again.
    draw.Visit(level->GetDrawing(0u)->GetDrawingObj());
    EXPECT_EQ(adaptor.log.size(), 1u) << "sprites wait while a deformation is drawn";
    ops.SetDeformation(nullptr);
    draw.Visit(level->GetDrawing(0u)->GetDrawingObj());
    EXPECT_EQ(adaptor.log.size(), 2u);

    // The canvas and the adaptor are locals of this test, so the ops are detached from both before
    // they go out of scope.
    ops.RendPart()->SetVisualCanvas(nullptr);
    ops.RendPart()->SetAdaptor(CGraphicOpsRend::DefaultRenderer());
}

namespace {
// Notes, per layer drawn, the deformed-drawing cache in force.
class CacheSeenAdaptor : public VisitorAdaptor
{
public:
    std::vector<GR_DeformedDrawingInfoCache*> seen;
    void DrawVector(CGraphicOps& ops, GR_Layer const*) override
    {
        seen.push_back(GR_DeformedData::CurrentDeformationCache(ops));
    }
};
} // namespace

// A drawing keeps its bent copies in a cache chosen by level id. That cache must be in force while
// the bent copy is drawn and gone again for the plain draw that follows.
TEST(AS_LevelVisitors, under_a_skeleton_a_drawing_draws_with_its_cache_for_the_level)
{
    ResetCanvasLayerForTests();
    auto level = LevelWithOneLine();
    CGraphicOps ops;
    // A visible line, which the bending keeps.
    auto* drawing = new GR_VectorDrawingObj;
    {
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(drawing);
        auto* line = new GR_StrokeData;
        line->Append(GR_Segment2d(GR_Point2d(10, 20), GR_Point2d(110, 20)));
        line->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
        std::vector<GR_StrokeData*> strokes{line};
        access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr);
    }
    // Replaces the unstyled line from the helper, at the same frame, with the styled one.
    level->GetDrawing(0u)->SetDrawingObj(drawing);
    CacheSeenAdaptor adaptor;
    ops.RendPart()->SetAdaptor(&adaptor);
    // Offline the bent drawing goes to the adaptor, which sees the cache.
    ops.RendPart()->SetOfflineRendering(true);
    const GR_Deform::Bone bone{GR_Point2d(0, 0), GR_Vector2d(100, 0)};
    // The bone keeps its direction and length but moves 5 units in y, so the drawing really is
    // changed by the bending.
    GR_Deform::Deformation bending =
        drawing_test::OneBone(bone, GR_Deform::Bone{GR_Point2d(0, 5), GR_Vector2d(100, 0)}, 50.0);

    AS_DopeSheetLevelDrawVisitor draw(ops, 0, false);
    ops.SetDeformation(&bending);
    level->Accept(draw);
    ops.SetDeformation(nullptr);
    level->Accept(draw);

    GR_DeformedDrawingInfoCache* own = level->GetDrawing(0u)->deformationCache(level->GetLevelId());
    // Two entries are the least that can cover a bent and a plain draw; this also guards the
    // iterator arithmetic and back() below.
    ASSERT_GE(adaptor.seen.size(), 2u);
    // The last entry belongs to the plain draw and is left out. With three entries, for example,
    // the first two must both be this level's cache.
    EXPECT_EQ(std::count(adaptor.seen.begin(), adaptor.seen.end() - 1, own), std::ptrdiff_t(adaptor.seen.size() - 1))
        << "every layer of the bent copy";
    EXPECT_EQ(adaptor.seen.back(), nullptr) << "none outside the skeleton";
    EXPECT_EQ(GR_DeformedData::CurrentDeformationCache(ops), nullptr) << "only for the draw";
    ops.RendPart()->SetAdaptor(CGraphicOpsRend::DefaultRenderer());
}
