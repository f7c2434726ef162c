#pragma once

// GR_DrawingAccess: the one road by which tools, importers and the geometry
// change the strokes of a vector drawing. It edits one current drawing in
// batches: BeginOperations, queued stroke and node operations, then
// EndOperations, which executes them, splits strokes at every new crossing
// (found through the geometric hash table), resolves region colours, removes
// redundant strokes, rebuilds the touched layers' topology, erases layers
// left empty, stamps the drawing and tells the listeners. Every layer is
// then a planar map: strokes meet only at their ends.
//
// GUI thread only. Long batches poll the progress logger's cancellation; a
// cancelled batch stops where it is and skips its closing steps; the new
// strokes it had queued and no layer holds yet are deleted.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Node.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <utility>
#include <vector>

class GR_BezierPath2d;
class GR_Color;
class GR_DrawingObj;
class GR_GeometricHashTable;
class GR_StrokeData;

class GR_DrawingAccess
{
public:
    // Colour resolution of a batch's close: 1 and 3 topological (3 takes the
    // most counted colour of the top layer), 4 and 5 heuristic, others none.
    using FillType = int;
    enum : int { eNoResolution = 2 };

    // What a batch will do with a stroke; stored as an integer.
    enum Operation : int { eNone = 0, eInsert = 1, eMove = 2, eErase = 3, eDiscard = 4 };

    // A cut of a path: the stroke is the first of the registry entry whose
    // path is cut; the parameter is a segment index plus a fraction.
    struct Intersection
    {
        GR_Point2d m_point;
        GR_VectorStroke* m_stroke = nullptr;
        double m_parameter = 0.0;
        // The stroke that cuts there has line type 1.
        bool m_lineFlag = false;
    };
    // By stroke (unique id), then parameter.
    struct IntersectionLess
    {
        bool operator()(Intersection const& a, Intersection const& b) const;
    };

    // One colour of one source layer where the colour resolution stands.
    struct ColorElement
    {
        GR_Layer* m_layer = nullptr;
        UT_SharedPtr<GR_Color> m_color;
        int m_count = 0;
        // By the layer's node position (lower layers first), then by the
        // colour (id, then matrix; addresses only between equal looks).
        bool operator<(ColorElement const& o) const;
    };

    class GR_Listener
    {
    public:
        class Event
        {
        public:
            enum Type : int { eNodeInserted = 0, eNodeErased = 1, eLayerChanged = 2, eNodeMoved = 3 };
            Event(Type type, UT_NodePosition const& first)
                : m_type(type)
                , m_first(first)
            {}
            Event(Type type, UT_NodePosition const& first, UT_NodePosition const& second)
                : m_type(type)
                , m_first(first)
                , m_second(second)
            {}
            Event(Event const&) = default;
            Event& operator=(Event const&) = default;

            Type m_type;
            UT_NodePosition m_first;
            UT_NodePosition m_second;
        };

