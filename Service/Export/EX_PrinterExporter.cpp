/*
 * Prints frames in two stages: m_imageExporter first renders them as image files into a working
 * folder, then PrintFile lays those files out on pages and paints them to a printer or a print
 * file. InitLayout has to come before PrepareExport, because the size of the images follows from
 * the layout and the paper. DoExport needs a successful PrepareExport, which m_prepared records.
 * The working folder carries the process number; it is emptied before a print and removed after
 * it.
 */
#include "Service/Export/EX_PrinterExporter.h"

#include "Platform/Files/PLF_Durable.h"
#include "Platform/Movies/PLMV_Stills.h"
#include "Platform/Printing/PLPT_PrintSystem.h"
#include "Platform/Process/PLP_Process.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

QString PrintTr(const char* text)
{
    return QCoreApplication::translate("EX_PrinterExporter", text);
}

// A print that an error stopped says so, in the error's own words when it
// has any, with the progress box gone so that the box does not hide it.
void PrintStopped(UT_Progress* progress, const QString& why)
{
    if (progress)
        progress->Hide();
    const UT_String text =
        why.isEmpty()
            ? UT_String(PrintTr("The frames could not be printed: an unexpected error stopped the print.\n[E1234]"))
            : UT_FormatMessage(UT_String(PrintTr("The frames could not be printed: %1$S\n[E1234]")), UT_String(why));
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), text);
}

// A picture larger than twice what the preparation writes is not a frame
// of ours and is not loaded.
constexpr int kLargestReadSide = 2 * EX_PrinterExporter::kLargestImageSide;

// A frame image of the working folder: the image exporter's TGA files,
// PNGs decoded straight into the picture, anything else the general way.
QImage LoadFrame(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    // The ending is compared with its case, as in PrintFile, which builds the paths with a small
    // ".tga".
    if (path.endsWith(QLatin1String(".tga"))) {
        // Read where the file lies in memory: the rows are copied once.
        if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
            // fromRawData makes no copy, so the mapping has to last until the decoding is done; it
            // is released only afterwards.
            const QImage picture = PLMV_Stills::DecodeTga(
                QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(file.size())));
            file.unmap(mapped);
            return picture;
        }
        // Reached when the file is empty or could not be mapped.
        return PLMV_Stills::DecodeTga(file.readAll());
    }
    const QByteArray bytes = file.readAll();
    QImage picture;
    PLMV_ImageHeader header;
    // The callback runs once the header is known: it turns down a picture that is too large or
    // cannot be allocated, and otherwise hands out the memory of the new image, so the decoder
    // needs no buffer of its own.
    const PLMV_DirectDecode decoded = PLMV_Stills::DecodePngInto(
        bytes, header, [&picture](const PLMV_ImageHeader& found, PLMV_PixelTarget& target) {
            if (found.width > kLargestReadSide || found.height > kLargestReadSide)
                return false;
            // Four bytes a pixel, matching the four channels given to the decoder below.
            picture = QImage(found.width, found.height, QImage::Format_RGBA8888);
            if (picture.isNull())
                return false;
            target.base = picture.bits();
            target.rowBytes = std::size_t(picture.bytesPerLine());
            target.channels = 4;
            return true;
        });
    if (decoded == PLMV_DirectDecode::Decoded)
        return picture;
    // A refused picture stays refused and gives a null image; any other failure gets a second try
    // with Qt's own readers. What was decoded so far is dropped either way.
    return decoded == PLMV_DirectDecode::Refused ? QImage() : QImage::fromData(bytes);
}

const QLatin1String kFolderPrefix("printOutput-");

