#pragma once

// Bone deformations small enough to reason about, for the tests and
// benchmarks of bent drawings.

#include "Service/Geometry/GR_Deform.h"

namespace drawing_test {

// The influence of a bone that rests where it is: a capsule of the radius
// all round it.
inline GR_Deform::InfluenceInfo Capsule(GR_Deform::Bone const& bone, double radius)
{
    GR_Deform::InfluenceInfo info;
    for (double& r : info.m_radii)
        r = radius;
    info.m_restingBone = bone;
    info.m_deformedBone = bone;
    return info;
}

// One bone moved from its resting place to `moved`, reaching everything in
// the capsule of the radius around where it rests.
inline GR_Deform::Deformation OneBone(GR_Deform::Bone const& resting, GR_Deform::Bone const& moved, double radius)
{
    GR_Deform::Deformation d;
    d.addBone(resting, moved, Capsule(resting, radius), true);
    d.finalize();
    return d;
}

} // namespace drawing_test
