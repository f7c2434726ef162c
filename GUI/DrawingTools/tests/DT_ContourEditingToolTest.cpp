/*
 * Tests a contour editing tool by driving it with synthetic pointer and key input, then checking
 * the drawing, the tool's anchor table, the undo stack and the cursor. A fixture selects the tool
 * and starts from an emptied drawing; each test adds strokes in model coordinates, and its
 * gestures go through device points to the tool manager. The anchor table, keyed by joint
 * position, is the state shared by selecting, dragging, erasing, storing and drawing. Edits reach
 * the strokes on release or on a command, so results are read back from the drawing. A second
 * fixture puts a recording canvas behind the renderer to count what the tool draws.
 */
#include "GUI/DrawingTools/DT_ContourEditingTool.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Picking.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Drawing/GR_AnchorData.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace contour_editor_tests {

using Tool = DT_ContourEditingTool;

// Handle length of a quarter-circle cubic as a fraction of the radius. At radius 20 the handles
// are about 11.05 long.
constexpr double kKappa = 0.5522847498;
// Stroke points are stored as floats.
constexpr double kFloat = 1e-3;

// Joins each point to the one before it, so n points give n - 1 segments. Nothing is closed
// implicitly: a closed shape has to repeat its first point at the end. Starting at index 1 keeps
// an empty or single-point list from reading outside the vector.
GR_StrokeData Straight(std::vector<GR_Point2d> const& points, GR_LineStyle::LineType type = GR_LineStyle::eHairline)
{
    GR_StrokeData d;
    for (std::size_t i = 1; i < points.size(); ++i)
        d.Append(GR_Segment2d(points[i - 1], points[i]));
    d.SetLineStyle(GR_LineStyle(type, CM_ColorId_t(7), 1.0f, true));
    return d;
}

// A closed square of four straight segments, centred on c.
GR_StrokeData Square(GR_Point2d c, double half)
{
    // The fifth point is computed by the same expression as the first, so both ends are equal to
    // the last bit. Joints are matched by exact coordinates, which makes this a loop with four
    // joints instead of five.
    return Straight({{c.x - half, c.y - half},
                     {c.x + half, c.y - half},
                     {c.x + half, c.y + half},
                     {c.x - half, c.y + half},
                     {c.x - half, c.y - half}});
}

// A closed circle of four cubic segments, starting on the right.
GR_StrokeData Circle(GR_Point2d c, double r)
{
    GR_StrokeData d;
    const double k = kKappa * r;
    const GR_Point2d p[] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    // t[i] is the direction of travel at p[i]. Each segment leaves along its own tangent and
    // arrives against the next one, which makes every joint smooth. For centre (0, 0) and r = 20
    // the first segment is (20, 0), (20, 11.05), (11.05, 20), (0, 20); index (i + 1) % 4 brings
    // the last one back to p[0].
    const GR_Vector2d t[] = {{0, k}, {-k, 0}, {0, -k}, {k, 0}};
    for (int i = 0; i < 4; ++i) {
        GR_Bezier2d b;
        b.m_degree = 3;
        b.m_points[0] = p[i];
        b.m_points[1] = p[i] + t[i];
        b.m_points[2] = p[(i + 1) % 4] - t[(i + 1) % 4];
        b.m_points[3] = p[(i + 1) % 4];
        // The control points are written directly into the curve, so this call has to follow the
        // last write and precede the append.
        b.Invalidate();
        d.Append(b);
    }
    d.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(7), 1.0f, true));
    return d;
}

