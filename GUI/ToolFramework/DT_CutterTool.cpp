/*
 * Cuts the current vector drawing along a dragged rectangle or lasso and lets the enclosed pieces
 * be moved, bent, deleted, copied and pasted. The cut is made in a private copy of the drawing;
 * the selection refers to layers of that copy, named by their positions. A finished gesture edits
 * the copy first and then replaces the whole content of the real drawing with it in one undo step.
 * m_perspectiveState carries the gesture: 0 while an outline is drawn, 4 after a cut or paste, 5
 * once pressed, 1 while dragged, 3 when written back.
 */
#include "GUI/ToolFramework/DT_CutterTool.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_ColorCommands.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace {
using CutterMode = DT_SelectableObjectManipulator::Mode;

UT_String CutterLabel()
{
    return UT_String(QCoreApplication::translate("DT_CutterTool", "Cutter Tool"));
}

UT_String CutterPerspectiveLabel()
{
    return UT_String(QCoreApplication::translate("DT_CutterTool", "Perspective Tool"));
}

// Points a local access at the cut copy for one edit, and away after it.
class CutterCopyAccess
{
public:
    CutterCopyAccess(CGraphicOps* ops, GR_VectorDrawingObj* copy)
        : access(ops)
    {
        access.SetCurrentDrawing(copy);
    }
    ~CutterCopyAccess() { access.SetCurrentDrawing(nullptr); }
    CutterCopyAccess(CutterCopyAccess const&) = delete;
    CutterCopyAccess& operator=(CutterCopyAccess const&) = delete;

    GR_DrawingAccess access;
};

// The comparison is exact. A matrix with a = 0.9999999 counts as no pure translation, which costs
// only a fresh measuring of the box, whereas taking a slight turn for a move would leave the
// cached box wrong.
bool CutterPureTranslation(GR_Matrix2x3 const& m)
{
    return m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0;
}
} // namespace

DT_CutterTool::DT_CutterTool(DT_ToolContext& context)
    : DT_BaseSelectionTool(context)
{}

DT_CutterTool::~DT_CutterTool()
{
    ResetTool();
}

// Drops the copy together with what has a meaning only against it: the cut layer positions, the
// box, the outline and the selection. Callers that want a new outline or layer set must fill them
// after this call, as SelectAll and AddFromStore do.
void DT_CutterTool::ResetTool()
{
    DT_BaseSelectionTool::ResetTool();
    m_recorder.reset();
    m_copy.reset();
    m_cutLayers.clear();
    m_boxInvalid = true;
    m_outlinePieces.clear();
    m_recordedPath = GR_BezierPath2d();
    DT_BaseSelectionTool::ResetTool();
    m_selection.Clear();
}

void DT_CutterTool::SetEmptySelection()
{
    ResetTool();
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

// Remembers which drawing the copy belongs to and its modification stamp. It has to run after a
// write to the real drawing, because the write changes the stamp and CopyIsStale would then reject
// the copy at the next gesture. Without a drawing the stamp is 0.
void DT_CutterTool::NoteDrawing()
{
    m_key = m_context->GetCurrentDrawingId();
    GR_DrawingObj* drawing = m_context->GetDrawingObj();
    m_stamp = drawing ? drawing->GetModificationStamp().Value() : 0;
}

// Guards the write-back, which replaces everything in the drawing: if the drawing was edited
// elsewhere since the copy was taken, pasting the copy would wipe out that edit. A missing drawing
// also counts as stale, whatever stamp was noted.
bool DT_CutterTool::CopyIsStale() const
{
    GR_DrawingObj* drawing = m_context->GetDrawingObj();
    return !drawing || !(m_context->GetCurrentDrawingId() == m_key)
           || drawing->GetModificationStamp().Value() != m_stamp;
}

void DT_CutterTool::InitLattice()
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops || m_selection.IsEmpty())
        m_latticeManipulator.Reset();
    else
        m_latticeManipulator.Initialize(*ops, m_selection);
}

// Puts the outline on a temporary layer of its own and copies the stroke into the layers whose
// boxes it reaches, all in one operation, then returns the temporary layer. The caller has to
// erase that layer. Null means that there is no cutting layer to work with.
GR_Layer* DT_CutterTool::CutLayersWithStroke(GR_DrawingAccess& access, GR_StrokeData const& data)
{
    GR_VectorDrawingObj* drawing = access.GetCurrentDrawing();
    if (!drawing)
        return nullptr;
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    GR_Layer* cutting = access.CreateLayerAbove(GR_Layer::LayerType(0), nullptr);
    if (!cutting) {
        access.EndOperations(true);
        return nullptr;
    }
    GR_VectorStroke* stroke = access.Insert(data, cutting);
    // The listener keeps track of the cutting layer while the operation closes, which may erase or
    // replace it. The local pointer is therefore not used after EndOperations; the result comes
    // from follow.m_layer, or is null when the last event was an erasure.
    GR_DrawingAccess::GR_LayerListener follow(*cutting);
    access.AddListener(&follow);
    // Bezier control points enclose their curve, so the box of all path points covers the outline
    // without measuring it. The margin of 1.0 also gives a flat path some height: a line from (0,
    // 3) to (8, 3) yields (-1, 2) to (9, 4).
    GR_Box2d box;
    GR_BezierPath2d const& path = data.GetPath();
    for (std::size_t i = 0; i < path.GetPointCount(); ++i)
        box.Add(path.GetPoint(i), GR_Constants::kClosed);
    box.Inflate(1.0);
    if (!box.IsEmpty())
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            GR_Layer* layer = node->GetLayer();
            if (!layer || layer == cutting)
                continue;
            layer->UpdateBox();
            if (!layer->GetBox().IsEmpty() && layer->GetBox().IsIntersecting(box))
                access.Copy(stroke, layer);
        }
    UT_SharedPtr<GR_Color> inside = GR_Color::CreateWith(CM_ColorId_t(-1));
    access.SetColor(stroke, inside, GR_VectorStroke::eSide0);
    access.SetLineStyle(stroke, GR_LineStyle(GR_LineStyle::LineType(0), CM_ColorId_t(0), 1.0f, true));
    // Kept as it is: the cutting layer's zones tell inside from outside.
    access.EndOperations(false);
    access.RemoveListener(&follow);
    if (follow.m_lastEvent.m_type == GR_DrawingAccess::GR_Listener::Event::eNodeErased)
        return nullptr;
    return follow.m_layer;
}

