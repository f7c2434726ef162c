// The scissor: cutting a drawing along an outline, then moving and
// deleting the pieces, each release one undo step.
#include "GUI/ToolFramework/DT_CutterTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cutter_tests {
using M = DT_DrawingToolManager;

// A filled square, as the paint tools leave one: one closed stroke with
// the fill on its inner side (the square runs anticlockwise, the inside on
// its left, side 0).
GR_StrokeData* CutterFilledSquare(double x, double y, double size, int colour = 5)
{
    auto* data = new GR_StrokeData(drawing_test::Square(x, y, size));
    data->SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(colour)));
    return data;
}

// The colour of the zone of a layer at a point, or -1.
int CutterZoneColour(GR_Layer const& layer, GR_Point2d const& at)
{
    // The zones are brought up to date before the lookup, which would otherwise search those from
    // before the last edit.
    layer.UpdateTopology();
    // A point outside all zones and a point in an unfilled zone both give -1, so callers cannot
    // tell the two apart.
    GR_Contour* zone = layer.FindContainingContour(at);
    if (!zone || !zone->GetInsideColor())
        return -1;
    return int(zone->GetInsideColor()->GetColorID().GetValue());
}

// Whether a layer holds a stroke along the vertical line x between y0
// and y1.
bool CutterHasVerticalEdge(GR_Layer const& layer, double x, double y0, double y1)
{
    for (GR_VectorStroke* stroke : layer.GetStrokes()) {
        GR_BezierPath2d const& path = stroke->GetPath();
        // A path needs at least two points, and all of them must lie within 0.01 of x, handles
        // included, so a curve that bulges away is not taken for the edge.
        bool along = path.GetPointCount() > 1;
        double low = 1e9, high = -1e9;
        for (std::size_t i = 0; i < path.GetPointCount(); ++i) {
            along = along && std::abs(path.GetPoint(i).x - x) < 0.01;
            low = std::min(low, path.GetPoint(i).y);
            high = std::max(high, path.GetPoint(i).y);
        }
        // The stroke may reach beyond the range, but a single one has to cover it: two strokes
        // meeting halfway do not count.
        if (along && low <= y0 + 0.01 && high >= y1 - 0.01)
            return true;
    }
    return false;
}

// Builds a closed outline whose first corner is repeated at the end. All five points are listed as
// vertices, so the sides are straight.
GR_BezierPath2d CutterRectangle(double x0, double y0, double x1, double y1)
{
    std::vector<GR_BezierPath2d::Point> points;
    std::vector<std::uint16_t> vertices;
    const GR_Point2d corners[] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (GR_Point2d const& c : corners) {
        // The index is taken before the point is added, when the size equals the position the
        // point is about to get.
        vertices.push_back(std::uint16_t(points.size()));
        points.emplace_back(c);
    }
    GR_BezierPath2d path;
    path.SetChecked(points, vertices, 0);
    return path;
}

// Writes the drawing into memory so that two states can be compared byte for byte, which is how
// the tests show that an undo restores the drawing exactly or that nothing was written.
std::string CutterBytes(GR_VectorDrawingObj const& drawing)
{
    DB_MemFile file;
    // The flag opens the store for writing; the clipboard tests pass false to read one back.
    CPersistentStore store(&file, true);
    const_cast<GR_VectorDrawingObj&>(drawing).Store(store);
    return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
}

