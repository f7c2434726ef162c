/*
 * Walks the levels of a composition order and turns them into the entries of a render list,
 * handing each level to the strategy of its kind. Matrix, colours, bone and deformation travel
 * down the tree in a RenderState: Compose keeps a working copy and restores it from m_renderStack
 * when the walk climbs back up. ComposeDM builds a list from a cell iterator without that state.
 * composeTransitions runs Compose once per scene into nested data, and FlattenAndClipMediaList
 * works afterwards on a finished list. Compose clears and refills m_renderStack, so a nested call
 * must save the outer stack.
 */
#include "Service/Compositing/AS_DopeSheetCompositor.h"

#include "Service/Compositing/AS_DSComposeLevelAbstract.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>

#include <cstdio>
#include <iterator>

// A state made from a parent takes over its matrix, colours, deformation, skeleton fields and
// display flags, but starts without a current bone, at nesting level 1, in group 0 and with no
// render data. The caller must set those afterwards where they matter. Without a parent it starts
// from the defaults, in playback.
void AS_DopeSheetCompositor::RenderState::Init(RenderState const* parent)
{
    if (parent) {
        m_matrix = parent->m_matrix;
        std::copy(std::begin(parent->m_colorMul), std::end(parent->m_colorMul), m_colorMul);
        std::copy(std::begin(parent->m_colorAdd), std::end(parent->m_colorAdd), m_colorAdd);
        m_deformation = parent->m_deformation;
        m_skeletonMode = parent->m_skeletonMode;
        m_skeleton = parent->m_skeleton;
        m_skeletonNesting = parent->m_skeletonNesting;
        m_showEnvelope = parent->m_showEnvelope;
        m_inPlayback = parent->m_inPlayback;
    } else {
        *this = RenderState();
        m_inPlayback = true;
    }
    m_restingBone = GR_Deform::Bone{};
    m_deformedBone = GR_Deform::Bone{};
    m_newBoneChain = true;
    m_nestingLevel = 1;
    m_groupIndex = 0;
    m_renderData = nullptr;
}

// The resting vector alone decides: a bone whose resting vector is (0, 0) counts as no bone, even
// if a deformed bone is set. Clearing m_restingBone is therefore enough to end a bone's influence.
bool AS_DopeSheetCompositor::RenderState::HasCurrentBone() const
{
    return m_restingBone.vector.x != 0.0 || m_restingBone.vector.y != 0.0;
}

void AS_DopeSheetCompositor::RenderState::getMatrix(VS_Matrix& out) const
{
    getCompoundMatrix(out, VS_Matrix());
}

// The current bone sits between the local matrix and the accumulated one, so the product is local,
// bone, m_matrix from left to right. Nothing is stored, so repeated calls give the same result
// while the bone stays current.
void AS_DopeSheetCompositor::RenderState::getCompoundMatrix(VS_Matrix& out, VS_Matrix const& local) const
{
    if (HasCurrentBone()) {
        VS_Matrix bone;
        AS_BoneLevelObj::getLocalMatrix(m_restingBone, m_deformedBone, bone);
        out = local * (bone * m_matrix);
    } else {
        out = local * m_matrix;
    }
}

void AS_DopeSheetCompositor::RenderState::getCompoundBase(VS_Matrix& out) const
{
    if (HasCurrentBone()) {
        VS_Matrix bone;
        AS_BoneLevelObj::getLocalMatrix(m_restingBone, m_deformedBone, bone);
        out = bone * m_matrix;
    } else {
        out = m_matrix;
    }
}

// Folding first clears the current bone, so the getters do not apply it on top of the new matrix.
// Only parent.m_matrix is used, so a bone still current in another parent does not enter; when the
// parent is this same state, its bone has just been folded in and does count.
void AS_DopeSheetCompositor::RenderState::setCompoundMatrix(VS_Matrix const& local, RenderState const& parent)
{
    applyCurrentBoneMatrix();
    m_matrix = local * parent.m_matrix;
}

