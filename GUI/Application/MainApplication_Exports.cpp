// The export, print and playback commands of the application object. They
// gather what the export operations need (the project, a copy of the
// drawing view, the main window) and hand over; previews render into
// temporary movies of the private cache folder.

#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_WebExporter.h"
#include "GUI/MediaDialogs/MMX_QuickTimePlaybackDlg.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Platform/Desktop/PLD_PageServer.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Media/MMX_Playback.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryFile>

#include <exception>
#include <memory>

namespace {

// Clears the export-in-progress flag however the export ends.
struct ExportFlag
{
    // The flag must be false on entry, so callers test it first. The destructor writes false
    // instead of the former value, and a nested guard on the same flag would release it too early.
    explicit ExportFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ExportFlag() { m_flag = false; }
    // A reference, so the flag has to outlive the guard. The same guard serves m_exportInProgress
    // and m_playerOpen.
    bool& m_flag;
};

} // namespace

// Null without a drawing environment, or when its view is of another type.
VL_DrawingView* MainApplication::DrawingView() const
{
    return m_drawingEnv ? dynamic_cast<VL_DrawingView*>(m_drawingEnv->GetView()) : nullptr;
}

// Never returns null: without a drawing view the export gets a default one. A copy keeps the
// export's view separate from the one on screen.
std::unique_ptr<VL_DrawingView> MainApplication::CopyOfDrawingView() const
{
    const VL_DrawingView* view = DrawingView();
    return view ? std::make_unique<VL_DrawingView>(*view) : std::make_unique<VL_DrawingView>();
}

// Reserves a unique name by creating an empty file, which the caller then owns and must remove.
// QTemporaryFile replaces the XXXXXX; the extension is passed without its dot. Failure gives a
// default file spec, which callers test with IsValid.
PL_FileSpec MainApplication::NewTemporaryMovie(const QString& extension)
{
    // Made under its final name in the private cache, never at a fixed
    // name of a shared folder.
    QTemporaryFile file(PrivateCacheFolder().ToQString() + QStringLiteral("/movie-XXXXXX.") + extension);
    // Otherwise the file would be deleted when this function returns, and its name would be free
    // for others again.
    file.setAutoRemove(false);
    if (!file.open())
        return PL_FileSpec();
    return PL_FileSpec(UT_String(file.fileName()));
}

// Counts camera rows over all frames: a height of 1080 and 24 frames give 25920. It is 0 without a
// project.
int MainApplication::ExportProgressRange(const AS_SceneExportIterator& frames) const
{
    const CAnimationSetObj* set = CurrentAnimationSet();
    return set ? set->GetCameraHeight() * frames.GetTotalNbOfFrames() : 0;
}

void MainApplication::DeletePendingWebExporter()
{
    delete m_webExporter;
    // Set to null so that the next call, or a dialog export that is handed this pointer, doesn't
    // meet a deleted exporter.
    m_webExporter = nullptr;
}

void MainApplication::OnAppExport()
{
    // Tested before the playback is stopped, so a refused command leaves the playback running.
    if (m_exportInProgress)
        return;
    if (InPlayback())
        StopPlayback();
    RunDialogExport(m_mainWindow);
}

void MainApplication::OnAppExportPrintComicStrip()
{
    DeletePendingWebExporter();
    // The focused widget becomes the dialog's parent. With no focus, or with the focus on the main
    // window itself, the command does nothing.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == m_mainWindow)
        return;
    RunDialogExport(focus);
}

