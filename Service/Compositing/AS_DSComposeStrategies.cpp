/*
 * Turns the levels of a composition order into render entries, with one strategy per kind of
 * level. The compositor hands Compose a working state and a shared entry; the strategy derives
 * matrices and deformation from the state, inserts entries into its rendering list and widens its
 * bounding cube. It then pushes the state the level's children compose under, which is how
 * transforms, colours and skeleton poses travel down the tree. Flattened effects and media links
 * send their content to nested render data. Weather reports how many following levels it consumed;
 * the other kinds report zero.
 */
#include "Service/Compositing/AS_DSComposeStrategies.h"

#include "Service/Canvas/VS_MatrixBits.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Geometry/VU_Utils.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Scene/SP_Utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

using RenderState = AS_DopeSheetCompositor::RenderState;
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;
using ParticleBlock = AS_DopeSheetRenderData::ParticleBlock;

namespace {

// Shared by all camera strategies in the process and replaced through SetCameraCubeSource. While
// it is null, cameras are still listed but do not widen the bounding cube.
AS_DSComposeCameraLevel::CameraCubeSource g_cameraCubeSource = nullptr;

// Visible in the scene and considered, or the level being edited.
bool Shown(AS_CompositionOrder const& order, unsigned index, AS_DopeSheetLevelObj const* level,
           DopeSheetLevelId currentLevel)
{
    // The AS_NoLevelId test keeps "nothing is being edited" from matching a level that has no id
    // itself. The edited level passes even when it is hidden.
    if (level && currentLevel != AS_NoLevelId && level->GetLevelId() == currentLevel)
        return true;
    return order.IsSceneVisible(int(index)) && order.IsConsidered(int(index));
}

// A null skeleton yields default constructed attributes, so callers may pass the state's pointer
// unchecked.
AS_SkeletonLevelObj::Attributes SkeletonAttributes(AS_SkeletonLevelObj const* skeleton)
{
    AS_SkeletonLevelObj::Attributes attributes;
    if (skeleton)
        skeleton->GetRestingData(attributes);
    return attributes;
}

// The deformation an entry composed under the state is bent by: only inside
// the skeleton's groups, not for the resting pose, not when the skeleton's
// deformation is off.
AS_DopeSheetRenderData::DeformationPair* DeformationFor(RenderState const& state)
{
    // A skeleton at depth 2 sets both nesting values to 3, so a level directly below it sees 3 < 3
    // and stays unbent. A group at depth 3 pushes nesting level 4, and the levels inside it see 3
    // < 4 and are bent.
    if (state.m_skeletonNesting < state.m_nestingLevel && !state.m_showResting && state.m_skeleton
        && !SkeletonAttributes(state.m_skeleton).deformationDisabled)
        return state.m_deformation;
    return nullptr;
}

void Push(AS_DopeSheetCompositor& compositor, int depth, RenderState& state)
{
    // Children sit one deeper than the level that pushes. The caller's state is changed too, while
    // the stack receives a copy, so later edits to state do not reach the children.
    state.m_nestingLevel = depth + 1;
    compositor.m_renderStack.push_back(state);
}

// m_staticMatrix from the level's static translation, and the cube of the
// level's placement taken with it.
void StaticPlacement(AS_PegLevelBase& level, int frame, RenderState const& state, LevelInfo& entry)
{
    // Reads the parent's matrix out of state, so callers have to run this before setCompoundMatrix
    // puts the level's own transform there.
    VS_Matrix translation;
    level.GetStaticTranslationMatrix(translation, frame);
    state.getCompoundMatrix(entry.m_staticMatrix, translation);
}

void ExtendByPlacement(AS_PegLevelBase& level, LevelInfo const& entry, RenderState const& state)
{
    // A state without render data has no cube to widen; callers rely on this check instead of
    // making their own.
    if (!state.m_renderData)
        return;
    SP_Cube cube;
    // Uses the static matrix, so StaticPlacement must have filled the entry for this same level
    // and frame first.
    level.GetBoundingCube(cube, entry.m_staticMatrix);
    state.m_renderData->UpdateBoundingCube(cube);
}

// The 2-D box of a drawing level at the frame, through matrix, placed at
// the depth of the origin under depthMatrix.
void ExtendByBox(AS_DopeSheetLevelObj* level, int frame, VS_Matrix matrix, VS_Matrix const& depthMatrix,
                 AS_DopeSheetRenderData* data)
{
    // Only drawing levels have a box to add here; for other levels the call does nothing.
    auto const* drawingLevel = dynamic_cast<AS_DrawingLevelObj const*>(level);
    if (!drawingLevel || !data)
        return;
    GR_Box2d const box = drawingLevel->GetBBox(frame);
    // An empty box has no meaningful corners, so it must not take part in the cube.
    if (box.IsEmpty())
        return;
    // Both corners get this one depth, so the box stays flat in the cube even when the matrix
    // tilts the drawing.
    float const z = depthMatrix.TransformVector(VS_Vector(0.0f, 0.0f, 0.0f)).z;
    GR_Box2d const placed = VU_Utils::TransformBox(box, matrix);
    data->UpdateBoundingCube(VS_Vector(float(placed.m_min.x), float(placed.m_min.y), z),
                             VS_Vector(float(placed.m_max.x), float(placed.m_max.y), z));
}

// Types other than the two named ones share kPrimeOrderOther, so a newly added element type lands
// there without an error.
int EffectOrderOfElementType(int type)
{
    if (type == AS_BaseLevelElement::eElementNormal)
        return int(LevelInfo::kPrimeOrderElement);
    if (type == AS_BaseLevelElement::eElementType1)
        return int(LevelInfo::kPrimeOrderElementType1);
    return int(LevelInfo::kPrimeOrderOther);
}

// A null level is no drawing, which lets the weather scan pass whatever the order returns.
bool IsDrawingKind(AS_DopeSheetLevelObj const* level, bool bitmapToo)
{
    if (!level)
        return false;
    auto const kind = level->GetLevelType();
    return kind == eVectorDrawingLevel || (bitmapToo && kind == eBitmapLevel);
}

// The frame of a bone placement: its origin, its direction as x axis.
VS_Matrix BoneFrame(GR_Deform::Bone const& bone)
{
    VS_Matrix m;
    // Only the direction is kept, not the length. A vector of (3, 4) has length 5 and gives the x
    // axis (0.6, 0.8) and the y axis (-0.8, 0.6). A bone of length zero has no direction and keeps
    // the axes of a default matrix, which also avoids the division by zero.
    double const length = std::hypot(bone.vector.x, bone.vector.y);
    if (length > 0.0) {
        float const c = float(bone.vector.x / length);
        float const s = float(bone.vector.y / length);
        m.m[0] = c;
        m.m[1] = s;
        m.m[4] = -s;
        m.m[5] = c;
    }
    m.m[12] = float(bone.origin.x);
    m.m[13] = float(bone.origin.y);
    return m;
}

} // namespace

