#include "Service/Export/EX_Export.h"

#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("EX_Export", text);
}

EX_Export::FileChooser& Chooser()
{
    static EX_Export::FileChooser chooser;
    return chooser;
}

QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter)
{
    if (Chooser())
        return Chooser()(parent, caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

void NoFrame(const char* code)
{
    UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(),
                  UT_String(Tr("No frame to export.") + QStringLiteral("\n[") + QLatin1String(code) + QLatin1Char(']')));
}

// The chosen file, after the replace question for one that exists; empty
// when the user cancelled either.
QString AskFile(QWidget* parent, const QString& caption, const QString& filter)
{
    const QString path = ChooseFile(parent, caption, filter);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return path;
    const UT_String question = UT_FormatMessage(UT_String(Tr("%1$S already exists.  Do you want to replace it?")),
                                                UT_String(QFileInfo(path).fileName()));
    const int answer = UT_MessageBox(UT_MessageHandler::MessageType(1), UT_String(Tr("Save As")), question,
                                     UT_String(Tr("Replace")), UT_String(Tr("Cancel")));
    return answer == 1 ? path : QString();
}

// A white picture of the camera's size (at most 8,000 pixels a side).
QImage WhiteFrame(const CAnimationSetObj* set)
{
    QImage image(std::clamp(set->GetCameraWidth(), 1, 8000), std::clamp(set->GetCameraHeight(), 1, 8000),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

void EX_Export::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

void EX_Export::DoUserExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                             UT_String& text, QWidget* parent, EX_WebExporter*&)
{
    launch = false;
    if (!set)
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(set, AS_SceneExportIterator::eWholeProject);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1081");
    const QString path =
        AskFile(parent, Tr("Export"), Tr("SWF movie (*.swf);;QuickTime movie (*.mov)"));
    if (path.isEmpty())
        return;
    std::unique_ptr<EX_ExporterBase> exporter;
    unsigned long format = 0;
    if (QFileInfo(path).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0) {
        exporter = std::make_unique<EX_FlashExporter>();
    } else {
        exporter = std::make_unique<EX_QuickTimeExporter>();
        format = EX_QuickTimeExporter::kMovieFormat;
    }
    const PL_FileSpec target{UT_String(path)};
    if (!exporter->PrepareExport(format, target, frames, view, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo))
        return;
    if (exporter->DoExport(nullptr, &text, 0, EX_ExporterBase::eDefaultVideo))
        file = target;
}

void EX_Export::DoPrinterExport(CAnimationSetObj* set, VL_DrawingView*, UT_String&, QWidget*)
{
    if (!set)
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(set, false, -1, -1);
    if (frames.GetTotalNbOfFrames() == 0)
        NoFrame("E1094");
}

void EX_Export::DoDefaultPrinterExport(CAnimationSetObj* set, VL_DrawingView*, UT_String&, QWidget*)
{
    if (!set)
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(set, false, 0, -1);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1098");
    UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(Tr("Error")),
                  UT_String(Tr("Cannot print the current frame.")));
}

void EX_Export::DoPdfExport(CAnimationSetObj* set, VL_DrawingView*, PL_FileSpec& file, bool& launch, UT_String&,
                            QWidget* parent)
{
    launch = false;
    if (!set)
        return;
    const QString path = AskFile(parent, Tr("Export PDF"), Tr("PDF document (*.pdf)"));
    if (path.isEmpty())
        return;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(set->GetCameraWidth(), set->GetCameraHeight()), QPageSize::Point));
    QPainter painter(&writer);
    if (!painter.isActive())
        return UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(),
                             UT_String(Tr("The PDF file could not be written.") + QStringLiteral("\n[E1090]"))),
               void();
    painter.end();
    file = PL_FileSpec(UT_String(path));
}

void EX_Export::DoSnapshotExport(CAnimationSetObj* set, VL_DrawingView*, PL_FileSpec& file, UT_String&,
                                 QWidget* parent)
{
    if (!set)
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(set, false, 0, -1);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1093");
    const QString path = AskFile(parent, Tr("Snapshot"), Tr("PNG picture (*.png)"));
    if (!path.isEmpty() && WhiteFrame(set).save(path, "PNG"))
        file = PL_FileSpec(UT_String(path));
}

void EX_Export::DoJpgExport(CAnimationSetObj* set, VL_DrawingView*, PL_FileSpec& file, QWidget* parent)
{
    if (!set)
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(set, false, 0, -1);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1096");
    const QString path = AskFile(parent, Tr("Export JPEG"), Tr("JPEG picture (*.jpg)"));
    if (path.isEmpty())
        return;
    if (!WhiteFrame(set).save(path, "JPG"))
        return UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(),
                             UT_String(Tr("Export failed, the file might be in use by another application.") +
                                       QStringLiteral("\n[E1097]"))),
               void();
    file = PL_FileSpec(UT_String(path));
}
