/*
 * Turns pointer and keyboard input into changes of one selection, and writes the moved, bent,
 * deleted or pasted result back under labelled undo marks. A press grabs a handle or an object, or
 * else starts a rubber band; moves go to the recorder or the base tool; the release applies the
 * transformation or gathers what the band meets. The manipulator's mode carries that choice from
 * press to release, where it is read before being set back to idle. The lattice and the
 * selection's backup are derived from the selection, so code that changes the selection has to
 * refresh them as well.
 */
#include "GUI/ToolFramework/DT_SelectTool.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "GUI/ToolFramework/DT_SelectionUtil.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_ColorCommands.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <list>
#include <optional>
#include <set>

namespace {

// The page of the current cell, also while one of its panels is current.
GR_PageObj* SelectToolPage(DT_ToolContext const& context)
{
    AS_DopeSheetDrawingObj* cell = context.GetDopeSheetDrawingObj();
    // The cast gives null for a drawing that is not a page, so callers test one pointer for both a
    // missing cell and the wrong kind of drawing.
    return cell ? dynamic_cast<GR_PageObj*>(cell->GetDrawingObj()) : nullptr;
}
using SelectMode = DT_SelectableObjectManipulator::Mode;

UT_String SelectToolText(const char* text)
{
    // Without a translation Qt hands the source text back, so the label still reads.
    return UT_String(QCoreApplication::translate("DT_SelectTool", text));
}

// An undo mark closed under its label, or cancelled, whatever happens.
class SelectUndoMark
{
public:
    // A null manager is accepted: opening, closing and cancelling are then skipped, and callers
    // need no test of their own.
    SelectUndoMark(UT_UndoRedoManager* undo)
        : m_undo(undo)
    {
        if (m_undo)
            m_undo->OpenUndoMark();
    }
    ~SelectUndoMark()
    {
        // An early return or an exception before Close ends here, and what was recorded under the
        // mark is cancelled. AddFromStore relies on this when it gives up halfway.
        if (m_undo && !m_closed)
            m_undo->CancelUndoMark();
    }
    void Close(UT_String const& label)
    {
        if (m_undo)
            m_undo->CloseUndoMark(label, nullptr);
        // Set after the manager's call, so if that call throws the destructor still cancels the
        // mark.
        m_closed = true;
    }
    // A copy would close or cancel the same mark a second time.
    SelectUndoMark(SelectUndoMark const&) = delete;
    SelectUndoMark& operator=(SelectUndoMark const&) = delete;

private:
    // Borrowed, not owned; the manager has to outlive the mark.
    UT_UndoRedoManager* m_undo;
    bool m_closed = false;
};
} // namespace

// Keeps the address of the caller's selection, which therefore has to outlive the tool.
DT_SelectTool::DT_SelectTool(DT_DrawingSelection& selection, DT_ToolContext& context)
    : DT_BaseSelectionTool(context)
    , m_selection(&selection)
{}

DT_SelectTool::~DT_SelectTool()
{
    m_recorder.reset();
}

DT_VectorToolContext* DT_SelectTool::Vector() const
{
    // Null when the context is not a vector one; callers check for that before they use the
    // drawing access or the backup.
    return dynamic_cast<DT_VectorToolContext*>(m_context);
}

// Lays the lattice around the present selection, or resets it when nothing is selected or there is
// no graphics context to lay it in. It does not follow later changes by itself, so it is called
// again after them.
void DT_SelectTool::InitLattice()
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (m_selection->IsEmpty() || !ops)
        m_latticeManipulator.Reset();
    else
        m_latticeManipulator.Initialize(*ops, *m_selection);
}

// Saves the selection for ActivateTool, which restores it when it finds the selection empty.
void DT_SelectTool::BackupSelection()
{
    if (DT_VectorToolContext* vector = Vector())
        vector->GetSelection().Backup(*vector);
}

void DT_SelectTool::ResetTool()
{
    DT_BaseSelectionTool::ResetTool();
    UpdatePenEditor();
    m_recorder.reset();
    DT_BaseSelectionTool::ResetTool();
}

void DT_SelectTool::ActivateTool()
{
    // A selection that survived the change of tool is kept as it is. The restore has to come
    // before InitLattice, which frames whatever is selected at that moment.
    if (DT_VectorToolContext* vector = Vector(); vector && vector->GetSelection().Empty())
        vector->GetSelection().Restore(*vector);
    InitLattice();
    UpdatePenEditor();
}

void DT_SelectTool::SetEmptySelection()
{
    // The clear comes first, so the backup is taken of the emptied selection.
    m_selection->Clear();
    BackupSelection();
}

// On a page this selects the elements listed in the z-order, if the preference allows it; in a
// vector drawing, the top-level nodes of the drawing tree and the text tree. The early refusals
// leave the old selection untouched, but the last return can be false after it was cleared, when
// neither tree has children.
bool DT_SelectTool::SelectAll()
{
    GR_DrawingObj* drawing = m_context->GetDrawingObj();
    if (auto* page = dynamic_cast<GR_PageObj*>(drawing)) {
        if (!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eSelectAllPageElements, true))
            return false;
        if (page->GetZOrder().empty())
            return false;
        m_selection->Clear();
        for (auto const& id : page->GetZOrder())
            if (GR_PageElementObj* element = page->GetPageElementByID(id))
                m_selection->AddToSelection(element);
        UpdatePenEditor();
        BackupSelection();
        return true;
    }
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (!vector || (!vector->GetRootnode() && !vector->GetTextRootnode()))
        return false;
    m_selection->Clear();
    for (UT_Node* root : {vector->GetRootnode(), vector->GetTextRootnode()}) {
        // Either tree may be absent: a drawing that holds text alone can have no drawing root.
        if (!root)
            continue;
        for (unsigned i = 0; i < root->CountImmediateChildren(); ++i)
            if (UT_Node const* child = root->GetChildAt(i))
                m_selection->AddToSelection(*child);
    }
    if (vector->GetRootnode())
        UpdatePenEditor();
    if (vector->GetTextRootnode())
        UpdateFontTab();
    BackupSelection();
    InitLattice();
    return !m_selection->IsEmpty();
}

