#pragma once

// What tools, tool managers and the application hold of a canvas view: its
// projection, its canvas objects and graphics context, its picking canvas,
// its window and the overlay the tools draw rubber bands on. The views
// implement it; the drawing view answers the drawing-view face as well.

#include "Service/UtilitiesSrv/PL_Window.h"

class CCanvas;
class CCanvasView;
class CGraphicOps;
class DT_OverlayWindow;
class VL_View;
class VS_PickingCanvas;

class CCanvasViewInterface
{
public:
    virtual ~CCanvasViewInterface() = default;

    // The view's projection; null while the view shows no editor.
    virtual VL_View* GetViewParameters() = 0;
    virtual void InvalidateCanvas() = 0;
    virtual CCanvas* GetCanvas() = 0;
    virtual CGraphicOps* GetGrOps() = 0;
    // Null while the view has no picking pass of its own.
    virtual VS_PickingCanvas* GetVisualPickingCanvas() = 0;
    virtual PL_Window GetWindow() = 0;
    // The overlay, made on first use and kept until released.
    virtual DT_OverlayWindow* CreateOverlayWindow() = 0;
    virtual DT_OverlayWindow* GetOverlayWindow() = 0;
    // The overlay for one gesture: it goes with the next button release.
    virtual DT_OverlayWindow* CreateTemporaryOverlayWindow() = 0;
    virtual void ReleaseOverlayWindow() = 0;

    // The view object behind the interface, for the shell.
    virtual CCanvasView* GetCanvasView() = 0;
};

// The drawing view as the drawing tools see it.
class CDrawingViewInterface : public virtual CCanvasViewInterface
{};
