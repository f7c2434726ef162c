// The exposure sheet's sound and lip-sync: playing and stopping clips and
// the sound of media elements, selecting and removing clips, and the
// mouths of a clip shown, computed, set by hand and mapped onto drawings.

#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/LipSync/Dialogs/CLipSyncProgress.h"
#include "GUI/LipSync/Dialogs/LipSyncMappingDlg.h"
#include "Service/Commands/DC_LipSyncCommands.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Media/Scene/MMX_MediaSoundPlayer.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetCellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <vector>

namespace {

// Looks the text up in the CDopeSheetView translation context. Qt gives the source text back when
// it has no translation, so a label is never lost.
UT_String TrSound(const char* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

AS_SoundLevel* SoundCurrentLevel()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    return CAnimationSetObj::s_pAS && global.GetDopeSheet() ? dynamic_cast<AS_SoundLevel*>(global.GetCurrentLevelPtr())
                                                            : nullptr;
}

// The clip at the current frame of the current sound element, or null.
AS_DopeSheetSoundCell* SoundCurrentClip()
{
    AS_SoundLevel* sound = SoundCurrentLevel();
    return sound ? sound->GetSoundCellAt(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame()) : nullptr;
}

// Uses the open project without a null test. Each caller first makes sure of a current sound
// element or clip, which exists only with a project and a scene; a new caller must do the same.
bool Run(UT_Command& command, const char* label)
{
    return CAnimationSetObj::s_pAS->GetUndoRedoManager()->ExecuteBorrowed(command, TrSound(label));
}

} // namespace

// Walks the selected columns and, in each sound element, the selected frames, and stops at the
// first buffer that is playing. Sound that plays outside the selection is not reported.
bool DS_DopeSheetViewImpl::IsSoundPlaying() const
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    SE_SoundPlayerManagerAbstract* players = SE_SoundPlayerManagerAbstract::m_impl;
    if (!CAnimationSetObj::s_pAS || !order || !players || global.IsEmptySelection())
        return false;
    AS_DopeSheetCellIterator cells(global);
    for (int element = cells.GetLeftIdx().index; element <= cells.GetRightIdx().index; ++element) {
        // The cast gives null for a column that is no sound element, and such a column is passed
        // over, so a mixed selection is allowed.
        auto* sound =
            dynamic_cast<AS_SoundLevel*>(order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, element)));
        if (!sound)
            continue;
        for (int frame = cells.GetTopFrame(); frame <= cells.GetBottomFrame(); ++frame)
            if (SE_SoundBufferIntrf* buffer = sound->GetBufferAt(frame); buffer && players->PlayerIsPlaying(buffer))
                return true;
    }
    return false;
}

// With all set, every player stops, whatever the current element is. Otherwise the buffers of the
// current sound element stop, selected or not, and nothing happens when the current element is of
// another kind.
void DS_DopeSheetViewImpl::StopSound(bool all)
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

// Plays the clip found at the top selected frame, starting from that frame. Nothing plays when
// that frame has no buffer, even if a clip begins further down in the selection.
void DS_DopeSheetViewImpl::OnPlaySound(bool)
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
    // A rate of zero or less ends the method here, as it is the divisor for the start time below.
    const int rate = AS_SoundLevel::GetFrameRate();
    if (rate <= 0)
        return;
    const float seconds = float(double(top - start) / double(rate));
    // The manager keeps a clip's player after the clip ends and starts no
    // second one for it: without the stop, Play Sound would work once.
    players->PlayerStop(buffer);
    // Both positions count from the start of the clip. For a clip starting at frame 10, a
    // selection of frames 22 to 33 and a rate of 24, the start is 12 / 24 = 0.5 seconds and the
    // end is frame 23. A selection of one frame passes -1 in place of an end.
    players->PlayerStart(buffer, top == bottom ? -1 : int(bottom - start), rate, seconds);
}

// The previous player is stopped and dropped first, so at most one exists at a time. That happens
// even when no project is open and no new player can be made.
void DS_DopeSheetViewImpl::PlayMediaSoundPlayer()
{
    StopMediaSoundPlayer();
    CAnimationSetObj* project = Project();
    if (!project)
        return;
    m_mediaSoundPlayer = std::make_unique<MMX_MediaSoundPlayer>(AS_GlobalCellIteratorObservable::GetInstance());
    m_mediaSoundPlayer->PlayMedia(project->GetFrameRate());
}

void DS_DopeSheetViewImpl::StopMediaSoundPlayer()
{
    if (!m_mediaSoundPlayer)
        return;
    // The player is told to stop before it is destroyed. Resetting the pointer also makes
    // IsMediaSoundPlaying answer false from here on.
    m_mediaSoundPlayer->StopMedia();
    m_mediaSoundPlayer.reset();
}

bool DS_DopeSheetViewImpl::IsMediaSoundPlaying() const
{
    return m_mediaSoundPlayer && m_mediaSoundPlayer->IsPlaying();
}

void DS_DopeSheetViewImpl::SelectCurrentSound(bool fromBeginning, bool toEnd)
{
    AS_DopeSheetCellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    if (!m_grid || !SoundCurrentLevel())
        return;
    const int frame = cells.GetCurrentFrame();
    const AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    const int element = order ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, cells.GetCurrentLevelId()).index : -1;
    if (element < 0)
        return;
    // If both flags are set, fromBeginning wins. The -1 takes the place of the bound that is not
    // given: the current frame is the first argument in one case and the second in the other.
    if (fromBeginning)
        m_grid->SelectSoundAt(frame, -1, element);
    else if (toEnd)
        m_grid->SelectSoundAt(-1, frame, element);
    else
        m_grid->SelectSoundAt(frame, element);
}

