#pragma once

#include "Service/Color/CM_BaseColorObj.h"

#include <cstdint>

// A palette colour as drawings use it: the colour object (or none) and the
// style whose version is read.
struct CM_StylizedColor
{
    CM_BaseColorObj const* colorObj = nullptr;
    int64_t styleId = 0;

    CM_StylizedColor() = default;
    explicit CM_StylizedColor(CM_BaseColorObj const* obj, int64_t style = 0)
        : colorObj(obj)
        , styleId(style)
    {}

    CM_BaseColorObj const* GetBaseColorObj() const { return colorObj; }
};
