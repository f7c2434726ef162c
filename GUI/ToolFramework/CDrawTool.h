#pragma once

// CDrawTool: the base of every tool of the drawing view. It fixes the calls
// a tool receives from the drawing-tool manager, gives each a neutral
// default, and offers what most tools share: the context accessors, the
// 2-pixel drag threshold, the 15-degree line constraint, the model-space
// drag vector and the redraw of a layer being drawn. A tool declares the
// commands it takes part in by its feature bits.

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ToolFramework/DT_Cursor.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

class CCanvas;
class CGraphicOps;
class CGraphicOpsRend;
class CPersistentStore;
class DT_ToolContext;
class GR_DrawingAccess;
class GR_Layer;
class OB_ElementStyleUpdateData;
class OB_FontPropUpdateData;
class OB_PenStyleUpdateData;
class UT_Id;

class CDrawTool
{
public:
    enum Feature {
        eNoFeature = 0,
        eDeleteSelection = 1,
        eSmoothSelection = 2,
        eClipboard = 4,
        eHoldsSelection = 8,
        eSelectionEdit = 16,
        eViewTool = 32,
        ePageObjects = 64,
    };

    explicit CDrawTool(DT_ToolContext& context);
    CDrawTool(CDrawTool const&) = delete;
    CDrawTool& operator=(CDrawTool const&) = delete;
    virtual ~CDrawTool();

    virtual void OnLButtonDown(PL_Keyboard::Flags, UT_Point const&, float /*pressure*/) {}
    virtual void OnLButtonUp(PL_Keyboard::Flags, UT_Point const&) {}
    virtual void OnMouseMove(PL_Keyboard::Flags, UT_Point const* /*points*/, float const* /*pressures*/,
                             unsigned /*count*/)
    {}
    virtual void OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const&) {}
    virtual void OnRButtonUp(PL_Keyboard::Flags, UT_Point const&) {}
    // Abandons any operation in progress.
    virtual void ResetTool() = 0;
    // The tool becomes the current one.
    virtual void ActivateTool() {}
    // Takes the context's pen style.
    virtual void SetToolContext();
    virtual bool OnKeyUp(PL_Keyboard::Key) { return false; }
    virtual bool OnKeyDown(PL_Keyboard::Key, bool /*autoRepeat*/) { return false; }
    // The tool's feedback over the drawing.
    virtual void Draw(CGraphicOps& ops) = 0;
    // True when the tool drew the current drawing itself.
    virtual bool DrawCurrentDrawing(CGraphicOps&) { return false; }
    // The tool's cursor object, made once and then given the kind of the
    // latest GetCursor.
    virtual UT_SharedPtr<DT_Cursor> GetToolCursor(UT_Point const& point);
    virtual RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) { return RM_CursorManagerInterface::eArrow; }
    virtual void SetPenStyle(CPenStyle const&, OB_PenStyleUpdateData const&) const {}
    virtual void SetElementStyle(UT_Id const&, OB_ElementStyleUpdateData const&) const {}
    virtual void GetPenStyle() {}
    virtual void SerializeToStore(CPersistentStore&) {}
    virtual bool AddFromStore(CPersistentStore&) { return false; }
    virtual void SetFontProperties(OB_FontPropUpdateData const&) {}
    virtual bool SelectionExist() const { return false; }
    virtual void SetEmptySelection() {}
    virtual bool SelectAll() { return false; }
    virtual void DeleteSelection(UT_String const& /*undoLabel*/) {}
    virtual void SmoothSelection() {}
    // Every bit of the set is the tool's; the empty set always is.
    virtual bool IsSupportingFeature(Feature features) const { return (features & ePageObjects) == features; }
    virtual UT_String GetClipboardFormat() const;
    // The format of the drawing-object tools' record (the select tool's).
    static UT_String DrawingObjectsClipboardFormat() { return UT_String("Plimsy Vector 1.0"); }
    // The tool may work while the current drawing is locked.
    virtual bool LockedDrawingAware() const { return false; }
    virtual bool StoreSelection(CPersistentStore&) { return false; }
    virtual bool RestoreSelection(CPersistentStore&) { return false; }
    // The view may merge queued mouse moves for this tool.
    virtual bool toolNeedsCoalescing() const { return true; }

    DT_ToolContext* GetCurrentToolContext() const { return m_context; }
    CGraphicOps* GetCurrentGrOps() const;
    CGraphicOpsRend* GetCurrentGrOpsRend() const;
    // Throws UT_CommandError ("Invalid canvas abort") while no view was
    // attached; the manager's entry points catch it.
    CCanvas* GetCanvas() const;
    // For tools of the vector context only.
    GR_DrawingAccess* GetDrawingAccess() const;
    // Whether the point lies more than 2 pixels from the anchor on an axis.
    bool TestDelta(UT_Point const& point) const;
    UT_Point ConstraintLineAt15degrees(UT_Point const& start, UT_Point const& end) const;
    // From the anchor to the point in model space; with Shift held now, at
    // the nearest multiple of 15 degrees.
    GR_Vector2d GetWorldDelta(UT_Point const& point) const;
    // Redraws the canvas with a layer being drawn.
    void UpdateAndDrawLayerObject(GR_Layer* layer) const;

    UT_Point const& GetAnchor() const { return m_anchor; }
    void SetAnchor(UT_Point const& anchor) { m_anchor = anchor; }
    CPenStyle const& GetToolPenStyle() const { return m_penStyle; }

protected:
    CPenStyle m_penStyle;
    UT_SharedPtr<DT_Cursor> m_cursor;
    DT_ToolContext* m_context;
    UT_Point m_anchor{0, 0};
};
