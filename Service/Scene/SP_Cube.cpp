#include "Service/Scene/SP_Cube.h"

#include <algorithm>

void SP_Cube::ExtendToInclude(VS_Vector const& p)
{
    if (m_empty) {
        m_min = m_max = p;
        m_empty = false;
        return;
    }
    m_min = VS_Vector(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max = VS_Vector(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
}

void SP_Cube::Union(SP_Cube const& other)
{
    if (other.m_empty)
        return;
    ExtendToInclude(other.m_min);
    ExtendToInclude(other.m_max);
}