// Common ground for the gesture tests. Its helpers take model coordinates, and the ones that send
// input convert them to device points first.
struct ContourEditorTest : drawing_tools_tests::DrawingToolsTest
{
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        Select(DT_DrawingToolManager::eContourEditorTool);
        tool = dynamic_cast<Tool*>(rig.Manager().GetDrawingTool());
        // A fatal failure here returns from SetUp, and the framework then does not run the test
        // body, so tests can use the tool pointer unchecked.
        ASSERT_NE(tool, nullptr);
        // The rig's drawing starts with artwork of its own.
        bool existed = false;
        rig.Manager().LoadDrawingObj(&existed);
        Access().Clear();
        // Comes after the clearing, so that the first undo step a test sees is its own edit.
        Undo().ClearAll();
    }
    // Releases modifier keys a test leaves held; the cursor test, for one, ends with the option
    // key down.
    void TearDown() override { rig.Hold(0); }
    GR_DrawingAccess& Access()
    {
        // The cast is to a reference, so a context of another kind throws std::bad_cast instead of
        // yielding null. SetUp loads a drawing before its first call to this.
        return *dynamic_cast<DT_VectorToolContext&>(*rig.Manager().GetCurrentContext()).GetCurrentDrawingAccess();
    }
    GR_Layer* AddLayer(std::vector<GR_StrokeData> const& strokes)
    {
        bool existed = false;
        rig.Manager().LoadDrawingObj(&existed);
        std::vector<GR_StrokeData*> data;
        // The layer is built from heap copies, which are handed over and not deleted here. The
        // caller keeps its own strokes and may pass temporaries.
        for (auto const& s : strokes)
            data.push_back(new GR_StrokeData(s));
        return Access().CreateLayerAbove(data, GR_Layer::LayerType(2), nullptr);
    }
    // Where a point lands after passing through the device pixels.
    GR_Point2d Q(GR_Point2d const& p)
    {
        // The tool learns pointer positions from device points, so what it computes derives from
        // Q(p), not from p. Expected values that depend on the pointer must use Q; expected values
        // that depend on stored anchors use the exact coordinates.
        GR_Point2d m;
        Ops().DeviceToModel(Dev(p), m);
        return m;
    }
    UT_Point Dev(GR_Point2d const& p)
    {
        UT_Point d;
        Ops().ModelToDevice(p, d);
        return d;
    }
    void Down(GR_Point2d const& p, int modifiers = 0)
    {
        // The modifiers travel in the message flags. They are separate from the keyboard state set
        // by rig.Hold, and the tests use one, the other or both, so changing a gesture means
        // looking at both.
        const UT_Point d = Dev(p);
        float pressure = 1.0f;
        rig.Manager().HandleToolMessage(DT_ToolManager::eLButtonDown, PL_Keyboard::Flags(int(Qt::LeftButton) | modifiers),
                                        &d, &pressure, 1, rig.view.GetWindow());
    }
    void MoveTo(GR_Point2d const& p, int modifiers = 0)
    {
        const UT_Point d = Dev(p);
        float pressure = 1.0f;
        rig.Manager().HandleToolMessage(DT_ToolManager::eMouseMove, PL_Keyboard::Flags(int(Qt::LeftButton) | modifiers),
                                        &d, &pressure, 1, rig.view.GetWindow());
    }
    void Up(GR_Point2d const& p, int modifiers = 0)
    {
        const UT_Point d = Dev(p);
        // At the release the left button is already up, so its flag is absent, and no pressure is
        // passed.
        rig.Manager().HandleToolMessage(DT_ToolManager::eLButtonUp, PL_Keyboard::Flags(modifiers), &d, nullptr, 1,
                                        rig.view.GetWindow());
    }
    void Click(GR_Point2d const& p, int modifiers = 0)
    {
        Down(p, modifiers);
        Up(p, modifiers);
    }
    void DragTo(GR_Point2d const& from, GR_Point2d const& to, int modifiers = 0)
    {
        // Four evenly spaced moves make the tool see a real drag and not one jump. From (20, 20)
        // to (30.3, 25.1) the first lands at (22.575, 21.275) and the fourth at the target, so the
        // release itself adds no further movement.
        Down(from, modifiers);
        for (int i = 1; i <= 4; ++i)
            MoveTo(GR_Point2d(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4), modifiers);
        Up(to, modifiers);
    }
    // Every stroke of the drawing as its points, bottom layer first.
    std::vector<std::vector<GR_Point2d>> Strokes()
    {
        // The points are copied, so a result taken before an edit can be compared with one taken
        // after it.
        std::vector<std::vector<GR_Point2d>> out;
        for (GR_LayerNode* n = Drawing()->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            for (GR_VectorStroke* s : n->GetLayer()->GetStrokes()) {
                std::vector<GR_Point2d> points;
                for (std::size_t i = 0; i < s->GetPath().GetPointCount(); ++i)
                    points.push_back(s->GetPath().GetPoint(i));
                out.push_back(points);
            }
        return out;
    }
    std::vector<GR_VectorStroke*> AllStrokes()
    {
        // These are the drawing's own strokes, not copies. Fetch them again after an edit, since
        // an edit may replace a stroke.
        std::vector<GR_VectorStroke*> out;
        for (GR_LayerNode* n = Drawing()->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            for (GR_VectorStroke* s : n->GetLayer()->GetStrokes())
                out.push_back(s);
        return out;
    }
    std::string Bytes()
    {
        // Serialises the whole drawing, which lets the undo test compare complete states instead
        // of selected points. The inner scope ends the store before the buffer is read.
        DB_MemFile file;
        {
            CPersistentStore store(&file, true);
            Drawing()->Store(store);
        }
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
    // Multiples of 1/1024 have an exact binary form, so a value on the grid comes back from Grid
    // unchanged and == is the right comparison.
    static bool OnGrid(double v) { return Tool::Grid(v) == v; }
    // Number of segment ends meeting at a joint, or 0 if the table has no record at exactly this
    // position.
    std::size_t Ends(GR_Point2d const& key)
    {
        auto it = tool->GetAnchorTable().find(key);
        return it == tool->GetAnchorTable().end() ? 0 : it->second.m_ends.size();
    }

    // Belongs to the tool manager; the fixture only borrows it.
    Tool* tool = nullptr;
};

} // namespace contour_editor_tests
using namespace contour_editor_tests;

TEST(ContourEditorGrid, rounds_to_the_1024th_with_halves_up_and_items_keep_the_first)
{
    // Rounding is floor(v * 1024 + 0.5) / 1024. For -0.5/1024 the floor is taken of 0, giving 0;
    // for 0.5/1024 it is taken of 1, giving one grid step. 0.3 becomes 307.2 + 0.5, floored to
    // 307, so 307/1024.
    EXPECT_EQ(Tool::Grid(-0.5 / 1024), 0.0);
    EXPECT_EQ(Tool::Grid(0.5 / 1024), 1.0 / 1024);
    EXPECT_EQ(Tool::Grid(0.3), std::floor(0.3 * 1024 + 0.5) / 1024);
    std::set<Tool::SelectionItem> items;
    items.insert({1.0, 2.0, true});
    items.insert({1.0, 2.0, false});
    // The ordering of items ignores the selected flag, so the second insert counts as a duplicate
    // and std::set keeps the item it already has.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items.begin()->selected);
}

TEST_F(ContourEditorTest, is_the_tool_of_id_3_with_delete_smooth_and_selection_features)
{
    EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::Feature(0x0B)));
    EXPECT_TRUE(tool->IsSupportingFeature(CDrawTool::eSmoothSelection));
    EXPECT_FALSE(tool->IsSupportingFeature(CDrawTool::eClipboard));
    EXPECT_FALSE(tool->IsSupportingFeature(CDrawTool::ePageObjects));
    // The lookup is per context: context 2 answers null for the same tool id.
    EXPECT_EQ(rig.Manager().GetToolOfContext(2, DT_DrawingToolManager::eContourEditorTool), nullptr);
}

TEST_F(ContourEditorTest, an_empty_drawing_selects_nothing_and_stores_a_count_of_zero)
{
    bool existed = false;
    rig.Manager().LoadDrawingObj(&existed);
    EXPECT_FALSE(tool->SelectAll());
    EXPECT_FALSE(tool->SelectionExist());
    DB_MemFile file;
    {
        CPersistentStore store(&file, true);
        EXPECT_FALSE(tool->StoreSelection(store));
    }
    // StoreSelection reports false for an empty selection but still writes its four-byte count.
    ASSERT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(file.GetBuffer()), 4), std::string(4, '\0'));
}