// Splits the selection by layer and removes each part by the route its kind needs: page elements
// through a command, strokes through the drawing access, texts through one command per node. The
// outer mark gathers these under one label. With an empty selection or no access it returns before
// opening the mark.
void DT_SelectTool::DeleteSelection(UT_String const& label)
{
    DT_VectorToolContext* vector = Vector();
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (m_selection->IsEmpty() || !access)
        return;
    UT_UndoRedoManager* undo = m_context->GetUndoRedoManager();
    SelectUndoMark mark(undo);
    std::vector<DT_DrawingSelection> parts;
    m_selection->SplitSelectionInLayers(parts, *vector);
    // Inside a page element each part is deleted in its own element layer,
    // which is made current for it; the current layer comes back after.
    GR_PageElementObj* current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
    // Selected page elements are removed whole, so no element layer has to be made current for
    // them.
    const bool switchLayers = current && !m_selection->HasPageElements();
    const int keptIndex = current ? current->GetCurrentLayerIndex() : 0;
    for (DT_DrawingSelection const& part : parts) {
        if (switchLayers) {
            // The part's first layer names the element layer to switch to; a part without stroke
            // layers takes the id from its first text instead.
            if (!part.GetLayers().empty())
                current->SetCurrentById(part.GetLayers().begin()->first->GetLayerTag());
            else if (!part.GetTextLayers().empty())
                current->SetCurrentById(part.GetTextLayers().front()->getPageSubLayerId());
            // Fetched again because the access depends on the current layer, which has just
            // changed; the earlier pointer must not be used for this part.
            access = vector->GetCurrentDrawingAccess();
            if (!access)
                continue;
        }
        if (part.HasPageElements()) {
            CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
            if (!scene || !undo)
                continue;
            std::list<GR_PageElementObj*> elements;
            for (auto const& [order, element] : part.GetPageElements().InZOrder())
                elements.push_back(element);
            DT_RemovePageElementCommand command(scene->GetId(), elements, m_context->GetManager());
            undo->ExecuteBorrowed(command, SelectToolText("Remove Page Element"));
            continue;
        }
        if (part.HasObjects()) {
            // The scope opens before BeginOperations and ends with this block, after
            // EndOperations, so the whole batch of edits lies inside it.
            DT_DrawingToolManager::UndoScope bracket(m_context->GetManager().GetUndoRedo(*access), label);
            access->BeginOperations(1);
            DT_SelectionManipulator::DeleteSelection(*access, part);
            access->EndOperations(true);
        }
        // Each selected text leaves through a command that keeps it for undo.
        GR_VectorDrawingObj* drawing = access->GetCurrentDrawing();
        if (!drawing || !undo)
            continue;
        // The nodes are collected before the first one is removed, so no removal happens while the
        // part's text layers are being walked.
        std::vector<GR_TextNode*> nodes;
        for (GR_TextLayer const* text : part.GetTextLayers())
            if (GR_TextNode* node = text ? text->GetTextNode() : nullptr)
                nodes.push_back(node);
        for (GR_TextNode* node : nodes) {
            DT_SwapTextLayerCommand command(*node, UT_NodePosition(node), *drawing, DT_SwapTextLayerCommand::eRemove,
                                            nullptr, UT_NodePosition(), -1);
            undo->ExecuteBorrowed(command, UT_String("Delete Text"));
        }
    }
    mark.Close(label);
    // The layer was remembered by index, and the count may have shrunk since. If index 2 was kept
    // and two layers remain, the test fails and the current layer stays as it is. The switch comes
    // after the mark is closed, so it falls outside the undo entry.
    if (switchLayers && keptIndex >= 0 && keptIndex < current->GetLayerCount()) {
        current->SetCurrentById(current->GetLayers()[std::size_t(keptIndex)].id);
        // The result is not needed; the call lets the access follow the restored layer.
        vector->GetCurrentDrawingAccess();
    }
    // The handles, the perspective strokes and the lattice are dropped along with the selection,
    // as they would otherwise go on framing objects that are gone.
    m_selection->Clear();
    UpdatePenEditor();
    m_objectManipulator.ResetManipulator();
    ClearPerspectiveStrokes();
    m_latticeManipulator.Reset();
    BackupSelection();
    InvalidateCanvas();
}

GR_Rect2d DT_SelectTool::GetClientRect() const
{
    GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
    if (element && !m_selection->HasPageElements()) {
        // The y values cross over: the first corner takes the larger y, the second the smaller. A
        // box from (0, 0) to (10, 5) gives the corners (0, 5) and (10, 0).
        const GR_Box2d box = element->GetWorldBBox();
        return GR_Rect2d(GR_Point2d(float(box.m_min.x), float(box.m_max.y)),
                         GR_Point2d(float(box.m_max.x), float(box.m_min.y)));
    }
    return DT_BaseSelectionTool::GetClientRect();
}

