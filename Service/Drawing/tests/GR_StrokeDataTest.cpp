/*
 * Checks how line styles, pen styles and stroke data normalise, compare and travel through the
 * binary stream. Expected bytes are built by hand and compared with what a store writes to a
 * memory file, and such bytes also feed a Reader opened at a chosen file version. SampleBytes is
 * the byte image of the object SampleData builds, so a change to one of them needs the same change
 * in the other.
 */
#include "DrawingTestSupport.h"

#include "Service/Persistence/DB_Exception.h"

#include <gtest/gtest.h>

#include <limits>

using namespace drawing_test;

namespace {

// The start value is what the style holds before the read, which shows the fields an old version
// leaves untouched.
GR_LineStyle ReadLineStyle(const Bytes& bytes, int version, GR_LineStyle start = GR_LineStyle())
{
    Reader r(bytes, version);
    *r.store >> start;
    return start;
}

// Gives 14 bytes: type 1, thickness 4, flag 1, id 8. Other tests rely on these offsets, such as
// the flag at 5.
Bytes LineStyleBytes(int type, float thickness, bool flag, std::int64_t id)
{
    Bytes b;
    b.push_back(static_cast<unsigned char>(type));
    AppendRaw(b, thickness);
    b.push_back(flag ? 1 : 0);
    AppendLE(b, std::uint64_t(id), 8);
    return b;
}

} // namespace

// A small positive thickness that rounds down also changes the type: 0.3 and 0.5 turn type 4 into
// type 2, whereas 0 and -3 stay type 4 with thickness 0.
TEST(GR_LineStyle, normalises_thickness_and_compares_by_type)
{
    struct Row
    {
        const char* name;
        float in;
        int type, outType;
        float out;
    } rows[] = {
        {"0.3 becomes type 2 of thickness 0", 0.3f, 4, 2, 0.0f},
        {"0.5 still drops", 0.5f, 4, 2, 0.0f},
        {"0.7 rounds up to 1", 0.7f, 4, 4, 1.0f},
        {"0 stays", 0.0f, 4, 4, 0.0f},
        {"1 stays", 1.0f, 4, 4, 1.0f},
        {"negative is 0", -3.0f, 4, 4, 0.0f},
    };
    for (const Row& r : rows) {
        const GR_LineStyle style(GR_LineStyle::LineType(r.type), CM_ColorId_t(5), r.in, true);
        EXPECT_EQ(int(style.GetLineType()), r.outType) << r.name;
        EXPECT_EQ(style.GetThickness(), r.outType == 4 ? r.out : 0.0f) << r.name;
    }
    EXPECT_EQ(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(3), 2, true).GetThickness(), 0.0f)
        << "only type 4 has a thickness";

    using LS = GR_LineStyle;
    // Equality looks only at what counts for the type: a hairline ignores the colour, a coloured
    // line compares the colour but not thickness or flag, and a thick line compares the flag too.
    EXPECT_EQ(LS(LS::eHairline, CM_ColorId_t(1), 1, true), LS(LS::eHairline, CM_ColorId_t(2), 1, true));
    EXPECT_EQ(LS(LS::eColored, CM_ColorId_t(1), 1, true), LS(LS::eColored, CM_ColorId_t(1), 9, false));
    EXPECT_NE(LS(LS::eColored, CM_ColorId_t(1), 1, true), LS(LS::eColored, CM_ColorId_t(2), 1, true));
    EXPECT_NE(LS(LS::eThick, CM_ColorId_t(1), 2, true), LS(LS::eThick, CM_ColorId_t(1), 2, false));
    // NaN is unequal to itself, so even two thick styles built alike differ here.
    EXPECT_NE(LS(LS::eThick, CM_ColorId_t(1), std::numeric_limits<float>::quiet_NaN(), true),
              LS(LS::eThick, CM_ColorId_t(1), std::numeric_limits<float>::quiet_NaN(), true));
    EXPECT_NE(LS(LS::eNone, CM_ColorId_t(1), 1, true), LS(LS::eType1, CM_ColorId_t(1), 1, true));
}

