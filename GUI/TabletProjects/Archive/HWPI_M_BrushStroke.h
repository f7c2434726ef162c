#pragma once

// The five stroke kinds of the tablet app. The base class is the plain
// brush; the others differ by their nib (elliptical: ratio and angle),
// their taper (feathered: minimum width) or, for the eraser, by painting
// the background back and ignoring colour changes.

#include "GUI/TabletProjects/Archive/HWPI_M_Graphic.h"
#include "GUI/TabletProjects/Archive/M_StrokeBase.h"

class HWPI_M_BrushStroke : public HWPI_M_StrokeGraphic, public M_StrokeBase
{
public:
    HWPI_M_BrushStroke() : M_StrokeBase(M_StrokeKind::Brush) {}
    HWPI_M_BrushStroke(const M_Point* points, std::uint32_t n, M_RGB color, float width);
    // A plain stroke with another stroke's points, colour and width.
    HWPI_M_BrushStroke(const HWPI_M_BrushStroke&) = default;
    static std::shared_ptr<HWPI_M_BrushStroke> initWithBrush(const HWPI_M_BrushStroke& brush);

    M_RGB getColour() const override { return _color; }
    void setColour(M_RGB c) override { _color = c; }

    M_Rect getBoundingBox() const override;
    bool intersectRectangle(const M_Rect& rect) const override;
    void applyTransformToGraphic(M_Point t, M_Point c, float a, float s) override;
    HWPI_GraphicPtr copy() const override;

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder, M_StrokeKind kind);

protected:
    explicit HWPI_M_BrushStroke(M_StrokeKind kind) : M_StrokeBase(kind) {}

};

class HWPI_M_EllipticalBrushStroke : public HWPI_M_BrushStroke
{
public:
    HWPI_M_EllipticalBrushStroke() : HWPI_M_BrushStroke(M_StrokeKind::Elliptical) {}
    HWPI_M_EllipticalBrushStroke(const M_Point* points, std::uint32_t n, M_RGB color, float width, float ratio,
                                 float angle);
    HWPI_GraphicPtr copy() const override;
};

class HWPI_M_FeatherBrushStroke : public HWPI_M_BrushStroke
{
public:
    HWPI_M_FeatherBrushStroke() : HWPI_M_BrushStroke(M_StrokeKind::Feather) {}
    HWPI_M_FeatherBrushStroke(const M_Point* points, std::uint32_t n, M_RGB color, float minWidth, float maxWidth);
    HWPI_GraphicPtr copy() const override;
};

class HWPI_M_EllipticalFeatherBrushStroke : public HWPI_M_BrushStroke
{
public:
    HWPI_M_EllipticalFeatherBrushStroke() : HWPI_M_BrushStroke(M_StrokeKind::EllipticalFeather) {}
    HWPI_M_EllipticalFeatherBrushStroke(const M_Point* points, std::uint32_t n, M_RGB color, float minWidth,
                                        float maxWidth, float ratio, float angle);
    HWPI_GraphicPtr copy() const override;
};

class HWPI_M_EraserStroke : public HWPI_M_BrushStroke
{
public:
    HWPI_M_EraserStroke() : HWPI_M_BrushStroke(M_StrokeKind::Eraser) {}
    HWPI_M_EraserStroke(const M_Point* points, std::uint32_t n, M_RGB color, float width);
    void setColour(M_RGB) override {}
    HWPI_GraphicPtr copy() const override;
};
