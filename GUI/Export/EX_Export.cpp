/*
 * Runs the export commands: movies and Flash through a dialog, printing, PDF, snapshots and JPEG
 * pictures. Most of them follow one path: collect the frames in an AS_SceneExportIterator, let the
 * exporter prepare, open a progress window, run DoExport, then report the outcome. PrepareExport
 * must succeed before DoExport is called. The dialog and snapshot exports wait in event loops of
 * their own, so they share a running flag that turns a second one away. Results go back through
 * reference arguments, which the dialog export clears before anything can fail.
 */
#include "GUI/Export/EX_Export.h"

#include "GUI/Export/EX_ExportDialog.h"
#include "GUI/Export/EX_ExportPrinterDlg.h"
#include "GUI/Export/EX_FlashSettingsDialog.h"
#include "GUI/Export/EX_ExportSnapshotDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Export/EX_WebExporter.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Export/EX_ComicsExporter.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_HTMLExport.h"
#include "Service/Export/EX_SnapshotExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Export/PDFExport.h"
#include "Service/Export/PDF_Framework.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/oswUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

// Free functions have no tr() of their own, so the translation context is named here. The texts
// are looked up under "EX_Export".
QString Tr(const char* text)
{
    return QCoreApplication::translate("EX_Export", text);
}

// A function-local static is built on first use, so a maker can be installed from any start-up
// code regardless of initialization order. While it is empty, MakeProgress uses the standard
// window.
EX_Export::ProgressMaker& Maker()
{
    static EX_Export::ProgressMaker maker;
    return maker;
}

// Holds the replacement for the export dialog. Empty means that DoUserExport builds an
// EX_ExportDialog.
EX_Export::DialogFactory& Factory()
{
    static EX_Export::DialogFactory factory;
    return factory;
}

// One flag for the whole process, a plain bool without locking. It guards against a second command
// arriving through the event loop, not against other threads.
bool& Running()
{
    static bool running = false;
    return running;
}

// Marks the dialog export as running however it ends.
struct RunningFlag
{
    // The destructor clears the flag whatever it was before, so these must not be nested: an inner
    // one would end the outer one's claim. Callers test Running() first.
    RunningFlag() { Running() = true; }
    ~RunningFlag() { Running() = false; }
};

// An installed maker takes precedence and may return null, which is why callers test the pointer
// before using it.
std::unique_ptr<UT_Progress> MakeProgress(QWidget* parent)
{
    if (Maker())
        return Maker()(parent);
    return std::make_unique<GUT_ProgressWnd>(parent, "Exporting", true, Qt::WindowFlags());
}

// The dialog blocks the window it stands over (the document's) and the
// tool windows beside it, while its driver waits in a loop of its own.
void MakeModalToDocument(QWidget* dialog)
{
    // Qt applies a change of modality when a window is shown, so a dialog already visible is left
    // alone.
    if (!dialog || dialog->isVisible())
        return;
    // Window modality blocks the parent chain and needs a parent to have an effect. Without one
    // the dialog blocks the whole application.
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
}

// The code stays outside the translated text, so it reads the same in every language.
void NoFrame(const char* code)
{
    UT_MessageBox(UT_MessageHandler::eInformation, UT_String(),
                  UT_String(Tr("No frame to export.") + QStringLiteral("\n[") + QLatin1String(code) + QLatin1Char(']')));
}

// Whether the user lets an existing file be replaced.
bool MayReplace(const QString& path,
                UT_MessageHandler::MessageType kind = UT_MessageHandler::eInformation)
{
    const UT_String question = UT_FormatMessage(UT_String(Tr("%1$S already exists.  Do you want to replace it?")),
                                                UT_String(QFileInfo(path).fileName()));
    // Button 1 is "Yes". Any other answer, including one that is not a button, counts as a
    // refusal.
    return UT_MessageBox(kind, UT_String(Tr("Save As")), question, UT_String(Tr("Yes")),
                         UT_String(Tr("No"))) == 1;
}

// Whether the user lets every existing file the export writes be replaced:
// the file, and the web page beside it when one is to be written. Each is
// asked about in turn; a "No" stops the asking.
bool MayReplaceAll(const PL_FileSpec& file, bool webPage)
{
    // The page is added only when one is wanted and EX_HTMLExport::HasPage accepts the file, so no
    // question is asked about a page that will not be written.
    std::vector<PL_FileSpec> written{file};
    if (webPage && EX_HTMLExport::HasPage(file))
        written.push_back(EX_HTMLExport::PageFor(file));
    // An access result of 0 is taken to mean that the file exists. If neither file does, the
    // export goes ahead without a question.
    for (const PL_FileSpec& one : written)
        if (one.TestAccess(false) == 0 && !MayReplace(one.GetFilePath().ToQString()))
            return false;
    return true;
}