// Tries three things in order: a handle of the current frame, then an object under the pointer,
// then a rubber band. The mode left in the manipulator tells the moves and the release which one
// it was.
void DT_SelectTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& p, float)
{
    m_anchor = p;
    m_down = p;
    m_dragStarted = false;
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    // The lasso key is ignored in override mode, where a missed press starts a rectangle.
    const bool lasso = PL_Keyboard::Flags(true).IsLassoKeyPressed() && !m_context->IsInOverrideMode();
    const bool perspective = PerspectiveMode();
    // Taken before the press can change the selection, so the handles are tested against the frame
    // the user sees.
    const GR_Box2d box = GetSelectionBoundingBox();
    bool hit = m_objectManipulator.GeometricPicking(p, *ops, box);
    const SelectMode picked = m_objectManipulator.GetMode();
    // Rotation and the pivot are not offered in perspective mode. Withdrawing the hit lets the
    // press go on to look for an object underneath.
    if ((picked == SelectMode::eRotate || picked == SelectMode::eMovePivot) && perspective) {
        m_objectManipulator.SetMode(SelectMode::eIdle);
        hit = false;
    }
    // The lattice points of the last press are dropped first, so those under the pointer now are
    // selected alone.
    m_latticeManipulator.FlushSelection();
    m_latticeManipulator.Select(m_latticeManipulator.IsOverAManipulator(*ops, p));

    bool found = false;
    DT_VectorToolContext* vector = Vector();
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (!hit && access) {
        // Page element picking is switched on for the hit test alone and put back afterwards to
        // what it was.
        const bool wasPicking = m_context->IsPageElementPicking();
        if (dynamic_cast<AS_PageLevelObj*>(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr())) {
            // With Shift held and strokes or text already selected, no other page element is
            // picked, so the press extends the selection inside the current one.
            if ((!m_selection->HasObjects() && !m_selection->HasText()) || !PL_Keyboard::Flags(true).IsShiftPressed())
                m_context->GetManager().PickCurrentPageElement(p, true, true);
            m_context->SetPageElementPicking(true);
            // The pick may have changed the current element, so the access is fetched again before
            // it is used on the object found.
            access = vector->GetCurrentDrawingAccess();
        }
        DrawManipulator extra(m_objectManipulator, box);
        GR_ManipulableObj* object = m_objectManipulator.GetFrontMostObject(p, *m_context, extra);
        m_context->SetPageElementPicking(wasPicking);
        if (object) {
            found = true;
            // An object that cannot be selected still counts as found: the selection stays as it
            // is and no rubber band starts.
            if (DT_DrawingSelection::IsSelectable(object)) {
                bool changed = false;
                if (m_selection->IsInSelection(object)) {
                    // Shift takes a selected object out again. A plain press on it changes
                    // nothing, so a selection of several objects can be dragged by one of them.
                    if (flags.IsShiftPressed()) {
                        m_selection->RemoveFromSelection(*access, object);
                        if (!m_selection->IsEmpty()) {
                            InitLattice();
                        } else {
                            ClearPerspectiveStrokes();
                            m_latticeManipulator.Reset();
                        }
                        changed = true;
                    }
                } else if (lasso) {
                    // With the lasso key down, an unselected object must not stop the lasso, so
                    // the find is withdrawn and the press goes on to start a recorder.
                    found = false;
                } else {
                    if (!flags.IsShiftPressed()) {
                        m_objectManipulator.ResetManipulator();
                        m_selection->Clear();
                        ClearPerspectiveStrokes();
                        m_latticeManipulator.Reset();
                    }
                    changed = m_selection->AddToSelection(*access, object);
                    InitLattice();
                }
                if (changed) {
                    if (m_selection->HasText())
                        UpdateFontTab();
                    BackupSelection();
                }
            }
        }
    }

    if (hit || found) {
        GR_SnapData& snap = m_objectManipulator.GetSnapData();
        // Selected page elements get their snapping data from the page; for other selections it is
        // cleared, so nothing is left from an earlier drag.
        if (m_selection->HasPageElements()) {
            if (auto* page = SelectToolPage(*m_context))
                page->GetSnapData(snap);
        } else {
            snap.Clear();
        }
        DT_ToolsSettings& settings = m_context->GetSettings();
        // Eight device units turned into model units, so the reach on screen does not depend on
        // the zoom. The cast cuts off the fraction: a span of 2.7 model units gives 2.
        snap.SetThreshold(int(ops->DeviceToModel(8.0)));
        snap.SetDistanceBetween(settings.GetSpacingForAutoSnap());
        // Two bits: 1 for alignment and 2 for spacing. Both settings on give 3; both off give 0,
        // which turns snapping off on the next line.
        snap.SetSnappingModes((settings.GetAutoAlignmentSnap() ? 1 : 0) + (settings.GetAutoSpacingSnapping() ? 2 : 0));
        m_objectManipulator.SetSnapping(snap.GetSnappingModes() != 0);
        m_objectManipulator.OnButtonDown(p, *canvas, *ops, IsSelectionEmpty());
        // Comes after OnButtonDown so that it overrides the mode chosen there. With an idle mode
        // the release skips the transformation.
        if (m_context->IsLocked())
            m_objectManipulator.SetMode(SelectMode::eIdle);
        canvas->Draw(*ops);
    } else {
        m_objectManipulator.SetMode(SelectMode::eSelecting);
        // The kind of band is fixed at the press; letting go of the lasso key during the drag does
        // not change it.
        if (lasso)
            m_recorder = std::make_unique<DT_LassoRecorder>();
        else
            m_recorder = std::make_unique<DT_RectRecorder>();
        m_recorder->OnLButtonDown(p);
    }
    ClearPerspectiveStrokes();
    // The release applies a bend when it finds state 1 here, so a new press must not inherit that
    // state from an earlier drag.
    m_perspectiveState = 0;
    m_objectManipulator.FlushPicking();
    // Paired with the EndOverlay in OnLButtonUp or AbandonMove.
    canvas->BeginOverlay();
}

