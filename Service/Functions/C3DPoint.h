#pragma once

class CPersistentStore;

// A position of three floats: a peg position, pivot, offset or sample.
// Arithmetic is stored back as floats.
class C3DPoint
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    C3DPoint() = default;
    C3DPoint(float px, float py, float pz)
        : x(px)
        , y(py)
        , z(pz)
    {}

    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetZ(float v) { z = v; }
    void SetPoint(float px, float py, float pz)
    {
        x = px;
        y = py;
        z = pz;
    }
    void SetPoint(const C3DPoint& p) { SetPoint(p.x, p.y, p.z); }
    void Offset(const C3DPoint& p);
    void Subtract(const C3DPoint& p);
    // a·(1 − r) + b·r per coordinate, worked in double; r is not clamped.
    void Interpolate(const C3DPoint* a, const C3DPoint* b, double r);
    // Differences in float, their squares summed and rooted in double.
    double Distance(const C3DPoint* p) const;

    bool operator==(const C3DPoint&) const = default;

    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);
};
