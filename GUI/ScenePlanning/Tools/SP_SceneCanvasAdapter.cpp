/*
 * Draws a scene view: composes the levels at the current frame, sets up the view's matrices, then
 * paints levels, selection marks, the view camera and the active tool, in that order. Draw runs
 * MatrixSetup first, because it fills the render list and chooses the tool and view camera the
 * rest relies on. In the camera view the frame renderer paints the list and calls back into the
 * hooks of SP_SceneRendering; in other views Draw walks the list through DrawLevel. Members keep
 * the current level's matrix for the tool, which is drawn last. Transition mode replaces this
 * whole path with drawTransitions.
 */
#include "GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/CSceneViewInterface.h"
#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/AS_DSComposeStrategies.h"
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/TransitionHelperFactory1.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Base.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <memory>

namespace {

// The RendererType value for which openGLFSAA turns the line smoothing in Draw off.
constexpr int kOpenGLRenderer = 14;

AS_GlobalCellIteratorObservable& Cells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

bool InPlayback()
{
    // Without a render interface the answer is no, so the view then draws as it does outside
    // playback.
    return CVNAppRenderInterface::_instance && CVNAppRenderInterface::_instance->InPlayback();
}

bool Picking(CGraphicOps const& ops)
{
    return ops.GetPickMode() != 0;
}

VS_Canvas* AdapterBuilderOf(CGraphicOps& ops)
{
    // Null when the graphics context has no render part. Callers test for it and leave before they
    // save any state.
    return ops.RendPart() ? ops.RendPart()->GetVisualCanvas() : nullptr;
}

void DepthOff(VS_Canvas* builder, bool clipping)
{
    if (builder)
        builder->SetDepthMode(false, clipping);
}

void DepthOn(VS_Canvas* builder, bool clipping)
{
    if (!builder)
        return;
    builder->SetDepthMode(true, clipping);
    // With clipping, nearer geometry hides what lies behind it. Without clipping the test passes
    // for every pixel, so the order of drawing decides what is on top although depth mode is on.
    builder->SetDepthTest(clipping ? VS_CanvasObjBuilder::eDepthLessEqual : VS_CanvasObjBuilder::eDepthAlways);
}

// Measures the element with a visitor at the current frame, not at the frame of a render entry.
// The element is dereferenced unchecked, so callers test it for null first.
GR_Rect2d BoxAtCurrentFrame(AS_BaseLevelElement* element)
{
    AS_BaseLevelElementGetBBoxVisitor visitor(Cells().GetCurrentFrame());
    element->Accept(visitor);
    return visitor.m_box.GetRect();
}

// A core configuration flag that is present and false.
bool CoreFlagOff(UT_ConfigCore::BoolConfig_t flag)
{
    // An absent flag gives false here, so whatever the flag controls keeps its normal behaviour
    // until a configuration names it and sets it to false.
    return UT_Config<UT_ConfigCore>::HasBool(flag) && !UT_Config<UT_ConfigCore>::GetBool(flag, true);
}

// The playback camera of transitions, rebuilt when the project's camera
// size changes.
std::unique_ptr<AS_CameraLevelObj>& PlaybackCamera()
{
    // One camera is shared by all adapters and kept between draws. UninstallRenderingHooks
    // releases it, so it does not have to wait for static destruction at exit.
    static std::unique_ptr<AS_CameraLevelObj> camera;
    return camera;
}

// The frame renderer's scene-planning hooks: skeleton roots, bones and
// cameras of the camera view, and the pick objects of drawn levels.
class SP_SceneRendering : public AS_DopeSheetRenderer::SPRendering
{
public:
    // The peg overlay: motion path, points, frame markers, ghosts and pivot
    // path, a skeleton in its own colour.
    void DrawPegSymbol(CGraphicOps& ops, AS_DopeSheetLevelObj& level, PegSymbol const& symbol) override
    {
        SP_PegDrawingObj peg(&level);
        if (!peg.m_peg)
            return;
        peg.m_picking = symbol.picking;
        // A level that is no skeleton keeps the overlay's default red.
        if (auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(&level)) {
            const AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
            peg.m_colour = VS_RGBA(a.red, a.green, a.blue, 255);
        }
        peg.DrawCatmullCurve(ops, symbol.pivotPath, symbol.ghosts, symbol.ticks, symbol.frame, symbol.pathOption,
                             symbol.current);
    }

    void DrawSkeletonRoot(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry) override
    {
        auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(entry.m_level);
        if (!skeleton || !renderer.m_ops)
            return;
        CGraphicOps& ops = *renderer.m_ops;
        VS_Canvas* canvas = AdapterBuilderOf(ops);
        if (!canvas)
            return;
        canvas->SaveGraphicState();
        // DrawRoot leaves the model matrix at identity, so the caller's matrix is copied here and
        // set again after the drawing.
        const VS_Matrix model = ops.GetModelMatrix();
        ops.SetModelMatrix(entry.m_staticMatrix);
        SP_BoneRootDrawingObj root(skeleton);
        root.m_picking = Picking(ops);
        const AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
        root.m_colour = VS_RGBA(a.red, a.green, a.blue, 255);
        root.DrawRoot(ops, entry.m_level == renderer.m_currentLevel, entry.m_frame);
        ops.SetModelMatrix(model);
        canvas->RestoreGraphicState();
    }

    void DrawBone(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry) override
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(entry.m_level);
        if (!bone || !renderer.m_ops || !renderer.m_showBones || !entry.m_boneCollection)
            return;
        // The pose comes from the bone collection the compositor attached to this entry. A bone
        // missing from it has no pose at this frame and is not drawn.
        const auto it = entry.m_boneCollection->m_bones.find(bone);
        if (it == entry.m_boneCollection->m_bones.end())
            return;
        CGraphicOps& ops = *renderer.m_ops;
        VS_Canvas* canvas = AdapterBuilderOf(ops);
        if (!canvas)
            return;
        canvas->SaveGraphicState();
        const VS_Matrix model = ops.GetModelMatrix();
        ops.SetModelMatrix(entry.m_staticMatrix);
        SP_BoneDrawingObj drawn(bone);
        drawn.m_picking = Picking(ops);
        AS_SPCompositionOrder* order = Cells().GetCompositionOrder();
        // A bone takes the colour of the skeleton above it. If no skeleton is found, the default
        // red of SP_BoneDrawingObj stays.
        if (auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(
                SP_Utils::getFirstParentOfType(order, bone, eSkeletonLevel, AS_DopeSheetLevelType(-1), false))) {
            const AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
            drawn.m_colour = VS_RGBA(a.red, a.green, a.blue, 255);
        }
        SP_BoneDrawingObj::DrawBoneData data;
        // Base and direction come from the deformed bone, so the overlay follows the animated
        // pose. The link runs to the parent's deformed tip for the same reason.
        const GR_Deform::Bone& pose = it->second.m_deformedBone;
        data.baseX = pose.origin.x;
        data.baseY = pose.origin.y;
        data.directionX = pose.vector.x;
        data.directionY = pose.vector.y;
        data.linkX = it->second.m_deformedParentTip[0];
        data.linkY = it->second.m_deformedParentTip[1];
        data.graphicOps = &ops;
        data.selected = entry.m_level == renderer.m_currentLevel;
        data.drawJoint = entry.m_showResting;
        data.drawLink = entry.m_drawBoneRoot;
        data.drawInfluence = false;
        drawn.DrawBone(data);
        ops.SetModelMatrix(model);
        canvas->RestoreGraphicState();
    }

