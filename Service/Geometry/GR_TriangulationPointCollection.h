#pragma once

// The vertices of the closed paths a monotone triangulation fills, kept in
// two orders at once: each point is linked to its neighbours along its own
// path, and all points form one list in sweep order (decreasing y, then
// increasing x), kept as points arrive so the sweep never sorts. Points are
// snapped to 1/1024; a repeat of the previous point of a path is dropped and
// exact coincidences are flagged.

#include <vector>

struct GR_TriangulationPoint
{
    double x = 0.0;
    double y = 0.0;
    int prev = -1;
    int next = -1;
    int sweepPrev = -1;
    int sweepNext = -1;
    bool coincident = false;
};

class GR_TriangulationPointCollection
{
public:
    static constexpr std::size_t kInitialCapacity = 4096;

    GR_TriangulationPointCollection();

    // Starts a closed path at the next point.
    void BeginPath();
    // Snaps and inserts one point of the current path; the caller's record
    // gets the snapped coordinates, links and flag. The caller fills x and y
    // and sets next to -1. Returns the new index, or 0 when the point repeats
    // the previous one of its path and is dropped.
    int AddPoint(GR_TriangulationPoint& point);
    // Closes the current path into a ring.
    void EndPath();
    // Removes every point; the reserved room stays.
    void Clear();

    std::vector<GR_TriangulationPoint> points;
    int lastIndex = -1;
    int sweepLast = -1;
    int sweepFirst = -1;
    int pathStart = 0;

    int size() const { return int(points.size()); }
    GR_TriangulationPoint& operator[](int i) { return points[std::size_t(i)]; }
    const GR_TriangulationPoint& operator[](int i) const { return points[std::size_t(i)]; }
};
