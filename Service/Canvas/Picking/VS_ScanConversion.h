#pragma once

// Integer scan conversion shared by the picking and vectorisation canvases:
// the three-edge table of one triangle, the row walk that fills it, and the
// one-pixel Bresenham line. Exact and repeatable rather than pretty: no
// anti-aliasing, spans include both ends, a triangle's last row is left out.
//
// Vertices far outside the view (or behind the camera) must not turn into
// undefined integer conversions or walks of billions of steps: vertices are
// converted with saturation, non-finite ones refused, rows and line steps
// outside the bitmap are skipped arithmetically.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"

#include <cstdint>
#include <cstdlib>

struct VS_ScanPoint
{
    int x = 0;
    int y = 0;
};

namespace VS_Scan {

// Coordinates beyond this are clamped, so that differences of two stay in
// 32 bits.
constexpr int kLimit = (1 << 30) - 1;

// Truncates toward zero with saturation; false for a non-finite coordinate.
bool ToPixel(VS_Vector const& device, VS_ScanPoint& out);
// The vertex through the matrix, then to a pixel.
bool ToPixel(VS_Matrix const& m, VS_Vector const& v, VS_ScanPoint& out);

// Where an edge that starts at row ymin with e = dy stands after k rows of
// the per-row step (e += |dx|; when e exceeds dy, x moves by e div dy toward
// dx and e = e mod dy), in constant time.
void AdvanceEdge(int dx, int dy, std::int64_t k, int& x, int& e);

} // namespace VS_Scan

class VS_ScanEdgeTable
{
public:
    struct Edge
    {
        int ymax = 0;
        int x = 0;
        int ymin = 0;
        int dx = 0;
        int dy = -1; // -1: free
    };

    // clipAtRowZero: edges ending on or above row 0 are dropped and edges
    // crossing it start there (the picking canvas); otherwise edges are kept
    // as they are (the vectorisation canvas).
    explicit VS_ScanEdgeTable(bool clipAtRowZero)
        : m_clip(clipAtRowZero)
    {}

    void Reset();
    void InsertEdge(VS_ScanPoint p, VS_ScanPoint q);

    // Fills the triangle row by row: span(lo, hi, row) with lo <= hi, for
    // the rows from max(top, 0) below min(bottom, height).
    template <class Span>
    void ScanTriangle(VS_ScanPoint p1, VS_ScanPoint p2, VS_ScanPoint p3, int height, Span&& span);

    Edge edges[3];
    int minY = 2147483647;
    int maxY = -2147483647 - 1;

private:
    bool m_clip;
};

// Bresenham from the end with the smaller y (the first on a tie), both ends
// included; plot(x, y) only for pixels inside width x height.
template <class Plot>
void VS_ScanLine(VS_ScanPoint p, VS_ScanPoint q, int width, int height, Plot&& plot);

// ---------------------------------------------------------------- inline

template <class Span>
void VS_ScanEdgeTable::ScanTriangle(VS_ScanPoint p1, VS_ScanPoint p2, VS_ScanPoint p3, int height, Span&& span)
{
    Reset();
    InsertEdge(p1, p2);
    InsertEdge(p2, p3);
    InsertEdge(p3, p1);
    if (maxY < 0 || minY >= height)
        return;
    struct Active
    {
        Edge const* edge = nullptr;
        int x = 0;
        int e = 0;
    } a, b;
    const int first = minY > 0 ? minY : 0;
    // Edges that started above the bitmap join at row 0 where they stand then.
    auto activate = [&](int row, bool late) {
        for (Edge const& edge : edges) {
            if (edge.dy < 0)
                continue;
            if (late ? !(edge.ymin < row && edge.ymax > row) : edge.ymin != row)
                continue;
            Active& slot = a.edge ? b : a;
            if (slot.edge)
                continue;
            slot.edge = &edge;
            slot.x = edge.x;
            slot.e = edge.dy;
            if (late)
                VS_Scan::AdvanceEdge(edge.dx, edge.dy, std::int64_t(row) - edge.ymin, slot.x, slot.e);
        }
    };
    if (first > minY)
        activate(first, true);
    for (int row = first; row < maxY && row < height; ++row) {
        activate(row, false);
        if (a.edge) {
            const int xb = b.edge ? b.x : a.x;
            const int lo = a.x < xb ? a.x : xb;
            const int hi = a.x < xb ? xb : a.x;
            span(lo, hi, row);
        }
        const int next = row + 1;
        if (a.edge && a.edge->ymax == next) {
            if (b.edge && b.edge->ymax != next)
                a = b;
            else
                a = Active{};
            b = Active{};
        } else if (b.edge && b.edge->ymax == next) {
            b = Active{};
        }
        for (Active* s : {&a, &b}) {
            if (!s->edge || s->edge->dy <= 0)
                continue;
            s->e += std::abs(s->edge->dx);
            if (s->e > s->edge->dy) {
                const int move = s->e / s->edge->dy;
                s->x += s->edge->dx < 0 ? -move : move;
                s->e %= s->edge->dy;
            }
        }
    }
}

template <class Plot>
void VS_ScanLine(VS_ScanPoint p, VS_ScanPoint q, int width, int height, Plot&& plot)
{
    if (q.y < p.y) {
        const VS_ScanPoint t = p;
        p = q;
        q = t;
    }
    const std::int64_t dx = std::int64_t(q.x) - p.x;
    const std::int64_t dy = std::int64_t(q.y) - p.y;
    const int sx = dx < 0 ? -1 : 1;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const bool xMajor = adx > dy;
    const std::int64_t major = xMajor ? adx : dy;
    const std::int64_t minor = xMajor ? dy : adx;
    // Pixel j along the major axis has taken floor((2 minor j + major - 1)
    // / (2 major)) minor steps: the decision value's closed form, so the walk
    // can start where the line enters the bitmap.
    auto minorSteps = [&](std::int64_t j) -> std::int64_t {
        if (major == 0)
            return 0;
        return std::int64_t((__int128(2) * minor * j + major - 1) / (__int128(2) * major));
    };
    std::int64_t jFirst = 0, jLast = major;
    if (xMajor) {
        // x = p.x + sx j must lie in [0, width).
        const std::int64_t lo = sx > 0 ? -std::int64_t(p.x) : std::int64_t(p.x) - (width - 1);
        const std::int64_t hi = sx > 0 ? std::int64_t(width - 1) - p.x : std::int64_t(p.x);
        jFirst = lo > jFirst ? lo : jFirst;
        jLast = hi < jLast ? hi : jLast;
    } else {
        const std::int64_t lo = -std::int64_t(p.y);
        const std::int64_t hi = std::int64_t(height - 1) - p.y;
        jFirst = lo > jFirst ? lo : jFirst;
        jLast = hi < jLast ? hi : jLast;
    }
    for (std::int64_t j = jFirst; j <= jLast; ++j) {
        const std::int64_t n = minorSteps(j);
        const std::int64_t x = xMajor ? p.x + sx * j : p.x + sx * n;
        const std::int64_t y = xMajor ? p.y + n : p.y + j;
        if (x >= 0 && x < width && y >= 0 && y < height)
            plot(int(x), int(y));
        else if (xMajor ? (y >= height) : (sx > 0 ? x >= width : x < 0))
            break; // the minor coordinate only moves further out
    }
}
