#pragma once

// TransitionHelperFactory1: the helper factory the storyline's transition
// drawing hands the compositor. Each helper draws one side of a frame:
// scene A (the outgoing one), scene B (the incoming one) or the blank hold,
// and sorts by side, so that A is drawn before the B stencilled over it.
// The makers set the entry's slide offset and fade opacity. The helpers
// fill their side (the scene's background, or the transition colour) and
// give the stencil that cuts the incoming side out of the outgoing one, in
// normalised device coordinates: a wipe's half-plane, the slid square, the
// clock wipe's sector, the checker's revealed cells.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Scene/AS_SceneTransition.h"

class CDopeSheetObj;
class VL_CameraView;

class TransitionHelper : public AS_DopeSheetRenderData::TransitionHelper
{
public:
    enum Side : int { eBlankSide = 0, eSideA = 1, eSideB = 2 };

    void prepareRendering(CGraphicOps& context) override;
    void endRendering(CGraphicOps& context) override;
    bool mustFillBackground(VS_RGBA& colour) override;
    bool prepareForStencilList(CGraphicOps& context, std::vector<GR_BezierPath2d>& paths) override;
    void endStencil(CGraphicOps& context) override;

    int m_side = eBlankSide;
    VL_CameraView* m_cameraView = nullptr;
    int m_frame = 0;
    CDopeSheetObj* m_scene = nullptr;
    AS_SceneTransition::Data m_transitionData;
    float m_progress = 0.0f;
    int m_renderingCase = 0;
    // Offset of the side in normalised device units; identity unless Slide.
    VS_Matrix m_slideMatrix;
    // Where the camera frame lies in the device: the stencils, made over the
    // whole of [-1, 1], are fitted into it.
    GR_Matrix2x3 m_deviceFit;

    // Checker cells are never smaller, in camera units.
    static constexpr int kMinimumCheckerCell = 8;

private:
    // One path per revealed cell of the Checker, in a fixed order.
    void AddCheckerCells(std::vector<GR_BezierPath2d>& paths) const;
};

class TransitionHelperFactory1 : public AS_DopeSheetRenderData::TransitionHelperFactory
{
public:
    explicit TransitionHelperFactory1(VL_CameraView* cameraView = nullptr)
        : m_cameraView(cameraView)
    {}

    AS_DopeSheetRenderData::LevelInfo* createHelperA(AS_SceneTransitionRenderingInfo& info,
                                                     AS_DopeSheetRenderData::LevelInfo* entry) override;
    AS_DopeSheetRenderData::LevelInfo* createHelperB(AS_SceneTransitionRenderingInfo& info,
                                                     AS_DopeSheetRenderData::LevelInfo* entry) override;
    AS_DopeSheetRenderData::LevelInfo* createBlankHelper(AS_SceneTransitionRenderingInfo& info,
                                                         AS_DopeSheetRenderData::LevelInfo* entry) override;

    VL_CameraView* m_cameraView;
    // The camera frame's place in a window of another shape (identity when
    // the frame fills the window), handed to each helper.
    GR_Matrix2x3 m_deviceFit;
};
