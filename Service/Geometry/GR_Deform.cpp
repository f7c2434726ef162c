/*
 * Collects bones as matching resting and deformed polyline chains and turns them into paths of
 * reference frames. addBone extends both chains and records an influence; finalize cuts the chains
 * near their joints with splitChain, samples each piece through ReferenceFramePathFactory and
 * fills the two networks, which do not reflect added bones until then. transformCopy converts the
 * chains and finalizes by itself. The networks can afterwards be moved by a matrix, ordered, and
 * compared exactly or within a tolerance.
 */
#include "Service/Geometry/GR_Deform.h"

#include <algorithm>
#include <cmath>

namespace GR_Deform {
namespace {
constexpr double kJointRadius = 50.0;

// A zero vector stays zero instead of being divided by its length.
GR_Vector2d Normalised(GR_Vector2d const& v)
{
    const double l = v.Length();
    return l > 0.0 ? v / l : GR_Vector2d();
}

GR_Vector2d QuarterTurn(GR_Vector2d const& v)
{
    return GR_Vector2d(-v.y, v.x);
}

// Appends p as a polyline knot.
void AppendKnot(GR_BezierPath2d& path, GR_Point2d const& p)
{
    // The first point goes in as a curve of degree 0. Each later one is a line starting at the
    // current last point, which keeps the path connected.
    if (path.GetPointCount() == 0) {
        GR_Bezier2d first;
        first.m_degree = 0;
        first.m_points[0] = p;
        path.Append(first);
        return;
    }
    path.Append(GR_Bezier2d(path.GetPoint(path.GetPointCount() - 1), p));
}

// The path must hold at least one point, since the index is the count minus 1.
GR_Point2d LastPoint(GR_BezierPath2d const& path)
{
    return path.GetPoint(path.GetPointCount() - 1);
}

GR_BezierPath2d SnappedPath(GR_BezierPath2d const& path)
{
    return path.Transformed([](GR_Point2d const& p) { return p.Snapped(); });
}

// Adds one piece and, if there is an influence list, the record at counter. The caller keeps
// counter between calls, so pieces and influences pair up in order; once the list is used up,
// further pieces get a record of kind 0. With no list, neither counter nor pieceInfluences
// changes.
void OutputPiece(GR_BezierPath2d const& path, std::vector<InfluenceInfo> const* influences, std::size_t& counter,
                 std::vector<GR_BezierPath2d>& paths, std::vector<InfluenceInfo>& pieceInfluences)
{
    paths.push_back(path);
    if (!influences || influences->empty())
        return;
    if (counter < influences->size()) {
        pieceInfluences.push_back((*influences)[counter]);
    } else {
        InfluenceInfo none;
        none.m_kind = 0;
        pieceInfluences.push_back(none);
    }
    ++counter;
}

GR_Point2d Apply(Math::Matrix2x3 const& t, GR_Point2d const& p)
{
    return GR_Point2d(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

void MoveFrame(Math::Matrix2x3 const& t, ReferenceFrame& f)
{
    const GR_Point2d o(f.originX, f.originY);
    const GR_Point2d to = Apply(t, o);
    // Moving the axis tip and subtracting the moved origin cancels the translation, and
    // normalising removes the scale. The second axis is rebuilt as a quarter turn instead of being
    // mapped, so the frame stays right-angled and keeps its handedness even under shear or
    // mirroring.
    const GR_Vector2d axis = Normalised(Apply(t, o + GR_Vector2d(f.axis1X, f.axis1Y)) - to);
    const GR_Vector2d second = QuarterTurn(axis);
    f = {to.x, to.y, axis.x, axis.y, second.x, second.y};
}

double MeanDifference(ReferenceFrame const& a, ReferenceFrame const& b)
{
    return (std::fabs(a.originX - b.originX) + std::fabs(a.originY - b.originY) + std::fabs(a.axis1X - b.axis1X)
            + std::fabs(a.axis1Y - b.axis1Y) + std::fabs(a.axis2X - b.axis2X) + std::fabs(a.axis2Y - b.axis2Y))
           / 6.0;
}

// Each test returns only when its pair of values differs, so equal frames give false in both
// directions, as a strict ordering needs.
bool FrameLess(ReferenceFrame const& a, ReferenceFrame const& b)
{
    if (a.originX != b.originX || a.originY != b.originY)
        return a.originX < b.originX || (a.originX == b.originX && a.originY < b.originY);
    if (a.axis1Y != b.axis1Y || a.axis1X != b.axis1X)
        return a.axis1Y < b.axis1Y || (a.axis1Y == b.axis1Y && a.axis1X < b.axis1X);
    return a.axis2Y < b.axis2Y || (a.axis2Y == b.axis2Y && a.axis2X < b.axis2X);
}
} // namespace

double Settings::stepSide(VectorQuality quality)
{
    // Quality is capped at 7, and each step below doubles the side: 7 gives 64, 5 gives 256 and 3
    // gives 1024, where the upper limit holds it for 2 and 1 as well. Zero or less gives a side so
    // large that it hardly divides anything.
    const VectorQuality q = std::min<VectorQuality>(quality, 7);
    if (q <= 0)
        return 100000000.0;
    return std::min(1024.0, 64.0 * std::ldexp(1.0, 7 - q));
}

double Settings::getDelaunayMaxArea() const
{
    // Quality 7 gives 64 * 64 / 5 = 819.2, quality 5 gives 256 * 256 / 5 = 13107.2.
    const double s = stepSide(m_quality);
    return std::max(s * s / 5.0, 256.0);
}

// A new record is elliptical with unit radii, so code that wants kind 0 has to set it afterwards.
InfluenceInfo::InfluenceInfo()
    : m_kind(eElliptical)
    , m_radii{1, 1, 1, 1, 1, 1, 1, 1}
{
    m_deformedMatrix.IdentityMatrix();
    m_restingMatrix.IdentityMatrix();
}

// Compares only what the kind makes relevant: the eight radii, or the region path. Any other kind
// is equal on the kind alone, and the two matrices are not considered.
bool InfluenceInfo::equals(InfluenceInfo const& other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (m_kind == eElliptical) {
        for (int i = 0; i < 8; ++i)
            if (m_radii[i] != other.m_radii[i])
                return false;
        return true;
    }
    if (m_kind == eRegionPath)
        return m_regionPath == other.m_regionPath;
    return true;
}

bool ReferenceFramePath::operator==(ReferenceFramePath const& other) const
{
    return m_frames == other.m_frames && m_value == other.m_value && m_first == other.m_first
           && m_second == other.m_second;
}

bool ReferenceFramePathFactory::compute(GR_BezierPath2d const& path, ReferenceFramePath& out) const
{
    // Cleared before the checks, so a false result leaves no frames from an earlier call.
    out.m_frames.clear();
    const unsigned knots = path.GetKnotCount();
    if (knots == 0 || m_samples <= 0)
        return false;
    const double step = 1.0 / m_samples;
    // e runs over the whole path, scaled to its knot range. Four samples give a step of 0.25 and
    // five frames, at 0, 0.25, 0.5, 0.75 and 1. A power of two as sample count keeps the summed
    // steps exact, so e lands on 1.0 and the last frame takes the end tangent.
    for (double e = 0.0; e <= 1.0; e += step) {
        const GR_Point2d origin = path.Evaluate(e * (knots - 1));
        // Frames between the ends point along the chord from the previous sample, which exists
        // because e = 0 always adds the first one. If two samples coincide, as on a path with a
        // single knot, the axes are zero.
        GR_Vector2d direction;
        if (e == 0.0)
            direction = path.GetFromTangent();
        else if (e == 1.0)
            direction = path.GetToTangent();
        else
            direction = origin - GR_Point2d(out.m_frames.back().originX, out.m_frames.back().originY);
        const GR_Vector2d axis = Normalised(direction);
        const GR_Vector2d second = QuarterTurn(axis);
        out.m_frames.push_back({origin.x, origin.y, axis.x, axis.y, second.x, second.y});
    }
    return !out.m_frames.empty();
}

ReferenceFrameNetwork::~ReferenceFrameNetwork() = default;

void ReferenceFrameNetwork::applyMatrix(Math::Matrix4x4 const& m)
{
    // Only the 2D part of the matrix acts on the frames.
    const Math::Matrix2x3 t = m.getTransform2d();
    for (ReferenceFramePath& path : m_paths)
        for (ReferenceFrame& f : path.m_frames)
            MoveFrame(t, f);
}

bool ReferenceFrameNetwork::isDifferent(ReferenceFrameNetwork const& other) const
{
    if (m_paths.size() != other.m_paths.size())
        return true;
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        std::vector<ReferenceFrame> const& a = m_paths[i].m_frames;
        std::vector<ReferenceFrame> const& b = other.m_paths[i].m_frames;
        if (a.size() != b.size())
            return true;
        // The mean runs over six values, so an origin shifted by 6 units along x alone gives 6 / 6
        // = 1 and still counts as the same, while a shift of 7 does not.
        for (std::size_t k = 0; k < a.size(); ++k)
            if (MeanDifference(a[k], b[k]) > 1.0)
                return true;
    }
    return false;
}

// Orders by number of paths, then by the first path whose frames differ, the shorter one first.
// Paths that differ only in m_value, m_first or m_second decide nothing, and the search goes on to
// the next pair.
bool ReferenceFrameNetwork::operator<(ReferenceFrameNetwork const& other) const
{
    if (m_paths.size() != other.m_paths.size())
        return m_paths.size() < other.m_paths.size();
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        ReferenceFramePath const& a = m_paths[i];
        ReferenceFramePath const& b = other.m_paths[i];
        if (!(a != b))
            continue;
        if (a.m_frames.size() != b.m_frames.size())
            return a.m_frames.size() < b.m_frames.size();
        for (std::size_t k = 0; k < a.m_frames.size(); ++k)
            if (!(a.m_frames[k] == b.m_frames[k]))
                return FrameLess(a.m_frames[k], b.m_frames[k]);
    }
    return false;
}

ReferenceFrameRestingNetwork::ReferenceFrameRestingNetwork(ReferenceFrameRestingNetwork const& other)
    : ReferenceFrameNetwork(other)
    , m_inhibit(other.m_inhibit)
    , m_influences(other.m_influences)
    , m_matrix(other.m_matrix)
{}

void ReferenceFrameRestingNetwork::applyMatrix(Math::Matrix4x4 const& m)
{
    ReferenceFrameNetwork::applyMatrix(m);
    // Accumulates the same 2D part that moved the frames, so the matrix stays in step with them.
    m_matrix *= Math::Matrix4x4(m.getTransform2d());
}

bool ReferenceFrameRestingNetwork::isDifferent(ReferenceFrameNetwork const& other) const
{
    // Influences are compared, and exactly, only when the other network is a resting one too; the
    // frames are then compared with the base class's tolerance.
    if (auto const* resting = dynamic_cast<ReferenceFrameRestingNetwork const*>(&other)) {
        if (m_influences.size() != resting->m_influences.size())
            return true;
        for (std::size_t i = 0; i < m_influences.size(); ++i)
            if (!m_influences[i].equals(resting->m_influences[i]))
                return true;
    }
    return ReferenceFrameNetwork::isDifferent(other);
}

// Exact, unlike isDifferent: the smallest change in a frame counts. m_inhibit and m_matrix take no
// part.
bool ReferenceFrameRestingNetwork::operator!=(ReferenceFrameRestingNetwork const& other) const
{
    if (m_paths.size() != other.m_paths.size())
        return true;
    for (size_t i = 0; i < m_paths.size(); ++i)
        if (!(m_paths[i] == other.m_paths[i]))
            return true;
    if (m_influences.size() != other.m_influences.size())
        return true;
    for (size_t i = 0; i < m_influences.size(); ++i)
        if (!m_influences[i].equals(other.m_influences[i]))
            return true;
    return false;
}
ReferentialAdapter::~ReferentialAdapter() = default;

// Cuts a chain shortly before each inner joint; the next piece starts with a curve round that
// joint. Apart from snapping, (0, 0), (100, 0), (100, 400) gives a line from (0, 0) to (75, 0),
// then a curve from there to (100, 50) with (100, 0) as control point, continued by a line to
// (100, 400). So three points give two pieces, one per segment.
void splitChain(GR_BezierPath2d const& chain, std::vector<InfluenceInfo> const* influences, std::size_t& counter,
                std::vector<GR_BezierPath2d>& paths, std::vector<InfluenceInfo>& pieceInfluences)
{
    paths.clear();
    pieceInfluences.clear();
    // Without an inner joint there is nothing to cut. The chain goes out whole and unsnapped, and
    // even an empty chain yields one piece.
    if (chain.GetPointCount() < 3) {
        OutputPiece(chain, influences, counter, paths, pieceInfluences);
        return;
    }
    std::vector<GR_BezierPath2d::Point> points;
    // Drops only repeats that follow each other; a point the chain returns to later is kept.
    for (GR_BezierPath2d::Point const& p : chain.GetPoints())
        if (points.empty() || points.back() != p)
            points.push_back(p);
    if (points.size() < 3) {
        GR_BezierPath2d reduced;
        for (GR_BezierPath2d::Point const& p : points)
            AppendKnot(reduced, p.ToPoint2d());
        OutputPiece(reduced, influences, counter, paths, pieceInfluences);
        return;
    }
    GR_BezierPath2d current;
    AppendKnot(current, points.front().ToPoint2d());
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const GR_Point2d a = points[i - 1].ToPoint2d().Snapped();
        const GR_Point2d b = points[i].ToPoint2d().Snapped();
        const GR_Point2d c = points[i + 1].ToPoint2d().Snapped();
        const double ab = (b - a).Length();
        const double bc = (c - b).Length();
        // Neighbours that differ can still coincide after snapping. Skipping them avoids dividing
        // by ab below.
        if (ab == 0.0)
            continue;
        if (bc > 0.0) {
            // Each cut takes at most a quarter of its segment, so the cuts at both ends leave at
            // least half of it between them. Segments longer than 200 are cut at 50 units.
            const double r1 = std::min(ab * 0.25, kJointRadius);
            const double r2 = std::min(bc * 0.25, kJointRadius);
            const GR_Point2d p1 = b + (a - b) * (r1 / ab);
            const GR_Point2d p2 = b + (c - b) * (r2 / bc);
            AppendKnot(current, p1);
            OutputPiece(SnappedPath(current), influences, counter, paths, pieceInfluences);
            current.Clear();
            // Starts at p1, where the piece before ended, so the two pieces join without a gap.
            current.Append(GR_Bezier2d(p1, b, p2));
        } else {
            // The next point snaps onto the joint, so there is no direction to curve towards. The
            // piece ends at the joint itself and the next one starts there.
            AppendKnot(current, b);
            OutputPiece(SnappedPath(current), influences, counter, paths, pieceInfluences);
            current.Clear();
            AppendKnot(current, b);
        }
    }
    AppendKnot(current, points.back().ToPoint2d());
    OutputPiece(SnappedPath(current), influences, counter, paths, pieceInfluences);
}

