/*
 * Checks how a peg level is stored, how it reacts when cells are inserted, deleted or dropped over
 * it, and how its velocity curve is repaired. Moving a peg changes its first key frame and leaves
 * its curve keys alone, because curve frames count from the peg's start, not from the scene's. The
 * curves sit in a common peg level that a clone can share. Restoring and pasting follow one order:
 * take a record, hand it to DropProperties, then call DropSequence with the functions to touch.
 */
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The caller owns the peg. The duration counts frames, so 10 gives curves whose last key is at
// frame 9, while first is a scene frame and shifts none of those keys.
std::unique_ptr<AS_PegLevelObj> NewPeg(int duration, int first = 0)
{
    std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("Peg"), 2030, duration));
    peg->SetFirstkeyframe(first);
    return peg;
}

// The bits are copied into an integer first, so that appendLE fixes the byte order instead of the
// memory layout of the machine running the test.
void appendPegDouble(Bytes& b, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    appendLE(b, bits, 8);
}

// Copies the frames in curve order, so one comparison checks the whole key layout and the list
// stays valid after the curve is edited.
std::vector<double> KeyFrames(const CFunctionBase* f)
{
    std::vector<double> frames;
    for (const auto& key : f->GetPointList())
        frames.push_back(key->GetFrame());
    return frames;
}

// Each pair is a curve frame and its value. The caller owns the result, and the peg setters take
// it over by move.
std::unique_ptr<CSpline> Keys(std::initializer_list<std::pair<short, double>> keys)
{
    auto spline = std::make_unique<CSpline>(0.0f);
    for (const auto& k : keys)
        spline->AddPoint(true, false, k.first, k.second, false);
    return spline;
}

// Kind 0 takes the frames themselves out, so the peg gets shorter. Kind 1, used further down,
// clears keys instead.
DD_DropMode Removing()
{
    DD_DropMode mode;
    mode.SetDeleteKind(0);
    return mode;
}

DD_DropMode AllPegFunctions()
{
    DD_DropMode mode;
    mode.SetAllPegFunctions(true);
    return mode;
}

} // namespace

// Pins the byte layout of the property record, then the whole object. The bytes are spelled out by
// hand, so a field that is moved, widened or dropped on both the writing and the reading side
// still fails here, which a round trip alone would miss.
TEST(AS_PegLevelObj, golden_bytes_ten_legacy_fields_then_the_peg_record)
{
    auto peg = NewPeg(10, 4);
    peg->SetOffsetEW(1.5);
    // Reading turns other loop types into a fixed length; this one stays.
    peg->SetLoopType(Keyframe::eLoopFixedLength);
    peg->SetLoopValue(10);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    peg->PropertyStore(out);
    Bytes golden;
    for (int i = 0; i < 12; ++i)
        appendLE(golden, 0, 4);
    appendLE(golden, 0, 4);
    appendPegDouble(golden, 0.0);
    appendPegDouble(golden, 1.0);
    appendPegDouble(golden, 1.0);
    appendLE(golden, 0, 4);
    golden.push_back(0);
    // The first key frame, at byte 81: thirteen integers (52 bytes), three doubles (24), an
    // integer (4) and a single byte come before it.
    appendLE(golden, 4, 4);
    appendPegDouble(golden, 0.0);
    appendPegDouble(golden, 1.5);
    appendPegDouble(golden, 0.0);
    for (int i = 0; i < 3; ++i)
        appendPegDouble(golden, 0.0);
    golden.push_back(0);
    appendLE(golden, 2, 4);
    appendLE(golden, 10, 4);
    appendLE(golden, 0, 4);
    ASSERT_EQ(BytesOf(mem), golden);

    DB_MemFile whole;
    CPersistentStore all(&whole, false);
    peg->Store(all);
    const Bytes stored = BytesOf(whole);
    // Store may write other data ahead of the property record, so the golden bytes are matched
    // against the tail only.
    EXPECT_TRUE(std::equal(golden.begin(), golden.end(), stored.end() - long(golden.size())));
    DB_MemFile in;
    Append(in, stored);
    CPersistentStore reader(&in, false);
    AS_PegLevelObj read;
    read.Load(reader);
    EXPECT_EQ(read.GetFirstKeyframe(), 4);
    EXPECT_EQ(read.GetOffsetEW(), 1.5);
    EXPECT_EQ(read.GetKeyframeDuration(), 10);
    // Storing the loaded peg again covers the fields that the three getters above don't look at.
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    read.Store(out2);
    EXPECT_EQ(BytesOf(again), stored);
    EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) {
                    AS_PegLevelObj p;
                    p.Load(s);
                }).empty());
}

