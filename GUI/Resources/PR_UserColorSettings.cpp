/*
 * Keeps the colours and widths of timeline columns in m_columns and their backgrounds in
 * m_backgrounds, both looked up by the key KeyOf gives for a level. Getters answer from a level's
 * own entry or fall back to the preferences or the product width, without adding an entry. Colour
 * and width share one entry in m_columns, so giving a level its own width also fixes its colour.
 */
#include "GUI/Resources/PR_UserColorSettings.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

CVN_REGISTER_STORED_CLASS(PR_UserColorSettings, "TL_UISettings", AS_UserColorSettings::kTypeId)

namespace {

// Red comes from the low byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The width is
// left for the caller to set.
PR_UserColorSettings::ColumnSettings Unpacked(PR_Color color)
{
    PR_UserColorSettings::ColumnSettings settings;
    settings.red = std::uint8_t(color & 0xFF);
    settings.green = std::uint8_t((color >> 8) & 0xFF);
    settings.blue = std::uint8_t((color >> 16) & 0xFF);
    return settings;
}

} // namespace

PR_UserColorSettings::PR_UserColorSettings() = default;
PR_UserColorSettings::~PR_UserColorSettings() = default;

std::unique_ptr<AS_UserColorSettingsIntrf> PR_UserColorSettings::Create()
{
    return std::make_unique<PR_UserColorSettings>();
}

// Answers null for a null set, and also when the set has no timeline settings or they are of
// another class, so callers must check the result.
PR_UserColorSettings* PR_UserColorSettings::Of(const CAnimationSetObj* set)
{
    return set ? dynamic_cast<PR_UserColorSettings*>(set->GetTimelineSettings()) : nullptr;
}

PR_UserColorSettings::ColumnSettings
PR_UserColorSettings::GetSettingForLevelObj(const AS_DopeSheetLevelObj& level) const
{
    if (const auto key = KeyOf(level)) {
        const auto it = m_columns.find(*key);
        if (it != m_columns.end())
            return it->second;
    }
    // Worked out at each call, so a level without an entry follows later changes to its kind's
    // colour.
    ColumnSettings settings = Unpacked(PR_Preferences::GetInstance()->GetLevelTypeColor(level.GetLevelType()));
    // This fallback is a fixed 100, whereas GetColumnWidth answers ProductColumnWidth for the same
    // level.
    settings.width = 100;
    return settings;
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
    // Counts only a background of the level's own; GetBackgroundColorForLevelObj still answers
    // with the default when this is false.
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
    // Without a key there is nowhere to keep the width, so the call changes nothing, not even
    // m_modified.
    const auto key = KeyOf(level);
    if (!key)
        return;
    if (markModified)
        m_modified = true;
    // An existing entry changes only its width and keeps its colour.
    const auto it = m_columns.find(*key);
    if (it != m_columns.end()) {
        it->second.width = std::uint32_t(width);
        return;
    }
    // The new entry keeps the kind's colour of today, whatever the preferences say later.
    ColumnSettings settings = GetSettingForLevelObj(level);
    // Replaces the fallback 100 that came with the colour: a width of 140 on a level without an
    // entry stores the kind's colour with 140.
    settings.width = std::uint32_t(width);
    m_columns[*key] = settings;
}

void PR_UserColorSettings::ResetColumnWidth()
{
    const std::uint32_t width = std::uint32_t(ProductColumnWidth());
    // Entries stay in the map with their colours; levels without one need no change, as
    // GetColumnWidth already answers the product width for them.
    for (auto& entry : m_columns)
        entry.second.width = width;
}
