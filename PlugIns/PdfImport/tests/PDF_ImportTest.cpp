// The PDF plug-in as the program loads it (CELVANE_PLUGINS names the build's
// plug-in folder): real files imported into a real project, each page drawn
// by the project's renderer and laid over Poppler's rendering of the same
// page, the feature report, layers, damaged files and undo.

#include "PlugIns/PdfImport/tests/PdfFixtures.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Import/IM_DrawingFactoryImpl.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SceneTests;

// A throwaway project for one import: it builds a scene, makes the project the program's current
// one, runs the import as one undo step and lets a test look at the cells it filled. The current
// project is global state, so two of these must not be alive together: the second takes over the
// pointers, and whichever dies first clears them for both.
struct Project
{
    Project()
        : project(BuildProject("scene Main\nvector V: _ _ _ _"))
    {
        DD_InstallCellDrops();
        // The global holds a bare pointer while the unique_ptr member keeps ownership, so the
        // destructor has to clear it again.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        IM_FrameworkImpl::GetInstance()->SetCurrentProject(project.get());
    }
    // The body runs before the members are destroyed, so both globals let go of the project while
    // it still exists.
    ~Project()
    {
        IM_FrameworkImpl::GetInstance()->SetCurrentProject(nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    // Selects exactly one cell and makes it the current one. Frames and columns count from 0, so
    // page 1 of a file imported here is frame 0.
    AS_CellIterator At(int frame, int column = 0) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, frame, column, frame, column);
        it.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup1, column));
        return it;
    }
    // Null means either an empty cell or a cell whose drawing is not a vector one; callers that go
    // on to use the drawing assert on it first.
    GR_VectorDrawingObj* Drawing(int frame, int column = 0) const
    {
        AS_DopeSheetDrawingObj* cell = At(frame, column).GetDrawing();
        return cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    }
    // Walks the columns at frame 0 until one has no level, ending each name with a semicolon. Two
    // columns therefore read "V (1);V (2);", and comparing the whole string checks the number of
    // columns along with their names and order.
    std::string LevelNames() const
    {
        std::string names;
        for (int column = 0;; ++column) {
            AS_DopeSheetLevelObj* level = At(0, column).GetCurrentLevelPtr();
            if (!level)
                return names;
            names += level->GetLevelName().utf8() + ";";
        }
    }
    // One undo step of the import, as the exposure sheet makes it.
    bool Import(const std::vector<std::string>& paths, UT_String& report, bool layers = false)
    {
        std::vector<PL_FileSpec> files;
        for (const std::string& path : paths)
            files.emplace_back(UT_String(path.c_str()));
        UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
        // The mark is opened before the import so that everything the import changes falls into a
        // single undo step.
        undo.OpenUndoMark();
        const bool done =
            IM_DrawingFactoryImpl::ImportDrawingsFromList(At(0), files, project.get(), report, layers, nullptr);
        // A refused import that recorded nothing cancels its mark, so no empty step is left for
        // the user to undo. A successful one closes the mark even if the count is still zero.
        if (undo.GetUndoCount() > 0 || done)
            undo.CloseUndoMark(UT_String("Insert Files"));
        else
            undo.CancelUndoMark();
        return done;
    }
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
};

// A frame of the scene's drawings as the project's software renderer draws
// them in drawing mode: width x height points at `scale` pixels a point,
// the page's centre (the model's origin) in the middle.
QImage RenderFrame(Project& p, int frame, double width, double height, double scale)
{
    // The product is truncated to whole pixels: 300 x 200 points at scale 2 give 600 x 400.
    const int w = int(width * scale), h = int(height * scale);
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VL_DrawingView view(1.0f);
    // The view spans the page's height in model units (and the aspect's width).
    view.SetDrawingExtent(int(std::lround(height * 4.8)));
    view.SetDrawingCentre(0, 0);
    VS_FrameRenderer renderer;
    // The renderer works through the addresses of the canvas, the view and the adaptor. They are
    // declared before it, so they outlive it.
    renderer.Setup(false, unsigned(w), unsigned(h), &canvas, &view, &adaptor, 32);
    renderer.SetRenderScene(p.scene);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns an image.
    EXPECT_TRUE(renderer.Render(frame, nullptr, nullptr));
    renderer.SetRenderScene(nullptr);
    // Over white, as the page is.
    QImage page(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and qGray ignores alpha, so a transparent black pixel
    // would count as ink in the comparison. Painting over solid white makes every unpainted pixel
    // read as paper.
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, *canvas.GetImage());
    // The painter has to be finished with the image before the image is handed to the caller.
    painter.end();
    return page;
}

