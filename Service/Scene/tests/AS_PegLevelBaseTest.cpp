/*
 * Checks keyframed peg motion: looping ranges, curve lookup, the matrices that place a point, and
 * the stored forms of the peg. The data has two halves. The shared half holds the curves and
 * static values, and the per-level half holds the first key, the offsets and the loop settings. A
 * small level class joins them so that the base class can be run alone, and preferences are
 * replaced for the length of a test. Stored forms are compared with bytes laid out by hand and
 * then loaded back, including older versions and property drops.
 */
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// A keyframed level of the tests: the peg maths over its own shared data.
class KeyframedTestLevel : public AS_PegLevelBase
{
public:
    explicit KeyframedTestLevel(int duration)
        : m_common(new AS_CommonPegLevel(UT_String("Peg"), 2001, duration))
    {
        // The level keeps one reference for its whole life and gives it back in the destructor.
        // Copying is deleted because a copy would give back a reference it never took.
        m_common->IncRef();
    }
    ~KeyframedTestLevel() override { m_common->DecRef(); }
    KeyframedTestLevel(const KeyframedTestLevel&) = delete;
    KeyframedTestLevel& operator=(const KeyframedTestLevel&) = delete;

    void GetTranslationRotationMatrix(VS_Matrix& m, double frame) override
    {
        // The translation-rotation forms leave out scaling, which the fourth argument turns on in
        // GetMatrix. The last argument asks for the inverse.
        ComposePegMatrix(m, frame, false, false, false);
    }
    void GetInvTranslationRotationMatrix(VS_Matrix& m, double frame) override
    {
        ComposePegMatrix(m, frame, false, false, true);
    }
    void GetMatrix(VS_Matrix& m, double frame, bool orient) override
    {
        ComposePegMatrix(m, frame, orient, true, false);
    }
    // Without an explicit choice the level is turned along its path.
    // GetMatrixWithoutOrientRotation is the same matrix with that one flag off.
    void GetMatrix(VS_Matrix& m, double frame) override { GetMatrix(m, frame, true); }
    void GetMatrixWithoutOrientRotation(VS_Matrix& m, double frame) override { GetMatrix(m, frame, false); }
    DopeSheetLevelId GetLevelId() const override { return 2001; }
    UT_String GetDecoratedLevelName() const override { return UT_String("Peg"); }
    AS_CommonPegLevel* GetCommonPegLevel() const override { return m_common; }

private:
    AS_CommonPegLevel* m_common;
};

// Section "Scene" preferences a test sets, installed while it lives.
class KeyframePrefs : public UT_PreferenceAccess
{
public:
    // Install returns the accessor it replaces, and the destructor puts that one back. Objects of
    // this class must therefore be destroyed in the reverse order of their creation.
    KeyframePrefs()
        : m_previous(UT_PreferenceAccess::Install(this))
    {}
    ~KeyframePrefs() override { UT_PreferenceAccess::Install(m_previous); }
    KeyframePrefs(const KeyframePrefs&) = delete;
    KeyframePrefs& operator=(const KeyframePrefs&) = delete;
    void Set(const std::string& key, int value) { m_values[key] = value; }
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        // A key the test has not set, or a section other than "Scene", yields the caller's
        // default, so curves and levels behave as they would without a stored preference.
        const auto it = m_values.find(key.utf8());
        return section != UT_String("Scene") || it == m_values.end() ? defaultValue : it->second;
    }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}

private:
    UT_PreferenceAccess* m_previous;
    std::map<std::string, int> m_values;
};

void MapPoint(const VS_Matrix& m, double x, double y, double& outX, double& outY)
{
    m.TransformVector2D(x, y, &outX, &outY);
}

// Writes the object through StoreObject and at a chosen version, since a curve inside an old peg
// must itself be in the form of that version.
Bytes TypedAt(const CPersistentObjBase& object, int version)
{
    return SceneBytes::Written([&](CPersistentStore& s) { s.StoreObject(&object); }, version);
}

