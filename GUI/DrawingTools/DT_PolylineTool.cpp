#include "GUI/DrawingTools/DT_PolylineTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_Util.h"
#include "GUI/ToolFramework/DT_VectorDrawingCommand.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <QObject>

#include <cmath>

namespace {
constexpr double kGrid = 0.0009765625;
constexpr double kSnapPixels = 6.0;
constexpr double kDrawingSnapPixels = 5.0;
constexpr double kDegrees = 57.29577951308232;

double AngleOf(GR_Vector2d const& v)
{
    return v.IsZero() ? 0.0 : std::atan2(v.y, v.x) * kDegrees;
}

double Wrapped(double a)
{
    while (a > 180.0)
        a -= 360.0;
    while (a < -180.0)
        a += 360.0;
    return a;
}

bool Same(GR_Point2d const& a, GR_Point2d const& b)
{
    return a.x == b.x && a.y == b.y;
}

GR_Point2d FirstAnchor(GR_BezierPath2d const& path)
{
    return path.GetPoint(0);
}

GR_Point2d LastAnchor(GR_BezierPath2d const& path)
{
    return path.GetPoint(path.GetPointCount() - 1);
}

UT_String Label()
{
    return UT_String(QObject::tr("Polyline Tool"));
}
} // namespace

DT_PolylineTool::DT_PolylineTool(DT_ToolContext& context)
    : CDrawTool(context)
{
    m_segment.m_degree = 3;
    for (GR_Point2d& p : m_segment.m_points)
        p = GR_Point2d(0, 0);
}

DT_PolylineTool::~DT_PolylineTool()
{
    ResetTool();
}

GR_Point2d DT_PolylineTool::Grid(GR_Point2d const& p)
{
    return GR_Point2d(std::floor(p.x / kGrid + 0.5) * kGrid, std::floor(p.y / kGrid + 0.5) * kGrid);
}

void DT_PolylineTool::ResetTool()
{
    m_pieces.clear();
    m_state = 0;
    m_flags = 0;
    delete m_selection;
    m_selection = nullptr;
}

double DT_PolylineTool::DeviceDistance(GR_Point2d const& a, GR_Point2d const& b) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops)
        return 1e300;
    GR_Point2d da, db;
    ops->ModelToDevice(a, da);
    ops->ModelToDevice(b, db);
    return (db - da).Length();
}

bool DT_PolylineTool::SnapOnAnchor(GR_Point2d& p) const
{
    GR_Point2d& p0 = const_cast<GR_Bezier2d&>(m_segment).m_points[0];
    if (m_pieces.empty()) {
        if (m_state == 2 && DeviceDistance(p, p0) < kSnapPixels) {
            p = p0;
            return true;
        }
        return false;
    }
    double best = kSnapPixels;
    bool found = false;
    const GR_Point2d at = p;
    for (Piece const& piece : m_pieces) {
        GR_BezierPath2d const& path = piece.path;
        for (unsigned k = 0; k < path.GetKnotCount(); ++k) {
            const GR_Point2d anchor = path.GetPoint(path.GetKnot(k));
            const double d = DeviceDistance(at, anchor);
            if (d < best) {
                best = d;
                p = anchor;
                found = true;
                break;
            }
        }
    }
    return found;
}

bool DT_PolylineTool::SnapOnLine(GR_Point2d& p) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops || m_pieces.empty())
        return false;
    const double tolerance = VU_RendUtils::ScreenSizeToWorld(*ops, kSnapPixels);
    double best = tolerance * tolerance;
    GR_BezierPath2d const* winner = nullptr;
    double winnerT = 0.0;
    for (Piece const& piece : m_pieces) {
        double distance = best;
        double t = 0.0;
        if (piece.path.GetClosestPoint(p, distance, t) && distance < best) {
            best = distance;
            winner = &piece.path;
            winnerT = t;
        }
    }
    if (!winner)
        return false;
    p = Grid(winner->Evaluate(winnerT));
    return true;
}

bool DT_PolylineTool::SnapOnDrawing(GR_Point2d& p) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    if (!ops || !vector || !dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj()))
        return false;
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    if (!access)
        return false;
    const double tolerance = VU_RendUtils::ScreenSizeToWorld(*ops, kDrawingSnapPixels);
    std::pair<GR_VectorStroke*, double> near{nullptr, 0.0};
    if (!access->GetClosestPoint(p, tolerance * tolerance, near) || !near.first)
        return false;
    p = Grid(near.first->GetPath().Evaluate(near.second));
    return true;
}

