#pragma once

// PR_UserColorSettings: what the user chose, per project, for the columns
// of the exposure sheet and the tracks of the timeline: a colour and a
// width per level, a track background colour per level, and four display
// switches of the exposure sheet. Stored with the project (type 400,
// "TL_UISettings"). Entries are keyed by the project's current scene and the
// level's id; a level without an entry falls back on the preference colours.
// Without a project or a current scene, getters give the defaults and
// setters do nothing.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_UserColorSettingsIntrf.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CPersistentStore;

class PR_UserColorSettings : public AS_UserColorSettingsIntrf
{
public:
    static constexpr unsigned short kTypeId = 400;

    struct ColumnSettings
    {
        std::uint32_t width = 100;
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;

        bool operator==(const ColumnSettings&) const = default;
    };

    PR_UserColorSettings();
    ~PR_UserColorSettings() override;

    // The factory start-up installs in the scene model.
    static std::unique_ptr<AS_UserColorSettingsIntrf> Create();
    // The settings of a project, or null when it has none.
    static PR_UserColorSettings* Of(const CAnimationSetObj* set);

    void SetAnimationSet(CAnimationSetObj* set) override { m_owner = set; }
    bool IsModified() const override { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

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
    // Drops the entries of scenes and levels the project no longer has.
    void CleanData();

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Display switches; a writer marks the settings modified too.
    bool showLevelNames = true;
    bool timingAsBar = true;
    bool showNotes = true;
    bool showThumbnails = false;

private:
    using Key = std::pair<AS_DopeSheetId, DopeSheetLevelId>;
    using Map = std::map<Key, ColumnSettings>;

    std::optional<Key> KeyOf(const AS_DopeSheetLevelObj& level) const;
    // Both do nothing without a current scene.
    void SetIn(Map& map, const AS_DopeSheetLevelObj& level, const ColumnSettings& settings);
    void ResetIn(Map& map, const AS_DopeSheetLevelObj& level);
    void CleanMaps() const;

    mutable Map m_columns;
    mutable Map m_backgrounds;
    mutable bool m_modified = false;
    CAnimationSetObj* m_owner = nullptr;
};