// Parts the layers the outline reaches into two: the layer keeps what lies outside, and a new
// layer of the same type above it receives what lies inside. Strokes must already be broken where
// the outline crosses them, because one point at the middle decides for the whole stroke. Does
// nothing when the cutting layer has no extent.
void DT_CutterTool::SplitDrawingIn2WithCuttingLayer(GR_DrawingAccess& access, GR_Layer const& cutting)
{
    GR_VectorDrawingObj* drawing = access.GetCurrentDrawing();
    if (!drawing)
        return;
    cutting.UpdateBox();
    GR_Box2d const box = cutting.GetBox();
    if (box.IsEmpty())
        return;
    // The layers are gathered before any is added. Creating the upper layers inside the same walk
    // would bring them up as layers to split in their turn.
    std::vector<GR_Layer*> touched;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer || layer == &cutting)
            continue;
        layer->UpdateBox();
        if (!layer->GetBox().IsEmpty() && layer->GetBox().IsIntersecting(box))
            touched.push_back(layer);
    }
    cutting.UpdateTopology();
    // Inside the outline: within one of the cutting layer's zones.
    auto inside = [&cutting](GR_Point2d const& at) {
        GR_Contour* zone = cutting.FindContainingContour(at);
        return zone && !zone->IsOutlineContour();
    };
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    UT_SharedPtr<GR_Color> none;
    for (GR_Layer* layer : touched) {
        GR_Layer* upper = access.CreateLayerAbove(layer->GetLayerType(), layer->GetLayerNode());
        if (!upper)
            continue;
        std::vector<GR_VectorStroke*> strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
        for (GR_VectorStroke* stroke : strokes) {
            GR_BezierPath2d const& path = stroke->GetPath();
            const GR_Point2d middle = path.Evaluate(0.5);
            // A stroke with no counterpart in the cutting layer is ordinary artwork and goes to
            // one side only; outside strokes stay where they are.
            if (!cutting.FindStroke(stroke)) {
                if (inside(middle))
                    access.Move(stroke, upper);
                continue;
            }
            // A piece of the cut edge: it stays in both, each keeping the
            // fill of its own side only.
            const GR_Point2d before = path.Evaluate(0.45), after = path.Evaluate(0.55);
            // Probes just beside the middle of the edge. With before at (4.5, 0), middle at (5, 0)
            // and after at (5.5, 0) the normal is (0, 1), cut down to (0, 0.25), so the tested
            // point is (5, 0.25). If that is inside, the stroke left below loses its side 0 fill
            // and the copy above loses side 1. A stretch of no length has no direction and is
            // passed over.
            GR_Vector2d normal(-(after.y - before.y), after.x - before.x);
            const double length = std::hypot(normal.x, normal.y);
            if (length <= 0.0)
                continue;
            normal = GR_Vector2d(normal.x / length * 0.25, normal.y / length * 0.25);
            // Side 0 is a stroke's left.
            const bool leftInside = inside(GR_Point2d(middle.x + normal.x, middle.y + normal.y));
            const GR_VectorStroke::StrokeSide in = leftInside ? GR_VectorStroke::eSide0 : GR_VectorStroke::eSide1;
            const GR_VectorStroke::StrokeSide out = leftInside ? GR_VectorStroke::eSide1 : GR_VectorStroke::eSide0;
            GR_VectorStroke* copy = access.Copy(stroke, upper);
            access.SetColor(stroke, none, in);
            if (copy)
                access.SetColor(copy, none, out);
        }
    }
    // The colours go across as they are.
    access.EndOperations(false);
    // The cutting stroke's marker colour and line stay out of the drawing:
    // its copies are only the boundaries of the two parts.
    const GR_LineStyle invisible(GR_LineStyle::LineType(0), CM_ColorId_t(0), 1.0f, true);
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer || layer == &cutting)
            continue;
        for (GR_VectorStroke* stroke : layer->GetStrokes()) {
            for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1})
                if (stroke->GetColor(side) && stroke->GetColor(side)->GetColorID() == CM_ColorId_t(-1))
                    access.SetColor(stroke, none, side);
            if (stroke->GetLineStyle().GetLineType() == GR_LineStyle::eType1)
                access.SetLineStyle(stroke, invisible);
        }
    }
    access.EndOperations(false);
}

// Runs the cut in the access's drawing and erases the cutting layer at the end. The outline pieces
// are saved as paths before that, because the strokes go away with their layer. If no cutting
// layer comes back, the pieces stay empty.
void DT_CutterTool::CutDrawingWithRecordedPath(GR_DrawingAccess& access)
{
    m_outlinePieces.clear();
    GR_StrokeData data;
    data.GetPath() = m_recordedPath;
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(1), CM_ColorId_t(0), 1.0f, true));
    GR_Layer* cutting = CutLayersWithStroke(access, data);
    if (!cutting)
        return;
    SplitDrawingIn2WithCuttingLayer(access, *cutting);
    for (GR_VectorStroke* stroke : cutting->GetStrokes())
        m_outlinePieces.push_back(stroke->GetPath());
    access.Erase(cutting);
}

