/*
 * Turns one press, drag and release into one fitted stroke. The press stores the first point and
 * takes the pen's line style, moves append points and paint the new part, and the release fits the
 * whole polyline and puts the result into a new layer. The recorded points are the shared state:
 * while the list is empty no drag is running, and moves and Draw do nothing.
 */
#include "GUI/DrawingTools/DT_PenTool.h"

#include "GUI/DrawingTools/DT_BrushTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>

namespace {
GR_LineStyle IdleLineStyle()
{
    return GR_LineStyle(GR_LineStyle::LineType(0), CM_ColorId_t(0), 1.0f, true);
}

// The knots number the points from 0 to n-1, so four points give the knots 0, 1, 2, 3 and three
// straight segments. A knot has 16 bits, which is why the number of points must stay bounded.
GR_BezierPath2d Polyline(std::vector<GR_BezierPath2d::Point> const& points)
{
    GR_BezierPath2d path;
    std::vector<uint16_t> knots(points.size());
    std::iota(knots.begin(), knots.end(), uint16_t(0));
    path.SetChecked(points, knots, 0);
    return path;
}
} // namespace

DT_PenTool::DT_PenTool(DT_ToolContext& context)
    : CDrawTool(context)
    , m_lineStyle(IdleLineStyle())
{}

DT_PenTool::~DT_PenTool()
{
    DT_PenTool::ResetTool();
}

void DT_PenTool::ResetTool()
{
    m_points.clear();
    m_lineStyle = IdleLineStyle();
}

RM_CursorManagerInterface::Cursor DT_PenTool::GetCursor(UT_Point const&)
{
    return RM_CursorManagerInterface::eStroke;
}

void DT_PenTool::Draw(CGraphicOps& ops)
{
    if (m_points.empty())
        return;
    GR_LayerRenderer renderer;
    renderer.DrawBezierPath(ops, Polyline(m_points), m_lineStyle, 1.0f);
}

void DT_PenTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    // Cleared before the view is checked: without graphic ops the list stays empty, and the moves
    // and the release that follow find no drag.
    m_points.clear();
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops)
        return;
    GR_Point2d model;
    ops->DeviceToModel(point, model);
    m_points.emplace_back(model);
    // Taken once per drag, so that a change of pen during the drag does not alter the line half
    // way.
    m_lineStyle = m_context->GetPenStyle().GetLineStyle();
}

void DT_PenTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (m_points.empty() || !ops)
        return;
    // Starts with the last point already recorded, so that the new part joins the old one without
    // a gap. A size of one after the loop means that nothing was added.
    std::vector<GR_BezierPath2d::Point> fresh{m_points.back()};
    for (unsigned i = 0; i < count; ++i) {
        GR_Point2d model;
        ops->DeviceToModel(points[i], model);
        const GR_Point2d last = m_points.back().ToPoint2d();
        if (model.x == last.x && model.y == last.y)
            continue;
        // At the limit the line stops growing, but the points recorded so far are still fitted on
        // release.
        if (m_points.size() >= GR_BezierPath2d::kMaxPointCount)
            break;
        m_points.emplace_back(model);
        fresh.push_back(m_points.back());
    }
    CGraphicOpsRend* rend = ops->RendPart();
    if (fresh.size() < 2 || !rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& canvas = rend->GetVisualBuilder();
    // Saving and restoring the state surround the drawing whether or not BeginDraw succeeds;
    // EndDraw belongs to a successful BeginDraw only.
    canvas.SaveGraphicState();
    if (canvas.BeginDraw(true, false, false)) {
        GR_LayerRenderer renderer;
        if (DT_BrushTool::FullRedrawMode()) {
            if (CCanvas* all = m_context->GetCanvas())
                all->DrawAllCanvasObj(*ops, 0);
            renderer.DrawBezierPath(*ops, Polyline(m_points), m_lineStyle, 1.0f);
        } else {
            renderer.DrawBezierPath(*ops, Polyline(fresh), m_lineStyle, 1.0f);
        }
        canvas.EndDraw(true);
    }
    canvas.RestoreGraphicState();
}

double DT_PenTool::FittingTolerance(CGraphicOps const& ops) const
{
    // A smoothness of 50 at a scale of 10 gives 5; at a scale of 100 the quotient 0.5 is raised to
    // 1.
    return std::max(double(m_penStyle.m_smoothness) / ops.GetDiscretizationScale(), 1.0);
}

void DT_PenTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (m_points.size() < 2 || !ops) {
        ResetTool();
        if (canvas)
            canvas->Invalidate();
        return;
    }
    DT_DrawingToolManager& manager = m_context->GetManager();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    bool flushed = false;
    if (vector && !vector->GetSelection().Empty()) {
        manager.FlushSelection();
        flushed = true;
    }
    auto stroke = std::make_unique<GR_StrokeData>();
    stroke->SetLineStyle(m_lineStyle);
    GR_BezierPath2dFitter fitter(FittingTolerance(*ops), 3, GR_BezierPath2dFitter::eRecursive,
                                 GR_BezierPath2dFitter::eChordLength, GR_BezierPath2dFitter::eCornerDetection,
                                 GR_BezierPath2dFitter::eLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    fitter.Fit(Polyline(m_points), stroke->GetPath(), false);
    // The stroke already holds the style and the fitted path, so the tool can be emptied before
    // the drawing changes.
    ResetTool();

    bool existed = false;
    manager.LoadDrawingObj(&existed);
    GR_DrawingAccess* access = GetDrawingAccess();
    if (access && access->GetCurrentDrawing()) {
        // An undo step is opened only for a drawing that existed before LoadDrawingObj.
        std::optional<DT_DrawingToolManager::UndoScope> bracket;
        if (existed)
            bracket.emplace(manager.GetUndoRedo(*access),
                            UT_String(QCoreApplication::translate("DT_PenTool", "Pencil Tool")));
        // The vector takes over the stroke from the smart pointer, and whatever is still in it
        // after the layer call is deleted below.
        std::vector<GR_StrokeData*> strokes{stroke.release()};
        if (GR_Layer* layer = access->CreateLayerAbove(strokes, GR_Layer::LayerType(3), nullptr))
            UpdateAndDrawLayerObject(layer);
        for (GR_StrokeData* left : strokes)
            delete left;
    }
    ResetTool();
    if (flushed && canvas)
        canvas->Draw(*ops);
    if (canvas)
        canvas->Invalidate();
}