Bytes CommonPegBytes(const AS_CommonPegLevel& common, int version = 76)
{
    return SceneBytes::Written([&](CPersistentStore& s) { common.Store(s); }, version);
}

void LoadCommonPeg(AS_CommonPegLevel& common, const Bytes& bytes, int version = 76)
{
    SceneBytes::Read(
        bytes, [&](CPersistentStore& s) { common.Load(s); }, version);
}

Bytes PegRecordBytes(const AS_PegLevelBase& level, int version)
{
    return SceneBytes::Written([&](CPersistentStore& s) { level.PegPropertyStore(s); }, version);
}

void LoadPegRecord(AS_PegLevelBase& level, const Bytes& bytes, int version, bool drop = false, bool whole = true)
{
    SceneBytes::Read(
        bytes, [&](CPersistentStore& s) { level.PegPropertyLoad(s, drop, whole); }, version);
}

// The per-level record by hand: first key, offsets, loop flag, type, value.
Bytes HandPegRecord(int first, bool loop, int type, int value)
{
    // Six different offsets are used so that two swapped fields would show. They stand for NS, EW
    // and FB, first of the offset and then of the spline offset, and the closing 7 is the reserved
    // field.
    Bytes b;
    appendLE(b, std::uint32_t(first), 4);
    for (double d : {1.5, 2.5, 3.5, 4.5, 5.5, 6.5})
        SceneBytes::AppendValue(b, d);
    b.push_back(loop ? 1 : 0);
    appendLE(b, std::uint32_t(type), 4);
    appendLE(b, std::uint32_t(value), 4);
    appendLE(b, 7, 4);
    return b;
}

} // namespace

struct LoopRangeCase
{
    const char* name;
    Keyframe::LoopTypes_t type;
    int value;
    int first;
    int range;
};

class KeyframeLoopRange : public ::testing::TestWithParam<LoopRangeCase>
{};

// The last key is always first + 4 for a duration of 5 frames. Loops change only the range, and
// the last looped frame is first + range - 1.
TEST_P(KeyframeLoopRange, follows_the_loop_type)
{
    const LoopRangeCase& c = GetParam();
    KeyframedTestLevel level(5);
    level.SetFirstkeyframe(c.first);
    level.SetLoopType(c.type);
    level.SetLoopValue(c.value);
    level.SetLoopFlag(true);
    EXPECT_EQ(level.GetKeyframeRange(), c.range);
    EXPECT_EQ(level.GetLastKeyframe(), c.first + 4);
    EXPECT_EQ(level.GetLastKeyframeWithLoops(), c.first + c.range - 1);
}

