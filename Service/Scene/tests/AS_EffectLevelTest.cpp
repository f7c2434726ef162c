/*
 * Pins down a level that wraps a single effect: how scene frames map to effect frames, how the
 * level's span and the effect's duration push on each other, and what is shared or kept apart by
 * clones and storage. The levels come from one helper, which writes the duration on the effect
 * before building and sets the start frame afterwards. The persistence tests store into a memory
 * file, read it back and compare bytes as well as values, so a change in field order shows up
 * here.
 */
#include "Service/Scene/AS_EffectLevel.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "Service/Scene/tests/SceneTestLevel.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The effect may be null; then the duration argument is ignored and the level is built without an
// effect. The start frame goes through the level, since it belongs to the level and not to the
// effect.
std::unique_ptr<AS_EffectLevel> EffectLevel(FX_Base* effect, int duration, int start = 0)
{
    if (effect)
        effect->m_duration = duration;
    std::unique_ptr<AS_EffectLevel> level(AS_EffectLevel::BuildLevel(UT_String("Fx"), 2001, effect));
    level->SetStartFrame(start);
    return level;
}

} // namespace

TEST(AS_EffectLevel, effect_frames_repeat_over_the_span_and_hold_past_it)
{
    auto level = EffectLevel(new FX_BlurEffect(), 4, 2);
    level->SetRange(10);
    EXPECT_EQ(level->Range(), 10);
    EXPECT_EQ(level->LastFrame(), 11);
    // The span is frames 2 to 11 and the effect repeats every 4 frames, so frame 6 gives (6 - 2) %
    // 4 = 0 and frame 11 gives 9 % 4 = 1. Frame 20 holds the value of the last frame, and a frame
    // before the start gives the plain negative distance, 0 - 2 = -2, without wrapping.
    const std::pair<int, int> cases[] = {{2, 0}, {5, 3}, {6, 0}, {11, 1}, {20, 1}, {0, -2}};
    for (auto [frame, expected] : cases)
        EXPECT_EQ(level->GetEffectiveFrameNumber(frame), expected) << frame;
}

TEST(AS_EffectLevel, a_static_effect_has_no_range_and_gives_minus_one)
{
    // The duration of 10 is set on the effect, yet the level reports 0 for it, and with no range
    // the last frame is the start frame itself, not the one before it.
    auto level = EffectLevel(new FX_DropShadow(), 10, 3);
    EXPECT_EQ(level->Range(), 0);
    EXPECT_EQ(level->LastFrame(), 3);
    EXPECT_EQ(level->GetFunctionDuration(), 0);
    for (int frame : {3, 4, 50})
        EXPECT_EQ(level->GetEffectiveFrameNumber(frame), -1);
    EXPECT_TRUE(level->IsSelectedParentEffect());
    EXPECT_FALSE(level->CanBeSelectedParent());
}

TEST(AS_EffectLevel, set_range_longer_equal_and_shorter_than_the_duration)
{
    auto level = EffectLevel(new FX_ColorTransform(), 10);
    level->SetRange(15);
    EXPECT_EQ(level->Range(), 15);
    level->SetRange(10);
    EXPECT_EQ(level->Range(), 10);
    level->SetRange(15);
    // A range shorter than the duration of 10 is ignored, so the earlier 15 stays. Raising the
    // duration to 20 then lifts the range with it, because the span may not be shorter than one
    // pass of the effect.
    level->SetRange(5);
    EXPECT_EQ(level->Range(), 15);
    level->SetFunctionDuration(20);
    EXPECT_EQ(level->GetEffect()->m_duration, 20);
    EXPECT_EQ(level->Range(), 20);
}

TEST(AS_EffectLevel, a_duration_of_0_leaves_frames_unwrapped)
{
    // A duration of 0 cannot serve as a divisor, so the distance from the start comes back as it
    // is.
    auto level = EffectLevel(new FX_BlurEffect(), 0, 0);
    level->SetRange(5);
    EXPECT_EQ(level->GetEffectiveFrameNumber(3), 3);
    auto none = EffectLevel(nullptr, 0);
    EXPECT_EQ(none->Range(), 0);
    EXPECT_EQ(none->LastDrawableFrame(), -1);
    EXPECT_FALSE(none->IsClonable());
    EXPECT_FALSE(none->HasParameters());
}

