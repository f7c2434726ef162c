/*
 * Renders single frames into a canvas. Setup binds canvas, view and renderer adaptor and must come
 * first; SetRenderScene then chooses the scene and Render draws one of its frames.
 * renderGlobalFrame starts from a frame number of the whole animation set and makes those two
 * calls itself; inside a transition it renders each side through a nested VS_FrameRenderer into an
 * image canvas, and Mix combines the results. RenderSceneFrame runs the whole sequence for one
 * image.
 */
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"

#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Compositing/TransitionHelperFactory1.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QPainter>
#include <QPolygonF>

namespace {

// A row of a software canvas with its channel positions; null when the
// canvas cannot give it.
struct Line
{
    // Null bytes mean that there is no row to use. The step is the distance in bytes from one
    // pixel to the next, and the four positions are offsets within a pixel.
    std::uint8_t* bytes = nullptr;
    unsigned red = 0, green = 0, blue = 0, alpha = 0, step = 0;
};

// When the result has bytes, the row is still locked and the caller has to unlock it.
Line LockLine(VS_Canvas& canvas, int row)
{
    Line line;
    if (!canvas.lockSurfaceLine(row, line.red, line.green, line.blue, line.alpha, line.step))
        return line;
    // The lock call reports only the channel layout; the address of the row is fetched differently
    // for each kind of canvas. A canvas of none of these kinds ends with null bytes.
    if (auto* image = dynamic_cast<SR_BitMapCanvasQImage*>(&canvas)) {
        line.bytes = image->GetImage() ? image->GetImage()->scanLine(row) : nullptr;
    } else if (auto* bitmap = dynamic_cast<SR_BitMapCanvasBitmap*>(&canvas)) {
        // Mix handles each channel as one byte, so a bitmap with another channel depth is turned
        // down.
        if (bitmap->RenderTarget() && bitmap->BitsPerChannel() == 8)
            line.bytes = bitmap->RenderTarget()->GetRow(unsigned(row));
    } else if (auto* other = dynamic_cast<SR_BitMapCanvas*>(&canvas)) {
        line.bytes = other->LockedSurfaceLine(row);
    }
    // The lock succeeded but gave no address, so it is released here.
    if (!line.bytes)
        canvas.unlockSurfaceLine();
    return line;
}

std::unique_ptr<SR_BitMapCanvasQImage> MakeImageCanvas(unsigned width, unsigned height)
{
    auto canvas = std::make_unique<SR_BitMapCanvasQImage>();
    // At 32 bits per pixel each channel has a byte of its own, as Mix needs.
    canvas->Create(width, height, 32);
    canvas->SetWindowPos(0, 0, width, height);
    return canvas;
}

// Made at the size, or again when the size changed since.
void FollowSize(std::unique_ptr<SR_BitMapCanvasQImage>& canvas, unsigned width, unsigned height)
{
    // A canvas of the right size is kept from frame to frame. Replacing it destroys the old one,
    // so no pointer to its image may be held across this call.
    const VS_Canvas::Dimension d = canvas ? canvas->GetDimension() : VS_Canvas::Dimension();
    if (!canvas || d.width != width || d.height != height)
        canvas = MakeImageCanvas(width, height);
}

} // namespace

VS_FrameRenderer::VS_FrameRenderer() = default;

VS_FrameRenderer::~VS_FrameRenderer()
{
    // A view passed in by the caller is left alone; only one made by Setup is deleted.
    if (m_ownsView)
        delete m_view;
}

