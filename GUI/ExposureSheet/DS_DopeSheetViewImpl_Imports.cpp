// Outside material brought in at the sheet's current cell: images, movies,
// sounds and plug-in files through the program's file importer. The
// importer does the reading and records the steps; these operations choose
// the files, open the undo step and report what the importer refused.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_ImportKeyingDlg.h"
#include "GUI/ExposureSheet/DS_ImportVectorizeDlg.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Acquisition/UT_BitmapAccumulator.h"
#include "Service/Acquisition/UT_TWAIN.h"
#include "Service/Commands/DC_ImageImportCommands.h"
#include "Service/Commands/DC_InsertFileCommand.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Import/DS_VectorizeBmpCmd.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QMessageBox>

#include <algorithm>
#include <list>

#include <memory>

namespace {

// A new element made for an import and what the import brings into it are
// one undo step; an import that brings nothing (cancelled, refused, no
// page) takes the element back too, so no empty element is left.
class ImportElementMark
{
public:
    // Opens a mark when there is a new element, a project and no mark open yet. In every other
    // case m_undo stays null and each method does nothing, so a mark opened by a caller is neither
    // closed nor reverted from here.
    ImportElementMark(CAnimationSetObj* project, bool newElement)
        : m_undo(newElement && project && !project->GetUndoRedoManager()->IsUndoMarkOpen()
                     ? project->GetUndoRedoManager()
                     : nullptr)
    {
        if (m_undo)
            m_undo->OpenUndoMark();
    }
    // Reached with m_undo still set when the import returned before Finish. The early returns in
    // the import operations count on this to take the new element back.
    ~ImportElementMark()
    {
        if (m_undo)
            m_undo->RevertUndoMark();
    }
    // Two copies would both revert the same mark, so copying is ruled out.
    ImportElementMark(const ImportElementMark&) = delete;
    ImportElementMark& operator=(const ImportElementMark&) = delete;

    // What the element itself recorded; the import's work comes after it.
    void ElementMade()
    {
        // Has to be called right after the element is made and before the import starts; whatever
        // is counted later is taken for the import's work.
        if (m_undo)
            m_element = m_undo->GetUndoMarkCommandCount();
    }
    void Finish(const UT_String& label)
    {
        if (!m_undo)
            return;
        // If making the element recorded 1 command and the count is now 3, the import brought
        // something and the mark is closed as one step. If it is still 1, the element is all there
        // is and it is reverted.
        if (m_undo->GetUndoMarkCommandCount() > m_element)
            m_undo->CloseUndoMark(label);
        else
            m_undo->RevertUndoMark();
        // Marks the work as settled, so the destructor does not revert a mark that has just been
        // closed.
        m_undo = nullptr;
    }

private:
    // Null means this object has no mark to look after. The manager belongs to the project.
    UT_UndoRedoManager* m_undo;
    // Stays 0 when ElementMade is not called; any recorded command then counts as the import's.
    std::size_t m_element = 0;
};

} // namespace

namespace {

// Whether an off-screen OpenGL context can be made, as the companion-app
// renderers need.
bool CanDrawOffscreen()
{
    // Tries the real thing instead of asking for a version: a surface, a context, and making it
    // current. The tests stop at the first failure, and both objects are released on return, the
    // context before its surface.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    return surface.isValid() && context.create() && context.makeCurrent(&surface);
}

UT_String ImportTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

// The application's main window, parent of the file dialogs.
QWidget* ImportMainWindow()
{
    return GUT_MessageHandler::GetMainWindow();
}

// Turns a special folder of the platform into a path, used as the starting folder of the file
// dialogs.
PL_FileSpec ImportFolder(PL_FileSpec::SpecialFolderType type)
{
    PL_FileSpec folder;
    folder.IFileSpec(type);
    return folder;
}

UT_String ImportErrorHeading()
{
    return ImportTr("Following errors occurred during insertion:");
}

// The families of the sound formats the media layer reads, as a filter.
UT_String ImportSoundFilter()
{
    // The entries are separated by ";;" and the patterns stand in brackets. A translation has to
    // keep both and may change just the words.
    return ImportTr("Sound files (*.wav *.aif *.aiff *.mp3 *.ogg *.flac);;All files (*)");
}

} // namespace