        virtual ~GR_Listener() = default;
        virtual void Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event) = 0;
    };

    // Watches one layer: keeps the last event about its node.
    class GR_LayerListener : public GR_Listener
    {
    public:
        explicit GR_LayerListener(GR_Layer& layer);
        void Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event) override;

        Event m_lastEvent{Event::eNodeInserted, UT_NodePosition()};
        GR_Layer* m_layer;
    };

    // Records every event but layer-content changes, in arrival order.
    class GR_ChangeListener : public GR_Listener
    {
    public:
        void Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event) override;

        // A position from before the first event, carried through all of
        // them; empty when the node did not survive.
        UT_NodePosition GetTranslatedLayerPosition(UT_NodePosition const& position) const;
        // Where every inserted node stands now (those that survived).
        void GetAllNewLayerPosition(std::set<UT_NodePosition>& out) const;
        void GetAllNewLayers(GR_VectorDrawingObj const& drawing, std::vector<GR_Layer*>& out) const;

        std::vector<Event> const& GetEvents() const { return m_events; }

    protected:
        std::vector<Event> m_events;
    };

    explicit GR_DrawingAccess(CGraphicOps* ops);
    GR_DrawingAccess(GR_DrawingAccess const&) = delete;
    // Member-wise: drawing, context, fill type and stamp; then, unless self,
    // copies of the listeners, pending operations, touched layers and colour
    // elements. The hash table is not shared: it is rebuilt when needed.
    GR_DrawingAccess& operator=(GR_DrawingAccess const& other);
    virtual ~GR_DrawingAccess();

    // Installs the drawing model's self-merge (GR_DrawingSelfMerge) as done
    // by a temporary access; idempotent. Every access also installs it when
    // constructed.
    static void InstallSelfMerge();

    // Current drawing (vector drawings only; null otherwise). A drawing with
    // a merge-pending flag is self-merged at once.
    void SetCurrentDrawing(GR_DrawingObj* drawing);
    GR_VectorDrawingObj* GetCurrentDrawing() const { return m_drawing; }
    CGraphicOps* GetGrOps() const { return m_ops; }
    void SetGrOps(CGraphicOps* ops) { m_ops = ops; }
    static void SetLayerType(GR_Layer* layer, GR_Layer::LayerType type);
    // The type all share; 0 for none or mixed.
    static GR_Layer::LayerType GetLayerType(std::set<GR_Layer*> const& layers);
    // Makes the hash table match the current drawing (rebuilt when its stamp
    // differs).
    void LoadMatrix() const;
    // As LoadMatrix followed by erasing every stroke from the table: the
    // drawing's grid, listing nothing, taken as current. Only for a batch
    // that erases every stroke of the drawing.
    void LoadEmptyMatrix() const;
    GR_GeometricHashTable* GetHashTable() const { return m_hash.get(); }
    // Whether the crossing search passes over neighbours whose spans across
    // a shared cell are apart from the path's (on by default; off, every
    // neighbour listed with the path is tested, which finds the same cuts).
    void SetCellSpansUsed(bool used) { m_cellSpans = used; }
    GR_DrawingObjModif const& GetHashStamp() const { return m_hashStamp; }

    // Batches.
    void BeginOperations(FillType fillType);
    GR_VectorStroke* Insert(GR_StrokeData const& data, GR_Layer* layer);
    // Deletes every element and empties the vector.
    void Insert(std::vector<GR_StrokeData*>& data, GR_Layer* layer);
    // The same for a stroke its layer and registry gave up, made again in
    // its own storage rather than anew (GR_VectorStroke::Remake); deleted
    // without a layer.
    void Insert(GR_VectorStroke* given, GR_StrokeData&& data, GR_Layer* layer);
    GR_VectorStroke* Copy(GR_VectorStroke const* stroke, GR_Layer* layer);
    void Move(GR_VectorStroke* stroke, GR_Layer* layer);
    void Erase(GR_VectorStroke* stroke);
    void EndOperations(bool cleanColours);
    FillType GetFillType() const { return m_fillType; }
    // The queued operation of a stroke (0 when none).
    Operation GetOperation(GR_VectorStroke const* stroke) const;
    std::set<GR_Layer*, GR_LayerIdLess> const& GetTouchedLayers() const { return m_touched; }

    // Listeners (not owned; called in the order added).
    void AddListener(GR_Listener* listener);
    void RemoveListener(GR_Listener* listener);
    std::size_t CountListeners() const { return m_listeners.size(); }

    // Listens for its own lifetime: a throw inside leaves no listener the
    // next edit would call after it is gone.
    class ListenerScope
    {
    public:
        ListenerScope(GR_DrawingAccess& access, GR_Listener& listener)
            : m_access(access)
            , m_listener(listener)
        {
            m_access.AddListener(&m_listener);
        }
        ~ListenerScope() { m_access.RemoveListener(&m_listener); }
        ListenerScope(ListenerScope const&) = delete;
        ListenerScope& operator=(ListenerScope const&) = delete;

    private:
        GR_DrawingAccess& m_access;
        GR_Listener& m_listener;
    };
    void Notify(UT_Node const& node, GR_Listener::Event const& event);
    void Notify(GR_Layer* layer, GR_Listener::Event::Type type);

    // Nodes.
    GR_LayerNode* CreateLayerNodeAt(GR_Layer::LayerType type, UT_NodePosition const& position);
    GR_Layer* CreateLayerAbove(GR_Layer::LayerType type, UT_Node const* reference);
    GR_Layer* CreateLayerUnder(GR_Layer::LayerType type, UT_Node const* reference);
    UT_Node* CreateGroupNodeAt(UT_NodePosition const& position);
    GR_TextNode* CreateTextNodeAt(UT_NodePosition const& position);
    GR_TextNode* CreateTextNodeAtNoUndo(UT_NodePosition const& position);
    GR_TextLayer* CreateTextLayerAbove(UT_Node const* reference);
    GR_TextLayer* CreateTextLayerAboveNoUndo(GR_TextLayer const* unused);
    // A batch of its own.
    GR_TextLayer* CreateTextLayerAbove(GR_TextLayer const* unused);
    // A batch of its own; null when nothing of the strokes was kept.
    GR_Layer* CreateLayerAbove(std::vector<GR_StrokeData*>& strokes, GR_Layer::LayerType type,
                               GR_Layer const* reference);
    bool MoveNode(UT_NodePosition const& target, UT_NodePosition const& source);
    bool MoveTextNode(UT_NodePosition const& target, UT_NodePosition const& source, UT_NodePosition& newPosition);
    // True for a layer node; false for another node, and (without opening
    // a batch) for an empty position or one that names no node.
    bool EraseNodeAt(UT_NodePosition const& position);
    // Nothing for null.
    void LowLevelEraseNode(UT_Node* node);
    bool EraseTextNodeAt(UT_NodePosition const& position);
    void LowLevelEraseTextNode(UT_Node* node);

    // Paste.
    void PasteNodeAt(UT_NodePosition const& position, UT_Node const& source);
    void PasteNodeAtPriv(UT_NodePosition const& position, UT_Node const& source);
    void PasteOnEmptyDrawing(GR_VectorDrawingObj const* source);
    void Paste(GR_VectorDrawingObj const* source);
    void Paste(GR_VectorDrawingObj const* source, GR_Matrix2x3 const& m);

    // Colour and line-style setters (inside a batch).
    void SetColor(GR_VectorStroke* stroke, UT_SharedPtr<GR_Color>& color, GR_VectorStroke::StrokeSide side);
    void SetLineStyle(GR_VectorStroke* stroke, GR_LineStyle const& style);
    void SetContourColor(GR_Contour* contour, UT_SharedPtr<GR_Color>& color);
    void SetContourAndChildrenColor(GR_Contour* contour, UT_SharedPtr<GR_Color>& color);
    static void FindConnectedLineStyles(GR_VectorStroke* stroke, std::set<GR_VectorStroke*>& out);
    static bool IsContourColorEqual(GR_Contour const* contour, UT_SharedPtr<GR_Color> const& color);

    // Colour resolution (run by EndOperations).
    void TopologicalResolveColors(GR_Layer* layer);
    void TopologicalResolveColors(GR_Contour* contour);
    void HeuristicResolveColors(GR_Layer* layer);
    void CleanUpComponentColors(GR_Contour* contour);
    void CleanUpColors(GR_Contour* contour);
    void InsertColor(GR_Layer* layer, UT_SharedPtr<GR_Color> color, int delta);
    bool GetTopColorElement(ColorElement& out) const;
    void SetContourColorAndLineStyle(GR_Contour* contour);
    std::set<ColorElement> const& GetColorElements() const { return m_colorElements; }
    void CleanUpStrokes(GR_Layer* layer, bool cleanColours);
    // The same restricted to the joints at the positions and to the colours
    // of the strokes given (null: all of the layer).
    void CleanUpStrokes(GR_Layer* layer, bool cleanColours, std::vector<GR_Point2d> const* positions,
                        GR_StrokeSet const* strokes);

    // One-call batches.
    void Clear();
    void Erase(GR_Layer* layer);
    void Move(GR_Layer const* from, GR_Layer* to);
    void Merge(std::set<GR_Layer*>& layers);
    void Merge();
    void EraseStrokes(std::vector<GR_StrokeData*> const& strokes);
    // Deletes every element and empties the vector.
    void Erase(std::vector<GR_StrokeData*>& strokes);
    void SelfMergeCurrentDrawing();

    // Spatial queries.
    void GetIntersectingVectorStroke(GR_BezierPath2d const& path, std::set<GR_VectorStroke*>& result,
                                     bool pathInsideStroke) const;
    bool GetClosestPoint(GR_Point2d const& p, double maxDistSq, std::pair<GR_VectorStroke*, double>& out) const;

