#include "Service/Compositing/COnionSkinControl.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool OnionOption(char const* key)
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    return !preferences || preferences->LoadUserPref(UT_String("OnionSkinColor"), UT_String(key), 1) != 0;
}

} // namespace

COnionSkinControl::Strengths COnionSkinControl::OnionSkinStrengths(int distance, bool shade, bool transparency)
{
    const float d = float(std::abs(distance));
    float w = 0.13333333f * d + 0.5f;
    if (shade == transparency)
        w -= 0.15f;
    float a = 1.0f - (d * 0.16666667f + 0.3f);
    if (shade && transparency)
        a += 0.3f;
    return {std::clamp(w, 0.0f, 1.0f), std::clamp(a, 0.0f, 1.0f)};
}

void COnionSkinControl::ApplyOnionSkinColorTransform(CGraphicOps& ops, GR_GraphicOpsColorTransform*& previous,
                                                     unsigned long const& colour, int distance,
                                                     SmPtr<GR_GraphicOpsColorWashColorTransform>& tint,
                                                     SmPtr<GR_GraphicOpsWashColorTransform>& wash,
                                                     SmPtr<GR_GraphicOpsAplhaWashColorTransform>& fade,
                                                     SmPtr<GR_GraphicOpsColorWashColorTransform>& tintFade)
{
    const bool shade = OnionOption("enableOSShade");
    const bool transparency = OnionOption("enableOSTransparency");
    const Strengths s = OnionSkinStrengths(distance, shade, transparency);
    tint = SmPtr<GR_GraphicOpsColorWashColorTransform>(new GR_GraphicOpsColorWashColorTransform(s.wash, colour, 1.0f));
    wash = SmPtr<GR_GraphicOpsWashColorTransform>(new GR_GraphicOpsWashColorTransform(s.wash));
    fade = SmPtr<GR_GraphicOpsAplhaWashColorTransform>(new GR_GraphicOpsAplhaWashColorTransform(s.alpha));
    tintFade =
        SmPtr<GR_GraphicOpsColorWashColorTransform>(new GR_GraphicOpsColorWashColorTransform(s.wash, colour, s.alpha));
    GR_GraphicOpsColorTransform* chosen = shade ? (transparency ? static_cast<GR_GraphicOpsColorTransform*>(tintFade.get())
                                                                : tint.get())
                                                : (transparency ? static_cast<GR_GraphicOpsColorTransform*>(fade.get())
                                                                : wash.get());
    previous = ops.SetColorTransform(chosen);
}
