/*
 * Merges dropped or pasted drawings and pages into the cell of a level at one frame, making the
 * cell if the frame has none, and collects the undo steps in the caller's command. Each working
 * MergeIn first stores its arguments through Keep, because the cell, undo and offset helpers read
 * them from the members. It then finds the target drawing and hands over to a Prepare method,
 * which edits at once and returns the steps. MergeStoredIn speeds up merging the same stored bytes
 * repeatedly: the first merge keeps the bytes, the second learns the resulting nodes and proves
 * them, and later ones insert those nodes without reading the content again.
 */
#include "GUI/ToolFramework/DT_DSLevelModifier.h"

#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_SelectionUtil.h"
#include "GUI/ToolFramework/DT_SwapTextLayerCommand.h"
#include "GUI/ToolFramework/DT_UndoListener.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Takes ownership of step, which describes a change already made. Without a command to hold it the
// step is deleted: the change stays in place, but nobody can undo it through the caller.
void AddTo(UT_ComplexCommand* command, UT_Command* step)
{
    if (!step)
        return;
    if (command)
        command->AddCommand(step);
    else
        delete step;
}

// The strokes the selection manipulator copied, freed on every path.
struct CopiedStrokes
{
    DT_DrawingSelection::StrokeMap map;
    ~CopiedStrokes() { DT_SelectionManipulator::ClearContainer(map); }
};

// The line strokes of one layer of a spare dropped drawing, given up by it,
// each beside the data its copy would carry; deleted unless inserted.
struct GivenStrokes
{
    std::vector<GR_VectorStroke*> strokes;
    std::vector<GR_StrokeData> data;
    GivenStrokes() = default;
    // Moving empties the source vectors, so the moved-from object deletes nothing. This is what
    // lets the result of GiveUpLines go into a map without freeing its strokes.
    GivenStrokes(GivenStrokes&&) = default;
    GivenStrokes& operator=(GivenStrokes&&) = default;
    ~GivenStrokes()
    {
        for (GR_VectorStroke* stroke : strokes)
            delete stroke;
    }
};

// A layer without filled zones is copied as its line strokes, one
// colourless copy each, in the order they were made: the strokes themselves
// are given up instead, with the data those copies would hold, and the rest
// of the layer deleted.
GivenStrokes GiveUpLines(GR_VectorDrawingObj& dropped, GR_Layer& layer, std::vector<GR_VectorStroke*> const& lines)
{
    // lines must be sorted by GR_StrokeIdLess, since the binary search below decides by it which
    // strokes survive. A stroke missed by the search would be deleted here and still be listed in
    // the result.
    GivenStrokes given;
    given.strokes.reserve(lines.size());
    // Sized once up front: strokes[k] and data[k] belong together by index, and
    // PrepareDroppedDrawingForMerge later takes pointers to these elements.
    given.data.resize(lines.size());
    std::size_t k = 0;
    for (GR_VectorStroke* stroke : lines) {
        GR_StrokeData& data = given.data[k++];
        stroke->CopyAttributes(data);
        data.SetFirstColor(UT_SharedPtr<GR_Color>());
        data.SetSecondColor(UT_SharedPtr<GR_Color>());
        // The path is moved out of the dropped drawing rather than copied, which is why only a
        // drawing marked spare may come here: afterwards its strokes have lost their geometry.
        data.GetPath() = dropped.TakePath(stroke);
    }
    std::vector<GR_VectorStroke*> released;
    layer.ReleaseStrokes(released);
    // Once released, the layer no longer frees these strokes. Those in lines pass to the result,
    // and the others have to be deleted here or they would leak.
    for (GR_VectorStroke* stroke : released)
        if (!std::binary_search(lines.begin(), lines.end(), stroke, GR_StrokeIdLess()))
            delete stroke;
    given.strokes.assign(lines.begin(), lines.end());
    return given;
}

