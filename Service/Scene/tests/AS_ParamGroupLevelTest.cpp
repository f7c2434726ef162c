/*
 * Checks how a parameter group level is stored, renamed and given dropped properties. The levels
 * are written to an in-memory file, with or without their shared part, and the bytes are read into
 * a second level whose type and name are compared. The name lives in the shared data and the group
 * type in the level itself, which is why the two behave differently in each test.
 */
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/tests/SceneTestLevel.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both forms are produced here so that the tests differ only in the flag they pass.
Bytes StoredGroup(const AS_ParamGroupLevel& group, bool withCommon)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    if (withCommon)
        group.Store(out);
    else
        group.StoreWithoutCommon(out);
    return BytesOf(mem);
}

} // namespace

TEST(AS_ParamGroupLevel, the_group_type_follows_the_shared_part_from_version_65)
{
    std::unique_ptr<AS_ParamGroupLevel> group(
        AS_ParamGroupLevel::BuildLevel(UT_String("Bones"), 2010, AS_ParamGroupLevel::eBoneGroup));
    const Bytes stored = StoredGroup(*group, true);
    // The type is the last four bytes of the full form, and 1 is the value of eBoneGroup. The
    // assertion stops the test if this fails, because the version 64 bytes below are made by
    // cutting off those same four bytes.
    Bytes tail;
    appendLE(tail, 1, 4);
    ASSERT_TRUE(std::equal(tail.begin(), tail.end(), stored.end() - 4));

    DB_MemFile mem;
    Append(mem, stored);
    CPersistentStore in(&mem, false);
    AS_ParamGroupLevel read;
    read.Load(in);
    EXPECT_EQ(read.GetGroupType(), AS_ParamGroupLevel::eBoneGroup);
    EXPECT_EQ(read.GetLevelName(), UT_String("Bones"));
    EXPECT_EQ(StoredGroup(read, true), stored) << "written again unchanged";
    EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) {
                    AS_ParamGroupLevel g;
                    g.Load(s);
                }).empty());

    const Bytes old(stored.begin(), stored.end() - 4);
    DB_MemFile oldMem;
    Append(oldMem, old);
    CPersistentStore oldIn(&oldMem, false);
    // Without the older version the load would expect the four bytes that were cut off. With it,
    // the type comes from a default and not from the bone group that was written.
    oldIn.SetFileVersion(64);
    AS_ParamGroupLevel v64;
    v64.Load(oldIn);
    EXPECT_EQ(v64.GetGroupType(), AS_ParamGroupLevel::eEffectGroup) << "version 64 gives type 2";
}

TEST(AS_ParamGroupLevel, the_form_without_common_keeps_the_previous_type)
{
    std::unique_ptr<AS_ParamGroupLevel> group(
        AS_ParamGroupLevel::BuildLevel(UT_String("Skin"), 2011, AS_ParamGroupLevel::eSkinGroup));
    DB_MemFile mem;
    Append(mem, StoredGroup(*group, false));
    CPersistentStore in(&mem, false);
    // The level starts with a type other than the one written, so a load that changed it would be
    // noticed.
    AS_ParamGroupLevel read(nullptr, 2011, AS_ParamGroupLevel::eEffectGroup);
    read.LoadWithoutCommon(in);
    EXPECT_EQ(read.GetGroupType(), AS_ParamGroupLevel::eEffectGroup);
    // All bytes were consumed, so the kept type is not explained by data left unread in the
    // stream.
    EXPECT_TRUE(mem.IsEOF());
}

TEST(AS_ParamGroupLevel, renaming_goes_through_the_shared_data_and_groups_have_no_frames)
{
    std::unique_ptr<AS_ParamGroupLevel> group(
        AS_ParamGroupLevel::BuildLevel(UT_String("Group"), 2012, AS_ParamGroupLevel::eByKind));
    // The level's own setter leaves the name as it was. The change has to go through the shared
    // data, and the decorated name then follows it.
    group->SetLevelName(UT_String("Other"));
    EXPECT_EQ(group->GetLevelName(), UT_String("Group"));
    group->GetCommon()->SetLevelName(UT_String("Other"));
    EXPECT_EQ(group->GetDecoratedLevelName(), UT_String("Other"));
    EXPECT_EQ(group->Range(), 0);
    EXPECT_EQ(group->LastFrame(), 0);
    EXPECT_EQ(group->Clone(2013, true), nullptr);
    EXPECT_FALSE(group->IsClonable());
    EXPECT_EQ(group->GetLevelType(), eParameterGroupLevel);

    // The caller owns the record. It starts with a head that DropProperties does not expect, hence
    // PastHead below.
    std::unique_ptr<DD_DragDataStore> record(group->CreateLevelProperties());
    // Type and name both differ from the source, so the two checks show that the type is taken
    // over and the name is not.
    AS_ParamGroupLevel target(new AS_CommonParamGroupLevel(UT_String("T"), 5), 5, AS_ParamGroupLevel::eBoneGroup);
    target.DropProperties(PastHead(*record), true);
    EXPECT_EQ(target.GetGroupType(), AS_ParamGroupLevel::eByKind);
    EXPECT_EQ(target.GetLevelName(), UT_String("T")) << "dropping the properties renames nothing";
}