TEST(GR_LineStyle, streams_type_thickness_flag_and_id_and_reads_older_versions)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store << GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(0x0102030405060708), 2.5f, false);
    EXPECT_EQ(BytesOf(mem), LineStyleBytes(4, 2.5f, false, 0x0102030405060708));

    const GR_LineStyle back = ReadLineStyle(LineStyleBytes(4, 2.5f, false, 77), 76);
    EXPECT_EQ(back, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(77), 2.5f, false));

    // Before version 60 there is no flag: it reads as set.
    Bytes v59 = LineStyleBytes(4, 3.0f, false, 8);
    // Offset 5 lies past the type byte and the four thickness bytes, so this drops the flag and
    // the id follows directly.
    v59.erase(v59.begin() + 5);
    EXPECT_TRUE(ReadLineStyle(v59, 59).GetFlag());

    // Up to version 22 the thickness is one byte and the flag is kept as it was.
    Bytes v22 = {4, 6};
    AppendLE(v22, 8, 8);
    // The flag starts off, so the check below can tell a kept flag from one that is set, as
    // version 59 does.
    GR_LineStyle was(GR_LineStyle::eNone, CM_ColorId_t(0), 1, false);
    const GR_LineStyle old = ReadLineStyle(v22, 22, was);
    EXPECT_EQ(old.GetThickness(), 6.0f);
    EXPECT_FALSE(old.GetFlag());

    EXPECT_EQ(ReadLineStyle(LineStyleBytes(3, 1, true, 0), 76).GetColorID(), CM_ColorId_t(-1))
        << "id 0 on a drawn type is no colour";
    EXPECT_EQ(ReadLineStyle(LineStyleBytes(0, 1, true, 0), 76).GetColorID(), CM_ColorId_t(0));
    // Reading rounds 0.3 and 0.7 as the constructor does but does not clamp: -2 stays -2, where
    // the constructor turns -3 into 0.
    const GR_LineStyle thin = ReadLineStyle(LineStyleBytes(4, 0.3f, true, 9), 76);
    EXPECT_EQ(int(thin.GetLineType()), 2);
    EXPECT_EQ(ReadLineStyle(LineStyleBytes(4, 0.7f, true, 9), 76).GetThickness(), 1.0f);
    EXPECT_EQ(ReadLineStyle(LineStyleBytes(4, -2.0f, true, 9), 76).GetThickness(), -2.0f)
        << "reading keeps a negative thickness";
}

TEST(CPenStyle, gives_its_line_style_and_copies_into_stroke_data)
{
    CPenStyle pen(4, 9, 6, CPenStyle::ePenSquare, UT_String("p"));
    pen.m_colorId = UT_Id(12);
    EXPECT_EQ(pen.GetLineStyle(), GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(12), 9, true));
    // The maximum is the thickness of the line style, 9 above. With 0 there is no thick line left,
    // and the result is type 2 in the pen's colour.
    pen.m_maximum = 0;
    const GR_LineStyle colored = pen.GetLineStyle();
    EXPECT_EQ(int(colored.GetLineType()), 2);
    EXPECT_EQ(colored.GetColorID(), CM_ColorId_t(12));

    CPenStyle flat(4, 9, 6, CPenStyle::ePenSquare, UT_String("flat"));
    // Without tablet pressure the width does not vary, so the stroke data gets the maximum for
    // both ends: 4 and 9 arrive as 9 and 9.
    flat.m_applyTabletPressure = false;
    GR_StrokeData data;
    data.SetPenAttributes(flat);
    EXPECT_EQ(data.GetPenStyle().m_minimum, 9u) << "the effective minimum";
    EXPECT_EQ(data.GetPenStyle().m_maximum, 9u);
    EXPECT_EQ(data.GetPenStyle().m_smoothness, 6u);
    EXPECT_EQ(data.GetPenStyle().m_shape, CPenStyle::ePenSquare);
    EXPECT_EQ(data.GetPenStyle().m_name, UT_String("Pen")) << "other pen fields stay";
}

namespace {

// Stroke data with both sides sharing one colour, a break at the start and
// a two-point path.
GR_StrokeData SampleData()
{
    GR_StrokeData data = Polyline({{1, 2}, {3, 4}});
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 2.5f, true));
    // Both sides must get the same object, since the shared pointer is what makes the store write
    // the second colour as a back reference.
    UT_SharedPtr<GR_Color> colour = GR_Color::CreateWith(CM_ColorId_t(9));
    data.SetFirstColor(colour);
    data.SetSecondColor(colour);
    data.SetStartBreak(true);
    data.SetPenAttributes(CPenStyle(5, 20, 3, CPenStyle::ePenCircle, UT_String("Pen")));
    return data;
}

// Nothing in the record says whether it holds a path, so Load needs the same flag as Store.
// Version 76 with a path takes 136 bytes: style 14, first colour 61, back reference 6, breaks 2,
// path 19, pen 34.
Bytes SampleBytes(int version, bool withPath)
{
    Bytes b = LineStyleBytes(4, 2.5f, true, 7);
    AppendLE(b, 1, 2);   // first occurrence of the colour
    AppendLE(b, 205, 2); // its type
    b.push_back(0);      // matrix not set
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
        AppendRaw(b, v);
    AppendLE(b, 9, 8);
    AppendLE(b, 0, 2); // back reference
    AppendLE(b, 1, 4); // to object 1
    b.push_back(1);    // start break
    b.push_back(0);    // end break
    if (withPath) {
        AppendLE(b, 2, 2);
        b.push_back(0x03);
        for (float v : {1.f, 2.f, 3.f, 4.f})
            AppendRaw(b, v);
    }
    if (version >= 62) {
        AppendLE(b, 5, 4);
        AppendLE(b, 20, 4);
        AppendLE(b, 0, 4);
        AppendLE(b, std::uint64_t(-1), 8);
        // This 3 is the length of the name, whose characters follow in two bytes each; the 3 after
        // the name is the smoothness.
        AppendLE(b, 3, 4);
        for (char16_t u : std::u16string(u"Pen"))
            AppendLE(b, u, 2);
        AppendLE(b, 3, 4);
    }
    return b;
}

