// The stored form of vector drawings (type 202): the drawing record, its
// node graph, layers and strokes, the font table of its text layers and the
// colour-recovery map.

#include "Service/Drawing/GR_VectorDrawingObj.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_ColorCommands.h"
#include "Service/Color/CM_ColorRecoveryInfo.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_DrawingContext.h"
#include "Service/Drawing/GR_DrawingSelfMerge.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

// File versions from which a part of the record exists. Store and Load test the same constants, so
// changing a condition on one side puts the other out of step. Version 60, for example, has the
// node graph, text tree and full recovery records, but no layer tag, font table, magic number or
// pivot.
constexpr int kVersionNodeGraph = 32;
constexpr int kVersionTextTree = 52;
constexpr int kVersionRecoveryMap = 54;
constexpr int kVersionLayerTag = 64;
constexpr int kVersionFontTable = 72;
constexpr int kVersionMagic = 76;
constexpr int kVersionPivot = 10005;
constexpr std::int32_t kMagic = 1234567;

// Deeper graphs are refused rather than read by ever deeper recursion.
constexpr int kMaxNodeDepth = 256;
// Lower bounds of the records counts are checked against.
constexpr std::uint64_t kMinNodeBytes = 8;
constexpr std::uint64_t kMinLayerBytes = 8;
constexpr std::uint64_t kMinStrokeBytes = 16;
constexpr std::uint64_t kMinFontEntryBytes = 8;
constexpr std::uint64_t kMinColorEntryBytes = 10;