void VS_FrameRenderer::Setup(bool sceneMode, unsigned width, unsigned height, VS_Canvas* canvas, VL_View* view,
                             GR_RendererAdaptor* adaptor, int bitsPerPixel)
{
    // This is the global set; setupForTransitions puts another in its place afterwards.
    m_animationSet = CAnimationSetObj::s_pAS;
    m_width = width;
    m_height = height;
    m_canvas = canvas;
    if (m_canvas) {
        m_canvas->Create(width, height, unsigned(bitsPerPixel));
        m_canvas->SetWindowPos(0, 0, width, height);
    }
    // The graphic ops are made once and kept. The adaptor is chosen at that moment, so a later
    // Setup on the same object keeps the first adaptor, while view, canvas and size are replaced
    // each time.
    if (!m_graphicOps) {
        m_graphicOps = std::make_unique<CGraphicOps>();
        if (CGraphicOpsRend* rend = m_graphicOps->RendPart()) {
            rend->SetAdaptor(adaptor ? adaptor : CGraphicOpsRend::DefaultRenderer());
            rend->SetOfflineRendering(true);
        }
    }
    if (m_ownsView)
        delete m_view;
    // Cleared before a new view is made: if that throws, the destructor will not delete the old
    // view a second time.
    m_ownsView = false;
    m_view = view;
    if (!m_view) {
        // Scene rendering needs a camera view, since Render looks for a VL_CameraView before it
        // composes anything.
        m_view = sceneMode ? static_cast<VL_View*>(new VL_CameraView(VL_CameraView::eFront, 1.0f))
                           : static_cast<VL_View*>(new VL_DrawingView(5000.0f));
        m_ownsView = true;
    }
    m_graphicOps->SetRenderMode(!sceneMode);
    m_graphicOps->SetWindowCoord(UT_Rect(0, 0, int(width), int(height)));
    if (CGraphicOpsRend* rend = m_graphicOps->RendPart())
        rend->SetView(m_view);
    // A frame of no area has no aspect: the view keeps its own.
    if (width != 0 && height != 0)
        m_view->SetAspectRatio(double(float(width) / float(height)));
}

void VS_FrameRenderer::setupForTransitions(CAnimationSetObj* set, unsigned width, unsigned height, int bitsPerPixel,
                                           VS_Canvas* canvas, VL_View* view, GR_RendererAdaptor* adaptor)
{
    Setup(true, width, height, canvas, view, adaptor, bitsPerPixel);
    // Has to follow Setup, which stores the global set in this member and would otherwise
    // overwrite the given one.
    m_animationSet = set;
}

void VS_FrameRenderer::SetRenderScene(CDopeSheetObj const* scene)
{
    // Setting the same scene again keeps the order copied earlier. Changes made to the scene's own
    // order since then are picked up only after another scene, or null, has been set.
    if (scene == m_scene)
        return;
    m_compositionOrder.reset();
    m_scene = scene;
    if (!scene)
        return;
    if (m_canvas) {
        // The scene's background colour is kept but its alpha becomes 0, so the empty parts of the
        // frame are transparent.
        const VS_RGBA bg = scene->GetBackgroundColor();
        m_canvas->SetBackground(VS_RGBA(bg.r, bg.g, bg.b, 0));
    }
    // Drawing mode needs no copy, as Render then reads the order from the scene itself.
    if (m_graphicOps && m_graphicOps->IsInDrawingMode())
        return;
    if (AS_SPCompositionOrder const* order = const_cast<CDopeSheetObj*>(scene)->GetSPCompositionOrder()) {
        // All entries are marked as considered, on a copy so that the flags of the scene's own
        // order object are not the ones being set.
        m_compositionOrder = std::make_unique<AS_SPCompositionOrder>(*order);
        for (int i = 0; i < m_compositionOrder->GetSize(); ++i)
            m_compositionOrder->SetConsidered(i, true);
    }
}

std::pair<unsigned, unsigned> VS_FrameRenderer::GetCanvasSize() const
{
    // Reports what the canvas says now, not the size given to Setup; without a canvas both numbers
    // are 0.
    if (!m_canvas)
        return {0, 0};
    const VS_Canvas::Dimension d = m_canvas->GetDimension();
    return {d.width, d.height};
}

