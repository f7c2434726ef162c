/*
 * Applies one move, scale, rotation or perspective deformation, set up on the current drawing, to
 * the unlocked vector drawings the cell iteration reaches. During a drag only the manipulators
 * change; the drawings are written on button release, by ModifySelectionPermenantly for a matrix
 * or ModifyLatticeSelectionPermenantly for a lattice. Both collect the drawings, open a
 * RepositionScope, point the one shared drawing access at each drawing in turn, add changed copies
 * of its layers and then remove the originals. The selection is never picked by the user: it is
 * rebuilt from the layers of the current drawing whenever it is asked for.
 */
#include "GUI/ToolFramework/DT_RepositionAllDrawingTool.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace {
using RepositionMode = DT_SelectableObjectManipulator::Mode;

UT_String RepositionLabel()
{
    return UT_String(QCoreApplication::translate("DT_RepositionAllDrawingTool", "Reposition all drawings"));
}

// The whole edit of every drawing: the undo mark, the bracket that records
// the access's changes, the wait cursor, and the access pointed back at
// the current drawing, whatever happens.
class RepositionScope
{
public:
    // The current drawing is noted here, before the edit loops point the access at other drawings.
    // The undo mark is opened before the bracket begins, so the bracket's changes fall inside the
    // mark.
    RepositionScope(DT_ToolContext& context, GR_DrawingAccess& access, std::size_t drawings)
        : m_undo(context.GetUndoRedoManager())
        , m_access(access)
        , m_current(context.GetDrawingObj())
        , m_bracket(context.GetManager().GetUndoRedo(access))
    {
        // A single drawing is changed without a wait cursor; from two on, the cursor is held until
        // the scope ends.
        if (drawings >= 2)
            if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
                m_wait = cursors->SetWaitCursor();
        if (m_undo)
            m_undo->OpenUndoMark();
        m_bracket.BeginUndo(RepositionLabel());
    }
    ~RepositionScope()
    {
        m_bracket.EndUndo();
        m_access.SetCurrentDrawing(m_current);
        // Reached without Close when an exception leaves an edit loop: the mark is then cancelled
        // instead of being kept as an undo step.
        if (m_undo && !m_closed)
            m_undo->CancelUndoMark();
    }
    // To be called once, after the last drawing. The bracket ends before the mark closes, so that
    // its changes are part of the labelled step.
    void Close()
    {
        m_bracket.EndUndo();
        if (m_undo)
            m_undo->CloseUndoMark(RepositionLabel(), nullptr);
        m_closed = true;
    }
    RepositionScope(RepositionScope const&) = delete;
    RepositionScope& operator=(RepositionScope const&) = delete;

private:
    UT_UndoRedoManager* m_undo;
    GR_DrawingAccess& m_access;
    GR_DrawingObj* m_current;
    DT_DrawingToolManager::UndoRedo& m_bracket;
    std::unique_ptr<GUT_WaitCursorInterface> m_wait;
    bool m_closed = false;
};

// Replaces whatever the selection held. Nodes without a layer are passed over.
void SelectWholeDrawing(GR_VectorDrawingObj& drawing, DT_DrawingSelection& selection)
{
    selection.Clear();
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer const* layer = node->GetLayer())
            selection.AddToSelection(*layer);
}
} // namespace

DT_RepositionAllDrawingTool::DT_RepositionAllDrawingTool(DT_ToolContext& context)
    : DT_BaseSelectionTool(context)
{}

GR_VectorDrawingObj* DT_RepositionAllDrawingTool::CurrentVectorDrawing() const
{
    return dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
}

void DT_RepositionAllDrawingTool::InitLattice()
{
    CGraphicOps* ops = GetCurrentGrOps();
    DT_DrawingSelection* selection = GetSelection();
    // With nothing to enclose, the lattice is reset rather than left at the shape of an earlier
    // drawing.
    if (!ops || selection->IsEmpty())
        m_latticeManipulator.Reset();
    else
        m_latticeManipulator.Initialize(*ops, *selection);
}

void DT_RepositionAllDrawingTool::ActivateTool()
{
    InitLattice();
}

DT_DrawingSelection* DT_RepositionAllDrawingTool::GetSelection() const
{
    // The same member is refilled on each call and its address returned, so the result is never
    // null, but its content follows the current drawing at the latest call. A caller that must
    // keep a selection has to copy it.
    m_selection.Clear();
    if (GR_VectorDrawingObj* drawing = CurrentVectorDrawing())
        SelectWholeDrawing(*drawing, m_selection);
    return &m_selection;
}