// Reads the clip at the current frame, not at the top of the selection. The name stays as
// constructed when the current element holds no sound.
UT_String DS_DopeSheetViewImpl::GetSelectedSoundName() const
{
    UT_String name;
    if (AS_SoundLevel* sound = SoundCurrentLevel())
        sound->GetCellName(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), name);
    return name;
}

void DS_DopeSheetViewImpl::RemoveSound()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SoundLevel* sound = SoundCurrentLevel();
    if (!sound)
        return;
    // The scene is used without a null test because SoundCurrentLevel returns an element only when
    // a scene is set.
    DC_RemoveSoundCommand remove(Project(), true, global, global.GetCurrentFrame(), global.GetDopeSheet()->GetId(),
                                 sound->GetLevelId());
    Run(remove, "Remove Sound");
}

bool DS_DopeSheetViewImpl::IsLipSyncValid() const
{
    const AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    return clip && clip->LipSyncIsValid();
}

bool DS_DopeSheetViewImpl::IsLipSyncActive() const
{
    const AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    return clip && clip->InLipSyncMode();
}

// One entry serves both directions: the clip at the current frame decides whether the command is
// labelled as showing or hiding.
void DS_DopeSheetViewImpl::ActiveLipSync()
{
    AS_DopeSheetSoundCell* clip = SoundCurrentClip();
    if (!clip)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Read before the command runs, because both the progress argument and the undo label depend
    // on the state before the change. Only showing hands over the progress window; hiding passes
    // null.
    const bool shown = clip->InLipSyncMode();
    CLipSyncProgress progress(0, nullptr);
    DC_ShowHideLipSyncCommand command(Project(), true, global, shown ? nullptr : &progress,
                                      global.GetDopeSheet()->GetId());
    Run(command, shown ? "Hide Lip-Sync" : "Show Lip-Sync");
}

void DS_DopeSheetViewImpl::RecomputeLipSync()
{
    if (!SoundCurrentClip())
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Declared before the command that holds its address, so that it is destroyed after it.
    CLipSyncProgress progress(0, nullptr);
    DC_RecomputeLipSyncCommand command(Project(), true, global, global.GetDopeSheet()->GetId(), &progress);
    Run(command, "Recompute Lip-Sync");
}

void DS_DopeSheetViewImpl::SetUserLipSync(int code)
{
    AS_SoundLevel* sound = SoundCurrentLevel();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // A code equal to the one already at this frame ends the method here, so choosing the same
    // mouth again leaves no undo step that changes nothing.
    if (!sound || !SoundCurrentClip() || sound->GetLipSyncInfo(global.GetCurrentFrame()) == code)
        return;
    DC_SetLipSyncUserInfoCommand command(Project(), true, global, code, false, global.GetDopeSheet()->GetId());
    Run(command, "Rename Cell");
}

// Gathers the visible drawing elements, lets the dialog choose one of them and the name for each
// mouth, turns the codes of the sound into one name per frame, and writes them to the chosen
// element with a single command.
void DS_DopeSheetViewImpl::ApplyLipSyncMapping()
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SoundLevel* sound = SoundCurrentLevel();
    CDopeSheetObj* scene = global.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!sound || !order)
        return;
    // The two lists run in parallel and must be filled together: the dialog is shown the names,
    // and its choice is then used as an index into elements.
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
        UT_WarningMessage(TrSound("No drawing element to apply lipsync to.\n[E1068]"));
        return;
    }
    unsigned long chosen = 0;
    std::vector<UT_String> mouths;
    LipSyncMappingDlg dialog(sound->GetLevelName(), names, chosen, mouths, m_owner);
    // Any result but 1 leaves the cells alone. The index is also checked against the list before
    // it is used below.
    if (dialog.Exec() != 1 || chosen >= elements.size())
        return;
    // Without names there is no last one for the frames without a code.
    if (mouths.empty())
        return;
    DC_ApplyLipsync::Mouths pairs;
    const int last = sound->ComputeMaxRange();
    // The last frame is included, so a range of 47 gives 48 pairs, for frames 0 to 47. The place
    // of a pair in the list is its frame.
    for (int frame = 0; frame <= last; ++frame) {
        // Codes count from 1 and the names from 0. With 8 names, code 3 takes mouths[2], while 0
        // or 9 falls outside 1 to 8 and takes the last name, mouths[7].
        const int code = sound->GetLipSyncInfo(frame);
        const UT_String& name = code >= 1 && code <= int(mouths.size()) ? mouths[size_t(code - 1)] : mouths.back();
        pairs.emplace_back(true, name);
    }
    // A separate iterator is aimed at frame 0 of the chosen element, so the user's own selection
    // stays where it is. The position must be set first, as the selection is then reduced to it.
    AS_CellIterator cells(global);
    cells.SetCurrentPos(0, elements[size_t(chosen)]);
    cells.SetSelectionToCurrentPos();
    DC_ApplyLipsync apply(Project(), true, cells, pairs, scene->GetId());
    Run(apply, "Modify Lip-sync Mapping...");
}
