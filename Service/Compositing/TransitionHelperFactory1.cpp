#include "Service/Compositing/TransitionHelperFactory1.h"

#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <numbers>

namespace {

bool FadesOpacity(int type)
{
    return type == AS_SceneTransition::eFade || type == AS_SceneTransition::eCrossDissolve;
}

TransitionHelper* MakeHelper(AS_SceneTransitionRenderingInfo& info, AS_DopeSheetRenderData::LevelInfo* entry,
                             VL_CameraView* view, int side)
{
    auto* helper = new TransitionHelper;
    helper->m_order = side;
    helper->m_side = side;
    helper->m_cameraView = view;
    helper->m_transitionData = info.m_transition;
    helper->m_progress = info.m_progress;
    helper->m_renderingCase = info.m_state;
    if (side == TransitionHelper::eSideA) {
        helper->m_frame = info.m_frameA;
        helper->m_scene = info.m_sceneA;
    } else if (side == TransitionHelper::eSideB) {
        helper->m_frame = info.m_frameB;
        helper->m_scene = info.m_sceneB;
    }
    entry->m_transitionHelper = helper;
    return helper;
}

// Moves the side by d along the transition's angle: the helper in device
// units, the entry in scene units across the camera frame.
void ApplySlide(TransitionHelper& helper, AS_DopeSheetRenderData::LevelInfo& entry,
                AS_SceneTransitionRenderingInfo const& info, float d)
{
    VS_Matrix rotation;
    rotation.RotateZ(float(helper.m_transitionData.m_angle * std::numbers::pi / 180.0));
    VS_Vector const v = rotation.TransformFloatingVector(VS_Vector(d, 0.0f, 0.0f));
    helper.m_slideMatrix.Translate(v.x, v.y, 0.0f);
    CAnimationSetObj const* project = info.m_project ? info.m_project : CAnimationSetObj::s_pAS;
    double const width = project ? project->GetCameraWidth() : 0.0;
    double const height = project ? project->GetCameraHeight() : 0.0;
    // A camera of width 0 counts as square.
    double const aspect = width > 0.0 ? height / width : 1.0;
    entry.m_matrix.Translate(float(5000.0 * v.x), float(5000.0 * v.y * aspect), 0.0f);
}

} // namespace

void TransitionHelper::prepareRendering(CGraphicOps&) {}

void TransitionHelper::endRendering(CGraphicOps&) {}

bool TransitionHelper::mustFillBackground(VS_RGBA&)
{
    return false;
}

bool TransitionHelper::prepareForStencilList(CGraphicOps&, std::vector<GR_BezierPath2d>&)
{
    return false;
}

void TransitionHelper::endStencil(CGraphicOps&) {}

AS_DopeSheetRenderData::LevelInfo* TransitionHelperFactory1::createHelperA(AS_SceneTransitionRenderingInfo& info,
                                                                           AS_DopeSheetRenderData::LevelInfo* entry)
{
    TransitionHelper* helper = MakeHelper(info, entry, m_cameraView, TransitionHelper::eSideA);
    bool const oneScene = info.m_state == AS_SceneTransitionRenderingInfo::eOneSceneTransition;
    if (helper->m_transitionData.m_type == AS_SceneTransition::eSlide
        && (helper->m_transitionData.m_direction != 0 || oneScene)) {
        float p = info.m_progress;
        CAnimationSetObj const* project = info.m_project;
        if (oneScene && project && info.m_sceneA == project->GetDopeSheetAt(0))
            p = 1.0f - p;
        ApplySlide(*helper, *entry, info, -p);
    }
    if (oneScene && FadesOpacity(helper->m_transitionData.m_type))
        entry->m_colorMul[3] = info.m_progress;
    return entry;
}

AS_DopeSheetRenderData::LevelInfo* TransitionHelperFactory1::createHelperB(AS_SceneTransitionRenderingInfo& info,
                                                                           AS_DopeSheetRenderData::LevelInfo* entry)
{
    TransitionHelper* helper = MakeHelper(info, entry, m_cameraView, TransitionHelper::eSideB);
    if (info.m_state == AS_SceneTransitionRenderingInfo::eTwoScenes && FadesOpacity(helper->m_transitionData.m_type))
        entry->m_colorMul[3] = info.m_progress;
    if (helper->m_transitionData.m_type == AS_SceneTransition::eSlide && helper->m_transitionData.m_direction == 0)
        ApplySlide(*helper, *entry, info, info.m_progress - 1.0f);
    return entry;
}

AS_DopeSheetRenderData::LevelInfo* TransitionHelperFactory1::createBlankHelper(AS_SceneTransitionRenderingInfo& info,
                                                                               AS_DopeSheetRenderData::LevelInfo* entry)
{
    MakeHelper(info, entry, m_cameraView, TransitionHelper::eBlankSide);
    return entry;
}