// Draws one frame between BeginDraw and EndDraw. False means cancelled, not set up, a canvas that
// would not start, or an adaptor that is absent or could not finish. The matrix, when given, is
// the starting transform of the composition; a slide uses it to shift a scene.
bool VS_FrameRenderer::Render(int frame, UT_Progress* progress, VS_Matrix* matrix)
{
    // Cancelling is looked at before the canvas is touched, so a cancelled call leaves the last
    // image as it was.
    if (progress) {
        progress->PeekAndPump();
        if (progress->Cancelled())
            return false;
    }
    // No scene, or no area to draw in (its aspect would be 0 / 0).
    if (!m_scene || !m_canvas || !m_graphicOps || m_width == 0 || m_height == 0)
        return false;
    CDopeSheetObj* scene = const_cast<CDopeSheetObj*>(m_scene);
    if (CM_PaletteList* palettes = scene->GetPalList())
        m_graphicOps->AttachPalettes(palettes, scene->GetId());
    // Not used by name again, but it has to exist before GetVisualCanvas is asked and stay until
    // the function returns.
    GR_GraphicOpsCanvas binding(*m_graphicOps, m_canvas);
    CGraphicOpsRend* rend = m_graphicOps->RendPart();
    VS_Canvas* canvas = rend ? rend->GetVisualCanvas() : nullptr;
    if (!canvas || !canvas->BeginDraw(false, true, false))
        return false;
    // rend cannot be null here: without it the canvas is null too, and the function has already
    // returned.
    GR_RendererAdaptor* adaptor = rend->GetAdaptor();
    if (adaptor)
        adaptor->StartNewImage();
    if (m_graphicOps->IsInDrawingMode()) {
        m_view->SetupGraphicOps(*m_graphicOps, frame);
        // Only the visible levels of group 3 are drawn, in index order, and empty entries are
        // skipped.
        if (AS_SPCompositionOrder* order = scene->GetSPCompositionOrder())
            for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++i)
                if (AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, i))) {
                    AS_DopeSheetLevelDrawVisitor visitor(*m_graphicOps, frame, false);
                    level->Accept(visitor);
                }
    } else if (auto* camera = dynamic_cast<VL_CameraView*>(m_view); camera && m_compositionOrder) {
        AS_CameraLevelObj* sceneCamera = scene->GetCurrentCamera();
        camera->SetCamera(sceneCamera);
        // A camera of height 0 has no aspect and leaves the view's value in place. The float casts
        // matter: 1920 / 1080 in whole numbers would be 1 instead of 1.78.
        if (sceneCamera && sceneCamera->GetHeight() != 0)
            camera->SetCameraAspect(double(float(sceneCamera->GetWidth()) / float(sceneCamera->GetHeight())));
        AS_DopeSheetRenderData data;
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetCompositor::RenderState state;
        if (matrix) {
            // Init comes first so that it cannot overwrite the matrix. Without a matrix, Compose
            // gets a null state.
            state.Init(nullptr);
            state.m_matrix = *matrix;
        }
        compositor.Compose(data, *m_compositionOrder, frame, -1, sceneCamera, false, false, false,
                           VL_ViewType::eCamera, matrix ? &state : nullptr);
        // The bounding cube comes from the composed data, so Compose has to run before the camera
        // is set up, and the camera has to be set up before the renderer draws.
        camera->SetSceneCube(data.GetBoundingCube());
        camera->SetCompositionOrder(m_compositionOrder.get());
        camera->SetupGraphicOps(*m_graphicOps, frame);
        AS_DopeSheetRenderer().Draw(*m_graphicOps, data, nullptr);
    }
    // Also reached when neither branch above drew anything; the image is then finished empty.
    // EndDraw follows even if finishing failed, to match BeginDraw.
    const bool result = adaptor ? adaptor->FinishImage(progress) : false;
    canvas->EndDraw(true);
    return result;
}

