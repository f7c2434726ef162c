/*
 * Keeps the samples of a curve in one vector, in the order they were appended, and answers length,
 * index and extent queries from it. Nothing here sorts the samples, and a search that bisects them
 * by frame needs them appended with rising frames. Extents are worked out afresh by each call, so
 * changing a sample leaves no stored result to refresh.
 */
#include "Service/Functions/CDiscretizedCurve.h"

#include <algorithm>

std::unique_ptr<CDiscretizedCurve> CDiscretizedCurve::Duplicate() const
{
    // The copy constructor is deleted, so the samples are copied into a new object; the result is
    // a plain CDiscretizedCurve whatever class this one has.
    auto copy = std::make_unique<CDiscretizedCurve>();
    copy->m_points = m_points;
    return copy;
}

void CDiscretizedCurve::ClearAll()
{
    m_points.clear();
}

int CDiscretizedCurve::GetCurveLength() const
{
    return static_cast<int>(m_points.size());
}

void CDiscretizedCurve::AppendCurvePoint(const CCurvePoint& point)
{
    m_points.push_back(point);
}

void CDiscretizedCurve::GetCurvePoint(int i, CCurvePoint& out) const
{
    // The index is not checked; it must satisfy 0 <= i < GetCurveLength().
    out = m_points[static_cast<std::size_t>(i)];
}

void CDiscretizedCurve::SetCurvePoint(int i, const CCurvePoint& point)
{
    m_points[static_cast<std::size_t>(i)] = point;
}

double CDiscretizedCurve::Extreme(const std::vector<CCurvePoint>& points, bool largest)
{
    // Without samples the search below would return the end iterator, which must not be
    // dereferenced.
    if (points.empty())
        return 0.0;
    const auto byValue = [](const CCurvePoint& a, const CCurvePoint& b) { return a.point.y < b.point.y; };
    const auto it = largest ? std::max_element(points.begin(), points.end(), byValue)
                            : std::min_element(points.begin(), points.end(), byValue);
    return it->point.y;
}

double CDiscretizedCurve::GetMin() const
{
    return Extreme(m_points, false);
}

double CDiscretizedCurve::GetMax() const
{
    return Extreme(m_points, true);
}

void CDiscretizedCurve::Bounds(const std::vector<CCurvePoint>& points, double& minFrame, double& maxFrame,
                               double& minValue, double& maxValue)
{
    minFrame = maxFrame = minValue = maxValue = 0.0;
    if (points.empty())
        return;
    // Starting from a real sample keeps 0 out of the result: values 5 and 8 give a minimum of 5.
    minFrame = maxFrame = points.front().point.x;
    minValue = maxValue = points.front().point.y;
    for (const CCurvePoint& p : points) {
        minFrame = std::min(minFrame, p.point.x);
        maxFrame = std::max(maxFrame, p.point.x);
        minValue = std::min(minValue, p.point.y);
        maxValue = std::max(maxValue, p.point.y);
    }
}

void CDiscretizedCurve::GetBounds(double& minFrame, double& maxFrame, double& minValue, double& maxValue) const
{
    Bounds(m_points, minFrame, maxFrame, minValue, maxValue);
}