TEST_F(ContourEditorTest, the_anchor_table_has_one_record_per_joint)
{
    // Records are counted by distinct position and m_ends by segment ends. The square has 8 ends
    // on 4 corners, hence 2 each. The open stroke has 6 ends on 4 points, hence 1 at the two free
    // ends and 2 at the inner joints.
    struct Case
    {
        const char* name;
        std::vector<GR_StrokeData> strokes;
        std::size_t records;
        std::vector<std::pair<GR_Point2d, std::size_t>> ends;
    };
    const std::vector<Case> cases = {
        {"closed square of four segments", {Square({0, 0}, 20)}, 4, {{{-20, -20}, 2}, {{20, 20}, 2}}},
        {"open stroke of three segments",
         {Straight({{-30, 0}, {-10, 10}, {10, 0}, {30, 10}})},
         4,
         {{{-30, 0}, 1}, {{-10, 10}, 2}, {{30, 10}, 1}}},
    };
    for (Case const& c : cases) {
        // Each case starts from a cleared drawing and an emptied selection. Otherwise records of
        // the previous case could add to the counts.
        rig.Manager().LoadDrawingObj(nullptr);
        Access().Clear();
        tool->SetEmptySelection();
        AddLayer(c.strokes);
        EXPECT_TRUE(tool->SelectAll()) << c.name;
        EXPECT_EQ(tool->GetAnchorTable().size(), c.records) << c.name;
        for (auto const& [at, count] : c.ends)
            EXPECT_EQ(Ends(at), count) << c.name << " at " << at.x << "," << at.y;
        EXPECT_EQ(tool->GetSelectedAnchors().size(), c.records) << c.name;
    }
}

TEST_F(ContourEditorTest, two_components_of_different_layers_with_a_common_joint_share_one_record)
{
    AddLayer({Straight({{-30, 0}, {0, 0}})});
    AddLayer({Straight({{0, 0}, {30, 10}})});
    ASSERT_TRUE(tool->SelectAll());
    // The key is the position alone, not the layer or component. Two segments have four ends; the
    // two at (0, 0) fall together, which leaves three records.
    EXPECT_EQ(tool->GetSelectedComponents().size(), 2u);
    EXPECT_EQ(tool->GetAnchorTable().size(), 3u);
    EXPECT_EQ(Ends({0, 0}), 2u);
}

TEST_F(ContourEditorTest, selecting_an_anchor_shows_the_handles_at_both_ends_of_its_segments)
{
    AddLayer({Straight({{-30, 0}, {-10, 10}, {10, 0}, {30, 10}})});
    tool->SelectAll();
    tool->SetEmptySelection();
    // A single click on a joint of an unselected component selects the component and that anchor
    // together.
    Click({-10, 10});
    auto& table = tool->GetAnchorTable();
    ASSERT_EQ(table.size(), 4u);
    // Counts the ends at a joint whose handle is switched on, which is the first value of the pair
    // stored for each end.
    auto shown = [&](GR_Point2d const& at) {
        int n = 0;
        for (auto const& e : table.at(at).m_ends)
            n += e.second.first ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(table.at({-10, 10}).m_selected);
    EXPECT_EQ(shown({-10, 10}), 2);
    EXPECT_EQ(shown({-30, 0}), 1) << "far end of the first segment";
    // The joint at (10, 0) has two ends, but only the one on the segment shared with the selected
    // anchor is switched on. The end belonging to the third segment stays off.
    EXPECT_EQ(shown({10, 0}), 1) << "far end of the second segment only";
    EXPECT_EQ(shown({30, 10}), 0);
    auto it = table.find({-10, 10});
    tool->SetSelectionStatusOfAnchor(it, false);
    // Deselecting has to undo the far ends as well, not just the flags at the anchor itself.
    EXPECT_EQ(shown({-30, 0}), 0);
    EXPECT_EQ(shown({10, 0}), 0);
}

TEST_F(ContourEditorTest, replacing_with_a_selected_component_keeps_its_flags_and_removing_drops_shared_anchors)
{
    GR_Layer* a = AddLayer({Straight({{-30, 0}, {0, 0}})});
    GR_Layer* b = AddLayer({Straight({{0, 0}, {30, 10}})});
    ASSERT_TRUE(tool->SelectAll());
    GR_Contour* ca = a->FindComponent(*a->GetStrokes().begin());
    GR_Contour* cb = b->FindComponent(*b->GetStrokes().begin());
    // (5, 5) is a marker that no real geometry here would produce. If it is still there after the
    // next call, the record was carried over and not built anew from the stroke.
    tool->GetAnchorTable().at({-30, 0}).m_ends.begin()->second.second = GR_Point2d(5, 5);
    // With true the component replaces the selection, with false further down it is added.
    // Replacing leaves the two joints of the first line, (-30, 0) and (0, 0).
    tool->AddSelectedComponent(a, ca, true);
    EXPECT_EQ(tool->GetSelectedComponents().size(), 1u);
    ASSERT_EQ(tool->GetAnchorTable().size(), 2u);
    EXPECT_TRUE(tool->GetAnchorTable().at({-30, 0}).m_selected);
    EXPECT_EQ(tool->GetAnchorTable().at({-30, 0}).m_ends.begin()->second.second.x, 5.0);
    tool->AddSelectedComponent(b, cb, false);
    EXPECT_EQ(tool->GetAnchorTable().size(), 3u);
    // The table goes from three records to one. Both joints of the second line go, including (0,
    // 0), although the first line still ends there; only (-30, 0) remains.
    tool->RemoveSelectedComponent(b, cb);
    EXPECT_EQ(tool->GetAnchorTable().size(), 1u) << "the shared joint went with the removed component";
}

TEST_F(ContourEditorTest, the_stream_round_trips_and_restores_the_selected_anchors)
{
    AddLayer({Square({0, 0}, 20)});
    Click({20, 20});
    ASSERT_EQ(tool->GetSelectedAnchors().size(), 1u);
    DB_MemFile file;
    {
        CPersistentStore store(&file, true);
        ASSERT_TRUE(tool->StoreSelection(store));
    }
    const std::string first(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    // A four-byte count followed by 17 bytes for each of the four anchors, 72 in total. Unselected
    // anchors are stored too, which is how a restore can bring back the component with just one
    // corner selected.
    EXPECT_EQ(first.size(), 4u + 4u * 17u);
    tool->SetEmptySelection();
    // The stream is read from its start again. The bytes to compare with were copied out
    // beforehand, and the writing store has already been destroyed.
    file.Reset();
    {
        CPersistentStore store(&file, true);
        ASSERT_TRUE(tool->RestoreSelection(store));
    }
    EXPECT_EQ(tool->GetAnchorTable().size(), 4u);
    ASSERT_EQ(tool->GetSelectedAnchors().size(), 1u);
    EXPECT_EQ(tool->GetSelectedAnchors().begin()->x, 20.0);
    DB_MemFile again;
    {
        CPersistentStore store(&again, true);
        tool->StoreSelection(store);
    }
    // Equal bytes show that the order of the items and their flags survive the round trip, not
    // merely the number of anchors.
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(again.GetBuffer()), again.GetLength()), first);
}

