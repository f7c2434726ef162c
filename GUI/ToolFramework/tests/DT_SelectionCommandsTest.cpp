// The drawing-tool manager's selection edit commands on the tool rig.
#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectionCommandHooks.h"
#include "GUI/ToolFramework/DT_SelectionUtil.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace selection_command_tests {
using M = DT_DrawingToolManager;
using DrawingTests::Canonical;

// The result is a bare new, so the caller must settle ownership. AddLayer and Squares put it in
// the vector given to CreateLayerAbove and do not delete it, while GroupOf keeps it in a
// unique_ptr because Insert takes the data by reference.
GR_StrokeData* InkedSquare(double x, double y, double size)
{
    auto* data = new GR_StrokeData(drawing_test::Square(x, y, size));
    // VisibleLines and Stack skip strokes whose type is eNone, so the outline needs a drawn type
    // such as eThick to show up in either string.
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
    return data;
}

GR_StrokeData* InkedLine(std::initializer_list<GR_Point2d> points)
{
    auto* data = new GR_StrokeData(drawing_test::Polyline(points));
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
    return data;
}

// The lines a user sees, whatever layers hold them, on the 1/1024 grid.
std::string VisibleLines(GR_VectorDrawingObj const& drawing)
{
    std::vector<std::string> lines;
    // Held in a std::function because a lambda stored in an auto variable cannot name itself, and
    // walk has to call itself on the children of group nodes.
    std::function<void(UT_Node const&)> walk = [&](UT_Node const& node) {
        if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(&node)) {
            for (GR_VectorStroke* stroke : layerNode->GetLayer()->GetStrokes()) {
                if (stroke->GetLineStyle().GetLineType() == GR_LineStyle::eNone)
                    continue;
                // Coordinates are scaled by 1024 and rounded, so x = 35 is written as 35840. Tiny
                // floating-point drift from turning a shape and turning it back rounds away, and
                // the strings can be compared exactly.
                std::ostringstream s;
                GR_BezierPath2d const& path = stroke->GetPath();
                for (std::size_t i = 0; i < path.GetPointCount(); ++i)
                    s << std::lround(path.GetPoint(i).x * 1024) << "," << std::lround(path.GetPoint(i).y * 1024)
                      << " ";
                lines.push_back(s.str());
            }
            // A layer node is treated as a leaf: its strokes have been read, so its child nodes
            // are not walked.
            return;
        }
        for (UT_Node const* child = node.GetFirstChild(); child; child = child->GetNextSibling())
            walk(*child);
    };
    // A drawing may have no root node; the result is then the empty string.
    if (drawing.GetConstRootnode())
        walk(*drawing.GetConstRootnode());
    // Sorting removes the stacking order and the split into layers, so a line that moved to
    // another layer still compares equal. The order of points within one line still counts.
    std::sort(lines.begin(), lines.end());
    std::ostringstream all;
    for (std::string const& line : lines)
        all << line << ";";
    return all.str();
}

// A selection tool that smooths by logging; features as asked.
class SmoothingTool : public CDrawTool
{
public:
    // The log is kept by reference, so what the tool writes is read straight from the fixture's
    // vector. The feature bits are copied and stay fixed for the life of the tool.
    SmoothingTool(DT_ToolContext& context, int features, std::vector<std::string>& log)
        : CDrawTool(context)
        , m_features(features)
        , m_log(log)
    {}
    void ResetTool() override {}
    void Draw(CGraphicOps&) override {}
    // Every bit asked for must be present. With eHoldsSelection and eSmoothSelection set, a query
    // for the two together succeeds, but one that adds a further bit fails as a whole.
    bool IsSupportingFeature(Feature features) const override { return (features & m_features) == features; }
    // Reports a selection unconditionally, so the smoothing test can run without selecting
    // anything in the drawing.
    bool SelectionExist() const override { return true; }
    void SmoothSelection() override { m_log.push_back("smooth"); }

private:
    int m_features;
    std::vector<std::string>& m_log;
};

