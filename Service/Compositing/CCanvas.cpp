/*
 * Keeps an ordered list of drawable objects and paints it to a window's canvas, in whole, in part
 * or with an extra object on top. Each painting call installs the canvas in the graphics context
 * and draws between BeginDraw and EndDraw; when BeginDraw fails, nothing is drawn and EndDraw is
 * not called. Where the back buffer still holds the picture, DrawObject and DrawOverlay add just
 * the extra object instead of repainting the list.
 */
#include "Service/Compositing/CCanvas.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"

#include <algorithm>
#include <limits>

namespace {

// Returns the canvas installed before, for the caller to put back, or null when the context has no
// rendering part.
VS_Canvas* InstallCanvas(CGraphicOps& ops, VS_Canvas* canvas)
{
    CGraphicOpsRend* rend = ops.RendPart();
    return rend ? rend->SetVisualCanvas(canvas) : nullptr;
}

} // namespace

CCanvas::~CCanvas()
{
    for (CCanvasObj* object : m_objects)
        delete object;
}

void CCanvas::SetWindow(PL_Window const& window, VS_Canvas* canvas)
{
    m_window = window;
    m_canvas = canvas;
}

void CCanvas::SetViewport(unsigned x, unsigned y, unsigned width, unsigned height)
{
    if (m_canvas)
        m_canvas->SetWindowPos(int(x), int(y), width, height);
}

CCanvasObj* CCanvas::AddCanvasObj(CCanvasObj* object)
{
    // The canvas owns the object from here on and deletes it in its destructor.
    m_objects.push_back(object);
    return object;
}

void CCanvas::Invalidate()
{
    m_window.Invalidate();
}

void CCanvas::DrawRange(CGraphicOps& ops, unsigned first, unsigned count)
{
    // Added as size_t because DrawAllCanvasObj passes the largest unsigned as count: with first 1,
    // a 32-bit sum would wrap to 0 and draw nothing.
    const std::size_t end = std::min<std::size_t>(m_objects.size(), std::size_t(first) + count);
    for (std::size_t i = first; i < end; ++i)
        if (m_objects[i])
            m_objects[i]->Draw(ops);
}

void CCanvas::DrawAllCanvasObj(CGraphicOps& ops, unsigned first)
{
    DrawRange(ops, first, std::numeric_limits<unsigned>::max());
}

void CCanvas::DrawFrom(CGraphicOps& ops, unsigned first)
{
    if (!m_canvas)
        return;
    InstallCanvas(ops, m_canvas);
    // The second argument is true just when drawing starts at object 0; a later start adds to the
    // picture already there.
    if (!m_canvas->BeginDraw(true, first == 0, false))
        return;
    DrawAllCanvasObj(ops, first);
    m_canvas->EndDraw(true);
}

void CCanvas::DrawFrom(CGraphicOps& ops, unsigned first, unsigned count)
{
    if (!m_canvas)
        return;
    InstallCanvas(ops, m_canvas);
    if (!m_canvas->BeginDraw(true, true, false))
        return;
    DrawRange(ops, first, count);
    m_canvas->EndDraw(true);
}

void CCanvas::Draw(CGraphicOps& ops, CCanvasObj& extra)
{
    if (!m_canvas)
        return;
    InstallCanvas(ops, m_canvas);
    if (!m_canvas->BeginDraw(true, true, false))
        return;
    DrawAllCanvasObj(ops, 0);
    extra.Draw(ops);
    m_canvas->EndDraw(true);
}

bool CCanvas::BackBufferHoldsPicture() const
{
    // Callers must have checked m_canvas for null.
    return m_canvas->IsWindowCanvas() && m_canvas->IsBackEqFront();
}

void CCanvas::DrawObject(CGraphicOps& ops, CCanvasObj& extra, bool listOnly)
{
    if (!m_canvas)
        return;
    // Asked before BeginDraw, whose second argument depends on the answer.
    const bool incremental = BackBufferHoldsPicture();
    if (!m_canvas->BeginDraw(true, !incremental, false))
        return;
    VS_Canvas* previous = InstallCanvas(ops, m_canvas);
    if (incremental) {
        extra.Draw(ops);
    } else {
        DrawAllCanvasObj(ops, 0);
        // listOnly matters in a full repaint alone; the incremental branch draws extra regardless.
        if (!listOnly)
            extra.Draw(ops);
    }
    InstallCanvas(ops, previous);
    m_canvas->EndDraw(true);
}

bool CCanvas::BeginOverlay()
{
    if (m_canvas && m_canvas->HasOverlayCopy()) {
        m_overlayOpen = true;
        m_canvas->CopyOverlay();
    }
    return true;
}

bool CCanvas::EndOverlay()
{
    if (!m_canvas || !m_canvas->HasOverlayCopy())
        return true;
    // On a canvas with an overlay copy, an end without a matching begin reports false; other
    // canvases report true.
    if (!m_overlayOpen)
        return false;
    m_overlayOpen = false;
    return true;
}

void CCanvas::DrawOverlay(CGraphicOps& ops, CGraphicOps& overlayOps, CCanvasObj& overlay, bool listOnly)
{
    if (!m_canvas)
        return;
    if (m_canvas->HasOverlayCopy() && BackBufferHoldsPicture()) {
        // Puts back the picture without the previous overlay, so that overlays don't pile up.
        if (!m_canvas->RestoreOverlay())
            return;
        if (!m_canvas->BeginDraw(true, false, false))
            return;
        VS_Canvas* previous = InstallCanvas(overlayOps, m_canvas);
        overlay.Draw(overlayOps);
        InstallCanvas(overlayOps, previous);
        m_canvas->EndDraw(true);
        return;
    }
    if (!m_canvas->BeginDraw(true, true, false))
        return;
    VS_Canvas* previous = InstallCanvas(ops, m_canvas);
    // With one shared context, a second install would return m_canvas itself as the previous
    // canvas, so it is skipped here and at the restore.
    VS_Canvas* previousOverlay = &overlayOps == &ops ? nullptr : InstallCanvas(overlayOps, m_canvas);
    DrawAllCanvasObj(ops, 0);
    if (!listOnly)
        overlay.Draw(overlayOps);
    if (&overlayOps != &ops)
        InstallCanvas(overlayOps, previousOverlay);
    InstallCanvas(ops, previous);
    m_canvas->EndDraw(true);
}

GR_ComplexCanvasObj::~GR_ComplexCanvasObj()
{
    // The group owns its children, so none of them may also be added to a canvas.
    for (CCanvasObj* object : m_objects)
        delete object;
}

void GR_ComplexCanvasObj::Draw(CGraphicOps& ops)
{
    for (CCanvasObj* object : m_objects)
        if (object)
            object->Draw(ops);
}
