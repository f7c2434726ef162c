#pragma once

// DT_CutterTool: the scissor. A rectangle or a lasso dragged over the
// drawing cuts everything inside it loose along the outline, into new
// layers above their own, which become the tool's selection; the object
// manipulator then moves, turns or scales the pieces and the lattice bends
// them while Option is down. The cut and every change happen in a private
// copy of the drawing, and each release writes the whole copy back into the
// drawing as one undo step ("Cutter Tool", "Perspective Tool"). A drawing
// changed behind the tool's back since its cut or last commit makes the
// tool let go instead of writing.

#include "GUI/ToolFramework/DT_BaseSelectionTool.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Drawing/GR_Layer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class GR_DrawingAccess;
class GR_StrokeData;
class GR_VectorDrawingObj;

class DT_CutterTool : public DT_BaseSelectionTool
{
public:
    explicit DT_CutterTool(DT_ToolContext& context);
    ~DT_CutterTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures, unsigned count) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;
    // The cut copy in place of the current drawing while there is a cut.
    bool DrawCurrentDrawing(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool SelectionExist() const override { return !m_cutLayers.empty(); }
    void SetEmptySelection() override;
    // Cuts along the box of the whole drawing; false without a vector
    // drawing.
    bool SelectAll() override;
    // Takes the pieces out, as one step "Cutter Tool".
    void DeleteSelection(UT_String const& label) override;
    bool IsSupportingFeature(Feature features) const override { return (features & ~0x4d) == 0; }
    // The pieces, in the select tool's record, so that each pastes the
    // other's.
    void SerializeToStore(CPersistentStore& store) override;
    // Pieces of a select-tool record go into the drawing as a cut, selected;
    // its text layers and page elements are left out.
    bool AddFromStore(CPersistentStore& store) override;
    // The cut as undo and redo bring it back: the drawing, the outline, and
    // once committed the pieces' layers and outline pieces; the pivot.
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;
    // Pasted pieces above everything, keeping their order and groups; the
    // primary positions of the layers made go into layers.
    static void ReinsertSelectionFromStore(DT_DrawingSelection::StrokeMap& strokes,
                                           std::map<UT_NodePosition, GR_Layer::LayerType> const& types,
                                           GR_Vector2d const& offset, GR_DrawingAccess& access,
                                           std::set<UT_NodePosition>& layers);

    bool IsSelectionEmpty() const override { return m_cutLayers.empty(); }
    GR_Box2d GetSelectionBoundingBox() const override;
    void DrawSelectionOutline(CGraphicOps& ops) override { Draw(ops); }
    void DrawPerspectiveTransform(CGraphicOps& ops) override;
    void ModifySelectionPermenantly(GR_Matrix2x3 const& m, bool replace) override;
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) override;
    DT_DrawingSelection* GetSelection() const override { return &m_selection; }

    // A copy of the context's drawing cut along the recorded path, with the
    // positions of the cut-out layers in it; null without a vector drawing.
    void CutCurrentDrawing(std::unique_ptr<GR_VectorDrawingObj>& copy, std::set<UT_NodePosition>& layers);
    void CutDrawingWithRecordedPath(GR_DrawingAccess& access);
    // The cutting stroke copied into every layer it may cross, in a cutting
    // layer of its own on top; that layer, or null when it vanished.
    static GR_Layer* CutLayersWithStroke(GR_DrawingAccess& access, GR_StrokeData const& data);
    // The part of each touched layer inside the cutting layer's zones goes
    // into a new layer right above it.
    static void SplitDrawingIn2WithCuttingLayer(GR_DrawingAccess& access, GR_Layer const& cutting);
    void UpdateSelection();

    GR_VectorDrawingObj const* GetCutCopy() const { return m_copy.get(); }
    std::set<UT_NodePosition> const& GetCutLayers() const { return m_cutLayers; }
    GR_BezierPath2d const& GetRecordedPath() const { return m_recordedPath; }
    std::vector<GR_BezierPath2d> const& GetOutlinePieces() const { return m_outlinePieces; }
    bool IsBoxValid() const { return !m_boxInvalid; }

private:
    // Writes the copy back into the real drawing inside the bracket, and
    // notes what the drawing then is.
    void WriteBack(GR_DrawingAccess& real);
    // The drawing changed since the cut or the last commit.
    bool CopyIsStale() const;
    void NoteDrawing();
    void InitLattice();
    void Cut();

    GR_BezierPath2d m_recordedPath;
    std::unique_ptr<GR_VectorDrawingObj> m_copy;
    std::set<UT_NodePosition> m_cutLayers;
    mutable bool m_boxInvalid = true;
    mutable GR_Box2d m_box;
    std::vector<GR_BezierPath2d> m_outlinePieces;
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    UT_Point m_down{0, 0};
    mutable DT_DrawingSelection m_selection;
    AS_DrawingKey m_key;
    std::uint64_t m_stamp = 0;
    VS_Matrix m_projection;
};
