/*
 * Brings drawings, layered pictures, images, sounds, movies and Flash files into the current
 * project at a cell position. Each path runs scene commands that change the project at once and
 * return their reverse, or null on failure; the reverse goes into the caller's group or onto the
 * project's undo list. Problems gather in m_errors over the files of a run until ShowError
 * displays and clears them. m_addedLevels carries the number of levels made from one step to the
 * next. Extension tables, built on first use, answer both the format check and the file dialog's
 * filter.
 */
#include "Service/Import/IM_GeneralFileImporter.h"

#include "Service/Swf/Import/FL_FlashImportCommand.h"

#include "Service/Import/IM_ImportProvider.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_ImageImportCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Import/IM_BitmapFactoryImpl.h"
#include "Service/Import/IM_DrawingFactoryImpl.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Media/Scene/MMX_MovieClipImportCommand.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <memory>

namespace {

// The English text is itself the lookup key in the "QObject" context, so rewording a message here
// also detaches it from its translation.
UT_String ImporterTr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

// The reverse goes in the group; without one the step is the project's own.
void ImporterKeep(CAnimationSetObj* project, UT_Command* reverse, UT_ComplexCommand* undo, const UT_String& label)
{
    // A null reverse means the command did nothing. Otherwise this function takes ownership: the
    // reverse goes to the group or the undo list, and with neither it is deleted, which leaves the
    // change in place but without an undo step.
    if (!reverse)
        return;
    if (undo)
        undo->AddCommand(reverse);
    else if (project && project->GetUndoRedoManager())
        project->GetUndoRedoManager()->AddUndo(reverse, label);
    else
        delete reverse;
}

CDopeSheetObj* ImporterScene(const AS_CellIterator& position)
{
    // Callers treat a null scene as nothing to import into, so the missing project and the missing
    // scene share one test.
    return CAnimationSetObj::s_pAS ? position.GetDopeSheet() : nullptr;
}

void ImporterStart(UT_Progress* progress, const char* caption, std::size_t files)
{
    // A null progress is allowed throughout and means no display. When one import path calls
    // another with the same progress, the inner call sets the caption and range anew for its own
    // list.
    if (!progress)
        return;
    progress->setCaption(ImporterTr(caption));
    progress->SetRange(0, unsigned(files), 1);
    progress->SetMsg(ImporterTr(caption));
    progress->PeekAndPump();
    progress->Show();
}

void ImporterFile(UT_Progress* progress, const PL_FileSpec& file)
{
    if (!progress)
        return;
    progress->SetMsg(file.GetName(true));
    progress->Show();
}

// After each file; true when the loop is to stop.
bool ImporterNext(UT_Progress* progress)
{
    if (!progress)
        return false;
    // The step is counted and pending events are pumped before the cancel state is read. Without a
    // progress object a run cannot be cancelled here.
    progress->NextStep();
    progress->PeekAndPump();
    return progress->Cancelled();
}

DD_DropMode ImporterDropMode()
{
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    return mode;
}

bool ImporterIsEffectKind(int kind)
{
    // Kinds 6 to 8 and 20 to 23 go to the effect command in AddElement; the others, 9 or 19 for
    // example, go to the scene level importer.
    return (kind >= 6 && kind <= 8) || (kind >= 20 && kind <= 23);
}

} // namespace

void IM_GeneralFileImporter::Install()
{
    // Callers that know just the two abstract interfaces reach the implementations through these
    // pointers, so this must run before such a caller uses them.
    DC_AbstractFileImporter::_instance = &GetInstance();
    UT_ImportProviderAbstract::_instance = &IM_ImportProvider::GetInstance();
}

IM_GeneralFileImporter& IM_GeneralFileImporter::GetInstance()
{
    static IM_GeneralFileImporter importer;
    return importer;
}

void IM_GeneralFileImporter::AddError(const char* format, const PL_FileSpec& file)
{
    // The format is translated first and the file name filled in after, so the lookup key holds
    // the bare %S and a translation must keep it.
    m_errors.push_back(UT_FormatMessage(ImporterTr(format), file.GetName(true)));
}