// The bytes an object stores, at the current version and without palettes.
std::string StoredBytes(const CPersistentObjBase& object)
{
    // The result serves as a value to compare: two objects count as equal when their bytes are.
    // The store is closed by the inner scope before the buffer is read.
    DB_MemFile file;
    {
        CPersistentStore store(&file, false);
        object.Store(store);
    }
    return std::string(reinterpret_cast<const char*>(file.GetBuffer()), file.GetLength());
}

} // namespace

void DT_DSLevelModifier::Keep(CAnimationSetObj* project, const AS_DopeSheetId& scene, const GR_Vector2d& offset,
                              CGraphicOps* ops, AS_SPCompositionOrder& order, int frame, const DD_DropMode& mode,
                              AS_DrawingLevelObj* level)
{
    // The pointers are borrowed, including the address of order, so they are good only while the
    // caller's merge runs. AddNewCell and the Prepare methods rely on this having been called
    // first.
    m_animationSet = project;
    m_scene = scene;
    m_offset = offset;
    m_ops = ops;
    m_order = &order;
    m_frame = frame;
    m_mode = mode;
    m_level = level;
}

// Levels of a kind without an overload of their own end up here, and the drop changes nothing.
void DT_DSLevelModifier::MergeIn(AS_DopeSheetLevelObj*, GR_DrawingObj*, CGraphicOps*, CAnimationSetObj*,
                                 AS_SPCompositionOrder&, const AS_DopeSheetId&, const DD_DropMode&,
                                 const GR_Vector2d&, int, UT_ComplexCommand*, bool)
{}

void DT_DSLevelModifier::MergeIn(AS_VectorGraphicLevelObj* level, GR_DrawingObj* dropped, CGraphicOps* ops,
                                 CAnimationSetObj* project, AS_SPCompositionOrder& order, const AS_DopeSheetId& scene,
                                 const DD_DropMode& mode, const GR_Vector2d& offset, int frame,
                                 UT_ComplexCommand* command, bool spare)
{
    Keep(project, scene, offset, ops, order, frame, mode, level);
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(dropped);
    if (!level || !drawing || frame < 0)
        return;
    // Becomes the record flag below: strokes merged into a cell that existed get their own undo
    // step, while for a cell just made only the step of making the cell is added.
    bool hadDrawing = false;
    if (GR_VectorDrawingObj* target = TargetAt(*level, frame, command, hadDrawing))
        AddTo(command, PrepareDroppedDrawingForMerge(drawing, hadDrawing, target, spare));
}

GR_VectorDrawingObj* DT_DSLevelModifier::TargetAt(AS_VectorGraphicLevelObj& level, int frame,
                                                  UT_ComplexCommand* command, bool& hadDrawing)
{
    // hadDrawing tells whether the frame had a cell before the call, not whether that cell held a
    // vector drawing. It has to be set before AddNewCell changes the answer.
    AS_DopeSheetDrawingObj* exposed = level.GetDrawing(unsigned(frame));
    hadDrawing = exposed != nullptr;
    if (UT_Command* cell = AddNewCell(exposed)) {
        AddTo(command, cell);
        // The cell now exists in the level, but exposed is still the old null, so it is looked up
        // again.
        exposed = level.GetDrawing(unsigned(frame));
    }
    if (!exposed)
        return nullptr;
    auto* target = dynamic_cast<GR_VectorDrawingObj*>(exposed->GetDrawingObj());
    // A cell may exist without a vector drawing in it; one is created and the cast repeated. The
    // result can still be null, and the callers check for that.
    if (!target) {
        exposed->CreateDrawing();
        target = dynamic_cast<GR_VectorDrawingObj*>(exposed->GetDrawingObj());
    }
    return target;
}

bool DT_DSLevelModifier::MayRepeat(const StoredContent& content) const
{
    // The cheap tests come first and the full byte comparison last. Empty kept bytes mean that
    // nothing is kept, so the first call ever answers false. The view is built only after
    // content.bytes is known not to be null.
    return content.bytes && !m_kept.bytes.empty() && content.version == m_kept.version
           && content.autoColour == m_kept.autoColour
           && std::string_view(reinterpret_cast<const char*>(content.bytes), content.size) == m_kept.bytes;
}

