/*
 * Builds shapes from strokes and styles, writes them as DefineShape3 tags and checks them as hex,
 * bit by bit, or after reading them back. Coordinates are fractions of the movie's width, and
 * whole twips are used where a value must survive the trip exactly. The colours come from the
 * sub-geometry that will use them and the styles point at them, so each test makes its colours
 * before its strokes. Hand-written bodies then try the parser on damaged counts and indexes. The
 * last test covers how single colours are written, shared, ordered and scaled.
 */
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Palette.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/tests/SwfTestBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float kTwip = 1.0f / 12800.0f; // one twip of a 640-pixel movie

flaRGBA Rgba(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    flaRGBA c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

// Returns a bare new object. Most callers hand it straight to AddStroke; the round trip test,
// which needs one for comparison, wraps it in a unique_ptr.
flaStroke* Points(std::initializer_list<flaPoint> points)
{
    auto* stroke = new flaStroke;
    stroke->assign(points);
    return stroke;
}

// The colours are borrowed pointers and must belong to the sub-geometry the stroke is added to.
// The straight flag decides how the points are read: as a chain of corners, or as triples of
// start, control and end.
flaStyle* Style(const flaColor* fill0, const flaColor* fill1 = nullptr, const flaColor* line = nullptr,
                bool straight = true)
{
    auto* style = new flaStyle;
    style->m_straight = straight ? 1 : 0;
    style->m_fill0 = fill0;
    style->m_fill1 = fill1;
    style->m_line = line;
    return style;
}

// Pixel coordinates of a 640-pixel movie.
flaPoint Px(float x, float y)
{
    // Both coordinates are divided by the width, 640, and not y by the height. Pixel 100 becomes
    // 0.15625, which is 2000 twips.
    return {x / 640.0f, y / 640.0f};
}

std::vector<unsigned char> ShapeBytes(const flaGeometry& shape)
{
    flaDump dump(640);
    shape.DumpCharacterInFile(dump);
    return dump.Buffer();
}

// The shape read back from its DefineShape3 tag.
std::unique_ptr<flaGeometry> ReadBack(const std::vector<unsigned char>& bytes)
{
    flaRead reader(bytes);
    // Set before the shape is read, since the coordinates in the tag are twips and the model wants
    // fractions of the width.
    reader.SetTranslationScale(kTwip);
    EXPECT_EQ(reader.GetTag(), 32);
    // The constructor starts at the bounds, so the id has to be taken from the reader first.
    const int id = int(reader.GetWord());
    // The last argument says that colours carry an alpha byte. The gradient test passes false and
    // has three bytes for each colour.
    auto shape = std::make_unique<flaGeometry>(id, reader, true);
    EXPECT_TRUE(shape->BuildBloated());
    return shape;
}

} // namespace

TEST(SwfShape, a_red_square_writes_its_define_shape3)
{
    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    const flaColor* red = sub->CreateSolidColour(Rgba(255, 0, 0), 0);
    sub->AddStroke(Points({Px(100, 100), Px(300, 100), Px(300, 300), Px(100, 300), Px(100, 100)}), Style(red));
    // Length 22 hex is 34 bytes: 2 id, 8 bounds, 1 fill count, 5 for solid red, 1 line count, 1
    // for the index widths and 16 of shape records. The bounds open with 01110, 14 bits a side,
    // which 6000 twips need with their sign.
    EXPECT_EQ(SwfHex(ShapeBytes(shape)), "3F 08 22 00 00 00 01 00 70 FA 0B B8 0F A0 BB 80 01 00 FF 00 00 FF 00 11 "
                                         "0D 8F A0 FA 1E C7 D0 76 BE 83 B2 0C 1D B0 60 00");
}

