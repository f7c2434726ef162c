/*
 * Records a pen drag, paints it live and turns it into outline strokes by drawing it into a bitmap
 * and tracing that. A press creates the recorder, moves feed and paint it, and the release
 * handlers of the derived tools call Vectorize, which needs that recorder to be still there.
 * Coordinates go from model to device to bitmap for the drawing and back the same way for the
 * traced outlines. The time of the last screen flush is shared by all brush tools.
 */
#include "GUI/DrawingTools/DT_BrushTool.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/Picking/VS_VectorizationCanvas.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_Bitmap2Vector.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_ShapeBuilderList.h"
#include "Service/Geometry/CColorList.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_BezierPath2dOperator.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr unsigned kCanvasSize = 2048;
constexpr qint64 kRefreshMs = 35;
constexpr int kOpenGLRenderer = 14;

// The vectorisation canvas's scale along one axis of that length.
float ScaleFor(int length)
{
    // Lengths that fit are magnified by a whole factor of at most 3: 800 gives floor(2.56) = 2,
    // and 500 gives 3 rather than 4. An empty or negative length takes 3 without dividing by it.
    if (length <= int(kCanvasSize)) {
        if (length <= 0)
            return 3.0f;
        return float(std::min(std::floor(double(kCanvasSize) / length), 3.0));
    }
    // Rounding the divisor up keeps the result within the canvas: 5000 / 2048 is 2.44, so the
    // scale is 1/3 and about 1666 pixels are used.
    return float(1.0 / std::ceil(double(length) / kCanvasSize));
}

UT_String Translated(const char* text)
{
    return UT_String(QCoreApplication::translate("CFreehandTool", text));
}
} // namespace

qint64 DT_BrushTool::s_lastRefresh = -1;

namespace {
qint64 SteadyMs()
{
    // The timer starts on the first call, so readings begin near 0; that is why -1 can stand for
    // "no flush yet".
    static QElapsedTimer running = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return running.elapsed();
}

DT_BrushTool::Clock& BrushClock()
{
    // Being local to the function, the clock is built on first use and does not depend on the
    // order in which statics are initialised.
    static DT_BrushTool::Clock clock = SteadyMs;
    return clock;
}
} // namespace

void DT_BrushTool::SetClock(Clock clock)
{
    // An empty function brings back the steady clock. The last flush time is dropped as well,
    // because readings of two different clocks cannot be compared.
    BrushClock() = clock ? std::move(clock) : Clock(SteadyMs);
    s_lastRefresh = -1;
}

DT_BrushTool::DT_BrushTool(DT_ToolContext& context)
    : CDrawTool(context)
{}

DT_BrushTool::~DT_BrushTool() = default;

void DT_BrushTool::ResetTool()
{
    // Without a recorder, OnMouseMove returns early and Vectorize gives false until the next
    // press. The work map is allocated again when Vectorize needs it.
    m_recorder.reset();
    m_workMap.reset();
}

bool DT_BrushTool::FullRedrawMode()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return preferences && preferences->openGLFSAA && preferences->RendererType() == kOpenGLRenderer;
}

void DT_BrushTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure)
{
    m_recorder = std::make_unique<DT_FreehandRecorder>();
    CGraphicOps* ops = GetCurrentGrOps();
    // Neither pen width may fall below the model size of one device pixel, cut to a whole number.
    // With a pixel of 5, a pen of 2 to 40 is recorded as 5 to 40; without graphics ops the pixel
    // counts as 0 and the pen's own widths stand.
    const unsigned pixel = ops ? unsigned(ops->DeviceToModel(1.0)) : 0u;
    const unsigned minimum = std::max(pixel, m_penStyle.GetEffectiveMinimum());
    const unsigned maximum = std::max(pixel, m_penStyle.m_maximum);
    m_recorder->SetPenAttributes(int(minimum), int(maximum), GR_ShapeBuilderList::Instance().GetShape(m_penStyle.m_shape));
    // The press itself adds no point to the recorder. It is kept so that OnLButtonUp can replay it
    // as a dot if no move gets painted.
    m_pendingClick = true;
    m_downFlags = flags;
    m_downPoint = point;
    m_downPressure = pressure;
    s_lastRefresh = BrushClock()();
}