// Takes a full copy of the drawing, cuts it, and reports the positions of the layers the cut
// added. The real drawing is not touched. Without a vector drawing, copy comes back null and
// layers keeps its old content, so callers have to look at copy first. It also refills
// m_outlinePieces, even when it is called with local targets instead of the members.
void DT_CutterTool::CutCurrentDrawing(std::unique_ptr<GR_VectorDrawingObj>& copy, std::set<UT_NodePosition>& layers)
{
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    copy.reset();
    if (!drawing)
        return;
    GR_VectorDrawingObj* made = nullptr;
    DB_CopyObject(drawing, made, nullptr, AS_DopeSheetId(-1));
    copy.reset(made);
    if (!copy)
        return;
    CutterCopyAccess local(GetCurrentGrOps(), copy.get());
    GR_DrawingAccess::GR_ChangeListener listener;
    local.access.AddListener(&listener);
    CutDrawingWithRecordedPath(local.access);
    layers.clear();
    listener.GetAllNewLayerPosition(layers);
    local.access.RemoveListener(&listener);
    // Only layers holding something are pieces.
    for (auto at = layers.begin(); at != layers.end();) {
        GR_Layer const* layer = copy->GetLayerAt(*at);
        at = (layer && !layer->GetStrokes().IsEmpty()) ? std::next(at) : layers.erase(at);
    }
}

// The selection is derived from m_copy and m_cutLayers and has to be rebuilt whenever either
// changes. Positions that no longer lead to a layer are passed over.
void DT_CutterTool::UpdateSelection()
{
    m_selection.Clear();
    if (!m_copy || !m_copy->GetRootnode())
        return;
    for (UT_NodePosition const& position : m_cutLayers)
        if (GR_Layer const* layer = m_copy->GetLayerAt(position))
            m_selection.AddToSelection(*layer);
}

void DT_CutterTool::Cut()
{
    CutCurrentDrawing(m_copy, m_cutLayers);
    NoteDrawing();
    m_boxInvalid = true;
    UpdateSelection();
    if (SelectionExist())
        m_perspectiveState = 4;
}

// The union of the cut layers' boxes, cached until m_boxInvalid is set. Layers at (0, 0)-(2, 2)
// and (5, 1)-(6, 4) give (0, 0)-(6, 4). An empty union is not kept as a valid result: the caller
// gets an empty box and the next call measures again.
GR_Box2d DT_CutterTool::GetSelectionBoundingBox() const
{
    if (m_boxInvalid && !m_selection.IsEmpty() && m_copy && !m_cutLayers.empty()) {
        GR_Box2d box;
        for (UT_NodePosition const& position : m_cutLayers) {
            GR_Layer const* layer = m_copy->GetLayerAt(position);
            if (!layer)
                continue;
            layer->UpdateBox();
            box.Add(layer->GetBox());
        }
        m_box = box;
        m_boxInvalid = box.IsEmpty();
    }
    if (m_boxInvalid)
        return GR_Box2d();
    return m_box;
}

void DT_CutterTool::WriteBack(GR_DrawingAccess& real)
{
    real.Clear();
    real.Paste(m_copy.get());
    NoteDrawing();
}

// Applies a finished transformation to the pieces in the copy and then writes the copy over the
// drawing. It does nothing without a copy or an access, and drops the cut when the drawing has
// changed since the copy was taken.
void DT_CutterTool::ModifySelectionPermenantly(GR_Matrix2x3 const& m, bool)
{
    GR_DrawingAccess* real = GetDrawingAccess();
    if (!m_copy || !real)
        return;
    if (CopyIsStale()) {
        ResetTool();
        return;
    }
    {
        DT_DrawingToolManager::UndoScope bracket(m_context->GetManager().GetUndoRedo(*real), CutterLabel());
        CutterCopyAccess local(GetCurrentGrOps(), m_copy.get());
        // A move keeps the box's shape, so its corners are moved along: (0, 0)-(10, 5) moved by
        // (3, -2) becomes (3, -2)-(13, 3). After a turn or a shear two moved corners need not
        // enclose the pieces any more, so the box is measured anew.
        if (CutterPureTranslation(m)) {
            if (!m_boxInvalid) {
                m_box.m_min = m.Transform(m_box.m_min);
                m_box.m_max = m.Transform(m_box.m_max);
            }
        } else {
            m_boxInvalid = true;
        }
        // Copies whose fills follow the matrix, so that textures and
        // gradients move with the pieces.
        DT_SelectionManipulator copier;
        DT_SelectionManipulator::StrokeMap moved;
        copier.GetTransformedStrokes(m_selection, moved, m);
        try {
            local.access.BeginOperations(GR_DrawingAccess::FillType(1));
            for (auto& [position, container] : moved) {
                GR_Layer* layer = m_copy->GetLayerAt(position);
                if (!layer)
                    continue;
                std::vector<GR_VectorStroke*> old(layer->GetStrokes().begin(), layer->GetStrokes().end());
                for (GR_VectorStroke* stroke : old)
                    local.access.Erase(stroke);
                local.access.Insert(container.strokes, layer);
            }
            local.access.EndOperations(true);
        } catch (...) {
            // The transformed strokes stay this method's to release, on the failing path as on the
            // normal one.
            DT_SelectionManipulator::ClearContainer(moved);
            throw;
        }
        DT_SelectionManipulator::ClearContainer(moved);
        m_recordedPath *= m;
        for (GR_BezierPath2d& piece : m_outlinePieces)
            piece *= m;
        // Resetting drops the gesture's matrix, which is now part of the pieces and must not be
        // applied to them a second time. The pivot offset is carried across because it has to
        // outlast the gesture.
        const GR_Vector2d pivot = m_objectManipulator.GetPivotOffset();
        m_objectManipulator.ResetManipulator();
        m_objectManipulator.SetPivotOffset(pivot);
        UpdateSelection();
        real->Clear();
        real->Paste(m_copy.get());
    }
    NoteDrawing();
}

