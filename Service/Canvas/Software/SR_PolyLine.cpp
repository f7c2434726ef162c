#include "Service/Canvas/Software/SR_PolyLine.h"

#include "Service/Canvas/Software/SR_Sampling.h"

#include <cmath>

namespace {
constexpr float kNoSlope = 3.4028235e38f;

float slopeOf(float x, float y)
{
    return x == 0.0f ? kNoSlope : y / x;
}

float dot(SR_Vector const& a, SR_Vector const& b)
{
    return a.x * b.x + a.y * b.y;
}

SR_Point operator+(SR_Point const& p, SR_Vector const& v)
{
    return SR_Point(p.x + v.x, p.y + v.y);
}

SR_Point operator-(SR_Point const& p, SR_Vector const& v)
{
    return SR_Point(p.x - v.x, p.y - v.y);
}

SR_Vector operator-(SR_Vector const& v)
{
    return SR_Vector(-v.x, -v.y);
}

SR_Vector between(SR_Point const& from, SR_Point const& to)
{
    return SR_Vector(to.x - from.x, to.y - from.y);
}

// One step of the arcs: a turn by theta, with the sine and cosine of the
// polyline.
struct Rotation
{
    float s = 1.0f;
    float c = 0.0f;
    int n = 1;
    SR_Vector operator()(SR_Vector const& v) const { return SR_Vector(c * v.x - s * v.y, s * v.x + c * v.y); }
};

Rotation rotationFor(float w)
{
    Rotation r;
    const int n = w >= 1.0f && w < 2147483520.0f ? int(w) : 0;
    if (n > 0) {
        const float theta = 3.1415925f / float(n + 1);
        r.s = std::sin(theta);
        r.c = std::cos(theta);
        r.n = n;
    }
    return r;
}

bool inBox(SR_Point const& p, float x0, float y0, float x1, float y1)
{
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}
} // namespace

void SR_Vector::Normalize()
{
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
}

SR_Intersector::SR_Intersector(SR_Point const& p, SR_Vector const& u, SR_Point const& q, SR_Vector const& v)
{
    if (p.x == q.x && p.y == q.y) {
        x = p.x;
        y = p.y;
        return;
    }
    if (u.x == 0.0f || v.x == 0.0f) {
        const bool firstVertical = u.x == 0.0f;
        const SR_Point& at = firstVertical ? p : q;
        const SR_Point& o = firstVertical ? q : p;
        const SR_Vector& d = firstVertical ? v : u;
        x = at.x;
        y = o.y + slopeOf(d.x, d.y) * (x - o.x);
        return;
    }
    const float a = u.y / u.x, b = v.y / v.x;
    x = (a * p.x - b * q.x + q.y - p.y) / (a - b);
    y = a * x + (p.y - a * p.x);
}

SR_PolyLine::SR_PolyLine(float halfWidth, SR_Shader* shader, bool round)
    : SR_ShadedObject(shader, nullptr)
    , m_halfWidth(halfWidth)
    , m_round(round)
{}

void SR_PolyLine::Add(SR_Point const& p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    m_points.push_back(p);
    SetVerticalLimits(p.y - m_halfWidth, p.y + m_halfWidth);
}