// Insertion at frame 2 lies before the peg's start at 5, so the start moves by 3 to 8 and the
// curves keep their keys. Frame 30 lies past the last frame, 17, and changes nothing. Frame 10
// falls inside, so the start stays at 8, the length grows from 10 to 13 and the last key goes from
// 9 to 12.
TEST(AS_PegLevelObj, inserting_cells_before_the_animation_moves_it_after_it_changes_nothing)
{
    auto peg = NewPeg(10, 5);
    const std::vector<double> keys = KeyFrames(peg->GetPegRotationAngle());
    peg->CreateCells(2, true, 3);
    EXPECT_EQ(peg->GetFirstKeyframe(), 8);
    EXPECT_EQ(KeyFrames(peg->GetPegRotationAngle()), keys);
    peg->CreateCells(30, true, 3);
    EXPECT_EQ(peg->GetFirstKeyframe(), 8);
    EXPECT_EQ(peg->GetKeyframeDuration(), 10);
    peg->CreateCells(10, true, 3);
    EXPECT_EQ(peg->GetKeyframeDuration(), 13);
    EXPECT_EQ(KeyFrames(peg->GetPegRotationAngle()).back(), 12);
}

// The deleted range is given as a scene frame and a count, and the result depends on the delete
// kind as well as on how far the range reaches into the animation.
TEST(AS_PegLevelObj, deleting_cells_over_the_start_of_the_animation)
{
    auto removed = NewPeg(10, 10);
    // Deletes frames 8 to 11 while the peg covers 10 to 19. Two of them lie before the start and
    // pull it back to 8; the other two are curve frames 0 and 1, which leaves 8 frames.
    removed->DeleteCells(8, 4, Removing());
    EXPECT_EQ(removed->GetFirstKeyframe(), 8) << "2 frames earlier";
    EXPECT_EQ(removed->GetKeyframeDuration(), 8) << "the first 2 curve frames removed";

    auto kept = NewPeg(10, 10);
    kept->GetCommonPegLevel()->SetPegRotationAngle(Keys({{0, 0}, {3, 30}, {9, 0}}));
    DD_DropMode blanks = AllPegFunctions();
    blanks.SetDeleteKind(1);
    // Clears frames 8 to 12, which are curve frames -2 to 2, so the key at 0 goes. The next key,
    // at curve frame 3, is scene frame 13; it becomes the new start and its curve frame is counted
    // from 0 again.
    kept->DeleteCells(8, 5, blanks);
    EXPECT_EQ(kept->GetFirstKeyframe(), 13) << "the start moves to the next remaining key";
    EXPECT_EQ(KeyFrames(kept->GetPegRotationAngle()).front(), 0);

    auto alone = NewPeg(10, 10);
    DD_DropMode leaves;
    // With kind 2 the same range leaves both the start and the length as they were.
    leaves.SetDeleteKind(2);
    alone->DeleteCells(8, 5, leaves);
    EXPECT_EQ(alone->GetFirstKeyframe(), 10);
    EXPECT_EQ(alone->GetKeyframeDuration(), 10);

    auto rotation = NewPeg(10, 0);
    rotation->GetCommonPegLevel()->SetPegRotationAngle(Keys({{0, 0}, {3, 30}, {9, 0}}));
    DD_DropMode onlyRotation;
    onlyRotation.SetDeleteKind(1);
    // Both groups are switched off first, so that the rotation set below is the one function left
    // on.
    onlyRotation.SetAllPegFunctions(false);
    onlyRotation.SetAllBoneFunctions(false);
    onlyRotation.SetFunction(DD_DropMode::ePegRotation, true);
    // Frames 2 to 4 hold just the middle key, at 3. The end keys survive, and so does the length.
    rotation->DeleteCells(2, 3, onlyRotation);
    EXPECT_EQ(rotation->GetKeyframeDuration(), 10) << "clearing rotation keys keeps the length";
    EXPECT_EQ(KeyFrames(rotation->GetPegRotationAngle()), (std::vector<double>{0, 9}));
}

