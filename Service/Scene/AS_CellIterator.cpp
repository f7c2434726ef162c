#include "Service/Scene/AS_CellIterator.h"

#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

void AS_CellIterator::Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    m_scene = scene;
    m_order = order;
    m_selectionCount = 0;
    m_frame = 0;
    m_level = AS_NoLevelId;
}

void AS_CellIterator::ResetCompOrder()
{
    m_scene = nullptr;
    m_order = nullptr;
}

AS_DopeSheetLevelObj* AS_CellIterator::GetCurrentLevelPtr() const
{
    if (!m_scene || !m_order || m_level == AS_NoLevelId)
        return nullptr;
    return m_scene->GetLevelPtr(m_level);
}

AS_BitmapLevelObj* AS_CellIterator::GetCurrentBitmapLevelPtr() const
{
    return dynamic_cast<AS_BitmapLevelObj*>(GetCurrentLevelPtr());
}

AS_GlobalCellIteratorObservable& AS_GlobalCellIteratorObservable::GetInstance()
{
    static AS_GlobalCellIteratorObservable instance;
    return instance;
}
