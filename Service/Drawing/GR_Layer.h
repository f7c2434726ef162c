#pragma once

// GR_Layer: one sheet of strokes of a vector drawing. Its strokes form a
// planar map: stroke ends meet at joints, every closed loop of stroke sides
// is a contour, a connected group of strokes is a component whose outermost
// loop is its outline and whose other loops are its regions, and components
// nest inside the regions of others. The layer builds this topology lazily,
// repairs it per component when strokes come and go, and answers the queries
// of the tools, renderers and the drawing access.
//
// The const queries fill caches (boxes, topology): GUI thread only.
// Inconsistencies met while building are printed and survived.

#include "Service/Canvas/VS_CanvasObjRegister.h"
#include "Service/Canvas/VS_UniqueID.h"
#include "Service/Drawing/DrawingFwd.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/UtilitiesSrv/UT_List.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <cstdint>
#include <map>
#include <vector>

class CM_ColorId_t;
class CPersistentStore;

class GR_Layer
{
public:
    // Which tool or importer made the layer; the layer only keeps it.
    enum LayerType : std::int32_t {
        eOrdinary = 0,
        ePaintContours = 1,
        eBrush = 2,
        ePageBorder = 3,
        eRectangle = 4,
        eEllipse = 5,
        ePolyline = 6,
        eStrokeTool = 7,
        eCloseGap = 8,
        eCentreLine = 9,
        eLine = 10,
        eSwfImport = 100,
        eIllustratorImport = 101,
        eVectorisation = 102,
        eDeformRegionContent = 498,
        eDeformCollector = 500,
        eDeformInfluenceRegion = 1000,
    };

    // By joint position, x then y, exactly.
    struct JointLessXY
    {
        bool operator()(GR_Point2d const& a, GR_Point2d const& b) const
        {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        }
    };
    using JointSet = std::map<GR_Point2d, GR_Joint, JointLessXY>;

    // What the nesting sweep of a full build holds open: a region (null for
    // an outline's own event) and the outline of its component.
    struct TopologyEvent
    {
        GR_Contour* region = nullptr;
        GR_Contour* outline = nullptr;
    };
    // By the region's unique id, then the outline's (null first), so that the
    // sweep repeats from run to run.
    struct TopologyEventLess
    {
        bool operator()(TopologyEvent const& a, TopologyEvent const& b) const;
    };

    // Walks contours that are outlines (components). In sibling mode it
    // follows next-sibling links only; otherwise the tree in pre-order.
    class ComponentConstIterator
    {
    public:
        ComponentConstIterator(GR_Contour const* start, bool siblingMode)
            : m_current(start)
            , m_siblingMode(siblingMode)
        {}
        GR_Contour const* Get() const { return m_current; }
        bool AtEnd() const { return m_current == nullptr; }
        // Steps once, then on until an outline or the end.
        void Increment();

    private:
        void Step();
        GR_Contour const* m_current;
        bool m_siblingMode;
    };

    GR_Layer(GR_VectorDrawingObj* drawing, LayerType type = eOrdinary);
    GR_Layer(GR_Layer const&) = delete;
    GR_Layer& operator=(GR_Layer const&) = delete;
    // Deletes its strokes and their contours; destroys the canvas objects
    // cached under its id.
    ~GR_Layer();

    GR_VectorDrawingObj* GetDrawing() const { return m_drawing; }
    GR_LayerNode* GetLayerNode() const { return m_node; }
    void SetLayerNode(GR_LayerNode* node) { m_node = node; }
    LayerType GetLayerType() const { return m_type; }
    void SetLayerType(LayerType type) { m_type = type; }
    std::int32_t GetLayerTag() const { return m_tag; }
    void SetLayerTag(std::int32_t tag) { m_tag = tag; }
    VS_CanvasObjId GetCanvasObjId() const;
    // Given at construction, in the order layers are made.
    VS_UniqueID const& GetUniqueID() const { return m_uniqueId; }

