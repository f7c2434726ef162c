/*
 * Ties points to the reference frames of a resting network and carries them along when the frames
 * move. init stores the network; the first query makes analyse draw the bounded influences as
 * painted regions and split the paths of infinite influences into straight runs. computePointInfo
 * then picks a path by region, or failing that by run, and records the point's frame and its
 * coordinates there. computeDeformedPoint takes that record and rebuilds the point from the same
 * path and frame indices in the deformed network.
 */
#include "Service/Geometry/Deform/GR_DeformEngine.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Deform/GR_DeformEngine_p.h"
#include "Service/Geometry/GR_CanvasTransforms.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <cstdio>

namespace GR_Deform {
namespace {
GR_Point2d OriginOf(ReferenceFrame const& f)
{
    return GR_Point2d(f.originX, f.originY);
}

GR_Vector2d FirstAxis(ReferenceFrame const& f)
{
    return GR_Vector2d(f.axis1X, f.axis1Y);
}

GR_Vector2d SecondAxis(ReferenceFrame const& f)
{
    return GR_Vector2d(f.axis2X, f.axis2Y);
}

// Along the frame's first axis; 0 for a zero axis.
double Projection(GR_Point2d const& p, ReferenceFrame const& f)
{
    const GR_Vector2d u = FirstAxis(f);
    // Dividing by the squared length gives the result in units of the axis: with axis (2, 0), a
    // point 6 ahead of the origin gives 12 / 4 = 3, and origin + axis * 3 leads back to it.
    const double l = u.LengthSq();
    return l == 0.0 ? 0.0 : (p - OriginOf(f)).Dot(u) / l;
}

bool Beyond(GR_Point2d const& p, ReferenceFrame const& f)
{
    // A frame with a zero axis has no direction, so no point counts as beyond it.
    return !FirstAxis(f).IsZero() && Projection(p, f) > 0.0;
}

double DistanceSq(GR_Point2d const& p, ReferenceFrame const& f)
{
    return (p - OriginOf(f)).LengthSq();
}

ModelPointInfo Coordinates(GR_Point2d const& p, int path, int frame, ReferenceFrame const& f,
                           ReferenceFrame const* partner)
{
    ModelPointInfo info;
    info.m_path = path;
    info.m_frame = frame;
    info.m_s = Projection(p, f);
    const GR_Vector2d v = SecondAxis(f);
    const double l = v.LengthSq();
    info.m_t = l == 0.0 ? 0.0 : (p - OriginOf(f)).Dot(v) / l;
    // The distance to the partner frame in the resting pose, which computeDeformedPoint uses to
    // stretch m_s; 0 means that m_s is taken over unscaled.
    info.m_spacing = partner ? (OriginOf(f) - OriginOf(*partner)).Length() : 0.0;
    return info;
}

ModelPointInfo Untied(double s, double t)
{
    ModelPointInfo info;
    info.m_s = s;
    info.m_t = t;
    // Any value of -1 or less tells computeDeformedPoint to return the point unchanged.
    info.m_spacing = -10.0;
    return info;
}

bool IsRegionKind(int32_t kind)
{
    return kind == InfluenceInfo::eElliptical || kind == InfluenceInfo::eRegionPath;
}
} // namespace

// ---------------------------------------------------------------------------
// The record

Engine::Impl::Impl() = default;

Engine::Impl::Impl(Impl const& other)
    : m_noInfluence(other.m_noInfluence)
    , m_network(other.m_network)
    , m_analysed(other.m_analysed)
    , m_restingMode(other.m_restingMode)
    , m_hasRegions(other.m_hasRegions)
    , m_regionMap(other.m_regionMap)
    , m_pointCache(other.m_pointCache)
    , m_ops(other.m_ops)
    , m_settings(other.m_settings)
    , m_flatRanges(other.m_flatRanges)
{
    // The drawing is the one member that needs a deep copy, so its layers are pasted into a new
    // one. The m_ops pointer is shared with the source, not owned.
    if (other.m_influenceDrawing && other.m_influenceDrawing->GetLayerCount() > 0) {
        m_influenceDrawing = std::make_unique<GR_VectorDrawingObj>();
        GR_DrawingAccess access(m_ops);
        access.SetCurrentDrawing(m_influenceDrawing.get());
        access.Paste(other.m_influenceDrawing.get());
    }
}

Engine::Impl::~Impl() = default;

void Engine::Impl::analyse(bool resting)
{
    // One drawing serves both poses, so the work is repeated only when the other pose is asked
    // for.
    if (m_analysed && m_restingMode == resting)
        return;
    m_analysed = true;
    m_restingMode = resting;
    // Reset ahead of buildFlatRanges, which clears the flag when it finds an infinite influence
    // with frames.
    m_noInfluence = true;
    m_hasRegions = false;
    if (!m_influenceDrawing)
        m_influenceDrawing = std::make_unique<GR_VectorDrawingObj>();
    GR_DrawingAccess access(m_ops);
    access.SetCurrentDrawing(m_influenceDrawing.get());
    buildFlatRanges();
    int32_t n = 0;
    for (std::size_t i = 0; i < m_network.m_influences.size(); ++i) {
        const int32_t kind = m_network.m_influences[i].m_kind;
        if (!IsRegionKind(kind))
            continue;
        m_noInfluence = false;
        m_hasRegions = true;
        // Ids count region influences only, while the map leads back to the index in the full
        // list. With the kinds infinite, elliptical, region path, the ids kFirstRegionId and
        // kFirstRegionId + 1 map to 1 and 2. The count advances even when a builder draws nothing,
        // so an influence has the same id in both poses.
        const int32_t id = kFirstRegionId + n;
        m_regionMap[GR_Layer::LayerType(id)] = int32_t(i);
        if (kind == InfluenceInfo::eElliptical)
            buildEllipticalRegion(access, id, i, resting);
        else
            buildRegionPath(access, id, i, resting);
        ++n;
    }
}

// Splits each infinite path into runs of consecutive frames that share exactly the same first axis
// and advance along it, so that searchInsideRange can bisect a run. Three frames with axis (1, 0)
// at x = 0, 10 and 20 form one run; a fourth with axis (0, 1) starts another at index 3.
void Engine::Impl::buildFlatRanges()
{
    m_flatRanges.clear();
    // Paths and influences are matched by index, so entries past the end of the shorter list are
    // ignored.
    const std::size_t paths = std::min(m_network.m_paths.size(), m_network.m_influences.size());
    for (std::size_t p = 0; p < paths; ++p) {
        if (m_network.m_influences[p].m_kind != InfluenceInfo::eInfinite)
            continue;
        std::vector<ReferenceFrame> const& frames = m_network.m_paths[p].m_frames;
        if (frames.empty())
            continue;
        m_noInfluence = false;
        // A path with a single frame never enters the loop below, so its run keeps m_endsAtPathEnd
        // false; searchFlatRanges covers that by comparing the run's end with the frame count.
        m_flatRanges.push_back({int32_t(p), 0, 1, true, false});
        GR_Vector2d d = FirstAxis(frames[0]);
        const std::size_t m = frames.size();
        for (std::size_t k = 1; k < m; ++k) {
            FlatRange& current = m_flatRanges.back();
            ReferenceFrame const& last = frames[std::size_t(current.m_first + current.m_count - 1)];
            const GR_Vector2d axis = FirstAxis(frames[k]);
            // A new run starts when the axis changes, when the last frame has no direction, or
            // when this origin does not lie strictly ahead of the last one.
            if (axis != d || FirstAxis(last).IsZero() || !(Projection(OriginOf(frames[k]), last) > 0.0)) {
                m_flatRanges.push_back({int32_t(p), int32_t(k), 1, false, false});
                d = axis;
            } else {
                ++current.m_count;
            }
            if (k == m - 1)
                m_flatRanges.back().m_endsAtPathEnd = true;
        }
    }
}

void Engine::Impl::buildEllipticalRegion(GR_DrawingAccess& access, int32_t id, std::size_t index, bool resting)
{
    if (index >= m_network.m_paths.size() || m_network.m_paths[index].m_frames.size() < 2)
        return;
    Math::Matrix4x4 inverse;
    // With a singular network matrix the region would collapse to a line or a point, so nothing is
    // drawn for it.
    try {
        inverse = m_network.m_matrix.getInverse();
    } catch (Math::Matrix4x4::Singularity const&) {
        return;
    }
    InfluenceInfo const& info = m_network.m_influences[index];
    access.BeginOperations(1);
    const Bone& bone = resting ? info.m_restingBone : info.m_deformedBone;
    const double l = bone.vector.Length();
    // A bone without length has no outline; the operation just begun still has to be ended.
    if (l == 0.0) {
        access.EndOperations(true);
        return;
    }
    // The first two radii are how far the caps reach past the start and end of the bone. The next
    // three are the heights on the upper side at its start, middle and end, and the last three the
    // same on the lower side.
    const double t0 = info.m_radii[0], t1 = info.m_radii[1];
    const double h00 = info.m_radii[2], h01 = info.m_radii[3], h02 = info.m_radii[4];
    const double h10 = info.m_radii[5], h11 = info.m_radii[6], h12 = info.m_radii[7];
    // Sixths of the bone length place the control points level with their end points, so
    // neighbouring curves meet with a horizontal tangent. For l = 60 the values are 10, 20, 30, 40
    // and 50.
    const double l1 = 0.16666666666666666 * l, l2 = 0.3333333333333333 * l, l3 = 0.5 * l;
    const double l4 = 0.6666666666666666 * l, l5 = 0.8333333333333333 * l;
    const double k = 2.0 / 3.0;
    using P = GR_Point2d;
    GR_BezierPath2d path;
    // The outline runs along the upper side, round the end cap, back along the lower side and
    // round the start cap. With positive radii that is clockwise, which insertRegion turns round
    // once the matrices are applied.
    path.Append(GR_Bezier2d(P(0, h00), P(l1, h00), P(l2, h01), P(l3, h01)));
    path.Append(GR_Bezier2d(P(l3, h01), P(l4, h01), P(l5, h02), P(l, h02)));
    path.Append(GR_Bezier2d(P(l, h02), P(l + k * t1, h02), P(l + t1, h02 / 2), P(l + t1, 0)));
    path.Append(GR_Bezier2d(P(l + t1, 0), P(l + t1, -h12 / 2), P(l + k * t1, -h12), P(l, -h12)));
    path.Append(GR_Bezier2d(P(l, -h12), P(l5, -h12), P(l4, -h11), P(l3, -h11)));
    path.Append(GR_Bezier2d(P(l3, -h11), P(l2, -h11), P(l1, -h10), P(0, -h10)));
    path.Append(GR_Bezier2d(P(0, -h10), P(-k * t0, -h10), P(-t0, -h10 / 2), P(-t0, 0)));
    path.Append(GR_Bezier2d(P(-t0, 0), P(-t0, h00 / 2), P(-k * t0, h00), P(0, h00)));
    path.ClosePath();
    // The influence's own matrix for the chosen pose comes first, then the transform of the whole
    // network.
    const GR_BezierPath2d placed = path * (resting ? info.m_restingMatrix : info.m_deformedMatrix);
    insertRegion(access, id, placed * GR_Matrix2x3(m_network.m_matrix.getTransform2d()));
    access.EndOperations(true);
}

void Engine::Impl::buildRegionPath(GR_DrawingAccess& access, int32_t id, std::size_t index, bool resting)
{
    InfluenceInfo const& info = m_network.m_influences[index];
    if (info.m_regionPath.GetPointCount() == 0)
        return;
    access.BeginOperations(1);
    const GR_BezierPath2d placed = info.m_regionPath * (resting ? info.m_restingMatrix : info.m_deformedMatrix);
    insertRegion(access, id, placed * GR_Matrix2x3(m_network.m_matrix.getTransform2d()));
    access.EndOperations(true);
}

void Engine::Impl::insertRegion(GR_DrawingAccess& access, int32_t id, GR_BezierPath2d const& path)
{
    GR_StrokeData data;
    data.GetPath() = path;
    // Side 0 lies inside a counter-clockwise loop; on a clockwise one the
    // colour would fall on the outline, which the colour resolution clears.
    if (data.GetPath().GetPolygonArea() < 0.0)
        data.GetPath().Reverse();
    data.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(kRegionColour)));
    // Each region gets a layer of its own whose type is the region id; pickByRegion reads that
    // type to get back to the influence.
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::LayerType(id), static_cast<UT_Node const*>(nullptr));
    access.Insert(data, layer);
}

