/*
 * Turns a press, drag and release into a vector stroke on a new layer. Pressing fixes the line
 * style and opens a canvas overlay, each move rebuilds the geometry and previews it there, and
 * releasing runs one last move before CommitStroke writes the result. The ellipse reuses the
 * rectangle's event handling and supplies its own CalcBezierPath; the line has separate handlers
 * because it can start at the previous line's end. Mouse points are kept in device coordinates,
 * while the paths stored in the drawing are in model coordinates. The overlay flag pairs each
 * BeginOverlay with one EndOverlay.
 */
#include "GUI/DrawingTools/DT_RectTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <optional>

namespace {
// Control arm length as a fraction of a full axis, so half the usual 0.5523 that is applied to a
// radius. A circle 100 wide gets arms of 27.6, which is 0.5523 of its radius 50.
constexpr double kKappa = 0.2761423749154;

GR_LineStyle ShapeIdleLineStyle()
{
    return GR_LineStyle(GR_LineStyle::LineType(0), CM_ColorId_t(0), 1.0f, true);
}

// A zero vector stays zero instead of dividing by zero, so a box with no width or no height still
// yields finite points.
GR_Vector2d Unit(GR_Vector2d const& v)
{
    const double length = std::hypot(v.x, v.y);
    return length != 0 ? GR_Vector2d(v.x / length, v.y / length) : GR_Vector2d(0, 0);
}

GR_Vector2d ScaledTo(GR_Vector2d const& v, double length)
{
    const double now = std::hypot(v.x, v.y);
    return now != 0 ? GR_Vector2d(v.x * length / now, v.y * length / now) : v;
}

// The pen's line style with the shapes' flag of the configuration.
GR_LineStyle PenLineStyle(DT_ToolContext& context)
{
    // Works on a copy of the pen's style, so the configured flag does not reach the pen itself.
    GR_LineStyle style = context.GetPenStyle().GetLineStyle();
    style.SetFlag(UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eRectangleToolPress, true));
    return style;
}

// Adds the path in the line style as a new top layer of that type, one
// undo step under the label on an existing drawing; a drawing made now is
// its own step. False when nothing was added.
bool CommitStroke(CDrawTool& tool, GR_BezierPath2d const& path, GR_LineStyle const& style, GR_Layer::LayerType type,
                  UT_String const& label, bool& flushed)
{
    // The sequence matters: flush the selection, load or create the drawing, open the undo scope,
    // then add the layer. The flushed flag is only ever raised here, so the caller must start it
    // at false, and it stays raised even when the function returns false.
    DT_ToolContext& context = *tool.GetCurrentToolContext();
    DT_DrawingToolManager& manager = context.GetManager();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(&context);
    if (vector && !vector->GetSelection().Empty()) {
        manager.FlushSelection();
        flushed = true;
    }
    bool existed = false;
    manager.LoadDrawingObj(&existed);
    GR_DrawingAccess* access = tool.GetDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
        return false;
    // Held in an optional at function level so that, once opened, the scope lasts until return and
    // covers both the layer creation and its redraw.
    std::optional<DT_DrawingToolManager::UndoScope> bracket;
    if (existed)
        bracket.emplace(manager.GetUndoRedo(*access), label);
    auto* stroke = new GR_StrokeData;
    stroke->GetPath() = path;
    stroke->SetLineStyle(style);
    std::vector<GR_StrokeData*> strokes{stroke};
    GR_Layer* layer = access->CreateLayerAbove(strokes, type, nullptr);
    // Strokes still in the vector after the call belong to this function and are freed here; those
    // the layer took must no longer be listed.
    for (GR_StrokeData* left : strokes)
        delete left;
    if (layer)
        tool.UpdateAndDrawLayerObject(layer);
    return layer != nullptr;
}
} // namespace

// The preview objects.

