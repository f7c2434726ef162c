/*
 * Turns selected strokes, texts and page elements into store data and back, collects the colours
 * they need, and works out where a paste lands. ReadRecord reads the parts of a record in one
 * fixed order into a Record, which owns them until they are handed on. Strokes travel in a map
 * keyed by node position: writing renumbers the top-level index from 0, and InsertPastedStrokes
 * shifts it above the nodes the drawing already has. OffsetForPastedObjects takes the drawing's
 * paste offsets from the context, lets CalculateFinalPastePos advance them, and stores the result
 * for the next paste. The stroke, text and page element readers fill local containers first, so a
 * failed read adds nothing to the caller's.
 */
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"

#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>

namespace {
// Position length, type, stroke count and at least two indices.
constexpr unsigned long long kMinBlockBytes = 4 + 2 + 4 + 8;
// Bounds the depth a record can ask for: a position of 64 indices is accepted, one of 65 is
// refused. InsertPastedStrokes may create a group for each index between the second and the last,
// so 64 indices mean at most 62 nested groups for one layer.
constexpr unsigned long kMaxPositionLength = 64;
// An id and the least of a recovery entry.
constexpr unsigned long long kMinColorEntryBytes = 8 + 10;

// Does not return, so callers can use the checked value right after the test.
[[noreturn]] void ThrowMalformed(CPersistentStore const& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

// Takes the raw 16-bit number as stored, so that it is tested before being cast to the enum. A
// layer type missing from this list can be written, but ReadDrawingSelectionFromStore then rejects
// the whole record; a new type that should survive a paste must be added here.
bool KnownLayerType(std::int16_t type)
{
    switch (type) {
    case GR_Layer::eOrdinary:
    case GR_Layer::ePaintContours:
    case GR_Layer::eBrush:
    case GR_Layer::ePageBorder:
    case GR_Layer::eRectangle:
    case GR_Layer::eEllipse:
    case GR_Layer::ePolyline:
    case GR_Layer::eStrokeTool:
    case GR_Layer::eCloseGap:
    case GR_Layer::eCentreLine:
    case GR_Layer::eLine:
    case GR_Layer::eSwfImport:
    case GR_Layer::eIllustratorImport:
    case GR_Layer::eVectorisation:
    case GR_Layer::eDeformRegionContent:
    case GR_Layer::eDeformCollector:
    case GR_Layer::eDeformInfluenceRegion: return true;
    default: return false;
    }
}

// Converts a displacement, not a point, from device to model units. Paste steps given in device
// units thus keep their size on screen whatever the zoom.
GR_Vector2d DeviceVector(CGraphicOps const& ops, double x, double y)
{
    GR_Vector2d out;
    ops.DeviceToModel(GR_Vector2d(x, y), out);
    return out;
}

// The test is made in device space because the view is a device rectangle. Points on the edges
// count as inside, and a NaN coordinate fails the comparisons and counts as outside.
bool Inside(CGraphicOps const& ops, GR_Point2d const& model, UT_Rect const& view)
{
    GR_Point2d device;
    ops.ModelToDevice(model, device);
    return view.left <= device.x && device.x <= view.right && view.top <= device.y && device.y <= view.bottom;
}
} // namespace

// ReadRecord compares the stored header with this exact text, so changing it makes records written
// with the old text be refused as another tool's.
UT_String DT_SelectToolClipboard::GetToolHeader()
{
    return UT_String("DT_SelectTool");
}

// Frees whatever is still held through raw pointers, including a record that was only partly read
// when an exception came. Code that hands a text or an element to another owner must take its
// pointer out of the vector or null it, or it is deleted twice.
DT_SelectToolClipboard::Record::~Record()
{
    DT_SelectionManipulator::ClearContainer(strokes);
    FreeColorTable(table);
    for (GR_TextLayer* text : texts)
        delete text;
    // Those not handed to a page.
    for (GR_PageElementObj* element : elements)
        delete element;
}

// Returns false for another tool's header, with the id and header already consumed from the store.
// Malformed content throws instead, and the parts read so far stay in the record for its
// destructor to free.
bool DT_SelectToolClipboard::ReadRecord(CPersistentStore& store, Record& out)
{
    UT_Id pasteId;
    UT_String header;
    store >> pasteId >> header;
    if (!(header == GetToolHeader()))
        return false;
    // The id and the drawing key are not used further here, but they must be read to bring the
    // store to the colour table.
    AS_DrawingKey source;
    source.Load(store);
    ReadColorTable(out.table, store);
    ReadDrawingSelectionFromStore(out.strokes, out.types, store);
    // Texts are read from file version 52 on and page elements from 59 on. In an older store
    // nothing may be read for them, since those bytes would belong to something else.
    if (store.GetFileVersion() > 51)
        ReadTextSelectionFromStore(out.texts, store);
    if (store.GetFileVersion() > 58)
        ReadPageElementSelectionFromStore(out.elements, store);
    return true;
}

// Consumes the strokes: each is deleted once written, and the map is left with its keys but empty
// containers. The stroke pointers must not be null.
void DT_SelectToolClipboard::SerializeDrawingSelectionToStore(StrokeMap& strokes, GR_VectorDrawingObj const* drawing,
                                                              CPersistentStore& store)
{
    unsigned long count = 0;
    // The count must equal the number of blocks written below, as the reader loops on it.
    // Positions with fewer than two indices have no top-level index to renumber, so they are left
    // out here and their strokes are merely deleted.
    for (auto const& entry : strokes)
        if (entry.first.Path().size() >= 2)
            ++count;
    store << count;
    bool first = true;
    unsigned previousTop = 0;
    unsigned number = 0;
    for (auto& [position, container] : strokes) {
        std::vector<unsigned> path = position.Path();
        if (path.size() < 2) {
            for (GR_StrokeData* data : container.strokes)
                delete data;
            container.strokes.clear();
            continue;
        }
        // Pasted top-level nodes keep their order and their sharing of a
        // group, not their places.
        if (!first && path[1] != previousTop)
            ++number;
        first = false;
        previousTop = path[1];
        // Entries with the same top-level index that follow each other get the same number: tops
        // 3, 3, 7 are written as 0, 0, 1.
        path[1] = number;
        store << static_cast<unsigned long>(path.size());
        for (unsigned index : path)
            store << std::uint32_t(index);
        // Looked up with the original position, since the path has been renumbered and no longer
        // points at the layer. Without a drawing or a layer there, the type falls back to
        // ordinary.
        GR_Layer const* layer = drawing ? drawing->GetLayerAt(position) : nullptr;
        store << std::int16_t(layer ? layer->GetLayerType() : GR_Layer::eOrdinary);
        store << static_cast<unsigned long>(container.strokes.size());
        for (GR_StrokeData*& data : container.strokes) {
            data->Store(store, true);
            delete data;
            // Nulling the slot keeps the map valid if a later Store throws: strokes already
            // written are not deleted again when the container is cleared.
            data = nullptr;
        }
        container.strokes.clear();
    }
}

// Reads all blocks into local maps and merges them into the caller's at the end, so an exception
// leaves both arguments unchanged.
void DT_SelectToolClipboard::ReadDrawingSelectionFromStore(StrokeMap& strokes, TypeMap& types, CPersistentStore& store)
{
    unsigned long count = 0;
    store >> count;
    // The count is held against the bytes left before the loop trusts it: 10 blocks need at least
    // 180 bytes. The constant is unsigned long long, so the product does not wrap where unsigned
    // long has 32 bits.
    store.CheckBytesLeft(count * kMinBlockBytes);
    StrokeMap read;
    TypeMap readTypes;
    try {
        for (unsigned long i = 0; i < count; ++i) {
            unsigned long length = 0;
            store >> length;
            if (length < 2 || length > kMaxPositionLength)
                ThrowMalformed(store);
            store.CheckBytesLeft(length * 4ull);
            UT_NodePosition position;
            for (unsigned long k = 0; k < length; ++k) {
                std::uint32_t index = 0;
                store >> index;
                position.Append(index);
            }
            std::int16_t type = 0;
            store >> type;
            if (!KnownLayerType(type))
                ThrowMalformed(store);
            readTypes[position] = GR_Layer::LayerType(type);
            unsigned long strokeCount = 0;
            store >> strokeCount;
            store.CheckBytesLeft(strokeCount);
            // Two blocks with the same position share one container: their strokes are joined, and
            // the type of the later block wins.
            auto& container = read[position];
            for (unsigned long k = 0; k < strokeCount; ++k) {
                auto data = std::make_unique<GR_StrokeData>();
                // Loaded with the same flag that the writer passes to Store; the two calls must
                // stay in step. The unique_ptr frees the stroke if Load throws.
                data->Load(store, true);
                container.strokes.push_back(data.release());
            }
        }
    } catch (...) {
        // The local map holds raw pointers, so its strokes must be freed by hand before the
        // exception goes on.
        DT_SelectionManipulator::ClearContainer(read);
        throw;
    }
    for (auto& [position, container] : read) {
        auto& into = strokes[position].strokes;
        into.insert(into.end(), container.strokes.begin(), container.strokes.end());
    }
    for (auto const& [position, type] : readTypes)
        types[position] = type;
}

// Adds one colour to the recovery table, once per id: an empty id, an id already in the table or
// missing palettes leave the table as it is.
void DT_SelectToolClipboard::BuildSingleColor(CM_ColorId_t const& id, CM_PaletteList const* palettes,
                                              AS_DopeSheetId const& scene, CM_ColorRecoveryTable& table)
{
    if (!palettes || id == CM_ColorId_t() || table.count(id))
        return;
    const CM_StylizedColor colour = palettes->GetColor(scene, id);
    // An id no palette defines answers the built-in "no colour": there is
    // nothing to recover, and a paste that re-created it under the id would
    // give that colour to every drawing using the id, the copied one too.
    if (!colour.colorObj || colour.colorObj->GetColorId() == CM_PaletteList::kNoColorId)
        return;
    table.emplace(id, CM_ColorRecoveryInfo(palettes->GetPaletteForColor(id),
                                           const_cast<CM_BaseColorObj*>(colour.colorObj), colour.styleId));
}

// Gathers the fill colours of both sides of each stroke, and the line style's own colour for line
// types 3 and 4 alone. Null strokes are skipped.
void DT_SelectToolClipboard::BuilSelectionColorMap(StrokeMap const& strokes, CM_PaletteList const* palettes,
                                                   AS_DopeSheetId const& scene, CM_ColorRecoveryTable& table)
{
    for (auto const& [position, container] : strokes)
        for (GR_StrokeData const* data : container.strokes) {
            if (!data)
                continue;
            if (data->GetSecondColor())
                BuildSingleColor(data->GetSecondColor()->GetColorID(), palettes, scene, table);
            if (data->GetFirstColor())
                BuildSingleColor(data->GetFirstColor()->GetColorID(), palettes, scene, table);
            const int type = data->GetLineStyle().GetLineType();
            if (type == 3 || type == 4)
                BuildSingleColor(data->GetLineStyle().GetColorID(), palettes, scene, table);
        }
}

void DT_SelectToolClipboard::WriteColorTable(CM_ColorRecoveryTable const& table, CPersistentStore& store)
{
    store << static_cast<unsigned long>(table.size());
    for (auto const& [id, info] : table)
        store << UT_Id(id) << info;
}

void DT_SelectToolClipboard::ReadColorTable(CM_ColorRecoveryTable& table, CPersistentStore& store)
{
    unsigned long count = 0;
    store >> count;
    store.CheckBytesLeft(count * kMinColorEntryBytes);
    for (unsigned long i = 0; i < count; ++i) {
        UT_Id id;
        store >> id;
        CM_ColorRecoveryInfo info;
        store >> info;
        // For a repeated id the first entry stays. The second one's colour was loaded but not
        // taken into the table, so it is deleted here.
        auto [at, added] = table.emplace(CM_ColorId_t(id), info);
        if (!added)
            delete info.m_color;
    }
}

void DT_SelectToolClipboard::FreeColorTable(CM_ColorRecoveryTable& table)
{
    for (auto& entry : table) {
        delete entry.second.m_color;
        // Cleared so that the entry holds no dangling pointer while the table is being emptied.
        entry.second.m_color = nullptr;
    }
    table.clear();
}

// Moves the strokes in place. A colour with a matrix is replaced by a moved copy, so that its
// placement follows the strokes; other colours stay shared as they are. The moved map gives
// strokes that shared such a colour one common copy, provided the caller passes the same map for
// the whole paste.
void DT_SelectToolClipboard::ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                                                  MovedColors& moved)
{
    auto movedColour = [&](UT_SharedPtr<GR_Color> const& colour) -> UT_SharedPtr<GR_Color> {
        if (!colour || !colour->IsMatrixInitialized())
            return colour;
        // The key is the bare address of the original. The entry also keeps a shared pointer to
        // that original, so its address cannot be freed and reused for another colour while the
        // map lives.
        auto [at, added] = moved.try_emplace(colour.get());
        if (added)
            at->second = {colour, GR_Color::CopyMovedVersion(colour.get(), GR_Matrix2x3::CreateTranslate(offset))};
        return at->second.second;
    };
    for (GR_StrokeData* data : strokes) {
        if (!data)
            continue;
        data->GetPath().Translate(offset);
        data->SetSecondColor(movedColour(data->GetSecondColor()));
        data->SetFirstColor(movedColour(data->GetFirstColor()));
    }
}

