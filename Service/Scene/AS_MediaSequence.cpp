/*
 * Maps a run of level frames onto consecutive frames of one media object and carries such runs
 * into sound lists, drag data and stores. Store writes absolute frames and registers the media as
 * a shared object, while CreateSequence cuts the run to a range and writes the media itself first.
 * Load checks the run, then swaps the media it read for the project's own object of the same guid.
 */
#include "Service/Scene/AS_MediaSequence.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_SoundCol.h"

#include <algorithm>

namespace {

// Frames count up to 999999 in every level.
constexpr unsigned int kMaxStopFrame = 1000000;

} // namespace

AS_MediaSequence::AS_MediaSequence(AS_MediaObj* media, int start, int stop, int linkOffset)
    : m_start(start)
    , m_stop(stop == -1 && media ? start + media->GetLength() : stop)
    , m_linkOffset(linkOffset)
    , m_media(media)
{}

bool AS_MediaSequence::IsAdjacentCompatible(const AS_MediaSequence& next) const
{
    // The last term asks whether the media frames go on without a gap: a run from 0 to 10 with
    // offset 5 would show media frame 15 at level frame 10, so the next run must start at 10 with
    // offset 15.
    return m_media == next.m_media && m_stop == next.m_start && m_stop + m_linkOffset - m_start == next.m_linkOffset;
}

UT_String AS_MediaSequence::GetName() const
{
    return m_media ? m_media->GetName() : UT_String();
}

void AS_MediaSequence::GetSoundBufferIds(AS_SoundCol& col, bool onlyFlagged) const
{
    if (!m_media)
        return;
    std::vector<SE_SoundBufferIntrf*> buffers;
    m_media->GetSoundBuffers(buffers, onlyFlagged);
    for (SE_SoundBufferIntrf* buffer : buffers)
        col.push_back(AS_SoundColElem(buffer, m_linkOffset, m_start, m_stop));
}

void AS_MediaSequence::CreateSequence(CPersistentStore& store, int frame, int count) const
{
    if (m_media)
        m_media->Store(store);
    // A run that begins before the range loses its head, and the offset moves on by as much. For a
    // run from 10 to 30 with offset 5, frame 15 and count 10 write start 0, stop 10 and offset 10.
    // The run must overlap the range, or the unsigned stop could wrap.
    const int link = m_start < frame ? m_linkOffset + frame - m_start : m_linkOffset;
    store << static_cast<unsigned int>(std::max(m_start, frame) - frame)
          << static_cast<unsigned int>(std::min(frame + count, m_stop) - frame) << static_cast<unsigned int>(link);
}

void AS_MediaSequence::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_start) << static_cast<unsigned int>(m_stop)
          << static_cast<unsigned int>(m_linkOffset);
    store.StoreRegisteredObj(m_media.get());
}

void AS_MediaSequence::Load(CPersistentStore& store)
{
    unsigned int start = 0;
    unsigned int stop = 0;
    unsigned int link = 0;
    store >> start >> stop >> link;
    // A run that ends before it starts or past the last frame a level can
    // have cannot be shown (its frame index would be huge). Refused before
    // its media is read, which nothing would own then.
    if (stop < start || stop > kMaxStopFrame)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    auto* loaded = store.LoadRegisteredAs<AS_MediaObj>();
    // A run over no media cannot be shown either.
    if (!loaded)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    // Takes hold of the loaded object before the manager is asked about it.
    UT_SharedPtr<AS_MediaObj> media(loaded);
    if (AS_MediaManager* manager = AS_MediaManager::GetInstance()) {
        AS_MediaObj* managed = manager->Find(loaded->GetGuid());
        const int version = store.GetFileVersion();
        if (!managed) {
            manager->RecoverLostMedia(version == 30 || version == 31, loaded);
        } else if (managed != loaded) {
            // The table holds objects as their persistent base.
            DB_RegisterObjList& table = store.RegisteredObjects();
            unsigned int number = 0;
            // Later references in the stream go by this number, so they too now reach the
            // project's object. The swap comes before the assignment below, which may release the
            // last hold on the loaded one.
            if (table.GetRegisteredIdLoad(static_cast<CPersistentObjBase*>(loaded), number))
                table.ReplaceRegisteredObject(number, static_cast<CPersistentObjBase*>(managed));
            media = managed;
        }
    }
    // Start and stop fit an int, since both were checked against kMaxStopFrame. The members change
    // only here, so a load that throws leaves the run as it was.
    m_start = static_cast<int>(start);
    m_stop = static_cast<int>(stop);
    m_linkOffset = static_cast<int>(link);
    m_media = media;
}
