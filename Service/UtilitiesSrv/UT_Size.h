#pragma once

// UT_Size: a width and a height in pixels.

struct UT_Size
{
    UT_Size() = default;
    UT_Size(int w, int h)
        : width(w)
        , height(h)
    {}

    int width = 0;
    int height = 0;
};
