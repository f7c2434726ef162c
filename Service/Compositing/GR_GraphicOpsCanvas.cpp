/*
 * Swaps a canvas into the context's render part and puts the earlier one back, so nested bindings
 * must end in reverse order.
 */
#include "Service/Compositing/GR_GraphicOpsCanvas.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"

GR_GraphicOpsCanvas::GR_GraphicOpsCanvas(CGraphicOps& ops, VS_Canvas* canvas)
{
    Attach(ops, canvas);
}

void GR_GraphicOpsCanvas::Attach(CGraphicOps& ops, VS_Canvas* canvas)
{
    if (m_canvas)
        return;
    m_ops = &ops;
    m_canvas = canvas;
    CGraphicOpsRend* rend = ops.RendPart();
    m_previous = rend ? rend->SetVisualCanvas(canvas) : nullptr;
}

void GR_GraphicOpsCanvas::Detach()
{
    if (m_ops)
        if (CGraphicOpsRend* rend = m_ops->RendPart())
            rend->SetVisualCanvas(m_previous);
    // With the fields cleared, the destructor does nothing after an explicit Detach.
    m_ops = nullptr;
    m_canvas = nullptr;
    m_previous = nullptr;
}
