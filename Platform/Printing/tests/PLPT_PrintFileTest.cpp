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

// A page with a red band across its upper half, written to `target`
// through a print file.
PLPT_PrintFile::Result PrintRedBand(const QString& target)
{
    PLPT_PrintFile file(target);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    file.Begin(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return PLPT_PrintFile::eConversionFailed;
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    painter.fillRect(QRect(page.width() / 4, page.height() / 8, page.width() / 2, page.height() / 4), Qt::red);
    painter.end();
    return file.Finish();
}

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
    ASSERT_EQ(PrintRedBand(ps), PLPT_PrintFile::eWritten);
    QFile file(ps);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%!PS");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("sheet 100%d.ps")})
        << "the intermediate PDF is gone";
    EXPECT_TRUE(Ghostscript({QStringLiteral("-dNODISPLAY"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                             QStringLiteral("-dSAFER"), QStringLiteral("-q"), ps}));
    const QString png = folder.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(Ghostscript({QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER"),
                             QStringLiteral("-q"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r20"),
                             QStringLiteral("-sOutputFile=") + png, ps}));
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() / 4), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() * 3 / 4), qRgb(255, 255, 255));
}

TEST(PLPT_PrintFile, without_ghostscript_postscript_is_not_available_and_the_pages_stay_pdf)
{
    QTemporaryDir folder;
    PLPT_PrintFile::SetGhostscriptMissingForTesting(true);
    const PLPT_PrintFile::Result result = PrintRedBand(folder.filePath(QStringLiteral("sheet.ps")));
    PLPT_PrintFile::SetGhostscriptMissingForTesting(false);
    EXPECT_EQ(result, PLPT_PrintFile::ePostScriptNotAvailable);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("sheet.pdf")});
    QFile pdf(folder.filePath(QStringLiteral("sheet.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST(PLPT_PrintFile, a_pdf_target_is_written_in_place)
{
    QTemporaryDir folder;
    EXPECT_EQ(PrintRedBand(folder.filePath(QStringLiteral("sheet.pdf"))), PLPT_PrintFile::eWritten);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("sheet.pdf")});
}