TEST(SwfShape, every_style_kind_round_trips_through_its_reader)
{
    flaGeometry shape(7);
    flaSubGeometry* sub = shape.AddChildGeometry();
    flaGradientSteps steps;
    steps.Add(0, Rgba(255, 0, 0));
    steps.Add(255, Rgba(0, 0, 255, 128));
    // The scales 0.5 and 0.25 are exact in 16.16 fixed point and the shift is a whole number of
    // twips, so the matrix can be compared for equality afterwards.
    const flaMatrix fillMatrix(0.5f, 0, 0, 0.25f, 100 * kTwip, 0);
    const flaColor* solid = sub->CreateSolidColour(Rgba(1, 2, 3, 4), 0);
    const flaColor* linear = sub->CreateGradientColour(flaColor::eLinearGradient, fillMatrix, steps, 0);
    const flaColor* radial = sub->CreateGradientColour(flaColor::eRadialGradient, flaMatrix(), steps, 0);
    const flaColor* tiled = sub->CreateBitmapColour(true, 3, fillMatrix, 0);
    const flaColor* line = sub->CreateLineColour(50 * kTwip, Rgba(9, 8, 7), 0);
    // Width 0 asks for a hairline.
    const flaColor* hair = sub->CreateLineColour(0, Rgba(0, 0, 0), 0);
    sub->AddStroke(Points({{0, 0}, {100 * kTwip, 0}, {100 * kTwip, 50 * kTwip}}), Style(solid, linear));
    // Two triples. The first bends through 150, 90; the second has its control point on its start,
    // which makes it a straight edge.
    sub->AddStroke(Points({{100 * kTwip, 50 * kTwip}, {150 * kTwip, 90 * kTwip}, {200 * kTwip, 50 * kTwip},
                           {200 * kTwip, 50 * kTwip}, {200 * kTwip, 50 * kTwip}, {0, -300 * kTwip}}),
                   Style(radial, nullptr, line, false));
    sub->AddStroke(Points({{5 * kTwip, 5 * kTwip}, {6 * kTwip, 7 * kTwip}}), Style(nullptr, tiled, hair));
    // A second sub-geometry brings its own style lists within the same tag.
    flaSubGeometry* second = shape.AddChildGeometry();
    const flaColor* clipped = second->CreateBitmapColour(false, 4, flaMatrix(), 0);
    second->AddStroke(Points({{-20 * kTwip, -20 * kTwip}, {20 * kTwip, -20 * kTwip}}), Style(clipped));

    // The tag is the only link between the two shapes, so what is checked below has been through
    // the bytes.
    const std::unique_ptr<flaGeometry> back = ReadBack(ShapeBytes(shape));
    ASSERT_EQ(back->GetSubGeometries().size(), 2u);
    const flaSubGeometry& s0 = *back->GetSubGeometries()[0];
    ASSERT_EQ(s0.GetFillList().size(), 4u);
    ASSERT_EQ(s0.GetLineList().size(), 2u);
    EXPECT_EQ(s0.GetFillList()[0]->m_kind, flaColor::eSolid);
    EXPECT_EQ(s0.GetFillList()[0]->m_color, Rgba(1, 2, 3, 4));
    EXPECT_EQ(s0.GetFillList()[1]->m_kind, flaColor::eLinearGradient);
    EXPECT_EQ(s0.GetFillList()[1]->m_steps, steps);
    EXPECT_EQ(s0.GetFillList()[1]->m_matrix, fillMatrix);
    EXPECT_EQ(s0.GetFillList()[2]->m_kind, flaColor::eRadialGradient);
    EXPECT_EQ(s0.GetFillList()[3]->m_kind, flaColor::eBitmap);
    EXPECT_TRUE(s0.GetFillList()[3]->m_tiled);
    EXPECT_EQ(s0.GetFillList()[3]->m_bitmapId, 3);
    EXPECT_FLOAT_EQ(s0.GetLineList()[0]->m_width, 50 * kTwip);
    EXPECT_TRUE(s0.GetLineList()[1]->IsHairLine()) << "a hairline is one twip, read as a hairline";
    // Keys of parsed colours are built from the character id, the index in the list counted from
    // 0, and whether it is a line. This is the third fill of character 7.
    EXPECT_EQ(s0.GetFillList()[2]->m_key, flaPalette::CreateFlashKey(7, 2, false));
    EXPECT_EQ(s0.GetLineList()[1]->m_key, flaPalette::CreateFlashKey(7, 1, true));

    // Three strokes went in and four come out, because the mixed second one is split where the
    // curve gives way to the straight edge.
    ASSERT_EQ(s0.GetStrokes().size(), 4u);
    const auto& first = s0.GetStrokes()[0];
    // Compares addresses: a parsed style points into the fill list of its own sub-geometry.
    EXPECT_EQ(first.m_style->m_fill0, s0.GetFillList()[0].get());
    EXPECT_EQ(first.m_style->m_fill1, s0.GetFillList()[1].get());
    EXPECT_EQ(*first.m_stroke,
              *std::unique_ptr<flaStroke>(Points({{0, 0}, {100 * kTwip, 0}, {100 * kTwip, 50 * kTwip}})));
    // The curve, then the straight edge of a triple whose control is its start.
    const auto& curve = s0.GetStrokes()[1];
    EXPECT_EQ(curve.m_style->m_straight, 0);
    EXPECT_EQ(curve.m_style->m_line, s0.GetLineList()[0].get());
    EXPECT_EQ(curve.m_stroke->size(), 3u);
    EXPECT_EQ(curve.m_stroke->back(), (flaPoint{200 * kTwip, 50 * kTwip}));
    EXPECT_EQ(s0.GetStrokes()[2].m_stroke->back(), (flaPoint{0, -300 * kTwip}));
    EXPECT_EQ(s0.GetStrokes()[3].m_style->m_fill1, s0.GetFillList()[3].get());

    const flaSubGeometry& s1 = *back->GetSubGeometries()[1];
    // Fills are numbered through the whole shape. The first list has four, so this one starts at 4
    // and its first fill has the key of index 4.
    EXPECT_EQ(s1.GetFillBase(), 4);
    ASSERT_EQ(s1.GetFillList().size(), 1u);
    EXPECT_FALSE(s1.GetFillList()[0]->m_tiled);
    EXPECT_EQ(s1.GetFillList()[0]->m_key, flaPalette::CreateFlashKey(7, 4, false));
    ASSERT_EQ(s1.GetStrokes().size(), 1u);
    EXPECT_EQ(s1.GetStrokes()[0].m_stroke->front(), (flaPoint{-20 * kTwip, -20 * kTwip}));
}

