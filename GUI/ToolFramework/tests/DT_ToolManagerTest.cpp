#include "GUI/ToolFramework/DT_DrawingToolManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Manager : DT_ToolManager
{
    using DT_ToolManager::DT_ToolManager;
    int GetCurrentToolIdentifier() const override { return 0; }
};
} // namespace

TEST(DT_ToolManager, exactly_one_of_a_twin_pair_is_current)
{
    Manager drawing("DrawingToolManager");
    auto scene = std::make_unique<Manager>("ScenePlanningToolManager");
    EXPECT_TRUE(drawing.IsCurrentToolManager()); // current from the start
    drawing.SetTwinToolManager(scene.get());
    scene->SetTwinToolManager(&drawing);
    scene->SetCurrentToolManager(true);
    EXPECT_FALSE(drawing.IsCurrentToolManager());
    scene->SetCurrentToolManager(true);
    EXPECT_FALSE(drawing.IsCurrentToolManager());
    scene->SetCurrentToolManager(false);
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    scene->SetCurrentToolManager(true);
    scene.reset();
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    EXPECT_EQ(drawing.GetTwinToolManager(), nullptr);
    drawing.SetCurrentToolManager(false);
    EXPECT_FALSE(drawing.IsCurrentToolManager());
}

TEST(DT_DrawingToolManager, selecting_a_tool_makes_the_manager_current_and_is_announced)
{
    DT_DrawingToolManager drawing;
    Manager twin("ScenePlanningToolManager");
    drawing.SetTwinToolManager(&twin);
    twin.SetTwinToolManager(&drawing);
    twin.SetCurrentToolManager(true);
    int selections = 0;
    QObject::connect(&drawing, &DT_ToolManager::ToolSelected, [&] { ++selections; });
    drawing.SelectTool(11);
    EXPECT_EQ(drawing.GetDrawingToolID(), 11);
    EXPECT_EQ(static_cast<GUT_ToolManagerInterface&>(drawing).GetCurrentToolIdentifier(), 11);
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    EXPECT_FALSE(twin.IsCurrentToolManager());
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(drawing.objectName(), QStringLiteral("DrawingToolManager"));
    // The twin goes first; neither may reach the other once it is gone.
    twin.SetTwinToolManager(nullptr);
    drawing.SetTwinToolManager(nullptr);
}
