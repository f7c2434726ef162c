/*
 * Draws the neighbouring drawings of the current cell as onion skins, each through a colour
 * transform whose strength depends on its distance. Draw reads the counts from the application and
 * the colours and outline flag from the preferences, then runs DrawSkins once per side. DrawSkins
 * walks outward to find how far it can go and paints on the way back, and
 * ApplyOnionSkinColorTransform sets up the context for each skin. The transform installed in the
 * context is shared state, so it has to be put back before the objects behind it are destroyed.
 */
#include "Service/Compositing/COnionSkinControl.h"

#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Flags are stored as integers: the fallback goes in as 1 or 0, and any nonzero result counts as
// true.
bool OnionSkinFlag(UT_PreferenceAccess& preferences, UT_String const& section, char const* key, bool fallback)
{
    return preferences.LoadUserPref(section, UT_String(key), fallback ? 1 : 0) != 0;
}

} // namespace

COnionSkinControl::Options COnionSkinControl::ReadOptions()
{
    Options o;
    // The configured shade default replaces the one in Options and serves twice: as the result
    // when no preference access is installed, and as the fallback for "enableOSShade" below.
    o.shade = UT_CoreConfig::GetBool(UT_ConfigCore::eOnionSkinShadeDefault, true);
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences)
        return o;
    const UT_String onion("OnionSkinColor");
    o.shade = OnionSkinFlag(*preferences, onion, "enableOSShade", o.shade);
    o.transparency = OnionSkinFlag(*preferences, onion, "enableOSTransparency", o.transparency);
    o.colorBefore = static_cast<unsigned long>(
        preferences->LoadUserPref(onion, UT_String("colorBefore"), static_cast<int>(o.colorBefore)));
    o.colorAfter = static_cast<unsigned long>(
        preferences->LoadUserPref(onion, UT_String("colorAfter"), static_cast<int>(o.colorAfter)));
    o.outline = OnionSkinFlag(*preferences, UT_String("General"), "OutlineOnOnionSkin", o.outline);
    return o;
}

// Only the size of the distance counts, not its sign. With both options on, distance 1 gives a
// wash of 0.133 + 0.5 - 0.15 = 0.483 and an alpha of 1 - 0.467 + 0.3 = 0.833. With shade alone,
// distance 3 gives 0.9 and 0.2.
COnionSkinControl::Strengths COnionSkinControl::OnionSkinStrengths(int distance, bool shade, bool transparency)
{
    const float d = float(std::abs(distance));
    float w = 0.13333333f * d + 0.5f;
    if (shade == transparency)
        w -= 0.15f;
    float a = 1.0f - (d * 0.16666667f + 0.3f);
    if (shade && transparency)
        a += 0.3f;
    // The clamp matters for far skins: with one option on, distance 4 computes a wash of 1.033,
    // held at 1, and distance 5 an alpha of -0.133, held at 0.
    return {std::clamp(w, 0.0f, 1.0f), std::clamp(a, 0.0f, 1.0f)};
}

void COnionSkinControl::ApplyOnionSkinColorTransform(CGraphicOps& ops, GR_GraphicOpsColorTransform*& previous,
                                                     unsigned long const& colour, int distance,
                                                     SmPtr<GR_GraphicOpsColorWashColorTransform>& tint,
                                                     SmPtr<GR_GraphicOpsWashColorTransform>& wash,
                                                     SmPtr<GR_GraphicOpsAplhaWashColorTransform>& fade,
                                                     SmPtr<GR_GraphicOpsColorWashColorTransform>& tintFade)
{
    // The options are read again for every skin, while Draw reads the colours and the outline flag
    // once for both sides.
    const Options options = ReadOptions();
    const bool shade = options.shade;
    const bool transparency = options.transparency;
    const Strengths s = OnionSkinStrengths(distance, shade, transparency);
    // All four are made whatever the options say, but just one is installed. The context is given
    // a raw pointer, so the caller's smart pointers must stay alive until the previous transform
    // is back.
    tint = SmPtr<GR_GraphicOpsColorWashColorTransform>(new GR_GraphicOpsColorWashColorTransform(s.wash, colour, 1.0f));
    wash = SmPtr<GR_GraphicOpsWashColorTransform>(new GR_GraphicOpsWashColorTransform(s.wash));
    fade = SmPtr<GR_GraphicOpsAplhaWashColorTransform>(new GR_GraphicOpsAplhaWashColorTransform(s.alpha));
    tintFade =
        SmPtr<GR_GraphicOpsColorWashColorTransform>(new GR_GraphicOpsColorWashColorTransform(s.wash, colour, s.alpha));
    // The casts to the base class give both arms of each inner choice a common type; the transform
    // classes differ, so the expression would not compile without them.
    GR_GraphicOpsColorTransform* chosen = shade ? (transparency ? static_cast<GR_GraphicOpsColorTransform*>(tintFade.get())
                                                                : tint.get())
                                                : (transparency ? static_cast<GR_GraphicOpsColorTransform*>(fade.get())
                                                                : wash.get());
    previous = ops.SetColorTransform(chosen);
}

