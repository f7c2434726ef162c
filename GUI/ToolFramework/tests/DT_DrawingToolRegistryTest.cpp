/*
 * Checks which drawing tool becomes current, and which commands are enabled or checked, as levels,
 * focus and the current manager change. A test first builds the tools through the rig, then
 * selects a level or calls a command handler, and reads the result back from the manager. Tools
 * are looked up by context entry and id, and comparing the pointers shows whose context the
 * current tool belongs to, since the same id exists in several entries.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <QObject>

#include <string>
#include <vector>

namespace registry_tests {
using M = DT_DrawingToolManager;
using ToolTests::ToolRig;

struct RegistryTest : ::testing::Test
{
    ToolRig rig;
    M& Manager() { return rig.Manager(); }
    // Runs one update handler on a state made for this call, so the flags of an earlier query
    // cannot leak into the next one.
    GUT_CmdUI State(void (M::*update)(GUT_CmdUI*))
    {
        GUT_CmdUI state;
        (Manager().*update)(&state);
        return state;
    }
};

// Keeps the ids logged for one context entry, in creation order. The first character of a log
// string is the entry, the second is skipped and the rest is the id, so a string shorter than two
// characters would make substr throw.
std::vector<std::string> Entries(std::vector<std::string> const& created, char entry)
{
    std::vector<std::string> ids;
    for (std::string const& c : created)
        if (c[0] == entry)
            ids.push_back(c.substr(2));
    return ids;
}
} // namespace registry_tests
using namespace registry_tests;

TEST_F(RegistryTest, the_tools_are_made_in_order_and_the_brush_is_current)
{
    rig.Build();
    const std::vector<std::string> vector = {"3",  "7",  "16", "5", "24", "1",  "19", "22", "23", "9", "21", "10", "17",
                                             "18", "13", "15", "8", "20", "12", "6",  "11", "2",  "4", "25", "26"};
    EXPECT_EQ(Entries(rig.created, '1'), vector); // no 14: entry 46 is off
    // The other three entries get just these three ids, in the same relative order as in the full
    // list.
    for (char entry : {'2', '3', '4'})
        EXPECT_EQ(Entries(rig.created, entry), (std::vector<std::string>{"24", "1", "25"})) << entry;
    EXPECT_EQ(Manager().GetDrawingToolID(), M::eBrushTool);
    EXPECT_EQ(Manager().GetDrawingTool(), rig.Tool(1, M::eBrushTool));
}

TEST_F(RegistryTest, with_entry_46_on_the_pen_dropper_exists)
{
    // The flag is static configuration, not rig state, and has to be on before Build makes the
    // tools.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePredefinedTools] = true;
    rig.Build();
    EXPECT_NE(rig.Tool(1, M::ePenDropperTool), nullptr);
}

TEST_F(RegistryTest, the_brush_group_cycles_in_order)
{
    rig.Build();
    // Starting at the brush, five steps visit the other tools and the sixth wraps round to the
    // brush.
    const int walk[] = {M::ePencilTool,   M::eRectangleTool, M::eEllipseTool,
                        M::ePolylineTool, M::eLineTool,      M::eBrushTool};
    for (int id : walk) {
        Manager().OnCycleBrush();
        EXPECT_EQ(Manager().GetDrawingToolID(), id);
        EXPECT_EQ(Manager().GetDrawingTool(), rig.Tool(1, id));
    }
}

TEST_F(RegistryTest, a_cycle_while_the_twin_is_current_reselects_and_makes_this_current)
{
    rig.Build();
    // The twin takes currency away from this manager, so the first cycle brings the brush back
    // instead of stepping on to the pencil.
    rig.Twin().SetCurrentToolManager(true);
    Manager().OnCycleBrush();
    EXPECT_EQ(Manager().GetDrawingToolID(), M::eBrushTool);
    EXPECT_TRUE(Manager().IsCurrentToolManager());
    EXPECT_FALSE(rig.Twin().IsCurrentToolManager());
}

TEST_F(RegistryTest, the_paint_group_resumes_at_its_last_choice_and_skips_the_missing_pen_dropper)
{
    rig.Build();
    Manager().OnCyclePaint();
    EXPECT_EQ(Manager().GetDrawingToolID(), M::ePaintTool); // nothing chosen from it yet
    // Choosing the dropper records it as the group's last choice and the brush then leaves the
    // group. The next cycle therefore returns to the dropper, and only the one after it advances.
    Manager().OnDropperTool();
    Manager().OnBrushTool();
    Manager().OnCyclePaint();
    EXPECT_EQ(Manager().GetDrawingToolID(), M::eDropperTool);
    Manager().OnCyclePaint();
    EXPECT_EQ(Manager().GetDrawingToolID(), M::eCloseGapTool);
}

TEST_F(RegistryTest, commands_are_enabled_by_the_level_kind_and_focus)
{
    rig.Build();
    rig.SelectLevel("Paper");
    EXPECT_FALSE(State(&M::OnUpdateBrushTool).IsEnabled());
    EXPECT_TRUE(State(&M::OnUpdateZoomTool).IsEnabled());

    rig.SelectLevel("Move");
    using Update = void (M::*)(GUT_CmdUI*);
    struct Row
    {
        const char* name;
        Update update;
        bool enabled;
    };
    const Row rows[] = {
        {"zoom", &M::OnUpdateZoomTool, true},           {"grabber", &M::OnUpdateGrabberTool, true},
        {"rotate", &M::OnUpdateCanvasRotateTool, true}, {"brush", &M::OnUpdateBrushTool, false},
        {"select", &M::OnUpdateSelectTool, false},      {"text", &M::OnUpdateTextTool, false},
        {"eraser", &M::OnUpdateEraserTool, false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(State(row.update).IsEnabled(), row.enabled) << row.name;
    // The id is recorded even where the level has no tool object for it, so callers must expect a
    // null tool beside a valid id.
    Manager().SelectTool(M::eZoomTool);
    EXPECT_EQ(Manager().GetDrawingTool(), nullptr);
    EXPECT_EQ(Manager().GetDrawingToolID(), M::eZoomTool);

    rig.SelectNoLevel();
    // Without a level and focus even the view tools are off, so the rows' enabled column is
    // ignored here.
    rig.app.drawingFocus = false;
    for (Row const& row : rows)
        EXPECT_FALSE(State(row.update).IsEnabled()) << row.name;
}

TEST_F(RegistryTest, check_marks_follow_currency_or_drawing_view_focus)
{
    rig.Build();
    EXPECT_TRUE(State(&M::OnUpdateBrushTool).IsChecked());
    EXPECT_FALSE(State(&M::OnUpdatePencilTool).IsChecked());
    rig.Twin().SetCurrentToolManager(true);
    EXPECT_FALSE(State(&M::OnUpdateBrushTool).IsChecked());
}

TEST_F(RegistryTest, selecting_during_a_stroke_only_tells_the_application)
{
    rig.Build();
    rig.Down(10, 10);
    // Drops what Build and the press may have logged, leaving just the announcement made by
    // SelectTool.
    rig.app.dynamicTools.clear();
    Manager().SelectTool(M::eTextTool);
    EXPECT_EQ(rig.app.dynamicTools, (std::vector<std::pair<bool, int>>{{true, M::eTextTool}}));
    EXPECT_EQ(Manager().GetDrawingToolID(), M::eBrushTool);
    rig.Up(10, 10);
}

TEST_F(RegistryTest, reselecting_announces_the_selection_again_without_a_refresh)
{
    rig.Build();
    int selections = 0;
    int refreshes = 0;
    QObject listener; // the validator is shared: its connection must end with this test
    QObject::connect(&Manager(), &DT_ToolManager::ToolSelected, &listener, [&] { ++selections; });
    QObject::connect(GUT_IdleTimeValidator::GetInstance(), &GUT_IdleTimeValidator::validate, &listener,
                     [&] { ++refreshes; });
    // The brush is already current after Build, so this is the reselection; the pencil below is a
    // real change and raises both counts.
    Manager().SelectTool(M::eBrushTool);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(refreshes, 0);
    Manager().SelectTool(M::ePencilTool);
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RegistryTest, the_view_tools_of_other_levels_have_contexts_of_their_own)
{
    rig.Build();
    rig.SelectLevel("Paper");
    Manager().OnZoomTool();
    EXPECT_EQ(Manager().GetDrawingTool(), rig.Tool(2, M::eZoomTool));
    EXPECT_NE(rig.Tool(2, M::eZoomTool), rig.Tool(1, M::eZoomTool));
    EXPECT_EQ(rig.Tool(2, M::eBrushTool), nullptr);
    EXPECT_EQ(Manager().GetDrawingTool()->GetCurrentToolContext()->GetCanvas(), &rig.view.canvas);

    // Sound and media-link levels have the view tools of their own contexts.
    const std::pair<const char*, int> others[] = {{"Voice", 3}, {"Clip", 4}};
    for (auto const& [name, entry] : others) {
        rig.SelectLevel(name);
        Manager().OnGrabberTool();
        EXPECT_EQ(Manager().GetDrawingTool(), rig.Tool(entry, M::eGrabberTool)) << name;
        // If both the lookup and the current tool were null, the comparison above would pass, so
        // null is ruled out separately.
        ASSERT_NE(Manager().GetDrawingTool(), nullptr) << name;
        EXPECT_FALSE(Manager().ToolShouldBeEnabled(M::eBrushTool)) << name;
        EXPECT_TRUE(Manager().ToolShouldBeEnabled(M::eCanvasRotateTool)) << name;
    }
}
