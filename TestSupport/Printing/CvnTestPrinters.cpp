/*
 * Stands in for the system's printers, and reads back the PDF files that printing then leaves in a
 * folder. While a CvnTestPrinters object lives, PLPT_PrintSystem uses it: SelectPrinter remembers
 * a name for a QPrinter, and OpenJob looks that name up, points the printer at a PDF file and
 * records the job. The CvnPdf functions run command line tools on such a file to get its page
 * count, sizes, text and pictures, and give empty or zero results when a tool fails.
 */
#include "TestSupport/Printing/CvnTestPrinters.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

CvnTestPrinters::CvnTestPrinters(const QString& folder)
    : m_folder(folder)
{
    PLPT_PrintSystem::SetForTesting(this);
}

CvnTestPrinters::~CvnTestPrinters()
{
    // This clears the override and does not bring back an earlier one, so two of these objects
    // must not overlap.
    PLPT_PrintSystem::SetForTesting(nullptr);
}

QStringList CvnTestPrinters::PrinterNames() const
{
    return {QStringLiteral("Studio Laser"), QStringLiteral("Proof Printer"), QStringLiteral("Broken")};
}

QString CvnTestPrinters::DefaultPrinterName() const
{
    return QStringLiteral("Studio Laser");
}

void CvnTestPrinters::SelectPrinter(QPrinter& printer, const QString& name)
{
    // The key is the object's address, so a name belongs to one QPrinter object, and selecting
    // again replaces it.
    m_names[&printer] = name;
}

QString CvnTestPrinters::PrinterName(const QPrinter& printer) const
{
    const auto found = m_names.find(&printer);
    return found == m_names.end() ? QString() : found->second;
}

void CvnTestPrinters::OpenJob(QPrinter& printer)
{
    Job job;
    job.printer = PrinterName(printer);
    job.copies = printer.copyCount();
    // Numbering starts at 1 and counts every opened job, including those for "Broken": if that was
    // the second, the next file is job-3.pdf.
    job.file = QDir(m_folder).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Nothing here creates the "offline" folder, so without it the PDF cannot be opened and
    // printing fails. The job is still recorded, with a file name that is never written.
    printer.setOutputFileName(job.printer == QLatin1String("Broken")
                                  ? QDir(m_folder).filePath(QStringLiteral("offline/job.pdf"))
                                  : job.file);
    jobs.push_back(job);
}

namespace {

QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

QString Info(const QString& pdf, const char* field, bool boxes = false)
{
    QStringList arguments{pdf};
    if (boxes)
        arguments.prepend(QStringLiteral("-box"));
    const QString text = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), arguments));
    // Picks the value from a line such as "Pages:   3", giving "3"; with no such line the result
    // is empty. The field goes into the pattern unescaped, so it must hold no special characters.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1).trimmed();
}

} // namespace

int CvnPdf::PageCount(const QString& pdf)
{
    return Info(pdf, "Pages").toInt();
}

QSizeF CvnPdf::PageSize(const QString& pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("([0-9.]+) x ([0-9.]+) pts")).match(Info(pdf, "Page size"));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

QImage CvnPdf::RenderPage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("page"));
    // With -singlefile the output is named exactly page.png, with no page number added. Pages
    // count from 1.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    // The picture is loaded into memory before the temporary folder is deleted on return. If no
    // file was made, the result is a null image.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QString CvnPdf::Text(const QString& pdf)
{
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

QRectF CvnPdf::Box(const QString& pdf, const char* name)
{
    const QStringList values = Info(pdf, name, true).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (values.size() != 4)
        return QRectF();
    // The four numbers are two opposite corners in points. PDF has y pointing up, so top() of this
    // rectangle is the lower edge on the page.
    return QRectF(QPointF(values[0].toDouble(), values[1].toDouble()),
                  QPointF(values[2].toDouble(), values[3].toDouble()));
}

QImage CvnPdf::RenderWithGhostscript(const QString& pdf, int dpi)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("page.png"));
    Run(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                               QStringLiteral("-dQUIET"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-dGraphicsAlphaBits=4"),
                               QStringLiteral("-dFirstPage=1"), QStringLiteral("-dLastPage=1"),
                               QStringLiteral("-r%1").arg(dpi), QStringLiteral("-sOutputFile=") + out, pdf});
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// Scores 0 for pictures that cannot be compared and 1000 for equal ones. If one channel of the
// three is off by 10 everywhere, the mean square is 100 / 3 and the result about 32.9 dB.
double CvnPdf::Psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    // Both pictures need 32 bits a pixel before their lines can be read as QRgb values.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d[3] = {qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]),
                              qBlue(p[col]) - qBlue(q[col])};
            sum += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse <= 0.0 ? 1000.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}
