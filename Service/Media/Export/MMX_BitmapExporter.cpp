/*
 * Turns a running export frame number into a scene and a frame of that scene, then renders it into
 * the canvas. The constructor picks the view and sets up the frame renderer once. RenderFrame then
 * either passes the number on as it is, for exports with transitions, or counts it down through
 * the scenes that Scenes gathers on first use. It draws through the virtual RenderCell and
 * RenderGlobal, which a derived exporter can replace.
 */
#include "Service/Media/Export/MMX_BitmapExporter.h"

#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

namespace {
// The extent a drawing view of the exporter's own shows.
constexpr int kDrawingExtent = 5000;

void SetMessage(UT_Progress* progress)
{
    if (progress)
        progress->SetMsg(UT_String(QCoreApplication::translate("QObject", "Exporting and compositing Images...")));
}
} // namespace

MMX_BitmapExporter::MMX_BitmapExporter(SR_BitMapRenderer* renderer, VS_Canvas* canvas,
                                       AS_SceneExportIterator const& frames, VL_View* view)
    : m_renderer(renderer)
    , m_canvas(canvas)
    , m_frames(frames)
{
    // Scene planning takes precedence over a view passed in. m_ownsView records that the view was
    // made here, so the destructor leaves a caller's view alone.
    if (m_frames.InScenePlanning()) {
        m_view = new VL_CameraView(VL_CameraView::eFront, 1.0f);
        m_ownsView = true;
    } else if (!view) {
        auto* drawing = new VL_DrawingView();
        drawing->SetDrawingExtent(kDrawingExtent);
        m_view = drawing;
        m_ownsView = true;
    } else {
        m_view = view;
    }
    const VS_Canvas::Dimension size = canvas->GetDimension();
    if (m_frames.WithTransitions())
        m_frameRenderer.setupForTransitions(m_frames.GetAnimationSet(), size.width, size.height, 32, canvas, m_view,
                                            renderer);
    else
        m_frameRenderer.Setup(m_frames.InScenePlanning(), size.width, size.height, canvas, m_view, renderer, 32);
}

MMX_BitmapExporter::~MMX_BitmapExporter()
{
    if (m_ownsView)
        delete m_view;
}

bool MMX_BitmapExporter::RenderCell(AS_CellIterator const& cells, UT_Progress* progress)
{
    return m_frameRenderer.Render(cells, progress);
}

bool MMX_BitmapExporter::RenderGlobal(int frame, UT_Progress* progress)
{
    return m_frameRenderer.renderGlobalFrame(frame, progress);
}

short MMX_BitmapExporter::RenderFrame(int frame, UT_Progress* progress)
{
    const AS_SceneExportIterator& frames = m_frames;
    unsigned n = unsigned(frame);
    if (frames.WithTransitions()) {
        if (progress)
            progress->PeekAndPump();
        // Counted on first use and kept; -1 means not yet counted.
        if (m_total < 0)
            m_total = frames.GetTotalNbOfFrames();
        if (frame < 0 || n >= unsigned(m_total))
            return kPastTheEnd;
        SetMessage(progress);
        return RenderGlobal(frame, progress) ? kRendered : kRenderFailed;
    }
    // The scenes are walked once per exporter: walking them again for every
    // frame (each scene's selection is clipped to its last drawn frame)
    // would make long exports quadratic. The frames are the same.
    for (const Scene& scene : Scenes()) {
        if (progress)
            progress->PeekAndPump();
        m_frameRenderer.SetRenderScene(scene.cells.GetDopeSheet());
        // Worked on as a copy, because setting the current frame must not alter the stored scene
        // that later calls reuse.
        AS_CellIterator cells(scene.cells);
        if (frames.UsesFrameLists()) {
            // With lists of 3 and 4 frames, frame 5 passes the first, leaving 2, and renders
            // listed[2] of the second.
            if (n < scene.listed.size()) {
                SetMessage(progress);
                cells.SetCurrentFrame(scene.listed[n]);
                return RenderCell(cells, progress) ? kRendered : kRenderFailed;
            }
            n -= unsigned(scene.listed.size());
        } else {
            // Both top and bottom are included. With scenes of 1 to 10 and 5 to 8, frame 12 skips
            // ten, leaving 2, and renders frame 7 of the second.
            if (unsigned(scene.top) + n <= unsigned(scene.bottom)) {
                SetMessage(progress);
                cells.SetCurrentFrame(scene.top + int(n));
                return RenderCell(cells, progress) ? kRendered : kRenderFailed;
            }
            n -= unsigned(scene.bottom - scene.top + 1);
        }
    }
    return kPastTheEnd;
}

const std::vector<MMX_BitmapExporter::Scene>& MMX_BitmapExporter::Scenes()
{
    if (m_walked)
        return m_scenes;
    // A separate flag, since an export with nothing selected leaves the vector empty and would
    // otherwise be walked again on each call.
    m_walked = true;
    // Walks a copy, as GetNextIterator advances the iterator it is called on.
    AS_SceneExportIterator frames(m_frames);
    AS_CellIterator cells;
    while (frames.GetNextIterator(cells)) {
        // Scenes with nothing selected count no frames, as the total does.
        if (cells.IsEmptySelection())
            continue;
        Scene scene;
        scene.cells = cells;
        if (frames.UsesFrameLists())
            scene.listed = frames.GetExportRange(cells);
        scene.top = cells.GetTopFrame();
        scene.bottom = cells.GetBottomFrame();
        m_scenes.push_back(std::move(scene));
    }
    return m_scenes;
}

void MMX_BitmapExporter::GetSampleImage(AS_SceneExportIterator const& frames, SR_BitMapRenderer* renderer,
                                        VS_Canvas* canvas)
{
    // Without a set or a current dope sheet the canvas is left as it was.
    CAnimationSetObj* set = frames.GetAnimationSet();
    if (!set || !set->GetCurrentDopeSheet())
        return;
    VL_CameraView view(VL_CameraView::eFront, 1.0f);
    VS_FrameRenderer frameRenderer;
    const VS_Canvas::Dimension size = canvas->GetDimension();
    // The same setup as for a scene-planning export, with a view and a frame renderer that last
    // for this call alone.
    frameRenderer.Setup(true, size.width, size.height, canvas, &view, renderer, 32);
    frameRenderer.SetRenderScene(set->GetCurrentDopeSheet());
    frameRenderer.Render(0, nullptr, nullptr);
}
