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
    AS_SceneExportIterator frames(m_frames);
    unsigned n = unsigned(frame);
    if (frames.WithTransitions()) {
        if (progress)
            progress->PeekAndPump();
        if (frame < 0 || n >= unsigned(frames.GetTotalNbOfFrames()))
            return kPastTheEnd;
        SetMessage(progress);
        return RenderGlobal(frame, progress) ? kRendered : kRenderFailed;
    }
    AS_CellIterator cells;
    while (frames.GetNextIterator(cells)) {
        if (progress)
            progress->PeekAndPump();
        // Scenes with nothing selected count no frames, as the total does.
        if (cells.IsEmptySelection())
            continue;
        m_frameRenderer.SetRenderScene(cells.GetDopeSheet());
        if (frames.UsesFrameLists()) {
            const std::vector<int> list = frames.GetExportRange(cells);
            if (n < list.size()) {
                SetMessage(progress);
                cells.SetCurrentFrame(list[n]);
                return RenderCell(cells, progress) ? kRendered : kRenderFailed;
            }
            n -= unsigned(list.size());
        } else {
            const int top = cells.GetTopFrame(), bottom = cells.GetBottomFrame();
            if (unsigned(top) + n <= unsigned(bottom)) {
                SetMessage(progress);
                cells.SetCurrentFrame(top + int(n));
                return RenderCell(cells, progress) ? kRendered : kRenderFailed;
            }
            n -= unsigned(bottom - top + 1);
        }
    }
    return kPastTheEnd;
}

void MMX_BitmapExporter::GetSampleImage(AS_SceneExportIterator const& frames, SR_BitMapRenderer* renderer,
                                        VS_Canvas* canvas)
{
    CAnimationSetObj* set = frames.GetAnimationSet();
    if (!set || !set->GetCurrentDopeSheet())
        return;
    VL_CameraView view(VL_CameraView::eFront, 1.0f);
    VS_FrameRenderer frameRenderer;
    const VS_Canvas::Dimension size = canvas->GetDimension();
    frameRenderer.Setup(true, size.width, size.height, canvas, &view, renderer, 32);
    frameRenderer.SetRenderScene(set->GetCurrentDopeSheet());
    frameRenderer.Render(0, nullptr, nullptr);
}