// Sorts the chosen files into three groups, imports each group its own way and encloses all of it
// in one undo mark. The result is true when no group failed; groups without files count as done.
bool DS_DopeSheetViewImpl::DopeSheetImportImages()
{
    CAnimationSetObj* project = Project();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    BM_System* bitmaps = BM_System::GetInstance();
    // Everything the import depends on is tested before the dialog opens, so the user does not
    // choose files for an import that cannot start.
    if (!project || !importer || !bitmaps || !bitmaps->Initialize())
        return false;
    UT_String extension;
    UT_String filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    // The pictures go into the current element from its current cell on:
    // the dialog says which element that is.
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DopeSheetLevelObj* receiving = global.GetDopeSheet() ? global.GetCurrentLevelPtr() : nullptr;
    // Frames count from 0 inside the program and from 1 on screen, so the first frame reads "from
    // frame 1". Without a current element the caption names none.
    const UT_String caption =
        receiving
            ? UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", "Import Images into \"%1\" from frame %2")
                            .arg(receiving->GetLevelName().ToQString())
                            .arg(global.GetCurrentFrame() + 1))
            : ImportTr("Import Images");
    std::vector<PL_FileSpec> files = GUT_FileDialog::GetOpenFileName(
        true, ImportFolder(PL_FileSpec::PicturesFolder), filter, ImportMainWindow(), "ImageImport", caption);
    if (files.empty())
        return false;
    // Drawing files of the layered family go in as drawings of their own,
    // and so do vector drawing files (Illustrator, PDF): each into a new
    // vector element, as the image element cannot hold them.
    std::vector<PL_FileSpec> layered;
    std::vector<PL_FileSpec> drawings;
    // erase returns the element after the removed one, so the iterator moves on by itself in two
    // branches and is stepped by hand in the third. What is left in files afterwards is the image
    // group.
    for (auto it = files.begin(); it != files.end();) {
        // The layered family is asked first, so a file type that both tests accept goes into the
        // layered group.
        if (importer->IsFormatSupported(it->GetExtension(), kIllustratorFamily)) {
            layered.push_back(*it);
            it = files.erase(it);
        } else if (importer->IsFormatSupported(it->GetExtension(), DC_AbstractFileImporter::eDrawing)) {
            drawings.push_back(*it);
            it = files.erase(it);
        } else {
            ++it;
        }
    }
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Opened before the first group, because each group may record steps of its own and a single
    // undo has to cover them together.
    undo->OpenUndoMark();
    bool layeredDone = true;
    if (!layered.empty()) {
        // Lives in this block alone, so each group has its own progress window and none is left
        // open when the errors are shown.
        GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
        layeredDone = importer->AddAndInsertIllustratorFile(kIllustratorFamily, layered, false, &progress, true,
                                                            false, false);
    }
    if (!drawings.empty()) {
        GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
        // The call stands left of the && so that the drawings are imported even if the layered
        // files failed. The flag layered.empty() is true just when this is the first of the two
        // calls, matching the true passed above.
        layeredDone = importer->AddAndInsertIllustratorFile(DC_AbstractFileImporter::eDrawing, drawings, false,
                                                            &progress, layered.empty(), true, false) &&
                      layeredDone;
    }
    bool imagesDone = true;
    if (!files.empty()) {
        // Collects what the image import records. It is owned here until release hands it to the
        // undo manager; a failed or empty group is deleted at the end of the block.
        auto group = std::make_unique<UT_ComplexCommand>();
        GUT_ProgressWnd progress(ImportMainWindow(), nullptr, true, Qt::WindowFlags());
        imagesDone = importer->ImportImageFile(files, AS_GlobalCellIteratorObservable::GetInstance(), group.get(), true,
                                               &progress, false);
        // An import can succeed and still record nothing; an empty group would give the user an
        // undo step without effect.
        if (imagesDone && !group->IsEmpty())
            undo->AddUndo(group.release(), ImportTr("Insert Files"));
    }
    const bool done = layeredDone && imagesDone;
    // Closed even when a step failed: an element it made for a refused file
    // stays empty, and one undo must take it away (nothing recorded: no step).
    undo->CloseUndoMark(ImportTr("Insert Files"));
    // Called after success as well, since some files may have been refused while others went in.
    importer->ShowError(ImportErrorHeading());
    return done;
}

