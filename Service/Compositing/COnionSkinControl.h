#pragma once

// COnionSkinControl: the onion skins of the drawing views, the previous and
// next drawings of the current level, tinted and fading with their distance
// from the current drawing. The views own it and hand it their canvas.
//
// Its transform for a distance d, with the options "enableOSShade" (shade)
// and "enableOSTransparency" (transparency) of "OnionSkinColor":
//   w = 2/15 d + 0.5, less 0.15 when both options are on or both off;
//   a = 1 - (d / 6 + 0.3), plus 0.3 when both are on; both within [0, 1];
// neither option: a wash of w; shade: the tint colour washed by w; fade: an
// alpha wash of a; both: the tint washed by w at alpha a.

#include "Service/UtilitiesSrv/SmPtr.h"

class CCanvas;
class CGraphicOps;
class GR_GraphicOpsAplhaWashColorTransform;
class GR_GraphicOpsColorTransform;
class GR_GraphicOpsColorWashColorTransform;
class GR_GraphicOpsWashColorTransform;

class COnionSkinControl
{
public:
    struct Strengths
    {
        float wash = 0.0f;
        float alpha = 0.0f;
    };
    static Strengths OnionSkinStrengths(int distance, bool shade, bool transparency);

    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }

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
    CCanvas* m_canvas = nullptr;
};