// Poppler's grey rendering of one page at the same size.
QImage PopplerPage(const std::string& pdf, int page, int w, int h, const std::string& folder)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return QImage();
    const QString base = QString::fromStdString(folder + "/poppler" + std::to_string(page));
    QProcess process;
    // The two scale options force the exact pixel size, since the comparison rejects images of
    // different sizes. With -singlefile the tool adds no page number to the name and with -gray it
    // writes a PGM, so the result is the base name plus ".pgm".
    process.start(pdftoppm,
                  {QStringLiteral("-gray"), QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), QStringLiteral("-scale-to-x"), QString::number(w),
                   QStringLiteral("-scale-to-y"), QString::number(h), QString::fromStdString(pdf), base});
    // The wait is limited to 60 seconds, and it also fails when the process could not be started.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(base + QStringLiteral(".pgm"));
}

// Pixels inked in both over pixels inked in either (ink: darker than mid grey).
double CoverageOverlap(const QImage& ours, const QImage& theirs)
{
    // Besides counting as no match, different sizes would make the loop read pixels outside the
    // second image.
    if (ours.size() != theirs.size())
        return 0.0;
    long both = 0, either = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const bool a = qGray(ours.pixel(x, y)) < 160;
            const bool b = qGray(theirs.pixel(x, y)) < 160;
            both += a && b;
            either += a || b;
        }
    // Two blank pages count as a full match, which also avoids dividing by zero. Otherwise 950
    // shared pixels out of 1,000 inked in either image give 0.95, just enough to pass.
    return either ? double(both) / double(either) : 1.0;
}

// Compares pages 1 to `pages` of the file with frames 0 to `pages` - 1 of the first column. It
// assumes pages of 300 x 200 points. An ASSERT here leaves this helper, not the test that called
// it, so a failure skips the remaining pages while the test goes on.
void ExpectPagesMatchPoppler(Project& p, const std::string& pdf, int pages, const std::string& folder)
{
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ASSERT_NE(p.Drawing(page - 1), nullptr);
        const QImage ours = RenderFrame(p, page - 1, 300, 200, 2.0);
        const QImage theirs = PopplerPage(pdf, page, ours.width(), ours.height(), folder);
        ASSERT_FALSE(theirs.isNull()) << "pdftoppm (poppler-utils) rendered the page";
        const double overlap = CoverageOverlap(ours, theirs);
        ::testing::Test::RecordProperty("overlap_" + std::to_string(page), std::to_string(overlap));
        // CVN_TEST_KEEP names a folder that keeps both renderings of a failure.
        const QByteArray keep = qgetenv("CVN_TEST_KEEP");
        // The images are written only for a page that misses the same limit as the check below;
        // keep the two numbers equal. QImage::save does not create folders, so the named one must
        // exist.
        if (overlap < 0.95 && !keep.isEmpty()) {
            const QString stem = QString::fromUtf8(keep) + QStringLiteral("/pdf-page") + QString::number(page);
            ours.save(stem + QStringLiteral("-ours.png"));
            theirs.save(stem + QStringLiteral("-poppler.png"));
        }
        EXPECT_GE(overlap, 0.95);
    }
}

// The initialiser runs before main, so the variable is in place before a test body asks the
// framework for an importer. A value already set in the environment wins over the build's folder.
const bool kPluginsSet = [] {
    if (qgetenv("CELVANE_PLUGINS").isEmpty())
        qputenv("CELVANE_PLUGINS", CVN_PLUGINS_DIR);
    return true;
}();

} // namespace

// The lookup is made with paths that need not exist, so it rests on the name alone, and the
// upper-case ".AI" checks that the extension's case does not matter.
TEST(PDF_Import, the_plugin_registers_the_pdf_importer_for_pdf_and_ai)
{
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    for (const char* name : {"/nowhere/a.pdf", "/nowhere/b.AI"}) {
        SDK_DrawingImporter* importer = framework->GetDrawingImporterFor(PL_FileSpec(UT_String(name)));
        ASSERT_NE(importer, nullptr) << name;
        EXPECT_STREQ(importer->GetFileDescription(), "PDF");
    }
}

// The file has two pages, which must land in consecutive frames of one column. The empty report
// matters as much as the overlap: it shows that ordinary artwork raises no warning about features
// left out.
TEST(PDF_Import, cairo_pages_become_drawings_that_cover_what_poppler_draws)
{
    CvnTestTemp temp;
    const std::string pdf = temp.stdPath() + "/art.pdf";
    ASSERT_TRUE(PdfFixtures::CairoArt(pdf));
    Project p;
    UT_String report;
    ASSERT_TRUE(p.Import({pdf}, report));
    EXPECT_TRUE(report.empty()) << report.utf8();
    EXPECT_NE(p.Drawing(0), nullptr);
    EXPECT_NE(p.Drawing(1), nullptr) << "the second page in the next frame";
    ExpectPagesMatchPoppler(p, pdf, 2, temp.stdPath());
}