TEST_F(ContourEditorTest, a_click_picks_an_invisible_line_of_type_2)
{
    auto line = Straight({{-30, 0}, {30, 0}}, GR_LineStyle::eColored);
    AddLayer({line});
    // Picking does not depend on the hairline style: the midpoint of this line answers, and its
    // two end points become the records.
    Click({0, 0});
    EXPECT_EQ(tool->GetSelectedComponents().size(), 1u);
    EXPECT_EQ(tool->GetAnchorTable().size(), 2u);
}

TEST_F(ContourEditorTest, the_gestures)
{
    // One sequence on one square: each step relies on the selection left by the step before, so
    // the order matters.
    AddLayer({Square({0, 0}, 20)});
    // A click into nothing drops everything.
    Click({20, 0});
    EXPECT_EQ(tool->GetAnchorTable().size(), 4u) << "a click on a component selects it";
    Click({80, 80});
    EXPECT_TRUE(tool->GetAnchorTable().empty()) << "a click on empty space drops the selection";
    // An option-click on a component that is not selected only selects it.
    Click({20, 0}, int(Qt::AltModifier));
    EXPECT_EQ(tool->GetAnchorTable().size(), 4u);
    EXPECT_EQ(AllStrokes().front()->GetPath().GetSegmentCount(), 4u) << "no anchor added";
    // Within two pixels it is still a click: nothing moves.
    const auto before = Strokes();
    // The half-unit move stays below the drag threshold, so the release selects the corner and
    // leaves the geometry alone.
    Down({20, 20});
    MoveTo({20.5, 20.5});
    Up({20.5, 20.5});
    EXPECT_EQ(Strokes(), before);
    EXPECT_EQ(tool->GetSelectedAnchors().size(), 1u);
    // A shift-drag on empty space sets the pivot and still selects.
    tool->SetEmptySelection();
    // The band spans x from -40 to -10 and y from -40 to 40, which takes in (-20, -20) and (-20,
    // 20) but not the corners at x = 20. The pivot is where the press happened, hence the
    // comparison with Q of the start point.
    DragTo({-40, -40}, {-10, 40}, int(Qt::ShiftModifier));
    EXPECT_EQ(tool->GetPivot(), Q({-40, -40}));
    EXPECT_EQ(tool->GetSelectedAnchors().size(), 2u) << "the two left corners are inside the band";
    // Escape during a drag commits nothing.
    Down({20, 20});
    MoveTo({30, 30});
    EXPECT_TRUE(rig.Key(Qt::Key_Escape));
    // The release still arrives after Escape and must find no drag to commit. Escape also drops
    // the selection.
    Up({30, 30});
    EXPECT_EQ(Strokes(), before);
    EXPECT_TRUE(tool->GetAnchorTable().empty());
}

TEST_F(ContourEditorTest, dragging_one_anchor_between_straight_segments_moves_it_alone_in_one_undo_step)
{
    AddLayer({Square({0, 0}, 20)});
    const std::string original = Bytes();
    Click({20, 0});
    DragTo({20, 20}, {30.3, 25.1});
    auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    std::vector<GR_Point2d> points = strokes[0];
    // The drag is the difference of two pixel-rounded positions, added to the exact anchor and
    // then rounded to the grid. Comparing with the rounded target alone would miss the offset
    // between the anchor and its pixel.
    const GR_Vector2d by = Q({30.3, 25.1}) - Q({20, 20});
    const GR_Point2d moved(Tool::Grid(20 + by.x), Tool::Grid(20 + by.y));
    int found = 0;
    for (GR_Point2d const& p : points) {
        if (p == moved)
            ++found;
        EXPECT_TRUE(p == moved || std::abs(std::abs(p.x) - 20) < 1e-12) << p.x << "," << p.y;
    }
    // The path starts and ends at (-20, -20), so the dragged corner is an inner joint and is
    // listed once.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Contour Editing"));
    EXPECT_TRUE(tool->GetSelectedAnchors().empty()) << "an unselected anchor dragged stays unselected";
    EXPECT_EQ(tool->GetSelectedComponents().size(), 1u);
    const std::string edited = Bytes();
    // A single undo has to bring back every byte, which proves that the drag was recorded as one
    // step; redo must then reproduce the edit exactly.
    Undo().Undo();
    EXPECT_EQ(Bytes(), original);
    Undo().Redo();
    EXPECT_EQ(Bytes(), edited);
}