// A program that ended in the middle of a print (a crash, a kill) left its
// frames, a few megabytes each, in its working folder: the next print takes
// away every folder whose program no longer runs.
void RemoveAbandonedFolders(const QString& mine)
{
    // Looks at the neighbours of our own folder, which share its parent and the prefix.
    const QDir parent = QFileInfo(mine).dir();
    for (const QString& name : parent.entryList({kFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        // "printOutput-4711" gives 4711. A folder whose name does not end in a plain number is
        // left alone.
        const qint64 id = name.mid(kFolderPrefix.size()).toLongLong(&number);
        // The paths are compared as text, which is why the caller passes its own path cleaned.
        if (number && !PLP_Process::Running(id) && parent.filePath(name) != mine)
            QDir(parent.filePath(name)).removeRecursively();
    }
}

QRectF Fit(const QSize& image, const QRectF& cell)
{
    // The smaller ratio keeps the whole picture inside the cell. An image of 400 x 200 in a cell
    // of 200 x 200 gets min(0.5, 1) = 0.5, then 198 x 99 with the 0.99 margin, placed at 1, 50.5.
    // The image must have no side of 0.
    const double scale = std::min(cell.width() / image.width(), cell.height() / image.height());
    const QSizeF size(image.width() * scale * 0.99, image.height() * scale * 0.99);
    return QRectF(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2, size.width(),
                  size.height());
}

} // namespace

EX_PrinterExporter::EX_PrinterExporter()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_workingFolder(WorkingFolder())
{
}

EX_PrinterExporter::~EX_PrinterExporter() = default;

PL_FileSpec EX_PrinterExporter::WorkingFolder()
{
    // The configured temporary folder comes first, the system's own only when none is set.
    QString base = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemporaryFolder).ToQString();
    if (base.isEmpty())
        base = QDir::tempPath();
    // One folder a running program, so two never delete each other's frames.
    return PL_FileSpec(UT_String(QDir(base).filePath(QStringLiteral("TempPrintingWorkingFolder/")
                                                     + kFolderPrefix
                                                     + QString::number(QCoreApplication::applicationPid()))));
}

void EX_PrinterExporter::InitLayout(Layout layout, int rows, int columns, Decoration decoration, bool toFile,
                                    QRectF paperRect, QRectF pageRect, QPrinter::Orientation orientation)
{
    // Values are stored unchecked; rows and columns below 1 are raised where they are used as
    // divisors.
    m_layout = layout;
    m_rowCount = rows;
    m_columnCount = columns;
    m_decoration = decoration;
    m_toFile = toFile;
    m_paperRect = paperRect;
    m_pageRect = pageRect;
    m_orientation = orientation;
}

void EX_PrinterExporter::SetCopies(int copies, bool collate)
{
    m_copies = copies;
    m_collate = collate;
}

void EX_PrinterExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    FormatInfo info;
    info.formatId = kPrintFormat;
    info.name = UT_String(PrintTr("Print..."));
    info.offeredInDialog = false;
    info.hasSettingsDialog = false;
    info.canLaunchPlayer = false;
    formats.push_back(info);
}

void EX_PrinterExporter::RemoveWorkingFolder()
{
    // Deletes through a copy, so m_workingFolder keeps its path for the next print.
    PL_FileSpec folder(m_workingFolder);
    folder.Delete();
}

bool EX_PrinterExporter::PrepareExport(unsigned long, const PL_FileSpec&, const AS_SceneExportIterator& frames,
                                       VL_DrawingView* view, Settings settings, UT_Dialog*, int, VideoType)
{
    m_printFrames = frames;
    m_frames = frames;
    // Stays false until the last step, so that any early return below makes DoExport refuse.
    m_prepared = false;
    // Has to precede the creation of the folder: PrintFile prints every image it finds there, so
    // frames left from an earlier print would appear on the pages.
    RemoveWorkingFolder();
    RemoveAbandonedFolders(QDir::cleanPath(m_workingFolder.GetFilePath().ToQString()));
    if (!QDir().mkpath(m_workingFolder.GetFilePath().ToQString()))
        return false;
    PL_FileSpec base(m_workingFolder);
    base.Add(UT_String("output"));
    qCDebug(cvnDiagnostics) << "file passed to exporter: " << base.GetFilePath().ToQString();

    const CAnimationSetObj* project = frames.GetAnimationSet();
    const int cameraWidth = project ? project->GetCameraWidth() : 0;
    const int cameraHeight = project ? project->GetCameraHeight() : 0;
    if (cameraWidth <= 0 || cameraHeight <= 0)
        return false;
    // Scales the images to the part of the paper they will fill. With a paper width of 4800 and a
    // camera of 1600 x 900, s is 3: a single page divides it to 1 (1600 x 900), a grid of 2 x 3 to
    // 0.5 (800 x 450), a flipbook to 0.375 (600 x 337).
    float s = float(m_paperRect.width()) / float(cameraWidth);
    switch (m_layout) {
    case eSinglePage:
        s /= 3;
        break;
    case eGrid:
        s /= float(std::max(m_rowCount * m_columnCount, 1));
        break;
    case eFlipbook:
        s *= 0.125f;
        break;
    default:
        break;
    }
    int width = int(float(cameraWidth) * s);
    int height = int(float(cameraHeight) * s);
    if (width > kLargestImageSide || height > kLargestImageSide) {
        // The longer side is cut to the limit and the other follows from the ratio: 8000 x 4500
        // has r = 0.5625 and gets a height of 2250. The 4000.0 below has to equal
        // kLargestImageSide for the proportions to hold.
        const float r = float(height) / float(width);
        if (width > height) {
            width = kLargestImageSide;
            height = int(r * 4000.0);
        } else {
            height = kLargestImageSide;
            width = int(4000.0 / r);
        }
    }
    // The conversion to int can give 0 for a small scale; an image needs at least one pixel each
    // way.
    m_imageSize = UT_Size(std::max(width, 1), std::max(height, 1));
    m_imageExporter.SetScratchImages(true);
    m_prepared = m_imageExporter.PrepareExport(EX_QuickTimeExporter::kGraphicsFormat, base, m_printFrames, view,
                                               settings, 0, eDefaultVideo, m_imageSize);
    return m_prepared;
}

