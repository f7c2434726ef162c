#pragma once

// The fields and the archive form shared by the stroke kinds of both
// companion apps: the centre line ("p", 8 bytes a point, little-endian
// floats x then y), the colour ("c"), the width ("w"), and per kind the
// minimum width of feathered strokes ("minw") and the nib's height-to-width
// ratio ("hwr") and angle in radians ("angle") of elliptical ones.

#include "GUI/TabletProjects/Archive/M_Types.h"

#include <cstdint>
#include <vector>

class PLAR_Decoder;

enum class M_StrokeKind : std::uint8_t { Brush, Elliptical, Feather, EllipticalFeather, Eraser };

class M_StrokeBase
{
public:
    explicit M_StrokeBase(M_StrokeKind kind) : m_kind(kind) {}
    virtual ~M_StrokeBase() = default;

    M_StrokeKind strokeKind() const { return m_kind; }
    bool isEraser() const { return m_kind == M_StrokeKind::Eraser; }
    bool isElliptical() const { return m_kind == M_StrokeKind::Elliptical || m_kind == M_StrokeKind::EllipticalFeather; }
    bool isFeathered() const { return m_kind == M_StrokeKind::Feather || m_kind == M_StrokeKind::EllipticalFeather; }

    const M_Point* getPoints() const { return _points.data(); }
    std::uint32_t num() const { return _num; }
    // The points beyond the given count are dropped; more are not made up.
    void set_num(std::uint32_t n);
    float width() const { return _width; }
    void set_width(float w) { _width = w; }
    M_RGB color() const { return _color; }
    void set_color(M_RGB c) { _color = c; }
    float minWidth() const { return _minWidth; }
    float heightWidthRatio() const { return _heightWidthRatio; }
    float angle() const { return _angle; }

    // Reads the keys of the kind; absent ones leave their zero value.
    void decodeStroke(PLAR_Decoder& coder);
    void setPoints(const M_Point* points, std::uint32_t count);
    // Every point becomes t + c + R(a) s (p - c); the width scales, the
    // minimum width stays, elliptical nibs turn by a.
    void transformStroke(M_Point t, M_Point c, float a, float s);

    std::vector<M_Point> _points;
    std::uint32_t _num = 0;
    M_RGB _color;
    float _width = 0.0f;
    float _minWidth = 0.0f;
    float _heightWidthRatio = 0.0f;
    float _angle = 0.0f;

protected:
    M_StrokeBase(const M_StrokeBase&) = default;
    M_StrokeBase& operator=(const M_StrokeBase&) = default;

private:
    M_StrokeKind m_kind;
};
