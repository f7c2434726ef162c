#include "GUI/ScenePlanning/Tools/SP_CanvasSelectTool.h"

#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ScenePlanning/Tools/SP_ToolContext.h"

void SP_CanvasSelectTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_ghostElement = nullptr;
    if (context.toolManager)
        context.toolManager->PerformPicking(context, this, point, true);
}