// Writes the perspective bend into the copy and the drawing. The selected layers get new layers
// above them with the bent strokes, then the originals are deleted. The argument is cleared on the
// way, which is why OnLButtonUp passes a copy of m_selection.
void DT_CutterTool::ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection)
{
    GR_DrawingAccess* real = GetDrawingAccess();
    if (m_perspectiveStrokes.empty())
        m_latticeManipulator.GetOriginalStrokes(selection, m_perspectiveStrokes);
    DT_SelectionManipulator::StrokeMap deformed;
    m_latticeManipulator.GetTransformedStrokes(m_perspectiveStrokes, deformed);
    if (!m_copy || !real || deformed.empty()) {
        DT_SelectionManipulator::ClearContainer(deformed);
        return;
    }
    if (CopyIsStale()) {
        DT_SelectionManipulator::ClearContainer(deformed);
        ResetTool();
        return;
    }
    {
        DT_DrawingToolManager::UndoScope bracket(m_context->GetManager().GetUndoRedo(*real), CutterPerspectiveLabel());
        CutterCopyAccess local(GetCurrentGrOps(), m_copy.get());
        // The swaps come in pairs: this one is undone further down before the outline is bent, and
        // in the handler if something throws. An exit added in between must swap back too.
        m_latticeManipulator.SwapBackupWithCurrentLattice();
        GR_DrawingAccess::GR_ChangeListener listener;
        local.access.AddListener(&listener);
        try {
            std::vector<GR_Layer const*> sources;
            // Goes from the last position to the first. With layers at 0.1 and 0.3, adding above
            // 0.3 leaves 0.1 where it is; the other order would shift 0.3 to 0.4 and the key would
            // lead to the wrong layer.
            for (auto entry = deformed.rbegin(); entry != deformed.rend(); ++entry) {
                GR_Layer* layer = m_copy->GetLayerAt(entry->first);
                if (!layer)
                    continue;
                sources.push_back(layer);
                local.access.CreateLayerAbove(entry->second.strokes, layer->GetLayerType(), layer);
            }
            local.access.BeginOperations(GR_DrawingAccess::FillType(1));
            for (GR_Layer const* layer : sources)
                DT_SelectionManipulator::DeleteSelection(local.access, selection, *layer);
            local.access.EndOperations(true);
        } catch (...) {
            local.access.RemoveListener(&listener);
            m_latticeManipulator.SwapBackupWithCurrentLattice();
            DT_SelectionManipulator::ClearContainer(deformed);
            throw;
        }
        local.access.RemoveListener(&listener);
        DT_SelectionManipulator::ClearContainer(deformed);
        selection.Clear();
        // The bent pieces are the cut now.
        std::set<UT_NodePosition> made;
        listener.GetAllNewLayerPosition(made);
        m_cutLayers.clear();
        for (UT_NodePosition const& position : made)
            if (GR_Layer const* layer = m_copy->GetLayerAt(position); layer && !layer->GetStrokes().IsEmpty())
                m_cutLayers.insert(position);
        m_latticeManipulator.SwapBackupWithCurrentLattice();
        m_latticeManipulator.TransformBezierPath(m_recordedPath, GR_BezierPath2d(m_recordedPath));
        for (GR_BezierPath2d& piece : m_outlinePieces)
            m_latticeManipulator.TransformBezierPath(piece, GR_BezierPath2d(piece));
        m_boxInvalid = true;
        m_objectManipulator.ResetManipulator();
        UpdateSelection();
        real->Clear();
        real->Paste(m_copy.get());
    }
    ClearPerspectiveStrokes();
    NoteDrawing();
}