void DT_SelectTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                                unsigned count)
{
    if (!points || count == 0)
        return;
    UT_Point const& q = points[count - 1];
    if (!m_dragStarted) {
        // Small movements count as a click still in progress. From a press at (100, 100), a point
        // at (102, 98) is ignored, while (103, 100) starts the drag. Once started, the drag goes
        // on even if the pointer comes back to the press point.
        if (std::abs(q.x - m_down.x) <= 2 && std::abs(q.y - m_down.y) <= 2)
            return;
        m_dragStarted = true;
    }
    if (m_objectManipulator.GetMode() == SelectMode::eSelecting) {
        m_anchor = q;
        if (!m_recorder)
            return;
        // The recorder gets the whole batch, not just the newest point, so a lasso does not lose
        // the points between two events.
        m_recorder->OnMouseMove(points, count);
        CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
        DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
        if (CGraphicOps* ops = GetCurrentGrOps(); overlay && ops)
            m_recorder->Draw(*ops, *overlay);
        return;
    }
    // The anchor is put back to the press point before each move is handed to the base tool, so a
    // bend is measured from the press and not from the previous move.
    if (PerspectiveMode())
        m_anchor = m_down;
    DT_BaseSelectionTool::OnMouseMove(flags, points, pressures, count);
}

bool DT_SelectTool::IsMovingSelection() const
{
    // A press alone does not count: the pointer must have left the dead zone around the press
    // point.
    return m_dragStarted && m_objectManipulator.GetMode() == SelectMode::eMove && !m_selection->IsEmpty();
}

// Ends a drag without applying it. The transformation is held in the manipulator until the
// release, so resetting the manipulator is enough and no undo step is needed. The pivot offset is
// carried across the reset, so a pivot the user has placed is kept.
void DT_SelectTool::AbandonMove()
{
    const GR_Vector2d pivot = m_objectManipulator.GetPivotOffset();
    m_objectManipulator.ResetManipulator();
    m_objectManipulator.SetPivotOffset(pivot);
    m_objectManipulator.SetMode(SelectMode::eIdle);
    m_dragStarted = false;
    m_recorder.reset();
    if (CCanvas* canvas = m_context->GetCanvas()) {
        canvas->EndOverlay();
        canvas->Invalidate();
    }
}

// Needs a recorder, which OnLButtonUp has checked. With Shift held the finds join the selection;
// otherwise they replace it, so a band that meets nothing clears it.
void DT_SelectTool::GatherRubberBand(PL_Keyboard::Flags flags, UT_Point const& p)
{
    CGraphicOps* ops = GetCurrentGrOps();
    DT_VectorToolContext* vector = Vector();
    if (!ops || !vector)
        return;
    GR_DrawingObj* drawing = m_context->GetDrawingObj();
    if (auto* page = dynamic_cast<GR_PageObj*>(drawing)) {
        // With the preference off, a band on a page does nothing at all; the selection is not even
        // cleared.
        if (!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eSelectAllPageElements, true))
            return;
        m_recorder->OnLButtonUp(p);
        GR_BezierPath2d path;
        m_recorder->GetPath(*ops, path);
        std::list<GR_PageElementObj*> elements;
        page->GetIntersectingPageElements(path, elements);
        if (!flags.IsShiftPressed()) {
            m_objectManipulator.ResetManipulator();
            m_selection->Clear();
        }
        for (GR_PageElementObj* element : elements)
            m_selection->AddToSelection(element);
        BackupSelection();
        return;
    }
    if (!dynamic_cast<GR_VectorDrawingObj*>(drawing))
        return;
    GR_BezierPath2d path;
    m_recorder->GetPath(*ops, path);
    m_recorder->OnLButtonUp(p);
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    std::set<GR_VectorStroke*> strokes;
    bool gather = true;
    // If the current layer of the page element is hidden, neither strokes nor texts are gathered.
    // A band without Shift still clears the selection in that case.
    if (GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement())
        gather = element->GetVisible(element->GetCurrentLayerIndex());
    if (gather && access)
        access->GetIntersectingVectorStroke(path, strokes, false);
    if (!flags.IsShiftPressed()) {
        m_latticeManipulator.Reset();
        m_objectManipulator.ResetManipulator();
        m_selection->Clear();
    }
    if (access)
        m_selection->AddStrokesToSelection(*access, strokes);
    // Text objects whose frames the band's bounds meet.
    if (DT_TextAccess* text = gather ? vector->GetCurrentTextAccess() : nullptr) {
        std::vector<GR_TextLayer const*> texts;
        text->GetIntersectingTextLayers(path, texts);
        for (GR_TextLayer const* layer : texts)
            m_selection->AddToSelection(*layer);
    }
    UpdateFontTab();
    BackupSelection();
}

