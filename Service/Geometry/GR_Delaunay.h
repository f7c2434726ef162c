#pragma once

// Constrained Delaunay triangulation of a closed polygon (here) or of the
// region a contour bounds with its holes (GR_DelaunayContour.h, in the
// drawing access library, which reads the drawing's topology). The input is
// made well formed before the library call: points snapped to 1/1024 and
// merged, crossing and overlapping segments split or merged, degenerate
// input rejected without a call, one inside point found for every hole.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Point2d.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct triangulateio;

namespace GR_Delaunay {
// Three indices: corner points in a triangle list, neighbouring triangles
// in a neighbour list.
struct Triangle
{
    int32_t a = 0, b = 0, c = 0;
    bool operator==(Triangle const&) const = default;
};

// Filled by the caller; only the maximum area is read here. An area above
// 1.0 bounds every output triangle (truncated to a whole number).
struct Settings
{
    double m_callerValue = 0.0;
    bool m_callerFlag = false;
    double m_maxArea = 1.0;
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

    void reset();
    // The cached box of a triangle, computed on first use; null for an index
    // outside the triangle list.
    const GR_Box2d* boxOf(int index) const;

    std::vector<GR_Point2d> m_points;
    std::vector<Triangle> m_triangles;
    std::vector<Triangle> m_neighbours;
    // Kept by callers (the undeformed copy of the points).
    std::vector<GR_Point2d> m_restingPoints;
    // One box per triangle, filled lazily.
    mutable std::vector<GR_Box2d> m_boxes;
};

// An n x n grid over a finished triangulation: each cell lists the triangles
// whose box (widened to whole units) touches it, in increasing order. The
// triangulation must outlive the hash; the hash is not updated.
class TriangulationHash
{
public:
    TriangulationHash(const Triangulation& triangulation, int n);

    int GetCellCount() const { return m_n; }
    const GR_Box2d& GetBounds() const { return m_bounds; }
    // Column i along x, row j along y.
    const std::vector<int32_t>& GetCell(int i, int j) const { return m_cells[std::size_t(j) * m_n + i]; }

private:
    int32_t m_n;
    GR_Box2d m_bounds;
    std::vector<std::vector<int32_t>> m_cells;
};

// Builds the library's input and reads its output. Used only by compute.
class CMUTriangulateIOWrapper
{
public:
    using Segment = std::pair<int32_t, int32_t>;

    // A segment stored with its lexicographically smaller end first.
    struct SegmentXY
    {
        GR_Point2d m_start;
        GR_Point2d m_end;
    };
    struct SegmentLessXY
    {
        bool operator()(const SegmentXY& a, const SegmentXY& b) const;
    };

    // An empty wrapper (the output record).
    CMUTriangulateIOWrapper();
    // The closed polygon through the points.
    explicit CMUTriangulateIOWrapper(const std::vector<GR_Point2d>& polygon);
    ~CMUTriangulateIOWrapper();
    CMUTriangulateIOWrapper(const CMUTriangulateIOWrapper&) = delete;
    CMUTriangulateIOWrapper& operator=(const CMUTriangulateIOWrapper&) = delete;

    int addPoint(const GR_Point2d& p);
    // Adds the closed polygon through the points, skipping repeated ends.
    void addPolygon(const std::vector<GR_Point2d>& polygon);
    void addSegment(int a, int b) { m_segments.emplace_back(a, b); }
    // Returns the number of resolved pairs.
    int resolveIntersections();
    // Copies points and segments (and the hole points) into the record.
    void buildData();
    static bool findPointInsidePolygon(const std::vector<GR_Point2d>& polygon, GR_Point2d& result);
    void fetchTriangulation(Triangulation& out) const;

    const std::vector<GR_Point2d>& points() const { return m_points; }
    const std::vector<Segment>& segments() const { return m_segments; }
    std::vector<GR_Point2d>& holePoints() { return m_holePoints; }
    void clearPoints();
    triangulateio& record() { return *m_record; }

private:
    std::vector<GR_Point2d> m_points;
    std::vector<Segment> m_segments;
    std::vector<GR_Point2d> m_holePoints;
    std::map<GR_Point2d, int, GR_Point2d::PointLessXY> m_pointIndex;
    triangulateio* m_record;
};

// The library's switch string for the settings: "zpenPIQ", plus "a<int>"
// when the area bound exceeds 1.0. A bound at or beyond the int range is no
// bound.
std::string switchesFor(const Settings& settings);

// Runs the library over a prepared wrapper into out (already reset).
void run(CMUTriangulateIOWrapper& input, Triangulation& out, const Settings& settings);

// Triangulates the closed polygon through the points (the last joins the
// first). The output is reset first and stays empty for degenerate input.
void compute(const std::vector<GR_Point2d>& polygon, Triangulation& out, Settings& settings);
} // namespace GR_Delaunay

// A pixel's domain for the software shaders: boxes with their centres, in
// the order added.
class GR_Domain2d
{
public:
    struct Component
    {
        GR_Box2d m_box;
        GR_Point2d m_point;
    };

    GR_Domain2d() = default;
    void add(const Component& c) { m_components.push_back(c); }
    const std::vector<Component>& components() const { return m_components; }

private:
    std::vector<Component> m_components;
};
