#include "Service/Geometry/GR_Deform.h"

namespace GR_Deform {
InfluenceInfo::InfluenceInfo()
    : m_kind(eElliptical)
    , m_radii{1, 1, 1, 1, 1, 1, 1, 1}
{
    m_deformedMatrix.IdentityMatrix();
    m_restingMatrix.IdentityMatrix();
}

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

ReferenceFrameNetwork::~ReferenceFrameNetwork() = default;

ReferenceFrameRestingNetwork::ReferenceFrameRestingNetwork(ReferenceFrameRestingNetwork const& other)
    : ReferenceFrameNetwork(other)
    , m_inhibit(other.m_inhibit)
    , m_influences(other.m_influences)
    , m_matrix(other.m_matrix)
{}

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
} // namespace GR_Deform