// The fixture depends on an installed tool, so without it the test is skipped rather than failed.
// The report is not checked here, only the picture.
TEST(PDF_Import, a_ghostscript_file_covers_what_poppler_draws)
{
    CvnTestTemp temp;
    const std::string pdf = temp.stdPath() + "/gs.pdf";
    if (!PdfFixtures::GhostscriptArt(pdf))
        GTEST_SKIP() << "Ghostscript (tools/setup.sh installs it) made no file";
    Project p;
    UT_String report;
    ASSERT_TRUE(p.Import({pdf}, report));
    ExpectPagesMatchPoppler(p, pdf, 1, temp.stdPath());
}

TEST(PDF_Import, the_same_artwork_as_an_illustrator_file_and_as_a_pdf_lands_in_the_same_place)
{
    // A 617 x 789 page (the Illustrator reader's fixed centre is its centre).
    CvnTestTemp temp;
    const std::string ai = temp.stdPath() + "/square.ai";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the import opens it.
    std::ofstream(ai, std::ios::binary) << "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%EndSetup\n"
                                           "%AI5_BeginLayer\n0 1 1 1 0 0 0 79 128 255 Lb\n0 0 0 1 k\n"
                                           "100 100 m\n300 100 l\n300 250 l\n100 250 l\n100 100 l\nf\n"
                                           "LB\n%AI5_EndLayer--\n%%PageTrailer\n%%Trailer\n";
    PdfFixtures::MiniPdf page;
    page.AddPage("", "0 g 100 100 m 300 100 l 300 250 l 100 250 l h f", 617, 789);
    const std::string pdf = temp.stdPath() + "/square.pdf";
    ASSERT_TRUE(page.Write(pdf));
    GR_Box2d boxes[2];
    int i = 0;
    for (const std::string& path : {ai, pdf}) {
        // A fresh project for each file, destroyed at the end of the pass, keeps the first import
        // out of the second one's cells and hands the globals over cleanly.
        Project p;
        UT_String report;
        ASSERT_TRUE(p.Import({path}, report)) << path;
        ASSERT_NE(p.Drawing(0), nullptr) << path;
        boxes[i++] = p.Drawing(0)->GetWorldBBox();
    }
    EXPECT_EQ(boxes[0].m_min, boxes[1].m_min);
    EXPECT_EQ(boxes[0].m_max, boxes[1].m_max);
    // Equal boxes could still both be misplaced, so the PDF's box is also checked against the
    // numbers. The page centre is (308.5, 394.5), so the left edge is (100 - 308.5) * 4.8 =
    // -1000.8 and the top edge (250 - 394.5) * 4.8 = -693.6.
    EXPECT_NEAR(boxes[1].m_min.x, (100 - 308.5) * 4.8, 1e-3);
    EXPECT_NEAR(boxes[1].m_max.y, (250 - 394.5) * 4.8, 1e-3);
}

TEST(PDF_Import, an_inkscape_file_covers_what_poppler_draws_as_one_layer)
{
    // Inkscape 1.2 keeps its layers as plain groups in a PDF: with layers
    // kept, the page is still one element.
    const std::string pdf = CVN_TEST_DATA_DIR "/inkscape-two-layers.pdf";
    CvnTestTemp temp;
    Project p;
    UT_String report;
    ASSERT_TRUE(p.Import({pdf}, report, true));
    EXPECT_TRUE(report.empty()) << report.utf8();
    EXPECT_EQ(p.LevelNames(), "V;");
    ExpectPagesMatchPoppler(p, pdf, 1, temp.stdPath());
}