TEST(SwfShape, strokes_that_draw_nothing_write_nothing)
{
    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    const flaColor* fill = sub->CreateSolidColour(Rgba(0, 0, 0), 0);
    // The same fill on both sides leaves no visible border, and there is no line.
    sub->AddStroke(Points({Px(0, 0), Px(10, 10)}), Style(fill, fill));
    sub->AddStroke(Points({Px(0, 0), Px(10, 10)}), Style(nullptr, nullptr));
    const std::vector<unsigned char> bytes = ShapeBytes(shape);
    // Bounds, one fill, no lines, the widths, then only the end of the shape.
    EXPECT_EQ(SwfHex(bytes, 20), "00 11 00");
}

TEST(SwfShape, a_zero_straight_edge_is_left_out_and_a_zero_curve_is_kept)
{
    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    const flaColor* fill = sub->CreateSolidColour(Rgba(0, 0, 0), 0);
    // A tenth of a twip rounds to 0, so both edges of this stroke have no length once written.
    sub->AddStroke(Points({{0, 0}, {0.1f * kTwip, 0}, {0, 0}}), Style(fill));
    sub->AddStroke(Points({{0, 0}, {0.2f * kTwip, 0.1f * kTwip}, {0, 0}}), Style(fill, nullptr, nullptr, false));
    const std::vector<unsigned char> bytes = ShapeBytes(shape);
    flaRead reader(bytes);
    reader.GetTag();
    // Skips the two bytes of the id.
    reader.SetPosition(reader.GetPosition() + 2);
    SRECT bounds;
    reader.GetRect(&bounds);
    // Skips 8 bytes: the fill count, 5 for the solid fill, the line count and the index widths.
    reader.SetPosition(reader.GetPosition() + 8);
    // A style change selecting fill 0 without a move, then one curve of 2-bit
    // zero deltas, then the end.
    EXPECT_EQ(reader.GetBits(6), 0b000010u);
    // The index has one bit here, and indexes count from 1, since 0 stands for no fill.
    EXPECT_EQ(reader.GetBits(1), 1u);
    EXPECT_EQ(reader.GetBits(2), 0b10u) << "curved edge";
    // The four-bit field stores the width less 2. The four deltas that follow therefore take 8
    // bits together.
    EXPECT_EQ(reader.GetBits(4), 0u) << "width 2";
    EXPECT_EQ(reader.GetBits(8), 0u);
    EXPECT_EQ(reader.GetBits(6), 0u) << "end of shape";
}