    void DrawCamera(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry) override
    {
        auto* camera = dynamic_cast<AS_CameraLevelObj*>(entry.m_level);
        if (!camera || !renderer.m_ops || CoreFlagOff(UT_ConfigCore::eDrawCameraFrame))
            return;
        CGraphicOps& ops = *renderer.m_ops;
        VS_Canvas* canvas = AdapterBuilderOf(ops);
        if (!canvas)
            return;
        const bool picking = Picking(ops);
        canvas->SaveGraphicState();
        const VS_Matrix model = ops.GetModelMatrix();
        ops.SetModelMatrix(entry.m_matrix);
        GR_PickingColorTransform::Context context{VS_RGBA(0, 0, 0, 255)};
        GR_PickingColorTransform* pick = picking ? ops.GetPickingTransform() : nullptr;
        // The pick object is begun when there is a picking transform and an installed factory.
        // Otherwise the camera is still drawn, but without a pick object of its own.
        if (pick && SP_PickableLevelObjFactoryInterface::_instance)
            context = pick->BeginPickableObj(new SP_PickableCameraLevelObj(camera));
        SP_CameraDrawingObj drawn(camera, renderer.m_activeCamera);
        drawn.m_picking = picking;
        // The current level still exists when the selection is empty, so both are checked before
        // the camera is shown as selected.
        const bool selected = Cells().GetCurrentLevelPtr() == camera && !Cells().IsEmptySelection();
        drawn.DrawCamera(ops, short(entry.m_frame), selected, camera == renderer.m_activeCamera,
                         camera == renderer.m_markedCamera, renderer.m_transparent);
        // Repeats the condition that guarded BeginPickableObj, so begin and end stay paired and
        // the saved context is put back exactly when it was taken. Change both tests together.
        if (pick && SP_PickableLevelObjFactoryInterface::_instance)
            pick->EndPickableObj(context);
        ops.SetModelMatrix(model);
        canvas->RestoreGraphicState();
    }

    VS_RGBA CreatePickingObject(CGraphicOps& ops, AS_DopeSheetLevelObj* level) override
    {
        GR_PickingColorTransform* pick = ops.GetPickingTransform();
        SP_PickableLevelObjFactoryInterface* factory = SP_PickableLevelObjFactoryInterface::_instance;
        // Opaque black is the answer whenever no pick object was begun: no transform, no factory,
        // or a level kind for which the factory returns null.
        if (!pick || !factory)
            return VS_RGBA(0, 0, 0, 255);
        GR_PickableObj* object = factory->GetPickableDSLevelObj(level, false);
        if (!object)
            return VS_RGBA(0, 0, 0, 255);
        // Left open: the level draws in this colour, and the renderer's
        // pick scope closes it once the level is drawn.
        pick->BeginPickableObj(object);
        return pick->GetCurrentColor();
    }
};

SP_SceneRendering& Rendering()
{
    // One object serves every adapter. Its address also tells UninstallRenderingHooks whether the
    // installed hook is this one.
    static SP_SceneRendering rendering;
    return rendering;
}

bool CameraCubeSource(AS_CameraLevelObj& camera, SP_Cube& cube, double frame, VL_ViewType::ViewType view)
{
    return SP_CameraDrawingObj::CameraCube(camera, cube, frame, int(view));
}

} // namespace

SP_SceneCanvasAdapter::SP_SceneCanvasAdapter(SP_ScenePlanningToolManager* toolManager,
                                             DT_DrawingToolManager* drawingToolManager, SPO_SettingsMgr* settings,
                                             VL_View* view, COnionSkinControl* onionSkin)
    : m_toolManager(toolManager)
    , m_drawingToolManager(drawingToolManager)
    , m_settingsMgr(settings)
    , m_view(view)
    , m_onionSkinControl(onionSkin)
{}

SP_SceneCanvasAdapter::~SP_SceneCanvasAdapter() = default;

void SP_SceneCanvasAdapter::InstallRenderingHooks()
{
    // Both hooks are static, so one call serves all scene views. The first gives the frame
    // renderer its overlays, the second gives camera composition the cube of a camera.
    AS_DopeSheetRenderer::m_spRendering = &Rendering();
    AS_DSComposeCameraLevel::SetCameraCubeSource(&CameraCubeSource);
}

void SP_SceneCanvasAdapter::UninstallRenderingHooks()
{
    // The renderer hook is cleared if it is still this one, so a hook installed later by other
    // code survives. The camera-cube source is cleared without such a test.
    if (AS_DopeSheetRenderer::m_spRendering == &Rendering())
        AS_DopeSheetRenderer::m_spRendering = nullptr;
    AS_DSComposeCameraLevel::SetCameraCubeSource(nullptr);
    PlaybackCamera().reset();
}