// Finishes what the press began: a bend, a transformation or a rubber band. Whichever it was, the
// mode then returns to idle, and the lattice and the pen editor are brought up to date with the
// resulting selection.
void DT_SelectTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& p)
{
    m_anchor = p;
    if (CCanvas* canvas = m_context->GetCanvas()) {
        canvas->EndOverlay();
        canvas->Invalidate();
    }
    const SelectMode mode = m_objectManipulator.GetMode();
    if (mode != SelectMode::eSelecting || !m_recorder) {
        if (PerspectiveMode() && m_perspectiveState == 1) {
            // The copy is taken before ClearSelection, because the step that replaces the strokes
            // still has to know which ones were selected.
            DT_DrawingSelection copy = *m_selection;
            m_context->GetManager().ClearSelection(true);
            m_perspectiveState = 3;
            ModifyLatticeSelectionPermenantly(copy);
        } else if (mode != SelectMode::eIdle && !(p == m_down)) {
            bool move = true;
            if (mode == SelectMode::eMove) {
                // The copy key is read from the flags of the release, so what counts is whether it
                // is held when the button goes up, not when it went down.
                const bool copy = m_context->IsInOverrideMode() ? flags.IsDragCopyDuringSelectOverrideKeyPressed()
                                                                : flags.IsDragCopyKeyPressed();
                if (copy) {
                    // Set before the change is applied, because ModifySelectionPermenantly takes
                    // its undo label from the manipulator.
                    m_objectManipulator.SetMode(SelectMode::eCopy);
                    move = false;
                }
            }
            // Moves inside the dead zone are not passed to the manipulator, so a release one or
            // two pixels from the press can arrive with an identity transformation. Skipping it
            // avoids an undo step that changes nothing.
            if (!m_objectManipulator.GetTransformation().IsIdentity())
                ModifySelectionPermenantly(m_objectManipulator.GetTransformation(), move);
            // The box is worked out after the change, so the manipulator is given the new frame
            // and not the one it had at the press.
            m_objectManipulator.OnButtonUp(GetSelectionBoundingBox());
        }
    } else {
        GatherRubberBand(flags, p);
    }
    TakePenFromSelectedZone();
    m_objectManipulator.SetMode(SelectMode::eIdle);
    if (!m_selection->IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    } else {
        m_latticeManipulator.Reset();
        m_latticeManipulator.FlushSelection();
    }
    m_objectManipulator.SetPageElements(m_selection->HasPageElements());
    m_recorder.reset();
    UpdatePenEditor();
}

// Hands a double click on text over to the text tool, then replays a press and a release at the
// same point, so one gesture both switches the tool and reaches the text.
void DT_SelectTool::OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const& p)
{
    if (!m_selection->HasText())
        return;
    // Cleared before the box below is computed, so the old frame and its handles do not get in the
    // way of the text in the hit test.
    m_selection->Clear();
    DrawManipulator extra(m_objectManipulator, GetSelectionBoundingBox());
    GR_ManipulableObj* object = m_objectManipulator.GetFrontMostObject(p, *m_context, extra);
    if (!dynamic_cast<GR_TextLayerData*>(object))
        return;
    DT_DrawingToolManager& manager = m_context->GetManager();
    manager.OnTextTool();
    // If the switch did not take place, the replayed press would come straight back to this tool.
    if (CDrawTool* text = manager.GetDrawingTool(); text && text != this) {
        text->OnLButtonDown(PL_Keyboard::Flags(false), p, 0.0f);
        text->OnLButtonUp(PL_Keyboard::Flags(false), p);
    }
}

// Applies the matrix under one undo mark; a drag copy passes false for the second argument. An
// empty selection or a locked context returns before the mark is opened and so leaves no entry.
void DT_SelectTool::ModifySelectionPermenantly(GR_Matrix2x3 const& m, bool move)
{
    DT_VectorToolContext* vector = Vector();
    if (m_selection->IsEmpty() || m_context->IsLocked() || !vector)
        return;
    const UT_String label = m_objectManipulator.GetUndoString();
    SelectUndoMark mark(m_context->GetUndoRedoManager());
    DT_SelectionUtil::TransformSelection(*vector, vector->GetSelection(), m, move, label);
    mark.Close(label);
}