// The two chain vectors are parallel: entry k of one belongs to entry k of the other, and addBone
// grows them together. m_influences holds one record per bone across all chains.
struct Deformation::Impl
{
    std::vector<GR_BezierPath2d> m_restingChains;
    std::vector<GR_BezierPath2d> m_deformedChains;
    std::vector<InfluenceInfo> m_influences;
    GR_Matrix2x3 m_chainMatrix;
    // An opaque value that is handed back by key() and copied with the rest; nothing here follows
    // or frees it.
    void* m_key = nullptr;
};

Deformation::Deformation()
    : m_impl(std::make_unique<Impl>())
{}

// The Impl is copied in depth, so later changes to one object's chains do not reach the other,
// while both hold the same key.
Deformation::Deformation(Deformation const& other)
    : m_restingNetwork(other.m_restingNetwork)
    , m_deformedNetwork(other.m_deformedNetwork)
    , m_settings(other.m_settings)
    , m_impl(std::make_unique<Impl>(*other.m_impl))
{}

Deformation& Deformation::operator=(Deformation const& other)
{
    if (this != &other) {
        m_restingNetwork = other.m_restingNetwork;
        m_deformedNetwork = other.m_deformedNetwork;
        m_settings = other.m_settings;
        *m_impl = *other.m_impl;
    }
    return *this;
}

