#include "GUI/ToolFramework/DT_ToolContext.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"

DT_ToolContext::DT_ToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings)
    : m_manager(manager)
    , m_settings(settings)
{}

DT_ToolContext::~DT_ToolContext()
{
    m_ops = nullptr;
    m_canvas = nullptr;
    m_undo = nullptr;
}

AS_DopeSheetDrawingObj* DT_ToolContext::GetDopeSheetDrawingObj() const
{
    return m_manager.GetCurrentDrawing();
}

bool DT_ToolContext::IsLocked() const
{
    return m_manager.IsLocked();
}

bool DT_ToolContext::IsInOverrideMode() const
{
    return m_manager.IsInOverrideMode();
}

GR_DrawingObj* DT_ToolContext::GetDrawingObj() const
{
    return m_manager.GetDrawingObj();
}