// Lets the user set up keying in a dialog, then imports the pictures one by one, each onto its own
// frame. A picture that fails is skipped and the rest go on; the result is true if at least one
// went in.
bool DS_DopeSheetViewImpl::DopeSheetImportImagesWithKeying()
{
    CAnimationSetObj* project = Project();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!project || !importer || !GetCurrentDopeSheet())
        return false;
    std::vector<DS_ImportKeyingDlg::PixmapInfo> images;
    std::list<DS_ImportKeyingDlg::KeyingParameters> sets;
    {
        // The dialog has its own scope: its results are copied out and it is gone before the long
        // work and its progress windows begin.
        DS_ImportKeyingDlg dialog(ImportMainWindow());
        dialog.LaunchBrowser();
        if (dialog.Exec() != 1)
            return false;
        dialog.GetPixmapInfoAndKeyingParameters(images, sets);
    }
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Encloses the import of all pictures, so one undo takes them back together.
    undo->OpenUndoMark();
    bool any = false;
    for (const DS_ImportKeyingDlg::PixmapInfo& info : images) {
        // Only an image element takes pictures.
        AS_DopeSheetLevelObj* level = global.GetDopeSheet() ? global.GetCurrentLevelPtr() : nullptr;
        // Asked again for each picture, because the current position moves on inside this loop.
        if (!level || level->GetLevelType() != eBitmapLevel)
            continue;
        QImage image;
        {
            // Held for the loading alone. Without a cursor manager it stays null, and LoadFile is
            // called with null.
            std::unique_ptr<GUT_WaitCursorInterface> wait;
            if (RM_CursorManagerInterface::m_instance)
                wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();
            if (!DS_ImportKeyingDlg::LoadFile(image, info.file, wait.get()))
                continue;
        }
        GUT_ProgressWnd progress(ImportMainWindow(), nullptr, true, Qt::WindowFlags());
        progress.setCaption(info.file.GetName(true));
        progress.Show();
        // Every picture goes through the full list of saved keying sets, not through a set of its
        // own.
        const QImage keyed = DS_ImportKeyingDlg::ApplySavedSets(image, sets, &progress);
        // Lets go of the unkeyed picture before the next full-size buffer is allocated, which
        // keeps the peak memory down for large images.
        image = QImage();
        if (keyed.isNull())
            continue;
        // Owned here until the importer takes it.
        auto bitmap = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(keyed.width(), keyed.height(),
                                                                    BM_OwnerPersData{true, true});
        // The importer takes the program's own bitmap type, so the keyed picture is converted into
        // a buffer of the same size.
        BM_Util::Convert(keyed, *bitmap);
        if (!importer->ImportImageFromBuffer(bitmap.release(), global, true, nullptr))
            continue;
        // Reached by imported pictures alone, so a skipped one leaves no gap: starting on frame 4
        // with an unreadable second of three, the first lands on 4 and the third on 5.
        any = true;
        // The next picture lands on the next frame.
        global.SetCurrentFrame(global.GetCurrentFrame() + 1);
        // The selection follows the position, so the importer and the observers see a single cell
        // on the new frame.
        global.SetSelectionToCurrentPos();
        global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // With nothing imported the mark is cancelled, so no empty step appears in the undo list.
    if (any)
        undo->CloseUndoMark(ImportTr("Insert Files"));
    else
        undo->CancelUndoMark();
    importer->ShowError(ImportErrorHeading());
    return any;
}

// Asks for the file, then for the movie options, and imports at the current cell. Leaving either
// dialog ends it before anything is recorded.
bool DS_DopeSheetViewImpl::DopeSheetImportMovie()
{
    CAnimationSetObj* project = Project();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!project || !importer || !MMX_Util::Initialize())
        return false;
    UT_String extension;
    UT_String filter;
    // Without a filter there is no movie format to offer, so the dialog is not opened.
    if (!MMX_Util::GetMovieDefaultExtensionAndFilterForImport(extension, filter, false))
        return false;
    const std::vector<PL_FileSpec> files = GUT_FileDialog::GetOpenFileName(
        false, ImportFolder(PL_FileSpec::MoviesFolder), filter, ImportMainWindow(), "MovieImport", UT_String());
    if (files.empty())
        return false;
    // Only the movie's own options apply.
    MMX_ImportOptionDlg options(UT_ImportOptionDlg::eMovie, ImportMainWindow());
    if (!options.ExecOverriden())
        return false;
    auto group = std::make_unique<UT_ComplexCommand>();
    GUT_ProgressWnd progress(ImportMainWindow(), nullptr, true, Qt::WindowFlags());
    // The alpha scale comes from the options dialog. The steps are gathered in group and reach the
    // undo manager below if the import succeeded.
    const bool done = importer->ImportMovieFile(files, AS_GlobalCellIteratorObservable::GetInstance(), group.get(),
                                                options.GetAlphaScale(), true, &progress, false, false);
    // release passes the group on to the undo manager; in the other cases the smart pointer
    // deletes it.
    if (done && !group->IsEmpty())
        project->GetUndoRedoManager()->AddUndo(group.release(), ImportTr("Insert Files"));
    // The modal progress window would stand over the message.
    progress.Hide();
    importer->ShowError(ImportErrorHeading());
    return done;
}

