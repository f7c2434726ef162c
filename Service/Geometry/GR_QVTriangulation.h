#pragma once

// Triangulates the closed paths of its point collection by the non-zero
// winding rule: outer contours, holes and self-crossing outlines alike.
// First every crossing of path segments is inserted into both segments, so
// paths only touch at vertices; then one sweep from top to bottom keeps a
// west-to-east list of y-monotone polygons, each with the winding number of
// the area it covers, and triangulates each polygon as soon as it closes.
// Vertices sharing one position are swept together by an angular walk
// around it. Nothing is reported: a polygon that cannot be triangulated is
// dropped and its area stays unfilled.

#include "Service/Geometry/GR_Delaunay.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Geometry/GR_TriangulationPointCollection.h"

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct GR_QVTriangulationSegment
{
    GR_Segment2d segment; // from the upper point to the lower one
    int start = -1;
    int end = -1;
};

struct GR_QVTriangulationSegmentComp
{
    bool operator()(const GR_QVTriangulationSegment& a, const GR_QVTriangulationSegment& b) const
    {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    }
};

class GR_QVTriangulation
{
public:
    // Hears of every polygon before it is triangulated.
    class TriangulationCallback
    {
    public:
        virtual ~TriangulationCallback() = default;
        virtual std::vector<GR_Point2d>& GetPolygonPoints() = 0;
        virtual void PolygonReady() = 0;
    };

    struct MonotonePolygon
    {
        GR_QVTriangulation* owner = nullptr;
        int position = -1;
        // West chain at the front, east chain at the back.
        std::deque<int> vertices;
        int anchor = -1;
        bool pending = false;
        GR_Segment2d leftSide;
        GR_Segment2d rightSide;
        int winding = 0;
        bool pooled = false;

        void AppendOnLeftSide(int v);
        void AppendOnRightSide(int v);
        void Init(int west, int top, int east);
    };

    struct Intersection
    {
        int start = -1;
        int end = -1;
        double parameter = 0.0;
        GR_Point2d point;
        bool operator==(const Intersection& o) const
        {
            return start == o.start && end == o.end && parameter == o.parameter && point == o.point;
        }
    };
    struct IntersectionComp
    {
        bool operator()(const Intersection& a, const Intersection& b) const;
    };

    struct DegeneratedSegment
    {
        GR_Vector2d direction;
        int from = -1;
        int to = -1;
        int count = 0;
    };
    struct DegeneratedSegmentComp
    {
        bool operator()(const DegeneratedSegment& a, const DegeneratedSegment& b) const
        {
            return GR_Vector2d::VectorLessSignedAngle()(a.direction, b.direction);
        }
    };

    explicit GR_QVTriangulation(TriangulationCallback* callback = nullptr);
    ~GR_QVTriangulation();
    GR_QVTriangulation(const GR_QVTriangulation&) = delete;
    GR_QVTriangulation& operator=(const GR_QVTriangulation&) = delete;

    // Fills triangles and addedPointCount; may append crossing points to the
    // collection and rewires the path links of the points it touches.
    void Triangulate() { Triangulate(true); }
    // Without resolveIntersections the crossing pass is skipped: for paths
    // known to meet only at vertices (or whose crossings may go unfilled).
    void Triangulate(bool resolveIntersections);

    GR_TriangulationPointCollection points;
    std::vector<GR_Delaunay::Triangle> triangles;
    int addedPointCount = 0;

private:
    friend struct MonotonePolygon;

    // Intersection resolution.
    void ResolveIntersections();
    void InsertInSetAndTestIntersections(int a, int b);
    int BreakSegment(int a, int b, const GR_Point2d& point);

    // Polygons.
    MonotonePolygon* NewPolygon();
    void InsertPolygonInSetAfter(MonotonePolygon* p, int pos);
    MonotonePolygon* FindEdgeDirectlyLeftOf(int v, int& pos);
    MonotonePolygon* FindEdgeDirectlyLeftOf(int v);
    // A polygon whose front (west chain end) or back is v, or at v's place
    // when v is coincident; active polygons first, then pending ones.
    MonotonePolygon* FindPolygonWithEnd(int v, bool front);
    MonotonePolygon* FindPolygonWithLeftSide(int v) { return FindPolygonWithEnd(v, true); }
    MonotonePolygon* FindPolygonWithRightSide(int v) { return FindPolygonWithEnd(v, false); }
    MonotonePolygon* FindPolygonWithSide(const GR_Segment2d& s, bool left);
    MonotonePolygon* FindPolygonWithLeftSide(const GR_Segment2d& s) { return FindPolygonWithSide(s, true); }
    MonotonePolygon* FindPolygonWithRightSide(const GR_Segment2d& s) { return FindPolygonWithSide(s, false); }
    MonotonePolygon* FindCompletePolygonWithLeftSide(const GR_Segment2d& s);
    MonotonePolygon* InsertDiagonal(MonotonePolygon* p, int v);
    MonotonePolygon* TakePending(int anchor);
    void RemoveFromActive(MonotonePolygon* p);
    void ReleasePolygon(MonotonePolygon* p);
    void TriangulateAndReleasePolygon(MonotonePolygon* p);

    // Vertex handlers.
    void HandleSplitOrStartVertex(int v, int west, int east, int dir);
    void HandleRegularVertex(int v, int above, int below);
    void HandleMergeOrEndVertex(int v);
    void HandleDegeneratedEndVertex(int v);
    int HandleDegeneratedVextex(int v);
    // The left polygon's closing at v, shared by the end-like handlers.
    void CloseDirectlyLeftAt(int v);

    // Monotone polygon triangulation.
    bool MergeMonotoneChains();
    void TriangulateMonotonePolygon();

    GR_Point2d P(int i) const { return GR_Point2d(points[i].x, points[i].y); }
    bool SamePlace(int a, int b) const { return points[a].x == points[b].x && points[a].y == points[b].y; }
    // a comes after b in sweep order.
    bool Below(int a, int b) const
    {
        return points[a].y < points[b].y || (points[a].y == points[b].y && points[a].x > points[b].x);
    }
    int FirstAtSamePlace(int v) const;
    GR_Segment2d Side(int a, int b) const;

    std::set<GR_QVTriangulationSegment, GR_QVTriangulationSegmentComp> activeSegments;
    std::vector<Intersection> intersections;
    std::set<Intersection, IntersectionComp> recorded;
    std::list<MonotonePolygon*> activePolygons;
    std::map<int, MonotonePolygon*> pendingPolygons;
    std::vector<MonotonePolygon*> freePolygons;
    std::vector<std::unique_ptr<MonotonePolygon>> allPolygons;
    std::vector<int> chain;
    std::vector<int> sideFlags;
    std::vector<int> mergedOrder;
    std::vector<int> stack;
    int topPosition = 0;
    int bottomPosition = 0;
    int currentVertex = -1;
    TriangulationCallback* callback;
};
