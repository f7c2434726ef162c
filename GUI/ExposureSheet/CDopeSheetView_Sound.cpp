#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Commands/DC_LipSyncCommands.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"
#include "GUI/LipSync/Dialogs/LipSyncMappingDlg.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/Media/Scene/MMX_MediaSoundPlayer.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QStringList>

#include <vector>

namespace {

AS_SoundLevel* SoundCurrentLevel()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    return CAnimationSetObj::s_pAS && global.GetDopeSheet()
               ? dynamic_cast<AS_SoundLevel*>(global.GetCurrentLevelPtr())
               : nullptr;
}

// The name of the clip at the current frame of the current sound element; empty otherwise.
UT_String SoundSelectedName()
{
    UT_String name;
    if (AS_SoundLevel* sound = SoundCurrentLevel())
        sound->GetCellName(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), name);
    return name;
}

} // namespace

void CDopeSheetView::ApplyLipSyncMapping()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SoundLevel* sound = SoundCurrentLevel();
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!sound || !order)
        return;
    std::vector<AS_COVisIdx> elements;
    std::vector<UT_String> names;
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++i) {
        const AS_COVisIdx at(AS_COVisIdx::eGroup3, i);
        if (auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(at))) {
            // The commands read their cells through every node's index.
            elements.push_back(order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, drawings->GetLevelId()));
            names.push_back(drawings->GetDecoratedLevelName());
        }
    }
    if (elements.empty()) {
        UT_WarningMessage(UT_String(
            QCoreApplication::translate("CDopeSheetView", "No drawing element to apply lipsync to.\n[E1068]")));
        return;
    }
    unsigned long chosen = 0;
    std::vector<UT_String> mouths;
    LipSyncMappingDlg dialog(sound->GetLevelName(), names, chosen, mouths, this);
    if (dialog.Exec() != 1 || chosen >= elements.size())
        return;
    // Without names there is no last one for the frames without a code.
    if (mouths.empty())
        return;
    DC_ApplyLipsync::Mouths pairs;
    const int last = sound->ComputeMaxRange();
    for (int frame = 0; frame <= last; ++frame) {
        const int code = sound->GetLipSyncInfo(frame);
        const UT_String& name = code >= 1 && code <= int(mouths.size()) ? mouths[size_t(code - 1)] : mouths.back();
        pairs.emplace_back(true, name);
    }
    AS_CellIterator cells(global);
    cells.SetCurrentPos(0, elements[size_t(chosen)]);
    cells.SetSelectionToCurrentPos();
    DC_ApplyLipsync apply(CAnimationSetObj::s_pAS, true, cells, pairs, scene->GetId());
    CAnimationSetObj::s_pAS->GetUndoRedoManager()->ExecuteBorrowed(
        apply, UT_String(QCoreApplication::translate("CDopeSheetView", "Modify Lip-sync Mapping...")));
}

void CDopeSheetView::OnApplyLipsync()
{
    ApplyLipSyncMapping();
}

void CDopeSheetView::OnUpdateApplyLipsync(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(SoundCurrentLevel() != nullptr);
}

bool CDopeSheetView::IsSoundPlaying() const
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    SE_SoundPlayerManagerAbstract* players = SE_SoundPlayerManagerAbstract::m_impl;
    if (!CAnimationSetObj::s_pAS || !order || !players || global.IsEmptySelection())
        return false;
    AS_DopeSheetCellIterator cells(global);
    for (int element = cells.GetLeftIdx().index; element <= cells.GetRightIdx().index; ++element) {
        auto* sound = dynamic_cast<AS_SoundLevel*>(order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, element)));
        if (!sound)
            continue;
        for (int frame = cells.GetTopFrame(); frame <= cells.GetBottomFrame(); ++frame)
            if (SE_SoundBufferIntrf* buffer = sound->GetBufferAt(frame); buffer && players->PlayerIsPlaying(buffer))
                return true;
    }
    return false;
}