// Replaces the selected strokes by bent ones: each source layer gets a new layer above it for the
// result, then the old strokes are deleted. A listener notes the layers made on the way, and these
// become the new selection.
void DT_SelectTool::ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection)
{
    DT_VectorToolContext* vector = Vector();
    if (!vector)
        return;
    // Strokes already gathered are reused, so the bend starts from the originals; otherwise they
    // are read from the selection passed in.
    if (m_perspectiveStrokes.empty())
        m_latticeManipulator.GetOriginalStrokes(selection, m_perspectiveStrokes);
    DT_SelectionManipulator::StrokeMap deformed;
    m_latticeManipulator.GetTransformedStrokes(m_perspectiveStrokes, deformed);
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    auto* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing || deformed.empty()) {
        // The stroke map is released by hand here, in the catch block and at the end. A new way
        // out of this method has to do the same.
        DT_SelectionManipulator::ClearContainer(deformed);
        return;
    }
    const UT_String label = SelectToolText("Perspective Tool");
    DT_DrawingSelection::ChangeListener tracking;
    // Must be attached before the first layer is created, or that layer would be missing from the
    // new selection.
    access->AddListener(&tracking);
    // Swapped back on both ways out, after success and after an exception.
    m_latticeManipulator.SwapBackupWithCurrentLattice();
    std::vector<GR_Layer*> made;
    try {
        SelectUndoMark mark(m_context->GetUndoRedoManager());
        DT_DrawingToolManager::UndoScope undo(m_context->GetManager().GetUndoRedo(*access), label);
        std::set<GR_Layer const*> sources;
        access->BeginOperations(1);
        // Works from the last position to the first, because a new layer shifts the positions
        // above it. With layers at 0 and 1, going upwards would put the first result at 1, and the
        // next lookup would find that result in place of the second source.
        for (auto entry = deformed.rbegin(); entry != deformed.rend(); ++entry) {
            GR_Layer* layer = drawing->GetLayerAt(entry->first);
            if (!layer)
                continue;
            sources.insert(layer);
            if (GR_Layer* above = access->CreateLayerAbove(layer->GetLayerType(), layer->GetLayerNode()))
                access->Insert(entry->second.strokes, above);
        }
        // Deletion waits until the results are in, as the source layers serve as anchors for the
        // new ones and their positions must hold during the loop above.
        for (GR_Layer const* layer : sources)
            DT_SelectionManipulator::DeleteSelection(*access, selection, *layer);
        access->EndOperations(true);
        selection.Clear();
        // The inner scope is closed before the mark that surrounds it.
        undo.Close();
        mark.Close(label);
    } catch (...) {
        // The listener is a local object and must not stay registered once this call is left. The
        // mark has already been unwound at this point and has cancelled the step.
        access->RemoveListener(&tracking);
        m_latticeManipulator.SwapBackupWithCurrentLattice();
        DT_SelectionManipulator::ClearContainer(deformed);
        throw;
    }
    access->RemoveListener(&tracking);
    tracking.GetAllNewLayers(*drawing, made);
    m_selection->Clear();
    for (GR_Layer* layer : made)
        m_selection->AddToSelection(*layer);
    BackupSelection();
    m_latticeManipulator.SwapBackupWithCurrentLattice();
    DT_SelectionManipulator::ClearContainer(deformed);
}

void DT_SelectTool::Draw(CGraphicOps& ops)
{
    if (PerspectiveMode()) {
        DrawPerspectiveTransform(ops);
        return;
    }
    if (m_selection->HasPageElements()) {
        DrawSelectionOutline(ops);
        m_objectManipulator.Draw(ops, GetSelectionBoundingBox(), true);
        return;
    }
    DT_BaseSelectionTool::Draw(ops);
}

void DT_SelectTool::DrawSelectionOutline(CGraphicOps& ops)
{
    m_selection->Draw(ops);
}

void DT_SelectTool::DrawPerspectiveTransform(CGraphicOps& ops)
{
    // Static, so it is kept between calls and shared by the tools of this class. The lattice is
    // laid out again when the projection changes, for instance on a zoom; while it stays the same,
    // the lattice the user is bending is left alone.
    static VS_Matrix kept;
    if (!(ops.GetProjectionMatrix() == kept)) {
        InitLattice();
        kept = ops.GetProjectionMatrix();
    }
    DT_SelectionManipulator::StrokeMap deformed;
    if (!m_perspectiveStrokes.empty())
        m_latticeManipulator.GetTransformedStrokes(m_perspectiveStrokes, deformed);
    else
        m_latticeManipulator.GetTransformedStrokes(*m_selection, deformed);
    m_latticeManipulator.DrawStrokes(ops, deformed);
    // The bent strokes serve this one repaint and are released at once; the drawing itself is not
    // touched.
    DT_SelectionManipulator::ClearContainer(deformed);
    m_latticeManipulator.Draw(ops);
}

bool DT_SelectTool::OnKeyDown(PL_Keyboard::Key key, bool autoRepeat)
{
    if (key.escapeKey()) {
        if (DT_VectorToolContext* vector = Vector(); vector && !vector->GetSelection().Empty()) {
            m_context->GetManager().FlushSelection();
            InvalidateCanvas();
        }
    }
    if (key.modifierKey() && m_objectManipulator.GetMode() == SelectMode::eIdle)
        InvalidateCanvas();
    const bool used = DT_BaseSelectionTool::OnKeyDown(key, autoRepeat);
    // Keys other than modifiers can change the selected objects through the base tool, so the
    // lattice is laid out again. A modifier pressed during a bend must not do this, as the strokes
    // gathered for the bend would be lost.
    if (!key.modifierKey() && !m_selection->IsEmpty()) {
        ClearPerspectiveStrokes();
        InitLattice();
    }
    // Escape is reported as used even when nothing was selected.
    return used || key.escapeKey();
}

bool DT_SelectTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (key.modifierKey() && m_objectManipulator.GetMode() == SelectMode::eIdle)
        InvalidateCanvas();
    return DT_BaseSelectionTool::OnKeyUp(key);
}

