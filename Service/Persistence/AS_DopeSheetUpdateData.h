#pragma once

// AS_DopeSheetUpdateData: the record a scene-model change is announced with:
// what it is about (the subject), what happened (the kind), the scene and
// the level, drawing or cells concerned. The scene's id travels beside the
// scene, so that observers below the scene model need no scene header.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/AS_DrawingKey.h"

#include <cstdint>
#include <memory>
#include <vector>

class AS_CellIterator;
class AS_DopeSheetDrawingObj;
class AS_DopeSheetLevelObj;
class CDopeSheetObj;

struct AS_DopeSheetUpdateData
{
    // Kind 3 is never sent. The subject each kind goes under is in the
    // comment of its group.
    enum enNotifKind {
        // Scenes (subject 0).
        eSceneAdded = 0,
        eSceneDeleting = 1,
        eSceneDeleted = 2,
        eSceneReordered = 4,
        eCurrentSceneChanged = 5,
        eCurrentSceneChanging = 6,
        eSceneVisibilityChanged = 7,
        eScenePropertiesChanged = 8,
        // Levels (subject 1).
        eLevelRemoved = 9,
        eLevelVisibilityChanged = 10,
        eLevelNameChanged = 11,
        eElementNoteChanged = 12,
        eLipSyncChanged = 13,
        eLevelLockChanged = 14,
        eLevelsAdded = 15,
        eLevelsCreated = 16,
        eLevelsRemoving = 17,
        // Drawings (subject 2).
        eDrawingNameChanged = 18,
        eDrawingRemoving = 19,
        eDrawingsRemoved = 20,
        eDrawingAdded = 21,
        eDrawingsReplaced = 22,
        eDrawingLockChanged = 23,
        eDrawingRemovalStart = 24,
        // Cells (subject 3).
        eTimingChanged = 25,
        eCellsRemoved = 26,
        eCellNoteChanged = 27,
        // The level tree (subject 4).
        eCompositionOrderChanged = 28,
        // Transforms (subject 5).
        eElementChanged = 29,
        ePegChanged = 30,
        eKeyframesChanged = 31,
        eCameraChanged = 32,
        eCameraFieldOfViewChanged = 33,
        eSplineChanged = 34,
        ePegUpdated = 35,
        eSplinePointDeleted = 36,
        eCurrentCameraChanged = 37,
        // Effects (subject 8).
        eColorTransformChanged = 38,
        eEffectKeyChanged = 39,
        eEffectChanged = 40,
        // The scene transition (subject 9).
        eTransitionChanged = 41,
        eNoKind = 42,
    };
    enum enSubject {
        eSceneSubject = 0,
        eLevelSubject = 1,
        eDrawingSubject = 2,
        eTimingSubject = 3,
        eCompositionOrderSubject = 4,
        eSceneElementSubject = 5, // pegs, elements, cameras, splines, bones, key frames
        eAnimSettingsSubject = 6,
        ePreferencesSubject = 7,
        eEffectSubject = 8,
        eSceneTransitionSubject = 9,
        eNoSubject = 10,
    };

    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetId sceneId = AS_NoDopeSheetId;
    AS_DopeSheetLevelObj* level = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
    AS_DrawingKey drawingKey;
    // The levels of a level-list record and their shared-data ids.
    std::vector<std::int32_t> levelIds;
    std::vector<std::int32_t> commonLevelIds;
    // A copy of the cells of a timing record; null for other records.
    std::shared_ptr<const AS_CellIterator> cells;
    enNotifKind kind = eNoKind;
    int subject = eNoSubject;
};
