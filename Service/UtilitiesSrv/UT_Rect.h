#pragma once

#include <cstdint>

// An integer device rectangle. Right and bottom are inclusive: the right-most
// column and the bottom-most row of pixels belong to the rectangle.
struct UT_Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    UT_Rect() = default;
    UT_Rect(int32_t l, int32_t t, int32_t r, int32_t b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {}

    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }

    bool operator==(UT_Rect const& o) const = default;
};