private:
    using PendingMap = std::pmr::map<GR_VectorStroke*, Operation, GR_StrokeIdLess>;
    using IntersectionSet = std::set<Intersection, IntersectionLess>;

    Operation& Lookup(GR_VectorStroke* stroke);
    // Queues a stroke for insertion. A new stroke has the newest id and so
    // goes last in the map: the end is given as the hint, which the map
    // checks (a wrong hint costs only the usual search).
    void QueueInsert(GR_VectorStroke* stroke);
    // False when cancelled.
    bool ExecuteOperations();
    // False when cancelled.
    bool FindIntersections();
    // False when cancelled.
    bool SplitStrokes();
    // Deletes the queued strokes no layer holds yet (new ones and their
    // pieces) and forgets their operations.
    void DropUnheldStrokes();
    void DeleteStroke(GR_VectorStroke* stroke);
    void HashInsert(GR_VectorStroke* stroke);
    void HashErase(GR_VectorStroke* stroke);
    // Drops what the batch and the hash table know of a subtree's strokes
    // before it is deleted.
    void ForgetSubtree(UT_Node* node);
    void AddIntersection(GR_VectorStroke* cut, double parameter, GR_Point2d const& point, bool lineFlag);
    void ResolveColors(GR_Layer* layer);
    void PrivatiseColors();
    // Where the batch is about to change a layer: the stroke's end joints,
    // and a joint of every component nested in the components there (they
    // may end up in another region). Called before the change.
    void NoteChange(GR_Layer* layer, GR_VectorStroke const* stroke);
    // Closing steps of one touched layer: colours, clean-up, topology.
    void CloseLayer(GR_Layer* layer, bool cleanColours);
    // The top-level components of the layer holding a joint the batch
    // changed, in the layer's order, and all their strokes (those of the
    // components nested in them too).
    void ChangedComponents(GR_Layer* layer, std::vector<GR_Contour*>& components, GR_StrokeSet& strokes) const;

    GR_VectorDrawingObj* m_drawing = nullptr;
    CGraphicOps* m_ops = nullptr;
    mutable std::unique_ptr<GR_GeometricHashTable> m_hash;
    mutable GR_DrawingObjModif m_hashStamp;
    std::vector<GR_Listener*> m_listeners;
    FillType m_fillType = eNoResolution;
    // The batch's operations take their nodes from a pool of the access's
    // own: the walks over thousands of them each batch read memory laid out
    // as they were made, not spread over the heap's holes.
    std::pmr::unsynchronized_pool_resource m_pendingPool;
    PendingMap m_pending{&m_pendingPool};
    // In the order the layers were made: the batch closes and erases them so.
    std::set<GR_Layer*, GR_LayerIdLess> m_touched;
    std::set<ColorElement> m_colorElements;
    IntersectionSet m_intersections;
    // A layer this access closed stays clean (every component resolved and
    // cleaned) while the drawing keeps the stamp of that close and the layer
    // its stroke count; closing it again then revisits only the components
    // at the joints the batch changed. Setters of colours and line styles
    // make the close visit the whole layer.
    std::map<GR_Layer*, std::vector<GR_Point2d>, GR_LayerIdLess> m_changedAt;
    std::set<GR_Layer*, GR_LayerIdLess> m_closeWhole;
    std::map<GR_Layer*, std::uint32_t, GR_LayerIdLess> m_clean;
    GR_DrawingObjModif m_cleanStamp;
    bool m_cellSpans = true;
};

// Position transforms of node positions across listener events.
class GR_Utilities
{
public:
    using Event = GR_DrawingAccess::GR_Listener::Event;
    // Where the node at p (before the event) is after it; empty when gone.
    static UT_NodePosition TransformForwardWithEvent(Event const& event, UT_NodePosition const& p);
    // The inverse: from after the event to before it.
    static UT_NodePosition TransformBackwardWithEvent(Event const& event, UT_NodePosition const& p);
    template <class It>
    static UT_NodePosition WalkForward(It first, It last, UT_NodePosition p)
    {
        for (; first != last && !p.Path().empty(); ++first)
            p = TransformForwardWithEvent(*first, p);
        return p;
    }
};
