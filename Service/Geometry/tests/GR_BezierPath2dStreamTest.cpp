/*
 * Pins the stored byte form of a path by comparing what gets written with hand-built bytes, and by
 * reading such bytes back. Written and Read each put a store over a memory file, so a test can
 * turn a path into bytes and bytes into a path, while AppendFloat builds the coordinate part. The
 * layout is a 16-bit point count with the low byte first, one knot bit per point rounded up to
 * whole bytes, then two floats per point. Refused streams surface as DB_Exception, so the
 * damaged-data tests call Read and expect the throw.
 */
#include "Service/Geometry/GR_BezierPath2d.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using P = GR_Point2d;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes Written(const GR_BezierPath2d& path)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store << path;
    return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

GR_BezierPath2d Read(const Bytes& bytes)
{
    DB_MemFile mem;
    mem.Write(bytes.data(), bytes.size());
    CPersistentStore store(&mem, true);
    GR_BezierPath2d path;
    store >> path;
    return path;
}

void AppendFloat(Bytes& b, float f)
{
    // Copying the raw bytes keeps the exact bit pattern, so a NaN reaches the stream as it is.
    unsigned char raw[4];
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
}

} // namespace

TEST(GR_BezierPath2dStream, writes_count_knot_bits_and_float_pairs)
{
    GR_BezierPath2d path;
    // The joint (4, 0) is stored once, so a cubic and a line give 4 + 2 - 1 = 5 points and ten
    // floats.
    path.Append(GR_Bezier2d(P(0, 0), P(1, 2), P(3, 2), P(4, 0)));
    path.Append(GR_Bezier2d(P(4, 0), P(5, -1)));
    Bytes expected = {5, 0, 0x19}; // knots 0, 3, 4 -> bits 0b00011001
    for (float v : {0.f, 0.f, 1.f, 2.f, 3.f, 2.f, 4.f, 0.f, 5.f, -1.f})
        AppendFloat(expected, v);
    EXPECT_EQ(Written(path), expected);

    const GR_BezierPath2d back = Read(expected);
    EXPECT_TRUE(back == path);
    // A fixed degree of 0 marks the index form, in which the knots are listed one by one.
    EXPECT_EQ(back.GetFixedDegree(), 0u);
    EXPECT_EQ(back.GetKnotIndices(), (std::vector<uint16_t>{0, 3, 4}));
}

TEST(GR_BezierPath2dStream, fixed_degree_paths_store_like_their_index_form_and_read_back_in_it)
{
    GR_BezierPath2d path;
    // Nine joined lines give ten points, and each point is a knot.
    for (int i = 0; i < 9; ++i)
        path.Append(GR_Bezier2d(P(i, 0), P(i + 1, 1)));
    GR_BezierPath2d fixed = path;
    ASSERT_EQ(fixed.OptimizeMemory(), 1u);
    const Bytes bytes = Written(fixed);
    EXPECT_EQ(bytes, Written(path));
    // Two count bytes, ten knot bits rounded up to two bytes, and ten points of eight bytes make
    // 84. The ten set bits fill the first knot byte and leave 0x03 in the second.
    ASSERT_EQ(bytes.size(), 2u + 2u + 8u * 10u);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x03);
    EXPECT_TRUE(Read(bytes) == path);
    EXPECT_EQ(Written(GR_BezierPath2d()), (Bytes{0, 0}));
    EXPECT_EQ(Read(Bytes{0, 0}).GetPointCount(), 0u);
}

TEST(GR_BezierPath2dStream, damaged_paths_fail_cleanly)
{
    struct Row
    {
        const char* name;
        std::function<Bytes()> bytes;
    };
    const Row rows[] = {
        {"truncated coordinates", [] { return Bytes{2, 0, 3, 0, 0, 0, 0}; }},
        {"count beyond the data",
         [] {
             return Bytes{0xFF, 0xFF, 0};
         }},
        {"not a number",
         [] {
             // Both points are knots here, so the NaN in the first point's y is what makes the
             // stream bad.
             Bytes b{2, 0, 3};
             for (float v : {0.f, std::numeric_limits<float>::quiet_NaN(), 1.f, 1.f})
                 AppendFloat(b, v);
             return b;
         }},
        {"segment of degree five",
         [] {
             // 0x21 sets bits 0 and 5, so the six points form a single segment of degree five,
             // above the cubic limit.
             Bytes b{6, 0, 0x21};
             for (int i = 0; i < 12; ++i)
                 AppendFloat(b, float(i));
             return b;
         }},
    };
    for (const Row& r : rows)
        EXPECT_THROW(Read(r.bytes()), DB_Exception) << r.name;
    // The loop above already requires the throw for this row; this block looks at the message
    // text.
    try {
        Read(rows[2].bytes());
    } catch (const DB_Exception& e) {
        EXPECT_NE(e.GetMessage().utf8().find("[E1025]"), std::string::npos);
    }
}