// Finds an offset that puts the reference point inside the view; the offset is the sum of the two
// parts in offsets. With one model unit per device unit, repeated pastes give (5,5), (10,10) and
// so on. If (50,50) falls outside, the first part becomes (15,0) and the second (5,5), giving
// (20,5). Returns true only if the last fallback leaves the offsets as they came in, so that there
// is nothing new to store.
bool DT_SelectToolClipboard::CalculateFinalPastePos(CGraphicOps& ops, GR_Point2d const& reference,
                                                    UT_Rect const& view, bool step, PasteOffsets& offsets,
                                                    GR_Vector2d& out)
{
    GR_Vector2d& a = offsets.first;
    GR_Vector2d& b = offsets.second;
    const GR_Vector2d a0 = a;
    const GR_Vector2d b0 = b;
    const GR_Vector2d diagonal = DeviceVector(ops, 5, 5);
    auto target = [&] { return GR_Point2d(reference.x + a.x + b.x, reference.y + a.y + b.y); };
    auto landed = [&] {
        out = GR_Vector2d(a.x + b.x, a.y + b.y);
        return false;
    };
    GR_Point2d t = reference;
    if (step) {
        b = GR_Vector2d(b.x + diagonal.x, b.y + diagonal.y);
        t = target();
    }
    if (Inside(ops, t, view))
        return landed();
    const GR_Vector2d column = DeviceVector(ops, 15, 0);
    a = GR_Vector2d(a.x + column.x, a.y + column.y);
    b = diagonal;
    if (Inside(ops, target(), view))
        return landed();
    // The new column is outside too, so the offset starts over near the original place, at twice
    // the diagonal: (10,10) in the same example.
    a = GR_Vector2d(0, 0);
    b = GR_Vector2d(b.x + diagonal.x, b.y + diagonal.y);
    if (Inside(ops, target(), view))
        return landed();
    // Last resort: the reference goes to the view's centre. For a reference at (100,100) and a
    // centre at (400,300) the offset is (300,200). The first part is restored and the second takes
    // the remainder, so their sum is still the offset returned.
    GR_Point2d centre;
    ops.DeviceToModel(GR_Point2d((view.left + view.right) / 2, (view.top + view.bottom) / 2), centre);
    out = GR_Vector2d(centre.x - reference.x, centre.y - reference.y);
    a = a0;
    b = GR_Vector2d(out.x - a0.x, out.y - a0.y);
    return !std::isnan(a0.x) && !std::isnan(a0.y) && b.x == b0.x && b.y == b0.y;
}

