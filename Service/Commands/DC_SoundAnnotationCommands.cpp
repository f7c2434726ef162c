/*
 * Stores or removes the sound annotation of a drawing key and, on success, returns the command
 * that undoes the edit. An import copies the sound's name and bytes when constructed and needs the
 * sound itself no longer. A removal builds such an import from the stored annotation before
 * deleting it, so undo and redo carry the sound back and forth as bytes. Both commands reach their
 * managers through the animation set when they run.
 */
#include "Service/Commands/DC_SoundAnnotationCommands.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <algorithm>
#include <climits>

namespace {

// The timing notice of an annotated cell.
constexpr auto kAnnotationTiming = static_cast<AS_DopeSheetUpdateData::enNotifKind>(27);

void Announce(CAnimationSetObj* set, bool notify, const AS_CellIterator& cells)
{
    if (notify && set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, kAnnotationTiming, cells);
}

} // namespace

DC_ImportSoundAnnotationCommand::DC_ImportSoundAnnotationCommand(CAnimationSetObj* set, bool notify,
                                                                 AS_CellIterator& cells, const AS_DrawingKey& key,
                                                                 UT_SharedPtr<SE_SoundData> sound)
    : DC_Command(set, notify, key.scene)
    , m_cells(cells)
    , m_key(key)
{
    if (sound) {
        m_name = sound->GetName();
        // A null data pointer leaves m_bytes empty, which Execute takes as nothing to import.
        unsigned long size = 0;
        if (const unsigned char* bytes = sound->GetSoundDataPtr(size))
            m_bytes.assign(bytes, bytes + size);
    }
}

int DC_ImportSoundAnnotationCommand::GetSize()
{
    // The clamp is done in size_t, before the cast, since a larger count would not fit the int.
    return int(std::min<std::size_t>(m_bytes.size(), std::size_t(INT_MAX)));
}

UT_Command* DC_ImportSoundAnnotationCommand::Execute()
{
    AS_SoundAnnotationsManager* annotations = m_animationSet ? m_animationSet->GetSoundAnnotationsManager() : nullptr;
    AS_SoundFileManager* files = m_animationSet ? m_animationSet->GetSoundFileManager() : nullptr;
    if (!annotations || !files || m_bytes.empty())
        return nullptr;
    // Always a file of its own, never one an editor may still change.
    UT_SharedPtr<SE_SoundData> sound =
        files->CreateWithPtr(m_name, m_bytes.data(), static_cast<unsigned long>(m_bytes.size()), true);
    if (!sound)
        return nullptr;
    // Allocated after the last early return, so a refused import leaves no reverse to free.
    auto* reverse = new DC_RemoveSoundAnnotationCommand(m_animationSet, m_notify, m_cells, m_key);
    annotations->addAnnotation(m_key, sound);
    Announce(m_animationSet, m_notify, m_cells);
    return reverse;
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
    if (!annotations || !annotations->hasAnnotation(m_key))
        return nullptr;
    // Has to come before removeAnnotation: the constructor copies the bytes out of the annotation
    // while the manager still has it.
    auto* reverse = new DC_ImportSoundAnnotationCommand(m_animationSet, m_notify, m_cells, m_key,
                                                        annotations->getAnnotation(m_key));
    annotations->removeAnnotation(m_key);
    Announce(m_animationSet, m_notify, m_cells);
    return reverse;
}