Deformation::~Deformation() = default;

bool Deformation::IsRestingConnected(Bone const& bone) const
{
    // Where no chain has been started, any bone counts as connected.
    if (m_impl->m_restingChains.empty() || m_impl->m_restingChains.back().GetPointCount() == 0)
        return true;
    return (LastPoint(m_impl->m_restingChains.back()) - bone.origin).LengthSq() < kConnectionDistanceSq;
}

bool Deformation::IsDeformedConnected(Bone const& bone) const
{
    if (m_impl->m_restingChains.empty() || m_impl->m_restingChains.back().GetPointCount() == 0)
        return true;
    // A resting chain exists at this point, and the two vectors have the same length, so back()
    // has an element.
    GR_BezierPath2d const& chain = m_impl->m_deformedChains.back();
    if (chain.GetPointCount() == 0)
        return true;
    return (LastPoint(chain) - bone.origin).LengthSq() < kConnectionDistanceSq;
}

void Deformation::addBone(Bone const& resting, Bone const& deformed, InfluenceInfo const& influence, bool newChain)
{
    m_impl->m_influences.push_back(influence);
    // The first bone starts a chain whether or not newChain is set.
    if (newChain || m_impl->m_restingChains.empty()) {
        m_impl->m_restingChains.emplace_back();
        m_impl->m_deformedChains.emplace_back();
    }
    GR_BezierPath2d& rc = m_impl->m_restingChains.back();
    GR_BezierPath2d& dc = m_impl->m_deformedChains.back();
    const GR_Point2d restingEnd = resting.origin + resting.vector;
    const GR_Point2d deformedEnd = deformed.origin + deformed.vector;
    if (rc.GetPointCount() == 0) {
        AppendKnot(rc, resting.origin);
        AppendKnot(rc, restingEnd);
        AppendKnot(dc, deformed.origin);
        AppendKnot(dc, deformedEnd);
        return;
    }
    // Both gaps are judged before any point is added, since LastPoint changes with the first
    // append. Every branch below adds the same number of points to both chains.
    const bool restingConnected = (LastPoint(rc) - resting.origin).LengthSq() < kConnectionDistanceSq;
    const bool deformedConnected =
        dc.GetPointCount() > 0 && (LastPoint(dc) - deformed.origin).LengthSq() < kConnectionDistanceSq;
    if (restingConnected && deformedConnected) {
        AppendKnot(rc, restingEnd);
        AppendKnot(dc, deformedEnd);
    } else if (restingConnected) {
        // Only the deformed bones have a gap. The deformed chain bridges it with a segment of
        // length g, and the resting bone is split in the same proportion to match. With g = 50 and
        // a deformed bone of length 150, f = 50 / 200 = 0.25, so the resting chain gets points at
        // a quarter and at the end of its bone.
        const double g = dc.GetPointCount() > 0 ? (LastPoint(dc) - deformed.origin).Length() : 0.0;
        const double f = g / (deformed.vector.Length() + g);
        AppendKnot(rc, resting.origin + resting.vector * f);
        AppendKnot(rc, restingEnd);
        AppendKnot(dc, deformed.origin);
        AppendKnot(dc, deformedEnd);
    } else if (deformedConnected) {
        // The mirror case: the resting chain bridges its gap and the deformed bone is split.
        const double g = (LastPoint(rc) - resting.origin).Length();
        const double f = g / (resting.vector.Length() + g);
        AppendKnot(rc, resting.origin);
        AppendKnot(rc, restingEnd);
        AppendKnot(dc, deformed.origin + deformed.vector * f);
        AppendKnot(dc, deformedEnd);
    } else {
        // Both chains have a gap, so each gets a bridging segment and neither bone needs
        // splitting.
        AppendKnot(rc, resting.origin);
        AppendKnot(rc, restingEnd);
        AppendKnot(dc, deformed.origin);
        AppendKnot(dc, deformedEnd);
    }
}