void DT_DSLevelModifier::MergeStoredIn(AS_VectorGraphicLevelObj* level, const StoredContent& content,
                                       CGraphicOps* ops, CAnimationSetObj* project, AS_SPCompositionOrder& order,
                                       const AS_DopeSheetId& scene, const DD_DropMode& mode,
                                       const GR_Vector2d& offset, int frame, UT_ComplexCommand* command)
{
    // Both are filled in by content.read. Example: the same bytes go to frames 1, 2 and 3 with
    // equal scene, offset and palettes. Frame 1 reads, merges and keeps the bytes; frame 2 reads,
    // merges and learns; frame 3 inserts the learned nodes unread, if its drawing shares none of
    // their geometry.
    bool spare = false, warned = false;
    if (!MayRepeat(content)) {
        // Read already: a first merge of these bytes only keeps them.
        GR_DrawingObj* read = content.read ? content.read(spare, warned) : nullptr;
        MergeIn(level, read, ops, project, order, scene, mode, offset, frame, command, spare);
        // Different bytes make everything learned before useless, so it is dropped whole, with
        // ready false again. The new bytes are kept only if they gave a vector drawing; pages are
        // read anew each time.
        m_kept = KeptMerge();
        if (content.bytes && dynamic_cast<GR_VectorDrawingObj*>(read)) {
            m_kept.bytes.assign(reinterpret_cast<const char*>(content.bytes), content.size);
            m_kept.version = content.version;
            m_kept.autoColour = content.autoColour;
        }
        return;
    }
    Keep(project, scene, offset, ops, order, frame, mode, level);
    if (!level || frame < 0)
        return;
    // The palettes before the read, which may recover colours into them.
    const std::string palettes = ops && ops->GetPalettes() ? StoredBytes(*ops->GetPalettes()) : std::string();
    // Scene, offset and palettes all influenced the learned nodes, so a change in one of them
    // forces a real merge, which then learns afresh.
    const bool kept = m_kept.ready && m_kept.scene == scene && m_kept.offset == offset && m_kept.palettes == palettes;
    // A frame without a vector drawing gets an empty one.
    AS_DopeSheetDrawingObj* exposed = level->GetDrawing(unsigned(frame));
    auto* present = exposed ? dynamic_cast<GR_VectorDrawingObj*>(exposed->GetDrawingObj()) : nullptr;
    // A drawing that already holds one of the kept paths must go through a real merge, because the
    // crossing search would reach its strokes. With no drawing present there is nothing to share.
    const bool repeat = kept && (!present || std::none_of(m_kept.met.begin(), m_kept.met.end(), [&](const auto& path) {
                                     return present->HasSharedPath(path);
                                 }));
    // Read before anything changes, as a first merge reads.
    GR_VectorDrawingObj* drawing = nullptr;
    // A failed read returns here before TargetAt runs, so it leaves no new empty cell behind.
    if (!repeat) {
        drawing = dynamic_cast<GR_VectorDrawingObj*>(content.read ? content.read(spare, warned) : nullptr);
        if (!drawing)
            return;
    }
    bool hadDrawing = false;
    GR_VectorDrawingObj* target = TargetAt(*level, frame, command, hadDrawing);
    if (!target)
        return;
    const UT_Node* root = target->GetRootnode();
    // The number of top-level nodes before the merge is also the index of the first new one. With
    // 3 nodes present, the merge adds its nodes from index 3 on.
    const unsigned at = root ? root->CountImmediateChildren() : 0;
    if (repeat) {
        AddTo(command, RepeatKeptMerge(*target, hadDrawing, at));
        ++m_repeated;
        return;
    }
    // A target sharing geometry with the kept merge leaves it kept.
    if (kept) {
        AddTo(command, PrepareDroppedDrawingForMerge(drawing, hadDrawing, target, spare));
        return;
    }
    // Stays false unless LearnMerge proves the result. The bytes remain kept, so after an early
    // return below the next merge of the same content tries to learn again.
    m_kept.ready = false;
    std::string before = StoredBytes(*target);
    const unsigned texts = target->GetTextLayerCount();
    std::vector<GR_BezierPath2d> met;
    {
        // The log points to the local vector met, so the drawing must let go of it even when the
        // merge throws. The scope also ends the logging before met is moved away.
        struct Logging
        {
            GR_VectorDrawingObj& drawing;
            ~Logging() { drawing.SetPathLog(nullptr); }
        } logging{*target};
        target->SetPathLog(&met);
        AddTo(command, PrepareDroppedDrawingForMerge(drawing, hadDrawing, target, spare));
    }
    // A merge that warned, touched the palettes or added texts is not kept.
    if (warned || target->GetTextLayerCount() != texts
        || (ops && ops->GetPalettes() && StoredBytes(*ops->GetPalettes()) != palettes))
        return;
    m_kept.scene = scene;
    m_kept.offset = offset;
    m_kept.palettes = palettes;
    LearnMerge(*target, before, at, std::move(met));
}

