/*
 * Pins the byte layout in which the three function kinds are stored, so that data written earlier
 * stays readable. Expected streams are built by hand and compared with what the classes write,
 * then read back and written again. The layout depends on the version: older ones leave out the
 * last byte of a key record or the closing default value. The remaining tests feed in shortened
 * streams and impossible key counts, which must raise DB_Exception and leave no keys from before
 * the read.
 */
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Functions/CVelocityBased.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"

#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

using FunctionTest::Bytes;

namespace {

// Both arrays hold the full 13-byte record. LinearGolden copies just the first 12 bytes for
// versions below 53, so the byte added later has to stay last.
const unsigned char kKey0[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const unsigned char kKey1[] = {0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x01, 0x00, 0x00};

// Linear keys (0, 0) and (10, 100), default 0, at a version.
Bytes LinearGolden(unsigned char idLow, int version)
{
    Bytes b = {idLow, 0x01, 0x02, 0x00, 0x00, 0x00};
    // The sizes follow from this: 6 bytes of header and two records give 6 + 26 + 4 = 36 from
    // version 54 on, 6 + 26 = 32 at 53, and 6 + 24 = 30 before that.
    const std::size_t record = version >= 53 ? 13 : 12;
    b.insert(b.end(), kKey0, kKey0 + record);
    b.insert(b.end(), kKey1, kKey1 + record);
    if (version >= 54)
        FunctionTest::Append(b, {0, 0, 0, 0});
    return b;
}

Bytes SplineGolden()
{
    // A spline key takes 13 bytes plus 10 for each handle, so the whole stream is 6 + 2 * 33 + 4 =
    // 76 bytes.
    Bytes b = {0x2C, 0x01, 0x02, 0x00, 0x00, 0x00};
    b.insert(b.end(), kKey0, kKey0 + 13);
    FunctionTest::Append(b, {0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
    FunctionTest::Append(b, {0x00, 0x00, 0x40, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    FunctionTest::Append(b, {0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x01, 0x00, 0x00});
    FunctionTest::Append(b, {0x00, 0x00, 0x50, 0x41, 0x00, 0x00, 0x80, 0x3F, 0x03, 0x00}); // right (13, 1), id 3
    FunctionTest::Append(b, {0x00, 0x00, 0xE0, 0x40, 0x00, 0x00, 0x80, 0x3F, 0x02, 0x00}); // left (7, 1), id 2
    FunctionTest::Append(b, {0, 0, 0, 0});
    return b;
}

// Works through the base class, so both linear kinds get the same keys and their streams differ
// only in the type id.
void AddLinearKeys(CFunctionBase& f)
{
    f.AddPoint(false, false, 0.0, 0.0, false);
    f.AddPoint(false, false, 10.0, 100.0, false);
}

} // namespace

TEST(FunctionStream, the_three_kinds_register_under_their_ids_and_names)
{
    auto& names = CTypeInfoRepository::GetNameToIdCol();
    // Stored streams start with these ids, so a changed number would make existing data
    // unreadable. LinearGolden is given the low byte: 304 is 0x130 and 303 is 0x12F.
    EXPECT_EQ(names["SplineFunction"], 300);
    EXPECT_EQ(names["VelocityBasedFunction"], 303);
    EXPECT_EQ(names["InterpolationFunction"], 304);
}

TEST(FunctionStream, linear_and_velocity_functions_store_byte_exact_at_each_version)
{
    // One version for each layout: with the default value, without it, and without the last byte
    // of the key record as well.
    for (int version : {76, 53, 52}) {
        CInterpolation linear;
        AddLinearKeys(linear);
        CVelocityBased velocity;
        AddLinearKeys(velocity);
        const Bytes linearBytes = LinearGolden(0x30, version);
        const Bytes velocityBytes = LinearGolden(0x2F, version);
        EXPECT_EQ(linearBytes.size(), version >= 54 ? 36u : version >= 53 ? 32u : 30u);
        EXPECT_EQ(FunctionTest::Written(linear, version), linearBytes) << version;
        EXPECT_EQ(FunctionTest::Written(velocity, version), velocityBytes) << version;

        // ReadDynamic has to choose the class from the id in the stream, which the cast below
        // confirms. ReadInto fills an object that the caller has already made.
        auto read = FunctionTest::ReadDynamic(linearBytes, version);
        auto* back = dynamic_cast<CInterpolation*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ValueAt(5.0), 50.0);
        EXPECT_EQ(FunctionTest::Written(*back, version), linearBytes) << "written again unchanged";
        CVelocityBased v;
        FunctionTest::ReadInto(v, velocityBytes, version);
        EXPECT_EQ(FunctionTest::Written(v, version), velocityBytes);
    }
}

TEST(FunctionStream, a_spline_stores_both_handles_right_first)
{
    const CSpline s(0.0f, 0, 0.0, 10, 1.0, false);
    const Bytes golden = SplineGolden();
    ASSERT_EQ(golden.size(), 76u);
    EXPECT_EQ(FunctionTest::Written(s), golden);
    CSpline back;
    FunctionTest::ReadInto(back, golden);
    EXPECT_EQ(FunctionTest::Written(back), golden);
    EXPECT_EQ(static_cast<const CSplinePoint&>(*back.GetPointList()[1]).Left(), C2DPoint(7, 1));
}

TEST(FunctionStream, older_versions_leave_keys_plain_and_keep_the_constructed_default)
{
    CInterpolation f;
    AddLinearKeys(f);
    f.SetConstantKeyFrame(0, true);
    f.setDefaultValue(3.0f);
    const Bytes at52 = FunctionTest::Written(f, 52);
    CInterpolation back;
    // The 9 differs from the stored 3 and from zero, so it shows that reading version 52 leaves
    // the default alone.
    back.setDefaultValue(9.0f);
    FunctionTest::ReadInto(back, at52, 52);
    EXPECT_FALSE(back.GetPointList()[0]->IsConstant());
    EXPECT_EQ(back.getDefaultValue(), 9.0f);
    // The second read replaces the keys of the first. If it appended, key 0 would still be the
    // plain one.
    FunctionTest::ReadInto(back, FunctionTest::Written(f));
    EXPECT_TRUE(back.GetPointList()[0]->IsConstant());
    EXPECT_EQ(back.getDefaultValue(), 3.0f);
}

TEST(FunctionStream, stored_values_read_back_in_single_precision)
{
    CInterpolation f;
    f.AddPoint(false, false, 0.0, 0.1, false);
    CInterpolation back;
    FunctionTest::ReadInto(back, FunctionTest::Written(f));
    // 0.1 has no exact binary form, and its float and double versions differ from about the ninth
    // decimal on. The exact comparison therefore shows that the value went through a float.
    EXPECT_EQ(back.ValueAt(0.0), static_cast<double>(0.1f));
}

TEST(FunctionStream, every_cut_golden_fails_cleanly_and_leaves_no_keys)
{
    // Each maker returns a function that already has keys, so an empty list afterwards proves that
    // the failed read removed them.
    struct Golden
    {
        const char* name;
        Bytes bytes;
        std::function<std::unique_ptr<CFunctionBase>()> make;
    } goldens[] = {
        {"linear", LinearGolden(0x30, 76), [] { return std::make_unique<CInterpolation>(0.0f, 1, 1.0, 2, 2.0); }},
        {"velocity", LinearGolden(0x2F, 76),
         [] {
             auto v = std::make_unique<CVelocityBased>();
             AddLinearKeys(*v);
             return v;
         }},
        {"spline", SplineGolden(), [] { return std::make_unique<CSpline>(0.0f, 4, 1.0); }},
    };
    for (const Golden& g : goldens) {
        // The loop tries each proper prefix and stops short of the full stream, which would read
        // without error.
        for (std::size_t cut = 0; cut < g.bytes.size(); ++cut) {
            auto f = g.make();
            const Bytes part(g.bytes.begin(), g.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_THROW(FunctionTest::ReadInto(*f, part), DB_Exception) << g.name << " cut at " << cut;
            // The first two bytes are the type id. A shorter stream fails before the keys are
            // reached, so nothing is claimed about them.
            if (cut >= 2) {
                EXPECT_TRUE(f->GetPointList().empty()) << g.name << " cut at " << cut;
            }
        }
    }
}

TEST(FunctionStream, key_counts_beyond_the_bytes_left_are_refused_before_reading)
{
    struct Row
    {
        const char* what;
        Bytes bytes;
    } rows[] = {
        {"count 2^30", {0x2C, 0x01, 0x00, 0x00, 0x00, 0x40}},
        {"negative count", {0x2C, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"three spline keys in 99 bytes", {}},
    };
    rows[2].bytes = SplineGolden();
    rows[2].bytes[2] = 3;
    // The stream grows to 76 + 23 = 99 bytes, exactly the size of three spline keys at 33 bytes.
    // The header has already used 6 of them, so the count must be checked against the 93 bytes
    // left and not against the total.
    rows[2].bytes.insert(rows[2].bytes.end(), 23, 0);
    for (const Row& row : rows) {
        CSpline s(0.0f, 4, 1.0);
        EXPECT_THROW(FunctionTest::ReadInto(s, row.bytes), DB_Exception) << row.what;
        EXPECT_TRUE(s.GetPointList().empty()) << row.what;
    }
}