struct SelectionCommandTest : ::testing::Test
{
    void SetUp() override
    {
        // Installed() hands out one shared object that outlives a single test, so it is reset here
        // to start without hooks, whatever ran before. The test for missing hooks depends on this.
        DT_SelectionCommandHooks::Installed() = DT_SelectionCommandHooks();
        rig.frameworkTools = {M::eSelectTool};
        // These bits leave out both the transform edits and smoothing, although the tool does hold
        // a selection. The transform rule test switches to this tool to see the commands disabled
        // for that reason alone.
        rig.specs[M::eTextTool].features = CDrawTool::eHoldsSelection | CDrawTool::ePageObjects;
        rig.specs[M::eTextTool].selection = true;
        // The creator captures the fixture and reads smoothingFeatures when it runs, not when it
        // is installed. The rig must have this function before Build.
        rig.installTools = [this] {
            M::InstallToolCreator(M::eContourEditorTool, [this](DT_ToolContext& context) -> CDrawTool* {
                return new SmoothingTool(context, smoothingFeatures, log);
            });
        };
        rig.Build();
        rig.SelectLevel("Ink");
        // The context, drawing and access pointers are borrowed from the rig and belong to the
        // level selected just above. A test that selects another level or cell has to fetch them
        // again, as SelectionUtilTest does.
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        // A fatal failure in SetUp makes the test body be skipped, so the tests use these pointers
        // without checking them again.
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        access = context->GetCurrentDrawingAccess();
        ASSERT_EQ(access->GetCurrentDrawing(), drawing);
        rig.Manager().SelectTool(M::eSelectTool);
    }
    // Hooks set by a test capture its local variables by reference. Those are gone once the body
    // returns, so the hooks are dropped here before anything else could call them.
    void TearDown() override { DT_SelectionCommandHooks::Installed() = DT_SelectionCommandHooks(); }

    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    DT_Selection& Selection() { return context->GetSelection(); }
    // Passes no layer to go above; the new layer then lands on top of the stack, so calls made in
    // a row build the drawing from back to front.
    GR_Layer* AddLayer(std::vector<GR_StrokeData*> strokes)
    {
        return access->CreateLayerAbove(strokes, GR_Layer::LayerType(2), nullptr);
    }
    // Adds to whatever is already selected, so several calls build up one selection, and renews
    // the backup each time. The conversion commands restore from that backup when the live
    // selection has been cleared.
    void Select(GR_Layer const& layer)
    {
        Selection().GetPaintedZoneSelection().AddToSelection(layer);
        Selection().Backup(*context);
    }
    // Runs an update handler on a fresh GUT_CmdUI and reads back the state it left, so no result
    // carries over from an earlier handler. The slot is a pointer to a member function of the
    // manager.
    template <class Slot>
    bool Enabled(Slot slot)
    {
        GUT_CmdUI ui;
        (rig.Manager().*slot)(&ui);
        return ui.IsEnabled();
    }

    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    GR_DrawingAccess* access = nullptr;
    int smoothingFeatures = CDrawTool::eHoldsSelection | CDrawTool::eSmoothSelection;
    std::vector<std::string> log;
    // Filled in by SelectionUtilTest, whose Now() cuts this many characters off the front of the
    // stack.
    std::string base;
};

} // namespace selection_command_tests
using namespace selection_command_tests;

TEST_F(SelectionCommandTest, the_transform_rule_needs_an_unlocked_selection_held_by_a_tool_offering_the_edits)
{
    EXPECT_FALSE(Enabled(&M::OnUpdateTransformSelectionCmd)) << "nothing selected";
    GR_Layer* layer = AddLayer({InkedSquare(0, 0, 40)});
    Select(*layer);
    for (auto slot : {&M::OnUpdateTransformSelectionCmd, &M::OnUpdateRotate90Clockwise, &M::OnUpdateRotate180,
                      &M::OnUpdateRotate90CounterClockwise, &M::OnUpdateFlipHorizontal, &M::OnUpdateFlipVertical})
        EXPECT_TRUE(Enabled(slot));

    rig.LockCurrentDrawing(true);
    EXPECT_FALSE(Enabled(&M::OnUpdateFlipHorizontal)) << "locked";
    // Unlocked again so that the refusals below can only come from the change of tool, not from
    // the lock.
    rig.LockCurrentDrawing(false);

    // The text tool holds the selection but offers neither edits nor
    // smoothing.
    rig.Manager().SelectTool(M::eTextTool);
    EXPECT_FALSE(Enabled(&M::OnUpdateRotate180));
    EXPECT_FALSE(Enabled(&M::OnUpdateCommandSmoothSelection));
}

