/*
 * Turns the region bounded by a contour into input for the triangulator. Each ring of strokes is
 * walked into one polyline, snapped and added as a polygon, and nested components are marked as
 * holes by a point inside them. compute drives the chain: buildContourInput gathers the outline
 * and its children, and feedContourPointsToCollection relies on getBezierPathFromContour for the
 * walk. StrokePoints, when given, replace the strokes' own geometry throughout.
 */
#include "Service/Geometry/Access/GR_DelaunayContour.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <set>

namespace GR_Delaunay {

namespace {

GR_BezierPath2d PolylineOf(const std::vector<GR_Point2d>& points)
{
    std::vector<GR_BezierPath2d::Point> stored;
    stored.reserve(points.size());
    for (const GR_Point2d& p : points)
        stored.emplace_back(p);
    GR_BezierPath2d path;
    // Points past kMaxPointCount are dropped from the tail, so an overlong boundary is cut short.
    if (stored.size() > GR_BezierPath2d::kMaxPointCount)
        stored.resize(GR_BezierPath2d::kMaxPointCount);
    path.SetChecked(std::move(stored), {}, 1);
    path.RecomputeIndices();
    return path;
}

// With as many knots as points there are no control points between the knots, so each segment is
// straight.
bool IsPolyline(const GR_BezierPath2d& path)
{
    return path.GetKnotCount() == path.GetPointCount();
}

GR_BezierPath2d StrokeBoundary(const GR_VectorStroke* stroke, StrokePoints* strokePoints)
{
    // A stroke the map lacks gets an empty entry here and adds no points to the boundary.
    if (strokePoints)
        return PolylineOf((*strokePoints)[stroke]);
    const GR_BezierPath2d& own = stroke->GetPath();
    if (IsPolyline(own))
        return own;
    std::vector<GR_Point2d> points;
    GR_BezierPathDiscretizer(1.0).Discretize(own, points);
    for (GR_Point2d& p : points)
        p = p.Snapped();
    return PolylineOf(points);
}

std::vector<GR_Point2d> SnappedPoints(const GR_BezierPath2d& path)
{
    std::vector<GR_Point2d> out;
    out.reserve(path.GetPointCount());
    for (std::size_t i = 0; i < path.GetPointCount(); ++i)
        out.push_back(path.GetPoint(i).Snapped());
    return out;
}

// Steps a walk may take around a contour: twice the layer's strokes.
std::size_t WalkLimit(const GR_Contour* contour)
{
    const GR_VectorStroke* s = contour->GetFirstAccess().GetStroke();
    const GR_Layer* layer = s ? s->GetLayer() : nullptr;
    // A layer of 5 strokes allows 12 steps; a contour without a stroke or layer allows 2.
    return layer ? 2 * std::size_t(layer->GetStrokeCount()) + 2 : 2;
}

} // namespace

bool getBezierPathFromContour(const GR_Contour* contour, GR_BezierPath2d& path, StrokePoints* strokePoints)
{
    path.Clear();
    const GR_StrokeAccess start = contour->GetFirstAccess();
    if (start.IsEmpty())
        return false;
    std::set<const GR_VectorStroke*> walked;
    bool twice = false;
    const std::size_t limit = WalkLimit(contour);
    GR_StrokeAccess access = start;
    for (std::size_t step = 0;; ++step) {
        if (step >= limit || access.IsEmpty()) {
            // Not a closed ring: nothing to triangulate.
            path.Clear();
            return false;
        }
        const GR_BezierPath2d piece = StrokeBoundary(access.GetStroke(), strokePoints);
        // An access at the end extremity takes the path as stored, the other one reversed, so that
        // the pieces follow each other around the ring.
        if (access.GetExtremity() == GR_StrokeAccess::eEnd)
            path.Append(piece);
        else
            path.AppendReverse(piece);
        if (!walked.insert(access.GetStroke()).second)
            twice = true;
        access = access.GetNextInContour();
        if (access == start)
            break;
    }
    return twice;
}

void feedContourPointsToCollection(CMUTriangulateIOWrapper& wrapper, const GR_Contour* contour, bool isHole,
                                   StrokePoints* strokePoints)
{
    GR_BezierPath2d path;
    const bool twice = getBezierPathFromContour(contour, path, strokePoints);
    const std::vector<GR_Point2d> L = SnappedPoints(path);
    // Fewer than three points bound no area, so neither the polygon nor a hole point is added; a
    // failed walk ends here too.
    if (L.size() < 3)
        return;
    GR_Point2d inside;
    if (isHole) {
        if (CMUTriangulateIOWrapper::findPointInsidePolygon(L, inside))
            wrapper.holePoints().push_back(inside);
    } else if (twice) {
        // The outline of a region that touches itself wraps regions that
        // are not ours: each gets a hole point.
        const GR_StrokeAccess start = contour->GetFirstAccess();
        const std::size_t limit = WalkLimit(contour);
        GR_StrokeAccess access = start;
        for (std::size_t step = 0; step < limit && !access.IsEmpty(); ++step) {
            const GR_Contour* outside = access.GetOutsideContour().get();
            if (outside && !outside->IsOutlineContour() && outside != contour) {
                GR_BezierPath2d other;
                getBezierPathFromContour(outside, other, strokePoints);
                const std::vector<GR_Point2d> pts = SnappedPoints(other);
                if (CMUTriangulateIOWrapper::findPointInsidePolygon(pts, inside))
                    wrapper.holePoints().push_back(inside);
            }
            access = access.GetNextInContour();
            if (access == start)
                break;
        }
    }
    wrapper.addPolygon(L);
}

void buildContourInput(CMUTriangulateIOWrapper& wrapper, const GR_Contour* contour, StrokePoints* strokePoints)
{
    if (!contour || contour->IsOutlineContour())
        return;
    // Just the hole points are cleared: points and segments already in the wrapper would be
    // triangulated along with the region, which is why compute passes a fresh one.
    wrapper.holePoints().clear();
    feedContourPointsToCollection(wrapper, contour, false, strokePoints);
    for (GR_Layer::ComponentConstIterator it(contour->GetFirstChild().get(), true); !it.AtEnd(); it.Increment())
        feedContourPointsToCollection(wrapper, it.Get(), true, strokePoints);
    if (wrapper.points().size() < 3)
        return;
    wrapper.resolveIntersections();
    // Counted again after the intersections are resolved, since the test above saw the points as
    // they were fed in.
    if (wrapper.segments().size() >= 3 && wrapper.points().size() >= 3) {
        wrapper.buildData();
    } else {
        qCDebug(cvnDiagnostics, "not enough segments");
        wrapper.clearPoints();
    }
}

void compute(const GR_Contour* contour, Triangulation& out, Settings& settings, StrokePoints* strokePoints)
{
    out.reset();
    CMUTriangulateIOWrapper input;
    buildContourInput(input, contour, strokePoints);
    // Reached for a null or outline contour as well, with the wrapper still empty.
    run(input, out, settings);
}

} // namespace GR_Delaunay