void DT_CutterTool::DeleteSelection(UT_String const&)
{
    GR_DrawingAccess* real = GetDrawingAccess();
    if (!SelectionExist() || !m_copy || !real)
        return;
    if (CopyIsStale()) {
        ResetTool();
        return;
    }
    {
        CutterCopyAccess local(GetCurrentGrOps(), m_copy.get());
        // Erases from the last position down: with 0.2 and 0.4, taking 0.2 first would turn 0.4
        // into 0.3 and the second erase would miss its layer.
        for (auto at = m_cutLayers.rbegin(); at != m_cutLayers.rend(); ++at)
            if (GR_Layer* layer = m_copy->GetLayerAt(*at))
                local.access.Erase(layer);
    }
    m_boxInvalid = true;
    {
        DT_DrawingToolManager::UndoScope bracket(m_context->GetManager().GetUndoRedo(*real), CutterLabel());
        real->Clear();
        real->Paste(m_copy.get());
    }
    ResetTool();
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

// Cuts with the drawing's own box as the outline. An empty vector drawing counts as handled with
// nothing selected, while a drawing of another kind, or none, gives false.
bool DT_CutterTool::SelectAll()
{
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    if (!drawing)
        return false;
    const GR_Box2d box = drawing->GetBox();
    ResetTool();
    if (box.IsEmpty())
        return true;
    std::vector<GR_BezierPath2d::Point> points;
    std::vector<std::uint16_t> vertices;
    // Five corners close the rectangle; for a box (0, 0)-(10, 5) they are (0, 0), (0, 5), (10, 5),
    // (10, 0) and (0, 0). Each is listed as a vertex, with indices 0 to 4, which leaves no control
    // points between them to bend the sides.
    const GR_Point2d corners[] = {{box.m_min.x, box.m_min.y}, {box.m_min.x, box.m_max.y}, {box.m_max.x, box.m_max.y},
                                  {box.m_max.x, box.m_min.y}, {box.m_min.x, box.m_min.y}};
    for (GR_Point2d const& corner : corners) {
        vertices.push_back(std::uint16_t(points.size()));
        points.emplace_back(corner);
    }
    m_recordedPath.SetChecked(points, vertices, 0);
    Cut();
    m_latticeManipulator.Reset();
    if (!m_selection.IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}

// Draws the copy, the only place where a fresh cut exists. False means there is no cut to show;
// true does not promise that a decorator was found.
bool DT_CutterTool::DrawCurrentDrawing(CGraphicOps& ops)
{
    if (!m_copy || m_selection.IsEmpty() || !m_copy->GetRootnode())
        return false;
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(m_copy.get(), false))
        decorator->Draw(ops);
    return true;
}

void DT_CutterTool::Draw(CGraphicOps& ops)
{
    if (m_selection.IsEmpty())
        return;
    if (PerspectiveMode())
        DrawPerspectiveTransform(ops);
    else
        m_objectManipulator.Draw(ops, GetSelectionBoundingBox(), false);
}

// Shows the pieces bent through the lattice without changing them. The lattice was fitted under
// one projection, so a different one calls for a new fit. The kept original strokes are used while
// there are any, otherwise those of the selection.
void DT_CutterTool::DrawPerspectiveTransform(CGraphicOps& ops)
{
    if (!(ops.GetProjectionMatrix() == m_projection)) {
        InitLattice();
        m_projection = ops.GetProjectionMatrix();
    }
    DT_SelectionManipulator::StrokeMap deformed;
    if (!m_perspectiveStrokes.empty())
        m_latticeManipulator.GetTransformedStrokes(m_perspectiveStrokes, deformed);
    else
        m_latticeManipulator.GetTransformedStrokes(m_selection, deformed);
    m_latticeManipulator.DrawStrokes(ops, deformed);
    DT_SelectionManipulator::ClearContainer(deformed);
    m_latticeManipulator.Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_CutterTool::GetCursor(UT_Point const& point)
{
    const RM_CursorManagerInterface::Cursor cursor = DT_BaseSelectionTool::GetCursor(point);
    const bool lasso = m_recorder ? dynamic_cast<DT_LassoRecorder*>(m_recorder.get()) != nullptr
                                  : PL_Keyboard::Flags(true).IsLassoKeyPressed();
    if (cursor == RM_CursorManagerInterface::Cursor(0) || cursor == RM_CursorManagerInterface::Cursor(2))
        m_currentCursor = RM_CursorManagerInterface::Cursor(lasso ? 48 : 27);
    else if (cursor == RM_CursorManagerInterface::Cursor(4))
        m_currentCursor = RM_CursorManagerInterface::Cursor(3);
    else
        m_currentCursor = cursor;
    return m_currentCursor;
}

bool DT_CutterTool::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat)
{
    if (key.modifierKey() && m_objectManipulator.GetMode() == CutterMode::eIdle)
        InvalidateCanvas();
    const bool used = DT_BaseSelectionTool::OnKeyDown(key, autoRepeat);
    if (!key.modifierKey() && !m_selection.IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    return used;
}

bool DT_CutterTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (key.modifierKey() && m_objectManipulator.GetMode() == CutterMode::eIdle)
        InvalidateCanvas();
    return DT_BaseSelectionTool::OnKeyUp(key);
}

// Decides what the press takes hold of. A handle, a spot inside the cut's box, or any press in
// perspective mode with pieces selected works on the existing cut; everything else starts a new
// outline. Without a canvas or graphics nothing starts.
void DT_CutterTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& p, float)
{
    m_recorder.reset();
    m_anchor = p;
    m_down = p;
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    const bool perspective = PerspectiveMode();
    const GR_Box2d box = GetSelectionBoundingBox();
    bool hit = !m_selection.IsEmpty() && m_objectManipulator.GeometricPicking(p, *ops, box);
    const CutterMode picked = m_objectManipulator.GetMode();
    if (perspective && (picked == CutterMode::eRotate || picked == CutterMode::eMovePivot)) {
        m_objectManipulator.SetMode(CutterMode::eIdle);
        hit = false;
    }
    m_latticeManipulator.FlushSelection();
    m_latticeManipulator.Select(m_latticeManipulator.IsOverAManipulator(*ops, p));
    bool onPiece = false;
    if (!hit && m_perspectiveState >= 3 && !box.IsEmpty()) {
        // A press inside the cut's box takes the pieces, also after a press
        // that did not move them.
        GR_Point2d at;
        ops->DeviceToModel(p, at);
        onPiece = box.IsContaining(at);
    }
    if (hit || onPiece || (perspective && !m_selection.IsEmpty())) {
        m_objectManipulator.OnButtonDown(p, *canvas, *ops, IsSelectionEmpty());
        if (m_context->IsLocked())
            m_objectManipulator.SetMode(CutterMode::eIdle);
        canvas->Invalidate();
        // State 5 waits for a move: a press released without one leaves a fresh cut uncommitted,
        // and only OnMouseMove turns it into 1.
        if (m_perspectiveState == 4)
            m_perspectiveState = 5;
    } else {
        m_objectManipulator.ResetManipulator();
        m_objectManipulator.SetMode(CutterMode::eSelecting);
        if (flags.IsLassoKeyPressed())
            m_recorder = std::make_unique<DT_LassoRecorder>();
        else
            m_recorder = std::make_unique<DT_RectRecorder>();
        m_recorder->OnLButtonDown(p);
        m_perspectiveState = 0;
    }
    ClearPerspectiveStrokes();
    m_objectManipulator.FlushPicking();
    canvas->BeginOverlay();
}

