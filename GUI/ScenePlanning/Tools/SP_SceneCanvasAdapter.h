#pragma once

// SP_SceneCanvasAdapter: the canvas object through which a camera, top or
// side view draws the current scene: the composed frame (with onion skins
// in the camera view), the artwork through the frame renderer (camera
// view) or the levels' scene-planning frames (top and side views), then the
// overlay of pegs, cameras, element frames, selection hilites, the view's
// own camera and last the current scene tool. In transition mode it draws
// the frame of a storyline transition instead. The same pass serves the
// normal draw and picking.

#include "Service/Canvas/CCanvasObj.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <cstdint>
#include <map>

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_DopeSheetRenderData;
class AS_DrawingLevelObj;
class AS_EffectLevel;
class AS_MediaLinkLevelObj;
class COnionSkinControl;
class DT_DrawingToolManager;
class SP_CanvasTool;
class SP_ScenePlanningToolManager;
class SPO_SettingsMgr;
class VL_View;

class SP_SceneCanvasAdapter : public CCanvasObj
{
public:
    SP_SceneCanvasAdapter(SP_ScenePlanningToolManager* toolManager, DT_DrawingToolManager* drawingToolManager,
                          SPO_SettingsMgr* settings, VL_View* view, COnionSkinControl* onionSkin);
    ~SP_SceneCanvasAdapter() override;

    void SetCurrentDrawingOnTop(bool onTop) { m_currentDrawingOnTop = onTop; }
    void SetTransitionMode(bool on, int frame)
    {
        m_transitionMode = on;
        m_transitionFrame = frame;
    }
    bool IsTransitionMode() const { return m_transitionMode; }
    int GetTransitionFrame() const { return m_transitionFrame; }
    // Where the current drawing sits in the scene, as the last draw found.
    VS_Matrix const& GetCurrentMatrix() const { return m_currentMatrix; }

    void Draw(CGraphicOps& ops) override;

    void MatrixSetup(CGraphicOps& ops, int frame, DopeSheetLevelId& currentLevelId, AS_DopeSheetRenderData& data,
                     AS_DopeSheetRenderer::FrameInfos& frameInfos);
    void DrawLevel(CGraphicOps& ops, AS_DopeSheetLevelObj* level, bool selected, VS_Matrix const& matrix,
                   VS_Matrix const& pegMatrix, AS_DopeSheetRenderData* data);
    void DrawElement(CGraphicOps& ops, AS_DrawingLevelObj* element, bool selected, bool hilite,
                     VS_Matrix const& matrix);
    void DrawPeg(CGraphicOps& ops, AS_DopeSheetLevelObj* level, bool selected, VS_Matrix const& pegMatrix);
    void DrawCamera(CGraphicOps& ops, AS_CameraLevelObj* camera, bool selected, VS_Matrix const& matrix);
    void DrawLinkLevel(CGraphicOps& ops, AS_MediaLinkLevelObj* link, bool selected, bool hilite,
                       VS_Matrix const& matrix, AS_DopeSheetRenderData* data);
    void DrawClipEffectLevel(CGraphicOps& ops, AS_EffectLevel* effect, bool selected, VS_Matrix const& matrix,
                             AS_DopeSheetRenderData* data);
    void DrawSelectionOutline(CGraphicOps& ops, AS_BaseLevelElement* element, VS_Matrix const& matrix, bool hilite);
    void DrawBoundingBoxHilite(CGraphicOps& ops, AS_BaseLevelElement* element, VS_Matrix const& matrix,
                               bool hilite);
    bool HasBoneTransformationForLevel(AS_BaseLevelElement* element);
    void drawTransitions(CGraphicOps& ops);

    // The scene-planning hooks of the frame renderer and the compositor's
    // camera cube, installed by start-up and the fixtures.
    static void InstallRenderingHooks();
    static void UninstallRenderingHooks();

private:
    // An element's box at the current frame, as the overlays take it.
    void ElementFrame(CGraphicOps& ops, AS_BaseLevelElement* element, bool selected, bool hilite,
                      VS_Matrix const& matrix, bool fromCube, AS_DopeSheetRenderData* data);
    void SelectionBox(CGraphicOps& ops, AS_BaseLevelElement* element, VS_Matrix const& matrix, bool hilite,
                      bool outline);

    SP_CanvasTool* m_tool = nullptr;
    SP_ScenePlanningToolManager* m_toolManager;
    DT_DrawingToolManager* m_drawingToolManager;
    SPO_SettingsMgr* m_settingsMgr;
    VL_View* m_view;
    AS_CameraLevelObj* m_viewCamera = nullptr;
    AS_CameraLevelObj* m_defaultCamera = nullptr;
    VS_Matrix m_currentMatrix;
    VS_Matrix m_currentPegMatrix;
    AS_DopeSheetRenderData* m_currentRenderData = nullptr;
    bool m_currentDepthClipping = false;
    bool m_smoothPegs = false;
    bool m_smoothDrawings = false;
    bool m_smoothTools = false;
    bool m_transparentCameras = true;
    bool m_boxHiliting = false;
    bool m_drawMotionPoints = true;
    bool m_currentDrawingOnTop = true;
    COnionSkinControl* m_onionSkinControl;
    bool m_transitionMode = false;
    std::int32_t m_transitionFrame = 0;
    // The camera view's own canvas, which holds this adapter, may draw the
    // current level in the scene's order (while playing with a drawing tool
    // chosen): the adapter then draws nothing a second time.
    bool m_drawing = false;
};
