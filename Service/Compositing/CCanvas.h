#pragma once

// CCanvas: the ordered list of canvas objects a canvas view draws, with the
// window and the back-end they go to. It decides how much is redrawn: the
// whole list, the tool overlays from an index on, or one extra object over
// the picture the back buffer still holds.
//
// Every draw makes the back-end the visual canvas of the contexts it draws
// with; a refused BeginDraw draws nothing (the view repaints later).
//
// GR_ComplexCanvasObj groups canvas objects into one. Both own their
// objects; null entries are skipped.

#include "Service/Canvas/CCanvasObj.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <vector>

class VS_Canvas;

class CCanvas
{
public:
    CCanvas() = default;
    CCanvas(CCanvas const&) = delete;
    CCanvas& operator=(CCanvas const&) = delete;
    ~CCanvas();

    void SetWindow(PL_Window const& window, VS_Canvas* canvas);
    PL_Window const& GetWindow() const { return m_window; }
    VS_Canvas* GetCanvas() const { return m_canvas; }
    void SetViewport(unsigned x, unsigned y, unsigned width, unsigned height);

    // Takes ownership; returns the object.
    CCanvasObj* AddCanvasObj(CCanvasObj* object);
    std::vector<CCanvasObj*> const& GetCanvasObjs() const { return m_objects; }
    void Invalidate();
    void InvalidateBuffers() {}

    void Draw(CGraphicOps& ops) { DrawFrom(ops, 0); }
    // The back buffer is cleared only when drawing from the first object.
    void DrawFrom(CGraphicOps& ops, unsigned first);
    // At most count objects from first, over a cleared back buffer.
    void DrawFrom(CGraphicOps& ops, unsigned first, unsigned count);
    // For callers already inside a draw: no BeginDraw or EndDraw.
    void DrawAllCanvasObj(CGraphicOps& ops, unsigned first);
    void Draw(CGraphicOps& ops, CCanvasObj& extra);
    // Only extra when the back buffer still holds the last picture,
    // otherwise the list and (unless listOnly) extra.
    void DrawObject(CGraphicOps& ops, CCanvasObj& extra, bool listOnly);

    // The drawing tools' rubber bands: a pass opened on mouse down, drawn on
    // every move and closed on mouse up.
    bool BeginOverlay();
    bool EndOverlay();
    bool IsOverlayOpen() const { return m_overlayOpen; }
    void DrawOverlay(CGraphicOps& ops, CGraphicOps& overlayOps, CCanvasObj& overlay, bool listOnly);

    int GetFirstOverlayIndex() const { return m_firstOverlayIndex; }
    void SetFirstOverlayIndex(int index) { m_firstOverlayIndex = index; }

private:
    void DrawRange(CGraphicOps& ops, unsigned first, unsigned count);
    bool BackBufferHoldsPicture() const;

    std::vector<CCanvasObj*> m_objects;
    PL_Window m_window;
    VS_Canvas* m_canvas = nullptr;
    bool m_overlayOpen = false;
    // Where the tool overlays start; the views set it after filling the list.
    int m_firstOverlayIndex = 0;
};

class GR_ComplexCanvasObj : public CCanvasObj
{
public:
    GR_ComplexCanvasObj() = default;
    ~GR_ComplexCanvasObj() override;

    // Takes ownership.
    void Append(CCanvasObj* object) { m_objects.push_back(object); }
    void Draw(CGraphicOps& ops) override;

private:
    std::vector<CCanvasObj*> m_objects;
};