    // The stored form: type, strokes, tag. Loaded strokes that the layer
    // refuses go to refused, for the drawing loader to delete.
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store, std::vector<GR_VectorStroke*>& refused);

    // Strokes, in insertion order.
    UT_List<GR_VectorStroke*> const& GetStrokes() const { return m_strokes; }
    std::uint32_t GetStrokeCount() const { return m_strokeCount; }
    // Makes a stroke of the data; false (nothing kept) when it is refused.
    bool Insert(GR_StrokeData& data);
    // Takes ownership unless refused: a degenerate stroke, or one with a
    // coordinate that is not finite, is refused (false, nothing changes).
    bool Insert(GR_VectorStroke* stroke);
    void FixJoint(GR_VectorStroke* stroke);
    // Unlinks the stroke from the layer; the caller owns it afterwards.
    void Erase(GR_VectorStroke* stroke);
    // Gives every stroke up to the caller, in list order: unlinked, without
    // contours, still in the drawing's registry. The layer is left empty.
    void ReleaseStrokes(std::vector<GR_VectorStroke*>& out);
    // The stroke of the layer with the same geometry (may be s itself).
    GR_VectorStroke* FindStroke(GR_VectorStroke const* s) const;
    JointSet const& GetJoints() const { return m_joints; }
    GR_Joint const* FindJoint(GR_Point2d const& position) const;

    // Topology.
    bool IsTopologyValid() const { return m_topologyValid; }
    void UpdateTopology() const;
    // Marks the topology stale around the stroke: removes the components
    // touching its joints, to be rebuilt by the next query.
    void ResetTopology(GR_VectorStroke* stroke) const;
    // Releases the whole contour tree; the next query rebuilds it in full.
    void FreeContours() const;
    UT_SharedPtr<GR_Contour> const& GetFirstContour() const { return m_firstContour; }
    std::uint32_t GetContourCount() const { return m_contourCount; }
    GR_Contour* FindContour(GR_StrokeAccess const& access) const;
    GR_Contour* FindComponent(GR_VectorStroke const* stroke) const;
    // The innermost region containing the point (non-zero rule), or null.
    GR_Contour* FindContainingContour(GR_Point2d const& point) const;
    // The region a new component's outline goes into, or null.
    static GR_Contour* FindContainingContourForOutline(GR_Contour* first, GR_Contour* outline);
    void RemoveComponent(GR_Contour* outline) const;
    // The contour after c in a pre-order walk of a contour tree (first
    // child, else next sibling, else the next sibling of the nearest
    // ancestor that has one); null at the end.
    static GR_Contour* NextInPreOrder(GR_Contour const* c);

    // Boxes and colours.
    void UpdateBox() const;
    // The box of every point of every stroke, control points included.
    GR_Box2d const& GetBox() const;
    // Strokes drawn as lines or painted, widened by the thickest line; built
    // with the topology.
    GR_Box2d const& GetDrawnBox() const;
    GR_Box2d GetLineStyleBox() const;
    // The colour id every line of type 2, 3 or 4 shares, else -1.
    CM_ColorId_t GetLineStyleColor() const;
    GR_Box2d GetColoredContourBox() const;
    // A colour no palette knows counts as opaque.
    GR_Box2d GetSemiTransparentContourBox(CGraphicOps const& ops) const;

private:
    using ContourList = std::vector<UT_SharedPtr<GR_Contour>>;

    GR_Joint& JointAt(GR_Point2d const& position);
    // The head of the top-level list has no previous sibling.
    void SetFirstContour(UT_SharedPtr<GR_Contour> const& first) const;
    void BuildContoursAndComponents() const;
    GR_Contour* FindOutlineContour(ContourList const& contours) const;
    void InsertComponent(UT_SharedPtr<GR_Contour> const& outline) const;
    void NestComponents(ContourList const& outlines) const;
    // Pre-order over the whole tree.
    template <class F>
    void ForEachContour(F f) const;

    GR_VectorDrawingObj* m_drawing;
    GR_LayerNode* m_node = nullptr;
    LayerType m_type;
    std::int32_t m_tag = 0;
    UT_List<GR_VectorStroke*> m_strokes;
    std::uint32_t m_strokeCount = 0;
    JointSet m_joints;
    mutable bool m_topologyValid = false;
    mutable GR_Box2d m_box;
    mutable GR_Box2d m_drawnBox;
    mutable UT_SharedPtr<GR_Contour> m_firstContour;
    mutable std::uint32_t m_contourCount = 0;
    mutable VS_CanvasObjId m_canvasObjId;
    VS_UniqueID m_uniqueId;
};
