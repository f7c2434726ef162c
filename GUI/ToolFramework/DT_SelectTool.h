#pragma once

// DT_SelectTool: the drawing view's tool that picks filled zones, lines,
// text blocks and page elements, gathers them with a rubber-band rectangle
// or a lasso, and moves, copies, scales, rotates or bends them in place.
// The press decides what the gesture is, the base tool carries it, and the
// release writes it into the drawing as one undo step.

#include "GUI/ToolFramework/DT_BaseSelectionTool.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "Service/Drawing/GR_Layer.h"

#include <map>

#include <memory>

class DT_VectorToolContext;
class GR_DrawingAccess;

class DT_SelectTool : public DT_BaseSelectionTool
{
public:
    DT_SelectTool(DT_DrawingSelection& selection, DT_ToolContext& context);
    ~DT_SelectTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures, unsigned count) override;
    void OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    void ActivateTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool SelectionExist() const override { return !m_selection->IsEmpty(); }
    // Clears the selection and its backup.
    void SetEmptySelection() override;
    // Every layer and text of a drawing, or every element of a page.
    bool SelectAll() override;
    // The selected lines and zones, one step per layer part, the selected
    // texts ("Delete Text") and page elements, all under one undo mark.
    void DeleteSelection(UT_String const& label) override;
    bool IsSupportingFeature(Feature features) const override { return (features & 31) == features; }
    bool LockedDrawingAware() const override { return true; }
    // The pivot offset, as two floats.
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;
    // The selected strokes as a select-tool record; resets the paste offsets.
    void SerializeToStore(CPersistentStore& store) override;
    // Pastes a select-tool record as new top-level layers, as one undo mark
    // "P&aste", and selects them. False, with nothing changed, for another
    // tool's record, an empty or malformed one.
    bool AddFromStore(CPersistentStore& store) override;

    // Edit operations (DT_SelectToolEdit.cpp). The pen or colour panel's
    // change on the selected lines, zones and page elements; a series of
    // statuses 1, 2, ..., 3 is one undo step.
    void SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const& notice) const override;
    // The chosen style on the selected elements whose style has its type.
    void SetElementStyle(UT_Id const& style, OB_ElementStyleUpdateData const& notice) const override;
    // The font panel's change on every selected text, one undo mark.
    void SetFontProperties(OB_FontPropUpdateData const& notice) override;
    // Each selected stroke becomes one smoothed stroke per stretch between
    // its corners, in a new layer above its own; the new layers are selected.
    void SmoothSelection() override;
    // The selection's width, element style and kind to the panels.
    void UpdatePenEditor() const;
    // The first selected text's format to the font panel.
    void UpdateFontTab() const;

    bool IsSelectionEmpty() const override { return m_selection->IsEmpty(); }
    GR_Box2d GetSelectionBoundingBox() const override { return m_selection->GetBoundingBox(); }
    // Inside a current page element, that element's box.
    GR_Rect2d GetClientRect() const override;
    void DrawSelectionOutline(CGraphicOps& ops) override;
    void DrawPerspectiveTransform(CGraphicOps& ops) override;
    // One undo step labelled after the gesture.
    void ModifySelectionPermenantly(GR_Matrix2x3 const& m, bool move) override;
    // Each bent part of a layer goes to a new layer right above it.
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) override;
    DT_DrawingSelection* GetSelection() const override { return m_selection; }

    DT_BezierPathRecorder const* GetRecorder() const { return m_recorder.get(); }

    // Pressed on the selection and dragging it.
    bool IsMovingSelection() const;
    // The move under way left off: the selection stays where it was and
    // nothing is recorded (the drag left the view for another window).
    void AbandonMove();

private:
    DT_VectorToolContext* Vector() const;
    // The lattice laid around the selection, or reset when it is empty.
    void InitLattice();
    void BackupSelection();
    // A selected filled zone's first stroke gives the current pen its
    // widths, pressure flag and kind (the panels are told afterwards).
    void TakePenFromSelectedZone() const;
    // Ends a rubber band: gathers what the path meets.
    void GatherRubberBand(PL_Keyboard::Flags flags, UT_Point const& point);
    // Inside the caller's undo step; the strokes go to the drawing.
    void ReinsertSelectionFromStore(DT_DrawingSelection::StrokeMap& strokes,
                                    std::map<UT_NodePosition, GR_Layer::LayerType> const& types,
                                    GR_Vector2d const& offset, GR_DrawingAccess& access);

    UT_Point m_down{0, 0};
    bool m_dragStarted = false;
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    DT_DrawingSelection* m_selection;
};
