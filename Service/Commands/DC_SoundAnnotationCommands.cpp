#include "Service/Commands/DC_SoundAnnotationCommands.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"

namespace {

// The timing notice of an annotated cell.
constexpr auto kAnnotationTiming = static_cast<AS_DopeSheetUpdateData::enNotifKind>(27);

void Announce(CAnimationSetObj* set, bool notify, const AS_CellIterator& cells)
{
    if (notify && set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, kAnnotationTiming, cells);
}

// A sound of the project with the same bytes, so that undoing and redoing
// never shares the sound an editor may still change.
UT_SharedPtr<SE_SoundData> ProjectCopy(CAnimationSetObj* set, const UT_SharedPtr<SE_SoundData>& sound)
{
    unsigned long size = 0;
    const unsigned char* bytes = sound->GetSoundDataPtr(size);
    AS_SoundFileManager* files = set->GetSoundFileManager();
    if (!files || !bytes)
        return sound;
    UT_SharedPtr<SE_SoundData> copy = files->CreateWithPtr(sound->GetName(), bytes, size, false);
    return copy ? copy : sound;
}

} // namespace

DC_ImportSoundAnnotationCommand::DC_ImportSoundAnnotationCommand(CAnimationSetObj* set, bool notify,
                                                                 AS_CellIterator& cells, const AS_DrawingKey& key,
                                                                 UT_SharedPtr<SE_SoundData> sound)
    : DC_Command(set, notify, key.scene)
    , m_cells(cells)
    , m_key(key)
    , m_sound(std::move(sound))
{}

UT_Command* DC_ImportSoundAnnotationCommand::Execute()
{
    AS_SoundAnnotationsManager* annotations = m_animationSet ? m_animationSet->GetSoundAnnotationsManager() : nullptr;
    if (!annotations || !m_sound)
        return nullptr;
    annotations->addAnnotation(m_key, ProjectCopy(m_animationSet, m_sound));
    Announce(m_animationSet, m_notify, m_cells);
    return new DC_RemoveSoundAnnotationCommand(m_animationSet, m_notify, m_cells, m_key);
}

DC_RemoveSoundAnnotationCommand::DC_RemoveSoundAnnotationCommand(CAnimationSetObj* set, bool notify,
                                                                 AS_CellIterator& cells, const AS_DrawingKey& key)
    : DC_Command(set, notify, key.scene)
    , m_cells(cells)
    , m_key(key)
{}

UT_Command* DC_RemoveSoundAnnotationCommand::Execute()
{
    AS_SoundAnnotationsManager* annotations = m_animationSet ? m_animationSet->GetSoundAnnotationsManager() : nullptr;
    if (!annotations)
        return nullptr;
    UT_SharedPtr<SE_SoundData> removed = annotations->getAnnotation(m_key);
    annotations->removeAnnotation(m_key);
    Announce(m_animationSet, m_notify, m_cells);
    if (!removed)
        return new DC_RemoveSoundAnnotationCommand(m_animationSet, m_notify, m_cells, m_key);
    return new DC_ImportSoundAnnotationCommand(m_animationSet, m_notify, m_cells, m_key, removed);
}