// In drawing mode this draws just the levels the iterator walks over. Otherwise only the
// iterator's frame number counts, and the whole scene is rendered; missing graphic ops take that
// way too and fail there.
bool VS_FrameRenderer::Render(AS_CellIterator const& it, UT_Progress* progress)
{
    if (!m_graphicOps || m_graphicOps->IsInDrawingMode() == false)
        return Render(it.GetCurrentFrame(), progress, nullptr);
    if (!m_scene || !m_canvas || m_width == 0 || m_height == 0)
        return false;
    // The palettes are attached under the id of the iterator's own sheet, or of the current scene
    // when the iterator has none.
    if (CM_PaletteList* palettes = m_scene->GetPalList())
        m_graphicOps->AttachPalettes(palettes, it.GetDopeSheet() ? it.GetDopeSheet()->GetId() : m_scene->GetId());
    GR_GraphicOpsCanvas binding(*m_graphicOps, m_canvas);
    if (!m_canvas->BeginDraw(false, true, false))
        return false;
    GR_RendererAdaptor* adaptor = m_graphicOps->RendPart() ? m_graphicOps->RendPart()->GetAdaptor() : nullptr;
    if (adaptor)
        adaptor->StartNewImage();
    // NextLevel moves the iterator, so a copy walks and the caller's position stays.
    AS_CellIterator copy(it);
    m_view->SetupGraphicOps(*m_graphicOps, copy.GetCurrentFrame());
    // The selection's levels, drawn from the last reached back to the first.
    std::vector<AS_DopeSheetLevelObj*> levels;
    // The current level is taken before the first step, so an iterator with a single level still
    // yields it.
    do {
        if (AS_DopeSheetLevelObj* level = copy.GetCurrentLevelPtr())
            levels.push_back(level);
    } while (copy.NextLevel());
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        AS_DopeSheetLevelDrawVisitor visitor(*m_graphicOps, it.GetCurrentFrame(), false);
        (*level)->Accept(visitor);
    }
    const bool result = adaptor ? adaptor->FinishImage(progress) : false;
    m_canvas->EndDraw(true);
    return result;
}

bool VS_FrameRenderer::TransitionCanvases()
{
    if (m_width == 0 || m_height == 0)
        return false;
    // Both sides get canvases of the output size, because Mix walks them with one common width and
    // height.
    FollowSize(m_transitionCanvasA, m_width, m_height);
    FollowSize(m_transitionCanvasB, m_width, m_height);
    return true;
}

