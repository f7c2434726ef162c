#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"

namespace {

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

SE_EditSoundLevelCmd::~SE_EditSoundLevelCmd()
{
    for (AS_DopeSheetSoundCell& clip : m_clips)
        delete clip.GetSoundBuffer();
}

UT_Command* SE_EditSoundLevelCmd::Execute()
{
    AS_SoundLevel* level = EditedSoundLevel(m_it, m_level);
    if (!level)
        return nullptr;
    std::vector<AS_DopeSheetSoundCell> before;
    level->GetSoundCellList(before);
    auto* reverse = new SE_EditSoundLevelCmd(m_animationSet, m_level, m_it, before, level->IsStreamed(), GetSceneId());
    level->SetSoundCellList(m_clips);
    level->SetStreamed(m_streamed);
    // The element owns the buffers now.
    m_clips.clear();
    if (AS_DopeSheetNotifProxy* proxy = m_animationSet ? m_animationSet->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(m_it));
    return reverse;
}

int SE_EditSoundLevelCmd::GetSize()
{
    unsigned long size = 0;
    for (const AS_DopeSheetSoundCell& clip : m_clips)
        size += clip.GetSize();
    return int(size);
}

void SE_EditSoundLevelCmd::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}