RM_CursorManagerInterface::Cursor DT_SelectTool::GetCursor(UT_Point const& p)
{
    RM_CursorManagerInterface::Cursor cursor = DT_BaseSelectionTool::GetCursor(p);
    // A cursor for a handle from the base tool takes precedence; the other two answers leave the
    // choice between rectangle and lasso to the lines below.
    if (cursor != RM_CursorManagerInterface::eNoCursor && cursor != RM_CursorManagerInterface::eSelect)
        return cursor;
    // Before a band starts, the lasso key decides. Once a recorder exists its type decides, so the
    // cursor stays right when the key is let go during the drag.
    const bool lasso = (PL_Keyboard::Flags(true).IsLassoKeyPressed() && !m_context->IsInOverrideMode() && !m_recorder)
                       || dynamic_cast<DT_LassoRecorder*>(m_recorder.get());
    m_currentCursor = lasso ? RM_CursorManagerInterface::eSelectLasso : RM_CursorManagerInterface::eSelect;
    return m_currentCursor;
}

bool DT_SelectTool::StoreSelection(CPersistentStore& store)
{
    const GR_Vector2d offset = m_objectManipulator.GetPivotOffset();
    // Two floats, x then y, ahead of the base data. RestoreSelection reads them in this order, so
    // the two methods have to change together.
    store << float(offset.x) << float(offset.y);
    return CDrawTool::StoreSelection(store);
}

bool DT_SelectTool::RestoreSelection(CPersistentStore& store)
{
    float x = 0.0f, y = 0.0f;
    store >> x >> y;
    m_objectManipulator.SetPivotOffset(GR_Vector2d(x, y));
    UpdatePenEditor();
    ClearPerspectiveStrokes();
    InitLattice();
    return CDrawTool::RestoreSelection(store);
}

// Writes the clipboard record: paste id, header, drawing key, colour table, strokes, texts and
// page elements. Reading depends on this order. Nothing is written unless the current drawing is a
// vector drawing or a page.
void DT_SelectTool::SerializeToStore(CPersistentStore& store)
{
    DT_VectorToolContext* vector = Vector();
    GR_DrawingObj* drawing = m_context->GetDrawingObj();
    auto* vectorDrawing = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (!vector || (!vectorDrawing && !dynamic_cast<GR_PageObj*>(drawing)))
        return;
    const UT_Id pasteId;
    store << pasteId;
    const AS_DrawingKey key = m_context->GetCurrentDrawingId();
    // Offsets kept for an earlier copy are dropped, and this drawing is entered with zero offsets.
    vector->ClearPasteOffsetMap();
    vector->SetPasteID(pasteId);
    vector->SetPasteOffsetMap(key, {GR_Vector2d(0, 0), GR_Vector2d(0, 0)});
    store << DT_SelectToolClipboard::GetToolHeader();
    key.Store(store);

    DT_SelectionManipulator::StrokeMap strokes;
    // On a page the stroke map stays empty, but the calls below are still made, so the order of
    // the record does not depend on the kind of drawing.
    if (vectorDrawing) {
        DT_SelectionManipulator manipulator;
        manipulator.GetOriginalStrokes(*m_selection, strokes);
    }
    try {
        // The entries point at palette colours: the table is not freed.
        CM_ColorRecoveryTable table;
        DT_SelectToolClipboard::BuilSelectionColorMap(strokes, store.GetPalettes(), store.GetDopeSheetId(), table);
        const std::vector<GR_TextLayer const*> texts = m_selection->GetTextLayers();
        if (!texts.empty())
            DT_SelectToolClipboard::BuilSelectionColorMap(texts, GetCurrentGrOps(), store.GetPalettes(),
                                                          store.GetDopeSheetId(), table);
        // Strokes and texts have both added their colours by now. The table goes ahead of them so
        // that a reader has the colours before the objects that use them.
        DT_SelectToolClipboard::WriteColorTable(table, store);
        DT_SelectToolClipboard::SerializeDrawingSelectionToStore(strokes, vectorDrawing, store);
        DT_SelectToolClipboard::SerializeTextSelectionToStore(texts, store);
    } catch (...) {
        DT_SelectionManipulator::ClearContainer(strokes);
        throw;
    }
    DT_SelectToolClipboard::SerializePageElementSelectionToStore(m_selection->GetPageElements(), store);
}

