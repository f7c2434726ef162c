#pragma once

// Lines, rectangles, ellipses and fixed-size handles that tools draw into
// the visual canvas of a graphics context, with colours through the
// context (pick colours while picking), and pixel sizes turned into world
// sizes. Colours are 24-bit RGB values, red in the low byte.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Geometry/CDRect.h"

class CGraphicOps;
class VS_Canvas;

class VU_RendUtils
{
public:
    static void DrawLine(CGraphicOps& ops, VS_Canvas& canvas, VS_Vector const& p0, VS_Vector const& p1,
                         int colourIndex);
    static void DrawOriginMarkers(CGraphicOps& ops, int colourIndex);
    static void ScreenSizeToWorld(CGraphicOps& ops, VS_Vector const& point, double dx, double dy, VS_Vector& out);
    static double ScreenSizeToWorld(CGraphicOps& ops, double pixels);
    static void DrawRectangle(CGraphicOps& ops, VS_Canvas& canvas, CDRect const& rect, bool fill,
                              unsigned long fillColour, bool outline, unsigned long outlineColour, float lineWidth);
    // Fewer than three points draw nothing.
    static void DrawCircle(CGraphicOps& ops, VS_Canvas& canvas, CDRect const& rect, bool fill,
                           unsigned long fillColour, bool outline, unsigned long outlineColour, float z, int count);
    static void DrawFixedSizeFilledCircle(CGraphicOps& ops, VS_Vector const& point, unsigned long outlineColour,
                                          unsigned long fillColour, double size);
    static void DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector const& point, double angle,
                                          unsigned long outlineColour, unsigned long fillColour, double size);
    static void DrawFixedSizeFilledDrawRectangle(CGraphicOps& ops, VS_Vector const& point, double angle,
                                                 unsigned long outlineColour, unsigned long fillColour, double width,
                                                 double height);
    static void SetBBoxFromPoint(VS_Matrix const& toWorld, VS_Matrix const& toResult, CGraphicOps& ops,
                                 VS_Vector const& point, CDRect& rect, double size);

private:
    // Draws with the context's model matrix replaced by one that maps
    // device pixels, rotated about the handle's centre by angle degrees.
    template <class F>
    static void InDevicePixels(CGraphicOps& ops, VS_Vector const& point, double angle, bool rotate, F&& draw);
};
