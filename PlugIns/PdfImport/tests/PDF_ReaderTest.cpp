// The PDF reader against a recording factory: what each file's operators
// become, the features reported, layers, and files no reader should trust.

#include "PlugIns/PdfImport/PDF_Reader.h"
#include "PlugIns/PdfImport/tests/PdfFixtures.h"
#include "PlugIns/PdfImport/tests/PdfRecordingFactory.h"

#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using PdfFixtures::MiniPdf;
using Features = std::set<int>;
using F = SDK_MessageHandler;

// The reader lives only for this call, while what it read stays in the caller's factory. The size
// is passed along, so the bytes may contain zeros. The result is the page count, or negative for a
// refused file; a null `cancelled` means there is no flag to watch.
int ReadBytes(PdfRecordingFactory& factory, const std::string& bytes, const bool* cancelled = nullptr)
{
    PDF_Reader reader(factory, cancelled);
    return reader.ReadMemory(bytes.data(), bytes.size());
}

// The page has the fixture's default size, 300 x 200 points, which the expected coordinates in
// these tests rely on.
std::string OnePage(const std::string& content, const std::string& resources = std::string())
{
    MiniPdf pdf;
    pdf.AddPage(resources, content);
    return pdf.Bytes();
}

} // namespace

// Model coordinates are (x - 150) * 4.8 and (y - 100) * 4.8. The fill's second vertex at x = 160
// thus becomes 48, and the curve's start at the page corner becomes (-720, -480).
TEST(PDF_Reader, paths_become_strokes_in_the_illustrator_mapping_about_the_page_centre)
{
    // A 300 x 200 page: its centre (150, 100) is the model's origin.
    PdfRecordingFactory factory;
    ASSERT_EQ(ReadBytes(factory, OnePage("1 0 0 rg 150 100 m 160 100 l 160 110 l h f\n"
                                         "0 0 1 RG 2 w 0 0 m 10 10 20 10 30 0 c S\n")),
              1);
    ASSERT_EQ(factory.pages.size(), 1u);
    ASSERT_EQ(factory.pages[0].layers.size(), 1u);
    const auto& strokes = factory.pages[0].layers[0].strokes;
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(factory.pages[0].layers[0].shapes, 2) << "one layer of the drawing per painted path";

    const auto& fill = strokes[0];
    ASSERT_EQ(fill.points.size(), 4u) << "closed back to the first vertex";
    EXPECT_FLOAT_EQ(fill.points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(fill.points[1].x, 48.0f);
    EXPECT_FLOAT_EQ(fill.points[2].y, 48.0f);
    // `ends` holds the index of the point at which each segment ends, after the starting 0. Three
    // straight lines give 0, 1, 2, 3, while the single cubic below gives 0, 3, its two control
    // points being skipped.
    EXPECT_EQ(fill.ends, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(fill.style, 0) << "a fill draws no line";
    // Exactly one side inside: the one the winding says.
    EXPECT_NE(fill.side0 >= 0, fill.side1 >= 0);
    // The filled side's value is an index into the factory's colours, so it has to be picked
    // before the colour can be looked up.
    const int inside = fill.side0 >= 0 ? fill.side0 : fill.side1;
    EXPECT_EQ(factory.colours[std::size_t(inside)].rgba.r, 255);

    const auto& curve = strokes[1];
    EXPECT_EQ(curve.ends, (std::vector<int>{0, 3})) << "a cubic segment of three steps";
    EXPECT_FLOAT_EQ(curve.points[0].x, -150 * 4.8f);
    EXPECT_FLOAT_EQ(curve.points[0].y, -100 * 4.8f);
    EXPECT_EQ(curve.style, 4);
    // A 2 point line is 9.6 model units wide, and the stroke stores half of that.
    EXPECT_FLOAT_EQ(curve.width, 4.8f) << "the thickness is half the width";
    EXPECT_EQ(curve.side0, -1);
    EXPECT_EQ(curve.side1, -1);
    EXPECT_EQ(factory.colours[std::size_t(curve.lineColour)].rgba.b, 255);
    EXPECT_TRUE(factory.features.empty());
    EXPECT_EQ(factory.pages[0].name, u"Page 1");
}

// The x and y of each case are where the page's lower left corner ends up, in points from the
// centre. A quarter turn clockwise takes (x, y) to (y, -x), so (-150, -100) becomes (-100, 150).
// The negative angle checks that /Rotate is not taken to be positive.
TEST(PDF_Reader, a_rotated_page_is_turned_upright_about_its_centre)
{
    // /Rotate 90 shows the page turned a quarter clockwise: its lower left
    // corner comes to the upper left.
    for (const auto& [rotate, x, y] : {std::tuple{0, -150, -100}, std::tuple{90, -100, 150}, std::tuple{-90, 100, -150},
                                       std::tuple{180, 150, 100}}) {
        MiniPdf pdf;
        pdf.AddPage("", "0 0 m 10 0 l S", 300, 200, "/Rotate " + std::to_string(rotate));
        PdfRecordingFactory factory;
        ASSERT_EQ(ReadBytes(factory, pdf.Bytes()), 1) << rotate;
        // at() throws when a page, layer or stroke is absent, so a missing result fails the test
        // instead of reading past the end.
        const auto& stroke = factory.pages.at(0).layers.at(0).strokes.at(0);
        EXPECT_FLOAT_EQ(stroke.points[0].x, float(x * 4.8)) << rotate;
        EXPECT_FLOAT_EQ(stroke.points[0].y, float(y * 4.8)) << rotate;
    }
}

TEST(PDF_Reader, a_ring_by_the_non_zero_rule_keeps_the_ring_on_both_outlines_and_reports_the_hole)
{
    // Outer square one way, inner square the other: the inner outline has
    // the ring on its outside only. The drawing would paint the hole (an
    // unpainted region inside a painted one), so the file reports it.
    PdfRecordingFactory factory;
    // The outer square winds once counter-clockwise and the inner once clockwise, so the winding
    // number is 1 in the ring and 1 - 1 = 0 in the middle, which the non-zero rule leaves
    // unpainted.
    ASSERT_EQ(
        ReadBytes(factory, OnePage("0 g 0 0 m 100 0 l 100 100 l 0 100 l h 25 25 m 25 75 l 75 75 l 75 25 l h f\n")), 1);
    const auto& strokes = factory.pages.at(0).layers.at(0).strokes;
    ASSERT_EQ(strokes.size(), 2u);
    for (const auto& s : strokes)
        EXPECT_NE(s.side0 >= 0, s.side1 >= 0) << "one side filled";
    // The outer goes counter-clockwise (inside on its left), the inner
    // clockwise (the ring, outside it, on its left as well).
    EXPECT_EQ(strokes[0].side0 >= 0, strokes[1].side0 >= 0);
    EXPECT_EQ(factory.features, (Features{F::eOther}));

    // With both squares counter-clockwise the middle has winding number 2, which is painted. The
    // separate factory keeps the first file's reported feature out of this check.
    PdfRecordingFactory nested;
    ASSERT_EQ(ReadBytes(nested, OnePage("0 g 0 0 m 100 0 l 100 100 l 0 100 l h 25 25 m 75 25 l 75 75 l 25 75 l h f\n")),
              1);
    EXPECT_TRUE(nested.features.empty()) << "both the same way: the inner square is filled, no hole";
}

// Each case is a one-page file read into a factory of its own, and its features are compared as a
// whole set, so an extra report fails as surely as a missing one.
TEST(PDF_Reader, each_file_reports_exactly_the_features_it_uses)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string resources;
        Features expected;
    };
    const std::string shading4 = "<< /Shading << /S 5 0 R >> >>";
    // The cases come partly in pairs: a join, cap or dash is reported when a stroke uses it, but a
    // dash reset before the stroke, or a join set before a fill, reports nothing. Reporting at the
    // operator that sets the state would break those. The text case has no font resource, so the
    // report may not depend on finding the font. The inline image carries a raw byte between ID
    // and EI that must not be read as an operator.
    const Case cases[] = {
        {"plain paths", "0 0 m 10 10 l S 0 0 10 10 re f 0 0 10 10 re B", "", {}},
        {"text", "BT /F1 12 Tf 10 10 Td (Hi) Tj ET", "", {F::eText}},
        {"even-odd clip", "0 0 50 50 re W* n 0 0 10 10 re f", "", {F::eEvenOddRuleClipping}},
        {"even-odd fills", "0 0 10 10 re f* 0 0 10 10 re B* 0 0 10 10 re b*", "", {F::eEvenOddRuleFilling}},
        {"a join", "1 j 0 0 m 10 0 l 10 10 l S", "", {F::eSetLineJoinType}},
        {"a cap", "1 J 0 0 m 10 0 l S", "", {F::eSetLineCapStyle}},
        {"a dash", "[3 2] 0 d 0 0 m 10 0 l S", "", {F::eSetLineDash}},
        {"a dash reset before stroking", "[3 2] 0 d [] 0 d 0 0 m 10 0 l S", "", {}},
        {"a join only on a fill", "1 j 0 0 10 10 re f", "", {}},
        {"an inline image", "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI Q", "", {F::eOther}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfRecordingFactory factory;
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
        EXPECT_EQ(ReadBytes(factory, OnePage(c.content, c.resources)), 1);
        EXPECT_EQ(factory.features, c.expected);
    }
}

// One page holds three shadings: an axial one painted by sh through a clip, a radial one used as a
// fill pattern, and a kind that is only reported. The stop count must follow the function, two for
// a plain blend, and be held to eight for one with more pieces.
TEST(PDF_Reader, shadings_become_gradients_of_at_most_eight_stops)
{
    MiniPdf pdf;
    // Axial black to white across the page; a radial of a stitched function
    // of eleven pieces (sampled); a free-form shading (type 4).
    const int exponential = pdf.Add("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>");
    // A stitching function of 11 pieces needs 11 functions, 11 encode pairs and 10 inner bounds,
    // hence the test for i < 10. The bounds run from 1/11, about 0.0909, to 10/11. Each piece goes
    // from black to white again, so two end stops could not describe the whole.
    std::string pieces, bounds, encode;
    for (int i = 0; i < 11; ++i) {
        pieces += std::to_string(exponential) + " 0 R ";
        encode += "0 1 ";
        if (i < 10)
            bounds += std::to_string((i + 1) / 11.0) + " ";
    }
    const int stitched = pdf.Add("<< /FunctionType 3 /Domain [0 1] /Functions [" + pieces + "] /Bounds [" + bounds
                                 + "] /Encode [" + encode + "] >>");
    const int axial = pdf.Add("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 300 0] /Function "
                              + std::to_string(exponential) + " 0 R >>");
    const int radial = pdf.Add("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [150 100 0 150 100 50] /Function "
                               + std::to_string(stitched) + " 0 R >>");
    const int other = pdf.Add("<< /ShadingType 4 /ColorSpace /DeviceRGB >>");
    const int pattern = pdf.Add("<< /PatternType 2 /Shading " + std::to_string(radial) + " 0 R >>");
    pdf.AddPage("<< /Shading << /A " + std::to_string(axial) + " 0 R /O " + std::to_string(other)
                    + " 0 R >> /Pattern << /P " + std::to_string(pattern) + " 0 R >> >>",
                "q 0 0 100 100 re W n /A sh Q /Pattern cs /P scn 100 50 100 100 re f /O sh");
    PdfRecordingFactory factory;
    ASSERT_EQ(ReadBytes(factory, pdf.Bytes()), 1);
    EXPECT_EQ(factory.features, (Features{F::eShadingType}));
    const auto& strokes = factory.pages.at(0).layers.at(0).strokes;
    // The type 4 shading adds no stroke, so the count stays at two although three shadings are
    // painted.
    ASSERT_EQ(strokes.size(), 2u) << "the axial fills its clip, the pattern its rectangle";
    const auto& axialStroke = strokes[0];
    const int a = axialStroke.side0 >= 0 ? axialStroke.side0 : axialStroke.side1;
    ASSERT_GE(a, 0);
    const auto& g = factory.colours[std::size_t(a)];
    ASSERT_TRUE(g.gradient);
    EXPECT_EQ(g.stops.type, 1) << "linear";
    EXPECT_EQ(g.stops.count, 2);
    EXPECT_EQ(g.stops.colors[1].r, 255);
    // The unit segment spans the page from its left edge, in model units.
    EXPECT_DOUBLE_EQ(axialStroke.matrix0.m[0], 300 * 4.8);
    EXPECT_DOUBLE_EQ(axialStroke.matrix0.m[4], -150 * 4.8);
    const auto& radialStroke = strokes[1];
    const int r = radialStroke.side0 >= 0 ? radialStroke.side0 : radialStroke.side1;
    ASSERT_GE(r, 0);
    EXPECT_EQ(factory.colours[std::size_t(r)].stops.type, 0) << "radial";
    EXPECT_EQ(factory.colours[std::size_t(r)].stops.count, 8) << "eleven pieces sampled at eight stops";
}

// The first group is opened twice with the second in between, so its later section must join the
// layer it already has instead of starting a third.
TEST(PDF_Reader, with_layers_kept_each_optional_content_group_is_a_layer)
{
    MiniPdf pdf;
    const int sky = pdf.Add("<< /Type /OCG /Name (Sky) >>");
    const int ground = pdf.Add("<< /Type /OCG /Name (Ground) >>");
    const std::string resources =
        "<< /Properties << /oc1 " + std::to_string(sky) + " 0 R /oc2 " + std::to_string(ground) + " 0 R >> >>";
    const std::string content = "/OC /oc1 BDC 0 0 1 rg 0 100 300 100 re f EMC "
                                "/OC /oc2 BDC 0 1 0 rg 0 0 300 100 re f 0 0 10 10 re f EMC "
                                "/OC /oc1 BDC 10 150 20 20 re f EMC";
    pdf.AddPage(resources, content);
    pdf.AddPage("", "0 0 10 10 re f");
    const std::string bytes = pdf.Bytes();

    PdfRecordingFactory layered(true);
    ASSERT_EQ(ReadBytes(layered, bytes), 2);
    ASSERT_EQ(layered.pages.size(), 2u);
    ASSERT_EQ(layered.pages[0].layers.size(), 2u);
    EXPECT_EQ(layered.pages[0].layers[0].name, u"Sky");
    EXPECT_EQ(layered.pages[0].layers[0].strokes.size(), 2u) << "both of its sections";
    EXPECT_EQ(layered.pages[0].layers[1].name, u"Ground");
    EXPECT_EQ(layered.pages[0].layers[1].strokes.size(), 2u);
    ASSERT_EQ(layered.pages[1].layers.size(), 1u) << "a page without groups is one layer";
    EXPECT_EQ(layered.pages[1].layers[0].name, u"Page 2");

    // The same bytes with layers not kept: the four rectangles of page 1 share one layer, and the
    // one on page 2 makes five in all.
    PdfRecordingFactory whole(false);
    ASSERT_EQ(ReadBytes(whole, bytes), 2);
    EXPECT_EQ(whole.StrokeCount(), 5u);
    EXPECT_EQ(whole.pages[0].layers.size(), 1u);
}

// Covers a form that calls itself and a pair that call each other. Stopping only at the nesting
// limit would draw the square and the line several times over, so the stroke count shows that a
// form already being drawn is not entered again.
TEST(PDF_Reader, forms_are_drawn_in_place_and_one_that_draws_itself_stops)
{
    MiniPdf pdf;
    // Form 3 draws a square, then itself; form 4 draws form 5, which draws 4.
    const int self = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 50 0] "
                                   "/Resources << /XObject << /Me 3 0 R >> >>",
                                   "0 0 10 10 re f /Me Do");
    const int a = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                "/Resources << /XObject << /B 5 0 R >> >>",
                                "0 0 m 5 5 l S /B Do");
    const int b = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                "/Resources << /XObject << /A 4 0 R >> >>",
                                "q 1 0 0 1 1 1 cm /A Do Q");
    // The forms refer to each other by object numbers written into their text before those objects
    // exist. These checks stop the test if the fixture numbers them differently, since the
    // references would then point elsewhere.
    ASSERT_EQ(self, 3);
    ASSERT_EQ(a, 4);
    ASSERT_EQ(b, 5);
    pdf.AddPage("<< /XObject << /S 3 0 R /A 4 0 R >> >>", "/S Do /A Do 0 0 1 1 re f");
    PdfRecordingFactory factory;
    ASSERT_EQ(ReadBytes(factory, pdf.Bytes()), 1);
    const auto& strokes = factory.pages.at(0).layers.at(0).strokes;
    ASSERT_EQ(strokes.size(), 3u) << "the square once, the line once (not again inside 5), the page's own square";
    // The form's matrix moves it 50 points right, so its square starts at (50 - 150) * 4.8 = -480.
    // The page's own square starts at -720, which holds only if that shift was undone when the
    // form ended.
    EXPECT_FLOAT_EQ(strokes[0].points[0].x, float((50 - 150) * 4.8)) << "the form's matrix applies";
    EXPECT_FLOAT_EQ(strokes[1].points[0].x, float((0 - 150) * 4.8));
    EXPECT_FLOAT_EQ(strokes[2].points[0].x, float((0 - 150) * 4.8)) << "the page's state is back after the forms";
    EXPECT_EQ(factory.features, (Features{F::eOther}));
}