void SP_SceneCanvasAdapter::Draw(CGraphicOps& ops)
{
    // m_drawing stops a nested call: a Draw that is triggered while one is running returns at once
    // and leaves the shared members alone. The Drawn object below clears the flag on each return
    // path.
    if (!m_view || m_drawing)
        return;
    m_drawing = true;
    struct Drawn
    {
        bool& drawing;
        ~Drawn() { drawing = false; }
    } drawn{m_drawing};
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // Full-scene antialiasing of the OpenGL renderer makes line smoothing redundant: with
    // RendererType 14 and openGLFSAA set, smoothing is false and the three flags below are false
    // whatever the preferences ask. Without preferences they are false too.
    const bool smoothing = !(prefs && prefs->RendererType() == kOpenGLRenderer && prefs->openGLFSAA);
    m_smoothPegs = smoothing && prefs && prefs->smoothPegs;
    m_smoothDrawings = smoothing && prefs && prefs->smoothDrawings;
    m_smoothTools = smoothing && prefs && prefs->smoothTools;
    m_transparentCameras = true;
    m_boxHiliting = prefs && prefs->useBoxHiliting;
    const bool alwaysVisible = prefs && prefs->selectionAlwaysVisible;
    const bool outline = prefs && prefs->outlineOnSelection;
    // Transitions span scenes and have their own composition and camera, so none of the
    // current-level or tool handling below applies to them.
    if (m_transitionMode) {
        drawTransitions(ops);
        return;
    }
    VS_Canvas* builder = AdapterBuilderOf(ops);
    if (!builder)
        return;
    const bool picking = Picking(ops);
    const bool playback = InPlayback();
    AS_GlobalCellIteratorObservable& cells = Cells();
    AS_DopeSheetLevelObj* currentLevel = cells.GetCurrentLevelPtr();
    const bool emptySelection = cells.IsEmptySelection();
    DopeSheetLevelId currentLevelId = currentLevel ? currentLevel->GetLevelId() : AS_NoLevelId;
    const int frame = cells.GetCurrentFrame();
    // Cleared on each draw, so that a current level missing from this frame's list does not leave
    // the tool with the matrix or render data of an earlier draw.
    m_currentMatrix.IdentityMatrix();
    m_currentPegMatrix.IdentityMatrix();
    m_currentRenderData = nullptr;

    AS_DopeSheetRenderData data;
    AS_DopeSheetRenderer::FrameInfos frameInfos;
    // Has to come before the lines that use m_tool and the view's matrices, since it sets both.
    MatrixSetup(ops, frame, currentLevelId, data, frameInfos);

    builder->SaveGraphicState();
    m_drawMotionPoints = m_tool && m_tool->GetDrawMotionPoints();
    const int viewType = int(m_view->GetViewType());
    if (viewType == VL_ViewType::eSide || viewType == VL_ViewType::eTop)
        VU_RendUtils::DrawOriginMarkers(ops, int(SP_RendUtils::Packed(VS_RGBA(192, 192, 192, 255))));
    m_viewCamera = m_view->GetCamera();
    CAnimationSetObj* set = m_toolManager ? m_toolManager->GetAnimationSet() : nullptr;
    // The scene comes from the tool manager's animation set when there is one, else from the cell
    // iterator. Without a scene no camera counts as the default.
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : cells.GetDopeSheet();
    m_defaultCamera = scene ? scene->GetDefaultCamera() : nullptr;
    AS_DopeSheetRenderData::LevelInfo heldCamera;
    // Read before anything below changes the depth state, because the renderer is later told
    // whether depth was on at this point.
    const bool depthMode = builder->IsDepthModeEnabled();
    bool depthClipping = builder->IsDepthClippingEnabled();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    const int current = frame;

    // Mode 1 is the normal case, in which this function marks the selected levels itself after the
    // pass. With a drawing tool active in the camera view the mode is 2 or 0: 2 when the current
    // drawing is not kept on top or during playback, 0 when it is on top and nothing plays. In
    // both cases the selected-level loop further down is skipped.
    int drawingMode = 1;
    if (viewType == VL_ViewType::eCamera && m_drawingToolManager && m_drawingToolManager->IsCurrentToolManager()
        && m_drawingToolManager->GetDrawingToolID() != 0)
        drawingMode = !m_currentDrawingOnTop ? 2 : (playback ? 2 : 0);

    CSceneViewInterface* cameraView = m_toolManager ? m_toolManager->GetCameraView() : nullptr;
    if (viewType == VL_ViewType::eCamera) {
        if (!depthMode)
            DepthOn(builder, depthClipping);
        AS_DopeSheetRenderer renderer;
        renderer.m_activeCamera = m_viewCamera;
        renderer.m_markedCamera = m_defaultCamera;
        // Path points, pivot path, ghosts, ticks and bones are editing aids, so playback switches
        // them off here whatever the settings say.
        renderer.m_pathOption = m_drawMotionPoints && !playback;
        renderer.m_showPivotPath = m_settingsMgr && m_settingsMgr->DisplayPivotPath() && !playback;
        renderer.m_showPathGhosts = m_settingsMgr && m_settingsMgr->DisplayPegGhosts() && !playback;
        renderer.m_showPathTicks = m_settingsMgr && m_settingsMgr->DisplayPegTicks() && !playback;
        renderer.m_transparentPegs = m_smoothPegs;
        renderer.m_smoothTransparent = m_smoothDrawings;
        renderer.m_transparent = m_transparentCameras;
        // With box hiliting the selection is marked after the pass by boxes or outlines, so the
        // renderer is told not to highlight the level as well.
        renderer.m_noHighlight = m_boxHiliting;
        renderer.m_currentLevel = currentLevel;
        renderer.m_showBones = !playback;
        // The state restored after the pass has depth off unless it was on
        // before, and DepthOff below comes before the camera, the tools and
        // the view's overlays: nothing after the pass compares its depth.
        renderer.m_depthReadAfter = depthMode;
        // Without a current level the selection has nothing to show.
        renderer.m_drawCurrentLevel =
            alwaysVisible || (currentLevel && order && order->IsSceneVisible(order->GetIdxFromLevelId(currentLevelId)));
        renderer.m_currentLevelMode = drawingMode;
        renderer.m_currentLevelCanvas = cameraView ? cameraView->GetCanvas() : nullptr;
        // Mode 2 lets the camera view draw its selection and decoration during the pass, at the
        // level's own depth in the order. The flag is inverted after the pass, so in the other
        // modes they are drawn afterwards.
        if (cameraView)
            cameraView->SetDrawSelectionAndDecorationNow(drawingMode == 2);
        // With onion skin every composed frame has its own projection and view matrix, so the
        // renderer needs the table. Otherwise the matrices already set on the context serve for
        // the whole list. m_currentMatrix is passed by address, and the tool is placed with what
        // it holds after the pass.
        if (!frameInfos.empty())
            renderer.Draw(ops, data, frameInfos, &m_currentMatrix);
        else
            renderer.Draw(ops, data, &m_currentMatrix);
        // The entry the renderer saved is drawn further down, after depth has been turned off.
        heldCamera = renderer.m_savedInfo;
        if (cameraView)
            cameraView->SetDrawSelectionAndDecorationNow(drawingMode != 2);
    } else {
        bool clipping = depthClipping;
        bool first = true;
        for (AS_DopeSheetRenderData::LevelInfo const& entry : data.GetRenderingList()) {
            if (!entry.m_level)
                continue;
            // The camera this view looks through is held back and drawn after the levels, so they
            // do not cover its frame.
            if (entry.m_level == m_viewCamera) {
                heldCamera = entry;
                continue;
            }
            const bool need = entry.NeedDepthClipping();
            // Depth state is changed when an entry needs a different clipping from the one before.
            // The first entry sets it in every case, because the state before the loop may have
            // had depth off.
            if (first || need != clipping) {
                DepthOn(builder, need);
                clipping = need;
                first = false;
            }
            // Recorded before the selection test, since a selected current level is skipped in
            // this loop but its matrix, clipping and render data are still needed for the later
            // passes and the tool.
            if (entry.m_level == currentLevel) {
                m_currentDepthClipping = need;
                m_currentMatrix = entry.m_matrix;
                m_currentPegMatrix = entry.m_staticMatrix;
                m_currentRenderData = entry.m_renderData;
            }
            // Selected levels are left for the pass after this one, which paints them over the
            // others.
            if (!cells.IsLevelSelected(entry.m_level->GetLevelId()))
                DrawLevel(ops, entry.m_level, entry.m_level->GetLevelId() == currentLevelId, entry.m_matrix,
                          entry.m_staticMatrix, entry.m_renderData);
        }
    }
    builder->RestoreGraphicState();

    // Highlights would disturb both other uses: in picking they would paint over the pick colours,
    // and in playback they are not wanted.
    if (!picking && !playback) {
        // The elements under selected pegs, at the current frame only.
        AS_CellIterator walk(cells);
        std::vector<AS_DopeSheetLevelObj*> pegs;
        for (bool more = walk.FirstLevel(); more; more = walk.NextLevel()) {
            AS_DopeSheetLevelObj* peg = walk.GetCurrentLevelPtr();
            // Levels that are no pegs are skipped, and so are pegs met before in the walk, so the
            // elements under a peg are marked once.
            if (!walk.GetCurrentPegLevelBasePtr() || std::find(pegs.begin(), pegs.end(), peg) != pegs.end())
                continue;
            pegs.push_back(peg);
            // Minus one without a composition order. The test pegNode < 0 in the loop below then
            // skips the entry before order is dereferenced, so the two belong together.
            const int pegNode = order ? order->GetIdxFromLevelId(peg->GetLevelId()) : -1;
            for (AS_DopeSheetRenderData::LevelInfo const& entry : data.GetRenderingList()) {
                auto* element = dynamic_cast<AS_BaseLevelElement*>(entry.m_level);
                // Entries of other frames are in the list when onion skin merged them, and the
                // frame test leaves them unmarked. The ancestor test accepts elements at any depth
                // below the peg, not just its direct children.
                if (!element || entry.m_frame != current || entry.m_level == peg || pegNode < 0
                    || !order->IsAncestorOf(pegNode, order->GetIdxFromLevelId(element->GetLevelId())))
                    continue;
                // Outside the camera view the elements are redrawn as lightly hilited frames with
                // depth off, so they lie over the scene. In the camera view they get an outline or
                // a box, except where bones deform them.
                if (viewType != VL_ViewType::eCamera && m_currentRenderData) {
                    DepthOff(builder, m_currentDepthClipping);
                    const int kind = element->GetLevelType();
                    if (kind == eMediaLinkLevel)
                        DrawLinkLevel(ops, dynamic_cast<AS_MediaLinkLevelObj*>(element), false, true, entry.m_matrix,
                                      entry.m_renderData);
                    else if (kind == eVectorDrawingLevel || kind == eBitmapLevel)
                        DrawElement(ops, dynamic_cast<AS_DrawingLevelObj*>(element), false, true, entry.m_matrix);
                } else if (!HasBoneTransformationForLevel(element)) {
                    if (outline)
                        DrawSelectionOutline(ops, element, entry.m_matrix, true);
                    else
                        DrawBoundingBoxHilite(ops, element, entry.m_matrix, true);
                }
            }
        }
        // Selected levels, on top.
        if (drawingMode == 1) {
            for (AS_DopeSheetRenderData::LevelInfo const& entry : data.GetRenderingList()) {
                AS_DopeSheetLevelObj* level = entry.m_level;
                if (!level || entry.m_frame != current || !entry.m_renderData
                    || !cells.IsLevelSelected(level->GetLevelId()))
                    continue;
                // A level that is not in the order gets node -1 and counts as not visible, so it
                // is marked only if the preference keeps the selection visible in every case.
                const int node = order ? order->GetIdxFromLevelId(level->GetLevelId()) : -1;
                if (!alwaysVisible && !(node >= 0 && order->IsSceneVisible(node)))
                    continue;
                auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
                // In the camera view a selected element gets its mark here if box hiliting is on;
                // if it is off, m_noHighlight was false and the renderer handled the highlight. In
                // other views the level itself is drawn now, having been left out of the first
                // loop.
                if (element && m_boxHiliting && viewType == VL_ViewType::eCamera) {
                    if (!HasBoneTransformationForLevel(element)) {
                        if (outline)
                            DrawSelectionOutline(ops, element, entry.m_matrix, false);
                        else
                            DrawBoundingBoxHilite(ops, element, entry.m_matrix, false);
                    }
                } else if (viewType != VL_ViewType::eCamera) {
                    DepthOff(builder, entry.NeedDepthClipping());
                    DrawLevel(ops, level, true, entry.m_matrix, entry.m_staticMatrix, entry.m_renderData);
                }
            }
        }
    }
    if (picking && viewType != VL_ViewType::eCamera && currentLevel && m_currentRenderData) {
        // The current level is picked before what lies under it.
        DepthOff(builder, m_currentDepthClipping);
        DrawLevel(ops, currentLevel, true, m_currentMatrix, m_currentPegMatrix, m_currentRenderData);
    }
    // The scene has filled the depth buffer, so depth is turned off before the camera frame and
    // the tool; otherwise nearer levels could hide them.
    DepthOff(builder, true);

    // The held camera counts as selected when it is the current level and the selection is not
    // empty. Its entry matrix is passed twice because DrawLevel uses the first one for cameras.
    if (heldCamera.m_level) {
        DrawLevel(ops, heldCamera.m_level, heldCamera.m_level == currentLevel && !emptySelection, heldCamera.m_matrix,
                  heldCamera.m_matrix, nullptr);
    } else if (m_defaultCamera && m_defaultCamera == m_viewCamera && !picking) {
        // The default camera may have no entry in the list. Its frame is then drawn unselected
        // with default matrices, but not while picking, so it cannot be hit.
        DrawLevel(ops, m_viewCamera, false, VS_Matrix(), VS_Matrix(), nullptr);
    }

    if (!playback && m_tool && m_toolManager && currentLevel) {
        builder->SaveGraphicState();
        // Smoothing and transparency mix neighbouring colours, and a mixed pick colour no longer
        // matches the object it stands for, so both stay off while picking.
        if (m_smoothTools && !picking) {
            builder->SetSmoothing(true);
            builder->SetTransparency(true);
        }
        // The tool draws in the space of the current level, through the matrix the pass above left
        // in the member.
        ops.SetModelMatrix(m_currentMatrix);
        m_tool->SetSettingsMgr(m_settingsMgr);
        if (m_viewCamera)
            m_tool->m_cameraDepth = float(m_viewCamera->GetPositionFB());
        // The tool manager may name another tool to draw for this kind of level. That delegate
        // learns the id of the tool it stands in for while it draws, and the id goes back to 0
        // afterwards so that it does not act as a delegate later.
        SP_CanvasTool* delegate = m_toolManager->getDelegateToolForObject(m_tool, currentLevel);
        if (delegate && delegate != m_tool) {
            delegate->m_hostToolId = m_toolManager->GetCurrentToolID();
            delegate->Draw(ops);
            delegate->m_hostToolId = 0;
        } else {
            m_tool->Draw(ops);
        }
        builder->RestoreGraphicState();
    }
}