bool IM_GeneralFileImporter::AddElement(int count, const UT_String& name, int kind, bool annotation, int resolution,
                                        AS_CellIterator& position, bool notify, UT_ComplexCommand* undo, bool before)
{
    // Other kinds are handed to the scene level importer. The qualified call runs that class's
    // version; an unqualified one would come back here.
    if (!ImporterIsEffectKind(kind)) {
        const bool made =
            DC_SceneLevelImporter::AddElement(count, name, kind, annotation, resolution, position, notify, undo, before);
        // Records the outcome for AddAndInsertIllustratorFile, which sets the count to zero before
        // creating an element and reads it afterwards.
        m_addedLevels = made ? 1 : 0;
        return made;
    }
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = ImporterScene(position);
    // Nothing is created and m_addedLevels is left as it was when there is no project, no scene or
    // no positive count.
    if (!set || !scene || count <= 0)
        return false;
    // The selection's place, or the start of its group.
    AS_COVisIdx at = position.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
    if (position.IsEmptySelection())
        at.index = 0;
    DC_CreateEffectCommand create(set, notify, name, count, kind, at, scene->GetId());
    UT_Command* reverse = create.Execute();
    if (!reverse)
        return false;
    ImporterKeep(set, reverse, undo, ImporterTr("Add an Element"));
    m_addedLevels = 1;
    return true;
}

bool IM_GeneralFileImporter::AddAndInsertIllustratorFile(unsigned kind, const std::vector<PL_FileSpec>& files,
                                                         bool keepLayers, UT_Progress* progress, bool clearErrors,
                                                         bool newElement, bool scaleToScene)
{
    // Works at the global cursor and passes no command group, so each successful file becomes an
    // undo step of its own.
    return AddAndInsertIllustratorFile(kind, files, keepLayers, nullptr, AS_GlobalCellIteratorObservable::GetInstance(),
                                       true, progress, clearErrors, false, newElement, scaleToScene);
}

