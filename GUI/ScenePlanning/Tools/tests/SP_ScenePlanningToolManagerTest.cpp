#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_MotionCaptureToolDlg.h"
#include "GUI/Windows/QUI_ToolsPropertiesDlg.h"

#include <gtest/gtest.h>

#include <QLabel>

TEST(SP_ScenePlanningToolManager, the_motion_transform_command_selects_tool_4_and_checks_its_entry)
{
    SP_ScenePlanningToolManager manager;
    GUT_CmdUI state;
    manager.OnUpdateMotionTransformTool(&state);
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_FALSE(state.IsChecked());
    manager.OnMotionTransformTool();
    EXPECT_EQ(manager.GetCurrentToolID(), SP_ScenePlanningToolManager::kMotionTransformTool);
    manager.OnUpdateMotionTransformTool(&state);
    EXPECT_TRUE(state.IsChecked());
    EXPECT_TRUE(state.IsCheckedInMenus());
}

TEST(SP_ScenePlanningToolManager, drives_the_motion_capture_and_tool_property_windows)
{
    SP_ScenePlanningToolManager manager;
    QUI_MotionCaptureToolDlg dialog(nullptr);
    dialog.init(&manager);
    dialog.OnMotionTransformTool();
    EXPECT_EQ(manager.GetCurrentToolID(), SP_ScenePlanningToolManager::kMotionTransformTool);
    GUT_CmdUI state;
    dialog.OnUpdateMotionTransformTool(&state);
    EXPECT_TRUE(state.IsChecked());

    QUI_ToolsPropertiesDlg panel(nullptr);
    QWidget speed;
    panel.RegisterSceneToolWidget({SP_ScenePlanningToolManager::kMotionTransformTool}, &speed);
    panel.SetSceneToolManager(&manager);
    manager.SelectTool(2);
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{panel.GetNoticeLabel()}));
    manager.SelectTool(SP_ScenePlanningToolManager::kMotionTransformTool);
    EXPECT_EQ(panel.GetShownWidgets(), (std::list<QWidget*>{&speed}));
}
