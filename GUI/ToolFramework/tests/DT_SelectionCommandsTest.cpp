// The drawing-tool manager's selection edit commands on the tool rig.
#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectionCommandHooks.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace selection_command_tests {
using M = DT_DrawingToolManager;
using DrawingTests::Canonical;

GR_StrokeData* InkedSquare(double x, double y, double size)
{
    auto* data = new GR_StrokeData(drawing_test::Square(x, y, size));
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
    std::function<void(UT_Node const&)> walk = [&](UT_Node const& node) {
        if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(&node)) {
            for (GR_VectorStroke* stroke : layerNode->GetLayer()->GetStrokes()) {
                if (stroke->GetLineStyle().GetLineType() == GR_LineStyle::eNone)
                    continue;
                std::ostringstream s;
                GR_BezierPath2d const& path = stroke->GetPath();
                for (std::size_t i = 0; i < path.GetPointCount(); ++i)
                    s << std::lround(path.GetPoint(i).x * 1024) << "," << std::lround(path.GetPoint(i).y * 1024)
                      << " ";
                lines.push_back(s.str());
            }
            return;
        }
        for (UT_Node const* child = node.GetFirstChild(); child; child = child->GetNextSibling())
            walk(*child);
    };
    if (drawing.GetConstRootnode())
        walk(*drawing.GetConstRootnode());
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
    SmoothingTool(DT_ToolContext& context, int features, std::vector<std::string>& log)
        : CDrawTool(context)
        , m_features(features)
        , m_log(log)
    {}
    void ResetTool() override {}
    void Draw(CGraphicOps&) override {}
    bool IsSupportingFeature(Feature features) const override { return (features & m_features) == features; }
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
        DT_SelectionCommandHooks::Installed() = DT_SelectionCommandHooks();
        rig.frameworkTools = {M::eSelectTool};
        rig.specs[M::eTextTool].features = CDrawTool::eHoldsSelection | CDrawTool::ePageObjects;
        rig.specs[M::eTextTool].selection = true;
        rig.installTools = [this] {
            M::InstallToolCreator(M::eContourEditorTool, [this](DT_ToolContext& context) -> CDrawTool* {
                return new SmoothingTool(context, smoothingFeatures, log);
            });
        };
        rig.Build();
        rig.SelectLevel("Ink");
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        access = context->GetCurrentDrawingAccess();
        ASSERT_EQ(access->GetCurrentDrawing(), drawing);
        rig.Manager().SelectTool(M::eSelectTool);
    }
    void TearDown() override { DT_SelectionCommandHooks::Installed() = DT_SelectionCommandHooks(); }

    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    DT_Selection& Selection() { return context->GetSelection(); }
    GR_Layer* AddLayer(std::vector<GR_StrokeData*> strokes)
    {
        return access->CreateLayerAbove(strokes, GR_Layer::LayerType(2), nullptr);
    }
    void Select(GR_Layer const& layer)
    {
        Selection().GetPaintedZoneSelection().AddToSelection(layer);
        Selection().Backup(*context);
    }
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
    rig.LockCurrentDrawing(false);

    // The text tool holds the selection but offers neither edits nor
    // smoothing.
    rig.Manager().SelectTool(M::eTextTool);
    EXPECT_FALSE(Enabled(&M::OnUpdateRotate180));
    EXPECT_FALSE(Enabled(&M::OnUpdateCommandSmoothSelection));
}

TEST_F(SelectionCommandTest, quarter_turns_and_flips_cancel_out_and_each_is_one_labelled_step)
{
    GR_Layer* layer = AddLayer({InkedLine({{0, 0}, {100, 0}, {100, 30}})});
    AddLayer({InkedSquare(300, 300, 10)});
    Select(*layer);
    const std::string start = VisibleLines(*drawing);
    const std::string before = Canonical(*drawing);
    const std::size_t entries = Undo().GetUndoCount();

    rig.Manager().OnRotate90Clockwise();
    const std::string turned = VisibleLines(*drawing);
    ASSERT_NE(turned, start);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate 90\u00b0 CW"));
    // A quarter turn about the box centre (50, 15): (0, 0) goes to (35, 65).
    EXPECT_NE(turned.find(std::to_string(35 * 1024) + "," + std::to_string(65 * 1024)), std::string::npos) << turned;
    EXPECT_FALSE(Selection().Empty()) << "the new layer is selected";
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
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(VisibleLines(*drawing), turned);
}

TEST_F(SelectionCommandTest, smoothing_reaches_the_selection_tool_only_when_it_smooths)
{
    rig.Manager().SelectTool(M::eContourEditorTool);
    EXPECT_TRUE(Enabled(&M::OnUpdateCommandSmoothSelection));
    rig.Manager().OnCommandSmoothSelection();
    EXPECT_EQ(log, std::vector<std::string>{"smooth"});

    rig.LockCurrentDrawing(true);
    EXPECT_FALSE(Enabled(&M::OnUpdateCommandSmoothSelection));
    rig.Manager().OnCommandSmoothSelection();
    EXPECT_EQ(log.size(), 1u) << "a locked drawing is not smoothed";
}

TEST_F(SelectionCommandTest, a_missing_conversion_hook_leaves_its_command_disabled)
{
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
    Selection().Clear();
    ASSERT_TRUE(Selection().HasBackup());

    DT_SelectionCommandHooks& hooks = DT_SelectionCommandHooks::Installed();
    std::vector<std::string> calls;
    auto selected = [this] { return Selection().Empty() ? std::string(" empty") : std::string(" selected"); };
    hooks.pencilToBrushWouldWork = [&](DT_ToolContext& c) { return &c == context; };
    hooks.pencilToBrush = [&](DT_ToolContext&, CPenStyle const& pen) {
        calls.push_back("pencil" + selected() + (&pen == &context->GetPenStyle() ? " pen" : " other pen"));
    };
    hooks.extractCenterLine = [&](DT_ToolContext&) { calls.push_back("centre" + selected()); };
    hooks.breakTextApart = [&](DT_ToolContext&) { calls.push_back("break" + selected()); };
    hooks.softenEdges = [&](DT_ToolContext&, int, int, UT_Progress*) { calls.push_back("feather"); };

    EXPECT_TRUE(Enabled(&M::OnUpdateCommandPencilToBrush));
    rig.Manager().OnCommandPencilToBrush();
    Selection().Clear();
    rig.Manager().OnCommandExtractCenterline();
    Selection().Clear();
    rig.Manager().OnBreakTextApart();
    // The rig's application declines the feather-edges dialog.
    rig.Manager().OnCommandSoftenEdges();
    EXPECT_EQ(calls, (std::vector<std::string>{"pencil selected pen", "centre selected", "break selected"}));
    EXPECT_FALSE(Enabled(&M::OnUpdateBreakTextApart)) << "no text selected";
}