void DT_RectTool::RectangleCanvasObj::Draw(CGraphicOps& ops)
{
    // An empty path is normal here: OnMouseMove clears it when the drag box shrinks to a point.
    if (!m_path || m_path->GetPointCount() == 0)
        return;
    GR_LayerRenderer renderer;
    renderer.DrawBezierPath(ops, *m_path, m_style, 1.0f);
}

// Keeps its end points in device coordinates and converts them with the graphics ops it is handed,
// so the preview needs no path from the tool.
void CLineTool::LineCanvasObj::Draw(CGraphicOps& ops)
{
    if (m_start == m_end)
        return;
    GR_Point2d a;
    GR_Point2d b;
    ops.DeviceToModel(m_start, a);
    ops.DeviceToModel(m_end, b);
    GR_BezierPath2d path;
    path.SetChecked({GR_BezierPath2d::Point(a), GR_BezierPath2d::Point(b)}, {0, 1}, 0);
    GR_LayerRenderer renderer;
    renderer.DrawBezierPath(ops, path, m_style, 1.0f);
}

// The rectangle.

DT_RectTool::DT_RectTool(DT_ToolContext& context)
    : CDrawTool(context)
    , m_lineStyle(ShapeIdleLineStyle())
{}

DT_RectTool::~DT_RectTool() = default;

RM_CursorManagerInterface::Cursor DT_RectTool::GetCursor(UT_Point const&)
{
    return RM_CursorManagerInterface::eRectangle;
}

UT_String DT_RectTool::GetToolName() const
{
    return UT_String(QCoreApplication::translate("DT_RectTool", "Rectangle Tool"));
}

// Ends the overlay only if a press opened one, so repeated calls do no harm. Dropping m_path also
// marks the drag as over, since the move and key handlers return early without it.
void DT_RectTool::ResetTool()
{
    if (m_overlay)
        if (CCanvas* canvas = m_context->GetCanvas())
            canvas->EndOverlay();
    m_overlay = false;
    m_path.reset();
    m_lineStyle = ShapeIdleLineStyle();
}

GR_Point2d DT_RectTool::Model(int x, int y) const
{
    GR_Point2d model;
    if (CGraphicOps* ops = GetCurrentGrOps())
        ops->DeviceToModel(UT_Point(x, y), model);
    return model;
}

// Both vectors run in parallel: anchors[i] tells whether points[i] lies on the curve or is a
// control point. Anchor indices become the knots, so the ellipse's 13 points give knots 0, 3, 6, 9
// and 12. Callers repeat the first point at the end to close the outline.
void DT_RectTool::SetPath(std::vector<GR_Point2d> const& points, std::vector<bool> const& anchors)
{
    if (!m_path)
        return;
    std::vector<GR_BezierPath2d::Point> stored;
    std::vector<uint16_t> knots;
    for (std::size_t i = 0; i < points.size(); ++i) {
        stored.emplace_back(points[i]);
        if (anchors[i])
            knots.push_back(uint16_t(i));
    }
    m_path->Clear();
    m_path->SetChecked(stored, knots, 0);
}

// Despite the name, p1 leaves with the larger x and y and p2 with the smaller, and both
// CalcBezierPath versions build on that. From p1 (10,10) and p2 (40,-10), Shift gives p2 (40,-20),
// Alt then moves p1 to (-20,40), and the swaps leave p1 (40,40) and p2 (-20,-20).
void DT_RectTool::FindTopLeftBottomRightPt(UT_Point& p1, UT_Point& p2) const
{
    const PL_Keyboard::Flags keys(true);
    // Shift must come before Alt, so that the mirrored corner is taken from the squared one and
    // the result stays square around the start point. The longer side wins, and a zero difference
    // counts as negative.
    if (keys.IsShiftPressed()) {
        const int dx = p2.x - p1.x;
        const int dy = p2.y - p1.y;
        const int side = std::max(std::abs(dx), std::abs(dy));
        p2 = UT_Point(p1.x + side * (dx > 0 ? 1 : -1), p1.y + side * (dy > 0 ? 1 : -1));
    }
    if (keys.IsAlternatePressed())
        p1 = UT_Point(2 * p1.x - p2.x, 2 * p1.y - p2.y);
    if (p1.x < p2.x)
        std::swap(p1.x, p2.x);
    if (p1.y < p2.y)
        std::swap(p1.y, p2.y);
}

