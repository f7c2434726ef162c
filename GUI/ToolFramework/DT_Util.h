#pragma once

// The tools' shared decoration, drawn over the drawing view as canvas
// objects: handles of a fixed pixel size whatever the zoom, guide paths,
// and anchor points with their two tangent handles. Outlines are blue
// (64, 128, 255), emphasis red; a handle grows by a pixel while the view
// draws for picking.

#include "Service/Canvas/CCanvasObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"

#include <cstdint>

// The path of two straight segments, a to b and b to c.
GR_BezierPath2d Sg_BuilLinkedLine(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c);

namespace DT_Util {

class DT_DrawPoint : public CCanvasObj
{
public:
    // 0 blue outline on white, 1 blue, 2 red.
    enum Style : std::int32_t { eOutlined = 0, eFilled = 1, eEmphasis = 2 };

    DT_DrawPoint(GR_Point2d const& position, Style style, bool circular);
    // A square of 5 pixels, or a circle of 6; one pixel more while picking.
    void Draw(CGraphicOps& ops) override;

    Style GetStyle() const { return m_style; }
    bool IsCircular() const { return m_circular; }
    GR_Point2d const& GetPosition() const { return m_position; }

private:
    Style m_style;
    bool m_circular;
    GR_Point2d m_position;
};

class DT_DrawBezierPath : public CCanvasObj
{
public:
    explicit DT_DrawBezierPath(GR_BezierPath2d const& path);
    // The path in blue, as a thin line.
    void Draw(CGraphicOps& ops) override;
    GR_BezierPath2d const& GetPath() const { return m_path; }

private:
    GR_BezierPath2d m_path;
};

class DT_DrawAnchorPoint : public CCanvasObj
{
public:
    // 1 marks the anchor red.
    enum Style : std::int32_t { eNormal = 0, eMarked = 1 };

    DT_DrawAnchorPoint(GR_Point2d const& anchor, GR_Point2d const& handleA, GR_Point2d const& handleB, Style style);
    // The tangents, then the first handle, the second and the anchor.
    void Draw(CGraphicOps& ops) override;

    DT_DrawBezierPath const& GetPath() const { return m_path; }
    DT_DrawPoint const& GetFirstHandle() const { return m_first; }
    DT_DrawPoint const& GetSecondHandle() const { return m_second; }
    DT_DrawPoint const& GetAnchor() const { return m_anchor; }

private:
    DT_DrawBezierPath m_path;
    DT_DrawPoint m_first;
    DT_DrawPoint m_second;
    DT_DrawPoint m_anchor;
};

} // namespace DT_Util
