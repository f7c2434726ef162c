// Record Sound: a preview movie of the project plays while the user records
// a voice into the scene's recording sound element; a kept recording
// becomes the element's sound in one "Record Sound" step.

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"
#include "GUI/SoundEditor/SE_SoundElementEditing.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "GUI/SoundEditor/SE_SoundRecordDlg.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The container the recorder's preview is written in: 'VfW ', an AVI file.
constexpr int kPreviewMovieFormat = 0x56665720;

} // namespace

bool TL_LumwickLayerList::IsEditSelectionPossible() const
{
    // The count is tested first, so the row that is cast is the only selected one and not merely
    // the first of several.
    return m_selection.GetNumberOfLayers() == 1 && dynamic_cast<TL_SoundLayer*>(FirstSelectedInternalLayer());
}

// Searches the current scene's composition order for a sound level that bears the configured
// default name. The first match wins if several share the name. Null means there is no project,
// scene, order or match, and the caller falls back to something else.
AS_SoundLevel* TL_LumwickLayerList::FindDefaultSoundTrackLevelName(UT_ConfigCore::DefaultLevelName_t kind) const
{
    CDopeSheetObj* scene = CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    const UT_String name = UT_ConfigCore::GetDefaultLevelName(kind);
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* sound = dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(i))))
            if (sound->GetLevelName() == name)
                return sound;
    return nullptr;
}

// Tries the recording track, then the effects track, then whatever sound level the global cell
// iterator currently points at. The result can still be null.
AS_SoundLevel* TL_LumwickLayerList::RecordingLevel() const
{
    if (AS_SoundLevel* level = FindDefaultSoundTrackLevelName(UT_ConfigCore::eSoundTrackRecord))
        return level;
    if (AS_SoundLevel* level = FindDefaultSoundTrackLevelName(UT_ConfigCore::eSoundTrackEffects))
        return level;
    return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentSoundLevelPtr();
}

// Runs in a fixed order: find the level, export the movie, load the sound into the editor through
// the command, record, then execute the command if the recording was kept. The early returns
// before the export leave no file behind.
void TL_LumwickLayerList::RecordSound()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    QUI_AppServices* app = QUI_AppServices::Get();
    if (!scene || !app || !project->GetUndoRedoManager())
        return;
    AS_SoundLevel* level = RecordingLevel();
    if (!level)
        return;
    // From here on the level is identified by its id; the pointer is not used again after the
    // export.
    const DopeSheetLevelId id = level->GetLevelId();
    const PL_FileSpec movie = app->ExportPreviewMovie(kPreviewMovieFormat, QStringLiteral("avi"));
    if (!movie.IsValid())
        return;
    QWidget* main = GUT_MessageHandler::GetMainWindow();
    GUT_ProgressWnd progress(main, nullptr, true, Qt::WindowFlags());
    SE_SimpleSoundLevelEditorDlg editor(main);
    // Declared after the dialog and the progress window it is given, so it is destroyed before
    // them.
    SE_EditSoundLevelCmd command(project, id, AS_CellIterator(AS_GlobalCellIteratorObservable::GetInstance()),
                                 scene->GetId());
    command.setDialog(&editor);
    command.setProgressWnd(&progress);
    // A failed load ends the recording before the recorder opens, so the exported movie has to be
    // deleted on this path too.
    if (!command.EditProperties(kSE_SoundColour, false)) {
        QFile::remove(movie.GetFilePath().ToQString());
        return;
    }
    int result = 0;
    {
        // The inner scope destroys the recorder before the movie is removed and before the command
        // runs. Only its result code is carried out.
        SE_SoundRecordDlg recorder(main, id, m_soundRecordManager.get(), &editor, movie);
        result = recorder.Exec();
    }
    // The recorder removes the movie when it closes; a dialog that never ran
    // leaves it.
    QFile::remove(movie.GetFilePath().ToQString());
    // Both windows are locals of this call, so the command lets go of them before it is handed to
    // the undo manager.
    command.setDialog(nullptr);
    command.setProgressWnd(nullptr);
    // Any result other than 1 skips the undo manager, so no "Record Sound" step is made.
    if (result == 1)
        project->GetUndoRedoManager()->ExecuteBorrowed(
            command, UT_String(QCoreApplication::translate("TL_LumwickLayerList", "Record Sound")));
}
