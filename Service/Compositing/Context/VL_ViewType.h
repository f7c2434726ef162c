#pragma once

// The kinds of view projection a canvas view or an off-screen renderer uses.
struct VL_ViewType
{
    enum ViewType { eNone, eCamera, eSide, eTop, eDrawing };
};