GR_Vector2d DT_SelectToolClipboard::OffsetForPastedObjects(DT_VectorToolContext& context, CGraphicOps& ops,
                                                           UT_Rect const& view, StrokeMap const& strokes)
{
    return OffsetForPastedObjects(context, ops, view, strokes, std::vector<GR_TextLayer const*>());
}

// The reference point is the centre of the box around all stroke points. The texts' frames count
// only if there are no stroke points, and with neither the origin is used.
GR_Vector2d DT_SelectToolClipboard::OffsetForPastedObjects(DT_VectorToolContext& context, CGraphicOps& ops,
                                                           UT_Rect const& view, StrokeMap const& strokes,
                                                           std::vector<GR_TextLayer const*> const& texts)
{
    const AS_DrawingKey key = context.GetCurrentDrawingId();
    PasteOffsets offsets{GR_Vector2d(0, 0), GR_Vector2d(0, 0)};
    // False means that the context has no offsets for this drawing yet. The paste then tries the
    // original place first, without a step, and zero offsets are recorded.
    const bool step = context.GetPasteInfo(key, offsets);
    if (!step)
        context.SetPasteOffsetMap(key, offsets);
    GR_Box2d box;
    bool any = false;
    for (auto const& [position, container] : strokes)
        for (GR_StrokeData const* data : container.strokes)
            for (std::size_t i = 0; data && i < data->GetPointCount(); ++i) {
                const GR_Point2d p = data->GetPoint(i);
                if (!any)
                    box = GR_Box2d(p, p);
                else
                    box.Add(GR_Box2d(p, p));
                any = true;
            }
    // Without strokes, the texts' placed frames.
    if (!any)
        for (GR_TextLayer const* text : texts)
            for (GR_Point2d const& p : text ? text->getTransfoBox() : std::array<GR_Point2d, 4>{}) {
                // A null text yields four default points from the loop's placeholder array;
                // leaving at the first one keeps them out of the box.
                if (!text)
                    break;
                if (!any)
                    box = GR_Box2d(p, p);
                else
                    box.Add(GR_Box2d(p, p));
                any = true;
            }
    const GR_Point2d reference = any ? box.GetCenter() : GR_Point2d(0, 0);
    GR_Vector2d offset(0, 0);
    if (!CalculateFinalPastePos(ops, reference, view, step, offsets, offset))
        context.SetPasteOffsetMap(key, offsets);
    return offset;
}

