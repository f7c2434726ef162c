/*
 * Keeps the canvas and graphics context of a picking pass as members, so that the steps from Begin
 * to Terminate all work on the same pair. Begin takes a fresh copy of the context's graphics state
 * and creates the canvas if there is none; Flush drops the canvas, and the next Begin makes
 * another. End, PickAt and Terminate do nothing useful without a canvas, but may be called.
 */
#include "GUI/ToolFramework/DT_Picking.h"

#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

namespace {

constexpr int kPickPickRadius = 5;

} // namespace

DT_Picking::DT_Picking(CGraphicOps::PickMode mode)
    : m_mode(mode)
{}

// Defined here because the header only forward-declares GR_PickingCanvas, and unique_ptr needs the
// complete type to delete it.
DT_Picking::~DT_Picking() = default;

VS_Canvas* DT_Picking::PickingTarget(DT_ToolContext& context)
{
    if (!context.GetCanvas())
        return nullptr;
    if (VS_PickingCanvas* own = context.GetPickingCanvas())
        return own;
    return context.GetCanvas()->GetCanvas();
}

bool DT_Picking::Begin(DT_ToolContext& context)
{
    VS_Canvas* target = PickingTarget(context);
    if (!target)
        return false;
    if (CGraphicOps* ops = context.GetGrOps())
        m_ops = *ops;
    if (!m_canvas)
        m_canvas = std::make_unique<GR_PickingCanvas>();
    if (!m_canvas->BeginDrawForPicking(target, m_ops))
        return false;
    m_ops.SetPickMode(m_mode);
    return true;
}

void DT_Picking::Draw(DT_ToolContext& context) const
{
    // Page element picking has no fallback: without a current element nothing is drawn, not even
    // the drawing.
    if (context.IsPageElementPicking()) {
        GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
        if (!element)
            return;
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(element)) {
            // The decorator gets its own copy, so its settings do not replace those in m_ops,
            // which callers draw with afterwards.
            CGraphicOps ops(m_ops);
            decorator->Draw(ops);
        }
        return;
    }
    AS_DopeSheetDrawingObj* drawing = context.GetDopeSheetDrawingObj();
    GR_DrawingObj* object = drawing ? drawing->GetDrawingObj() : nullptr;
    if (!object)
        return;
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(object, false)) {
        CGraphicOps ops(m_ops);
        decorator->Draw(ops);
    }
}

void DT_Picking::End()
{
    if (m_canvas)
        m_canvas->EndDraw();
}

GR_ManipulableObj* DT_Picking::PickAt(UT_Point const& point) const
{
    if (!m_canvas)
        return nullptr;
    // An object that is not manipulable gives null, the same as no object.
    return dynamic_cast<GR_ManipulableObj*>(m_canvas->PickAt(point.x, point.y, kPickPickRadius));
}

void DT_Picking::Terminate(DT_ToolContext&)
{
    if (m_canvas)
        m_canvas->EndPicking();
}

void DT_Picking::Flush()
{
    m_canvas.reset();
}