bool IM_GeneralFileImporter::AddAndInsertIllustratorFile(unsigned kind, const std::vector<PL_FileSpec>& files,
                                                         bool keepLayers, UT_ComplexCommand* command,
                                                         AS_CellIterator& cursor, bool placement,
                                                         UT_Progress* progress, bool clearErrors, bool,
                                                         bool newElement, bool scaleToScene)
{
    // With clearErrors false, the errors of earlier imports stay listed and are shown together
    // with those of this run.
    if (clearErrors)
        m_errors.clear();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = ImporterScene(cursor);
    if (!project || !scene || files.empty())
        return false;
    ImporterStart(progress, "Import Illustrator Files", files.size());
    // Elements are made and filled through a copy of the cursor. The global cursor is moved after
    // each file, and observers hear of it once at the end.
    AS_CellIterator working = cursor;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    bool any = false;
    for (const PL_FileSpec& file : files) {
        ImporterFile(progress, file);
        // A group for each file lets a layered import be undone as one step, or rolled back whole
        // if it fails. Only layered files put anything in it.
        auto fileCommand = std::make_unique<UT_ComplexCommand>();
        const std::vector<PL_FileSpec> one{file};
        bool updateCursor = true;
        if (!IsFormatSupported(file.GetExtension(), kind)) {
            AddError("Cannot import file %S.\n[E1219]", file);
        } else {
            UT_String name = file.GetName(false);
            // Cut to 16 units before it is made unique: cutting afterwards could remove the part
            // that tells two names apart.
            if (name.size() > 16)
                name.resize(16);
            name = scene->UniqLevelName(name);
            m_addedLevels = 0;
            bool made = true;
            // A layered file without newElement goes into the element at the cursor, so made stays
            // true. Other kinds get a new vector element whatever newElement says, and no group is
            // passed for it, which is why a failure below needs its own removal command.
            if (kind == eLayered && newElement)
                made = AddBitmapElement(1, name, 10, working, true, fileCommand.get(), placement);
            else if (kind != eLayered)
                made = AddVectorElement(1, name, 10, working, true, nullptr, placement);
            // The id is taken straight after the creation, while the working cursor still stands
            // on the new element. -1 means there is nothing to remove if the import fails.
            const DopeSheetLevelId drawingElement =
                made && kind != eLayered ? working.GetCurrentLevelId() : DopeSheetLevelId(-1);
            if (made) {
                // The new element's cell at the cursor's frame is where the
                // file goes: the creation selected the element, not it.
                working.SetSelectionToCurrentPos();
                // ImportPhotoshopFile overwrites m_addedLevels with its own count. If it added
                // none but an element was made before it, the earlier count is put back: 1 from
                // the creation and 0 from the import gives 1.
                const int remembered = m_addedLevels;
                bool result = false;
                if (kind == eLayered) {
                    std::vector<PL_FileSpec> flatten;
                    // The element made for the file takes its first layer's
                    // name, as the others take theirs.
                    result = ImportPhotoshopFile(one, working, newElement, placement, keepLayers,
                                                 fileCommand.get(), flatten, scaleToScene, progress);
                    if (m_addedLevels == 0 && remembered != 0)
                        m_addedLevels = remembered;
                    // Files that the layered reader handed back are imported as flat images, and
                    // that outcome replaces the first. So a file of an unsupported mode can still
                    // succeed, while the message about its lost layers stays in m_errors.
                    if (!flatten.empty()) {
                        result = ImportImageFile(flatten, working, fileCommand.get(), true, progress, false);
                        // The image import was told not to scale, so the level is scaled once,
                        // here. The working cursor still stands on the first picture, because
                        // ImportImageFile moves a copy.
                        if (result && scaleToScene)
                            if (UT_Command* scale = ScaleBitmapLevelToSceneRes(working, project))
                                fileCommand->AddCommand(scale);
                    }
                } else {
                    result = ImportIllustratorFile(one, working, false, keepLayers, progress);
                }
                if (result) {
                    // With a caller's group the file's steps become part of it; otherwise they
                    // form an undo step. An empty group is dropped, so the user gets no undo step
                    // that does nothing.
                    if (kind == eLayered && !fileCommand->IsEmpty()) {
                        if (command)
                            command->AddCommand(fileCommand.release());
                        else
                            project->GetUndoRedoManager()->AddUndo(fileCommand.release(),
                                                                   ImporterTr("Delete Element"));
                    }
                    any = true;
                } else {
                    // Undo at once what this file made: no empty element
                    // stays for a file that brought nothing.
                    if (kind == eLayered && !fileCommand->IsEmpty())
                        delete fileCommand->Execute();
                    // The vector element was made outside the group and is removed by its id. The
                    // reverse of the removal is deleted, so the removal itself cannot be undone.
                    if (kind != eLayered && drawingElement != DopeSheetLevelId(-1))
                        delete DC_RemoveLevelCommand(project, true, scene->GetId(),
                                                     std::vector<DopeSheetLevelId>{drawingElement})
                            .Execute();
                    // After a failed import the global cursor stays where it was.
                    updateCursor = false;
                }
            }
        }
        if (updateCursor) {
            // The frame comes from the working cursor, but the level index is the global cursor's
            // own.
            global.SetCurrentPos(working.GetCurrentFrame(), global.GetCurrentLevelIdx(AS_COVisIdx::eGroup1));
            global.SetSelectionToCurrentPos();
        }
        if (ImporterNext(progress))
            break;
    }
    // Sent after the loop even if no file succeeded, because elements may have been created and
    // removed again.
    global.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    return any;
}

bool IM_GeneralFileImporter::ImportIllustratorFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                                   bool, bool keepLayers, UT_Progress* progress)
{
    ImporterStart(progress, "Import", files.size());
    UT_String report;
    const bool done = IM_DrawingFactoryImpl::ImportDrawingsFromList(position, files, CAnimationSetObj::s_pAS, report,
                                                                    keepLayers, progress);
    // The report and the result are independent: a successful import can still leave a list of
    // unsupported features in m_errors.
    if (!report.empty())
        m_errors.push_back(report);
    return done;
}

