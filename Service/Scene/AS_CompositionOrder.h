#pragma once

// AS_CompositionOrder: the level tree of a scene: in which order its levels
// are put together. So far it holds no nodes, so its frame range is empty.
class AS_CompositionOrder
{
public:
    virtual ~AS_CompositionOrder() = default;

    // The first and last frame of the scene's cells, recalculated when the
    // range was marked stale; (-1, -1) for an empty scene.
    void GetFrameRange(int& first, int& last);
    void InvalidateFrameRange() { m_stale = true; }

private:
    void RecalculateFrameRange();

    bool m_stale = true;
    int m_first = -1;
    int m_last = -1;
};
