#pragma once

// PR_UserColorSettings: what the user chose, per project, for the columns
// of the exposure sheet and the tracks of the timeline, over the stored
// record of the scene model (AS_UserColorSettings, type 400,
// "TL_UISettings"): a level without an entry falls back on the preference
// colours. Without a project or a current scene, getters give the defaults
// and setters do nothing.

#include "Service/Scene/AS_UserColorSettings.h"

#include <memory>

class AS_DopeSheetLevelObj;
class CAnimationSetObj;

class PR_UserColorSettings : public AS_UserColorSettings
{
public:
    PR_UserColorSettings();
    ~PR_UserColorSettings() override;

    // The factory start-up installs in the scene model.
    static std::unique_ptr<AS_UserColorSettingsIntrf> Create();
    // The settings of a project, or null when it has none.
    static PR_UserColorSettings* Of(const CAnimationSetObj* set);

    // The level's column entry; without one, width 100 and its kind's colour.
    ColumnSettings GetSettingForLevelObj(const AS_DopeSheetLevelObj& level) const;
    void SetSettingForLevelObj(AS_DopeSheetLevelObj& level, const ColumnSettings& settings);
    void ResetSettingForLevelObj(AS_DopeSheetLevelObj& level);

    bool HasBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level) const;
    // Without an entry, width 100 and the timeline background colour.
    ColumnSettings GetBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level) const;
    void SetBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level, const ColumnSettings& settings);
    void ResetBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level);
    ColumnSettings GetTimelineDefaultBackgroundColor() const;

    // Without an entry, the product's column width (core integer 14).
    int GetColumnWidth(AS_DopeSheetLevelObj& level);
    // A level without an entry gets one with its kind's colour.
    void SetColumnWidth(AS_DopeSheetLevelObj& level, int width, bool markModified);
    // Every entry of every scene back to the product's column width; colours
    // stay and the settings do not count as changed.
    void ResetColumnWidth();
};
