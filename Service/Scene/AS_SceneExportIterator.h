#pragma once

// AS_SceneExportIterator: the frames an export or a preview goes through:
// every visible scene of the project in its order, or a range of the
// current scene. So far it knows the scenes and the frame numbers; the
// renderers ask it for nothing more yet.

#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;

class AS_SceneExportIterator
{
public:
    enum DataType
    {
        eWholeProject = 0,
    };

    struct Range
    {
        CDopeSheetObj* scene;
        int first; // counted from 1
        int last;
    };

    // No frames, in scene-planning mode.
    AS_SceneExportIterator() = default;

    // Every visible scene in full, each clipped to its last drawable frame.
    void InitIterator(CAnimationSetObj* set, DataType type);
    // The current scene. With `scenePlanning` the frames first to last;
    // otherwise first -1 is the whole scene, 0 the selection of the global
    // cell iterator (the whole scene when it is empty), above 0 first to
    // last. Every range is clipped to the last drawable frame.
    void InitIterator(CAnimationSetObj* set, bool scenePlanning, int first, int last);

    int GetTotalNbOfFrames() const;
    bool IsScenePlanning() const { return m_scenePlanning; }
    const std::vector<Range>& GetRanges() const { return m_ranges; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }

private:
    CAnimationSetObj* m_set = nullptr;
    bool m_scenePlanning = true;
    std::vector<Range> m_ranges;
};
