/*
 * Keeps a first-in, first-out queue of drawings waiting to be built, in one instance shared by all
 * callers. A drawing's m_queuedForBuild is set on entry and cleared on release, when m_buildDue
 * takes over; the static hook takes out drawings destroyed in between.
 */
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"

#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Geometry/GR_DrawingObj.h"

#include <algorithm>

GR_QueuedCanvasOperationManager* GR_QueuedCanvasOperationManager::GetInstance()
{
    static GR_QueuedCanvasOperationManager instance;
    // A drawing destroyed while queued leaves the queue. The guard, made
    // after the instance, goes first at exit and unhooks the queue.
    static struct Hook
    {
        Hook()
        {
            GR_DrawingObj::s_queuedDrawingDestroyed = [](GR_DrawingObj* d) { instance.RemoveDrawingObj(d); };
        }
        ~Hook() { GR_DrawingObj::s_queuedDrawingDestroyed = nullptr; }
    } hook;
    return &instance;
}

void GR_QueuedCanvasOperationManager::AddDrawingObjToBeBuild(GR_DrawingObj* drawing)
{
    if (!drawing)
        return;
    drawing->m_queuedForBuild = true;
    m_queue.push_back(drawing);
}

void GR_QueuedCanvasOperationManager::RemoveDrawingObj(GR_DrawingObj const* drawing)
{
    // Removes all entries of the drawing, since AddDrawingObjToBeBuild does not look for
    // duplicates.
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), drawing), m_queue.end());
}

void GR_QueuedCanvasOperationManager::OnProcessQueuedCanvasOperations()
{
    if (m_queue.empty())
        return;
    GR_DrawingObj* drawing = m_queue.front();
    m_queue.pop_front();
    // Entry and flags change before the refresh, so the redraw finds this drawing already
    // released.
    drawing->m_queuedForBuild = false;
    drawing->m_buildDue = true;
    if (CVNAppRenderInterface::_instance)
        CVNAppRenderInterface::_instance->RefreshAllViewsFromRenderer();
}
