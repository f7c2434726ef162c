// The base selection tool and the select tool on the tool rig.
#include "GUI/ToolFramework/DT_BaseSelectionTool.h"
#include "GUI/ToolFramework/DT_CanvasTools.h"
#include "GUI/ToolFramework/DT_EditTransformTool.h"
#include "GUI/ToolFramework/DT_LatticeTool.h"
#include "GUI/ToolFramework/DT_RepositionAllDrawingTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectTool.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace selection_tool_tests {
using M = DT_DrawingToolManager;
using C = RM_CursorManagerInterface;
using Base = DT_BaseSelectionTool;
} // namespace selection_tool_tests
using namespace selection_tool_tests;

TEST(BaseSelectionTool, the_resize_cursor_follows_the_handles_direction_in_15_degree_sectors)
{
    // Every row carries an angle in degrees and the cursor expected for it, so the table can probe
    // both sides of a sector's edge.
    struct Row
    {
        double angle;
        C::Cursor cursor;
    };
    // A sector includes its lower edge and leaves out its upper one: -7.5 still gives eResize0,
    // while 7.5 already gives eResize15. Directions half a turn apart share a cursor, so 135 folds
    // to -45, 225 to 45, and -97.5 to 82.5, which is where eResize90 begins. Whole turns drop out
    // the same way: -690 is 30.
    const Row rows[] = {
        {0.0, C::eResize0},     {-7.5, C::eResize0},           {7.4, C::eResize0},
        {7.5, C::eResize15},    {45.0, C::eResize45},          {82.4, C::eResize75},
        {82.5, C::eResize90},   {-82.5, C::eResizeM75},        {-82.6, C::eResize90},
        {-7.6, C::eResizeM15},  {-22.5, C::eResizeM15},        {-22.6, C::eResizeM30},
        {-45.0, C::eResizeM45}, {-97.5, C::eResize90},         {135.0, C::eResizeM45},
        {225.0, C::eResize45},  {-720.0 + 30.0, C::eResize30},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Base::GetCursorFromAngle(row.angle), row.cursor) << row.angle;
    // No sector can hold an infinite or undefined angle, so these must end at the arrow instead of
    // being folded into a resize cursor.
    EXPECT_EQ(Base::GetCursorFromAngle(std::numeric_limits<double>::infinity()), C::eArrow);
    EXPECT_EQ(Base::GetCursorFromAngle(-std::numeric_limits<double>::infinity()), C::eArrow);
    EXPECT_EQ(Base::GetCursorFromAngle(std::nan("")), C::eArrow);
}

TEST(SelectTool, the_manager_makes_it_in_the_vector_context_over_the_shared_selection)
{
    ToolTests::ToolRig rig;
    rig.frameworkTools = {M::eSelectTool};
    rig.Build();
    // The cast does two checks at once: it fails both when context 1 has no tool for the id and
    // when the tool is of another type.
    auto* select = dynamic_cast<DT_SelectTool*>(rig.Manager().GetToolOfContext(1, M::eSelectTool));
    ASSERT_NE(select, nullptr);
    auto* vector = dynamic_cast<DT_VectorToolContext*>(select->GetCurrentToolContext());
    ASSERT_NE(vector, nullptr);
    // Addresses are compared, not contents. The tool has to work on the context's own selection
    // object, or a change made through one would not be seen through the other.
    EXPECT_EQ(select->GetSelection(), &vector->GetSelection().GetPaintedZoneSelection());
    for (int entry = 2; entry <= 4; ++entry)
        EXPECT_EQ(rig.Manager().GetToolOfContext(entry, M::eSelectTool), nullptr) << entry;
    // Features are single bits. 31 is 1, 2, 4, 8 and 16 asked together, so the combined mask is
    // covered as well as its parts.
    for (int features : {1, 2, 4, 8, 16, 31})
        EXPECT_TRUE(select->IsSupportingFeature(CDrawTool::Feature(features))) << features;
    EXPECT_FALSE(select->IsSupportingFeature(CDrawTool::eViewTool));
    EXPECT_FALSE(select->IsSupportingFeature(CDrawTool::ePageObjects));
    EXPECT_TRUE(select->LockedDrawingAware());
    EXPECT_EQ(select->GetCursor(UT_Point(5, 5)), C::eSelect) << "nothing selected";
    EXPECT_FALSE(select->OnKeyDown(PL_Keyboard::Key(Qt::Key_Right), false)) << "an empty selection does not move";
}

