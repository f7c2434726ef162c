/*
 * Carries out edits on a selection inside a drawing: transform, restack, group, ungroup, and
 * merging into one or several layers. The operations share a pattern: copy the selection, edit
 * through the drawing access inside an undo bracket and an operation batch, then refill the
 * selection with the resulting nodes or layers and call Backup. DT_SelectionManipulator copies and
 * deletes strokes, while small scope classes here restore the page element's layer, close undo
 * marks and end batches. Edits address nodes by position, so loops run in an order that keeps the
 * positions still to be used valid, mostly from the highest down.
 */
#include "GUI/ToolFramework/DT_SelectionUtil.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/Merge/GR_Merge.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"

#include <QCoreApplication>

#include <algorithm>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

// The translation context is fixed to DT_SelectionUtil, so a label passed here has to be listed
// under that context to be translated; otherwise Qt returns the source text.
UT_String SelUtilTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_SelectionUtil", text));
}

// A position of the form [0, index].
UT_NodePosition SelUtilTopLevel(unsigned index)
{
    // The first path element stands for the root and the second for the place among its direct
    // children, so index 3 gives [0, 3]. A higher index lies further to the front.
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

// Gives the place of the node's top-level ancestor, or of the node itself when it is top level:
// both [0, 3] and [0, 3, 1] give 3. A path with fewer than two elements gives 0, which can't be
// told apart from the backmost node.
unsigned SelUtilIndexOf(UT_Node const& node)
{
    const UT_NodePosition position(&node);
    return position.Path().size() > 1 ? position.Path()[1] : 0;
}

// While the current cell shows a page element, the element's layer of the
// selection is made current, and the element gets its own back at the end.
class SelUtilPageLayerSwitch
{
public:
    SelUtilPageLayerSwitch(DT_VectorToolContext& context, DT_DrawingSelection const& selection)
        : m_context(context)
    {
        // The element is looked up once and kept, so later switches and the restore at the end act
        // on the same element even if the current cell changes in between. Without an element the
        // whole object does nothing.
        m_element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
        if (!m_element)
            return;
        // Kept as an index and turned back into an id at the end, because the element is switched
        // by id.
        m_kept = m_element->GetCurrentLayerIndex();
        Switch(selection);
    }
    // The layer of another part of the same selection; the one kept at the
    // start still comes back at the end.
    void Switch(DT_DrawingSelection const& selection)
    {
        // Layers take precedence over text layers: the first layer's tag decides, and the first
        // text layer counts when no layer is selected. With neither, the current layer stays as it
        // is.
        if (!m_element)
            return;
        if (!selection.GetLayers().empty())
            m_element->SetCurrentById(selection.GetLayers().begin()->first->GetLayerTag());
        else if (!selection.GetTextLayers().empty())
            m_element->SetCurrentById(selection.GetTextLayers().front()->getPageSubLayerId());
        m_context.GetCurrentDrawingAccess();
    }
    // Runs on early returns and throws as well, so callers can leave at any point after
    // construction. The index is checked against the present layer count, since the edit may have
    // changed the number of layers.
    ~SelUtilPageLayerSwitch()
    {
        if (!m_element)
            return;
        if (m_kept >= 0 && m_kept < m_element->GetLayerCount())
            m_element->SetCurrentById(m_element->GetLayers()[std::size_t(m_kept)].id);
        m_context.GetCurrentDrawingAccess();
    }
    SelUtilPageLayerSwitch(SelUtilPageLayerSwitch const&) = delete;
    SelUtilPageLayerSwitch& operator=(SelUtilPageLayerSwitch const&) = delete;

private:
    // Held by reference, so the context has to outlive this object. Users construct or switch
    // first and fetch the drawing access afterwards, so that they get the one for the layer just
    // made current.
    DT_VectorToolContext& m_context;
    GR_PageElementObj* m_element = nullptr;
    int m_kept = 0;
};

// An undo mark closed under the label, or cancelled when the work throws.
class SelUtilUndoMark
{
public:
    // A null undo manager is allowed; the mark then does nothing. The label is copied, so it need
    // not outlive the call.
    SelUtilUndoMark(UT_UndoRedoManager* undo, UT_String const& label)
        : m_undo(undo)
        , m_label(label)
    {
        if (m_undo)
            m_undo->OpenUndoMark();
    }
    // Closed on a throw too: what was done stays undoable.
    ~SelUtilUndoMark()
    {
        if (m_undo)
            m_undo->CloseUndoMark(m_label);
    }
    SelUtilUndoMark(SelUtilUndoMark const&) = delete;
    SelUtilUndoMark& operator=(SelUtilUndoMark const&) = delete;

private:
    UT_UndoRedoManager* m_undo;
    UT_String m_label;
};

// Ends the access's batch whatever happens inside it.
class SelUtilBatch
{
public:
    explicit SelUtilBatch(GR_DrawingAccess& access)
        : m_access(access)
    {
        // The batch is open from construction on, which is why m_open starts as true.
        m_access.BeginOperations(GR_DrawingAccess::FillType(1));
    }
    ~SelUtilBatch() { End(); }
    // End and Begin check m_open, so repeated calls do nothing and the destructor can't end a
    // batch that was already ended by hand. Callers pair them to close the batch around a step in
    // the middle of the work.
    void End()
    {
        if (m_open)
            m_access.EndOperations(true);
        m_open = false;
    }
    void Begin()
    {
        if (!m_open)
            m_access.BeginOperations(GR_DrawingAccess::FillType(1));
        m_open = true;
    }
    SelUtilBatch(SelUtilBatch const&) = delete;
    SelUtilBatch& operator=(SelUtilBatch const&) = delete;

private:
    GR_DrawingAccess& m_access;
    bool m_open = true;
};

// Looks at the linear part alone and compares exactly, so the identity counts as a translation
// too, while a factor of 1.0000001 does not.
bool IsPureTranslation(GR_Matrix2x3 const& m)
{
    return m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0;
}

} // namespace

