/*
 * Grows, merges and transforms an axis-aligned box kept as two corners and an empty flag. The
 * first point added sets both corners; later ones only push them outwards.
 */
#include "Service/Scene/SP_Cube.h"

#include "Service/Canvas/VS_Matrix.h"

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

// The corners may come in any order. Nothing is reset first, so a box that already holds points
// grows to include them.
void SP_Cube::SetFromCorners(VS_Vector const& a, VS_Vector const& b)
{
    ExtendToInclude(a);
    ExtendToInclude(b);
}

SP_Cube SP_Cube::Union(SP_Cube const& other) const
{
    if (m_empty)
        return other;
    SP_Cube united = *this;
    if (!other.m_empty) {
        united.ExtendToInclude(other.m_min);
        united.ExtendToInclude(other.m_max);
    }
    return united;
}

void SP_Cube::TransformCube(VS_Matrix& matrix)
{
    // The corners are copied because the loop overwrites both members. The bits of n choose
    // minimum or maximum per axis: n = 5 takes maximum x, minimum y and maximum z.
    const VS_Vector corners[2] = {m_min, m_max};
    bool first = true;
    for (int n = 0; n < 8; ++n) {
        const VS_Vector p =
            matrix.TransformVector(VS_Vector(corners[n & 1].x, corners[(n >> 1) & 1].y, corners[(n >> 2) & 1].z));
        if (first) {
            m_min = m_max = p;
            first = false;
            continue;
        }
        m_min = VS_Vector(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
        m_max = VS_Vector(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
    }
}