// Features that cannot be reproduced do not fail the import; they are listed in its report. The
// expected entries are searched for with their line end, the unwanted ones as bare words, so that
// those may not turn up anywhere in the text.
TEST(PDF_Import, the_report_lists_exactly_the_features_the_file_uses)
{
    CvnTestTemp temp;
    const std::string pdf = temp.stdPath() + "/features.pdf";
    ASSERT_TRUE(PdfFixtures::CairoFeatures(pdf));
    Project p;
    UT_String report;
    ASSERT_TRUE(p.Import({pdf}, report));
    const std::string text = report.utf8();
    for (const char* listed : {"Text\n", "Even-Odd Rule Filling\n", "Set Line Dash\n", "Other\n"})
        EXPECT_NE(text.find(listed), std::string::npos) << listed << " in " << text;
    for (const char* absent : {"Clipping", "Join", "Cap", "Shading", "Masking"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in " << text;
}

// Two optional-content groups on one page must become two columns of the same frame, and the
// digests before and after show that one undo and one redo cover both columns together.
TEST(PDF_Import, layers_kept_give_one_element_each_and_one_undo_takes_the_import_back)
{
    PdfFixtures::MiniPdf pdf;
    const int sky = pdf.Add("<< /Type /OCG /Name (Sky) >>");
    const int ground = pdf.Add("<< /Type /OCG /Name (Ground) >>");
    // The page content names its groups /a and /b; this dictionary ties those names to the group
    // objects, whose numbers are known only after Add returns them.
    pdf.AddPage("<< /Properties << /a " + std::to_string(sky) + " 0 R /b " + std::to_string(ground) + " 0 R >> >>",
                "/OC /a BDC 0 0 0.5 rg 0 100 300 100 re f EMC /OC /b BDC 0 0.4 0 rg 0 0 300 100 re f EMC");
    CvnTestTemp temp;
    const std::string path = temp.stdPath() + "/layers.pdf";
    ASSERT_TRUE(pdf.Write(path));
    Project p;
    const std::string d0 = Digest(*p.project);
    UT_String report;
    ASSERT_TRUE(p.Import({path}, report, true));
    EXPECT_EQ(p.LevelNames(), "V (1);V (2);");
    EXPECT_NE(p.Drawing(0, 0), nullptr);
    EXPECT_NE(p.Drawing(0, 1), nullptr);
    const std::string d1 = Digest(*p.project);
    UT_UndoRedoManager& undo = *p.project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Digest(*p.project), d0);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Digest(*p.project), d1);
}

// Page 1 shows text inside a group, page 2 only lists the font among its resources, and page 3
// shows text outside any group. The note must therefore follow from text being shown, not from a
// font being present, and it names a layer only where there is one.
TEST(PDF_Import, text_left_out_is_named_by_its_page_and_layer)
{
    PdfFixtures::MiniPdf pdf;
    const int words = pdf.Add("<< /Type /OCG /Name (Words) >>");
    const std::string font = std::to_string(pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    const std::string resources =
        "<< /Font << /F1 " + font + " 0 R >> /Properties << /w " + std::to_string(words) + " 0 R >> >>";
    pdf.AddPage(resources, "0 0 1 rg 0 0 100 100 re f /OC /w BDC BT /F1 24 Tf 10 10 Td (Ab) Tj ET EMC");
    pdf.AddPage(resources, "0 1 0 rg 0 0 100 100 re f");
    pdf.AddPage(resources, "BT /F1 24 Tf 10 10 Td (Cd) Tj ET");
    CvnTestTemp temp;
    const std::string path = temp.stdPath() + "/text.pdf";
    ASSERT_TRUE(pdf.Write(path));
    Project p;
    UT_String report;
    ASSERT_TRUE(p.Import({path}, report, true));
    const std::string text = report.utf8();
    EXPECT_NE(text.find("Text\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1, layer \"Words\": its text is not imported.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 3: its text is not imported.\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Page 2"), std::string::npos) << "a page without text is not named: " << text;
}

// The same bytes under an .ai name must give the same drawings, so the result is compared with
// Poppler's rendering of the original PDF.
TEST(PDF_Import, a_pdf_based_illustrator_file_goes_through_the_plugin)
{
    CvnTestTemp temp;
    const std::string pdf = temp.stdPath() + "/art.pdf";
    ASSERT_TRUE(PdfFixtures::CairoArt(pdf));
    const std::string ai = temp.stdPath() + "/art.ai";
    std::ofstream(ai, std::ios::binary) << PdfFixtures::Read(pdf);
    Project p;
    UT_String report;
    ASSERT_TRUE(p.Import({ai}, report));
    ExpectPagesMatchPoppler(p, pdf, 2, temp.stdPath());
}

// The file has a valid header and no objects. The report must name the file and carry the error
// code, and the project's digest and its undo count must both be as they were, which also
// exercises the cancelled mark in Import.
TEST(PDF_Import, a_damaged_pdf_is_refused_in_our_words_and_changes_nothing)
{
    CvnTestTemp temp;
    const std::string path = temp.stdPath() + "/broken.pdf";
    std::ofstream(path, std::ios::binary) << "%PDF-1.7\nthis file ends before any object\n";
    Project p;
    const std::string d0 = Digest(*p.project);
    UT_String report;
    EXPECT_FALSE(p.Import({path}, report));
    EXPECT_NE(report.utf8().find("broken.pdf"), std::string::npos) << report.utf8();
    EXPECT_NE(report.utf8().find("[E1213]"), std::string::npos) << report.utf8();
    EXPECT_EQ(Digest(*p.project), d0);
    EXPECT_EQ(p.project->GetUndoRedoManager()->GetUndoCount(), 0u);
}