TEST_F(ContourEditorTest, shift_rotates_the_dragged_anchors_about_the_pivot_and_option_then_scales_from_there)
{
    // The pointer as it is, not snapped onto the strokes.
    rig.Manager().GetCurrentContext()->GetSettings().m_snapToContour = false;
    AddLayer({Square({0, 0}, 20)});
    // The centre of the square is empty space, so this shift-click places the pivot there. The
    // next click, on an edge, selects the square without selecting an anchor.
    Click({0, 0}, int(Qt::ShiftModifier));
    const GR_Point2d pivot = Q({0, 0});
    ASSERT_EQ(tool->GetPivot(), pivot);
    Click({20, 0});
    ASSERT_EQ(tool->GetAnchorTable().size(), 4u);
    const double a45 = std::atan(1.0);
    // A point 40 units from the pivot at 135 degrees.
    const GR_Point2d turned(pivot.x + 40 * std::cos(3 * a45), pivot.y + 40 * std::sin(3 * a45));
    Down({20, 20});
    MoveTo({15, 25}, int(Qt::ShiftModifier));
    MoveTo(turned, int(Qt::ShiftModifier));
    // The rotation reached so far stays; scaling starts from the pointer.
    MoveTo(turned, int(Qt::AltModifier));
    auto unit = [](GR_Vector2d v) { return v / v.Length(); };
    // Shift came with the first move: the rotation starts there.
    const GR_Vector2d u = unit(Q({15, 25}) - pivot), v = unit(Q(turned) - pivot);
    // The signed angle from cross and dot product. From (15, 25), at about 59 degrees, to 135
    // degrees it is about 76 degrees; an arc cosine would lose the direction.
    const double angle = std::atan2(u.x * v.y - u.y * v.x, u.Dot(v));
    // The scale factor is the pointer's distance from the pivot divided by 100, so about 0.4 at a
    // distance of 40.
    const double factor = (Q(turned) - pivot).Length() / 100.0;
    const GR_Matrix2x3 about = GR_Matrix2x3::CreateTranslate(GR_Vector2d(-pivot.x, -pivot.y));
    const GR_Matrix2x3 back = GR_Matrix2x3::CreateTranslate(GR_Vector2d(pivot.x, pivot.y));
    // The product applies from left to right: move the pivot to the origin, rotate, move back,
    // then do the same for the scaling. Rotation comes first because shift was held first. The
    // anchor, about 28.3 from the pivot, ends about 11.3 away, turned by 76 degrees.
    const GR_Matrix2x3 expected = about * GR_Matrix2x3::CreateRotate(angle) * back * about
                                  * GR_Matrix2x3::CreateScale(GR_Vector2d(factor, factor)) * back;
    const GR_Point2d want = expected.Transform(GR_Point2d(20, 20));
    const GR_Point2d got = tool->GetCurrentTransform().Transform(GR_Point2d(20, 20));
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    Up(turned, int(Qt::AltModifier));
    bool found = false;
    const auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    // The live transform is compared almost exactly, but the committed point has been rounded to
    // the grid and stored as a float, so it gets the wider tolerance.
    for (GR_Point2d const& p : strokes.front())
        if (std::abs(p.x - Tool::Grid(want.x)) < kFloat && std::abs(p.y - Tool::Grid(want.y)) < kFloat)
            found = true;
    EXPECT_TRUE(found) << "the anchor went where the two transforms take it";
}

TEST_F(ContourEditorTest, a_handle_drag_keeps_the_opposite_handle_opposite_unless_the_command_key_is_held)
{
    AddLayer({Circle({0, 0}, 20)});
    const double k = kKappa * 20;
    Click({20, 0});
    ASSERT_EQ(tool->GetSelectedAnchors().size(), 1u);
    // The handle above the right-hand anchor, dragged to the right.
    DragTo({20, k}, {26, k + 4});
    GR_VectorStroke* s = AllStrokes().front();
    GR_BezierPath2d const& path = s->GetPath();
    ASSERT_EQ(path.GetSegmentCount(), 4u);
    GR_Point2d out, in;
    // The handles are found by position, not by segment index: the segment starting at (20, 0)
    // holds the outgoing one, the segment ending there the incoming one.
    for (unsigned i = 0; i < 4; ++i) {
        GR_Bezier2d b = path.GetSegmentBezier(i);
        if (b.m_points[0] == GR_Point2d(20, 0))
            out = b.m_points[1];
        if (b.m_points[3] == GR_Point2d(20, 0))
            in = b.m_points[2];
    }
    EXPECT_NEAR(out.x, Q({26, k + 4}).x, kFloat);
    EXPECT_NEAR(out.y, Q({26, k + 4}).y, kFloat);
    const GR_Vector2d a = out - GR_Point2d(20, 0), b = in - GR_Point2d(20, 0);
    // Cross product over length is the distance of the incoming handle from the line of the
    // outgoing one, and the negative dot product puts it on the other side. The dragged handle
    // becomes about (6, 15.05) from the anchor, so the other turns to about (-4.1, -10.3), still
    // 11.05 long.
    EXPECT_NEAR(a.Cross(b) / a.Length(), 0.0, kFloat) << "opposite";
    EXPECT_LT(a.Dot(b), 0.0);
    EXPECT_NEAR(b.Length(), k, kFloat) << "at its own length";

    // With the command key the other handle stays.
    rig.Hold(int(Qt::ControlModifier));
    const GR_Point2d inBefore = in;
    Click({20, 0});
    // The drag has to start where the handle is now, so it uses the position read back and not the
    // original (20, k).
    DragTo(out, {14, k + 6});
    rig.Hold(0);
    for (unsigned i = 0; i < 4; ++i) {
        GR_Bezier2d bz = AllStrokes().front()->GetPath().GetSegmentBezier(i);
        if (bz.m_points[3] == GR_Point2d(20, 0)) {
            EXPECT_NEAR(bz.m_points[2].x, inBefore.x, 1e-9);
            EXPECT_NEAR(bz.m_points[2].y, inBefore.y, 1e-9);
        }
    }
}