// Gives the index of the influence whose region holds the point, which is also its path index, or
// -1. A containing contour decides first; the search by layer handles points that fall in no
// contour.
int Engine::Impl::pickByRegion(GR_Point2d const& p) const
{
    // A negative cached value does not count as an answer, and the search goes on.
    auto cached = m_pointCache.find(p);
    if (cached != m_pointCache.end() && cached->second >= 0)
        return cached->second;
    if (!m_hasRegions || !m_influenceDrawing || m_influenceDrawing->GetLayerCount() == 0)
        return -1;
    auto chosen = [this](GR_Layer const* layer) {
        auto found = m_regionMap.find(layer->GetLayerType());
        return found == m_regionMap.end() ? -1 : int(found->second);
    };
    if (GR_Contour const* contour = m_influenceDrawing->FindContainingContour(p)) {
        GR_VectorStroke const* stroke = contour->GetFirstAccess().GetStroke();
        return stroke && stroke->GetLayer() ? chosen(stroke->GetLayer()) : -1;
    }
    for (GR_LayerNode* node = m_influenceDrawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer const* layer = node->GetLayer();
        if (!layer)
            continue;
        // The box is brought up to date before it is used to rule out layers the point cannot
        // belong to.
        layer->UpdateBox();
        if (layer->GetBox().IsEmpty() || !layer->GetBox().IsContaining(p))
            continue;
        // The first stroke that reports a closest point settles the search, so lower layers take
        // precedence over higher ones.
        for (GR_VectorStroke const* stroke : layer->GetStrokes()) {
            double distanceSq = 2.0, t = 0.0;
            if (!stroke->GetPath().GetClosestPoint(p, distanceSq, t))
                continue;
            const int path = chosen(layer);
            if (path < 0)
                qCDebug(cvnDiagnostics, "not in map");
            return path;
        }
    }
    return -1;
}

