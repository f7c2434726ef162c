#pragma once

// GR_Paint: the paint-bucket fill of vector drawings. From a click point it
// shoots a ray to the right, walks the outline of the region the ray meets
// (along stroke sides, turning right at joints, switching to any stroke
// crossed on the way), reaches the islands inside by axis-parallel rays and
// turns the outlines into a contour of a new layer, or of the layer being
// painted. Small gaps between strokes are closed on the way by temporary
// straight strokes in layers of their own, removed before Paint returns.
// Every change goes through the drawing access, in its own batches.
//
// One object per click; GUI thread only. Orders that would depend on heap
// addresses (groups of strokes sharing a path, ties between events, maps
// keyed by path) use stroke ids instead.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

class GR_DrawingAccess;

class GR_Paint
{
public:
    using Intersection = GR_Segment2d::Intersection;
    // A meeting along a walk or a ray: the intersection (first curve the one
    // left, second the one entered) and the stroke entered with the
    // extremity the walk heads for on it.
    using Event = std::pair<Intersection, GR_StrokeAccess>;
    struct StrokeIntersectionLess
    {
        bool operator()(Event const& a, Event const& b) const;
    };
    using EventSet = std::set<Event, StrokeIntersectionLess>;

    // A path of the walked-interval and crossing maps: a stroke's path is
    // ordered by the first stroke of its registry entry, a ray path (no
    // stroke) before every stroke path, by address.
    struct PathKey
    {
        GR_VectorStroke const* m_stroke = nullptr;
        GR_BezierPath2d const* m_path = nullptr;
        bool operator<(PathKey const& o) const;
        bool operator==(PathKey const& o) const { return m_path == o.m_path; }
    };
    using Interval = std::pair<double, double>;
    using WalkedIntervals = std::map<PathKey, std::vector<Interval>>;

    static constexpr double kPointGrid = 1.0 / 2048.0;
    static constexpr int kMaxSteps = 50000;

    // One closed outline found by a walk.
    class PaintOutline
    {
    public:
        GR_BezierPath2d m_rayPath;
        Intersection m_startIntersection;
        GR_StrokeAccess m_startAccess;
        std::deque<Event> m_walk;
        GR_StrokeSet m_strokes;
        GR_BezierPath2d m_outlinePath;
        std::vector<double> m_pieceLengths;
        bool m_hole = false;
    };

    // The gap filter of the walk's gap searches: a gap is offered only when
    // its segment leaves the walked boundary on the region's side; it is
    // shortened to the first walked path it reaches. Its working storage is
    // rebuilt by every call, hence mutable behind the const test.
    class PaintGapTest : public GR_Bezier2d::GapTest
    {
    public:
        PaintGapTest(GR_Paint& paint, PaintOutline const& outline, PathKey current, PathKey candidate);
        bool IsValid(Intersection& gap) const override;
        bool RangeTest(PathKey const& path, Intersection const& x) const;
        bool InverseRangeTest(PathKey const& path, Intersection const& x) const;
        // Meetings of g with the path into the sorted crossings; the number
        // of distinct parameters along g.
        int GetIntersections(GR_BezierPath2d const& g, GR_BezierPath2d const& path) const;
        std::vector<Intersection> const& GetSortedCrossings() const { return m_sorted; }

    private:
        GR_Paint* m_paint;
        WalkedIntervals const* m_walked;
        PaintOutline const& m_outline;
        PathKey m_current;
        PathKey m_candidate;
        mutable std::vector<Intersection> m_all;
        mutable std::vector<Intersection> m_sorted;
        mutable std::map<PathKey, Intersection> m_crossings;
    };

    GR_Paint(GR_DrawingAccess& access, bool useLineThickness, double epsilon, double minimumGapArea);
    ~GR_Paint();
    GR_Paint(GR_Paint const&) = delete;
    GR_Paint& operator=(GR_Paint const&) = delete;

    // The contour of the filled region in the drawing, or null. The layer
    // being painted may be null (the region then lands in a new bottom layer).
    GR_Contour* Paint(GR_Point2d const& point, GR_Layer* layer);

