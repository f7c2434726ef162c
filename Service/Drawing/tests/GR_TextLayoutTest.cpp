/*
 * Checks how a text layer turns its characters into positions, lines, boxes, carets and glyph
 * strokes. Each test creates a FakeFonts before its layers and works with its known metrics, so
 * expected values can be calculated from the constants below. Positions and Lines ask the layer
 * for the two views of a layout that most checks compare. Later tests cover extreme or damaged
 * values, the cached drawing, mouse clicks and runs of equal format.
 */
#include "DrawingTestSupport.h"

#include "Service/Drawing/GR_TextLayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

// Named, so that the helpers stay apart from the other files of a unity batch.
namespace text_layout_test {

using drawing_test::FakeFonts;


// Turns font units into world units at size 36, about 0.0452. An advance is then about 104.17, a
// space 52.08, the ascent 166.65 and the descent 45.21; the widths in the tests below are chosen
// around these.
constexpr double kS = FakeFonts::kScale36;
constexpr double kAdvance = 2304 * kS;
constexpr double kSpace = 1152 * kS;
constexpr double kAscent = 3686 * kS;
constexpr double kDescent = 1000 * kS;

void Type(GR_TextLayer& layer, std::string const& text)
{
    for (char c : text)
        layer.insertCharacter(static_cast<unsigned short>(c));
}

// Gives one point for each character, and a line end counts as one too: "a\nb" has three.
std::vector<GR_Point2d> Positions(GR_TextLayer const& layer)
{
    std::vector<GR_Point2d> points;
    layer.compCharPos(&points);
    return points;
}

std::vector<GR_TextLayer::TextCursor::TextMetrix_> Lines(GR_TextLayer const& layer)
{
    std::vector<GR_TextLayer::TextCursor::TextMetrix_> lines;
    // Width, alignment, indent and spacing are taken from the layer, so the lines break where its
    // own layout does. Only the line output is asked for; the others are null.
    layer.GetCursor().frameMaker(GR_TextLayer::TextCursor::eLineMetrics, nullptr, 0, 0, layer.LayoutWidth(),
                                 layer.getAlignment(), 0, 0, layer.getIndent(), layer.getLineSpacing(), nullptr,
                                 nullptr, nullptr, &lines, nullptr, nullptr);
    return lines;
}


// The top of the box is 100, not the ascent, so the caret rises above it to about 166.65. The
// first caret point is the lower one.
TEST(GR_TextLayout, an_empty_left_text_has_the_plain_box_and_a_caret_at_the_origin)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    const GR_Box2d box = layer.getPlainBox();
    EXPECT_NEAR(box.m_min.x, 0, 1e-9);
    EXPECT_NEAR(box.m_min.y, -kDescent, 1e-4);
    EXPECT_NEAR(box.m_max.x, 0, 1e-9);
    EXPECT_NEAR(box.m_max.y, 100, 1e-9);
    GR_Point2d caret[2];
    ASSERT_TRUE(layer.compCursor(caret));
    EXPECT_NEAR(caret[0].x, 0, 1e-9);
    EXPECT_NEAR(caret[0].y, -kDescent, 1e-4);
    EXPECT_NEAR(caret[1].y, kAscent, 1e-4);
}

TEST(GR_TextLayout, size_36_makes_an_em_208_units_and_an_indent_of_10_points_57)
{
    FakeFonts fonts;
    EXPECT_NEAR(4608 * kS, 208.33, 0.005);
    GR_TextLayer layer;
    Type(layer, "ab");
    auto points = Positions(layer);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x - points[0].x, kAdvance, 1e-9);
    // An indent uses 5.7 units for a point, not the 208.33 / 36, about 5.79, of the glyphs.
    layer.setIndent(10);
    points = Positions(layer);
    EXPECT_NEAR(points[0].x, 57, 1e-9);
}

TEST(GR_TextLayout, kerning_pulls_a_pair_together_unless_turned_off)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "AV");
    EXPECT_NEAR(Positions(layer)[1].x, kAdvance - 400 * kS, 1e-9);
    GR_TextLayer plain;
    plain.setKerning(false);
    Type(plain, "AV");
    EXPECT_NEAR(Positions(plain)[1].x, kAdvance, 1e-9);
}

