#pragma once

// The segment and run geometry behind HWPI_M_StrokeRenderer and
// M_StrokeRenderer. Each of the two classes keeps its own angle tables and
// passes them in; everything else is shared. Geometry runs in double
// precision from the float inputs and is stored as floats.

#include "GUI/TabletProjects/Archive/M_Color.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace stroke_tessellation {

using Table16 = std::array<std::array<double, 2>, 16>;
using Table32 = std::array<std::array<double, 2>, 32>;

template <std::size_t N>
void Fill(std::array<std::array<double, 2>, N>& table)
{
    for (std::size_t k = 0; k < N; ++k) {
        const double t = double(k) * 2.0 * std::numbers::pi / double(N);
        table[k] = {std::cos(t), std::sin(t)};
    }
}

class Writer
{
public:
    Writer(float* xy, uint8_t* rgba) : m_xy(xy), m_rgba(rgba) {}

    void Put(double x, double y)
    {
        m_xy[2 * m_n] = float(x);
        m_xy[2 * m_n + 1] = float(y);
        ++m_n;
    }
    // Repeats the first vertex in front and the last behind, so that pieces
    // joined in one strip are linked by triangles of no area, then colours.
    uint32_t Close(uint32_t first, M_RGBA colour)
    {
        const uint32_t d = m_n - first; // the D vertices, written from first + 1
        m_xy[2 * (first - 1)] = m_xy[2 * first];
        m_xy[2 * (first - 1) + 1] = m_xy[2 * first + 1];
        Put(m_xy[2 * (m_n - 1)], m_xy[2 * (m_n - 1) + 1]);
        for (uint32_t i = first - 1; i < m_n; ++i) {
            m_rgba[4 * i] = colour.r;
            m_rgba[4 * i + 1] = colour.g;
            m_rgba[4 * i + 2] = colour.b;
            m_rgba[4 * i + 3] = colour.a;
        }
        return d + 2;
    }
    uint32_t Count() const { return m_n; }
    void Skip() { ++m_n; }

private:
    float* m_xy;
    uint8_t* m_rgba;
    uint32_t m_n = 0;
};

inline bool Same(M_Point a, M_Point b) { return a.x == b.x && a.y == b.y; }

inline uint32_t CircleCount(M_Point a, M_Point b) { return Same(a, b) ? 18 : 22; }
inline uint32_t EllipseCount(M_Point a, M_Point b) { return Same(a, b) ? 34 : 70; }

inline uint32_t Circle(Table16 const& t, float* xy, uint8_t* rgba, M_Point a, M_Point b, float wa, float wb,
                       M_RGBA colour)
{
    Writer w(xy, rgba);
    w.Skip();
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) {
        static constexpr int order[16] = {0, 15, 1, 14, 2, 13, 3, 12, 4, 11, 5, 10, 6, 9, 7, 8};
        for (int k : order)
            w.Put(bx + double(wa) * t[k][0], by + double(wa) * t[k][1]);
        return w.Close(1, colour);
    }
    const double nx = -dy / len, ny = dx / len;
    // c - r R(theta_k) n
    auto cap = [&](double cx, double cy, double r, int k) {
        const double rx = nx * t[k][0] - ny * t[k][1];
        const double ry = nx * t[k][1] + ny * t[k][0];
        w.Put(cx - r * rx, cy - r * ry);
    };
    static constexpr int capB[8] = {4, 3, 5, 2, 6, 1, 7, 0};
    static constexpr int capA[8] = {8, 15, 9, 14, 10, 13, 11, 12};
    for (int k : capB)
        cap(bx, by, wb, k);
    w.Put(bx + wb * nx, by + wb * ny);
    w.Put(bx - wb * nx, by - wb * ny);
    w.Put(ax + wa * nx, ay + wa * ny);
    w.Put(ax - wa * nx, ay - wa * ny);
    for (int k : capA)
        cap(ax, ay, wa, k);
    return w.Close(1, colour);
}

// The pen's radius in its own direction phi (table entry k). A pen of no
// width has no radius; a flat pen (ratio 0) keeps its half length along its
// own axis.
inline double PenRadius(double w, double qw, double c, double s)
{
    if (w == 0.0)
        return 0.0;
    const double den = std::sqrt((c * qw) * (c * qw) + (s * w) * (s * w));
    return den == 0.0 ? std::fabs(w) : w * qw / den;
}