void DT_BrushTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const* pressures, unsigned count)
{
    CGraphicOps* ops = GetCurrentGrOps();
    CGraphicOpsRend* rend = ops ? ops->RendPart() : nullptr;
    if (!m_recorder || !rend || !rend->HasVisualBuilder())
        return;
    // Cleared after the guard above, so a move that could not be painted leaves the click pending.
    m_pendingClick = false;
    // Null pressures mean full pressure for every point.
    auto pressureOf = [&](unsigned i) { return pressures ? pressures[i] : 1.0f; };
    VS_Canvas& canvas = rend->GetVisualBuilder();
    canvas.SaveGraphicState();
    canvas.SetTransparency(false);
    if (canvas.BeginDraw(true, false, false)) {
        // Full mode repaints the whole canvas content, adds the new points and then draws the
        // entire stroke over it. The other mode leaves the picture as it is and adds one segment
        // per point.
        if (FullRedrawMode()) {
            canvas.SetTransparency(true);
            if (CCanvas* all = m_context->GetCanvas())
                all->DrawAllCanvasObj(*ops, 0);
            canvas.SetTransparency(false);
            for (unsigned i = 0; i < count; ++i)
                m_recorder->AddPoint(*ops, points[i], pressureOf(i));
            canvas.AddColor(m_color);
            m_recorder->Draw(*ops);
        } else {
            for (unsigned i = 0; i < count; ++i) {
                m_recorder->AddPoint(*ops, points[i], pressureOf(i));
                canvas.AddColor(m_color);
                m_recorder->DrawLastSegment(*ops);
            }
        }
        const qint64 now = BrushClock()();
        // The gap must exceed 35 ms: after a flush at 1000, a move at 1035 is held back and one at
        // 1036 is shown. A held-back move leaves s_lastRefresh alone, so the wait is not extended.
        const bool flush = s_lastRefresh < 0 || now - s_lastRefresh > kRefreshMs;
        canvas.EndDraw(flush);
        if (flush)
            s_lastRefresh = now;
    }
    // Runs even when BeginDraw fails, to undo the transparency change and balance
    // SaveGraphicState.
    canvas.RestoreGraphicState();
}

void DT_BrushTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    if (m_pendingClick) {
        const float pressure = m_downPressure;
        // The qualified call replays the click through this class's own move handling, whatever a
        // derived class overrides.
        DT_BrushTool::OnMouseMove(m_downFlags, &m_downPoint, &pressure, 1);
    }
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

void DT_BrushTool::CalculateTransformationMatrix(UT_Rect& rect, VS_Matrix& toBitmap, VS_Matrix& fromBitmap)
{
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const float sx = ScaleFor(w);
    const float sy = ScaleFor(h);
    // The move to the origin applies before the scaling, and fromBitmap undoes the two in reverse
    // order. A rectangle at (100, 50) of 800 x 3000 gets scales 2 and 0.5, so (100, 50) maps to
    // (0, 0).
    toBitmap = VS_Matrix::CreateTranslate(VS_Vector(float(-rect.left), float(-rect.top), 0.0f))
               * VS_Matrix::CreateScale(VS_Vector(sx, sy, 1.0f));
    fromBitmap = VS_Matrix::CreateScale(VS_Vector(1.0f / sx, 1.0f / sy, 1.0f))
                 * VS_Matrix::CreateTranslate(VS_Vector(float(rect.left), float(rect.top), 0.0f));
    // Overwritten last, since both matrices need the old left and top. The example above becomes
    // 0, 0, 1600, 1500.
    rect = UT_Rect(0, 0, int(sx * float(w)), int(sy * float(h)));
}

std::unique_ptr<CGraphicOps> DT_BrushTool::GetAppropriatelyScaledGraphicOps(VS_Canvas& canvas,
                                                                            CGraphicOps const& ops,
                                                                            VS_Matrix const& toBitmap)
{
    auto scaled = std::make_unique<CGraphicOps>(ops);
    scaled->RendPart()->SetVisualCanvas(&canvas);
    // Chains the view's model-to-device matrix with the device-to-bitmap one, so the recorder can
    // draw in model coordinates as it does on screen.
    canvas.SetProjectionMatrix(ops.GetMatrix() * toBitmap);
    return scaled;
}