void Deformation::finalize()
{
    // Rebuilt from nothing, so repeated calls do not pile up paths. The matrix has to be set after
    // this reset, which would otherwise wipe it.
    m_restingNetwork = ReferenceFrameRestingNetwork();
    m_deformedNetwork.m_paths.clear();
    m_restingNetwork.m_matrix = Math::Matrix4x4(m_impl->m_chainMatrix.toMathMatrix2x3());

    const ReferenceFramePathFactory factory(kSamples);
    // Declared outside the loop so that the influences run on from one resting chain to the next.
    std::size_t counter = 0;
    std::vector<GR_BezierPath2d> pieces;
    std::vector<InfluenceInfo> pieceInfluences;
    // Consecutive pieces share their joint frame exactly.
    auto appendPieces = [&](std::vector<ReferenceFramePath>& out) {
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            ReferenceFramePath frames;
            factory.compute(pieces[j], frames);
            // Each piece is sampled by itself, so its first frame can differ from the last frame
            // of the piece before; copying that one over closes the seam. The test on j keeps
            // separate chains from being tied together.
            if (j > 0 && !frames.m_frames.empty() && !out.back().m_frames.empty())
                frames.m_frames.front() = out.back().m_frames.back();
            out.push_back(std::move(frames));
        }
    };
    for (std::size_t k = 0; k < m_impl->m_restingChains.size(); ++k) {
        // The piece buffers are reused, so the resting frames must be appended before the deformed
        // chain is split into the same buffers.
        splitChain(m_impl->m_restingChains[k], &m_impl->m_influences, counter, pieces, pieceInfluences);
        appendPieces(m_restingNetwork.m_paths);
        for (InfluenceInfo const& info : pieceInfluences)
            m_restingNetwork.m_influences.push_back(info);
        // An influence list that ran dry still gives every piece a record.
        while (m_restingNetwork.m_influences.size() < m_restingNetwork.m_paths.size()) {
            InfluenceInfo none;
            none.m_kind = 0;
            m_restingNetwork.m_influences.push_back(none);
        }
        // Deformed pieces carry no influences. A separate counter leaves the shared one untouched.
        std::size_t unused = 0;
        splitChain(m_impl->m_deformedChains[k], nullptr, unused, pieces, pieceInfluences);
        appendPieces(m_deformedNetwork.m_paths);
    }
}