TEST_F(SelectionCommandTest, quarter_turns_and_flips_cancel_out_and_each_is_one_labelled_step)
{
    // An L-shaped line whose box runs from (0, 0) to (100, 30). It is not symmetric, so a quarter
    // turn or a flip must change its points; a plain square could come back looking much the same.
    GR_Layer* layer = AddLayer({InkedLine({{0, 0}, {100, 0}, {100, 30}})});
    // Left unselected. Its line is part of the start string too, so a command that moved it along
    // with the selection would show up in the comparisons.
    AddLayer({InkedSquare(300, 300, 10)});
    Select(*layer);
    // Two records are kept: start ignores which layer holds a line and is compared after each pair
    // of opposite commands, while before is the canonical form that undo must give back exactly.
    const std::string start = VisibleLines(*drawing);
    const std::string before = Canonical(*drawing);
    const std::size_t entries = Undo().GetUndoCount();

    rig.Manager().OnRotate90Clockwise();
    // Relative to the centre, (0, 0) is (-50, -15). Turned clockwise with y pointing up it becomes
    // (-15, 50), which is (35, 65) again in the drawing, so the text searched for is 35840,66560.
    const std::string turned = VisibleLines(*drawing);
    ASSERT_NE(turned, start);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate 90\u00b0 CW"));
    // A quarter turn about the box centre (50, 15): (0, 0) goes to (35, 65).
    EXPECT_NE(turned.find(std::to_string(35 * 1024) + "," + std::to_string(65 * 1024)), std::string::npos) << turned;
    EXPECT_FALSE(Selection().Empty()) << "the new layer is selected";
    // The opposite turn is a new edit and not an undo, so it adds an entry of its own. Two turns
    // and two flips make the four entries counted below.
    rig.Manager().OnRotate90CounterClockwise();
    EXPECT_EQ(VisibleLines(*drawing), start);

    rig.Manager().OnFlipHorizontal();
    const std::string flipped = VisibleLines(*drawing);
    EXPECT_NE(flipped, start);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Flip Horizontal"));
    rig.Manager().OnFlipHorizontal();
    EXPECT_EQ(VisibleLines(*drawing), start);
    EXPECT_EQ(Undo().GetUndoCount(), entries + 4);

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Canonical(*drawing), before);
    // One redo from the very beginning replays just the first turn, which shows that the four
    // commands were not joined into one step.
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(VisibleLines(*drawing), turned);
}

TEST_F(SelectionCommandTest, smoothing_reaches_the_selection_tool_only_when_it_smooths)
{
    // Brings in the SmoothingTool registered by SetUp in place of the select tool.
    rig.Manager().SelectTool(M::eContourEditorTool);
    EXPECT_TRUE(Enabled(&M::OnUpdateCommandSmoothSelection));
    rig.Manager().OnCommandSmoothSelection();
    EXPECT_EQ(log, std::vector<std::string>{"smooth"});

    rig.LockCurrentDrawing(true);
    EXPECT_FALSE(Enabled(&M::OnUpdateCommandSmoothSelection));
    // Calls the command directly although its update handler has just disabled it, so the command
    // must check the lock for itself. The log keeps its one entry from before the lock.
    rig.Manager().OnCommandSmoothSelection();
    EXPECT_EQ(log.size(), 1u) << "a locked drawing is not smoothed";
}

TEST_F(SelectionCommandTest, a_missing_conversion_hook_leaves_its_command_disabled)
{
    // With an unlocked drawing and a real selection in place, the commands are not disabled merely
    // for want of something to act on.
    GR_Layer* layer = AddLayer({InkedSquare(0, 0, 40)});
    Select(*layer);
    for (auto slot : {&M::OnUpdateBreakTextApart, &M::OnUpdateCommandPencilToBrush, &M::OnUpdateCommandSoftenEdges,
                      &M::OnUpdateCommandExtractCenterline})
        EXPECT_FALSE(Enabled(slot));
    // Running one anyway does nothing.
    rig.Manager().OnCommandPencilToBrush();
    rig.Manager().OnCommandExtractCenterline();
}

