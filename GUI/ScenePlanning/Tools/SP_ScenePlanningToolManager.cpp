#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"

SP_ScenePlanningToolManager::SP_ScenePlanningToolManager()
    : DT_ToolManager("ScenePlanningToolManager")
{}

bool SP_ScenePlanningToolManager::SelectTool(int toolId)
{
    m_currentToolId = toolId;
    emit ToolSelected();
    return true;
}

void SP_ScenePlanningToolManager::OnMotionTransformTool()
{
    SetCurrentToolManager(true);
    SelectTool(kMotionTransformTool);
}

void SP_ScenePlanningToolManager::OnUpdateMotionTransformTool(GUT_CmdUI* i_cmdUI)
{
    if (!i_cmdUI)
        return;
    i_cmdUI->SetEnabled(true);
    i_cmdUI->SetCheck(IsCurrentToolManager() && m_currentToolId == kMotionTransformTool, true);
}

void SP_ScenePlanningToolManager::onMotionCaptureStart()
{
    emit motionCaptureStart();
}

void SP_ScenePlanningToolManager::onMotionCaptureEnd()
{
    emit motionCaptureEnd();
}

void SP_ScenePlanningToolManager::onMotionCaptureFrameChanged(int frame)
{
    emit motionCaptureFrameChanged(frame);
}

void SP_ScenePlanningToolManager::OnSceneZoomTool()
{
    SelectTool(kSceneZoomTool);
    SetCurrentToolManager(true);
}

void SP_ScenePlanningToolManager::OnSceneGrabberTool()
{
    SelectTool(kSceneGrabberTool);
    SetCurrentToolManager(true);
}

void SP_ScenePlanningToolManager::OnUpdateSceneZoomTool(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetCheck(IsCurrentToolManager() && m_currentToolId == kSceneZoomTool, true);
}

void SP_ScenePlanningToolManager::OnUpdateSceneGrabberTool(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetCheck(IsCurrentToolManager() && m_currentToolId == kSceneGrabberTool, true);
}
