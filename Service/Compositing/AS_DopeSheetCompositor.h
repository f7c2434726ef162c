#pragma once

// AS_DopeSheetCompositor: the compose pass. It walks a scene's composition
// order depth first in one forward pass, keeping a stack of RenderState
// records (what a parent hands its children), and gives every level to the
// compose strategy of its kind, which adds entries to the render data and
// pushes the state for the level's children. It also composes through a
// cell iterator (drawing views), composes the storyline's transitions and
// flattens nested media scenes onto the picture plane.
//
// Matrices act on row vectors: local x parent applies the local matrix
// first.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <cstdint>
#include <vector>

class AS_CameraLevelObj;
class AS_CellIterator;
class AS_CompositionOrder;
class AS_SkeletonLevelObj;
class CAnimationSetObj;

class AS_DopeSheetCompositor
{
public:
    // Skeleton modes of a state.
    enum SkeletonMode : std::int32_t {
        eNoSkeleton = 0,
        eInSkeleton = 1,
        eInBoneGroup = 2,
        eInSkinGroup = 3,
    };

    class RenderState
    {
    public:
        // With a parent: its matrix, colour transform, deformation and
        // skeleton fields, envelope and playback flags. Without: the root
        // values, playback true. Either way no current bone, a new bone
        // chain, nesting level 1, group 0 and no render data.
        void Init(RenderState const* parent);

        // Whether a bone is current (the resting direction is not zero).
        bool HasCurrentBone() const;
        void getMatrix(VS_Matrix& out) const;
        void getMatrixNoBone(VS_Matrix& out) const { out = m_matrix; }
        // local x (bone x m_matrix) with a current bone, else local x m_matrix.
        void getCompoundMatrix(VS_Matrix& out, VS_Matrix const& local) const;
        // What getCompoundMatrix multiplies local by.
        void getCompoundBase(VS_Matrix& out) const;
        // applyCurrentBoneMatrix, then m_matrix = local x parent.m_matrix.
        void setCompoundMatrix(VS_Matrix const& local, RenderState const& parent);
        // Folds the current bone into m_matrix and clears both bones.
        void applyCurrentBoneMatrix();

        VS_Matrix m_matrix;
        float m_colorMul[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float m_colorAdd[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::int32_t m_nestingLevel = 1;
        std::int32_t m_groupIndex = 0;
        bool m_inEffectGroup = false;
        AS_DopeSheetRenderData* m_renderData = nullptr;
        AS_DopeSheetRenderData::DeformationPair* m_deformation = nullptr;
        bool m_newBoneChain = true;
        GR_Deform::Bone m_restingBone{};
        GR_Deform::Bone m_deformedBone{};
        std::int32_t m_skeletonMode = eNoSkeleton;
        AS_SkeletonLevelObj* m_skeleton = nullptr;
        bool m_showResting = false;
        std::int32_t m_skeletonNesting = 0;
        bool m_showEnvelope = false;
        bool m_inPlayback = false;
    };

    AS_DopeSheetCompositor();
    virtual ~AS_DopeSheetCompositor();
    AS_DopeSheetCompositor(AS_DopeSheetCompositor const&) = delete;
    AS_DopeSheetCompositor& operator=(AS_DopeSheetCompositor const&) = delete;

    // Composes the order at the frame into data. currentLevel (-1: none) is
    // composed even when hidden; the root levels are composed under initial
    // when one is given.
    void Compose(AS_DopeSheetRenderData& data, AS_CompositionOrder& order, int frame, DopeSheetLevelId currentLevel,
                 AS_CameraLevelObj* camera, bool scenePlanning, bool displayAllPegs, bool disableEffects,
                 VL_ViewType::ViewType viewType, RenderState const* initial = nullptr);
    // Composes the levels of the iterator, numbered from 1, through their
    // strategies' ComposeDM.
    void ComposeDM(AS_DopeSheetRenderData* data, AS_CellIterator* iterator, int frame);
    // Composes the storyline at a global frame, asking factory for the
    // transition helpers.
    void composeTransitions(AS_DopeSheetRenderData& data, CAnimationSetObj* project, int globalFrame,
                            AS_DopeSheetRenderData::TransitionHelperFactory& factory);
    // Projects the entries onto the picture plane seen from fCameraZ,
    // dropping what lies at or behind the camera, nested data included.
    void FlattenAndClipMediaList(AS_DopeSheetRenderData& data) const;
    // Colour transform and group of the top state into the entry.
    void ApplyRenderState(AS_DopeSheetRenderData::LevelInfo& entry) const;

    // Distance of the camera that nested media scenes are seen from.
    static constexpr float fCameraZ = 9330.127f;

    std::vector<RenderState> m_renderStack;

    // Set by Compose.
    bool m_scenePlanning = false;
    bool m_displayAllPegs = false;
    bool m_disableEffects = false;
    AS_CameraLevelObj* m_camera = nullptr;

    // Set by the callers before composing.
    bool m_includeSound = false;
    bool m_hideClipMasks = true;
    bool m_disableBoneTransforms = false;
    bool m_showEnvelope = false;
    // Left unset it would be read by the walk; off until a caller says.
    bool m_inPlayback = false;
};
