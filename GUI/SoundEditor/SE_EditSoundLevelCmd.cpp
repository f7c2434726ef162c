/*
 * Swaps a sound element's clip list and streamed flag for the ones held by the command, and
 * returns a command that swaps them back. EditProperties can first load the element's current
 * clips and pass them to the editor dialog, after which Execute installs the list. The element is
 * looked up by its id each time it is needed. Clip buffers are plain pointers, so each list must
 * have exactly one owner: the command, or the element once Execute has handed them over.
 */
#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"

#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"

namespace {

// Gives null when there is no composition order, when the id is no longer in it, or when the level
// is not a sound level. The index is tested before the cast, as -1 would turn into a huge unsigned
// value.
AS_SoundLevel* EditedSoundLevel(const AS_CellIterator& it, const DopeSheetLevelId& id)
{
    AS_SPCompositionOrder* order = it.GetCompositionOrder();
    const int index = order ? order->GetIdxFromLevelId(id) : -1;
    return index < 0 ? nullptr : dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(index)));
}

} // namespace

SE_EditSoundLevelCmd::SE_EditSoundLevelCmd(CAnimationSetObj* set, const DopeSheetLevelId& level,
                                           const AS_CellIterator& it, const AS_DopeSheetId& scene)
    : DC_Command(set, true, scene)
    , m_it(it)
    , m_level(level)
{}

SE_EditSoundLevelCmd::SE_EditSoundLevelCmd(CAnimationSetObj* set, const DopeSheetLevelId& level,
                                           const AS_CellIterator& it, const std::vector<AS_DopeSheetSoundCell>& clips,
                                           bool streamed, const AS_DopeSheetId& scene)
    : DC_Command(set, true, scene)
    , m_it(it)
    , m_clips(clips)
    , m_streamed(streamed)
    , m_level(level)
{}

// Frees only what the command still holds. After a successful Execute the list is empty, so the
// element's buffers are left alone.
SE_EditSoundLevelCmd::~SE_EditSoundLevelCmd()
{
    for (AS_DopeSheetSoundCell& clip : m_clips)
        delete clip.GetSoundBuffer();
}

// Hands its clips over, so the command is empty afterwards; undo and redo go through the command
// each Execute returns. If the element has gone, the clips stay here and the destructor frees
// them.
UT_Command* SE_EditSoundLevelCmd::Execute()
{
    AS_SoundLevel* level = EditedSoundLevel(m_it, m_level);
    if (!level)
        return nullptr;
    std::vector<AS_DopeSheetSoundCell> before;
    level->GetSoundCellList(before);
    // Built before the setters run, since it needs the old clips and the old streamed flag.
    auto* reverse = new SE_EditSoundLevelCmd(m_animationSet, m_level, m_it, before, level->IsStreamed(), GetSceneId());
    level->SetSoundCellList(m_clips);
    level->SetStreamed(m_streamed);
    // The element owns the buffers now.
    m_clips.clear();
    // Sent after both the clips and the flag are in place, so listeners see the finished state.
    if (AS_DopeSheetNotifProxy* proxy = m_animationSet ? m_animationSet->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(m_it));
    return reverse;
}

bool SE_EditSoundLevelCmd::EditProperties(unsigned long soundColour, bool runDialog)
{
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    AS_SoundLevel* level = EditedSoundLevel(m_it, m_level);
    auto* dialog = dynamic_cast<SE_SoundLevelEditorDlgIntr*>(getDialog());
    if (!level || !dialog)
        return false;
    // Clearing the vector does not free the buffers, so those from an earlier call are deleted
    // first. The early return above leaves them in place.
    for (AS_DopeSheetSoundCell& clip : m_clips)
        delete clip.GetSoundBuffer();
    m_clips.clear();
    level->GetSoundCellList(m_clips);
    m_streamed = level->IsStreamed();
    bool displayable = true;
    for (AS_DopeSheetSoundCell& clip : m_clips) {
        SE_SoundBufferIntrf* buffer = clip.GetSoundBuffer();
        if (!buffer)
            continue;
        // The format is computed before the buffer is asked whether it can be displayed.
        buffer->ComputeFormat();
        if (!buffer->IsDisplayable()) {
            displayable = false;
            break;
        }
    }
    UT_Progress* progress = getProgressWnd();
    if (!displayable) {
        if (progress) {
            progress->setCaption(UT_String(QCoreApplication::translate("SE_EditSoundLevelCmd", "Progress")));
            progress->SetRange(0, unsigned(m_clips.empty() ? 0 : m_clips.size() - 1), 1);
            progress->Show();
        }
        // Only buffers that cannot be displayed yet get a waveform. The progress window may be
        // null here.
        for (AS_DopeSheetSoundCell& clip : m_clips)
            if (SE_SoundBufferIntrf* buffer = clip.GetSoundBuffer(); buffer && !buffer->IsDisplayable())
                buffer->ComputeWaveForm(progress);
    }
    if (progress)
        progress->Hide();
    // The dialog receives the address of m_clips, so the command must stay alive while the dialog
    // uses the list.
    dialog->SetPars(&m_clips, m_streamed, long(AS_SoundLevel::GetFrameRate()), soundColour);
    if (!runDialog)
        return true;
    return dialog->Exec() == 1;
}

// Counts the clips held now, so it drops to 0 once Execute has given them away.
int SE_EditSoundLevelCmd::GetSize()
{
    unsigned long size = 0;
    for (const AS_DopeSheetSoundCell& clip : m_clips)
        size += clip.GetSize();
    return int(size);
}

void SE_EditSoundLevelCmd::RestoreContext()
{
    // The base class restores its context first, then the iterator is initialised again.
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}
