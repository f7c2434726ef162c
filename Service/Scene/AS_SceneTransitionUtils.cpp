/*
 * Lays the visible scenes out on one axis of global frames and answers from that layout where a
 * scene or its transition starts and what a given frame shows. Walk computes the layout, and the
 * public queries run it afresh, so nothing here goes stale when scenes change. A fade puts blank
 * frames between two scenes, while the other transitions make them overlap. The rendering info
 * finds the slot that covers a frame and turns it into a state, scenes, local frames and a
 * progress value. Transitions at the ends of the storyline can borrow one shared blank scene as
 * their missing partner.
 */
#include "Service/Scene/AS_SceneTransitionUtils.h"

#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
using Data = AS_SceneTransition::Data;

bool IsFade(const Data& t)
{
    return t.m_type == AS_SceneTransition::eFade;
}

// Frames at the head of a scene taken by the transition into it. A fade has a separate fade-in
// length; the other types use one duration for both scenes, since both play during the same
// overlap.
int InLength(const Data& t)
{
    if (t.m_type == AS_SceneTransition::eNoTransition)
        return 0;
    return IsFade(t) ? t.m_thatDuration : t.m_thisDuration;
}

int OutLength(const Data& t)
{
    return t.m_type == AS_SceneTransition::eNoTransition ? 0 : t.m_thisDuration;
}

int BlankLength(const Data& t)
{
    return IsFade(t) ? t.m_blankDuration : 0;
}

// One visible scene in the storyline.
struct Slot
{
    CDopeSheetObj* scene = nullptr;
    int start = 0;
    int length = 0;
    Data before; // the transition into the scene
    Data after;  // the transition out of it

    int End() const { return start + length; }
};

struct Layout
{
    Data opening;
    std::vector<Slot> sceneSlots;
    int total = 0;
};

// Places each scene from the end of the one before. Two 20-frame scenes joined by a 6-frame cross
// dissolve start at 0 and 14, for a total of 34; with a 6/12/6 fade the second starts at 32 and
// the total is 52.
Layout Walk(const CAnimationSetObj* constProject)
{
    auto* project = const_cast<CAnimationSetObj*>(constProject);
    Layout out;
    out.opening = project->GetStartTransition().GetData();
    Data previous = out.opening;
    // An opening fade's blank frames come before the first scene, so a blank of 12 makes that
    // scene start at 12.
    int start = BlankLength(out.opening);
    for (std::size_t i = 0; i < project->GetDopeSheetCount(); ++i) {
        CDopeSheetObj* scene = project->GetDopeSheetAt(i);
        // A hidden scene leaves start and previous untouched, so its own transition plays no part
        // and its visible neighbours join directly.
        if (!scene || !scene->IsVisible())
            continue;
        Slot slot;
        slot.scene = scene;
        slot.start = start;
        slot.before = previous;
        slot.after = scene->GetTransition().GetData();
        const int frames = std::max(0, scene->GetDSMaxRange() + 1);
        // Stretches a short scene so that its two transitions never meet: one frame between two
        // 6-frame transitions gets a length of 14.
        slot.length = std::max(frames, InLength(slot.before) + OutLength(slot.after) + 2);
        start = IsFade(slot.after) ? slot.End() + BlankLength(slot.after) : slot.End() - OutLength(slot.after);
        previous = slot.after;
        out.sceneSlots.push_back(slot);
    }
    if (!out.sceneSlots.empty())
        out.total = out.sceneSlots.back().End() + BlankLength(out.sceneSlots.back().after);
    return out;
}

// The length of the transition after slot i: a fade after the last scene
// has no fade-in, a cut none at all.
int TransitionLength(const Layout& layout, std::size_t i)
{
    const Data& t = layout.sceneSlots[i].after;
    if (t.m_type == AS_SceneTransition::eNoTransition)
        return 0;
    // A 6/12/6 fade lasts 24 frames between two scenes and 18 after the last one.
    if (IsFade(t))
        return t.m_thisDuration + t.m_blankDuration + (i + 1 < layout.sceneSlots.size() ? t.m_thatDuration : 0);
    return t.m_thisDuration;
}

// The blank scene a transition at an end of the storyline runs against.
CDopeSheetObj* Placeholder()
{
    // One instance, built on first use, serves every rendering info, so its colour and camera size
    // are those of the latest call that set them.
    static const std::unique_ptr<CDopeSheetObj> scene = std::make_unique<CDopeSheetObj>(AS_DopeSheetId(0));
    return scene.get();
}
} // namespace

int AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(const CAnimationSetObj* project,
                                                          const CDopeSheetObj* scene, int* length)
{
    if (length)
        *length = 0;
    if (!project)
        return 0;
    if (scene && !scene->IsVisible())
        return -1;
    const Layout layout = Walk(project);
    // A null scene or one outside the layout matches no slot and falls through to the total; the
    // length then stays 0.
    for (const Slot& slot : layout.sceneSlots)
        if (scene && slot.scene == scene) {
            if (length)
                *length = slot.length;
            return slot.start;
        }
    return layout.total;
}

int AS_SceneTransitionUtils::getDopesheetTransitionToGlobalStartFrame(const CAnimationSetObj* project,
                                                                      const CDopeSheetObj* scene, int* length)
{
    if (length)
        *length = 0;
    if (!project || !scene)
        return 0;
    if (!scene->IsVisible())
        return -1;
    const Layout layout = Walk(project);
    for (std::size_t i = 0; i < layout.sceneSlots.size(); ++i) {
        const Slot& slot = layout.sceneSlots[i];
        if (slot.scene != scene)
            continue;
        if (length)
            *length = TransitionLength(layout, i);
        // The outgoing part plays inside the scene's own last frames. For an overlapping
        // transition this is also the start of the next scene.
        return slot.End() - OutLength(slot.after);
    }
    return 0;
}

std::vector<AS_SceneTransitionUtils::SceneSlot> AS_SceneTransitionUtils::getStorylineLayout(
    const CAnimationSetObj* project, int* total)
{
    if (total)
        *total = 0;
    std::vector<SceneSlot> out;
    if (!project)
        return out;
    const Layout layout = Walk(project);
    for (std::size_t i = 0; i < layout.sceneSlots.size(); ++i) {
        const Slot& slot = layout.sceneSlots[i];
        SceneSlot s;
        s.scene = slot.scene;
        s.start = slot.start;
        s.length = slot.length;
        // Can be smaller than the slot length, which Walk may have stretched to fit the
        // transitions.
        s.frames = std::max(0, slot.scene->GetDSMaxRange() + 1);
        s.transitionStart = slot.End() - OutLength(slot.after);
        s.transitionLength = TransitionLength(layout, i);
        out.push_back(s);
    }
    if (total)
        *total = layout.total;
    return out;
}

