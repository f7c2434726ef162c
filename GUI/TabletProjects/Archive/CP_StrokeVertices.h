#pragma once

// Which segments a companion-app brush stroke is drawn with, at which widths
// and nibs: the centre-line walk of the plain and elliptical kinds and the
// tapered ends of the feathered kinds. Shared by both apps' stroke classes,
// each passing its own segment renderer (HWPI_M_StrokeRenderer,
// M_StrokeRenderer). Counting and generating walk the same segments, so a
// stroke always writes exactly what it counted.

#include "GUI/TabletProjects/Archive/M_Color.h"

#include <cstdint>

struct CP_StrokeShape
{
    enum Kind { ePlain, eElliptical, eFeather, eEllipticalFeather };

    M_Point const* points = nullptr;
    uint32_t num = 0;
    Kind kind = ePlain;
    float width = 0;
    float minWidth = 0;
    float ratio = 0;
    float angle = 0;

    bool Elliptical() const { return kind == eElliptical || kind == eEllipticalFeather; }
    bool Feathered() const { return kind == eFeather || kind == eEllipticalFeather; }
};

class M_StrokeBase;
// A stroke of either model as the walk sees it (never more points than it holds).
CP_StrokeShape CP_ShapeOf(M_StrokeBase const& stroke);
void CP_FillColours(uint8_t* rgba, uint32_t count, M_RGBA colour);

namespace cp_stroke_vertices {

// Calls visit(kind of run, first point, segment count, thin width, full
// width) for every piece of the stroke, in drawing order. Runs: eOne (one
// segment, one width), eTwo (one segment, widths thin then full), eStart,
// eEnd (tapered runs).
enum Piece { eOne, eTwo, eStart, eEnd };

template <class Visit>
void Walk(CP_StrokeShape const& s, Visit&& visit)
{
    const uint32_t n = s.num;
    if (!s.points || n == 0)
        return;
    // A pen without width draws nothing (its radius and ratios are undefined).
    if (s.Elliptical() && s.width == 0)
        return;
    if (!s.Feathered()) {
        for (uint32_t i = 0; i + 1 < n; ++i)
            visit(eOne, i, 1u, s.width, s.width);
        return;
    }
    const float w = s.width, m = s.minWidth;
    if (n == 1) {
        const float dot = s.kind == CP_StrokeShape::eFeather ? m : w;
        visit(eOne, 0u, 0u, dot, dot);
        return;
    }
    if (n == 2) {
        visit(eTwo, 0u, 1u, m, m + (w - m) / 10);
        return;
    }
    if (n <= 21) {
        const uint32_t rise = n % 2 ? (n - 1) / 2 : n / 2;
        const uint32_t fall = n % 2 ? (n - 1) / 2 : n / 2 - 1;
        const float peak = (w - m) * float(fall) / 10 + m;
        visit(eStart, 0u, rise, m, peak);
        visit(eEnd, rise, fall, m, peak);
        return;
    }
    visit(eStart, 0u, 10u, m, w);
    for (uint32_t i = 10; i + 11 < n; ++i)
        visit(eOne, i, 1u, w, w);
    visit(eEnd, n - 11, 10u, m, w);
}

} // namespace cp_stroke_vertices

template <class Renderer>
uint32_t CP_CountStrokeVertices(CP_StrokeShape const& s)
{
    using namespace cp_stroke_vertices;
    uint32_t total = 0;
    Walk(s, [&](Piece piece, uint32_t first, uint32_t segments, float, float) {
        if (segments == 0) { // the dot
            total += s.Elliptical() ? Renderer::computeEllipticalNumPointsForSegment(s.points[0], s.points[0])
                                    : Renderer::computeNumPointsForSegment(s.points[0], s.points[0]);
            return;
        }
        (void)piece;
        for (uint32_t i = first; i < first + segments; ++i)
            total += s.Elliptical() ? Renderer::computeEllipticalNumPointsForSegment(s.points[i], s.points[i + 1])
                                    : Renderer::computeNumPointsForSegment(s.points[i], s.points[i + 1]);
    });
    return total;
}

template <class Renderer>
uint32_t CP_GenerateStrokeVertices(CP_StrokeShape const& s, float* xy, uint8_t* rgba, M_RGBA colour)
{
    using namespace cp_stroke_vertices;
    uint32_t n = 0;
    Walk(s, [&](Piece piece, uint32_t first, uint32_t segments, float thin, float full) {
        float* v = xy + 2 * n;
        uint8_t* c = rgba + 4 * n;
        M_Point const* p = s.points + first;
        const M_Point b = segments == 0 ? p[0] : p[1];
        if (s.Elliptical()) {
            switch (piece) {
            case eOne:
                n += Renderer::computeEllipticalPointsForSegment(v, c, p[0], b, thin, colour, s.ratio, s.angle);
                break;
            case eTwo:
                n += Renderer::computeEllipticalPointsForSegment(v, c, p[0], b, thin, full, colour, s.ratio, s.angle);
                break;
            case eStart:
                n += Renderer::computeEllipticalStartPointsForSegment(v, c, p, int32_t(segments), thin, full, colour,
                                                                      s.ratio, s.angle);
                break;
            case eEnd:
                n += Renderer::computeEllipticalEndPointsForSegment(v, c, p, int32_t(segments), thin, full, colour,
                                                                    s.ratio, s.angle);
                break;
            }
            return;
        }
        switch (piece) {
        case eOne:
            n += Renderer::computePointsForSegment(v, c, p[0], b, thin, colour);
            break;
        case eTwo:
            n += Renderer::computePointsForSegment(v, c, p[0], b, thin, full, colour);
            break;
        case eStart:
            n += Renderer::computeStartPointsForSegment(v, c, p, int32_t(segments), thin, full, colour);
            break;
        case eEnd:
            n += Renderer::computeEndPointsForSegment(v, c, p, int32_t(segments), thin, full, colour);
            break;
        }
    });
    return n;
}
