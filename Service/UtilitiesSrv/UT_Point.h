#pragma once

// UT_Point: an integer device point (mouse and canvas pixel positions).

#include <cstdint>

struct UT_Point
{
    UT_Point() = default;
    UT_Point(int x_, int y_)
        : x(x_)
        , y(y_)
    {}

    friend bool operator==(const UT_Point&, const UT_Point&) = default;

    std::int32_t x = 0;
    std::int32_t y = 0;
};