void SP_SceneCanvasAdapter::MatrixSetup(CGraphicOps& ops, int frame, DopeSheetLevelId& currentLevelId,
                                        AS_DopeSheetRenderData& data, AS_DopeSheetRenderer::FrameInfos& frameInfos)
{
    UT_Rect window;
    ops.GetWindowCoord(window);
    // A window of zero height would divide by zero, so the view then keeps its former ratio. A
    // window of 800 by 400 gives 2.
    if (window.bottom != window.top)
        m_view->SetAspectRatio(double(window.right - window.left) / double(window.bottom - window.top));
    const bool sceneToolsCurrent = m_toolManager && m_toolManager->IsCurrentToolManager();
    // When another tool manager is current, m_tool is null, and Draw then shows neither a tool nor
    // motion points.
    m_tool = sceneToolsCurrent ? m_toolManager->GetCurrentTool() : nullptr;
    ops.SetModelMatrix(VS_Matrix());

    AS_DopeSheetCompositor compositor;
    if (sceneToolsCurrent)
        compositor.m_disableBoneTransforms = m_toolManager->GetDisableBoneTransforms();
    const bool playback = InPlayback();
    compositor.m_inPlayback = playback;
    compositor.m_showEnvelope = SP_ScenePlanningToolManager::showDeformationEnveloppe();

    AS_SPCompositionOrder* order = Cells().GetCompositionOrder();
    // Emptied before the early return below, so that without a composition order Draw sees no
    // frame matrices and an empty render list.
    frameInfos.clear();
    m_viewCamera = m_view->GetCamera();
    if (!order)
        return;
    const bool allPegs = m_settingsMgr && m_settingsMgr->DisplayAllPegs();
    const bool noEffects = m_settingsMgr && m_settingsMgr->DisableAllEffects();
    compositor.Compose(data, *order, frame, currentLevelId, m_viewCamera, true, allPegs, noEffects,
                       m_view->GetViewType());
    SP_Cube cube = data.GetBoundingCube();

    const bool camera = m_view->GetViewType() == VL_ViewType::eCamera;
    // Onion skin needs the control, the camera view and a render interface, and is left out while
    // picking so that neighbouring frames cannot be hit. In playback it also needs
    // eSceneCanvasLevelMatrix to be present and false.
    const bool onion = m_onionSkinControl && camera && !Picking(ops) && CVNAppRenderInterface::_instance
                       && (!playback || CoreFlagOff(UT_ConfigCore::eSceneCanvasLevelMatrix));
    int previous = 0, next = 0;
    if (onion) {
        previous = CVNAppRenderInterface::_instance->GetOnionSkinPreviousDrawing();
        next = CVNAppRenderInterface::_instance->GetOnionSkinNextDrawing();
        // The offset starts at the order's size and grows by that size with each merged frame.
        // With 10 entries in the order, the first extra frame is merged at 10, the next at 20 and
        // the third at 30, which keeps them apart from the current frame's entries.
        unsigned offset = unsigned(order->GetSize());
        const auto composeAt = [&](int f) {
            AS_DopeSheetRenderData fresh;
            AS_DopeSheetCompositor other;
            other.m_inPlayback = playback;
            // Neighbouring frames are composed with no current level and without the setting that
            // displays all pegs, so the editing overlays belong to the current frame alone.
            other.Compose(fresh, *order, f, AS_NoLevelId, m_viewCamera, false, false, noEffects,
                          m_view->GetViewType());
            cube = cube.Union(fresh.GetBoundingCube());
            data.Merge(fresh, offset);
            offset += unsigned(order->GetSize());
        };
        // Frames before 0 do not exist and are skipped: at frame 1 with three previous drawings,
        // only frame 0 is composed. The following frames have no such limit here.
        for (int k = 1; k <= previous; ++k)
            if (frame - k >= 0)
                composeAt(frame - k);
        for (int k = 1; k <= next; ++k)
            composeAt(frame + k);
    }
    // Follows the merging, so that the cube given to the view spans the onion frames too and not
    // just the current one.
    m_view->SetSceneCube(cube);
    m_view->SetCompositionOrder(order);
    m_view->SetupGraphicOps(ops, frame);
    if (onion) {
        // The range matches the frames composed above. At frame 5 with 2 previous and 1 next, it
        // runs from 3 to 6 and gives four entries. When there is nothing to add, first equals
        // last, the table stays empty and Draw takes the call without frame matrices.
        const int first = std::max(frame - previous, 0), last = frame + next;
        if (first != last)
            for (int f = first; f <= last; ++f)
                frameInfos[f] = AS_DopeSheetRenderer::RenderFrameInfo{m_view->GetProjectionMatrix(f),
                                                                      m_view->GetViewMatrix(f)};
    }
}

