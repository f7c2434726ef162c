#include "GUI/ToolFramework/DT_ToolContext.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CDopeSheetObj.h"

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

AS_DrawingKey DT_ToolContext::GetCurrentDrawingId() const
{
    AS_CellIterator const& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetDrawingObj* drawing = cells.GetDrawing();
    if (!drawing || !cells.GetDopeSheet())
        return AS_DrawingKey();
    AS_DrawingKey key(cells.GetDopeSheet()->GetId(), cells.GetCommonLevelId(), drawing->GetDrawingId());
    if (GR_PageElementObj* element = cells.GetCurrentPageElement()) {
        key.element = element->GetID();
        const int index = element->GetCurrentLayerIndex();
        if (index >= 0 && index < element->GetLayerCount())
            key.subKey = element->GetLayers()[std::size_t(index)].id;
    }
    return key;
}
