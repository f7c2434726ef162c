#include "Service/Compositing/VS_QVXBitmapHook.h"

#include "Service/Canvas/VS_CanvasObjManager.h"

// The texture goes with the bitmap.
VS_QVXBitmapHook::~VS_QVXBitmapHook()
{
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(m_id);
}

void VS_QVXBitmapHook::NotifyChange()
{
    VS_CanvasObjManager::Instance()->MarkAllCanvasObjAsDirty(m_id);
}
