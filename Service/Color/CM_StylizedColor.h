#pragma once

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_StyleId.h"

// A palette colour as drawings use it: the colour object (or none) and the
// style whose version is read.
struct CM_StylizedColor
{
    CM_BaseColorObj const* colorObj = nullptr;
    CM_StyleId styleId = CM_StyleId::FromValue(0);

    CM_StylizedColor() = default;
    explicit CM_StylizedColor(CM_BaseColorObj const* obj)
        : colorObj(obj)
    {}
    CM_StylizedColor(CM_BaseColorObj const* obj, CM_StyleId const& style)
        : colorObj(obj)
        , styleId(style)
    {}

    CM_BaseColorObj const* GetBaseColorObj() const { return colorObj; }
    CM_StyleId const& GetStyleId() const { return styleId; }
};
