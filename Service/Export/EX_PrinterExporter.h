#pragma once

// EX_PrinterExporter: prints frames on paper or into a PDF or PostScript
// file. The embedded movie exporter first writes every frame as a PNG
// image into a working folder of this process, at a size tied to the
// paper (4000 pixels on the longer side at most); the pages are then
// composed from those images one at a time: one frame a page, a grid of
// rows x columns, or a flipbook sheet of eight numbered slots with dashed
// cut lines. A PDF has no copy count, so a print file gets its copies
// written out: collated repeats the set, uncollated each page.

#include "Service/Export/EX_QuickTimeExporter.h"

#include <QPen>
#include <QPrinter>
#include <QRectF>

#include <memory>

class QPainter;

class EX_PrinterExporter : public EX_ExporterBase
{
public:
    enum Layout
    {
        eSinglePage = 0,
        eGrid = 1,
        eFlipbook = 2,
        eBooklet = 3,
    };
    enum Decoration
    {
        eNoDecoration = 0,
        eFrameOutline = 1,
    };
    static constexpr std::uint32_t kPrintFormat = 123456;
    // Neither side of a frame image is larger.
    static constexpr int kLargestImageSide = 4000;

    EX_PrinterExporter();
    ~EX_PrinterExporter() override;

    void InitLayout(Layout layout, int rows, int columns, Decoration decoration, bool toFile, QRectF paperRect,
                    QRectF pageRect, QPrinter::Orientation orientation);
    void SetCopies(int copies, bool collate);

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 0; }
    using EX_ExporterBase::DoExport;
    bool PrepareExport(unsigned long format, const PL_FileSpec& file, const AS_SceneExportIterator& frames,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int option,
                       VideoType video) override;
    bool DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video) override;

    void GetExportPrinter(QPrinter& target) const;
    bool PrintFile(UT_Progress* progress);

    QPrinter* GetPrinter() const { return m_printer.get(); }
    const PL_FileSpec& GetWorkingFolder() const { return m_workingFolder; }
    // The frame images' size the preparation chose.
    UT_Size GetImageSize() const { return m_imageSize; }
    // The working folder of this process: the temporary folder (core
    // string 2), "TempPrintingWorkingFolder", "printOutput" and the
    // process id.
    static PL_FileSpec WorkingFolder();

protected:
    QByteArray Encode() const override { return QByteArray(); }

private:
    struct Composer;
    void RemoveWorkingFolder();
    // Tells the user that the print file could not be written, and why.
    static void NotWritten(const QString& target, int error);

    EX_QuickTimeExporter m_imageExporter;
    std::unique_ptr<QPrinter> m_printer;
    PL_FileSpec m_workingFolder;
    AS_SceneExportIterator m_printFrames;
    Layout m_layout = eSinglePage;
    int m_rowCount = 1;
    int m_columnCount = 1;
    bool m_collate = false;
    int m_copies = 1;
    Decoration m_decoration = eNoDecoration;
    bool m_toFile = false;
    QRectF m_paperRect;
    QRectF m_pageRect;
    QPrinter::Orientation m_orientation = QPrinter::Portrait;
    UT_Size m_imageSize;
};
