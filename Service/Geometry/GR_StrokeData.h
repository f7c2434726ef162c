#pragma once

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

// Geometry of a new stroke with the colours of its two sides, as tools and
// the tracer hand it to the drawing. The caller owns it.
class GR_StrokeData
{
public:
    GR_StrokeData();
    virtual ~GR_StrokeData();

    GR_BezierPath2d& GetPath() { return m_path; }
    GR_BezierPath2d const& GetPath() const { return m_path; }

    UT_SharedPtr<GR_Color> const& GetFirstColor() const { return m_firstColor; }
    UT_SharedPtr<GR_Color> const& GetSecondColor() const { return m_secondColor; }
    // The previous colour is released.
    void SetFirstColor(UT_SharedPtr<GR_Color> const& color) { m_firstColor = color; }
    void SetSecondColor(UT_SharedPtr<GR_Color> const& color) { m_secondColor = color; }

    bool GetFirstFlag() const { return m_firstFlag; }
    bool GetSecondFlag() const { return m_secondFlag; }

private:
    GR_BezierPath2d m_path;
    UT_SharedPtr<GR_Color> m_firstColor;
    UT_SharedPtr<GR_Color> m_secondColor;
    bool m_firstFlag = false;
    bool m_secondFlag = false;
};
