/*
 * Pins the byte layout of the two stored path classes and checks how loading treats older
 * versions, odd frames and damaged input. The builders assemble streams by hand; the tests compare
 * them with what FunctionTest::Written gives, or feed them through ReadInto and ReadDynamic. A
 * stream is a type id, a point count, the points, then trailing fields that vary with class and
 * version. Builder and reader must be given the same version, since nothing in the bytes records
 * it.
 */
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"

#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

using FunctionTest::Append;
using FunctionTest::AppendValue;
using FunctionTest::Bytes;

namespace {

const C3DPoint kPosition(1, 2, 3);

// One point at frame 0 and (1, 2, 3): position, number, frame, then the
// locks in space and time and (from 53) the constant flag.
void AppendPoint(Bytes& b, bool lockedInSpace, int version, double frame = 0.0)
{
    // Little-endian floats: 00 00 80 3F is 1.0f, so these twelve bytes are kPosition and must
    // change with it.
    Append(b, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40});
    Append(b, {0x00, 0x00});
    AppendValue(b, frame);
    Append(b, {static_cast<unsigned char>(lockedInSpace ? 1 : 0), 0x01});
    if (version >= 53)
        Append(b, {0x00});
}

Bytes LinearGolden()
{
    // 2E 01 is 0x012E, or 302. These 6 bytes, 25 for the point and 15 after it make the 46 the
    // test expects.
    Bytes b = {0x2E, 0x01, 0x01, 0x00, 0x00, 0x00};
    AppendPoint(b, false, 76);
    Append(b, {0x00, 0x01, 0x00});
    b.insert(b.end(), 12, 0);
    return b;
}

// A Catmull path at a version: the stored forms that version reads.
Bytes CatmullRow(int version, double frame = 0.0)
{
    Bytes b = {0x2D, 0x01, 0x01, 0x00, 0x00, 0x00};
    AppendPoint(b, true, version, frame);
    // Three floats that the linear path does not have: tension 1, then continuity and bias 0. They
    // bring a point from 25 to 37 bytes from version 53 on.
    Append(b, {0x00, 0x00, 0x80, 0x3F});
    b.insert(b.end(), 8, 0);
    Append(b, {0x00}); // depth locked
    if (version > 31) {
        Append(b, {0x28, 0x00});
    } else {
        // 7 and 9 differ from the 40 the version test expects, so a reader that took either as the
        // resolution would fail there.
        AppendValue(b, 7u);
        AppendValue(b, 9u);
    }
    if (version >= 54)
        b.insert(b.end(), 12, 0);
    if (version <= 31)
        AppendValue(b, 2.5);
    // This byte has to stay last: the version test turns constant z on through bytes.back().
    if (version >= 52)
        Append(b, {0x00});
    return b;
}

} // namespace

TEST(PathStream, the_two_paths_register_under_their_ids_and_names)
{
    auto& names = CTypeInfoRepository::GetNameToIdCol();
    EXPECT_EQ(names["CatmullCurve"], 301);
    EXPECT_EQ(names["3DInterpolation"], 302);
}

TEST(PathStream, a_linear_path_stores_byte_exact)
{
    const C3DInterpolation path(C3DPoint(), 0, kPosition);
    const Bytes golden = LinearGolden();
    ASSERT_EQ(golden.size(), 46u);
    EXPECT_EQ(FunctionTest::Written(path), golden);
    auto read = FunctionTest::ReadDynamic(golden);
    auto* back = dynamic_cast<C3DInterpolation*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsDirty());
    EXPECT_EQ(back->GetFunctionResolution(), 1);
    EXPECT_EQ(back->ValueAt(4.0), kPosition);
    EXPECT_EQ(FunctionTest::Written(*back), golden);
}

TEST(PathStream, a_catmull_path_adds_tension_continuity_bias_and_constant_z)
{
    const CCatmullCurve path(C3DPoint(), 0, kPosition, nullptr);
    const Bytes golden = CatmullRow(76);
    ASSERT_EQ(golden.size(), 59u);
    EXPECT_EQ(FunctionTest::Written(path), golden);
    CCatmullCurve back;
    FunctionTest::ReadInto(back, golden);
    EXPECT_EQ(FunctionTest::Written(back), golden);
    EXPECT_EQ(static_cast<const CCatmullPoint&>(*back.GetPointList()[0]).GetTension(), 1.0f);
}

