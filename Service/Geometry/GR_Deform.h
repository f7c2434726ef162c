#pragma once

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/MathMatrix.h"

#include "Service/Geometry/GR_Matrix2x3.h"

#include <cstdint>
#include <memory>
#include <vector>

// Bone deformation of drawings: bones with their influences, and the
// networks of rigid reference frames that chains of bones are sampled into.
// A drawing point is tied to one resting frame and placed at the same local
// coordinates in the matching deformed frame (the engine, in
// Service/Geometry/Deform). Caches compare resting networks to tell whether
// a drawing must be prepared again.
namespace GR_Deform {
using VectorQuality = int32_t;

// Quality of the discretization of deformed drawings and of the
// triangulation of their fills.
class Settings
{
public:
    explicit Settings(VectorQuality quality)
        : m_quality(quality)
    {}

    bool operator==(Settings const& o) const { return m_quality == o.m_quality && m_flag == o.m_flag; }
    bool operator!=(Settings const& o) const { return !(*this == o); }

    // Side length of the pieces a deformed drawing is cut into: 64 at
    // quality 7 and above, doubling per step down to 1024; no bound (1e8) at
    // quality 0 and below.
    static double stepSide(VectorQuality quality);
    // The largest triangle of a deformed fill: side squared over 5, at least
    // 256.
    double getDelaunayMaxArea() const;

    VectorQuality m_quality;
    bool m_flag = true;
};

// A bone placement: origin and direction vector; the bone runs from origin
// to origin + vector.
struct Bone
{
    GR_Point2d origin;
    GR_Vector2d vector;
};

// The influence of one bone.
class InfluenceInfo
{
public:
    // 1 infinite, 2 elliptical (capsule around the bone), 3 region path.
    enum Kind : int32_t { eInfinite = 1, eElliptical = 2, eRegionPath = 3 };

    // Elliptical, empty region, all radii 1, identity placements, zero bones.
    InfluenceInfo();

    // Kinds must match; elliptical influences compare their radii exactly,
    // region-path ones their paths; other kinds are equal. Matrices and
    // bones never take part.
    bool equals(InfluenceInfo const& other) const;

    int32_t m_kind;
    GR_BezierPath2d m_regionPath;
    // Tip 0, tip 1, heights 00, 01, 02, 10, 11, 12.
    double m_radii[8];
    VS_Matrix m_deformedMatrix;
    VS_Matrix m_restingMatrix;
    Bone m_deformedBone;
    Bone m_restingBone;
};

// Origin and two unit axes, the second the first turned a quarter turn
// counter-clockwise.
struct ReferenceFrame
{
    double originX = 0, originY = 0;
    double axis1X = 0, axis1Y = 0;
    double axis2X = 0, axis2Y = 0;

    bool operator==(ReferenceFrame const&) const = default;
};

// A bone piece sampled into frames, in path order.
class ReferenceFramePath
{
public:
    // Same frames (exactly), same trailing value and integers.
    bool operator==(ReferenceFramePath const& other) const;
    bool operator!=(ReferenceFramePath const& other) const { return !(*this == other); }

    std::vector<ReferenceFrame> m_frames;
    double m_value = 1.0;
    int32_t m_first = 0;
    int32_t m_second = 0;
};

// Samples a path into frames: N + 1 frames at parameters 0, 1/N, ... 1 of
// the path's knot range, the first axis along the start tangent, the
// direction from the previous frame, then the end tangent.
class ReferenceFramePathFactory
{
public:
    explicit ReferenceFramePathFactory(int32_t samples = 128)
        : m_samples(samples)
    {}
    // True when at least one frame was produced.
    bool compute(GR_BezierPath2d const& path, ReferenceFramePath& out) const;

    int32_t m_samples;
};

class ReferenceFrameNetwork
{
public:
    virtual ~ReferenceFrameNetwork();

    // Moves every frame through the plane part of the matrix; the axes are
    // normalised again.
    virtual void applyMatrix(Math::Matrix4x4 const& m);
    // Coarse change test: different path or frame counts, or a pair of
    // frames whose six numbers differ by more than 1.0 on average.
    virtual bool isDifferent(ReferenceFrameNetwork const& other) const;
    // A strict order for map keys: path count, then the first differing
    // path by frame count, then by its first differing frame.
    bool operator<(ReferenceFrameNetwork const& other) const;

