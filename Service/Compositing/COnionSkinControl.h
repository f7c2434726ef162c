#pragma once

// COnionSkinControl: the onion skins of the drawing views, the previous and
// next drawings of the current level, tinted and fading with their distance
// from the current drawing. The views own it and hand it their canvas.
//
// Draw walks from the global cell's drawing as far as the application's
// counts ask and draws back toward it, the farthest skin first, so the
// nearest lies on top. Nothing is drawn during playback.
//
// Its transform for a distance d, with the options "enableOSShade" (shade)
// and "enableOSTransparency" (transparency) of "OnionSkinColor":
//   w = 2/15 d + 0.5, less 0.15 when both options are on or both off;
//   a = 1 - (d / 6 + 0.3), plus 0.3 when both are on; both within [0, 1];
// neither option: a wash of w; shade: the tint colour washed by w; fade: an
// alpha wash of a; both: the tint washed by w at alpha a.

#include "Service/UtilitiesSrv/SmPtr.h"

class AS_CellIterator;
class CCanvas;
class CGraphicOps;
class GR_GraphicOpsAplhaWashColorTransform;
class GR_GraphicOpsColorTransform;
class GR_GraphicOpsColorWashColorTransform;
class GR_GraphicOpsWashColorTransform;
struct CSelection;

class COnionSkinControl
{
public:
    // The onion-skin preferences ("OnionSkinColor", and "OutlineOnOnionSkin"
    // of "General"); without a preference access, their defaults.
    struct Options
    {
        bool shade = true;
        bool transparency = true;
        unsigned long colorBefore = 0x0000FF;
        unsigned long colorAfter = 0x00FF00;
        bool outline = false;
    };
    static Options ReadOptions();

    struct Strengths
    {
        float wash = 0.0f;
        float alpha = 0.0f;
    };
    static Strengths OnionSkinStrengths(int distance, bool shade, bool transparency);

    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }

    void Draw(CGraphicOps& ops);

    // Makes the four transforms for the distance into the caller's
    // pointers, installs the one the options choose and gives back the
    // context's previous transform.
    void ApplyOnionSkinColorTransform(CGraphicOps& ops, GR_GraphicOpsColorTransform*& previous,
                                      unsigned long const& colour, int distance,
                                      SmPtr<GR_GraphicOpsColorWashColorTransform>& tint,
                                      SmPtr<GR_GraphicOpsWashColorTransform>& wash,
                                      SmPtr<GR_GraphicOpsAplhaWashColorTransform>& fade,
                                      SmPtr<GR_GraphicOpsColorWashColorTransform>& tintFade);

private:
    // count skins on one side of the current cell's drawing.
    void DrawSkins(CGraphicOps& ops, AS_CellIterator& cells, CSelection const& current, int count,
                   unsigned long colour, bool forward, bool outline);

    CCanvas* m_canvas = nullptr;
};