// The files a finished export wrote, in order: a sequence's pictures, else
// the file, then the web page beside it when one was written.
QStringList FilesWritten(EX_ExporterBase* exporter, const PL_FileSpec& file)
{
    // The exporter's real type decides what can be asked of it. A type outside these three reports
    // just the chosen file.
    std::vector<std::string> pictures;
    bool page = false;
    if (auto* movie = dynamic_cast<EX_QuickTimeExporter*>(exporter)) {
        pictures = movie->WrittenFiles();
        page = movie->WebPageWritten();
    } else if (auto* still = dynamic_cast<EX_SnapshotExporter*>(exporter)) {
        pictures = still->WrittenFiles();
    } else if (auto* swf = dynamic_cast<EX_FlashExporter*>(exporter)) {
        page = swf->WebPageWritten();
    }
    // The exporters keep paths as byte strings in the file system's encoding, which decodeName
    // turns back into text. Three pictures give three entries and leave out the chosen name; with
    // no pictures, that name is the single entry.
    QStringList files;
    for (const std::string& picture : pictures)
        files << QFile::decodeName(picture.c_str());
    if (files.isEmpty())
        files << file.GetFilePath().ToQString();
    if (page)
        files << EX_HTMLExport::PageFor(file).GetFilePath().ToQString();
    return files;
}

// The frame the user looks at: the global cell's, when it is in the scene.
int CurrentFrameOf(const CDopeSheetObj* scene)
{
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The cursor may stand in another scene, where its frame number would mean nothing for this
    // one. Frame 0 is used then, and also for a negative frame.
    if (cells.GetDopeSheet() != scene)
        return 0;
    return std::max(cells.GetCurrentFrame(), 0);
}

int TransitionFrames(const AS_SceneTransition::Data& transition)
{
    switch (transition.m_type) {
    case AS_SceneTransition::eNoTransition:
        return 0;
    case AS_SceneTransition::eFade:
        // A fade has three separate parts: 10 frames out, 5 blank and 12 in give 27. Other kinds
        // count this side's duration twice, so 10 gives 20.
        return transition.m_thisDuration + transition.m_blankDuration + transition.m_thatDuration;
    default:
        return 2 * transition.m_thisDuration;
    }
}

// "%g" of a count, as the limits print them.
QString General(double value)
{
    // "%g" drops trailing zeros, so 48.0 is printed as 48 in the message.
    return QString::asprintf("%g", value);
}

} // namespace

void EX_Export::SetProgressMaker(ProgressMaker maker)
{
    // Passing an empty maker brings back the standard progress window.
    Maker() = std::move(maker);
}

void EX_Export::SetDialogFactory(DialogFactory factory)
{
    // Takes effect at the next DoUserExport; a dialog already open is not touched. An empty
    // factory restores the standard dialog.
    Factory() = std::move(factory);
}

bool EX_Export::HasDialogFactory()
{
    return bool(Factory());
}

// True during DoUserExport and DoSnapshotExport, including a JPEG export that goes through the
// latter. Printing and PDF export do not set it.
bool EX_Export::IsRunning()
{
    return Running();
}

// Gives a null image when there is no set or no current scene, so callers test the result.
QImage EX_Export::RenderCurrentFrame(CAnimationSetObj* set)
{
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return QImage();
    // The clamp comes before the cast: a negative size turned into unsigned would become enormous.
    // A width of 0 becomes 1, and anything above kLargestSide is cut to it.
    const unsigned width = unsigned(std::clamp(set->GetCameraWidth(), 1, kLargestSide));
    const unsigned height = unsigned(std::clamp(set->GetCameraHeight(), 1, kLargestSide));
    return VS_FrameRenderer::RenderSceneFrame(scene, CurrentFrameOf(scene), width, height);
}

// Shows the dialog without blocking and waits for its answer in a local loop. webExporter is
// assigned only when an upload is set up, so the caller gives it a value beforehand.
void EX_Export::DoUserExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, bool& launch,
                             UT_String& text, QWidget* parent, EX_WebExporter*& webExporter, QStringList* written)
{
    // The results are cleared before the first early return, so a caller finds nothing left from
    // an earlier export when this one does not run.
    file = PL_FileSpec();
    launch = false;
    text.clear();
    if (written)
        written->clear();
    if (!set || Running())
        return;
    // Set before the dialog exists and released on leaving the function, so it covers the waiting
    // loop as well as the export itself.
    const RunningFlag running;
    EX_ExportDialogInterface::ExporterList exporters;
    if (GUT_ConfigGUI* config = GUT_ConfigGUI::GetInstance()) {
        config->GetExporterList(exporters);
    } else {
        exporters.emplace_back(new EX_FlashExporter);
        exporters.emplace_back(new EX_QuickTimeExporter);
    }
    // The dialog gets the exporter list and is owned here. It must stay alive through
    // ExecuteExport, which reads its settings.
    std::unique_ptr<EX_ExportDialogInterface> dialog(
        Factory() ? Factory()(exporters, set, parent) : new EX_ExportDialog(exporters, set, parent));
    if (!dialog)
        return;
    // The document waits for the dialog: nothing closes the project the
    // loop below exports from.
    if (auto* controller = dynamic_cast<UI_DialogController*>(dialog.get()))
        MakeModalToDocument(controller->GetDialog());
    dialog->Show();
    // 3 means "no answer yet". It has to differ from 1 (export) and 0 (cancel), or the loop would
    // act before the user did.
    dialog->SetResult(3);
    for (;;) {
        // Sleeps until events arrive, handles them, then looks at the result again. The rest of
        // the program keeps running meanwhile, which is why the running flag is needed.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const int result = dialog->GetResult();
        if (result == 1) {
            dialog->GetFileSpec(file);
            AS_SceneExportIterator frames;
            dialog->GetIterator(frames);
            // A choice without frames ends the command, while a refused replacement further down
            // returns to the dialog.
            if (frames.GetTotalNbOfFrames() == 0)
                return NoFrame("E1081");
            // A dialog that has already asked about existing files is trusted to have done so,
            // which saves the user the same question twice.
            if (dialog->FileAccessChecked() || MayReplaceAll(file, dialog->GetWriteWebPage())) {
                ExecuteExport(frames, dialog.get(), parent, set, view, file, launch, text, webExporter, written);
                return;
            }
            dialog->Show();
            // Without this reset the old 1 would still stand, and the next event would start the
            // export again without a new click.
            dialog->SetResult(3);
            continue;
        }
        // A dialog closed by other means may leave the result at 3, so being hidden also counts as
        // a cancel.
        if (result == 0 || dialog->IsHidden())
            return;
    }
}