bool IM_GeneralFileImporter::ImportPhotoshopFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                                 bool madeForFile, bool placement, bool keepLayers,
                                                 UT_ComplexCommand* command,
                                                 std::vector<PL_FileSpec>& flatten, bool scaleToScene,
                                                 UT_Progress* progress)
{
    ImporterStart(progress, "Import", files.size());
    // A preference of zero or less is passed on as 0, so a negative value cannot turn into a huge
    // unsigned one.
    const long long largest = UT_PreferenceAccess::MaximumSingleBitmapSize();
    UT_String messages;
    UT_String modes;
    UT_String sizes;
    // The call fills four separate results: general messages, files to import flat, names for the
    // unsupported modes and names for the unsupported sizes. They are joined into one error text
    // below.
    m_addedLevels = IM_BitmapFactoryImpl::ImportFiles(position, files, CAnimationSetObj::s_pAS, command, messages,
                                                      placement, keepLayers, flatten, modes, sizes, scaleToScene,
                                                      largest > 0 ? (unsigned long)largest : 0ul, progress,
                                                      madeForFile && keepLayers);
    // The loss of layers is worth a message only when the user asked to keep them; otherwise the
    // files in flatten pass without a word.
    if (!flatten.empty() && keepLayers) {
        messages += ImporterTr("This PSD mode is not supported. Original layers not preserved\n(Supported modes are "
                               "8 bit RGB, Grayscale and Multichannel)\n");
        messages += modes;
    }
    if (!sizes.empty()) {
        messages += ImporterTr("The following files are of unsupported size:\n[E1218]\n");
        messages += sizes;
    }
    // Success here means that nothing was reported, not that levels were added: the count is in
    // m_addedLevels. One complaint makes the whole call false, even if other files in the list
    // went in.
    if (messages.empty())
        return true;
    m_errors.push_back(messages);
    return false;
}

bool IM_GeneralFileImporter::ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& start,
                                             UT_ComplexCommand* undo, bool notify, UT_Progress* progress,
                                             bool scaleFirstToScene)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    // Moves on from file to file while the caller's cursor keeps its place.
    AS_CellIterator position = start;
    CDopeSheetObj* scene = ImporterScene(position);
    // The image command inserts nothing off an image element, yet answers.
    AS_DopeSheetLevelObj* level = scene ? position.GetCurrentLevelPtr() : nullptr;
    // Tested once for the whole list, since position moves by frame. Off an image element each
    // file gets the E1215 error and no command is run.
    const bool onImages = level && level->GetLevelType() == eBitmapLevel;
    ImporterStart(progress, "Import", files.size());
    bool any = false;
    for (const PL_FileSpec& file : files) {
        ImporterFile(progress, file);
        std::unique_ptr<UT_Command> reverse;
        if (onImages) {
            DC_ImportImageCommand import(project, notify, position, file, ImporterDropMode(), scene->GetId());
            reverse.reset(import.Execute());
        }
        if (reverse) {
            // Done for the first imported picture, before position moves on, because the ratio is
            // measured from the drawing at the cursor's frame. Without an undo group no scaling
            // takes place.
            if (!any && scaleFirstToScene && undo)
                if (UT_Command* scale = ScaleBitmapLevelToSceneRes(position, project))
                    undo->AddCommand(scale);
            ImporterKeep(project, reverse.release(), undo, ImporterTr("Insert Files"));
            any = true;
            // The next file goes to the following frame. A failed file does not advance the
            // position, so it leaves no gap.
            position.NextFrameUnbounded();
            position.SetSelectionToCurrentPos();
            // A picture file of several (an animated GIF, a TIFF of pages)
            // brings its first picture: the user hears what was left out.
            const int pictures = MMX_Util::PictureCount(file);
            // A file of 5 pictures reports that the first was imported and the other 4 were left
            // out. The import still counts as a success.
            if (pictures > 1)
                m_errors.push_back(UT_FormatMessage(
                    ImporterTr("%1$S holds %2$S pictures: only the first was imported, the other %3$S were left out."),
                    file.GetName(true), UT_String(QString::number(pictures)), UT_String(QString::number(pictures - 1))));
        } else {
            AddError("Cannot import file %S.\n[E1215]", file);
        }
        if (ImporterNext(progress))
            break;
    }
    return any;
}

