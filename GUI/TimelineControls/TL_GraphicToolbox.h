#pragma once

// The one drawing interface of the timeline's controls, over the painter of
// one paint of one window widget. Colours are 0xBBGGRR (the top byte is
// ignored) and always opaque; coordinates are limited to -32768 .. 32766
// before use; rectangles are (x, y, width, height).

#include "Service/UtilitiesSrv/UT_String.h"

class QPainter;
class QWidget;
class TL_Bitmap;

class TL_GraphicToolbox
{
public:
    // Text style bits.
    static constexpr unsigned long kBold = 1;
    static constexpr unsigned long kItalic = 2;

    TL_GraphicToolbox(QPainter* painter, QWidget* widget)
        : m_painter(painter)
        , m_widget(widget)
    {}

    // The window's palette, in its current colour group.
    unsigned long GetTextColor() const;
    unsigned long GetSelectedTextColor() const;
    unsigned long GetSelectionColor() const;
    unsigned long GetShadowColor() const;
    unsigned long GetDarkShadowColor() const;
    unsigned long GetHilightColor() const;
    unsigned long GetFaceColor() const;

    // Each channel loses (gains) 64, stopping at 0 (255) below 64 (from 192).
    static unsigned long CreateDarkerColor(unsigned long c);
    static unsigned long CreateLighterColor(unsigned long c);

    void DrawSolidRectangle(int x, int y, int width, int height, unsigned long colour);
    void SetPixel(int x, int y, unsigned long colour);
    // Equal end points set one pixel. The last argument has no effect.
    void DrawLine(int x1, int y1, int x2, int y2, unsigned long colour, int unused);
    // Filled; the outline follows the given segments only.
    void DrawSolidPolygon(int (*points)[2], int count, unsigned long colour);
    void DrawBitmap(int x, int y, const TL_Bitmap& bitmap);
    // A black chequer board over the rectangle.
    void DrawInvertTracker(int x, int y, int width, int height);
    // In the application's style; coordinates are taken as they are.
    void DrawCheckBox(int x, int y, int width, int height, bool enabled, bool checked);
    // Italic text is measured with a trailing blank, room for the slant.
    static void ComputeTextDimensions(int pointSize, const UT_String& text, int& width, int& height,
                                      unsigned long style);
    void DrawText(int x, int y, int pointSize, const UT_String& text, unsigned long colour, unsigned long style);
    // The text shortened with "…" at its end to at most maxWidth pixels
    // (as ComputeTextDimensions measures); whole when it fits.
    static UT_String ElidedText(int pointSize, const UT_String& text, int maxWidth, unsigned long style);
    // A filled box bevelled with the two edge colours; dashed top or bottom
    // rows unless solid; with tickStep, three-pixel ticks up from the bottom.
    // Nothing below 3 x 3 pixels.
    void DrawBox(int x, int y, int width, int height, unsigned long topLeftColour, unsigned long fillColour,
                 unsigned long bottomRightColour, bool leftEdge, bool rightEdge, bool solidTop, bool solidBottom,
                 int tickStep);

    static int LimitCoordinate(int v) { return v >= 32767 ? 32766 : (v <= -32768 ? -32768 : v); }

private:
    QPainter* m_painter;
    QWidget* m_widget;
};
