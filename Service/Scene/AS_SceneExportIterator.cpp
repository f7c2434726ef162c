/*
 * Hands out one cell iterator per scene to export, its selection cut down to the frames that have
 * something to draw. An InitIterator overload sets project, range and mode; GetNextIterator is
 * then called until it returns false, and each call uses up state in m_scene and m_from. While
 * m_scene is set, m_from is a one-based first frame; once it is null, m_from counts visible
 * scenes. The counting methods therefore walk a copy of the object. Selections are zero-based with
 * both ends included.
 */
#include "Service/Scene/AS_SceneExportIterator.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>

namespace {

// Whether any of the transform's curves has a key at t.
bool HasKeyPoint(const AS_CommonPegLevel& peg, double t)
{
    // Curves that are not set are skipped. The time counts from the peg's first key frame, not
    // from the start of the scene.
    for (const C3DFunction* f : {peg.GetPegMotionPath(), peg.GetPegPivotPoint()})
        if (f && f->IsKeyPoint(t))
            return true;
    for (const CFunctionBase* f : {peg.GetPegVelocity(), peg.GetPegRotationAngle(), peg.GetPegScaleNS(),
                                   peg.GetPegScaleEW(), peg.GetPegSkewingAngle()})
        if (f && f->IsKeyPoint(t))
            return true;
    return false;
}

} // namespace

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, DataType type)
{
    // Leaves scene and range as they were; the longer overloads set those after calling this.
    m_project = project;
    m_dataType = type;
    // Makes GetTotalNbOfFrames count the frames picked by GetExportRange instead of the whole
    // span.
    m_hasDataType = type != eAllFrames;
}

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, DataType type, bool currentLevelOnly, int from,
                                          int to)
{
    InitIterator(project, type);
    m_scene = project ? project->GetCurrentDopeSheet() : nullptr;
    m_inScenePlanning = false;
    m_currentLevelOnly = currentLevelOnly;
    m_from = from;
    m_to = to;
}

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, bool inScenePlanning, DataType type, int from,
                                          int to)
{
    InitIterator(project, type);
    m_scene = project ? project->GetCurrentDopeSheet() : nullptr;
    m_inScenePlanning = inScenePlanning;
    m_currentLevelOnly = false;
    m_from = from;
    m_to = to;
}

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, bool inScenePlanning, int from, int to)
{
    InitIterator(project, inScenePlanning, eAllFrames, from, to);
}

void AS_SceneExportIterator::initExportwithTransitions(CAnimationSetObj* project)
{
    m_project = project;
    m_withTransitions = true;
    m_inScenePlanning = true;
}

void AS_SceneExportIterator::InitIteratorForScenePlanning(AS_CellIterator& it, CDopeSheetObj* scene,
                                                          bool keepFullRange)
{
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    order->InvalidateFrameRange();
    // A copy, so that the export can show every scene-visible level without
    // touching the scene.
    m_order = *order;
    m_order.InvalidateFrameRange();
    for (int i = 0; i < static_cast<int>(m_order.GetNodes().size()); ++i) {
        m_order.SetConsidered(i, true);
        m_order.SetLevelVisible(i, m_order.IsSceneVisible(i));
    }
    // The iterator is given the address of a member, not of a local, so the order outlives this
    // call. The next call overwrites that same member.
    it.Initialize(scene, &m_order);
    it.BeginVisibleFullIteration(true);
    if (!keepFullRange) {
        // A reversed range selects nothing. Otherwise one-based frames become zero-based: 5 to 10
        // selects 4 to 9.
        if (m_to < m_from)
            it.SetEmptySelection();
        else
            it.SetSelection(it.GetSelectionGroup(), m_from - 1, it.GetLeftIdx().index, m_to - 1,
                            it.GetRightIdx().index);
        it.TopLeft();
    }
}

