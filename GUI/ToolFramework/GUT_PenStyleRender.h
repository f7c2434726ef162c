#pragma once

// GUT_PenStyleRender: paints the preview of a pen style (its tip shape
// swept from the thin to the thick width) for the pen-style editor and the
// pen lists.

#include "Service/Drawing/CPenStyle.h"

class PL_DeviceContext;
struct UT_Rect;

class GUT_PenStyleRender
{
public:
    explicit GUT_PenStyleRender(CPenStyle const& pen)
        : m_pen(pen)
    {}

    // Colours as 0xRRGGBB words.
    void DrawInEditor(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long colour,
                      unsigned long background) const;

    // The preview's widths: the thin end (the minimum under tablet
    // pressure, else the maximum) and the thick end, scaled so that neither
    // passes 100, a thin end under 10 drawn as a point and a thick end of
    // at least 10.
    void PreviewWidths(float& thin, float& thick) const;

    CPenStyle const& GetPenStyle() const { return m_pen; }

private:
    CPenStyle m_pen;
};