TEST_F(SelectionCommandTest, the_conversions_act_on_the_selection_restored_from_its_backup)
{
    GR_Layer* layer = AddLayer({InkedSquare(0, 0, 40)});
    Select(*layer);
    // Empties the live selection but keeps the backup. The commands below therefore have to
    // restore it before they call their hook.
    Selection().Clear();
    ASSERT_TRUE(Selection().HasBackup());

    DT_SelectionCommandHooks& hooks = DT_SelectionCommandHooks::Installed();
    std::vector<std::string> calls;
    // Looks at the live selection at the moment a hook runs, so each log entry records whether the
    // restore had already happened.
    auto selected = [this] { return Selection().Empty() ? std::string(" empty") : std::string(" selected"); };
    // Answers the update handler. It is true only for the fixture's context, so the command is
    // enabled only if the manager passes that same object on.
    hooks.pencilToBrushWouldWork = [&](DT_ToolContext& c) { return &c == context; };
    // Compares addresses, not values: the hook must receive the context's own pen style, and an
    // equal copy would be logged as another pen.
    hooks.pencilToBrush = [&](DT_ToolContext&, CPenStyle const& pen) {
        calls.push_back("pencil" + selected() + (&pen == &context->GetPenStyle() ? " pen" : " other pen"));
    };
    hooks.extractCenterLine = [&](DT_ToolContext&) { calls.push_back("centre" + selected()); };
    hooks.breakTextApart = [&](DT_ToolContext&) { calls.push_back("break" + selected()); };
    // Would log an entry if it were reached. The expected list has none, which shows that
    // declining the dialog stops the command before the hook.
    hooks.softenEdges = [&](DT_ToolContext&, int, int, UT_Progress*) { calls.push_back("feather"); };

    EXPECT_TRUE(Enabled(&M::OnUpdateCommandPencilToBrush));
    rig.Manager().OnCommandPencilToBrush();
    // Cleared before each further command, because the previous one left the selection restored
    // and would hide a missing restore.
    Selection().Clear();
    rig.Manager().OnCommandExtractCenterline();
    Selection().Clear();
    rig.Manager().OnBreakTextApart();
    // The rig's application declines the feather-edges dialog.
    rig.Manager().OnCommandSoftenEdges();
    EXPECT_EQ(calls, (std::vector<std::string>{"pencil selected pen", "centre selected", "break selected"}));
    // The hook is installed here, so it is the square, which is not text, that disables the
    // command. The direct call above still reached the hook.
    EXPECT_FALSE(Enabled(&M::OnUpdateBreakTextApart)) << "no text selected";
}

namespace selection_command_tests {
// The top-level nodes bottom first: a layer as the left x of its visible
// lines (and its type when asked), a group as G(...).
std::string Stack(GR_VectorDrawingObj const& drawing, bool types = false)
{
    std::function<std::string(UT_Node const&)> describe = [&](UT_Node const& node) -> std::string {
        if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(&node)) {
            std::vector<long> xs;
            for (GR_VectorStroke* stroke : layerNode->GetLayer()->GetStrokes()) {
                if (stroke->GetLineStyle().GetLineType() == GR_LineStyle::eNone)
                    continue;
                // Takes the least x over the stroke's points, so the label does not depend on
                // where the outline starts.
                double x = stroke->GetPath().GetPoint(0).x;
                for (std::size_t i = 0; i < stroke->GetPath().GetPointCount(); ++i)
                    x = std::min(x, stroke->GetPath().GetPoint(i).x);
                xs.push_back(std::lround(x));
            }
            // Sorted from left to right, so the order of strokes inside a layer cannot be seen in
            // the result; only the order of the nodes can.
            std::sort(xs.begin(), xs.end());
            // The brackets are written even when nothing visible is inside, so an emptied layer
            // that stayed in the drawing would appear as [] and fail the comparison.
            std::string out = "[";
            for (std::size_t i = 0; i < xs.size(); ++i)
                out += (i ? " " : "") + std::to_string(xs[i]);
            out += "]";
            if (types)
                out += "t" + std::to_string(int(layerNode->GetLayer()->GetLayerType()));
            return out;
        }
        std::string out = "G(";
        for (UT_Node const* child = node.GetFirstChild(); child; child = child->GetNextSibling())
            out += describe(*child);
        return out + ")";
    };
    // Starts from the root's children, so the root adds no G(...) of its own. A layer at 0 below a
    // group holding a layer at 10 gives [0]G([10]), and a drawing without a root gives an empty
    // string.
    std::string out;
    if (UT_Node const* root = drawing.GetConstRootnode())
        for (UT_Node const* child = root->GetFirstChild(); child; child = child->GetNextSibling())
            out += describe(*child);
    return out;
}