void Deformation::transformCopy(Deformation const& source, ReferentialAdapter& adapter)
{
    // Passing the object itself as source converts it in place. The networks are not copied,
    // because finalize rebuilds both from the converted chains.
    if (this != &source) {
        *m_impl = *source.m_impl;
        m_settings = source.m_settings;
    }
    auto convert = [&adapter](GR_Point2d const& p) { return adapter.convertPoint(p); };
    for (GR_BezierPath2d& chain : m_impl->m_restingChains)
        chain = chain.Transformed(convert);
    for (GR_BezierPath2d& chain : m_impl->m_deformedChains)
        chain = chain.Transformed(convert);
    // Replaces the chain matrix instead of multiplying onto it; finalize then passes it to the
    // resting network.
    m_impl->m_chainMatrix = adapter.getTransformMatrix();
    finalize();
}

bool Deformation::isIdentical(Deformation const& other) const
{
    // Each object owns its Impl, so this holds only when an object is compared with itself, and
    // then the key does not matter.
    if (m_impl == other.m_impl)
        return true;
    Impl const& a = *m_impl;
    Impl const& b = *other.m_impl;
    if (a.m_restingChains != b.m_restingChains || a.m_deformedChains != b.m_deformedChains)
        return false;
    if (a.m_influences.size() != b.m_influences.size())
        return false;
    for (std::size_t i = 0; i < a.m_influences.size(); ++i)
        if (!a.m_influences[i].equals(b.m_influences[i]))
            return false;
    // For two separate objects, equal content is not enough: this one must also have a key set.
    return a.m_chainMatrix == b.m_chainMatrix && a.m_key != nullptr;
}

void* Deformation::key() const
{
    return m_impl->m_key;
}

void Deformation::setKey(void* key)
{
    m_impl->m_key = key;
}

bool Deformation::empty() const
{
    // Looks at the chains, not the networks, so an object with bones is not empty even before
    // finalize.
    return m_impl->m_restingChains.empty();
}

// Refers to the live vector. A later addBone can reallocate it, so references to single chains
// must not be kept across that call.
std::vector<GR_BezierPath2d> const& Deformation::restingChains() const
{
    return m_impl->m_restingChains;
}

std::vector<GR_BezierPath2d> const& Deformation::deformedChains() const
{
    return m_impl->m_deformedChains;
}

std::vector<InfluenceInfo> const& Deformation::influences() const
{
    return m_impl->m_influences;
}

GR_Matrix2x3 const& Deformation::chainMatrix() const
{
    return m_impl->m_chainMatrix;
}
} // namespace GR_Deform