void DT_DSLevelModifier::LearnMerge(const GR_VectorDrawingObj& target, const std::string& before, unsigned at,
                                    std::vector<GR_BezierPath2d> met)
{
    const UT_Node* root = target.GetConstRootnode();
    // No more children than before means the merge added no top-level node, so there is nothing to
    // learn.
    if (!root || root->CountImmediateChildren() <= at)
        return;
    GR_VectorDrawingObj replayed;
    {
        DB_MemFile file;
        file.Assign(reinterpret_cast<const unsigned char*>(before.data()), std::uint32_t(before.size()));
        CPersistentStore store(&file, false);
        try {
            // If the earlier state cannot be loaded back there is nothing to test against; ready
            // is still false, so the next merge runs in full.
            replayed.Load(store);
        } catch (...) {
            return;
        }
    }
    // A geometry the new strokes went through that the target had already
    // is shared with its strokes, whose layers the crossing search then
    // reaches: what is made depends on the target.
    if (std::any_of(met.begin(), met.end(), [&](const GR_BezierPath2d& path) { return replayed.HasSharedPath(path); }))
        return;
    std::vector<std::string> nodes;
    unsigned index = 0;
    // With at = 2 and four children now, children 2 and 3 are stored, each in its own buffer, and
    // RepeatKeptMerge puts them back at {0, 2} and {0, 3}.
    for (const UT_Node* child = root->GetFirstChild(); child; child = child->GetNextSibling(), ++index)
        if (index >= at) {
            DB_MemFile file;
            {
                CPersistentStore store(&file, true);
                target.StoreNode(store, *child);
            }
            nodes.emplace_back(reinterpret_cast<const char*>(file.GetBuffer()), file.GetLength());
        }
    // Has to be set before the trial run, which reads m_kept.nodes. The trial records nothing, so
    // its returned command is empty and is simply deleted.
    m_kept.nodes = std::move(nodes);
    // The proof: the nodes put back onto what the target stored before give
    // what it stores now.
    delete RepeatKeptMerge(replayed, false, at);
    // Comparing the whole drawing also catches a merge that altered older nodes as well as adding
    // new ones: putting back the new nodes alone would then give different bytes, and the merge is
    // not kept.
    m_kept.ready = StoredBytes(replayed) == StoredBytes(target);
    if (m_kept.ready)
        m_kept.met = std::move(met);
    else
        m_kept.nodes.clear();
}