// Element levels.

int AS_DSComposeElementLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level,
                                      AS_DopeSheetRenderData* data, unsigned index, VL_ViewType::ViewType viewType,
                                      int depth, DopeSheetLevelId currentLevel, int frame, RenderState& state,
                                      LevelInfo& entry)
{
    // Kept because ComposeMiddle receives state by reference and may change it; ComposeEnd builds
    // the children's matrix from this copy.
    m_parentState = state;
    bool const shown = ComposeBegin(order, level, index, currentLevel, frame, state, entry);
    if (shown)
        ComposeMiddle(level, data, viewType, currentLevel, frame, state, entry);
    // Runs for hidden levels too, because their children still need a state that carries this
    // level's transform.
    ComposeEnd(dynamic_cast<AS_PegLevelBase*>(level), data, depth, frame, shown, state, entry);
    return 0;
}

bool AS_DSComposeElementLevel::ComposeBegin(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, unsigned index,
                                            DopeSheetLevelId currentLevel, int frame, RenderState& state,
                                            LevelInfo& entry)
{
    auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element)
        return false;
    // Tested before Shown, so an envelope stays out when envelopes are off even if it is the level
    // being edited.
    if (element->GetElementType() == AS_BaseLevelElement::eElementEnvelope && !state.m_showEnvelope)
        return false;
    if (!Shown(order, index, level, currentLevel))
        return false;
    entry.m_deformation = DeformationFor(state);
    m_compositor->ApplyRenderState(entry);
    VS_Matrix local;
    element->GetMatrix(local, frame);
    // The entry gets two placements: m_matrix with the level's full transform at the frame, and
    // m_staticMatrix with its static translation only. Both start from the parent's state, which
    // has not been changed yet.
    state.getCompoundMatrix(entry.m_matrix, local);
    StaticPlacement(*element, frame, state, entry);
    entry.m_level = level;
    entry.m_index = std::int32_t(index);
    // Records which render data the entry belongs to; a media link later replaces this with its
    // nested data.
    entry.m_renderData = state.m_renderData;
    return true;
}

void AS_DSComposeElementLevel::ComposeEnd(AS_PegLevelBase* level, AS_DopeSheetRenderData*, int depth, int frame,
                                          bool shown, RenderState& state, LevelInfo& entry)
{
    // Without a peg base there is no transform to add, so the children inherit the state with only
    // the nesting level changed.
    if (!level) {
        Push(*m_compositor, depth, state);
        return;
    }
    // A hidden level adds nothing to the cube: its static matrix was not
    // worked out for this frame.
    if (shown)
        ExtendByPlacement(*level, entry, state);
    VS_Matrix local;
    level->GetMatrix(local, frame);
    // Compounds from the state as it was on entry, so whatever ComposeMiddle did to the matrix in
    // state is not carried along.
    state.setCompoundMatrix(local, m_parentState);
    Push(*m_compositor, depth, state);
}

bool AS_DSComposeElementLevel::ComposeDM(AS_DopeSheetLevelObj*, AS_DopeSheetRenderData*, LevelInfo& entry)
{
    // Accepts the entry as the caller filled it and only resets its effect order. Media links
    // override this, because they must compose their scene first.
    entry.m_effectOrder = 0;
    return true;
}

void AS_DSComposeVectorLevel::ComposeMiddle(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData*,
                                            VL_ViewType::ViewType, DopeSheetLevelId, int frame, RenderState& state,
                                            LevelInfo& entry)
{
    if (!state.m_renderData)
        return;
    // A copy, so that dropping the deformation of a level that does not deform leaves the shared
    // entry as it was.
    LevelInfo inserted = entry;
    auto const* element = dynamic_cast<AS_BaseLevelElement const*>(level);
    if (element && !element->IsDeformable())
        inserted.m_deformation = nullptr;
    state.m_renderData->GetRenderingList().insert(inserted);
    // The same full matrix places the box and gives its depth, unlike pages, which place their box
    // by the static matrix.
    ExtendByBox(level, frame, entry.m_matrix, entry.m_matrix, state.m_renderData);
}

// Media links.

namespace {

// The media objects whose scenes are being composed, outermost first.
std::vector<AS_MediaObj const*>& MediaInWalk()
{
    // One list for all compositors, as each nested scene is walked by a compositor of its own. If
    // the scene of medium M contains a link to M, the inner link finds M here and composes
    // nothing, which ends the recursion.
    static std::vector<AS_MediaObj const*> media;
    return media;
}

} // namespace