// Imports drawing files at the current cell under one undo mark. The importer works on the global
// iterator itself, so the position is remembered before and set back afterwards.
bool DS_DopeSheetViewImpl::DopeSheetImportFromPlugin()
{
    CAnimationSetObj* project = Project();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (!project || !importer)
        return false;
    const std::vector<PL_FileSpec> files = GUT_FileDialog::GetOpenFileName(
        true, ImportFolder(PL_FileSpec::DocumentsFolder), ImportTr("Drawing files (*.ai *.pdf *.eps *.svg);;All files (*)"),
        ImportMainWindow(), "PluginImport", UT_String());
    if (files.empty())
        return false;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Has to be an object of its own: a reference would move along with the global iterator and
    // remember nothing.
    const AS_CellIterator remembered = global;
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    undo->OpenUndoMark();
    GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
    progress.setCaption(ImportTr("Importing File"));
    const bool done = importer->ImportIllustratorFile(files, global, true, false, &progress);
    // Unlike DopeSheetImportImages, a failure here cancels the mark, so no "Insert Files" step is
    // left for a refused import.
    if (done)
        undo->CloseUndoMark(ImportTr("Insert Files"));
    else
        undo->CancelUndoMark();
    // Back on the cell the import started from.
    global.SetCurrentPos(remembered.GetCurrentFrame(), remembered.GetCurrentPos().visIdx);
    // The position was set back without its selection, so the selection is narrowed to that cell
    // before observers are told. This happens after a failure too.
    global.SetSelectionToCurrentPos();
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    progress.Hide();
    importer->ShowError(ImportErrorHeading());
    return done;
}

// Imports a sound at the current cell. The result is true once a file was chosen and handed to the
// importer; refusals show up in the error message and not in the return value.
bool DS_DopeSheetViewImpl::DopeSheetImportSound()
{
    CAnimationSetObj* project = Project();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Noted before the import so its waveform can be computed afterwards. Null is allowed: the
    // import still runs, and the waveform call then returns at once.
    AS_SoundLevel* sound = project && GetCurrentDopeSheet() ? global.GetCurrentSoundLevelPtr() : nullptr;
    if (!project || !importer || !MMX_Util::Initialize())
        return false;
    const std::vector<PL_FileSpec> files = GUT_FileDialog::GetOpenFileName(
        false, ImportFolder(PL_FileSpec::MusicFolder), ImportSoundFilter(), ImportMainWindow(), "SoundImport",
        UT_String());
    if (files.empty())
        return false;
    auto group = std::make_unique<UT_ComplexCommand>();
    {
        // The scope ends the modal progress window before ShowError, which would otherwise appear
        // underneath it.
        GUT_ProgressWnd progress(ImportMainWindow(), nullptr, true, Qt::WindowFlags());
        if (importer->ImportSoundFile(files, global, group.get(), true, &progress) && !group->IsEmpty())
            project->GetUndoRedoManager()->AddUndo(group.release(), ImportTr("Insert Files"));
    }
    importer->ShowError(ImportErrorHeading());
    ComputeCurrentWaveForm(sound);
    return true;
}

// Uses the insert-file command directly instead of the importer. The result is true when the
// command changed something and its undo step was recorded.
bool DS_DopeSheetViewImpl::DopeSheetImportSoundAsNewLayer()
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!project || !scene || !MMX_Util::Initialize())
        return false;
    const std::vector<PL_FileSpec> files = GUT_FileDialog::GetOpenFileName(
        false, ImportFolder(PL_FileSpec::MusicFolder), ImportSoundFilter(), ImportMainWindow(), "SoundImport",
        UT_String());
    // Exactly one file is expected; a cancelled dialog gives an empty list and leaves here too.
    if (files.size() != 1)
        return false;
    GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
    progress.Show();
    DC_InsertFileCommand insert(project, true, AS_GlobalCellIteratorObservable::GetInstance(), scene->GetId(), files,
                                100.0f, false, &progress);
    // Null means that nothing was inserted, so there is no step to add and the caller learns of it
    // through false.
    UT_Command* reverse = insert.Execute();
    if (!reverse)
        return false;
    project->GetUndoRedoManager()->AddUndo(reverse, ImportTr("Insert Files"));
    return true;
}