// Neighbouring cycles share a frame, so 3 cycles of 5 frames give 3 * 4 + 1 = 13. Until frame 20
// from frame 2 gives 20 - 2 + 1 = 19. Until frame 3 ends before the last key at 6, so it is raised
// to 6 and the range is 5. A fixed length is the range itself.
INSTANTIATE_TEST_SUITE_P(Keyframe, KeyframeLoopRange,
                         ::testing::Values(LoopRangeCase{"cycles", Keyframe::eLoopCycles, 3, 2, 13},
                                           LoopRangeCase{"until_frame", Keyframe::eLoopUntilFrame, 20, 2, 19},
                                           LoopRangeCase{"until_frame_raised", Keyframe::eLoopUntilFrame, 3, 2, 5},
                                           LoopRangeCase{"fixed_length", Keyframe::eLoopFixedLength, 9, 0, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AS_PegLevelBase, a_one_frame_animation_clears_its_loop_flag_and_an_until_frame_value_is_raised)
{
    KeyframedTestLevel level(1);
    level.SetLoopFlag(true);
    // One frame has nothing to repeat, so the getter clears the flag in the record as well, as the
    // next check on the properties shows.
    EXPECT_FALSE(level.GetLoopFlag());
    EXPECT_FALSE(level.GetProperties().loopFlag);
    EXPECT_EQ(level.GetKeyframeRange(), 1);

    KeyframedTestLevel longer(5);
    // A negative first key is brought up to 0.
    longer.SetFirstkeyframe(-4);
    EXPECT_EQ(longer.GetFirstKeyframe(), 0);
    longer.SetFirstkeyframe(10);
    longer.SetLoopType(Keyframe::eLoopUntilFrame);
    longer.SetLoopValue(3);
    // With the first key at 10 and 5 frames the last key is at 14, so a loop end of 3 is raised to
    // 14.
    EXPECT_EQ(longer.GetProperties().loopValue, 14);
    // Written straight into the record, past the setter. The getter applies the same lower bound,
    // so a value that came in another way is raised on reading.
    longer.GetProperties().loopValue = 2;
    EXPECT_EQ(longer.GetLoopValue(), 14);
    // With no frames left there is no key to start from, and the first key goes back from 10 to 0.
    longer.SetKeyframeDuration(0);
    EXPECT_EQ(longer.GetFirstKeyframe(), 0);
}

TEST(AS_PegLevelBase, a_one_frame_animation_stores_the_loop_flag_as_it_reads_whether_it_was_read_or_not)
{
    // Set on a one-frame animation, the flag was stored as set until the
    // first reader cleared it: the same peg stored two ways.
    KeyframedTestLevel level(1);
    level.SetLoopFlag(true);
    // These bytes have to be taken before the first call of GetLoopFlag, because that getter
    // changes the record.
    const Bytes unread = PegRecordBytes(level, 76);
    EXPECT_FALSE(level.GetLoopFlag());
    EXPECT_EQ(PegRecordBytes(level, 76), unread);
    // The flag follows the four-byte first key and six eight-byte offsets, so it is byte 52.
    EXPECT_EQ(unread[4 + 6 * 8], 0);
}

// A level frame becomes a curve frame by taking off the first key. With the first key at 3, frame
// 5 reads the curve at 2, and frame 0 reads it at 0 instead of at a negative frame.
TEST(AS_PegLevelBase, curves_hold_at_0_before_the_first_key_and_loops_add_each_cycles_change)
{
    KeyframedTestLevel level(5);
    level.SetPegRotationAngle(std::make_unique<CSpline>(0.0f, 0, 0.0, 4, 10.0, true));
    CFunctionBase* rotation = level.GetPegRotationAngle();
    level.SetFirstkeyframe(3);
    EXPECT_DOUBLE_EQ(level.GetPegRotationAngleValueAt(0), rotation->ValueAt(0));
    EXPECT_DOUBLE_EQ(level.GetPegRotationAngleValueAt(5), rotation->ValueAt(2));

    level.SetLoopType(Keyframe::eLoopCycles);
    level.SetLoopValue(3);
    level.SetLoopFlag(true);
    // Frame 12 is 9 frames after the first key, and a cycle advances 4 frames: 9 = 2 * 4 + 1. The
    // value is the curve at frame 1 plus the change of two finished cycles, so the rotation goes
    // on instead of jumping back.
    EXPECT_DOUBLE_EQ(level.GetPegRotationAngleValueAt(3 + 9),
                     rotation->ValueAt(1) + 2 * (rotation->ValueAt(5) - rotation->ValueAt(0)));
    // Cycles clip one frame past the range's last frame (12): at 13.
    EXPECT_DOUBLE_EQ(level.GetClippedFrameNumber(3 + 40, true, Keyframe::eLoopCycles), 13.0);
    // As a fixed length, the loop value 3 means 3 frames, and the last of them is frame 2.
    EXPECT_DOUBLE_EQ(level.GetClippedFrameNumber(3 + 40, true, Keyframe::eLoopFixedLength), 2.0);
    // Frame 1 lies before the first key at 3, so it is clipped to 0 and not to -2.
    EXPECT_DOUBLE_EQ(level.GetClippedFrameNumber(1, true, Keyframe::eLoopCycles), 0.0);
}

TEST(AS_PegLevelBase, looping_paths_travel_on_by_each_cycles_displacement)
{
    KeyframedTestLevel level(5);
    level.SetPegMotionPath(
        std::make_unique<C3DInterpolation>(C3DPoint(), 0, C3DPoint(0, 0, 0), 4, C3DPoint(8, 4, 0), false));
    level.SetLoopType(Keyframe::eLoopCycles);
    level.SetLoopValue(3);
    level.SetLoopFlag(true);
    // Frame 6 is one cycle of 4 frames plus 2. The point is therefore the path at frame 2 moved on
    // by the whole displacement of (8, 4).
    const C3DPoint p = level.GetPegMotionPathValueAt(6);
    const C3DPoint start = level.GetPegMotionPath()->ValueAt(2);
    EXPECT_FLOAT_EQ(p.x, start.x + 8);
    EXPECT_FLOAT_EQ(p.y, start.y + 4);

    SP_Cube cube;
    // The box has to cover the looped travel and not just the drawn path: 8 + 3 * 8 = 32 across
    // and 4 + 3 * 4 = 16 up.
    level.GetBoundingCube(cube, VS_Matrix());
    EXPECT_FLOAT_EQ(cube.GetMinCorner().x, 0.0f);
    EXPECT_FLOAT_EQ(cube.GetMaxCorner().x, 32.0f);
    EXPECT_FLOAT_EQ(cube.GetMaxCorner().y, 16.0f);
}

struct PegMatrixCase
{
    const char* name;
    double rotation;
    C3DPoint pivot;
    bool pivotScales;
    double scaleEW;
    double inX;
    double outX;
    double outY;
};

class PegMatrix : public ::testing::TestWithParam<PegMatrixCase>
{};

// One point on the x axis is sent through the full matrix. Every case moves by the path point (10,
// 20), so the expected values contain that shift.
TEST_P(PegMatrix, places_a_point)
{
    const PegMatrixCase& c = GetParam();
    KeyframedTestLevel level(1);
    level.SetPegMotionPath(std::make_unique<C3DInterpolation>(C3DPoint(), 0, C3DPoint(10, 20, 0)));
    level.SetPegPivotPoint(std::make_unique<C3DInterpolation>(C3DPoint(), 0, c.pivot));
    level.SetPegStaticRotation(c.rotation);
    level.SetPegStaticScaleEW(c.scaleEW);
    level.SetPivotAppliesToScaling(c.pivotScales);
    VS_Matrix m;
    level.GetMatrix(m, 0);
    double x = 0;
    double y = 0;
    MapPoint(m, c.inX, 0, x, y);
    EXPECT_NEAR(x, c.outX, 1e-4);
    EXPECT_NEAR(y, c.outY, 1e-4);
}

// A turn of 90 takes (1, 0) to (0, -1), and the path moves it to (10, 19). About a pivot at 5 the
// point is (-4, 0), turns to (0, 4), and ends at (15, 24) with pivot and path added. Scaling about
// the pivot gives (6 - 5) * 2 + 5 + 10 = 17. A scale of 0 acts as 0.001, so 1000 lands at 1 + 10 =
// 11 and the matrix keeps an inverse.
INSTANTIATE_TEST_SUITE_P(
    Keyframe, PegMatrix,
    ::testing::Values(PegMatrixCase{"turns_clockwise", 90, C3DPoint(), false, 1, 1, 10, 19},
                      PegMatrixCase{"turns_about_the_pivot", 90, C3DPoint(5, 0, 0), false, 1, 1, 15, 24},
                      PegMatrixCase{"scales_about_the_pivot", 0, C3DPoint(5, 0, 0), true, 2, 6, 17, 20},
                      PegMatrixCase{"zero_scale_is_a_thousandth", 0, C3DPoint(), false, 0, 1000, 11, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AS_PegLevelBase, the_inverse_translation_rotation_moves_back_then_turns_back)
{
    KeyframedTestLevel level(1);
    level.SetPegMotionPath(std::make_unique<C3DInterpolation>(C3DPoint(), 0, C3DPoint(10, 20, 0)));
    level.SetPegStaticRotation(90);
    // Set to show that it has no effect here. Were the scale applied, the point would land at y 17
    // and not at 19.
    level.SetPegStaticScaleEW(3);
    level.SetOffsetEW(5);
    VS_Matrix forward;
    VS_Matrix inverse;
    level.GetTranslationRotationMatrix(forward, 0);
    level.GetInvTranslationRotationMatrix(inverse, 0);
    double x = 0;
    double y = 0;
    MapPoint(forward, 1, 0, x, y);
    // The offset of 5 is added to the path's 10, which gives 15. The turn takes 1 off the path's
    // 20.
    EXPECT_NEAR(x, 15, 1e-4);
    EXPECT_NEAR(y, 19, 1e-4);
    // The exact inverse: move by -(15, 20), then turn by -90.
    MapPoint(inverse, 15, 19, x, y);
    EXPECT_NEAR(x, 1, 1e-4);
    EXPECT_NEAR(y, 0, 1e-4);
}

TEST(AS_PegLevelBase, snaps_the_last_key_only_when_the_preference_is_on)
{
    // Installed before the level is made, so that the curves created with it read these
    // preferences too.
    KeyframePrefs prefs;
    KeyframedTestLevel level(5);
    EXPECT_FALSE(level.ShouldSnapLastFrame(eSPFunctionRotation));
    // The preference is read at each question and not cached, so the same level answers
    // differently after this line.
    prefs.Set("ShouldSnapLastFrame", 1);
    EXPECT_TRUE(level.ShouldSnapLastFrame(eSPFunctionRotation));
    EXPECT_FALSE(level.ShouldSnapLastFrame(eSPFunctionVelocity));
    EXPECT_TRUE(level.ShouldSnapLastFrame(eSPFunctionMotionPath));
    // A function type beyond the known ones is answered with false even when the preference is on.
    EXPECT_FALSE(level.ShouldSnapLastFrame(static_cast<enSPFunctionType>(6)));
    // The question and the action are separate. SnapLastFrame works when called directly although
    // ShouldSnapLastFrame said no for velocity, and the last key goes to 0.
    level.SnapLastFrame(eSPFunctionVelocity);
    EXPECT_DOUBLE_EQ(level.GetPegVelocity()->GetPointList().back()->GetValue(), 0.0);
}

TEST(AS_CommonPegLevel, new_curves_follow_the_duration_and_the_preferences)
{
    KeyframePrefs prefs;
    // Has to be set before the peg is constructed, since the keys are made in the constructor.
    prefs.Set("CreateConstantKeyFrame", 1);
    AS_CommonPegLevel peg(UT_String("Peg"), 2001, 10);
    ASSERT_EQ(peg.GetPegVelocity()->GetPointList().size(), 2u);
    // Keys sit on the first and last frame, so a duration of 10 puts the second one at 9. Velocity
    // runs up to 100 there.
    EXPECT_DOUBLE_EQ(peg.GetPegVelocity()->GetPointList()[1]->GetFrame(), 9.0);
    EXPECT_DOUBLE_EQ(peg.GetPegVelocity()->GetPointList()[1]->GetValue(), 100.0);
    // The preference for constant keys reaches the scale curve and leaves the velocity curve
    // alone.
    EXPECT_FALSE(peg.GetPegVelocity()->GetPointList()[0]->IsConstant());
    EXPECT_TRUE(peg.GetPegScaleNS()->GetPointList()[0]->IsConstant());
    EXPECT_DOUBLE_EQ(peg.GetPegScaleNS()->ValueAt(4), 1.0);
    EXPECT_EQ(peg.GetPegMotionPath()->GetPointList().size(), 2u);

    // A negative duration is taken as 0. The rotation curve then has no keys, while the motion
    // path still has one point.
    AS_CommonPegLevel empty(UT_String("Peg"), 2001, -3);
    EXPECT_EQ(empty.GetPegDuration(), 0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.GetPegRotationAngle()->GetPointList().empty());
    EXPECT_EQ(empty.GetPegMotionPath()->GetPointList().size(), 1u);
}

// Follows one peg through three kinds of transfer: a copy, which has curves of its own, a store
// and load, which must give the same bytes, and a property drop, which hands its curves over.
TEST(AS_CommonPegLevel, the_path_is_timed_by_the_velocity_box_after_a_copy_and_a_load)
{
    AS_CommonPegLevel peg(UT_String("Peg"), 2001, 10);
    peg.SetPegStaticRotation(30);
    peg.SetProportionalScaling(true);
    AS_CommonPegLevel copy(UT_String("Copy"), 2002, &peg);
    EXPECT_EQ(copy.GetPegDuration(), 10);
    EXPECT_DOUBLE_EQ(copy.GetPegStaticRotation(), 30);
    // Proportional scaling was set on the source and is not carried over by the copy, unlike the
    // static rotation.
    EXPECT_FALSE(copy.GetProportionalScaling());
    // Different objects, so an edit of one peg's velocity cannot change the other's timing.
    EXPECT_NE(copy.GetPegVelocity(), peg.GetPegVelocity());
    auto* path = dynamic_cast<CCatmullCurve*>(copy.GetPegMotionPath());
    ASSERT_NE(path, nullptr);

    AS_CommonPegLevel loaded;
    LoadCommonPeg(loaded, CommonPegBytes(peg));
    EXPECT_TRUE(loaded.GetAttributes().loaded);
    EXPECT_EQ(CommonPegBytes(loaded), CommonPegBytes(peg));

    // The dropped attributes take over, curves and all.
    CFunctionBase* droppedVelocity = nullptr;
    {
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        peg.CreateLevelProperties(out);
        CPersistentStore in(&mem, false);
        loaded.DropLevelProperties(in, true);
        // The address is noted before CopyDroppedPeg so that the checks below can tell a handover
        // from a copy. The live peg must hold this same object, and the dropped record must have
        // let go of it, so that one owner remains.
        droppedVelocity = loaded.GetDroppedAttributes().velocity.Get();
    }
    loaded.CopyDroppedPeg();
    EXPECT_EQ(loaded.GetPegVelocity(), droppedVelocity);
    EXPECT_EQ(loaded.GetDroppedAttributes().velocity.Get(), nullptr);
}

// The layout is name, two ids, duration, seven typed curves, a flag, the static values and three
// more flags. Each static has its own value, so two fields in the wrong order would show.
TEST(AS_CommonPegLevel, stores_its_curves_and_statics_in_field_order)
{
    AS_CommonPegLevel peg(UT_String("Peg"), 2001, 3);
    peg.SetPegStaticScaleEW(2);
    peg.SetPegStaticScaleNS(0.5);
    peg.SetPegStaticRotation(45);
    peg.SetPegStaticSkewing(-10);
    peg.SetVelocityScalingLink(true);
    peg.SetPivotAppliesToScaling(true);
    peg.SetRotationOrientedToPath(true);

    Bytes want;
    appendString(want, u"Peg");
    appendLE(want, 0xFFFFFFFF, 4);
    appendLE(want, 2001, 4);
    appendLE(want, 3, 4);
    // The casts give the braced list one element type, because the getters do not all return the
    // same pointer type. The order is that of the store, with the NS scale curve before the EW
    // one.
    for (const CPersistentObjBase* f : {static_cast<const CPersistentObjBase*>(peg.GetPegRotationAngle()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegScaleNS()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegScaleEW()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegSkewingAngle()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegVelocity()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegMotionPath()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegPivotPoint())})
        SceneBytes::Append(want, SceneBytes::Typed(*f));
    want.push_back(1);
    // The static scales go the other way round from their curves: EW (2) comes first and NS (0.5)
    // second. Both are floats, while rotation and skew are doubles.
    SceneBytes::AppendValue(want, 2.0f);
    SceneBytes::AppendValue(want, 0.5f);
    SceneBytes::AppendValue(want, 45.0);
    SceneBytes::AppendValue(want, -10.0);
    // Three flags were set to true above, and the 0 belongs to one left at its default.
    SceneBytes::Append(want, {0, 1, 1});
    EXPECT_EQ(CommonPegBytes(peg), want);

    AS_CommonPegLevel back;
    LoadCommonPeg(back, want);
    EXPECT_EQ(CommonPegBytes(back), want);
    EXPECT_TRUE(back.IsRotationOrientedToPath());

    EXPECT_TRUE(TruncationsAccepted(want, [](CPersistentStore& s) {
                    AS_CommonPegLevel p;
                    p.Load(s);
                }).empty());
}

// The version 51 layout has no skew curve, no static skew and one flag fewer at the end. The
// loader has to fill these in itself.
TEST(AS_CommonPegLevel, a_version_51_store_gets_a_flat_skew_over_the_duration)
{
    AS_CommonPegLevel peg(UT_String("Peg"), 2001, 6);
    Bytes v51;
    appendString(v51, u"Peg");
    appendLE(v51, 0, 4);
    appendLE(v51, 2001, 4);
    appendLE(v51, 6, 4);
    for (const CPersistentObjBase* f : {static_cast<const CPersistentObjBase*>(peg.GetPegRotationAngle()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegScaleNS()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegScaleEW()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegVelocity()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegMotionPath()),
                                        static_cast<const CPersistentObjBase*>(peg.GetPegPivotPoint())})
        SceneBytes::Append(v51, TypedAt(*f, 51));
    v51.push_back(0);
    SceneBytes::AppendValue(v51, 1.0f);
    SceneBytes::AppendValue(v51, 1.0f);
    SceneBytes::AppendValue(v51, 12.0);
    SceneBytes::Append(v51, {0, 0});

    AS_CommonPegLevel back;
    // Set to something other than 0 so that the load has to reset it. A loader that merely skipped
    // the absent field would leave 33.
    back.SetPegStaticSkewing(33);
    LoadCommonPeg(back, v51, 51);
    EXPECT_DOUBLE_EQ(back.GetPegStaticSkewing(), 0.0);
    EXPECT_DOUBLE_EQ(back.GetPegStaticRotation(), 12.0);
    // The skew curve is made by the loader to fit the stored duration: 6 frames put its second key
    // at 5.
    ASSERT_EQ(back.GetPegSkewingAngle()->GetPointList().size(), 2u);
    EXPECT_DOUBLE_EQ(back.GetPegSkewingAngle()->GetPointList()[1]->GetFrame(), 5.0);
    EXPECT_FALSE(back.IsRotationOrientedToPath());
}

// Both forms share the per-level record. A payload version such as 10005 adds three flag bytes,
// and a project version such as 76 ends before them.
TEST(AS_PegLevelBase, stores_the_per_level_record_and_export_flags_only_in_payload_versions)
{
    KeyframedTestLevel level(5);
    level.SetFirstkeyframe(4);
    level.SetOffsetNS(1.5);
    level.SetOffsetEW(2.5);
    level.SetOffsetFB(3.5);
    level.SetSplineOffsetNS(4.5);
    level.SetSplineOffsetEW(5.5);
    level.SetSplineOffsetFB(6.5);
    level.SetLoopType(Keyframe::eLoopFixedLength);
    level.SetLoopValue(8);
    level.GetProperties().reserved = 7;
    // Each of the three flags is set to the opposite of its default, so a load that ignored them
    // could not pass for one that read them.
    level.SetGroupOnExport(true);
    level.SetAddCompositeForGroup(false);
    level.SetUseDrawingPivot(true);

    const Bytes project = HandPegRecord(4, false, 2, 8);
    EXPECT_EQ(PegRecordBytes(level, 76), project);
    Bytes payload = project;
    SceneBytes::Append(payload, {1, 0, 1});
    EXPECT_EQ(PegRecordBytes(level, 10005), payload);

    KeyframedTestLevel back(5);
    LoadPegRecord(back, project, 76);
    EXPECT_EQ(PegRecordBytes(back, 76), project);
    // The project form carries no flags, so these are the defaults, with the composite flag alone
    // being true.
    EXPECT_FALSE(back.GetGroupOnExport());
    EXPECT_TRUE(back.GetAddCompositeForGroup());
    EXPECT_FALSE(back.GetUseDrawingPivot());
    LoadPegRecord(back, payload, 10005);
    EXPECT_EQ(PegRecordBytes(back, 10005), payload);

    EXPECT_TRUE(TruncationsAccepted(project, [](CPersistentStore& s) {
                    KeyframedTestLevel l(5);
                    l.PegPropertyLoad(s, false, true);
                }).empty());
}

struct PegRecordLoadCase
{
    const char* name;
    int first;
    bool loop;
    int type;
    int value;
    int wantFirst;
    int wantType;
    int wantValue;
};

class PegRecordLoad : public ::testing::TestWithParam<PegRecordLoadCase>
{};

// A cycle count is turned into the number of frames it stands for, and the type becomes 2, the
// fixed length. First keys that cannot be right are replaced by 0.
TEST_P(PegRecordLoad, reads_loops_as_fixed_lengths)
{
    const PegRecordLoadCase& c = GetParam();
    KeyframedTestLevel level(5);
    LoadPegRecord(level, HandPegRecord(c.first, c.loop, c.type, c.value), 76);
    EXPECT_EQ(level.GetFirstKeyframe(), c.wantFirst);
    EXPECT_EQ(level.GetLoopType(), c.wantType);
    EXPECT_EQ(level.GetProperties().loopValue, c.wantValue);
}

// For a duration of 5, 3 looping cycles become 3 * 4 + 1 = 13 frames, and without the loop flag
// the length is the plain 5. Records already of type 2 keep their value.
INSTANTIATE_TEST_SUITE_P(Keyframe, PegRecordLoad,
                         ::testing::Values(PegRecordLoadCase{"cycles_looping", 0, true, 0, 3, 0, 2, 13},
                                           PegRecordLoadCase{"cycles_not_looping", 0, false, 0, 3, 0, 2, 5},
                                           PegRecordLoadCase{"first_key_too_large", 1000000, false, 2, 5, 0, 2, 5},
                                           PegRecordLoadCase{"first_key_negative", -2, false, 2, 5, 0, 2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every field of the dropped record differs from the live one, so a value that reached the wrong
// record would be seen at once.
TEST(AS_PegLevelBase, a_property_drop_fills_the_dropped_record_and_leaves_the_live_one)
{
    KeyframedTestLevel level(5);
    level.SetFirstkeyframe(2);
    // The drop argument sends the values to the dropped record, where they wait while the level
    // goes on with its own first key of 2.
    LoadPegRecord(level, HandPegRecord(9, true, 2, 6), 76, true, false);
    EXPECT_EQ(level.GetFirstKeyframe(), 2);
    EXPECT_DOUBLE_EQ(level.GetOffsetNS(), 0.0);
    EXPECT_EQ(level.GetDroppedProperties().droppedFirstKeyframe, 9);
    EXPECT_DOUBLE_EQ(level.GetDroppedProperties().offsetNS, 1.5);
    EXPECT_EQ(level.GetDroppedProperties().loopValue, 6);
    EXPECT_EQ(level.GetDroppedProperties().reserved, 7);

    KeyframedTestLevel copy(5);
    // A clone follows the live values: first key 2 and not the dropped 9, and a reserved field of
    // 0 and not the dropped 7.
    copy.ClonePegCore(&level);
    EXPECT_EQ(copy.GetFirstKeyframe(), 2);
    EXPECT_EQ(copy.GetProperties().reserved, 0);
}
