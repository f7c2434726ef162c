#include "GUI/Resources/PR_UserColorSettings.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

CVN_REGISTER_STORED_CLASS(PR_UserColorSettings, "TL_UISettings", PR_UserColorSettings::kTypeId)

namespace {

// Streams up to this version hold neither column widths nor display switches.
constexpr int kVersionWithoutWidths = 31;

// Scene id, level id and three colour bytes; the width follows in later versions.
constexpr unsigned long long kEntryBytesWithoutWidth = 11;
constexpr unsigned long long kEntryBytes = 15;

int ProductColumnWidth()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::eColumnWidth, 0);
}

PR_UserColorSettings::ColumnSettings Unpacked(PR_Color color)
{
    PR_UserColorSettings::ColumnSettings settings;
    settings.red = std::uint8_t(color & 0xFF);
    settings.green = std::uint8_t((color >> 8) & 0xFF);
    settings.blue = std::uint8_t((color >> 16) & 0xFF);
    return settings;
}

template <class Map>
void StoreMap(CPersistentStore& store, const Map& map)
{
    store << static_cast<unsigned int>(map.size());
    for (const auto& [key, settings] : map)
        store << key.first << key.second << settings.red << settings.green << settings.blue << settings.width;
}

template <class Map>
void LoadMap(CPersistentStore& store, Map& map)
{
    const bool withWidth = store.GetFileVersion() > kVersionWithoutWidths;
    int count = 0;
    store >> count;
    if (count <= 0)
        return;
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * (withWidth ? kEntryBytes : kEntryBytesWithoutWidth));
    for (int i = 0; i < count; ++i) {
        typename Map::key_type key;
        store >> key.first >> key.second;
        // A key repeated in the stream keeps the values of its last occurrence.
        auto& settings = map[key];
        store >> settings.red >> settings.green >> settings.blue;
        if (withWidth)
            store >> settings.width;
        else
            settings.width = std::uint32_t(ProductColumnWidth());
    }
}

} // namespace

PR_UserColorSettings::PR_UserColorSettings() = default;
PR_UserColorSettings::~PR_UserColorSettings() = default;

std::unique_ptr<AS_UserColorSettingsIntrf> PR_UserColorSettings::Create()
{
    return std::make_unique<PR_UserColorSettings>();
}

PR_UserColorSettings* PR_UserColorSettings::Of(const CAnimationSetObj* set)
{
    return set ? dynamic_cast<PR_UserColorSettings*>(set->GetTimelineSettings()) : nullptr;
}

std::optional<PR_UserColorSettings::Key> PR_UserColorSettings::KeyOf(const AS_DopeSheetLevelObj& level) const
{
    // The project's current scene, never the level's own.
    const CDopeSheetObj* scene = m_owner ? m_owner->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return std::nullopt;
    return Key(scene->GetId(), level.GetLevelId());
}

PR_UserColorSettings::ColumnSettings
PR_UserColorSettings::GetSettingForLevelObj(const AS_DopeSheetLevelObj& level) const
{
    if (const auto key = KeyOf(level)) {
        const auto it = m_columns.find(*key);
        if (it != m_columns.end())
            return it->second;
    }
    ColumnSettings settings = Unpacked(PR_Preferences::GetInstance()->GetLevelTypeColor(level.GetLevelType()));
    settings.width = 100;
    return settings;
}

void PR_UserColorSettings::SetIn(Map& map, const AS_DopeSheetLevelObj& level, const ColumnSettings& settings)
{
    if (const auto key = KeyOf(level)) {
        m_modified = true;
        map[*key] = settings;
    }
}

void PR_UserColorSettings::ResetIn(Map& map, const AS_DopeSheetLevelObj& level)
{
    if (const auto key = KeyOf(level)) {
        m_modified = true;
        map.erase(*key);
    }
}

void PR_UserColorSettings::SetSettingForLevelObj(AS_DopeSheetLevelObj& level, const ColumnSettings& settings)
{
    SetIn(m_columns, level, settings);
}

void PR_UserColorSettings::ResetSettingForLevelObj(AS_DopeSheetLevelObj& level)
{
    ResetIn(m_columns, level);
}

bool PR_UserColorSettings::HasBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level) const
{
    const auto key = KeyOf(level);
    return key && m_backgrounds.count(*key) != 0;
}

PR_UserColorSettings::ColumnSettings
PR_UserColorSettings::GetBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level) const
{
    if (const auto key = KeyOf(level)) {
        const auto it = m_backgrounds.find(*key);
        if (it != m_backgrounds.end())
            return it->second;
    }
    return GetTimelineDefaultBackgroundColor();
}

void PR_UserColorSettings::SetBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level, const ColumnSettings& settings)
{
    SetIn(m_backgrounds, level, settings);
}

void PR_UserColorSettings::ResetBackgroundColorForLevelObj(AS_DopeSheetLevelObj& level)
{
    ResetIn(m_backgrounds, level);
}

PR_UserColorSettings::ColumnSettings PR_UserColorSettings::GetTimelineDefaultBackgroundColor() const
{
    ColumnSettings settings = Unpacked(PR_Preferences::GetInstance()->timelineBGColor);
    settings.width = 100;
    return settings;
}

int PR_UserColorSettings::GetColumnWidth(AS_DopeSheetLevelObj& level)
{
    if (const auto key = KeyOf(level)) {
        const auto it = m_columns.find(*key);
        if (it != m_columns.end())
            return int(it->second.width);
    }
    return ProductColumnWidth();
}

void PR_UserColorSettings::SetColumnWidth(AS_DopeSheetLevelObj& level, int width, bool markModified)
{
    const auto key = KeyOf(level);
    if (!key)
        return;
    if (markModified)
        m_modified = true;
    const auto it = m_columns.find(*key);
    if (it != m_columns.end()) {
        it->second.width = std::uint32_t(width);
        return;
    }
    // The new entry keeps the kind's colour of today, whatever the preferences say later.
    ColumnSettings settings = GetSettingForLevelObj(level);
    settings.width = std::uint32_t(width);
    m_columns[*key] = settings;
}

void PR_UserColorSettings::ResetColumnWidth()
{
    const std::uint32_t width = std::uint32_t(ProductColumnWidth());
    for (auto& entry : m_columns)
        entry.second.width = width;
}

void PR_UserColorSettings::CleanData()
{
    CleanMaps();
}

void PR_UserColorSettings::CleanMaps() const
{
    // Without a project nothing can be told stale.
    if (!m_owner)
        return;
    auto clean = [this](Map& map) {
        for (auto it = map.begin(); it != map.end();) {
            const CDopeSheetObj* scene = m_owner->GetDopeSheet(it->first.first);
            if (!scene || !scene->IsLevelIdExist(it->first.second))
                it = map.erase(it);
            else
                ++it;
        }
    };
    clean(m_columns);
    clean(m_backgrounds);
}

void PR_UserColorSettings::Store(CPersistentStore& store) const
{
    CleanMaps();
    m_modified = false;
    StoreMap(store, m_columns);
    StoreMap(store, m_backgrounds);
    store << showLevelNames << timingAsBar << showNotes << showThumbnails;
}

void PR_UserColorSettings::Load(CPersistentStore& store)
{
    LoadMap(store, m_columns);
    LoadMap(store, m_backgrounds);
    if (store.GetFileVersion() > kVersionWithoutWidths) {
        store >> showLevelNames >> timingAsBar >> showNotes >> showThumbnails;
    } else {
        showLevelNames = timingAsBar = showNotes = true;
        showThumbnails = false;
    }
}