[[noreturn]] void ThrowUnexpected(CPersistentStore const& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

// The count is widened to 64 bits so that one check serves signed and unsigned counts: an int32 of
// -1 stays negative and is refused, while a uint32 of 4294967295 times 8 gives 34359738360 without
// overflow. Callers run it before the loop that reads the records.
void CheckCount(CPersistentStore& store, std::int64_t count, std::uint64_t minBytes)
{
    if (count < 0)
        ThrowUnexpected(store);
    store.CheckBytesLeft(std::uint64_t(count) * minBytes);
}

// The count of a colour map: nothing follows a count of 0 or below.
std::int32_t ReadColorCount(CPersistentStore& store)
{
    std::int32_t count = 0;
    store >> count;
    if (count > 0)
        CheckCount(store, count, kMinColorEntryBytes);
    return count;
}

// The older map stores a colour object without its style, so the style comes from the object
// itself. A null or a colour of another class gives a default CM_StyleId.
CM_StyleId StyleOf(CM_BaseColorObj const* colour)
{
    if (auto const* plain = dynamic_cast<CM_Color const*>(colour))
        return plain->GetLegacyStyle();
    if (auto const* texture = dynamic_cast<CM_Texture const*>(colour))
        return texture->GetLegacyStyle();
    return CM_StyleId();
}

// For the table Load fills, whose colours were read from the stream and belong to it. The table
// Store collects points at colours of the palettes and must not come here.
void FreeColours(CM_ColorRecoveryTable& table)
{
    for (auto& entry : table)
        delete std::exchange(entry.second.m_color, nullptr);
    table.clear();
}

// Builds the recovery map of a drawing as it is stored: the first record of
// an id wins.
class RecoveryCollector
{
public:
    RecoveryCollector(CM_PaletteList& palettes, AS_DopeSheetId scene, CM_ColorRecoveryTable& table)
        : m_palettes(palettes)
        , m_scene(scene)
        , m_table(table)
    {}

    // Ids without a colour in the palettes are left out. A corrected colour can also bring in its
    // original; that nested call passes false, so the recursion ends after one step.
    void Add(CM_ColorId_t const& id, bool withOriginal)
    {
        if (m_table.count(id))
            return;
        const CM_StylizedColor colour = m_palettes.GetColor(m_scene, id);
        if (!colour.colorObj)
            return;
        m_table.emplace(id, CM_ColorRecoveryInfo(m_palettes.GetPaletteForColor(id),
                                                 const_cast<CM_BaseColorObj*>(colour.colorObj), colour.styleId));
        if (withOriginal && colour.colorObj->IsCorrection()) {
            bool fromScene = false;
            CM_StyleId style;
            if (CM_Color* original =
                    static_cast<CM_CorrectedColor const*>(colour.colorObj)->GetOriginalColor(fromScene, style))
                Add(original->GetColorId(), false);
        }
    }

    void AddLayers(GR_VectorDrawingObj const& drawing, bool withOriginals)
    {
        for (GR_LayerNode const* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            GR_Layer const* layer = node->GetLayer();
            if (!layer)
                continue;
            // Contours come from the topology, so it is brought up to date before they are walked
            // for their fill colours.
            layer->UpdateTopology();
            for (GR_Contour* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
                if (const UT_SharedPtr<GR_Color> inside = c->GetInsideColor())
                    Add(inside->GetColorID(), withOriginals);
            for (GR_VectorStroke const* stroke : layer->GetStrokes()) {
                const int type = stroke->GetLineStyle().GetLineType();
                if (type >= 2 && type <= 4)
                    Add(stroke->GetLineStyle().GetColorID(), false);
            }
        }
    }

private:
    CM_PaletteList& m_palettes;
    AS_DopeSheetId m_scene;
    CM_ColorRecoveryTable& m_table;
};

} // namespace

// What a running load owns until it is linked into the drawing, so that a
// failed load frees everything, refused strokes before the layers they name.
struct GR_VectorDrawingObj::LoadState
{
    // From the register index in the stream to the entry holding the path. The entries are
    // borrowed: the failure code does not delete them.
    std::map<unsigned, GR_SharedPath*> paths;
    std::vector<GR_Layer*> layers;
    // Used as a stack: a node's parent lies below it, and the node leaves once the parent or the
    // drawing has taken it.
    std::vector<UT_Node*> nodes;
};

void GR_VectorDrawingObj::NoteLoadedPath(unsigned index, GR_SharedPath* entry)
{
    if (m_loading)
        m_loading->paths[index] = entry;
}

GR_SharedPath* GR_VectorDrawingObj::LoadedPath(unsigned index) const
{
    if (!m_loading)
        return nullptr;
    auto it = m_loading->paths.find(index);
    return it == m_loading->paths.end() ? nullptr : it->second;
}

// Writing.

void GR_VectorDrawingObj::Store(CPersistentStore& store) const
{
    // The table is completed before the first write because its size precedes its entries. Without
    // palettes it stays empty, yet a count of 0 is still written, which the reader expects.
    const int version = store.GetFileVersion();
    CM_ColorRecoveryTable table;
    if (CM_PaletteList* palettes = store.GetPalettes()) {
        RecoveryCollector collect(*palettes, store.GetDopeSheetId(), table);
        collect.AddLayers(*this, true);
        for (GR_TextNode const* node = GetBottomTextNode(); node; node = node->GetNextTextNode())
            if (GR_TextLayer const* text = node->GetTextLayer())
                if (GR_VectorDrawingObj const* glyphs = text->getDrawing(nullptr))
                    collect.AddLayers(*glyphs, false);
    }
    if (version >= kVersionPivot)
        store << m_hasPivot << m_pivot.x << m_pivot.y;
    if (version >= kVersionMagic)
        store << kMagic;
    if (version >= kVersionNodeGraph) {
        store << m_mergeFlag;
        StoreGraph(store);
    } else {
        // Versions before the node graph hold a flat list of layers from bottom to top. Nodes
        // without a layer are left out first, so that the count equals the number of layers
        // written.
        std::vector<GR_Layer const*> layers;
        for (GR_LayerNode const* node = GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (node->GetLayer())
                layers.push_back(node->GetLayer());
        store << std::int32_t(layers.size());
        for (GR_Layer const* layer : layers)
            layer->Store(store);
    }
    if (version >= kVersionRecoveryMap) {
        store << std::uint32_t(table.size());
        for (auto const& entry : table)
            store << static_cast<UT_Id const&>(entry.first) << entry.second;
    } else {
        store << std::int32_t(table.size());
        for (auto const& entry : table) {
            store << static_cast<UT_Id const&>(entry.first);
            store.StoreObject(entry.second.m_color);
        }
    }
}

// The layer tree comes first, then the text tree, each behind a flag that tells whether a root
// follows. LoadGraph reads in this order, with the font table between the text flag and the text
// nodes.
void GR_VectorDrawingObj::StoreGraph(CPersistentStore& store) const
{
    store << (m_layerRoot != nullptr);
    if (m_layerRoot)
        StoreNode(store, *m_layerRoot);
    if (store.GetFileVersion() < kVersionTextTree)
        return;
    store << (m_textRoot != nullptr);
    if (!m_textRoot)
        return;
    // Fonts are written with their names so that a reader can map the ids to its own. The set
    // lists a font once however many layers use it, and a font whose name is not found keeps its
    // entry, so the count stays true.
    if (store.GetFileVersion() >= kVersionFontTable) {
        std::set<unsigned> used;
        for (GR_TextNode const* node = GetBottomTextNode(); node; node = node->GetNextTextNode())
            if (GR_TextLayer const* text = node->GetTextLayer())
                text->getUsedFonts(used);
        GR_FontManagerIntrf& fonts = GR_FontManagerIntrf::Get();
        store << std::uint32_t(used.size());
        for (unsigned id : used) {
            UT_String name;
            if (fonts.getFontName(id, name) != GR_FontManagerIntrf::kOk)
                name.clear();
            store << std::uint32_t(id) << name;
        }
    }
    StoreNode(store, *m_textRoot);
}

// Writes a subtree in pre-order: kind, content, child count, then the children in sibling order. A
// plain root over two layer nodes without layers gives 1, 2, then twice 2, false, 0. The kind
// numbers must match the cases of LoadNodeAt.
void GR_VectorDrawingObj::StoreNode(CPersistentStore& store, UT_Node const& node) const
{
    if (auto const* textNode = dynamic_cast<GR_TextNode const*>(&node)) {
        store << std::int32_t(3);
        GR_TextLayer* text = textNode->GetTextLayer();
        store << (text != nullptr);
        if (text) {
            text->cleanUp();
            text->Store(store);
        }
    } else if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(&node)) {
        store << std::int32_t(2);
        GR_Layer const* layer = layerNode->GetLayer();
        store << (layer != nullptr);
        if (layer)
            layer->Store(store);
    } else {
        store << std::int32_t(1);
    }
    store << std::uint32_t(node.CountImmediateChildren());
    for (UT_Node const* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        StoreNode(store, *child);
}

// The type field is two bytes from the node graph version on and a four-byte zero before it.
// m_strokeCount must equal the length of m_strokes, or Load would take what follows for strokes or
// stop short.
void GR_Layer::Store(CPersistentStore& store) const
{
    if (store.GetFileVersion() >= kVersionNodeGraph)
        store << std::int16_t(m_type);
    else
        store << std::uint32_t(0);
    store << std::int32_t(m_strokeCount);
    for (GR_VectorStroke const* stroke : m_strokes)
        stroke->Store(store);
    if (store.GetFileVersion() >= kVersionLayerTag)
        store << m_tag;
}

void GR_VectorStroke::Store(CPersistentStore& store) const
{
    GR_StrokeData data;
    CopyAttributes(data);
    data.Store(store, false);
    if (store.GetFileVersion() < kVersionNodeGraph) {
        store << GetPath();
        return;
    }
    DB_RegisterObjList& registered = store.RegisteredObjects();
    // The key is the address of the shared path, so strokes on one registry entry meet under one
    // key. If two strokes share a path, the first writes false and the path, the second true and
    // the index.
    void* key = const_cast<GR_BezierPath2d*>(&GetPath());
    unsigned index = 0;
    if (registered.GetRegisteredIdStore(key, index)) {
        store << true << index;
        return;
    }
    store << false << GetPath();
    // Registering comes after the attributes and the path, the same point at which the stroke's
    // Load registers, so that both sides number paths alike.
    registered.RegisterStore(key);
}

// Reading.

void GR_VectorDrawingObj::Load(CPersistentStore& store)
{
    // The old contents are dropped before reading, so a failure leaves an empty drawing, not the
    // old one. Until the end, what is read hangs on refused, table, state or the drawing itself,
    // where the handler can find and free it before the exception goes on to the caller.
    const int version = store.GetFileVersion();
    store.comicSource = GR_CurrentProjectIntrf::IsSiblingProject();
    UpdateModificationFlags();
    DeleteContents();
    m_mergeFlag = eNoMerge;

    // Strokes their layer did not take. They stay alive until the drawing is read, because a later
    // stroke may name the path of one by index.
    std::vector<GR_VectorStroke*> refused;
    CM_ColorRecoveryTable table;
    LoadState state;
    m_loading = &state;
    try {
        m_hasPivot = false;
        m_pivot = GR_Point2d(0, 0);
        if (version >= kVersionPivot)
            store >> m_hasPivot >> m_pivot.x >> m_pivot.y;
        if (version >= kVersionMagic) {
            std::int32_t magic = 0;
            store >> magic;
        }
        if (version < kVersionNodeGraph) {
            std::int32_t count = 0;
            store >> count;
            CheckCount(store, count, kMinLayerBytes);
            for (std::int32_t i = 0; i < count; ++i) {
                state.layers.push_back(new GR_Layer(this));
                state.layers.back()->Load(store, refused);
            }
            // Taking layers from the back and inserting each at the front keeps the stored order:
            // of A, B and C, C goes in first and A last. The node is made while the layer is still
            // listed, so a failed allocation does not lose it.
            while (!state.layers.empty()) {
                auto* node = new GR_LayerNode(state.layers.back());
                state.layers.pop_back();
                UT_NodePosition at;
                at.Append(0);
                at.Append(0);
                InsertNodeAt(at, *node);
            }
            m_mergeFlag = eOldStoredForm;
        } else {
            store >> m_mergeFlag;
            LoadGraph(store, refused);
        }
        if (version >= kVersionRecoveryMap) {
            const std::int32_t count = ReadColorCount(store);
            for (std::int32_t i = 0; i < count; ++i) {
                UT_Id id;
                store >> id;
                CM_ColorRecoveryInfo info;
                store >> info;
                // A repeated id replaces the earlier entry, whose colour is deleted first. The new
                // colour belongs to the table from here on.
                CM_ColorRecoveryInfo& slot = table[CM_ColorId_t(id)];
                delete slot.m_color;
                slot = info;
            }
        } else {
            const std::int32_t count = ReadColorCount(store);
            for (std::int32_t i = 0; i < count; ++i) {
                UT_Id id;
                store >> id;
                // An object that is not a colour is destroyed with this pointer and its id is
                // dropped, but it has to be read to reach the next entry.
                std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
                auto* colour = dynamic_cast<CM_BaseColorObj*>(object.get());
                if (!colour)
                    continue;
                object.release();
                CM_ColorRecoveryInfo& slot = table[CM_ColorId_t(id)];
                delete slot.m_color;
                slot = CM_ColorRecoveryInfo(UT_String(), false, colour, StyleOf(colour), UT_String());
            }
        }
    } catch (...) {
        // Cleared first, since it points at a local. Strokes then go before nodes and layers: a
        // stroke's destructor reaches the drawing through its target layer to leave the path
        // registry.
        m_loading = nullptr;
        for (GR_VectorStroke* stroke : refused)
            delete stroke;
        for (UT_Node* node : state.nodes)
            delete node;
        for (GR_Layer* layer : state.layers)
            delete layer;
        DeleteContents();
        m_mergeFlag = eNoMerge;
        m_hasPivot = false;
        m_pivot = GR_Point2d(0, 0);
        FreeColours(table);
        throw;
    }
    m_loading = nullptr;

    CM_PaletteList* palettes = store.GetPalettes();
    if (palettes)
        CM_PaletteListCmd::RecoverPalette(palettes, table, store.GetDopeSheetId());
    FreeColours(table);
    for (GR_VectorStroke* stroke : refused)
        delete stroke;

    // Comes last, once the graph is complete and the colours have gone to the palettes. A drawing
    // with coherent colours, or one loaded without palettes, is left as read.
    if (m_mergeFlag != eNoMerge && palettes && !IsColorCoherent()) {
        CGraphicOps ops;
        ops.AttachPalettes(palettes, store.GetDopeSheetId());
        GR_DrawingSelfMerge::Run(*this, ops);
    }
}

void GR_VectorDrawingObj::LoadGraph(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused)
{
    DeleteContents();
    bool hasLayers = false;
    store >> hasLayers;
    if (hasLayers) {
        m_layerRoot = LoadNode(store, refused);
        // m_layerRoot holds the tree now. Left on the list, it would be deleted twice if a later
        // read failed: once from the list and once by DeleteContents.
        if (m_loading)
            m_loading->nodes.pop_back();
    }
    if (store.GetFileVersion() < kVersionTextTree)
        return;
    bool hasText = false;
    store >> hasText;
    if (!hasText)
        return;
    const bool withTable = store.GetFileVersion() >= kVersionFontTable;
    std::map<unsigned, unsigned> conversion;
    if (withTable) {
        std::uint32_t count = 0;
        store >> count;
        CheckCount(store, count, kMinFontEntryBytes);
        std::map<unsigned, UT_String> names;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t id = 0;
            UT_String name;
            store >> id >> name;
            names[id] = name;
        }
        GR_FontManagerIntrf& fonts = GR_FontManagerIntrf::Get();
        std::vector<std::pair<UT_String, unsigned>> available;
        fonts.getAvailableFonts(available);
        // Translates the file's font ids by name: if the file calls a font 7 and this system knows
        // the name as 3, conversion[7] becomes 3. A name that is not found goes to the default
        // font, so each id in the table gets an entry.
        for (auto const& entry : names) {
            unsigned id = 0;
            if (fonts.getDicoIndex(entry.second, id, false) != GR_FontManagerIntrf::kOk)
                id = fonts.getDefaultFontId();
            conversion[entry.first] = id;
        }
    }
    m_textRoot = LoadNode(store, refused);
    if (m_loading)
        m_loading->nodes.pop_back();
    // The text layers hold the file's font ids until this swap, so it has to follow the reading of
    // the text tree.
    if (withTable) {
        std::map<unsigned, unsigned> missing;
        for (GR_TextNode* node = GetBottomTextNode(); node; node = node->GetNextTextNode())
            if (GR_TextLayer* text = node->GetTextLayer())
                text->swapFonts(conversion, &missing);
    }
}

// Joins the running load, if there is one, so that paths read in earlier nodes can be found. After
// a success the refused strokes are the caller's to delete.
UT_Node* GR_VectorDrawingObj::LoadNode(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused)
{
    if (m_loading)
        return LoadNodeAt(store, refused, 0);
    // A node read on its own, as an undo step keeps one, names the paths its
    // strokes share by the register of its own stream: it needs a load state
    // of its own to find them again, and to free what it read on a failure.
    LoadState state;
    m_loading = &state;
    try {
        // The node is still on state.nodes, but that list holds plain pointers, so dropping it
        // leaves the node to the caller.
        UT_Node* node = LoadNodeAt(store, refused, 0);
        m_loading = nullptr;
        return node;
    } catch (...) {
        m_loading = nullptr;
        for (GR_VectorStroke* stroke : refused)
            delete stroke;
        // The vector is the caller's: emptied, it cannot lead to a second delete.
        refused.clear();
        for (UT_Node* node : state.nodes)
            delete node;
        for (GR_Layer* layer : state.layers)
            delete layer;
        throw;
    }
}

// The new node stays on the load state's list until its parent takes it.
UT_Node* GR_VectorDrawingObj::LoadNodeAt(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused, int depth)
{
    // The root has depth 0, so 256 passes and 257 is refused.
    if (depth > kMaxNodeDepth)
        ThrowUnexpected(store);
    std::uint32_t kind = 0;
    store >> kind;
    UT_Node* node = nullptr;
    switch (kind) {
    case 1: node = new UT_Node; break;
    case 2: {
        bool has = false;
        store >> has;
        GR_Layer* layer = nullptr;
        if (has) {
            layer = new GR_Layer(this);
            // Listed while its strokes are read, so that a failure frees it, and taken off before
            // the node receives it.
            if (m_loading)
                m_loading->layers.push_back(layer);
            layer->Load(store, refused);
            if (m_loading)
                m_loading->layers.pop_back();
        }
        node = new GR_LayerNode(layer);
        break;
    }
    case 3: {
        bool has = false;
        store >> has;
        std::unique_ptr<GR_TextLayer> text;
        if (has) {
            text = std::make_unique<GR_TextLayer>();
            text->Load(store);
        }
        node = new GR_TextNode(text.release());
        break;
    }
    default:
        // Its children cannot be found: the rest of the stream would be
        // read out of step.
        ThrowUnexpected(store);
    }
    // For a root with children a and b the list holds in turn: root; root, a; root; root, b; root.
    // A child is appended before it is popped, so a failure between two children finds it held by
    // its parent.
    if (m_loading)
        m_loading->nodes.push_back(node);
    std::uint32_t count = 0;
    store >> count;
    CheckCount(store, count, kMinNodeBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        UT_Node* child = LoadNodeAt(store, refused, depth + 1);
        node->AppendChild(*child);
        if (m_loading)
            m_loading->nodes.pop_back();
    }
    return node;
}

void GR_Layer::Load(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused)
{
    if (store.GetFileVersion() >= kVersionNodeGraph) {
        std::int16_t type = 0;
        store >> type;
        m_type = LayerType(type);
    } else {
        std::uint32_t ignored = 0;
        store >> ignored;
        m_type = eOrdinary;
    }
    std::int32_t count = 0;
    store >> count;
    CheckCount(store, count, kMinStrokeBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        GR_VectorStroke* stroke = GR_VectorStroke::Load(store, this);
        // A false result leaves the stroke outside the layer and so without an owner; the refused
        // list takes it.
        if (!Insert(stroke))
            refused.push_back(stroke);
    }
    m_tag = 0;
    if (store.GetFileVersion() >= kVersionLayerTag)
        store >> m_tag;
}

GR_VectorStroke* GR_VectorStroke::Load(CPersistentStore& store, GR_Layer* layer)
{
    GR_StrokeData data;
    data.Load(store, false);
    GR_VectorDrawingObj* drawing = layer ? layer->GetDrawing() : nullptr;
    bool registerPath = false;
    if (store.GetFileVersion() >= kVersionNodeGraph) {
        bool shared = false;
        store >> shared;
        if (shared) {
            unsigned index = 0;
            store >> index;
            // Only a path read earlier in this drawing: the register also
            // numbers colours, and other drawings' paths may be gone.
            GR_SharedPath* entry = drawing ? drawing->LoadedPath(index) : nullptr;
            if (!entry || store.RegisteredObjects().GetRegisteredObj(index) != &entry->m_path)
                ThrowUnexpected(store);
            // A copy is enough: on construction the registry finds the equal path, and the stroke
            // shares that entry.
            data.GetPath() = entry->m_path;
        } else {
            store >> data.GetPath();
            registerPath = true;
        }
    } else {
        store >> data.GetPath();
    }
    // The read path becomes the stroke's: no copy of it is made.
    auto* stroke = new GR_VectorStroke(std::move(data), layer);
    // Done after construction, because the stroke may have ended up on an existing entry of equal
    // geometry, and later indexes must lead to that one. RegisterLoad runs even without a drawing,
    // which keeps the numbering in step with the writer.
    if (registerPath) {
        GR_SharedPath* entry = stroke->GetSharedPath();
        const unsigned index = store.RegisteredObjects().RegisterLoad(&entry->m_path);
        if (drawing)
            drawing->NoteLoadedPath(index, entry);
    }
    return stroke;
}
