/*
 * Checks small scene services one at a time: name lookup, level notices, the cell cursor and the
 * camera size of a new project. Each test builds its own scene or project, so the tests share no
 * scene state. The one global they replace, the preference access, is put back within the same
 * test.
 */
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <gtest/gtest.h>

namespace {
// Returns a raw heap pointer; the tests pass it to AddLevel and do not delete it themselves.
AS_DopeSheetLevelObj* NamedLevel(DopeSheetLevelId id, const char* name)
{
    auto* level = new AS_DopeSheetLevelObj(id, eVectorDrawingLevel);
    level->SetLevelName(UT_String(name));
    return level;
}
} // namespace

TEST(CDopeSheetObj, a_level_name_is_found_whatever_its_letter_case)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(NamedLevel(3, "Walk"));
    EXPECT_TRUE(scene.CheckLevelName(UT_String("Walk")));
    EXPECT_TRUE(scene.CheckLevelName(UT_String("wALK")));
    // Only letter case is ignored: a trailing space makes a different name, and an empty name
    // matches no level here.
    EXPECT_FALSE(scene.CheckLevelName(UT_String("Walk ")));
    EXPECT_FALSE(scene.CheckLevelName(UT_String()));
}

TEST(AS_DopeSheetObservable, a_level_notice_names_its_scene_and_level_under_subject_1)
{
    // Keeps a copy of the latest notice only. It is declared before the project and so is
    // destroyed after it, which keeps the registered pointer valid for the project's whole life.
    struct Recorder : AS_DopeSheetObserverInterface
    {
        AS_DopeSheetUpdateData last;
        void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override { last = data; }
    } recorder;
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    AS_DopeSheetLevelObj* level = NamedLevel(1, "Walk");
    scene->AddLevel(level);
    project.GetDopeSheetNotifProxy()->AddObserver(&recorder);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelNameChanged, *scene, level);
    EXPECT_EQ(recorder.last.subject, AS_DopeSheetUpdateData::eLevelSubject);
    EXPECT_EQ(recorder.last.kind, AS_DopeSheetUpdateData::eLevelNameChanged);
    EXPECT_EQ(recorder.last.scene, scene);
    EXPECT_EQ(recorder.last.level, level);
}

TEST(AS_CellIterator, the_current_level_needs_a_scene_an_order_and_a_level_at_the_cursor)
{
    CDopeSheetObj scene(1);
    AS_DopeSheetLevelObj* level = NamedLevel(4, "Walk");
    scene.AddLevel(level);
    const AS_COVisIdx first(AS_COVisIdx::eGroup1, 0);
    AS_CellIterator cursor;
    cursor.SetCurrentPos(7, first);
    EXPECT_EQ(cursor.GetCurrentLevelPtr(), nullptr); // detached
    cursor.Initialize(&scene, nullptr);
    cursor.SetCurrentPos(7, first);
    EXPECT_EQ(cursor.GetCurrentLevelPtr(), nullptr); // no composition order
    cursor.Initialize(&scene, scene.GetSPCompositionOrder());
    // The earlier frame 7 is gone: Initialize puts the frame back to 0, and the cursor stands on
    // the only level without another SetCurrentPos.
    EXPECT_EQ(cursor.GetCurrentFrame(), 0);
    EXPECT_EQ(cursor.GetCurrentLevelPtr(), level);
    // With one level, 0 is the only valid index. Both neighbours, -1 and 1, give null, while the
    // frame is still taken over as 7.
    cursor.SetCurrentPos(7, AS_COVisIdx(AS_COVisIdx::eGroup1, -1));
    EXPECT_EQ(cursor.GetCurrentLevelPtr(), nullptr); // no level at the cursor
    cursor.SetCurrentPos(7, AS_COVisIdx(AS_COVisIdx::eGroup1, 1));
    EXPECT_EQ(cursor.GetCurrentLevelPtr(), nullptr);
    EXPECT_EQ(cursor.GetCurrentFrame(), 7);
}

TEST(CAnimationSetObj, a_new_project_takes_its_camera_size_from_the_preferences)
{
    struct Preferences : UT_PreferenceAccess
    {
        int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
        void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
        void DeleteUserPref(const UT_String&) override {}
        int GetAnimFrameRate() override { return 24; }
        int GetAnimCameraWidth() override { return 1000; }
        int GetAnimCameraHeight() override { return 563; }
    } preferences;
    // Install hands back the previous access, which is restored right after the constructor. The
    // values checked below must therefore have been read during construction, as the stub is no
    // longer installed by then.
    UT_PreferenceAccess* before = UT_PreferenceAccess::Install(&preferences);
    CAnimationSetObj project;
    UT_PreferenceAccess::Install(before);
    EXPECT_EQ(project.GetFrameRate(), 24);
    EXPECT_EQ(project.GetCameraWidth(), 1000);
    EXPECT_EQ(project.GetCameraHeight(), 563);
    // Explicit settings replace the sizes that came from the preferences.
    project.SettingsChanged(12, 640, 480);
    EXPECT_EQ(project.GetCameraWidth(), 640);
    EXPECT_EQ(project.GetCameraHeight(), 480);
}
