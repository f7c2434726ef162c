#pragma once

// AS_StorylineSelectionData: what the user selected in the storyline: a
// scene box, a transition between scenes or the opening transition, with
// the project and the scene it belongs to.

class CAnimationSetObj;
class CDopeSheetObj;

struct AS_StorylineSelectionData
{
    enum Kind : int {
        eNothing = 0,
        eScene = 1,
        eTransition = 2,
        eOpeningTransition = 3,
    };

    Kind kind = eNothing;
    CAnimationSetObj* project = nullptr;
    CDopeSheetObj* scene = nullptr;
    // The scene box or the transition's number.
    int index = -1;
};
