// The printer exporter's pages, read back from the PDF files the test
// printers and print files write: rendered by pdftoppm, their text by
// pdftotext.
#include "Service/Export/EX_PrinterExporter.h"

#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Printing/CvnTestPrinters.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Frame n's colour: distinct hues, none near white or black.
QRgb PrintFrameColour(int n)
{
    // Each frame turns the hue by 47 degrees, wrapping at 360: frame 7 has 329, frame 8 has 16 and
    // frame 9 has 63. Among the first nine the closest hues are 16 degrees apart, far enough that
    // the tests' limit of 8 per channel tells any two frames apart.
    return QColor::fromHsv((n * 47) % 360, 200, 220).rgb();
}

int ColourDistance(QRgb a, QRgb b)
{
    // The largest difference of a single channel, not the sum, so a limit of 8 lets every channel
    // drift a little in rendering.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool IsDarkPixel(QRgb c)
{
    // Greys count as well as black, because a thin line may be smoothed to grey when the page is
    // rendered.
    return qGray(c) < 100;
}

// A progress that cancels at its first step.
struct FirstStepCancel : UT_Progress
{
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    // Only a real step cancels; PeekAndPump leaves the flag alone.
    void NextStep() override { cancelled = true; }
    bool Cancelled() const override { return cancelled; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
    bool cancelled = false;
};

// Gives each test its own folder, which receives both the print file and the test printers' jobs.
// A test sets up the printer, writes numbered frames into the exporter's working folder, calls
// PrintFile and then reads the PDF back.
class PrinterExporterTest : public ::testing::Test
{
protected:
    // Letter paper at 72 dots an inch: device pixels are points.
    void SetUpPrinter(EX_PrinterExporter& exporter, EX_PrinterExporter::Layout layout, int rows, int columns,
                      bool toFile, QPrinter::Orientation orientation = QPrinter::Portrait)
    {
        QPrinter* printer = exporter.GetPrinter();
        printer->setResolution(72);
        printer->setPageSize(QPageSize(QPageSize::Letter));
        printer->setPageOrientation(orientation == QPrinter::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
        // Margins of 36 points leave 540 x 720 of the 612 x 792 Letter sheet, starting at (36,
        // 36); landscape swaps this to 720 x 540.
        printer->setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        if (toFile) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(output);
        } else {
            PLPT_PrintSystem::Get().SelectPrinter(*printer, QStringLiteral("Studio Laser"));
        }
        // Read only after size, orientation, margins and target are set, since each of them can
        // change the rectangles the layout is built on.
        const QRectF page = printer->pageLayout().paintRectPixels(72);
        const QRectF paper = printer->pageLayout().fullRectPixels(72);
        exporter.InitLayout(layout, rows, columns, EX_PrinterExporter::eNoDecoration, toFile, paper, page,
                            orientation);
        // Kept so that the tests can work out where on the rendered page a cell must lie.
        pageRect = page;
    }
    // `count` frames of `size` in the working folder, numbered as the
    // image sequence writes them.
    void WriteFrames(EX_PrinterExporter& exporter, int count, QSize size = QSize(40, 30))
    {
        const QString folder = exporter.GetWorkingFolder().GetFilePath().ToQString();
        QDir().mkpath(folder);
        for (int n = 1; n <= count; ++n) {
            QImage frame(size, QImage::Format_RGB32);
            frame.fill(PrintFrameColour(n));
            // The number is padded to four digits, as in output0001.png, so the names sort in
            // frame order.
            ASSERT_TRUE(frame.save(QDir(folder).filePath(QStringLiteral("output%1.png").arg(n, 4, 10, QLatin1Char('0')))));
        }
    }
    // The working folder is reached without an exporter, so it can be removed here after the
    // test's own exporter is gone.
    void TearDown() override { QDir(EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()).removeRecursively(); }

    // Must stay the first member: the output path and the test printers are initialised from it,
    // and it has to outlive them.
    QTemporaryDir folder;
    QString output = folder.filePath(QStringLiteral("print.pdf"));
    CvnTestPrinters printers{folder.path()};
    QRectF pageRect;
};

} // namespace

TEST_F(PrinterExporterTest, a_grid_prints_its_frames_row_by_row_on_95_percent_of_the_page_of_a_file)
{
    EX_PrinterExporter exporter;
    SetUpPrinter(exporter, EX_PrinterExporter::eGrid, 2, 3, true);
    // Two rows of three hold six frames, so the seventh needs a second page.
    WriteFrames(exporter, 7);
    ASSERT_TRUE(exporter.PrintFile(nullptr));
    ASSERT_EQ(CvnPdf::PageCount(output), 2);
    // On the 540 x 720 page this makes 513 x 684, and cells of 171 x 342. Slot 4 is column 1, row
    // 1, with its centre at (292, 549). The right strip is probed at x 553, still inside the
    // printable edge at 576.
    const double W = pageRect.width() * 0.95, H = pageRect.height() * 0.95;
    const double cw = W / 3, ch = H / 2;
    const QImage first = CvnPdf::RenderPage(output, 1, 72);
    for (int slot = 0; slot < 6; ++slot) {
        const QPoint centre(int(pageRect.left() + (slot % 3 + 0.5) * cw), int(pageRect.top() + (slot / 3 + 0.5) * ch));
        EXPECT_LT(ColourDistance(first.pixel(centre), PrintFrameColour(slot + 1)), 8) << "slot " << slot;
    }
    // Nothing beyond 95% of the page: the right and bottom strips stay white.
    EXPECT_EQ(first.pixel(int(pageRect.left() + W + 4), int(pageRect.top() + ch / 2)), qRgb(255, 255, 255));
    EXPECT_EQ(first.pixel(int(pageRect.left() + cw / 2), int(pageRect.top() + H + 4)), qRgb(255, 255, 255));
    const QImage second = CvnPdf::RenderPage(output, 2, 72);
    EXPECT_LT(ColourDistance(second.pixel(int(pageRect.left() + cw / 2), int(pageRect.top() + ch / 2)), PrintFrameColour(7)), 8);
    // The slot after the last frame stays blank: a short last page is not filled up.
    EXPECT_EQ(second.pixel(int(pageRect.left() + 1.5 * cw), int(pageRect.top() + ch / 2)), qRgb(255, 255, 255));
    EXPECT_TRUE(printers.jobs.empty()) << "a print file is no printer job";
}

TEST_F(PrinterExporterTest, a_flipbook_of_nine_frames_numbers_eight_slots_then_one_with_its_cut_lines)
{
    EX_PrinterExporter exporter;
    // Rows and columns are passed as 0, yet eight slots to a page are expected: the flipbook
    // layout brings its own arrangement.
    SetUpPrinter(exporter, EX_PrinterExporter::eFlipbook, 0, 0, false);
    WriteFrames(exporter, 9);
    ASSERT_TRUE(exporter.PrintFile(nullptr));
    ASSERT_EQ(printers.jobs.size(), 1u);
    const QString pdf = printers.jobs[0].file;
    EXPECT_EQ(printers.jobs[0].printer, QStringLiteral("Studio Laser"));
    ASSERT_EQ(CvnPdf::PageCount(pdf), 2);
    const QString text = CvnPdf::Text(pdf);
    // pdftotext ends a page with a form feed, so the split can yield an empty piece after the last
    // page; hence at least two pieces, not exactly two.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(n)))) << n;
    // The whole text of the page is compared, so a number printed for an empty slot would fail
    // here.
    EXPECT_EQ(pages[1].simplified(), QStringLiteral("9"));

    const double X = pageRect.left(), Y = pageRect.top(), W = pageRect.width(), H = pageRect.height();
    // Dark pixels along a horizontal line, as a share of its length.
    const auto dashed = [&](const QImage& page, double y) {
        int dark = 0, all = 0;
        // Starts and ends 2 pixels inside the page, which keeps the frame's upright lines out of
        // the count. A column counts once if any of three neighbouring rows is dark, so a line
        // that lands one pixel off is still found.
        for (int x = int(X) + 2; x < int(X + W) - 2; ++x, ++all)
            for (int dy = -1; dy <= 1; ++dy)
                if (IsDarkPixel(page.pixel(x, int(y) + dy))) {
                    ++dark;
                    break;
                }
        return double(dark) / all;
    };
    const QImage first = CvnPdf::RenderPage(pdf, 1, 72);
    const QImage second = CvnPdf::RenderPage(pdf, 2, 72);
    for (int row = 0; row < 3; ++row) {
        // The inner cut lines lie at quarters of the height: 216, 396 and 576 on this page.
        const double y = Y + (row + 1) * H * 0.25;
        EXPECT_GT(dashed(first, y), 0.4) << "cut line below row " << row;
        EXPECT_LT(dashed(first, y), 0.95) << "the line is dashed";
        // The second page fills one row, so it has the line below that row and not the two further
        // down.
        EXPECT_EQ(dashed(second, y) > 0.4, row == 0) << "second page, below row " << row;
    }
    // The frame and the centre line on both pages; slot 1 of page 2 holds frame 9.
    for (const QImage* page : {&first, &second}) {
        EXPECT_GT(dashed(*page, Y + 0.5), 0.4) << "top of the frame";
        int dark = 0;
        // One pixel column is probed, at x 306, halfway across the page.
        for (int y = int(Y) + 2; y < int(Y + H) - 2; ++y)
            dark += IsDarkPixel(page->pixel(int(X + W / 2), y)) ? 1 : 0;
        EXPECT_GT(dark, 0.4 * H) << "centre line";
    }
    // A quarter of 95% of the width, 128.25 here. The first slot's picture is looked for one and a
    // half such cells from the left edge, at (228, 126).
    const double cell = 0.95 * W * 0.25;
    EXPECT_LT(ColourDistance(second.pixel(int(X + 1.5 * cell), int(Y + H * 0.125)), PrintFrameColour(9)), 8);
    // Frame 8 sits in the last slot: the same point moved right by half the width and down by
    // three rows, to (498, 666).
    EXPECT_LT(ColourDistance(first.pixel(int(X + 1.5 * cell + W / 2), int(Y + H * 0.125 + 3 * H * 0.25)), PrintFrameColour(8)), 8);
}

TEST_F(PrinterExporterTest, copies_repeat_the_set_or_each_page_in_a_file_and_go_to_the_printer_as_a_count)
{
    struct Case
    {
        const char* name;
        bool toFile;
        bool collate;
        std::vector<int> firstFrames;
        // Compared only for printer cases; a print file makes no job, so its 0 is not looked at.
        int jobCopies;
    };
    // Two copies of three frames. A file has to hold all six pages itself, as 1 2 3 1 2 3 or 1 1 2
    // 2 3 3. A collated printer job also carries the set twice, with a count of 1; only the
    // uncollated job sends three pages and leaves the doubling to the printer.
    const Case cases[] = {
        {"collated file", true, true, {1, 2, 3, 1, 2, 3}, 0},
        {"uncollated file", true, false, {1, 1, 2, 2, 3, 3}, 0},
        {"collated printer", false, true, {1, 2, 3, 1, 2, 3}, 1},
        {"uncollated printer", false, false, {1, 2, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the previous case's jobs and file must go: a leftover
        // job would spoil the count of one, and an old file could be read as the new result.
        printers.jobs.clear();
        QFile::remove(output);
        EX_PrinterExporter exporter;
        SetUpPrinter(exporter, EX_PrinterExporter::eGrid, 1, 1, c.toFile);
        exporter.SetCopies(2, c.collate);
        WriteFrames(exporter, 3);
        ASSERT_TRUE(exporter.PrintFile(nullptr));
        QString pdf = output;
        if (!c.toFile) {
            ASSERT_EQ(printers.jobs.size(), 1u);
            EXPECT_EQ(printers.jobs[0].copies, c.jobCopies);
            pdf = printers.jobs[0].file;
        }
        ASSERT_EQ(CvnPdf::PageCount(pdf), int(c.firstFrames.size()));
        // A file uses 95% of the page and a printer all of it, so the centre of the cell moves: x
        // is 292 in a file and 306 on the printer.
        const double scale = c.toFile ? 0.95 : 1.0;
        // Worked out for 72 dots an inch; the pages below are rendered at 36, so the point is
        // halved there.
        const QPoint centre(int(pageRect.left() + pageRect.width() * scale / 2),
                            int(pageRect.top() + pageRect.height() * scale / 2));
        for (std::size_t i = 0; i < c.firstFrames.size(); ++i)
            EXPECT_LT(ColourDistance(CvnPdf::RenderPage(pdf, int(i) + 1, 36).pixel(centre / 2), PrintFrameColour(c.firstFrames[i])),
                      8)
                << "page " << i + 1;
    }
}

TEST_F(PrinterExporterTest, images_keep_their_shape_in_the_cell_and_a_stray_file_is_skipped)
{
    EX_PrinterExporter exporter;
    // A landscape page: one landscape cell.
    SetUpPrinter(exporter, EX_PrinterExporter::eSinglePage, 0, 0, false, QPrinter::Landscape);
    const QString working = exporter.GetWorkingFolder().GetFilePath().ToQString();
    QDir().mkpath(working);
    QImage portrait(30, 60, QImage::Format_RGB32);
    portrait.fill(PrintFrameColour(1));
    portrait.save(QDir(working).filePath(QStringLiteral("output0001.png")));
    // The stray file takes the number between the two pictures, so it would show as a blank or
    // missing page in the middle.
    QFile stray(QDir(working).filePath(QStringLiteral("output0002.txt")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("not a picture");
    stray.close();
    QImage square(50, 50, QImage::Format_RGB32);
    square.fill(PrintFrameColour(2));
    square.save(QDir(working).filePath(QStringLiteral("output0003.png")));
    ASSERT_TRUE(exporter.PrintFile(nullptr));
    ASSERT_EQ(printers.jobs.size(), 1u);
    const QString pdf = printers.jobs[0].file;
    ASSERT_EQ(CvnPdf::PageCount(pdf), 2) << "the stray file is no page";
    // The extent of a frame's colour on a page, in pixels.
    const auto extent = [](const QImage& page, QRgb colour) {
        // Starts as a null rectangle, which a union ignores, and grows to enclose each matching
        // pixel. It stays null when the colour is not on the page.
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (ColourDistance(page.pixel(x, y), colour) < 8)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect tall = extent(CvnPdf::RenderPage(pdf, 1, 72), PrintFrameColour(1));
    // The picture fills 99% of the cell. On the 720 x 540 page the height is the limit: about 535
    // high and, at 30 to 60, about 267 wide. Smoothed edge pixels fall outside the colour match,
    // hence the tolerance of 2.
    EXPECT_NEAR(tall.height(), pageRect.height() * 0.99, 2) << "fitted to the cell height";
    EXPECT_NEAR(double(tall.width()) / tall.height(), 0.5, 0.02);
    EXPECT_NEAR(tall.center().x(), pageRect.center().x(), 2);
    const QRect box = extent(CvnPdf::RenderPage(pdf, 2, 72), PrintFrameColour(2));
    EXPECT_NEAR(box.width(), box.height(), 2) << "stays square";
    EXPECT_NEAR(box.height(), pageRect.height() * 0.99, 2);
}

TEST_F(PrinterExporterTest, an_unusable_printer_says_so_and_a_cancel_prints_nothing)
{
    {
        // Catches the message box for this block, so the test can read its type, title and text.
        RecordingMessageHandler boxes;
        EX_PrinterExporter exporter;
        SetUpPrinter(exporter, EX_PrinterExporter::eSinglePage, 0, 0, false);
        // Chosen after the set-up, replacing the printer picked there; the message must then name
        // this one.
        PLPT_PrintSystem::Get().SelectPrinter(*exporter.GetPrinter(), QStringLiteral("Broken"));
        WriteFrames(exporter, 2);
        EXPECT_FALSE(exporter.PrintFile(nullptr));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eError);
        // Only the end of the title is compared; what stands before it is left open.
        EXPECT_TRUE(boxes.shown[0].title.ToQString().endsWith(QStringLiteral(" - Double-sided printing")));
        EXPECT_EQ(boxes.shown[0].text, UT_String("Printing aborted! \nThere was an error. \nThe selected printing "
                                                 "device (Broken) may be invalid or unsupported.\n[E1235]"));
    }
    {
        EX_PrinterExporter exporter;
        SetUpPrinter(exporter, EX_PrinterExporter::eSinglePage, 0, 0, true);
        WriteFrames(exporter, 3);
        FirstStepCancel progress;
        EXPECT_FALSE(exporter.PrintFile(&progress));
        // Not even a partly written PDF may remain under the output name.
        EXPECT_FALSE(QFile::exists(output));
    }
}

TEST(PrinterExporter, frame_images_are_sized_from_the_paper_and_never_beyond_4000_pixels)
{
    struct Case
    {
        const char* name;
        EX_PrinterExporter::Layout layout;
        int rows, columns;
        double paperWidth;
        QSize camera;
        QSize expected;
    };
    // The expected width is a third of the paper's for a single page, a quarter for two columns
    // and an eighth for the flipbook; the camera's shape gives the height, rounded down, so 750 at
    // 4:3 makes 562. A paper of 13500 would give 4500, so the longer side is held at 4000.
    const Case cases[] = {
        {"single page capped", EX_PrinterExporter::eSinglePage, 0, 0, 13500, {640, 480}, {4000, 3000}},
        {"single page", EX_PrinterExporter::eSinglePage, 0, 0, 3000, {640, 480}, {1000, 750}},
        {"grid 2 x 2", EX_PrinterExporter::eGrid, 2, 2, 3000, {640, 480}, {750, 562}},
        {"flipbook", EX_PrinterExporter::eFlipbook, 0, 0, 8000, {640, 480}, {1000, 750}},
        // 4000 over the single-precision ratio 1.3333334 is just below 3000.
        {"portrait capped", EX_PrinterExporter::eSinglePage, 0, 0, 13500, {480, 640}, {2999, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A B\n");
        // Keeps the project's frame rate and changes only the camera size, which sets the shape of
        // the images.
        project->SettingsChanged(project->GetFrameRate(), c.camera.width(), c.camera.height());
        AS_SceneExportIterator frames;
        frames.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames);
        EX_PrinterExporter exporter;
        exporter.InitLayout(c.layout, c.rows, c.columns, EX_PrinterExporter::eNoDecoration, true,
                            QRectF(0, 0, c.paperWidth, c.paperWidth * 1.3), QRectF(0, 0, c.paperWidth, c.paperWidth * 1.3),
                            QPrinter::Portrait);
        exporter.PrepareExport(EX_PrinterExporter::kPrintFormat, PL_FileSpec(), frames, nullptr, 0, nullptr, 0,
                               EX_ExporterBase::eDefaultVideo);
        EXPECT_EQ(exporter.GetImageSize().width, c.expected.width());
        EXPECT_EQ(exporter.GetImageSize().height, c.expected.height());
        // This test has no fixture to clean up after it, so each case removes its own working
        // folder.
        QDir(exporter.GetWorkingFolder().GetFilePath().ToQString()).removeRecursively();
    }
}

TEST(PrinterExporter, a_print_takes_away_the_frames_a_program_that_ended_midway_left)
{
    QTemporaryDir temporary;
    // Moves the working folder into the test's own directory, so the clean-up under test meets
    // only the folders made here.
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemporaryFolder] = UT_String(temporary.path() + QLatin1Char('/'));
    // The child ends at once and serves only to supply the number of a process that has ended. It
    // leaves by _exit, so none of the test program's exit handlers run twice.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    int status = 0;
    // Until it is waited for, an ended child still holds its process number and could pass for a
    // running one.
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    const QDir working(temporary.filePath(QStringLiteral("TempPrintingWorkingFolder")));
    const auto folder = [&](const QString& name) {
        EXPECT_TRUE(working.mkpath(name));
        QFile frame(working.filePath(name + QStringLiteral("/output0001.tga")));
        EXPECT_TRUE(frame.open(QIODevice::WriteOnly));
        frame.write("frame");
        return name;
    };
    const QString abandoned = folder(QStringLiteral("printOutput-%1").arg(ended));
    // The parent process is alive during the test and is not the printing process, so its folder
    // stands for another program's print.
    const QString running = folder(QStringLiteral("printOutput-%1").arg(::getppid()));
    // No process number follows the dash, so the folder can't be tied to an ended program and has
    // to stay.
    const QString other = folder(QStringLiteral("printOutput-notes"));

    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A B\n");
    AS_SceneExportIterator frames;
    frames.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames);
    EX_PrinterExporter exporter;
    exporter.InitLayout(EX_PrinterExporter::eSinglePage, 0, 0, EX_PrinterExporter::eNoDecoration, true,
                        QRectF(0, 0, 600, 800), QRectF(0, 0, 600, 800), QPrinter::Portrait);
    // Runs after the three folders exist; the checks below see what the exporter left of them.
    exporter.PrepareExport(EX_PrinterExporter::kPrintFormat, PL_FileSpec(), frames, nullptr, 0, nullptr, 0,
                           EX_ExporterBase::eDefaultVideo);
    EXPECT_FALSE(working.exists(abandoned));
    EXPECT_TRUE(working.exists(running + QStringLiteral("/output0001.tga"))) << "another program's print goes on";
    EXPECT_TRUE(working.exists(other + QStringLiteral("/output0001.tga")));
    EXPECT_TRUE(QFileInfo(exporter.GetWorkingFolder().GetFilePath().ToQString()).isDir());
    // The setting is shared by the whole test program, and its folder vanishes with this test.
    UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemporaryFolder);
}