// Composes the linked scene into nested render data and points entry at it. Returns null, with
// entry unchanged, when there is no link, sequence or medium at the frame, no data to nest in, no
// composition order, or when the medium is already being walked.
AS_DopeSheetRenderData* AS_DSComposeMediaLinkLevel::ComposeMedia(AS_DopeSheetLevelObj* level,
                                                                  AS_DopeSheetRenderData* data, int frame,
                                                                  DopeSheetLevelId currentLevel,
                                                                  VL_ViewType::ViewType viewType, LevelInfo& entry)
{
    auto const* link = dynamic_cast<AS_MediaLinkLevelObj const*>(level);
    AS_MediaSequence const* sequence = link ? link->GetMediaSequenceUnderSeq(frame, 1) : nullptr;
    AS_MediaObj const* media = sequence ? sequence->GetMediaObj() : nullptr;
    if (!media || !data)
        return nullptr;
    auto& inWalk = MediaInWalk();
    // Must come before the nested data is created, so that a link back into an open medium leaves
    // no empty nested data behind.
    if (std::find(inWalk.begin(), inWalk.end(), media) != inWalk.end())
        return nullptr;
    AS_CellIterator iterator;
    if (!media->GetCellIterator(iterator) || !iterator.GetCompositionOrder())
        return nullptr;

    AS_DopeSheetRenderData* nested = data->CreateNestedRenderData();
    // Palettes and scene id come from the medium, so the nested entries are resolved against the
    // linked scene and not the outer one.
    nested->SetPalettes(media->GetPaletteList());
    nested->SetSceneId(media->GetDopeSheetId());
    entry.m_renderData = nested;
    int linkFrame = 0;
    // The nested scene runs on its own time: the frame of the outer scene is converted into the
    // frame the link shows.
    sequence->ConvertLevelIndexToLinkIndex(frame, linkFrame);

    // The nested walk re-points the shared strategies, this one included:
    // afterwards it goes on with the outer compositor and parent state.
    AS_DopeSheetCompositor* const outer = m_compositor;
    AS_DopeSheetCompositor::RenderState const parent = m_parentState;
    // Pushed right before the nested walk and popped right after it, with no return in between, so
    // the list stays a stack of open media.
    inWalk.push_back(media);
    {
        AS_DopeSheetCompositor compositor;
        // A new compositor starts with its own settings; of the outer ones only the sound setting
        // is carried over here.
        compositor.m_includeSound = outer->m_includeSound;
        compositor.Compose(*nested, *iterator.GetCompositionOrder(), linkFrame, currentLevel, nullptr, false, false,
                           false, viewType);
    }
    inWalk.pop_back();
    // Has to happen before the next call through m_compositor, which could otherwise still point
    // at the nested compositor that has just gone out of scope.
    m_compositor = outer;
    m_parentState = parent;
    m_compositor->FlattenAndClipMediaList(*nested);
    return nested;
}

void AS_DSComposeMediaLinkLevel::ComposeMiddle(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                                               VL_ViewType::ViewType viewType, DopeSheetLevelId currentLevel,
                                               int frame, RenderState& state, LevelInfo& entry)
{
    if (!state.m_renderData)
        return;
    AS_DopeSheetRenderData* nested = ComposeMedia(level, data, frame, currentLevel, viewType, entry);
    if (!nested)
        return;
    // Inserted before the cube is looked at, so a nested scene with an empty cube is still listed.
    // ComposeMedia has already set the entry's render data to the nested scene.
    state.m_renderData->GetRenderingList().insert(entry);
    SP_Cube const& cube = nested->GetBoundingCube();
    if (cube.IsEmpty())
        return;
    // Like ExtendByBox, the nested scene counts as flat: both corners take the depth of the link's
    // own origin instead of the depths inside the linked scene.
    float const z = entry.m_matrix.TransformVector(VS_Vector(0.0f, 0.0f, 0.0f)).z;
    VS_Vector low = entry.m_matrix.TransformVector(cube.GetMinCorner());
    VS_Vector high = entry.m_matrix.TransformVector(cube.GetMaxCorner());
    low.z = z;
    high.z = z;
    state.m_renderData->UpdateBoundingCube(low, high);
}

bool AS_DSComposeMediaLinkLevel::ComposeDM(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                                           LevelInfo& entry)
{
    // There is no working state here, so the frame comes from data, the view is the camera's and
    // no level counts as edited. The entry is inserted only if a nested scene was composed.
    return data && ComposeMedia(level, data, data->GetFrame(), AS_NoLevelId, VL_ViewType::eCamera, entry);
}

// Pages.

int AS_DSComposePageLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level,
                                   AS_DopeSheetRenderData*, unsigned index, VL_ViewType::ViewType, int depth,
                                   DopeSheetLevelId currentLevel, int frame, RenderState& state, LevelInfo& entry)
{
    auto* page = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!page) {
        Push(*m_compositor, depth, state);
        return 0;
    }
    VS_Matrix local;
    // Worked out before the visibility test because the children need it even when the page is
    // hidden.
    page->GetMatrix(local, frame);
    bool const shown = Shown(order, index, level, currentLevel);
    if (shown) {
        entry.m_deformation = DeformationFor(state);
        m_compositor->ApplyRenderState(entry);
        state.getCompoundMatrix(entry.m_matrix, local);
        StaticPlacement(*page, frame, state, entry);
        entry.m_level = level;
        entry.m_index = std::int32_t(index);
        entry.m_renderData = state.m_renderData;
        if (state.m_renderData) {
            state.m_renderData->GetRenderingList().insert(entry);
            // The box is placed by the static matrix while its depth comes from the page's full
            // matrix.
            ExtendByBox(level, frame, entry.m_staticMatrix, entry.m_matrix, state.m_renderData);
        }
        ExtendByPlacement(*page, entry, state);
    }
    // This level has not pushed yet, so the top of the stack is still the state it was composed
    // under. Using it keeps the page's transform from being applied twice.
    state.setCompoundMatrix(local, m_compositor->m_renderStack.back());
    Push(*m_compositor, depth, state);
    return 0;
}

// Sound.

int AS_DSComposeSoundLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level,
                                    AS_DopeSheetRenderData*, unsigned index, VL_ViewType::ViewType, int,
                                    DopeSheetLevelId, int, RenderState& state, LevelInfo& entry)
{
    // Only scene visibility counts here: being the edited level does not make a hidden sound
    // audible, and the considered flag is not asked.
    if (!m_compositor->m_includeSound || !order.IsSceneVisible(int(index)) || !state.m_renderData)
        return 0;
    // A copy with a default matrix and no deformation, since a sound has no place in the picture.
    // The shared entry stays untouched, and no state is pushed.
    LevelInfo sound = entry;
    sound.m_matrix = VS_Matrix();
    sound.m_level = level;
    sound.m_index = std::int32_t(index);
    sound.m_renderData = state.m_renderData;
    sound.m_deformation = nullptr;
    state.m_renderData->GetRenderingList().insert(sound);
    return 0;
}

