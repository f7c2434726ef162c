#pragma once

// GR_QueuedCanvasOperationManager: spreads expensive canvas-object builds of
// bent drawings over event-loop turns. A renderer queues a drawing instead
// of building it inside the redraw that first needs it; each call of the
// slot releases the oldest one (its build-due flag set) and asks every view
// to redraw, during which that one drawing builds. Drawings are not owned.
// GUI thread only.

#include <QObject>

#include <cstddef>
#include <deque>

class GR_DrawingObj;

class GR_QueuedCanvasOperationManager : public QObject
{
    Q_OBJECT

public:
    static GR_QueuedCanvasOperationManager* GetInstance();

    // Sets the drawing's queued flag and appends it.
    void AddDrawingObjToBeBuild(GR_DrawingObj* drawing);
    std::size_t GetQueueSize() const { return m_queue.size(); }
    bool IsEmpty() const { return m_queue.empty(); }
    // Forgets a drawing that goes away while queued.
    void RemoveDrawingObj(GR_DrawingObj const* drawing);

public slots:
    // Releases the oldest drawing and asks for one refresh of all views;
    // nothing on an empty queue.
    void OnProcessQueuedCanvasOperations();

private:
    GR_QueuedCanvasOperationManager() = default;

    std::deque<GR_DrawingObj*> m_queue;
};
