#pragma once

// AS_SceneExportIterator: which scenes, and which frames of which levels in
// each, an export produces. It holds the choice (the whole animation or one
// scene, scene-planning or exposure-sheet view, a frame range, key frames or
// drawing changes only, with or without transitions) and hands out, scene
// after scene, a cell iterator whose selection is exactly what to export.
// Dialog ranges count frames from 1.

#include "Service/Scene/AS_CompositionOrder.h"

#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class CDopeSheetObj;

class AS_SceneExportIterator
{
public:
    // Bit 0: key frames only; bit 1: drawing changes only; 0: every frame.
    enum DataType : int { eAllFrames = 0, eWholeProject = eAllFrames, eKeyFrames = 1, eDrawingChanges = 2 };

    // One scene's frames of the export, counted from 1.
    struct Range
    {
        CDopeSheetObj* scene;
        int first;
        int last;
    };

    AS_SceneExportIterator() = default;
    AS_SceneExportIterator(const AS_SceneExportIterator&) = default;
    AS_SceneExportIterator& operator=(const AS_SceneExportIterator&) = default;

    // The whole animation (the rest stays as it is).
    void InitIterator(CAnimationSetObj* project, DataType type);
    // The exposure sheet of the current scene.
    void InitIterator(CAnimationSetObj* project, DataType type, bool currentLevelOnly, int from, int to);
    // The current scene in the chosen view.
    void InitIterator(CAnimationSetObj* project, bool inScenePlanning, DataType type, int from, int to);
    void InitIterator(CAnimationSetObj* project, bool inScenePlanning, int from, int to);
    void initExportwithTransitions(CAnimationSetObj* project);

    bool InScenePlanning() const { return m_inScenePlanning; }
    bool IsScenePlanning() const { return m_inScenePlanning; }
    bool ExportFullAnimation() const { return m_withTransitions || !m_scene; }
    bool WithTransitions() const { return m_withTransitions; }
    CAnimationSetObj* GetAnimationSet() const { return m_project; }
    // Whether each scene's frames are the list GetExportRange gives (a data
    // type was chosen) rather than its whole selection.
    bool UsesFrameLists() const { return m_hasDataType; }

    // Sets up the iterator for the next scene; false when there is none.
    bool GetNextIterator(AS_CellIterator& it);
    // The frames to export from the iterator's selection with a data type,
    // ascending.
    std::vector<int> GetExportRange(const AS_CellIterator& it) const;
    int GetTotalNbOfFrames() const;
    // The selection of each scene the export goes through, as a copy of this
    // iterator walks them.
    std::vector<Range> GetRanges() const;

    void InitIteratorForScenePlanning(AS_CellIterator& it, CDopeSheetObj* scene, bool keepFullRange);
    // Selects the scene's storyline length (both ends included); answers its
    // global start frame.
    int initIteratorForSoundExport(AS_CellIterator& it, CDopeSheetObj* scene);
    // Cuts the selection at the last drawn frame of its levels.
    void ClipToMaxVisible(AS_CellIterator& it) const;

private:
    void ExposureSheetIterator(AS_CellIterator& it);

    CAnimationSetObj* m_project = nullptr;
    CDopeSheetObj* m_scene = nullptr;
    AS_SPCompositionOrder m_order;
    bool m_inScenePlanning = true;
    bool m_currentLevelOnly = true;
    int m_from = 0;
    int m_to = 0;
    DataType m_dataType = eAllFrames;
    bool m_hasDataType = false;
    bool m_withTransitions = false;
    mutable int m_totalFrames = 0;
};