bool DT_RepositionAllDrawingTool::IsSelectionEmpty() const
{
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    if (!drawing)
        return true;
    // Text alone makes the drawing non-empty, although SelectWholeDrawing gathers layers only.
    if (drawing->GetBottomTextNode())
        return false;
    // Every layer counts, not only the bottom one.
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer const* layer = node->GetLayer(); layer && !layer->GetStrokes().IsEmpty())
            return false;
    return true;
}

GR_Box2d DT_RepositionAllDrawingTool::GetSelectionBoundingBox() const
{
    if (GR_VectorDrawingObj* drawing = CurrentVectorDrawing())
        return drawing->GetBox();
    return GR_Box2d();
}

void DT_RepositionAllDrawingTool::DrawSelectionOutline(CGraphicOps& ops)
{
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    if (!drawing)
        return;
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing, false))
        decorator->DrawOutline(ops, VS_RGBA(255, 128, 0, 255));
}

void DT_RepositionAllDrawingTool::DrawPerspectiveTransform(CGraphicOps& ops)
{
    // The lattice is initialised from a graphics context, so it is rebuilt when the projection
    // differs from the one it was last built for. The projection is remembered afterwards to avoid
    // doing this on each repaint.
    if (!(ops.GetProjectionMatrix() == m_projection)) {
        InitLattice();
        m_projection = ops.GetProjectionMatrix();
    }
    DT_SelectionManipulator::StrokeMap deformed;
    // Strokes already gathered for the deformation are used first; without them the whole current
    // drawing is deformed.
    if (!m_perspectiveStrokes.empty())
        m_latticeManipulator.GetTransformedStrokes(m_perspectiveStrokes, deformed);
    else
        m_latticeManipulator.GetTransformedStrokes(*GetSelection(), deformed);
    m_latticeManipulator.DrawStrokes(ops, deformed);
    DT_SelectionManipulator::ClearContainer(deformed);
    m_latticeManipulator.Draw(ops);
}

void DT_RepositionAllDrawingTool::Draw(CGraphicOps& ops)
{
    if (PerspectiveMode())
        DrawPerspectiveTransform(ops);
    else
        DT_BaseSelectionTool::Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_RepositionAllDrawingTool::GetCursor(UT_Point const& point)
{
    const RM_CursorManagerInterface::Cursor cursor = DT_BaseSelectionTool::GetCursor(point);
    // The base class has the first say, and cursor 2 is used only where it has none to offer.
    if (cursor != RM_CursorManagerInterface::eNoCursor)
        return cursor;
    m_currentCursor = RM_CursorManagerInterface::Cursor(2);
    return m_currentCursor;
}

bool DT_RepositionAllDrawingTool::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat)
{
    if (key.modifierKey() && m_objectManipulator.GetMode() == RepositionMode::eIdle)
        InvalidateCanvas();
    const bool used = DT_BaseSelectionTool::OnKeyDown(key, autoRepeat);
    // Runs after the base class has handled the key, so the lattice is built from the drawing as
    // the key left it. Modifier keys leave the lattice as it is.
    if (!key.modifierKey() && !GetSelection()->IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    return used;
}

bool DT_RepositionAllDrawingTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (key.modifierKey() && m_objectManipulator.GetMode() == RepositionMode::eIdle)
        InvalidateCanvas();
    return DT_BaseSelectionTool::OnKeyUp(key);
}