bool IM_GeneralFileImporter::ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator& start, bool notify,
                                                   UT_Progress* progress)
{
    // Takes ownership of the bitmap at once, so it is freed on the paths that do not pass it on.
    std::unique_ptr<BM_Bitmap> kept(bitmap);
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    AS_CellIterator position = start;
    CDopeSheetObj* scene = ImporterScene(position);
    if (progress) {
        progress->setCaption(ImporterTr("Import"));
        progress->SetRange(0, 2, 1);
        progress->PeekAndPump();
    }
    AS_DopeSheetLevelObj* level = scene ? position.GetCurrentLevelPtr() : nullptr;
    UT_Command* reverse = nullptr;
    // The capture needs a picture, a scene and an image element under the cursor. Past this test,
    // release hands the bitmap to the BM_QVXBitmap built for the command.
    if (kept && level && level->GetLevelType() == eBitmapLevel) {
        DC_ImportImageCommand import(project, notify, position, new BM_QVXBitmap(kept.release()), ImporterDropMode(),
                                     scene->GetId());
        reverse = import.Execute();
    }
    if (reverse) {
        ImporterKeep(project, reverse, nullptr, ImporterTr("Camera Capture Import"));
        // Moves the local copy; the caller's cursor stays on the captured frame.
        position.NextFrameUnbounded();
    } else {
        m_errors.push_back(UT_String("Camera Capture Import Failed"));
    }
    if (progress)
        progress->NextStep();
    // A failure is a failure: the error stays listed as well.
    return reverse != nullptr;
}

bool IM_GeneralFileImporter::ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                             UT_ComplexCommand* undo, bool, UT_Progress* progress)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = ImporterScene(position);
    ImporterStart(progress, "Importing Flash Movie", files.size());
    bool any = false;
    for (const PL_FileSpec& file : files) {
        UT_Command* reverse = nullptr;
        // Starts as invalid, so a missing project or scene ends in the same message as an
        // unreadable file.
        FL_FlashImportCommand::Refusal refusal = FL_FlashImportCommand::Refusal::eInvalid;
        if (project && scene) {
            // The command reads and reports nothing itself: a failure is
            // this importer's E1217 entry.
            UT_SilentProgress silent;
            // The command takes its progress by reference, so a silent one stands in for null. It
            // is declared before the command and therefore outlives it.
            UT_Progress& shown = progress ? *progress : static_cast<UT_Progress&>(silent);
            FL_FlashImportCommand command(file, file.GetName(false), *scene, *project, shown, false);
            reverse = command.Execute();
            refusal = command.GetRefusal();
        }
        // A cancelled file is no error and gets no message. The loop goes on after a refused file
        // unless the progress says it was cancelled.
        if (!reverse) {
            if (refusal == FL_FlashImportCommand::Refusal::eTooLarge)
                AddError("The Flash movie %S is too large to import: at most 64 MB can be read.\n[E1217]", file);
            else if (refusal != FL_FlashImportCommand::Refusal::eCancelled)
                AddError("The file %S is an invalid Flash file or it is protected.\n[E1217]", file);
            if (progress && progress->Cancelled())
                break;
            continue;
        }
        // One undo step for each movie unless the caller gave a group.
        ImporterKeep(project, reverse, undo, ImporterTr("Import Flash Movie"));
        any = true;
    }
    return any;
}

bool IM_GeneralFileImporter::ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& start,
                                             UT_ComplexCommand* undo, bool notify, UT_Progress* progress)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    AS_CellIterator position = start;
    CDopeSheetObj* scene = ImporterScene(position);
    ImporterStart(progress, "Import", files.size());
    bool any = false;
    for (const PL_FileSpec& file : files) {
        // Files above the limit are imported only after the user agrees; those at the limit or
        // below raise no question.
        if (file.GetFileLength() > kLargestQuietSound) {
            // Hidden while the question is up; ImporterFile shows it again if the import goes
            // ahead.
            if (progress)
                progress->Hide();
            const int answer = UT_MessageBox(
                UT_MessageHandler::eInformation, ImporterTr("Import"),
                ImporterTr("Maximum file size limit reached. Your sound file is too big and cannot be imported in "
                           "Celvane. We recommend that you cut your sound file into smaller segments. Do you want "
                           "to continue?"),
                ImporterTr("Yes"), ImporterTr("No"), UT_String());
            // Any answer but 1 skips the file without an error, but its progress step is still
            // counted and a cancel still ends the loop.
            if (answer != 1) {
                if (ImporterNext(progress))
                    break;
                continue;
            }
        }
        ImporterFile(progress, file);
        // Looked up again for each file, as position may have moved. Without a sound level under
        // the cursor the file ends in the E1218 error.
        AS_SoundLevel* level = scene ? position.GetCurrentSoundLevelPtr() : nullptr;
        UT_Command* reverse =
            level ? DC_ImportSoundFile(project, notify, position, file, scene->GetId(), level->GetLevelId()) : nullptr;
        if (reverse) {
            ImporterKeep(project, reverse, undo, ImporterTr("Insert Files"));
            any = true;
            position.NextFrameUnbounded();
        } else {
            AddError("Cannot import file %S.\n[E1218]", file);
        }
        if (ImporterNext(progress))
            break;
    }
    return any;
}