// Common path of both dialog commands. DoUserExport receives the output variables, the guard is
// released, the written files are checked, and only then may the result be played.
void MainApplication::RunDialogExport(QWidget* parent)
{
    CAnimationSetObj* set = CurrentAnimationSet();
    if (!set || m_exportInProgress)
        return;
    const std::unique_ptr<VL_DrawingView> view = CopyOfDrawingView();
    PL_FileSpec file;
    bool launch = false;
    UT_String text;
    DeletePendingWebExporter();
    // Clears the notice of an earlier export, so that it can't be taken for the result of this
    // one.
    ClearFileWritten();
    QStringList written;
    {
        // The export, print, snapshot and PDF commands wait while the
        // dialog's loop runs.
        ExportFlag busy(m_exportInProgress);
        // The view is held in a local variable and stays alive for the whole dialog.
        EX_Export::DoUserExport(set, view.get(), file, launch, text, parent, m_webExporter, &written);
    }
    // A failure has said why; a finished export says where its files are.
    if (!written.isEmpty() && !ReportFilesWritten(written))
        launch = false;
    // An access test of 0 counts as readable here. A missing file has already reset launch, so
    // nothing is played after the error message.
    if (launch && file.IsValid() && file.TestAccess(false) == 0)
        ShowPlayback(file, &text);
}

void MainApplication::OnPrinterExport()
{
    if (m_exportInProgress)
        return;
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        UT_String text;
        ExportFlag busy(m_exportInProgress);
        // The temporary copy of the view lives until the end of this full statement, so the raw
        // pointer is valid during the call but must not be kept after it.
        EX_Export::DoPrinterExport(set, CopyOfDrawingView().get(), text, m_mainWindow);
    }
}

void MainApplication::OnPrintCurrentFrame()
{
    OnPrinterExport();
}

// Same guard and view handling as OnPrinterExport, with the default printer export in place of the
// other.
void MainApplication::OnDefaultPrintCurrentFrame()
{
    if (m_exportInProgress)
        return;
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        UT_String text;
        ExportFlag busy(m_exportInProgress);
        EX_Export::DoDefaultPrinterExport(set, CopyOfDrawingView().get(), text, m_mainWindow);
    }
}

// Takes the export flag like the others, but neither plays nor reports the result itself.
void MainApplication::OnPdfDrawingExport()
{
    if (m_exportInProgress)
        return;
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        PL_FileSpec file;
        bool launch = false;
        UT_String text;
        ExportFlag busy(m_exportInProgress);
        EX_Export::DoPdfExport(set, CopyOfDrawingView().get(), file, launch, text, m_mainWindow);
    }
}

// Checks the files in order and stops at the first one that is missing, so the user gets one
// message at most. The files are shown only when all of them exist. Callers leave out the call for
// an empty list, which would pass the check.
bool MainApplication::ReportFilesWritten(const QStringList& files)
{
    // isFile() is false for a folder as well as for a missing path, so both count as not found.
    for (const QString& path : files)
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                          UT_String(QCoreApplication::translate("MainApplication",
                                                                "The export ended, but %1 cannot be found.")
                                        .arg(QDir::toNativeSeparators(path))));
            return false;
        }
    ShowFilesWritten(files);
    return true;
}

void MainApplication::OnSnapshotExport()
{
    if (m_exportInProgress)
        return;
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        PL_FileSpec file;
        UT_String text;
        ClearFileWritten();
        QStringList written;
        {
            // The other export commands and Close, Open and New wait while
            // the snapshot's dialog is open.
            ExportFlag busy(m_exportInProgress);
            EX_Export::DoSnapshotExport(set, CopyOfDrawingView().get(), file, text, m_mainWindow, false, &written);
        }
        // An empty list means that nothing was written, for instance after a cancelled dialog, and
        // then there is nothing to report. The flag has been released before the report.
        if (!written.isEmpty())
            ReportFilesWritten(written);
    }
}

// Follows the snapshot export: clear the old notice, export under the flag, then report outside
// it.
void MainApplication::OnJpgExport()
{
    if (m_exportInProgress)
        return;
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        PL_FileSpec file;
        ClearFileWritten();
        QStringList written;
        {
            ExportFlag busy(m_exportInProgress);
            EX_Export::DoJpgExport(set, CopyOfDrawingView().get(), file, m_mainWindow, &written);
        }
        if (!written.isEmpty())
            ReportFilesWritten(written);
    }
}