void CDopeSheetView::StopSound(bool all)
{
    SE_SoundPlayerManagerAbstract* players = SE_SoundPlayerManagerAbstract::m_impl;
    if (!players)
        return;
    if (all) {
        players->PlayerStopAll();
        return;
    }
    AS_SoundLevel* sound = SoundCurrentLevel();
    if (!sound)
        return;
    std::vector<SE_SoundBufferIntrf*> buffers;
    sound->GetBuffers(buffers);
    for (SE_SoundBufferIntrf* buffer : buffers)
        if (buffer)
            players->PlayerStop(buffer);
}

void CDopeSheetView::PlaySound(bool)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SoundLevel* sound = SoundCurrentLevel();
    SE_SoundPlayerManagerAbstract* players = SE_SoundPlayerManagerAbstract::m_impl;
    if (!sound || !players)
        return;
    const int top = global.GetTopFrame();
    const int bottom = global.GetBottomFrame();
    SE_SoundBufferIntrf* buffer = sound->GetBufferAt(top);
    if (!buffer)
        return;
    const long start = sound->FindSoundStartFrame(top);
    const int rate = AS_SoundLevel::GetFrameRate();
    if (rate <= 0)
        return;
    const float seconds = float(double(top - start) / double(rate));
    players->PlayerStart(buffer, top == bottom ? -1 : int(bottom - start), rate, seconds);
}

void CDopeSheetView::OnPlaySound()
{
    PlaySound(true);
}

void CDopeSheetView::OnPlayOneSound()
{
    PlaySound(false);
}

void CDopeSheetView::OnStopSound()
{
    StopSound(false);
}

void CDopeSheetView::OnStopAllSound()
{
    StopSound(true);
}

void CDopeSheetView::OnUpdatePlaySound(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(SoundCurrentLevel() != nullptr);
}

void CDopeSheetView::OnUpdatePlayOneSound(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    AS_SoundLevel* sound = SoundCurrentLevel();
    UT_String name;
    ui->SetEnabled(sound && sound->GetCellName(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), name) &&
                   !name.empty());
}

void CDopeSheetView::OnUpdateStopSound(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(SoundCurrentLevel() && IsSoundPlaying());
}

void CDopeSheetView::SelectCurrentSound(bool fromBeginning, bool toEnd)
{
    DS_DopeSheetGrid* grid = GetGrid();
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    if (!grid || !SoundCurrentLevel())
        return;
    const int frame = cells.GetCurrentFrame();
    const AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    const int element =
        order ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, cells.GetCurrentLevelId()).index : -1;
    if (element < 0)
        return;
    if (fromBeginning)
        grid->SelectSoundAt(frame, -1, element);
    else if (toEnd)
        grid->SelectSoundAt(-1, frame, element);
    else
        grid->SelectSoundAt(frame, element);
}

void CDopeSheetView::OnSelectSound()
{
    SelectCurrentSound(false, false);
}

void CDopeSheetView::OnSelectSoundFromBegin()
{
    SelectCurrentSound(true, false);
}

void CDopeSheetView::OnSelectSoundToEnd()
{
    SelectCurrentSound(false, true);
}

void CDopeSheetView::OnUpdateSelectSound(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const UT_String name = SoundSelectedName();
    ui->SetEnabled(!name.empty());
    if (!name.empty())
        ui->SetText(UT_String(QCoreApplication::translate("CDopeSheetView", "Select") + QLatin1Char(' ') +
                              name.ToQString()));
}

void CDopeSheetView::OnUpdateSelectSoundRange(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(!SoundSelectedName().empty());
}

void CDopeSheetView::OnRemoveSound()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SoundLevel* sound = SoundCurrentLevel();
    if (!sound)
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_RemoveSoundCommand remove(project, true, global, global.GetCurrentFrame(), global.GetDopeSheet()->GetId(),
                                 sound->GetLevelId());
    project->GetUndoRedoManager()->ExecuteBorrowed(
        remove, UT_String(QCoreApplication::translate("CDopeSheetView", "Remove Sound")));
}