GR_Vector2d DT_PolylineTool::CheckColinearityBreak(GR_Vector2d const& old, GR_Vector2d const& inc,
                                                   GR_Vector2d const& drag)
{
    if (inc.IsZero())
        return drag;
    if (PL_Keyboard::Flags(true).ContourEditorBreakHandle())
        return inc;
    const double base = AngleOf(old);
    const double dd = Wrapped(AngleOf(drag) - base);
    const double di = Wrapped(AngleOf(inc) - base);
    if (dd >= 0 ? (di >= -5.0 && di <= dd + 5.0) : (di >= dd - 5.0 && di <= 5.0))
        return drag;
    return inc;
}

void DT_PolylineTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops)
        return;
    SetAnchor(point);
    delete m_selection;
    m_selection = DT_VectorDrawingCommand::StoreCurrentToolSelection(m_context->GetManager());
    GR_Point2d model;
    ops->DeviceToModel(point, model);
    GR_Point2d p = Grid(model);
    GR_Point2d q = p;
    if (!SnapOnAnchor(q)) {
        if (SnapOnLine(q))
            m_flags |= 1u;
        else
            SnapOnDrawing(q);
    }
    if (m_context->GetSettings().m_snapToContour)
        p = q;
    CCanvas* canvas = m_context->GetCanvas();
    GR_Point2d* c = m_segment.m_points;
    if (m_state == 0) {
        c[0] = c[1] = p;
        m_state = 1;
        if (canvas)
            canvas->Draw(*ops);
    } else if (m_state == 2) {
        if (DeviceDistance(p, c[0]) >= kSnapPixels) {
            c[3] = c[2] = m_outHandle = p;
            m_state = 3;
        } else {
            // Back on the start anchor: the chain ends, its pieces stay.
            m_state = 0;
        }
    }
    if (canvas) {
        canvas->BeginOverlay();
        if (m_state == 3)
            DrawOverlay();
    }
}

bool DT_PolylineTool::OnMove(UT_Point const& at)
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops || !TestDelta(at))
        return false;
    UT_Point point = at;
    if (PL_Keyboard::Flags(true).IsShiftPressed())
        point = ConstraintLineAt15degrees(m_anchor, point);
    GR_Point2d m;
    ops->DeviceToModel(point, m);
    GR_Point2d* c = m_segment.m_points;
    const GR_Vector2d d = m - c[3];
    if (m_state == 3) {
        const GR_Vector2d r = CheckColinearityBreak(m_outHandle - c[3], c[3] - c[2], d);
        m_outHandle = Grid(c[3] + d);
        c[2] = Grid(c[3] - r);
        return true;
    }
    if (m_state == 1) {
        c[1] = Grid(c[3] + d);
        return true;
    }
    return false;
}

void DT_PolylineTool::DrawOverlay()
{
    CGraphicOps* ops = GetCurrentGrOps();
    CCanvas* canvas = m_context->GetCanvas();
    if (!ops || !canvas)
        return;
    if (std::unique_ptr<CCanvasObj> part = DrawInteractivePart())
        canvas->DrawOverlay(*ops, *ops, *part, false);
}

void DT_PolylineTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (points && count > 0 && OnMove(points[count - 1]))
        DrawOverlay();
}

void DT_PolylineTool::OnModifier()
{
    CCanvas* canvas = m_context->GetCanvas();
    if (canvas && OnMove(canvas->GetWindow().GetMouseLocation()))
        DrawOverlay();
}

bool DT_PolylineTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (key.escapeKey()) {
        ResetTool();
        if (CCanvas* canvas = m_context->GetCanvas())
            canvas->Invalidate();
    } else if (key.modifierKey()) {
        OnModifier();
    }
    return false;
}

bool DT_PolylineTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (key.modifierKey())
        OnModifier();
    return false;
}

void DT_PolylineTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    CCanvas* canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    OnMove(point);
    if (m_state == 3) {
        m_state = 4;
        BuildLastSegment();
        ModifyDrawingPermenantly();
    } else if (m_state == 1) {
        m_state = 2;
    }
    delete m_selection;
    m_selection = nullptr;
    if (canvas) {
        canvas->Invalidate();
        if (CGraphicOps* ops = GetCurrentGrOps())
            canvas->Draw(*ops);
    }
    m_flags = 0;
}

void DT_PolylineTool::BuildLastSegment()
{
    if (m_state != 4)
        return;
    const bool snap = m_context->GetSettings().m_snapToContour;
    GR_Point2d* c = m_segment.m_points;
    const bool continues = !m_pieces.empty() && Same(LastAnchor(m_pieces.back().path), c[0]);
    GR_Bezier2d segment = m_segment;
    segment.Straighten();
    Piece piece;
    piece.path.Append(segment);
    piece.style = m_context->GetPenStyle().GetLineStyle();
    piece.snapStart = continues ? m_pieces.back().snapEnd : snap;
    piece.snapEnd = snap;
    m_pieces.push_back(piece);
    c[0] = c[3];
    c[1] = m_outHandle;
    m_outHandle = c[2] = c[3] = GR_Point2d(0, 0);
    m_state = 2;
    m_flags &= ~1u;
}