// Adds one layer per map entry above the drawing's existing nodes and appends the layers that
// survive to made. Entries without a usable position or strokes are skipped.
void DT_SelectToolClipboard::InsertPastedStrokes(StrokeMap& strokes, TypeMap const& types, GR_Vector2d const& offset,
                                                 GR_DrawingAccess& access, std::vector<GR_Layer*>& made)
{
    GR_VectorDrawingObj* drawing = access.GetCurrentDrawing();
    if (!drawing)
        return;
    UT_Node* root = drawing->GetRootnode();
    const unsigned top = root ? root->CountImmediateChildren() : 0;
    MovedColors moved;
    access.BeginOperations(1);
    bool first = true;
    unsigned previous = 0;
    // With 4 top-level nodes already there, stored tops 0, 0, 1 become 4, 4, 5.
    unsigned number = top;
    for (auto& [key, container] : strokes) {
        std::vector<unsigned> path = key.Path();
        if (path.size() < 2 || container.strokes.empty())
            continue;
        // Pasted nodes go above everything, keeping their order and groups.
        if (!first && path[1] != previous)
            ++number;
        first = false;
        previous = path[1];
        path[1] = number;
        UT_NodePosition at;
        at.Append(path[0]);
        at.Append(path[1]);
        bool usable = true;
        for (std::size_t k = 2; k < path.size() && usable; ++k) {
            // Walks down the path and creates groups that are not there yet. For path 0, 0, 2 in a
            // drawing with 4 top-level nodes, a group is made at 0, 4, and as it has no children,
            // index 2 is cut to 0.
            UT_Node* parent = drawing->GetNodeAt(at);
            if (!parent)
                parent = access.CreateGroupNodeAt(at);
            // A layer cannot hold children, so a path leading through one is dropped.
            if (!parent || dynamic_cast<GR_LayerNode*>(parent)) {
                usable = false;
                break;
            }
            // Deeper indices past the group's end append.
            at.Append(std::min(path[k], parent->CountImmediateChildren()));
        }
        if (!usable)
            continue;
        ApplyOffsetToObjects(offset, container.strokes, moved);
        auto type = types.find(key);
        GR_LayerNode* node =
            access.CreateLayerNodeAt(type != types.end() ? type->second : GR_Layer::eOrdinary, at);
        if (!node || !node->GetLayer())
            continue;
        access.Insert(container.strokes, node->GetLayer());
        made.push_back(node->GetLayer());
    }
    access.EndOperations(true);
    // Ending the operations erases a layer its strokes left empty (all of
    // them degenerate): only the layers still in the drawing are handed back.
    std::set<GR_Layer const*> kept;
    // Only addresses are compared, so a pointer in made to an erased layer is not dereferenced.
    // This must come after EndOperations, which decides what stays.
    for (GR_LayerNode const* layer = drawing->GetBottomLayerNode(); layer; layer = layer->GetNextLayerNode())
        kept.insert(layer->GetLayer());
    std::erase_if(made, [&kept](GR_Layer* layer) { return !kept.count(layer); });
}