// Moves the bone into m_matrix and clears it, which leaves the result of getMatrix as it was. A
// second call changes nothing, because no bone is current any more.
void AS_DopeSheetCompositor::RenderState::applyCurrentBoneMatrix()
{
    if (HasCurrentBone()) {
        VS_Matrix bone;
        AS_BoneLevelObj::getLocalMatrix(m_restingBone, m_deformedBone, bone);
        m_matrix = bone * m_matrix;
    }
    m_restingBone = GR_Deform::Bone{};
    m_deformedBone = GR_Deform::Bone{};
}

AS_DopeSheetCompositor::AS_DopeSheetCompositor() = default;
AS_DopeSheetCompositor::~AS_DopeSheetCompositor() = default;

// Copies colours and group from the top of the stack, not from the working state, and leaves the
// matrix to the caller. With an empty stack the entry keeps its values.
void AS_DopeSheetCompositor::ApplyRenderState(AS_DopeSheetRenderData::LevelInfo& entry) const
{
    if (m_renderStack.empty())
        return;
    RenderState const& top = m_renderStack.back();
    std::copy(std::begin(top.m_colorMul), std::end(top.m_colorMul), entry.m_colorMul);
    std::copy(std::begin(top.m_colorAdd), std::end(top.m_colorAdd), entry.m_colorAdd);
    entry.m_group = top.m_groupIndex;
}

// The stack is cleared before initial is read, so initial must not point into m_renderStack.
void AS_DopeSheetCompositor::Compose(AS_DopeSheetRenderData& data, AS_CompositionOrder& order, int frame,
                                     DopeSheetLevelId currentLevel, AS_CameraLevelObj* camera, bool scenePlanning,
                                     bool displayAllPegs, bool disableEffects, VL_ViewType::ViewType viewType,
                                     RenderState const* initial)
{
    m_scenePlanning = scenePlanning;
    m_displayAllPegs = displayAllPegs;
    m_disableEffects = disableEffects;
    m_camera = camera;
    m_renderStack.clear();
    data.Clear();
    data.SetFrame(frame);

    RenderState working;
    if (initial)
        working = *initial;
    // These three are set after the copy, so the target data and the compositor's own display
    // flags win over whatever initial holds.
    working.m_renderData = &data;
    working.m_showEnvelope = m_showEnvelope;
    working.m_inPlayback = m_inPlayback;
    m_renderStack.push_back(working);

    // One entry serves the whole walk, so a field that a strategy does not set keeps its value
    // from an earlier level.
    AS_DopeSheetRenderData::LevelInfo entry;
    entry.m_frame = frame;

    int const size = order.GetSize();
    for (int i = 0; i < size;) {
        AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
        int const depth = order.GetLevelDepth(i);
        // The root state stays: it is what the next level at depth 1 gets.
        while (m_renderStack.size() > 1 && depth < m_renderStack.back().m_nestingLevel) {
            m_renderStack.pop_back();
            working = m_renderStack.back();
        }
        // A level deeper than the top state is only logged; it is still composed with the current
        // working state.
        if (m_renderStack.back().m_nestingLevel < depth)
            qCDebug(cvnDiagnostics).noquote()
                << "Commented assert: assert(m_renderStack.back().m_nestingLevel >= nestingLevel);";
        // The skin group ends at the first level no deeper than the skeleton's nesting. With
        // m_skeletonNesting 2, a level at depth 3 is still inside and one at depth 2 is not.
        if (working.m_skeletonMode == eInSkinGroup && working.m_skeletonNesting >= depth)
            working.m_skeletonMode = eNoSkeleton;

        AS_DSComposeLevelAbstract* strategy = level ? UR_Factory::ComposeStrategy(level->GetLevelType(), this) : nullptr;
        if (!strategy) {
            ++i;
            continue;
        }
        AS_DopeSheetLevelType const kind = level->GetLevelType();
        // This must come before the strategy runs, so that the strategy finds the bone already in
        // m_matrix. Bones and parameter groups are exempt, since they still need the current bone
        // and the deformation.
        if (working.m_deformation && working.m_skeletonMode != eInSkinGroup && kind != eParameterGroupLevel
            && kind != eBoneLevel) {
            // Content hung under a bone follows it rigidly.
            working.applyCurrentBoneMatrix();
            working.m_deformation = nullptr;
        }

        int const consumed = strategy->Compose(order, level, &data, unsigned(i), viewType, depth, currentLevel, frame,
                                               working, entry);

        // The deformation is completed only once the parameter group has been composed. The
        // finalize step is limited to work outside playback with the influence shown, while the
        // key is set in either case, and is null without a skeleton.
        if (working.m_deformation && working.m_skeletonMode == eInSkinGroup && kind == eParameterGroupLevel) {
            AS_SkeletonLevelObj::Attributes attributes;
            if (working.m_skeleton)
                working.m_skeleton->GetRestingData(attributes);
            if (!working.m_inPlayback && working.m_skeleton && attributes.influenceShown)
                working.m_deformation->first.finalize();
            working.m_deformation->first.setKey(working.m_skeleton);
        }
        // The strategy returns how many further levels it has dealt with itself: at i = 4, a
        // result of 2 continues at 7, and 0 goes on to the next level.
        i += consumed + 1;
    }
}