// A path can never hold more points than the stored 16-bit count: the
// largest one stores its full count.
TEST(GR_BezierPath2dStream, the_largest_path_a_count_can_hold_is_the_largest_path_there_is)
{
    GR_BezierPath2d big;
    // Degree 1 needs no knot list, so the point count alone decides: one above the limit is
    // refused, the limit itself is accepted.
    EXPECT_FALSE(big.SetChecked(std::vector<GR_BezierPath2d::Point>(GR_BezierPath2d::kMaxPointCount + 1), {}, 1));
    ASSERT_TRUE(big.SetChecked(std::vector<GR_BezierPath2d::Point>(GR_BezierPath2d::kMaxPointCount), {}, 1));
    const auto bytes = Written(big);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
}

TEST(GR_BezierPath2dStream, points_that_the_knots_do_not_cut_into_whole_segments_are_refused)
{
    // The head holds the count and the knot byte. The coordinates are finite ascending numbers,
    // which leaves the knot bits as the reason for a refusal.
    auto stream = [](std::initializer_list<unsigned char> head, int points) {
        Bytes b(head);
        for (int i = 0; i < 2 * points; ++i)
            AppendFloat(b, float(i));
        return b;
    };
    struct Row
    {
        const char* name;
        Bytes bytes;
    };
    // Bit i stands for point i: 0x06 marks points 1 and 2 but not the first, and 0x03 marks points
    // 0 and 1 but not the last of three.
    const Row rows[] = {
        // The 11-byte stream that once reached GetBox with an empty knot list.
        {"one point without the knot flag", stream({1, 0, 0x00}, 1)},
        {"points without any knot", stream({3, 0, 0x00}, 3)},
        {"first point not a knot", stream({3, 0, 0x06}, 3)},
        {"last point not a knot", stream({3, 0, 0x03}, 3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            Read(r.bytes);
            // This records a failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "read without complaint";
        } catch (const DB_Exception& e) {
            EXPECT_NE(e.GetMessage().utf8().find("[E1025]"), std::string::npos) << e.GetMessage().utf8();
        }
    }
    EXPECT_EQ(rows[0].bytes.size(), 11u);
    // A single point that is a knot is valid: 2 + 1 + 8 bytes, one knot, no segment, and therefore
    // an empty box.
    const GR_BezierPath2d dot = Read(stream({1, 0, 0x01}, 1));
    EXPECT_EQ(dot.GetKnotCount(), 1u);
    EXPECT_EQ(dot.GetSegmentCount(), 0u);
    EXPECT_TRUE(dot.GetBox(dot.GetWholeInterval()).IsEmpty());
}

TEST(GR_BezierPath2dStream, box_queries_outside_a_path_are_empty_rather_than_read_beyond_it)
{
    const GR_BezierPath2d empty;
    EXPECT_TRUE(empty.GetBox(empty.GetWholeInterval()).IsEmpty());
    GR_BezierPath2d line;
    line.Append(GR_Bezier2d(P(0, 0), P(4, 0)));
    // The line has knots 0 and 1, so an interval ending at knot 7 lies outside it and must yield
    // nothing.
    GR_BezierPath2d::Interval beyond;
    beyond.m_from = 0;
    beyond.m_to = 7;
    EXPECT_TRUE(line.GetBox(beyond).IsEmpty());
    std::vector<GR_Segment2d::Intersection> found;
    EXPECT_EQ(line.GetIntersections(beyond, found), 0);
    EXPECT_FALSE(line.GetBox(line.GetWholeInterval()).IsEmpty());
}
