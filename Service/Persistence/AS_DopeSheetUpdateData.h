#pragma once

// AS_DopeSheetUpdateData: the record a scene-model change is announced with:
// what it is about (the subject), what happened (the kind), the scene and
// the level concerned. So far it carries only what scene and level
// notifications fill in. The scene's id travels beside the scene, so that
// observers below the scene model need no scene header.

#include "Service/Persistence/AS_DopeSheetId.h"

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
    enNotifKind kind = eNoKind;
    int subject = eNoSubject;
};
