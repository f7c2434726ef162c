/*
 * Draws the levels around the current one as a backdrop, in two steps: it walks the cell iterator
 * to collect them, then sends a draw visitor to each in reverse order. The wash is a colour
 * transform set on the context for the length of the pass.
 */
#include "Service/Compositing/CAutoLightTableControl.h"

#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <vector>

namespace {

bool LightTableWashed()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    // Washed unless the preference is stored as 0; with no preferences installed the answer is
    // also yes.
    return !preferences || preferences->LoadUserPref(UT_String("OnionSkinColor"), UT_String("enableALTShade"), 1) != 0;
}

} // namespace

void CAutoLightTableControl::Draw(CGraphicOps& ops)
{
    CVNAppRenderInterface* app = CVNAppRenderInterface::_instance;
    if (!app)
        return;
    const bool playback = app->InPlayback();
    // Playback draws even when the light table is switched off.
    if (!playback && !app->AutoLightTableEnabled())
        return;
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    const CSelection current = cells.GetCurrentPos();

    // Declared at function level because the context is given its address and uses it until the
    // transform is restored.
    GR_GraphicOpsWashColorTransform wash(kWash);
    const bool washed = !playback && LightTableWashed();
    GR_GraphicOpsColorTransform* previous = washed ? ops.SetColorTransform(&wash) : nullptr;

    // Playback shows the selection; drawing shows every other level.
    std::vector<AS_DopeSheetLevelObj*> levels;
    for (bool more = playback ? cells.FirstLevel() : cells.FirstLevelUnBounded(); more;
         more = playback ? cells.NextLevel() : cells.NextLevelUnbounded()) {
        if (cells.GetCurrentPos() == current)
            continue;
        if (AS_DopeSheetLevelObj* level = cells.GetCurrentLevelPtr())
            levels.push_back(level);
    }
    const std::int32_t frame = cells.GetCurrentFrame();
    // The level collected first is drawn last and so lands on top.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        AS_DopeSheetLevelDrawVisitor visitor(ops, frame, false);
        (*it)->Accept(visitor);
    }

    if (washed)
        ops.SetColorTransform(previous);
}
