/*
 * Deforms the selected strokes through a lattice whose handles the user drags. A press takes a
 * handle or changes the selection, moves shift the lattice and preview the result, and the release
 * writes deformed copies into new layers and deletes the originals under one undo mark. The
 * undeformed strokes and the command that takes back the last write are kept between drags, so a
 * further drag starts again from the originals. m_state is 1 during a plain drag, 2 during a
 * mirrored one, 3 after a release and 0 without history.
 */
#include "GUI/ToolFramework/DT_LatticeTool.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_UndoListener.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <QCoreApplication>

#include <set>
#include <vector>

namespace {
UT_String LatticeLabel()
{
    return UT_String(QCoreApplication::translate("DT_LatticeTool", "Perspective Tool"));
}

// The lattice alone, as the extra object of a picking pass.
class LatticeOverPicking : public CCanvasObj
{
public:
    // Keeps a reference, so the lattice must outlive the picking pass.
    explicit LatticeOverPicking(DT_SelectableLatticeManipulator const& lattice)
        : m_lattice(lattice)
    {}
    void Draw(CGraphicOps& ops) override { m_lattice.Draw(ops); }

private:
    DT_SelectableLatticeManipulator const& m_lattice;
};

// Removes the listener from the access whatever happens.
class LatticeListening
{
public:
    LatticeListening(GR_DrawingAccess& access, GR_DrawingAccess::GR_Listener& listener)
        : m_access(access)
        , m_listener(&listener)
    {
        m_access.AddListener(m_listener);
    }
    ~LatticeListening() { Stop(); }
    // Clearing the pointer makes a second call harmless, so the destructor can follow an explicit
    // Stop without removing the listener twice.
    void Stop()
    {
        if (m_listener)
            m_access.RemoveListener(m_listener);
        m_listener = nullptr;
    }
    LatticeListening(LatticeListening const&) = delete;
    LatticeListening& operator=(LatticeListening const&) = delete;

private:
    GR_DrawingAccess& m_access;
    GR_DrawingAccess::GR_Listener* m_listener;
};

// One bit for each handle number: 0x154 is 256 + 64 + 16 + 4, so bits 2, 4, 6 and 8 are set.
// GetCursor tests it.
constexpr unsigned kEdgeHandles = 0x154;
} // namespace

DT_LatticeTool::DT_LatticeTool(DT_ToolContext& context)
    : CDrawTool(context)
{}

DT_LatticeTool::~DT_LatticeTool()
{
    DT_SelectionManipulator::ClearContainer(m_perspectiveStrokes);
}

// Needed whenever the selection changes: the kept strokes and the take-back command belong to the
// old one, and the next release would otherwise apply them to the wrong strokes.
void DT_LatticeTool::ForgetHistory()
{
    m_state = 0;
    DT_SelectionManipulator::ClearContainer(m_perspectiveStrokes);
    m_perspectiveStrokes.clear();
    m_lastCommit.reset();
}

void DT_LatticeTool::ResetTool()
{
    m_lattice.Reset();
    m_selection.Clear();
    ForgetHistory();
    m_recorder.reset();
}

void DT_LatticeTool::InitLattice()
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (m_selection.IsEmpty() || !ops)
        m_lattice.Reset();
    else
        m_lattice.Initialize(*ops, m_selection);
}

// The history holds for one drawing in one state. A missing drawing, another key or a stamp other
// than the one noted after the last write makes it stale.
bool DT_LatticeTool::HistoryIsStale() const
{
    GR_DrawingObj* drawing = m_context->GetDrawingObj();
    return !drawing || !(m_context->GetCurrentDrawingId() == m_commitKey)
           || drawing->GetModificationStamp().Value() != m_commitStamp;
}

// Starts from a clean tool, so even a false result leaves nothing selected. A drawing counts as
// empty when its root has no children and it has no text root; otherwise every layer is added,
// from the bottom up.
bool DT_LatticeTool::SelectAll()
{
    ResetTool();
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    if (!drawing)
        return false;
    UT_Node* root = drawing->GetRootnode();
    if ((!root || root->CountImmediateChildren() == 0) && !drawing->GetTextRootnode())
        return false;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer const* layer = node->GetLayer())
            m_selection.AddToSelection(*layer);
    InitLattice();
    return true;
}