void AS_SceneExportIterator::ClipToMaxVisible(AS_CellIterator& it) const
{
    if (it.IsEmptySelection())
        return;
    const int top = it.GetTopFrame();
    const int bottom = it.GetBottomFrame();
    const int left = it.GetLeftIdx().index;
    const int right = it.GetRightIdx().index;
    // Starting at -1 means that if no level draws, even a selection from frame 0 lies past the end
    // and is emptied. For a last drawable frame of 39, a selection of 0 to 99 becomes 0 to 39, and
    // one starting at 50 becomes empty.
    int last = -1;
    // Walks a copy so that the caller's iterator keeps its position.
    AS_CellIterator walk(it);
    do {
        // Levels that show nothing (an empty drawing level answers 0) add no frame.
        if (AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr(); level && level->Range() > 0)
            last = std::max(last, level->LastDrawableFrame());
    } while (walk.NextLevel());
    // Nothing drawn at or after the start: nothing to export (not frame 0).
    if (top > last || top > bottom) {
        it.SetEmptySelection();
        return;
    }
    if (bottom > last)
        it.SetSelection(it.GetSelectionGroup(), top, left, last, right);
    it.TopLeft();
}

void AS_SceneExportIterator::ExposureSheetIterator(AS_CellIterator& it)
{
    // Starts from the application's current selection, which is what an m_from of 0 exports. An
    // m_from of -1 takes the full range, and a positive one takes m_from to m_to.
    it = static_cast<const AS_CellIterator&>(AS_GlobalCellIteratorObservable::GetInstance());
    // A selection made in another scene, or over another composition order, does not apply here,
    // so the iterator is set up afresh.
    if (it.GetDopeSheet() != m_scene || it.GetCompositionOrder() != m_scene->GetSPCompositionOrder())
        it.Initialize(m_scene, m_scene->GetSPCompositionOrder());
    if (m_currentLevelOnly) {
        const AS_COVisIdx current = it.GetCurrentPos().visIdx;
        if (m_from == -1) {
            it.SetSelection(current);
        } else if (m_from > 0) {
            it.SetSelection(m_from - 1, current, m_to - 1, current);
            it.FirstFrame();
            return;
        } else if (it.IsEmptySelection()) {
            it.SetSelection(current);
        } else {
            // Keeps the selected frames but narrows the columns to the current level.
            it.SetSelection(it.GetTopFrame(), current, it.GetBottomFrame(), current);
        }
        it.TopLeft();
        return;
    }
    if (m_from == -1) {
        it.BeginVisibleFullIteration(true);
    } else if (m_from > 0) {
        it.BeginVisibleFullIteration(true);
        it.SetSelection(it.GetSelectionGroup(), m_from - 1, it.GetLeftIdx().index, m_to - 1, it.GetRightIdx().index);
        it.FirstFrame();
    } else if (it.IsEmptySelection()) {
        it.BeginVisibleFullIteration(true);
    } else {
        it.TopLeft();
    }
}

bool AS_SceneExportIterator::GetNextIterator(AS_CellIterator& it)
{
    if (!m_project)
        return false;
    // Without a scene, m_from is the index of the next visible scene. If the middle one of three
    // scenes is hidden and m_from is 1, the third scene is returned and m_from becomes 2; the
    // following call finds none, sets -1 and ends the walk.
    if (!m_scene) {
        if (m_from < 0)
            return false;
        int visible = 0;
        for (std::size_t pos = 0; pos < m_project->GetDopeSheetCount(); ++pos) {
            CDopeSheetObj* scene = m_project->GetDopeSheetAt(pos);
            if (!scene || !scene->IsVisible())
                continue;
            if (visible++ == m_from) {
                ++m_from;
                InitIteratorForScenePlanning(it, scene, true);
                ClipToMaxVisible(it);
                return true;
            }
        }
        m_from = -1;
        return false;
    }
    if (m_inScenePlanning)
        InitIteratorForScenePlanning(it, m_scene, m_from == -1);
    else
        ExposureSheetIterator(it);
    // Clipping may leave the selection empty and the call still returns true, so callers must test
    // IsEmptySelection().
    ClipToMaxVisible(it);
    // A set scene is given out once: a null scene with m_from at -1 makes the next call return
    // false.
    m_scene = nullptr;
    m_from = -1;
    return true;
}

