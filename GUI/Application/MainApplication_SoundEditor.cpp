// The sound element editor on the current sound element, and lip-sync of
// the current sound clip.

#include "GUI/Application/MainApplication.h"
#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"
#include "GUI/SoundEditor/SE_SoundElementEditing.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_LipSyncCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace {

AS_SoundLevel* CurrentSoundLevel()
{
    return CAnimationSetObj::s_pAS ? AS_GlobalCellIteratorObservable::GetInstance().GetCurrentSoundLevelPtr() : nullptr;
}

// The element Edit Sound works on: the sound-track import element when the
// scene has one, else the current sound element.
AS_SoundLevel* EditedSoundLevel()
{
    CDopeSheetObj* scene = CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetCurrentDopeSheet() : nullptr;
    if (AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr) {
        const UT_String name = UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackImport);
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(i))))
                if (sound->GetLevelName() == name)
                    return sound;
    }
    return CurrentSoundLevel();
}

} // namespace

void MainApplication::OnEditSound()
{
    AS_SoundLevel* level = EditedSoundLevel();
    if (!level)
        return;
    StopPlayback();
    SE_EditSoundElement(CAnimationSetObj::s_pAS, level->GetLevelId(), m_mainWindow);
}

void MainApplication::OnUpdateEditSound(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(EditedSoundLevel() != nullptr);
}
void MainApplication::OnLipSyncSound()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!CurrentSoundLevel() || !global.GetDopeSheet() || !DC_CanComputeLipSync())
        return;
    CLipSyncProgress progress(0, m_mainWindow);
    DC_RecomputeLipSyncCommand command(project, true, global, global.GetDopeSheet()->GetId(), &progress);
    if (!project->GetUndoRedoManager()->ExecuteBorrowed(
            command, UT_String(QCoreApplication::translate("MainApplication", "Recompute Lip-Sync"))))
        return;
    // The letters are drawn only on a clip that shows its lip-sync: the
    // result the user asked for is shown, not left behind a menu tick.
    const AS_DopeSheetSoundCell* clip = CurrentSoundLevel()->GetSoundCellAt(global.GetCurrentFrame());
    if (clip && !clip->InLipSyncMode()) {
        // A progress asks for the mouths to be shown; they are computed already.
        DC_ShowHideLipSyncCommand show(project, true, global, &progress, global.GetDopeSheet()->GetId());
        project->GetUndoRedoManager()->ExecuteBorrowed(
            show, UT_String(QCoreApplication::translate("MainApplication", "Show Lip-Sync")));
    }
    if (m_statusBar)
        m_statusBar->showMessage(
            QCoreApplication::translate("MainApplication",
                                        "Lip-sync computed: the mouth letters stand on the sound's frames in the "
                                        "exposure sheet (Window > Exposure Sheet)."),
            10000);
}

void MainApplication::OnUpdateLipSyncSound(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CurrentSoundLevel() != nullptr && DC_CanComputeLipSync());
}