void DT_RepositionAllDrawingTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& p, float)
{
    m_anchor = p;
    m_down = p;
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    const bool perspective = PerspectiveMode();
    const GR_Box2d box = GetSelectionBoundingBox();
    // The handles are tested by geometry against the box first; the slower pass that draws the
    // objects for picking is needed only when this misses.
    bool hit = m_objectManipulator.GeometricPicking(p, *ops, box);
    const RepositionMode picked = m_objectManipulator.GetMode();
    // Rotating and moving the pivot are not offered in perspective. The hit is dropped as well, so
    // the press goes on to the object test below as if no handle had been there.
    if (perspective && (picked == RepositionMode::eRotate || picked == RepositionMode::eMovePivot)) {
        m_objectManipulator.SetMode(RepositionMode::eIdle);
        hit = false;
    }
    m_latticeManipulator.FlushSelection();
    m_latticeManipulator.Select(m_latticeManipulator.IsOverAManipulator(*ops, p));
    bool selectable = false;
    if (!hit) {
        DrawManipulator extra(m_objectManipulator, box);
        GR_ManipulableObj* object = m_objectManipulator.GetFrontMostObject(p, *m_context, extra);
        selectable = object && DT_DrawingSelection::IsSelectable(object);
    }
    if (hit || selectable) {
        m_objectManipulator.OnButtonDown(p, *canvas, *ops, IsSelectionEmpty());
        // Going back to idle after OnButtonDown keeps a locked context from being changed: the
        // release applies a matrix only when the mode is not idle.
        if (m_context->IsLocked())
            m_objectManipulator.SetMode(RepositionMode::eIdle);
    }
    // Each press starts a new deformation. Strokes left from an earlier one would otherwise be
    // preferred by DrawPerspectiveTransform over the current drawing.
    ClearPerspectiveStrokes();
    m_perspectiveState = 0;
    m_objectManipulator.FlushPicking();
    canvas->BeginOverlay();
}

void DT_RepositionAllDrawingTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                                              unsigned count)
{
    // In perspective the anchor is put back to the press point before each move. With a press at x
    // = 10 and moves to 15 and 20, the base class starts from 10 both times.
    if (PerspectiveMode())
        m_anchor = m_down;
    DT_BaseSelectionTool::OnMouseMove(flags, points, pressures, count);
}

void DT_RepositionAllDrawingTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& p)
{
    m_anchor = p;
    CCanvas* canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    if (m_context->GetDrawingObj()) {
        const bool perspective = PerspectiveMode();
        // An identity matrix means a click without a drag, and writes neither new layers nor an
        // undo step.
        if (m_objectManipulator.GetMode() != RepositionMode::eIdle
            && !m_objectManipulator.GetTransformation().IsIdentity() && !perspective) {
            ModifySelectionPermenantly(m_objectManipulator.GetTransformation(), true);
            // The box is asked for again after the edit, so the manipulator gets the bounds of the
            // moved drawing and not those from before.
            m_objectManipulator.OnButtonUp(GetSelectionBoundingBox());
        } else if (perspective && m_perspectiveState == 1) {
            m_perspectiveState = 3;
            DT_DrawingSelection copy = *GetSelection();
            ModifyLatticeSelectionPermenantly(copy);
        }
    }
    // The lattice still has the shape of the finished drag. It is emptied here and, if the drawing
    // has layers, built again around the changed strokes.
    m_latticeManipulator.Reset();
    m_latticeManipulator.FlushSelection();
    if (!GetSelection()->IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    m_objectManipulator.SetMode(RepositionMode::eIdle);
    if (canvas)
        canvas->Invalidate();
}

std::vector<GR_VectorDrawingObj*> DT_RepositionAllDrawingTool::CollectDrawings()
{
    std::vector<GR_VectorDrawingObj*> drawings;
    // The walk uses its own iterator, built from the global one. Starting the full iteration may
    // change its position, so frame and visible index are saved first and set again before going
    // to the first frame.
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    const CSelection position = cells.GetCurrentPos();
    if (!cells.BeginVisibleFullIteration(true))
        return drawings;
    cells.SetCurrentPos(position.frame, position.visIdx);
    // FirstFrame tells whether it moved, not whether there is a frame.
    cells.FirstFrame();
    std::set<AS_DopeSheetDrawingObj const*> seen;
    do {
        AS_DopeSheetDrawingObj* cell = cells.GetDrawing();
        // The same cell object can turn up on several frames and must be edited once. A drawing
        // held for 4 frames and shifted by 10 would otherwise end up shifted by 40.
        if (!cell || cell->IsDrawingLocked() || !seen.insert(cell).second)
            continue;
        if (auto* vector = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()))
            drawings.push_back(vector);
    } while (cells.NextFrame());
    return drawings;
}