UT_String EX_Export::AskSaveFileName(const PL_FileSpec& current, const UT_String& caption)
{
    QUI_AppServices* services = QUI_AppServices::Get();
    QWidget* main = services ? services->GetMainWindow() : nullptr;
    // The file dialog is opened without a parent, so the main window is disabled by hand for that
    // time. It may be missing, hence the tests.
    if (main)
        main->setEnabled(false);
    const UT_String chosen = GUT_FileDialog::GetSaveFileName(current.GetFilePath(), caption, nullptr);
    if (main)
        main->setEnabled(true);
    return chosen;
}

// Adds the transition frames to the exporter's own count so that the progress range covers them.
// With 100 frames, a start fade of 10 + 5 + 12 and one visible scene whose other transition lasts
// 10, the total is 100 + 27 + 20 = 147.
int EX_Export::ProgressFrames(const AS_SceneExportIterator& frames, int exporterFrames)
{
    int total = exporterFrames;
    CAnimationSetObj* set = frames.GetAnimationSet();
    if (!frames.WithTransitions() || !set)
        return total;
    total += TransitionFrames(set->GetStartTransition().GetData());
    for (std::size_t i = 0; i < set->GetDopeSheetCount(); ++i) {
        CDopeSheetObj* scene = set->GetDopeSheetAt(i);
        // Hidden scenes add nothing to the count.
        if (scene && scene->IsVisible())
            total += TransitionFrames(scene->GetTransition().GetData());
    }
    return total;
}

// Returns the first limit broken, in the order size, too long, too short; empty text means
// accepted. Passing 0 bytes skips the size test, which is how lengths are checked before a file
// exists. A length of 4.999 seconds is shown as 4.99.
UT_String EX_Export::VideoSharingLimit(unsigned long long bytes, double seconds)
{
    if (bytes > EX_ExporterBase::YouTubeMovieSize)
        return UT_String(Tr("Your movie file is too large for YouTube. The limit is 1GB in size.  Your movie is "
                            "currently %1 MB.\n[E1082]")
                             .arg(bytes / 1000000ULL));
    // Rounded for the message alone; the test below uses the exact length. 754.6 seconds becomes
    // 755 and reads as 12 min, 35 s.
    const int rounded = int(seconds + 0.5);
    if (seconds > EX_ExporterBase::YouTubeMovieDuration)
        return UT_String(Tr("Your movie is too long for YouTube. The limit is 10 minutes long.  Your movie is %1 min, "
                            "%2 s long.\n[E1083]")
                             .arg(rounded / 60)
                             .arg(rounded % 60));
    // Cut, not rounded, to hundredths: a movie refused as short never reads
    // as long as the minimum, nor one of a frame as none.
    if (seconds < 5.0)
        return UT_String(Tr("Your movie is too short for YouTube. The minimum is 5 seconds long.  Your movie is %1 "
                            "seconds long.\n[E1084]")
                             .arg(std::floor(std::max(seconds, 0.0) * 100.0) / 100.0, 0, 'g', 3));
    return UT_String();
}

// Returns empty text for an accepted movie. The slower the frame rate, the more seconds are
// required.
UT_String EX_Export::SocialVideoLimit(int frames, int frameRate)
{
    // A rate of 0 or less counts as 1, which keeps the division valid.
    const int rate = std::max(frameRate, 1);
    const double seconds = double(frames) / rate;
    // Up to 5 frames per second needs 10 seconds, 6 to 11 needs 6, 12 to 23 needs 4, and 24 or
    // more needs 2. At 24 that makes 48 frames, so a movie of 47 is refused with "48" in the
    // message.
    const int minimum = rate <= 5 ? 10 : rate <= 11 ? 6 : rate <= 23 ? 4 : 2;
    if (seconds >= minimum)
        return UT_String();
    return UT_String(Tr("Your movie is too short. At this frame rate it has to be at least %1 frames long.  Your "
                        "movie is %2 frames long.\n[E1085]")
                         .arg(General(double(rate) * minimum), General(frames)));
}

