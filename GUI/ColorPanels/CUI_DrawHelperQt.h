#pragma once

// CUI_DrawHelperQt: colour swatches painted with a Qt painter. So far the
// solid swatch: the upper half shows the colour opaque, the lower half the
// colour over a checkerboard of 4x4 cells, so its transparency shows.

class CM_Rgba;
class QPainter;
class QRect;

class CUI_DrawHelperQt
{
public:
    // Pixels outside the painter's clip region are left alone.
    static void DrawSolidColorRect(const QRect& rect, QPainter& painter, const CM_Rgba& colour);
};
