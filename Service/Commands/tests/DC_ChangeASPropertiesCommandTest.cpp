/*
 * Runs a change of frame rate and camera size through the project's undo manager, from 12 and 1280
 * by 720 to 24 and 640 by 480, and checks that a single undo brings all three earlier values back.
 */
#include "Service/Commands/DC_ChangeASPropertiesCommand.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <gtest/gtest.h>

TEST(DC_ChangeASPropertiesCommand, sets_rate_and_camera_and_undo_gives_them_back)
{
    CAnimationSetObj project;
    project.AddDopeSheet(UT_String("Scene-1"));
    project.SettingsChanged(12, 1280, 720);
    DC_ChangeASPropertiesCommand change(&project, 24, 640, 480);
    ASSERT_TRUE(project.GetUndoRedoManager()->ExecuteBorrowed(change, UT_String("Change Animation Properties")));
    EXPECT_EQ(project.GetFrameRate(), 24);
    EXPECT_EQ(project.GetCameraWidth(), 640);
    EXPECT_EQ(project.GetCameraHeight(), 480);
    ASSERT_TRUE(project.GetUndoRedoManager()->Undo());
    EXPECT_EQ(project.GetFrameRate(), 12);
    EXPECT_EQ(project.GetCameraWidth(), 1280);
    EXPECT_EQ(project.GetCameraHeight(), 720);
}