// Makes m act about the centre of the selection's box rather than the drawing's origin. With the
// centre at (10, 4) and m doubling lengths, the point (12, 4) goes to (2, 0), then (4, 0), then
// back out to (14, 4), while the centre itself stays put.
GR_Matrix2x3 DT_SelectionUtil::BuildSelectionTransformationMatrix(DT_Selection& selection, GR_Matrix2x3 const& m)
{
    const GR_Point2d c = selection.GetPaintedZoneSelection().GetBoundingBox().GetCenter();
    GR_Matrix2x3 result = GR_Matrix2x3::CreateTranslate(GR_Vector2d(-c.x, -c.y));
    result *= m;
    result.Translate(GR_Vector2d(c.x, c.y));
    return result;
}

// Works on one part per layer as split by SplitSelectionInLayers. Each part is emptied and
// refilled with what its transformation produced, and the whole selection is rebuilt from the
// parts at the end. With replace the source strokes are deleted; without it they stay beside the
// transformed copies.
void DT_SelectionUtil::TransformSelection(DT_VectorToolContext& context, DT_Selection& selection, GR_Matrix2x3 const& m,
                                          bool replace, UT_String const& label)
{
    if (context.IsLocked())
        return;
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    std::vector<DT_DrawingSelection> parts;
    zone.SplitSelectionInLayers(parts, context);
    if (!context.GetCurrentDrawingAccess())
        return;
    // Passed on to TransformPageElements. A pure translation sets it whatever the user's setting
    // says.
    const bool content = IsPureTranslation(m) || context.GetSettings().m_transformPanelContent;
    DT_SelectionManipulator manipulator;
    // Each part's strokes go into the drawing of its own panel layer.
    std::optional<SelUtilPageLayerSwitch> layerSwitch;
    // With page elements in the selection, the element's current layer is left alone for the whole
    // loop.
    const bool switching = !zone.HasPageElements();
    for (DT_DrawingSelection& part : parts) {
        if (switching) {
            if (layerSwitch)
                layerSwitch->Switch(part);
            else
                layerSwitch.emplace(context, part);
        }
        // Fetched again for each part, because the switch above may have changed which drawing is
        // current.
        GR_DrawingAccess* access = context.GetCurrentDrawingAccess();
        if (!access)
            continue;
        // The edits below read from this copy, while part itself is cleared and refilled with the
        // results.
        DT_DrawingSelection copy = part;
        DT_SelectionManipulator::StrokeMap transformed;
        manipulator.GetTransformedStrokes(copy, transformed, m);
        // Text layers are transformed in place, each with an undo step of
        // its own.
        std::vector<GR_TextLayer*> texts;
        if (!copy.GetTextLayers().empty())
            manipulator.TransformTextLayers(copy, m, context, texts);
        if (copy.HasPageElements()) {
            DT_DrawingSelection::PageElementContainer result;
            // Copying is the reverse of replacing: without replace, clones are transformed and
            // result names them.
            manipulator.TransformPageElements(context, copy, result, m, !replace, content);
            part.Clear();
            part.AddToSelection(result);
        }
        // No strokes to insert, so no drawing undo step is opened. Transformed text layers still
        // have to be put back into the part here, because the code below is skipped.
        if (transformed.empty()) {
            if (!texts.empty()) {
                part.Clear();
                for (GR_TextLayer* text : texts)
                    part.AddToSelection(*text);
                if (CCanvas* canvas = context.GetCanvas())
                    canvas->Invalidate();
                if (GR_DrawingObj* drawing = context.GetDrawingObj())
                    drawing->UpdateModificationFlags();
            }
            continue;
        }
        GR_DrawingAccess::GR_ChangeListener listener;
        try {
            // Both scopes enclose the batch, so the listener sees the insertions and the bracket
            // takes in the deletion too. They end in reverse order, the listener first.
            DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(*access), label);
            GR_DrawingAccess::ListenerScope listening(*access, listener);
            access->BeginOperations(1);
            if (GR_VectorDrawingObj* drawing = access->GetCurrentDrawing()) {
                // From the highest position down, so that a new layer doesn't shift the sources
                // still to be looked up. With sources at 1 and 3, the copy of 3 goes in at 4 and
                // then the copy of 1 at 2. The other way round, the first copy would push layer 3
                // to 4, and position 3 would name another layer.
                for (auto entry = transformed.rbegin(); entry != transformed.rend(); ++entry) {
                    GR_Layer* source = drawing->GetLayerAt(entry->first);
                    if (!source)
                        continue;
                    GR_Layer* layer = access->CreateLayerAbove(source->GetLayerType(), source->GetLayerNode());
                    if (layer)
                        access->Insert(entry->second.strokes, layer);
                }
                // Deleted after the insertions, since the new layers are placed relative to the
                // source layers.
                if (replace)
                    DT_SelectionManipulator::DeleteSelection(*access, copy);
            }
            access->EndOperations(true);
        } catch (...) {
            DT_SelectionManipulator::ClearContainer(transformed);
            throw;
        }
        // The map owns the stroke copies, so they are released here on success and in the catch
        // block on a throw.
        DT_SelectionManipulator::ClearContainer(transformed);
        part.Clear();
        for (GR_TextLayer* text : texts)
            part.AddToSelection(*text);
        if (!texts.empty())
            if (GR_DrawingObj* drawing = context.GetDrawingObj())
                drawing->UpdateModificationFlags();
        if (GR_VectorDrawingObj* drawing = access->GetCurrentDrawing()) {
            std::vector<GR_Layer*> made;
            // The new layers are taken from the listener rather than collected in the loop, so the
            // listener has to outlive the edit block.
            listener.GetAllNewLayers(*drawing, made);
            for (GR_Layer* layer : made)
                part.AddToSelection(*layer);
        }
        if (CCanvas* canvas = context.GetCanvas())
            canvas->Invalidate();
    }
    // Gives the page element its own layer back before the selection is rebuilt and backed up.
    layerSwitch.reset();
    // zone refers to the painted-zone part of this selection, so it is emptied here too and then
    // filled from the parts.
    selection.Clear();
    for (DT_DrawingSelection const& part : parts) {
        for (auto const& [layer, entry] : part.GetLayers())
            if (layer)
                zone.AddToSelection(*layer);
        for (GR_TextLayer const* text : part.GetTextLayers())
            if (text)
                zone.AddToSelection(*text);
        zone.AddToSelection(part.GetPageElements());
    }
    selection.Backup(context);
}