// The page as a whole has about 270,000 operators, well below kMaxOperatorsPerPage, so what is
// tested is the path limit and the nesting. The last rectangle must still be drawn although none
// of the saves or marked sections before it is ever closed.
TEST(PDF_Reader, hostile_pages_stay_bounded)
{
    // A path of 70,000 points is cut at the vertex limit and reported once;
    // 100,000 unmatched saves and marked sections do not grow without end.
    std::string path = "0 0 m";
    // One move and 69,999 lines make 70,000 points. The remainders keep the coordinates within x 0
    // to 299 and y 0 to 6, so the path stays on the page.
    for (int i = 1; i < 70000; ++i)
        path += " " + std::to_string(i % 300) + " " + std::to_string(i % 7) + " l";
    path += " S";
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "q /X BMC ";
    nested += "0 0 10 10 re f";
    PdfRecordingFactory factory;
    ASSERT_EQ(ReadBytes(factory, OnePage(path + "\n" + nested)), 1);
    const auto& strokes = factory.pages.at(0).layers.at(0).strokes;
    ASSERT_EQ(strokes.size(), 2u);
    // The path is cut, not dropped: its stroke holds exactly the 65,535 points of the limit.
    EXPECT_EQ(strokes[0].points.size(), PDF_Reader::kMaxPathPoints);
    EXPECT_EQ(factory.features, (Features{F::eOther}));
}

