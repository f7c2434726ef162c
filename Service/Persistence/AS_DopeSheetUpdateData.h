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
    enum enNotifKind {
        eSceneAdded = 0,
        eSceneDeleting = 1,
        eSceneDeleted = 2,
        eSceneReordered = 4,
        eCurrentSceneChanged = 5,
        eCurrentSceneChanging = 6,
        eLevelRemoved = 9,
        eLevelNameChanged = 11,
        eLevelsAdded = 15,
        eLevelsCreated = 16,
        eSplinePointDeleted = 36,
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
