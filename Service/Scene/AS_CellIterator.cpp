#include "Service/Scene/AS_CellIterator.h"

void AS_CellIterator::Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    m_scene = scene;
    m_order = order;
    m_selectionCount = 0;
}

AS_GlobalCellIteratorObservable& AS_GlobalCellIteratorObservable::GetInstance()
{
    static AS_GlobalCellIteratorObservable instance;
    return instance;
}
