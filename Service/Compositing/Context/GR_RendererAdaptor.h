#pragma once

// GR_RendererAdaptor: the one interface through which the compose and draw
// passes of a frame hand vector layers, text layers, bitmaps and outline
// paths to whatever renders them (the canvas-object renderers of the views,
// or the software renderer of exports), and bracket stencil, flatten and
// blur groups. The render part of a graphics context attaches its adaptor to
// the canvas it draws on; the stencil and flatten calls assume one is
// attached, and all brackets nest in stack order.

#include <vector>

class BM_QVXBitmap;
class CGraphicOps;
class GR_BezierPath2d;
class GR_Layer;
class GR_TextLayer;
class UT_Progress;
class VS_Canvas;
struct VS_RGBA;

class GR_RendererAdaptor
{
public:
    struct BlurInfo
    {
        double radius = 5.0;
        double angle = 0.0;
        // Along the angle by the radius; otherwise radial.
        bool directional = false;
    };

    GR_RendererAdaptor() = default;
    GR_RendererAdaptor(GR_RendererAdaptor const&) = delete;
    GR_RendererAdaptor& operator=(GR_RendererAdaptor const&) = delete;
    virtual ~GR_RendererAdaptor();

    // Bracket one exported frame; false when nothing was finished.
    virtual void StartNewImage();
    virtual bool FinishImage(UT_Progress* progress);
    virtual void DrawVector(CGraphicOps& ops, GR_Layer const* layer) = 0;
    virtual void DrawImage(CGraphicOps& ops, BM_QVXBitmap* bitmap) = 0;
    virtual void DrawImageBoundingBox(CGraphicOps& ops, BM_QVXBitmap* bitmap, VS_RGBA color) = 0;
    virtual void DrawText(CGraphicOps& ops, GR_TextLayer const* layer) = 0;
    virtual void BeginStencil(bool inverted);
    virtual void EndStencil();
    virtual void ClearStencil();
    virtual void BeginFlatten(CGraphicOps& ops, bool flag);
    virtual void EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& color);
    // Without blur support the blurred levels are drawn unblurred.
    virtual void BeginBlur(CGraphicOps& ops, BlurInfo const& blur);
    virtual void EndBlur(CGraphicOps& ops);
    virtual void DrawPaths(CGraphicOps& ops, std::vector<GR_BezierPath2d> const& paths, VS_RGBA const& color) = 0;

    // Replaces the attached canvas and returns it.
    VS_Canvas* Attach(VS_Canvas* canvas);
    VS_Canvas* GetCanvas() const { return m_canvas; }

protected:
    VS_Canvas* m_canvas = nullptr;
};
