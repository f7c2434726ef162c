#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Drawing/CPenStyle.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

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

TEST(CAnimationSetObj, a_short_body_or_a_scene_count_beyond_the_stream_is_refused_and_changes_nothing)
{
    CAnimationSetObj stored;
    stored.Set_AnimationSet_Name(UT_String("Walk"));
    stored.AddDopeSheet(UT_String("Scene-1"));
    stored.AddDopeSheet(UT_String("Scene-2"));
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    stored.Store(out);

    CAnimationSetObj target;
    target.Set_AnimationSet_Name(UT_String("Kept"));
    target.AddDopeSheet(UT_String("Only"));
    const auto read = [&](CPersistentStore& store) { target.Load(store); };
    EXPECT_EQ(TruncationsAccepted(BytesOf(mem), read), std::vector<std::size_t>{});

    Bytes lying;
    appendString(lying, u"Walk");
    appendLE(lying, 0x7FFFFFFF, 4);
    DB_MemFile bad;
    Append(bad, lying);
    CPersistentStore in(&bad, false);
    EXPECT_EQ(MessageOf([&] { read(in); }), "Error Reading - Truncated file.\n[E1017]");
    EXPECT_EQ(target.Get_AnimationSet_Name(), UT_String("Kept"));
    ASSERT_EQ(target.GetDopeSheetCount(), 1u);
    EXPECT_EQ(target.GetCurrentDopeSheet()->GetName(), UT_String("Only"));
}

TEST(CDopeSheetObj, a_scene_folder_is_the_project_folder_and_the_scene_id_in_three_digits_or_more)
{
    CAnimationSetObj set;
    CDopeSheetObj* first = set.AddDopeSheet(UT_String("Scene-1"));
    EXPECT_FALSE(first->GetRootDir().IsValid()) << "no folder before the project has one";
    set.SetRootDirectory(PL_FileSpec(UT_String("/p/Walk.qvpd")));
    EXPECT_EQ(first->GetRootDir().GetFilePath(), UT_String("/p/Walk.qvpd/Scene-001"));
    EXPECT_EQ(set.AddDopeSheet(UT_String("Scene-2"))->GetRootDir().GetFilePath(), UT_String("/p/Walk.qvpd/Scene-002"));
    CDopeSheetObj large(1234);
    large.SetRootDir(PL_FileSpec(UT_String("/p/Walk.qvpd")));
    EXPECT_EQ(large.GetRootDir().GetFilePath(), UT_String("/p/Walk.qvpd/Scene-1234"));

    // Scenes read into a set that has its folder get it too.
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    set.Store(out);
    CAnimationSetObj back;
    back.SetRootDirectory(PL_FileSpec(UT_String("/q/Run.qvpd")));
    CPersistentStore in(&mem, false);
    back.Load(in);
    ASSERT_EQ(back.GetDopeSheetCount(), 2u);
    ASSERT_NE(back.GetDopeSheet(2), nullptr);
    EXPECT_EQ(back.GetDopeSheet(2)->GetRootDir().GetFilePath(), UT_String("/q/Run.qvpd/Scene-002"));
}