// The rig with the real scissor on a 512 x 512 view, drawing y up: device
// (x, y) is drawing (x, 512 - y).
struct CutterTest : ::testing::Test
{
    void SetUp() override
    {
        // The scissor is added to the list before Build(), so that the manager has the real tool
        // and the cast below succeeds.
        rig.frameworkTools.insert(M::eScissorTool);
        rig.Build();
        CGraphicOps& ops = rig.view.ops;
        ops.SetWindowCoord(UT_Rect(0, 0, 512, 512));
        VS_Matrix projection;
        projection.OrthoMatrix(0, 512, 512, 0, -1000, 1000);
        ops.SetProjectionMatrix(projection);
        ops.SetViewMatrix(VS_Matrix());
        // A new drawing in an empty cell.
        rig.SelectLevel("Ink", 5);
        bool existed = true;
        // The drawing is created here, and the context, drawing and access pointers are fetched
        // afterwards so that they refer to it. The scissor is selected last, with the drawing
        // already in place.
        rig.Manager().LoadDrawingObj(&existed);
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        // A fatal failure in SetUp() makes the framework skip the test body, so the tests can use
        // these pointers without checking them again.
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        access = context->GetCurrentDrawingAccess();
        rig.Manager().SelectTool(M::eScissorTool);
        tool = dynamic_cast<DT_CutterTool*>(rig.Manager().GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    // Adds the layer through the drawing access and not through the tool, which lets a test change
    // the drawing behind the cutter's back.
    GR_Layer* AddSquare(double x, double y, double size)
    {
        std::vector<GR_StrokeData*> strokes{CutterFilledSquare(x, y, size)};
        return access->CreateLayerAbove(strokes, GR_Layer::LayerType(2), nullptr);
    }
    // A rubber band between two device points.
    void Band(int x0, int y0, int x1, int y1)
    {
        // Coordinates are device pixels, so y counts down: a band from y 522 to 402 covers drawing
        // y from -10 to 110.
        rig.Down(x0, y0);
        rig.Move({{(x0 + x1) / 2, (y0 + y1) / 2}});
        rig.Move({{x1, y1}});
        rig.Up(x1, y1);
    }

    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    GR_DrawingAccess* access = nullptr;
    DT_CutterTool* tool = nullptr;
};
} // namespace cutter_tests
using namespace cutter_tests;

TEST(DT_CutterToolCut, the_inside_of_the_outline_goes_to_a_layer_above_with_its_fill_and_the_edge_is_in_both)
{
    drawing_test::OneLayer one;
    // The test keeps ownership of the stroke data and frees it at the end of the scope.
    std::unique_ptr<GR_StrokeData> square(CutterFilledSquare(0, 0, 100));
    ASSERT_TRUE(one.layer->Insert(*square));
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(&one.drawing);
    GR_StrokeData outline;
    // The outline covers the right half and overshoots the square on its other three sides, so x =
    // 50 is the one line where it cuts.
    outline.GetPath() = CutterRectangle(50, -10, 150, 110);
    outline.SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(1), CM_ColorId_t(0), 1.0f, true));
    // The cut takes three steps: the outline becomes a cutting layer, the split uses that layer to
    // divide the drawing, and the caller erases it. Without the erase, the cutting layer would
    // still be among the layers counted below.
    GR_Layer* cutting = DT_CutterTool::CutLayersWithStroke(access, outline);
    ASSERT_NE(cutting, nullptr);
    DT_CutterTool::SplitDrawingIn2WithCuttingLayer(access, *cutting);
    access.Erase(cutting);

    ASSERT_EQ(one.drawing.GetLayerCount(), 2u);
    GR_Layer* outside = one.drawing.GetLayerAt(0u);
    GR_Layer* inside = one.drawing.GetLayerAt(1u);
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(CutterZoneColour(*outside, GR_Point2d(25, 50)), 5) << "the outside keeps its fill";
    EXPECT_EQ(CutterZoneColour(*outside, GR_Point2d(75, 50)), -1);
    EXPECT_EQ(CutterZoneColour(*inside, GR_Point2d(75, 50)), 5) << "the inside moved up with its fill";
    EXPECT_EQ(CutterZoneColour(*inside, GR_Point2d(25, 50)), -1);
    // The cut line is needed in both layers, because a half without it would be open on that side
    // and could not bound its fill.
    EXPECT_TRUE(CutterHasVerticalEdge(*outside, 50, 0, 100));
    EXPECT_TRUE(CutterHasVerticalEdge(*inside, 50, 0, 100));
    // The access lets go of the drawing, which is a local, before either is destroyed.
    access.SetCurrentDrawing(nullptr);
}

TEST_F(CutterTest, its_features_are_delete_clipboard_selection_and_page_drawings)
{
    // 0x4d is 64 + 8 + 4 + 1, the four supported bits together; the loop after this one covers the
    // remaining bits 2, 16 and 32.
    for (int features : {0, 1, 4, 8, 64, 0x4d})
        EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::Feature(features))) << features;
    for (int features : {2, 16, 32})
        EXPECT_FALSE(tool->IsSupportingFeature(CDrawTool::Feature(features))) << features;
    EXPECT_EQ(rig.Manager().GetToolOfContext(1, M::eScissorTool), tool);
}

TEST_F(CutterTest, a_band_over_empty_canvas_cuts_nothing_and_adds_no_step)
{
    AddSquare(0, 0, 100);
    // Counted after the square is added, so a step made by adding it is not put down to the band.
    const std::size_t entries = Undo().GetUndoCount();
    Band(300, 50, 400, 100);
    EXPECT_FALSE(tool->SelectionExist());
    // The state is 0 without a selection and 4 once pieces have been cut, as the tests below show.
    EXPECT_EQ(tool->GetPerspectiveState(), 0);
    EXPECT_EQ(Undo().GetUndoCount(), entries);
}

