#pragma once

#include "Service/Functions/C2DPoint.h"

#include <memory>
#include <vector>

// One sample of a sampled scalar function.
class CCurvePoint
{
public:
    CCurvePoint() = default;
    CCurvePoint(double frame, double value, bool constant)
        : point(frame, value)
        , constant(constant)
    {}

    C2DPoint point;
    bool first = false;
    bool constant = false;
};

// The sampled polyline of a scalar function: what the editors draw and what
// FrameFromValue searches. Indices handed in lie within the curve.
class CDiscretizedCurve
{
public:
    CDiscretizedCurve() = default;
    virtual ~CDiscretizedCurve() = default;
    CDiscretizedCurve(const CDiscretizedCurve&) = delete;
    CDiscretizedCurve& operator=(const CDiscretizedCurve&) = delete;

    virtual std::unique_ptr<CDiscretizedCurve> Duplicate() const;
    // Empties the curve; its storage is kept for the next filling.
    virtual void ClearAll();
    virtual int GetCurveLength() const;
    virtual void AppendCurvePoint(const CCurvePoint& point);
    virtual void GetCurvePoint(int i, CCurvePoint& out) const;
    virtual void SetCurvePoint(int i, const CCurvePoint& point);
    // The smallest and largest sample values; 0 for an empty curve.
    virtual double GetMin() const;
    virtual double GetMax() const;
    // The smallest and largest sample frames and values in one pass; all 0
    // for an empty curve.
    virtual void GetBounds(double& minFrame, double& maxFrame, double& minValue, double& maxValue) const;

protected:
    // The smallest or largest value of the samples; 0 for none.
    static double Extreme(const std::vector<CCurvePoint>& points, bool largest);
    static void Bounds(const std::vector<CCurvePoint>& points, double& minFrame, double& maxFrame, double& minValue,
                       double& maxValue);

private:
    std::vector<CCurvePoint> m_points;
};