void DT_BrushTool::ProcessVectorizedStrokes(std::vector<GR_StrokeData*>& out, std::vector<GR_StrokeData*>& traced,
                                            VS_Matrix const& fromBitmap, CGraphicOps const& ops, double smoothing)
{
    // The tolerance is in bitmap pixels, because the fit runs before the mapping to model space: a
    // smoothing of 0 becomes 0.7 and one of 10 becomes 4.
    const double tolerance = std::clamp(smoothing, 0.7, 4.0);
    GR_BezierPath2dFitter fitter(tolerance, 3, GR_BezierPath2dFitter::eRecursive, GR_BezierPath2dFitter::eChordLength,
                                 GR_BezierPath2dFitter::eCornerDetection, GR_BezierPath2dFitter::eNoLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    auto toModel = [&](GR_Point2d const& p) {
        const VS_Vector device = fromBitmap.TransformVector(VS_Vector(float(p.x), float(p.y), 0.0f));
        GR_Point2d model;
        ops.DeviceToModel(GR_Point2d(device.x, device.y), model);
        return model;
    };
    // The tracer names the sides as the bitmap runs; a mapping that mirrors
    // (the view's y grows upwards) puts each colour on the other side.
    const GR_Point2d o = toModel(GR_Point2d(0, 0));
    const GR_Point2d ex = toModel(GR_Point2d(1, 0));
    const GR_Point2d ey = toModel(GR_Point2d(0, 1));
    // The sign of the determinant shows the mirroring: unit steps mapped to (1, 0) and (0, -1)
    // give -1, so the colours are swapped.
    const bool mirrored = (ex.x - o.x) * (ey.y - o.y) - (ex.y - o.y) * (ey.x - o.x) < 0;
    for (GR_StrokeData* stroke : traced) {
        if (mirrored) {
            const UT_SharedPtr<GR_Color> first = stroke->GetFirstColor();
            stroke->SetFirstColor(stroke->GetSecondColor());
            stroke->SetSecondColor(first);
        }
        GR_BezierPath2d& path = stroke->GetPath();
        GR_BezierPath2dOperator::Smooth(path, 1);
        GR_BezierPath2d fitted;
        fitter.Fit(path, fitted, false);
        // A fit with fewer than two points is no usable path, so the smoothed one is kept.
        if (fitted.GetPointCount() >= 2)
            path = fitted;
        path = path.Transformed(toModel);
        out.push_back(stroke);
    }
    // The pointers now belong to out; clearing the list keeps a stroke from being owned twice.
    traced.clear();
}

bool DT_BrushTool::Vectorize(std::vector<GR_StrokeData*>& out, double tolerance, bool smoothPressure)
{
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    CGraphicOps* ops = GetCurrentGrOps();
    if (!vector || !m_recorder || !ops || !vector->GetVectCanvas())
        return false;
    if (tolerance > 0)
        m_recorder->FitBezierPath(*ops, tolerance);
    // The second argument is the tolerance cut to a whole number and capped at 2: 1.5 gives 1, and
    // 5 gives 2.
    if (smoothPressure && tolerance > 0)
        m_recorder->SmoothPressureMap(1, tolerance > 2 ? 2 : int(tolerance));
    // Measured after the fitting, which may change the path, so that the box matches what is drawn
    // below.
    UT_Rect rect = m_recorder->GetDeviceBBox(*ops);
    VS_Matrix toBitmap;
    VS_Matrix fromBitmap;
    CalculateTransformationMatrix(rect, toBitmap, fromBitmap);

    VS_VectorizationCanvas& canvas = *vector->GetVectCanvas();
    std::unique_ptr<CGraphicOps> scaled = GetAppropriatelyScaledGraphicOps(canvas, *ops, toBitmap);
    CColorList colors;
    scaled->SetColorTransform(&colors);
    canvas.SetBackground(VS_RGBA(0, 0, 0, 0));
    canvas.AddColor(scaled->ApplyColor(CM_ColorId_t(m_penStyle.m_colorId)));
    if (canvas.BeginDraw(false, true, false)) {
        m_recorder->Draw(*scaled);
        canvas.EndDraw(false);
    }
    // colors is declared after scaled and so is destroyed first; the pointer to it must be taken
    // out before any return.
    scaled->SetColorTransform(nullptr);
    BM_PixelMap<BM_Pixel1>* bitmap = canvas.GetBitmap();
    if (!bitmap)
        return false;
    // Allocated once and reused for later strokes until ResetTool drops it.
    if (!m_workMap)
        m_workMap = std::make_unique<BM_PixelMap<BM_Pixel2>>(kCanvasSize, kCanvasSize);
    std::vector<GR_StrokeData*> traced;
    GR_Bitmap2Vector<BM_Pixel1>(*bitmap, *m_workMap, rect).Vectorize(traced, colors, false);
    // The pen's smoothness controls this fit even when the caller passed a tolerance of 0.
    ProcessVectorizedStrokes(out, traced, fromBitmap, *ops, double(m_penStyle.m_smoothness));
    return true;
}

// The brush.

CFreehandTool::CFreehandTool(DT_ToolContext& context)
    : DT_BrushTool(context)
{}

CFreehandTool::~CFreehandTool() = default;

RM_CursorManagerInterface::Cursor CFreehandTool::GetCursor(UT_Point const&)
{
    return RM_CursorManagerInterface::eCross;
}

void CFreehandTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure)
{
    // The live colour comes from the pen's colour id; without graphics ops the previous colour
    // stays.
    if (CGraphicOps* ops = GetCurrentGrOps())
        SetColor(ops->ApplyColor(CM_ColorId_t(m_penStyle.m_colorId)));
    DT_BrushTool::OnLButtonDown(flags, point, pressure);
}

void CFreehandTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    CGraphicOps* ops = GetCurrentGrOps();
    // The release position has to be in the recording before Vectorize reads it.
    if (m_recorder && ops)
        m_recorder->addLastPoint(*ops, point);
    DT_BrushTool::OnLButtonUp(flags, point);
    CCanvas* canvas = m_context->GetCanvas();
    auto redraw = [&] {
        if (canvas && ops)
            canvas->Draw(*ops);
    };
    std::vector<GR_StrokeData*> strokes;
    if (!Vectorize(strokes, double(m_penStyle.m_smoothness), true) || strokes.empty()) {
        for (GR_StrokeData* stroke : strokes)
            delete stroke;
        redraw();
        return;
    }
    for (GR_StrokeData* stroke : strokes)
        stroke->SetPenAttributes(m_penStyle);

    DT_DrawingToolManager& manager = m_context->GetManager();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    bool flushed = false;
    if (vector && !vector->GetSelection().Empty()) {
        // The selection is flushed before the undo mark opens and before the drawing is loaded.
        manager.FlushSelection();
        flushed = true;
    }
    UT_UndoRedoManager* undo = m_context->GetUndoRedoManager();
    // From here each path has to end in CloseUndoMark or CancelUndoMark.
    if (undo)
        undo->OpenUndoMark();
    bool existed = false;
    manager.LoadDrawingObj(&existed);
    GR_DrawingAccess* access = GetDrawingAccess();
    GR_Layer* layer = nullptr;
    if (access && access->GetCurrentDrawing()) {
        std::optional<DT_DrawingToolManager::UndoScope> bracket;
        // The inner undo scope is opened just for a drawing that already existed, and it ends with
        // this block, before the outer mark is closed.
        if (existed)
            bracket.emplace(manager.GetUndoRedo(*access), Translated("Brush Tool"));
        layer = access->CreateLayerAbove(strokes, GR_Layer::LayerType(2), nullptr);
        if (layer)
            UpdateAndDrawLayerObject(layer);
    }
    // The strokes remain this method's to free, whether or not a layer was created from them.
    for (GR_StrokeData* stroke : strokes)
        delete stroke;
    if (layer) {
        if (undo)
            undo->CloseUndoMark(existed ? Translated("Brush Tool") : Translated("Create Drawing"));
        // UpdateAndDrawLayerObject has handled the new layer, so a full redraw is needed here just
        // when the selection was flushed.
        if (flushed)
            redraw();
        return;
    }
    if (undo)
        undo->CancelUndoMark();
    // A drawing that LoadDrawingObj did not find existing is unloaded again, so a failed stroke
    // leaves no empty one behind.
    if (!existed)
        manager.UnloadDrawingObj(false);
    redraw();
}
