#pragma once

// DT_Picking: one picking pass of the drawing tools over the drawing view.
// The current drawing (or, while the context asks for it, the current page
// element) is drawn once more into a picking canvas in which every pickable
// object paints itself in a colour of its own; the colour under the pointer
// names the object. Callers run Begin; Draw; their own drawing with the
// pass's graphics context (handles drawn there win over the drawing); End;
// PickAt; Terminate. The picking canvas is kept for the next pass until
// flushed.

#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <memory>

class DT_ToolContext;
class GR_ManipulableObj;
class GR_PickingCanvas;
class VS_Canvas;

class DT_Picking
{
public:
    explicit DT_Picking(CGraphicOps::PickMode mode);
    DT_Picking(DT_Picking const&) = delete;
    DT_Picking& operator=(DT_Picking const&) = delete;
    virtual ~DT_Picking();

    // False when the context has no canvas or the pass cannot start.
    bool Begin(DT_ToolContext& context);
    virtual void Draw(DT_ToolContext& context) const;
    void End();
    // The object under the device point, within 5 pixels; null when none.
    GR_ManipulableObj* PickAt(UT_Point const& point) const;
    void Terminate(DT_ToolContext& context);
    void Flush();

    // The context the pass draws with.
    CGraphicOps& GetGrOps() { return m_ops; }
    CGraphicOps::PickMode GetMode() const { return m_mode; }
    bool HasCanvas() const { return m_canvas != nullptr; }

    // The canvas a pass over the context draws into: the view's own picking
    // canvas when it has one, else its visual canvas; null without canvas.
    static VS_Canvas* PickingTarget(DT_ToolContext& context);

private:
    std::unique_ptr<GR_PickingCanvas> m_canvas;
    mutable CGraphicOps m_ops;
    CGraphicOps::PickMode m_mode;
};
