#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"

#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Geometry/GR_DrawingObj.h"

#include <QTimer>

#include <algorithm>
#include <memory>

GR_QueuedCanvasOperationManager* GR_QueuedCanvasOperationManager::pInstance = nullptr;

GR_QueuedCanvasOperationManager* GR_QueuedCanvasOperationManager::GetInstance()
{
    static std::unique_ptr<GR_QueuedCanvasOperationManager> holder;
    if (!pInstance) {
        holder.reset(new GR_QueuedCanvasOperationManager);
        pInstance = holder.get();
    }
    return pInstance;
}

GR_QueuedCanvasOperationManager::GR_QueuedCanvasOperationManager()
{
    GR_DrawingObj::s_queuedDrawingDestroyed = &GR_QueuedCanvasOperationManager::Forget;
}

GR_QueuedCanvasOperationManager::~GR_QueuedCanvasOperationManager()
{
    for (GR_DrawingObj* d : m_queue)
        d->m_queuedForBuild = false;
    GR_DrawingObj::s_queuedDrawingDestroyed = nullptr;
    pInstance = nullptr;
}

void GR_QueuedCanvasOperationManager::Forget(GR_DrawingObj* drawing)
{
    if (!pInstance)
        return;
    auto& q = pInstance->m_queue;
    q.erase(std::remove(q.begin(), q.end(), drawing), q.end());
}

void GR_QueuedCanvasOperationManager::AddDrawingObjToBeBuild(GR_DrawingObj* drawing)
{
    if (!drawing || drawing->m_queuedForBuild)
        return;
    drawing->m_queuedForBuild = true;
    m_queue.push_back(drawing);
}

void GR_QueuedCanvasOperationManager::ScheduleNext()
{
    if (!m_queue.empty())
        QTimer::singleShot(0, this, &GR_QueuedCanvasOperationManager::OnProcessQueuedCanvasOperations);
}

void GR_QueuedCanvasOperationManager::OnProcessQueuedCanvasOperations()
{
    if (m_queue.empty())
        return;
    GR_DrawingObj* drawing = m_queue.front();
    m_queue.pop_front();
    drawing->m_queuedForBuild = false;
    drawing->m_buildDue = true;
    if (CVNAppRenderInterface::_instance)
        CVNAppRenderInterface::_instance->RefreshAllViewsFromRenderer();
}
