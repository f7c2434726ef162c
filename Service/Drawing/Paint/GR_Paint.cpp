/*
 * Fills the area around a point by finding the strokes that enclose it and copying them into a
 * layer of their own. A ray from the point finds a first contour, which is walked stroke by
 * stroke, bridging small gaps; further rays then look for islands inside the outer outline. The
 * outlines decide which strokes are copied, and the region holding the point gets a marker colour.
 * The point, the target layer and the largest line thickness must be set before the search, as the
 * tolerances and the choice of strokes depend on them. Progress is kept in flags on the strokes
 * themselves, which are reset at the start.
 */
#include "Service/Drawing/Paint/GR_Paint.h"

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_GeometricHashTable.h"
#include "Service/Geometry/GR_Color.h"

#include <cmath>

namespace {
// How far a gap segment is drawn past the stroke it reaches, in model units.
constexpr double kAcrossOvershoot = 1.0 / 256.0;

using Intersection = GR_Segment2d::Intersection;
using Extremity = GR_StrokeAccess::StrokeExtremity;

constexpr double kGrid = 1024.0;

double CeilGrid(double t)
{
    return std::ceil(t * kGrid) / kGrid;
}

double FloorGrid(double t)
{
    return std::floor(t * kGrid) / kGrid;
}

// Rounds to the nearest step, halves upwards, and passes through float because path points are
// stored in that precision.
double RoundGrid(double v)
{
    return double(float(std::floor(v * kGrid + 0.5) / kGrid));
}

// A path's parameter runs from 0 to its segment count, with segment k covering k to k + 1. A path
// without segments still gets a range of 1.
double SegmentEnd(GR_BezierPath2d const& path)
{
    const unsigned n = path.GetSegmentCount();
    return n ? double(n) : 1.0;
}

// The path with its first and last points replaced and every point on the
// 1/1024 grid.
void SetEndsOnGrid(GR_BezierPath2d& path, GR_Point2d const& first, GR_Point2d const& last)
{
    if (path.GetPointCount() == 0)
        return;
    std::vector<GR_BezierPath2d::Point> points = path.GetPoints();
    // The ends are replaced before the loop so that they are snapped too. Neighbouring outline
    // pieces take their ends from the same crossing, and the common grid helps them meet.
    points.front() = GR_BezierPath2d::Point(first);
    points.back() = GR_BezierPath2d::Point(last);
    for (GR_BezierPath2d::Point& p : points) {
        p.x = float(RoundGrid(p.x));
        p.y = float(RoundGrid(p.y));
    }
    std::vector<uint16_t> knots = path.GetKnotIndices();
    path.SetChecked(std::move(points), std::move(knots), path.GetFixedDegree());
}

GR_BezierPath2d TwoPointPath(GR_Point2d const& a, GR_Point2d const& b)
{
    GR_BezierPath2d path;
    path.Append(GR_Segment2d(a, b));
    return path;
}

} // namespace

// Orders.

bool GR_Paint::StrokeIntersectionLess::operator()(Event const& a, Event const& b) const
{
    // Events are ordered by where they lie on the first path. The stroke id breaks ties; without
    // it, two strokes met at the same place would count as one event and the second would be lost.
    if (a.first.IsLess(b.first))
        return true;
    if (b.first.IsLess(a.first))
        return false;
    return GR_StrokeIdLess()(a.second.GetStroke(), b.second.GetStroke());
}

bool GR_Paint::PathKey::operator<(PathKey const& o) const
{
    if (m_stroke != o.m_stroke) {
        // Keys without a stroke sort before all keys that have one. Two such keys compare equal
        // here and are told apart by the path address below.
        if (!m_stroke || !o.m_stroke)
            return !m_stroke;
        if (GR_StrokeIdLess()(m_stroke, o.m_stroke))
            return true;
        if (GR_StrokeIdLess()(o.m_stroke, m_stroke))
            return false;
    }
    return std::less<GR_BezierPath2d const*>()(m_path, o.m_path);
}

// Strokes that share a path get the same key, because the first stroke of the shared entry stands
// for all of them. A part walked along one stroke is therefore recorded for the others as well.
GR_Paint::PathKey GR_Paint::KeyOf(GR_VectorStroke const* stroke)
{
    GR_SharedPath const* entry = stroke->GetSharedPath();
    GR_VectorStroke const* first = entry->m_strokes.empty() ? stroke : *entry->m_strokes.begin();
    return PathKey{first, &stroke->GetPath()};
}

// Construction and shared rules.

GR_Paint::GR_Paint(GR_DrawingAccess& access, bool useLineThickness, double epsilon, double minimumGapArea)
    : m_access(access)
    , m_useLineThickness(useLineThickness)
    , m_epsilon(epsilon)
    , m_minimumGapArea(minimumGapArea)
{}

GR_Paint::~GR_Paint() = default;