TEST(SwfShape, long_style_lists_count_in_sixteen_bits)
{
    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    // Equal colours under an equal key come back as one entry, so each gets a key of its own to
    // make the list really 300 long.
    for (int i = 0; i < 300; ++i)
        sub->CreateSolidColour(Rgba(0, 0, 0), i + 1);
    const std::vector<unsigned char> bytes = ShapeBytes(shape);
    // FF says that a 16-bit count follows, and 2C 01 is 300. It starts at 10, after 6 header
    // bytes, 2 of id and 2 for the empty bounds.
    EXPECT_EQ(SwfHex(bytes, 10, 3), "FF 2C 01");
    const std::unique_ptr<flaGeometry> back = ReadBack(bytes);
    EXPECT_EQ(back->GetSubGeometries()[0]->GetFillList().size(), 300u);
}

TEST(SwfShape, bounds_grow_by_half_the_widest_line_and_round_away_from_zero)
{
    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    const flaColor* line = sub->CreateLineColour(20 * kTwip, Rgba(0, 0, 0), 0);
    // Half of the 20 twip line is 10. On x, -100.4 becomes -100 and then -110, and 100 becomes
    // 110. On y, 0 becomes 1 and then -9, and 50 becomes 60.
    sub->AddStroke(Points({{-100.4f * kTwip, 0}, {100 * kTwip, 50 * kTwip}}), Style(nullptr, nullptr, line));
    const std::vector<unsigned char> bytes = ShapeBytes(shape);
    flaRead reader(bytes);
    reader.GetTag();
    reader.GetWord();
    SRECT bounds;
    reader.GetRect(&bounds);
    EXPECT_EQ(bounds.xmin, -110);
    EXPECT_EQ(bounds.xmax, 110);
    EXPECT_EQ(bounds.ymin, -9) << "0 rounds up before the line is taken off";
    EXPECT_EQ(bounds.ymax, 60);
}

TEST(SwfShape, edges_wider_than_a_record_are_split)
{
    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    const flaColor* fill = sub->CreateSolidColour(Rgba(0, 0, 0), 0);
    // An edge record holds at most 17 bits with the sign, 65535 twips. 150000 divided by that is
    // 2.3, so three pieces and four points are needed.
    sub->AddStroke(Points({{0, 0}, {150000 * kTwip, -70000 * kTwip}}), Style(fill));
    // The control point is 150000 twips left of the start and 160000 away on y, too far for one
    // curve record. The end must still be met exactly, so the pieces may not gather rounding
    // errors.
    sub->AddStroke(Points({{150000 * kTwip, -70000 * kTwip}, {0, 90000 * kTwip}, {-10000 * kTwip, 0}}),
                   Style(fill, nullptr, nullptr, false));
    const std::unique_ptr<flaGeometry> back = ReadBack(ShapeBytes(shape));
    const auto& strokes = back->GetSubGeometries()[0]->GetStrokes();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].m_stroke->size(), 4u) << "three pieces";
    EXPECT_EQ(strokes[0].m_stroke->back(), (flaPoint{150000 * kTwip, -70000 * kTwip}));
    EXPECT_GT(strokes[1].m_stroke->size(), 3u) << "the curve was subdivided";
    EXPECT_EQ(strokes[1].m_stroke->back(), (flaPoint{-10000 * kTwip, 0}));
}

