#include "GUI/ToolFramework/DT_ToolsSettings.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

namespace {
const char* const kGroup = "DrawingTools";
const char* const kMergeKey = "DrawOnTop";
const char* const kSnapKey = "SnapToContour";
const char* const kGapKey = "GapClosing";
const char* const kAlignKey = "AutoSnapOnTransformation";
const char* const kSpacingSnapKey = "AutoSpacingSnapping";
// Spelled so in the stored preferences.
const char* const kSpacingKey = "SapcingForAutoSnapOnTransformation";

int LoadSetting(const char* key, int defaultValue)
{
    return PR_Preferences::GetInstance()->LoadUserPref(UT_String(kGroup), UT_String(key), defaultValue);
}

void StoreSetting(const char* key, int value)
{
    PR_Preferences::GetInstance()->StoreUserPref(UT_String(kGroup), UT_String(key), value);
}
} // namespace

DT_ToolsSettings::DT_ToolsSettings()
{
    m_mergeWithTopLayer = LoadSetting(kMergeKey, m_mergeWithTopLayer) != 0;
    m_snapToContour = LoadSetting(kSnapKey, m_snapToContour) != 0;
    m_gapValue = enGapValues(LoadSetting(kGapKey, m_gapValue));
    m_autoAlignmentSnap = LoadSetting(kAlignKey, m_autoAlignmentSnap) != 0;
    m_autoSpacingSnapping = LoadSetting(kSpacingSnapKey, m_autoSpacingSnapping) != 0;
    m_spacingForAutoSnap = LoadSetting(kSpacingKey, m_spacingForAutoSnap);
    m_drawOnTop = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eDrawOnTopDefault, true);
}

void DT_ToolsSettings::SetSnapToContour(bool snap)
{
    m_snapToContour = snap;
    StoreSetting(kSnapKey, snap ? 1 : 0);
}

void DT_ToolsSettings::SetMergeWithTopLayer(bool merge)
{
    m_mergeWithTopLayer = merge;
    StoreSetting(kMergeKey, merge ? 1 : 0);
}

void DT_ToolsSettings::SetGapValue(enGapValues gap)
{
    m_gapValue = gap;
    StoreSetting(kGapKey, gap);
}

void DT_ToolsSettings::SetAutoAlignmentSnap(bool snap)
{
    m_autoAlignmentSnap = snap;
    StoreSetting(kAlignKey, snap ? 1 : 0);
}

void DT_ToolsSettings::SetAutoSpacingSnapping(bool snap)
{
    m_autoSpacingSnapping = snap;
    StoreSetting(kSpacingSnapKey, snap ? 1 : 0);
}

void DT_ToolsSettings::SetSpacingForAutoSnap(int spacing)
{
    m_spacingForAutoSnap = spacing;
    StoreSetting(kSpacingKey, spacing);
}