namespace selection_tool_tests {
// Gives the position of the first group that lists the id, or -1 when no group does. The index
// advances once a whole group has been searched, so it counts groups and not ids.
int GroupOf(M const& manager, int id)
{
    int index = 0;
    for (M::DT_ToolGroup const& group : manager.GetToolGroups()) {
        for (int member : group.ids)
            if (member == id)
                return index;
        ++index;
    }
    return -1;
}
} // namespace selection_tool_tests

TEST(SelectionTools, the_ids_make_their_tools_in_the_vector_context_and_sit_in_their_groups)
{
    struct Row
    {
        const char* name;
        int id;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // bring its own dynamic_cast check in a constant table.
        bool (*made)(CDrawTool*);
        int group;
    };
    // Group membership and tool creation are checked apart. Id 14 yields no tool yet is listed in
    // group 2, and id 25 yields a tool but sits in no group, hence -1. The pencil and eraser rows
    // accept whatever comes back, null included, because only their group matters here.
    const Row rows[] = {
        {"grabber", 1, [](CDrawTool* t) { return dynamic_cast<DT_CanvasMoveTool*>(t) != nullptr; }, 4},
        {"edit texture", 4, [](CDrawTool* t) { return dynamic_cast<DT_EditTransformTool*>(t) != nullptr; }, 2},
        {"perspective", 12, [](CDrawTool* t) { return dynamic_cast<DT_LatticeTool*>(t) != nullptr; }, 0},
        {"pen dropper (core flag 46 off)", 14, [](CDrawTool* t) { return t == nullptr; }, 2},
        {"reposition all", 18, [](CDrawTool* t) { return dynamic_cast<DT_RepositionAllDrawingTool*>(t) != nullptr; },
         0},
        {"select", 19, [](CDrawTool* t) { return dynamic_cast<DT_SelectTool*>(t) != nullptr; }, 0},
        {"zoom", 24, [](CDrawTool* t) { return dynamic_cast<DT_CanvasZoomTool*>(t) != nullptr; }, 4},
        {"rotate view", 25, [](CDrawTool* t) { return dynamic_cast<DT_CanvasRotateTool*>(t) != nullptr; }, -1},
        {"pencil", M::ePencilTool, [](CDrawTool*) { return true; }, 1},
        {"eraser", M::eEraserTool, [](CDrawTool*) { return true; }, 3},
    };
    ToolTests::ToolRig rig;
    rig.frameworkTools = {1, 4, 12, 14, 18, 19, 24, 25};
    rig.Build();
    // The table mixes bare numbers with enum names, so the numeric values are pinned too.
    EXPECT_EQ(int(M::ePencilTool), 11);
    EXPECT_EQ(int(M::eEraserTool), 6);
    EXPECT_EQ(int(M::eBrushTool), 7);
    for (Row const& row : rows) {
        CDrawTool* tool = rig.Manager().GetToolOfContext(1, M::ToolEnum(row.id));
        EXPECT_TRUE(row.made(tool)) << row.name;
        EXPECT_EQ(GroupOf(rig.Manager(), row.id), row.group) << row.name;
    }
    for (int id : {4, 12, 18, 19})
        for (int entry = 2; entry <= 4; ++entry)
            EXPECT_EQ(rig.Manager().GetToolOfContext(entry, M::ToolEnum(id)), nullptr) << id << " in " << entry;

    CDrawTool* texture = rig.Manager().GetToolOfContext(1, M::eEditTextureTool);
    ASSERT_NE(texture, nullptr);
    // 12 is bits 4 and 8 together, the two features this tool accepts one by one.
    for (int features : {4, 8, 12})
        EXPECT_TRUE(texture->IsSupportingFeature(CDrawTool::Feature(features))) << features;
    for (int features : {1, 2, 16, 64})
        EXPECT_FALSE(texture->IsSupportingFeature(CDrawTool::Feature(features))) << features;
    CDrawTool* lattice = rig.Manager().GetToolOfContext(1, M::ePerspectiveTool);
    ASSERT_NE(lattice, nullptr);
    // 0x48 is 64 and 8 in one mask; bit 1 is refused on its own.
    EXPECT_TRUE(lattice->IsSupportingFeature(CDrawTool::Feature(0x48)));
    EXPECT_FALSE(lattice->IsSupportingFeature(CDrawTool::Feature(1)));
    EXPECT_FALSE(lattice->SelectionExist());
}