bool IM_GeneralFileImporter::ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position,
                                             UT_ComplexCommand* undo, float alphaScale, bool, UT_Progress* progress,
                                             bool newLevel, bool importSound)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = ImporterScene(position);
    ImporterStart(progress, "Importing Movie", files.size());
    bool any = false;
    for (const PL_FileSpec& file : files) {
        UT_Command* reverse = nullptr;
        bool cancelled = false;
        // Without a project or scene no command is made, and the file is reported with the E1216
        // error.
        if (project && scene) {
            MMX_MovieClipImportCommand command(file, file.GetName(false), project->GetFrameRate(), alphaScale, *scene,
                                               *project, progress, position, newLevel, importSound);
            reverse = command.Execute();
            cancelled = command.WasCancelled();
            // A successful import may still have something to tell the user, which is listed with
            // the errors although the result stays true.
            if (reverse && !command.GetMessage().empty())
                m_errors.push_back(command.GetMessage());
        }
        if (reverse) {
            ImporterKeep(project, reverse, undo, ImporterTr("Insert Files"));
            any = true;
        } else if (!cancelled) {
            // Stopping a movie is the user's choice and is not reported as a failure.
            AddError("Cannot import file %S.\n[E1216]", file);
        }
        // Ends the list after a cancel. Movies imported before it stay in the project with their
        // undo steps.
        if (cancelled || (progress && progress->Cancelled()))
            break;
    }
    return any;
}

// Gives the picture's width as a multiple of the camera's: 3840 pixels on a 1920 wide camera give
// 2.0. 0.0 means there is no ratio, and the caller then leaves the level alone.
double IM_GeneralFileImporter::GetSceneBitmapRatio(const AS_CellIterator& cursor, const AS_BitmapLevelObj* level,
                                                   const CAnimationSetObj* project) const
{
    if (!level || !project || project->GetCameraWidth() <= 0)
        return 0.0;
    // A negative frame is read as frame 0, since converting it to unsigned would ask for a huge
    // one.
    AS_DopeSheetDrawingObj* drawing =
        level->GetDrawing(unsigned(std::max(0, cursor.GetCurrentFrame())));
    auto* content = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    const BM_QVXBitmap* bitmap = content ? content->GetBitmap() : nullptr;
    // An empty bitmap is refused so that a width of 0 is not taken for a scale; a camera width of
    // 0 was refused above, before the division.
    if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return 0.0;
    return double(bitmap->GetWidth()) / double(project->GetCameraWidth());
}

// Scales the level at once and returns the group of reverses, which the caller owns. The level
// must not be null, as it is read without a test.
UT_Command* IM_GeneralFileImporter::ScaleBitmapLevel(const AS_BitmapLevelObj* level, CAnimationSetObj* project,
                                                     const AS_DopeSheetId& scene, double scaleX, double scaleY)
{
    auto group = std::make_unique<UT_ComplexCommand>();
    const DopeSheetLevelId id = level->GetLevelId();
    DC_UpdateElementCommand::stElementData_t data;
    // Proportional scaling is switched off first, so that the two axes can then be set each to its
    // own value.
    data.flag = false;
    group->AddCommand(
        DC_UpdateElementCommand(project, id, DC_UpdateElementCommand::eProportionalScaling, data, scene).Execute());
    // Cleared between commands so that no field of the last update carries over into the next.
    data = {};
    data.value = scaleX;
    group->AddCommand(DC_UpdateElementCommand(project, id, DC_UpdateElementCommand::eScaleEW, data, scene).Execute());
    data = {};
    data.value = scaleY;
    group->AddCommand(DC_UpdateElementCommand(project, id, DC_UpdateElementCommand::eScaleNS, data, scene).Execute());
    return group.release();
}