bool AS_DSComposeSoundLevel::ComposeDM(AS_DopeSheetLevelObj*, AS_DopeSheetRenderData*, LevelInfo& entry)
{
    entry.m_effectOrder = 0;
    return true;
}

// Pegs.

int AS_DSComposePegLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData*,
                                  unsigned index, VL_ViewType::ViewType, int depth, DopeSheetLevelId currentLevel,
                                  int frame, RenderState& state, LevelInfo& entry)
{
    // Kept so that the matrix for the children is compounded from the state as it came in, with
    // the same object being the target.
    RenderState const incoming = state;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg) {
        Push(*m_compositor, depth, state);
        return 0;
    }
    // Pegs are listed only in scene planning, and there either all of them or the shown ones. The
    // transform below applies in every mode, so a peg that is not listed still moves its children.
    if (m_compositor->m_scenePlanning
        && (m_compositor->m_displayAllPegs || Shown(order, index, level, currentLevel))) {
        entry.m_deformation = DeformationFor(state);
        m_compositor->ApplyRenderState(entry);
        StaticPlacement(*peg, frame, state, entry);
        // The entry sits at the static placement, not at the peg's transform for the frame, which
        // goes only into the children's state.
        entry.m_matrix = entry.m_staticMatrix;
        entry.m_level = level;
        entry.m_index = std::int32_t(index);
        entry.m_renderData = state.m_renderData;
        if (state.m_renderData)
            state.m_renderData->GetRenderingList().insert(entry);
        ExtendByPlacement(*peg, entry, state);
    }
    VS_Matrix local;
    peg->GetMatrix(local, frame);
    state.setCompoundMatrix(local, incoming);
    Push(*m_compositor, depth, state);
    return 0;
}

// Cameras.

AS_DSComposeCameraLevel::CameraCubeSource AS_DSComposeCameraLevel::SetCameraCubeSource(CameraCubeSource source)
{
    // Hands back the previous source, so a caller can install its own for a while and restore the
    // old one afterwards. Null is accepted and turns the cubes off.
    return std::exchange(g_cameraCubeSource, source);
}

int AS_DSComposeCameraLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level,
                                     AS_DopeSheetRenderData*, unsigned index, VL_ViewType::ViewType viewType, int,
                                     DopeSheetLevelId currentLevel, int frame, RenderState& state, LevelInfo& entry)
{
    // Cameras are objects to look at only in scene planning. No state is pushed on any path
    // through this method.
    if (!m_compositor->m_scenePlanning || !Shown(order, index, level, currentLevel) || !state.m_renderData)
        return 0;
    // Cleared explicitly because the entry is shared by the walk and could still carry the
    // deformation of an earlier level.
    entry.m_deformation = nullptr;
    m_compositor->ApplyRenderState(entry);
    // The compositor's own camera comes out the same way: inverting the
    // inverse chain gives this placement.
    SP_Utils::GetParentMatrix(dynamic_cast<AS_SPCompositionOrder const*>(&order), frame, level->GetLevelId(),
                              SP_Utils::kParentsTranslationRotation, entry.m_matrix, AS_NoLevelId);
    entry.m_level = level;
    entry.m_index = std::int32_t(index);
    entry.m_renderData = state.m_renderData;
    state.m_renderData->GetRenderingList().insert(entry);
    auto* camera = dynamic_cast<AS_CameraLevelObj*>(level);
    // The camera being looked through is listed but does not widen the cube. The other cameras do
    // so only when a source is set and it reports a cube.
    if (camera && camera != m_compositor->m_camera && g_cameraCubeSource) {
        SP_Cube cube;
        if (g_cameraCubeSource(*camera, cube, frame, viewType))
            state.m_renderData->UpdateBoundingCube(cube);
    }
    return 0;
}

// Parameter groups.

int AS_DSComposeParamLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj*, AS_DopeSheetRenderData*,
                                    unsigned index, VL_ViewType::ViewType, int depth, DopeSheetLevelId, int,
                                    RenderState& state, LevelInfo&)
{
    // Tested before the skeleton mode, so a group inside an effect is numbered even when the
    // effect itself lies below a skeleton. An effect starts its count at 0: the first group
    // becomes 1, and the next one, starting from the written back 1, becomes 2.
    if (state.m_inEffectGroup) {
        // Written back into the group's state as well, so that the next
        // sibling group takes the next number.
        ++state.m_groupIndex;
        m_compositor->m_renderStack.back().m_groupIndex = state.m_groupIndex;
    } else if (state.m_skeletonMode > AS_DopeSheetCompositor::eNoSkeleton) {
        int const parent = order.GetParentIdx(int(index));
        AS_DopeSheetLevelObj const* parentLevel = parent >= 0 ? order.GetLevelPtr(unsigned(parent)) : nullptr;
        // Only groups directly under a skeleton advance the mode; deeper groups keep the one they
        // inherited.
        if (parentLevel && parentLevel->GetLevelType() == eSkeletonLevel) {
            // The groups of a skeleton are told apart by their sequence alone: each takes the mode
            // after the previous one, and a group that follows eInSkinGroup gets eNoSkeleton.
            // Reordering them therefore changes how their content is treated.
            int const next = state.m_skeletonMode == AS_DopeSheetCompositor::eInSkinGroup
                                 ? AS_DopeSheetCompositor::eNoSkeleton
                                 : state.m_skeletonMode + 1;
            state.m_skeletonMode = next;
            // The top of the stack is the skeleton's state, from which the next sibling group
            // starts. Without this, every group would get the same mode.
            m_compositor->m_renderStack.back().m_skeletonMode = next;
        }
    }
    Push(*m_compositor, depth, state);
    return 0;
}

// Skeletons.

