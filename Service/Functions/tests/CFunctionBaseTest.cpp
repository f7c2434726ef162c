/*
 * Checks what the function kinds have in common, then the linear kind and the key handling of the
 * base class. One parameterised suite builds each kind through a factory, gives it the same keys
 * and expects the same answers from ValueAt, so a new kind joins by adding a row to Kinds. The
 * single tests after it use CInterpolation, whose values are easy to work out. They cover how keys
 * are numbered, looked up, copied, made and duplicated, with -1 or a null pointer as the answer
 * when there is no such key.
 */
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"

#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

// The box is built before the function that reads it.
struct OwnBox
{
    // This has to be a base listed first, not a member of the derived class: bases are built in
    // the order listed and destroyed in reverse, so the box exists before the function gets its
    // address and outlives it.
    CFunctionBox box;
};

// An adapter over a spline of its own box.
class AdapterOverSpline : private OwnBox, public CRotationFunctionAdapter
{
public:
    explicit AdapterOverSpline(float defaultValue)
        : CRotationFunctionAdapter(&box)
    {
        // Filling the box after the adapter is built is enough, because the adapter looks into it
        // at each use.
        box.Set(std::make_unique<CSpline>(defaultValue));
    }
};

// A velocity-based function over a straight reference from 0 at frame 0 to
// 100 at frame 20.
class VelocityOverLine : private OwnBox, public CVelocityBased
{
public:
    VelocityOverLine()
    {
        // The straight reference advances evenly, 5 per frame. Halfway in time between two keys is
        // therefore also halfway in the reference, and the kind can meet the same expected values
        // as the others.
        box.Set(std::make_unique<CInterpolation>(0.0f, 0, 0.0, 20, 100.0));
        SetReferenceFunction(&box);
    }
};

// One row of the suite. It holds a factory and not a function, because the tests change the keys
// and need a new object each time, and because a unique_ptr could not be copied along with the
// parameter.
struct Kind
{
    std::string name;
    std::function<std::unique_ptr<CFunctionBase>(float)> make;
};

// Every kind, the adapter over a spline included, answers ValueAt alike.
std::vector<Kind> Kinds()
{
    return {
        {"linear", [](float) { return std::make_unique<CInterpolation>(); }},
        {"spline", [](float d) { return std::make_unique<CSpline>(d); }},
        {"velocity without reference", [](float) { return std::make_unique<CVelocityBased>(); }},
        {"velocity over a reference", [](float) { return std::make_unique<VelocityOverLine>(); }},
        {"adapter over a spline", [](float d) { return std::make_unique<AdapterOverSpline>(d); }},
    };
}

// Each TEST_P on this fixture runs once per row of Kinds.
class ValueAtOfEveryKind : public ::testing::TestWithParam<Kind>
{};

std::unique_ptr<CFunctionBase> Make(const Kind& kind, float defaultValue)
{
    std::unique_ptr<CFunctionBase> f = kind.make(defaultValue);
    // Some factories ignore their argument, so the default is set here for every kind.
    f->setDefaultValue(defaultValue);
    return f;
}

} // namespace