UT_Command* IM_GeneralFileImporter::ScaleBitmapLevelToSceneRes(const AS_CellIterator& cursor,
                                                               CAnimationSetObj* project)
{
    const AS_BitmapLevelObj* level = ImporterScene(cursor) ? cursor.GetCurrentBitmapLevelPtr() : nullptr;
    if (!level)
        return nullptr;
    // Both axes take the ratio of the widths, which keeps the picture's proportions; its height
    // plays no part in the factor.
    const double ratio = GetSceneBitmapRatio(cursor, level, project);
    if (ratio == 0.0)
        return nullptr;
    return ScaleBitmapLevel(level, project, cursor.GetDopeSheet()->GetId(), ratio, ratio);
}

UT_Command* IM_GeneralFileImporter::ScaleAndOffsetBitmapLevel(const AS_CellIterator& cursor,
                                                              CAnimationSetObj* project, bool, double offsetX,
                                                              double offsetY, double scaleX, double scaleY)
{
    const AS_BitmapLevelObj* level = ImporterScene(cursor) ? cursor.GetCurrentBitmapLevelPtr() : nullptr;
    if (!level || !project)
        return nullptr;
    // Reading the scene without a test is fine here: a level was found, and that takes a scene.
    const AS_DopeSheetId& scene = cursor.GetDopeSheet()->GetId();
    UT_Command* scaling = ScaleBitmapLevel(level, project, scene, scaleX, scaleY);
    // The cast holds because ScaleBitmapLevel builds a UT_ComplexCommand on its one return path.
    // Changing what it returns means changing this too.
    auto* group = static_cast<UT_ComplexCommand*>(scaling);
    DC_UpdateElementCommand::stElementData_t data;
    // The offset is applied after the scaling and its reverse joins the same group, so both are
    // undone together.
    data.x = offsetX;
    data.y = offsetY;
    data.z = 0.0;
    group->AddCommand(
        DC_UpdateElementCommand(project, level->GetLevelId(), DC_UpdateElementCommand::eOffset, data, scene).Execute());
    return group;
}

void IM_GeneralFileImporter::SetTables(const ExtensionTable& main, const ExtensionTable& bitmaps)
{
    m_main = main;
    m_bitmapImporters = bitmaps;
    // Marks the tables as ready, so BuildExtensionList keeps the ones given here instead of
    // replacing them with the program's own.
    m_built = true;
}

void IM_GeneralFileImporter::BuildExtensionList()
{
    // The tables are built once and kept. An importer registered later is missing from them, so
    // its extensions are neither accepted nor listed.
    if (m_built)
        return;
    m_main.clear();
    m_bitmapImporters.clear();
    // Emptied before each source, so one category's formats do not leak into the next. A source
    // that answers false leaves its category out of the table.
    DescriptionMap scratch;
    if (BM_System* bitmaps = BM_System::GetInstance())
        if (bitmaps->GetExtensionAndFilterForImport(scratch))
            m_main[eImage] = scratch;
    scratch.clear();
    if (MMX_Util::GetSoundFormats(scratch))
        m_main[eSound] = scratch;
    scratch.clear();
    if (MMX_Util::GetMovieDefaultExtensionAndFilterForImport(scratch))
        m_main[eMovie] = scratch;
    scratch.clear();
    if (FL_FlashUtil::GetFlashFilter(scratch))
        m_main[eSWF] = scratch;
    // The first call loads the plug-ins, so the first format check or file dialog may be the one
    // that runs their code.
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    scratch.clear();
    // This function returns true even without importers, so emptiness is tested as well; otherwise
    // the table would hold a drawing category with no formats.
    if (framework->GetAllDrawingImportersDialogFilter(scratch) && !scratch.empty())
        m_main[eDrawing] = scratch;
    scratch.clear();
    if (framework->GetAllBitmapImportersDialogFilter(scratch))
        m_bitmapImporters[eLayered] = scratch;
    m_built = true;
}