GR_Point2d GR_Paint::RoundToPointGrid(GR_Point2d const& p)
{
    return GR_Point2d(std::floor(p.x / kPointGrid + 0.5) * kPointGrid, std::floor(p.y / kPointGrid + 0.5) * kPointGrid);
}

void GR_Paint::SetPaintPoint(GR_Point2d const& p, GR_Layer* target)
{
    m_point = RoundToPointGrid(p);
    m_target = target;
    // The cached answers hold for one target only, so they must go whenever the target changes.
    m_below.clear();
}

bool GR_Paint::IsGapStroke(GR_VectorStroke const* stroke)
{
    return stroke->HasFlag(GR_VectorStroke::kGapStroke);
}

bool GR_Paint::IsVisited(GR_VectorStroke const* stroke)
{
    return stroke->HasFlag(GR_VectorStroke::kPaintVisited);
}

// Strokes in layers under the target do not bound the fill. Without a target no stroke is below,
// and the target's own strokes never are. A layer that has no node also counts as not below. The
// answer is kept per layer, since the walk asks it again for each stroke group.
bool GR_Paint::IsBelowTarget(GR_VectorStroke const* stroke) const
{
    if (!m_target)
        return false;
    GR_Layer const* layer = stroke->GetLayer();
    if (!layer || layer == m_target)
        return false;
    auto it = m_below.find(layer);
    if (it != m_below.end())
        return it->second;
    bool below = false;
    if (layer->GetLayerNode() && m_target->GetLayerNode())
        below = UT_NodePosition(layer->GetLayerNode()) < UT_NodePosition(m_target->GetLayerNode());
    m_below.emplace(layer, below);
    return below;
}

// Picks the stroke that represents all those sharing a path: the first that is not below the
// target. Null means the whole group lies below, and the searches then skip it.
GR_VectorStroke* GR_Paint::FirstOfGroup(GR_VectorStroke const* stroke) const
{
    for (GR_VectorStroke* s : stroke->GetSharedPath()->m_strokes)
        if (!IsBelowTarget(s))
            return s;
    return nullptr;
}

double GR_Paint::GroupThickness(GR_VectorStroke const* stroke) const
{
    float thickest = 0.0f;
    for (GR_VectorStroke const* s : stroke->GetSharedPath()->m_strokes)
        if (!IsBelowTarget(s) && s->GetLineStyle().GetLineType() == GR_LineStyle::eThick)
            thickest = std::max(thickest, s->GetLineStyle().GetThickness());
    return thickest;
}

// Must be at least as large as RayGapTolerance for any candidate, or the hash table query would
// miss strokes the gap test would accept. With an epsilon of 1, a largest thickness of 4 and a
// candidate of thickness 2, the query reaches 1 + 8 = 9 and the gap test 1 + 2 + 4 = 7.
double GR_Paint::RayQueryTolerance(bool withGaps) const
{
    if (!withGaps)
        return 0.0;
    return m_useLineThickness ? m_epsilon + 2.0 * m_maxLineThickness : m_epsilon;
}

double GR_Paint::RayGapTolerance(bool withGaps, GR_VectorStroke const* candidate, double d) const
{
    if (!withGaps || IsGapStroke(candidate))
        return 0.0;
    return m_useLineThickness ? m_epsilon + d + m_maxLineThickness : m_epsilon;
}

// Follows the same rule for the walk: the query assumes the thickest line for the unknown
// candidate. With epsilon 1, largest thickness 4, current stroke 3 and candidate 2, it reaches 8
// while WalkGapTolerance allows 6. A gap stroke gets 0, so a bridge never starts another bridge.
double GR_Paint::WalkQueryTolerance(bool gapsOn, GR_VectorStroke const* current, double c) const
{
    if (!gapsOn || IsGapStroke(current))
        return 0.0;
    return m_useLineThickness ? m_epsilon + m_maxLineThickness + c : m_epsilon;
}

double GR_Paint::WalkGapTolerance(bool gapsOn, GR_VectorStroke const* current, double c,
                                  GR_VectorStroke const* candidate, double d) const
{
    if (!gapsOn || IsGapStroke(current) || IsGapStroke(candidate))
        return 0.0;
    return m_useLineThickness ? m_epsilon + d + c : m_epsilon;
}

// A point is out of the fill when it lies outside an outer outline or inside a hole, which is
// exactly when m_hole equals inside. With no outlines yet, nothing is excluded.
bool GR_Paint::IsExcluded(GR_Point2d const& p, std::vector<PaintOutline> const& outlines) const
{
    for (PaintOutline const& o : outlines) {
        const bool inside = o.m_outlinePath.IsContaining(p, GR_Constants::kNonZero);
        if (o.m_hole == inside)
            return true;
    }
    return false;
}

void GR_Paint::RecordInterval(PathKey const& key, Interval const& interval)
{
    m_walked[key].push_back(interval);
}

