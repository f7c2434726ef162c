#pragma once

// AS_DopeSheetUpdateData: the record a scene-model change is announced with:
// what it is about (the subject), what happened (the kind) and the scene.
// So far it carries only what scene notifications fill in.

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
        eNoKind = 42,
    };
    enum enSubject {
        eSceneSubject = 0,
        eNoSubject = 10,
    };

    CDopeSheetObj* scene = nullptr;
    enNotifKind kind = eNoKind;
    int subject = eNoSubject;
};