// Does the work once the dialog has been answered: early length check, preparation, rendering,
// messages, then the upload. Failures are reported to the user here, and the caller sees them as
// launch false and an empty written list.
void EX_Export::ExecuteExport(const AS_SceneExportIterator& frames, EX_ExportDialogInterface* dialog,
                              QWidget* parent, CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file,
                              bool& launch, UT_String& text, EX_WebExporter*& webExporter, QStringList* written)
{
    launch = false;
    if (written)
        written->clear();
    // Holding a shared pointer keeps the exporter alive for the whole run, including the plain
    // movie pointer derived from it.
    UT_SharedPtr<EX_ExporterBase> exporter = dialog->GetExporter();
    if (!exporter.get() || !set)
        return;
    // For an exporter of any other type movie is null and swf is false, so the special steps below
    // are skipped.
    auto* movie = dynamic_cast<EX_QuickTimeExporter*>(exporter.get());
    const bool swf = dynamic_cast<EX_FlashExporter*>(exporter.get()) != nullptr;
    // A set of bits, tested one by one with &. The two upload services have separate bits.
    const int ops = dialog->GetPostExportationOp();
    const auto video = EX_ExporterBase::VideoType(dialog->GetVideoType());
    const unsigned long format = dialog->GetFormat();
    // The services' length limits are known before anything is rendered:
    // a movie they would refuse is not made.
    const int sourceFrames = frames.GetTotalNbOfFrames();
    if (movie && video == EX_ExporterBase::eDefaultVideo) {
        // 240 frames at 24 per second give 10 seconds. The frame rate is raised to at least 1
        // before dividing.
        const double length = double(sourceFrames) / std::max(set->GetFrameRate(), 1);
        UT_String limit;
        // No file exists yet, so the size is passed as 0 and just the length can be refused.
        if (ops & EX_ExporterBase::eVideoSharingUpload)
            limit = VideoSharingLimit(0, length);
        else if (ops & EX_ExporterBase::eSocialVideoUpload)
            limit = SocialVideoLimit(sourceFrames, set->GetFrameRate());
        if (!limit.empty()) {
            UT_WarningMessage(limit);
            return;
        }
    }
    // Declared outside the try block so that the handler can still hide the window after an
    // exception.
    std::unique_ptr<UT_Progress> progress;
    try {
        bool prepared = false;
        // With the stored dialog settings in force, which is the default, a movie takes its size
        // from the configuration, or 640 by 480 when none is stored. No settings dialog is passed
        // in this case.
        if (movie && UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eExportDialogSettings, true)) {
            const int width = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eExportWidth, 640);
            const int height = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eExportHeight, 480);
            prepared = movie->PrepareExport(format, file, frames, view, dialog->GetExporterSettings(), ops, video,
                                            UT_Size(width, height));
        } else {
            // The format's settings dialog lives for the preparation only.
            EX_FlashSettingsDialog settingsDialog(parent);
            prepared = exporter->PrepareExport(format, file, frames, view, dialog->GetExporterSettings(),
                                               &settingsDialog, ops, video);
        }
        // Ends quietly: no progress window has been opened yet and launch is still false.
        if (!prepared)
            return;
        // Only the dialog's own choice writes a page, never one remembered
        // from another export.
        if (movie)
            movie->SetWebPage(dialog->GetWriteWebPage());
        else if (swf)
            static_cast<EX_FlashExporter*>(exporter.get())->SetWebPage(dialog->GetWriteWebPage());
        // A report is requested only when a player is to be launched. The Flash branch below reads
        // a missing or empty report as a reason to show its own message.
        UT_String* report = dialog->GetLaunchPlayer() ? &text : nullptr;
        // A movie may hold a different number of frames than the scenes supply, depending on the
        // video type. The upload limits below use this count, while the progress range uses the
        // source frames.
        const int exported = movie ? movie->GetTotalNbFrames(video) : frames.GetTotalNbOfFrames();
        progress = MakeProgress(parent);
        if (progress) {
            progress->setCaption(UT_String(Tr("Exporting")));
            const unsigned height = unsigned(std::max(set->GetCameraHeight(), 1));
            // The range is frames times camera height: 147 frames at a height of 480 give 70560.
            // The height is at least 1, so the range does not collapse to nothing.
            progress->SetRange(0, unsigned(ProgressFrames(frames, frames.GetTotalNbOfFrames())) * height, 1);
            progress->SetPos(0);
            progress->Show();
            // Handles waiting events once, so the window can be painted before the long work
            // starts.
            progress->PeekAndPump();
        }
        // Tried first with author and title. If that returns false, the form without them gets a
        // turn before the export counts as failed.
        bool done = exporter->DoExport(progress.get(), report, ops, video, dialog->GetAuthor(), dialog->GetTitle());
        if (!done)
            done = exporter->DoExport(progress.get(), report, ops, video);
        if (!done) {
            // Hidden first, so the progress window does not stand in front of the message.
            if (progress)
                progress->Hide();
            // A cancel says nothing; a movie that could not be written says why.
            if (movie && movie->LastResult() != -128 && !movie->FailureShown()) {
                // The message names the file without its folder and adds the exporter's own report
                // on a second line if there is one.
                UT_String message = UT_FormatMessage(UT_String(Tr("%1$S could not be written.")),
                                                     UT_String(QFileInfo(file.GetFilePath().ToQString()).fileName()));
                if (!movie->Report().empty())
                    message = UT_String(message.ToQString() + QLatin1Char('\n')
                                        + QString::fromStdString(movie->Report()));
                UT_MessageBox(UT_MessageHandler::eError, UT_String(), message);
            } else if (swf && !(progress && progress->Cancelled())
                       && static_cast<EX_FlashExporter*>(exporter.get())->GetWarnings().empty()) {
                UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                              UT_FormatMessage(UT_String(Tr("%1$S could not be written.")),
                                               UT_String(QFileInfo(file.GetFilePath().ToQString()).fileName())));
            }
            return;
        }
        // Filled before the upload checks, which empty it again if they delete the movie.
        if (written)
            *written = FilesWritten(exporter.get(), file);
        // Flash without a report ends with a message in place of a player, so launch is switched
        // off. In the other cases launch follows the dialog.
        if (swf && (!report || report->empty())) {
            if (progress)
                progress->Hide();
            UT_MessageBox(UT_MessageHandler::eInformation, UT_String(Tr("Flash Export Complete")),
                          UT_String(Tr("Your export was successful.\nYou can now open the SWF file in a Flash player.")));
            launch = false;
        } else {
            launch = dialog->GetLaunchPlayer();
        }
        const double seconds = double(exported) / std::max(set->GetFrameRate(), 1);
        if (ops & EX_ExporterBase::eVideoSharingUpload) {
            // Checked again now that the file exists: the real size counts, and the length comes
            // from the frames actually exported.
            const UT_String limit = VideoSharingLimit(file.GetFileLength(), seconds);
            if (!limit.empty()) {
                // Made only for the upload, under a name of its own: a
                // movie the service refuses does not stay behind.
                QFile::remove(file.GetFilePath().ToQString());
                // The movie has been deleted, so the caller must neither open it nor list it.
                launch = false;
                if (written)
                    written->clear();
                UT_WarningMessage(limit);
            } else {
                if (progress)
                    progress->Hide();
                // Handed to the caller through the reference. The progress window is hidden first
                // because the export is over by now.
                webExporter = EX_WebExporter::Create(EX_WebExporter::eVideoSharing, file, seconds);
            }
        }
        if (ops & EX_ExporterBase::eSocialVideoUpload) {
            if (progress)
                progress->Hide();
            // Uses the exported frame count, which may differ from the source count tested before
            // rendering.
            const UT_String limit = SocialVideoLimit(exported, set->GetFrameRate());
            if (!limit.empty()) {
                QFile::remove(file.GetFilePath().ToQString());
                launch = false;
                if (written)
                    written->clear();
                UT_WarningMessage(limit);
            } else
                webExporter = EX_WebExporter::Create(EX_WebExporter::eSocialVideo, file, seconds);
        }
    } catch (...) {
        // Nothing an exporter throws may cross the event loop.
        if (progress)
            progress->Hide();
        // Puts launch and the written list back to their empty state, so the caller does not treat
        // a broken export as finished.
        launch = false;
        if (written)
            written->clear();
        qCDebug(cvnDiagnostics) << "export: the exporter failed with an exception";
        UT_WarningMessage(UT_String(Tr("Unknown error.\n[E1236]")));
    }
}