// Finds out what the animation set shows at this frame and renders it. Outside a transition that
// is one scene at its own frame. Within one, the canvas is first filled with the transition's
// colour, then the sides are rendered separately and mixed over it.
bool VS_FrameRenderer::renderGlobalFrame(int globalFrame, UT_Progress* progress)
{
    if (!m_canvas || !m_graphicOps || m_width == 0 || m_height == 0)
        return false;
    AS_SceneTransitionRenderingInfo info(globalFrame, m_animationSet, AS_SceneTransitionRenderingInfo::ePlaceHolder);
    if (info.m_state == AS_SceneTransitionRenderingInfo::eOneScene) {
        SetRenderScene(info.m_sceneA);
        return Render(info.m_frameA, progress, nullptr);
    }
    // Transitions are built on the camera, so a drawing view ends here with false.
    auto* camera = dynamic_cast<VL_CameraView*>(m_view);
    if (!camera || !TransitionCanvases())
        return false;
    GR_GraphicOpsCanvas binding(*m_graphicOps, m_canvas);
    // The view takes the camera of the set's first scene, whichever scenes meet in this
    // transition.
    if (m_animationSet)
        if (CDopeSheetObj* first = m_animationSet->GetDopeSheetAt(0))
            if (AS_CameraLevelObj* firstCamera = first->GetCurrentCamera()) {
                camera->SetCamera(firstCamera);
                if (firstCamera->GetHeight() != 0)
                    camera->SetCameraAspect(double(float(firstCamera->GetWidth()) / float(firstCamera->GetHeight())));
            }
    const VS_RGBA colour(info.m_transition.m_colour[0], info.m_transition.m_colour[1], info.m_transition.m_colour[2],
                         info.m_transition.m_colour[3]);
    m_canvas->SetBackground(colour);
    GR_RendererAdaptor* adaptor = m_graphicOps->RendPart() ? m_graphicOps->RendPart()->GetAdaptor() : nullptr;
    bool result = false;
    // Nothing is drawn between start and finish: this lays down the plain background colour. Its
    // result is carried along, so a failure here makes the whole frame fail even if the mixing
    // succeeds.
    if (m_canvas->BeginDraw(false, true, false)) {
        if (adaptor)
            adaptor->StartNewImage();
        result = adaptor ? adaptor->FinishImage(progress) : false;
        m_canvas->EndDraw(true);
    }
    const float p = info.m_progress;
    const int type = info.m_transition.m_type;
    // Renders one side with a temporary renderer that shares this one's camera and adaptor. Since
    // the camera is passed in, the temporary does not own it and leaves it alive.
    auto renderSide = [&](SR_BitMapCanvasQImage& target, CDopeSheetObj* scene, int frame, VS_Matrix* matrix) {
        VS_FrameRenderer side;
        side.Setup(true, m_width, m_height, &target, camera, adaptor, 32);
        side.SetRenderScene(scene);
        return side.Render(frame, progress, matrix);
    };
    if (info.m_state == AS_SceneTransitionRenderingInfo::eOneSceneTransition) {
        if (!renderSide(*m_transitionCanvasA, info.m_sceneA, info.m_frameA, nullptr))
            return false;
        // The colour's share falls as progress rises: at p = 0.25 the result is a quarter scene
        // and three quarters colour, at p = 1 the scene alone. Mix stands before && so that it
        // runs even if result is already false.
        result = Mix(*m_canvas, *m_transitionCanvasA, nullptr, &colour, 1.0f - p, nullptr, m_width, m_height) && result;
    } else if (info.m_state == AS_SceneTransitionRenderingInfo::eTwoScenes) {
        AS_DopeSheetRenderData::LevelInfo entryA, entryB;
        TransitionHelperFactory1 factory(camera);
        VS_Matrix slide;
        std::unique_ptr<AS_DopeSheetRenderData::TransitionHelper> helperA, helperB;
        // A cross dissolve needs only the progress value. For the other types the factory leaves a
        // helper in each entry, and the unique pointers take ownership, so the early return below
        // frees them as well.
        if (type != AS_SceneTransition::eCrossDissolve) {
            factory.createHelperA(info, &entryA);
            factory.createHelperB(info, &entryB);
            helperA.reset(entryA.m_transitionHelper);
            helperB.reset(entryB.m_transitionHelper);
            // The direction decides which entry supplies the matrix, but it is applied to scene B
            // only; scene A is rendered without one.
            if (type == AS_SceneTransition::eSlide)
                slide = info.m_transition.m_direction != 0 ? entryA.m_matrix : entryB.m_matrix;
        }
        if (!renderSide(*m_transitionCanvasA, info.m_sceneA, info.m_frameA, nullptr)
            || !renderSide(*m_transitionCanvasB, info.m_sceneB, info.m_frameB,
                           type == AS_SceneTransition::eSlide ? &slide : nullptr))
            return false;
        // Progress is the weight of scene B: at p = 0.25 three quarters of A remain.
        if (type == AS_SceneTransition::eCrossDissolve) {
            result = Mix(*m_canvas, *m_transitionCanvasA, m_transitionCanvasB.get(), nullptr, p, nullptr, m_width,
                         m_height)
                     && result;
        } else {
            FollowSize(m_cutterCanvas, m_width, m_height);
            // The outlines come from B's helper and mark where B shows. Without a helper the list
            // stays empty, the stencil is all black and only A is seen. The weight of 0 passed to
            // Mix is not read when there is a mask.
            std::vector<GR_BezierPath2d> paths;
            if (helperB)
                helperB->prepareForStencilList(*m_graphicOps, paths);
            PaintStencil(*m_cutterCanvas->GetImage(), paths);
            result = Mix(*m_canvas, *m_transitionCanvasA, m_transitionCanvasB.get(), nullptr, 0.0f,
                         m_cutterCanvas.get(), m_width, m_height)
                     && result;
        }
    }
    // For a state other than those handled above, this is the result of the plain colour image.
    return result;
}

