#pragma once

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/MathMatrix.h"

#include <cstdint>
#include <vector>

// Value records of bone deformation: how they are made, copied and
// compared. Caches compare resting networks to tell whether a drawing must
// be deformed again.
namespace GR_Deform {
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

class ReferenceFrameNetwork
{
public:
    virtual ~ReferenceFrameNetwork();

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

    bool m_inhibit = false;
    std::vector<InfluenceInfo> m_influences;
    Math::Matrix4x4 m_matrix;
};
} // namespace GR_Deform