// The vectoriser is an optional provider registered from elsewhere. The operations that read it
// test this before they open a dialog, a scanner or an undo mark.
bool DS_DopeSheetViewImpl::IsVectorizationAvailable()
{
    return UT_ImportProviderAbstract::_instance != nullptr;
}

void DS_DopeSheetViewImpl::ReportVectorizationUnavailable()
{
    // Nothing is made: no element, no drawing, no undo step.
    UT_WarningMessage(ImportTr("Vectorization is not available in this version: no bitmap vectorizer is installed."));
}

// Asks for images and settings and vectorises them into the current element, or into a new one.
// The new element and its drawings form one step; leaving the dialog takes the element back.
void DS_DopeSheetViewImpl::DopeSheetImportVectorize(bool newElement)
{
    // Checked before a new element is made, so a missing vectoriser leaves
    // neither an element nor an undo step behind.
    if (!IsVectorizationAvailable()) {
        ReportVectorizationUnavailable();
        return;
    }
    CAnimationSetObj* project = Project();
    if (!project || !GetCurrentDopeSheet())
        return;
    // Opened before AddImportElement, so the command that makes the element falls inside the mark
    // and can be reverted with it.
    ImportElementMark mark(project, newElement);
    if (newElement) {
        AddImportElement("Import and Vectorize", eVectorDrawingLevel, "Import and Vectorize");
        mark.ElementMade();
    }
    DS_ImportVectorizeDlg dialog(ImportMainWindow(), true, nullptr);
    // The destructor of mark does the tidying on this return: a new element made above is taken
    // back.
    if (dialog.Exec() != 1 || dialog.GetFilesList().empty())
        return;
    IM_BmpVectorize vectorizer(AS_GlobalCellIteratorObservable::GetInstance(), project, dialog.GetFilesList(),
                               dialog.GetThreshold(), dialog.GetFilter(),
                               BM_BmpVectorizeBase::eVectorizationType(dialog.GetVectorizeType()));
    GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
    vectorizer.VectorizeBmp(&progress, false, 0, 0);
    // Finish goes by the commands recorded since ElementMade, so a vectorisation that brought
    // nothing also removes the new element.
    mark.Finish(ImportTr("Import and Vectorize"));
}

// Vectorises chosen pictures with their texture kept. There is no settings dialog: both numeric
// settings are passed as 0 and the type is fixed. intoPage goes straight to the vectoriser.
void DS_DopeSheetViewImpl::DopeSheetImportVectorizeWithTexture(bool intoPage)
{
    if (!IsVectorizationAvailable()) {
        ReportVectorizationUnavailable();
        return;
    }
    CAnimationSetObj* project = Project();
    BM_System* bitmaps = BM_System::GetInstance();
    if (!project || !GetCurrentDopeSheet() || !bitmaps || !bitmaps->Initialize())
        return;
    UT_String extension;
    UT_String filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    const std::vector<PL_FileSpec> files =
        GUT_FileDialog::GetOpenFileName(false, ImportFolder(PL_FileSpec::PicturesFolder), filter, ImportMainWindow(),
                                        "ImageImport", ImportTr("Import"));
    if (files.empty())
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Works on an iterator of its own, narrowed to the current cell, so a larger selection in the
    // sheet neither steers the import nor gets lost.
    AS_CellIterator at(global);
    at.SetCurrentPos(global.GetCurrentFrame(), global.GetCurrentLevelIdx(AS_COVisIdx::eGroup3));
    at.SetSelectionToCurrentPos();
    IM_BmpVectorize vectorizer(at, project, files, 0, 0, BM_BmpVectorizeBase::eTextured);
    GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
    // A file that does not load has been reported by the vectoriser.
    if (vectorizer.IsLoaded())
        vectorizer.VectorizeBmp(&progress, intoPage, 0, 0);
}