Bytes Stored(const GR_StrokeData& data, int version, bool withPath)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    // Set before Store, because the version decides whether the pen is written.
    store.SetFileVersion(version);
    data.Store(store, withPath);
    return BytesOf(mem);
}

} // namespace

TEST(GR_StrokeData, stores_style_shared_colours_breaks_path_and_pen_byte_exactly)
{
    const GR_StrokeData data = SampleData();
    EXPECT_EQ(Stored(data, 76, true), SampleBytes(76, true));
    EXPECT_EQ(Stored(data, 76, false), SampleBytes(76, false));
    EXPECT_EQ(Stored(data, 61, true), SampleBytes(61, true)) << "no pen before version 62";

    Reader r(SampleBytes(76, true), 76);
    GR_StrokeData back;
    back.Load(*r.store, true);
    EXPECT_EQ(back.GetLineStyle(), data.GetLineStyle());
    ASSERT_TRUE(back.GetFirstColor());
    EXPECT_EQ(back.GetFirstColor()->GetColorID(), CM_ColorId_t(9));
    EXPECT_EQ(back.GetFirstColor().get(), back.GetSecondColor().get()) << "one shared colour";
    EXPECT_TRUE(back.GetStartBreak());
    EXPECT_FALSE(back.GetEndBreak());
    EXPECT_TRUE(back.GetPath() == data.GetPath());
    EXPECT_EQ(back.GetPenStyle().m_minimum, 5u);
    EXPECT_EQ(back.GetPenStyle().m_smoothness, 3u);

    Reader old(SampleBytes(61, true), 61);
    GR_StrokeData fromOld;
    fromOld.Load(*old.store, true);
    EXPECT_EQ(fromOld.GetPenStyle().m_minimum, 3u) << "the pen stays the default below version 62";
    EXPECT_EQ(fromOld.GetPenStyle().m_maximum, 12u);
}

TEST(GR_StrokeData, a_truncated_record_fails_with_the_stream_error)
{
    Bytes bytes = SampleBytes(76, true);
    // The cut takes the 4-byte smoothness and the last character of the pen name, so style,
    // colours, breaks and path are still complete when the data runs out.
    bytes.resize(bytes.size() - 6);
    Reader r(bytes, 76);
    GR_StrokeData back;
    EXPECT_THROW(back.Load(*r.store, true), DB_Exception);
}

TEST(GR_StrokeData, never_holds_more_points_than_its_16_bit_count)
{
    GR_StrokeData data;
    std::vector<GR_BezierPath2d::Point> points(GR_BezierPath2d::kMaxPointCount);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = GR_BezierPath2d::Point(float(i), 0.0f);
    ASSERT_TRUE(data.SetChecked(points, {}, 1));
    EXPECT_FALSE(data.Append(GR_Segment2d(GR_Point2d(65535, 0), GR_Point2d(65536, 0)))) << "one more is refused";
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    data.Store(store, true);
    const Bytes bytes = BytesOf(mem);
    // A null colour takes 6 bytes, as much as a back reference, so the path count starts at 28.
    // Both its bytes are 0xFF, which is 65535; one more would wrap to 0.
    const std::size_t at = 14 + 6 + 6 + 2; // style, two null colours, breaks
    EXPECT_EQ(bytes.at(at), 0xFF);
    EXPECT_EQ(bytes.at(at + 1), 0xFF);
}

// The pen object has to be read in full although it is dropped, or the bytes after it would be out
// of step. The back reference leads to the same object, so the second side has no colour either.
// Version 61 keeps a pen from being expected at the end of the record.
TEST(GR_StrokeData, an_object_of_another_class_in_a_colour_slot_is_no_colour)
{
    Bytes bytes = LineStyleBytes(0, 1, true, 0);
    AppendLE(bytes, 1, 2);   // first occurrence
    AppendLE(bytes, 200, 2); // of a pen style, not a colour
    AppendLE(bytes, 1, 4);
    AppendLE(bytes, 2, 4);
    AppendLE(bytes, 0, 4);
    AppendLE(bytes, 0, 8);
    AppendLE(bytes, 0, 4); // empty name
    AppendLE(bytes, 2, 4);
    AppendLE(bytes, 0, 2); // the second side names it again
    AppendLE(bytes, 1, 4);
    bytes.push_back(0);
    bytes.push_back(0);
    Reader r(bytes, 61);
    GR_StrokeData back;
    back.Load(*r.store, false);
    EXPECT_FALSE(back.GetFirstColor());
    EXPECT_FALSE(back.GetSecondColor());
}