void DT_CutterTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                                unsigned count)
{
    if (!points || count == 0)
        return;
    UT_Point const& last = points[count - 1];
    if (m_recorder) {
        // An outline takes a new batch only when its last point is more than 2 pixels away on
        // either axis from the last one taken: from (100, 100) a move to (102, 102) is passed
        // over, one to (103, 100) counts. The anchor changes only when a batch is taken, so slow
        // movement adds up.
        if (std::abs(last.x - m_anchor.x) > 2 || std::abs(last.y - m_anchor.y) > 2) {
            m_anchor = last;
            m_recorder->OnMouseMove(points, count);
            CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
            DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
            if (CGraphicOps* ops = GetCurrentGrOps(); overlay && ops)
                m_recorder->Draw(*ops, *overlay);
        }
        return;
    }
    if (PerspectiveMode())
        m_anchor = m_down;
    DT_BaseSelectionTool::OnMouseMove(flags, points, pressures, count);
    if (m_perspectiveState == 5)
        m_perspectiveState = 1;
}

// Ends the gesture: an outline is cut out of a new copy, a drag of pieces is committed, and the
// tool resets if nothing is selected afterwards. The selection and the lattice are then rebuilt
// for the next press.
void DT_CutterTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& p)
{
    CCanvas* canvas = m_context->GetCanvas();
    CGraphicOps* ops = GetCurrentGrOps();
    if (!canvas || !ops)
        return;
    canvas->EndOverlay();
    m_anchor = p;
    const CutterMode mode = m_objectManipulator.GetMode();
    if (mode == CutterMode::eSelecting && m_recorder) {
        m_recorder->OnLButtonUp(p);
        GR_BezierPath2d path;
        m_recorder->GetPath(*ops, path);
        m_recorder.reset();
        m_recordedPath = path;
        if (m_recordedPath.GetPointCount() > 0)
            Cut();
    } else if (PerspectiveMode() && (m_perspectiveState == 1 || m_perspectiveState == 3)) {
        m_context->GetManager().ClearSelection(true);
        // A copy, because the call empties the selection it is given while it rebuilds
        // m_selection.
        DT_DrawingSelection copy = m_selection;
        ModifyLatticeSelectionPermenantly(copy);
        m_perspectiveState = 3;
        m_objectManipulator.ResetManipulator();
    } else if (m_perspectiveState == 1 || m_perspectiveState == 3) {
        m_context->GetManager().ClearSelection(true);
        // The matrix is read out first, since the call below resets the manipulator that holds it.
        const GR_Matrix2x3 m = m_objectManipulator.GetTransformation();
        ModifySelectionPermenantly(m, true);
        m_perspectiveState = 3;
        m_objectManipulator.OnButtonUp(GetSelectionBoundingBox());
    } else if (mode == CutterMode::eMovePivot) {
        m_perspectiveState = 3;
    }
    if (!SelectionExist())
        ResetTool();
    UpdateSelection();
    m_latticeManipulator.Reset();
    if (!m_selection.IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    m_objectManipulator.SetMode(CutterMode::eIdle);
    canvas->Invalidate();
}

// Writes the cut pieces in the layout that AddFromStore reads: paste id, tool header, drawing key,
// colour table, strokes. In states 3 and 4 the copy is duplicated, so that stripping it leaves the
// tool's own copy whole; in other states the recorded path is cut afresh into a local drawing.
void DT_CutterTool::SerializeToStore(CPersistentStore& store)
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    if (!vector)
        return;
    std::unique_ptr<GR_VectorDrawingObj> pieces;
    std::set<UT_NodePosition> layers;
    if (m_perspectiveState != 3 && m_perspectiveState != 4) {
        CutCurrentDrawing(pieces, layers);
    } else if (m_copy) {
        GR_VectorDrawingObj* made = nullptr;
        DB_CopyObject(m_copy.get(), made, nullptr, AS_DopeSheetId(-1));
        pieces.reset(made);
        layers = m_cutLayers;
    }
    if (!pieces)
        return;
    // Only the pieces travel.
    {
        CutterCopyAccess local(GetCurrentGrOps(), pieces.get());
        GR_DrawingAccess::GR_ChangeListener listener;
        local.access.AddListener(&listener);
        std::vector<UT_NodePosition> others;
        if (UT_Node* root = pieces->GetRootnode()) {
            unsigned index = 0;
            for (UT_Node* child = root->GetFirstChild(); child; child = child->GetNextSibling(), ++index) {
                UT_NodePosition at;
                at.Append(0);
                at.Append(index);
                if (!layers.count(at))
                    others.push_back(at);
            }
        }
        for (UT_NodePosition const& at : others) {
            // An erasure shifts what follows, so positions noted beforehand are translated first:
            // with 0.0 and 0.2 to go, 0.2 has become 0.1 once 0.0 is erased. An empty path means
            // there is no such node any more.
            const UT_NodePosition now = listener.GetTranslatedLayerPosition(at);
            if (!now.Path().empty())
                local.access.EraseNodeAt(now);
        }
        local.access.RemoveListener(&listener);
    }
    const UT_Id pasteId;
    const AS_DrawingKey key = m_context->GetCurrentDrawingId();
    vector->ClearPasteOffsetMap();
    vector->SetPasteID(pasteId);
    vector->SetPasteOffsetMap(key, {GR_Vector2d(0, 0), GR_Vector2d(0, 0)});
    store << pasteId << DT_SelectToolClipboard::GetToolHeader();
    key.Store(store);
    DT_DrawingSelection all;
    if (UT_Node* root = pieces->GetRootnode())
        for (UT_Node* child = root->GetFirstChild(); child; child = child->GetNextSibling())
            all.AddToSelection(*child);
    DT_SelectionManipulator::StrokeMap strokes;
    DT_SelectionManipulator().GetOriginalStrokes(all, strokes);
    try {
        // The entries point at palette colours: the table is not freed.
        CM_ColorRecoveryTable table;
        DT_SelectToolClipboard::BuilSelectionColorMap(strokes, store.GetPalettes(), store.GetDopeSheetId(), table);
        DT_SelectToolClipboard::WriteColorTable(table, store);
        DT_SelectToolClipboard::SerializeDrawingSelectionToStore(strokes, pieces.get(), store);
    } catch (...) {
        DT_SelectionManipulator::ClearContainer(strokes);
        throw;
    }
    // Two zeros stand where the text layers and page elements would follow; the cutter sends none.
    store << static_cast<unsigned long>(0) << static_cast<unsigned long>(0);
}

