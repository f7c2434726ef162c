#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <memory>

using ToolTests::StubSceneManager;

TEST(DT_ToolManager, exactly_one_of_a_twin_pair_is_current)
{
    StubSceneManager drawing;
    auto scene = std::make_unique<StubSceneManager>();
    EXPECT_TRUE(drawing.IsCurrentToolManager()); // current before it has a twin
    drawing.SetTwinToolManager(scene.get());
    scene->SetTwinToolManager(&drawing);
    scene->SetCurrentToolManager(true);
    EXPECT_FALSE(drawing.IsCurrentToolManager());
    scene->SetCurrentToolManager(true);
    EXPECT_TRUE(scene->IsCurrentToolManager());
    EXPECT_FALSE(drawing.IsCurrentToolManager());
    scene->SetCurrentToolManager(false);
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    EXPECT_FALSE(scene->IsCurrentToolManager());
    scene->SetCurrentToolManager(true);
    scene.reset();
    EXPECT_TRUE(drawing.IsCurrentToolManager());
    EXPECT_EQ(drawing.GetTwinToolManager(), nullptr);
    drawing.SetCurrentToolManager(false);
    EXPECT_FALSE(drawing.IsCurrentToolManager());
}

TEST(DT_ToolManager, the_base_edit_commands_are_disabled_and_do_nothing)
{
    StubSceneManager manager;
    using Update = void (DT_ToolManager::*)(GUT_CmdUI*);
    const Update updates[] = {&DT_ToolManager::updateCut,     &DT_ToolManager::updateCopy,
                              &DT_ToolManager::updatePaste,   &DT_ToolManager::OnUpdateEditPasteSpecial,
                              &DT_ToolManager::OnUpdateClear, &DT_ToolManager::updateSelectAll,
                              &DT_ToolManager::updateDeselect};
    for (Update update : updates) {
        GUT_CmdUI state;
        state.SetEnabled(true);
        (manager.*update)(&state);
        EXPECT_FALSE(state.IsEnabled());
        (manager.*update)(nullptr);
    }
    manager.cut();
    manager.copy();
    manager.paste();
    manager.OnEditPasteSpecial(nullptr);
    manager.OnClear();
    manager.selectAll();
    manager.deselect();
    EXPECT_TRUE(manager.IsCurrentToolManager());
}

TEST(DT_ToolManager, the_drawing_manager_is_a_named_manager_current_at_first)
{
    ToolTests::ToolRig rig;
    rig.Build();
    EXPECT_EQ(rig.Manager().objectName(), QStringLiteral("DrawingToolManager"));
    EXPECT_EQ(rig.Manager().GetDrawingToolID(), DT_DrawingToolManager::eBrushTool);
}