void DT_RepositionAllDrawingTool::ModifySelectionPermenantly(GR_Matrix2x3 const& m, bool replace)
{
    // Without a vector context there is no access to write through, and nothing happens. The
    // emptiness test looks at the current drawing only: when that is empty, the other drawings are
    // left alone too.
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (IsSelectionEmpty() || !access)
        return;
    const std::vector<GR_VectorDrawingObj*> drawings = CollectDrawings();
    RepositionScope scope(*m_context, *access, drawings.size());
    DT_SelectionManipulator copier;
    for (GR_VectorDrawingObj* drawing : drawings) {
        access->SetCurrentDrawing(drawing);
        // The nodes are listed before any copy is added, so that the erase step below meets the
        // originals and not the new layers.
        std::vector<GR_LayerNode*> old;
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            old.push_back(node);
        DT_DrawingSelection whole;
        SelectWholeDrawing(*drawing, whole);
        // Copies whose colours follow the matrix, so that textures and
        // gradients move with their zones.
        DT_SelectionManipulator::StrokeMap moved;
        copier.GetTransformedStrokes(whole, moved, m);
        try {
            // From the top, so the lower positions stay true.
            for (auto entry = moved.rbegin(); entry != moved.rend(); ++entry) {
                // With layers 0, 1 and 2, the copy of 2 goes in above it and 0 and 1 keep their
                // positions. Starting at the bottom, the copy of 0 would take position 1, and the
                // next lookup would find that copy instead of the old layer 1.
                GR_Layer* layer = drawing->GetLayerAt(entry->first);
                if (layer && !entry->second.strokes.empty())
                    access->CreateLayerAbove(entry->second.strokes, layer->GetLayerType(), layer);
            }
            // Originals go only after all copies are in, since each copy is placed relative to its
            // original. With replace false both remain.
            if (replace)
                for (GR_LayerNode* node : old)
                    access->EraseNodeAt(UT_NodePosition(node));
        } catch (...) {
            // The map is emptied by hand on this path as on the normal one; rethrowing then lets
            // the scope cancel the undo mark.
            DT_SelectionManipulator::ClearContainer(moved);
            throw;
        }
        DT_SelectionManipulator::ClearContainer(moved);
    }
    // Closed after the loop, so that one undo takes back the change in all the drawings together.
    scope.Close();
    InvalidateCanvas();
}

// The selection passed in is not used: each drawing gets a selection of its own layers inside the
// loop.
void DT_RepositionAllDrawingTool::ModifyLatticeSelectionPermenantly(DT_DrawingSelection&)
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (IsSelectionEmpty() || !access)
        return;
    const std::vector<GR_VectorDrawingObj*> drawings = CollectDrawings();
    RepositionScope scope(*m_context, *access, drawings.size());
    for (GR_VectorDrawingObj* drawing : drawings) {
        access->SetCurrentDrawing(drawing);
        DT_DrawingSelection whole;
        SelectWholeDrawing(*drawing, whole);
        ClearPerspectiveStrokes();
        // The undeformed strokes of this drawing are gathered first and then sent through the
        // lattice shaped on the current drawing, so every drawing receives the same deformation.
        m_latticeManipulator.GetOriginalStrokes(whole, m_perspectiveStrokes);
        DT_SelectionManipulator::StrokeMap deformed;
        m_latticeManipulator.GetTransformedStrokes(m_perspectiveStrokes, deformed);
        // The deformed strokes are already computed, so the swap does not affect them. A second
        // swap follows on both ways out of the block; without it the next drawing would be
        // deformed by the other lattice.
        m_latticeManipulator.SwapBackupWithCurrentLattice();
        try {
            std::vector<GR_Layer const*> sources;
            for (auto entry = deformed.rbegin(); entry != deformed.rend(); ++entry) {
                GR_Layer* layer = drawing->GetLayerAt(entry->first);
                if (!layer)
                    continue;
                // Remembers which layers were copied, so that only these lose their old strokes
                // below. A position with no layer is skipped in both steps.
                sources.push_back(layer);
                access->CreateLayerAbove(entry->second.strokes, layer->GetLayerType(), layer);
            }
            access->BeginOperations(GR_DrawingAccess::FillType(1));
            // The selection was made before the copies existed, so deleting by it on the source
            // layers leaves the new layers in place.
            for (GR_Layer const* layer : sources)
                DT_SelectionManipulator::DeleteSelection(*access, whole, *layer);
            access->EndOperations(true);
        } catch (...) {
            m_latticeManipulator.SwapBackupWithCurrentLattice();
            DT_SelectionManipulator::ClearContainer(deformed);
            throw;
        }
        m_latticeManipulator.SwapBackupWithCurrentLattice();
        DT_SelectionManipulator::ClearContainer(deformed);
    }
    // Drops the strokes of the last drawing handled, which need not be the current one, so that
    // the next repaint reads the current drawing again.
    ClearPerspectiveStrokes();
    scope.Close();
    InvalidateCanvas();
}
