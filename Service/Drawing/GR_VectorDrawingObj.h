#pragma once

// GR_VectorDrawingObj: one vector drawing, the content of one cell of a
// vector level. It owns two trees of nodes: the layer tree, whose leaves are
// layer nodes each owning a GR_Layer, and the text tree, whose leaves are
// text nodes each owning a GR_TextLayer. Leaf order is drawing order: the
// first leaf is the bottom layer, the last the top. It also owns the path of
// every stroke through a registry in which strokes of equal geometry (after
// snapping to 1/1024) share one path. Tools change a drawing only through
// the drawing access; renderers and exporters read it.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Node.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <set>
#include <vector>

class CM_ColorId_t;

// A leaf of the layer tree; owns its layer.
class GR_LayerNode : public UT_Node
{
public:
    explicit GR_LayerNode(GR_Layer* layer);
    ~GR_LayerNode() override;

    GR_Layer* GetLayer() const { return m_layer; }
    // Deletes the current layer unless it is the new one.
    void SetLayer(GR_Layer* layer);
    // The next (previous) leaf that is a layer node, skipping other leaves.
    GR_LayerNode* GetNextLayerNode();
    GR_LayerNode const* GetNextLayerNode() const;
    GR_LayerNode* GetPreviousLayerNode();

private:
    GR_Layer* m_layer = nullptr;
};

// A leaf of the text tree; owns its text layer.
class GR_TextNode : public UT_Node
{
public:
    explicit GR_TextNode(GR_TextLayer* textLayer);
    ~GR_TextNode() override;

    GR_TextLayer* GetTextLayer() const { return m_textLayer; }
    void SetTextLayer(GR_TextLayer* textLayer);
    GR_TextNode* GetNextTextNode();
    GR_TextNode const* GetNextTextNode() const;
    GR_TextNode* GetPreviousTextNode();

private:
    GR_TextLayer* m_textLayer = nullptr;
};

class GR_VectorDrawingObj : public GR_DrawingObj
{
public:
    static constexpr unsigned short kTypeId = 202;

    // Why the drawing access must self-merge the drawing before use.
    enum MergeFlag : std::uint8_t { eNoMerge = 0, eOldStoredForm = 1, eImportedFile = 2 };

    GR_VectorDrawingObj();
    ~GR_VectorDrawingObj() override;

    bool HasPivot() const { return m_hasPivot; }
    GR_Point2d const& GetPivot() const { return m_pivot; }
    void SetPivot(bool hasPivot, GR_Point2d const& pivot)
    {
        m_hasPivot = hasPivot;
        m_pivot = pivot;
    }
    std::uint8_t GetMergeFlag() const { return m_mergeFlag; }
    void SetMergeFlag(std::uint8_t flag) { m_mergeFlag = flag; }

    // The stored form (type 202). A failed load leaves the drawing empty.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;
    void StoreGraph(CPersistentStore& store) const;
    void LoadGraph(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused);
    void StoreNode(CPersistentStore& store, UT_Node const& node) const;
    UT_Node* LoadNode(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused);
    // While a load runs: the paths read so far by their register index, so
    // that a later stroke may name only a path of this drawing.
    void NoteLoadedPath(unsigned index, GR_SharedPath* entry);
    GR_SharedPath* LoadedPath(unsigned index) const;

    // Trees (null or 0 while a tree is absent).
    UT_Node* GetRootnode() const { return m_layerRoot; }
    UT_Node const* GetConstRootnode() const { return m_layerRoot; }
    UT_Node* GetTextRootnode() const { return m_textRoot; }
    GR_LayerNode* GetBottomLayerNode();
    GR_LayerNode const* GetBottomLayerNode() const;
    GR_LayerNode* GetTopLayerNode();
    GR_Layer* GetBottomLayer();
    GR_Layer* GetTopLayer();
    GR_TextNode* GetBottomTextNode();
    GR_TextNode const* GetBottomTextNode() const;
    GR_TextNode* GetTopTextNode();
    unsigned GetLayerCount() const;
    unsigned GetTextLayerCount() const;
    // Counted from the bottom, from 0; null past the end.
    GR_Layer* GetLayerAt(unsigned index);
    GR_TextLayer* GetTextLayerAt(unsigned index);
    UT_Node* GetNodeAt(UT_NodePosition const& position);
    UT_Node const* GetNodeAt(UT_NodePosition const& position) const;
    UT_Node* GetTextNodeAt(UT_NodePosition const& position);
    GR_Layer* GetLayerAt(UT_NodePosition const& position);
    GR_Layer const* GetLayerAt(UT_NodePosition const& position) const;
    // Takes ownership of the (detached) node when it returns true. [0, 0]
    // creates the root when absent; any other position needs the root and
    // the nodes the position names. An empty position, a missing root or a
    // missing predecessor returns false and leaves the node with the caller.
    bool InsertNodeAt(UT_NodePosition const& position, UT_Node& node);
    bool InsertTextNodeAt(UT_NodePosition const& position, UT_Node& node);
    // Deletes a node of either tree (with its subtree) and a root left
    // without children; false for null and for a node of neither tree.
    bool Erase(UT_Node* node);

