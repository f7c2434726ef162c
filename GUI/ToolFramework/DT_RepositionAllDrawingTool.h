#pragma once

// DT_RepositionAllDrawingTool: moves, scales, rotates or bends every
// drawing of the current level at once. The current drawing, taken whole,
// is what the handles frame; the release applies the same change to every
// unlocked vector drawing the level's cells expose, each once, as one undo
// step.

#include "GUI/ToolFramework/DT_BaseSelectionTool.h"
#include "Service/Canvas/VS_Matrix.h"

#include <vector>

class GR_VectorDrawingObj;

class DT_RepositionAllDrawingTool : public DT_BaseSelectionTool
{
public:
    explicit DT_RepositionAllDrawingTool(DT_ToolContext& context);

    void ActivateTool() override;
    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures, unsigned count) override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    // Every layer of the current drawing, rebuilt from the drawing.
    DT_DrawingSelection* GetSelection() const override;
    // True when no layer of the current drawing holds a stroke and it has
    // no text.
    bool IsSelectionEmpty() const override;
    GR_Box2d GetSelectionBoundingBox() const override;
    void DrawSelectionOutline(CGraphicOps& ops) override;
    void DrawPerspectiveTransform(CGraphicOps& ops) override;
    void ModifySelectionPermenantly(GR_Matrix2x3 const& m, bool replace) override;
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) override;

    // The distinct unlocked vector drawings the current level's cells
    // expose, in the order of their cells.
    static std::vector<GR_VectorDrawingObj*> CollectDrawings();

private:
    GR_VectorDrawingObj* CurrentVectorDrawing() const;
    void InitLattice();

    UT_Point m_down{0, 0};
    mutable DT_DrawingSelection m_selection;
    // The projection the lattice was laid for.
    VS_Matrix m_projection;
};