// Inserts the kept nodes from top-level index at onwards. The returned command belongs to the
// caller and is empty when record is false.
UT_ComplexCommand* DT_DSLevelModifier::RepeatKeptMerge(GR_VectorDrawingObj& target, bool record, unsigned at) const
{
    auto result = std::make_unique<UT_ComplexCommand>();
    DT_Util::UndoListener listener(nullptr, m_scene, true);
    for (std::size_t k = 0; k < m_kept.nodes.size(); ++k) {
        UT_NodePosition position;
        position.Append(0);
        position.Append(at + unsigned(k));
        DB_MemFile file;
        file.Assign(reinterpret_cast<const unsigned char*>(m_kept.nodes[k].data()),
                    std::uint32_t(m_kept.nodes[k].size()));
        // Strokes that LoadNode could not place in the node come back here and belong to this
        // method.
        std::vector<GR_VectorStroke*> refused;
        UT_Node* node = nullptr;
        {
            CPersistentStore store(&file, true);
            node = target.LoadNode(store, refused);
        }
        for (GR_VectorStroke* stroke : refused)
            delete stroke;
        if (!node)
            continue;
        // A successful insertion hands the node to the drawing; a refused node is still owned here
        // and must be deleted.
        if (!target.InsertNodeAt(position, *node)) {
            delete node;
            continue;
        }
        // The nodes go straight into the drawing, not through a GR_DrawingAccess, so no listener
        // hears of them. The event is sent by hand to give undo the same kind of record as a real
        // merge.
        if (record)
            listener.Notify(target, *node,
                            GR_DrawingAccess::GR_Listener::Event(GR_DrawingAccess::GR_Listener::Event::eNodeInserted,
                                                                 position));
    }
    if (record)
        if (DT_VectorDrawingCommand* undo = listener.Retrieve())
            result->AddCommand(undo);
    return result.release();
}

void DT_DSLevelModifier::MergeIn(AS_PageLevelObj* level, GR_DrawingObj* dropped, CGraphicOps* ops,
                                 CAnimationSetObj* project, AS_SPCompositionOrder& order, const AS_DopeSheetId& scene,
                                 const DD_DropMode& mode, const GR_Vector2d& offset, int frame,
                                 UT_ComplexCommand* command, bool spare)
{
    // A dropped page adds its elements to the target page. A dropped vector drawing goes into the
    // current layer of the current page element instead, and is ignored when there is none.
    Keep(project, scene, offset, ops, order, frame, mode, level);
    if (!level || !dropped || frame < 0)
        return;
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(dropped);
    auto* page = dynamic_cast<GR_PageObj*>(dropped);
    AS_DopeSheetDrawingObj* exposed = level->GetDrawing(unsigned(frame));
    const bool hadDrawing = exposed != nullptr;
    if (UT_Command* cell = AddNewCell(exposed)) {
        AddTo(command, cell);
        exposed = level->GetDrawing(unsigned(frame));
    }
    auto* target = exposed ? dynamic_cast<GR_PageObj*>(exposed->GetDrawingObj()) : nullptr;
    if (!target)
        return;
    if (page) {
        AddTo(command, PrepareDroppedPageForMerge(page, target));
        return;
    }
    GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
    GR_VectorDrawingObj* layer = element ? element->GetLayerDrawing(element->GetCurrentLayerIndex()) : nullptr;
    if (drawing && layer)
        AddTo(command, PrepareDroppedDrawingForMerge(drawing, hadDrawing, layer, spare));
}

UT_Command* DT_DSLevelModifier::AddNewCell(AS_DopeSheetDrawingObj* drawing)
{
    // An existing drawing needs no cell, and null tells the caller that nothing was made. The
    // level is turned into an index in the composition order and then into a visible row; a level
    // found in neither gets no cell.
    if (drawing || !m_animationSet || !m_order || !m_level)
        return nullptr;
    CDopeSheetObj* scene = m_animationSet->GetDopeSheet(m_scene);
    const int node = m_order->GetIdxFromLevelId(m_level->GetLevelId());
    if (!scene || node < 0)
        return nullptr;
    const AS_COVisIdx row = m_order->GetVisIdxFromIdx(AS_COVisIdx::eGroup1, node);
    if (row.index < 0)
        return nullptr;
    AS_CellIterator cells(scene, m_order);
    cells.SetCurrentPos(m_frame, row);
    // The selection is a single cell, one frame by one row, so the command creates just that one.
    cells.SetSelection(m_frame, row, m_frame, row);
    // A copy is changed, so the caller's drop mode in m_mode stays as it was given.
    DD_DropMode mode = m_mode;
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    mode.SetNameConflictMode(2);
    DC_CreateCellsCommand create(m_animationSet, true, 1, true, cells, mode, m_scene, true);
    return create.Execute();
}

