/*
 * Supplies the default brackets of an adaptor: stencil and flatten calls go to the attached
 * canvas, while image and blur brackets do nothing. Attach must have set a canvas before the
 * forwarding calls, which use the pointer without testing it.
 */
#include "Service/Compositing/Context/GR_RendererAdaptor.h"

#include "Service/Canvas/VS_Canvas.h"

GR_RendererAdaptor::~GR_RendererAdaptor() = default;

void GR_RendererAdaptor::StartNewImage()
{}

// Nothing is produced by default, hence false; an adaptor that exports frames overrides this along
// with StartNewImage.
bool GR_RendererAdaptor::FinishImage(UT_Progress*)
{
    return false;
}

void GR_RendererAdaptor::BeginStencil(bool inverted)
{
    m_canvas->BeginStencil(inverted, nullptr, VS_Vector(), VS_Vector());
}

void GR_RendererAdaptor::EndStencil()
{
    m_canvas->EndStencil(false);
}

void GR_RendererAdaptor::ClearStencil()
{
    m_canvas->ClearStencil();
}

void GR_RendererAdaptor::BeginFlatten(CGraphicOps& ops, bool flag)
{
    m_canvas->BeginFlatten(ops, flag);
}

void GR_RendererAdaptor::EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& color)
{
    m_canvas->EndFlatten(ops, flag, color);
}

void GR_RendererAdaptor::BeginBlur(CGraphicOps&, BlurInfo const&)
{}

void GR_RendererAdaptor::EndBlur(CGraphicOps&)
{}

// Swaps the pointer only and takes no ownership; the returned canvas lets the caller restore the
// earlier attachment.
VS_Canvas* GR_RendererAdaptor::Attach(VS_Canvas* canvas)
{
    VS_Canvas* previous = m_canvas;
    m_canvas = canvas;
    return previous;
}