// Sends a level to the drawing method of its kind. Pegs and skeletons use pegMatrix, the others
// use matrix. Kinds without a case, bones among them, draw nothing here.
void SP_SceneCanvasAdapter::DrawLevel(CGraphicOps& ops, AS_DopeSheetLevelObj* level, bool selected,
                                      VS_Matrix const& matrix, VS_Matrix const& pegMatrix,
                                      AS_DopeSheetRenderData* data)
{
    if (!level)
        return;
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
        DrawElement(ops, dynamic_cast<AS_DrawingLevelObj*>(level), selected, false, matrix);
        break;
    case ePegLevel:
    case eSkeletonLevel:
        DrawPeg(ops, level, selected, pegMatrix);
        break;
    case eCameraLevel:
        DrawCamera(ops, dynamic_cast<AS_CameraLevelObj*>(level), selected, matrix);
        break;
    case eMediaLinkLevel:
        // The frame of a linked level is measured from its composed content, so without render
        // data there is nothing to draw.
        if (data)
            DrawLinkLevel(ops, dynamic_cast<AS_MediaLinkLevelObj*>(level), selected, false, matrix, data);
        break;
    case eEffectLevel:
        // One effect type is drawn here, since it holds levels of its own in its render data;
        // other effects have no mark in these views.
        if (auto* effect = dynamic_cast<AS_EffectLevel*>(level);
            effect && effect->GetEffect() && int(effect->GetEffect()->GetEffectType()) == 2)
            DrawClipEffectLevel(ops, effect, selected, matrix, data);
        break;
    default:
        break;
    }
}

