#pragma once

// The sounds that play in a scene as one flat list, for export, playback
// and scrubbing: which buffer plays from which frame to which, how much of
// the clip is skipped, with which offset.

#include <vector>

class AS_CompositionOrder;
class SE_SoundBufferIntrf;

class AS_SoundColElem
{
public:
    explicit AS_SoundColElem(SE_SoundBufferIntrf* buffer) { Init(buffer); }
    // Sound a media sequence shows from media frame `from` at scene frame
    // `to`, ending at scene frame `limit` at the latest.
    AS_SoundColElem(SE_SoundBufferIntrf* buffer, int from, int to, int limit);

    void Init(SE_SoundBufferIntrf* buffer);

    int m_offset = 0;
    int m_skip = 0;
    int m_startFrame = 0;
    int m_stopFrame = 0;
    SE_SoundBufferIntrf* m_buffer = nullptr; // not owned
};

class AS_SoundCol : public std::vector<AS_SoundColElem>
{
public:
    void AddOffset(int n);
    // The largest offset + stop frame; 0 when empty.
    int GetLastFrame() const;
    void Merge(const AS_SoundCol& other);
};

// What a level that carries sound offers the collection.
class AS_SoundLevelBase
{
public:
    virtual ~AS_SoundLevelBase() = default;
    virtual void CollectSound(AS_SoundCol& col, bool streamedOnly, int offset) = 0;
};

class AS_SoundUtil
{
public:
    // Every scene-visible level of the order that carries sound (media link
    // levels only when asked) appends its elements.
    static void AS_CollectSound(AS_CompositionOrder& order, bool streamedOnly, bool withMediaLinks, AS_SoundCol& col,
                                int offset);
};