bool IM_GeneralFileImporter::IsFormatSupported(const UT_String& extension, unsigned mask)
{
    BuildExtensionList();
    // The layered formats have a table of their own, used when the mask is exactly eLayered. A
    // mask that joins eLayered with other bits searches the main table, which BuildExtensionList
    // gives no layered entry.
    const ExtensionTable& table = mask == eLayered ? m_bitmapImporters : m_main;
    for (const auto& [code, descriptions] : table) {
        // The mask may name several categories; one whose code shares no bit with it is passed
        // over. Extensions are compared without regard to case.
        if ((unsigned(code) & mask) == 0)
            continue;
        for (const auto& entry : descriptions)
            for (const std::string& e : entry.second)
                if (UT_String(e).compare_nocase(extension) == 0)
                    return true;
    }
    return false;
}

void IM_GeneralFileImporter::GetAllFilterForImport(UT_String& filter, unsigned mask)
{
    BuildExtensionList();
    BuildFilterString(filter, mask);
}

void IM_GeneralFileImporter::BuildFilterString(UT_String& filter, unsigned mask) const
{
    filter.clear();
    // An empty table gives an empty filter, without even the entry for all supported files.
    if (m_main.empty())
        return;
    // Three parts grow side by side: one entry for everything, one for each category with several
    // descriptions, and one for each description. They are joined in that order, so the widest
    // choice comes first.
    QString combined = ImporterTr("All Supported Files").ToQString() + QStringLiteral(" (");
    QString groups;
    QString singles;
    for (const auto& [code, descriptions] : m_main) {
        if ((unsigned(code) & mask) == 0)
            continue;
        // A category with a single description gets no group entry, which would only repeat that
        // description's own.
        const bool grouped = descriptions.size() > 1;
        if (grouped) {
            switch (code) {
            case eSWF: groups += QStringLiteral("Flash ("); break;
            case eImage: groups += ImporterTr("Supported Image Formats").ToQString() + QStringLiteral(" ("); break;
            case eSound: groups += ImporterTr("Supported Sound Formats").ToQString() + QStringLiteral(" ("); break;
            case eDrawing:
                groups += ImporterTr("All Illustrator Supported Files").ToQString() + QStringLiteral(" (");
                break;
            case eMovie: groups += ImporterTr("Supported Movie Formats").ToQString() + QStringLiteral(" ("); break;
            // Inside the switch, continue acts on the surrounding loop, so a category of several
            // descriptions without a heading here is skipped whole. A new category needs a case of
            // its own.
            default: continue;
            }
        }
        for (const auto& [description, extensions] : descriptions) {
            singles += QString::fromStdString(description) + QStringLiteral(" (");
            for (const std::string& e : extensions) {
                const QString pattern = QStringLiteral("*.") + QString::fromStdString(e) + QLatin1Char(' ');
                // Each extension is listed once, under the first description that names it. The
                // pattern's closing space keeps "*.ai " from matching inside "*.aif ". The test is
                // case-sensitive, so "jpg" and "JPG" both appear.
                if (combined.contains(pattern))
                    continue;
                combined += pattern;
                if (grouped)
                    groups += pattern;
                singles += pattern;
            }
            singles += QStringLiteral(");;");
        }
        if (grouped)
            groups += QStringLiteral(");;");
    }
    combined += QStringLiteral(");;");
    QString text = combined + groups + singles;
    // Each entry ends with the separator, so the last one is cut off; left in place, it would
    // announce one more, empty entry.
    if (text.endsWith(QLatin1String(";;")))
        text.chop(2);
    filter = UT_String(text);
}

void IM_GeneralFileImporter::ShowError(const UT_String& heading)
{
    if (m_errors.empty())
        return;
    // The text is built before the list is cleared, as the list is its source. Clearing before the
    // message is shown means that these errors are not reported a second time.
    const UT_String text = ErrorReport(heading, m_errors);
    m_errors.clear();
    UT_WarningMessage(text);
}
