/*
 * Builds small vector drawings, exports them to PDF through the panda library and checks the files
 * both by counting operators in their bytes and by reading pixels from the rendered page. At field
 * size 12 the page is 864 by 648 points and one drawing unit is 0.1728 points, so the drawing's
 * origin falls at (432, 324) and the left edge of the frame at x = -2500. Pages are rendered at 72
 * dots per inch, which makes one pixel one point. The fixture loads the library before each
 * drawing test; the last test unloads it on purpose and has to load it again, because its entry
 * points are static and shared by the whole process.
 */
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Export/PDFExport.h"
#include "Service/Export/PDF_Framework.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/UtilitiesSrv/oswUtil.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Printing/CvnTestPrinters.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The writer as the program loads it: from the build's private library
// folder.
void LoadWriter()
{
    // The override covers just this load; the empty name afterwards takes it away again.
    oswUtil::setLibraryFolderForTesting(QStringLiteral(CVN_PANDA_DIR));
    ASSERT_TRUE(PDF_Framework::initFramework(DllBuildFrameworkName("libpanda").toUtf8().constData()));
    oswUtil::setLibraryFolderForTesting(QString());
}

// A file that cannot be opened gives an empty array, so the operator counts made on it come out as
// 0.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest difference in one channel, with alpha ignored: (20, 160, 40) against (22, 157, 40)
// gives 3, which passes a limit of 4.
int Difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A palette list with a few colours, and the exporter over it.
struct Fixture : ::testing::Test
{
    void SetUp() override
    {
        LoadWriter();
        palette = palettes.CreateNewPalette(UT_String("Tests"), UT_String("Normal"));
        exporter.setPaletteList(&palettes);
    }
    // Uses EXPECT because GoogleTest's ASSERT macros work only in functions that return void; on
    // failure the path is still returned and the checks on the file fail too.
    QString Export(GR_VectorDrawingObj* drawing, const char* name = "drawing.pdf")
    {
        const QString path = temp.file(QString::fromLatin1(name));
        EXPECT_TRUE(exporter.ExportPXD(drawing, path, 12.0));
        return path;
    }
    CvnTestTemp temp;
    // The exporter is given the address of this list, so the list is declared first and outlives
    // it.
    CM_PaletteList palettes;
    CM_Palette* palette = nullptr;
    PDFExport exporter;
};

using PDFExportTest = Fixture;

// Joins neighbouring points and then the last point to the first, so four corners give four
// segments. At least one point is needed, because the closing segment dereferences previous.
GR_StrokeData Outline(std::initializer_list<GR_Point2d> points)
{
    GR_StrokeData data;
    const GR_Point2d* previous = nullptr;
    const GR_Point2d* first = points.begin();
    for (const GR_Point2d& p : points) {
        if (previous)
            data.Append(GR_Segment2d(*previous, p));
        previous = &p;
    }
    data.Append(GR_Segment2d(*previous, *first));
    return data;
}

} // namespace

TEST_F(PDFExportTest, an_empty_drawing_gives_the_field_twelve_page_and_frame)
{
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    const QString pdf = Export(drawing.get());
    // Field 12 is 12 inches wide: 12 x 72 = 864 points, and 648 is three quarters of that.
    EXPECT_EQ(CvnPdf::Box(pdf, "MediaBox"), QRectF(QPointF(0, 0), QPointF(864, 648)));
    EXPECT_EQ(CvnPdf::Box(pdf, "ArtBox"), QRectF(QPointF(0, 0), QPointF(864, 648)));
    EXPECT_EQ(CvnPdf::PageCount(pdf), 1);
}

TEST_F(PDFExportTest, a_drawing_reaching_past_the_left_edge_widens_the_page_and_moves_the_frame)
{
    const CM_ColorId_t green = SceneTests::AddColour(*palette, 7001, CM_Rgba(20, 160, 40, 255));
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-3500, -500), GR_Point2d(-1500, 500)), green);
    const QString pdf = Export(drawing.get());
    // The box starts at -3500, 1000 units left of the frame. 1000 x 0.1728 = 172.8 is cut to 172
    // whole points, so the page grows to 864 + 172 = 1036 and the frame starts at 172.
    EXPECT_EQ(CvnPdf::Box(pdf, "MediaBox"), QRectF(QPointF(0, 0), QPointF(1036, 648)));
    EXPECT_EQ(CvnPdf::Box(pdf, "ArtBox"), QRectF(QPointF(172, 0), QPointF(1036, 648)));
    // The box lies left of the frame, at its height.
    const QImage page = CvnPdf::RenderPage(pdf, 1, 72);
    // The box covers x from 0 to about 345 and y from about 238 to 410, so (86, 324) is inside it
    // and (600, 324) is on blank paper.
    EXPECT_LT(Difference(page.pixel(86, 324), qRgb(20, 160, 40)), 4);
    EXPECT_EQ(page.pixel(600, 324), qRgb(255, 255, 255));
}

