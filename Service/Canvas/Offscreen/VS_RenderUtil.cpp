/*
 * Draws a single drawing, or one frame of a media object, into a canvas and leaves the canvas
 * state and the scene's camera as it found them. A drawing goes through a graphics context and
 * view that live for one call: its box is framed first, the view is set from that framing, and
 * only then is the drawing pass opened. A media object goes through the caller's frame renderer
 * instead, with the scene's default camera resized to the canvas for that one frame. Both paths
 * undo their temporary settings with plain statements at the end, so an early return added between
 * would leave them in force.
 */
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <cmath>

namespace {

// Rounds up, so that the extent is never smaller than the box: 300.2 x 120 gives 301.
int LargerSide(GR_Box2d const& box)
{
    if (box.IsEmpty())
        return 0;
    return int(std::ceil(box.GetWidth() > box.GetHeight() ? box.GetWidth() : box.GetHeight()));
}

} // namespace

VS_RenderUtil::Framing VS_RenderUtil::FrameDrawing(GR_Box2d const& drawingBox, CDopeSheetObj const* scene,
                                                   bool fitToCamera, bool withMargin)
{
    Framing framing;
    const bool cameraFraming = UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eThumbnailRendering, true);
    if (fitToCamera && cameraFraming) {
        AS_CameraLevelObj const* camera = nullptr;
        // The current camera wins over the default one. Without a scene or camera, or with a
        // camera of height 0, r stays 1 and the box is a square of 5000.
        if (scene)
            camera = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        double r = 1.0;
        if (camera && camera->GetHeight() != 0)
            r = camera->GetWidth() / camera->GetHeight();
        // The longer side is always 5000 and the box is centred on the origin, wherever the
        // drawing lies. With r = 2 the box is 5000 x 2500; with r = 0.5 it is 2500 x 5000.
        if (r > 1)
            framing.box = GR_Box2d(GR_Point2d(-2500, -2500 / r), GR_Point2d(2500, 2500 / r));
        else
            framing.box = GR_Box2d(GR_Point2d(-2500 * r, -2500), GR_Point2d(2500 * r, 2500));
        // The extent here is the height, not the larger side as in the other branch: 2500 for r =
        // 2.
        framing.extent = int(std::ceil(framing.box.GetHeight()));
    } else {
        framing.box = drawingBox;
        // An empty box gets no margin and so stays empty, with extent 0. A box from (0, 0) to
        // (300, 200) grows to (-100, -100) to (400, 300), extent 500.
        if (withMargin && !framing.box.IsEmpty())
            framing.box = GR_Box2d(GR_Point2d(drawingBox.m_min.x - 100, drawingBox.m_min.y - 100),
                                   GR_Point2d(drawingBox.m_max.x + 100, drawingBox.m_max.y + 100));
        framing.extent = LargerSide(framing.box);
    }
    if (UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::eThumbnailRendering) && !cameraFraming)
        framing.extent = LargerSide(framing.box);
    return framing;
}

void VS_RenderUtil::RenderDrawing(GR_DrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                                  VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitToCamera,
                                  bool withMargin)
{
    if (!canvas)
        return;
    CGraphicOps ops;
    if (CGraphicOpsRend* rend = ops.RendPart())
        rend->SetAdaptor(adaptor);
    VL_DrawingView view(1.0f);
    if (scene && scene->GetPalList())
        ops.AttachPalettes(scene->GetPalList(), scene->GetId());
    // Leaves before the graphic state is saved, so there is nothing to restore on this path.
    if (!drawing) {
        if (canvas->BeginDraw(false, true, false))
            canvas->EndDraw(true);
        return;
    }
    const VS_Canvas::Dimension size = canvas->GetDimension();
    // A canvas of no area has no aspect: nothing is drawn.
    if (size.width == 0 || size.height == 0)
        return;
    ops.SetWindowCoord(UT_Rect(0, 0, int(size.width), int(size.height)));
    // Paired with the restore at the end of the method; everything between must run through to it.
    canvas->SaveGraphicState();
    const Framing framing = FrameDrawing(drawing->GetWorldBBox(), scene, fitToCamera, withMargin);
    view.SetDrawingExtent(framing.extent);
    // An empty box has no usable centre, so the view falls back to the origin.
    const GR_Point2d centre = framing.box.IsEmpty() ? GR_Point2d(0, 0) : framing.box.GetCenter();
    view.SetDrawingCentre(centre.x, centre.y);
    view.SetAspectRatio(double(size.width) / double(size.height));
    {
        // The inner block ends the binding of the context to the canvas before the graphic state
        // is restored. The view's extent, centre and aspect have to be set before it sets up the
        // context.
        GR_GraphicOpsCanvas binding(ops, canvas);
        view.SetupGraphicOps(ops, 0);
        canvas->SetBackground(background);
        if (canvas->BeginDraw(false, true, false)) {
            // The adaptor's image is opened and finished inside a successful drawing pass only.
            // When no decorator is found for the drawing, the pass still runs and ends normally.
            if (adaptor)
                adaptor->StartNewImage();
            if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing, false))
                decorator->Draw(ops);
            if (adaptor)
                adaptor->FinishImage(nullptr);
            canvas->EndDraw(true);
        }
    }
    canvas->RestoreGraphicState();
}