void DT_LatticeTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& p, float)
{
    m_recorder.reset();
    m_anchor = p;
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    m_lattice.FlushSelection();
    // A press on a lattice handle skips the picking, leaving the selection and the history alone.
    // That is what lets several drags build on the same originals.
    if (!m_lattice.Select(m_lattice.IsOverAManipulator(*ops, p))) {
        GR_DrawingAccess* access = GetDrawingAccess();
        const bool lasso = PL_Keyboard::Flags(true).IsLassoKeyPressed();
        LatticeOverPicking extra(m_lattice);
        DT_SelectionManipulator picker;
        GR_ManipulableObj* object = picker.GetFrontMostObject(p, *m_context, extra);
        const bool selectable = object && DT_DrawingSelection::IsSelectable(object);
        bool changed = false;
        // On an object already selected, Shift takes it out and a plain press changes nothing, so
        // the history survives the plain press.
        if (selectable && access && m_selection.IsInSelection(object)) {
            if (flags.IsShiftPressed()) {
                m_selection.RemoveFromSelection(*access, object);
                if (m_selection.IsEmpty())
                    m_lattice.Reset();
                else
                    m_lattice.Initialize(*ops, m_selection);
                changed = true;
            }
        } else if (selectable && access && !lasso) {
            if (!flags.IsShiftPressed())
                m_selection.Clear();
            m_selection.AddToSelection(*access, object);
            m_lattice.Initialize(*ops, m_selection);
            changed = true;
        } else if (!object || selectable) {
            if (!flags.IsShiftPressed()) {
                m_selection.Clear();
                m_lattice.Reset();
            }
            if (lasso)
                m_recorder = std::make_unique<DT_LassoRecorder>();
            else
                m_recorder = std::make_unique<DT_RectRecorder>();
            m_recorder->OnLButtonDown(p);
            changed = true;
        }
        if (changed) {
            ForgetHistory();
            canvas->Invalidate();
        }
    }
    canvas->BeginOverlay();
}

void DT_LatticeTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*, unsigned count)
{
    if (!points || count == 0)
        return;
    if (m_recorder) {
        // An area selection needs the whole batch of points for its outline, whereas a lattice
        // drag below uses the last one.
        m_recorder->OnMouseMove(points, count);
        CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
        DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
        if (CGraphicOps* ops = GetCurrentGrOps(); overlay && ops)
            m_recorder->Draw(*ops, *overlay);
        return;
    }
    UT_Point const& q = points[count - 1];
    if (!TestDelta(q))
        return;
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    const GR_Vector2d delta = GetWorldDelta(q);
    // The anchor moves on with each accepted step, so the deltas are increments: going from 10 to
    // 14 and then to 20 moves the lattice by 4 and then by 6.
    m_anchor = q;
    // States 0 and 3 both mean that no drag has moved the lattice yet. The backup has to be taken
    // before MoveSelection, as it is the shape from before the drag.
    const bool first = m_state != 1 && m_state != 2;
    if (first)
        m_lattice.BackupCurrentLattice();
    const bool mirrorKey = flags.PerspectiveMirrorPoint();
    // Mirroring is settled by the first step that moves something. Letting the key go in state 2
    // keeps it mirrored, and pressing it in state 1 keeps it plain.
    const bool mirror = m_state == 2 || (mirrorKey && m_state != 1);
    // When nothing moves, m_state stays as it was, so the release that follows writes nothing.
    if (!m_lattice.MoveSelection(delta, mirror))
        return;
    if (first)
        m_state = mirrorKey ? 2 : 1;
    CCanvasObjFunctionAdapter<DT_LatticeTool> overlay(this, &DT_LatticeTool::Draw);
    canvas->DrawOverlay(*ops, *ops, overlay, false);
}

void DT_LatticeTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& p)
{
    CCanvas* canvas = m_context->GetCanvas();
    if (!canvas)
        return;
    canvas->EndOverlay();
    if (m_recorder) {
        m_recorder->OnLButtonUp(p);
        GR_BezierPath2d path;
        if (CGraphicOps* ops = GetCurrentGrOps())
            m_recorder->GetPath(*ops, path);
        m_recorder.reset();
        GR_DrawingAccess* access = GetDrawingAccess();
        std::set<GR_VectorStroke*> strokes;
        if (access && access->GetCurrentDrawing())
            access->GetIntersectingVectorStroke(path, strokes, false);
        if (!strokes.empty()) {
            m_selection.AddStrokesToSelection(*access, strokes);
            // The selection has grown, so the kept originals no longer cover it; they are
            // collected anew at the next write. The press that started the recorder has already
            // dropped the take-back command.
            DT_SelectionManipulator::ClearContainer(m_perspectiveStrokes);
            m_perspectiveStrokes.clear();
            InitLattice();
        }
    } else if (m_state == 1 || m_state == 2) {
        if (auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context); vector && !vector->GetSelection().Empty())
            m_context->GetManager().FlushSelection();
        // Set before the write, because ModifySelectionPermenantly may reset the tool, and its
        // state 0 must not be overwritten.
        m_state = 3;
        ModifySelectionPermenantly();
    }
    m_lattice.FlushSelection();
    canvas->Invalidate();
}