TEST(AS_PegLevelObj, drops_without_peg_functions_undo_drops_and_clones)
{
    auto peg = NewPeg(10, 6);
    peg->SetOffsetNS(2);
    std::unique_ptr<DD_DragDataStore> saved(peg->CreateLevelProperties());
    // The sequence carries the special undo offset. It tells the drop to put the peg back where it
    // was, so the target frame of 40 used later has no effect.
    std::unique_ptr<DD_DragOffset> undo(peg->CreateSequence(0, DD_DragMode(true, false, false)));
    ASSERT_EQ(undo->GetStartOffset(), AS_PegLevelBase::UNDO_COMMAND_OFFSET);

    DD_DropMode none;
    none.SetAllPegFunctions(false);
    none.SetAllBoneFunctions(false);
    DB_RegisterObjList registered;
    // Moved away from 6 first, so that a drop which wrongly restored the start would show.
    peg->SetFirstkeyframe(9);
    EXPECT_TRUE(peg->DropSequence(0, 10, undo.get(), none, registered, 1));
    EXPECT_EQ(peg->GetFirstKeyframe(), 9) << "no peg function: untouched";

    // Start, offset and length now all differ from the saved 6, 2 and 10, so each check after the
    // undo proves that its value came back.
    peg->SetOffsetNS(7);
    peg->GetCommonPegLevel()->SetPegDuration(30);
    peg->DropProperties(PastHead(*saved), false);
    const DD_DropMode mode = AllPegFunctions();
    EXPECT_TRUE(peg->DropSequence(40, 10, undo.get(), mode, registered, 1));
    EXPECT_EQ(peg->GetFirstKeyframe(), 6) << "restored whatever the target frame";
    EXPECT_EQ(peg->GetOffsetNS(), 2);
    EXPECT_EQ(peg->GetKeyframeDuration(), 10);

    auto source = NewPeg(10, 0);
    // The clone has its own id but points at the same common peg level, so an edit of the curves
    // through one peg shows in the other.
    std::unique_ptr<AS_ClonableLevel> brother(source->Clone(2031, true));
    auto* second = dynamic_cast<AS_PegLevelObj*>(brother.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCommonPegLevel(), source->GetCommonPegLevel());
    std::unique_ptr<DD_DragDataStore> record(source->CreateLevelProperties());
    source->DropProperties(PastHead(*record), false);
    second->DropProperties(PastHead(*record), false);
    // One list serves both drops. It has to be the same object, since it lets the second drop know
    // that the shared curves have already been handled.
    DB_RegisterObjList once;
    // An offset of -3 on target frame 0 would start the peg at -3; the start is held at 0.
    const DD_DragOffset offset(-3);
    EXPECT_TRUE(source->DropSequence(0, 10, &offset, mode, once, 1));
    const int duration = source->GetKeyframeDuration();
    EXPECT_TRUE(second->DropSequence(0, 10, &offset, mode, once, 1));
    EXPECT_EQ(source->GetKeyframeDuration(), duration) << "the shared curves take the drop once";
    EXPECT_EQ(second->GetFirstKeyframe(), 0) << "never negative";
}