// Pastes strokes from the store as a new cut. Up to ResetTool nothing is changed, so a foreign
// header, a broken stream, a selection without strokes or a current drawing that is not a vector
// drawing gives false with the present cut intact.
bool DT_CutterTool::AddFromStore(CPersistentStore& store)
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    CGraphicOps* ops = GetCurrentGrOps();
    if (!vector || !ops || m_context->IsLocked())
        return false;
    DT_SelectionManipulator::StrokeMap strokes;
    DT_SelectToolClipboard::TypeMap types;
    CM_ColorRecoveryTable table;
    // Releases the strokes and the colour table on every way out, the early returns and exceptions
    // included.
    struct Owned
    {
        DT_SelectionManipulator::StrokeMap& strokes;
        CM_ColorRecoveryTable& table;
        ~Owned()
        {
            DT_SelectionManipulator::ClearContainer(strokes);
            DT_SelectToolClipboard::FreeColorTable(table);
        }
    } owned{strokes, table};
    // The layer blocks are read and checked whole before anything changes;
    // the text layers and page elements after them are not the cutter's.
    try {
        UT_Id pasteId;
        UT_String header;
        store >> pasteId >> header;
        if (!(header == DT_SelectToolClipboard::GetToolHeader()))
            return false;
        AS_DrawingKey source;
        source.Load(store);
        DT_SelectToolClipboard::ReadColorTable(table, store);
        DT_SelectToolClipboard::ReadDrawingSelectionFromStore(strokes, types, store);
    } catch (std::exception const&) {
        return false;
    }
    bool any = false;
    for (auto const& [position, container] : strokes)
        any = any || !container.strokes.empty();
    if (!any || (m_context->GetDrawingObj() && !dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj())))
        return false;

    ResetTool();
    vector->GetSelection().Clear();
    bool existed = false;
    m_context->GetManager().LoadDrawingObj(&existed);
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
        return false;
    // The colour recovery and the insertion are one "P&aste" step; the mark
    // is closed, never cancelled, so that what was done stays undoable.
    const UT_String label(QCoreApplication::translate("DT_CutterTool", "P&aste"));
    // The destructor closes the mark, so it is also closed when the insertion throws. The label is
    // declared before it and outlives it, as the reference requires.
    struct PasteMark
    {
        UT_UndoRedoManager* undo;
        UT_String const& label;
        ~PasteMark()
        {
            if (undo)
                undo->CloseUndoMark(label, nullptr);
        }
    } mark{m_context->GetUndoRedoManager(), label};
    if (mark.undo)
        mark.undo->OpenUndoMark();
    if (CM_PaletteList* palettes = store.GetPalettes())
        CM_PaletteListCmd::RecoverPalette(palettes, table, store.GetDopeSheetId());
    UT_Rect view;
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->GetWindow().GetClientRect(view);
    const GR_Vector2d offset = DT_SelectToolClipboard::OffsetForPastedObjects(*vector, *ops, view, strokes);
    if (existed) {
        DT_DrawingToolManager::UndoScope bracket(m_context->GetManager().GetUndoRedo(*access), label);
        ReinsertSelectionFromStore(strokes, types, offset, *access, m_cutLayers);
    } else {
        // Filed with the new drawing's "Create Drawing".
        ReinsertSelectionFromStore(strokes, types, offset, *access, m_cutLayers);
    }
    m_boxInvalid = true;
    GR_VectorDrawingObj* made = nullptr;
    // Copied after the insertion, so that the positions just put in m_cutLayers also hold in the
    // copy.
    DB_CopyObject(access->GetCurrentDrawing(), made, store.GetPalettes(), store.GetDopeSheetId());
    m_copy.reset(made);
    NoteDrawing();
    UpdateSelection();
    m_latticeManipulator.Reset();
    m_latticeManipulator.FlushSelection();
    if (!m_selection.IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    // ResetTool emptied the recorded path, so there is no outline to cut again. State 4 makes
    // SerializeToStore use the copy, and lets the first drag commit by way of 5 and 1.
    m_perspectiveState = 4;
    InvalidateCanvas();
    return true;
}