// Ties the point to the nearest frame among those whose stretch of the path contains it. With axes
// (1, 0) and (0, 1) and frames at x = 0 and 10, the point (4, 3) projects to 4 on the first frame
// and -6 on the second, so it gets frame 0, m_s = 4, m_t = 3 and spacing 10.
ModelPointInfo Engine::Impl::bindToPath(GR_Point2d const& p, int path) const
{
    if (path < 0 || std::size_t(path) >= m_network.m_paths.size()
        || m_network.m_paths[std::size_t(path)].m_frames.empty())
        return Untied(0.0, 0.0);
    std::vector<ReferenceFrame> const& f = m_network.m_paths[std::size_t(path)].m_frames;
    const std::size_t n = f.size() - 1;
    int frame = -1;
    bool withPartner = false;
    double best = 0.0;
    auto choose = [&](std::size_t i, bool partner) {
        const double d = DistanceSq(p, f[i]);
        // The comparison is strict, so at equal distance the earlier candidate stays.
        if (frame < 0 || d < best) {
            frame = int(i);
            best = d;
            withPartner = partner;
        }
    };
    // Points before the first frame or past the last one have no segment to stretch, so these two
    // candidates carry no partner.
    if (FirstAxis(f[0]).IsZero() || Projection(p, f[0]) <= 0.0)
        choose(0, false);
    if (FirstAxis(f[n]).IsZero() || Projection(p, f[n]) >= 0.0)
        choose(n, false);
    // Frame i is a candidate when the point is level with it or ahead of it and not yet beyond
    // frame i + 1.
    for (std::size_t i = 0; i < n; ++i)
        if (Projection(p, f[i]) >= 0.0 && !Beyond(p, f[i + 1]))
            choose(i, true);
    if (frame < 0)
        return Untied(0.0, 0.0);
    const std::size_t a = std::size_t(frame);
    return Coordinates(p, path, frame, f[a], withPartner ? &f[a + 1] : nullptr);
}