// An empty peg takes its place and length from the paste, while a peg with frames keeps its start
// and makes room.
TEST(AS_PegLevelObj, pasting_into_an_empty_peg_and_between_keys)
{
    auto source = NewPeg(10, 0);
    source->SetPegStaticRotation(15);
    source->GetCommonPegLevel()->SetPegRotationAngle(Keys({{0, 0}, {5, 30}, {9, 0}}));
    std::unique_ptr<DD_DragDataStore> record(source->CreateLevelProperties());

    auto empty = NewPeg(0, 0);
    empty->DropProperties(PastHead(*record), false);
    const DD_DropMode mode = AllPegFunctions();
    DB_RegisterObjList registered;
    const DD_DragOffset offset(0);
    EXPECT_TRUE(empty->DropSequence(20, 10, &offset, mode, registered, 1));
    EXPECT_EQ(empty->GetFirstKeyframe(), 20);
    EXPECT_EQ(empty->GetKeyframeDuration(), 10) << "exactly as long as the pasted range";
    EXPECT_EQ(empty->GetPegStaticRotation(), 15) << "the dropped static values";
    // Curve frame 5 is scene frame 25 here, since the peg now starts at 20.
    EXPECT_NEAR(empty->GetPegRotationAngle()->ValueAt(5), 30, 1e-9);

    auto keyed = NewPeg(10, 0);
    // There are no keys at the ends of the range, only at 3 and 6, so the part with keys is
    // shorter than the ten frames asked for.
    keyed->GetCommonPegLevel()->SetPegRotationAngle(Keys({{3, 30}, {6, 60}}));
    std::unique_ptr<DD_DragDataStore> keys(keyed->CreateLevelProperties());
    auto target = NewPeg(20, 0);
    target->DropProperties(PastHead(*keys), false);
    DD_DropMode rotation;
    rotation.SetAllPegFunctions(false);
    rotation.SetAllBoneFunctions(false);
    rotation.SetFunction(DD_DropMode::ePegRotation, true);
    DB_RegisterObjList again;
    EXPECT_TRUE(target->DropSequence(5, 10, &offset, rotation, again, 1));
    EXPECT_EQ(target->GetFirstKeyframe(), 0);
    // Frames 3 to 6 make 4 frames, and 20 + 4 is 24. The keys still keep their distance from the
    // drop frame: 5 + 3 is 8 and 5 + 6 is 11.
    EXPECT_EQ(target->GetKeyframeDuration(), 24) << "the range shrank to the four frames between the keys";
    EXPECT_NEAR(target->GetPegRotationAngle()->ValueAt(8), 30, 1e-9);
    EXPECT_NEAR(target->GetPegRotationAngle()->ValueAt(11), 60, 1e-9);
}

// Velocity runs from 0 at the first frame to 100 at the last, whatever state the curve was in
// before adjustVelocity.
TEST(AS_PegLevelObj, the_velocity_curve_is_kept_spanning_the_path)
{
    auto lost = NewPeg(10, 0);
    AS_CommonPegLevel* shared = lost->GetCommonPegLevel();
    // A curve without keys gets both end keys back. Ten frames put the second one at 9.
    shared->SetPegVelocity(std::make_unique<CSpline>(0.0f));
    EXPECT_TRUE(shared->adjustVelocity(false));
    CFunctionBase* velocity = shared->GetPegVelocity();
    ASSERT_EQ(velocity->GetPointList().size(), 2u);
    EXPECT_EQ(velocity->GetPointList()[0]->GetFrame(), 0);
    EXPECT_EQ(velocity->GetPointList()[0]->GetValue(), 0);
    EXPECT_EQ(velocity->GetPointList()[1]->GetFrame(), 9);
    EXPECT_EQ(velocity->GetPointList()[1]->GetValue(), 100);

    auto moved = NewPeg(21, 0);
    shared = moved->GetCommonPegLevel();
    // Existing keys are moved rather than added to: 5 and 10 become 0 and 20, and the values 20
    // and 40 become 0 and 100.
    shared->SetPegVelocity(Keys({{5, 20}, {10, 40}}));
    EXPECT_TRUE(shared->adjustVelocity(false));
    // Fetched again because the earlier pointer belongs to the other peg's curve.
    velocity = shared->GetPegVelocity();
    ASSERT_EQ(velocity->GetPointList().size(), 2u);
    EXPECT_EQ(velocity->GetPointList()[0]->GetFrame(), 0);
    EXPECT_EQ(velocity->GetPointList()[1]->GetFrame(), 20);
    EXPECT_EQ(velocity->GetPointList()[0]->GetValue(), 0);
    EXPECT_EQ(velocity->GetPointList()[1]->GetValue(), 100);
}
