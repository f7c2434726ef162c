#pragma once

// AS_UserColorSettings: the stored record of a project's level display
// settings (type 400, "TL_UISettings"): a colour and a width per level of a
// scene, a track background colour per level, and the exposure sheet's four
// display switches. The project keeps one whatever is installed, so its body
// reads and writes the same bytes in every program; the user-preference
// layer derives the class that answers for levels without an entry.
// Entries are keyed by the project's current scene and the level's id.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_UserColorSettingsIntrf.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CPersistentStore;

class AS_UserColorSettings : public AS_UserColorSettingsIntrf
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

    AS_UserColorSettings();
    ~AS_UserColorSettings() override;

    void SetAnimationSet(CAnimationSetObj* set) override { m_owner = set; }
    bool IsModified() const override { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Drops the entries of scenes and levels the project no longer has.
    void CleanData();

    // Streams up to version 31 hold neither widths nor switches.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Display switches; a writer marks the settings modified too.
    bool showLevelNames = true;
    bool timingAsBar = true;
    bool showNotes = true;
    bool showThumbnails = false;

protected:
    using Key = std::pair<AS_DopeSheetId, DopeSheetLevelId>;
    using Map = std::map<Key, ColumnSettings>;

    // The product's column width (core integer 14, 0 when absent).
    static int ProductColumnWidth();
    // The key in the owner's current scene; none without one.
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
