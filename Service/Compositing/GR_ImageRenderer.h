#pragma once

// GR_ImageRenderer: draws a project bitmap as a textured rectangle 5000
// model units wide, centred on the origin, keeping the bitmap's aspect, and
// draws that rectangle's frame. The texture shader is made once per bitmap
// and cached under the bitmap's hook until the pixels change.

#include "Service/Canvas/VS_RGBA.h"

class BM_QVXBitmap;
class CGraphicOps;

class GR_ImageRenderer
{
public:
    // Half the rectangle's width, and its half height for the bitmap (a
    // width of 0 counts as 1).
    static constexpr double kHalfWidth = 2500.0;
    static double HalfHeight(BM_QVXBitmap const* bitmap);

    void Draw(CGraphicOps& ops, BM_QVXBitmap* bitmap);
    void DrawBoundingDox(CGraphicOps& ops, BM_QVXBitmap* bitmap, VS_RGBA colour);
};
