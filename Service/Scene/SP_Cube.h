#pragma once

// SP_Cube: an axis-aligned 3-D box (minimum and maximum corner) with an
// empty state. The scene model, the compose pass and the views frame what a
// scene draws with it. A plain value: it lives with the scene model, which
// every user of it sits on.

#include "Service/Canvas/VS_Vector.h"

class VS_Matrix;

class SP_Cube
{
public:
    // Empty.
    SP_Cube() = default;
    SP_Cube(VS_Vector const& min, VS_Vector const& max)
        : m_min(min)
        , m_max(max)
        , m_empty(false)
    {}

    void Reset() { *this = SP_Cube(); }
    // The first point sets both corners.
    void ExtendToInclude(VS_Vector const& p);
    // Both corners taken in; callers start from an empty cube.
    void SetFromCorners(VS_Vector const& a, VS_Vector const& b);
    // The union; an empty cube adds nothing.
    SP_Cube Union(SP_Cube const& other) const;
    // The bounds of the eight transformed corners; emptiness is kept.
    void TransformCube(VS_Matrix& matrix);

    bool IsEmpty() const { return m_empty; }
    void GetMinCorner(VS_Vector& min) const { min = m_min; }
    void GetMaxCorner(VS_Vector& max) const { max = m_max; }
    const VS_Vector& GetMinCorner() const { return m_min; }
    const VS_Vector& GetMaxCorner() const { return m_max; }

private:
    VS_Vector m_min;
    VS_Vector m_max;
    bool m_empty = true;
};
