// The sound element editor on the current sound element.

#include "GUI/Application/MainApplication.h"
#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"
#include "GUI/SoundEditor/SE_SoundElementEditing.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_LipSyncCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace {

AS_SoundLevel* CurrentSoundLevel()
{
    return CAnimationSetObj::s_pAS ? AS_GlobalCellIteratorObservable::GetInstance().GetCurrentSoundLevelPtr() : nullptr;
}

} // namespace

void MainApplication::OnEditSound()
{
    if (AS_SoundLevel* level = CurrentSoundLevel())
        SE_EditSoundElement(CAnimationSetObj::s_pAS, level->GetLevelId(), m_mainWindow);
}

void MainApplication::OnUpdateEditSound(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CurrentSoundLevel() != nullptr);
}

void MainApplication::OnLipSyncSound()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!CurrentSoundLevel() || !global.GetDopeSheet() || !DC_CanComputeLipSync())
        return;
    CLipSyncProgress progress(0, m_mainWindow);
    DC_RecomputeLipSyncCommand command(project, true, global, global.GetDopeSheet()->GetId(), &progress);
    project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(QCoreApplication::translate("MainApplication", "Recompute Lip-Sync")));
}

void MainApplication::OnUpdateLipSyncSound(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CurrentSoundLevel() != nullptr && DC_CanComputeLipSync());
}
