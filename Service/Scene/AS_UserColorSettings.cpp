/*
 * Keeps colours and widths per scene and level in two ordered maps, one for columns and one for
 * track backgrounds, and reads and writes them with four display switches. Edits go through SetIn
 * and ResetIn, which get their key from KeyOf and so depend on the owner's current scene. Store
 * prunes stale entries first, then writes columns, backgrounds and switches, and Load must read
 * them in that same order.
 */
#include "Service/Scene/AS_UserColorSettings.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

namespace {

// Streams up to this version hold neither column widths nor display switches.
constexpr int kVersionWithoutWidths = 31;

// Scene id, level id and three colour bytes; the width follows in later versions.
constexpr unsigned long long kEntryBytesWithoutWidth = 11;
// The width adds its four bytes to the 11 above.
constexpr unsigned long long kEntryBytes = 15;

template <class Map>
void StoreColumnMap(CPersistentStore& store, const Map& map)
{
    store << static_cast<unsigned int>(map.size());
    for (const auto& [key, settings] : map)
        store << key.first << key.second << settings.red << settings.green << settings.blue << settings.width;
}

template <class Map>
void LoadColumnMap(CPersistentStore& store, Map& map, int productWidth)
{
    const bool withWidth = store.GetFileVersion() > kVersionWithoutWidths;
    int count = 0;
    store >> count;
    if (count <= 0)
        return;
    // Checks the count against the stream before any entry is read: two entries need 22 bytes at
    // version 31 and 30 at version 32. The product is formed in 64 bits, so a large count cannot
    // wrap.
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
            settings.width = std::uint32_t(productWidth);
    }
}

} // namespace

AS_UserColorSettings::AS_UserColorSettings() = default;
AS_UserColorSettings::~AS_UserColorSettings() = default;

int AS_UserColorSettings::ProductColumnWidth()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::eColumnWidth, 0);
}

std::optional<AS_UserColorSettings::Key> AS_UserColorSettings::KeyOf(const AS_DopeSheetLevelObj& level) const
{
    // The project's current scene, never the level's own.
    const CDopeSheetObj* scene = m_owner ? m_owner->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return std::nullopt;
    return Key(scene->GetId(), level.GetLevelId());
}

void AS_UserColorSettings::SetIn(Map& map, const AS_DopeSheetLevelObj& level, const ColumnSettings& settings)
{
    if (const auto key = KeyOf(level)) {
        m_modified = true;
        map[*key] = settings;
    }
}

void AS_UserColorSettings::ResetIn(Map& map, const AS_DopeSheetLevelObj& level)
{
    if (const auto key = KeyOf(level)) {
        // Set even when the level had no entry to erase.
        m_modified = true;
        map.erase(*key);
    }
}

void AS_UserColorSettings::CleanData()
{
    CleanMaps();
}

void AS_UserColorSettings::CleanMaps() const
{
    // Without a project nothing can be told stale.
    if (!m_owner)
        return;
    auto clean = [this](Map& map) {
        for (auto it = map.begin(); it != map.end();) {
            const CDopeSheetObj* scene = m_owner->GetDopeSheet(it->first.first);
            // The scene is tested first because a deleted scene yields null. Erasing returns the
            // next iterator, so the loop advances only when the entry stays.
            if (!scene || !scene->IsLevelIdExist(it->first.second))
                it = map.erase(it);
            else
                ++it;
        }
    };
    clean(m_columns);
    clean(m_backgrounds);
}

void AS_UserColorSettings::Store(CPersistentStore& store) const
{
    // Must precede the writing, since each map's size goes out ahead of its entries. The maps are
    // mutable so that this const method can prune them.
    CleanMaps();
    m_modified = false;
    StoreColumnMap(store, m_columns);
    StoreColumnMap(store, m_backgrounds);
    store << showLevelNames << timingAsBar << showNotes << showThumbnails;
}

void AS_UserColorSettings::Load(CPersistentStore& store)
{
    LoadColumnMap(store, m_columns, ProductColumnWidth());
    LoadColumnMap(store, m_backgrounds, ProductColumnWidth());
    if (store.GetFileVersion() > kVersionWithoutWidths) {
        store >> showLevelNames >> timingAsBar >> showNotes >> showThumbnails;
    } else {
        // Older streams end after the two maps, so the switches take the same values as the member
        // defaults.
        showLevelNames = timingAsBar = showNotes = true;
        showThumbnails = false;
    }
}