// Replaces the originals by deformed copies in a fixed order: store the originals, take back the
// previous write, add the new layers, then delete the originals. Without a vector drawing, or when
// the lattice yields no strokes, nothing is written.
void DT_LatticeTool::ModifySelectionPermenantly()
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return;
    // A take-back recorded on another state of the drawing would corrupt it:
    // the tool lets go instead of writing.
    if (m_lastCommit && HistoryIsStale()) {
        ResetTool();
        return;
    }
    // The originals are collected at the first write only. Later drags deform these same strokes
    // with the current lattice, so deformations do not pile up.
    if (m_perspectiveStrokes.empty())
        m_lattice.GetOriginalStrokes(m_selection, m_perspectiveStrokes);
    DT_SelectionManipulator::StrokeMap deformed;
    m_lattice.GetTransformedStrokes(m_perspectiveStrokes, deformed);
    if (deformed.empty())
        return;

    DT_DrawingSelection::ChangeListener positions;
    DT_Util::UndoListener recording;
    UT_UndoRedoManager* undo = m_context->GetUndoRedoManager();
    // The lattice from before the drag is in force while the undo steps are written. Both the
    // normal and the failing exit swap again to bring the dragged one back.
    m_lattice.SwapBackupWithCurrentLattice();
    bool closed = false;
    try {
        LatticeListening translating(*access, positions);
        if (undo)
            undo->OpenUndoMark();
        DT_DrawingToolManager::UndoScope bracket(m_context->GetManager().GetUndoRedo(*access), LatticeLabel());
        DB_MemFile file;
        CPersistentStore store(&file, true);
        // The originals are stored before the drawing changes, then read back below together with
        // the position changes heard meanwhile, since new layers can shift where the strokes are
        // found.
        DT_DrawingSelection::StoreStrokes(*m_context, store, m_perspectiveStrokes);
        file.Reset();
        m_selection.Clear();
        // Puts the originals back in place of the last deformed copies. It runs before the
        // recording listener is attached, so the next take-back covers the new write alone. The
        // command is lent and stays owned by m_lastCommit.
        if (m_lastCommit && undo)
            undo->ExecuteBorrowed(*m_lastCommit, LatticeLabel());
        {
            LatticeListening taking(*access, recording);
            std::vector<GR_Layer const*> sources;
            // Goes from the last position to the first, so that a layer inserted above one entry
            // does not shift the entries still to be looked up. With layers 0 and 2, starting at 0
            // would push 2 up to 3.
            for (auto entry = deformed.rbegin(); entry != deformed.rend(); ++entry) {
                GR_Layer* layer = drawing->GetLayerAt(entry->first);
                if (!layer)
                    continue;
                // Noting just the layers that received a copy keeps the deletion below away from
                // strokes whose layer was not found.
                sources.push_back(layer);
                access->CreateLayerAbove(entry->second.strokes, layer->GetLayerType(), layer);
            }
            CPersistentStore reading(&file, false);
            m_selection.RestoreStrokes(*m_context, reading, &positions);
            access->BeginOperations(1);
            for (GR_Layer const* layer : sources)
                DT_SelectionManipulator::DeleteSelection(*access, m_selection, *layer);
            access->EndOperations(true);
            m_selection.Clear();
        }
        bracket.Close();
        if (undo)
            undo->CloseUndoMark(LatticeLabel(), nullptr);
        closed = true;
    } catch (...) {
        // The mark is cancelled only while it is still open; the flag is set right after it
        // closes.
        if (undo && !closed)
            undo->CancelUndoMark();
        m_lattice.SwapBackupWithCurrentLattice();
        DT_SelectionManipulator::ClearContainer(deformed);
        throw;
    }
    // The recorded command becomes the take-back for the next drag. The key and stamp are read
    // after the write, as the tool's own change would otherwise make its history look stale.
    m_lastCommit.reset(recording.Retrieve());
    m_commitKey = m_context->GetCurrentDrawingId();
    m_commitStamp = drawing->GetModificationStamp().Value();
    std::set<UT_NodePosition> made;
    positions.GetAllNewLayerPosition(made);
    // The new layers become the selection, standing in for the originals that were just deleted.
    for (UT_NodePosition const& position : made)
        if (GR_Layer const* layer = drawing->GetLayerAt(position))
            m_selection.AddToSelection(*layer);
    m_lattice.SwapBackupWithCurrentLattice();
    DT_SelectionManipulator::ClearContainer(deformed);
}