// Vectorises the bitmaps of the current element through one command. False means that nothing was
// changed, either because there was no bitmap or because the user cancelled.
bool DS_DopeSheetViewImpl::DopeSheetVectorizeBitmapLevel()
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!project || !scene)
        return false;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The new cells start where the level does.
    AS_CellIterator start(global);
    // Just the local iterator goes to frame 0; the sheet's own position stays where the user left
    // it.
    start.SetCurrentFrame(0);
    IM_BmpVectorize vectorizer(start, project, BM_BmpVectorizeBase::eTextured, true, false);
    GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
    // The command receives pointers to the vectoriser and the progress window, so both are
    // declared before it and are still alive while it runs.
    DS_VectorizeBmpLevelCmd command(project, true, scene->GetId(), global, &vectorizer, UT_String(), &progress);
    UT_Command* reverse = command.Execute();
    if (!reverse) {
        // A cancelled run returns null as well. The warning is kept for the other case, where it
        // tells the user something new.
        if (!progress.Cancelled())
            UT_WarningMessage(ImportTr("The element holds no bitmap drawing: nothing was vectorized."));
        return false;
    }
    project->GetUndoRedoManager()->AddUndo(reverse, ImportTr("Bitmap Vectorization Import"));
    return true;
}

// Imports a project of a companion app in stages: find out which app wrote it, draw it off screen
// at camera size, and turn the pictures into textured drawings. Each stage reports its own failure
// and returns before anything is recorded.
bool DS_DopeSheetViewImpl::DopeSheetImportCompanionProject()
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!project || !scene)
        return false;
    const std::vector<PL_FileSpec> files = GUT_FileDialog::GetOpenFileName(
        false, ImportFolder(PL_FileSpec::DocumentsFolder),
        ImportTr("Wendrel Draw and tablet projects (*.wdk *.hwpi);;All files (*)"), ImportMainWindow(),
        "CompanionProjectImport", UT_String());
    if (files.empty())
        return false;
    BM_System* system = BM_System::GetInstance();
    const PL_FileSpec& file = files.front();
    // Which app's project it is: each reader reads only its own app's
    // archives (and needs no OpenGL to do so); the images are not kept.
    std::vector<WDK_BkgImageInfo> wendrelImages;
    const bool wendrel = system->GetBkgImagesForWDK(file, wendrelImages) > 0;
    // The reader hands over raw arrays. They were needed just for the count, and nobody else frees
    // them.
    for (WDK_BkgImageInfo& image : wendrelImages)
        delete[] image.data;
    bool tablet = false;
    // The second reader is tried if the first found no image, so at most one of the two flags is
    // true further down.
    if (!wendrel) {
        std::vector<HWPI_TextInfo> texts;
        std::vector<HWPI_BkgImageInfo> images;
        tablet = system->GetTextAndBkgImagesForHWPI(file, texts, images, 640, 480) > 0;
        for (HWPI_BkgImageInfo& image : images)
            delete[] image.data;
    }
    if (!wendrel && !tablet) {
        UT_WarningMessage(ImportTr("The project could not be read: the file is no Wendrel Draw or tablet project, "
                                   "or it is damaged."));
        return false;
    }
    // Checked after reading, which works without OpenGL, and before drawing, which does not. The
    // user thus learns whether the file or the computer is the obstacle.
    if (!CanDrawOffscreen()) {
        UT_WarningMessage(ImportTr("The project cannot be drawn: this computer offers no OpenGL to draw it with."));
        return false;
    }
    // Each side falls back on its own: a camera of 1920 by 0 gives 1920 by 720, and one without
    // any size gives 1280 by 720.
    const int width = project->GetCameraWidth() > 0 ? project->GetCameraWidth() : 1280;
    const int height = project->GetCameraHeight() > 0 ? project->GetCameraHeight() : 720;
    // At scale 2 one unit of the apps' drawings is one pixel of the camera.
    constexpr float kScale = 2.0f;
    std::vector<BM_Bitmap*> rendered;
    std::vector<HWPI_DrawingInfo> infos;
    if (wendrel)
        system->LoadForWDK(file, rendered, width, height, kScale);
    else
        system->LoadForHWPI(file, rendered, infos, width, height, kScale);
    std::vector<std::unique_ptr<BM_Bitmap>> owned;
    // Takes ownership of the drawn bitmaps, so every return below frees them. rendered keeps the
    // same pointers for the vectoriser, which means owned has to live until the command has run.
    for (BM_Bitmap* bitmap : rendered)
        owned.emplace_back(bitmap);
    if (owned.empty()) {
        UT_WarningMessage(ImportTr("The project's drawings could not be drawn."));
        return false;
    }
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The drawings keep the pictures as textures, as a capture into a vector
    // element does.
    IM_BmpVectorize vectorizer(global, project, rendered, 0, 0, BM_BmpVectorizeBase::eTextured);
    DS_VectorizeBmpCmd command(project, true, scene->GetId(), global, &vectorizer, nullptr);
    // Held by a smart pointer because an empty result is refused below and still has to be
    // deleted; release passes it on when it is recorded.
    std::unique_ptr<UT_ComplexCommand> reverse(command.Execute());
    if (!reverse || reverse->IsEmpty()) {
        UT_WarningMessage(ImportTr("The project's drawings could not be imported here."));
        return false;
    }
    project->GetUndoRedoManager()->AddUndo(reverse.release(), ImportTr("Import Companion App Project"));
    global.SetSelectionToCurrentPos();
    // The import may have moved the global position, so observers are told once the selection has
    // been set to match it.
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    return true;
}