int AS_DSComposeSkeletonLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level,
                                       AS_DopeSheetRenderData*, unsigned index, VL_ViewType::ViewType, int depth,
                                       DopeSheetLevelId, int frame, RenderState& state, LevelInfo& entry)
{
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(level);
    // Without render data there is nowhere to create a deformation, so the level only passes its
    // state on.
    if (!skeleton || !state.m_renderData) {
        Push(*m_compositor, depth, state);
        return 0;
    }
    // Bones are no effect: disabling the effects leaves a pose bent.
    bool const resting = m_compositor->m_disableBoneTransforms || m_compositor->m_showEnvelope
                         || !order.IsSceneVisible(int(index));
    // A skeleton inside an effect leaves the effect's group numbering. Otherwise the groups below
    // would be counted as effect groups and never reach the bone and skin modes.
    state.m_inEffectGroup = false;
    AS_SkeletonLevelObj::Attributes const attributes = SkeletonAttributes(skeleton);

    entry.m_index = std::int32_t(index);
    entry.m_level = level;
    entry.m_renderData = state.m_renderData;
    StaticPlacement(*skeleton, frame, state, entry);
    VS_Matrix local;
    skeleton->GetMatrix(local, frame);
    // Must run before state takes the skeleton's transform below, or that transform would enter
    // the entry's matrix twice.
    state.getCompoundMatrix(entry.m_matrix, local);

    state.m_nestingLevel = depth + 1;
    state.setCompoundMatrix(local, m_compositor->m_renderStack.back());
    state.m_skeletonMode = AS_DopeSheetCompositor::eInSkeleton;
    // Equal to the nesting level on purpose: DeformationFor bends only levels nested deeper than
    // this, that is, inside one of the groups.
    state.m_skeletonNesting = depth + 1;
    state.m_skeleton = skeleton;
    state.m_showResting = resting || attributes.deformationDisabled;
    // The first bone has no predecessor to continue, so it must open a chain.
    state.m_newBoneChain = true;
    // Created anew on each pass and held by pointer in both state and entry. The bones composed
    // later add themselves to this same object.
    state.m_deformation = state.m_renderData->createDeformation();
    entry.m_deformation = state.m_deformation;

    m_compositor->ApplyRenderState(entry);
    state.m_renderData->GetRenderingList().insert(entry);
    // Filled in after the insert, which works because the inserted entry holds the pointer and not
    // a copy of the deformation.
    state.m_deformation->first.m_settings = GR_Deform::Settings(attributes.vectorQuality);
    // State already contains the skeleton's own transform here, so the deformation is stored with
    // the matrix its content is composed under.
    state.getMatrix(state.m_deformation->second);

    ExtendByPlacement(*skeleton, entry, state);
    Push(*m_compositor, depth, state);
    return 0;
}

// Bones.

int AS_DSComposeBoneLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData*,
                                   unsigned index, VL_ViewType::ViewType, int depth, DopeSheetLevelId, int frame,
                                   RenderState& state, LevelInfo& entry)
{
    auto* bone = dynamic_cast<AS_BoneLevelObj*>(level);
    // Outside a bone group, or without a skeleton above, a bone contributes nothing and only hands
    // its state to its children.
    if (bone && state.m_skeletonMode == AS_DopeSheetCompositor::eInBoneGroup && state.m_deformation
        && state.m_skeleton && state.m_renderData) {
        AS_SkeletonLevelObj::Attributes const attributes = SkeletonAttributes(state.m_skeleton);
        LevelInfo boneEntry = entry;
        boneEntry.m_level = level;
        boneEntry.m_index = std::int32_t(index);
        boneEntry.m_boneCollection = state.m_renderData->GetBones();
        int ancestor = order.GetParentIdx(int(index));
        // Skips pegs and groups in between, so "parent" means the nearest bone or skeleton. The
        // search ends with a negative index at the top of the order.
        while (ancestor >= 0) {
            AS_DopeSheetLevelObj const* up = order.GetLevelPtr(unsigned(ancestor));
            if (up && (up->GetLevelType() == eSkeletonLevel || up->GetLevelType() == eBoneLevel))
                break;
            ancestor = order.GetParentIdx(ancestor);
        }
        // A bone is a root when the skeleton itself is the first thing found above it. Bones that
        // hang on other bones keep the flag they came with.
        if (ancestor >= 0 && order.GetLevelPtr(unsigned(ancestor)) == state.m_skeleton)
            boneEntry.m_drawBoneRoot = !attributes.rootHidden;
        state.getMatrixNoBone(boneEntry.m_matrix);
        // Visibility decides only about the drawn bone. A hidden bone still goes through the steps
        // below, or the content would lose its pose.
        if (order.IsSceneVisible(int(index)) && !attributes.skeletonHidden) {
            boneEntry.m_deformation = state.m_deformation;
            boneEntry.m_showResting = state.m_showResting;
            state.m_renderData->GetRenderingList().insert(boneEntry);
        }

        GR_Deform::Bone resting{}, deformed{};
        // Places the bone from its parent's two poses, which state still holds from the bone
        // composed above.
        bone->getBonePosition(state.m_restingBone, state.m_deformedBone, resting, deformed, frame);
        GR_Deform::InfluenceInfo influence;
        if (AS_CommonBoneLevel const* common = bone->GetCommon()) {
            AS_CommonBoneLevel::InfluenceRegionData const& region = common->GetAttributes().influence;
            // Without common data the influence keeps its default kind, path and radii; the bone
            // is added all the same.
            influence.m_kind = region.influenceType;
            influence.m_regionPath = region.regionPath;
            // The position in this list is the meaning: the two tips come first, then the three
            // heights of one side, then those of the other. It must match the way m_radii is read.
            double const radii[8] = {region.tip0,     region.tip1,     region.height00, region.height01,
                                     region.height02, region.height10, region.height11, region.height12};
            std::copy(std::begin(radii), std::end(radii), influence.m_radii);
        }
        influence.m_deformedMatrix = BoneFrame(state.m_showResting ? resting : deformed);
        // While the resting pose is shown both frames are equal, so the bone moves nothing.
        influence.m_restingMatrix = BoneFrame(resting);
        // Has to come before deformed is stored and passed to addBone, so that the influence, the
        // deformation and the placement agree on the pose.
        if (state.m_showResting)
            deformed = resting;
        influence.m_restingBone = resting;
        influence.m_deformedBone = deformed;

        GR_Deform::Deformation& deformation = state.m_deformation->first;
        // A chain goes on only if no fork lies directly above and the bone meets its predecessor
        // in both poses. Touching in just one pose is not enough, and addBone is then told to
        // start a new chain.
        bool const continues = !state.m_newBoneChain && deformation.IsRestingConnected(resting)
                               && deformation.IsDeformedConnected(deformed);
        deformation.addBone(resting, deformed, influence, !continues);

        // Keyed by the level, so composing the same bone again into this render data overwrites
        // its placement instead of adding a second one.
        AS_DopeSheetRenderData::RestingAndDeformedBone& placement = state.m_renderData->GetBones()->m_bones[level];
        placement.m_restingBone = resting;
        // The parent's tip is its origin plus its vector: (2, 1) and (3, 0) give (5, 1). State
        // must still hold the parent's bones here, which is why it is updated only at the end.
        placement.m_restingParentTip[0] = state.m_restingBone.origin.x + state.m_restingBone.vector.x;
        placement.m_restingParentTip[1] = state.m_restingBone.origin.y + state.m_restingBone.vector.y;
        placement.m_deformedBone = deformed;
        placement.m_deformedParentTip[0] = state.m_deformedBone.origin.x + state.m_deformedBone.vector.x;
        placement.m_deformedParentTip[1] = state.m_deformedBone.origin.y + state.m_deformedBone.vector.y;
        placement.m_influence = influence;

        int boneChildren = 0;
        for (int n = 0;; ++n) {
            int const child = order.GetChildIndex(int(index), n, true);
            if (child < 0)
                break;
            AS_DopeSheetLevelObj const* childLevel = order.GetLevelPtr(unsigned(child));
            // Only direct children that are bones count; a peg or drawing attached to the bone
            // makes no fork.
            if (childLevel && childLevel->GetLevelType() == eBoneLevel)
                ++boneChildren;
        }
        // With one bone child the chain runs on. With two or more, each child opens its own chain,
        // since one chain cannot branch.
        state.m_newBoneChain = boneChildren >= 2;
        // From here on this bone is the parent: the pushed state lets its children place
        // themselves against both of its poses.
        state.m_restingBone = resting;
        state.m_deformedBone = deformed;
    }
    Push(*m_compositor, depth, state);
    return 0;
}

