#pragma once

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Point2d.h"

#include <cstdint>
#include <vector>

namespace GR_Delaunay {
// Three indices: corner points in a triangle list, neighbouring triangles
// in a neighbour list.
struct Triangle
{
    int32_t a = 0, b = 0, c = 0;
    bool operator==(Triangle const&) const = default;
};

// Result of a triangulation. Copies are member-wise; a copy that fails part
// way frees what it had copied.
class Triangulation
{
public:
    Triangulation() = default;
    Triangulation(Triangulation const&) = default;
    Triangulation& operator=(Triangulation const&) = default;
    ~Triangulation() = default;

    std::vector<GR_Point2d> m_points;
    std::vector<Triangle> m_triangles;
    std::vector<Triangle> m_neighbours;
    // Kept by callers (the undeformed copy of the points).
    std::vector<GR_Point2d> m_restingPoints;
    // One box per triangle, filled lazily.
    mutable std::vector<GR_Box2d> m_boxes;
};
} // namespace GR_Delaunay
