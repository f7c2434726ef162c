/*
 * Checks a skeleton level's starting attributes, its refusal to be copied, and the exact bytes its
 * attributes take in a store. The second test stores a changed skeleton, then loads the bytes back
 * whole and as an older file version. The colour source is shared by the class, so a test that
 * installs one has to put the former one back.
 */
#include "Service/Scene/AS_SkeletonLevelObj.h"

#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/CPersistentStore.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

Bytes StoredSkeleton(const AS_SkeletonLevelObj& s)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    s.Store(out);
    return BytesOf(mem);
}

std::uint32_t TealColour()
{
    // Red is the low byte, so this gives red 0x40, green 0x60 and blue 0x80; the high byte is 0,
    // yet alpha comes out as 255.
    return 0x00806040;
}

} // namespace

TEST(AS_SkeletonLevelObj, defaults_and_neither_clones_nor_duplicates)
{
    auto* before = AS_SkeletonLevelObj::InstallColorSource(&TealColour);
    std::unique_ptr<AS_SkeletonLevelObj> s(AS_SkeletonLevelObj::BuildSkeletonLevel(UT_String("Skeleton"), 2040));
    // The colour is taken while the skeleton is built, so the source can go back before the
    // attributes are read.
    AS_SkeletonLevelObj::InstallColorSource(before);
    AS_SkeletonLevelObj::Attributes a;
    s->GetRestingData(a);
    EXPECT_EQ(a.red, 0x40);
    EXPECT_EQ(a.green, 0x60);
    EXPECT_EQ(a.blue, 0x80);
    EXPECT_EQ(a.alpha, 255);
    EXPECT_EQ(a.vectorQuality, 7);
    EXPECT_FALSE(a.deformationDisabled);
    EXPECT_FALSE(a.skeletonHidden);
    EXPECT_TRUE(a.pegCurveHidden);
    EXPECT_TRUE(a.rootHidden);
    EXPECT_TRUE(a.influenceShown);
    EXPECT_EQ(s->GetLevelType(), eSkeletonLevel);
    EXPECT_EQ(s->GetKeyframeDuration(), 0);
    EXPECT_FALSE(s->IsClonable());
    EXPECT_FALSE(s->IsDuplicatable());
    EXPECT_EQ(s->Clone(2041, true), nullptr);
    EXPECT_EQ(AS_SkeletonLevelObj::GetGroupListTypes(), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(AS_SkeletonLevelObj::GetGroupList().front(), UT_String("Bone Group"));
}

TEST(AS_SkeletonLevelObj, golden_bytes_after_the_peg_form_with_alpha_read_as_255)
{
    std::unique_ptr<AS_SkeletonLevelObj> s(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Skeleton"), 2040, 5));
    AS_SkeletonLevelObj::Attributes& a = s->GetAttributes();
    a.red = 1;
    a.green = 2;
    a.blue = 3;
    a.alpha = 0;
    a.vectorQuality = 4;
    a.skeletonHidden = true;
    a.rootHidden = false;
    const Bytes stored = StoredSkeleton(*s);
    // Red 1, blue 3, green 2, alpha 0, the quality 4 as four bytes with the low one first, then
    // five flags ending in root and influence.
    const Bytes tail{1, 3, 2, 0, 4, 0, 0, 0, 0, 1, 1, 0, 1};
    ASSERT_TRUE(std::equal(tail.begin(), tail.end(), stored.end() - long(tail.size())));

    DB_MemFile mem;
    Append(mem, stored);
    CPersistentStore in(&mem, false);
    AS_SkeletonLevelObj read;
    read.Load(in);
    EXPECT_EQ(read.GetAttributes().alpha, 255) << "a stored alpha reads as 255";
    EXPECT_EQ(read.GetAttributes().blue, 3);
    EXPECT_FALSE(read.GetAttributes().rootHidden);
    EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& st) {
                    AS_SkeletonLevelObj k;
                    k.Load(st);
                }).empty());

    // Dropping two bytes removes both newer flags. The stored root flag was false, so the true
    // below has to be the default.
    Bytes v65(stored.begin(), stored.end() - 2);
    DB_MemFile old;
    Append(old, v65);
    CPersistentStore oldIn(&old, false);
    oldIn.SetFileVersion(65);
    AS_SkeletonLevelObj older;
    older.Load(oldIn);
    EXPECT_TRUE(older.GetAttributes().rootHidden) << "read from 66 on";
    EXPECT_TRUE(older.GetAttributes().influenceShown) << "read from 68 on";
}