// Reads the record, decides what can land, recovers the colours, makes a drawing if needed, and
// then inserts with one common offset. A false return after the mark is opened lets the mark's
// destructor cancel the step, the recovered colours included.
bool DT_SelectTool::AddFromStore(CPersistentStore& store)
{
    DT_VectorToolContext* vector = Vector();
    CGraphicOps* ops = GetCurrentGrOps();
    if (!vector || !ops || m_context->IsLocked())
        return false;

    // The whole record is read and checked before anything changes.
    DT_SelectToolClipboard::Record record;
    try {
        if (!DT_SelectToolClipboard::ReadRecord(store, record))
            return false;
    } catch (std::exception const&) {
        return false;
    }
    DT_SelectionManipulator::StrokeMap& strokes = record.strokes;
    DT_SelectToolClipboard::TypeMap const& types = record.types;
    CM_ColorRecoveryTable& table = record.table;
    std::vector<GR_TextLayer*>& texts = record.texts;
    std::vector<GR_PageElementObj*>& elements = record.elements;
    bool any = false;
    // An entry may hold no strokes, so a map with entries does not yet mean that there is
    // something to paste.
    for (auto const& [position, container] : strokes)
        any = any || !container.strokes.empty();
    // On a page level without a current element only page elements paste;
    // elements paste only onto a page.
    GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
    GR_PageObj* page = SelectToolPage(*m_context);
    const bool place =
        !(dynamic_cast<AS_PageLevelObj*>(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr())
          && !element);
    const bool elementsLand = page && !elements.empty();
    if (!(place && (any || !texts.empty())) && !elementsLand)
        return false;

    // Colour recovery, strokes, texts and elements: one undo entry.
    SelectUndoMark mark(m_context->GetUndoRedoManager());
    // Comes before the insertion, so the colours are in the palettes when the pasted strokes refer
    // to them.
    if (CM_PaletteList* palettes = store.GetPalettes())
        CM_PaletteListCmd::RecoverPalette(palettes, table, store.GetDopeSheetId());

    // Strokes and texts pasted into an empty cell make its drawing; the
    // creation is then the whole undo step.
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    bool existed = true;
    if (place && (any || !texts.empty()) && !drawing) {
        m_selection->Clear();
        // The flag comes back false when the drawing had to be made. It then selects the label
        // "Create Drawing" and keeps the strokes from opening an undo scope of their own.
        m_context->GetManager().LoadDrawingObj(&existed);
        access = vector->GetCurrentDrawingAccess();
        drawing = access ? access->GetCurrentDrawing() : nullptr;
    }
    // The drawing is tested again, as it may still be missing after the attempt to load it.
    const bool strokesLand = place && any && drawing;
    const bool textsLand = place && !texts.empty() && drawing;
    if (!strokesLand && !textsLand && !elementsLand)
        return false;
    const UT_String label = existed ? SelectToolText("P&aste") : SelectToolText("Create Drawing");

    UT_Rect view;
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->GetWindow().GetClientRect(view);
    // Strokes and texts going into a page element are placed by the element's box on screen and
    // not by the whole window. A record that brings page elements keeps the window.
    if (element && place && elements.empty()) {
        const GR_Box2d box = element->GetDeviceBBox(*ops);
        view = UT_Rect(int(box.m_min.x), int(box.m_min.y), int(box.m_max.x), int(box.m_max.y));
    }
    const std::vector<GR_TextLayer const*> storedTexts(texts.begin(), texts.end());
    // One offset serves strokes, texts and elements, so they keep their places relative to each
    // other.
    const GR_Vector2d offset =
        DT_SelectToolClipboard::OffsetForPastedObjects(*vector, *ops, view, strokes, storedTexts);

    m_selection->Clear();
    vector->GetSelection().FlushBackup();
    if (strokesLand) {
        // Optional, since the scope is opened just for a drawing that was already there. It ends
        // with this block, before the texts and elements record their own steps.
        std::optional<DT_DrawingToolManager::UndoScope> undo;
        if (existed)
            undo.emplace(m_context->GetManager().GetUndoRedo(*access), label);
        ReinsertSelectionFromStore(strokes, types, offset, *access);
    }
    // Each text becomes a new text object on top, recording its own step.
    if (DT_TextAccess* text = textsLand ? vector->GetCurrentTextAccess() : nullptr) {
        for (GR_TextLayer const* stored : storedTexts) {
            GR_TextNode* node =
                text->CreateNewTextObject(GR_Point2d(0, 0), GR_Point2d(0, 0), existed, stored, offset);
            if (node && node->GetTextLayer())
                m_selection->AddToSelection(*static_cast<UT_Node const*>(node));
        }
        text->SetCurrentTextLayer(nullptr);
    }
    // The elements, moved by the offset, go onto the page as one command.
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
    UT_UndoRedoManager* undoManager = m_context->GetUndoRedoManager();
    if (elementsLand && scene && undoManager) {
        std::list<GR_PageElementObj*> pasted;
        for (GR_PageElementObj*& loaded : elements) {
            // Ids new to the page: AddPageElement replaces by id.
            while (page->GetPageElementByID(loaded->GetID())) {
                // The copy is expected to carry another id, and the test is repeated until the
                // page does not know it. The loop variable is a reference into the list, so the
                // slot is pointed at the copy and does not keep the deleted element.
                GR_PageElementObj* fresh = loaded->Duplicate();
                delete loaded;
                loaded = fresh;
            }
            loaded->AddTransformation(GR_Matrix2x3::CreateTranslate(offset), true);
            pasted.push_back(loaded);
        }
        // Emptied before the command runs, so the record no longer holds elements that are going
        // onto the page.
        elements.clear();
        DT_InsertPageElementCommand insert(scene->GetId(), pasted, page, m_context->GetManager());
        undoManager->ExecuteBorrowed(insert, UT_String("Paste"));
        for (GR_PageElementObj* pastedElement : pasted)
            m_selection->AddToSelection(pastedElement);
    }
    mark.Close(label);
    BackupSelection();
    UpdatePenEditor();
    UpdateFontTab();
    InitLattice();
    InvalidateCanvas();
    return true;
}

// Inserts the strokes and selects the layers made for them. The caller has cleared the selection
// and, for an existing drawing, opened the undo scope, so neither is done here.
void DT_SelectTool::ReinsertSelectionFromStore(DT_DrawingSelection::StrokeMap& strokes,
                                               std::map<UT_NodePosition, GR_Layer::LayerType> const& types,
                                               GR_Vector2d const& offset, GR_DrawingAccess& access)
{
    std::vector<GR_Layer*> made;
    DT_SelectToolClipboard::InsertPastedStrokes(strokes, types, offset, access, made);
    for (GR_Layer* layer : made)
        m_selection->AddToSelection(*layer);
}
