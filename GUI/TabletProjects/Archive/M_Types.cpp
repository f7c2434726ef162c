/*
 * Reads strokes and colours from the keyed archive and changes strokes in place. Whatever resizes
 * _points also sets _num, so the two agree.
 */
#include "GUI/TabletProjects/Archive/M_Types.h"
#include "GUI/TabletProjects/Archive/M_StrokeBase.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <cmath>
#include <cstring>

M_RGB M_RGBExtend::decodeRgbForKey(PLAR_Decoder& coder, std::string_view key)
{
    return M_RgbFromInt32(coder.decodeInt32ForKey(key));
}

M_RGBA M_RGBExtend::decodeRgbaForKey(PLAR_Decoder& coder, std::string_view key)
{
    return M_RgbaFromInt32(coder.decodeInt32ForKey(key));
}

void M_StrokeBase::set_num(std::uint32_t n)
{
    // With five points, 3 leaves three and 9 leaves five.
    if (n < _points.size())
        _points.resize(n);
    _num = std::uint32_t(_points.size());
}

// Copies the points, which must not lie in this stroke's own _points.
void M_StrokeBase::setPoints(const M_Point* points, std::uint32_t count)
{
    _points.assign(points, points + count);
    _num = count;
}

void M_StrokeBase::decodeStroke(PLAR_Decoder& coder)
{
    std::size_t length = 0;
    const std::uint8_t* bytes = coder.decodeBytesForKey("p", length);
    // Bytes short of a whole point are ignored: 20 bytes give two points. Missing data gives none.
    const std::size_t n = bytes ? length / 8 : 0;
    _points.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The archive is little-endian, as is every machine we build for.
        std::memcpy(&_points[i].x, bytes + 8 * i, 4);
        std::memcpy(&_points[i].y, bytes + 8 * i + 4, 4);
    }
    _num = std::uint32_t(n);
    _color = M_RGBExtend::decodeRgbForKey(coder, "c");
    _width = coder.decodeFloatForKey("w");
    if (isElliptical()) {
        _heightWidthRatio = coder.decodeFloatForKey("hwr");
        _angle = coder.decodeFloatForKey("angle");
    }
    if (isFeathered())
        _minWidth = coder.decodeFloatForKey("minw");
}

void M_StrokeBase::transformStroke(M_Point t, M_Point c, float a, float s)
{
    const double ca = std::cos(double(a)), sa = std::sin(double(a));
    for (M_Point& p : _points) {
        // Both offsets are taken before p.x is overwritten, since the new y needs the old x. With
        // t and c zero, s = 3 and a quarter turn, (2, 0) becomes about (0, 6).
        const float dx = (p.x - c.x) * s, dy = (p.y - c.y) * s;
        p.x = float(double(t.x) + double(c.x) + (double(dx) * ca - double(dy) * sa));
        p.y = float(double(t.y) + double(c.y) + (double(dx) * sa + double(dy) * ca));
    }
    _width *= s;
    if (isElliptical())
        _angle += a;
}