// A positive offset means rounded corners. OnMouseMove passes 0, which makes w and u zero and
// leaves the corners on the drag box; a negative offset would pull them inwards.
void DT_RectTool::CalcBezierPath(UT_Point const& p1, UT_Point const& p2, float offset)
{
    if (offset > 0) {
        CalcBezierPathRoundRect(p1, p2, offset);
        return;
    }
    const GR_Point2d P0 = Model(p1.x, p1.y);
    const GR_Point2d P1 = Model(p1.x, p2.y);
    const GR_Point2d P2 = Model(p2.x, p2.y);
    const GR_Point2d P3 = Model(p2.x, p1.y);
    const GR_Vector2d w = ScaledTo(P0 - P3, offset);
    const GR_Vector2d u = ScaledTo(P1 - P0, offset);
    SetPath({P0 + w - u, P1 + w + u, P2 - w + u, P3 - w - u, P0 + w - u}, {true, true, true, true, true});
}

// Grows the outline outwards by the radius, with each corner arc centred on a corner of the box: a
// 100 by 60 box with radius 10 becomes 120 by 80. Neighbouring anchors without control points
// between them are the straight sides.
void DT_RectTool::CalcBezierPathRoundRect(UT_Point const& p1, UT_Point const& p2, float radius)
{
    const GR_Point2d P0 = Model(p1.x, p1.y);
    const GR_Point2d P1 = Model(p1.x, p2.y);
    const GR_Point2d P2 = Model(p2.x, p2.y);
    const GR_Point2d P3 = Model(p2.x, p1.y);
    const GR_Vector2d o = Unit(P0 - P3) * double(radius);
    const GR_Vector2d q = Unit(P1 - P0) * double(radius);
    const double k = 2 * kKappa;
    const GR_Vector2d hw = o * k;
    const GR_Vector2d hu = q * k;
    SetPath({P0 + o, P1 + o, P1 + o + hu, P1 + q + hw, P1 + q, P2 + q, P2 + q - hw, P2 - o + hu, P2 - o, P3 - o,
             P3 - o - hu, P3 - q - hw, P3 - q, P0 - q, P0 - q + hw, P0 + o - hu, P0 + o},
            {true, true, false, false, true, true, false, false, true, true, false, false, true, true, false, false,
             true});
}

// The style is fixed here for the whole drag, so preview and committed stroke match. Creating
// m_path is what tells the other handlers that a drag is running.
void DT_RectTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_start = point;
    m_current = point;
    m_lineStyle = PenLineStyle(*m_context);
    m_path = std::make_unique<GR_BezierPath2d>();
    if (CCanvas* canvas = m_context->GetCanvas()) {
        canvas->BeginOverlay();
        m_overlay = true;
    }
}

void DT_RectTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_path || count == 0)
        return;
    // Only the newest point of a batch matters, since the shape depends on just the start and the
    // current position.
    m_current = points[count - 1];
    UT_Point p1 = m_start;
    UT_Point p2 = m_current;
    FindTopLeftBottomRightPt(p1, p2);
    if (p1 == p2)
        m_path->Clear();
    else
        CalcBezierPath(p1, p2, 0.0f);
    // The path is already updated by now, so a release can still commit the shape when there is no
    // canvas to preview on.
    CCanvas* canvas = m_context->GetCanvas();
    CGraphicOps* ops = GetCurrentGrOps();
    if (!canvas || !ops)
        return;
    VS_Canvas* builder = canvas->GetCanvas();
    if (builder)
        builder->SaveGraphicState();
    RectangleCanvasObj preview(m_path.get(), m_lineStyle);
    canvas->DrawOverlay(*ops, *ops, preview, false);
    if (builder)
        builder->RestoreGraphicState();
}

