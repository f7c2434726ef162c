/*
 * Carries out the export commands as static functions that keep no state between calls except the
 * replaceable file chooser. Movies go through an exporter object, prepared first and then run; the
 * snapshot and JPEG commands save the picture RenderCurrentFrame draws. An AS_SceneExportIterator
 * is built first wherever the command must know that frames exist, so the user is not asked for a
 * file in vain. An empty path from AskFile means stop without a message, and the caller's file
 * spec receives the path only after a successful write.
 */
#include "Service/Export/EX_Export.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <memory>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("EX_Export", text);
}

// The static sits inside the function, so it is built on first use and does not depend on the
// start-up order of other globals.
EX_Export::FileChooser& Chooser()
{
    static EX_Export::FileChooser chooser;
    return chooser;
}

QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter)
{
    // An empty function counts as false, which is how a null chooser brings the save dialog back.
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
    // A new file needs no question, and an empty path passes through as the sign of a cancel.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return path;
    const UT_String question = UT_FormatMessage(UT_String(Tr("%1$S already exists.  Do you want to replace it?")),
                                                UT_String(QFileInfo(path).fileName()));
    const int answer = UT_MessageBox(UT_MessageHandler::MessageType(1), UT_String(Tr("Save As")), question,
                                     UT_String(Tr("Replace")), UT_String(Tr("Cancel")));
    // Answer 1 is the Replace button. Any other answer becomes the empty string, so callers test
    // for one kind of cancel.
    return answer == 1 ? path : QString();
}

void ExportFailed(const char* code)
{
    QString text = Tr("Export failed, the file might be in use by another application.");
    // The code is shown on a line of its own under the message, and left out when null.
    if (code)
        text += QStringLiteral("\n[") + QLatin1String(code) + QLatin1Char(']');
    UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(), UT_String(text));
}

void NotAvailable(const char* title, const char* text)
{
    UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(Tr(title)), UT_String(Tr(text)));
}

// The frame the user looks at: the global cell's, when it is in the scene.
int CurrentFrameOf(const CDopeSheetObj* scene)
{
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // A global cell in another scene says nothing about this one, so the first frame, index 0, is
    // used. A negative frame also becomes 0.
    if (cells.GetDopeSheet() != scene)
        return 0;
    return std::max(cells.GetCurrentFrame(), 0);
}

} // namespace

QImage EX_Export::RenderCurrentFrame(CAnimationSetObj* set)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return QImage();
    // Each side is held between 1 and kLargestSide on its own: a width of 12000 becomes 8000 and a
    // height of 0 becomes 1, so the renderer gets no empty or huge picture.
    const unsigned width = unsigned(std::clamp(set->GetCameraWidth(), 1, kLargestSide));
    const unsigned height = unsigned(std::clamp(set->GetCameraHeight(), 1, kLargestSide));
    return VS_FrameRenderer::RenderSceneFrame(scene, CurrentFrameOf(scene), width, height);
}

void EX_Export::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

void EX_Export::DoUserExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                             UT_String& text, QWidget* parent, EX_WebExporter*&)
{
    // Cleared before the first return, so each way out leaves the caller with a defined value.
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
    // Only the suffix decides, in any letter case: "clip.SWF" becomes Flash, while "clip.mov" and
    // a name without a suffix go to QuickTime.
    if (QFileInfo(path).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0) {
        exporter = std::make_unique<EX_FlashExporter>();
    } else {
        exporter = std::make_unique<EX_QuickTimeExporter>();
        format = EX_QuickTimeExporter::kMovieFormat;
    }
    const PL_FileSpec target{UT_String(path)};
    if (!exporter->PrepareExport(format, target, frames, view, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo))
        return;
    if (exporter->DoExport(nullptr, &text, 0, EX_ExporterBase::eDefaultVideo)) {
        // Set only once the movie is written; after a failure or a cancel the caller's spec is
        // unchanged.
        file = target;
        return;
    }
    UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(),
                  UT_FormatMessage(UT_String(Tr("%1$S could not be written.")), UT_String(QFileInfo(path).fileName())));
}

void EX_Export::DoPrinterExport(CAnimationSetObj* set, VL_DrawingView*, UT_String&, QWidget*)
{
    if (!set)
        return;
    AS_SceneExportIterator frames;
    frames.InitIterator(set, false, -1, -1);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1094");
    // Comes after the frame check, so an empty project is told it has no frame and not that
    // printing is missing.
    NotAvailable("Print", "Printing is not available yet.");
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

void EX_Export::DoPdfExport(CAnimationSetObj* set, VL_DrawingView*, PL_FileSpec&, bool& launch, UT_String&,
                            QWidget*)
{
    launch = false;
    if (!set)
        return;
    NotAvailable("Export PDF", "Export Drawing as PDF is not available yet.");
}

void EX_Export::DoSnapshotExport(CAnimationSetObj* set, VL_DrawingView*, PL_FileSpec& file, UT_String&,
                                 QWidget* parent)
{
    if (!set)
        return;
    // The frame of the current cell, through the scene camera.
    AS_SceneExportIterator frames;
    const CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    // CurrentFrameOf counts from 0 and the iterator's range from 1: index 11 becomes the range 12
    // to 12, a single frame. A null scene is only compared there, and is turned away two steps
    // later.
    const int frame = CurrentFrameOf(scene) + 1;
    frames.InitIterator(set, true, frame, frame);
    if (!scene || frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1093");
    const QString path = AskFile(parent, Tr("Snapshot"), Tr("PNG picture (*.png)"));
    if (path.isEmpty())
        return;
    const QImage picture = RenderCurrentFrame(set);
    // A null picture stops here, before save would create or replace the file.
    if (picture.isNull() || !picture.save(path, "PNG"))
        return ExportFailed(nullptr);
    file = PL_FileSpec(UT_String(path));
}

void EX_Export::DoJpgExport(CAnimationSetObj* set, VL_DrawingView*, PL_FileSpec& file, QWidget* parent)
{
    // Emptied before any check, so a cancel or failure cannot leave an older path that looks like
    // a result.
    file = PL_FileSpec();
    if (!set)
        return;
    AS_SceneExportIterator frames;
    // Serves only to see whether the project has frames at all; the picture written below is still
    // the current frame alone.
    frames.InitIterator(set, AS_SceneExportIterator::eAllFrames);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1096");
    const QString path = AskFile(parent, Tr("Export JPEG"), Tr("JPEG picture (*.jpg)"));
    if (path.isEmpty())
        return;
    const QImage picture = RenderCurrentFrame(set);
    // JPEG stores no transparency, so the picture is first converted to a format without an alpha
    // channel.
    if (picture.isNull() || !picture.convertToFormat(QImage::Format_RGB32).save(path, "JPG"))
        return ExportFailed("E1097");
    file = PL_FileSpec(UT_String(path));
}