bool SR_PolyLine::Prepare(int height, int width, SR_Options const& options)
{
    m_pieces = std::make_unique<PolygonContainer>();
    if (float(height) <= top || bottom < 0.0f)
        return false;
    const float w = m_halfWidth;
    const Rotation rotate = rotationFor(w);
    const std::size_t count = m_points.size();
    const bool closed = count >= 3 && m_points.front().x == m_points.back().x && m_points.front().y == m_points.back().y;
    const float bx0 = -w, by0 = -w, bx1 = float(width) + w, by1 = float(height) + w;
    auto normalOf = [w](SR_Vector d) {
        d.Normalize();
        return SR_Vector(-d.y * w, d.x * w);
    };

    if (count > 1)
        m_pieces->polygons.reserve(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const SR_Point P = m_points[i], Q = m_points[i + 1];
        const bool last = i + 2 == count;
        if (!inBox(P, bx0, by0, bx1, by1) && !inBox(Q, bx0, by0, bx1, by1)) {
            if ((P.x < bx0 && Q.x < bx0) || (P.x > bx1 && Q.x > bx1) || (P.y < by0 && Q.y < by0)
                || (P.y > by1 && Q.y > by1))
                continue;
            if (P.x != Q.x && P.y != Q.y) {
                const float m = (Q.y - P.y) / (Q.x - P.x), b = P.y - m * P.x;
                const float yl = m * bx0 + b, yr = m * bx1 + b, xt = (by0 - b) / m, xb = (by1 - b) / m;
                if (!((yl > by0 && yl < by1) || (yr > by0 && yr < by1) || (xt >= bx0 && xt <= bx1)
                      || (xb >= bx0 && xb <= bx1)))
                    continue;
            }
        }
        auto piece = std::make_unique<SR_Polygon>(false, nullptr, nullptr);
        // Two arcs of at most rotate.n points, the four corners and a join.
        piece->OpenOutline(std::size_t(2 * rotate.n + 6));
        const SR_Vector N = normalOf(between(P, Q));
        auto add = [&piece](SR_Point const& p) { piece->Add(p.x, p.y); };

        if (i == 0 && m_round) {
            SR_Vector R = rotate(N);
            for (int k = 0; k < rotate.n && dot(N, R) > -dot(N, N); ++k, R = rotate(R))
                add(P + R);
        }
        add(P - N);
        add(Q - N);
        if (!last || (closed && !m_round)) {
            const SR_Point Pn = last ? m_points[1] : m_points[i + 2];
            const SR_Vector N2 = normalOf(between(Q, Pn));
            bool minusSide;
            if (P.x != Q.x) {
                const float m = (Q.y - P.y) / (Q.x - P.x);
                const float yl = P.y - m * P.x + m * Pn.x;
                minusSide = (Q.x > P.x && yl > Pn.y) || (Q.x <= P.x && Pn.y > yl);
            } else {
                minusSide = (P.y > Q.y && Q.x > Pn.x) || (P.y <= Q.y && Pn.x > Q.x);
            }
            const bool parallel = slopeOf(N2.x, N2.y) == slopeOf(N.x, N.y);
            auto mitre = [&](SR_Point const& from1, SR_Vector const& along1, SR_Point const& from2,
                             SR_Vector const& along2) {
                const SR_Intersector X(from1, along1, from2, along2);
                add(SR_Point(X.x, X.y));
                SetVerticalLimits(X.y - w, X.y + w);
            };
            if (minusSide) {
                add(Q + N2);
                if (m_round) {
                    SR_Vector R = rotate(N2);
                    for (int k = 0; k < rotate.n && dot(N2, R) > dot(N2, N); ++k, R = rotate(R))
                        add(Q + R);
                } else if (!parallel) {
                    mitre(Q + N2, between(Q, Pn), Q + N, between(P, Q));
                }
            } else {
                if (m_round) {
                    SR_Vector R = rotate(-N);
                    for (int k = 0; k < rotate.n && dot(R, -N) > dot(N2, N); ++k, R = rotate(R))
                        add(Q + R);
                } else if (!parallel) {
                    mitre(Q - N, between(P, Q), Q - N2, between(Q, Pn));
                }
                add(Q - N2);
            }
        } else if (m_round) {
            SR_Vector R = rotate(-N);
            for (int k = 0; k < rotate.n && dot(R, -N) > -dot(N, N); ++k, R = rotate(R))
                add(Q + R);
        }
        add(Q + N);
        add(P + N);
        piece->CloseOutline();
        if (piece->Prepare(height, width, options))
            m_pieces->polygons.push_back(std::move(piece));
    }
    return !m_pieces->polygons.empty();
}

void SR_PolyLine::CalcCoverage(SR_MaskLine& out, SR_Sampling* s) const
{
    if (!m_pieces || !s)
        return;
    for (auto const& piece : m_pieces->polygons)
        if (piece->ContainsLine(s->y))
            piece->Shade(out, s);
}