TEST_F(PDFExportTest, a_region_with_a_hole_is_two_closed_subpaths_of_opposite_turn_in_one_fill)
{
    const CM_ColorId_t red = SceneTests::AddColour(*palette, 7002, CM_Rgba(200, 20, 30, 255));
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-1000, -1000), GR_Point2d(1000, 1000)), red);
    // An unpainted island inside the region.
    GR_StrokeData island = Outline({{-400, -400}, {-400, 400}, {400, 400}, {400, -400}});
    drawing->GetLayerAt(0u)->Insert(island);
    const QString pdf = Export(drawing.get());
    const QByteArray bytes = Bytes(pdf);
    EXPECT_EQ(bytes.count(" m\n"), 2);
    EXPECT_EQ(bytes.count("\nh\n"), 2);
    // The f operator fills by the non-zero winding rule. Within a single fill the hole stays open
    // only if its outline turns against the outer one, bringing the count there to 1 - 1 = 0; two
    // separate fills would paint it over.
    EXPECT_EQ(bytes.count("\nf\n"), 1);
    const QImage page = CvnPdf::RenderPage(pdf, 1, 72);
    EXPECT_EQ(page.pixel(432, 324), qRgb(255, 255, 255)) << "the hole is see-through";
    // 120 pixels are about 694 units, which lies between the island's edge at 400 and the box's
    // edge at 1000.
    EXPECT_LT(Difference(page.pixel(432 - 120, 324), qRgb(200, 20, 30)), 4);
    // Ghostscript agrees.
    const QImage gs = CvnPdf::RenderWithGhostscript(pdf, 72);
    EXPECT_EQ(gs.pixel(432, 324), qRgb(255, 255, 255));
    EXPECT_LT(Difference(gs.pixel(432 - 120, 324), qRgb(200, 20, 30)), 4);
}

TEST_F(PDFExportTest, one_gradient_in_two_regions_is_defined_once_and_used_twice)
{
    const CM_ColorId_t ramp = SceneTests::AddColour(*palette, 7003, CM_Rgba(255, 0, 0, 255), CM_Color::eLinearGradient,
                                                    CM_Rgba(0, 0, 255, 255));
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-2000, -500), GR_Point2d(-500, 500)), ramp, true);
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(500, -500), GR_Point2d(2000, 500)), ramp, true);
    const QString pdf = Export(drawing.get());
    const QByteArray bytes = Bytes(pdf);
    // The shading is defined once, while the sh operator paints it once for each box.
    EXPECT_EQ(bytes.count("/ShadingType"), 1);
    EXPECT_EQ(bytes.count(" sh\n"), 2);
    // Each box runs red to blue along its own width.
    const QImage page = CvnPdf::RenderPage(pdf, 1, 72);
    const double k = 0.1728;
    for (double left : {-2000.0, 500.0}) {
        // Adding 2500 measures from the frame's left edge, and 1500 is the width of a box. The
        // first box runs from pixel 86 to 345 and the second from 518 to 777; the samples are
        // taken 3 pixels inside to avoid blended edges.
        const int x0 = int(k * (left + 2500)), x1 = int(k * (left + 1500 + 2500));
        EXPECT_GT(qRed(page.pixel(x0 + 3, 324)), 220);
        EXPECT_GT(qBlue(page.pixel(x1 - 3, 324)), 220);
        EXPECT_LT(qBlue(page.pixel(x0 + 3, 324)), 40);
    }
}

TEST_F(PDFExportTest, only_visible_line_types_are_stroked_and_a_thick_line_takes_the_whole_points)
{
    const CM_ColorId_t ink = SceneTests::AddColour(*palette, 7004, CM_Rgba(10, 10, 10, 255));
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    const GR_Point2d thick[] = {{-2000, 0}, {2000, 0}};
    SceneTests::AddStroke(*drawing, thick, 2, ink, 10.0);
    // Not drawn: a coloured line of type 2.
    GR_StrokeData hidden;
    hidden.Append(GR_Segment2d(GR_Point2d(-2000, 800), GR_Point2d(2000, 800)));
    hidden.SetLineStyle(GR_LineStyle(GR_LineStyle::eColored, ink, 0.0f, true));
    drawing->GetLayerAt(0u)->Insert(hidden);
    // A hairline: one point wide.
    GR_StrokeData hair;
    hair.Append(GR_Segment2d(GR_Point2d(-2000, -800), GR_Point2d(2000, -800)));
    hair.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, ink, 0.0f, true));
    drawing->GetLayerAt(0u)->Insert(hair);
    const QByteArray bytes = Bytes(Export(drawing.get()));
    // Three lines are in the layer but only two are stroked: the thick one and the hairline.
    EXPECT_EQ(bytes.count("\nS\n"), 2);
    // 0.1728 x 10 = 1.728: one point.
    EXPECT_EQ(bytes.count("\n1 w\n"), 2);
    // 1 J and 1 j are PDF's round cap and round join, set for both strokes.
    EXPECT_EQ(bytes.count("\n1 J\n"), 2);
    EXPECT_EQ(bytes.count("\n1 j\n"), 2);
}