// A position is a path from the top: the first 0 stands for the root, the second number is the
// child counted from the back. TopAt(1) is the second node from the back.
UT_NodePosition TopAt(unsigned index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

struct SelectionUtilTest : SelectionCommandTest
{
    void SetUp() override
    {
        SelectionCommandTest::SetUp();
        // A new drawing in an empty cell, so that positions count from the
        // back.
        rig.SelectLevel("Ink", 5);
        // Starts as true so that the check below proves LoadDrawingObj reported a new drawing, and
        // did not merely leave the variable alone.
        bool existed = true;
        rig.Manager().LoadDrawingObj(&existed);
        ASSERT_FALSE(existed);
        // The pointers set by the base SetUp still refer to the drawing of the earlier cell, so
        // all that the helpers use is fetched again.
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        access = context->GetCurrentDrawingAccess();
        ASSERT_EQ(access->GetCurrentDrawing(), drawing);
        base = Stack(*drawing);
        ASSERT_EQ(base, "");
    }
    // The stack over what the drawing held at the start.
    std::string Now(bool types = false) const { return Stack(*drawing, types).substr(base.size()); }
    // A layer of squares at the given x, of a type.
    GR_Layer* Squares(std::initializer_list<double> xs, int type = 2)
    {
        std::vector<GR_StrokeData*> strokes;
        for (double x : xs)
            strokes.push_back(InkedSquare(x, 0, 20));
        return access->CreateLayerAbove(strokes, GR_Layer::LayerType(type), nullptr);
    }
    // The strokes of a layer whose left side is at one of xs.
    void SelectStrokes(GR_Layer* layer, std::initializer_list<double> xs)
    {
        // Matches on the x of a stroke's first point, whereas Stack prints the least x. The two
        // agree only while an outline starts on its left side. If nothing matches, an empty set is
        // added and the selection gains nothing.
        std::set<GR_VectorStroke*> strokes;
        for (GR_VectorStroke* stroke : layer->GetStrokes())
            for (double x : xs)
                if (std::lround(stroke->GetPath().GetPoint(0).x) == std::lround(x))
                    strokes.insert(stroke);
        Selection().GetPaintedZoneSelection().AddStrokesToSelection(*access, strokes);
        Selection().Backup(*context);
    }
    // A group node at the top holding layers of squares, each at an x.
    UT_Node* GroupOf(std::initializer_list<double> xs)
    {
        access->BeginOperations(1);
        // A new drawing has no root yet, which counts as no children. An index equal to the number
        // of children is one past the last, so the group goes on top.
        const unsigned top = drawing->GetRootnode() ? drawing->GetRootnode()->CountImmediateChildren() : 0;
        UT_NodePosition at;
        at.Append(0);
        at.Append(top);
        UT_Node* group = access->CreateGroupNodeAt(at);
        EXPECT_NE(group, nullptr);
        for (double x : xs) {
            // The path continues from the group itself, and its current child count is the next
            // free index. Squares therefore stack in the order of xs, the first at the back.
            UT_NodePosition inside(group);
            inside.Append(group->CountImmediateChildren());
            GR_LayerNode* node = access->CreateLayerNodeAt(GR_Layer::LayerType(2), inside);
            std::unique_ptr<GR_StrokeData> square(InkedSquare(x, 0, 20));
            access->Insert(*square, node->GetLayer());
        }
        // Closes the bracket opened by BeginOperations, after the group and its contents are
        // complete.
        access->EndOperations(true);
        return group;
    }
    // Runs an edit as one undo step under the label, and checks that undo
    // gives back the drawing and redo the result.
    void OneStep(std::function<void()> const& edit, const char* label)
    {
        const std::string before = Canonical(*drawing);
        const std::size_t entries = Undo().GetUndoCount();
        edit();
        const std::string after = Canonical(*drawing);
        // An edit that changed nothing must stop here, or the undo below would take back an
        // earlier step. A fatal failure returns from this helper only; the calling test carries
        // on.
        ASSERT_NE(after, before);
        EXPECT_EQ(Undo().GetUndoCount(), entries + 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String(label));
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Canonical(*drawing), before);
        // The redo also leaves the drawing in its edited state, so the caller can go on to check
        // Now().
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(Canonical(*drawing), after);
    }
};
} // namespace selection_command_tests