// Effects.

int AS_DSComposeEffectLevel::Push(int depth, RenderState& state)
{
    ::Push(*m_compositor, depth, state);
    // Zero consumed levels, so callers can return the result of Push directly.
    return 0;
}

int AS_DSComposeEffectLevel::Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level,
                                     AS_DopeSheetRenderData* data, unsigned index, VL_ViewType::ViewType, int depth,
                                     DopeSheetLevelId currentLevel, int frame, RenderState& state, LevelInfo& entry)
{
    // The three members carry the call's context to the helpers below. They are set afresh on each
    // call, as the instance is shared and may last have served another order.
    m_effectLevel = dynamic_cast<AS_EffectLevel*>(level);
    m_order = &order;
    m_data = data;
    FX_Base* effect = m_effectLevel ? m_effectLevel->GetEffect() : nullptr;
    bool const current = currentLevel != AS_NoLevelId && level && level->GetLevelId() == currentLevel;
    // A hidden effect still shows while it is the one chosen; disabling
    // all effects disables that one too.
    m_disabled = m_compositor->m_disableEffects || (!Shown(order, index, level, currentLevel) && !current);
    // A level without an effect is transparent: its children compose as if it were not there, one
    // level deeper.
    if (!effect)
        return Push(depth, state);
    switch (effect->GetEffectType()) {
    case FX_Base::eColorTransform:
        return ComposeColorTransform(index, depth, currentLevel, frame, state, entry);
    case FX_Base::eClip:
        return ComposeClip(index, depth, currentLevel, frame, state, entry);
    case FX_Base::eDropShadow:
        return ComposeDropShadow(index, depth, currentLevel, frame, state, entry);
    case FX_Base::eBlur:
        return ComposeBlur(index, depth, currentLevel, frame, state, entry);
    case FX_Base::eShake:
        return ComposeShake(index, depth, currentLevel, frame, state);
    case FX_Base::eWeather:
        return ComposeWeather(index, depth, currentLevel, frame, state, entry);
    default:
        return 0;
    }
}