// Adds to whatever target already holds. Only the layer is handed over, not the strokes recorded
// in its entry, and page elements of the parts are left out.
void DT_SelectionUtil::MergeLayersInSelection(DT_DrawingSelection& target,
                                              std::vector<DT_DrawingSelection> const& parts)
{
    for (DT_DrawingSelection const& part : parts) {
        for (auto const& [layer, entry] : part.GetLayers())
            if (layer)
                target.AddToSelection(*layer);
        for (GR_TextLayer const* text : part.GetTextLayers())
            if (text)
                target.AddToSelection(*text);
    }
}

// Reduces each selected layer to its top-level position, so layers at [0, 2, 0] and [0, 2, 1] give
// the single entry [0, 2]. Text layers don't take part. The set is ordered, which lets callers
// read the highest position from rbegin and walk downwards.
void Sg_GetAllPrimaryPositions(std::set<UT_NodePosition>& positions, DT_DrawingSelection const& selection)
{
    positions.clear();
    for (auto const& [layer, entry] : selection.GetLayers()) {
        if (!layer || !layer->GetLayerNode())
            continue;
        const UT_NodePosition full(layer->GetLayerNode());
        if (full.Path().size() < 2)
            continue;
        positions.insert(SelUtilTopLevel(full.Path()[1]));
    }
}