// Shared by drawings and linked levels: sets the colour, finds the rectangle and draws the
// element's frame for the side or top view. When fromCube is true data must not be null, which
// DrawLinkLevel checks beforehand.
void SP_SceneCanvasAdapter::ElementFrame(CGraphicOps& ops, AS_BaseLevelElement* element, bool selected, bool hilite,
                                         VS_Matrix const& matrix, bool fromCube, AS_DopeSheetRenderData* data)
{
    if (!element)
        return;
    // These live on the stack while the context holds a pointer to one of them, so the former
    // transform has to be put back before the method ends. A new return between the two would
    // leave a dangling pointer.
    GR_GraphicOpsHiliteColorTransform strong(0.6f), light(0.8f);
    ops.SetModelMatrix(matrix);
    const bool picking = Picking(ops);
    GR_PickingColorTransform* pick = picking ? ops.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context context{VS_RGBA(0, 0, 0, 255)};
    GR_GraphicOpsColorTransform* previous = nullptr;
    bool installed = false;
    // While picking, the pick colour replaces the highlight, since a hilite transform would change
    // the colour that identifies the object.
    if (pick) {
        context = pick->BeginPickableObj(new SP_PickableBaseLevelObj(element));
        if (VS_Canvas* builder = AdapterBuilderOf(ops))
            builder->AddColor(pick->GetCurrentColor());
    } else if (selected || hilite) {
        // Selection wins over hilite when both are set.
        previous = ops.SetColorTransform(selected ? &strong : &light);
        installed = true;
    }
    GR_Rect2d rect;
    if (fromCube) {
        const SP_Cube& cube = data->GetBoundingCube();
        if (!cube.IsEmpty())
            rect = GR_Rect2d(GR_Point2d(cube.GetMinCorner().x, cube.GetMaxCorner().y),
                             GR_Point2d(cube.GetMaxCorner().x, cube.GetMinCorner().y));
    } else {
        rect = BoxAtCurrentFrame(element);
    }
    SP_ElementDrawingObj drawn(element, rect);
    drawn.m_picking = picking;
    CAnimationSetObj* set = m_toolManager ? m_toolManager->GetAnimationSet() : nullptr;
    const int frame = Cells().GetCurrentFrame();
    // The camera view has no branch, so there the method draws no frame.
    if (m_view->GetViewType() == VL_ViewType::eSide)
        drawn.DrawOnSideView(set, ops, frame);
    else if (m_view->GetViewType() == VL_ViewType::eTop)
        drawn.DrawOnTopView(set, ops, frame);
    if (pick)
        pick->EndPickableObj(context);
    else if (installed)
        ops.SetColorTransform(previous);
}

void SP_SceneCanvasAdapter::DrawElement(CGraphicOps& ops, AS_DrawingLevelObj* element, bool selected, bool hilite,
                                        VS_Matrix const& matrix)
{
    // The render pass is switched to 1 for the frame and then put back, as the context is shared
    // with the levels drawn next. A null element passes through harmlessly, since ElementFrame
    // returns at once.
    const int purpose = ops.GetRenderPass();
    ops.SetRenderPass(1);
    ElementFrame(ops, element, selected, hilite, matrix, false, nullptr);
    ops.SetRenderPass(purpose);
}

void SP_SceneCanvasAdapter::DrawLinkLevel(CGraphicOps& ops, AS_MediaLinkLevelObj* link, bool selected, bool hilite,
                                          VS_Matrix const& matrix, AS_DopeSheetRenderData* data)
{
    if (data)
        ElementFrame(ops, link, selected, hilite, matrix, true, data);
}

void SP_SceneCanvasAdapter::DrawPeg(CGraphicOps& ops, AS_DopeSheetLevelObj* level, bool selected,
                                    VS_Matrix const& pegMatrix)
{
    if (!level)
        return;
    const int kind = level->GetLevelType();
    if (kind != eVectorDrawingLevel && kind != eBitmapLevel && kind != ePegLevel && kind != eMediaLinkLevel
        && kind != eSkeletonLevel)
        return;
    ops.SetModelMatrix(pegMatrix);
    const int type = Cells().GetSelectionType();
    // When a point of a path is selected, the point is what should stand out, so the peg as a
    // whole is not drawn as current.
    if (type == AS_CellIterator::eSelSplinePoint || type == AS_CellIterator::eSelFramePoint)
        selected = false;
    VS_Canvas* builder = AdapterBuilderOf(ops);
    if (!builder)
        return;
    builder->SaveGraphicState();
    if (m_smoothPegs && !Picking(ops)) {
        builder->SetSmoothing(true);
        builder->SetTransparency(true);
    }
    // Pegs turn depth on for themselves, even where the caller turned it off. The change lies
    // between save and restore, so it ends with the peg.
    DepthOn(builder, true);
    AS_DopeSheetRenderer::SPRendering::PegSymbol symbol;
    symbol.picking = Picking(ops);
    symbol.pivotPath = m_settingsMgr && m_settingsMgr->DisplayPivotPath();
    symbol.ghosts = m_settingsMgr && m_settingsMgr->DisplayPegGhosts();
    // Without a settings manager the frame ticks are shown, while the pivot path and the ghosts
    // are not.
    symbol.ticks = !m_settingsMgr || m_settingsMgr->DisplayPegTicks();
    symbol.frame = Cells().GetCurrentFrame();
    symbol.pathOption = m_drawMotionPoints;
    symbol.current = selected;
    // Goes through the renderer's installed hook, which with InstallRenderingHooks is
    // DrawPegSymbol above, so pegs look the same in all views.
    AS_DopeSheetRenderer::GetSPRenderingImplementation()->DrawPegSymbol(ops, *level, symbol);
    builder->RestoreGraphicState();
}

