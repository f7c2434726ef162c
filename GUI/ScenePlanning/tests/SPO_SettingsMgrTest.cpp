#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <gtest/gtest.h>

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