// The return value tells the caller whether page elements were selected, not whether the order
// changed: it is true even when there is no scene or undo manager to run the command. A true
// result therefore means that the drawing's own layers must not be restacked as well.
bool ChangeZOrderOfPageElements(DT_VectorToolContext& context, DT_DrawingSelection& selection,
                                DT_ChangePageElementZOrderCommand::ZOrderAction action, UT_String const& label)
{
    if (!selection.HasPageElements())
        return false;
    std::vector<std::pair<int, GR_PageElementObj*>> ordered;
    for (auto const& [element, number] : selection.GetPageElements().Elements()) {
        GR_PageObj* page = element ? element->GetOwner() : nullptr;
        // An element without an owning page sorts as order 0.
        ordered.emplace_back(page ? page->GetPageElementZOrder(element) : 0, element);
    }
    // The command gets the elements from the lowest order to the highest, whatever order the
    // selection holds them in.
    std::sort(ordered.begin(), ordered.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::list<GR_PageElementObj*> elements;
    for (auto const& [order, element] : ordered)
        elements.push_back(element);
    CAnimationSetObj* project = context.GetManager().GetAnimationSet();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = context.GetUndoRedoManager();
    if (!scene || !undo)
        return true;
    undo->ExecuteCommand(
        std::make_unique<DT_ChangePageElementZOrderCommand>(scene->GetId(), elements, context.GetManager(), action),
        UT_LoadString(label));
    return true;
}

namespace {

enum class SelUtilStack { eDown, eUp, eBack, eFront };

// A primary node of the selection with how it takes part.
struct SelUtilPrimary
{
    // Not const, because groups are moved themselves and go back into the selection afterwards. A
    // node with neither a layer nor a text below is treated as a group.
    UT_Node* node = nullptr;
    GR_Layer const* layer = nullptr;    // a top-level layer node, extracted
    GR_TextLayer const* text = nullptr; // a top-level text node, copied
};

// Records the text-layer step of a node as the undo manager keeps it.
void SelUtilTextStep(UT_UndoRedoManager* undo, GR_TextNode& node, UT_NodePosition const& position,
                     GR_VectorDrawingObj const& drawing, DT_SwapTextLayerCommand::Type type, char const* label,
                     UT_NodePosition const& second = UT_NodePosition())
{
    // The edit itself is made by the caller; this adds only the undo record. The type names the
    // step that reverses the edit: eRemove for a node just created, eInsert for one about to be
    // erased. Without an undo manager the edit goes ahead unrecorded.
    if (undo)
        undo->AddUndo(new DT_SwapTextLayerCommand(node, position, drawing, type, nullptr, second, -1),
                      SelUtilTr(label));
}

// Moves the runs of the new nodes one step through their tree: down over
// the node below each run, or up over the node above it.
void SelUtilShiftRuns(GR_DrawingAccess& access, GR_VectorDrawingObj const& drawing, UT_UndoRedoManager* undo,
                      std::vector<UT_Node*> const& nodes, bool text, bool down)
{
    // Positions are read before the first move and reduced to distinct, sorted top-level indices,
    // since nodes under the same group share one.
    std::vector<unsigned> indices;
    for (UT_Node* node : nodes)
        indices.push_back(SelUtilIndexOf(*node));
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (indices.empty())
        return;
    UT_Node const* root = text ? drawing.GetTextRootnode() : drawing.GetRootnode();
    // Stays valid throughout, because moving nodes within the tree doesn't change the number of
    // children.
    const unsigned count = root ? root->CountImmediateChildren() : 0;
    // The target slot is counted before the node is taken out of its old place, which is why
    // moving up over one neighbour needs an offset of 2. A text move also gets an undo record,
    // from the old position to the one reported back in now.
    auto move = [&](unsigned to, unsigned from) {
        if (!text) {
            access.MoveNode(SelUtilTopLevel(to), SelUtilTopLevel(from));
            return;
        }
        UT_NodePosition now;
        if (access.MoveTextNode(SelUtilTopLevel(to), SelUtilTopLevel(from), now) && !now.Path().empty()) {
            auto* moved = dynamic_cast<GR_TextNode*>(const_cast<GR_VectorDrawingObj&>(drawing).GetTextNodeAt(now));
            if (moved)
                SelUtilTextStep(undo, *moved, SelUtilTopLevel(from), drawing, DT_SwapTextLayerCommand::eReorder,
                                "Move Text Layer", now);
        }
    };
    // Runs are handled from the top down. The node below a run isn't selected, or it would belong
    // to the run, so the lower runs keep their indices.
    if (down) {
        std::size_t i = indices.size();
        while (i > 0) {
            std::size_t top = i - 1, low = top;
            while (low > 0 && indices[low - 1] + 1 == indices[low])
                --low;
            if (indices[low] == 0)
                break; // the run and everything below it are at the back
            // Each move takes the node at the run's top and puts it under the run, which brings
            // the next one up to the top. With C at 2 and the run X, Y at 3 and 4, the first move
            // gives Y, C, X and the second X, Y, C: the run is one lower and in its old order.
            const unsigned below = indices[low] - 1;
            for (std::size_t n = 0; n < top - low + 1; ++n)
                move(below, indices[top]);
            i = low;
        }
        return;
    }
    std::size_t i = 0;
    while (i < indices.size()) {
        std::size_t bottom = i, top = i;
        while (top + 1 < indices.size() && indices[top + 1] == indices[top] + 1)
            ++top;
        // A run that already reaches the front stays put. Otherwise its bottom node is moved over
        // the neighbour once per member: with A, X, Y, B and the run at 1 and 2, moving 1 to slot
        // 4 gives A, Y, B, X and doing it again gives A, B, X, Y.
        if (indices[top] + 1 < count)
            for (std::size_t n = 0; n < top - bottom + 1; ++n)
                move(indices[top] + 2, indices[bottom]);
        i = top + 1;
    }
}

// Whole groups are moved as nodes, while selected layers and text layers are copied to a new node
// and the originals deleted afterwards, so unselected strokes of a layer keep their place. Back
// and front go straight to the target slot; one step down or up first places the copies next to
// their originals and then shifts them.
void SelUtilRestack(DT_VectorToolContext& context, DT_Selection& selection, SelUtilStack how,
                    DT_ChangePageElementZOrderCommand::ZOrderAction action, char const* text)
{
    // A copy, because the selection is cleared at the end while the copying and deleting below
    // still need the original contents.
    DT_DrawingSelection source = selection.GetPaintedZoneSelection();
    if (context.IsLocked() || source.IsEmpty())
        return;
    const UT_String label = SelUtilTr(text);
    // Gets the untranslated text, since that function runs its label through UT_LoadString itself.
    if (ChangeZOrderOfPageElements(context, source, action, UT_String(text)))
        return;
    GR_DrawingAccess* access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return;
    UT_UndoRedoManager* undo = context.GetUndoRedoManager();

    // The primary nodes, each tree from its highest position down.
    std::set<UT_Node const*> primaryNodes;
    source.GetSelectedPrimaryNodes(primaryNodes);
    std::vector<SelUtilPrimary> layerTree, textTree;
    for (UT_Node const* node : primaryNodes) {
        SelUtilPrimary primary;
        primary.node = const_cast<UT_Node*>(node);
        if (auto const* textNode = dynamic_cast<GR_TextNode const*>(node)) {
            primary.text = textNode->GetTextLayer();
            if (primary.text)
                textTree.push_back(primary);
            continue;
        }
        if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(node))
            primary.layer = layerNode->GetLayer();
        layerTree.push_back(primary);
    }
    // Highest first keeps the selected nodes in their relative order: each later, lower node is
    // placed beneath the one before it.
    auto highestFirst = [](SelUtilPrimary const& a, SelUtilPrimary const& b) {
        return SelUtilIndexOf(*a.node) > SelUtilIndexOf(*b.node);
    };
    std::sort(layerTree.begin(), layerTree.end(), highestFirst);
    std::sort(textTree.begin(), textTree.end(), highestFirst);

    std::vector<UT_Node*> made, madeText;
    {
        // The mark is outermost and the batch innermost, so on leaving the block the batch ends
        // first, then the drawing's undo bracket, then the mark. The text steps added on the way
        // thus fall inside the mark.
        SelUtilUndoMark mark(undo, label);
        DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(*access), label);
        SelUtilBatch batch(*access);
        const unsigned layerCount = drawing->GetRootnode() ? drawing->GetRootnode()->CountImmediateChildren() : 0;
        const unsigned textCount =
            drawing->GetTextRootnode() ? drawing->GetTextRootnode()->CountImmediateChildren() : 0;
        // Slot for the next node sent to the front. Creating a layer there pushes earlier arrivals
        // up, so the value can stay. Moving a group adds no node, so the slot has to drop by one:
        // with 5 nodes and groups at 1 and 3, the upper goes to slot 5 and ends at 4, the lower to
        // slot 4 and ends at 3.
        unsigned front = layerCount;
        std::vector<GR_Layer const*> extracted;
        std::vector<GR_TextNode*> copiedText;
        for (SelUtilPrimary const& primary : layerTree) {
            // Read now rather than taken from the sort, because earlier steps may have shifted
            // this node. Sending 2 and 4 to the back moves 4 to 0 first, which puts the other at
            // 3.
            const unsigned at = SelUtilIndexOf(*primary.node);
            if (!primary.layer) {
                // A group takes part whole.
                if (how == SelUtilStack::eBack)
                    access->MoveNode(SelUtilTopLevel(0), SelUtilTopLevel(at));
                else if (how == SelUtilStack::eFront)
                    access->MoveNode(SelUtilTopLevel(front--), SelUtilTopLevel(at));
                // For one step down or up the group isn't moved yet; being in made is what gets it
                // shifted below.
                made.push_back(primary.node);
                continue;
            }
            // One step down keeps this value, which puts the copy directly under its original; one
            // step up puts it directly over.
            unsigned to = at;
            if (how == SelUtilStack::eUp)
                to = at + 1;
            else if (how == SelUtilStack::eBack)
                to = 0;
            else if (how == SelUtilStack::eFront)
                to = front;
            if (GR_LayerNode* node =
                    DT_SelectionManipulator::CreateLayerNodeAt(SelUtilTopLevel(to), *primary.layer, source, *access)) {
                made.push_back(node);
                extracted.push_back(primary.layer);
            }
        }
        for (SelUtilPrimary const& primary : textTree) {
            const unsigned at = SelUtilIndexOf(*primary.node);
            unsigned to = at;
            if (how == SelUtilStack::eUp)
                to = at + 1;
            else if (how == SelUtilStack::eBack)
                to = 0;
            else if (how == SelUtilStack::eFront)
                to = textCount;
            GR_TextNode* node =
                DT_SelectionManipulator::CreateTextLayerNodeAt(SelUtilTopLevel(to), *primary.text, source, *access);
            if (!node)
                continue;
            SelUtilTextStep(undo, *node, UT_NodePosition(node), *drawing, DT_SwapTextLayerCommand::eRemove,
                            "Delete Text");
            madeText.push_back(node);
            copiedText.push_back(dynamic_cast<GR_TextNode*>(primary.node));
        }
        // Deletion waits until the copies exist, since copying reads the same source layers and
        // strokes.
        for (GR_Layer const* layer : extracted)
            DT_SelectionManipulator::DeleteSelection(*access, source, *layer);
        for (GR_TextNode* node : copiedText) {
            if (!node)
                continue;
            // Read for each node just before use, as creating and erasing text nodes moves the
            // others. The undo record is made while the node is still in the tree.
            const UT_NodePosition position(node);
            SelUtilTextStep(undo, *node, position, *drawing, DT_SwapTextLayerCommand::eInsert, "Delete Text");
            access->EraseTextNodeAt(position);
        }
        if (how == SelUtilStack::eDown || how == SelUtilStack::eUp) {
            // The copying batch is finished before the shift, so SelUtilShiftRuns reads its
            // positions and child count after that batch has ended.
            batch.End();
            batch.Begin();
            SelUtilShiftRuns(*access, *drawing, undo, made, false, how == SelUtilStack::eDown);
            SelUtilShiftRuns(*access, *drawing, undo, madeText, true, how == SelUtilStack::eDown);
        }
    }
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    // The new nodes replace the old selection, whose strokes in the copied layers have been
    // deleted.
    selection.Clear();
    for (UT_Node* node : made)
        zone.AddToSelection(*node);
    for (UT_Node* node : madeText)
        zone.AddToSelection(*node);
    selection.Backup(context);
    if (CCanvas* canvas = context.GetCanvas())
        canvas->Invalidate();
}

} // namespace