TEST_F(SelectionUtilTest, send_backward_and_bring_forward_move_runs_one_step_and_stop_at_the_ends)
{
    Squares({0});
    Squares({100});
    GR_Layer* top = Squares({200});
    Select(*top);
    OneStep([this] { rig.Manager().OnSendDownOneLayer(); }, "Send Backward");
    EXPECT_EQ(Now(), "[0][200][100]") << "the strokes go below the node under them; the emptied layer goes";

    Selection().Clear();
    // Only 350 gets selected from this layer, which is already the topmost node. The command still
    // has an effect: the stroke splits off, and [300 350] becomes [300][350].
    Squares({300, 350});
    GR_Layer* last = drawing->GetTopLayer();
    SelectStrokes(last, {350});
    OneStep([this] { rig.Manager().OnSendUpOneLayer(); }, "Bring Forward");
    EXPECT_EQ(Now(), "[0][200][100][300][350]") << "the topmost strokes go right above their layer";
}

TEST_F(SelectionUtilTest, selected_groups_at_the_back_stay_and_runs_over_an_unselected_node_pass_it)
{
    for (double x : {0.0, 10.0, 20.0, 30.0})
        GroupOf({x});
    UT_Node* root = drawing->GetRootnode();
    // Selects two groups by their index from the back, so the numbers refer to the stack as it is
    // at the time of the call.
    auto selectGroups = [&](unsigned first, unsigned second) {
        Selection().Clear();
        Selection().GetPaintedZoneSelection().AddToSelection(*root->GetChildAt(first));
        Selection().GetPaintedZoneSelection().AddToSelection(*root->GetChildAt(second));
    };
    const std::string start = Now();
    ASSERT_EQ(start, "G([0])G([10])G([20])G([30])");
    selectGroups(0, 1);
    // Called without OneStep, which insists on a change; here the drawing must stay as it was.
    rig.Manager().OnSendDownOneLayer();
    EXPECT_EQ(Now(), start) << "groups at the back do not move";

    // Groups 20 and 30 are neighbours and move as one run: 10, the unselected node under them,
    // ends up above both and their own order is kept.
    selectGroups(2, 3);
    OneStep([this] { rig.Manager().OnSendDownOneLayer(); }, "Send Backward");
    EXPECT_EQ(Now(), "G([0])G([20])G([30])G([10])");

    // After the move, index 3 is the group of 10 and index 2 the group of 30. The top one has
    // nowhere to go, and the one below must not jump over it. They are added top first, so the
    // order of selecting should not matter.
    selectGroups(3, 2);
    rig.Manager().OnSendUpOneLayer();
    EXPECT_EQ(Now(), "G([0])G([20])G([30])G([10])") << "the topmost group does not move";
}

TEST_F(SelectionUtilTest, back_and_front_keep_the_selected_order)
{
    // This local hides the fixture's member of the same name inside the test body; Now() still
    // uses the member.
    GR_Layer* base = Squares({0, 50, 80});
    Squares({100});
    SelectStrokes(base, {50, 80});
    OneStep([this] { rig.Manager().OnSendToBack(); }, "Send to Back");
    EXPECT_EQ(Now(), "[50 80][0][100]");

    // A group with a partly selected layer, brought to the front.
    Selection().Clear();
    GroupOf({200});
    Squares({300});
    auto* root = drawing->GetRootnode();
    // Counted from the back, the stack is [50 80], [0], [100], the group and [300], so index 3 is
    // the group and TopAt(1) the layer holding 0. At the front they keep that order, 0 below the
    // group.
    Selection().GetPaintedZoneSelection().AddToSelection(*root->GetChildAt(3));
    SelectStrokes(drawing->GetLayerAt(TopAt(1)), {0});
    ASSERT_EQ(Now(), "[50 80][0][100]G([200])[300]");
    OneStep([this] { rig.Manager().OnSendToFront(); }, "Bring to Front");
    EXPECT_EQ(Now(), "[50 80][100][300][0]G([200])") << "the emptied layer goes";
}

