#pragma once

// The storyline: the visible scenes of a project laid out over global
// frames with the transitions between them, and what one global frame
// shows (AS_SceneTransitionRenderingInfo).

#include "Service/Scene/AS_SceneTransition.h"

#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;

class AS_SceneTransitionUtils
{
public:
    // The scene's global start frame and its storyline length; with no
    // scene (or one not in the project) the total frame count. -1 for a
    // scene that is not visible, 0 without a project.
    static int getDopesheetGlobalStartFrame(const CAnimationSetObj* project, const CDopeSheetObj* scene,
                                            int* length = nullptr);
    // Where the transition after the scene starts, and its length.
    static int getDopesheetTransitionToGlobalStartFrame(const CAnimationSetObj* project, const CDopeSheetObj* scene,
                                                        int* length = nullptr);

    // Every visible scene as the two calls above give it, from one walk of
    // the storyline (they walk it on every call).
    struct SceneSlot
    {
        CDopeSheetObj* scene = nullptr;
        int start = 0;
        int length = 0;
        int frames = 0; // the scene's own frame count
        int transitionStart = 0;
        int transitionLength = 0;
    };
    static std::vector<SceneSlot> getStorylineLayout(const CAnimationSetObj* project, int* total = nullptr);
};

class AS_SceneTransitionRenderingInfo
{
public:
    enum eState {
        eNothing = 0,
        eOneScene = 1,
        eOneSceneTransition = 2, // a fade, or a transition at an end of the storyline
        eTwoScenes = 3,
        eBlank = 4,
        ePastEnd = 5,
    };
    enum ePlaceHolderMode { eNoPlaceHolder = 0, ePlaceHolder = 1 };

    AS_SceneTransitionRenderingInfo(int globalFrame, const CAnimationSetObj* project, ePlaceHolderMode mode);

    // A one-scene transition runs against a blank scene of the
    // transition's colour (only with placeholders, only in state 2).
    void addPlaceHoldersIfNecesary(ePlaceHolderMode mode, bool placeholderAfter);

    int m_state = eNothing;
    const CAnimationSetObj* m_project = nullptr;
    CDopeSheetObj* m_sceneA = nullptr;
    CDopeSheetObj* m_sceneB = nullptr;
    int m_frameA = 0;
    int m_frameB = 0;
    AS_SceneTransition::Data m_transition;
    float m_progress = 0.0f;

private:
    void SetTransition(const AS_SceneTransition::Data& t);
    void Reset();
};