// Replays the last position when a modifier changes, so squaring or centring shows without a mouse
// move. OnKeyUp can forward here because FindTopLeftBottomRightPt reads the keyboard itself.
bool DT_RectTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (!m_path || !key.modifierKey())
        return false;
    const float pressure = 1.0f;
    OnMouseMove(PL_Keyboard::Flags(true), &m_current, &pressure, 1);
    return true;
}

bool DT_RectTool::OnKeyUp(PL_Keyboard::Key key)
{
    return OnKeyDown(key, false);
}

// The final move brings the path up to the release point before it is committed. A release exactly
// on the start point adds nothing.
void DT_RectTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    const float pressure = 1.0f;
    OnMouseMove(flags, &point, &pressure, 1);
    bool flushed = false;
    if (m_path && !(point == m_start) && m_path->GetPointCount() > 0)
        CommitStroke(*this, *m_path, m_lineStyle, GetLayerType(), GetToolName(), flushed);
    CCanvas* canvas = m_context->GetCanvas();
    ResetTool();
    // A flushed selection calls for a full redraw, done after ResetTool has closed the overlay.
    if (flushed && canvas && GetCurrentGrOps())
        canvas->Draw(*GetCurrentGrOps());
}

// The ellipse.

CEllipseTool::~CEllipseTool() = default;

RM_CursorManagerInterface::Cursor CEllipseTool::GetCursor(UT_Point const&)
{
    return RM_CursorManagerInterface::eEllipse;
}

UT_String CEllipseTool::GetToolName() const
{
    return UT_String(QCoreApplication::translate("CEllipseTool", "Ellipse Tool"));
}

// Four curves run from T through R, B and L back to T. The arms come from the full axes: an
// ellipse 100 wide and 60 high gets horizontal arms of 27.6 and vertical ones of 16.6. The centre
// uses integer division, so a box from 0 to 5 has its centre at 2.
void CEllipseTool::CalcBezierPath(UT_Point const& p1, UT_Point const& p2, float offset)
{
    const UT_Point c((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
    const GR_Point2d T = Model(c.x, p2.y);
    const GR_Point2d R = Model(p1.x, c.y);
    const GR_Point2d B = Model(c.x, p1.y);
    const GR_Point2d L = Model(p2.x, c.y);
    const GR_Vector2d vertical = Unit(T - B) * double(offset);
    const GR_Vector2d horizontal = Unit(R - L) * double(offset);
    const GR_Point2d Tp = T + vertical;
    const GR_Point2d Bp = B - vertical;
    const GR_Point2d Rp = R + horizontal;
    const GR_Point2d Lp = L - horizontal;
    const GR_Vector2d h = (Rp - Lp) * kKappa;
    const GR_Vector2d v = (Tp - Bp) * kKappa;
    SetPath({Tp, Tp + h, Rp + v, Rp, Rp - v, Bp + h, Bp, Bp - h, Lp - v, Lp, Lp + v, Tp - h, Tp},
            {true, false, false, true, false, false, true, false, false, true, false, false, true});
}

// The line.

CLineTool::CLineTool(DT_ToolContext& context)
    : CDrawTool(context)
    , m_lineStyle(ShapeIdleLineStyle())
{}

CLineTool::~CLineTool()
{
    CLineTool::ResetTool();
}

// Setting m_firstLine makes the next line start at the mouse even with Alt held. OnLButtonUp
// therefore does its own smaller cleanup, which keeps the chain alive between lines.
void CLineTool::ResetTool()
{
    if (m_overlay)
        if (CCanvas* canvas = m_context->GetCanvas())
            canvas->EndOverlay();
    m_overlay = false;
    m_path.Clear();
    m_lineStyle = ShapeIdleLineStyle();
    m_drawing = false;
    m_firstLine = true;
    m_chained = false;
}

void CLineTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_path.Clear();
    m_lineStyle = m_context->GetPenStyle().GetLineStyle();
    m_lineStyle.SetFlag(true);
    const bool chain = flags.IsAlternatePressed() || PL_Keyboard::Flags(true).IsAlternatePressed();
    m_chained = !m_firstLine && chain;
    m_start = point;
    // The last end is kept in model coordinates and converted on each press, so the chain still
    // meets it after the view has changed.
    if (m_chained)
        if (CGraphicOps* ops = GetCurrentGrOps())
            ops->ModelToDevice(m_lastEnd, m_start);
    m_drawing = true;
    if (CCanvas* canvas = m_context->GetCanvas()) {
        canvas->BeginOverlay();
        m_overlay = true;
    }
}

void CLineTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_drawing || count == 0)
        return;
    m_end = points[count - 1];
    if (m_end == m_start)
        return;
    if (flags.IsShiftPressed())
        m_end = ConstraintLineAt15degrees(m_start, m_end);
    CCanvas* canvas = m_context->GetCanvas();
    CGraphicOps* ops = GetCurrentGrOps();
    VS_Canvas* builder = canvas ? canvas->GetCanvas() : nullptr;
    if (!builder || !ops)
        return;
    builder->SaveGraphicState();
    LineCanvasObj preview(m_start, m_end, m_lineStyle);
    canvas->DrawOverlay(*ops, *ops, preview, false);
    builder->RestoreGraphicState();
}