void DT_SelectionUtil::DownOneLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    SelUtilRestack(context, selection, SelUtilStack::eDown, DT_ChangePageElementZOrderCommand::eSendBackward,
                   "Send Backward");
}

void DT_SelectionUtil::UpOneLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    SelUtilRestack(context, selection, SelUtilStack::eUp, DT_ChangePageElementZOrderCommand::eBringForward,
                   "Bring Forward");
}

void DT_SelectionUtil::SendToBack(DT_VectorToolContext& context, DT_Selection& selection)
{
    SelUtilRestack(context, selection, SelUtilStack::eBack, DT_ChangePageElementZOrderCommand::eSendToBack,
                   "Send to Back");
}

void DT_SelectionUtil::SendToFront(DT_VectorToolContext& context, DT_Selection& selection)
{
    SelUtilRestack(context, selection, SelUtilStack::eFront, DT_ChangePageElementZOrderCommand::eBringToFront,
                   "Bring to Front");
}

// Needs at least two primary objects, though these may lie in one layer: the group then holds a
// single layer with the selected strokes. The selection is passed on so that just its strokes are
// copied into the group.
bool DT_SelectionUtil::Group(GR_DrawingAccess& access, DT_DrawingSelection& selection, UT_Node*& group)
{
    group = nullptr;
    if (!access.GetCurrentDrawing() || selection.CountPrimaryObjects() < 2)
        return false;
    std::set<UT_NodePosition> primaries;
    Sg_GetAllPrimaryPositions(primaries, selection);
    return GroupPrimaries(access, primaries, &selection, group);
}