// Opens a nested render data for the effect's content. The effect becomes one entry in the outer
// list, placed and ordered like the first suitable drawing below it, while the children are
// composed into the nested data. Callers must have put their own values, such as the shadow
// matrix, into entry before, because it is inserted here.
void AS_DSComposeEffectLevel::ComposeGroup(Content wanted, bool scansMask, bool clipScan, unsigned index, int depth,
                                           DopeSheetLevelId currentLevel, int frame, RenderState& state,
                                           LevelInfo& entry)
{
    // A disabled effect opens no nested data: its children go straight into the outer list, and
    // groups below it are not numbered.
    if (m_disabled) {
        state.m_inEffectGroup = false;
        state.m_nestingLevel = depth + 1;
        state.m_groupIndex = 0;
        Push(depth, state);
        return;
    }
    entry.m_deformation = DeformationFor(state);
    m_compositor->ApplyRenderState(entry);
    // Falls back to the state's render data when Compose was called without any, so one of the two
    // has to be set.
    AS_DopeSheetRenderData* nested = (m_data ? m_data : state.m_renderData)->CreateNestedRenderData();
    entry.m_renderData = nested;
    entry.m_level = m_effectLevel;
    entry.m_index = std::int32_t(index);
    state.m_inEffectGroup = true;
    state.m_nestingLevel = depth + 1;
    // Each effect numbers its own groups from the start, also when it lies inside another effect.
    state.m_groupIndex = 0;

    bool const showWhenCurrent = !m_compositor->m_hideClipMasks;
    int const size = m_order->GetSize();
    // A subtree is the run of following levels that are deeper. For an effect at depth 1 followed
    // by depths 2, 3, 2, 1, the first three are scanned and the fourth ends the loop.
    for (int j = int(index) + 1; j < size && m_order->GetLevelDepth(j) > depth; ++j) {
        AS_DopeSheetLevelObj* child = m_order->GetLevelPtr(unsigned(j));
        if (!child)
            continue;
        if (clipScan && child->GetLevelType() == eParameterGroupLevel) {
            // A shown group lets the mask show unless clip masks are hidden; a hidden group turns
            // it off. The last group met before the first suitable drawing decides.
            entry.m_showMask = Shown(*m_order, unsigned(j), child, currentLevel) ? showWhenCurrent : false;
            continue;
        }
        if (!Shown(*m_order, unsigned(j), child, currentLevel))
            continue;
        if (!IsDrawingKind(child, wanted == Content::VectorOrBitmap))
            continue;
        auto* element = dynamic_cast<AS_BaseLevelElement*>(child);
        if (!element)
            continue;
        // The effect sorts as the drawing it stands for would. If no drawing qualifies, the entry
        // keeps the order and matrix it came with.
        entry.m_effectOrder = EffectOrderOfElementType(element->GetElementType());
        VS_Matrix own, parents;
        element->GetMatrix(own, frame);
        // The child has not been composed yet, so there is no state for it; its parents' transform
        // is worked out from the order instead.
        SP_Utils::GetParentMatrix(dynamic_cast<AS_SPCompositionOrder const*>(m_order), frame, child->GetLevelId(),
                                  SP_Utils::kParentsFull, parents, AS_NoLevelId);
        entry.m_matrix = own * parents;
        // Editing the drawing that acts as mask makes the mask visible, overriding what a group
        // said before.
        if (scansMask && currentLevel != AS_NoLevelId && child->GetLevelId() == currentLevel)
            entry.m_showMask = showWhenCurrent;
        // Only the first suitable drawing counts; later ones must not replace its order and
        // matrix.
        break;
    }
    // Goes into the outer list, so it must happen before state is switched to the nested data
    // below.
    if (state.m_renderData)
        state.m_renderData->GetRenderingList().insert(entry);
    state.m_renderData = nested;
    // Pushed directly, because the nesting level was already set above.
    m_compositor->m_renderStack.push_back(state);
}

int AS_DSComposeEffectLevel::ComposeColorTransform(unsigned index, int depth, DopeSheetLevelId currentLevel,
                                                   int frame, RenderState& state, LevelInfo& entry)
{
    auto const* transform = dynamic_cast<FX_ColorTransform const*>(m_effectLevel->GetEffect());
    if (m_disabled || !transform)
        return Push(depth, state);
    float mul[4], add[4];
    transform->GetColorTransform(mul, add, m_effectLevel->GetEffectiveFrameNumber(frame));
    for (int c = 0; c < 4; ++c) {
        // Applies the new transform after the one already in state. With 0.5 and 10 there, and 2
        // and 5 new, the result multiplies by 1 and adds 25, because (0.5v + 10) * 2 + 5 = v + 25.
        // The old add is scaled by the new factor, not by the combined one.
        state.m_colorAdd[c] = state.m_colorAdd[c] * mul[c] + add[c];
        state.m_colorMul[c] = mul[c] * state.m_colorMul[c];
    }
    // Not flattened, the colours simply travel down in the pushed state. Flattened, the content is
    // also gathered into a nested group.
    if (!transform->m_flatten)
        return Push(depth, state);
    ComposeGroup(Content::Vector, true, false, index, depth, currentLevel, frame, state, entry);
    return 0;
}

int AS_DSComposeEffectLevel::ComposeClip(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                                         RenderState& state, LevelInfo& entry)
{
    // The only effect that also scans parameter groups, because their visibility decides whether
    // the mask shows. The disabled case is left to ComposeGroup.
    ComposeGroup(Content::Vector, true, true, index, depth, currentLevel, frame, state, entry);
    return 0;
}

int AS_DSComposeEffectLevel::ComposeDropShadow(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                                               RenderState& state, LevelInfo& entry)
{
    auto const* shadow = dynamic_cast<FX_DropShadow const*>(m_effectLevel->GetEffect());
    // A shadow that is not flattened gets no group of its own here; the children compose as if the
    // effect were absent.
    if (m_disabled || !shadow || !shadow->m_flatten)
        return Push(depth, state);
    VS_Matrix s, inverse;
    state.getMatrix(s);
    // A state matrix that cannot be inverted, for example one scaled to zero, falls back to the
    // identity.
    if (!inverse.MatrixInverse(s))
        inverse = VS_Matrix();
    // Applies the shadow's matrix in the effect's own space: out of the state's space, through the
    // shadow, and back. If the state scales by 2 and the shadow shifts by 10, a point x becomes (x
    // / 2 + 10) * 2 = x + 20.
    entry.m_shadowMatrix = inverse * (shadow->GetMatrix() * s);
    ComposeGroup(Content::Vector, true, false, index, depth, currentLevel, frame, state, entry);
    return 0;
}

int AS_DSComposeEffectLevel::ComposeBlur(unsigned index, int depth, DopeSheetLevelId currentLevel, int frame,
                                         RenderState& state, LevelInfo& entry)
{
    // Unlike the other groups, a blur may take its placement from a bitmap level as well, and it
    // never touches the mask flag.
    ComposeGroup(Content::VectorOrBitmap, false, false, index, depth, currentLevel, frame, state, entry);
    return 0;
}

int AS_DSComposeEffectLevel::ComposeShake(unsigned, int depth, DopeSheetLevelId, int frame, RenderState& state)
{
    auto const* shake = dynamic_cast<FX_ShakeEffect const*>(m_effectLevel->GetEffect());
    if (!m_disabled && shake) {
        // State is the target of the call below, so its old value has to be passed in as a
        // separate object.
        RenderState const copy = state;
        VS_Matrix matrix;
        // Counted from the effect's start: with a start at frame 10, frame 12 asks for local frame
        // 2.
        shake->getMatrixAtLocalFrame(matrix, frame - m_effectLevel->GetStartFrame());
        state.setCompoundMatrix(matrix, copy);
    }
    // The shake adds no entry; it acts only through the matrix its children inherit.
    return Push(depth, state);
}