namespace {

// The list used by printing and JPEG export. Without a configuration object it holds the Flash and
// movie exporters, neither of which writes comic pages.
EX_ExportDialogInterface::ExporterList SystemExporters()
{
    EX_ExportDialogInterface::ExporterList exporters;
    if (GUT_ConfigGUI* config = GUT_ConfigGUI::GetInstance()) {
        config->GetExporterList(exporters);
    } else {
        exporters.emplace_back(new EX_FlashExporter);
        exporters.emplace_back(new EX_QuickTimeExporter);
    }
    return exporters;
}

// The current scene's background, opaque white while a print runs (core
// boolean 41, on when absent), put back however the print ends.
class PrintBackground
{
public:
    explicit PrintBackground(CAnimationSetObj* set)
        : m_scene(set ? set->GetCurrentDopeSheet() : nullptr)
    {
        // White applies when the setting is absent or true. Only a stored false keeps the scene's
        // own color.
        const bool white = !UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::ePrintSceneBackground)
                           || UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::ePrintSceneBackground, true);
        if (!m_scene || !white) {
            // A null scene tells the destructor that nothing was changed and nothing is to be
            // restored.
            m_scene = nullptr;
            return;
        }
        m_saved = m_scene->GetBackgroundColor();
        // Starts as a copy of the saved color, so that any members besides r, g, b and a keep
        // their values.
        VS_RGBA opaqueWhite = m_saved;
        opaqueWhite.r = opaqueWhite.g = opaqueWhite.b = opaqueWhite.a = 255;
        m_scene->SetBackgroundColor(opaqueWhite);
    }
    ~PrintBackground()
    {
        if (m_scene)
            m_scene->SetBackgroundColor(m_saved);
    }
    // A copy would restore the color a second time, perhaps over a later change.
    PrintBackground(const PrintBackground&) = delete;
    PrintBackground& operator=(const PrintBackground&) = delete;

private:
    CDopeSheetObj* m_scene;
    VS_RGBA m_saved{};
};

// Shared by both print commands. The set is read without a test, so callers must have ruled out
// null.
std::unique_ptr<UT_Progress> PrintProgress(QWidget* parent, const AS_SceneExportIterator& frames,
                                           const CAnimationSetObj* set)
{
    std::unique_ptr<UT_Progress> progress = MakeProgress(parent);
    if (progress) {
        progress->setCaption(UT_String(Tr("Print...")));
        // Negative counts and heights are cut to 0 before the product is made unsigned. Ten frames
        // at a height of 480 give a range of 4800.
        progress->SetRange(0, unsigned(std::max(frames.GetTotalNbOfFrames(), 0) * std::max(set->GetCameraHeight(), 0)),
                           1);
        progress->SetPos(0);
        progress->Show();
        progress->PeekAndPump();
    }
    return progress;
}

} // namespace