// Puts the stored layers on top of what the drawing holds, keeping their grouping. Neighbouring
// keys that share a second index share one new top-level node. With 3 children present, 0.2.0,
// 0.2.1 and 0.5 arrive at 0.3.0, 0.3.1 and 0.4, a group being made at 0.3 for the first two.
void DT_CutterTool::ReinsertSelectionFromStore(DT_DrawingSelection::StrokeMap& strokes,
                                               std::map<UT_NodePosition, GR_Layer::LayerType> const& types,
                                               GR_Vector2d const& offset, GR_DrawingAccess& access,
                                               std::set<UT_NodePosition>& layers)
{
    GR_VectorDrawingObj* drawing = access.GetCurrentDrawing();
    if (!drawing)
        return;
    UT_Node* root = drawing->GetRootnode();
    const unsigned top = root ? root->CountImmediateChildren() : 0;
    DT_SelectToolClipboard::MovedColors moved;
    std::vector<GR_Layer*> made;
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    bool first = true;
    unsigned previous = 0;
    unsigned number = top;
    for (auto& [key, container] : strokes) {
        std::vector<unsigned> path = key.Path();
        if (path.size() < 2 || container.strokes.empty())
            continue;
        if (!first && path[1] != previous)
            ++number;
        first = false;
        previous = path[1];
        UT_NodePosition at;
        at.Append(path[0]);
        at.Append(number);
        bool usable = true;
        for (std::size_t k = 2; k < path.size(); ++k) {
            UT_Node* parent = drawing->GetNodeAt(at);
            if (!parent)
                parent = access.CreateGroupNodeAt(at);
            if (!parent || dynamic_cast<GR_LayerNode*>(parent)) {
                usable = false;
                break;
            }
            // Deeper indices past the group's end append.
            at.Append(std::min(path[k], parent->CountImmediateChildren()));
        }
        if (!usable)
            continue;
        DT_SelectToolClipboard::ApplyOffsetToObjects(offset, container.strokes, moved);
        auto type = types.find(key);
        GR_LayerNode* node = access.CreateLayerNodeAt(type != types.end() ? type->second : GR_Layer::eOrdinary, at);
        if (!node || !node->GetLayer())
            continue;
        access.Insert(container.strokes, node->GetLayer());
        made.push_back(node->GetLayer());
    }
    access.EndOperations(true);
    for (GR_Layer* layer : made)
        if (UT_Node const* primary = DT_DrawingSelection::PrimaryNode(*layer))
            layers.insert(UT_NodePosition(primary));
}

// Saves what RestoreSelection reads back in the same order. For a cut not yet in the drawing the
// outline is enough, as it can be cut again; once committed, the pieces are layers of the drawing
// itself, so their positions and the outline pieces are saved too.
bool DT_CutterTool::StoreSelection(CPersistentStore& store)
{
    m_context->GetCurrentDrawingId().Store(store);
    store << m_recordedPath;
    const bool committed = m_perspectiveState == 3;
    store << committed;
    if (committed) {
        store << static_cast<unsigned>(m_cutLayers.size());
        for (UT_NodePosition const& position : m_cutLayers) {
            store << static_cast<unsigned long>(position.Path().size());
            for (unsigned index : position.Path())
                store << index;
        }
        store << static_cast<unsigned>(m_outlinePieces.size());
        for (GR_BezierPath2d const& piece : m_outlinePieces)
            store << piece;
    }
    const GR_Vector2d pivot = m_objectManipulator.GetPivotOffset();
    store << float(pivot.x) << float(pivot.y);
    return CDrawTool::StoreSelection(store);
}

// Reads the cutter's whole record before any member changes, so a read that throws leaves the tool
// as it was. A record made for a different drawing is read to its end as well, because the base
// class continues from there.
bool DT_CutterTool::RestoreSelection(CPersistentStore& store)
{
    AS_DrawingKey key;
    key.Load(store);
    const bool same = key == m_context->GetCurrentDrawingId();
    GR_BezierPath2d path;
    store >> path;
    bool committed = false;
    store >> committed;
    std::set<UT_NodePosition> positions;
    std::vector<GR_BezierPath2d> pieces;
    if (committed) {
        unsigned count = 0;
        store >> count;
        // Each position takes at least its length.
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * 4);
        for (unsigned i = 0; i < count; ++i) {
            unsigned long depth = 0;
            store >> depth;
            store.CheckBytesLeft(static_cast<unsigned long long>(depth) * 4);
            UT_NodePosition position;
            for (unsigned long k = 0; k < depth; ++k) {
                unsigned index = 0;
                store >> index;
                position.Append(index);
            }
            positions.insert(position);
        }
        unsigned pieceCount = 0;
        store >> pieceCount;
        store.CheckBytesLeft(pieceCount);
        for (unsigned i = 0; i < pieceCount; ++i) {
            GR_BezierPath2d piece;
            store >> piece;
            pieces.push_back(piece);
        }
    }
    float x = 0.0f, y = 0.0f;
    store >> x >> y;

    m_recordedPath = path;
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    if (committed) {
        m_cutLayers = positions;
        m_boxInvalid = true;
        m_outlinePieces = pieces;
        m_copy.reset();
        // A committed cut is in the drawing already, so the drawing is copied without cutting and
        // the saved positions apply to the copy. For another drawing they mean nothing and the
        // tool resets.
        if (drawing && same) {
            GR_VectorDrawingObj* made = nullptr;
            DB_CopyObject(drawing, made, store.GetPalettes(), store.GetDopeSheetId());
            m_copy.reset(made);
            NoteDrawing();
            m_perspectiveState = 3;
        } else {
            ResetTool();
        }
    } else if (same) {
        // Not yet committed: the outline is cut afresh out of the drawing, and state 4 follows
        // only if that gave pieces.
        if (m_recordedPath.GetPointCount() > 0) {
            m_boxInvalid = true;
            CutCurrentDrawing(m_copy, m_cutLayers);
            NoteDrawing();
        }
        UpdateSelection();
        if (m_copy && !m_outlinePieces.empty() && SelectionExist())
            m_perspectiveState = 4;
    } else {
        ResetTool();
    }
    m_objectManipulator.SetPivotOffset(GR_Vector2d(x, y));
    m_recorder.reset();
    UpdateSelection();
    m_latticeManipulator.Reset();
    if (!m_selection.IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    return CDrawTool::RestoreSelection(store);
}