    // Steps of the search.
    GR_Contour* Paint();
    double GetMaxLineThickness() const;
    // Index of the outer outline found along the ray, -1 for none, -2 when
    // a walk failed.
    int ShootRay(GR_BezierPath2d const& ray, std::vector<PaintOutline>& outlines);
    void FindIntersections(GR_BezierPath2d const& path, EventSet& events, bool withGaps);
    bool FollowContour(PaintOutline& outline, bool withGaps);
    bool GetMinIntersection(PaintOutline const& outline, Event const& current, GR_VectorStroke* candidate,
                            double tolerance, Event& best);
    void TrimStrokeIntersections(PaintOutline& outline);
    void ComputeBezierOutline(PaintOutline& outline);
    void SetVisitedComponent(GR_VectorStroke* stroke);
    void GetManhatanBezierPath(GR_Point2d p, GR_VectorStroke const* stroke, GR_Box2d const& box,
                               GR_BezierPath2d& path) const;
    GR_Contour* CreatePaintContour(std::vector<PaintOutline>& outlines);

    // Gaps.
    void CreateGapLayer(Intersection const& gap);
    void DeleteAllGapLayers();
    void FilterGaps(PaintOutline& outline);
    bool IsOutlineUseful(PaintOutline const& outline, double distance, double& area) const;
    bool FollowContourAfterInsertingStroke(PaintOutline& outline);

    // State, for the steps and their tests.
    void SetPaintPoint(GR_Point2d const& p, GR_Layer* target);
    GR_Point2d const& GetPaintPoint() const { return m_point; }
    GR_Layer* GetTargetLayer() const { return m_target; }
    std::set<GR_Layer*> const& GetGapLayers() const { return m_gapLayers; }
    WalkedIntervals& GetWalkedIntervals() { return m_walked; }
    std::int32_t GetGapStrokeAllowance() const { return m_gapStrokeAllowance; }
    void SetGapStrokeAllowance(std::int32_t allowance) { m_gapStrokeAllowance = allowance; }
    GR_DrawingAccess& GetAccess() const { return m_access; }

    // Shared rules.
    static GR_Point2d RoundToPointGrid(GR_Point2d const& p);
    static PathKey KeyOf(GR_VectorStroke const* stroke);
    static PathKey KeyOf(GR_BezierPath2d const& rayPath) { return PathKey{nullptr, &rayPath}; }
    bool IsBelowTarget(GR_VectorStroke const* stroke) const;
    // The first stroke of the group sharing the stroke's path that is not
    // below the target layer; null for none.
    GR_VectorStroke* FirstOfGroup(GR_VectorStroke const* stroke) const;
    // The largest type-4 thickness in the stroke's group (strokes below the
    // target layer left out).
    double GroupThickness(GR_VectorStroke const* stroke) const;
    static bool IsGapStroke(GR_VectorStroke const* stroke);
    static bool IsVisited(GR_VectorStroke const* stroke);

private:
    double RayQueryTolerance(bool withGaps) const;
    double RayGapTolerance(bool withGaps, GR_VectorStroke const* candidate, double d) const;
    double WalkQueryTolerance(bool gapsOn, GR_VectorStroke const* current, double c) const;
    double WalkGapTolerance(bool gapsOn, GR_VectorStroke const* current, double c, GR_VectorStroke const* candidate,
                            double d) const;
    // Excluded by the outlines so far: inside a hole or outside an outer one.
    bool IsExcluded(GR_Point2d const& p, std::vector<PaintOutline> const& outlines) const;
    void RecordInterval(PathKey const& key, Interval const& interval);
    GR_Layer* AddBridgeLayer(GR_Point2d const& a, GR_Point2d const& b);
    bool LayerExists(GR_Layer const* layer) const;

    GR_DrawingAccess& m_access;
    bool m_useLineThickness;
    double m_epsilon;
    double m_minimumGapArea;
    double m_maxLineThickness = 0.0;
    GR_Point2d m_point;
    GR_Layer* m_target = nullptr;
    std::set<GR_Layer*> m_gapLayers;
    WalkedIntervals m_walked;
    std::int32_t m_gapStrokeAllowance = 1;
    // Whether a layer lies below the target (node positions, cached).
    mutable std::map<GR_Layer const*, bool> m_below;
};
