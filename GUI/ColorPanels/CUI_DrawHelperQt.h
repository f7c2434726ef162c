#pragma once

// Colour swatches. A solid colour shows opaque in its upper half (rows 0 to
// h/2) and over a checkerboard of 4x4 white and light-grey cells below, so
// its transparency shows; a gradient shows over the checkerboard in every
// row; a texture shows its 16x16 thumbnail stretched over the rectangle.

class CM_Rgba;
class CM_SingleVersionColor;
struct CM_StylizedColor;
class QPainter;
class QRect;
class QRectF;

class CUI_DrawHelperQt
{
public:
    // The colour list's entries. With alwaysLinear a radial gradient shows as
    // a left-to-right ramp. A colour of no known kind shows the bare
    // checkerboard.
    static void DrawColorRect(const QRect& rect, QPainter& painter, const CM_StylizedColor& colour,
                              bool alwaysLinear);
    // Pixels outside the painter's clip region are left alone.
    static void DrawSolidColorRect(const QRect& rect, QPainter& painter, const CM_Rgba& colour);
};

// The picker's swatches (gradient bar and preview): the rectangle's size
// truncated to whole pixels, one image drawn opaque. The radial centre is
// the swatch's exact middle.
void DrawColorRect(const QRectF& rect, QPainter& painter, const CM_SingleVersionColor& colour, bool alwaysLinear);