// Takes whole layers, so they are moved into the group and not copied stroke by stroke. Positions
// that name no layer, and layers without objects, are skipped.
bool DT_SelectionUtil::GroupWholeLayers(GR_DrawingAccess& access, std::vector<UT_NodePosition> const& layers,
                                        UT_Node*& group)
{
    group = nullptr;
    GR_VectorDrawingObj* drawing = access.GetCurrentDrawing();
    if (!drawing)
        return false;
    // What a selection of these layers would count as primary objects, and
    // where, without listing each of their strokes: a layer's objects count
    // one by one, a layer inside a group as its group once.
    std::size_t count = 0;
    std::set<UT_Node const*> groups;
    std::set<UT_NodePosition> primaries;
    for (UT_NodePosition const& at : layers) {
        auto const* node = dynamic_cast<GR_LayerNode const*>(drawing->GetNodeAt(at));
        GR_Layer const* layer = node ? node->GetLayer() : nullptr;
        if (!layer)
            continue;
        const std::size_t objects = DT_DrawingSelection::CountWholeLayerObjects(*layer, 2);
        if (objects == 0)
            continue;
        if (UT_Node const* primary = DT_DrawingSelection::PrimaryNode(node); primary != node)
            groups.insert(primary);
        else
            count += objects;
        const UT_NodePosition full(node);
        if (full.Path().size() >= 2)
            primaries.insert(SelUtilTopLevel(full.Path()[1]));
    }
    // One layer with two objects passes, and so does a layer with one object plus one group (1 +
    // 1). Two layers inside the same group count once and are refused.
    if (count + groups.size() < 2)
        return false;
    return GroupPrimaries(access, primaries, nullptr, group);
}