TEST(PathStream, older_versions_read_the_forms_they_wrote)
{
    struct Row
    {
        const char* what;
        int version;
        short resolution;
        bool constantZ;
    } rows[] = {
        {"31: two 32-bit resolution values and a trailing double", 31, 40, false},
        {"51: no constant z", 51, 40, false},
        {"52: no point constant", 52, 40, true},
        {"53: no default value", 53, 40, true},
        {"54: everything", 54, 40, true},
    };
    for (const Row& row : rows) {
        Bytes bytes = CatmullRow(row.version);
        if (row.version >= 52)
            bytes.back() = 1; // constant z on
        CCatmullCurve back;
        // A value the stream does not hold: it survives a load before version 54 and is replaced
        // by the stored zeros from 54 on.
        back.setDefaultValue(C3DPoint(5, 5, 5));
        FunctionTest::ReadInto(back, bytes, row.version);
        ASSERT_EQ(back.GetPointList().size(), 1u) << row.what;
        EXPECT_EQ(back.GetPointList()[0]->Position(), kPosition) << row.what;
        EXPECT_EQ(back.GetFunctionResolution(), row.resolution) << row.what;
        EXPECT_EQ(back.IsConstantZ(), row.constantZ) << row.what;
        EXPECT_EQ(back.getDefaultValue(), row.version >= 54 ? C3DPoint() : C3DPoint(5, 5, 5)) << row.what;
        // Left out for 31, whose stored 7 and 9 do not show in the loaded resolution.
        if (row.version > 31) {
            EXPECT_EQ(FunctionTest::Written(back, row.version), bytes) << row.what;
        }
    }
}

TEST(PathStream, stored_frames_are_kept_between_0_and_32767)
{
    for (const auto& [stored, loaded] : {std::pair{-4.0, 0.0}, {1e9, 32767.0}, {12.5, 12.5}}) {
        CCatmullCurve back;
        FunctionTest::ReadInto(back, CatmullRow(76, stored));
        EXPECT_EQ(back.GetPointList()[0]->GetFrame(), loaded) << stored;
    }
    // SaturateFrame alone goes down to -32768 and drops the fraction, whereas a loaded frame stops
    // at 0 and keeps 12.5.
    EXPECT_EQ(SaturateFrame(1e9), 32767);
    EXPECT_EQ(SaturateFrame(-1e9), -32768);
    EXPECT_EQ(SaturateFrame(12.9), 12);
}

TEST(PathStream, every_cut_golden_fails_cleanly_and_leaves_no_points)
{
    const Bytes goldens[] = {LinearGolden(), CatmullRow(76)};
    for (const Bytes& golden : goldens) {
        for (std::size_t cut = 0; cut < golden.size(); ++cut) {
            const Bytes part(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(cut));
            std::unique_ptr<C3DFunction> path;
            if (golden[0] == 0x2E)
                path = std::make_unique<C3DInterpolation>(C3DPoint(), 3, kPosition);
            else
                path = std::make_unique<CCatmullCurve>(C3DPoint(), 3, kPosition, nullptr);
            EXPECT_THROW(FunctionTest::ReadInto(*path, part), DB_Exception) << "cut at " << cut;
            // The path was built with a point at frame 3, so an empty list shows that the load
            // cleared it. Below 2 bytes the type id itself is cut, and nothing is asserted about
            // the points.
            if (cut >= 2) {
                EXPECT_TRUE(path->GetPointList().empty()) << "cut at " << cut;
            }
        }
    }
}

TEST(PathStream, point_counts_beyond_the_bytes_left_are_refused_before_reading)
{
    Bytes linear = LinearGolden();
    linear[2] = 2; // 2 × 25 bytes do not fit in the 40 left
    Bytes catmull = CatmullRow(76);
    catmull[2] = 2; // 2 × 37 bytes do not fit in the 53 left
    // Now 73 bytes are left, one short of 2 × 37 = 74, although two 25-byte points would fit: the
    // check must count the Catmull floats too.
    catmull.insert(catmull.end(), 20, 0);
    Bytes huge = {0x2D, 0x01, 0x00, 0x00, 0x00, 0x40};
    Bytes negative = CatmullRow(76);
    // All bits set: -1 as a signed count, 4294967295 as an unsigned one.
    negative[2] = negative[3] = negative[4] = negative[5] = 0xFF;
    for (const Bytes& bytes : {linear, catmull, huge, negative}) {
        CCatmullCurve c(C3DPoint(), 3, kPosition, nullptr);
        C3DInterpolation l(C3DPoint(), 3, kPosition);
        C3DFunction& path = bytes[0] == 0x2E ? static_cast<C3DFunction&>(l) : c;
        EXPECT_THROW(FunctionTest::ReadInto(path, bytes), DB_Exception);
        EXPECT_TRUE(path.GetPointList().empty());
    }
}
