// The sound and lip-sync commands of the window; the logic plays, stops
// and edits.

#include "GUI/ExposureSheet/CDopeSheetView.h"

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Commands/DC_LipSyncCommands.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QCoreApplication>

namespace {

// The clip at the current frame of the current sound element, or null.
const AS_DopeSheetSoundCell* SoundCurrentClip()
{
    // The cast gives null for elements that are not sound elements, so callers see one null result
    // for no scene, no sound element and no clip. The pointer is only borrowed; callers should use
    // it at once and not store it across edits.
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    auto* sound = CAnimationSetObj::s_pAS && global.GetDopeSheet()
                      ? dynamic_cast<AS_SoundLevel*>(global.GetCurrentLevelPtr())
                      : nullptr;
    return sound ? sound->GetSoundCellAt(global.GetCurrentFrame()) : nullptr;
}

} // namespace

void CDopeSheetView::OnApplyLipsync()
{
    if (m_logic)
        m_logic->ApplyLipSyncMapping();
}

void CDopeSheetView::OnUpdateApplyLipsync(GUT_CmdUI* ui)
{
    // Depends on the column alone, so the mapping can be applied from a sound column even where
    // the current cell is empty.
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsSoundColumn());
}

bool CDopeSheetView::IsSoundPlaying() const
{
    // A window without its logic reports that nothing is playing.
    return m_logic && m_logic->IsSoundPlaying();
}

void CDopeSheetView::StopSound(bool all)
{
    if (m_logic)
        m_logic->StopSound(all);
}

void CDopeSheetView::PlaySound(bool all)
{
    if (m_logic)
        m_logic->OnPlaySound(all);
}

void CDopeSheetView::OnPlaySound()
{
    // true and false select the scope for playing as they do for stopping: true is the all
    // variant, false the one for a single sound.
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
        ui->SetEnabled(m_logic && m_logic->IsSoundColumn());
}

void CDopeSheetView::OnUpdatePlayOneSound(GUT_CmdUI* ui)
{
    // Stricter than the entry for playing all, which needs only a sound column: here the cell
    // itself has to contain a sound.
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsSoundColumn() && m_logic->CellContainsSound());
}

void CDopeSheetView::OnUpdateStopSound(GUT_CmdUI* ui)
{
    // Offered only while something plays, and only from a sound column.
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsSoundColumn() && m_logic->IsSoundPlaying());
}

void CDopeSheetView::SelectCurrentSound(bool fromBeginning, bool toEnd)
{
    if (m_logic)
        m_logic->SelectCurrentSound(fromBeginning, toEnd);
}

void CDopeSheetView::OnSelectSound()
{
    // The two flags choose the variant: neither set here, the first for selecting from the
    // beginning, the second for selecting to the end.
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
    // The name decides everything: an empty one, or no logic object, disables the entry.
    const UT_String name = m_logic ? m_logic->GetSelectedSoundName() : UT_String();
    ui->SetEnabled(!name.empty());
    // With an empty name the earlier text stays in place. A sound named door gives "Select door";
    // the name is appended after translation and so is never translated itself.
    if (!name.empty())
        ui->SetText(UT_String(QCoreApplication::translate("CDopeSheetView", "Select") + QLatin1Char(' ') +
                              name.ToQString()));
}

void CDopeSheetView::OnUpdateSelectSoundRange(GUT_CmdUI* ui)
{
    // Tests the cell without asking for a sound column first, and does not put the sound's name in
    // the text.
    if (ui)
        ui->SetEnabled(m_logic && m_logic->CellContainsSound());
}

void CDopeSheetView::OnRemoveSound()
{
    if (m_logic)
        m_logic->RemoveSound();
}

void CDopeSheetView::OnUpdateRemoveSound(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const UT_String name = m_logic ? m_logic->GetSelectedSoundName() : UT_String();
    ui->SetEnabled(!name.empty());
    // Built like the select entry: the sound's name follows the translated words, and the text is
    // left alone when there is no name.
    if (!name.empty())
        ui->SetText(UT_String(QCoreApplication::translate("CDopeSheetView", "Delete Sound") + QLatin1Char(' ') +
                              name.ToQString()));
}

void CDopeSheetView::OnActiveLipSync()
{
    if (m_logic)
        m_logic->ActiveLipSync();
}

void CDopeSheetView::OnUpdateActiveLipSync(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    const AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    // Without a clip the entry is both unchecked and disabled.
    ui->SetCheck(clip && clip->InLipSyncMode(), true);
    // Showing mouths that were never computed needs the recogniser.
    ui->SetEnabled(clip && (clip->InLipSyncMode() || clip->LipSyncInfoExist() || DC_CanComputeLipSync()));
}

void CDopeSheetView::OnRecomputeLipSync()
{
    if (m_logic)
        m_logic->RecomputeLipSync();
}

void CDopeSheetView::OnUpdateRecomputeLipSync(GUT_CmdUI* ui)
{
    // All conditions must hold: recomputing is offered for active lip-sync whose data is no longer
    // valid, and only where it can be computed. Valid data therefore disables the entry.
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsLipSyncActive() && !m_logic->IsLipSyncValid() && DC_CanComputeLipSync());
}

void CDopeSheetView::SetUserLipSync(int code)
{
    if (m_logic)
        m_logic->SetUserLipSync(code);
}

void CDopeSheetView::OnUpdateLipSyncMouth(GUT_CmdUI* ui)
{
    // Choosing a mouth by hand needs active lip-sync, but not valid data and not the recogniser.
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsLipSyncActive());
}

void CDopeSheetView::PlayMediaSoundPlayer()
{
    if (m_logic)
        m_logic->PlayMediaSoundPlayer();
}

void CDopeSheetView::StopMediaSoundPlayer()
{
    if (m_logic)
        m_logic->StopMediaSoundPlayer();
}

bool CDopeSheetView::IsMediaSoundPlaying() const
{
    return m_logic && m_logic->IsMediaSoundPlaying();
}

void CDopeSheetView::OnPlayMediaSound()
{
    // Goes through the public method that other callers can use too, so the check for a missing
    // logic object stays in one place.
    PlayMediaSoundPlayer();
}

void CDopeSheetView::OnStopMediaSound()
{
    StopMediaSoundPlayer();
}

void CDopeSheetView::OnUpdatePlayMediaSound(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_logic && m_logic->IsMediaColumn());
}

void CDopeSheetView::OnUpdateStopMediaSound(GUT_CmdUI* ui)
{
    // Asks only whether media sound is playing, not which column is current, so playback can still
    // be stopped after the selection has moved to another column.
    if (ui)
        ui->SetEnabled(IsMediaSoundPlaying());
}
