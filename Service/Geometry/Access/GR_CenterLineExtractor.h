#pragma once

// GR_CenterLineExtractor: turns the coloured regions of a layer into strokes
// along their centre lines, each with a width measured across it and the
// region's colour. Each region is triangulated (constrained Delaunay); the
// midpoints of the triangle edges inside the region are joined into a graph
// of centre-line vertices and edges, short branches are pruned, the graph is
// walked into paths, the paths are cut where their colour changes and become
// polyline strokes. With an outline layer the strokes are then recoloured
// from its regions, ordered by drawing-order constraints and moved, fitted,
// into a new layer.
//
// One extractor serves one call. GUI thread only.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

class GR_DrawingAccess;
class GR_LineStyle;

class GR_CenterLineExtractor
{
public:
    struct VertexInfo
    {
        GR_Point2d position;
        double width = 0.0;
        CM_ColorId_t colorId;
    };

    // Strokes to place after (successors) and before (predecessors) the
    // node's stroke.
    struct ConstraintGraphNode
    {
        std::set<GR_VectorStroke*, GR_StrokeIdLess> successors;
        std::set<GR_VectorStroke*, GR_StrokeIdLess> predecessors;
    };
    using StrokeGraph = std::map<GR_VectorStroke*, ConstraintGraphNode, GR_StrokeIdLess>;
    using Edge = std::pair<int, int>;
    using PointIndex = std::map<GR_Point2d, int, GR_Point2d::PointLessXY>;

    GR_CenterLineExtractor() = default;

    // The only entry; call it inside a batch of the access, which it ends
    // and restarts while it works. Without a target layer one of the
    // centre-line type is created on top at the first coloured region. The
    // style's thickness and colour id are changed.
    void ExtractCenterLine(GR_Layer const* outlineLayer, GR_Layer const* colorLayer, GR_Layer* targetLayer,
                           GR_LineStyle& style, GR_DrawingAccess& access, double fitTolerance, int fitMode,
                           GR_Layer* debugLayer);

    // The graph building and clean-up steps, public for the tests.
    void Process1NeighbourTriangle(int p, int a, int b);
    void Process2NeighbourTriangle(int c, int a, int b);
    void Process3NeighbourTriangle(int a, int b, int c, bool centre);
    // Snaps both points; returns nothing, the vertices and edges grow.
    void AddCenterLineStroke(GR_Point2d& p, GR_Point2d& q, double width);
    bool GetNextEdge(Edge const& edge, Edge& next) const;
    void HairRemoval();
    void FillLayerWithStrokes(GR_Layer const* outlineLayer, GR_Layer const* colorLayer, GR_Layer* targetLayer,
                              GR_LineStyle& style, GR_DrawingAccess& access);
    void SplitPathAtColorBreaks(std::deque<int> const& path, std::vector<std::pair<int, CM_ColorId_t>>& pieces);
    StrokeGraph::iterator FindSinkingNode();
    // A short stroke between a joint of two and a junction takes the colour
    // of the stroke it continues; both go before the junction's strokes.
    // Strokes outside strokeGraph take no constraint.
    void ConstrainShortStrokes(std::vector<GR_VectorStroke*> const& strokes, GR_DrawingAccess& access);
    // Empties strokeGraph into the layer, each stroke after its
    // predecessors, fitted when fitMode is 2 or more.
    void MoveInOrder(GR_Layer* layer, GR_DrawingAccess& access);
    void ClearGraph();

    StrokeGraph strokeGraph;
    std::vector<GR_Point2d> trianglePoints;
    PointIndex vertexIndex;
    std::vector<VertexInfo> vertices;
    std::set<Edge> edges;
    std::vector<int> tips;
    std::set<int> junctions;
    double meanWidth = 5.0;
    double fitTolerance = 10.0;
    int fitMode = 3;
    std::map<GR_Point2d, GR_BezierPath2d, GR_Point2d::PointLessXY> pendingDebugPaths;
    std::map<GR_Point2d, GR_BezierPath2d, GR_Point2d::PointLessXY> debugPaths;
    bool debugOutput = false;

private:
    // Region input: boundary points and segments of a region and its holes.
    struct RegionInput
    {
        std::vector<GR_Point2d> points;
        std::vector<Edge> segments;
        std::vector<GR_Point2d> holePoints;
        // In the order the contours were made: the holes are seeded so.
        std::set<GR_Contour const*, GR_ContourIdLess> holeContours;
    };

    int VertexOf(GR_Point2d const& p, double width);
    void FeedContourPointsToCollection(GR_Layer const* layer, GR_Contour const* contour, RegionInput& input) const;
    static void MergePoints(RegionInput& input);
    void FindHolePoints(RegionInput& input) const;
    // Triangulates and classifies; false when the region gave nothing.
    bool Triangulate(RegionInput const& input);
    void Tag3NeighbourTriangleIfNecessary(int vertex);
    void StoreDebugPath(GR_Point2d const& key, GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c,
                        bool bend);
    // The outline colouring, short-stroke constraints, ordering and fitting.
    GR_Layer* OrderAndFit(GR_Layer const* outlineLayer, GR_Layer* targetLayer, GR_DrawingAccess& access);
};
