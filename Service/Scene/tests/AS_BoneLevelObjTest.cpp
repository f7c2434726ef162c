/*
 * Checks a bone level through its geometry, influence region, looping, stored bytes, cell edits
 * and undo drops. Most tests start from a bone built by NewBone, change it through setters or its
 * shared data, then read the result back through a different call. The shared data reached by
 * GetCommon holds the resting pose and the rotation curve, while the first keyframe and the loop
 * settings belong to the level itself. That split decides what a clone shares with its source and
 * which fields end up in the bone's own record.
 */
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes ownership of the raw pointer that BuildBone returns, so a test that stops at a failed
// ASSERT still frees the bone. The bone starts with a resting length of 400, which the
// expectations below rely on.
std::unique_ptr<AS_BoneLevelObj> NewBone(int duration = 10)
{
    return std::unique_ptr<AS_BoneLevelObj>(AS_BoneLevelObj::BuildBone(UT_String("Arm"), 2020, duration));
}

// The last two arguments are a direction and length, not an end point: Segment(5, 7, 0, 2) runs
// from (5, 7) to (5, 9).
GR_Deform::Bone Segment(double x, double y, double dx, double dy)
{
    GR_Deform::Bone b;
    b.origin = GR_Point2d(x, y);
    b.vector = GR_Vector2d(dx, dy);
    return b;
}

// Writes the complete level, inherited part included, so two bones can be compared byte for byte.
Bytes StoredBone(const AS_BoneLevelObj& bone)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    bone.Store(out);
    return BytesOf(mem);
}

} // namespace

TEST(AS_BoneLevelObj, bones_are_placed_on_their_parents)
{
    auto bone = NewBone();
    GR_Deform::Bone resting;
    GR_Deform::Bone deformed;
    // The parent is passed twice, as its resting and as its deformed segment. With a zero vector
    // it has no direction to follow, so the child falls back to the x axis at its full length of
    // 400.
    bone->getBonePosition(Segment(10, 20, 0, 0), Segment(10, 20, 0, 0), resting, deformed, 0);
    EXPECT_NEAR(resting.origin.x, 10, 1e-9) << "a zero parent vector: from the parent's start";
    EXPECT_NEAR(resting.vector.x, 400, 1e-9) << "along the x axis";
    EXPECT_NEAR(resting.vector.y, 0, 1e-9);

    // The parent points along +x, so a quarter turn clockwise takes (400, 0) to (0, -400). The
    // child hangs from the parent's tip: 0 + 100 = 100.
    bone->GetCommon()->GetAttributes().resting.rotation = 90;
    bone->getBonePosition(Segment(0, 0, 100, 0), Segment(0, 0, 100, 0), resting, deformed, 0);
    EXPECT_NEAR(resting.origin.x, 100, 1e-9) << "from the parent's tip";
    EXPECT_NEAR(resting.vector.x, 0, 1e-9);
    EXPECT_NEAR(resting.vector.y, -400, 1e-9) << "positive rotations turn clockwise";

    // A length of 0 is replaced by 1/256 = 0.00390625 in both the resting and the deformed result,
    // so the vector keeps a direction that a further child can be placed on.
    bone->GetCommon()->GetAttributes().resting.length = 0;
    bone->getBonePosition(Segment(0, 0, 1, 0), Segment(0, 0, 1, 0), resting, deformed, 0);
    EXPECT_NEAR(std::hypot(resting.vector.x, resting.vector.y), 1.0 / 256, 1e-12);
    EXPECT_NEAR(std::hypot(deformed.vector.x, deformed.vector.y), 1.0 / 256, 1e-12);
}

TEST(AS_BoneLevelObj, the_influence_region_is_read_whole_as_it_was_set)
{
    auto bone = NewBone();
    // The eight radii get the consecutive values 11 to 18, so two swapped fields would show up as
    // a wrong number.
    bone->SetRestingInfluenceType(2);
    bone->SetRestingInfluenceRadiusTip0(11);
    bone->SetRestingInfluenceRadiusHeight00(12);
    bone->SetRestingInfluenceRadiusHeight01(13);
    bone->SetRestingInfluenceRadiusHeight02(14);
    bone->SetRestingInfluenceRadiusTip1(15);
    bone->SetRestingInfluenceRadiusHeight10(16);
    bone->SetRestingInfluenceRadiusHeight11(17);
    bone->SetRestingInfluenceRadiusHeight12(18);
    GR_BezierPath2d path;
    path.Append(GR_Segment2d(GR_Point2d(1, 2), GR_Point2d(3, 4)));
    bone->SetRestingInfluenceRegionPath(path);

    AS_CommonBoneLevel::InfluenceRegionData region;
    bone->GetRestingInfluenceRegionData(region);
    EXPECT_EQ(region.influenceType, 2);
    // Listed in the order of the setter calls above, which the loop depends on: entry 4 is tip1
    // and must read 11 + 4 = 15.
    const double radii[] = {region.tip0,     region.height00, region.height01, region.height02,
                            region.tip1,     region.height10, region.height11, region.height12};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(radii[i], 11 + i) << "radius " << i;
    EXPECT_EQ(region.regionPath.GetPointCount(), path.GetPointCount());
    // Point 0 is the start of the appended segment and point 1 its end, (3, 4).
    EXPECT_EQ(region.regionPath.GetPoint(1).x, 3);

    // A default-constructed bone has no shared data to read from. The region is reused from above,
    // so whatever it held before, it must come back with the default values.
    AS_BoneLevelObj bare;
    AS_CommonBoneLevel::InfluenceRegionData defaults;
    bare.GetRestingInfluenceRegionData(region);
    EXPECT_EQ(region.influenceType, defaults.influenceType) << "without shared data: the defaults";
    EXPECT_EQ(region.tip0, defaults.tip0);
}