// The one place that obtains the scanner source. Callers test the result for null, and none of
// them deletes it.
UT_TWAIN* DS_DopeSheetViewImpl::GetScannerSource()
{
    return UT_TWAIN::CreateInstance();
}

// Scans images into the current element or a new one. The source goes through fixed stages: list
// the devices, open, enable with a receiver for the pages, close. Each path that got a source ends
// with closeCurrentState.
void DS_DopeSheetViewImpl::DopeSheetTWAINAcquire(bool newElement)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    // Without a source nothing is made, not even the new element.
    UT_TWAIN* scanner = project && scene ? GetScannerSource() : nullptr;
    if (!scanner)
        return;
    // No scanner at all: nothing to scan, so nothing is made either.
    QStringList devices;
    scanner->getDevicesList(devices);
    if (devices.isEmpty()) {
        // Asking for the device list already used the source, so it is closed on this way out too,
        // before the message box waits for the user.
        scanner->closeCurrentState();
        ReportNoScanner();
        return;
    }
    // The new element and the pages scanned into it are one undo step.
    ImportElementMark mark(project, newElement);
    if (newElement) {
        AddImportElement("Scan", eBitmapLevel, "Scan Images");
        mark.ElementMade();
    }
    // 0 means opened. On failure the block is skipped, and Finish then finds no pages and takes
    // the new element back.
    if (scanner->openDS() == 0) {
        // Read after AddImportElement, which moves the position onto the new element; taken
        // earlier, the pages would go into the element that was current before.
        AS_CellIterator target = AS_GlobalCellIteratorObservable::GetInstance();
        DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
        mode.SetWriteMode(DD_DropMode::eInsert);
        const AS_DopeSheetId id = scene->GetId();
        DC_TWAINAcquireImageCommandCreator creator(project, true, target, mode, id);
        // The creator receives the scanned pages and turns them into commands. It is a local, so
        // the call has to be over before the block ends.
        scanner->enableDS(&creator);
    }
    scanner->closeCurrentState();
    // Comes last, when the pages have been recorded, because it decides by their number whether
    // the element stays.
    mark.Finish(ImportTr("Scan Images"));
}