// Escape lets go of the selection, lattice and history, but strokes already written stay in the
// drawing.
bool DT_LatticeTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (!key.escapeKey())
        return false;
    ResetTool();
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}

RM_CursorManagerInterface::Cursor DT_LatticeTool::GetCursor(UT_Point const& p)
{
    if (m_recorder)
        return dynamic_cast<DT_LassoRecorder*>(m_recorder.get()) ? RM_CursorManagerInterface::eSelectLasso
                                                                 : RM_CursorManagerInterface::ePerspective;
    if (m_state == 2)
        return RM_CursorManagerInterface::ePerspectiveReset;
    if (m_state == 1)
        return RM_CursorManagerInterface::ePerspectiveAction;
    const PL_Keyboard::Flags keys(true);
    const unsigned handle = GetCurrentGrOps() ? unsigned(m_lattice.IsOverAManipulator(*GetCurrentGrOps(), p)) : 0u;
    // The bound of 32 keeps the shift within an unsigned's width. Handle 4 gives 0x10, which is in
    // the mask and shows the mirror cursor; handle 3 gives 0x08, which is not.
    if (keys.PerspectiveMirrorPoint() && handle != 0 && handle < 32 && ((1u << handle) & kEdgeHandles) != 0)
        return RM_CursorManagerInterface::ePerspectiveReset;
    if (handle != 0)
        return RM_CursorManagerInterface::ePerspectiveOn;
    return keys.IsLassoKeyPressed() ? RM_CursorManagerInterface::eSelectLasso : RM_CursorManagerInterface::ePerspective;
}

void DT_LatticeTool::Draw(CGraphicOps& ops)
{
    DT_SelectionManipulator::StrokeMap deformed;
    // After a write the selection holds strokes that are already deformed, so the kept originals
    // are used when there are any; deforming the selection would apply the lattice twice.
    if (!m_perspectiveStrokes.empty())
        m_lattice.GetTransformedStrokes(m_perspectiveStrokes, deformed);
    else
        m_lattice.GetTransformedStrokes(m_selection, deformed);
    m_lattice.DrawStrokes(ops, deformed);
    DT_SelectionManipulator::ClearContainer(deformed);
    m_lattice.Draw(ops);
}

// Writes a state of 0, no entries and a null command in place of the history, so a restored tool
// starts without a take-back.
bool DT_LatticeTool::StoreSelection(CPersistentStore& store)
{
    m_context->GetCurrentDrawingId().Store(store);
    store << std::int32_t(0) << static_cast<unsigned long>(0);
    DT_Util::StoreCommand(store, nullptr);
    return m_lattice.StoreSelection(store, m_selection, *m_context);
}

bool DT_LatticeTool::RestoreSelection(CPersistentStore& store)
{
    AS_DrawingKey key;
    key.Load(store);
    std::int32_t state = 0;
    unsigned long entries = 0;
    store >> state >> entries;
    ForgetHistory();
    m_recorder.reset();
    // A record with entries is refused before the rest is read, and the tool is left empty.
    if (entries != 0) {
        ResetTool();
        return false;
    }
    // The command is read to move the stream on to the lattice data and is freed on return; it is
    // not run or kept.
    std::unique_ptr<UT_Command> command(DT_Util::LoadCommand(store));
    const bool restored = m_lattice.RestoreSelection(store, m_selection, *m_context);
    // The key is compared after the whole record has been read, so a selection restored for
    // another drawing is dropped again here.
    if (!(key == m_context->GetCurrentDrawingId())) {
        ResetTool();
        return false;
    }
    return restored;
}
