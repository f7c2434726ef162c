#pragma once

#include "Service/Functions/C3DPoint.h"

#include <vector>

// One sample of a path with the time at which the path passes it.
class C3DCurvePoint
{
public:
    C3DCurvePoint() = default;
    C3DCurvePoint(const C3DPoint& p, double t, bool isConstant)
        : position(p)
        , time(t)
        , constant(isConstant)
    {}
    C3DCurvePoint(const C3DCurvePoint&) = default;
    C3DCurvePoint& operator=(const C3DCurvePoint&) = default;

    C3DPoint position;
    double time = 0.0;
    bool flag = false;
    // The path holds this position until the next curve point.
    bool constant = false;
};

// A position looked up by an index (a frame of a motion path, a curve point
// of a linear path) and the two curve points around it.
struct t_FramePoint
{
    C3DPoint position;
    unsigned int lower = 0;
    unsigned int upper = 0;
};

// The sampled form of a path: its curve points in order along it and its
// frame points. A plain container; the paths fill it.
class CDiscretized3DCurve
{
public:
    CDiscretized3DCurve() = default;
    virtual ~CDiscretized3DCurve() = default;
    CDiscretized3DCurve(const CDiscretized3DCurve&) = delete;
    CDiscretized3DCurve& operator=(const CDiscretized3DCurve&) = delete;

    // A size estimate: 24 per curve point, 20 per frame point.
    virtual int GetSize() const;

    void ClearAll();
    void Prepare(int curvePoints, int framePoints);
    void AppendCurvePoint(const C3DCurvePoint& point);
    void GetCurvePoint(int index, C3DCurvePoint& out) const;
    C3DCurvePoint& PointAt(int index);
    int GetCurvePointCount() const { return static_cast<int>(m_curve.size()); }
    void AppendFramePoint(const C3DPoint& position, unsigned int lower, unsigned int upper);
    int GetFramePointCount() const { return static_cast<int>(m_frames.size()); }
    // Frame points by a clamped index: below 0 the first, past the end the
    // last. A curve without frame points answers the origin.
    void GetFramePoint(short frame, C3DPoint& out) const;
    void GetFramePointBrackets(short frame, C3DPoint& lower, C3DPoint& upper) const;
    // The brackets of a frame point the caller knows to exist (0 otherwise).
    unsigned int GetFramePointBefore(short frame) const;
    unsigned int GetFramePointAfter(short frame) const;
    void MakeCopy(const CDiscretized3DCurve* other);

private:
    const t_FramePoint* ClampedFramePoint(short frame) const;

    std::vector<C3DCurvePoint> m_curve;
    std::vector<t_FramePoint> m_frames;
};