TEST_F(SelectionUtilTest, stacking_is_refused_on_a_locked_drawing_and_to_back_and_front_during_playback)
{
    Squares({0});
    GR_Layer* top = Squares({100});
    Select(*top);
    EXPECT_TRUE(Enabled(&M::OnUpdateSendToBack));
    // Playback disables only the jumps to back and front; moving by one layer stays enabled.
    rig.Manager().OnInteractivePlaybackStart();
    EXPECT_FALSE(Enabled(&M::OnUpdateSendToBack));
    EXPECT_FALSE(Enabled(&M::OnUpdateSendToFront));
    EXPECT_TRUE(Enabled(&M::OnUpdateSendDownOneLayer));
    EXPECT_TRUE(Enabled(&M::OnUpdateSendUpOneLayer));
    rig.Manager().OnInteractivePlaybackStop();

    rig.LockCurrentDrawing(true);
    const std::string before = Canonical(*drawing);
    // Goes to the utility directly, past the manager and its update handlers, so the refusal on a
    // locked drawing has to come from the utility itself.
    DT_SelectionUtil::SendToBack(*context, Selection());
    EXPECT_EQ(Canonical(*drawing), before);
}

TEST_F(SelectionUtilTest, grouping_three_layers_puts_their_copies_in_order_in_a_group_and_ungrouping_restores_it)
{
    GR_Layer* a = Squares({0});
    GR_Layer* b = Squares({100});
    GR_Layer* c = Squares({200});
    // Stays unselected above the other three; the group must take their place beneath it and not
    // go to the top.
    Squares({300});
    Select(*a);
    Select(*b);
    Select(*c);
    EXPECT_TRUE(Enabled(&M::OnUpdateGroupSelection));
    EXPECT_FALSE(Enabled(&M::OnUpdateUnGroupSelection)) << "no group selected";
    OneStep([this] { rig.Manager().OnGroupSelection(); }, "Group Selection");
    EXPECT_EQ(Now(), "G([0][100][200])[300]") << "the emptied layers go";
    EXPECT_TRUE(Selection().GetPaintedZoneSelection().DetermineIfHasGroups()) << "the group is selected";

    EXPECT_TRUE(Enabled(&M::OnUpdateUnGroupSelection));
    OneStep([this] { rig.Manager().OnUnGroupSelection(); }, "UnGroup Selection");
    EXPECT_EQ(Now(), "[0][100][200][300]");
    EXPECT_EQ(Selection().GetPaintedZoneSelection().GetLayers().size(), 3u);
}

TEST_F(SelectionUtilTest, ungrouping_dissolves_one_level_and_an_inner_group_survives)
{
    // G( [0] G([10]) ): the inner group is built inside the outer one.
    UT_Node* outer = GroupOf({0});
    access->BeginOperations(1);
    UT_NodePosition inside(outer);
    // Index 0 is the layer that GroupOf made, so the inner group goes in above it.
    inside.Append(1);
    UT_Node* inner = access->CreateGroupNodeAt(inside);
    UT_NodePosition leaf(inner);
    leaf.Append(0);
    GR_LayerNode* node = access->CreateLayerNodeAt(GR_Layer::LayerType(2), leaf);
    std::unique_ptr<GR_StrokeData> square(InkedSquare(10, 0, 20));
    access->Insert(*square, node->GetLayer());
    access->EndOperations(true);
    ASSERT_EQ(Now(), "G([0]G([10]))");
    Selection().GetPaintedZoneSelection().AddToSelection(*outer);
    ASSERT_TRUE(DT_SelectionUtil::Ungroup(*context, Selection()));
    EXPECT_EQ(Now(), "[0]G([10])");
}

TEST_F(SelectionUtilTest, flattening_mixed_types_gives_type_0_and_one_type_keeps_it)
{
    GR_Layer* a = Squares({0}, 2);
    GR_Layer* b = Squares({100}, 3);
    Select(*a);
    Select(*b);
    OneStep([this] { rig.Manager().OnMergeXLayersTo1(); }, "Flatten Drawing");
    // The last opening bracket starts the topmost layer, so only the merged result is compared.
    // Types 2 and 3 differ, and the merged layer gets type 0.
    EXPECT_EQ(Now(true).substr(Now(true).rfind('[')), "[0 100]t0");
    ASSERT_EQ(Selection().GetPaintedZoneSelection().GetLayers().size(), 1u) << "the new layer alone is selected";

    Selection().Clear();
    // The first merged layer remains underneath, which is why the check below again looks at the
    // topmost layer alone. Both sources now have type 3, so the result keeps it.
    GR_Layer* c = Squares({200}, 3);
    GR_Layer* d = Squares({300}, 3);
    Select(*c);
    Select(*d);
    DT_SelectionUtil::MergeSelectionIntoOneLayer(*context, Selection());
    const std::string stack = Now(true);
    EXPECT_EQ(stack.substr(stack.rfind('[')), "[200 300]t3");
}