void EX_Export::DoPrinterExport(CAnimationSetObj* set, VL_DrawingView* view, UT_String& text, QWidget* parent)
{
    if (!set)
        return;
    const EX_ExportDialogInterface::ExporterList exporters = SystemExporters();
    EX_ExportPrinterDlg dialog(set, exporters, parent);
    // Unlike the export dialog, this one runs modally, and any result but 1 ends the command.
    if (!dialog.GetDialog() || dialog.Exec() != 1)
        return;
    AS_SceneExportIterator frames;
    dialog.GetIterator(frames);
    if (frames.GetTotalNbOfFrames() == 0) {
        UT_InfoMessage(UT_String(Tr("No frame to export.\n[E1094]")));
        return;
    }
    // Changed before the exporter prepares, so the whole print sees the white background. Being
    // declared first, it is destroyed after the progress window, and every later return restores
    // the color.
    const PrintBackground background(set);
    UT_SharedPtr<EX_ExporterBase> exporter = dialog.GetExporter();
    // Stays false when there is no exporter, so both cases leave through the same test below.
    bool prepared = false;
    if (dialog.IsBookletExport()) {
        // The program's exporter list has no comic-page exporter: nothing
        // is printed.
        if (exporter)
            prepared = exporter->PrepareExport(dialog.GetComicStripExportFormatInfo(), dialog.GetFileSpec(), frames,
                                               view, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo);
    } else if (exporter) {
        // An ordinary print uses the snapshot's picture format with an empty file name.
        prepared = exporter->PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec(), frames, view, 0,
                                           nullptr, 0, EX_ExporterBase::eDefaultVideo);
    }
    if (!prepared)
        return;
    std::unique_ptr<UT_Progress> progress = PrintProgress(parent, frames, set);
    exporter->DoExport(progress.get(), &text, 0, EX_ExporterBase::eDefaultVideo);
}

void EX_Export::DoDefaultPrinterExport(CAnimationSetObj* set, VL_DrawingView* view, UT_String& text,
                                       QWidget* parent)
{
    if (!set)
        return;
    // Printing without a print dialog: the frames are fixed here and the user answers one
    // yes-or-no question.
    const EX_ExportDialogInterface::ExporterList exporters = SystemExporters();
    AS_SceneExportIterator frames;
    frames.InitIterator(set, false, AS_SceneExportIterator::eAllFrames, 0, -1);
    if (frames.GetTotalNbOfFrames() == 0) {
        UT_InfoMessage(UT_String(Tr("No frame to export.\n[E1098]")));
        return;
    }
    if (UT_MessageBox(UT_MessageHandler::eInformation, UT_String(Tr("Print")),
                      UT_String(Tr("Do you want to print the current page?")), UT_String(Tr("Yes")),
                      UT_String(Tr("No")))
        != 1)
        return;
    // Set only after the user has agreed. If no exporter turns up below, the return still puts the
    // color back.
    const PrintBackground background(set);
    UT_SharedPtr<EX_ExporterBase> exporter = FindComicStripExporter(exporters, kCurrentPageFormat, nullptr);
    if (!exporter) {
        UT_MessageBox(UT_MessageHandler::eError, UT_String("Error"), UT_String("Cannot print the current frame."));
        return;
    }
    if (!exporter->PrepareExport(kCurrentPageFormat, PL_FileSpec(), frames, view, 0, nullptr, 0,
                                 EX_ExporterBase::eDefaultVideo))
        return;
    std::unique_ptr<UT_Progress> progress = PrintProgress(parent, frames, set);
    exporter->DoExport(progress.get(), &text, 0, EX_ExporterBase::eDefaultVideo);
}

// Loads the PDF library on demand and tells whether it can be used. A failure is printed to the
// console and not shown in a window.
bool EX_Export::openFrameWork()
{
    const QString library = DllBuildFrameworkName("libpanda");
    if (PDF_Framework::initFramework(library.toUtf8().constData()))
        return true;
    std::printf("PDF export failed.... could not initialize pdf exporter (%s) %s\n", library.toUtf8().constData(),
                DllError());
    // Flushed at once, since buffered output could otherwise appear much later.
    std::fflush(stdout);
    return false;
}

