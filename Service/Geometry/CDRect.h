#pragma once

#include <utility>

// A rectangle of four doubles for device-space boxes of handles, bounds and
// circles. It is never normalised: right may be less than left.
class CDRect
{
public:
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    CDRect() = default;
    CDRect(double l, double t, double r, double b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {}
    CDRect(CDRect const&) = default;
    CDRect& operator=(CDRect const&) = default;

    CDRect& SetRect(double l, double t, double r, double b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }

    // Empty only when both extents are exactly zero; a line is not empty.
    bool IsRectEmpty() const { return right - left == 0.0 && bottom - top == 0.0; }

    std::pair<double, double> Size() const { return {Width(), Height()}; }

    CDRect& OffsetRect(double dx, double dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }

    std::pair<double, double> CenterPoint() const { return {(left + right) * 0.5, (top + bottom) * 0.5}; }
};
