/*
 * Builds, copies, measures, hit-tests and decodes the strokes of a drawing, from the plain brush
 * to the eraser. Each constructor passes its kind to the shared stroke base and then fills in the
 * fields that kind uses, leaving the others at their defaults. The derived classes add a
 * constructor and a copy, so bounding box, rectangle test and transformation come from the plain
 * brush for all of them. Decoding creates the object first and reads the stored fields into it
 * afterwards.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"

#include "GUI/TabletProjects/Archive/UT_Util.h"

#include <algorithm>

HWPI_M_Graphic::~HWPI_M_Graphic() = default;

HWPI_M_BrushStroke::HWPI_M_BrushStroke(const M_Point* points, std::uint32_t n, M_RGB color, float width)
    : M_StrokeBase(M_StrokeKind::Brush)
{
    setPoints(points, n);
    _color = color;
    _width = width;
}

// The result is of the plain kind even when the argument is a derived stroke: ratio, angle and
// minimum width are not carried over. To keep the kind, use copy().
std::shared_ptr<HWPI_M_BrushStroke> HWPI_M_BrushStroke::initWithBrush(const HWPI_M_BrushStroke& brush)
{
    return std::make_shared<HWPI_M_BrushStroke>(brush.getPoints(), brush.num(), brush._color, brush._width);
}

HWPI_M_EllipticalBrushStroke::HWPI_M_EllipticalBrushStroke(const M_Point* points, std::uint32_t n, M_RGB color,
                                                           float width, float ratio, float angle)
    : HWPI_M_BrushStroke(M_StrokeKind::Elliptical)
{
    setPoints(points, n);
    _color = color;
    _width = width;
    _heightWidthRatio = ratio;
    _angle = angle;
}

HWPI_M_FeatherBrushStroke::HWPI_M_FeatherBrushStroke(const M_Point* points, std::uint32_t n, M_RGB color,
                                                     float minWidth, float maxWidth)
    : HWPI_M_BrushStroke(M_StrokeKind::Feather)
{
    setPoints(points, n);
    _color = color;
    // The larger width goes into _width, so the padding in getBoundingBox covers the stroke at its
    // widest.
    _width = maxWidth;
    _minWidth = minWidth;
}

HWPI_M_EllipticalFeatherBrushStroke::HWPI_M_EllipticalFeatherBrushStroke(const M_Point* points, std::uint32_t n,
                                                                         M_RGB color, float minWidth, float maxWidth,
                                                                         float ratio, float angle)
    : HWPI_M_BrushStroke(M_StrokeKind::EllipticalFeather)
{
    setPoints(points, n);
    _color = color;
    _width = maxWidth;
    _minWidth = minWidth;
    _heightWidthRatio = ratio;
    _angle = angle;
}

HWPI_M_EraserStroke::HWPI_M_EraserStroke(const M_Point* points, std::uint32_t n, M_RGB color, float width)
    : HWPI_M_BrushStroke(M_StrokeKind::Eraser)
{
    setPoints(points, n);
    _color = color;
    _width = width;
}

namespace {

template <class T>
HWPI_GraphicPtr CopyStroke(const T& stroke)
{
    // T is the static type of the caller's *this, which is why each class overrides copy(); an
    // inherited one would slice the stroke down to its parent class.
    auto c = std::make_shared<T>(stroke);
    // The id belongs to the original, so the duplicate starts with 0.
    c->setId(0);
    return c;
}

} // namespace

HWPI_GraphicPtr HWPI_M_BrushStroke::copy() const { return CopyStroke(*this); }
HWPI_GraphicPtr HWPI_M_EllipticalBrushStroke::copy() const { return CopyStroke(*this); }
HWPI_GraphicPtr HWPI_M_FeatherBrushStroke::copy() const { return CopyStroke(*this); }
HWPI_GraphicPtr HWPI_M_EllipticalFeatherBrushStroke::copy() const { return CopyStroke(*this); }
HWPI_GraphicPtr HWPI_M_EraserStroke::copy() const { return CopyStroke(*this); }

M_Rect HWPI_M_BrushStroke::getBoundingBox() const
{
    // The far corner lies at 9999 - 19998 = -9999, so merging this box by minimum and maximum
    // leaves an ordinary box unchanged.
    if (_points.empty())
        return M_Rect{{9999.0f, 9999.0f}, {-19998.0f, -19998.0f}};
    float x0 = _points[0].x, x1 = x0, y0 = _points[0].y, y1 = y0;
    for (const M_Point& p : _points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Pads by the full width on each side: points (10,10) and (30,20) with width 4 give origin
    // (6,6) and size 28 by 18.
    return M_Rect{{x0 - _width, y0 - _width}, {x1 - x0 + 2 * _width, y1 - y0 + 2 * _width}};
}

bool HWPI_M_BrushStroke::intersectRectangle(const M_Rect& rect) const
{
    // Tests the segments between points without regard to the width, so a stroke of one point or
    // none meets no rectangle. Writing i + 1 keeps the unsigned size from wrapping when the list
    // is empty.
    for (std::size_t i = 0; i + 1 < _points.size(); ++i) {
        if (UT_Util::lineIntersectRectangle(rect, _points[i], _points[i + 1]))
            return true;
    }
    return false;
}

void HWPI_M_BrushStroke::applyTransformToGraphic(M_Point t, M_Point c, float a, float s)
{
    transformStroke(t, c, a, s);
}

std::shared_ptr<PLAR_Object> HWPI_M_BrushStroke::decode(PLAR_Decoder& coder, M_StrokeKind kind)
{
    std::shared_ptr<HWPI_M_BrushStroke> s;
    switch (kind) {
    case M_StrokeKind::Brush:
        s = std::make_shared<HWPI_M_BrushStroke>();
        break;
    case M_StrokeKind::Elliptical:
        s = std::make_shared<HWPI_M_EllipticalBrushStroke>();
        break;
    case M_StrokeKind::Feather:
        s = std::make_shared<HWPI_M_FeatherBrushStroke>();
        break;
    case M_StrokeKind::EllipticalFeather:
        s = std::make_shared<HWPI_M_EllipticalFeatherBrushStroke>();
        break;
    case M_StrokeKind::Eraser:
        s = std::make_shared<HWPI_M_EraserStroke>();
        break;
    }
    // The default constructor has already fixed the kind, and decodeStroke fills in the rest.
    s->decodeStroke(coder);
    return s;
}
