#pragma once

// The drag event handed to a drop receiver's DragEnter and DragOver: where
// the pointer is, in the receiving widget's coordinates, and which of the
// drag keys are held.

struct DD_DragMessage
{
    int x = 0;
    int y = 0;
    bool copyKey = false;
    bool linkKey = false;
    bool shift = false;
};
