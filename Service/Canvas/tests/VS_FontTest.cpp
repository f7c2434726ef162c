/*
 * Measures and draws text in the three fonts and feeds points to the triangle helper, then
 * compares the results with hand-worked numbers. GetFont hands out references and a font keeps the
 * scale set on it, so each test that sets a scale restores it or sets it to 0 afterwards. Drawing
 * goes to a recording canvas that keeps its calls as text lines, so output is judged by line
 * prefixes, counts and formatted matrices.
 */
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_Font.h"
#include "Service/Canvas/VS_TriangleListHelper.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The draw log also holds lines such as "Model ", so counting strokes needs this filter. Searching
// backwards from position 0 can match only at the start of the line, which makes it a prefix test.
std::vector<std::string> Renders(RecordingCanvas const& canvas)
{
    std::vector<std::string> out;
    for (std::string const& line : canvas.draws)
        if (line.rfind("Render", 0) == 0)
            out.push_back(line);
    return out;
}

} // namespace

TEST(VS_Font, the_stroke_font_letter_L_advances_85_5_at_scale_1)
{
    VS_Font& stroke = VS_Font::GetFont(VS_Font::eStroke);
    EXPECT_EQ(stroke.GetType(), VS_Font::eStroke);
    // Saved and put back before the first ASSERT below, because a failing ASSERT leaves the test
    // at once and would skip the restore.
    const float previous = stroke.GetScale();
    stroke.SetScale(1.0f);
    VS_Vector extent;
    stroke.GetStringWidth("L", extent);
    EXPECT_FLOAT_EQ(extent.x, 85.5f);
    EXPECT_FLOAT_EQ(extent.y, stroke.GetAscent());
    EXPECT_EQ(extent.z, 0.0f);
    stroke.GetStringWidth("", extent);
    EXPECT_EQ(extent, VS_Vector());
    stroke.GetStringWidth(nullptr, extent);
    EXPECT_EQ(extent, VS_Vector());
    // The hex escape ends at the second L, which is no hex digit, so the string has three
    // characters. Only the two Ls count: 2 x 85.5 = 171.
    stroke.GetStringWidth("L\xE9L", extent);
    EXPECT_FLOAT_EQ(extent.x, 171.0f) << "codes from 128 up add nothing";
    stroke.SetScale(previous);

    // The record of "L" as the format stands: code, then (operation, x, y).
    VS_Font::Glyph const* l = stroke.GetGlyph('L');
    ASSERT_NE(l, nullptr);
    // Thirteen numbers are the code and four triples. The last triple, 4 6 0, is the advance: 6
    // units of 14.25 make the 85.5 measured above.
    const std::vector<int> head(l->begin(), l->begin() + 13);
    EXPECT_EQ(head, (std::vector<int>{'L', 1, 0, 8, 2, 0, 2, 3, 4, 2, 4, 6, 0}));
}

TEST(VS_Font, the_three_fonts_hold_their_characters)
{
    EXPECT_EQ(VS_Font::GetFont(5).GetType(), VS_Font::eOutline);
    EXPECT_EQ(VS_Font::GetFont(2).GetType(), VS_Font::eFilled);
    EXPECT_EQ(VS_Font::GetFont(0).GetType(), VS_Font::eStroke);
    struct Row
    {
        int type;
        float spaceAdvance;
        int first, last;
    };
    for (Row const& r : {Row{VS_Font::eStroke, 6 * 14.25f, 1, 126}, Row{VS_Font::eOutline, 250 * 0.19166666f, 32, 126},
                         Row{VS_Font::eFilled, 250 * 0.19166666f, 32, 126}}) {
        VS_Font& font = VS_Font::GetFont(r.type);
        int count = 0;
        for (int code = 0; code < 256; ++code)
            if (font.GetGlyph(static_cast<unsigned char>(code)))
                ++count;
        // The stroke font covers 1 to 126 without 9 and 13, so 126 - 2 = 124. The other two cover
        // 32 to 126, which is 126 - 32 + 1 = 95.
        const int expected = r.type == VS_Font::eStroke ? 124 : 95;
        EXPECT_EQ(count, expected) << r.type;
        // The code just below the range must have no glyph: 0 for the stroke font, 31 for the
        // other two.
        EXPECT_EQ(font.GetGlyph(static_cast<unsigned char>(r.first - 1)), nullptr) << r.type;
        EXPECT_NE(font.GetGlyph(static_cast<unsigned char>(r.last)), nullptr) << r.type;
        EXPECT_FLOAT_EQ(font.GetAdvance(' '), r.spaceAdvance) << r.type;
        VS_Font::Glyph const* space = font.GetGlyph(' ');
        EXPECT_EQ((*space)[1], 4) << "a space is one advance";
        EXPECT_GT(font.GetAscent(), 0.0f);
        EXPECT_LE(font.GetDescent(), 0.0f);
        EXPECT_GE(font.GetLargestAdvance(), font.GetAdvance('W'));
    }
    EXPECT_EQ(VS_Font::GetFont(0).GetGlyph(9), nullptr);
    EXPECT_EQ(VS_Font::GetFont(0).GetGlyph(13), nullptr);
}