TEST(AS_BoneLevelObj, the_local_matrix_of_a_segment_with_itself_is_its_frame)
{
    // Here the bone has length 2, yet the input 3 moves the point by 3. The first coordinate is
    // therefore a distance along the bone, not a fraction of its length, and the second is a
    // distance to its left.
    const GR_Deform::Bone a = Segment(5, 7, 0, 2);
    VS_Matrix m;
    AS_BoneLevelObj::getLocalMatrix(a, a, m);
    double x = 0;
    double y = 0;
    m.TransformVector2D(3, 1, &x, &y);
    // start + 3 * (0, 1) + 1 * (-1, 0)
    EXPECT_NEAR(x, 4, 1e-5);
    EXPECT_NEAR(y, 10, 1e-5);

    // Going from A to B rescales the distance along the bone but not the one across it: |A| is 2
    // and |B| is 4, so 1 along A becomes 2 along B, while 1 across stays 1.
    const GR_Deform::Bone b = Segment(0, 0, 4, 0);
    AS_BoneLevelObj::getLocalMatrix(a, b, m);
    m.TransformVector2D(1, 1, &x, &y);
    // B's start + (1 / |A|) * B's vector + 1 * (unit across B)
    EXPECT_NEAR(x, 2, 1e-5);
    EXPECT_NEAR(y, 1, 1e-5);
}

TEST(AS_BoneLevelObj, loops_need_two_frames_and_copies_start_afresh)
{
    // A cycle spans the duration less one frame, because the last frame of one pass is the first
    // of the next. A duration of 1 gives a cycle of 0 frames, so the loop is ignored and
    // GetLoopFlag answers false although the flag was set.
    auto bone = NewBone(1);
    bone->SetLoopFlag(true);
    bone->SetLoopValue(3);
    AS_CommonBoneLevel::AttributeData pose;
    bone->GetComputedFunctionValues(7, pose);
    EXPECT_EQ(pose.length, 400) << "no division by a cycle of 0 frames";
    EXPECT_FALSE(bone->GetLoopFlag());

    // Five frames make a cycle of 4, over which the rotation climbs from 0 to 40. Three cycles
    // cover 3 * 4 + 1 = 13 frames.
    auto looped = NewBone(5);
    looped->GetCommon()->GetRotationAngle()->AddPoint(true, false, 0, 0, false);
    looped->GetCommon()->GetRotationAngle()->AddPoint(true, false, 4, 40, false);
    looped->SetFirstkeyframe(2);
    looped->SetLoopFlag(true);
    looped->SetLoopValue(3);
    EXPECT_EQ(looped->GetKeyframeRange(), 13);
    // The frame counts from the level's own start, so the first keyframe 2 is not subtracted: 9 =
    // 2 * 4 + 1. The two finished cycles add 40 apiece to the value 10 at frame 1, giving 90.
    looped->GetComputedFunctionValues(9, pose);
    EXPECT_NEAR(pose.rotation, 10 + 2 * 40, 1e-9) << "value(1) plus two cycles";

    std::unique_ptr<AS_ClonableLevel> clone(looped->Clone(2021, true));
    std::unique_ptr<AS_ClonableLevel> copy(looped->Duplicate(UT_String("Arm 2"), 2022, true));
    for (AS_ClonableLevel* level : {clone.get(), copy.get()}) {
        auto* b = dynamic_cast<AS_BoneLevelObj*>(level);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetFirstKeyframe(), 0);
        EXPECT_FALSE(b->GetLoopFlag());
    }
    // A clone shares the pose and curves of its source, so an edit through one shows in the other.
    // A duplicate has its own, but both start at frame 0 without a loop.
    EXPECT_EQ(clone->GetCommon(), looped->GetCommon());
    EXPECT_NE(copy->GetCommon(), looped->GetCommon());
}