// Tests the cases in storyline order and returns at the first match. Whatever a case does not set
// keeps its value from Reset, so a negative frame stays eNothing.
AS_SceneTransitionRenderingInfo::AS_SceneTransitionRenderingInfo(int g, const CAnimationSetObj* project,
                                                                 ePlaceHolderMode mode)
{
    Reset();
    m_project = project;
    if (g < 0)
        return;
    if (!project) {
        m_state = ePastEnd;
        return;
    }
    const Layout layout = Walk(project);
    // Without visible scenes the total is 0, so such a project ends here and the code below can
    // rely on at least one slot.
    if (g >= layout.total) {
        m_state = layout.sceneSlots.empty() ? eNothing : ePastEnd;
        return;
    }
    const int opening = BlankLength(layout.opening);
    if (g < opening) {
        m_state = eBlank;
        SetTransition(layout.opening);
        m_progress = static_cast<float>(g) / static_cast<float>(opening);
        m_sceneA = layout.sceneSlots.front().scene;
        return;
    }
    for (std::size_t i = 0; i < layout.sceneSlots.size(); ++i) {
        const Slot& s = layout.sceneSlots[i];
        const Slot* prev = i > 0 ? &layout.sceneSlots[i - 1] : nullptr;
        const bool last = i + 1 == layout.sceneSlots.size();
        const Data& P = s.before;
        const Data& T = s.after;
        const int l = g - s.start;
        if (g < s.End()) {
            const int in = InLength(P);
            const int out = OutLength(T);
            // The upper bound is inclusive. With 20 frames and a 6-frame way out, local frame 14
            // still shows the scene alone and the transition is first seen at 15.
            if (l >= in && g <= s.End() - out) {
                m_state = eOneScene;
                m_sceneA = s.scene;
                m_frameA = l;
                return;
            }
            if (in != 0 && l < in) {
                SetTransition(P);
                m_progress = static_cast<float>(l) / static_cast<float>(in);
                // Both scenes run on during the overlap. In the 20-frame cross dissolve example,
                // global frame 15 pairs frame 15 of the first scene with frame 1 of the second at
                // progress 1/6.
                if (!IsFade(P) && prev) {
                    m_state = eTwoScenes;
                    m_sceneA = prev->scene;
                    m_frameA = g - prev->start;
                    m_sceneB = s.scene;
                    m_frameB = l;
                } else {
                    m_state = eOneSceneTransition;
                    m_sceneA = s.scene;
                    m_frameA = l;
                    // Types above a fade need a second picture, and the first scene has no
                    // predecessor to give it.
                    if (P.m_type > AS_SceneTransition::eFade)
                        addPlaceHoldersIfNecesary(mode, false);
                }
                return;
            }
            if (T.m_type == AS_SceneTransition::eNoTransition || out == 0 || g < s.End() - out) {
                m_state = eOneScene;
                m_sceneA = s.scene;
                m_frameA = l;
                return;
            }
            if (IsFade(T) || last) {
                m_state = eOneSceneTransition;
                m_sceneA = s.scene;
                m_frameA = l;
                SetTransition(T);
                if (IsFade(T)) {
                    // Falls as the scene fades out, the reverse of a fade-in: with length 20 and 6
                    // frames out, local frame 15 gives 5/6 and frame 19 gives 1/6.
                    m_progress = static_cast<float>(s.length - l) / static_cast<float>(out);
                } else {
                    // Rises to exactly 1 on the last frame: with the same numbers, frame 15 gives
                    // 1/3 and frame 19 gives 1.
                    const float p = 1.0f - static_cast<float>(s.length - 1 - l) / static_cast<float>(out);
                    m_progress = std::clamp(p, 0.0f, 1.0f);
                    addPlaceHoldersIfNecesary(mode, true);
                }
                return;
            }
            // The overlap belongs to the next scene.
            continue;
        }
        if (IsFade(T) && g < s.End() + BlankLength(T)) {
            m_state = eBlank;
            SetTransition(T);
            // Counts from the end of the scene, so progress restarts at 0 with the first blank
            // frame.
            m_progress = static_cast<float>(g - s.End()) / static_cast<float>(BlankLength(T));
            return;
        }
    }
}

void AS_SceneTransitionRenderingInfo::Reset()
{
    m_state = eNothing;
    m_project = nullptr;
    m_sceneA = m_sceneB = nullptr;
    m_frameA = m_frameB = 0;
    m_transition = AS_SceneTransition::Data();
    // A default Data is a fade, so type and durations have to be cleared by hand.
    m_transition.m_type = AS_SceneTransition::eNoTransition;
    m_transition.m_thisDuration = m_transition.m_blankDuration = m_transition.m_thatDuration = 0;
    m_progress = 0.0f;
}

void AS_SceneTransitionRenderingInfo::SetTransition(const AS_SceneTransition::Data& t)
{
    // Works on a copy: forcing a slide's direction to 0 leaves the project's stored transition as
    // it was.
    m_transition = t;
    if (m_transition.m_type == AS_SceneTransition::eSlide)
        m_transition.m_direction = 0;
}

void AS_SceneTransitionRenderingInfo::addPlaceHoldersIfNecesary(ePlaceHolderMode mode, bool placeholderAfter)
{
    // The state becomes eTwoScenes below, so a second call does nothing.
    if (mode == eNoPlaceHolder || m_state != eOneSceneTransition)
        return;
    CDopeSheetObj* placeholder = Placeholder();
    if (placeholderAfter) {
        m_sceneB = placeholder;
        m_frameB = 0;
    } else {
        // The real scene must move to B before A is overwritten with the placeholder.
        m_sceneB = m_sceneA;
        m_frameB = m_frameA;
        m_sceneA = placeholder;
        m_frameA = 0;
    }
    if (m_transition.m_type == AS_SceneTransition::eSlide)
        m_transition.m_direction = 0;
    // Gives the blank scene the project's camera size, as it belongs to no project of its own.
    if (m_project)
        if (AS_CameraLevelObj* camera = placeholder->GetCurrentCamera())
            camera->SetSize(m_project->GetCameraWidth(), m_project->GetCameraHeight());
    m_state = eTwoScenes;
    const auto& c = m_transition.m_colour;
    placeholder->SetBackgroundColor(VS_RGBA(c[0], c[1], c[2], c[3]));
}