TEST_F(ContourEditorTest, the_spread_gesture_places_the_handles_evenly_and_turns_straight_segments_cubic)
{
    AddLayer({Square({0, 0}, 20)});
    Click({20, 0});
    rig.Hold(int(Qt::ControlModifier));
    Down({20, 20}, int(Qt::ControlModifier));
    rig.Hold(0);
    MoveTo({25, 20});
    MoveTo({30, 20});
    Up({30, 20});
    GR_BezierPath2d const& path = AllStrokes().front()->GetPath();
    int cubic = 0;
    std::vector<GR_Point2d> handles;
    for (unsigned i = 0; i < path.GetSegmentCount(); ++i) {
        GR_Bezier2d b = path.GetSegmentBezier(i);
        if (b.m_degree == 3)
            ++cubic;
        // Indexing by m_degree finds the last point and its neighbour for straight and cubic
        // segments alike.
        if (b.m_points[0] == GR_Point2d(20, 20))
            handles.push_back(b.m_points[1]);
        if (b.m_points[b.m_degree] == GR_Point2d(20, 20))
            handles.push_back(b.m_points[b.m_degree - 1]);
    }
    // Just the two segments meeting at the dragged corner turn cubic; the other two stay straight.
    EXPECT_EQ(cubic, 2);
    ASSERT_EQ(handles.size(), 2u);
    const GR_Vector2d a = handles[0] - GR_Point2d(20, 20), b = handles[1] - GR_Point2d(20, 20);
    // The handle length is measured from the exact anchor to the pixel-rounded pointer, about 10
    // here. Dividing the dot product by r * r then gives the cosine between the handles, and -1
    // means exactly opposite.
    const double r = (Q({30, 20}) - GR_Point2d(20, 20)).Length();
    EXPECT_NEAR(a.Length(), r, kFloat);
    EXPECT_NEAR(b.Length(), r, kFloat);
    EXPECT_NEAR(a.Dot(b) / (r * r), -1.0, kFloat) << "opposite";

    // A command-click without a move collapses the handles onto the anchor.
    ASSERT_EQ(tool->GetAnchorTable().size(), 4u) << "the square stays selected";
    const auto spread = Strokes();
    rig.Hold(int(Qt::ControlModifier));
    Click({20, 20}, int(Qt::ControlModifier));
    rig.Hold(0);
    // The path is fetched again, because the edit may have replaced the stroke the earlier
    // reference points into.
    GR_BezierPath2d const& collapsed = AllStrokes().front()->GetPath();
    for (unsigned i = 0; i < collapsed.GetSegmentCount(); ++i) {
        GR_Bezier2d bz = collapsed.GetSegmentBezier(i);
        // Handles on their anchors make a straight segment.
        if (bz.m_degree == 1)
            continue;
        if (bz.m_points[0] == GR_Point2d(20, 20)) {
            EXPECT_EQ(bz.m_points[1], GR_Point2d(20, 20));
        }
        if (bz.m_points[bz.m_degree] == GR_Point2d(20, 20)) {
            EXPECT_EQ(bz.m_points[bz.m_degree - 1], GR_Point2d(20, 20));
        }
    }
    EXPECT_NE(Strokes(), spread);
}

TEST_F(ContourEditorTest, bending_moves_the_inner_controls_by_one_and_a_quarter_of_the_pointer)
{
    AddLayer({Straight({{-40, 0}, {40, 0}})});
    Click({0, 0});
    ASSERT_EQ(tool->GetSelectedComponents().size(), 1u);
    Down({0, 0});
    // The press alone decides the mode: the line was selected by the click before, so pressing on
    // it away from its anchors begins bending.
    EXPECT_TRUE(tool->IsBending());
    MoveTo({0, 4});
    MoveTo({0, 8});
    Up({0, 8});
    GR_BezierPath2d const& path = AllStrokes().front()->GetPath();
    ASSERT_EQ(path.GetSegmentCount(), 1u);
    GR_Bezier2d b = path.GetSegmentBezier(0);
    ASSERT_EQ(b.m_degree, 3u);
    // The grip lies on the line, at y = 0.
    const double d = Q({0, 8}).y;
    // With the line gripped at its middle, both inner controls move by 1.25 d. At t = 0.5 each
    // weighs 3/8, so the curve moves by 2 * 3/8 * 1.25 d = 0.9375 d. A pointer at 8 gives controls
    // at 10 and a midpoint at 7.5.
    EXPECT_NEAR(b.m_points[1].y, 1.25 * d, kFloat);
    EXPECT_NEAR(b.m_points[2].y, 1.25 * d, kFloat);
    EXPECT_NEAR(path.Evaluate(0.5).y, 0.9375 * d, kFloat) << "the midpoint follows by 0.9375 d";
}

TEST_F(ContourEditorTest, a_component_moved_by_an_off_grid_vector_ends_on_the_grid)
{
    AddLayer({Circle({0, 0}, 20)});
    const GR_Point2d onCurve(20 * std::sqrt(0.5), 20 * std::sqrt(0.5));
    Click(onCurve);
    ASSERT_EQ(tool->GetAnchorTable().size(), 4u);
    rig.Hold(int(Qt::ControlModifier));
    // The held command key turns the press on a selected curve from bending into moving the whole
    // component.
    Down(onCurve);
    EXPECT_TRUE(tool->IsComponentMove());
    MoveTo({25.3, 3.1});
    MoveTo({30.3, 6.7});
    Up({30.3, 6.7});
    rig.Hold(0);
    auto strokes = Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    // The check covers handles as well as anchors. The circle's handles lie off the grid from the
    // start, so moving them by a rounded vector would not be enough; every point has to be
    // rounded.
    for (GR_Point2d const& p : strokes[0])
        EXPECT_TRUE(OnGrid(p.x) && OnGrid(p.y)) << p.x << "," << p.y;
    // The start point leaves x = 20 by about 30.3 - 14.1 = 16.2. The bound of 28 is loose and
    // merely proves that the move took place.
    EXPECT_GT(strokes[0][0].x, 28.0);
    EXPECT_EQ(tool->GetAnchorTable().size(), 4u) << "the moved component stays selected";
}

TEST_F(ContourEditorTest, erasing_the_middle_anchor_of_a_two_segment_stroke_bridges_its_ends)
{
    AddLayer({Straight({{-30, 0}, {0, 20}, {30, 0}})});
    Click({0, 20});
    ASSERT_EQ(tool->GetSelectedAnchors().size(), 1u);
    rig.Manager().OnClear();
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Contour Editing"));
    auto strokes = Strokes();
    ASSERT_FALSE(strokes.empty());
    for (auto const& s : strokes) {
        ASSERT_EQ(s.size(), 2u) << "a straight bridge";
        // The product is -900 whichever way the bridge runs, from -30 to 30 or back.
        EXPECT_EQ(s.front().x * s.back().x, -900.0);
        EXPECT_EQ(s.front().y, 0.0);
    }
}