UT_ComplexCommand* DT_DSLevelModifier::PrepareDroppedDrawingForMerge(GR_VectorDrawingObj* dropped, bool record,
                                                                      GR_VectorDrawingObj* target, bool spare)
{
    auto result = std::make_unique<UT_ComplexCommand>();
    if (!dropped || !target)
        return result.release();

    // A spare drawing's layers without fills give their lines up first,
    // leaving them empty; the rest is selected whole and copied (a layer in
    // a group selects the group's other layers too, but no empty one).
    std::map<UT_NodePosition, GivenStrokes> given;
    // Also holds unfilled layers that had no lines. Those are in neither given nor whole, so an
    // empty layer of a spare drawing makes no layer in the target.
    std::set<GR_Layer const*> givenUp;
    std::vector<GR_VectorStroke*> lines;
    for (unsigned i = 0; spare && i < dropped->GetLayerCount(); ++i)
        if (GR_Layer* layer = dropped->GetLayerAt(i);
            layer && layer->GetLayerNode() && DT_DrawingSelection::GetLinesOfUnfilledLayer(*layer, lines)) {
            givenUp.insert(layer);
            if (!lines.empty())
                given.emplace(UT_NodePosition(layer->GetLayerNode()), GiveUpLines(*dropped, *layer, lines));
        }
    DT_DrawingSelection whole;
    for (unsigned i = 0; i < dropped->GetLayerCount(); ++i)
        if (GR_Layer* layer = dropped->GetLayerAt(i); layer && !givenUp.count(layer))
            whole.AddToSelection(*layer);
    for (unsigned i = 0; i < dropped->GetTextLayerCount(); ++i)
        if (GR_TextLayer* text = dropped->GetTextLayerAt(i))
            whole.AddToSelection(*text);
    CopiedStrokes copies;
    DT_SelectionManipulator().GetOriginalStrokesWithoutRegions(whole, copies.map);
    // Adds an empty entry for each layer that gave up its lines, so that the loop below meets
    // given and copied layers together in the order of their positions and keeps their stacking.
    for (auto& [position, strokes] : given)
        copies.map[position];

    DT_Util::UndoListener listener(nullptr, m_scene, true);
    GR_DrawingAccess access(m_ops);
    access.SetCurrentDrawing(target);
    if (record)
        access.AddListener(&listener);
    access.BeginOperations(GR_DrawingAccess::FillType(1));

    const UT_Node* root = target->GetRootnode();
    UT_NodePosition at;
    at.Append(0);
    // New layers go after the last top-level node. With 3 present the first lands at {0, 3} and
    // the next at {0, 4}.
    at.Append(root ? root->CountImmediateChildren() : 0);
    std::vector<UT_NodePosition> made;
    DT_SelectToolClipboard::MovedColors moved;
    for (auto& [position, container] : copies.map) {
        const GR_Layer* source = dropped->GetLayerAt(position);
        auto taken = given.find(position);
        // The given data is lent to the container so that offset and colours are handled as for
        // copied strokes. It must be taken out again right after: given owns it, and the container
        // frees whatever it still holds.
        if (taken != given.end())
            for (GR_StrokeData& data : taken->second.data)
                container.strokes.push_back(&data);
        DT_SelectToolClipboard::ApplyOffsetToObjects(m_offset, container.strokes, moved);
        if (taken != given.end())
            container.strokes.clear();
        GR_LayerNode* node = access.CreateLayerNodeAt(source ? source->GetLayerType() : GR_Layer::eOrdinary, at);
        // Skipping leaves at unchanged for the next layer. Given strokes not inserted are deleted
        // by GivenStrokes.
        if (!node || !node->GetLayer())
            continue;
        if (taken != given.end()) {
            GivenStrokes& strokes = taken->second;
            // The pointer is nulled as the stroke is handed over, so that the destructor of
            // GivenStrokes does not delete a stroke the target now owns.
            for (std::size_t k = 0; k < strokes.strokes.size(); ++k)
                access.Insert(std::exchange(strokes.strokes[k], nullptr), std::move(strokes.data[k]),
                              node->GetLayer());
        } else {
            access.Insert(container.strokes, node->GetLayer());
        }
        made.push_back(at);
        // Steps to the next sibling: all indices but the last are copied and the last is raised by
        // one, so {0, 3} becomes {0, 4}.
        std::vector<unsigned> path = at.Path();
        UT_NodePosition next;
        for (std::size_t k = 0; k + 1 < path.size(); ++k)
            next.Append(path[k]);
        next.Append(path.back() + 1);
        at = next;
    }

    const UT_Node* texts = target->GetTextRootnode();
    unsigned textIndex = texts ? texts->CountImmediateChildren() : 0;
    const GR_Matrix2x3 shift = GR_Matrix2x3::CreateTranslate(m_offset);
    for (const GR_TextLayer* text : whole.GetTextLayers()) {
        UT_NodePosition place;
        place.Append(0);
        place.Append(textIndex);
        GR_TextNode* node = access.CreateTextNodeAt(place);
        if (!node || !node->GetTextLayer())
            continue;
        *node->GetTextLayer() = *text;
        // The assignment above replaced the transform along with the text, so the drop offset can
        // only be applied after it.
        node->GetTextLayer()->setTransform(node->GetTextLayer()->getTransform() * shift);
        result->AddCommand(new DT_SwapTextLayerCommand(*node, place, *target, DT_SwapTextLayerCommand::eRemove,
                                                       nullptr, UT_NodePosition(), -1));
        ++textIndex;
    }
    // Closes the bracket opened by BeginOperations before the new layers are grouped. The listener
    // stays attached until after the grouping, so that one undo step covers both.
    access.EndOperations(true);

    // Grouping needs two objects at least; GroupWholeLayers says so itself.
    // The new layers hold what was inserted, whole: they move into the
    // group rather than being copied there (a second crossing search).
    UT_Node* group = nullptr;
    DT_SelectionUtil::GroupWholeLayers(access, made, group);

    if (record) {
        access.RemoveListener(&listener);
        if (DT_VectorDrawingCommand* undo = listener.Retrieve())
            result->AddCommand(undo);
    }
    return result.release();
}