void AS_DopeSheetCompositor::ComposeDM(AS_DopeSheetRenderData* data, AS_CellIterator* iterator, int frame)
{
    if (!data || !iterator)
        return;
    data->Clear();
    data->SetFrame(frame);
    int number = 1;
    // The number advances for skipped levels too, so m_index is the position in the iterator: if
    // the second of three levels has no strategy, the others get 1 and 3.
    for (bool more = iterator->FirstLevel(); more; more = iterator->NextLevel(), ++number) {
        AS_DopeSheetLevelObj* level = iterator->GetCurrentLevelPtr();
        if (!level)
            continue;
        AS_DSComposeLevelAbstract* strategy = UR_Factory::ComposeStrategy(level->GetLevelType(), this);
        if (!strategy)
            continue;
        AS_DopeSheetRenderData::LevelInfo entry;
        entry.m_frame = frame;
        entry.m_index = number;
        entry.m_level = level;
        entry.m_renderData = data;
        if (strategy->ComposeDM(level, data, entry))
            data->GetRenderingList().insert(entry);
    }
}

void AS_DopeSheetCompositor::composeTransitions(AS_DopeSheetRenderData& data, CAnimationSetObj* project,
                                                int globalFrame,
                                                AS_DopeSheetRenderData::TransitionHelperFactory& factory)
{
    AS_SceneTransitionRenderingInfo info(globalFrame, project, AS_SceneTransitionRenderingInfo::ePlaceHolder);
    data.Clear();

    // Expects the helper factory to have filled the entry first, because entry.m_matrix becomes
    // the root matrix of the nested walk. The entry gets nested data even when there is no scene,
    // so the callers can still read a bounding cube.
    auto composeSide = [&](CDopeSheetObj* scene, int localFrame, AS_DopeSheetRenderData::LevelInfo& entry,
                           RenderState& root) {
        AS_DopeSheetRenderData* nested = data.CreateNestedRenderData();
        entry.m_renderData = nested;
        if (!scene || !scene->GetSPCompositionOrder())
            return nested;
        nested->SetPalettes(scene->GetPalList());
        nested->SetSceneId(scene->GetId());
        root.m_matrix = entry.m_matrix;
        // The outer walk's stack is the nested one's: keep ours aside.
        std::vector<RenderState> const outer = m_renderStack;
        Compose(*nested, *scene->GetSPCompositionOrder(), localFrame, AS_NoLevelId, scene->GetCurrentCamera(), false,
                false, false, VL_ViewType::eCamera, &root);
        m_renderStack = outer;
        return nested;
    };

    // A lone scene is composed straight into data, with no nested data or helper; without a
    // composition order the list stays empty.
    if (info.m_state == AS_SceneTransitionRenderingInfo::eOneScene) {
        CDopeSheetObj* scene = info.m_sceneA;
        if (scene && scene->GetSPCompositionOrder())
            Compose(data, *scene->GetSPCompositionOrder(), info.m_frameA, AS_NoLevelId, scene->GetCurrentCamera(),
                    false, false, false, VL_ViewType::eCamera);
        return;
    }
    // Every other state draws as transitions, an empty frame included.
    data.SetHasTransitions(true);
    AS_DopeSheetRenderData::LevelInfo entry;
    RenderState root;
    switch (info.m_state) {
    case AS_SceneTransitionRenderingInfo::eOneSceneTransition: {
        qCDebug(cvnDiagnostics, "SINGLE DS with transition: localframe: %d  t = %f", info.m_frameA,
                double(info.m_progress));
        data.SetFrame(info.m_frameA);
        factory.createHelperA(info, &entry);
        AS_DopeSheetRenderData* nested = composeSide(info.m_sceneA, info.m_frameA, entry, root);
        data.SetBoundingCube(nested->GetBoundingCube());
        data.GetRenderingList().insert(entry);
        data.AddTransitionHelper(entry.m_transitionHelper);
        break;
    }
    case AS_SceneTransitionRenderingInfo::eBlank:
        factory.createBlankHelper(info, &entry);
        data.GetRenderingList().insert(entry);
        data.AddTransitionHelper(entry.m_transitionHelper);
        data.SetFrame(globalFrame);
        break;
    case AS_SceneTransitionRenderingInfo::eTwoScenes: {
        qCDebug(cvnDiagnostics, "TWO DS: frames: %d %d  t = %f", info.m_frameA, info.m_frameB, double(info.m_progress));
        data.SetFrame(info.m_frameA);
        factory.createHelperA(info, &entry);
        AS_DopeSheetRenderData* nestedA = composeSide(info.m_sceneA, info.m_frameA, entry, root);
        data.SetBoundingCube(nestedA->GetBoundingCube());
        data.GetRenderingList().insert(entry);
        data.AddTransitionHelper(entry.m_transitionHelper);

        data.SetFrame(info.m_frameB);
        // The entry is reused from side A, so its matrix is reset before helper B runs; otherwise
        // A's placement could carry over into the root matrix of B.
        entry.m_matrix = VS_Matrix();
        factory.createHelperB(info, &entry);
        AS_DopeSheetRenderData* nestedB = composeSide(info.m_sceneB, info.m_frameB, entry, root);
        data.UpdateBoundingCube(nestedB->GetBoundingCube());
        data.GetRenderingList().insert(entry);
        data.AddTransitionHelper(entry.m_transitionHelper);
        break;
    }
    default:
        break;
    }
    std::fflush(stdout);
}