TEST(AS_BoneLevelObj, golden_bytes_of_the_bone_record_and_its_loop_flag_kept_as_stored)
{
    // The one-frame duration makes GetLoopFlag answer false, so this bone tells the stored flag
    // apart from the effective one.
    auto bone = NewBone(1);
    bone->SetFirstkeyframe(4);
    bone->SetLoopFlag(true);
    bone->SetLoopType(Keyframe::eLoopFixedLength);
    bone->SetLoopValue(9);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    bone->PropertyStore(out);
    Bytes record;
    // The second argument is the value and the third its width in bytes. The record is 13 bytes:
    // first keyframe 4, loop flag, loop type (stored as 2) and loop value 9.
    appendLE(record, 4, 4);
    record.push_back(1);
    appendLE(record, 2, 4);
    appendLE(record, 9, 4);
    ASSERT_EQ(BytesOf(mem), record);

    const Bytes whole = StoredBone(*bone);
    // PropertyStore writes the bone's own record alone, while Store puts it after the inherited
    // part, so the record has to match the tail of the whole.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), whole.end() - long(record.size())));
    DB_MemFile in;
    Append(in, whole);
    CPersistentStore reader(&in, false);
    AS_BoneLevelObj read;
    read.Load(reader);
    // Reads the raw field, since GetLoopFlag would also take the duration into account. Writing
    // the effective value instead would lose the user's flag for a level that is later lengthened.
    EXPECT_EQ(read.GetRecord().loopFlag, true) << "kept as stored";
    EXPECT_EQ(read.GetFirstKeyframe(), 4);
    EXPECT_EQ(StoredBone(read), whole);
    EXPECT_TRUE(TruncationsAccepted(whole, [](CPersistentStore& s) {
                    // A new bone for each load, so nothing read from one shortened stream can
                    // carry over into the next.
                    AS_BoneLevelObj b;
                    b.Load(s);
                }).empty());
}

TEST(AS_BoneLevelObj, cells_inserted_and_deleted_over_the_animation)
{
    // The bone covers frames 10 to 19. Three cells inserted at 4 lie before it and push its start
    // to 13, cells at 40 lie past its end and leave it alone, and two cells at 15 fall inside and
    // stretch it to 12 frames, 13 to 24.
    auto bone = NewBone(10);
    bone->SetFirstkeyframe(10);
    bone->CreateCells(4, true, 3);
    EXPECT_EQ(bone->GetFirstKeyframe(), 13);
    bone->CreateCells(40, true, 3);
    EXPECT_EQ(bone->GetKeyframeDuration(), 10);
    bone->CreateCells(15, true, 2);
    EXPECT_EQ(bone->GetKeyframeDuration(), 12);

    DD_DropMode removes;
    removes.SetDeleteKind(0);
    // Removes frames 11 to 14. Frames 11 and 12 lie before the bone and pull its start from 13
    // back to 11, while 13 and 14 belong to it and shorten it from 12 to 10.
    bone->DeleteCells(11, 4, removes);
    EXPECT_EQ(bone->GetFirstKeyframe(), 11);
    EXPECT_EQ(bone->GetKeyframeDuration(), 10);
    DD_DropMode leaves;
    leaves.SetDeleteKind(2);
    // Frames 0 to 39 cover the whole bone, but delete kind 2 leaves its duration as it is.
    bone->DeleteCells(0, 40, leaves);
    EXPECT_EQ(bone->GetKeyframeDuration(), 10);
}

TEST(AS_BoneLevelObj, an_undo_drop_restores_the_saved_state)
{
    auto bone = NewBone(10);
    bone->SetFirstkeyframe(6);
    // Both records must be taken before the bone is changed, as they hold the state to return to:
    // first keyframe 6 and length 400.
    std::unique_ptr<DD_DragDataStore> saved(bone->CreateLevelProperties());
    std::unique_ptr<DD_DragOffset> undo(bone->CreateSequence(0, DD_DragMode(true, false, false)));
    EXPECT_EQ(undo->GetStartOffset(), AS_PegLevelBase::UNDO_COMMAND_OFFSET);

    bone->SetFirstkeyframe(20);
    bone->GetCommon()->GetAttributes().resting.length = 50;
    // Undo takes two steps in this order: the saved properties are dropped first, then the
    // sequence. The special start offset marks the drop as an undo, so the first keyframe returns
    // to 6 and is not worked out from the drop frame 3.
    bone->DropProperties(PastHead(*saved), false);
    DD_DropMode mode;
    mode.SetAllBoneFunctions(true);
    DB_RegisterObjList registered;
    EXPECT_TRUE(bone->DropSequence(3, 10, undo.get(), mode, registered, 1));
    EXPECT_EQ(bone->GetFirstKeyframe(), 6);
    EXPECT_EQ(bone->GetCommon()->GetAttributes().resting.length, 400);

    DD_DropMode none;
    none.SetAllPegFunctions(false);
    none.SetAllBoneFunctions(false);
    bone->SetFirstkeyframe(8);
    // The drop still reports success when the mode leaves out both peg and bone functions, so the
    // return value does not tell whether the bone changed.
    EXPECT_TRUE(bone->DropSequence(3, 10, undo.get(), none, registered, 1));
    EXPECT_EQ(bone->GetFirstKeyframe(), 8) << "no bone function: nothing changes";
}