// Renders the playback range into one preview file and plays it. The export flag is held to the
// end of the method, the playback included, unlike in PlayWithQuickTime.
void MainApplication::OnQuickFlashExport()
{
    CAnimationSetObj* set = CurrentAnimationSet();
    if (!set || m_exportInProgress)
        return;
    EX_FlashExporter exporter;
    const PL_FileSpec preview = MMX_SwfPlaybackDlg::GetPreviewFileSpec();
    // The old preview has to go first; otherwise the access test after the export could succeed on
    // it and play stale content.
    if (QFileInfo::exists(preview.GetFilePath().ToQString()))
        QFile::remove(preview.GetFilePath().ToQString());
    SPO_SettingsMgr* settings = m_workingDoc->GetSPOSettingMgr();
    // The settings count frames from 0, the iterator from 1: a range of 0 to 23 becomes 1 to 24.
    const int start = settings ? settings->GetPlaybackStartFrame() + 1 : 0;
    const int end = settings ? settings->GetPlaybackEndFrame() + 1 : 0;
    // Both are 0 without settings or with a stored range of -1 to -1. A reversed range, such as 10
    // to 5, is refused too.
    if ((start == 0 && end == 0) || start > end) {
        UT_InfoMessage(UT_String(tr("Nothing to export")));
        return;
    }
    AS_SceneExportIterator frames;
    frames.InitIterator(set, true, start, end);
    const std::unique_ptr<VL_DrawingView> view = CopyOfDrawingView();
    ExportFlag busy(m_exportInProgress);
    // The preview is made with the options saved from Customize, and keeps
    // them for the next export.
    if (!exporter.PrepareExport(0, preview, frames, view.get(), 1, nullptr, 0, EX_ExporterBase::eDefaultVideo))
        return;
    GUT_ProgressWnd progress(m_mainWindow, "Exporting", true, Qt::WindowFlags());
    progress.setCaption(UT_String(tr("Exporting")));
    progress.Show();
    UT_String text;
    const bool done = exporter.DoExport(&progress, &text, 0, EX_ExporterBase::eDefaultVideo);
    // The movie is played only if the export succeeded, the file can be accessed and the user
    // didn't cancel. The progress window is hidden before anything else opens.
    if (done && preview.TestAccess(false) == 0 && !progress.Cancelled()) {
        progress.Hide();
        ShowPlayback(preview, &text);
    } else if (!progress.Cancelled() && exporter.GetWarnings().empty()) {
        // A preview that cannot be written says so (the writer's own
        // warnings have said why already).
        progress.Hide();
        UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                      UT_String(tr("The preview could not be written in %1.")
                                    .arg(QFileInfo(preview.GetFilePath().ToQString()).absolutePath())));
    }
}

// Splits by extension, ignoring case: "swf" opens in the browser through a page, any other file
// goes to the movie player.
void MainApplication::ShowPlayback(const PL_FileSpec& file, const UT_String* text, const UT_String& title)
{
    if (file.GetExtension().compare_nocase(UT_String("swf")) == 0) {
        // An empty result means there is no page to open.
        const UT_String page = MMX_SwfPlaybackDlg::DoPlayback(file, text, m_mainWindow);
        if (page.empty())
            return;
        // The bundled player runs only in a served page, never in a file: one.
        PLD_PageServer& server = PLD_PageServer::Shared();
        // canonicalFilePath() resolves links, so the relative path starts from the real place of
        // the page. With /cache/play as the server's folder, /cache/play/a.html becomes a.html. If
        // serving fails, the page is opened as a file instead.
        const QString folder = MMX_SwfPlaybackDlg::PlaybackFolder();
        if (server.Serve(folder))
            ShowURL(server.AddressOf(QDir(server.Folder()).relativeFilePath(QFileInfo(page.ToQString()).canonicalFilePath()))
                        .toString(),
                    false);
        else
            ShowURL(page.ToQString(), true);
        return;
    }
    try {
        // Exceptions stop here, so callers can go on to their cleanup, such as removing the
        // temporary movie in PlayWithQuickTime.
        MMX_QuickTimePlaybackDlg::DoPlayBack(file, true, true, text, m_mainWindow, title);
    } catch (const std::exception& error) {
        // The player says why; a hint about another system's media settings
        // would send the user the wrong way.
        ClearMoviesStickyError();
        // Both values go into one arg() call, which fills the places in a single pass; a file name
        // that contains "%2" is therefore left as it is.
        UT_MessageBox(UT_MessageHandler::MessageType(1), UT_String(),
                      UT_String(tr("The movie \"%1\" could not be played: %2\n[E1255]")
                                    .arg(QFileInfo(file.GetFilePath().ToQString()).fileName(),
                                         QString::fromLocal8Bit(error.what()))));
    } catch (...) {
        // Other failures of the player are its own.
    }
}