// With copyFrom, top-level layers give only their selected strokes, by copy and later deletion;
// without it, they are moved whole. Other nodes, such as groups, are moved whole in both cases.
// The positions must have at least two path elements.
bool DT_SelectionUtil::GroupPrimaries(GR_DrawingAccess& access, std::set<UT_NodePosition> const& primaries,
                                      DT_DrawingSelection* copyFrom, UT_Node*& group)
{
    group = nullptr;
    GR_VectorDrawingObj* drawing = access.GetCurrentDrawing();
    if (!drawing || primaries.empty())
        return false;
    SelUtilBatch batch(access);
    // One above the highest member, so creating the group shifts none of the positions in the set:
    // members at 1 and 3 put it at 4.
    group = access.CreateGroupNodeAt(SelUtilTopLevel(primaries.rbegin()->Path()[1] + 1));
    if (!group)
        return false;
    std::vector<GR_Layer const*> copied;
    // Walking down keeps the remaining positions valid when a node leaves the top level. Since
    // each node goes in as the first child, the lowest ends up backmost and the order is kept.
    for (auto at = primaries.rbegin(); at != primaries.rend(); ++at) {
        UT_Node* node = drawing->GetNodeAt(*at);
        if (!node)
            continue;
        // Worked out again each time, because taking out a node below the group moves the group
        // itself down.
        UT_NodePosition slot(group);
        slot.Append(0);
        if (auto* layerNode = dynamic_cast<GR_LayerNode*>(node)) {
            if (!layerNode->GetLayer())
                continue;
            if (!copyFrom)
                access.MoveNode(slot, *at);
            else if (DT_SelectionManipulator::CreateLayerNodeAt(slot, *layerNode->GetLayer(), *copyFrom, access))
                copied.push_back(layerNode->GetLayer());
        } else {
            access.MoveNode(slot, *at);
        }
    }
    // Originals are deleted after the loop, so the positions it walks through aren't disturbed by
    // the deletions.
    for (GR_Layer const* layer : copied)
        DT_SelectionManipulator::DeleteSelection(access, *copyFrom, *layer);
    batch.End();
    return true;
}

bool DT_SelectionUtil::Group(DT_VectorToolContext& context, DT_Selection& selection)
{
    if (context.IsLocked())
        return false;
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    DT_DrawingSelection copy = zone;
    if (copy.CountPrimaryObjects() <= 1)
        return false;
    // Has to come before the access is fetched, so that the group is made in the drawing the
    // selection belongs to.
    SelUtilPageLayerSwitch layerSwitch(context, copy);
    GR_DrawingAccess* access = context.GetCurrentDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
        return false;
    UT_Node* group = nullptr;
    bool grouped = false;
    {
        DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(*access),
                                                 SelUtilTr("Group Selection"));
        grouped = Group(*access, copy, group);
    }
    zone.Clear();
    if (group)
        zone.AddToSelection(*group);
    selection.Backup(context);
    return grouped;
}

// Dissolves one level: the direct children of each selected top-level group move out, and a group
// among them stays whole. Returns true when at least one group was dissolved.
bool DT_SelectionUtil::Ungroup(DT_VectorToolContext& context, DT_Selection& selection)
{
    if (context.IsLocked())
        return false;
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    DT_DrawingSelection copy = zone;
    if (!copy.DetermineIfHasGroups())
        return false;
    SelUtilPageLayerSwitch layerSwitch(context, copy);
    GR_DrawingAccess* access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return false;
    std::set<UT_NodePosition> primaries;
    Sg_GetAllPrimaryPositions(primaries, copy);
    std::vector<UT_Node*> remembered;
    bool dissolved = false;
    {
        DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(*access),
                                                 SelUtilTr("UnGroup Selection"));
        SelUtilBatch batch(*access);
        // From the top down, as dissolving a group changes the positions above it but not those
        // below.
        for (auto at = primaries.rbegin(); at != primaries.rend(); ++at) {
            UT_Node* node = drawing->GetNodeAt(*at);
            if (!node)
                continue;
            // A top-level layer has nothing to dissolve, but it is remembered so that it stays
            // selected.
            if (dynamic_cast<GR_LayerNode*>(node)) {
                remembered.push_back(node);
                continue;
            }
            // Collected before the first move, since moving a child changes the sibling links the
            // loop follows.
            std::vector<UT_Node*> children;
            for (UT_Node* child = node->GetFirstChild(); child; child = child->GetNextSibling())
                children.push_back(child);
            remembered.insert(remembered.end(), children.begin(), children.end());
            // The children go in directly over the group, last one first, each pushing the earlier
            // ones up. For a group at 2 with children a and b, b goes to 3, then a to 3 and b to
            // 4; erasing the group leaves a at 2 and b at 3.
            const unsigned above = SelUtilIndexOf(*node) + 1;
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                access->MoveNode(SelUtilTopLevel(above), UT_NodePosition(*child));
            // The emptied group is erased outside the batch that moved its children, and a new
            // batch opens for the next group.
            batch.End();
            access->EraseNodeAt(UT_NodePosition(node));
            batch.Begin();
            dissolved = true;
        }
    }
    zone.Clear();
    for (UT_Node* node : remembered)
        zone.AddToSelection(*node);
    selection.Backup(context);
    return dissolved;
}

