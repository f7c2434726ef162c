#pragma once

// Test printers in place of the print system while the object lives: three
// printers ("Studio Laser", the default, "Proof Printer" and "Broken"); each
// job goes to its own PDF file in the given folder and is recorded, while a
// job for "Broken" cannot start.

#include "Platform/Printing/PLPT_PrintSystem.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <vector>

class CvnTestPrinters : public PLPT_PrintSystem
{
public:
    struct Job
    {
        QString printer;
        int copies = 1;
        QString file;
    };

    explicit CvnTestPrinters(const QString& folder);
    ~CvnTestPrinters() override;

    QStringList PrinterNames() const override;
    QString DefaultPrinterName() const override;
    void SelectPrinter(QPrinter& printer, const QString& name) override;
    QString PrinterName(const QPrinter& printer) const override;
    void OpenJob(QPrinter& printer) override;

    std::vector<Job> jobs;

private:
    QString m_folder;
    std::map<const QPrinter*, QString> m_names;
};

// What poppler's tools read of a PDF file.
namespace CvnPdf {
// The pages, 0 when the file is no PDF.
int PageCount(const QString& pdf);
// The first page's size in points, as pdfinfo gives it.
QSizeF PageSize(const QString& pdf);
// The page (from 1) rendered at the resolution; null on failure.
QImage RenderPage(const QString& pdf, int page, int dpi);
// The file's text (pdftotext, layout kept).
QString Text(const QString& pdf);
// A box of the first page ("MediaBox", "ArtBox"...) as pdfinfo gives it:
// x0, y0 in the rectangle's corner, x1, y1 as its far corner.
QRectF Box(const QString& pdf, const char* name);
// The first page rendered by Ghostscript (png16m); null on failure.
QImage RenderWithGhostscript(const QString& pdf, int dpi);
// The peak signal-to-noise ratio of two pictures of one size over their
// colour channels, in dB (1000 for equal ones, 0 for different sizes).
double Psnr(const QImage& a, const QImage& b);
} // namespace CvnPdf
