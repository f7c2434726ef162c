#pragma once

// The rows of a colour list as a colour move reads them: the palette's
// colours in palette order.

#include "Service/Color/CM_ColorId_t.h"

class CU_ColorListBoxIntrf
{
public:
    virtual ~CU_ColorListBoxIntrf() = default;
    // A new id (one no palette holds) past the last row.
    virtual CM_ColorId_t GetColorID(int row) const = 0;
};