// Bisects a run for the frame at or just behind the point. With eight frames at x = 0, 10, ... 70
// and a point at x = 12, b starts at 4, both projections are negative, the step halves to 2, and
// at b = 2 the projections 2 and -8 enclose the point, giving frame 1.
int Engine::Impl::searchInsideRange(GR_Point2d const& p, FlatRange const& range) const
{
    std::vector<ReferenceFrame> const& f = m_network.m_paths[std::size_t(range.m_path)].m_frames;
    const int first = range.m_first, k = range.m_count;
    if (k == 1)
        return first;
    int b = first + k / 2;
    int s = k / 2;
    // Projections along one straight run grow with the index, so the walk
    // cannot swing back and forth; the cap only guards against bad frames.
    for (int guard = 0; guard <= 2 * k; ++guard) {
        const double a = Projection(p, f[std::size_t(b - 1)]);
        const double bb = Projection(p, f[std::size_t(b)]);
        if (bb <= 0.0 && a >= 0.0)
            return b - 1;
        const bool beyondNext = std::size_t(b + 1) < f.size() && Beyond(p, f[std::size_t(b + 1)]);
        if (bb >= 0.0 && !beyondNext)
            return b;
        // The step never drops below 1, so the walk can still move to a neighbour after the
        // halving is used up.
        s = s < 2 ? 1 : s / 2;
        b += a <= 0.0 ? -s : s;
        if (!(b - 1 >= first && b + 1 < first + k))
            break;
    }
    // No enclosing pair was found: a walk that slipped off the front gives the first frame, any
    // other the last.
    return b - 1 < first ? first : first + k - 1;
}