// Exports the drawing in the selected cell, not the whole project. The view, text and parent are
// not used, and launch stays false because no player follows.
void EX_Export::DoPdfExport(CAnimationSetObj* set, VL_DrawingView*, PL_FileSpec& file, bool& launch, UT_String&,
                            QWidget*)
{
    launch = false;
    // A copy of the cursor's position, so moves made while message boxes are open do not affect
    // it.
    const AS_CellIterator cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Three tests in order, each with its own message: a column is selected, it is a vector
    // column, and its cell is not empty. Each relies on the one before.
    if (!cells.GetCurrentBaseLevelElementPtr()) {
        QApplication::beep();
        UT_InfoMessage(UT_String(Tr("You must first select a drawing column in the timeline or the XSheet.\n[E1089]")));
        return;
    }
    auto* level = dynamic_cast<AS_VectorGraphicLevelObj*>(cells.GetCurrentLevelPtr());
    if (!level) {
        QApplication::beep();
        UT_InfoMessage(UT_String(Tr("The selected column must be a vector drawing column.\n[E1090]")));
        return;
    }
    AS_DopeSheetDrawingObj* cell = cells.GetDrawing();
    if (!cell) {
        QApplication::beep();
        UT_InfoMessage(UT_String(Tr("Cell is empty, nothing to export.\n[E1091]")));
        return;
    }
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    // Null when the level has no common data.
    CM_PaletteList* palettes = level->GetCommon() ? level->GetCommon()->GetPalettes() : nullptr;

    PR_Preferences* preferences = PR_Preferences::GetInstance();
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::DocumentsFolder);
    const PL_FileSpec start =
        preferences->LoadUserPathPref(UT_String("PDF_Export"), UT_String("UserFilePath"), documents);
    file = start;
    // Saying "No" to replacing a file opens the file dialog again with the last name; an empty
    // answer leaves the function.
    for (;;) {
        const UT_String answer = GUT_FileDialog::GetSaveFileName(file.GetFilePath(), UT_String(Tr("Save As")),
                                                                 nullptr, UT_String(Tr("Adobe PDF files (*.pdf)")));
        if (answer.empty())
            return;
        file = PL_FileSpec(answer);
        // The extension is settled before the existence test. Typing "plan" therefore checks
        // "plan.pdf", the name that will really be written.
        if (!file.HasExtension(UT_String("pdf")))
            file.SetExtension(UT_String("pdf"));
        if (file.TestAccess(false) != 0 || MayReplace(file.GetFilePath().ToQString(), UT_MessageHandler::eWarning))
            break;
    }
    // A path preference names an existing item: the file when it is there
    // already, else its folder, and the file once it is written.
    PL_FileSpec remembered = file;
    if (remembered.TestAccess(false) != 0)
        remembered.Up();
    // Stored before exporting, so the folder is remembered even if the export fails. The full name
    // replaces it after a success.
    preferences->StoreUserPathPref(UT_String("PDF_Export"), UT_String("UserFilePath"), remembered);
    if (!openFrameWork())
        return;
    PDFExport exporter;
    exporter.setPaletteList(palettes);
    // Without a set or a current scene, the exporter keeps its own default id.
    if (set && set->GetCurrentDopeSheet())
        exporter.setSceneId(set->GetCurrentDopeSheet()->GetId());
    const QString path = file.GetFilePath().ToQString();
    if (exporter.ExportPXD(drawing, path, 12.0)) {
        preferences->StoreUserPathPref(UT_String("PDF_Export"), UT_String("UserFilePath"), file);
        UT_InfoMessage(UT_String(Tr("Drawing exported to: ") + path));
    } else
        UT_InfoMessage(UT_String(Tr("Export failed, the file might be in use by another application.\n[E1092]")));
}

// The search does not stop at a match, so the last fitting exporter wins, and found describes that
// same one. With no match the result is null and found is left untouched.
UT_SharedPtr<EX_ExporterBase> EX_Export::FindComicStripExporter(const EX_ExportDialogInterface::ExporterList& exporters,
                                                                unsigned long format,
                                                                EX_ExporterBase::FormatInfo* found)
{
    UT_SharedPtr<EX_ExporterBase> chosen;
    for (const UT_SharedPtr<EX_ExporterBase>& exporter : exporters) {
        // Exporters of other kinds are passed over, even if one of them listed the same format id.
        if (!dynamic_cast<EX_ComicPageExporter*>(exporter.get()))
            continue;
        std::vector<EX_ExporterBase::FormatInfo> formats;
        exporter->GetFormatsInfo(formats);
        for (const EX_ExporterBase::FormatInfo& info : formats)
            if (info.formatId == format) {
                chosen = exporter;
                if (found)
                    *found = info;
            }
    }
    return chosen;
}

void EX_Export::DoSnapshotExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, UT_String& text,
                                 QWidget* parent, bool jpeg, QStringList* written)
{
    if (written)
        written->clear();
    // Tested before the flag below is made, since its destructor would otherwise clear the flag of
    // the export already running.
    if (!set || Running())
        return;
    // Counts as an export under way: the other export commands wait.
    const RunningFlag running;
    UT_SharedPtr<EX_ExporterBase> shared(new EX_SnapshotExporter);
    // The cast is certain because the object was created one line above. The shared pointer owns
    // it for the whole function, and the dialog gets the plain one.
    auto* exporter = static_cast<EX_SnapshotExporter*>(shared.get());
    exporter->SetJpeg(jpeg);
    EX_ExportSnapshotDlg dialog(exporter, set, parent, jpeg);
    if (!dialog.GetDialog())
        return;
    MakeModalToDocument(dialog.GetDialog());
    dialog.Show();
    // 3 means "no answer yet", as in DoUserExport.
    dialog.SetResult(3);
    while (dialog.Result() == 3) {
        // Waits for events without using the processor. The dialog is tested after them, because
        // closing it may not set a result.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Closed without an answer counts as cancelled.
        if (dialog.Result() == 3 && !dialog.IsVisible())
            dialog.SetResult(0);
    }
    if (dialog.Result() != 1)
        return;
    AS_SceneExportIterator frames;
    // "All frames" takes them straight from the set; otherwise the dialog's own choice is used.
    if (dialog.GetExportAllFrames())
        frames.InitIterator(set, AS_SceneExportIterator::eAllFrames);
    else
        dialog.GetIterator(frames);
    dialog.GetFileSpec(file);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame(jpeg ? "E1096" : "E1093");
    // Returns without a message when the exporter cannot prepare; no progress window is open yet.
    if (!exporter->PrepareExport(EX_SnapshotExporter::kGraphicsFormat, file, frames, view,
                                 dialog.GetExporterSettings(), nullptr, 0, EX_ExporterBase::eDefaultVideo))
        return;
    std::unique_ptr<UT_Progress> progress = MakeProgress(parent);
    if (progress) {
        progress->setCaption(UT_String(Tr("Exporting")));
        progress->SetRange(0, unsigned(std::max(set->GetCameraHeight(), 0)), 1);
        progress->SetPos(0);
        progress->Show();
        progress->PeekAndPump();
    }
    if (exporter->DoExport(progress.get(), &text, 0, EX_ExporterBase::eDefaultVideo)) {
        // The exporter may have written several numbered pictures, so the list is taken from it
        // rather than from the chosen name alone.
        if (written)
            *written = FilesWritten(exporter, file);
        return;
    }
    if (progress)
        progress->Hide();
    // A cancel says nothing; pictures that could not be written say why.
    if (exporter->LastResult() == -128 || (progress && progress->Cancelled()))
        return;
    UT_String message = UT_FormatMessage(UT_String(Tr("%1$S could not be written.")),
                                         UT_String(QFileInfo(file.GetFilePath().ToQString()).fileName()));
    if (!exporter->Report().empty())
        message = UT_String(message.ToQString() + QLatin1Char('\n') + QString::fromStdString(exporter->Report()));
    UT_MessageBox(UT_MessageHandler::eError, UT_String(), message);
}

