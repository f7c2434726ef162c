/*
 * Checks what a DT_ToolsSettings object takes from the preferences when it is constructed and
 * which of its setters write back to them. Each test first creates a ToolEnvironment, which
 * outlives the settings objects. To prove that a value was really stored, the order is to write,
 * call RestartPreferences and then construct a new settings object.
 */
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

namespace {
// Reads a stored value past the settings class. The fallback -99 equals no expected value, so a
// key that was never written shows up as a mismatch.
int Stored(const char* key)
{
    return PR_Preferences::GetInstance()->LoadUserPref(UT_String("DrawingTools"), UT_String(key), -99);
}
} // namespace

TEST(DT_ToolsSettings, without_preferences_the_defaults_hold)
{
    ToolTests::ToolEnvironment environment;
    DT_ToolsSettings settings;
    EXPECT_FALSE(settings.m_snapToContour);
    EXPECT_FALSE(settings.m_mergeWithTopLayer);
    EXPECT_FALSE(settings.m_drawBehindLayer);
    EXPECT_FALSE(settings.m_transformPanelContent);
    EXPECT_FALSE(settings.m_showStrokes);
    EXPECT_EQ(settings.m_gapValue, DT_ToolsSettings::eGapLarge);
    EXPECT_EQ(settings.m_initialTool, 7);
    EXPECT_TRUE(settings.GetDrawOnTop());
    EXPECT_TRUE(settings.GetAutoAlignmentSnap());
    EXPECT_TRUE(settings.GetAutoSpacingSnapping());
    EXPECT_EQ(settings.GetSpacingForAutoSnap(), 0);
}

TEST(DT_ToolsSettings, six_values_persist_under_their_keys_and_the_others_do_not)
{
    ToolTests::ToolEnvironment environment;
    {
        DT_ToolsSettings settings;
        settings.SetMergeWithTopLayer(true);
        EXPECT_TRUE(settings.GetDrawOnTop()); // a different value
        settings.SetSnapToContour(true);
        settings.SetGapValue(DT_ToolsSettings::eGapSmall);
        settings.SetAutoAlignmentSnap(false);
        settings.SetAutoSpacingSnapping(false);
        settings.SetSpacingForAutoSnap(5);
        settings.SetShowStrokes(true);
        settings.SetDrawBehindLayer(true);
        settings.SetTransformPanelContent(true);
        settings.SetDrawOnTop(false);
    }
    struct Row
    {
        const char* key;
        int value;
    };
    // "DrawOnTop" holds the merge setting, so it stays 1 although SetDrawOnTop(false) ran last.
    // The odd spelling in the last key is part of the stored name and must match exactly.
    const Row rows[] = {{"DrawOnTop", 1},           {"SnapToContour", 1},
                        {"GapClosing", 1},          {"AutoSnapOnTransformation", 0},
                        {"AutoSpacingSnapping", 0}, {"SapcingForAutoSnapOnTransformation", 5}};
    for (Row const& row : rows)
        EXPECT_EQ(Stored(row.key), row.value) << row.key;

    ToolTests::ToolEnvironment::RestartPreferences();
    DT_ToolsSettings again;
    EXPECT_TRUE(again.m_mergeWithTopLayer);
    EXPECT_TRUE(again.m_snapToContour);
    EXPECT_EQ(again.m_gapValue, DT_ToolsSettings::eGapSmall);
    EXPECT_FALSE(again.GetAutoAlignmentSnap());
    EXPECT_FALSE(again.GetAutoSpacingSnapping());
    EXPECT_EQ(again.GetSpacingForAutoSnap(), 5);
    // This and the next two were set to true above and come back false, since their setters store
    // nothing.
    EXPECT_FALSE(again.m_showStrokes);
    EXPECT_FALSE(again.m_drawBehindLayer);
    EXPECT_FALSE(again.m_transformPanelContent);
    EXPECT_TRUE(again.GetDrawOnTop());
}

TEST(DT_ToolsSettings, a_gap_value_outside_the_range_is_used_as_read)
{
    ToolTests::ToolEnvironment environment;
    // Written straight to the preferences, as 7 is beyond the largest gap, 3. Loading neither
    // clamps it nor falls back to the default.
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("DrawingTools"), UT_String("GapClosing"), 7);
    ToolTests::ToolEnvironment::RestartPreferences();
    DT_ToolsSettings settings;
    EXPECT_EQ(int(settings.m_gapValue), 7);
}