TEST(VS_Font, draws_glyphs_as_polylines_outlines_or_strips_and_skips_high_codes)
{
    struct Row
    {
        int type;
        char const* kind;
    };
    for (Row const& r : {Row{VS_Font::eStroke, "Render 32"}, Row{VS_Font::eOutline, "Render 32"},
                         Row{VS_Font::eFilled, "Render 30"}}) {
        VS_Font& font = VS_Font::GetFont(r.type);
        const float previous = font.GetScale();
        font.SetScale(2.0f);
        RecordingCanvas canvas;
        font.DrawText(&canvas, VS_Vector(100, 50, 0), "L\xC4T", 0.0f);
        // Restored before the assertions, since a failing ASSERT would return with the scale still
        // at 2.
        font.SetScale(previous);
        const std::vector<std::string> renders = Renders(canvas);
        ASSERT_FALSE(renders.empty()) << r.type;
        for (std::string const& line : renders)
            EXPECT_EQ(line.substr(0, 9), r.kind) << r.type;
        if (r.type == VS_Font::eStroke) {
            // The three points of the L record, (0,8), (0,2) and (4,2), give the n=3 checked
            // below. The high code between the letters adds no line of its own.
            ASSERT_EQ(renders.size(), 3u) << "L is one polyline, T two";
            EXPECT_EQ(renders[0].substr(0, 15), "Render 32 n=3 (");
        }
        if (r.type == VS_Font::eOutline) {
            EXPECT_EQ(renders[0].substr(0, 15), "Render 32 n=5 (") << "each outline closes on its first point";
        }
        EXPECT_EQ(canvas.draws.end()[-2].substr(0, 6), "Model ") << "the pen matrix is popped";
        // A default matrix is the identity, so this shows that drawing left the canvas transform
        // as it found it.
        VS_Matrix model;
        canvas.GetModelMatrix(model);
        EXPECT_EQ(model, VS_Matrix());
    }

    // The model matrix of the first stroke: font units scaled by 2 and
    // placed at the position; the second character sits one advance on.
    RecordingCanvas canvas;
    VS_Font& stroke = VS_Font::GetFont(VS_Font::eStroke);
    stroke.SetScale(2.0f);
    stroke.DrawText(&canvas, VS_Vector(100, 50, 0), "LL", 0.0f);
    stroke.SetScale(0.0f);
    std::vector<std::string> models;
    for (std::string const& line : canvas.calls)
        if (line.rfind("Model ", 0) == 0)
            models.push_back(line);
    VS_Matrix placed;
    placed.Scale(2, 2, 1).Translate(100, 50, 0);
    ASSERT_EQ(models.size(), 4u) << "placed, two advances, popped";
    EXPECT_EQ(models[0], "Model " + RecordingCanvas::Format(placed));
    // The advance stands on the left and so acts before the placement: 85.5 font units are doubled
    // to 171, and the second L starts at x = 100 + 171 = 271.
    EXPECT_EQ(models[1], "Model " + RecordingCanvas::Format(VS_Matrix().TranslateMatrix(85.5f, 0, 0) * placed))
        << "the pen moves one advance in font units";
}

TEST(VS_Font, fixed_size_text_is_scaled_through_the_context)
{
    RecordingCanvas canvas;
    CanvasTestContext context(&canvas);
    context.toDevice.ScaleMatrix(4, 4, 1); // 4 pixels per world unit
    VS_Font& stroke = VS_Font::GetFont(VS_Font::eStroke);
    VS_Vector position(10, 10, 0);
    // 370 degrees goes past a full turn and has to behave as 10 degrees.
    stroke.ScaleForFixedSizeText(context.ops(), position, 20, 370);
    // 20 pixels at 10 degrees, truncated per axis: (3, 19) pixels.
    const float world = std::sqrt(3.0f * 3 + 19 * 19) / 4;
    // The descent is zero or negative, so subtracting it adds the part below the baseline to the
    // text height.
    EXPECT_NEAR(stroke.GetScale(), world / (stroke.GetAscent() - stroke.GetDescent()), 1e-6);
    stroke.SetScale(0.0f);
}

TEST(VS_TriangleListHelper, every_point_after_the_second_adds_a_triangle_on_the_first)
{
    RecordingCanvas canvas;
    canvas.Begin(true);
    canvas.BeginTriangleList();
    VS_TriangleListHelper helper(&canvas, VS_TriangleListHelper::eTriangleList);
    // x and red both carry the point's number, so the digit strings below show the order of the
    // vertices and that each colour travels with its point. Points 1 and 2 emit nothing by
    // themselves; points 3, 4 and 5 add three vertices each.
    for (int i = 1; i <= 5; ++i)
        helper.AddVectorPriv(VS_Vector(float(i), 0, 0), VS_RGBA(uint8_t(i), 0, 0, 255), true);
    canvas.EndObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    std::string order;
    for (VS_Vector const& v : object->GetVertices())
        order += std::to_string(int(v.x));
    EXPECT_EQ(order, "231341451") << "(p2,p3,p1), (p3,p4,p1), (p4,p5,p1)";
    std::string colors;
    for (VS_RGBA const& c : object->GetColors())
        colors += std::to_string(c.r);
    EXPECT_EQ(colors, "231341451");

    // Without a canvas the points must be swallowed. Three are added because the third is the
    // first that would emit a triangle.
    VS_TriangleListHelper none(nullptr, VS_TriangleListHelper::eTriangleList);
    none.AddVector(VS_Vector(1, 2, 3));
    none.AddVector(VS_Vector(1, 2, 3));
    none.AddVector(VS_Vector(1, 2, 3));
}