void EX_Export::DoJpgExport(CAnimationSetObj* set, VL_DrawingView* view, PL_FileSpec& file, QWidget* parent,
                            QStringList* written)
{
    // Cleared before any test, so an early return leaves no old file name with the caller.
    file = PL_FileSpec();
    if (written)
        written->clear();
    if (!set)
        return;
    const EX_ExportDialogInterface::ExporterList exporters = SystemExporters();
    AS_SceneExportIterator frames;
    // The frames are counted before any file name is asked for, so an empty project ends at once.
    frames.InitIterator(set, AS_SceneExportIterator::eAllFrames);
    if (frames.GetTotalNbOfFrames() == 0)
        return NoFrame("E1096");
    // Without a comic-page exporter (the program's list has none) the
    // pictures are the snapshot's, as JPEG files.
    if (!FindComicStripExporter(exporters, kJpegComicFormat, nullptr)) {
        // This route has no report to give back, so the text is dropped. The snapshot export also
        // checks the running flag, which this function does not do itself.
        UT_String text;
        DoSnapshotExport(set, view, file, text, parent, true, written);
        return;
    }
    // Null means that the user cancelled the file dialog, so the command ends quietly.
    UT_SharedPtr<EX_ExporterBase> exporter = DoExportToJpg(exporters, file, parent);
    if (!exporter)
        return;
    if (!exporter->PrepareExport(kJpegComicFormat, file, frames, view, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo))
        return;
    std::unique_ptr<UT_Progress> progress = MakeProgress(parent);
    if (progress) {
        progress->setCaption(UT_String(Tr("Exporting")));
        // Frames times camera height, with a negative height cut to 0.
        progress->SetRange(0, unsigned(std::max(set->GetCameraHeight(), 0) * frames.GetTotalNbOfFrames()), 1);
        progress->SetPos(0);
        progress->Show();
        progress->PeekAndPump();
    }
    // Any false result brings up the warning, with the progress window hidden first.
    if (!exporter->DoExport(progress.get(), nullptr, 0, EX_ExporterBase::eDefaultVideo)) {
        if (progress)
            progress->Hide();
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(Tr("Export failed, the file might be in use by another application.\n[E1097]")));
    } else if (written) {
        *written = FilesWritten(exporter.get(), file);
    }
}

// Asks for a file name the exporter accepts. It returns null when there is no exporter or the user
// cancels; file is then unchanged, as it is assigned only once a name is accepted.
UT_SharedPtr<EX_ExporterBase> EX_Export::DoExportToJpg(const EX_ExportDialogInterface::ExporterList& exporters,
                                                       PL_FileSpec& file, QWidget* parent)
{
    EX_ExporterBase::FormatInfo info;
    UT_SharedPtr<EX_ExporterBase> exporter = FindComicStripExporter(exporters, kJpegComicFormat, &info);
    if (!exporter)
        return UT_SharedPtr<EX_ExporterBase>();
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    PL_FileSpec path(preferences->LoadUserPref(UT_String("Export"), UT_String("UserPath"), UT_String()));
    // Without a usable remembered path, the dialog starts in the documents folder with a default
    // name.
    if (!path.IsValid()) {
        path.IFileSpec(PL_FileSpec::DocumentsFolder);
        path.Add(UT_String(Tr("My comic")));
    }
    path.SetExtension(info.extension);
    for (;;) {
        UT_String answer = GUT_FileDialog::GetSaveFileName(path.GetFilePath(), UT_String(Tr("Save As")), parent);
        if (answer.empty())
            return UT_SharedPtr<EX_ExporterBase>();
        PL_FileSpec chosen(answer);
        // The format's extension is set whatever was typed, so the name tested below is the one
        // that gets written.
        chosen.SetExtension(info.extension);
        if (exporter->CanUseFileNameFor(kJpegComicFormat, chosen.GetFilePath())) {
            file = chosen;
            break;
        }
        // The refused name becomes the next suggestion, so the user can correct it instead of
        // typing it again.
        path = chosen;
    }
    // Reached only with an accepted name, so a cancelled dialog does not change the remembered
    // path.
    preferences->StoreUserPref(UT_String("Export"), UT_String("UserPath"), file.GetFilePath());
    return exporter;
}
