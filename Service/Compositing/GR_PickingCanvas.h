#pragma once

// GR_PickingCanvas: finds the drawing element under a device point. The
// scene or drawing is replayed into an off-screen picking canvas with a
// picking colour transform installed, so every pickable object has a colour
// of its own over a black background; the colour under the point then names
// the object. The image stays valid while the view canvas has not drawn
// again.

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Drawing/GR_PickingColorTransform.h"

#include <memory>

class CGraphicOps;
class GR_GraphicOpsColorTransform;
class GR_PickableObj;
class VS_Canvas;

class GR_PickingCanvas
{
public:
    GR_PickingCanvas();
    GR_PickingCanvas(GR_PickingCanvas const&) = delete;
    GR_PickingCanvas& operator=(GR_PickingCanvas const&) = delete;
    virtual ~GR_PickingCanvas();

    // Clears the canvas to black and installs the picking transform; false
    // (and the canvas as it was) when the canvas cannot draw.
    bool BeginDrawForPicking(VS_Canvas* canvas, CGraphicOps& ops);
    void EndDraw();
    bool BeginPicking(VS_Canvas* canvas, CGraphicOps& ops);
    // The object at the point, or the first found on the rings around it
    // out to radius pixels.
    GR_PickableObj* PickAt(int x, int y, int radius);
    void EndPicking();
    bool IsValid(VS_Canvas* canvas) const;
    // The view canvas's draw count the image was built for.
    void SetValidityStamp(int count) { m_stamp = count; }

    GR_PickingColorTransform& Transform() { return m_transform; }

private:
    GR_PickableObj* At(int x, int y);

    GR_PickingColorTransform m_transform;
    // The canvas as the context's visual canvas while picking.
    GR_GraphicOpsCanvas m_binding;
    GR_GraphicOpsColorTransform* m_previousTransform = nullptr;
    VS_Canvas* m_canvas = nullptr;
    CGraphicOps* m_ops = nullptr;
    VS_RGBA m_background{0, 0, 0, 255};
    bool m_smoothing = false;
    bool m_transparency = false;
    int m_height = 0;
    int m_width = 0;
    int m_stamp = -1;
    bool m_picking = false;
    bool m_drawing = false;
};