// Like DopeSheetTWAINAcquire, but the pages are gathered in memory and go through the vectoriser,
// whose settings the user chooses after seeing the first page.
void DS_DopeSheetViewImpl::DopeSheetTWAINAcquireVectorize(bool newElement)
{
    if (!IsVectorizationAvailable()) {
        ReportVectorizationUnavailable();
        return;
    }
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    UT_TWAIN* scanner = project && scene ? GetScannerSource() : nullptr;
    if (!scanner)
        return;
    // No scanner at all: nothing to scan, so no element is made either.
    QStringList devices;
    scanner->getDevicesList(devices);
    if (devices.isEmpty()) {
        scanner->closeCurrentState();
        ReportNoScanner();
        return;
    }
    ImportElementMark mark(project, newElement);
    if (newElement) {
        AddImportElement("Scan", eVectorDrawingLevel, "Scan and Vectorize");
        mark.ElementMade();
    }
    // Returning here leaves mark unfinished, so its destructor reverts a new element; the source
    // still has to be closed by hand.
    if (scanner->openDS() != 0) {
        scanner->closeCurrentState();
        return;
    }
    // The pages are collected first; the vectoriser takes them all at once.
    UT_BitmapAccumulator pages;
    // The second test covers a scan that ended normally without a page. It also protects the call
    // to front() below, which needs at least one.
    if (scanner->enableDS(&pages) != 0 || pages.Bitmaps().empty()) {
        scanner->closeCurrentState();
        return;
    }
    DS_ImportVectorizeDlg dialog(ImportMainWindow(), false, pages.Bitmaps().front());
    // If the user leaves the dialog the pages are dropped. The code still runs on to Finish, which
    // finds no new commands and removes the new element.
    if (dialog.Exec() == 1) {
        // Copies pointers, not pictures, into the container type the vectoriser takes.
        const std::vector<BM_Bitmap*> bitmaps(pages.Bitmaps().begin(), pages.Bitmaps().end());
        IM_BmpVectorize vectorizer(AS_GlobalCellIteratorObservable::GetInstance(), project, bitmaps,
                                   dialog.GetThreshold(), dialog.GetFilter(),
                                   BM_BmpVectorizeBase::eVectorizationType(dialog.GetVectorizeType()));
        GUT_ProgressWnd progress(nullptr, nullptr, true, Qt::WindowFlags());
        vectorizer.VectorizeBmp(&progress, false, 0, 0);
    }
    scanner->closeCurrentState();
    mark.Finish(ImportTr("Scan and Vectorize"));
}

// Lets the user pick the scanner for later scans. The choice is kept by the source object; leaving
// the dialog changes nothing.
void DS_DopeSheetViewImpl::DopeSheetTWAINSelectSource()
{
    UT_TWAIN* scanner = GetScannerSource();
    if (!scanner)
        return;
    QStringList devices;
    scanner->getDevicesList(devices);
    if (devices.isEmpty()) {
        ReportNoScanner();
        return;
    }
    QInputDialog dialog;
    dialog.setWindowTitle(ImportTr("Select a Scanner").ToQString());
    dialog.setLabelText(ImportTr("The scanners SANE finds:").ToQString());
    dialog.setComboBoxItems(devices);
    // Shows the names as a list to choose from instead of a drop-down field.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setOkButtonText(ImportTr("Select").ToQString());
    const QString current = scanner->getDSIdentityName();
    // The device in use is preselected if it is still listed. If it was unplugged or none was
    // chosen yet, the first one is, so the dialog opens with a valid choice.
    dialog.setTextValue(!current.isEmpty() && devices.contains(current) ? current : devices.front());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The source is told a place in its own device list, which the dialog showed in the same
    // order: the second name gives 1.
    const int index = devices.indexOf(dialog.textValue());
    // indexOf gives -1 for a text that is not in the list, which must not reach the cast to
    // unsigned.
    if (index >= 0)
        scanner->setCurrentDevice(unsigned(index));
}

void DS_DopeSheetViewImpl::ReportNoScanner()
{
    UT_MessageBox(UT_MessageHandler::eInformation, ImportTr("Scan Images"),
                  ImportTr("No scanner was found.\nScanners are found through SANE: check that the scanner is "
                           "connected and switched on, and that \"scanimage -L\" lists it."));
}

// Makes a new element for an import and moves the global position onto it, so the import that
// follows writes there. name and undoLabel are untranslated keys, and kind is an
// AS_DopeSheetLevelType passed as int. Callers open their ImportElementMark first.
void DS_DopeSheetViewImpl::AddImportElement(const char* name, int kind, const char* undoLabel)
{
    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = GetCurrentDopeSheet();
    if (!project || !scene)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const int frame = global.GetCurrentFrame();
    // The name goes through UniqLevelName, since repeated imports ask for the same one. The
    // element is placed at index 0 of eGroup1.
    DC_CreateLevelCommand create(project, true, 1, scene->UniqLevelName(ImportTr(name)),
                                 static_cast<AS_DopeSheetLevelType>(kind), false,
                                 AS_COVisIdx(AS_COVisIdx::eGroup1, 0), 1, scene->GetId(), true);
    // The command is a local object, so it is run through the call for borrowed commands, which
    // leaves its ownership here.
    project->GetUndoRedoManager()->ExecuteBorrowed(create, ImportTr(undoLabel));
    // Index 0 is where the element was just made. The frame the user was on is kept, and a
    // negative one becomes 0, so the import has a real cell to start from.
    global.SetCurrentPos(std::max(0, frame), AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    global.SetSelectionToCurrentPos();
}
