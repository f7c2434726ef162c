#include "GUI/ToolFramework/DT_DrawingToolManager.h"

DT_DrawingToolManager::DT_DrawingToolManager()
    : DT_ToolManager("DrawingToolManager")
{}

void DT_DrawingToolManager::SelectTool(int toolId)
{
    m_toolId = toolId;
    SetCurrentToolManager(true);
    emit ToolSelected();
}
