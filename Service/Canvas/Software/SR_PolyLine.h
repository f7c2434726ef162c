#pragma once

// SR_PolyLine: a stroke of constant width drawn as filled polygons, one per
// segment: the segment offset by the half-width on both sides, plus round
// caps and joins or square-cut ends and mitre joins. Its pieces' coverage
// is united row by row (CalcCoverage), so overlaps count once; a polyline
// container of the layer stack adds the colour.

#include "Service/Canvas/Software/SR_Polygon.h"

#include <memory>
#include <vector>

struct SR_Vector
{
    float x = 0.0f;
    float y = 0.0f;
    SR_Vector() = default;
    SR_Vector(float px, float py)
        : x(px)
        , y(py)
    {}
    // A zero vector stays zero.
    void Normalize();
};

// The intersection of the line through p along u with the line through q
// along v.
struct SR_Intersector
{
    float x = 0.0f;
    float y = 0.0f;
    SR_Intersector(SR_Point const& p, SR_Vector const& u, SR_Point const& q, SR_Vector const& v);
};

class SR_PolyLine : public SR_ShadedObject
{
public:
    struct PolygonContainer
    {
        std::vector<std::unique_ptr<SR_Polygon>> polygons;
    };

    SR_PolyLine(float halfWidth, SR_Shader* shader, bool round);

    // Non-finite points are dropped.
    void Add(SR_Point const& p);
    bool Prepare(int height, int width, SR_Options const& options) override;
    void UnPrepare() override { m_pieces.reset(); }
    // Adds the coverage of row s.y of every piece that reaches it to out.
    void CalcCoverage(SR_MaskLine& out, SR_Sampling* s) const;
    void Shade(SR_Sampling&) override {}
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}

    std::vector<SR_Point> const& Points() const { return m_points; }
    PolygonContainer const* Pieces() const { return m_pieces.get(); }
    float HalfWidth() const { return m_halfWidth; }

private:
    std::vector<SR_Point> m_points;
    float m_halfWidth;
    bool m_round;
    std::unique_ptr<PolygonContainer> m_pieces;
};