TEST(SwfShape, the_parser_reads_damaged_and_unusual_bodies_within_their_tag)
{
    // Each body comes with the list sizes the parser should arrive at. The three counts are
    // compared with the first sub-geometry only.
    struct Case
    {
        const char* name;
        const char* body; // after the character id
        std::size_t fills, lines, strokes;
    };
    // In the second body the five bytes left are just enough for one solid fill, a type and four
    // colour bytes, hence one fill out of 200. In the third, 20 gives fill indexes two bits, and
    // the bits 11 after the move select 3. In the fourth, the pen moves to 10, 10 and then to 20,
    // 20 before the edge is drawn.
    const Case cases[] = {
        // RECT 0s; 1 fill; 1 line of width 1; bits 1/1; move + fill 0 + line 1; edge; end.
        {"a one-twip line is a hairline", "00 01 00 01 02 03 FF 01 01 00 00 00 00 FF 11 2C C5 15 E8 28 00", 1, 1, 1},
        // A count of 200 fills with 5 bytes left: clipped, nothing past the tag.
        {"a count past the bytes", "00 C8 00 00 00 00 00", 1, 0, 0},
        // Fill index 3 of a one-fill list selects nothing.
        {"an index past the list", "00 01 00 01 02 03 FF 00 20 0C C5 15 E8 28 00", 1, 0, 1},
        // Two style changes in a row leave a one-point stroke, which is dropped.
        {"a one-point stroke", "00 01 00 01 02 03 FF 00 10 0C C5 15 04 CA 29 A0 A0 00", 1, 0, 1},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> body = SwfBytes(c.body);
        // No GetTag is called, so the end of the data is the limit here.
        flaRead reader(body);
        reader.SetTranslationScale(kTwip);
        flaGeometry shape(1, reader, true);
        shape.BuildBloated();
        ASSERT_FALSE(shape.GetSubGeometries().empty()) << c.name;
        const flaSubGeometry& sub = *shape.GetSubGeometries()[0];
        EXPECT_EQ(sub.GetFillList().size(), c.fills) << c.name;
        EXPECT_EQ(sub.GetLineList().size(), c.lines) << c.name;
        EXPECT_EQ(sub.GetStrokes().size(), c.strokes) << c.name;
        // Guards the index below, as three of the bodies have no line.
        if (c.lines) {
            EXPECT_TRUE(sub.GetLineList()[0]->IsHairLine()) << c.name;
        }
        // No body selects a second fill, so an index that had run wild would show up here.
        for (const auto& stroke : sub.GetStrokes())
            EXPECT_EQ(stroke.m_style->m_fill1, nullptr) << c.name;
    }
}

TEST(SwfShape, a_parsed_gradient_keeps_eight_stops)
{
    // Empty bounds, one fill of type 10, the identity matrix as 04 00, and 0A for ten stops. Each
    // stop is a ratio and three colour bytes.
    std::string body = "00 01 10 04 00 0A";
    for (int i = 0; i < 10; ++i)
        body += " 10 01 02 03";
    body += " 00 11 00";
    const std::vector<unsigned char> bytes = SwfBytes(body);
    flaRead reader(bytes);
    flaGeometry shape(1, reader, false);
    shape.BuildBloated();
    const auto& fills = shape.GetSubGeometries()[0]->GetFillList();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->m_steps.m_count, 8u);
    // Index 7 is the last one kept. Its alpha is 255, as the body has none.
    EXPECT_EQ(fills[0]->m_steps.m_colors[7], Rgba(1, 2, 3));
}