bool EX_PrinterExporter::DoExport(UT_Progress* progress, UT_String* text, const int& option, VideoType video)
{
    // The frame images go however the print ends.
    struct Cleanup
    {
        // The guard stands outside the try block, so the folder is removed last, after a message
        // shown by a catch handler has been closed.
        EX_PrinterExporter* exporter;
        ~Cleanup() { exporter->RemoveWorkingFolder(); }
    } cleanup{this};
    try {
        // A preparation or image export that fails returns without a message here; only exceptions
        // are reported below.
        if (!m_prepared || !m_imageExporter.DoExport(progress, text, option, video))
            return false;
        return PrintFile(progress);
    } catch (const std::exception& error) {
        PrintStopped(progress, QString::fromLocal8Bit(error.what()));
        return false;
    } catch (...) {
        PrintStopped(progress, QString());
        return false;
    }
}

void EX_PrinterExporter::GetExportPrinter(QPrinter& target) const
{
    const QPrinter& source = *m_printer;
    // The device is chosen first, so the settings that follow are applied to it. A print to a file
    // needs none.
    if (!m_toFile)
        PLPT_PrintSystem::Get().SelectPrinter(target, PLPT_PrintSystem::Get().PrinterName(source));
    target.setCollateCopies(source.collateCopies());
    target.setOutputFormat(source.outputFormat());
    target.setOutputFileName(source.outputFileName());
    target.setColorMode(source.colorMode());
    target.setDuplex(source.duplex());
    target.setPageOrientation(source.pageLayout().orientation());
    target.setPageOrder(source.pageOrder());
    target.setPageSize(source.pageLayout().pageSize());
    target.setPaperSource(source.paperSource());
    target.setPrintRange(source.printRange());
    target.setResolution(source.resolution());
    target.setFromTo(source.fromPage(), source.toPage());
    target.setFullPage(source.fullPage());
    // The count comes from SetCopies, not from the source printer; PrintFile sets it back to 1
    // when it repeats the pages itself.
    target.setCopyCount(m_copies);
}

void EX_PrinterExporter::NotWritten(const QString& target, int error)
{
    // Names the file without its folder and puts the system's error number into words.
    UT_WarningMessage(UT_FormatMessage(UT_String(PrintTr("The pages could not be written to %1$S: %2$S.")),
                                       UT_String(QFileInfo(target).fileName()),
                                       UT_String(QString::fromLocal8Bit(std::strerror(error)))));
}

