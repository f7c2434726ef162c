#pragma once

// CM_FavoriteColorBase: one favourite colour as the commands that edit it
// see it: its colour, where in the sampling picture it came from, and the
// click that makes it the current colour.

#include "Service/Color/Values/CM_Rgba.h"
#include "Service/UtilitiesSrv/UT_Point.h"

class CM_FavoriteColorBase
{
public:
    virtual ~CM_FavoriteColorBase() = default;
    virtual void InitColor(const CM_Rgba& colour) = 0;
    virtual CM_Rgba GetColor() const = 0;
    // (-1, -1) for none.
    virtual void SetColorPos(const UT_Point& position) = 0;
    virtual UT_Point GetColorPos() const = 0;
    virtual void Activated() = 0;
};
