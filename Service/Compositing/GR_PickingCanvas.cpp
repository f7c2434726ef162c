/*
 * Draws a picking image and reads it back. BeginDrawForPicking saves the canvas settings, swaps in
 * its own and installs the picking transform; EndDraw puts settings and transform back but keeps
 * the canvas, so PickAt can follow at once. BeginPicking instead takes up a canvas without drawing
 * into it, and EndPicking lets go of canvas and binding. m_transform carries the link from colour
 * to object from the drawing over to the later picks.
 */
#include "Service/Compositing/GR_PickingCanvas.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"

GR_PickingCanvas::GR_PickingCanvas() = default;

GR_PickingCanvas::~GR_PickingCanvas() = default;

bool GR_PickingCanvas::BeginDrawForPicking(VS_Canvas* canvas, CGraphicOps& ops)
{
    if (!canvas)
        return false;
    m_canvas = canvas;
    m_ops = &ops;
    m_background = canvas->GetBackground();
    m_smoothing = canvas->GetSmoothing();
    m_transparency = canvas->GetTransparency();
    canvas->SetBackground(VS_RGBA(0, 0, 0, 255));
    // Smoothing would mix the colours of neighbouring objects into one that names neither of them.
    canvas->SetSmoothing(false);
    canvas->SetTransparency(false);
    // Dropped before drawing starts, so that a failed start does not leave the stamp of an older
    // image.
    m_stamp = -1;
    if (canvas->BeginDraw(true, true, false)) {
        m_transform.ClearPickingObjCol();
        m_binding.Attach(ops, canvas);
        m_previousTransform = ops.SetColorTransform(&m_transform);
        int x = 0, y = 0;
        unsigned w = 0, h = 0;
        canvas->GetWindowPos(x, y, w, h);
        m_width = int(w);
        m_height = int(h);
        m_drawing = true;
        return true;
    }
    canvas->SetBackground(m_background);
    canvas->SetSmoothing(m_smoothing);
    canvas->SetTransparency(m_transparency);
    m_canvas = nullptr;
    m_ops = nullptr;
    return false;
}

void GR_PickingCanvas::EndDraw()
{
    // A second call does nothing, because the first one clears m_drawing.
    if (!m_drawing || !m_canvas || !m_ops)
        return;
    m_drawing = false;
    m_picking = true;
    m_stamp = m_canvas->GetDrawCount();
    m_ops->SetColorTransform(m_previousTransform);
    m_previousTransform = nullptr;
    m_canvas->EndDraw(false);
    m_canvas->SetBackground(m_background);
    m_canvas->SetSmoothing(m_smoothing);
    m_canvas->SetTransparency(m_transparency);
}

bool GR_PickingCanvas::BeginPicking(VS_Canvas* canvas, CGraphicOps& ops)
{
    m_picking = true;
    m_canvas = canvas;
    m_ops = &ops;
    m_binding.Attach(ops, canvas);
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    if (canvas)
        canvas->GetWindowPos(x, y, w, h);
    m_width = int(w);
    m_height = int(h);
    return true;
}

void GR_PickingCanvas::EndPicking()
{
    m_picking = false;
    m_binding.Detach();
    m_canvas = nullptr;
    m_ops = nullptr;
}

bool GR_PickingCanvas::IsValid(VS_Canvas* canvas) const
{
    return canvas && canvas->GetDrawCount() == m_stamp;
}

GR_PickableObj* GR_PickingCanvas::At(int x, int y)
{
    if (!m_canvas || x < 0 || x >= m_width || y < 0 || y >= m_height)
        return nullptr;
    const VS_RGBA c = m_canvas->GetPixel(unsigned(x), unsigned(y));
    // Black is the background and is not looked up; alpha plays no part in the test.
    if (c.r == 0 && c.g == 0 && c.b == 0)
        return nullptr;
    return m_transform.At(c);
}

GR_PickableObj* GR_PickingCanvas::PickAt(int x, int y, int radius)
{
    if (x < 0 || x >= m_width || y < 0 || y >= m_height)
        return nullptr;
    if (GR_PickableObj* found = At(x, y))
        return found;
    // Rings outwards, each no larger than the canvas.
    const int limit = m_width > m_height ? m_width : m_height;
    // For k = 1 the rows above and below take three pixels each and the columns left and right one
    // each, eight in all, so corners are not read twice. At turns away points off the canvas.
    for (int k = 1; k <= radius && k <= limit; ++k) {
        for (int j = x - k; j <= x + k; ++j) {
            if (GR_PickableObj* found = At(j, y - k))
                return found;
            if (GR_PickableObj* found = At(j, y + k))
                return found;
        }
        for (int i = y - k + 1; i <= y + k - 1; ++i) {
            if (GR_PickableObj* found = At(x - k, i))
                return found;
            if (GR_PickableObj* found = At(x + k, i))
                return found;
        }
    }
    return nullptr;
}