TEST(PDF_Reader, a_cancelled_import_stops_between_operators_keeping_the_pages_so_far)
{
    MiniPdf pdf;
    std::string many;
    // Each rectangle takes two operators, re and f, so a page has 6,000, room for only five full
    // intervals of 1,024. That puts the seventh look on the second of the three pages.
    for (int i = 0; i < 3000; ++i)
        many += "0 0 1 1 re f ";
    for (int page = 0; page < 3; ++page)
        pdf.AddPage("", many);
    const std::string bytes = pdf.Bytes();
    PdfRecordingFactory factory;
    factory.cancelAfter = 6; // a look every 1,024 operators: the seventh, on page 2, cancels
    ReadBytes(factory, bytes);
    ASSERT_EQ(factory.pages.size(), 2u) << "the second page ends where the user cancelled";
    EXPECT_EQ(factory.pages[0].layers[0].strokes.size(), 3000u);
    // How many rectangles page 2 keeps depends on where the look falls, so the test asks only for
    // fewer than the full 3,000.
    EXPECT_LT(factory.pages[1].layers[0].strokes.size(), 3000u);

    // The other way to cancel is the flag passed to the reader. It is set before the read starts,
    // so not one stroke may reach the factory.
    const bool cancelled = true;
    PdfRecordingFactory before;
    ReadBytes(before, bytes, &cancelled);
    EXPECT_EQ(before.StrokeCount(), 0u);
}

