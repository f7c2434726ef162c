/*
 * Checks the shared data of a bone: its stored layout now and in older versions, its duplicate and
 * its deletion of frames. BoneHead spells the leading fields, ReadBone loads such bytes as a given
 * version, and the store tests add what each version puts after them. Curves and the region path
 * are written by their own store code, so only their position is pinned here and not their inner
 * layout.
 */
#include "Service/Scene/AS_CommonBoneLevel.h"

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/tests/SceneBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void appendDouble(Bytes& b, double v)
{
    // Copies the bit pattern so that expected doubles match byte for byte; converting the value to
    // an integer would lose the fraction.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    appendLE(b, bits, 8);
}

Bytes PathBytes(const GR_BezierPath2d& path)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << path;
    return BytesOf(mem);
}

// The common-level part, the resting values and four constant curves.
Bytes BoneHead(const std::u16string& name, int id, int duration)
{
    // These are also the values of a newly built bone: the golden test compares them with one
    // whose pose and curves were never set.
    Bytes b;
    appendString(b, name);
    appendLE(b, 0xFFFFFFFF, 4);
    appendLE(b, std::uint32_t(id), 4);
    appendLE(b, std::uint32_t(duration), 4);
    appendDouble(b, 400.0);
    appendDouble(b, 0.0);
    appendDouble(b, 0.0);
    appendDouble(b, 0.0);
    SceneBytes::Append(b, SceneBytes::Typed(CSpline(1.0f)));
    for (int i = 0; i < 3; ++i)
        SceneBytes::Append(b, SceneBytes::Typed(CSpline(0.0f)));
    return b;
}

std::unique_ptr<AS_CommonBoneLevel> ReadBone(const Bytes& bytes, int version)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore in(&mem, false);
    // Load picks its fields by this version, so it has to be set first.
    in.SetFileVersion(version);
    auto bone = std::make_unique<AS_CommonBoneLevel>();
    bone->Load(in);
    return bone;
}

double Tip0(const AS_CommonBoneLevel& b)
{
    return b.GetAttributes().influence.tip0;
}

} // namespace

TEST(AS_CommonBoneLevel, golden_bytes_at_the_current_version_with_the_length_first)
{
    AS_CommonBoneLevel bone(UT_String("Arm"), 2005, 12);
    AS_CommonBoneLevel::InfluenceRegionData& r = bone.GetAttributes().influence;
    // A different value in each field, so that two fields stored in the wrong order change the
    // bytes.
    r.influenceType = 3;
    r.height00 = 1;
    r.height01 = 2;
    r.height02 = 3;
    r.height10 = 4;
    r.height11 = 5;
    r.height12 = 6;
    r.tip0 = 7;
    r.tip1 = 8;
    Bytes golden = BoneHead(u"Arm", 2005, 12);
    appendLE(golden, 3, 4);
    for (double v : {1, 2, 3, 4, 5, 6, 7, 8})
        appendDouble(golden, v);
    SceneBytes::Append(golden, PathBytes(r.regionPath));

    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    bone.Store(out);
    ASSERT_EQ(BytesOf(mem), golden);

    const auto readp = ReadBone(golden, 76);
    const AS_CommonBoneLevel& read = *readp;
    EXPECT_EQ(read.GetLevelName(), UT_String("Arm"));
    EXPECT_EQ(read.GetDuration(), 12);
    EXPECT_EQ(read.GetAttributes().influence.height12, 6);
    EXPECT_EQ(read.GetAttributes().influence.tip1, 8);
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    read.Store(out2);
    EXPECT_EQ(BytesOf(again), golden) << "written again unchanged";

    // Cuts the record short and loads what is left; no shortened record may be accepted.
    EXPECT_TRUE(TruncationsAccepted(golden, [](CPersistentStore& s) {
                    AS_CommonBoneLevel b;
                    b.Load(s);
                }).empty());
}