TEST(GR_TextLayout, a_fixed_width_block_narrower_than_its_width_reports_the_width)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "a");
    layer.setFixedWidth(true);
    layer.setTextWidth(500);
    EXPECT_NEAR(layer.getPlainBox().GetWidth(), 500, 1e-9);
}

// Two characters take 208.33 and a third would make 312.5, more than 300. So seven characters give
// lines of 2, 2, 2 and 1, and a line cut inside a word has no trailing space.
TEST(GR_TextLayout, an_over_long_word_is_cut_where_it_overflows)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "aaaaaaa");
    layer.setFixedWidth(true);
    layer.setTextWidth(300);
    const auto lines = Lines(layer);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].count, 2) << i;
        EXPECT_TRUE(lines[i].noTrailingSpace) << i;
    }
    EXPECT_EQ(lines[3].count, 1);
    const auto points = Positions(layer);
    ASSERT_EQ(points.size(), 7u);
    EXPECT_NEAR(points[2].x, 0, 1e-9);
    EXPECT_LT(points[2].y, points[1].y);
}

TEST(GR_TextLayout, justified_text_stretches_all_lines_but_the_last)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "aa aa aa");
    layer.setFixedWidth(true);
    layer.setTextWidth(700);
    layer.setAlignment(GR_TextLayer::eJustified);
    const auto lines = Lines(layer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].count, 6);
    EXPECT_NEAR(lines[0].width, 4 * kAdvance + kSpace, 1e-3);
    const auto points = Positions(layer);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_GT(points[4].x, 3 * kAdvance + kSpace + 1) << "stretched";
    EXPECT_NEAR(points[6].x, 0, 1e-9);
    EXPECT_NEAR(points[7].x, kAdvance, 1e-9) << "the last line keeps its spacing";
}

// The text stays where it is while its anchor moves: right alignment shifts the origin by the
// widest line, "ab", about 208.33, and centring takes half of that back.
TEST(GR_TextLayout, turning_a_left_block_right_moves_it_by_its_widest_line)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "ab\na");
    layer.setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 0)));
    layer.setAlignment(GR_TextLayer::eRight);
    EXPECT_NEAR(layer.getTransform().tx, 10 + 2 * kAdvance, 1e-4);
    layer.setAlignment(GR_TextLayer::eCentred);
    EXPECT_NEAR(layer.getTransform().tx, 10 + kAdvance, 1e-4);
}

TEST(GR_TextLayout, a_final_line_end_puts_the_caret_on_a_new_empty_line)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "a\n");
    GR_Point2d caret[2];
    ASSERT_TRUE(layer.compCursor(caret));
    EXPECT_NEAR(caret[0].x, 0, 1e-9);
    // The baseline drops by one line, descent plus ascent, and the upper caret point lies one
    // ascent above it.
    EXPECT_NEAR(caret[1].y, -(kDescent + kAscent) + kAscent, 1e-4);
}

// The distance is about 1.2e10 units, beyond a 32-bit int, so an integer calculation would wrap
// and could change its sign. The tolerance grows with the value, as an absolute one of 1e-9 is
// finer than a double holds here.
TEST(GR_TextLayout, a_spacing_or_indent_of_two_billion_points_lays_out_far_not_backwards)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "a\nb");
    const auto near = Positions(layer);
    ASSERT_EQ(near.size(), 3u);
    layer.setLineSpacing(INT32_MAX);
    layer.setIndent(INT32_MAX);
    const auto far = Positions(layer);
    ASSERT_EQ(far.size(), 3u);
    const double units = double(INT32_MAX) * GR_TextLayer::dWorldUnitsPerFontPoint;
    EXPECT_NEAR(far[0].x - near[0].x, units, units * 1e-9);
    EXPECT_NEAR(near[2].y - far[2].y, units, units * 1e-9);
}