// A file that cannot be opened and a page that breaks off are treated differently: the first gives
// a negative result and no page at all, the second still counts as read.
TEST(PDF_Reader, files_that_are_not_pdf_are_refused_and_damaged_pages_keep_what_they_drew)
{
    for (const std::string& bytes : {std::string(), std::string("%PDF-1.4\n"), std::string("not a pdf at all"),
                                     std::string("%!PS-Adobe-3.0\n%%Creator: Illustrator\n")}) {
        PdfRecordingFactory factory;
        EXPECT_LT(ReadBytes(factory, bytes), 0) << bytes;
        EXPECT_TRUE(factory.pages.empty());
    }
    // A content stream that ends inside a string: what came before stays.
    PdfRecordingFactory factory;
    // The rectangle is painted before the unfinished string, so its stroke must survive the error.
    EXPECT_GE(ReadBytes(factory, OnePage("0 0 10 10 re f (unterminated")), 0);
    EXPECT_EQ(factory.StrokeCount(), 1u);
}

// Reads every proper prefix of a real file, from zero bytes to one byte short. Any prefix may be
// refused or partly read, but none may yield more pages or strokes than the whole file.
TEST(PDF_Reader, every_truncation_of_a_cairo_file_is_refused_or_read_in_part)
{
    CvnTestTemp temp;
    const std::string path = temp.stdPath() + "/art.pdf";
    ASSERT_TRUE(PdfFixtures::CairoArt(path));
    const std::string whole = PdfFixtures::Read(path);
    // Guards against a nearly empty fixture, with which the loop below would pass without testing
    // much.
    ASSERT_GT(whole.size(), 500u);
    PdfRecordingFactory full;
    ASSERT_EQ(ReadBytes(full, whole), 2);
    const std::size_t strokes = full.StrokeCount();
    for (std::size_t n = 0; n < whole.size(); ++n) {
        PdfRecordingFactory factory;
        const int result = ReadBytes(factory, whole.substr(0, n));
        ASSERT_LE(factory.pages.size(), 2u) << n;
        ASSERT_LE(factory.StrokeCount(), strokes) << n;
        // A negative result must mean that the factory received no pages, so a refused file leaves
        // nothing half imported behind.
        if (result < 0) {
            ASSERT_TRUE(factory.pages.empty()) << n;
        }
    }
}
