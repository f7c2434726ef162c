#pragma once

// The rows of a colour list as a colour move reads them: the palette's
// colours in palette order.

#include "Service/Color/CM_ColorId_t.h"

class CU_ColorListBoxIntrf
{
public:
    virtual ~CU_ColorListBoxIntrf() = default;
    // The invalid id (-1) outside the rows.
    virtual CM_ColorId_t GetColorID(int row) const = 0;
};