    std::vector<ReferenceFramePath> m_paths;
};

class ReferenceFrameRestingNetwork : public ReferenceFrameNetwork
{
public:
    ReferenceFrameRestingNetwork() = default;
    ReferenceFrameRestingNetwork(ReferenceFrameRestingNetwork const& other);
    ReferenceFrameRestingNetwork& operator=(ReferenceFrameRestingNetwork const&) = default;

    // Paths and influences differ; the inhibit flag and the network matrix
    // take no part.
    bool operator!=(ReferenceFrameRestingNetwork const& other) const;

    // The frames as the base moves them; the network matrix then takes the
    // same plane transform.
    void applyMatrix(Math::Matrix4x4 const& m) override;
    // Against a resting network the influences must be equal first.
    bool isDifferent(ReferenceFrameNetwork const& other) const override;

    // While set, no point is tied to any frame.
    bool m_inhibit = false;
    // One per frame path, same order.
    std::vector<InfluenceInfo> m_influences;
    // Placement of the whole network, used when influence regions are built.
    Math::Matrix4x4 m_matrix;
};

// Converts a deformation into another coordinate system; the renderers
// implement it.
class ReferentialAdapter
{
public:
    virtual ~ReferentialAdapter();
    virtual GR_Matrix2x3 getTransformMatrix() = 0;
    virtual GR_Point2d convertPoint(GR_Point2d const& p) = 0;
};

// How one point is tied to a frame.
struct ModelPointInfo
{
    int32_t m_path = -1;
    int32_t m_frame = -1;
    // Along the frame's first axis and along its second.
    double m_s = 0.0;
    double m_t = 0.0;
    // The resting distance to the next frame when the point lies between
    // the two, 0 when tied to one frame only, -10 when tied to nothing.
    double m_spacing = -10.0;
};

// The bending of one composed frame: the scene model adds the skeleton's
// bones in composition order, finalizes and sets a key that names the
// skeleton. Chains of connected bones become smooth centre lines, cut into
// one piece per bone and sampled into frame paths.
class Deformation
{
public:
    // Squared distance below which a bone continues the chain.
    static constexpr double kConnectionDistanceSq = 0.16666666666666666;
    // Frames per piece, less one.
    static constexpr int32_t kSamples = 128;

    Deformation();
    Deformation(Deformation const& other);
    Deformation& operator=(Deformation const& other);
    ~Deformation();

    void addBone(Bone const& resting, Bone const& deformed, InfluenceInfo const& influence, bool newChain);
    // Whether the bone starts where the current chain ends (true when there
    // is no chain yet).
    bool IsRestingConnected(Bone const& bone) const;
    bool IsDeformedConnected(Bone const& bone) const;
    // Rebuilds both networks from the chains.
    void finalize();
    // This becomes the source carried into the adapter's coordinate system,
    // finalized.
    void transformCopy(Deformation const& source, ReferentialAdapter& adapter);
    // Same record, or equal chains, influences and chain matrix with a key
    // set on this one.
    bool isIdentical(Deformation const& other) const;

    void* key() const;
    void setKey(void* key);
    bool empty() const;

    // One polyline per chain, in resting and in deformed placement.
    std::vector<GR_BezierPath2d> const& restingChains() const;
    std::vector<GR_BezierPath2d> const& deformedChains() const;
    // One per bone, in the order added.
    std::vector<InfluenceInfo> const& influences() const;
    GR_Matrix2x3 const& chainMatrix() const;

    ReferenceFrameRestingNetwork m_restingNetwork;
    ReferenceFrameNetwork m_deformedNetwork;
    Settings m_settings{4};

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Cuts a chain into one path per bone with rounded joints: each joint gets a
// quadratic arc of radius at most 50, at most a quarter of either bone,
// belonging to the bone after it. Points are snapped to the 1/1024 grid.
// With influences, each piece takes the influence at the counter, which
// advances; pieces past the end of the list get an influence of no kind.
void splitChain(GR_BezierPath2d const& chain, std::vector<InfluenceInfo> const* influences, std::size_t& counter,
                std::vector<GR_BezierPath2d>& paths, std::vector<InfluenceInfo>& pieceInfluences);
} // namespace GR_Deform
