#pragma once

// An independent count of crossings: the curves flattened densely and the
// crossings of the polylines' edges counted exactly.

#include "Service/Geometry/GR_BezierPath2d.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace DenseCrossings {

// perSegment points on every segment, the shared ends once.
inline std::vector<GR_Point2d> Flatten(const GR_BezierPath2d& path, int perSegment)
{
    std::vector<GR_Point2d> out;
    const unsigned n = path.GetSegmentCount();
    for (unsigned i = 0; i < n; ++i) {
        const GR_Bezier2d b = path.GetSegmentBezier(i);
        for (int j = i == 0 ? 0 : 1; j <= perSegment; ++j)
            out.push_back(b.Evaluate(double(j) / perSegment));
    }
    return out;
}

// A vertex on the other edge's line counts on its positive side, so that a
// crossing through a vertex is counted once.
inline bool EdgesCross(const GR_Point2d& a0, const GR_Point2d& a1, const GR_Point2d& b0, const GR_Point2d& b1)
{
    auto side = [](const GR_Point2d& o, const GR_Point2d& e, const GR_Point2d& q) { return (e - o).Cross(q - o) >= 0.0; };
    return side(a0, a1, b0) != side(a0, a1, b1) && side(b0, b1, a0) != side(b0, b1, a1);
}

// Crossings between edges of two polylines (same == true: of one polyline,
// neighbouring edges and, when closed, the first and last edge skipped).
inline int PolylineCrossings(const std::vector<GR_Point2d>& a, const std::vector<GR_Point2d>& b, bool same)
{
    if (a.size() < 2 || b.size() < 2)
        return 0;
    // Edges of b by columns of x, so that long polylines stay quick.
    double lo = b[0].x, hi = b[0].x;
    for (const GR_Point2d& p : b) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    const int columns = int(std::clamp<std::size_t>(b.size() / 2, 64, 16384));
    const double width = std::max((hi - lo) / columns, 1e-300);
    auto column = [&](double x) { return std::clamp(int((x - lo) / width), 0, columns - 1); };
    std::vector<std::vector<int>> byColumn(static_cast<std::size_t>(columns));
    for (std::size_t j = 0; j + 1 < b.size(); ++j)
        for (int c = column(std::min(b[j].x, b[j + 1].x)); c <= column(std::max(b[j].x, b[j + 1].x)); ++c)
            byColumn[std::size_t(c)].push_back(int(j));
    const bool closed = same && a.front() == a.back();
    std::vector<int> seen(b.size(), -1);
    int n = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const double x0 = std::min(a[i].x, a[i + 1].x), x1 = std::max(a[i].x, a[i + 1].x);
        if (x1 < lo || x0 > hi)
            continue;
        for (int c = column(x0); c <= column(x1); ++c)
            for (int j : byColumn[std::size_t(c)]) {
                if (seen[std::size_t(j)] == int(i))
                    continue;
                seen[std::size_t(j)] = int(i);
                if (same && (std::size_t(j) <= i + 1 || (closed && i == 0 && std::size_t(j) + 2 == a.size())))
                    continue;
                n += EdgesCross(a[i], a[i + 1], b[std::size_t(j)], b[std::size_t(j) + 1]);
            }
    }
    return n;
}

} // namespace DenseCrossings