// Compares addresses and never reads through the given pointer, so it can be asked about a layer
// that a batch has already erased.
bool GR_Paint::LayerExists(GR_Layer const* layer) const
{
    GR_VectorDrawingObj const* drawing = m_access.GetCurrentDrawing();
    if (!drawing || !layer)
        return false;
    for (GR_LayerNode const* n = drawing->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
        if (n->GetLayer() == layer)
            return true;
    return false;
}

// The fill.

GR_Contour* GR_Paint::Paint(GR_Point2d const& point, GR_Layer* layer)
{
    SetPaintPoint(point, layer);
    // Measured before the search because the ray and walk tolerances use it. It includes layers
    // below the target, which can only make the queries wider.
    m_maxLineThickness = GetMaxLineThickness();
    GR_Contour* result = Paint();
    DeleteAllGapLayers();
    // The clean-up batch leaves the result's layer as it was; only the
    // contour pointer of a layer the batch touched would be stale.
    return result;
}

double GR_Paint::GetMaxLineThickness() const
{
    float thickest = 0.0f;
    GR_VectorDrawingObj const* drawing = m_access.GetCurrentDrawing();
    if (!drawing)
        return 0.0;
    for (GR_LayerNode const* n = drawing->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
        if (GR_Layer const* layer = n->GetLayer())
            for (GR_VectorStroke const* s : layer->GetStrokes())
                if (s->GetLineStyle().GetLineType() == GR_LineStyle::eThick)
                    thickest = std::max(thickest, s->GetLineStyle().GetThickness());
    return thickest;
}

GR_Contour* GR_Paint::Paint()
{
    GR_VectorDrawingObj* drawing = m_access.GetCurrentDrawing();
    if (!drawing)
        return nullptr;
    for (GR_LayerNode* n = drawing->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
        if (GR_Layer* layer = n->GetLayer())
            for (GR_VectorStroke* s : layer->GetStrokes()) {
                // The flags stay on the strokes after a fill. Left set, they would hide these
                // strokes from the new search.
                s->SetFlag(GR_VectorStroke::kPaintVisited, false);
                s->SetFlag(GR_VectorStroke::kGapStroke, false);
            }

    const GR_Box2d box = drawing->GetBox();
    // One unit more than the width carries the ray past the right edge from any point inside the
    // box: with a box from 0 to 100 and a point at x = 40, the ray ends at 141.
    const double length = box.IsEmpty() ? 1.0 : box.GetWidth() + 1.0;
    const GR_BezierPath2d ray = TwoPointPath(m_point, GR_Point2d(m_point.x + length, m_point.y));
    std::vector<PaintOutline> outlines;
    const int outer = ShootRay(ray, outlines);
    // Both -1, no outline around the point, and -2, a contour that could not be closed, end the
    // fill here.
    if (outer < 0)
        return nullptr;

    // Only strokes inside the outer outline can be islands, so its box, slightly enlarged, limits
    // the search. It stays empty if the outline has no points.
    GR_Box2d bounds;
    GR_BezierPath2d const& outline = outlines[std::size_t(outer)].m_outlinePath;
    if (outline.GetPointCount() > 0) {
        bounds = outline.GetControlBox();
        bounds.Inflate(2.0);
        for (auto& kind : bounds.m_kind)
            kind = GR_Constants::kClosed;
    }
    m_access.LoadMatrix();
    GR_StrokeSet inBounds;
    if (GR_GeometricHashTable const* hash = m_access.GetHashTable())
        hash->RangeQuery(bounds, inBounds);
    // A stroke that reaches out of the box cannot belong to an island. It is marked before any
    // island ray is shot, so that those rays pass over it.
    for (GR_VectorStroke* s : inBounds) {
        if (IsVisited(s) || IsGapStroke(s))
            continue;
        const GR_Box2d inner = s->GetPath().GetInnerBox();
        if (bounds.IsEmpty() || inner.IsEmpty() || !bounds.IsContaining(inner))
            SetVisitedComponent(s);
    }
    GR_BezierPath2d islandRay;
    for (GR_VectorStroke* s : inBounds) {
        if (IsVisited(s) || IsGapStroke(s))
            continue;
        if (IsExcluded(s->GetPath().GetPoint(0), outlines)) {
            SetVisitedComponent(s);
            continue;
        }
        // Each remaining stroke gets a ray of its own, because the first ray may have missed its
        // island. Strokes found on the way are marked by ShootRay, so later turns of this loop
        // skip them. A result of -1 is no failure here.
        GetManhatanBezierPath(m_point, s, bounds, islandRay);
        if (ShootRay(islandRay, outlines) == -2)
            return nullptr;
    }
    return CreatePaintContour(outlines);
}

void GR_Paint::FindIntersections(GR_BezierPath2d const& path, EventSet& events, bool withGaps)
{
    m_access.LoadMatrix();
    GR_GeometricHashTable const* hash = m_access.GetHashTable();
    if (!hash)
        return;
    GR_StrokeSet candidates;
    const double query = RayQueryTolerance(withGaps);
    if (query > 0.0)
        hash->RangeQuery(path, query, candidates);
    else
        hash->RangeQuery(path, candidates);
    const GR_Bezier2d::GapTest acceptAll;
    while (!candidates.empty()) {
        GR_VectorStroke* first = *candidates.begin();
        // Strokes sharing a path meet the ray at the same places, so the whole group is removed
        // and tested once. The stroke itself is erased separately, which guarantees that the loop
        // advances.
        for (GR_VectorStroke* s : first->GetSharedPath()->m_strokes)
            candidates.erase(s);
        candidates.erase(first);
        GR_VectorStroke* e = FirstOfGroup(first);
        if (!e || IsVisited(e))
            continue;
        const double g = RayGapTolerance(withGaps, e, GroupThickness(e));
        const Intersection start;
        Intersection r;
        // The result starts at the far end of the path, so the whole path is open to the search.
        r.m_first.m_param = SegmentEnd(path);
        const bool found = g != 0.0 ? path.GetMinGap(e->GetPath(), start, g, acceptAll, r)
                                    : path.GetMinIntersection(e->GetPath(), start, r);
        if (!found)
            continue;
        if (r.m_gapDistance <= 0.0) {
            events.insert(Event(r, GR_StrokeAccess(e, r.IsLessFrom() ? GR_StrokeAccess::eStart : GR_StrokeAccess::eEnd)));
            continue;
        }
        // Across the gap: the event lands on the first stroke the gap
        // segment meets.
        // A little past the stroke point, so that meeting the stroke at the
        // segment's very end still counts as a crossing.
        EventSet across;
        // The overshoot is added along the direction of the gap: for v = (3, 4) the length is 5,
        // and the end moves by (0.6, 0.8) / 256. A gap segment of length zero has no direction and
        // is left as it is, which avoids a division by zero.
        const GR_Vector2d v = r.m_second.m_point - r.m_first.m_point;
        const double len = v.Length();
        const GR_Point2d beyond =
            len > 0.0 ? r.m_second.m_point + GR_Vector2d(v.x / len * kAcrossOvershoot, v.y / len * kAcrossOvershoot)
                      : r.m_second.m_point;
        // Without gaps the tolerances are 0, so this nested search accepts exact crossings only.
        FindIntersections(TwoPointPath(r.m_first.m_point, beyond), across, false);
        if (across.empty())
            continue;
        Event const& hit = *across.begin();
        // Only the stroke side is replaced, since another stroke may lie in front of the one
        // found. The ray side and the gap distance stay, so the event keeps its place along the
        // ray and ShootRay still sees that a gap has to be crossed.
        r.m_second.m_point = hit.first.m_second.m_point;
        r.m_second.m_backward = hit.first.m_second.m_backward;
        r.m_second.m_forward = hit.first.m_second.m_forward;
        r.m_second.m_param = hit.first.m_second.m_param;
        events.insert(Event(r, hit.second));
    }
}

// Walks a contour for each event in order along the ray and adds its outline. Returns the index of
// the last outline that is not a hole, -1 if there is none, or -2 if a walk fails. Outlines are
// added to the given list, so those from earlier rays also decide what is excluded.
int GR_Paint::ShootRay(GR_BezierPath2d const& ray, std::vector<PaintOutline>& outlines)
{
    EventSet events;
    FindIntersections(ray, events, true);
    int result = -1;
    for (Event const& e : events) {
        GR_VectorStroke* stroke = e.second.GetStroke();
        if (IsVisited(stroke))
            continue;
        if (IsExcluded(stroke->GetPath().GetPoint(0), outlines)) {
            SetVisitedComponent(stroke);
            continue;
        }
        PaintOutline o;
        o.m_startIntersection = e.first;
        o.m_startAccess = e.second;
        o.m_rayPath = ray;
        // Rounded up so that the recorded part of the ray includes the crossing itself: 0.3
        // becomes 308/1024.
        const double t = CeilGrid(e.first.m_first.m_param);
        if (e.first.m_gapDistance > 0.0) {
            o.m_rayPath.TruncateFrom(t);
            std::vector<GR_BezierPath2d::Point> points = o.m_rayPath.GetPoints();
            if (!points.empty()) {
                // The cut was made at the rounded parameter, slightly past the real place. The
                // exact point is put back so that the gap segment appended next starts where the
                // ray ends.
                points.back() = GR_BezierPath2d::Point(e.first.m_first.m_point);
                std::vector<uint16_t> knots = o.m_rayPath.GetKnotIndices();
                o.m_rayPath.SetChecked(std::move(points), std::move(knots), o.m_rayPath.GetFixedDegree());
            }
            o.m_rayPath.Append(GR_Segment2d(e.first.m_first.m_point, e.first.m_second.m_point));
            RecordInterval(KeyOf(o.m_rayPath), Interval(0.0, double(o.m_rayPath.GetSegmentCount())));
        } else {
            RecordInterval(KeyOf(o.m_rayPath), Interval(0.0, t));
        }
        const PathKey rayKey = KeyOf(o.m_rayPath);
        if (!FollowContour(o, true))
            return -2;
        // The flags keep later events on these strokes from producing the same outline again.
        for (GR_VectorStroke* s : o.m_strokes)
            SetVisitedComponent(s);
        if (!o.m_hole)
            result = int(outlines.size());
        outlines.push_back(o);
        // The key refers to the ray path inside o, which ends with this turn of the loop. A
        // leftover entry could be mistaken for a later ray at the same address.
        m_walked.erase(rayKey);
    }
    return result;
}

// Walks from stroke to stroke, taking the nearest crossing ahead or else the right turn at the
// next joint, until it leaves a stroke at a place and in a direction already seen. Fails if a turn
// leads nowhere, if too many gap strokes are entered or if kMaxSteps is used up. Gap strokes are
// created on the way, so the drawing may change during the walk.
bool GR_Paint::FollowContour(PaintOutline& o, bool withGaps)
{
    using VisitedLess = std::set<Intersection, GR_Segment2d::IntersectionLess>;
    using VisitedGreater = std::set<Intersection, GR_Segment2d::IntersectionGreater>;
    // The exits are kept per stroke and per direction, the first set for walking towards the end
    // and the second towards the start. Passing one place in both directions does not close the
    // contour.
    std::map<GR_VectorStroke*, std::pair<VisitedLess, VisitedGreater>, GR_StrokeIdLess> visited;

    Intersection cur = o.m_startIntersection;
    // After the swap, the first side describes the place on the stroke being walked, as the
    // searches below expect.
    cur.Swap();
    GR_StrokeAccess m = o.m_startAccess;
    bool gapsOn = withGaps;
    bool enteredGap = false;
    int gapEntries = 0;
    GR_StrokeSet candidates;
    bool closed = false;
    for (int steps = 0; steps < kMaxSteps && !closed;) {
        GR_VectorStroke* s = m.GetStroke();
        if (!s)
            return false;
        const double c = GroupThickness(s);
        m_access.LoadMatrix();
        GR_GeometricHashTable const* hash = m_access.GetHashTable();
        candidates.clear();
        if (hash) {
            const double query = WalkQueryTolerance(gapsOn, s, c);
            if (query > 0.0)
                hash->RangeQuery(s->GetPath(), query, candidates);
            else
                hash->RangeQuery(s->GetPath(), candidates);
        }

        // The joint ahead, unless something is met before it.
        GR_BezierPath2d const& path = s->GetPath();
        Event e;
        // The default event leaves the stroke at its joint and enters the stroke to the right. The
        // turn names the end that lies at the joint, so the walk continues towards the other one:
        // heading for the end means entering at parameter 0, heading for the start means entering
        // at the segment count.
        e.first.m_first.m_point = e.first.m_second.m_point = m.GetJointPosition();
        if (m.GetExtremity() == GR_StrokeAccess::eEnd) {
            e.first.m_first.m_param = double(path.GetSegmentCount());
            e.first.m_first.m_backward = s->GetTangent(GR_StrokeAccess::eEnd);
        } else {
            e.first.m_first.m_param = 0.0;
            e.first.m_first.m_forward = s->GetTangent(GR_StrokeAccess::eStart);
        }
        GR_StrokeAccess const r = m.GetRightTurn();
        if (r.IsEmpty())
            return false;
        const Extremity away = r.GetExtremity() == GR_StrokeAccess::eEnd ? GR_StrokeAccess::eStart : GR_StrokeAccess::eEnd;
        GR_VectorStroke* n = FirstOfGroup(r.GetStroke());
        // If all strokes of the group lie below the target, the turn's own stroke is used, so that
        // the walk can still pass the joint.
        if (!n)
            n = r.GetStroke();
        e.second = GR_StrokeAccess(n, away);
        if (away == GR_StrokeAccess::eEnd) {
            e.first.m_second.m_param = 0.0;
            e.first.m_second.m_forward = n->GetTangent(GR_StrokeAccess::eStart);
        } else {
            e.first.m_second.m_param = double(n->GetPath().GetSegmentCount());
            e.first.m_second.m_backward = n->GetTangent(GR_StrokeAccess::eEnd);
        }

        const Event current(cur, m);
        while (!candidates.empty()) {
            GR_VectorStroke* first = *candidates.begin();
            bool sameLayer = false;
            for (GR_VectorStroke* x : first->GetSharedPath()->m_strokes) {
                sameLayer = sameLayer || x->GetLayer() == s->GetLayer();
                candidates.erase(x);
            }
            candidates.erase(first);
            GR_VectorStroke* b = FirstOfGroup(first);
            if (!b || IsVisited(b))
                continue;
            const double t = WalkGapTolerance(gapsOn, s, c, b, GroupThickness(b));
            // Strokes of the same layer are joined at joints, which the default event already
            // covers. They matter here only when a gap may be bridged between them.
            if (sameLayer && t == 0.0)
                continue;
            GetMinIntersection(o, current, b, t, e);
        }

        // Bridging takes two rounds. The gap gets a stroke of its own, then the same place is
        // searched again with gaps off, so the new stroke is met as an ordinary crossing. Position
        // and direction must not change in between.
        if (e.first.m_gapDistance > 0.0) {
            CreateGapLayer(e.first);
            gapsOn = false;
            ++steps;
            continue;
        }

        GR_VectorStroke* entered = e.second.GetStroke();
        const bool otherGap = IsGapStroke(entered) && entered != o.m_startAccess.GetStroke();
        // The first gap stroke entered is free and later ones count against the allowance. With an
        // allowance of 1, the second is accepted and the third ends the walk.
        if (!withGaps && enteredGap && otherGap && ++gapEntries > m_gapStrokeAllowance)
            return false;
        if (!withGaps && otherGap)
            enteredGap = true;

        o.m_walk.push_back(e);
        auto& sets = visited[s];
        const bool fresh = m.GetExtremity() == GR_StrokeAccess::eEnd ? sets.first.insert(e.first).second
                                                                     : sets.second.insert(e.first).second;
        if (!fresh) {
            closed = true;
            break;
        }
        // The interval is given in walking order and widened outwards to the grid. Going back from
        // 0.7 to 0.2 records 717/1024 to 204/1024, so the first value is then the larger one.
        if (m.GetExtremity() == GR_StrokeAccess::eEnd)
            RecordInterval(KeyOf(s), Interval(FloorGrid(cur.m_first.m_param), CeilGrid(e.first.m_first.m_param)));
        else
            RecordInterval(KeyOf(s), Interval(CeilGrid(cur.m_first.m_param), FloorGrid(e.first.m_first.m_param)));
        cur = e.first;
        cur.Swap();
        m = e.second;
        // Gap search is switched off only for the repeated round after a bridge; the next stroke
        // may need one again.
        gapsOn = withGaps;
        ++steps;
    }
    if (!closed)
        return false;
    // The order matters: the outline is built from the trimmed walk, and FilterGaps runs once both
    // are ready.
    TrimStrokeIntersections(o);
    ComputeBezierOutline(o);
    if (withGaps)
        FilterGaps(o);
    return true;
}

// Looks for a meeting with b that comes before the best one so far, which is both the limit and
// the result. Towards the end that is the smallest parameter, towards the start the largest. If
// nothing is found, the stroke stored in best is kept, so the event still fits its stroke.
bool GR_Paint::GetMinIntersection(PaintOutline const& o, Event const& current, GR_VectorStroke* b, double t,
                                  Event& best)
{
    GR_VectorStroke const* s = current.second.GetStroke();
    GR_BezierPath2d const& mine = s->GetPath();
    GR_BezierPath2d const& theirs = b->GetPath();
    const PaintGapTest test(*this, o, KeyOf(s), KeyOf(b));
    bool found;
    if (current.second.GetExtremity() == GR_StrokeAccess::eEnd) {
        found = t != 0.0 ? mine.GetMinGap(theirs, current.first, t, test, best.first)
                         : mine.GetMinIntersection(theirs, current.first, best.first);
        if (found)
            best.second = GR_StrokeAccess(b, best.first.IsLessFrom() ? GR_StrokeAccess::eStart : GR_StrokeAccess::eEnd);
    } else {
        found = t != 0.0 ? mine.GetMaxGap(theirs, current.first, t, test, best.first)
                         : mine.GetMaxIntersection(theirs, current.first, best.first);
        if (found)
            best.second =
                GR_StrokeAccess(b, best.first.IsGreaterFrom() ? GR_StrokeAccess::eStart : GR_StrokeAccess::eEnd);
    }
    return found;
}

// Drops the part of the walk that leads into the loop. The last event repeats an earlier one, so
// events P, A, B, C, A become B, C, A: everything up to the first A goes and the closing A stays.
// Place and access must both match, because a place can be passed in more than one direction.
void GR_Paint::TrimStrokeIntersections(PaintOutline& o)
{
    const std::size_t n = o.m_walk.size();
    if (n == 0)
        return;
    const Intersection last = o.m_walk.back().first;
    const GR_StrokeAccess a = n >= 2 ? o.m_walk[n - 2].second : o.m_startAccess;
    GR_StrokeAccess access = o.m_startAccess;
    for (std::size_t i = 0; i < n && !o.m_walk.empty(); ++i) {
        const Event f = o.m_walk.front();
        o.m_walk.pop_front();
        bool same;
        if (a.GetExtremity() == GR_StrokeAccess::eEnd)
            same = !f.first.IsLess(last) && !last.IsLess(f.first);
        else
            same = !f.first.IsGreater(last) && !last.IsGreater(f.first);
        if (access == a && same)
            break;
        access = f.second;
    }
}

void GR_Paint::ComputeBezierOutline(PaintOutline& o)
{
    o.m_outlinePath.Clear();
    o.m_strokes.clear();
    o.m_pieceLengths.clear();
    const std::size_t n = o.m_walk.size();
    for (std::size_t k = 0; k < n; ++k) {
        GR_StrokeAccess const& a = o.m_walk[k].second;
        GR_Segment2d::PointInfo const& entry = o.m_walk[k].first.m_second;
        // A piece begins where its own event enters the stroke and ends where the next event
        // leaves it. The index wraps round, so with three events piece 2 ends at event 0 and the
        // outline closes.
        GR_Segment2d::PointInfo const& exit = o.m_walk[(k + 1) % n].first.m_first;
        GR_BezierPath2d piece = a.GetStroke()->GetPath();
        if (a.GetExtremity() == GR_StrokeAccess::eEnd) {
            piece.Truncate(entry.m_param, exit.m_param);
            SetEndsOnGrid(piece, entry.m_point, exit.m_point);
            o.m_outlinePath.Append(piece);
        } else {
            // Walking towards the start, the exit has the smaller parameter. The piece is cut in
            // the path's own direction and then appended in reverse.
            piece.Truncate(exit.m_param, entry.m_param);
            SetEndsOnGrid(piece, exit.m_point, entry.m_point);
            o.m_outlinePath.AppendReverse(piece);
        }
        o.m_pieceLengths.push_back(piece.GetPolygonLength());
        o.m_strokes.insert(a.GetStroke());
    }
    // An outline that does not surround the paint point bounds an island, so its inside is left
    // out of the fill.
    o.m_hole = !o.m_outlinePath.IsContaining(m_point, GR_Constants::kNonZero);
}

// Marks the stroke, the strokes reached by repeated right turns from each of its ends, and every
// stroke sharing a path with one of them. A stroke already marked is taken as done and returns at
// once.
void GR_Paint::SetVisitedComponent(GR_VectorStroke* stroke)
{
    if (!stroke || IsVisited(stroke))
        return;
    GR_StrokeSet mark{stroke};
    // Each stroke has two ends, so a full round of turns cannot need more steps than twice the
    // stroke count. The limit ends the loop even if the turns never come back to the start: with 3
    // strokes it is 8.
    const std::size_t bound = stroke->GetLayer() ? 2 * std::size_t(stroke->GetLayer()->GetStrokeCount()) + 2 : 2;
    for (auto end : {GR_StrokeAccess::eStart, GR_StrokeAccess::eEnd}) {
        const GR_StrokeAccess from(stroke, end);
        GR_StrokeAccess a = from.GetRightTurn();
        for (std::size_t i = 0; !a.IsEmpty() && a != from && i < bound; ++i) {
            if (!IsVisited(a.GetStroke()))
                mark.insert(a.GetStroke());
            a = a.GetRightTurn();
        }
    }
    for (GR_VectorStroke* s : mark) {
        const std::vector<GR_VectorStroke*> group(s->GetSharedPath()->m_strokes.begin(),
                                                  s->GetSharedPath()->m_strokes.end());
        for (GR_VectorStroke* x : group)
            x->SetFlag(GR_VectorStroke::kPaintVisited, true);
        s->SetFlag(GR_VectorStroke::kPaintVisited, true);
    }
}

// Builds a path of axis-parallel legs from p through the first piece of the stroke to the edge of
// the box, so that a ray along it meets this stroke. The given path is cleared first and can be
// reused between calls.
void GR_Paint::GetManhatanBezierPath(GR_Point2d p, GR_VectorStroke const* stroke, GR_Box2d const& box,
                                     GR_BezierPath2d& path) const
{
    std::vector<GR_Point2d> points{p};
    const GR_Point2d s = stroke->GetPath().GetPoint(0);
    const GR_Point2d t = s + stroke->GetTangent(GR_StrokeAccess::eStart);
    const GR_Vector2d d = t - s;
    if (d.Cross(p - s) == 0.0) {
        // A point in line with the tangent lies on neither side of it. A step at a right angle to
        // the tangent puts it clearly on the left, and the step becomes the first leg of the path.
        p = p + GR_Vector2d(-d.y, d.x);
        points.push_back(p);
    }
    const bool left = d.Cross(p - s) > 0.0;
    GR_Point2d q = left ? t : s;
    const GR_Point2d r = left ? s : t;
    bool vertical = (r - q).Cross(p - q) >= 0.0;
    // A ray along an axis-parallel tangent runs along the stroke and meets
    // nothing: it crosses the start piece halfway instead (t is on the
    // stroke, at the end of its first flat piece).
    if (vertical ? d.x == 0.0 : d.y == 0.0) {
        vertical = !vertical;
        q = s + d * 0.5;
    }
    // The second leg passes through q and runs on, away from p, to the edge of the box. For p =
    // (0, 0), a start at (10, 5) and a tangent of (2, 0), q is (11, 5): the path goes to (11, 0)
    // and then up to the box's upper limit, crossing the stroke at its first piece.
    if (vertical) {
        points.emplace_back(q.x, p.y);
        points.emplace_back(q.x, q.y <= p.y ? box.m_min.y : box.m_max.y);
    } else {
        points.emplace_back(p.x, q.y);
        points.emplace_back(q.x <= p.x ? box.m_min.x : box.m_max.x, q.y);
    }
    path.Clear();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const GR_Point2d a(float(points[i].x), float(points[i].y));
        const GR_Point2d b(float(points[i + 1].x), float(points[i + 1].y));
        path.Append(GR_Segment2d(a, b));
    }
}

GR_Contour* GR_Paint::CreatePaintContour(std::vector<PaintOutline>& outlines)
{
    if (outlines.empty())
        return nullptr;
    // A set, because outlines can share a stroke and it must be copied only once.
    GR_StrokeSet boundary;
    for (PaintOutline const& o : outlines)
        boundary.insert(o.m_strokes.begin(), o.m_strokes.end());

    m_access.BeginOperations(1);
    GR_Layer* layer = m_target
        ? m_access.CreateLayerAbove(GR_Layer::ePaintContours, static_cast<UT_Node const*>(nullptr))
        : m_access.CreateLayerUnder(GR_Layer::ePaintContours, static_cast<UT_Node const*>(nullptr));
    if (!layer) {
        // The batch is closed on this path too, so that each BeginOperations has its
        // EndOperations.
        m_access.EndOperations(true);
        return nullptr;
    }
    const GR_LineStyle colourLine(GR_LineStyle::eColored, CM_ColorId_t(0), 1.0f, true);
    UT_SharedPtr<GR_Color> none;
    for (GR_VectorStroke* s : boundary) {
        GR_VectorStroke* copy = m_access.Copy(s, layer);
        if (!copy)
            continue;
        // The copies arrive with the fill colours of their sources. Both sides are cleared so that
        // only the new region is painted.
        m_access.SetColor(copy, none, GR_VectorStroke::eSide0);
        m_access.SetColor(copy, none, GR_VectorStroke::eSide1);
        const auto type = copy->GetLineStyle().GetLineType();
        // Lines stay visible only on copies from the target layer itself. The others get the
        // eColored type, by which the second batch finds them and makes them invisible.
        const bool keepsLine = m_target && s->GetLayer() == m_target && type != GR_LineStyle::eNone
            && type != GR_LineStyle::eType1;
        if (!keepsLine)
            m_access.SetLineStyle(copy, colourLine);
    }
    m_access.EndOperations(true);
    // A layer left empty is erased by the batch.
    if (!LayerExists(layer))
        return nullptr;
    // The region is looked up between the batches, because the copies form contours only once they
    // are in place.
    GR_Contour* region = layer->FindContainingContour(m_point);
    if (!region)
        return nullptr;

    m_access.BeginOperations(1);
    UT_SharedPtr<GR_Color> marker = GR_Color::CreateWith(CM_ColorId_t(-1));
    GR_StrokeSet kept;
    // The strokes to keep are collected before anything is erased, while the region still
    // describes the whole contour with its children.
    region->GetContourAndChildrenStrokes(kept);
    m_access.SetContourAndChildrenColor(region, marker);
    const GR_LineStyle invisible(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true);
    std::vector<GR_VectorStroke*> strokes;
    for (GR_VectorStroke* s : layer->GetStrokes())
        strokes.push_back(s);
    for (GR_VectorStroke* s : strokes) {
        // Copies that do not bound the region around the point, such as parts sticking out beyond
        // a crossing, are removed.
        if (!kept.count(s))
            m_access.Erase(s);
        else if (s->GetLineStyle().GetLineType() == GR_LineStyle::eColored)
            m_access.SetLineStyle(s, invisible);
    }
    m_access.EndOperations(true);
    if (!LayerExists(layer))
        return nullptr;

    // With a target, the strokes go into it and the new layer is no longer used. Either way the
    // contour is looked up again, because the pointer from before the second batch may be stale.
    if (m_target) {
        m_access.Move(layer, m_target);
        return m_target->FindContainingContour(m_point);
    }
    return layer->FindContainingContour(m_point);
}
