/*
 * Pins down which playback range the settings report, how the switches start and who hears a
 * change. The range getters answer from the scene or from stored values depending on the
 * free-range switch, so the order of the setter calls matters. Storing a value and announcing it
 * are separate steps: observers hear only an explicit UpdateAllObserver call.
 */
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SPO_SettingsMgr, the_playback_range_is_the_scenes_until_the_free_range_is_on)
{
    // Three cells occupy frames 0 to 2, so the end frame is the last index, not the count.
    auto project = SceneTests::BuildProject("scene Main\nvector Walk: A A B\n");
    SPO_SettingsMgr settings(project.get());
    // Set while off: invisible.
    settings.SetPlaybackStartFrame(2);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), 0);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), 2);
    // Turning it on stores the scene's range over what was set.
    settings.SetPlaybackFreeRange(true);
    // The start of 2 set earlier is gone, overwritten by the scene's 0.
    EXPECT_EQ(settings.GetPlaybackStartFrame(), 0);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), 2);
    settings.SetPlaybackStartFrame(1);
    // An end of 9 lies past the scene's last frame, 2, and still comes back unclamped.
    settings.SetPlaybackEndFrame(9);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), 1);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), 9);
    // Off again: the live range follows a scene that grows.
    settings.SetPlaybackFreeRange(false);
    SceneTests::AddToProject(*project, "vector Long: A A A A A A\n");
    // Marks the frame range stale before it is read again; the six new cells then end at frame 5.
    project->GetCurrentDopeSheet()->GetSPCompositionOrder()->InvalidateFrameRange();
    EXPECT_EQ(settings.GetPlaybackStartFrame(), 0);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), 5);
    // With no project there is no scene to ask, and the end frame falls back to 0.
    SPO_SettingsMgr without(nullptr);
    EXPECT_EQ(without.GetPlaybackEndFrame(), 0);
}

TEST(SPO_SettingsMgr, the_switches_start_as_the_views_expect)
{
    SPO_SettingsMgr settings(nullptr);
    EXPECT_FALSE(settings.DisplayAllPegs());
    EXPECT_FALSE(settings.DisplayPegGhosts());
    EXPECT_TRUE(settings.DisplayPegTicks());
    EXPECT_FALSE(settings.ShowElementArms());
    EXPECT_FALSE(settings.DisplayPivotPath());
    EXPECT_FALSE(settings.DisableAllEffects());
    EXPECT_FALSE(settings.IsPegOnlyMode());
    EXPECT_FALSE(settings.IsPlaybackFreeRange());
}

namespace {

class SettingsListener : public SPO_SettingsObserverInterface
{
public:
    void OnUpdateSPSettings(const SPO_SettingsUpdateData& data) override { kinds.push_back(data.kind); }
    std::vector<int> kinds;
};

} // namespace

TEST(SPO_SettingsMgr, every_observer_but_the_origin_hears_an_update_and_the_setters_tell_nobody)
{
    SPO_SettingsMgr settings(nullptr);
    SettingsListener first, second;
    settings.AddObserver(&first);
    settings.AddObserver(&second);
    settings.SetDisplayAllPegs(true);
    settings.SetPegOnlyMode(true);
    settings.SetPlaybackStartFrame(3);
    settings.SetPlaybackFreeRange(true);
    EXPECT_TRUE(first.kinds.empty());
    EXPECT_TRUE(second.kinds.empty());
    SPO_SettingsUpdateData data;
    data.kind = SPO_SettingsUpdateData::ePlaybackStartFrameChanged;
    // The first listener is passed as the origin and is skipped, so only the second records the 6.
    settings.UpdateAllObserver(&first, data);
    EXPECT_TRUE(first.kinds.empty());
    EXPECT_EQ(second.kinds, (std::vector<int>{6}));
    // A null origin excludes nobody, and a default-constructed update carries kind 0.
    settings.UpdateAllObserver(nullptr, SPO_SettingsUpdateData{});
    EXPECT_EQ(first.kinds, (std::vector<int>{0}));
    EXPECT_EQ(second.kinds, (std::vector<int>{6, 0}));
    settings.RemoveObserver(&second);
    settings.UpdateAllObserver(nullptr, data);
    EXPECT_EQ(second.kinds.size(), 2u);
}
