/*
 * Prints a test page through PLPT_PrintFile and checks which files come out and what is in them.
 * PrintRedBand does the printing for the tests: Begin sets up the printer, a painter draws one
 * band, and Finish makes the target's kind of file. Each test works in a temporary folder of its
 * own, so a full listing of that folder shows stray files too. The PostScript test needs `gs` on
 * the search path, both for the conversion and for its own checks.
 */
#include "Platform/Printing/PLPT_PrintSystem.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A page with a red band across its upper half, painted into `pages` and
// made into `target`'s kind of file at `output` through a print file.
PLPT_PrintFile::Result PrintRedBand(const QString& target, const QString& pages, const QString& output)
{
    // The order matters: Begin has to set up the printer before the painter opens it, and the
    // painter has to end before Finish, because that is when the printer completes its document.
    PLPT_PrintFile file(target);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    file.Begin(printer, pages);
    QPainter painter;
    if (!painter.begin(&printer))
        return PLPT_PrintFile::eConversionFailed;
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    // The band covers the middle half of the width and runs from one eighth to three eighths of
    // the height. Its centre is therefore at half the width and a quarter of the height, where the
    // rendering test looks for red.
    painter.fillRect(QRect(page.width() / 4, page.height() / 8, page.width() / 2, page.height() / 4), Qt::red);
    painter.end();
    return file.Finish(output);
}

// True only for a run that ended by itself with exit code 0; a missing `gs`, a crash and a run of
// over 60 seconds all give false.
bool Ghostscript(const QStringList& arguments)
{
    QProcess gs;
    gs.start(QStringLiteral("gs"), arguments);
    return gs.waitForFinished(60000) && gs.exitStatus() == QProcess::NormalExit && gs.exitCode() == 0;
}

} // namespace

TEST(PLPT_PrintFile, a_postscript_file_is_converted_by_ghostscript_and_renders_the_page)
{
    QTemporaryDir folder;
    // A name with a per cent sign, which Ghostscript would read as a page number.
    const QString ps = folder.filePath(QStringLiteral("sheet 100%d.ps"));
    const QString pages = folder.filePath(QStringLiteral("pages.pdf"));
    ASSERT_EQ(PrintRedBand(ps, pages, ps), PLPT_PrintFile::eWritten);
    QFile file(ps);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF starts with %PDF, so pages merely copied under the new name would fail here.
    EXPECT_TRUE(file.read(4) == "%!PS");
    // Listed before page.png is made below, which would add a third file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("pages.pdf"), QStringLiteral("sheet 100%d.ps")}))
        << "nothing but the two files it was given";
    EXPECT_TRUE(PLPT_PrintFile::IsWholePdf(pages));
    // Without a display device Ghostscript just runs the file, which shows that it is valid
    // PostScript.
    EXPECT_TRUE(Ghostscript({QStringLiteral("-dNODISPLAY"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                             QStringLiteral("-dSAFER"), QStringLiteral("-q"), ps}));
    const QString png = folder.filePath(QStringLiteral("page.png"));
    // At 20 dpi an A4 page is about 165 by 234 pixels, so both points tested below lie many pixels
    // away from the band's edges and have pure colours.
    ASSERT_TRUE(Ghostscript({QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER"),
                             QStringLiteral("-q"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r20"),
                             QStringLiteral("-sOutputFile=") + png, ps}));
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() / 4), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() * 3 / 4), qRgb(255, 255, 255));
}

TEST(PLPT_PrintFile, without_ghostscript_postscript_is_not_available_and_nothing_else_is_written)
{
    QTemporaryDir folder;
    // A PDF of the same name beside the target is someone's document.
    const QString neighbour = folder.filePath(QStringLiteral("sheet.pdf"));
    {
        QFile other(neighbour);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("a document of its own");
    }
    // The switch outlives this test, so it is set back before the results are checked. No ASSERT
    // may stand in between: it would return early and leave Ghostscript missing for later tests.
    PLPT_PrintFile::SetGhostscriptMissingForTesting(true);
    EXPECT_FALSE(PLPT_PrintFile::PostScriptAvailable());
    const QString pages = folder.filePath(QStringLiteral("pages.pdf"));
    const PLPT_PrintFile::Result result =
        PrintRedBand(folder.filePath(QStringLiteral("sheet.ps")), pages, folder.filePath(QStringLiteral("out.ps")));
    PLPT_PrintFile::SetGhostscriptMissingForTesting(false);
    EXPECT_EQ(result, PLPT_PrintFile::ePostScriptNotAvailable);
    // Neither sheet.ps nor out.ps may appear, while the painted pages stay.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("pages.pdf"), QStringLiteral("sheet.pdf")}));
    QFile other(neighbour);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("a document of its own"));
}

TEST(PLPT_PrintFile, a_pdf_target_is_its_pages_and_a_pdf_cut_short_is_not_whole)
{
    QTemporaryDir folder;
    const QString pages = folder.filePath(QStringLiteral("pages.pdf"));
    // For a PDF target the pages file is the result itself, so no output is named and sheet.pdf is
    // not created.
    EXPECT_EQ(PrintRedBand(folder.filePath(QStringLiteral("sheet.pdf")), pages, QString()), PLPT_PrintFile::eWritten);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("pages.pdf")});
    EXPECT_TRUE(PLPT_PrintFile::IsWholePdf(pages));
    QFile file(pages);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Half the file keeps its header but loses its end, so a check of the first bytes alone would
    // not notice.
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    EXPECT_FALSE(PLPT_PrintFile::IsWholePdf(pages));
    EXPECT_FALSE(PLPT_PrintFile::IsWholePdf(folder.filePath(QStringLiteral("none.pdf"))));
}
