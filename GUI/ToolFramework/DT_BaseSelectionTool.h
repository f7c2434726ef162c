#pragma once

// DT_BaseSelectionTool: the base of the tools that select drawing objects
// and then move, scale, rotate or bend them in place (select, cutter,
// reposition all drawings). It owns the object manipulator (box, handles,
// rotation zones, pivot) and the lattice manipulator (perspective), decides
// which of the two a drag goes to, carries the drag on mouse moves, replays
// the pointer when a modifier changes, nudges the selection with the arrow
// keys, picks the cursor from what lies under the pointer and draws the
// gesture's preview as a canvas overlay. What the selection is and how a
// finished transformation is written are the derived tools'.

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_SelectableLatticeManipulator.h"
#include "GUI/ToolFramework/DT_SelectableObjectManipulator.h"
#include "Service/Canvas/CCanvasObj.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Rect2d.h"

class DT_BaseSelectionTool : public CDrawTool
{
public:
    // The object manipulator as the extra object of a picking pass; it
    // draws nothing there, so the picked object stays the drawing's.
    class DrawManipulator : public CCanvasObj
    {
    public:
        DrawManipulator(DT_SelectableObjectManipulator const& manipulator, GR_Box2d const& box)
            : m_manipulator(manipulator)
            , m_box(box)
        {}
        void Draw(CGraphicOps& ops) override { m_manipulator.Draw(ops, m_box, false); }

    private:
        DT_SelectableObjectManipulator const& m_manipulator;
        GR_Box2d m_box;
    };

    explicit DT_BaseSelectionTool(DT_ToolContext& context);
    ~DT_BaseSelectionTool() override;

    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures, unsigned count) override;
    void ResetTool() override;
    // A modifier replays the pointer during a gesture.
    bool OnKeyUp(PL_Keyboard::Key key) override;
    // A modifier replays the pointer; an arrow nudges an idle selection by
    // half a pixel, five with Shift, as one permanent move.
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    // The resize cursor of a handle's direction in degrees; 1 for an angle
    // that is not a number.
    static RM_CursorManagerInterface::Cursor GetCursorFromAngle(double degrees);
    // The preview while a gesture runs.
    void DrawOnMouseMove(CGraphicOps& ops);

    virtual bool IsSelectionEmpty() const = 0;
    virtual GR_Box2d GetSelectionBoundingBox() const = 0;
    // The visible drawing area: the window's corners in drawing units, in
    // the window's order.
    virtual GR_Rect2d GetClientRect() const;
    virtual void DrawSelectionOutline(CGraphicOps& ops) = 0;
    virtual void DrawPerspectiveTransform(CGraphicOps& ops) = 0;
    // move false leaves the selected objects and adds transformed copies.
    virtual void ModifySelectionPermenantly(GR_Matrix2x3 const& m, bool move) = 0;
    virtual void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) = 0;
    // Option held now, no page element selected, no override, and no move,
    // copy, rotation, pivot move or rubber band under way.
    virtual bool PerspectiveMode() const;
    virtual DT_DrawingSelection* GetSelection() const = 0;

    DT_SelectableObjectManipulator& GetObjectManipulator() { return m_objectManipulator; }
    DT_SelectableLatticeManipulator& GetLatticeManipulator() { return m_latticeManipulator; }
    int GetPerspectiveState() const { return m_perspectiveState; }
    RM_CursorManagerInterface::Cursor GetCurrentCursor() const { return m_currentCursor; }

protected:
    void ClearPerspectiveStrokes();
    void InvalidateCanvas() const;

    RM_CursorManagerInterface::Cursor m_currentCursor = RM_CursorManagerInterface::eNoCursor;
    DT_SelectableObjectManipulator m_objectManipulator;
    DT_SelectableLatticeManipulator m_latticeManipulator;
    int m_perspectiveState = 0;
    DT_DrawingSelection::StrokeMap m_perspectiveStrokes;
};
