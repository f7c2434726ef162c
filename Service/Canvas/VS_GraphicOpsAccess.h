#pragma once

// VS_GraphicOpsAccess: what the canvas layer needs of a graphics context
// (CGraphicOps), which the drawing model defines far above it: the canvas
// its render part draws on, its flatten flag, and its conversions between
// world and device points. The graphics context installs the one
// implementation; until then a canvas object has no canvas to draw on.

class CGraphicOps;
class VS_Canvas;
struct VS_Vector;

class VS_GraphicOpsAccess
{
public:
    virtual ~VS_GraphicOpsAccess();

    // The visual canvas of the context's render part, or null.
    virtual VS_Canvas* GetVisualCanvas(CGraphicOps const& ops) const = 0;
    virtual void SetFlatten(CGraphicOps& ops, bool flatten) const = 0;
    virtual void WorldToDevice(CGraphicOps const& ops, VS_Vector const& in, VS_Vector& out) const = 0;
    virtual void DeviceToWorld(CGraphicOps const& ops, VS_Vector const& in, VS_Vector& out) const = 0;

    // The installed access (not owned), or null.
    static VS_GraphicOpsAccess const* Installed();
    // Returns the access installed before.
    static VS_GraphicOpsAccess const* Install(VS_GraphicOpsAccess const* access);

    // The visual canvas of ops, or null when there is none or no access is
    // installed.
    static VS_Canvas* VisualCanvasOf(CGraphicOps const& ops);
};