// Converting NaN or a number out of range to int is undefined in C++, so those widths must be
// caught first. Both characters still get a position in every case.
TEST(GR_TextLayout, a_damaged_fixed_width_gives_a_layout_width_all_the_same)
{
    struct Case
    {
        const char* name;
        double width;
        int expected;
    };
    const Case cases[] = {
        {"a plain width is cut to whole units", 50.7, 50},
        {"not a number is no fixed width", std::nan(""), -1},
        {"beyond an int is the largest", 1e300, INT_MAX},
        {"below an int is the smallest", -1e300, INT_MIN},
    };
    FakeFonts fonts;
    for (const Case& c : cases) {
        GR_TextLayer layer;
        Type(layer, "ab");
        layer.setFixedWidth(true);
        layer.setTextWidth(c.width);
        EXPECT_EQ(layer.LayoutWidth(), c.expected) << c.name;
        EXPECT_EQ(Positions(layer).size(), 2u) << c.name;
    }
}

TEST(GR_TextLayout, a_walk_stopped_by_a_damaged_record_keeps_its_output_and_is_false)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "ab");
    // A code above 14 after the text, then more text.
    GR_TextLayer::TextCursor& c = layer.GetCursor();
    // Moves past the whole record of "ab", so that the tag goes in behind the text and both
    // characters are laid out before the walk stops.
    ASSERT_TRUE(c.skipRecord());
    c.insertTag(static_cast<GR_TextLayer::CharFormatToken_>(15));
    std::vector<GR_Point2d> points;
    EXPECT_FALSE(layer.compCharPos(&points));
    EXPECT_EQ(points.size(), 2u);
}

// The space has no outline, so "a b" gives two strokes, filled on one side with the default colour
// 2. An edit makes the cached drawing dirty, so it is fetched again and pointers from before are
// not used after it.
TEST(GR_TextLayout, the_glyph_drawing_has_one_filled_stroke_per_outline_and_is_cached)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "a b");
    GR_VectorDrawingObj const* drawing = layer.getDrawing(nullptr);
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetLayerCount(), 1u);
    GR_Layer* glyphs = const_cast<GR_VectorDrawingObj*>(drawing)->GetLayerAt(0u);
    ASSERT_EQ(glyphs->GetStrokeCount(), 2u);
    GR_VectorStroke const* first = glyphs->GetStrokes().Front();
    ASSERT_TRUE(first->GetColor(GR_VectorStroke::eSide0));
    EXPECT_EQ(first->GetColor(GR_VectorStroke::eSide0)->GetColorID(), CM_ColorId_t(2));
    EXPECT_FALSE(first->GetColor(GR_VectorStroke::eSide1));
    EXPECT_EQ(layer.getDrawing(nullptr), drawing);
    layer.insertCharacter('c');
    EXPECT_TRUE(layer.isDrawingDirty());
    EXPECT_EQ(layer.getDrawing(nullptr)->GetLayerAt(0u)->GetStrokeCount(), 3u);
}

// 1.7 advances lie in the right half of "b", so the cursor goes behind it, to 2. The second click
// passes false, which keeps that origin and selects back to 0, a count of -2.
TEST(GR_TextLayout, a_click_places_the_cursor_between_characters)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "abc");
    ASSERT_TRUE(layer.setCursorUnderMouse(GR_Point2d(kAdvance * 1.7, 0), true));
    EXPECT_EQ(layer.GetCursor().GetCharIndex(), 2);
    ASSERT_TRUE(layer.setCursorUnderMouse(GR_Point2d(kAdvance * 0.2, 0), false));
    EXPECT_EQ(layer.getSelectionCnt(), -2);
}

TEST(GR_TextLayout, runs_of_one_format_on_one_line)
{
    FakeFonts fonts;
    GR_TextLayer layer;
    Type(layer, "ab");
    layer.setBold(true);
    Type(layer, "c\nd");
    GR_TextLayer::TextCursor c = layer.getTraversalCursor();
    UT_String run;
    GR_TextLayer::TextCursor::TextCursorState state;
    unsigned index = 0;
    std::vector<std::pair<std::string, bool>> runs;
    // A run ends at a change of format or at a line end, and the line end itself is in no run. The
    // cursor, state and index carry the progress from call to call, so they live outside the loop;
    // an empty run ends it.
    while (layer.getData(c, run, state, index) && !run.empty())
        runs.emplace_back(run.utf8(), state.bold);
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, bool>>{{"ab", false}, {"c", true}, {"d", true}}));
}

} // namespace text_layout_test
