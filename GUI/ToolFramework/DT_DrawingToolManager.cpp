#include "GUI/ToolFramework/DT_DrawingToolManager.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"

DT_DrawingToolManager::DT_DrawingToolManager()
    : DT_ToolManager("DrawingToolManager")
{}

void DT_DrawingToolManager::SelectTool(int toolId)
{
    m_toolId = toolId;
    SetCurrentToolManager(true);
    emit ToolSelected();
}

void DT_DrawingToolManager::OnCycleZoom()
{
    if (IsCurrentToolManager() && (m_toolId == eZoomTool || m_toolId == eGrabberTool))
        m_zoomGroupTool = m_toolId == eZoomTool ? eGrabberTool : eZoomTool;
    SelectTool(m_zoomGroupTool);
}

void DT_DrawingToolManager::OnUpdateZoomTool(GUT_CmdUI* cmdUI) const
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(IsCurrentToolManager() && m_toolId == eZoomTool, true);
}

void DT_DrawingToolManager::OnUpdateGrabberTool(GUT_CmdUI* cmdUI) const
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(IsCurrentToolManager() && m_toolId == eGrabberTool, true);
}