TEST(SwfColor, line_widths_records_reuse_and_ordering)
{
    struct Width
    {
        const char* name;
        float width;
        const char* bytes;
    };
    // The bytes are twips, low byte first. 0.3 rounds to 0 and stays 0, while an exact 0 is raised
    // to 1; 70000 stops at 65535.
    const Width widths[] = {
        {"a hairline is one twip", 0, "01 00"},
        {"0.3 twips is none", 0.3f * kTwip, "00 00"},
        {"past the field is clamped", 70000 * kTwip, "FF FF"},
    };
    for (const Width& w : widths) {
        flaDump dump(640);
        flaColor(1, 0, 0, flaColor::eLine, Rgba(0, 0, 0), w.width).DumpColorInFile(dump);
        EXPECT_EQ(SwfHex(dump.Buffer(), 0, 2), w.bytes) << w.name;
    }
    flaDump bitmap(640);
    flaColor(1, 0, 0, flaColor::eBitmap, false, 2, flaMatrix()).DumpColorInFile(bitmap);
    // 41 is the clipped bitmap fill, then the id 2 and the identity matrix.
    EXPECT_EQ(SwfHex(bitmap.Buffer()), "41 02 00 04 00");
    flaDump empty(640);
    flaColor(1, 0, 0, flaColor::eLinearGradient, flaGradientSteps(), flaMatrix()).DumpColorInFile(empty);
    // A gradient without stops still writes its type, matrix and a count of 0, so that a reader
    // stays in step.
    EXPECT_EQ(SwfHex(empty.Buffer()), "10 04 00 00");

    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    EXPECT_EQ(sub->CreateSolidColour(Rgba(1, 1, 1), 5), sub->CreateSolidColour(Rgba(1, 1, 1), 5));
    // Whether a bitmap is tiled plays no part in the search, so the second call gets the entry
    // made by the first.
    EXPECT_EQ(sub->CreateBitmapColour(true, 2, flaMatrix(), 0), sub->CreateBitmapColour(false, 2, flaMatrix(), 0));

    const flaColor::LessIgnoreMatrix less;
    // Two colours are equivalent when neither sorts before the other, which is how an ordered
    // container would treat them.
    auto same = [&less](const flaColor& a, const flaColor& b) { return !less(a, b) && !less(b, a); };
    flaGradientSteps steps;
    steps.Add(0, Rgba(1, 2, 3));
    // With key 0 the colour alone decides: the first two numbers, solid against line, and the
    // width are passed over.
    EXPECT_TRUE(same(flaColor(1, 0, 0, flaColor::eSolid, Rgba(5, 6, 7)),
                     flaColor(2, 3, 0, flaColor::eLine, Rgba(5, 6, 7), 2.0f)));
    EXPECT_TRUE(same(flaColor(1, 0, 0, flaColor::eLinearGradient, steps, flaMatrix()),
                     flaColor(1, 1, 0, flaColor::eLinearGradient, steps, flaMatrix(2, 0, 0, 2, 0, 0))));
    // A key other than 0 decides by itself, so two different colours under key 9 count as one.
    EXPECT_TRUE(same(flaColor(1, 0, 9, flaColor::eSolid, Rgba(1, 1, 1)),
                     flaColor(1, 0, 9, flaColor::eSolid, Rgba(2, 2, 2))));
    EXPECT_TRUE(less(flaColor(1, 0, 0, flaColor::eSolid, Rgba(1, 1, 1)),
                     flaColor(1, 0, 0, flaColor::eSolid, Rgba(1, 1, 2))));

    flaColor thin(1, 0, 0, flaColor::eLine, Rgba(0, 0, 0), 3.0f);
    // The area factor is 2 x 0.5 = 1, so the width stays. The next matrix makes the area 9 times
    // as big and the width 3 times, the square root.
    thin.Transform(flaMatrix(2, 0, 0, 0.5f, 0, 0));
    EXPECT_FLOAT_EQ(thin.m_width, 3.0f);
    thin.Transform(flaMatrix(3, 0, 0, 3, 0, 0));
    EXPECT_FLOAT_EQ(thin.m_width, 9.0f);
}
