#pragma once

// AS_MediaSequence: a run of a media link level's frames, start to stop - 1,
// showing consecutive frames of one media object from the link offset on.

#include "Service/Scene/AS_MediaObj.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class AS_SoundCol;
class CPersistentStore;

class AS_MediaSequence
{
public:
    AS_MediaSequence() = default;
    // A stop of -1 means start + the media's length.
    AS_MediaSequence(AS_MediaObj* media, int start, int stop, int linkOffset);

    int GetStartFrame() const { return m_start; }
    int GetStopFrame() const { return m_stop; }
    int GetLinkOffset() const { return m_linkOffset; }
    AS_MediaObj* GetMediaObj() const { return m_media.get(); }
    void SetStartFrame(int frame) { m_start = frame; }
    void SetStopFrame(int frame) { m_stop = frame; }
    void SetLinkOffset(int offset) { m_linkOffset = offset; }
    void SetMediaObj(AS_MediaObj* media) { m_media = media; }
    // Moves start and stop alike.
    void Move(int n)
    {
        m_start += n;
        m_stop += n;
    }

    // The media frame (0-based) that level frame shows.
    int GetFrameInMediaObj(int frame) const { return frame + m_linkOffset - m_start; }
    void ConvertLevelIndexToLinkIndex(int frame, int& out) const { out = GetFrameInMediaObj(frame); }
    bool Overlapping(int frame, int count) const { return m_start < frame + count && frame < m_stop; }
    // Same media, next starts where this stops and its media frames go on.
    bool IsAdjacentCompatible(const AS_MediaSequence& next) const;
    void MergeAdjacent(const AS_MediaSequence& next) { m_stop = next.m_stop; }
    UT_String GetName() const;
    // One re-based clip entry per sound buffer of the media.
    void GetSoundBufferIds(AS_SoundCol& col, bool onlyFlagged) const;

    // The drag payload of the part of this run inside [frame, frame + count):
    // the media object, then start and stop offsets from frame and the link
    // offset there.
    void CreateSequence(CPersistentStore& store, int frame, int count) const;

    // Start, stop, link offset, then the media object as a shared object. A
    // loaded media object resolves to the current project's one of the same
    // guid, which then stands for it in the rest of the stream.
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store);

private:
    int m_start = 0;
    int m_stop = 0;
    int m_linkOffset = 0;
    UT_SharedPtr<AS_MediaObj> m_media;
};

inline CPersistentStore& operator<<(CPersistentStore& store, const AS_MediaSequence& s)
{
    s.Store(store);
    return store;
}
inline CPersistentStore& operator>>(CPersistentStore& store, AS_MediaSequence& s)
{
    s.Load(store);
    return store;
}