TEST(AS_CommonBoneLevel, older_stores_read_two_radii_or_none)
{
    const AS_CommonBoneLevel::InfluenceRegionData defaults;
    Bytes v68 = BoneHead(u"Arm", 2005, 12);
    // Version 68 holds the type and two radii: 50 becomes the six heights, 80 both tips.
    appendLE(v68, 2, 4);
    appendDouble(v68, 50);
    appendDouble(v68, 80);
    SceneBytes::Append(v68, PathBytes(defaults.regionPath));
    const auto at68p = ReadBone(v68, 68);
    const AS_CommonBoneLevel& at68 = *at68p;
    const AS_CommonBoneLevel::InfluenceRegionData& r = at68.GetAttributes().influence;
    EXPECT_EQ(r.influenceType, 2);
    for (double h : {r.height00, r.height01, r.height02, r.height10, r.height11, r.height12})
        EXPECT_EQ(h, 50);
    EXPECT_EQ(r.tip0, 80);
    EXPECT_EQ(r.tip1, 80);

    // Version 66 ends after the curves, so the whole influence part keeps its built-in values.
    const auto at66p = ReadBone(BoneHead(u"Arm", 2005, 12), 66);
    const AS_CommonBoneLevel& at66 = *at66p;
    EXPECT_EQ(at66.GetAttributes().influence.influenceType, 1);
    EXPECT_EQ(Tip0(at66), 208.33);
    EXPECT_EQ(at66.GetAttributes().influence.height11, 208.33);
    const GR_BezierPath2d& path = at66.GetAttributes().influence.regionPath;
    // One start point and three points for each of four curved sides make 13; knots sit at 0, 3,
    // 6, 9 and 12, and the points between steer the curves.
    ASSERT_EQ(path.GetPointCount(), 13u);
    EXPECT_EQ(path.GetKnotCount(), 5u) << "the four corners, closed back to the first";
    EXPECT_EQ(path.GetPoint(0), GR_Point2d(-500, -500));
    EXPECT_EQ(path.GetPoint(1), GR_Point2d(-200, -700));
    EXPECT_EQ(path.GetPoint(6), GR_Point2d(500, 500));
    EXPECT_EQ(path.GetPoint(12), GR_Point2d(-500, -500));
}

TEST(AS_CommonBoneLevel, a_duplicate_copies_pose_region_and_curves)
{
    AS_CommonBoneLevel source(UT_String("Arm"), 2005, 10);
    source.GetAttributes().resting.length = 120;
    source.GetAttributes().influence.tip0 = 9;
    source.GetRotationAngle()->AddPoint(true, false, 3, 45, false);
    AS_CommonBoneLevel copy(UT_String("Arm 2"), 2006, &source);
    // The constructor is given no duration; the 10 comes from the source.
    EXPECT_EQ(copy.GetDuration(), 10);
    EXPECT_EQ(copy.GetAttributes().resting.length, 120);
    EXPECT_EQ(Tip0(copy), 9);
    // The curves must be separate objects, or an edit of the copy would change the source too.
    ASSERT_NE(copy.GetRotationAngle(), source.GetRotationAngle());
    EXPECT_EQ(copy.GetRotationAngle()->ValueAt(3), 45);
}

TEST(AS_CommonBoneLevel, deleting_frames_removes_time_or_clears_keys)
{
    AS_CommonBoneLevel bone(UT_String("Arm"), 2005, 10);
    bone.GetRotationAngle()->AddPoint(true, false, 0, 0, false);
    bone.GetRotationAngle()->AddPoint(true, false, 9, 90, false);
    bone.GetLength()->AddPoint(true, false, 9, 2, false);
    DD_DropMode removes;
    removes.SetDeleteKind(0);
    EXPECT_EQ(bone.DeleteFrames(12, 3, removes), 10) << "past the animation";
    // Frames 2 to 4 go, 10 becomes 7, and the keys at 9 move to 6.
    EXPECT_EQ(bone.DeleteFrames(2, 3, removes), 7);
    EXPECT_EQ(bone.getNextKey(1), 6);
    EXPECT_EQ(bone.getRelativeLastFrameWithKeyFrame(), 6);

    DD_DropMode blanks;
    blanks.SetAllPegFunctions(false);
    blanks.SetAllBoneFunctions(false);
    blanks.SetFunction(DD_DropMode::eBoneRotation, true);
    bone.ResequenceFunctions(7);
    // Only the rotation is selected. Frames 5 and 6 are cleared, which takes its key at 6 and
    // leaves the one at 0; the length curve keeps its key at 6.
    EXPECT_EQ(bone.DeleteFrames(5, 2, blanks), 7) << "untouched curves keep the length";
    EXPECT_EQ(bone.GetRotationAngle()->GetPointList().size(), 1u);
    EXPECT_EQ(bone.GetLength()->GetPointList().size(), 1u);
}