bool EX_PrinterExporter::PrintFile(UT_Progress* progress)
{
    const double X = m_pageRect.left(), Y = m_pageRect.top();
    double W = m_pageRect.width(), H = m_pageRect.height();
    if (m_toFile) {
        W *= 0.95;
        H *= 0.95;
    }
    // With the full page on, the painter's origin is the corner of the paper and not of its
    // printable area. It is set on m_printer because GetExportPrinter copies it from there.
    m_printer->setFullPage(true);
    m_printer->setPageOrientation(m_orientation == QPrinter::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    QPrinter local(QPrinter::HighResolution);
    GetExportPrinter(local);
    const int copies = std::max(m_copies, 1);
    int passes = 1;
    // A print file has no copy count: each page is written that often.
    int pageRepeats = 1;
    // Three copies of pages 1 and 2 come out as 1 2 1 2 1 2 when collated, by three passes, and as
    // 1 1 1 2 2 2 in a file without collating, by three repeats. An uncollated print on paper
    // leaves the repeating to the printer's copy count. Passes and repeats are never both above 1.
    if (m_collate) {
        passes = copies;
        local.setCopyCount(1);
    } else if (m_toFile) {
        pageRepeats = copies;
        local.setCopyCount(1);
    }
    // A print file is painted into a temporary file beside the one the
    // user named, and replaces it only once whole: a cancel or a failure
    // leaves the earlier file as it was, and no other file is touched.
    std::unique_ptr<PLPT_PrintFile> printFile;
    const QString target = m_toFile ? local.outputFileName() : QString();
    PLF_Durable::TempFile pages;
    // A print that cannot go on says why with its progress box gone: the
    // box would stay above the message and take its keys.
    const auto endProgress = [progress] {
        if (progress)
            progress->Hide();
    };
    if (!target.isEmpty()) {
        printFile = std::make_unique<PLPT_PrintFile>(target);
        // Checked before the temporary file is opened, so nothing has to be undone.
        if (printFile->IsPostScript() && !PLPT_PrintFile::PostScriptAvailable()) {
            endProgress();
            UT_WarningMessage(UT_FormatMessage(
                UT_String(PrintTr("%1$S cannot be written: PostScript files need Ghostscript, which is not "
                                  "installed. Print to a PDF file instead.")),
                UT_String(QFileInfo(target).fileName())));
            return false;
        }
        // The pages are painted as PDF even when the user asked for PostScript; the conversion
        // comes at the end. A result other than 0 is a system error number.
        if (const int err = pages.Open(QFile::encodeName(target).toStdString(), 0666, ".pdf")) {
            endProgress();
            NotWritten(target, err);
            return false;
        }
        printFile->Begin(local, QFile::decodeName(pages.TemporaryPath().c_str()));
    } else if (PLPT_PrintSystem::Get().PrinterName(local).isEmpty() && PLPT_PrintSystem::Get().PrinterNames().isEmpty()) {
        // Nothing to print on: say what the user can do instead of naming
        // an empty device.
        endProgress();
        UT_WarningMessage(UT_String(PrintTr("No printer is set up on this computer. Choose \"Print to file\" to "
                                            "write the frames to a PDF or PostScript file instead.")));
        return false;
    } else {
        PLPT_PrintSystem::Get().OpenJob(local);
    }
    // Declared after the printer and so destroyed before it: on an early return the painter ends
    // while its device still exists.
    QPainter painter;
    if (!painter.begin(&local)) {
        endProgress();
        UT_ConfigStrings* strings = UT_ConfigStrings::GetInstance();
        const UT_String product =
            strings ? strings->GetTranslatedConfigString(UT_ConfigStrings::eProductName) : UT_String();
        UT_MessageBox(UT_MessageHandler::eError,
                      UT_String(product.ToQString() + QStringLiteral(" - ") + PrintTr("Double-sided printing")),
                      UT_FormatMessage(UT_String(PrintTr("Printing aborted! \nThere was an error. \nThe selected "
                                                         "printing device (%S) may be invalid or "
                                                         "unsupported.\n[E1235]")),
                                       UT_String(PLPT_PrintSystem::Get().PrinterName(local))));
        return false;
    }
    // Used for the diagnostics only; the layout works with m_pageRect.
    const QRectF paper = local.paperRect(QPrinter::DevicePixel);
    qCDebug(cvnDiagnostics) << "EX_PrinterExporter::PrintFile(): page Width: " << W << ", page height: " << H
                            << "; paper Width: " << paper.width() << ", paper height: " << paper.height();

    double cellWidth = 0, cellHeight = 0;
    // Never below 1 in any layout, which the page loop needs in order to advance.
    int perPage = 1;
    switch (m_layout) {
    case eSinglePage:
        cellWidth = W;
        cellHeight = H;
        break;
    case eGrid:
        cellWidth = W / std::max(m_columnCount, 1);
        cellHeight = H / std::max(m_rowCount, 1);
        perPage = std::max(m_rowCount, 1) * std::max(m_columnCount, 1);
        break;
    case eFlipbook:
        // Two columns of four rows. With W = 4000 and H = 6000 a cell is 950 x 1500, less than
        // half of a column of 2000, which leaves the left part of the column free for the frame's
        // number.
        cellWidth = 0.95 * W * 0.25;
        cellHeight = 0.25 * H;
        perPage = 8;
        painter.setFont(QFont(QStringLiteral("Arial"), 10, QFont::Normal, false));
        break;
    default:
        break;
    }
    QPen cutPen;
    cutPen.setWidth(2);
    // Dashes are measured in pen widths, so at width 2 the first dash is 120 units long and its
    // gap 40.
    cutPen.setDashPattern({60, 20, 20, 20, 20, 20});
    const QPen outlinePen;
    if (progress) {
        progress->PeekAndPump();
        // A negative count becomes 0, as the unsigned conversion would make it huge.
        progress->SetRange(0, unsigned(std::max(m_printFrames.GetTotalNbOfFrames(), 0)), 1);
    }

    // The frame images in folder order; what is not an image is skipped.
    QStringList images;
    const QDir folder(m_workingFolder.GetFilePath().ToQString());
    qCDebug(cvnDiagnostics) << "temp folder: " << folder.path();
    // Sorting by name sets the order of the pages, so the file names have to sort in frame order.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        // The image exporter's own frames are quick TGA files; PNG frames
        // are read as well.
        const bool tga = entry.suffix() == QLatin1String("tga");
        // Any ending but "tga" is mapped to ".png", so "a.txt" and "a.png" both give "a.png". The
        // access test drops a path that does not exist, and the contains test one that is already
        // listed.
        const QString path = entry.path() + QLatin1Char('/') + entry.completeBaseName()
                             + (tga ? QStringLiteral(".tga") : QStringLiteral(".png"));
        if (PL_FileSpec(UT_String(path)).TestAccess(false) != 0 || images.contains(path))
            continue;
        QSize size;
        if (tga) {
            // The sides from the header alone; the pixels are read later.
            QFile file(path);
            const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(18) : QByteArray();
            // Through unsigned char, since a plain char above 127 may be negative and would spoil
            // the sizes put together below.
            const auto at = [&header](int i) { return int(static_cast<unsigned char>(header[i])); };
            // Takes true-colour pictures, plain (2) or run-length coded (10), of 24 or 32 bits.
            // The sides are stored low byte first: 128 and 7 give 128 + 7 * 256 = 1920. For any
            // other header the size stays invalid and the test below skips the file.
            if (header.size() == 18 && (at(2) == 2 || at(2) == 10) && (at(16) == 24 || at(16) == 32))
                size = QSize(at(12) | at(13) << 8, at(14) | at(15) << 8);
        } else {
            QImageReader reader(path);
            if (reader.canRead())
                size = reader.size();
        }
        // The same limit as in LoadFrame, so an oversized picture takes up no place on a page.
        if (!size.isValid() || size.isEmpty() || size.width() > kLargestReadSide || size.height() > kLargestReadSide)
            continue;
        images << path;
    }

    // Paints one image: slot counts from 0 on its page, number from 1 through all the images.
    auto placeSlot = [&](const QImage& image, int slot, int number) {
        QRectF target;
        if (m_layout == eSinglePage) {
            target = Fit(image.size(), QRectF(X, Y, W, H));
        } else if (m_layout == eGrid) {
            const int columns = std::max(m_columnCount, 1);
            // Slots fill a row from left to right, then the next: with 3 columns, slot 4 is column
            // 1 of row 1.
            const int column = slot % columns, row = slot / columns;
            target = Fit(image.size(), QRectF(X + column * cellWidth, Y + row * cellHeight, cellWidth, cellHeight));
        } else if (m_layout == eFlipbook) {
            const int column = slot % 2, row = slot / 2;
            // The line down the middle and the border belong to the whole page, so they are drawn
            // once, with the first slot.
            if (slot == 0) {
                const QPen previous = painter.pen();
                painter.setPen(cutPen);
                painter.drawLine(int(X + W / 2), int(Y), int(X + W / 2), int(Y + H));
                // A QRect made from two corners includes both, hence the 1 taken off to get a
                // width of int(W).
                painter.drawRect(QRect(QPoint(int(X), int(Y)), QPoint(int(X) + int(W) - 1, int(Y) + int(H) - 1)));
                painter.setPen(previous);
            }
            const double rowH = 0.25 * H;
            const QRectF fitted = Fit(image.size(), QRectF(0, 0, cellWidth, cellHeight));
            // The centre lies one and a half cells into the column. With X and Y at 0, W = 4000
            // and H = 6000, slot 5 is column 1 of row 2: x = 1425 + 2000 = 3425 and y = 750 + 3000
            // = 3750.
            const QPointF centre(int(X + 1.5 * cellWidth + column * W / 2), int(Y + rowH / 2 + row * rowH));
            const QSizeF size(fitted.width() - 2, fitted.height() - 2);
            target = QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                            size.height());
            // Painted here and not by the shared call below, so that the number drawn next lies on
            // top of the picture.
            painter.drawImage(target, image);
            painter.drawText(QRectF(X + column * W / 2 + 0.03 * rowH, Y + row * rowH + 0.03 * rowH, W / 2, rowH),
                             Qt::AlignLeft | Qt::AlignTop, QString::number(number));
            // The cut line spans both columns, so the left one draws it for the row; below the
            // last row the border already serves.
            if (column == 0 && row != 3) {
                const QPen previous = painter.pen();
                painter.setPen(cutPen);
                const int y = int(Y + (row + 1) * H * 0.25);
                painter.drawLine(int(X), y, int(X + W), y);
                painter.setPen(previous);
            }
        } else {
            return;
        }
        if (m_layout != eFlipbook)
            painter.drawImage(target, image);
        // Comes after the picture, so the outline is not covered by it.
        if (m_decoration & eFrameOutline) {
            const QPen previous = painter.pen();
            painter.setPen(outlinePen);
            painter.drawRect(target);
            painter.setPen(previous);
        }
    };

    bool cancelled = false;
    bool firstPage = true;
    for (int pass = 0; pass < passes && !cancelled; ++pass) {
        // With 10 images and 8 a page, the pages start at 0 and 8, and the second ends at 10 with
        // two slots filled.
        for (int start = 0; start < images.size() && !cancelled; start += perPage) {
            const int end = std::min(start + perPage, int(images.size()));
            for (int repeat = 0; repeat < pageRepeats && !cancelled; ++repeat) {
                // The painter's begin has already opened the first page; a new page before it
                // would leave a blank sheet.
                if (!firstPage)
                    local.newPage();
                firstPage = false;
                for (int i = start; i < end; ++i) {
                    // One frame image in memory at a time.
                    const QImage image = LoadFrame(images[i]);
                    // An image that cannot be loaded leaves its slot empty and the others keep
                    // their places and numbers.
                    if (!image.isNull())
                        placeSlot(image, i - start, i + 1);
                    // Repeats of a page do not advance the progress again. The break leaves only
                    // the innermost loop; the cancelled flag ends the outer ones.
                    if (progress && repeat == 0) {
                        progress->NextStep();
                        if (progress->Cancelled()) {
                            cancelled = true;
                            break;
                        }
                    }
                }
            }
        }
    }
    if (progress)
        progress->NextStep();
    qCDebug(cvnDiagnostics) << "after printing: page Width: " << W << ", page height: " << H
                            << "; paper Width: " << paper.width() << ", paper height: " << paper.height();
    // Asked once more, to catch a cancel that came after the last image. Returning here leaves the
    // temporary file uncommitted, so the user's file is untouched.
    if (cancelled || (progress && progress->Cancelled())) {
        painter.end();
        local.abort();
        return false;
    }
    // Ending the painter completes the document, so it has to come before the PDF is checked and
    // put in place.
    if (!painter.end())
        return false;
    if (printFile) {
        const QString painted = QFile::decodeName(pages.TemporaryPath().c_str());
        // A printer error or an incomplete PDF brings no error number of its own, so it is
        // reported as a full disk.
        if (local.printerState() == QPrinter::Error || !PLPT_PrintFile::IsWholePdf(painted)) {
            endProgress();
            NotWritten(target, ENOSPC);
            return false;
        }
        int err = 0;
        // The painted PDF is only the source here: the converted text goes to a second temporary
        // file, and that one is committed while the PDF is not.
        if (printFile->IsPostScript()) {
            PLF_Durable::TempFile postScript;
            err = postScript.Open(QFile::encodeName(target).toStdString(), 0666, ".ps");
            // The conversion runs only when the second file could be opened. Its failure has a
            // message of its own, while errors from opening or committing share the one below.
            if (err == 0
                && printFile->Finish(QFile::decodeName(postScript.TemporaryPath().c_str()))
                       != PLPT_PrintFile::eWritten) {
                endProgress();
                UT_WarningMessage(UT_String(PrintTr("The pages could not be converted to PostScript.")));
                return false;
            }
            if (err == 0)
                err = postScript.Commit();
        } else {
            err = pages.Commit();
        }
        if (err != 0) {
            endProgress();
            NotWritten(target, err);
            return false;
        }
    }
    return true;
}
