#pragma once

// GR_GraphicOpsCanvas: binds a canvas to a graphics context for a scope:
// the canvas becomes the render part's visual canvas, and the one installed
// before comes back on Detach or destruction.

class CGraphicOps;
class VS_Canvas;

class GR_GraphicOpsCanvas
{
public:
    GR_GraphicOpsCanvas() = default;
    GR_GraphicOpsCanvas(CGraphicOps& ops, VS_Canvas* canvas);
    GR_GraphicOpsCanvas(GR_GraphicOpsCanvas const&) = delete;
    GR_GraphicOpsCanvas& operator=(GR_GraphicOpsCanvas const&) = delete;
    ~GR_GraphicOpsCanvas() { Detach(); }

    // Nothing when a canvas is already bound.
    void Attach(CGraphicOps& ops, VS_Canvas* canvas);
    void Detach();

    CGraphicOps* GetGraphicOps() const { return m_ops; }
    VS_Canvas* GetCanvas() const { return m_canvas; }

private:
    CGraphicOps* m_ops = nullptr;
    VS_Canvas* m_canvas = nullptr;
    VS_Canvas* m_previous = nullptr;
};
