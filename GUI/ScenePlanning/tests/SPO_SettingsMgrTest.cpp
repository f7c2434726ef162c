#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SPO_SettingsMgr, the_playback_range_is_the_scenes_until_the_free_range_is_on)
{
    CAnimationSetObj project;
    project.AddDopeSheet(UT_String("Scene-1"));
    SPO_SettingsMgr settings(&project);
    settings.SetPlaybackStartFrame(4);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), -1); // an empty scene
    settings.SetPlaybackFreeRange(true);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), -1); // turning it on takes the scene's range
    settings.SetPlaybackStartFrame(4);
    settings.SetPlaybackEndFrame(9);
    EXPECT_EQ(settings.GetPlaybackStartFrame(), 4);
    EXPECT_EQ(settings.GetPlaybackEndFrame(), 9);
    SPO_SettingsMgr without(nullptr);
    EXPECT_EQ(without.GetPlaybackEndFrame(), 0);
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
    settings.SetDisplayOn(true);
    settings.SetPlaybackStartFrame(3);
    EXPECT_TRUE(first.kinds.empty());
    SPO_SettingsUpdateData data;
    data.kind = SPO_SettingsUpdateData::ePlaybackStartFrameChanged;
    settings.UpdateAllObserver(&first, data);
    EXPECT_TRUE(first.kinds.empty());
    EXPECT_EQ(second.kinds, (std::vector<int>{6}));
    settings.UpdateAllObserver(nullptr, SPO_SettingsUpdateData{});
    EXPECT_EQ(first.kinds, (std::vector<int>{0}));
    EXPECT_EQ(second.kinds, (std::vector<int>{6, 0}));
    settings.RemoveObserver(&second);
    settings.UpdateAllObserver(nullptr, data);
    EXPECT_EQ(second.kinds.size(), 2u);
}