// Writes a * (1 - m) + second * m for each colour channel, where second is b or, without b, the
// fixed colour, or black if that is null too. m is the weight, or the mask's value at that pixel.
// With a = 200, second = 100 and m = 0.25 the result is 175. All canvases must cover width x
// height.
bool VS_FrameRenderer::Mix(VS_Canvas& destination, VS_Canvas& a, VS_Canvas* b, VS_RGBA const* colour, float weight,
                           VS_Canvas* mask, unsigned width, unsigned height)
{
    for (unsigned row = 0; row < height; ++row) {
        const Line out = LockLine(destination, int(row));
        const Line la = LockLine(a, int(row));
        const Line lb = b ? LockLine(*b, int(row)) : Line();
        const Line lm = mask ? LockLine(*mask, int(row)) : Line();
        const bool ok = out.bytes && la.bytes && (!b || lb.bytes) && (!mask || lm.bytes);
        if (ok) {
            for (unsigned x = 0; x < width; ++x) {
                std::uint8_t* o = out.bytes + std::size_t(x) * out.step;
                std::uint8_t const* pa = la.bytes + std::size_t(x) * la.step;
                std::uint8_t const* pb = b ? lb.bytes + std::size_t(x) * lb.step : nullptr;
                // Red 0 in the mask keeps a, red 255 takes the second source, and the values
                // between blend them, which softens the stencil's antialiased edges.
                const float m = mask ? lm.bytes[std::size_t(x) * lm.step + lm.red] / 255.0f : weight;
                // Each canvas reports its own channel positions, so bytes are paired by colour and
                // not by offset; RGBA and BGRA canvases can be mixed.
                const unsigned channels[3][2] = {{out.red, la.red}, {out.green, la.green}, {out.blue, la.blue}};
                const unsigned otherB[3] = {lb.red, lb.green, lb.blue};
                const std::uint8_t fixed[3] = {colour ? colour->r : std::uint8_t(0), colour ? colour->g : std::uint8_t(0),
                                               colour ? colour->b : std::uint8_t(0)};
                for (int k = 0; k < 3; ++k) {
                    const float second = pb ? float(pb[otherB[k]]) : float(fixed[k]);
                    o[channels[k][0]] = std::uint8_t(float(pa[channels[k][1]]) * (1.0f - m) + second * m);
                }
                // The result is made opaque when the reported alpha position lies within a four
                // byte pixel.
                if (out.alpha <= 3)
                    o[out.alpha] = 255;
            }
        }
        for (VS_Canvas* canvas : {&destination, &a, b, mask})
            if (canvas)
                canvas->unlockSurfaceLine();
        // Stops at the first row that cannot be had; the rows above it are already mixed.
        if (!ok)
            return false;
    }
    return true;
}

// Paints the paths in red on black, as Mix reads only the red channel of its mask. Path points are
// joined by straight lines.
void VS_FrameRenderer::PaintStencil(QImage& image, std::vector<GR_BezierPath2d> const& paths)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), QColor(0, 0, 0, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0, 255));
    const double width = image.width(), height = image.height();
    for (GR_BezierPath2d const& path : paths) {
        QPolygonF polygon;
        for (std::size_t i = 0; i < path.GetPointCount(); ++i) {
            const GR_Point2d p = path.GetPoint(i);
            // Maps -1..1 with y upwards to pixels with y downwards. In a 640 x 480 image (-1, 1)
            // is the top left corner, (0, 0) is the centre, and (0.5, 0.5) falls on (480, 120).
            polygon << QPointF((p.x + 1) * width * 0.5, (1 - p.y) * height * 0.5);
        }
        painter.drawPolygon(polygon);
    }
}

// Renders one frame of a scene into an image of its own. A null scene, an empty size or a failed
// rendering gives a null QImage.
QImage VS_FrameRenderer::RenderSceneFrame(CDopeSheetObj const* scene, int frame, unsigned width, unsigned height)
{
    if (!scene || width == 0 || height == 0)
        return QImage();
    // Canvas and adaptor are declared before the renderer, which keeps plain pointers to them, so
    // they are destroyed after it. The null view makes Setup create a camera view, which the
    // renderer owns.
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, width, height, &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(scene);
    if (!renderer.Render(frame, nullptr, nullptr) || !canvas.GetImage())
        return QImage();
    // The canvas ends with this function, so the caller gets a copy with its own pixels.
    return canvas.GetImage()->copy();
}
