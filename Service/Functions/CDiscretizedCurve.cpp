#include "Service/Functions/CDiscretizedCurve.h"

#include <algorithm>

std::unique_ptr<CDiscretizedCurve> CDiscretizedCurve::Duplicate() const
{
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
    out = m_points[static_cast<std::size_t>(i)];
}

void CDiscretizedCurve::SetCurvePoint(int i, const CCurvePoint& point)
{
    m_points[static_cast<std::size_t>(i)] = point;
}

double CDiscretizedCurve::GetMin() const
{
    if (m_points.empty())
        return 0.0;
    double m = m_points.front().point.y;
    for (const CCurvePoint& p : m_points)
        m = std::min(m, p.point.y);
    return m;
}

double CDiscretizedCurve::GetMax() const
{
    if (m_points.empty())
        return 0.0;
    double m = m_points.front().point.y;
    for (const CCurvePoint& p : m_points)
        m = std::max(m, p.point.y);
    return m;
}