TEST_F(SelectionUtilTest, optimising_merges_layers_that_do_not_cross_into_fewer_and_selects_them)
{
    GR_Layer* a = Squares({0});
    GR_Layer* b = Squares({100});
    Select(*a);
    Select(*b);
    OneStep([this] { rig.Manager().OnMergeXLayersToN(); }, "Optimize Drawing");
    const std::string stack = Now();
    // Asks only that some layer holds both squares, without fixing the rest of the stack.
    EXPECT_NE(stack.find("[0 100]"), std::string::npos) << stack;
    EXPECT_FALSE(Selection().Empty());
}

TEST_F(SelectionCommandTest, a_transform_across_two_panel_layers_lands_each_part_in_its_own_layer)
{
    CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
    scene->AddLevel(pages);
    const DopeSheetDrawingId id = pages->CreateDrawing();
    pages->InitDrawing(id);
    pages->SetCellDrawingId(id, 0);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    // Starts the page without elements, so the panel created next is the only one on it.
    page->clearPageElements();
    GR_PageElementObj* panel = page->CreatePageElement(nullptr);
    ASSERT_NE(panel, nullptr);
    page->SetCurrentPageElement(panel);
    panel->AddLayer(true, UT_String("Ink"), nullptr, panel->GetLayerCount(), -1);
    ASSERT_GE(panel->GetLayerCount(), 2);
    rig.SelectLevel("Book");
    // Selecting the level changes what the manager works on, so the context is fetched again. The
    // fixture's drawing and access members are not renewed, and this test uses neither.
    context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
    ASSERT_NE(context, nullptr);

    // A square in each of the first two layers, at 0 and at 100, tagged
    // with its layer's id.
    std::vector<GR_Layer*> squares;
    for (int index = 0; index < 2; ++index) {
        const int layerId = panel->GetLayers()[std::size_t(index)].id;
        // The access returned by the context follows the panel's current layer, so that layer must
        // be switched before asking for it. The check against GetLayerDrawing confirms that each
        // square goes into the intended drawing.
        ASSERT_TRUE(panel->SetCurrentById(layerId));
        GR_DrawingAccess* layerAccess = context->GetCurrentDrawingAccess();
        ASSERT_NE(layerAccess, nullptr);
        ASSERT_EQ(layerAccess->GetCurrentDrawing(), panel->GetLayerDrawing(index));
        std::vector<GR_StrokeData*> strokes{InkedSquare(100.0 * index, 0, 20)};
        GR_Layer* layer = layerAccess->CreateLayerAbove(strokes, GR_Layer::LayerType(2), nullptr);
        ASSERT_NE(layer, nullptr);
        layer->SetLayerTag(layerId);
        squares.push_back(layer);
    }
    // Makes the second layer current before the transform, so that the last check can tell whether
    // it is current again after the first layer has been edited too.
    ASSERT_TRUE(panel->SetCurrentById(panel->GetLayers()[1].id));
    context->GetCurrentDrawingAccess();
    for (GR_Layer* layer : squares)
        Selection().GetPaintedZoneSelection().AddToSelection(*layer);

    // Moves both squares by 10 in x, from 0 to 10 and from 100 to 110. The two layer drawings are
    // read separately, so a part that landed in the wrong one would spoil both strings.
    DT_SelectionUtil::TransformSelection(*context, Selection(), GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 0)),
                                         true, UT_String("Move"));

    EXPECT_EQ(Stack(*panel->GetLayerDrawing(0)), "[10]") << "the first layer's square, moved in its own layer";
    EXPECT_EQ(Stack(*panel->GetLayerDrawing(1)), "[110]");
    EXPECT_EQ(panel->GetCurrentLayerIndex(), 1) << "the panel's current layer comes back";
}
