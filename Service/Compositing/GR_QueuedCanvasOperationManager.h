#pragma once

// GR_QueuedCanvasOperationManager: spreads the expensive builds of deformed
// drawings over event-loop turns. The deformed-drawing renderer queues a
// drawing instead of building it; each call of the slot releases the oldest
// one and asks for one refresh of the views, during which it builds. A
// drawing destroyed while queued leaves the queue.

#include <QObject>

#include <deque>

class GR_DrawingObj;

class GR_QueuedCanvasOperationManager : public QObject
{
    Q_OBJECT
public:
    static GR_QueuedCanvasOperationManager* GetInstance();

    void AddDrawingObjToBeBuild(GR_DrawingObj* drawing);
    std::size_t QueueLength() const { return m_queue.size(); }
    // Schedules the slot once from the event loop when builds wait.
    void ScheduleNext();

    ~GR_QueuedCanvasOperationManager() override;

public slots:
    void OnProcessQueuedCanvasOperations();

private:
    GR_QueuedCanvasOperationManager();
    static void Forget(GR_DrawingObj* drawing);

    std::deque<GR_DrawingObj*> m_queue;
    static GR_QueuedCanvasOperationManager* pInstance;
};
