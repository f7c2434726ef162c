// The sound element editor on the current sound element.

#include "GUI/Application/MainApplication.h"
#include "GUI/SoundEditor/SE_SoundElementEditing.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"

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