// Lets the runs of all infinite paths compete for the point; the frame with the nearest origin
// wins, and the earlier offer wins a tie.
ModelPointInfo Engine::Impl::searchFlatRanges(GR_Point2d const& p) const
{
    int path = -1, frame = -1;
    double best = 0.0;
    auto offer = [&](int pathIndex, int frameIndex, double d) {
        if (frame < 0 || d < best) {
            path = pathIndex;
            frame = frameIndex;
            best = d;
        }
    };
    for (FlatRange const& range : m_flatRanges) {
        std::vector<ReferenceFrame> const& f = m_network.m_paths[std::size_t(range.m_path)].m_frames;
        ReferenceFrame const& start = f[std::size_t(range.m_first)];
        const double h = Projection(p, start);
        // Only the run that starts a path may claim points behind its first frame.
        if (range.m_startsAtPathStart && h <= 0.0)
            offer(range.m_path, range.m_first, DistanceSq(p, start));
        if (!(h >= 0.0))
            continue;
        const std::size_t after = std::size_t(range.m_first + range.m_count);
        // A run that another one follows gives up the points beyond that next run's first frame,
        // unless that frame has no direction.
        bool search = range.m_endsAtPathEnd || after >= f.size();
        if (!search)
            search = FirstAxis(f[after]).IsZero() || Projection(p, f[after]) <= 0.0;
        if (search) {
            const int found = searchInsideRange(p, range);
            offer(range.m_path, found, DistanceSq(p, f[std::size_t(found)]));
        }
    }
    if (frame < 0)
        return Untied(0.0, 0.0);
    std::vector<ReferenceFrame> const& f = m_network.m_paths[std::size_t(path)].m_frames;
    const int m = int(f.size());
    if (frame > 0 && frame < m - 1)
        return Coordinates(p, path, frame, f[std::size_t(frame)], &f[std::size_t(frame) + 1]);
    if (frame >= m)
        frame = m - 1;
    ReferenceFrame const* partner = nullptr;
    if (m >= 2)
        partner = frame == 0 ? &f[1] : &f[std::size_t(frame) - 1];
    ModelPointInfo info = Coordinates(p, path, frame, f[std::size_t(frame)], partner);
    // Spacing is kept only for a point between two frames. One behind frame 0 or tied to the last
    // frame gets 0, so its m_s is not stretched: -3 before the path stays -3 after the
    // deformation.
    if (!(info.m_s >= 0.0 && frame != m - 1))
        info.m_spacing = 0.0;
    return info;
}