struct EllipseFar
{
    int k = 0;
    double r = 0;
};

// Writes the 32 vertices of the pen around c (k = 0, 31, 1, 30, ... 15, 16)
// and, when wanted, finds among k = 0..8 the offset farthest from the line
// of slope dy/dx.
inline EllipseFar Ellipse(Table32 const& t, Writer& w, double cx, double cy, float width, float ratio, double ca,
                          double sa, bool find, double dx, double dy)
{
    const double wd = width;
    const double qw = double(float(ratio * width));
    EllipseFar far;
    double best = -1.0;
    auto vertex = [&](int k) {
        const double r = PenRadius(wd, qw, t[k][0], t[k][1]);
        const double ux = t[k][0] * ca - t[k][1] * sa;
        const double uy = t[k][1] * ca + t[k][0] * sa;
        const double ox = r * ux, oy = r * uy;
        w.Put(cx + ox, cy + oy);
        if (find && k <= 8) {
            const double dist = std::fabs(oy - ox * dy / dx);
            if (dist >= best) {
                best = dist;
                far = {k, r};
            }
        }
    };
    for (int i = 0; i < 16; ++i) {
        vertex(i);
        vertex(31 - i);
    }
    return far;
}

inline uint32_t Elliptical(Table32 const& t, float* xy, uint8_t* rgba, M_Point a, M_Point b, float wa, float wb,
                           M_RGBA colour, float ratio, float angle)
{
    Writer w(xy, rgba);
    w.Skip();
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay;
    const double ca = std::cos(double(angle)), sa = std::sin(double(angle));
    if (Same(a, b)) {
        Ellipse(t, w, bx, by, wa, ratio, ca, sa, false, dx, dy);
        return w.Close(1, colour);
    }
    EllipseFar far = Ellipse(t, w, bx, by, wb, ratio, ca, sa, dx != 0.0, dx, dy);
    if (dx == 0.0)
        far = {0, double(wb)};
    const double ux = t[far.k][0] * ca - t[far.k][1] * sa;
    const double uy = t[far.k][1] * ca + t[far.k][0] * sa;
    // With no width at b the ratio wa / wb is undefined: the body at a takes
    // the pen's own radius there.
    const double ra = wb != 0.0f
                          ? far.r * double(wa) / double(wb)
                          : PenRadius(wa, double(float(ratio * wa)), t[far.k][0], t[far.k][1]);
    w.Put(bx + far.r * ux, by + far.r * uy);
    w.Put(bx - far.r * ux, by - far.r * uy);
    w.Put(ax + ra * ux, ay + ra * uy);
    w.Put(ax - ra * ux, ay - ra * uy);
    Ellipse(t, w, ax, ay, wa, ratio, ca, sa, false, dx, dy);
    return w.Close(1, colour);
}

// The widths of a tapered run: the tip e and the change per unit of length.
struct Taper
{
    double tip = 0;
    double step = 0;
};

inline Taper TaperOf(M_Point const* p, int32_t count, float w0, float w1)
{
    double length = 0;
    for (int32_t i = 0; i < count; ++i)
        length += std::hypot(double(p[i + 1].x) - double(p[i].x), double(p[i + 1].y) - double(p[i].y));
    const float diff = w1 - w0;
    Taper t;
    t.tip = length < 100.0 ? double(w1) - double(diff) * length / 100.0 : double(w0);
    t.step = length > 0.0 ? (double(w1) - t.tip) / length : 0.0;
    return t;
}

// Calls segment(i, widthAtPi, widthAtPi+1) for each segment of a run that
// rises from the tip (start) or falls to it (end).
template <class Segment>
uint32_t Run(M_Point const* p, int32_t count, float w0, float w1, bool start, Segment&& segment)
{
    if (count <= 0)
        return 0;
    const Taper taper = TaperOf(p, count, w0, w1);
    double width = start ? taper.tip : double(w1);
    const double step = start ? taper.step : -taper.step;
    uint32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double len =
            std::hypot(double(p[i + 1].x) - double(p[i].x), double(p[i + 1].y) - double(p[i].y));
        const double next = width + step * len;
        n += segment(i, n, float(width), float(next));
        width = next;
    }
    return n;
}

} // namespace stroke_tessellation