    // Path registry, used by the strokes.
    // Registers a new stroke with the data's path snapped to 1/1024.
    void Insert(GR_VectorStroke* stroke, GR_StrokeData const& data);
    // The same, taking the data's path.
    void Insert(GR_VectorStroke* stroke, GR_StrokeData&& data);
    // Registers a new stroke sharing the source's geometry.
    void Copy(GR_VectorStroke* stroke, GR_VectorStroke const* source);
    // Re-registers here a stroke registered in another drawing; the caller
    // sets the stroke's target layer afterwards.
    void Move(GR_VectorStroke* stroke);
    void Erase(GR_VectorStroke* stroke);
    // The stroke leaves the registry with its path: moved out when no other
    // stroke shares it, a copy otherwise.
    GR_BezierPath2d TakePath(GR_VectorStroke* stroke);
    void DeleteSharedBezierPaths();
    std::size_t GetSharedPathCount() const { return m_registry.size(); }
    // Whether a stroke of the drawing has exactly this geometry.
    bool HasSharedPath(GR_BezierPath2d const& path) const;
    // While a log is given, every stroke joining the registry adds its
    // geometry to it: the geometries a batch of edits went through.
    void SetPathLog(std::vector<GR_BezierPath2d>* log) { m_pathLog = log; }
    // Calls f(path, strokes) for every registered geometry, in geometry order.
    template <class F>
    void ForEachSharedPath(F f) const
    {
        for (GR_SharedPath const* entry : m_registry)
            f(entry->m_path, entry->m_strokes);
    }
    // A copy with every point snapped to the 1/1024 grid, straightened and
    // in its most compact form.
    static GR_BezierPath2d SnappedPath(GR_BezierPath2d const& path);
    // The same, made in the given path's storage.
    static GR_BezierPath2d SnappedPath(GR_BezierPath2d&& path);

    // Whole-drawing queries.
    GR_Box2d GetBox() const;
    GR_Box2d GetWorldBBox() const override { return GetBox(); }
    // Always empty.
    GR_Box2d GetDeviceBBox(CGraphicOps&) const override { return GR_Box2d(); }
    bool IsIntersecting(const GR_BezierPath2d& path) const override;
    void GetSnapData(GR_SnapData&) const override {}
    // The painted region under the point, top layer first; unpainted
    // regions are looked through.
    GR_Contour* FindContainingContour(GR_Point2d const& point) const;
    bool IsColorUsed(CM_ColorId_t const& id) const;
    bool IsColorCoherent() const;
    // New stroke data for every stroke, bottom layer first; the caller owns them.
    void GetAllDataStrokes(std::vector<GR_StrokeData*>& out) const;

private:
    using EntryLess = GR_SharedPathLess;
    using Registry = GR_SharedPathRegistry;
    // Files the new entry at its place (found by lower_bound).
    void Add(Registry::iterator place, GR_SharedPath* entry);
    // Takes a stroke-less entry out of this registry, if it is there.
    void Unregister(GR_SharedPath* entry);

    // The entry of that geometry, added (with a copy of the path) when absent.
    GR_SharedPath* FindOrAdd(GR_BezierPath2d const& path);
    // The stroke joins the entry of that snapped geometry, made from the path when absent.
    void Register(GR_VectorStroke* stroke, GR_BezierPath2d&& path);
    void Join(GR_VectorStroke* stroke, GR_SharedPath* entry);
    void Leave(GR_VectorStroke* stroke);
    static bool InsertInTree(UT_Node*& root, UT_NodePosition const& position, UT_Node& node);
    template <class F>
    void ForEachLayer(F f) const;

    struct LoadState;
    UT_Node* LoadNodeAt(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused, int depth);
    // Deletes both trees and the path registry.
    void DeleteContents();

    bool m_hasPivot = false;
    GR_Point2d m_pivot;
    UT_Node* m_layerRoot = nullptr;
    UT_Node* m_textRoot = nullptr;
    Registry m_registry;
    std::uint8_t m_mergeFlag = eNoMerge;
    LoadState* m_loading = nullptr;
    std::vector<GR_BezierPath2d>* m_pathLog = nullptr;
};