void COnionSkinControl::Draw(CGraphicOps& ops)
{
    CVNAppRenderInterface* app = CVNAppRenderInterface::_instance;
    if (!app || app->InPlayback())
        return;
    const int before = app->GetOnionSkinPreviousDrawing();
    const int after = app->GetOnionSkinNextDrawing();
    // Leaves before the preferences are read or an iterator is built when neither side asks for a
    // skin.
    if (before <= 0 && after <= 0)
        return;
    const Options options = ReadOptions();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The walk may leave the selection: the bounded steps reach every frame
    // of every visible level.
    AS_CellIterator cells(global);
    cells.BeginVisibleFullIteration(true);
    // A copy taken once, so that both sides start from the same cell; DrawSkins moves the shared
    // iterator and resets it to this position itself.
    const CSelection current = global.GetCurrentPos();
    if (before > 0)
        DrawSkins(ops, cells, current, before, options.colorBefore, false, options.outline);
    if (after > 0)
        DrawSkins(ops, cells, current, after, options.colorAfter, true, options.outline);
}

void COnionSkinControl::DrawSkins(CGraphicOps& ops, AS_CellIterator& cells, CSelection const& current, int count,
                                  unsigned long colour, bool forward, bool outline)
{
    cells.SetCurrentPos(current.frame, current.visIdx);
    int distance = 0;
    // The count is tested before the step, so the iterator never moves past the farthest skin
    // wanted. If 3 skins are asked for and only 2 drawings exist on that side, distance ends at 2
    // and the farthest skin gets the strength for 2.
    while (distance < count && (forward ? cells.NextDrawing() : cells.PreviousDrawing()))
        ++distance;
    // From here distance describes the cell the iterator stands on. It falls by one with each step
    // back, and the loop ends at 0, so the current drawing itself is not painted as a skin.
    for (; distance > 0; --distance) {
        // Declared inside the loop so that each skin has its own transforms, which live until the
        // end of the iteration, after the context has let go of them.
        GR_GraphicOpsColorTransform* previous = nullptr;
        SmPtr<GR_GraphicOpsColorWashColorTransform> tint, tintFade;
        SmPtr<GR_GraphicOpsWashColorTransform> wash;
        SmPtr<GR_GraphicOpsAplhaWashColorTransform> fade;
        ApplyOnionSkinColorTransform(ops, previous, colour, distance, tint, wash, fade, tintFade);
        AS_DopeSheetDrawingObj* cell = cells.GetDrawing();
        GR_DrawingObj* drawing = cell ? cell->GetDrawingObj() : nullptr;
        // A cell without a drawing or a decorator paints nothing, but the transform is still
        // restored and the walk goes on.
        if (GR_DrawingObjDecoratorBase* decorator =
                drawing ? GR_DrawingObjDecoratorFactory::GetDecorator(drawing, false) : nullptr) {
            if (outline)
                decorator->DrawOutline(ops, ops.ApplyColor(static_cast<unsigned long>(0)));
            else
                decorator->Draw(ops);
        }
        // Must run on every pass, painted or not: the next skin would otherwise save this one's
        // transform as its previous, and the context would be left pointing at a destroyed object.
        ops.SetColorTransform(previous);
        // If the step back fails, distance would no longer match the iterator's cell, so the
        // remaining skins are dropped.
        if (!(forward ? cells.PreviousDrawing() : cells.NextDrawing()))
            break;
    }
}