// Pressing Shift in mid-drag reruns the move with the stored end point, so the angle constraint
// appears at once.
bool CLineTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    const PL_Keyboard::Flags keys(true);
    if (!m_drawing || !key.modifierKey() || !keys.IsShiftPressed())
        return false;
    const float pressure = 1.0f;
    const UT_Point end = m_end;
    OnMouseMove(keys, &end, &pressure, 1);
    return true;
}

bool CLineTool::OnKeyUp(PL_Keyboard::Key key)
{
    const PL_Keyboard::Flags keys(true);
    if (!m_drawing || !key.modifierKey() || keys.IsShiftPressed())
        return false;
    const float pressure = 1.0f;
    const UT_Point end = m_end;
    OnMouseMove(keys, &end, &pressure, 1);
    return true;
}

void CLineTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    const float pressure = 1.0f;
    OnMouseMove(flags, &point, &pressure, 1);
    // Goes back to the raw release point, because the move above may have replaced m_end with a
    // constrained one; the constraint is then applied once, from the real position.
    m_end = point;
    bool flushed = false;
    if (!(m_end == m_start)) {
        if (flags.IsShiftPressed())
            m_end = ConstraintLineAt15degrees(m_start, m_end);
        GR_Point2d S;
        GR_Point2d E;
        if (CGraphicOps* ops = GetCurrentGrOps()) {
            ops->DeviceToModel(m_start, S);
            // Takes the stored model point instead of the one converted back from device
            // coordinates, so chained lines share exactly the same end point.
            if (m_chained)
                S = m_lastEnd;
            ops->DeviceToModel(m_end, E);
            m_path.Clear();
            m_path.SetChecked({GR_BezierPath2d::Point(S), GR_BezierPath2d::Point(E)}, {0, 1}, 0);
            if (CommitStroke(*this, m_path, m_lineStyle, GR_Layer::LayerType(10),
                             UT_String(QCoreApplication::translate("CLineTool", "Line Tool")), flushed)) {
                // Only a committed line can be continued; after a failed commit the earlier chain
                // point stays in force.
                m_firstLine = false;
                m_lastEnd = E;
            }
        }
    }
    m_path.Clear();
    m_lineStyle = ShapeIdleLineStyle();
    m_drawing = false;
    m_chained = false;
    CCanvas* canvas = m_context->GetCanvas();
    if (canvas && m_overlay)
        canvas->EndOverlay();
    m_overlay = false;
    if (flushed && canvas && GetCurrentGrOps())
        canvas->Draw(*GetCurrentGrOps());
}