std::vector<int> AS_SceneExportIterator::GetExportRange(const AS_CellIterator& it) const
{
    std::vector<int> frames;
    const bool keys = (m_dataType & eKeyFrames) != 0;
    // Drawing changes count only when the export is limited to the current level. With neither
    // test on, the result is empty.
    const bool drawings = (m_dataType & eDrawingChanges) != 0 && m_currentLevelOnly;
    int exposureStart = -1;
    AS_CellIterator walk(it);
    for (int f = it.GetTopFrame(); f <= it.GetBottomFrame(); ++f) {
        int found = -1;
        for (bool more = walk.FirstLevel(); more; more = walk.NextLevel()) {
            AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr();
            if (keys) {
                auto* keyed = dynamic_cast<AS_PegLevelBase*>(level);
                if (!keyed)
                    continue;
                const AS_CommonPegLevel* peg = keyed->GetCommonPegLevel();
                // Scene frames are turned into curve time: with the first key at frame 10, frame
                // 14 is looked up at 4.
                if (peg && HasKeyPoint(*peg, double(f - keyed->GetFirstKeyframe())))
                    found = f;
            }
            if (drawings) {
                auto* named = dynamic_cast<AS_NamedCellLevelInterface*>(level);
                if (!named)
                    continue;
                int s = f;
                named->GetCurrentExposure(s);
                // With both tests on, a key frame counts only if its exposure differs from the
                // last one recorded. For an exposure starting at 4 with keys at 4 and 6, frame 4
                // is listed and frame 6 is dropped.
                if (keys) {
                    if (found < 0)
                        continue;
                    if (s == exposureStart) {
                        found = -1;
                        continue;
                    }
                    exposureStart = s;
                } else if (s == f) {
                    found = f;
                }
            }
            // Stopping at the first matching level lists a frame once, however many levels match.
            if (found >= 0) {
                frames.push_back(f);
                break;
            }
        }
    }
    return frames;
}

int AS_SceneExportIterator::GetTotalNbOfFrames() const
{
    if (m_withTransitions) {
        // The total is kept once it is positive; until then each call asks again.
        if (m_totalFrames <= 0)
            m_totalFrames = AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(m_project, nullptr);
        return m_totalFrames;
    }
    // GetNextIterator changes the object it runs on, so a copy is used up and this one can still
    // be iterated from where it stands.
    AS_SceneExportIterator copy(*this);
    AS_CellIterator it;
    int total = 0;
    while (copy.GetNextIterator(it))
        if (!it.IsEmptySelection())
            total += m_hasDataType ? static_cast<int>(copy.GetExportRange(it).size())
                                   : it.GetBottomFrame() - it.GetTopFrame() + 1;
    return total;
}

std::vector<AS_SceneExportIterator::Range> AS_SceneExportIterator::GetRanges() const
{
    std::vector<Range> ranges;
    AS_SceneExportIterator copy(*this);
    AS_CellIterator it;
    // Converts back to one-based frames, so a selection of 4 to 9 is reported as 5 to 10. The data
    // type plays no part: these are whole spans, not picked frames.
    while (copy.GetNextIterator(it))
        if (!it.IsEmptySelection())
            ranges.push_back({it.GetDopeSheet(), it.GetTopFrame() + 1, it.GetBottomFrame() + 1});
    return ranges;
}

int AS_SceneExportIterator::initIteratorForSoundExport(AS_CellIterator& it, CDopeSheetObj* scene)
{
    // ClipToMaxVisible is not applied, so the span follows the length reported for the scene
    // rather than its last drawn frame. The return value is the scene's start in the whole
    // project.
    InitIteratorForScenePlanning(it, scene, true);
    int length = 0;
    const int start = AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(m_project, scene, &length);
    it.SetSelection(it.GetSelectionGroup(), 0, it.GetLeftIdx().index, length, it.GetRightIdx().index);
    return start;
}
