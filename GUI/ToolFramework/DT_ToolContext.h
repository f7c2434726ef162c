#pragma once

// DT_ToolContext: what a drawing tool reaches outside itself: its manager,
// the shared tool settings, the drawing view's graphics ops, canvas and
// picking canvas, the project's undo manager and a copy of the current pen.
// The drawing-tool manager owns one context per kind of level it serves;
// the bitmap, sound and media contexts add nothing, so that the view tools
// of those levels have a context of their own.

#include "Service/Drawing/CPenStyle.h"

class AS_DopeSheetDrawingObj;
class AS_DrawingKey;
class CCanvas;
class CGraphicOps;
class DT_DrawingToolManager;
class DT_ToolsSettings;
class GR_DrawingObj;
class UT_UndoRedoManager;
class VS_PickingCanvas;

class DT_ToolContext
{
public:
    DT_ToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings);
    DT_ToolContext(DT_ToolContext const&) = delete;
    DT_ToolContext& operator=(DT_ToolContext const&) = delete;
    virtual ~DT_ToolContext();

    virtual void SetGrOps(CGraphicOps* ops) { m_ops = ops; }
    virtual CGraphicOps* GetGrOps() const { return m_ops; }

    DT_DrawingToolManager& GetManager() const { return m_manager; }
    DT_ToolsSettings& GetSettings() const { return m_settings; }
    CCanvas* GetCanvas() const { return m_canvas; }
    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    VS_PickingCanvas* GetPickingCanvas() const { return m_pickingCanvas; }
    void SetPickingCanvas(VS_PickingCanvas* canvas) { m_pickingCanvas = canvas; }
    UT_UndoRedoManager* GetUndoRedoManager() const { return m_undo; }
    void SetUndoRedoManager(UT_UndoRedoManager* undo) { m_undo = undo; }
    CPenStyle& GetPenStyle() { return m_penStyle; }
    CPenStyle const& GetPenStyle() const { return m_penStyle; }
    void SetPenStyle(CPenStyle const& pen) { m_penStyle = pen; }
    // While set, a picking pass draws the current page element instead of
    // the drawing (the select tool sets it while it picks on a page).
    bool IsPageElementPicking() const { return m_pageElementPicking; }
    void SetPageElementPicking(bool on) { m_pageElementPicking = on; }

    // The manager's current exposure-sheet drawing, or null.
    AS_DopeSheetDrawingObj* GetDopeSheetDrawingObj() const;
    int GetCurrentFrame() const { return 0; }
    bool IsLocked() const;
    bool IsInOverrideMode() const;
    GR_DrawingObj* GetDrawingObj() const;
    // The current cell's drawing from the global cell iterator and, on a
    // page with a current element, that element's id and current layer id;
    // the ids are -1 without a drawing.
    AS_DrawingKey GetCurrentDrawingId() const;

private:
    DT_DrawingToolManager& m_manager;
    DT_ToolsSettings& m_settings;
    CGraphicOps* m_ops = nullptr;
    CCanvas* m_canvas = nullptr;
    VS_PickingCanvas* m_pickingCanvas = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    CPenStyle m_penStyle;
    bool m_pageElementPicking = false;
};

// The context of bitmap levels.
class DT_BitmapToolContext : public DT_ToolContext
{
public:
    using DT_ToolContext::DT_ToolContext;
    ~DT_BitmapToolContext() override = default;
};

// The context of sound levels.
class DT_SoundToolContext : public DT_ToolContext
{
public:
    using DT_ToolContext::DT_ToolContext;
    ~DT_SoundToolContext() override = default;
};

// The context of media-link levels.
class DT_MediaToolContext : public DT_ToolContext
{
public:
    using DT_ToolContext::DT_ToolContext;
    ~DT_MediaToolContext() override = default;
};
