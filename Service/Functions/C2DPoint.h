#pragma once

class CPersistentStore;

// A pair of doubles: x is the frame axis, y the value axis. Stored as two
// floats, so a stored point reads back rounded to single precision.
class C2DPoint
{
public:
    double x = 0.0;
    double y = 0.0;

    C2DPoint() = default;
    C2DPoint(double px, double py)
        : x(px)
        , y(py)
    {}

    C2DPoint& SetEW(double px)
    {
        x = px;
        return *this;
    }
    C2DPoint& SetNS(double py)
    {
        y = py;
        return *this;
    }
    C2DPoint& SetPoint(double px, double py)
    {
        x = px;
        y = py;
        return *this;
    }
    // This point becomes a·(1 − t) + b·t.
    void Interpolate(const C2DPoint& a, const C2DPoint& b, double t)
    {
        x = a.x * (1.0 - t) + b.x * t;
        y = a.y * (1.0 - t) + b.y * t;
    }

    bool operator==(const C2DPoint&) const = default;

    void Load(CPersistentStore& store);
    void Store(CPersistentStore& store) const;
};

// A handle of a key as the editors see it: a position and a 16-bit id.
class CUIControlPoint : public C2DPoint
{
public:
    CUIControlPoint() = default;
    CUIControlPoint(double px, double py, short id)
        : C2DPoint(px, py)
        , m_id(id)
    {}
    virtual ~CUIControlPoint() = default;
    CUIControlPoint(const CUIControlPoint&) = default;
    CUIControlPoint& operator=(const CUIControlPoint&) = default;

    virtual void Load(CPersistentStore& store);
    virtual void Store(CPersistentStore& store) const;

    void SetControlPointID(short id) { m_id = id; }
    short GetControlPointID() const { return m_id; }
    const C2DPoint& Position() const { return *this; }

private:
    short m_id = 0;
};