void DT_PolylineTool::ModifyDrawingPermenantly()
{
    if (m_pieces.empty())
        return;
    DT_DrawingToolManager& manager = m_context->GetManager();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    if (!vector)
        return;
    if (!vector->GetSelection().Empty())
        manager.FlushSelection();
    bool existed = false;
    manager.LoadDrawingObj(&existed);
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return;
    // New layers go on top; a piece continuing the previous one of the same
    // style joins its layer.
    UT_Node* root = drawing->GetRootnode();
    unsigned n = root ? root->CountImmediateChildren() : 0;
    Piece const& last = m_pieces.back();
    if (m_pieces.size() >= 2) {
        Piece const& before = m_pieces[m_pieces.size() - 2];
        if (Same(FirstAnchor(last.path), LastAnchor(before.path)) && before.style == last.style && n != 0)
            --n;
    }
    UT_NodePosition pos;
    pos.Append(0);
    pos.Append(n);
    GR_StrokeData data;
    data.GetPath() = last.path;
    data.SetLineStyle(last.style);

    DT_DrawingToolManager::UndoRedo& bracket = manager.GetUndoRedo(*access);
    if (existed) {
        bracket.BeginUndo(Label(), m_selection);
        m_selection = nullptr;
    }
    access->BeginOperations(1);
    GR_Layer* layer = nullptr;
    if (root)
        if (auto* node = dynamic_cast<GR_LayerNode*>(drawing->GetNodeAt(pos)))
            layer = node->GetLayer();
    if (!layer)
        if (GR_LayerNode* node = access->CreateLayerNodeAt(GR_Layer::LayerType(6), pos))
            layer = node->GetLayer();
    if (layer)
        access->Insert(data, layer);
    access->EndOperations(true);
    if (existed)
        bracket.EndUndo();
}

std::unique_ptr<CCanvasObj> DT_PolylineTool::DrawInteractivePart() const
{
    if (m_state == 0)
        return nullptr;
    auto part = std::make_unique<GR_ComplexCanvasObj>();
    GR_Point2d const* c = m_segment.m_points;
    const bool end = m_state == 3 || m_state == 4;
    if (end) {
        GR_BezierPath2d path;
        path.Append(m_segment);
        part->Append(new DT_Util::DT_DrawBezierPath(path));
    }
    part->Append(new DT_Util::DT_DrawAnchorPoint(
        c[0], c[0], c[1], end ? DT_Util::DT_DrawAnchorPoint::eNormal : DT_Util::DT_DrawAnchorPoint::eMarked));
    if (end)
        part->Append(new DT_Util::DT_DrawAnchorPoint(c[3], c[2], m_outHandle, DT_Util::DT_DrawAnchorPoint::eMarked));
    return part;
}

void DT_PolylineTool::Draw(CGraphicOps& ops)
{
    for (Piece const& piece : m_pieces)
        DT_Util::DT_DrawBezierPath(piece.path).Draw(ops);
    for (Piece const& piece : m_pieces)
        for (unsigned k = 0; k < piece.path.GetKnotCount(); ++k)
            DT_Util::DT_DrawPoint(piece.path.GetPoint(piece.path.GetKnot(k)), DT_Util::DT_DrawPoint::eOutlined, false)
                .Draw(ops);
    if (m_state <= 2)
        if (std::unique_ptr<CCanvasObj> part = DrawInteractivePart())
            part->Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_PolylineTool::GetCursor(UT_Point const& point)
{
    using C = RM_CursorManagerInterface;
    if (m_state == 1 || m_state == 3)
        return C::ePolyDrag;
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops)
        return C::ePoly;
    GR_Point2d model;
    ops->DeviceToModel(point, model);
    GR_Point2d p = Grid(model);
    const bool shift = PL_Keyboard::Flags(true).IsShiftPressed();
    if (SnapOnAnchor(p)) {
        if (shift)
            return C::ePolyDel;
        return m_state == 2 && Same(p, m_segment.m_points[0]) ? C::ePolyEnd : C::ePolySnap;
    }
    if (m_state == 2 && DeviceDistance(p, m_segment.m_points[0]) < kSnapPixels)
        return shift ? C::ePolyDel : C::ePolyEnd;
    GR_Point2d line = p;
    if (SnapOnLine(line) || SnapOnDrawing(line))
        return C::ePolyAdd;
    return C::ePoly;
}