// Renders the whole project into a temporary movie. On success the caller owns the file and has to
// remove it; on every failure the result is an invalid spec and no file stays behind.
PL_FileSpec MainApplication::ExportWithQuickTime(int fileType, const QString& extension)
{
    CAnimationSetObj* set = CurrentAnimationSet();
    if (!set)
        return PL_FileSpec();
    if (InPlayback())
        StopPlayback();
    AS_SceneExportIterator frames;
    frames.InitIterator(set, AS_SceneExportIterator::eWholeProject);
    const PL_FileSpec file = NewTemporaryMovie(extension);
    if (!file.IsValid())
        return PL_FileSpec();
    EX_QuickTimeExporter exporter;
    if (!exporter.PrepareExport(static_cast<unsigned long>(fileType), file, frames, DrawingView(), 0, nullptr, 0,
                                EX_ExporterBase::eDefaultVideo)) {
        // NewTemporaryMovie has already created the file, so it must be removed even though no
        // frame was written.
        QFile::remove(file.GetFilePath().ToQString());
        return PL_FileSpec();
    }
    GUT_ProgressWnd progress(m_mainWindow, "Exporting", true, Qt::WindowFlags());
    const UT_ConfigStrings* strings = UT_ConfigStrings::GetInstance();
    // The const_cast is needed because the instance is const and the lookup method isn't. Without
    // the strings, the caption comes from the application's own translation.
    progress.setCaption(strings ? const_cast<UT_ConfigStrings*>(strings)->GetTranslatedConfigString(
                                      UT_ConfigStrings::eExporting)
                                : UT_String(tr("Exporting")));
    progress.SetRange(0, unsigned(ExportProgressRange(frames)), 1);
    progress.SetPos(0);
    progress.Show();
    progress.PeekAndPump();
    if (exporter.DoExport(&progress, nullptr, 0, EX_ExporterBase::eDefaultVideo))
        return file;
    QFile::remove(file.GetFilePath().ToQString());
    return PL_FileSpec();
}

// Renders the given frames to a temporary movie, plays it and removes it. Callers pass an iterator
// that is already initialised. The tests for a running export or an open player are made here, so
// the play commands need none of their own.
void MainApplication::PlayWithQuickTime(const AS_SceneExportIterator& frames, const UT_String& title)
{
    if (!CurrentAnimationSet() || m_exportInProgress || m_playerOpen)
        return;
    const PL_FileSpec file = NewTemporaryMovie(QStringLiteral("mov"));
    if (!file.IsValid())
        return;
    // Kept outside the block so that exporter, progress window and export flag are all gone before
    // the player opens.
    bool done = false;
    {
        // The flag covers the rendering only: the player leaves the
        // program free to close, quit or export.
        EX_QuickTimeExporter exporter;
        ExportFlag busy(m_exportInProgress);
        // Passes the live drawing view, not a copy, and it can be null here.
        if (exporter.PrepareExport(EX_QuickTimeExporter::kMovieFormat, file, frames, DrawingView(), 0, nullptr, 0,
                                   EX_ExporterBase::eDefaultVideo)) {
            GUT_ProgressWnd progress(m_mainWindow, "Exporting", true, Qt::WindowFlags());
            progress.setCaption(UT_String(tr("Exporting")));
            progress.SetRange(0, unsigned(ExportProgressRange(frames)), 1);
            progress.SetPos(0);
            progress.Show();
            done = exporter.DoExport(&progress, nullptr, 0, EX_ExporterBase::eDefaultVideo);
            progress.Hide();
        }
    }
    if (done) {
        // A different flag from the export's: it refuses a second player while exports stay
        // possible.
        ExportFlag playing(m_playerOpen);
        ShowPlayback(file, nullptr, title);
    }
    // Played or not, the temporary movie goes.
    QFile::remove(file.GetFilePath().ToQString());
}