TEST(AS_EffectLevel, drops_clones_and_names)
{
    auto level = EffectLevel(new FX_ShakeEffect(), 8, 6);
    level->SetRange(12);
    const DD_DragMode undo(true);
    EXPECT_EQ(level->CreateSequence(4, 3, undo), nullptr);
    std::unique_ptr<CPersistentObjBase> payload(level->CreateSequence(4, 3, DD_DragMode()));
    ASSERT_TRUE(dynamic_cast<DD_DragOffset*>(payload.get()));
    // The offset is the level's start less the grabbed frame, 6 - 4 = 2, which lets a drop keep
    // the level in place relative to the pointer.
    EXPECT_EQ(static_cast<DD_DragOffset*>(payload.get())->GetStartOffset(), 2);

    DD_DragOffset back5;
    back5.SetStartOffset(-5);
    // The new start is the drop frame plus the offset: 3 - 5 would be -2 and is held at 0, while
    // 10 - 5 gives 5.
    level->DropSequence(3, 1, back5, DD_DropMode());
    EXPECT_EQ(level->GetStartFrame(), 0);
    level->DropSequence(10, 1, back5, DD_DropMode());
    EXPECT_EQ(level->GetStartFrame(), 5);

    // The clone shares the effect object but not the placement: it starts at 0 although its source
    // starts at 5, and its range is the duration of 8, not the source's stretched 12.
    std::unique_ptr<AS_ClonableLevel> clone(level->Clone(2002, true));
    auto* fx = dynamic_cast<AS_EffectLevel*>(clone.get());
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->GetStartFrame(), 0);
    EXPECT_EQ(fx->Range(), 8);
    EXPECT_EQ(fx->GetEffect(), level->GetEffect());
    EXPECT_EQ(level->GetDecoratedLevelName(), UT_String("Shake Effect-Fx(0)"));
    // The bracketed number is shown while a clone exists, so deleting the clone must also bring
    // back the plain name.
    clone.reset();
    EXPECT_EQ(level->GetDecoratedLevelName(), UT_String("Shake Effect-Fx"));
    EXPECT_EQ(EffectLevel(nullptr, 0)->GetDecoratedLevelName(), UT_String("-Fx"));
}

TEST(AS_EffectLevel, the_shared_effect_keeps_its_duration_and_the_level_its_span)
{
    auto level = EffectLevel(new FX_BlurEffect(), 30, 4);
    level->SetRange(40);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.StoreObject(level.get());
    const Bytes stored = BytesOf(mem);

    // The shared part: name, clone counter, id, then duration 30 and the blur's id.
    Bytes sharedHead;
    appendString(sharedHead, u"Fx");
    appendLE(sharedHead, 0, 4);
    appendLE(sharedHead, 2001, 4);
    appendLE(sharedHead, 30, 4);
    appendLE(sharedHead, 503, 2);
    EXPECT_NE(std::search(stored.begin(), stored.end(), sharedHead.begin(), sharedHead.end()), stored.end());
    Bytes tail;
    appendLE(tail, 4, 4);
    appendLE(tail, 40, 4);
    // Start and span close the stream as the level's own values, outside the part that clones
    // share.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), stored.end() - 8));

    CPersistentStore in(&mem, false);
    std::unique_ptr<CPersistentObjBase> back(in.LoadDynamic());
    auto* read = dynamic_cast<AS_EffectLevel*>(back.get());
    ASSERT_TRUE(read);
    ASSERT_TRUE(dynamic_cast<FX_BlurEffect*>(read->GetEffect()));
    EXPECT_EQ(read->GetEffect()->m_duration, 30);
    EXPECT_EQ(read->GetStartFrame(), 4);
    EXPECT_EQ(read->Range(), 40);
    // Storing what was read must give the same bytes, which also catches fields that the value
    // checks above do not look at.
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    out2.StoreObject(read);
    EXPECT_EQ(BytesOf(again), stored);
    EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) { delete s.LoadDynamic(); }).empty());
}

TEST(AS_EffectLevel, an_object_of_another_class_where_the_effect_goes_fails_the_load)
{
    auto level = EffectLevel(new FX_ClipEffect(), 0);
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.StoreObject(level.get());
    Bytes stored = BytesOf(mem);
    // The clip's id is the only one of its kind in the stream: make it the
    // shared effect data's own (19), whose body follows none of the clip's.
    Bytes clipId;
    appendLE(clipId, 501, 2);
    auto at = std::search(stored.begin(), stored.end(), clipId.begin(), clipId.end());
    ASSERT_NE(at, stored.end());
    at[0] = 19;
    at[1] = 0;
    DB_MemFile damaged;
    Append(damaged, stored);
    CPersistentStore in(&damaged, false);
    EXPECT_THROW(delete in.LoadDynamic(), DB_Exception);
}

TEST(AS_EffectLevel, level_properties_carry_the_effect_and_the_span)
{
    auto level = EffectLevel(new FX_BlurEffect(), 12, 7);
    level->SetRange(20);
    // The span of 20 differs from the duration of 12 so that a drop deriving one from the other
    // would be noticed.
    std::unique_ptr<DD_DragDataStore> props(level->CreateLevelProperties());
    auto target = EffectLevel(nullptr, 0);
    target->DropProperties(PastHead(*props), false);
    ASSERT_TRUE(dynamic_cast<FX_BlurEffect*>(target->GetEffect()));
    EXPECT_EQ(target->GetFunctionDuration(), 12);
    EXPECT_EQ(target->GetStartFrame(), 7);
    EXPECT_EQ(target->Range(), 20);
    EXPECT_EQ(target->GetLevelName(), UT_String("Fx"));
}