// Null entries are left out of both the count and the data, so the two agree.
void DT_SelectToolClipboard::SerializeTextSelectionToStore(std::vector<GR_TextLayer const*> const& texts,
                                                           CPersistentStore& store)
{
    unsigned long count = 0;
    for (GR_TextLayer const* text : texts)
        count += text ? 1 : 0;
    store << count;
    for (GR_TextLayer const* text : texts)
        if (text)
            text->Store(store);
}

void DT_SelectToolClipboard::ReadTextSelectionFromStore(std::vector<GR_TextLayer*>& texts, CPersistentStore& store)
{
    unsigned long count = 0;
    store >> count;
    // A stored text layer takes more than 4 bytes.
    store.CheckBytesLeft(count * 4ull);
    std::vector<std::unique_ptr<GR_TextLayer>> read;
    for (unsigned long i = 0; i < count; ++i) {
        auto text = std::make_unique<GR_TextLayer>();
        text->Load(store);
        read.push_back(std::move(text));
    }
    // Ownership passes to the caller only once every text has loaded; before that an exception
    // frees them all.
    for (auto& text : read)
        texts.push_back(text.release());
}

// Texts have no strokes of their own in the selection, so the colours come from the drawing each
// text yields for the given ops, from both sides of every stroke in every layer.
void DT_SelectToolClipboard::BuilSelectionColorMap(std::vector<GR_TextLayer const*> const& texts, CGraphicOps* ops,
                                                   CM_PaletteList const* palettes, AS_DopeSheetId const& scene,
                                                   CM_ColorRecoveryTable& table)
{
    for (GR_TextLayer const* text : texts) {
        GR_VectorDrawingObj const* drawing = text ? text->getDrawing(ops) : nullptr;
        if (!drawing)
            continue;
        for (GR_LayerNode const* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            GR_Layer const* layer = node->GetLayer();
            if (!layer)
                continue;
            for (GR_VectorStroke* stroke : layer->GetStrokes()) {
                for (auto side : {GR_VectorStroke::eSide1, GR_VectorStroke::eSide0})
                    if (UT_SharedPtr<GR_Color> const& colour = stroke->GetColor(side))
                        BuildSingleColor(colour->GetColorID(), palettes, scene, table);
            }
        }
    }
}

