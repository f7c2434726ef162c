#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Drawing/CPenStyle.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CAnimationSetObj, is_registered_under_id_1_and_its_scenes_under_id_2)
{
    CAnimationSetObj set;
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    out.StoreObject(&set);
    CDopeSheetObj scene(5);
    out.StoreObject(&scene);
    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> first(in.LoadDynamic());
    std::unique_ptr<CPersistentObjBase> second(in.LoadDynamic());
    EXPECT_NE(dynamic_cast<CAnimationSetObj*>(first.get()), nullptr);
    ASSERT_NE(dynamic_cast<CDopeSheetObj*>(second.get()), nullptr);
    EXPECT_EQ(static_cast<CDopeSheetObj*>(second.get())->GetId(), 5);
    EXPECT_EQ(mem.GetBuffer()[0], 1);
}

TEST(CAnimationSetObj, round_trips_its_name_and_scenes_and_keeps_the_file_version)
{
    CAnimationSetObj set;
    set.Set_AnimationSet_Name(UT_String("Walk"));
    set.AddDopeSheet(UT_String("Scene-1"));
    set.AddDopeSheet(UT_String("Scene-2"));
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    set.Store(out);
    EXPECT_FALSE(out.legacySource);

    CAnimationSetObj back;
    back.SetFileExtension(UT_String("skp"));
    CPersistentStore in(&mem, false);
    in.SetFileVersion(75);
    back.Load(in);
    EXPECT_TRUE(in.comicSource);
    EXPECT_EQ(back.Get_AnimationSet_Name(), UT_String("Walk"));
    ASSERT_EQ(back.GetDopeSheetCount(), 2u);
    EXPECT_EQ(back.GetCurrentDopeSheet()->GetName(), UT_String("Scene-1"));
    EXPECT_EQ(back.GetFileVersion(), 75);

    DB_MemFile again;
    CPersistentStore legacy(&again, false);
    back.Store(legacy);
    EXPECT_TRUE(legacy.legacySource);
    EXPECT_EQ(back.GetFileVersion(), 76);
}

TEST(CAnimationSetObj, the_current_scene_of_the_current_set_is_the_containers_scene_id)
{
    EXPECT_EQ(DB_FileIO::CurrentSceneId(), -1);
    CAnimationSetObj set;
    set.AddDopeSheet(UT_String("Scene-1"));
    CDopeSheetObj* second = set.AddDopeSheet(UT_String("Scene-2"));
    set.SetCurrentDopeSheet(second);
    CAnimationSetObj::s_pAS = &set;
    EXPECT_EQ(DB_FileIO::CurrentSceneId(), 2);
    CAnimationSetObj::s_pAS = nullptr;
    EXPECT_NE(set.GetUndoRedoManager(), nullptr);
}

TEST(CAnimationSetObj, keeps_the_projects_pen_styles_and_fills_them_with_the_defaults)
{
    CAnimationSetObj set;
    EXPECT_EQ(set.GetPenStyles().Size(), 0u);
    set.CreateDefaultPenStyles();
    EXPECT_EQ(set.GetPenStyles().Size(), 5u);
    EXPECT_EQ(set.GetDefaultPenStyleListCount(), 1);
}