// A null sheet drawing becomes a null drawing and takes the clearing path of the other overload.
void VS_RenderUtil::RenderDrawing(AS_DopeSheetDrawingObj* drawing, CDopeSheetObj* scene, VS_Canvas* canvas,
                                  VS_RGBA const& background, GR_RendererAdaptor* adaptor, bool fitToCamera,
                                  bool withMargin)
{
    RenderDrawing(drawing ? drawing->GetDrawingObj() : nullptr, scene, canvas, background, adaptor, fitToCamera,
                  withMargin);
}

// The result tells only that there was a scene to render, not whether the renderer drew anything.
bool VS_RenderUtil::RenderMedia(VS_FrameRenderer& renderer, AS_MediaObj* media, unsigned frame)
{
    AS_CellIterator iterator;
    if (!media || !media->GetCellIterator(iterator) || !iterator.GetDopeSheet())
        return false;
    CDopeSheetObj* scene = iterator.GetDopeSheet();
    if (CAnimationSetObj const* project = CAnimationSetObj::s_pAS)
        scene->AddDefaultLevels(project->GetCameraWidth(), project->GetCameraHeight());
    // Read before the camera is switched, as it is put back at the end even when there is no
    // default camera.
    AS_CameraLevelObj* previous = scene->GetCurrentCamera();
    AS_CameraLevelObj* camera = scene->GetDefaultCamera();
    double width = 0, height = 0;
    if (camera) {
        scene->SetCurrentCamera(camera);
        width = camera->GetWidth();
        height = camera->GetHeight();
        const auto [canvasWidth, canvasHeight] = renderer.GetCanvasSize();
        // For this frame the camera takes the canvas's size: one of 1920 x 1080 on a 64 x 36
        // canvas becomes 64 x 36, then gets its own size back after the render.
        camera->SetSize(canvasWidth, canvasHeight);
    }
    renderer.SetRenderScene(scene);
    renderer.Render(int(frame), nullptr, nullptr);
    // The renderer keeps a bare pointer to the scene, so it is cleared before the method returns.
    renderer.SetRenderScene(nullptr);
    if (camera)
        camera->SetSize(width, height);
    scene->SetCurrentCamera(previous);
    return true;
}

// The index is a drawing index on the first path and a frame on the second. The canvas,
// background, adaptor and framing flags serve the first path only; the second draws into the
// canvas the renderer was set up with, so both should be the same canvas.
bool VS_RenderUtil::RenderMediaAsSceneOrDrawing(VS_Canvas* canvas, VS_RGBA const& background,
                                                GR_RendererAdaptor* adaptor, VS_FrameRenderer& renderer,
                                                AS_MediaObj* media, unsigned index, bool fitToCamera,
                                                bool withMargin)
{
    AS_CellIterator iterator;
    if (media && media->GetCellIterator(iterator) && iterator.GetCompositionOrder()) {
        AS_SPCompositionOrder* order = iterator.GetCompositionOrder();
        if (order->GetVisibleSize(AS_COVisIdx::eGroup1) == 1) {
            AS_DopeSheetLevelObj* level = order->GetSize() > 0 ? order->GetLevelPtr(0) : nullptr;
            if (auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level)) {
                RenderDrawing(drawingLevel->GetDrawing(index), iterator.GetDopeSheet(), canvas, background, adaptor,
                              fitToCamera, withMargin);
                return true;
            }
        }
    }
    return RenderMedia(renderer, media, index);
}