void DT_SelectToolClipboard::SerializePageElementSelectionToStore(
    DT_DrawingSelection::PageElementContainer const& elements, CPersistentStore& store)
{
    store << static_cast<unsigned long>(elements.size());
    // Written in z order, which the reader keeps by appending in the order read.
    for (auto const& [order, element] : elements.InZOrder())
        store.StoreObject(element);
}

void DT_SelectToolClipboard::ReadPageElementSelectionFromStore(std::vector<GR_PageElementObj*>& elements,
                                                               CPersistentStore& store)
{
    unsigned long count = 0;
    store >> count;
    // A stored element takes more than 4 bytes.
    store.CheckBytesLeft(count * 4ull);
    std::vector<std::unique_ptr<GR_PageElementObj>> read;
    for (unsigned long i = 0; i < count; ++i) {
        // Owns the loaded object for this pass only. An object that is not a page element is
        // dropped without an error, so fewer elements than the stored count may come back; for the
        // others the duplicate is kept and the loaded original is freed.
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* loaded = dynamic_cast<GR_PageElementObj*>(object.get());
        if (!loaded)
            continue;
        // Every pasted element gets an id of its own.
        read.emplace_back(loaded->Duplicate());
    }
    for (auto& element : read)
        elements.push_back(element.release());
}
