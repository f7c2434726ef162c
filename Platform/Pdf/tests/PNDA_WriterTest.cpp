/*
 * Loads the PDF module with dlopen, draws pages through its C entry points and judges the files by
 * what readers make of them: box values, page counts, extracted text and rendered pixels. Drawing
 * tests paint the same picture through the module and through QPainter and compare the two
 * renderings. Calls into the module go through the PANDA macro, which looks a function up by name
 * on one shared handle. A document has to be closed before its file is read, so checks on a file
 * come after panda_close.
 */
#include "Platform/Pdf/Api/panda.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Printing/CvnTestPrinters.h"

#include <QFile>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The module as the program loads it: by file, each entry point by name.
struct Panda
{
    Panda()
    {
        // RTLD_NOW resolves the functions the module itself needs at once, so a missing dependency
        // fails here and not in the middle of a test. RTLD_LOCAL keeps the module's symbols out of
        // the lookups of libraries loaded later.
        handle = dlopen(CVN_PANDA_MODULE, RTLD_NOW | RTLD_LOCAL);
    }
    ~Panda()
    {
        if (handle)
            dlclose(handle);
    }
    // F is a function type, not a pointer type. dlsym hands back an untyped address and checks
    // nothing: F has to match the real signature, and an unknown name gives null.
    template <class F>
    F* Get(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
    void* handle = nullptr;
};

// The module is loaded at the first call, and the one handle then serves all tests until the
// program ends.
const Panda& Module()
{
    static const Panda panda;
    return panda;
}

// The type comes from the declaration in panda.h and the lookup name from the same word, so the
// two cannot drift apart. decltype does not evaluate its operand, so this needs no link against
// the module. The symbol must exist, since the address is dereferenced as it comes.
#define PANDA(name) (*Module().Get<decltype(::name)>(#name))

// A page of w x h points drawn by both writers: the module's calls and
// QPainter on QPdfWriter, each rendered by pdftoppm at 72 dpi.
struct Drawn
{
    QImage panda;
    QImage qt;
};

// Both callbacks use the same coordinates: points from the top left corner, y downwards. The
// function returns a value, so gtest's ASSERT macros cannot be used in it; EXPECT records a
// failure and the drawing goes on. The module's file stays in temp as panda.pdf, and the gradient
// test reads it again under that name.
Drawn DrawBoth(const CvnTestTemp& temp, int w, int h, const std::function<void(panda_pdf*, panda_page*)>& ours,
               const std::function<void(QPainter&)>& theirs)
{
    const QString mine = temp.file("panda.pdf");
    panda_pdf* document = PANDA(panda_open)(QFile::encodeName(mine).constData(), "w");
    EXPECT_NE(document, nullptr);
    const std::string box = "[0 0 " + std::to_string(w) + " " + std::to_string(h) + "]";
    panda_page* page = PANDA(panda_newpage)(document, box.c_str(), box.c_str(), 0);
    EXPECT_NE(page, nullptr);
    ours(document, page);
    EXPECT_EQ(PANDA(panda_close)(document), 0);

    const QString peer = temp.file("qt.pdf");
    {
        QPdfWriter writer(peer);
        // At 72 dots per inch one painter unit is one point, and without margins the origin lies
        // in the page corner, so equal numbers mean the same place for both writers.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        // Declared after the writer, the painter is destroyed first, and the end of the block
        // completes the file before it is rendered below.
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        theirs(painter);
    }
    return {CvnPdf::RenderPage(mine, 1, 72), CvnPdf::RenderPage(peer, 1, 72)};
}

// The largest difference in one colour channel, alpha left out: (200, 30, 40) against (198, 33,
// 40) gives 3.
int Difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

TEST(PandaModule, offers_every_entry_point_the_program_binds)
{
    ASSERT_NE(Module().handle, nullptr) << dlerror();
    const char* names[] = {"panda_setfillcolor", "panda_setlinecolor", "panda_setlinestart", "panda_addlinesegment",
                           "panda_addcubiccurvesegment", "panda_closeline", "panda_rectangle", "panda_endline",
                           "panda_strokeline", "panda_fillline", "panda_setlinewidth", "panda_setlinecap",
                           "panda_setlinejoin", "panda_setlinedash", "panda_definegradientfill",
                           "panda_fillwithgradient", "panda_newpage", "panda_close", "panda_open", "panda_textbox",
                           "panda_textboxalign", "panda_textboxrot", "panda_textboxrotalign", "panda_xmalloc",
                           "panda_xrealloc", "panda_xfree", "panda_createfont", "panda_setfont", "panda_setfontsize",
                           "panda_setfontmode", "panda_setcharacterspacing", "panda_setwordspacing",
                           "panda_sethorizontalscaling", "panda_setleading", "panda_imagebox",
                           "panda_imageboxmemoryfile", "panda_imageboxrawmemoryfile"};
    EXPECT_EQ(std::size(names), 37u);
    for (const char* name : names)
        EXPECT_NE(dlsym(Module().handle, name), nullptr) << name;
}

TEST(PandaModule, the_page_and_frame_boxes_become_the_media_and_art_boxes)
{
    CvnTestTemp temp;
    const QString file = temp.file("boxes.pdf");
    panda_pdf* document = PANDA(panda_open)(QFile::encodeName(file).constData(), "w");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(PANDA(panda_newpage)(document, "[0 0 864]", "[0 0 864 648]", 0), nullptr);
    EXPECT_EQ(PANDA(panda_newpage)(document, "[0 0 864 648]", "[0 0 864 648] x", 0), nullptr);
    // Larger than a PDF page may be: refused, and no page is left behind.
    EXPECT_EQ(PANDA(panda_newpage)(document, "[0 0 20000 648]", "[0 0 864 648]", 0), nullptr);
    // The numbers are corners, not a width and a height: the frame from x = 172 to 1036 is 864
    // wide. The different left edges also show up a mix-up of the two arguments.
    ASSERT_NE(PANDA(panda_newpage)(document, "[0 0 1036 648]", "[172 0 1036 648]", 0), nullptr);
    ASSERT_EQ(PANDA(panda_close)(document), 0);
    EXPECT_EQ(CvnPdf::PageCount(file), 1);
    EXPECT_EQ(CvnPdf::Box(file, "MediaBox"), QRectF(QPointF(0, 0), QPointF(1036, 648)));
    EXPECT_EQ(CvnPdf::Box(file, "ArtBox"), QRectF(QPointF(172, 0), QPointF(1036, 648)));
}

TEST(PandaModule, a_document_that_cannot_be_written_is_refused_at_open_and_a_missing_mode_too)
{
    CvnTestTemp temp;
    EXPECT_EQ(PANDA(panda_open)(QFile::encodeName(temp.file("no/such/folder/x.pdf")).constData(), "w"), nullptr);
    EXPECT_EQ(PANDA(panda_open)(QFile::encodeName(temp.file("x.pdf")).constData(), "r"), nullptr);
    EXPECT_FALSE(QFile::exists(temp.file("x.pdf"))) << "a refused open leaves no file";
    // A UTF-8 name reaches the file of that name.
    const QString named = temp.file(QStringLiteral("Zeichnung-\u00e9t\u00e9.pdf"));
    // toUtf8 and not encodeName, so that the module gets UTF-8 whatever encoding the system uses
    // for file names.
    panda_pdf* document = PANDA(panda_open)(named.toUtf8().constData(), "w");
    ASSERT_NE(document, nullptr);
    PANDA(panda_newpage)(document, "[0 0 100 100]", "[0 0 100 100]", 0);
    EXPECT_EQ(PANDA(panda_close)(document), 0);
    EXPECT_EQ(CvnPdf::PageCount(named), 1);
}

TEST(PandaModule, paths_curves_holes_caps_joins_and_dashes_draw_as_qpainter_draws_them)
{
    CvnTestTemp temp;
    const Drawn drawn = DrawBoth(
        temp, 200, 150,
        [](panda_pdf*, panda_page* p) {
            // A square with a hole of the opposite orientation.
            PANDA(panda_setfillcolor)(p, 200, 30, 40, 255);
            // The outer square runs right, down, left and the inner one down, right, up. Under the
            // nonzero winding rule the turns cancel inside the hole, 1 - 1 = 0, and it stays
            // empty; drawn in the same direction they would add up to 2 and the hole would be
            // filled.
            PANDA(panda_setlinestart)(p, 10, 10);
            PANDA(panda_addlinesegment)(p, 90, 10);
            PANDA(panda_addlinesegment)(p, 90, 90);
            PANDA(panda_addlinesegment)(p, 10, 90);
            PANDA(panda_closeline)(p);
            PANDA(panda_setlinestart)(p, 30, 30);
            PANDA(panda_addlinesegment)(p, 30, 70);
            PANDA(panda_addlinesegment)(p, 70, 70);
            PANDA(panda_addlinesegment)(p, 70, 30);
            PANDA(panda_closeline)(p);
            PANDA(panda_fillline)(p);
            PANDA(panda_endline)(p);
            // A curve, round caps and joins, translucent blue.
            PANDA(panda_setlinecolor)(p, 20, 40, 200, 128);
            PANDA(panda_setlinewidth)(p, 8);
            PANDA(panda_setlinecap)(p, 1);
            PANDA(panda_setlinejoin)(p, 1);
            PANDA(panda_setlinestart)(p, 110, 120);
            // The end point comes first, then the two control points; cubicTo in the peer takes
            // the same three points with the end point last.
            PANDA(panda_addcubiccurvesegment)(p, 190, 120, 130, 20, 170, 20);
            PANDA(panda_addlinesegment)(p, 150, 140);
            PANDA(panda_strokeline)(p);
            PANDA(panda_endline)(p);
            // A dashed line.
            PANDA(panda_setlinecolor)(p, 0, 120, 0, 255);
            PANDA(panda_setlinewidth)(p, 3);
            // Flat caps again. Round ones would add 1.5 points to both ends of a dash and leave
            // just 17.5 to 18.5 of the gap from 16 to 20, so the pixel at 18 checked below would
            // not be white.
            PANDA(panda_setlinecap)(p, 0);
            PANDA(panda_setlinedash)(p, 6, 4, 0);
            PANDA(panda_setlinestart)(p, 10, 120);
            PANDA(panda_addlinesegment)(p, 100, 120);
            PANDA(panda_strokeline)(p);
            PANDA(panda_endline)(p);
        },
        [](QPainter& q) {
            QPainterPath region;
            region.setFillRule(Qt::WindingFill);
            region.addPolygon(QPolygonF({{10, 10}, {90, 10}, {90, 90}, {10, 90}}));
            region.closeSubpath();
            region.addPolygon(QPolygonF({{30, 30}, {30, 70}, {70, 70}, {70, 30}}));
            region.closeSubpath();
            q.fillPath(region, QColor(200, 30, 40));
            QPainterPath curve(QPointF(110, 120));
            curve.cubicTo(130, 20, 170, 20, 190, 120);
            curve.lineTo(150, 140);
            q.strokePath(curve, QPen(QColor(20, 40, 200, 128), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPen dashed(QColor(0, 120, 0), 3, Qt::CustomDashLine, Qt::FlatCap);
            // Qt counts dashes in pen widths, the module in points: with a pen of 3, 6 / 3 = 2 on
            // and 4 / 3 off.
            dashed.setDashPattern({2, 4.0 / 3.0});
            q.setPen(dashed);
            q.drawLine(QPointF(10, 120), QPointF(100, 120));
        });
    ASSERT_FALSE(drawn.panda.isNull());
    ASSERT_EQ(drawn.panda.size(), QSize(200, 150));
    EXPECT_GE(CvnPdf::Psnr(drawn.panda, drawn.qt), 30.0);
    // The hole is see-through, the ring painted.
    EXPECT_EQ(drawn.panda.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_LT(Difference(drawn.panda.pixel(20, 50), qRgb(200, 30, 40)), 4);
    // The dashes leave gaps: 6 on, 4 off from x = 10.
    EXPECT_LT(Difference(drawn.panda.pixel(13, 120), qRgb(0, 120, 0)), 30);
    EXPECT_EQ(drawn.panda.pixel(18, 120), qRgb(255, 255, 255));
}

namespace {

// One gradient as both writers get it. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct GradientCase
{
    const char* name;
    bool radial;
    std::vector<panda_gradientstop> stops;
    // Qt's PDF writer drops alpha that varies along a gradient (measured:
    // the ramp comes out opaque), so such a case is held against QPainter
    // on a picture.
    bool rasterPeer = false;
};

} // namespace

class PandaGradients : public ::testing::TestWithParam<GradientCase>
{
};

TEST_P(PandaGradients, render_as_qpainters_gradient_of_the_same_stops_and_matrix)
{
    const GradientCase& c = GetParam();
    CvnTestTemp temp;
    // Gradient space placed 160 points wide from (20, 20) for a linear one;
    // around (100, 75), 60 points across, for a radial one.
    const QTransform place = c.radial ? QTransform(60, 0, 0, 60, 100, 75) : QTransform(160, 0, 0, 160, 20, 20);
    // Describes the gradient in its own unit space, from (0, 0) to (1, 0) or a circle of radius 1,
    // and lets the brush transform place it. For some cases it runs twice, on the PDF writer and
    // on a picture.
    const auto paint = [&](QPainter& q) {
        QGradientStops stops;
        for (const panda_gradientstop& s : c.stops)
            stops.push_back({s.position, QColor(s.red, s.green, s.blue, s.alpha)});
        QGradient gradient = c.radial ? QGradient(QRadialGradient(QPointF(0, 0), 1.0))
                                      : QGradient(QLinearGradient(QPointF(0, 0), QPointF(1, 0)));
        gradient.setStops(stops);
        // Past the ends the nearest stop's colour goes on. The rectangle from x = 10 to 190
        // reaches beyond the linear gradient's 20 to 180, so this is tested too.
        gradient.setSpread(QGradient::PadSpread);
        QBrush brush(gradient);
        brush.setTransform(place);
        q.fillRect(QRectF(QPointF(10, 10), QPointF(190, 140)), brush);
    };
    Drawn drawn = DrawBoth(
        temp, 200, 150,
        [&](panda_pdf* d, panda_page* p) {
            // ASSERT leaves only this callback; DrawBoth still closes the document.
            ASSERT_EQ(PANDA(panda_definegradientfill)(d, p, "G", c.radial ? 1 : 0, c.stops.data(),
                                                      int(c.stops.size())),
                      0);
            // The order is top, left, bottom, right: the same area as the peer's corners (10, 10)
            // and (190, 140).
            PANDA(panda_rectangle)(p, 10, 10, 140, 190);
            // The six numbers map gradient space to the page: for the linear case, position 0.5
            // lands at x = 0.5 * 160 + 20 = 100.
            PANDA(panda_fillwithgradient)(p, "G", float(place.m11()), float(place.m12()), float(place.m21()),
                                          float(place.m22()), float(place.dx()), float(place.dy()));
            PANDA(panda_endline)(p);
        },
        paint);
    if (c.rasterPeer) {
        // White stands for the paper that translucent colours are blended with.
        drawn.qt = QImage(200, 150, QImage::Format_RGB32);
        drawn.qt.fill(Qt::white);
        QPainter q(&drawn.qt);
        q.setRenderHint(QPainter::Antialiasing);
        paint(q);
    }
    ASSERT_EQ(drawn.panda.size(), QSize(200, 150));
    EXPECT_GE(CvnPdf::Psnr(drawn.panda, drawn.qt), 30.0) << c.name;
    // Outside the filled rectangle nothing is painted.
    EXPECT_EQ(drawn.panda.pixel(5, 5), qRgb(255, 255, 255));
    // Ghostscript reads the shading the same way.
    const QImage gs = CvnPdf::RenderWithGhostscript(temp.file("panda.pdf"), 72);
    EXPECT_GE(CvnPdf::Psnr(gs, drawn.qt), 30.0) << c.name;
}

// In the radial case with its stops inside, 0.2 and 0.8 lie 12 and 48 points from the centre, and
// padding fills the middle and the outside with the end colours. Cases that leave out the last
// field keep the QPdfWriter peer.
INSTANTIATE_TEST_SUITE_P(
    Stops, PandaGradients,
    ::testing::Values(
        GradientCase{"linear_two_stops", false, {{0.0f, 255, 0, 0, 255}, {1.0f, 0, 0, 255, 255}}},
        GradientCase{"linear_five_stops_unsorted",
                     false,
                     {{0.5f, 0, 255, 0, 255},
                      {0.0f, 255, 0, 0, 255},
                      {0.25f, 255, 255, 0, 255},
                      {1.0f, 0, 0, 255, 255},
                      {0.75f, 0, 255, 255, 255}}},
        GradientCase{"radial_two_stops_inside", true, {{0.2f, 255, 255, 255, 255}, {0.8f, 40, 0, 120, 255}}},
        GradientCase{"radial_five_stops",
                     true,
                     {{0.0f, 255, 0, 0, 255},
                      {0.3f, 255, 128, 0, 255},
                      {0.5f, 255, 255, 0, 255},
                      {0.7f, 0, 200, 0, 255},
                      {1.0f, 0, 0, 200, 255}}},
        GradientCase{"linear_half_transparent", false, {{0.0f, 255, 0, 0, 128}, {1.0f, 0, 0, 255, 128}}},
        GradientCase{"linear_alpha_ramp", false, {{0.0f, 0, 0, 255, 255}, {1.0f, 0, 0, 255, 0}}, true},
        GradientCase{"radial_alpha_five_stops",
                     true,
                     // One colour, so that premultiplied and straight
                     // interpolation agree.
                     {{0.0f, 0, 90, 200, 255},
                      {0.25f, 0, 90, 200, 40},
                      {0.5f, 0, 90, 200, 255},
                      {0.75f, 0, 90, 200, 0},
                      {1.0f, 0, 90, 200, 200}},
                     true}),
    [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

TEST(PandaModule, a_gradient_is_defined_once_and_filled_twice_from_one_shading)
{
    CvnTestTemp temp;
    const QString file = temp.file("twice.pdf");
    panda_pdf* d = PANDA(panda_open)(QFile::encodeName(file).constData(), "w");
    panda_page* p = PANDA(panda_newpage)(d, "[0 0 200 100]", "[0 0 200 100]", 0);
    const panda_gradientstop stops[] = {{0.0f, 255, 0, 0, 255}, {1.0f, 0, 0, 255, 255}};
    ASSERT_EQ(PANDA(panda_definegradientfill)(d, p, "0123456789ABCDEF", 0, stops, 2), 0);
    EXPECT_NE(PANDA(panda_definegradientfill)(d, p, "0123456789ABCDEF", 0, stops, 2), 0);
    for (double left : {10.0, 110.0}) {
        PANDA(panda_rectangle)(p, 10, left, 90, left + 80);
        PANDA(panda_fillwithgradient)(p, "0123456789ABCDEF", 80, 0, 0, 80, float(left), 10);
        PANDA(panda_endline)(p);
    }
    // An unknown name paints nothing.
    PANDA(panda_rectangle)(p, 0, 0, 100, 200);
    PANDA(panda_fillwithgradient)(p, "unknown", 1, 0, 0, 1, 0, 0);
    PANDA(panda_endline)(p);
    ASSERT_EQ(PANDA(panda_close)(d), 0);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray bytes = read.readAll();
    // The raw bytes are searched, so the page content has to be written uncompressed. One shading
    // and two sh operators mean that the second fill refers to the same shading and does not
    // repeat it.
    EXPECT_EQ(bytes.count("/ShadingType"), 1);
    EXPECT_EQ(bytes.count(" sh\n"), 2);
    const QImage page = CvnPdf::RenderPage(file, 1, 72);
    // Both squares run red to blue from their own left edges.
    for (int left : {10, 110}) {
        // Three points in, the ramp is at about 3.5 / 80 = 0.04, so red is still near 244; 77
        // points in, blue has reached about 247.
        EXPECT_GT(qRed(page.pixel(left + 3, 50)), 200);
        EXPECT_GT(qBlue(page.pixel(left + 77, 50)), 200);
    }
    // This pixel lies in the gap between the squares, 90 to 110, which the whole-page rectangle
    // with the unknown name would have coloured.
    EXPECT_EQ(page.pixel(100, 50), qRgb(255, 255, 255));
}

TEST(PandaModule, text_pictures_fonts_and_memory_entry_points_work_too)
{
    CvnTestTemp temp;
    const QString file = temp.file("text.pdf");
    panda_pdf* d = PANDA(panda_open)(QFile::encodeName(file).constData(), "w");
    panda_page* p = PANDA(panda_newpage)(d, "[0 0 300 200]", "[0 0 300 200]", 0);
    panda_font* font = PANDA(panda_createfont)(d, "Times-Bold");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(PANDA(panda_createfont)(d, "No Such Font"), nullptr);
    PANDA(panda_setfont)(d, font);
    PANDA(panda_setfontsize)(d, 14);
    PANDA(panda_setfontmode)(d, 0);
    PANDA(panda_setcharacterspacing)(d, 0.5);
    PANDA(panda_setwordspacing)(d, 1);
    PANDA(panda_sethorizontalscaling)(d, 100);
    PANDA(panda_setleading)(d, 16);
    PANDA(panda_textbox)(d, p, 10, 10, 40, 290, "Scene one");
    PANDA(panda_textboxalign)(d, p, 40, 10, 70, 290, "centred", 2);
    PANDA(panda_textboxrot)(d, p, 190, 10, 220, 200, 90, "turned");
    PANDA(panda_textboxrotalign)(d, p, 190, 40, 220, 200, 90, "turned too", 1);
    auto* rgb = static_cast<unsigned char*>(PANDA(panda_xmalloc)(2 * 2 * 3));
    ASSERT_NE(rgb, nullptr);
    // Grown from 2 x 2 to 4 x 4 pixels of three bytes, 12 to 48. The block may move, so the result
    // replaces the old pointer.
    rgb = static_cast<unsigned char*>(PANDA(panda_xrealloc)(rgb, 4 * 4 * 3));
    for (int i = 0; i < 4 * 4 * 3; ++i)
        rgb[i] = (i % 3 == 1) ? 200 : 0;
    EXPECT_EQ(PANDA(panda_imageboxrawmemoryfile)(d, p, 100, 200, 180, 280, rgb, 4, 4), 0);
    // Freed before the document is closed: the call above must have taken what it needs of the
    // pixels by the time it returns.
    PANDA(panda_xfree)(rgb);
    const unsigned char junk[] = {1, 2, 3, 4};
    EXPECT_NE(PANDA(panda_imageboxmemoryfile)(d, p, 0, 0, 10, 10, junk, sizeof junk, 0), 0);
    EXPECT_NE(PANDA(panda_imagebox)(d, p, 0, 0, 10, 10, "/no/such/picture.png", 0), 0);
    // A refused picture spoils nothing else.
    ASSERT_EQ(PANDA(panda_close)(d), 0);
    EXPECT_TRUE(CvnPdf::Text(file).contains(QStringLiteral("Scene one")));
    EXPECT_TRUE(CvnPdf::Text(file).contains(QStringLiteral("centred")));
    const QImage page = CvnPdf::RenderPage(file, 1, 72);
    // The picture spans x = 200 to 280 and y = 100 to 180; this is its middle.
    EXPECT_LT(Difference(page.pixel(240, 140), qRgb(0, 200, 0)), 4);
}