// Works in two stages: each source layer's strokes are first inserted into a new layer of their
// own, and then the resulting strokes are moved together into one final layer. The originals are
// deleted last, and the final layer becomes the selection.
void DT_SelectionUtil::MergeSelectionIntoOneLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    if (context.IsLocked())
        return;
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    std::set<UT_NodePosition> primaries;
    Sg_GetAllPrimaryPositions(primaries, zone);
    if (primaries.empty())
        return;
    SelUtilPageLayerSwitch layerSwitch(context, zone);
    DT_DrawingSelection copy = zone;
    GR_DrawingAccess* access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return;
    // Above the highest selected node, so the new layers don't shift the sources that are still
    // looked up by position.
    unsigned insertAt = primaries.rbegin()->Path()[1] + 1;
    GR_LayerNode* final = nullptr;
    DT_SelectionManipulator manipulator;
    DT_SelectionManipulator::StrokeMap strokes;
    manipulator.GetOriginalStrokes(copy, strokes);
    try {
        DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(*access),
                                                 SelUtilTr("Flatten Drawing"));
        SelUtilBatch batch(*access);
        std::set<GR_Layer*> sources;
        std::vector<GR_VectorStroke*> made;
        // The map runs in ascending position, so the stacking order carries over. With the highest
        // primary at 4 and two source layers, the temporary layers are asked for at 5 and 6 and
        // the final one at 7.
        for (auto& [position, container] : strokes) {
            if (GR_Layer* source = drawing->GetLayerAt(position))
                sources.insert(source);
            GR_LayerNode* node = access->CreateLayerNodeAt(GR_Layer::LayerType(0), SelUtilTopLevel(insertAt++));
            if (!node || !node->GetLayer())
                continue;
            for (GR_StrokeData* data : container.strokes)
                if (data)
                    if (GR_VectorStroke* stroke = access->Insert(*data, node->GetLayer()))
                        made.push_back(stroke);
        }
        DT_SelectionManipulator::ClearContainer(strokes);
        // The layer type is worked out from the set of source layers, so it has to be asked for
        // before they lose their strokes.
        final = access->CreateLayerNodeAt(GR_DrawingAccess::GetLayerType(sources), SelUtilTopLevel(insertAt));
        if (final && final->GetLayer())
            for (GR_VectorStroke* stroke : made)
                access->Move(stroke, final->GetLayer());
        DT_SelectionManipulator::DeleteSelection(*access, copy);
    } catch (...) {
        DT_SelectionManipulator::ClearContainer(strokes);
        throw;
    }
    zone.Clear();
    if (final && final->GetLayer())
        zone.AddToSelection(*final->GetLayer());
    selection.Backup(context);
}

// Merges the selection in a separate drawing and pastes the result back, so the number of
// resulting layers is decided by GR_Merge. The real drawing isn't changed until the merge is done.
void DT_SelectionUtil::MergeSelectionIntoNLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    if (context.IsLocked())
        return;
    DT_DrawingSelection& zone = selection.GetPaintedZoneSelection();
    GR_DrawingAccess* access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing || zone.GetLayers().empty())
        return;
    DT_SelectionManipulator manipulator;
    DT_SelectionManipulator::StrokeMap strokes;
    manipulator.GetOriginalStrokes(zone, strokes);
    // Declared before the access that points to it, so it is destroyed after that access. Work on
    // it happens before the undo bracket opens, which leaves the deletion and the paste as the
    // recorded edits.
    auto scratch = std::make_unique<GR_VectorDrawingObj>();
    GR_DrawingAccess scratchAccess(access->GetGrOps());
    scratchAccess.SetCurrentDrawing(scratch.get());
    try {
        SelUtilBatch batch(scratchAccess);
        for (auto& [position, container] : strokes) {
            // One scratch layer per source layer, keeping the source's type; type 0 is used when
            // the position yields no layer.
            GR_Layer const* source = drawing->GetLayerAt(position);
            GR_Layer* layer =
                scratchAccess.CreateLayerAbove(source ? source->GetLayerType() : GR_Layer::LayerType(0), nullptr);
            if (layer)
                scratchAccess.Insert(container.strokes, layer);
        }
    } catch (...) {
        DT_SelectionManipulator::ClearContainer(strokes);
        throw;
    }
    DT_SelectionManipulator::ClearContainer(strokes);
    GR_Merge(scratchAccess).Merge(nullptr);
    // Detaches the access once merging is done; from here the scratch drawing serves just as the
    // source of the paste.
    scratchAccess.SetCurrentDrawing(nullptr);

    // Outlives the block below, because the pasted layers are read from it after the edit is
    // closed. Paste doesn't hand them back here, so this is how they get into the new selection.
    GR_DrawingAccess::GR_ChangeListener listener;
    DT_DrawingSelection copy = zone;
    {
        GR_DrawingAccess::ListenerScope listening(*access, listener);
        DT_DrawingToolManager::UndoScope bracket(context.GetManager().GetUndoRedo(*access),
                                                 SelUtilTr("Optimize Drawing"));
        // The selection goes before the paste: the paste's batch splits and
        // deletes strokes that share a path with the pasted ones, which the
        // selection still names.
        {
            SelUtilBatch batch(*access);
            DT_SelectionManipulator::DeleteSelection(*access, copy);
        }
        access->Paste(scratch.get());
    }
    zone.Clear();
    std::vector<GR_Layer*> layers;
    listener.GetAllNewLayers(*drawing, layers);
    for (GR_Layer* layer : layers)
        zone.AddToSelection(*layer);
    selection.Backup(context);
}