UT_Command* DT_DSLevelModifier::PrepareDroppedPageForMerge(GR_PageObj* dropped, GR_PageObj* target)
{
    CVNAppCommandInterface* application = CVNAppCommandInterface::_instance;
    auto* manager = application ? dynamic_cast<DT_DrawingToolManager*>(application->GetCurrentToolManager()) : nullptr;
    if (!manager || !dropped || !target)
        return nullptr;
    const GR_Matrix2x3 shift = GR_Matrix2x3::CreateTranslate(m_offset);
    std::list<GR_PageElementObj*> copies;
    // Walking the z-order keeps the elements stacked as they were on the dropped page. Ids without
    // an element are passed over.
    for (const UT_Id& id : dropped->GetZOrder())
        if (const GR_PageElementObj* element = dropped->GetPageElementByID(id)) {
            // Duplicates take new ids: merging the same page twice keeps both.
            GR_PageElementObj* copy = element->Duplicate();
            copy->AddTransformation(shift, true);
            copies.push_back(copy);
        }
    if (copies.empty())
        return nullptr;
    DT_InsertPageElementCommand insert(m_scene, copies, target, *manager);
    return insert.Execute();
}

DT_DSLevelModifier& DT_DSLevelModifier::Instance()
{
    // One object lives for the whole program, which is what lets m_kept carry over from one merge
    // to the next.
    static DT_DSLevelModifier modifier;
    return modifier;
}

void DT_DSLevelModifier::Install()
{
    // Drops arriving through the abstract interface reach this class only after this call. The
    // pointer is not owned, as the instance is static.
    AS_DSLevelModifierAbstract::_instance = &Instance();
}