TEST_F(PDFExportTest, a_missing_colour_fills_red_and_a_texture_yellow_with_a_line_on_standard_error)
{
    const CM_ColorId_t missing(UT_Id::FromInt64(987654321));
    auto* texture = new CM_Texture(palette->GetCurrentStyleId(), UT_String("paper"), PL_FileSpec(), false);
    palette->AddColor(texture);
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-2000, -500), GR_Point2d(-500, 500)), missing);
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(500, -500), GR_Point2d(2000, 500)),
                             texture->GetColorId());
    // Capturing starts right before the export and has to be ended by GetCapturedStderr, which
    // also gives standard error back.
    testing::internal::CaptureStderr();
    const QString pdf = Export(drawing.get());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Textures and gradients are not supported yet\n"), std::string::npos);
    const QImage page = CvnPdf::RenderPage(pdf, 1, 72);
    // 1250 and 3750 units from the frame's left edge are the middles of the two boxes, near pixels
    // 216 and 648.
    EXPECT_EQ(page.pixel(int(0.1728 * 1250), 324), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(int(0.1728 * 3750), 324), qRgb(255, 255, 0));
    // Without any palette list every colour is red.
    PDFExport bare;
    const QString plain = temp.file("bare.pdf");
    ASSERT_TRUE(bare.ExportPXD(drawing.get(), plain, 12.0));
    // The same spot was yellow above; with no list the texture's id cannot be looked up either, so
    // it gets the red of a missing colour.
    EXPECT_EQ(CvnPdf::RenderPage(plain, 1, 72).pixel(int(0.1728 * 3750), 324), qRgb(255, 0, 0));
}

TEST_F(PDFExportTest, a_failed_write_keeps_the_old_file_and_leaves_nothing_beside_it)
{
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    EXPECT_FALSE(exporter.ExportPXD(nullptr, temp.file("none.pdf"), 12.0)) << "no drawing object";
    EXPECT_FALSE(exporter.ExportPXD(drawing.get(), temp.file("gone/x.pdf"), 12.0));
    // A page the writer refuses (wider than a PDF page may be): the old
    // file stays.
    const QString old = temp.file("old.pdf");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    const CM_ColorId_t green = SceneTests::AddColour(*palette, 7005, CM_Rgba(20, 160, 40, 255));
    // The box reaches 97500 units past the frame, which would widen the page by 16848 points to
    // 17712, beyond the 14400 that PDF viewers traditionally accept.
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-100000, -500), GR_Point2d(0, 500)), green);
    EXPECT_FALSE(exporter.ExportPXD(drawing.get(), old, 12.0));
    EXPECT_EQ(Bytes(old), QByteArray("kept"));
    // Hidden files are listed too, so a temporary file left by a failed write would show up, as
    // would none.pdf.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.pdf")});
}

TEST(PDFFramework, a_folder_without_the_writer_or_a_library_lacking_entries_loads_nothing)
{
    // Drops the library that earlier tests in this process may have loaded. This test stands
    // outside the fixture because SetUp would load it again.
    PDF_Framework::ResetForTesting();
    CvnTestTemp empty;
    oswUtil::setLibraryFolderForTesting(empty.path());
    EXPECT_FALSE(PDF_Framework::initFramework(DllBuildFrameworkName("libpanda").toUtf8().constData()));
    EXPECT_FALSE(PDF_Framework::frameworkIsValid());
    std::unique_ptr<GR_VectorDrawingObj> drawing(SceneTests::NewDrawing());
    PDFExport exporter;
    // Without the library the export reports failure and creates no file.
    EXPECT_FALSE(exporter.ExportPXD(drawing.get(), empty.file("x.pdf"), 12.0));
    EXPECT_FALSE(QFileInfo::exists(empty.file("x.pdf")));
    // Some other library under the writer's name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1"), empty.file("libpanda.so")));
    // The zlib library opens under the expected name but has none of the panda entries. Loading is
    // all or nothing: after the failure the entry pointer checked below is null.
    EXPECT_FALSE(PDF_Framework::initFramework(DllBuildFrameworkName("libpanda").toUtf8().constData()));
    EXPECT_FALSE(PDF_Framework::frameworkIsValid());
    EXPECT_EQ(PDF_Framework::panda_setfillcolor, nullptr);
    // Undoes the override before the temporary folder disappears, then loads the real library so
    // that tests running later in this process find it.
    oswUtil::setLibraryFolderForTesting(QString());
    LoadWriter();
    EXPECT_TRUE(PDF_Framework::frameworkIsValid());
    EXPECT_NE(PDF_Framework::panda_imageboxrawmemoryfile, nullptr);
}