TEST_F(CutterTest, a_band_cuts_the_square_and_a_drag_moves_the_pieces_as_one_step_that_undoes_exactly)
{
    AddSquare(0, 0, 100);
    const std::string before = CutterBytes(*drawing);
    const std::size_t entries = Undo().GetUndoCount();
    // Drawing (50, -10) to (150, 110).
    Band(50, 522, 150, 402);
    ASSERT_TRUE(tool->SelectionExist());
    EXPECT_EQ(tool->GetPerspectiveState(), 4);
    // Until the pieces are moved, the cut exists just in the tool. The drawing's stored form and
    // its undo list stay as they were.
    EXPECT_EQ(Undo().GetUndoCount(), entries) << "the cut alone writes nothing";
    EXPECT_EQ(CutterBytes(*drawing), before);
    const GR_Box2d box = tool->GetSelectionBoundingBox();
    EXPECT_NEAR(box.m_min.x, 50, 0.5) << "the pieces start at the cut";

    // A press on the piece without a move commits nothing.
    rig.Down(75, 462);
    rig.Up(75, 462);
    EXPECT_EQ(Undo().GetUndoCount(), entries);

    // Dragged 40 right.
    rig.Down(75, 462);
    rig.Move({{85, 462}});
    rig.Move({{115, 462}});
    rig.Up(115, 462);
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Cutter Tool"));
    const std::string after = CutterBytes(*drawing);
    EXPECT_NE(after, before);
    EXPECT_TRUE(tool->IsBoxValid()) << "a pure translation keeps the box";
    // The piece started at x = 50 and moved by 115 - 75 = 40, so its box now starts at 90.
    EXPECT_NEAR(tool->GetSelectionBoundingBox().m_min.x, 90, 0.5);
    bool moved = false;
    // The moved piece spans x from 90 to 140. The point at 130 lies in that span but outside the
    // original square, so a fill found there can only have come with the piece.
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        moved = moved || CutterZoneColour(*node->GetLayer(), GR_Point2d(130, 50)) == 5;
    EXPECT_TRUE(moved) << "the fill went with the piece";

    // Taken before the undo, so that the redone drawing can be compared in canonical form as well
    // as by its bytes.
    const std::string canonical = DrawingTests::Canonical(*drawing);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(CutterBytes(*drawing), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(DrawingTests::Canonical(*drawing), canonical);
    EXPECT_EQ(CutterBytes(*drawing), after);
    // The zones are looked up again after the redo, which shows that the fill can be found in the
    // restored strokes and not just in those the tool moved.
    bool filled = false;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        filled = filled || CutterZoneColour(*node->GetLayer(), GR_Point2d(130, 50)) == 5;
    EXPECT_TRUE(filled);
}

TEST_F(CutterTest, deleting_the_pieces_is_one_step_and_a_drawing_changed_behind_its_back_is_not_written)
{
    AddSquare(0, 0, 100);
    Band(50, 522, 150, 402);
    ASSERT_TRUE(tool->SelectionExist());
    const std::size_t entries = Undo().GetUndoCount();
    // The label passed in is not the one recorded: the step is named after the tool, as for a
    // move.
    tool->DeleteSelection(UT_String("Delete"));
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Cutter Tool"));
    EXPECT_FALSE(tool->SelectionExist());
    bool right = false;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        right = right || CutterZoneColour(*node->GetLayer(), GR_Point2d(75, 50)) == 5;
    EXPECT_FALSE(right) << "the cut-out half is gone";

    // A cut, then an edit that is not the tool's: the nudge lets go.
    Band(0, 522, 40, 402);
    ASSERT_TRUE(tool->SelectionExist());
    AddSquare(300, 300, 20);
    // The snapshot includes the added square, so the comparison shows that the nudge neither
    // writes its pieces nor removes the other edit.
    const std::string changed = CutterBytes(*drawing);
    const std::size_t now = Undo().GetUndoCount();
    // The pieces were cut from a drawing that has changed since, and writing them would overwrite
    // the new square. The tool gives up its selection and adds no undo step.
    tool->ModifySelectionPermenantly(GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 0)), true);
    EXPECT_EQ(CutterBytes(*drawing), changed);
    EXPECT_EQ(Undo().GetUndoCount(), now);
    EXPECT_FALSE(tool->SelectionExist());
}

TEST_F(CutterTest, select_all_cuts_the_whole_drawing)
{
    // Success does not mean that something is selected: on an empty drawing the call returns true
    // and leaves no selection, so callers have to ask SelectionExist().
    EXPECT_TRUE(tool->SelectAll()) << "an empty drawing";
    EXPECT_FALSE(tool->SelectionExist());
    AddSquare(0, 0, 100);
    ASSERT_TRUE(tool->SelectAll());
    EXPECT_TRUE(tool->SelectionExist());
    EXPECT_EQ(tool->GetPerspectiveState(), 4);
}

