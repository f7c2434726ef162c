#pragma once

// A paint bucket: a filled outline (the parent contour) with holes (every
// other contour), triangulated into five vertices a triangle.

#include "GUI/TabletProjects/Archive/HWPI_M_Graphic.h"

#include <vector>

// A point record of the archive ("cgX", "cgY").
class HWPI_CGPoint : public PLAR_Object
{
public:
    HWPI_CGPoint() = default;
    HWPI_CGPoint(float x, float y) : _x(x), _y(y) {}
    float x() const { return _x; }
    float y() const { return _y; }
    void setX(float v) { _x = v; }
    void setY(float v) { _y = v; }
    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    float _x = 0.0f;
    float _y = 0.0f;
};

using HWPI_Contour = std::vector<M_Point>;

class HWPI_M_PaintBucket : public HWPI_M_StrokeGraphic
{
public:
    HWPI_M_PaintBucket() = default;
    // Both constructors count the vertices by triangulating.
    HWPI_M_PaintBucket(std::vector<HWPI_Contour> contours, std::int32_t parentContour, M_RGB color);

    M_RGB getColour() const override { return _color; }
    void setColour(M_RGB c) override { _color = c; }
    bool isPaintBucket() const override { return true; }

    M_Rect getBoundingBox() const override;
    bool intersectRectangle(const M_Rect& rect) const override;
    void applyTransformToGraphic(M_Point t, M_Point c, float a, float s) override;
    HWPI_GraphicPtr copy() const override;

    // Triangulates the contours (the parent first, each hole run against
    // it) and returns the vertex count, 5 a triangle, 0 without a valid
    // parent; writes the vertices when given an array of room for them
    // (capacity in vertices: no more are written). Sets _num.
    std::uint32_t genTrianglesFromContours(float* vertices = nullptr, std::uint32_t capacity = 0);
    // The orientation test of the outline: the shoelace sum is negative.
    static bool clockwise(const HWPI_Contour& contour);

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    std::uint32_t _num = 0;
    std::vector<HWPI_Contour> _contours;
    std::int32_t _parentContour = -1;
    M_RGB _color;
};