TEST_F(ContourEditorTest, erasing_a_free_end_erases_its_segment_and_its_bridge_to_itself_draws_no_line)
{
    AddLayer({Straight({{-30, 0}, {0, 20}, {30, 0}})});
    Click({-30, 0});
    ASSERT_EQ(tool->GetSelectedAnchors().size(), 1u);
    std::set<GR_Point2d, GR_Point2d::PointLessXY> erased{GR_Point2d(-30, 0)};
    Tool::NewStrokes add;
    Tool::ErasedSegments segments;
    // Works out the edit without carrying it out: it fills the list of segments to erase and the
    // strokes to add. The drawing changes with DeleteSelection further down.
    Tool::EraseSelectedPointInContour(*tool->GetSelectedComponents().begin()->m_contour, erased, add, segments);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments.begin()->GetBezierIndex(), 0);
    ASSERT_FALSE(add.empty());
    for (auto const& [layer, data] : add) {
        // The erased end has one neighbour, (0, 20), so the bridge begins and ends there. It is
        // added with line type eNone, so it shows no line.
        EXPECT_EQ(data->GetPath().GetPoint(0), data->GetPath().GetPoint(data->GetPath().GetPointCount() - 1))
            << "from the kept neighbour to itself";
        EXPECT_EQ(int(data->GetLineStyle().GetLineType()), int(GR_LineStyle::eNone));
        // The strokes returned in the list belong to the caller.
        delete data;
    }
    tool->DeleteSelection(UT_String());
    std::vector<std::vector<GR_Point2d>> kept;
    // Skips the zero-length bridge, whose first and last points are equal, and leaves the one
    // remaining drawn segment.
    for (auto const& s : Strokes())
        if (s.front() != s.back())
            kept.push_back(s);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], (std::vector<GR_Point2d>{{0, 20}, {30, 0}}));
}

TEST_F(ContourEditorTest, erasing_every_anchor_of_a_loop_removes_it)
{
    AddLayer({Square({0, 0}, 20), Straight({{50, 0}, {70, 0}})});
    Click({20, 0});
    ASSERT_TRUE(tool->SelectAll());
    tool->RemoveSelectedComponent(nullptr, nullptr);
    // Only the square's anchors.
    tool->SetEmptySelection();
    Click({20, 0});
    for (auto it = tool->GetAnchorTable().begin(); it != tool->GetAnchorTable().end(); ++it) {
        // The call gets a copy, so whatever it does to its argument, the loop's own iterator is
        // untouched.
        auto copy = it;
        tool->SetSelectionStatusOfAnchor(copy, true);
    }
    tool->DeleteSelection(UT_String());
    auto strokes = Strokes();
    // With all four corners gone there is no neighbour left to bridge from, so nothing replaces
    // the loop. The separate line, which was not selected, must stay.
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].front(), GR_Point2d(50, 0));
}

TEST_F(ContourEditorTest, smoothing_a_stroke_without_corners_gives_one_refitted_stroke_and_no_selected_anchor)
{
    AddLayer({Circle({0, 0}, 30)});
    Click({30, 0});
    ASSERT_FALSE(tool->GetSelectedAnchors().empty());
    rig.Manager().OnCommandSmoothSelection();
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Contour Editing"));
    // The circle has no corner at which the fit would have to be split, so one stroke comes back.
    // The refitted component stays selected, but its anchors are new and start unselected.
    EXPECT_EQ(AllStrokes().size(), 1u);
    EXPECT_TRUE(tool->GetSelectedAnchors().empty());
    EXPECT_EQ(tool->GetSelectedComponents().size(), 1u);
}

TEST_F(ContourEditorTest, the_cursor_follows_what_lies_under_the_pointer)
{
    using C = RM_CursorManagerInterface;
    AddLayer({Square({0, 0}, 20)});
    EXPECT_EQ(tool->GetCursor(Dev({80, 80})), C::eContour);
    EXPECT_EQ(tool->GetCursor(Dev({20, 0})), C::ePolyDrag);
    Click({20, 0});
    EXPECT_EQ(tool->GetCursor(Dev({20, 20})), C::eHandleClose);
    // GetCursor receives just a position, so the modifiers come from the held keys. Each Hold
    // replaces the previous state, so the option key below is held alone.
    rig.Hold(int(Qt::ControlModifier));
    EXPECT_EQ(tool->GetCursor(Dev({20, 20})), C::eContourReset);
    EXPECT_EQ(tool->GetCursor(Dev({80, 80})), C::eSelectLasso);
    EXPECT_EQ(tool->GetCursor(Dev({20, 0})), C::eContourOn);
    rig.Hold(int(Qt::AltModifier));
    EXPECT_EQ(tool->GetCursor(Dev({20, 0})), C::eContourPlus);
}