void SP_SceneCanvasAdapter::DrawCamera(CGraphicOps& ops, AS_CameraLevelObj* camera, bool selected,
                                       VS_Matrix const& matrix)
{
    if (!camera || CoreFlagOff(UT_ConfigCore::eDrawCameraFrame))
        return;
    ops.SetModelMatrix(matrix);
    const bool picking = Picking(ops);
    GR_PickingColorTransform* pick = picking ? ops.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context context{VS_RGBA(0, 0, 0, 255)};
    if (pick)
        context = pick->BeginPickableObj(new SP_PickableCameraLevelObj(camera));
    VS_Canvas* builder = AdapterBuilderOf(ops);
    if (builder) {
        builder->SaveGraphicState();
        // Other cameras are drawn smooth and transparent, while the camera being looked through
        // gets transparency without smoothing. In the pick pass neither branch applies, so the
        // colours stay exact.
        if (camera != m_viewCamera && !picking) {
            builder->SetSmoothing(true);
            builder->SetTransparency(true);
        } else if (m_transparentCameras && !picking) {
            builder->SetTransparency(true);
        }
        SP_CameraDrawingObj drawn(camera, m_viewCamera);
        drawn.m_picking = picking;
        drawn.DrawCamera(ops, short(Cells().GetCurrentFrame()), selected, camera == m_viewCamera,
                         camera == m_defaultCamera, m_transparentCameras);
    }
    if (pick)
        pick->EndPickableObj(context);
    if (builder)
        builder->RestoreGraphicState();
}

// Draws the levels held in the effect's render data through DrawLevel, which may come back here
// for an effect nested inside. The effect, the selection flag and the matrix are not used, because
// the entries bring their own.
void SP_SceneCanvasAdapter::DrawClipEffectLevel(CGraphicOps& ops, AS_EffectLevel*, bool, VS_Matrix const&,
                                                AS_DopeSheetRenderData* data)
{
    VS_Canvas* builder = AdapterBuilderOf(ops);
    if (!data || !builder)
        return;
    AS_DopeSheetLevelObj* currentLevel = Cells().GetCurrentLevelPtr();
    builder->SaveGraphicState();
    for (AS_DopeSheetRenderData::LevelInfo const& entry : data->GetRenderingList()) {
        if (!entry.m_level || entry.m_level->GetLevelType() == eCameraLevel)
            continue;
        DrawLevel(ops, entry.m_level, entry.m_level == currentLevel, entry.m_matrix, entry.m_staticMatrix,
                  entry.m_renderData);
        // The loop in Draw sees the effect but not the levels inside it. A current level found
        // here is recorded in the same members, so that the tool is still placed by its matrix.
        if (entry.m_level == currentLevel) {
            m_currentDepthClipping = entry.NeedDepthClipping();
            m_currentMatrix = entry.m_matrix;
            m_currentRenderData = entry.m_renderData;
        }
    }
    builder->RestoreGraphicState();
}

// Marks one element by an outline of its drawing or by its box. The outline needs a vector drawing
// at the current frame; bitmaps, linked levels and empty cells fall back to the box even when an
// outline was asked for.
void SP_SceneCanvasAdapter::SelectionBox(CGraphicOps& ops, AS_BaseLevelElement* element, VS_Matrix const& matrix,
                                         bool hilite, bool outline)
{
    if (!element)
        return;
    const int purpose = ops.GetRenderPass();
    ops.SetRenderPass(1);
    ops.SetModelMatrix(matrix);
    const int frame = Cells().GetCurrentFrame();
    auto* drawingLevel = outline ? dynamic_cast<AS_DrawingLevelObj*>(element) : nullptr;
    // The sign is tested before the cast, as a negative frame would become a huge unsigned number.
    AS_DopeSheetDrawingObj* drawing = drawingLevel && frame >= 0 ? drawingLevel->GetDrawing(unsigned(frame)) : nullptr;
    auto* vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    if (vector) {
        // A vector drawing without a decorator gets no mark at all, since the box belongs to the
        // other branch.
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(vector, false))
            decorator->DrawOutline(ops, VS_RGBA(0, 0, 255, 255));
    } else {
        SP_ElementDrawingObj(element, BoxAtCurrentFrame(element)).DrawSelectionBox(ops, frame, hilite);
    }
    ops.SetRenderPass(purpose);
}

void SP_SceneCanvasAdapter::DrawSelectionOutline(CGraphicOps& ops, AS_BaseLevelElement* element,
                                                 VS_Matrix const& matrix, bool hilite)
{
    SelectionBox(ops, element, matrix, hilite, true);
}

void SP_SceneCanvasAdapter::DrawBoundingBoxHilite(CGraphicOps& ops, AS_BaseLevelElement* element,
                                                  VS_Matrix const& matrix, bool hilite)
{
    SelectionBox(ops, element, matrix, hilite, false);
}

// True when the level is a skeleton or lies under one, the scene tools have not disabled bone
// transforms, and the level is visible. Draw then leaves out the box or outline. Without an
// element or an order the answer is false, so the mark is drawn.
bool SP_SceneCanvasAdapter::HasBoneTransformationForLevel(AS_BaseLevelElement* element)
{
    AS_SPCompositionOrder* order = Cells().GetCompositionOrder();
    if (!element || !order)
        return false;
    if (element->GetLevelType() != eSkeletonLevel
        && !SP_Utils::getFirstParentOfType(order, element, eSkeletonLevel, AS_DopeSheetLevelType(-1), true))
        return false;
    if (m_toolManager && m_toolManager->IsCurrentToolManager() && m_toolManager->GetDisableBoneTransforms())
        return false;
    return order->IsSceneVisible(order->GetIdxFromLevelId(element->GetLevelId()));
}

