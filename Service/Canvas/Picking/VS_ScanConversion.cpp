/*
 * Turns device vertices into clamped integer pixels and keeps the edge table that ScanTriangle
 * walks row by row. ToPixel runs first and refuses non-finite input. InsertEdge then stores each
 * sloping edge from top to bottom, and AdvanceEdge moves an edge that began above the bitmap down
 * to row 0 in one step.
 */
#include "Service/Canvas/Picking/VS_ScanConversion.h"

#include <cmath>

namespace VS_Scan {

bool ToPixel(VS_Vector const& device, VS_ScanPoint& out)
{
    if (!std::isfinite(device.x) || !std::isfinite(device.y))
        return false;
    auto clamp = [](float v) {
        const double t = std::trunc(double(v));
        return t > kLimit ? kLimit : t < -kLimit ? -kLimit : int(t);
    };
    out.x = clamp(device.x);
    out.y = clamp(device.y);
    return true;
}

bool ToPixel(VS_Matrix const& m, VS_Vector const& v, VS_ScanPoint& out)
{
    return ToPixel(m.TransformVector(v), out);
}

void AdvanceEdge(int dx, int dy, std::int64_t k, int& x, int& e)
{
    if (k <= 0 || dy <= 0 || dx == 0)
        return;
    // The remainder of e modulo dy follows (k |dx|) mod dy; e itself equals
    // dy only right after a step that landed on dy exactly.
    const __int128 adx = dx < 0 ? -__int128(dx) : __int128(dx);
    __int128 ek;
    // Here e alternates between 0 after odd k and dy after even k, which the general branch would
    // miss.
    if (adx == dy) {
        ek = k % 2 == 0 ? dy : 0;
    } else {
        const __int128 before = (__int128(k - 1) * adx) % dy;
        // For dx = 1, dy = 3, k = 3, before is 2 and 2 + 1 lands on dy, so ek is 3 and moves is (3
        // + 3 - 3) / 3 = 1; a plain remainder of 0 would give 2.
        ek = before + adx == dy ? __int128(dy) : (__int128(k) * adx) % dy;
    }
    const __int128 moves = (__int128(dy) + __int128(k) * adx - ek) / dy;
    const __int128 nx = dx < 0 ? __int128(x) - moves : __int128(x) + moves;
    x = int(nx > 2147483647 ? 2147483647 : nx < -2147483647 ? -2147483647 : nx);
    e = int(ek);
}

} // namespace VS_Scan

void VS_ScanEdgeTable::Reset()
{
    for (Edge& e : edges)
        e = Edge{};
    minY = 2147483647;
    maxY = -2147483647 - 1;
}

void VS_ScanEdgeTable::InsertEdge(VS_ScanPoint p, VS_ScanPoint q)
{
    if (p.y == q.y)
        return;
    VS_ScanPoint top = p.y < q.y ? p : q;
    const VS_ScanPoint bottom = p.y < q.y ? q : p;
    if (m_clip) {
        if (bottom.y <= 0)
            return;
        if (top.y < 0) {
            // From (0,-4) to (8,4) the fraction is -4 / -8 = 0.5, so the edge now starts at (4,0).
            const float fraction = float(top.y) / float(top.y - bottom.y);
            top.x = top.x + int(std::floor(float(bottom.x - top.x) * fraction + 0.5f));
            top.y = 0;
        }
    }
    if (top.y < minY)
        minY = top.y;
    if (bottom.y > maxY)
        maxY = bottom.y;
    for (Edge& e : edges) {
        if (e.dy != -1)
            continue;
        e.ymax = bottom.y;
        e.x = top.x;
        e.ymin = top.y;
        e.dx = bottom.x - top.x;
        e.dy = bottom.y - top.y;
        return;
    }
}
