#pragma once

// The drag event handed to a drop receiver's DragEnter and DragOver: where
// the pointer is, in the receiving widget's coordinates, which of the drag
// keys are held, whether the source drops into drawings (its write mode
// merges), the dragged content's bounding box in world units and the drag's
// identifier, as the source gave them. The level count is the receiver's
// own: how many levels it takes the drag to carry.

#include "Service/UtilitiesSrv/UT_Id.h"

struct DD_DragMessage
{
    int x = -1;
    int y = -1;
    bool copyKey = false;
    bool linkKey = false;
    bool shift = false;
    bool mergeWrite = false;
    bool messageFlag = false;
    // x1, y1, z1, x2, y2, z2.
    float box[6] = {0, 0, 0, 0, 0, 0};
    UT_Id id{0};
    int levelCount = 0;
};