// Draws one frame of the whole animation set, with its transitions, inside the camera frame and
// black around it. It borrows the view for this: aspect ratio, camera, composition order and view
// point are changed on the way and put back at the end.
void SP_SceneCanvasAdapter::drawTransitions(CGraphicOps& ops)
{
    auto* cameraView = dynamic_cast<VL_CameraView*>(m_view);
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    VS_Canvas* canvas = AdapterBuilderOf(ops);
    // Leaves before the view is touched, so nothing has to be restored here.
    if (!set || !canvas)
        return;
    const VL_View::ViewPoint point = m_view->GetViewPoint();
    const double aspectBefore = m_view->GetAspectRatio();
    AS_CompositionOrder* orderBefore = m_view->GetCompositionOrder();
    AS_CameraLevelObj* cameraBefore = m_view->GetCamera();
    // Puts the view at rest, so zoom or pan chosen by the user does not affect the result. The
    // view point copied above brings them back at the end.
    m_view->resetAll();

    // A rectangle of colour in device units, [-1, 1] across the window.
    const auto fillRect = [&](VS_RGBA colour, float left, float bottom, float right, float top) {
        // Replaces the three matrices of the context and does not restore them, so whatever is
        // drawn in scene space after a fill needs them set up again, as SetupGraphicOps does
        // below.
        ops.SetModelMatrix(VS_Matrix());
        ops.SetViewMatrix(VS_Matrix());
        ops.SetProjectionMatrix(VS_Matrix());
        canvas->SaveGraphicState();
        canvas->AddColor(colour);
        canvas->BeginTriangleFan();
        for (VS_Vector const& v : {VS_Vector(right, top, 0), VS_Vector(right, bottom, 0), VS_Vector(left, bottom, 0),
                                   VS_Vector(left, top, 0)})
            canvas->AddVertice(v);
        canvas->EndObject();
        canvas->RestoreGraphicState();
    };
    const VS_RGBA black(0, 0, 0, 255);
    fillRect(black, -1, -1, 1, 1);

    // A missing or negative camera size falls back to 640 by 480, which also keeps the division
    // below from meeting a zero height.
    const int width = set->GetCameraWidth() > 0 ? set->GetCameraWidth() : 640;
    const int height = set->GetCameraHeight() > 0 ? set->GetCameraHeight() : 480;
    const double aspect = double(width) / double(height);
    int wx = 0, wy = 0;
    unsigned w = 0, h = 0;
    canvas->GetWindowPos(wx, wy, w, h);
    // The scene is drawn as the Camera View frames it at rest, in the
    // window's own shape: the projection puts the camera frame in the
    // middle, the frame's share of the window in device units is (fx, fy),
    // and the window outside the frame stays black.
    const double windowAspect = w != 0 && h != 0 ? double(w) / double(h) : aspect;
    m_view->SetAspectRatio(windowAspect);
    // One of the two is 1 and the other shrinks. With a 640 by 480 camera (ratio 1.333), a window
    // of 1280 by 480 has ratio 2.667 and gives fx 0.5 and fy 1; a window of 640 by 960 has ratio
    // 0.667 and gives fx 1 and fy 0.5.
    const float fx = windowAspect > aspect ? float(aspect / windowAspect) : 1.0f;
    const float fy = windowAspect > aspect ? 1.0f : float(windowAspect / aspect);

    AS_DopeSheetCompositor compositor;
    compositor.m_showEnvelope = false;
    compositor.m_inPlayback = false;
    AS_DopeSheetRenderData data;
    TransitionHelperFactory1 factory(cameraView);
    // Scales what the transition helpers place in device units down to the camera frame's share of
    // the window.
    factory.m_deviceFit = GR_Matrix2x3::CreateScale(GR_Vector2d(fx, fy));
    std::unique_ptr<AS_CameraLevelObj>& playbackCamera = PlaybackCamera();
    // Rebuilt when the size differs, and otherwise reused from one transition frame to the next.
    if (!playbackCamera || playbackCamera->GetWidth() != width || playbackCamera->GetHeight() != height)
        playbackCamera.reset(AS_CameraLevelObj::BuildCamera(UT_String("playback"), -1, 1000, width, height));
    compositor.composeTransitions(data, set, m_transitionFrame, factory);

    AS_DopeSheetRenderer renderer;
    renderer.m_activeCamera = renderer.m_markedCamera = playbackCamera.get();
    renderer.m_pathOption = false;
    renderer.m_showPivotPath = renderer.m_showPathGhosts = renderer.m_showPathTicks = false;
    renderer.m_transparentPegs = false;
    renderer.m_smoothTransparent = m_smoothDrawings;
    renderer.m_transparent = m_transparentCameras;
    renderer.m_noHighlight = true;
    // There is no current level here, so selection, highlights, paths and bones are off, and the
    // picture shows the scenes alone.
    renderer.m_currentLevel = nullptr;
    renderer.m_drawCurrentLevel = false;
    renderer.m_noSelectionHighlight = true;
    renderer.m_showBones = false;
    m_view->SetSceneCube(data.GetBoundingCube());
    canvas->SaveGraphicState();
    m_view->SetCamera(playbackCamera.get());
    AS_SceneTransitionRenderingInfo info(m_transitionFrame, set, AS_SceneTransitionRenderingInfo::ePlaceHolder);
    // With no transition at this frame a single scene is shown. Its background fills the camera
    // frame, then the view is set up with that scene's own order and camera at m_frameA, the frame
    // counted within the scene, and not at m_transitionFrame. The playback camera returns
    // afterwards, because the renderer was given it as the active one.
    if (!data.HasTransitions() && info.m_sceneA) {
        fillRect(info.m_sceneA->GetBackgroundColor(), -fx, -fy, fx, fy);
        m_view->SetCompositionOrder(info.m_sceneA->GetSPCompositionOrder());
        m_view->SetCamera(info.m_sceneA->GetCurrentCamera());
        m_view->SetupGraphicOps(ops, info.m_frameA);
        m_view->SetCamera(playbackCamera.get());
    }
    renderer.Draw(ops, data);
    m_view->SetCompositionOrder(nullptr);
    canvas->RestoreGraphicState();
    // The scene may reach past the camera frame, so the bars are painted after it. With fx 0.5
    // they cover -1 to -0.5 and 0.5 to 1 across the width. As one of fx and fy is 1, at most one
    // pair is drawn.
    if (fx < 1.0f) {
        fillRect(black, -1, -1, -fx, 1);
        fillRect(black, fx, -1, 1, 1);
    }
    if (fy < 1.0f) {
        fillRect(black, -1, -1, 1, -fy);
        fillRect(black, -1, fy, 1, 1);
    }
    // Undoes the changes made to the borrowed view, so the next normal draw finds the user's
    // camera, order, ratio and view point again.
    m_view->SetCamera(cameraBefore);
    m_view->SetCompositionOrder(orderBefore);
    m_view->SetAspectRatio(aspectBefore);
    m_view->setViewPoint(point);
}