// Replaces depth by perspective scale, so that the entries lie in one plane.
void AS_DopeSheetCompositor::FlattenAndClipMediaList(AS_DopeSheetRenderData& data) const
{
    float const distance = fCameraZ;
    AS_DopeSheetRenderData::RenderingList flattened;
    std::int32_t counter = 0;
    auto& list = data.GetRenderingList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        AS_DopeSheetRenderData::LevelInfo entry = *it;
        float const z = entry.m_matrix.TransformVector(VS_Vector(0.0f, 0.0f, 0.0f)).z;
        // Drops entries at or behind the camera distance, where the divisor below would be zero or
        // negative. The negated test also drops a z that is not a number.
        if (!(z < distance))
            continue;
        // If the distance were 12, an entry at z 6 would be scaled by 2, one at z 0 by 1 and one
        // at z -12 by 0.5.
        float const scale = distance / (distance - z);
        entry.m_matrix.Scale(scale, scale, 1.0f);
        entry.m_matrix.m[14] = 0.0f;
        // Counted from the back of the list, so the last kept entry gets 0, and dropped entries
        // leave no gap.
        entry.m_index = counter++;
        // Entries made by ComposeDM point back to their own data; without the second test they
        // would recurse endlessly.
        if (entry.m_renderData && entry.m_renderData != &data)
            FlattenAndClipMediaList(*entry.m_renderData);
        flattened.insert(entry);
    }
    list.swap(flattened);
}