// The whole project is named after its working folder, anything else after the current scene.
// Without a name the title is empty, even if a qualifier was given.
UT_String MainApplication::PlaybackTitle(bool wholeProject, const char* what) const
{
    QString name;
    if (wholeProject) {
        if (m_workingDoc)
            name = m_workingDoc->GetWorkingFolder().GetName(false).ToQString();
    } else if (const CAnimationSetObj* set = CurrentAnimationSet()) {
        if (const CDopeSheetObj* scene = set->GetCurrentDopeSheet())
            name = scene->GetName().ToQString();
    }
    if (name.isEmpty())
        return UT_String();
    // A scene "Intro" with "selection" gives "Intro (selection)". The qualifier is translated only
    // here, so callers mark it with QT_TR_NOOP to have it collected for translation.
    return UT_String(what ? tr("%1 (%2)").arg(name, tr(what)) : name);
}

void MainApplication::OnPlayMovie()
{
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        AS_SceneExportIterator frames;
        frames.InitIterator(set, AS_SceneExportIterator::eWholeProject);
        PlayWithQuickTime(frames, PlaybackTitle(true, nullptr));
    }
}

void MainApplication::OnDMPlaySceneAll()
{
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        // Through the scene's camera, as the Camera View shows it: the
        // drawing view's zoom, which a drawing-mode movie would take, is
        // no size of the scene's.
        AS_SceneExportIterator frames;
        // Here -1 and -1 set no limits, so the whole scene is played.
        frames.InitIterator(set, true, -1, -1);
        PlayWithQuickTime(frames, PlaybackTitle(false, nullptr));
    }
}

void MainApplication::OnDMPlaySceneSelection()
{
    if (CAnimationSetObj* set = CurrentAnimationSet()) {
        AS_SceneExportIterator frames;
        // The false and the range of 0 to -1 ask for the selected cells in place of a camera
        // range.
        frames.InitIterator(set, false, 0, -1);
        PlayWithQuickTime(frames, PlaybackTitle(false, QT_TR_NOOP("selection")));
    }
}

void MainApplication::OnUpdateDMPlaySceneSelection(GUT_CmdUI* cmdUI)
{
    const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The cell iterator is global and exists without a project, so an open project is tested
    // first. A composition order and a selection that isn't empty are needed as well.
    EnableWhen(cmdUI, ProjectOpen() && cells.GetCompositionOrder() && !cells.IsEmptySelection());
}

void MainApplication::OnSPPlayScene()
{
    CAnimationSetObj* set = CurrentAnimationSet();
    SPO_SettingsMgr* settings = m_workingDoc ? m_workingDoc->GetSPOSettingMgr() : nullptr;
    if (!set || !settings)
        return;
    AS_SceneExportIterator frames;
    // Frames are counted from 0 in the settings and from 1 in the iterator, as in
    // OnQuickFlashExport: 4 to 9 becomes 5 to 10.
    frames.InitIterator(set, true, settings->GetPlaybackStartFrame() + 1, settings->GetPlaybackEndFrame() + 1);
    PlayWithQuickTime(frames, PlaybackTitle(false, QT_TR_NOOP("scene planning range")));
}

void MainApplication::OnUpdateSaveGlobalTemplates(GUT_CmdUI* cmdUI)
{
    // The browser is tested first, so the template manager isn't asked at all when there is none.
    EnableWhen(cmdUI, HasTemplateBrowser() && QV_TemplateMgr::GetInstance()->AreGlobalsTemplateModified());
}