void CDopeSheetView::OnUpdateRemoveSound(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const UT_String name = SoundSelectedName();
    ui->SetEnabled(!name.empty());
    if (!name.empty())
        ui->SetText(UT_String(QCoreApplication::translate("CDopeSheetView", "Delete Sound") + QLatin1Char(' ') +
                              name.ToQString()));
}

namespace {

// The clip at the current frame of the current sound element, or null.
AS_DopeSheetSoundCell* SoundCurrentClip()
{
    AS_SoundLevel* sound = SoundCurrentLevel();
    return sound ? sound->GetSoundCellAt(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame()) : nullptr;
}

UT_String TrSound(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

} // namespace

void CDopeSheetView::OnActiveLipSync()
{
    AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    if (!clip)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    const bool shown = clip->InLipSyncMode();
    CLipSyncProgress progress(0, nullptr);
    DC_ShowHideLipSyncCommand command(project, true, global, shown ? nullptr : &progress,
                                      global.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(command, TrSound(shown ? "Hide Lip-Sync" : "Show Lip-Sync"));
}

void CDopeSheetView::OnUpdateActiveLipSync(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    ui->SetCheck(clip && clip->InLipSyncMode(), true);
    // Showing mouths that were never computed needs the recogniser.
    ui->SetEnabled(clip && (clip->InLipSyncMode() || clip->LipSyncInfoExist() || DC_CanComputeLipSync()));
}

void CDopeSheetView::OnRecomputeLipSync()
{
    if (!SoundCurrentClip())
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CLipSyncProgress progress(0, nullptr);
    DC_RecomputeLipSyncCommand command(project, true, global, global.GetDopeSheet()->GetId(), &progress);
    project->GetUndoRedoManager()->ExecuteBorrowed(command, TrSound("Recompute Lip-Sync"));
}

void CDopeSheetView::OnUpdateRecomputeLipSync(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    ui->SetEnabled(clip && clip->InLipSyncMode() && !clip->LipSyncIsValid() && DC_CanComputeLipSync());
}

void CDopeSheetView::SetUserLipSync(int code)
{
    AS_SoundLevel* sound = SoundCurrentLevel();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (!sound || !SoundCurrentClip() || sound->GetLipSyncInfo(global.GetCurrentFrame()) == code)
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    DC_SetLipSyncUserInfoCommand command(project, true, global, code, false, global.GetDopeSheet()->GetId());
    project->GetUndoRedoManager()->ExecuteBorrowed(command, TrSound("Rename Cell"));
}

void CDopeSheetView::OnUpdateLipSyncMouth(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    ui->SetEnabled(clip && clip->InLipSyncMode());
}

void CDopeSheetView::PlayMediaSoundPlayer()
{
    StopMediaSoundPlayer();
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project)
        return;
    m_mediaSoundPlayer = new MMX_MediaSoundPlayer(AS_GlobalCellIteratorObservable::GetInstance());
    m_mediaSoundPlayer->PlayMedia(project->GetFrameRate());
}

void CDopeSheetView::StopMediaSoundPlayer()
{
    if (!m_mediaSoundPlayer)
        return;
    m_mediaSoundPlayer->StopMedia();
    delete m_mediaSoundPlayer;
    m_mediaSoundPlayer = nullptr;
}

bool CDopeSheetView::IsMediaSoundPlaying() const
{
    return m_mediaSoundPlayer && m_mediaSoundPlayer->IsPlaying();
}

void CDopeSheetView::OnPlayMediaSound()
{
    PlayMediaSoundPlayer();
}

void CDopeSheetView::OnStopMediaSound()
{
    StopMediaSoundPlayer();
}

void CDopeSheetView::OnUpdatePlayMediaSound(GUT_CmdUI* ui)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (ui)
        ui->SetEnabled(CAnimationSetObj::s_pAS && global.GetDopeSheet() && global.GetCurrentMediaLinkLevelPtr());
}

void CDopeSheetView::OnUpdateStopMediaSound(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(IsMediaSoundPlaying());
}