TEST_F(ContourEditorTest, an_option_click_on_a_selected_component_adds_an_anchor)
{
    AddLayer({Square({0, 0}, 20)});
    Click({20, 0});
    // The point lies on the right-hand edge away from its corners. That edge is split, taking the
    // square from four segments to five and adding one joint.
    Click({20, 3.3}, int(Qt::AltModifier));
    GR_BezierPath2d const& path = AllStrokes().front()->GetPath();
    EXPECT_EQ(path.GetSegmentCount(), 5u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Contour Editing"));
    EXPECT_EQ(tool->GetAnchorTable().size(), 5u);
}

TEST_F(ContourEditorTest, a_selection_the_drawing_no_longer_holds_is_dropped)
{
    GR_Layer* first = AddLayer({Square({0, 0}, 20)});
    Click({20, 0});
    ASSERT_TRUE(tool->SelectionExist());
    DB_MemFile file;
    {
        CPersistentStore store(&file, true);
        ASSERT_TRUE(tool->StoreSelection(store));
    }
    AddLayer({Square({0, 0}, 20)});
    Access().Erase(first);
    // An identical square still exists in the other layer, yet the selection is gone: a live
    // selection is tied to its layer and component, not to coordinates. A stored one, restored
    // below, is looked up by its points instead.
    EXPECT_FALSE(tool->SelectionExist());
    // An undo stream restored over a drawing that changed meanwhile.
    Click({20, 0});
    Access().Clear();
    AddLayer({Square({0, 0}, 20)});
    file.Reset();
    CPersistentStore store(&file, true);
    EXPECT_TRUE(tool->RestoreSelection(store));
    EXPECT_EQ(tool->GetAnchorTable().size(), 4u) << "the square drawn again is found at the stored points";
}

namespace contour_editor_tests {
// The view drawn through the default renderers, into a recording canvas.
struct ContourEditorDrawingTest : ContourEditorTest
{
    // The base SetUp has to run first, since it readies the tool and drawing. The adaptor in use
    // is remembered so that TearDown can put it back.
    void SetUp() override
    {
        ContourEditorTest::SetUp();
        previous = Ops().RendPart()->GetAdaptor();
        Ops().RendPart()->SetAdaptor(GR_InstallDefaultRenderer());
    }
    void TearDown() override
    {
        // The picking canvas is a local of the test that sets it, so the context must not keep its
        // address.
        rig.Manager().GetCurrentContext()->SetPickingCanvas(nullptr);
        Ops().RendPart()->SetAdaptor(previous);
        ContourEditorTest::TearDown();
    }
    // How many primitives the tool's drawing holds with a vertex of that
    // colour.
    int Drawn(VS_RGBA const& colour)
    {
        // Counts primitives, not vertices: the first vertex of the wanted colour ends the search
        // in its primitive. Alpha is ignored. The former canvas goes back before the recording one
        // is destroyed.
        RecordingCanvas recording(400, 400);
        VS_Canvas* before = Ops().RendPart()->SetVisualCanvas(&recording);
        tool->Draw(Ops());
        Ops().RendPart()->SetVisualCanvas(before);
        int n = 0;
        for (auto const& p : recording.primitives)
            for (VS_RGBA const& c : p.colors)
                if (c.r == colour.r && c.g == colour.g && c.b == colour.b) {
                    ++n;
                    break;
                }
        return n;
    }
    // How many primitives the tool's drawing holds.
    std::size_t Primitives()
    {
        RecordingCanvas recording(400, 400);
        VS_Canvas* before = Ops().RendPart()->SetVisualCanvas(&recording);
        tool->Draw(Ops());
        Ops().RendPart()->SetVisualCanvas(before);
        return recording.primitives.size();
    }
    GR_RendererAdaptor* previous = nullptr;
};
} // namespace contour_editor_tests

TEST_F(ContourEditorDrawingTest, handles_show_at_curved_selected_anchors_only_and_the_pivot_while_shift_is_held)
{
    const VS_RGBA red(255, 64, 64, 255), blue(64, 128, 255, 255), green(32, 200, 32, 255);
    // The circle spans x from 40 to 80 and the square ends at x = 20, so they share no joint and
    // each click reaches one component.
    AddLayer({Square({0, 0}, 20), Circle({60, 0}, 20)});
    EXPECT_EQ(Drawn(blue), 0) << "nothing selected, nothing drawn";
    Click({20, 20});
    ASSERT_EQ(tool->GetSelectedAnchors().size(), 1u);
    EXPECT_GT(Drawn(blue), 0) << "the anchor squares";
    EXPECT_EQ(Drawn(red), 0) << "an anchor between straight segments shows no handle";
    Click({80, 0});
    ASSERT_EQ(tool->GetAnchorTable().size(), 4u);
    Click({80, 0});
    ASSERT_EQ(tool->GetSelectedAnchors().size(), 1u);
    const int dots = Drawn(red);
    // Two handles at (80, 0), plus one each at the far ends (60, 20) and (60, -20), make four. The
    // test asks for at least four, leaving room for other primitives in the same colour.
    EXPECT_GE(dots, 4) << "its two handles and those at the far ends of its segments";
    auto it = tool->GetAnchorTable().find({80, 0});
    tool->SetSelectionStatusOfAnchor(it, false);
    EXPECT_EQ(Drawn(red), 0) << "an unselected anchor draws only its square";
    EXPECT_EQ(Drawn(green), 0);
    // Nothing but the held key changes here, so the tool must consult the keyboard state while
    // drawing.
    rig.Hold(int(Qt::ShiftModifier));
    EXPECT_GT(Drawn(green), 0) << "the pivot";
    rig.Hold(0);
}

TEST_F(ContourEditorDrawingTest, in_a_picking_pass_components_answer_as_components_and_anchors_as_records)
{
    VS_PickingCanvas canvas{400, 400, false};
    DT_ToolContext& context = *rig.Manager().GetCurrentContext();
    context.SetPickingCanvas(&canvas);
    AddLayer({Square({0, 0}, 20), Straight({{60, -20}, {60, 20}})});
    Click({20, 0});
    ASSERT_EQ(tool->GetAnchorTable().size(), 4u);
    DT_Picking picking(2);
    ASSERT_TRUE(picking.Begin(context));
    picking.Draw(context);
    // The tool draws after the context and between Begin and End, so its anchors and components
    // become part of what can be picked.
    tool->Draw(picking.GetGrOps());
    picking.End();
    // At the corner the anchor square and two edges overlap, and the anchor is what answers.
    auto* anchor = dynamic_cast<GR_AnchorData<Tool::AnchorPointsCanvasObj>*>(picking.PickAt(Dev({20, 20})));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetData().CurrentJoint(), GR_Point2d(20, 20));
    using Component = GR_AnchorData<std::pair<GR_Layer*, GR_Contour*>>;
    auto* selected = dynamic_cast<Component*>(picking.PickAt(Dev({-20, 0})));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetData().second, tool->GetSelectedComponents().begin()->m_contour);
    auto* other = dynamic_cast<Component*>(picking.PickAt(Dev({60, 0})));
    ASSERT_NE(other, nullptr) << "a component that is not selected answers too";
    EXPECT_NE(other->GetData().second, selected->GetData().second);
    // Comes last, after the picked objects have been read.
    picking.Terminate(context);
}

TEST_F(ContourEditorDrawingTest, a_handle_drag_previews_the_segments_while_the_strokes_keep_their_shape)
{
    AddLayer({Circle({0, 0}, 20)});
    const double k = kKappa * 20;
    Click({20, 0});
    const auto before = Strokes();
    // Taken with the anchor already selected and its handles showing, so a higher count during the
    // drag comes from the previews and not from the selection.
    const std::size_t still = Primitives();
    Down({20, k});
    MoveTo({23, k + 2});
    MoveTo({26, k + 4});
    EXPECT_EQ(Strokes(), before) << "nothing changes before the release";
    EXPECT_GT(Primitives(), still) << "the changed segments are drawn as previews";
    Up({26, k + 4});
    EXPECT_NE(Strokes(), before);
}
