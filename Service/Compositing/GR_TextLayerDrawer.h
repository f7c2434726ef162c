#pragma once

// GR_TextLayerDrawer: draws a text layer's glyph drawing in place, and the
// text tool's selection as black boxes one device pixel larger than the
// glyphs with the selected glyphs in white on top. Holds no state; users
// keep one as a function-local static.

class CGraphicOps;
class GR_DrawingObj;
class GR_TextLayer;

class GR_TextLayerDrawer
{
public:
    // How a drawing is drawn through its decorator; the drawing renderers
    // install it. Unset, the glyphs are not drawn (the boxes still are).
    using DrawingDrawer = void (*)(GR_DrawingObj* drawing, CGraphicOps& ops);
    static DrawingDrawer s_drawDrawing;

    virtual ~GR_TextLayerDrawer();

    void DrawImage(GR_TextLayer* layer, CGraphicOps& ops);
    void DrawSelection(GR_TextLayer* layer, CGraphicOps& ops);
};