int AS_DSComposeEffectLevel::ComposeWeather(unsigned index, int depth, DopeSheetLevelId, int frame,
                                            RenderState& state, LevelInfo& entry)
{
    int const size = m_order->GetSize();
    int const first = int(index) + 1;
    if (first >= size)
        return 0;

    // The first level after the effect and its subtree are the particle
    // template; they are consumed, not composed.
    int const templateDepth = m_order->GetLevelDepth(first);
    AS_DrawingLevelObj* particleLevel = nullptr;
    int end = first + 1;
    // With the template root at index 5 and depth 2, followed by depths 3, 3, 2, the loop stops at
    // index 8 and 3 levels are consumed. The root only bounds the subtree; the drawing is searched
    // for below it.
    for (; end < size && m_order->GetLevelDepth(end) > templateDepth; ++end) {
        AS_DopeSheetLevelObj* level = m_order->GetLevelPtr(unsigned(end));
        // The first vector or bitmap drawing found serves as the particle, and later ones are
        // ignored.
        if (!particleLevel && IsDrawingKind(level, true))
            particleLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    }
    int const consumed = end - first;

    auto const* weather = dynamic_cast<FX_WeatherEffect const*>(m_effectLevel->GetEffect());
    // A disabled effect skips the particles but still reports the template as consumed, so the
    // template never shows up as ordinary drawings.
    if (!m_disabled && weather && state.m_renderData) {
        int const start = m_effectLevel->GetStartFrame();
        int const localFrame = frame - start;
        CDopeSheetObj* scene = m_order->GetDopeSheet();
        ParticlePlacements const& placed = weather->getPlacementsForFrame(scene, localFrame, particleLevel, start);
        // The entry is shared by the whole walk, so its order is put back once the particles are
        // inserted.
        int const keptOrder = entry.m_effectOrder;
        entry.m_effectOrder = particleLevel ? EffectOrderOfElementType(particleLevel->GetElementType())
                                            : int(LevelInfo::kPrimeOrderElement);
        entry.m_level = m_effectLevel;
        m_compositor->ApplyRenderState(entry);
        entry.m_group = 0;
        VS_Matrix stateMatrix;
        state.getMatrix(stateMatrix);
        // One entry for the frame's particles; each differs from it only by
        // its matrix, sprite and alpha.
        VS_Matrix under;
        state.getCompoundBase(under);
        // Under nothing but the identity most placements come out as they
        // are: those need no product.
        const bool underIdentity = under == VS_Matrix();
        // Read through plain pointers, the order beside the particles
        // written through one: the loop keeps them in registers.
        const std::size_t total = placed.size();
        unsigned char const* shown = placed.shown.data();
        // Counted first so that both arrays get their final size at once. The copy loop must skip
        // by the same test, since it writes the keys through a bare pointer that is not checked
        // against the end.
        std::size_t count = 0;
        for (std::size_t k = 0; k < total; ++k)
            count += shown[k] != 0 ? 1 : 0;
        std::vector<ParticleBlock::Particle> particles;
        particles.reserve(count);
        // Handed to the block beside the particles, made as they are copied.
        std::vector<ParticleBlock::OrderOf> byDepth(count);
        VS_Matrix const* placements = placed.placements.data();
        double const* opacities = placed.opacities.data();
        int const* sprites = placed.sprites.data();
        // The particle's opacity scales the alpha the entry already has: 0.5 and 0.4 give 0.2.
        const float entryAlpha = entry.m_colorMul[3];
        ParticleBlock::OrderOf* key = byDepth.data();
        for (std::size_t k = 0; k < total; ++k) {
            if (!shown[k])
                continue;
            VS_Matrix const& placement = placements[k];
            const float alpha = float(entryAlpha * opacities[k]);
            ParticleBlock::Particle* particle = nullptr;
            // The shortcut needs both conditions: nothing but the identity above, and a placement
            // the product would leave unchanged. Otherwise the matrix is multiplied out below.
            if (underIdentity && VS_SurvivesIdentityProduct(placement)) {
                particle = &particles.emplace_back(placement, alpha, sprites[k]);
            } else {
                particle = &particles.emplace_back();
                particle->m_matrix.MatrixMult(placement, under);
                particle->m_alpha = alpha;
                // The sprite number also goes into the sort key, which is written after either
                // branch because it is read from the finished matrix.
                particle->m_subOrder = sprites[k];
            }
            *key++ = {particle->m_matrix.m[14], sprites[k]};
        }
        LevelInfo shared = entry;
        shared.m_index = std::int32_t(index);
        shared.m_particleLevel = particleLevel;
        // Particles are not bent by a skeleton, even when the effect lies inside one of its
        // groups.
        shared.m_deformation = nullptr;
        shared.m_renderData = state.m_renderData;
        state.m_renderData->GetRenderingList().insert(ParticleBlock(shared, std::move(particles), byDepth));
        // A background belongs only to weather that draws its own particles. Once a template
        // drawing supplies them, none is asked for.
        if (!particleLevel) {
            VS_Matrix place;
            int order = 0;
            double alpha = 1.0;
            if (weather->getBackgroundInfoForFrame(localFrame, stateMatrix, place, order, alpha)) {
                LevelInfo background = entry;
                background.m_matrix = place;
                background.m_index = std::int32_t(index);
                background.m_particleLevel = nullptr;
                background.m_subOrder = order;
                // Fades only the background's copy; the alpha of the shared entry stays as it was.
                background.m_colorMul[3] = float(background.m_colorMul[3] * alpha);
                background.m_effectOrder = int(LevelInfo::kPrimeOrderOther);
                background.m_deformation = nullptr;
                background.m_renderData = state.m_renderData;
                state.m_renderData->GetRenderingList().insert(background);
            }
        }
        VS_Vector low, high;
        // The effect supplies one box for the frame, so the particles do not have to be measured
        // one by one.
        weather->getBoxForFrame(localFrame, low, high);
        state.m_renderData->UpdateBoundingCube(low, high);
        entry.m_effectOrder = keptOrder;
    }
    Push(depth, state);
    // The caller must skip this many levels after the effect, or the template would be composed a
    // second time as normal content.
    return consumed;
}