ModelPointInfo Engine::Impl::computePointInfo(GR_Point2d const& p)
{
    // Points are tied in the resting pose, so a drawing last made for the deformed pose is rebuilt
    // here.
    analyse(true);
    if (m_network.m_inhibit)
        return Untied(0.0, 0.0);
    const int path = pickByRegion(p);
    if (path >= 0) {
        const ModelPointInfo info = bindToPath(p, path);
        // A region whose path has no frames cannot hold the point, which then falls through to the
        // infinite paths.
        if (info.m_path >= 0 && info.m_frame >= 0)
            return info;
    }
    if (!m_flatRanges.empty())
        return searchFlatRanges(p);
    return Untied(p.x, p.y);
}

// ---------------------------------------------------------------------------
// The engine

Engine::Engine() = default;

Engine::Engine(Engine const& other)
    : m_impl(other.m_impl ? std::make_unique<Impl>(*other.m_impl) : nullptr)
{}

Engine& Engine::operator=(Engine const& other)
{
    if (this != &other)
        m_impl = other.m_impl ? std::make_unique<Impl>(*other.m_impl) : nullptr;
    return *this;
}

Engine::~Engine() = default;

int Engine::init(ReferenceFrameRestingNetwork const& network, Settings const& settings, CGraphicOps* ops)
{
    // A fresh record drops the earlier network along with its analysis and influence drawing. The
    // ops pointer is only stored, so it has to stay valid while the engine or a copy of it is in
    // use.
    m_impl = std::make_unique<Impl>();
    m_impl->m_network = network;
    m_impl->m_settings = settings;
    m_impl->m_ops = ops;
    return 0;
}

bool Engine::isDirty(ReferenceFrameRestingNetwork const& network) const
{
    return !m_impl || m_impl->m_network.isDifferent(network);
}

bool Engine::deformersHaveNoInfluence() const
{
    if (!m_impl)
        return true;
    // A region influence counts here even when its outline turned out empty and nothing was drawn.
    m_impl->analyse(true);
    return m_impl->m_noInfluence;
}

GR_VectorDrawingObj* Engine::influenceDrawing(bool resting) const
{
    if (!m_impl)
        return nullptr;
    m_impl->analyse(resting);
    // The engine keeps ownership. A later call for the other pose works on this same object, and
    // init or an assignment from another engine destroys it.
    return m_impl->m_influenceDrawing.get();
}

ModelPointInfo Engine::computePointInfo(GR_Point2d const& p) const
{
    if (!m_impl)
        return Untied(p.x, p.y);
    return m_impl->computePointInfo(p);
}

GR_Point2d Engine::computeDeformedPoint(GR_Point2d const& p, ModelPointInfo const& info,
                                        ReferenceFrameNetwork& deformed) const
{
    // Untied points and indices outside the deformed network give the point back as it came,
    // without snapping.
    if (info.m_path < 0 || info.m_spacing <= -1.0 || info.m_frame < 0)
        return p;
    if (std::size_t(info.m_path) >= deformed.m_paths.size())
        return p;
    std::vector<ReferenceFrame> const& frames = deformed.m_paths[std::size_t(info.m_path)].m_frames;
    if (std::size_t(info.m_frame) >= frames.size())
        return p;
    ReferenceFrame const& f = frames[std::size_t(info.m_frame)];
    double s = info.m_s;
    // Scales the distance along the path by how far the segment has stretched: m_s = 4 with a
    // resting spacing of 10 becomes 8 when the two deformed frames are 20 apart. The offset m_t is
    // not scaled.
    if (info.m_spacing > 0.0 && std::size_t(info.m_frame) + 1 < frames.size())
        s = s * (OriginOf(f) - OriginOf(frames[std::size_t(info.m_frame) + 1])).Length() / info.m_spacing;
    const GR_Point2d q = OriginOf(f) + FirstAxis(f) * s + SecondAxis(f) * info.m_t;
    return q.Snapped();
}
} // namespace GR_Deform