// Confirms what the other tests build on: the square has its fill inside and none outside. If the
// fill were on the wrong side, their colour checks would prove nothing.
TEST(DT_CutterToolCut, the_fixture_square_is_filled_inside_only)
{
    drawing_test::OneLayer one;
    std::unique_ptr<GR_StrokeData> square(CutterFilledSquare(0, 0, 100));
    ASSERT_TRUE(one.layer->Insert(*square));
    EXPECT_EQ(CutterZoneColour(*one.layer, GR_Point2d(50, 50)), 5);
    EXPECT_EQ(CutterZoneColour(*one.layer, GR_Point2d(150, 50)), -1);
}

namespace cutter_tests {
struct CutterClipboardTest : CutterTest
{
    void SetUp() override
    {
        // The list is replaced before the base SetUp() runs, because that is where the rig is
        // built from it.
        rig.frameworkTools = {M::eScissorTool, M::eSelectTool};
        CutterTest::SetUp();
    }
    // The layers holding a filled zone at a point.
    int FilledAt(double x, double y)
    {
        int n = 0;
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            n += CutterZoneColour(*node->GetLayer(), GR_Point2d(x, y)) == 5 ? 1 : 0;
        return n;
    }
};
} // namespace cutter_tests

TEST_F(CutterClipboardTest, the_cut_pieces_copied_paste_in_the_select_tool_and_its_record_pastes_in_the_cutter)
{
    AddSquare(0, 0, 100);
    Band(50, 522, 150, 402);
    ASSERT_TRUE(tool->SelectionExist());
    const unsigned layers = drawing->GetLayerCount();
    rig.Manager().copy();
    EXPECT_EQ(drawing->GetLayerCount(), layers) << "copying changes nothing";

    rig.Manager().SelectTool(M::eSelectTool);
    // Counted after the change of tool, so that a step written by the change itself would not be
    // taken for the paste.
    const std::size_t entries = Undo().GetUndoCount();
    rig.Manager().paste();
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("P&aste"));
    EXPECT_GT(drawing->GetLayerCount(), layers);
    ASSERT_TRUE(rig.Manager().GetDrawingTool()->SelectionExist()) << "the pasted piece is selected";
    // Only the piece travelled: the left half was not pasted again.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), layers);

    // The select tool's record in the cutter: the pieces are a cut, ready
    // to move.
    rig.Manager().GetDrawingTool()->SelectAll();
    rig.Manager().copy();
    rig.Manager().SelectTool(M::eScissorTool);
    const std::size_t before = Undo().GetUndoCount();
    rig.Manager().paste();
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_TRUE(tool->SelectionExist());
    // The pasted pieces are in the same state as after a band, so they can be dragged at once.
    EXPECT_EQ(tool->GetPerspectiveState(), 4);
    EXPECT_GE(FilledAt(25, 50), 1);
}

TEST_F(CutterClipboardTest, a_record_of_another_tool_is_refused_and_the_stored_cut_comes_back_with_its_pivot)
{
    AddSquare(0, 0, 100);
    DB_MemFile other;
    {
        CPersistentStore store(&other, true);
        // A record starts with an id and the name of the tool that wrote it. The cutter does not
        // accept this name and returns false.
        store << UT_Id() << UT_String("DT_OtherTool");
    }
    // The writing store is closed by its scope, and the file is then rewound so that reading
    // starts at the beginning.
    other.Reset();
    {
        CPersistentStore store(&other, false);
        EXPECT_FALSE(tool->AddFromStore(store));
    }

    Band(50, 522, 150, 402);
    ASSERT_TRUE(tool->SelectionExist());
    // Both values are exact in binary, so they can be compared with EXPECT_EQ after the round
    // trip.
    tool->GetObjectManipulator().SetPivotOffset(GR_Vector2d(1.25, -3.5));
    DB_MemFile stored;
    {
        CPersistentStore store(&stored, true);
        tool->StoreSelection(store);
    }
    // Clears the tool first, so that the selection and the pivot found afterwards can only come
    // from the record.
    tool->ResetTool();
    ASSERT_FALSE(tool->SelectionExist());
    stored.Reset();
    {
        CPersistentStore store(&stored, false);
        tool->RestoreSelection(store);
    }
    EXPECT_TRUE(tool->SelectionExist()) << "the cut is made again from the outline";
    EXPECT_EQ(tool->GetPerspectiveState(), 4);
    EXPECT_EQ(tool->GetObjectManipulator().GetPivotOffset().x, 1.25);
    EXPECT_EQ(tool->GetObjectManipulator().GetPivotOffset().y, -3.5);
}