TEST_P(ValueAtOfEveryKind, follows_the_keys_and_is_flat_outside_them)
{
    auto f = Make(GetParam(), 7.0f);
    for (double frame : {-5.0, 0.0, 50.0})
        EXPECT_EQ(f->ValueAt(frame), 7.0) << "no keys at " << frame;
    EXPECT_EQ(f->GetDuration(), 0);

    // The three values 0, 100 and 40 differ, so an answer taken from the wrong key or the wrong
    // end is noticed.
    f->AddPoint(true, false, 0.0, 0.0, false);
    f->AddPoint(true, false, 10.0, 100.0, false);
    f->AddPoint(true, false, 20.0, 40.0, false);
    struct Row
    {
        const char* what;
        double frame;
        double value;
    } rows[] = {
        {"before the first key", -3.0, 0.0}, {"on the first key", 0.0, 0.0},     {"on an inner key", 10.0, 100.0},
        {"on the last key", 20.0, 40.0},     {"after the last key", 25.0, 40.0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(f->ValueAt(row.frame), row.value) << row.what;
    // The tolerance leaves room for kinds whose curve between two keys is not exactly straight.
    EXPECT_NEAR(f->ValueAt(5.0), 50.0, 1.0) << "between keys";
    // Comparisons with NaN are false, so it belongs to no segment. The expected end is the first
    // key with 0, not the last with 40.
    EXPECT_EQ(f->ValueAt(std::numeric_limits<double>::quiet_NaN()), 0.0) << "not a number: an end, not a search";

    f->SetConstantKeyFrame(0, true);
    // Without the constant flag the value here would be close to 100.
    EXPECT_EQ(f->ValueAt(9.99), 0.0) << "a constant key holds to the next key";
    EXPECT_EQ(f->ValueAt(10.0), 100.0) << "the next key's own frame gives its value";
    EXPECT_EQ(f->GetDuration(), 21);
}

TEST_P(ValueAtOfEveryKind, a_single_key_holds_everywhere)
{
    // The default 3 differs from the key's 9, so falling back to the default would fail the test.
    auto f = Make(GetParam(), 3.0f);
    f->AddPoint(true, false, 4.0, 9.0, false);
    for (double frame : {-1.0, 4.0, 100.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(f->ValueAt(frame), 9.0) << frame;
}

INSTANTIATE_TEST_SUITE_P(Functions, ValueAtOfEveryKind, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so blanks are replaced. The names must also stay unique
                             // within the suite.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(CInterpolation, interpolates_straight_between_keys)
{
    CInterpolation f(0.0f, 0, 0.0, 10, 100.0);
    EXPECT_DOUBLE_EQ(f.ValueAt(2.5), 25.0);
    EXPECT_DOUBLE_EQ(f.ValueAt(10.0), 100.0);
    EXPECT_DOUBLE_EQ(f.ValueAt(20.0), 100.0);
    // There is no key 2, so the pair is invalid and the answer is 0.
    EXPECT_EQ(f.CurveValue(0, 2, 5.0), 0.0);
    // CurveValue does not hold the end value as ValueAt does: at frame 11 it gives 0, not 100.
    EXPECT_EQ(f.CurveValue(0, 1, 11.0), 0.0) << "outside the pair";
}

TEST(CInterpolation, adding_removing_and_copying_keys_keeps_numbers_in_list_order)
{
    CInterpolation f;
    f.AddPoint(false, false, 0.0, 1.0, false);
    f.AddPoint(false, false, 10.0, 2.0, false);
    f.AddPoint(false, false, 10.0, 99.0, false);
    EXPECT_EQ(f.GetPointList().size(), 2u);
    EXPECT_EQ(f.ValueAt(10.0), 2.0) << "an occupied frame changes nothing";
    // The key at 5 goes between the others, so the key at 10 moves from number 1 to 2, and back to
    // 1 once the new key is removed.
    f.AddPoint(false, true, 5.0, 3.0, false);
    ASSERT_EQ(f.GetPointList().size(), 3u);
    EXPECT_TRUE(f.GetPointList()[1]->IsConstant());
    EXPECT_FALSE(f.GetPointList()[0]->IsConstant());
    EXPECT_EQ(f.GetPointList()[2]->GetPointNumber(), 2);
    f.RemovePoint(1);
    EXPECT_EQ(f.GetPointList()[1]->GetPointNumber(), 1);
    EXPECT_EQ(f.GetPointList()[1]->GetFrame(), 10.0);

    std::vector<double> values = {1, 2, 4};
    // Three values from frame 5 on become keys at 5, 6 and 7, one per frame.
    f.MakeCopyFromValues(values, 5, 3, false);
    ASSERT_EQ(f.GetPointList().size(), 3u);
    EXPECT_EQ(f.GetPointList()[2]->GetFrame(), 7.0);
    EXPECT_EQ(f.GetPointList()[2]->GetValue(), 4.0);
}

TEST(CInterpolation, copy_from_values_refuses_more_keys_than_values_and_keeps_the_old_keys)
{
    CInterpolation f(0.0f, 0, 0.0, 10, 100.0);
    std::vector<double> values = {1, 2};
    // Asking for 3 keys from 2 values is turned down before the old keys are touched. A count of 0
    // is valid, by contrast, and empties the function.
    f.MakeCopyFromValues(values, 0, 3, false);
    EXPECT_EQ(f.GetPointList().size(), 2u);
    EXPECT_EQ(f.GetPointList()[1]->GetValue(), 100.0);
    f.MakeCopyFromValues(values, 4, 1, false);
    ASSERT_EQ(f.GetPointList().size(), 1u);
    EXPECT_EQ(f.GetPointList()[0]->GetFrame(), 4.0);
    f.MakeCopyFromValues(values, 4, 0, false);
    EXPECT_TRUE(f.GetPointList().empty());
}

TEST(CInterpolation, make_copy_of_a_spline_takes_its_keys_without_handles)
{
    CSpline spline(2.0f, 0, 0.0, 9, 9.0, false);
    spline.SetNeverCreateConstantKeyFrame(true);
    CInterpolation f;
    // The default value and the flag against constant keys are copied with the keys. Without
    // handles the line is exact, so 4.5 gives 4.5.
    f.MakeCopy(&spline, true);
    ASSERT_EQ(f.GetPointList().size(), 2u);
    EXPECT_EQ(f.getDefaultValue(), 2.0f);
    EXPECT_FALSE(f.CanCreateConstantKeyFrame());
    EXPECT_DOUBLE_EQ(f.ValueAt(4.5), 4.5);
    // With false the copy is of the same function but carries no keys.
    std::unique_ptr<CFunctionBase> empty = f.Duplicate(false);
    EXPECT_TRUE(empty->GetPointList().empty());
}

TEST(CFunctionBase, key_look_ups_by_frame_and_number)
{
    CInterpolation f;
    for (double frame : {2.0, 5.0, 9.7})
        f.AddPoint(false, false, frame, frame, false);
    // The last frame is cut to a whole number before 1 is added: 9.7 gives 9 + 1 = 10.
    EXPECT_EQ(f.GetDuration(), 10) << "a last key at 9.7";
    EXPECT_EQ(f.GetKeyPointNumber(5.0), 1);
    EXPECT_EQ(f.GetKeyPointNumber(5.5), -1);
    EXPECT_EQ(f.GetKeyPointNumber(20.0), -1);
    EXPECT_FALSE(f.IsKeyPoint(3.0));
    EXPECT_EQ(f.GetSegmentKeyPoint(-1.0), nullptr);
    EXPECT_EQ(f.GetSegmentKeyPoint(1.0), nullptr) << "before the first key";
    EXPECT_EQ(f.GetSegmentKeyPoint(12.0), nullptr) << "after the last key";
    // The answer is the key at or before the frame, so both 6 and 5 find the key at 5. Outside the
    // keys there is no segment and the result is null.
    EXPECT_EQ(f.GetSegmentKeyPoint(6.0)->GetFrame(), 5.0);
    EXPECT_EQ(f.GetSegmentKeyPoint(5.0)->GetFrame(), 5.0);
    EXPECT_EQ(f.GetKeyPoint(2)->GetFrame(), 9.7);
    EXPECT_EQ(f.GetKeyPoint(3), nullptr);
    EXPECT_TRUE(f.ClearKeyPoint(5.0));
    EXPECT_FALSE(f.ClearKeyPoint(5.0));
    // The key at 9.7 closes the gap and takes number 1.
    EXPECT_EQ(f.GetPointList()[1]->GetPointNumber(), 1);
}

TEST(CFunctionBase, make_key_point_honours_the_tolerance_and_only_moves_an_existing_key)
{
    FunctionTest::ScenePreferences prefs;
    CInterpolation f(0.0f, 0, 0.0, 10, 100.0);
    // The line has 50 at frame 5. With the check switched on, a difference of 0.005 is within the
    // tolerance of 0.01, so no key is made.
    EXPECT_EQ(f.MakeKeyPoint(5, 50.005, true, 0.01, false), -1);
    EXPECT_EQ(f.GetPointList().size(), 2u);
    // The key at 10 keeps its number and its place; its value drops from 100 to 30.
    EXPECT_EQ(f.MakeKeyPoint(10, 30.0, true, 0.01, false), 1);
    EXPECT_EQ(f.GetPointList().size(), 2u);
    EXPECT_EQ(f.ValueAt(10.0), 30.0);
    EXPECT_EQ(f.MakeKeyPoint(5, 70.0, false, 0.01, false), 1);
    EXPECT_EQ(f.ValueAt(5.0), 70.0);
    EXPECT_FALSE(f.GetPointList()[1]->IsConstant());

    prefs.Set("CreateConstantKeyFrame", 1);
    f.MakeKeyPoint(7, 1.0, false, 0.01, false);
    EXPECT_TRUE(f.GetPointList()[f.GetKeyPointNumber(7.0)]->IsConstant());
    // The function's own flag outranks the preference, which is still set to 1 here.
    f.SetNeverCreateConstantKeyFrame(true);
    f.MakeKeyPoint(8, 1.0, false, 0.01, false);
    EXPECT_FALSE(f.GetPointList()[f.GetKeyPointNumber(8.0)]->IsConstant());
}

TEST(CFunctionBase, duplicate_point_copies_the_value_and_constant_flag_of_the_source_frame)
{
    FunctionTest::ScenePreferences prefs;
    CInterpolation f(0.0f, 0, 0.0, 10, 100.0);
    f.SetConstantKeyFrame(0, true);
    // The returned number is that of the new key, the third in the list.
    EXPECT_EQ(f.DuplicatePoint(0, 20, false), 2);
    EXPECT_EQ(f.ValueAt(20.0), 0.0);
    EXPECT_TRUE(f.GetPointList()[2]->IsConstant());
    // Frame 15 lies halfway between 100 at 10 and 0 at 20, so its new key has 50, and so has the
    // copy at 30. The keys are then 0, 10, 15, 20 and 30, which makes the copy number 4.
    EXPECT_EQ(f.DuplicatePoint(15, 30, true), 4) << "a key is made at the source first";
    EXPECT_TRUE(f.IsKeyPoint(15.0));
    EXPECT_EQ(f.ValueAt(30.0), f.ValueAt(15.0));
}
