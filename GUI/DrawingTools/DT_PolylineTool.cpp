/*
 * Builds a chain of cubic segments click by click and keeps the drawing in step with it. A press
 * places an anchor, the drag pulls its handles, and the release stores the segment in the pending
 * pieces and writes it to the drawing. m_state is 0 when idle, 1 while the start handle is
 * dragged, 2 between segments, 3 while the end handles are dragged and 4 when a segment is ready
 * to store. A plain addition inserts one piece; if earlier pieces change, m_reverse first takes
 * the tool's changes back and the pieces are inserted afresh.
 */
#include "GUI/DrawingTools/DT_PolylineTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_Util.h"
#include "GUI/ToolFramework/DT_UndoListener.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <QObject>

#include <cmath>
#include <optional>

namespace {
// This is 1/1024, a power of two, so rounded coordinates are exact binary fractions and can be
// compared with ==.
constexpr double kPolyGrid = 0.0009765625;
// Snap distances are in screen pixels, so their reach in model units shrinks as the view is
// enlarged.
constexpr double kSnapPixels = 6.0;
constexpr double kDrawingSnapPixels = 5.0;
constexpr double kDegrees = 57.29577951308232;

double PolyAngleOf(GR_Vector2d const& v)
{
    return v.IsZero() ? 0.0 : std::atan2(v.y, v.x) * kDegrees;
}

// Brings an angle into -180 to 180, both ends included: 350 becomes -10, and 180 stays as it is.
double Wrapped(double a)
{
    while (a > 180.0)
        a -= 360.0;
    while (a < -180.0)
        a += 360.0;
    return a;
}

// An exact comparison, meant for points that went through Grid or were copied from one another.
bool Same(GR_Point2d const& a, GR_Point2d const& b)
{
    return a.x == b.x && a.y == b.y;
}

// The path must have at least one point; the same holds for LastAnchor.
GR_Point2d FirstAnchor(GR_BezierPath2d const& path)
{
    return path.GetPoint(0);
}

GR_Point2d LastAnchor(GR_BezierPath2d const& path)
{
    return path.GetPoint(path.GetPointCount() - 1);
}

// The path with its first (or last) point moved.
void MoveEnd(GR_BezierPath2d& path, bool last, GR_Point2d const& p)
{
    if (path.GetPointCount() == 0)
        return;
    // Points and knots are copied out and set again as a whole. Only the end point changes; the
    // handle next to it stays where it was.
    std::vector<GR_BezierPath2d::Point> points = path.GetPoints();
    (last ? points.back() : points.front()) = GR_BezierPath2d::Point(float(p.x), float(p.y));
    std::vector<std::uint16_t> knots = path.GetKnotIndices();
    path.SetChecked(std::move(points), std::move(knots), path.GetFixedDegree());
}

void RoundEnd(GR_BezierPath2d& path, bool last)
{
    if (path.GetPointCount() == 0)
        return;
    MoveEnd(path, last, DT_PolylineTool::Grid(last ? LastAnchor(path) : FirstAnchor(path)));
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

// Rounds to the nearest step, halves upwards: 0.0012 is 1.2288 steps and becomes one step,
// 0.0009765625.
GR_Point2d DT_PolylineTool::Grid(GR_Point2d const& p)
{
    return GR_Point2d(std::floor(p.x / kPolyGrid + 0.5) * kPolyGrid, std::floor(p.y / kPolyGrid + 0.5) * kPolyGrid);
}

void DT_PolylineTool::ResetTool()
{
    // Reverting its own changes makes the drawing's views reset the tool.
    if (m_reverting)
        return;
    // The pieces are forgotten here but stay in the drawing. Without m_reverse the tool can no
    // longer take them back, so the next chain starts from the drawing as it now is.
    m_reverse.reset();
    m_pieces.clear();
    m_state = 0;
    m_flags = 0;
    delete m_selection;
    m_selection = nullptr;
}

double DT_PolylineTool::DeviceDistance(GR_Point2d const& a, GR_Point2d const& b) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    // A distance no snap limit reaches, so without a view nothing counts as near.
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
    // Before the first piece exists, the only anchor to snap to is the start of the segment, and
    // only once its handle has been released.
    if (m_pieces.empty()) {
        if (m_state == 2 && DeviceDistance(p, p0) < kSnapPixels) {
            p = p0;
            return true;
        }
        return false;
    }
    double best = kSnapPixels;
    bool found = false;
    // The pointer position is kept apart, because p is overwritten by a hit while further
    // distances must still be measured from the pointer.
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
    // GetClosestPoint works with squared distances, so the six pixels are turned into model units
    // and squared. Each piece starts from the best distance so far and must beat it.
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
    // The result is rounded to the grid and may lie slightly off the curve; BuildLastSegment
    // therefore searches for the line again instead of relying on an exact hit.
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
    // The pair holds the stroke and the curve parameter on it, and Evaluate turns the parameter
    // into a point.
    p = Grid(near.first->GetPath().Evaluate(near.second));
    return true;
}

// Decides whether the handle opposite the dragged one follows it. The caller subtracts the result
// from the anchor: drag puts the opposite handle in line, while inc, its present mirrored
// direction, leaves it where it is.
GR_Vector2d DT_PolylineTool::CheckColinearityBreak(GR_Vector2d const& old, GR_Vector2d const& inc,
                                                   GR_Vector2d const& drag)
{
    if (inc.IsZero())
        return drag;
    if (PL_Keyboard::Flags(true).ContourEditorBreakHandle())
        return inc;
    // Angles are taken relative to the old direction. The handle follows when its own direction
    // lies in the sweep from old to new, with 5 degrees to spare. For a sweep from 0 to 30, a
    // direction of 20 follows and one of 90 stays, so a broken handle is caught again when the
    // drag passes over it.
    const double base = PolyAngleOf(old);
    const double dd = Wrapped(PolyAngleOf(drag) - base);
    const double di = Wrapped(PolyAngleOf(inc) - base);
    if (dd >= 0 ? (di >= -5.0 && di <= dd + 5.0) : (di >= dd - 5.0 && di <= 5.0))
        return drag;
    return inc;
}

void DT_PolylineTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops)
        return;
    SetAnchor(point);
    delete m_selection;
    // Owned by the tool until ChangeDrawing hands it to an undo step; otherwise the release
    // deletes it.
    m_selection = DT_Util::StoreCurrentToolSelection(m_context->GetManager());
    GR_Point2d model;
    ops->DeviceToModel(point, model);
    GR_Point2d p = Grid(model);
    // q carries the snapped position and p the plain one. Anchors win over pending lines, and
    // those win over strokes of the drawing; the flag remembers a hit on a pending line for
    // BuildLastSegment.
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
    // Removal snaps within 6 pixels whatever the setting.
    if (flags.IsShiftPressed() && RemoveAnchorIfCloseEnough(q)) {
        // Removing an anchor changes pieces that are already in the drawing, so they must be taken
        // back and inserted again.
        ModifyDrawingPermenantly(false);
        if (canvas)
            canvas->Draw(*ops);
    } else if (m_state == 0) {
        // The handle starts on the anchor, so a click without a drag leaves the anchor without a
        // visible handle.
        c[0] = c[1] = p;
        m_state = 1;
        if (canvas)
            canvas->Draw(*ops);
    } else if (m_state == 2) {
        // The next anchor must lie at least six pixels from the start, which keeps a double click
        // from adding a tiny segment.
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
    // The angle is limited in device coordinates, around the point stored by SetAnchor at the
    // press.
    if (PL_Keyboard::Flags(true).IsShiftPressed())
        point = ConstraintLineAt15degrees(m_anchor, point);
    GR_Point2d m;
    ops->DeviceToModel(point, m);
    GR_Point2d* c = m_segment.m_points;
    const GR_Vector2d d = m - c[3];
    if (m_state == 3) {
        // Must come before m_outHandle is changed, since it needs the direction the handle had
        // until now.
        const GR_Vector2d r = CheckColinearityBreak(m_outHandle - c[3], c[3] - c[2], d);
        m_outHandle = Grid(c[3] + d);
        c[2] = Grid(c[3] - r);
        return true;
    }
    if (m_state == 1) {
        // c[3] cancels out of the sum, so the handle follows the pointer whatever c[3] still holds
        // from earlier.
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
    // Only the newest sample of a batch matters, because the handles depend on the current
    // position and not on the way there.
    if (points && count > 0 && OnMove(points[count - 1]))
        DrawOverlay();
}

void DT_PolylineTool::OnModifier()
{
    CCanvas* canvas = m_context->GetCanvas();
    // Repeats the move step at the present pointer position, so that pressing or releasing a
    // modifier can take effect during a drag.
    if (canvas && OnMove(canvas->GetWindow().GetMouseLocation()))
        DrawOverlay();
}

bool DT_PolylineTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (key.escapeKey()) {
        // Escape ends the chain but keeps the pieces already written to the drawing.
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
    // Takes the release position into the handles before the segment is built.
    OnMove(point);
    if (m_state == 3) {
        m_state = 4;
        bool incremental = true;
        BuildLastSegment(incremental);
        // BuildLastSegment may have cleared the flag, in which case all pieces are written again
        // and not just the new one.
        ModifyDrawingPermenantly(incremental);
    } else if (m_state == 1) {
        m_state = 2;
    }
    // Still set when no undo step took it over, for example after a click that only placed the
    // start anchor.
    delete m_selection;
    m_selection = nullptr;
    if (canvas) {
        canvas->Invalidate();
        if (CGraphicOps* ops = GetCurrentGrOps())
            canvas->Draw(*ops);
    }
    m_flags = 0;
}

void DT_PolylineTool::BuildLastSegment(bool& incremental)
{
    incremental = true;
    if (m_state != 4)
        return;
    CGraphicOps* ops = GetCurrentGrOps();
    const bool snap = m_context->GetSettings().m_snapToContour;
    const bool onLine = snap && !m_pieces.empty() && (m_flags & 1u);
    GR_Point2d* c = m_segment.m_points;
    // The chain continues if the last piece ends exactly where this segment starts; after a
    // finished chain it normally does not, and a separate piece begins.
    const bool continues = !m_pieces.empty() && Same(LastAnchor(m_pieces.back().path), c[0]);
    if (onLine && ops) {
        // The end anchor lies on a pending line: that piece gets an anchor.
        const double tolerance = VU_RendUtils::ScreenSizeToWorld(*ops, kSnapPixels);
        double best = tolerance * tolerance;
        Piece* winner = nullptr;
        double winnerT = 0.0;
        for (Piece& piece : m_pieces) {
            double distance = best;
            double t = 0.0;
            if (piece.path.GetClosestPoint(c[3], distance, t) && distance < best) {
                best = distance;
                winner = &piece;
                winnerT = t;
            }
        }
        if (winner) {
            // Splitting at 1.4 divides the second segment, and the new anchor then has the
            // parameter 2, which is 1.4 rounded up. The segment takes that anchor as its end so
            // that both meet exactly.
            winner->path.InsertPoint(winnerT);
            c[3] = Grid(winner->path.Evaluate(std::ceil(winnerT)));
            // The split piece is already in the drawing in its old form, so adding the new one
            // alone would not do.
            incremental = false;
        }
    }
    GR_Bezier2d segment = m_segment;
    segment.Straighten();
    const GR_LineStyle style = m_context->GetPenStyle().GetLineStyle();
    // Appending is allowed only when everything is inserted again. In an incremental change the
    // last piece is already in the drawing, and a longer version of it would be inserted on top.
    if (!incremental && continues && m_pieces.back().style == style) {
        m_pieces.back().path.Append(segment);
        m_pieces.back().snapEnd = onLine;
    } else {
        Piece piece;
        piece.path.Append(segment);
        piece.style = style;
        // Read before the push, while back() is still the previous piece: the shared anchor takes
        // over the setting of that piece's end.
        piece.snapStart = continues ? m_pieces.back().snapEnd : snap;
        piece.snapEnd = snap && !onLine;
        m_pieces.push_back(piece);
    }
    // The end becomes the start of the next segment and the outgoing handle its first handle, so
    // the curve can go on smoothly.
    c[0] = c[3];
    c[1] = m_outHandle;
    m_outHandle = c[2] = c[3] = GR_Point2d(0, 0);
    m_state = 2;
    m_flags &= ~1u;
}

// Removes each pending anchor that equals q exactly, so the caller must pass a point already
// snapped to an anchor. Loop counters are stepped back after an erasure, so that the element moved
// into the gap is examined too; the unsigned wrap at zero is undone by the loop's increment.
bool DT_PolylineTool::RemoveAnchorIfCloseEnough(GR_Point2d const& q)
{
    bool removed = false;
    GR_Point2d* c = m_segment.m_points;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        GR_BezierPath2d* path = &m_pieces[i].path;
        for (unsigned k = 0; k < path->GetKnotCount(); ++k) {
            if (!Same(path->GetPoint(path->GetKnot(k)), q))
                continue;
            removed = true;
            const unsigned knots = path->GetKnotCount();
            if (k == 0) {
                // Two anchors make a single segment, and without one of them nothing is left of
                // the piece.
                if (knots <= 2) {
                    m_pieces.erase(m_pieces.begin() + std::ptrdiff_t(i));
                    --i;
                    break;
                }
                // Drops the first anchor with the handles up to the second, which becomes the new
                // start. Setting k to the largest value makes the increment return it to 0.
                path->Erase(0, path->GetKnot(1));
                k = unsigned(-1);
                continue;
            }
            if (k + 1 == knots) {
                // When the next piece of the same style starts at this anchor, the two are joined
                // first, so the anchor can be removed from the middle and the line stays whole.
                const bool joins = i + 1 < m_pieces.size() && m_pieces[i + 1].style == m_pieces[i].style
                                   && Same(FirstAnchor(m_pieces[i + 1].path), q);
                if (joins) {
                    GR_BezierPath2d next = m_pieces[i + 1].path;
                    path->Append(next);
                    m_pieces.erase(m_pieces.begin() + std::ptrdiff_t(i + 1));
                    path = &m_pieces[i].path;
                    // Now an interior anchor.
                } else {
                    // The live end of the chain is being removed, so drawing goes on from the
                    // anchor before it. Both points must be read before the erasure below drops
                    // them.
                    if (m_state == 2 && Same(c[0], q)) {
                        const unsigned before = path->GetKnot(k - 1);
                        c[0] = path->GetPoint(before);
                        c[1] = path->GetPoint(before + 1);
                    }
                    if (knots <= 2) {
                        m_pieces.erase(m_pieces.begin() + std::ptrdiff_t(i));
                        --i;
                    } else {
                        path->Erase(path->GetKnot(k - 1) + 1, unsigned(path->GetPointCount()));
                    }
                    break;
                }
            }
            // An interior anchor goes with its handles, merging its segments.
            const unsigned at = path->GetKnot(k);
            const bool cubicBefore = at - path->GetKnot(k - 1) == 3;
            const bool cubicAfter = path->GetKnot(k + 1) - at == 3;
            // The end of the range is exclusive. With anchors at 0, 3 and 6, removing 3 erases the
            // points 2, 3 and 4; the points 0, 1, 5 and 6 remain and form one cubic with the outer
            // handles.
            path->Erase(at - (cubicBefore ? 1 : 0), at + (cubicAfter ? 1 : 0) + 1);
            --k;
        }
    }
    return removed;
}

// Moves the ends of a piece on to nearby strokes and notes where those must be cut. A neighbour
// that shared the old position is moved along, because the chain is recognised by exactly equal
// end points.
void DT_PolylineTool::SeekSnappedLine(std::size_t index, bool checkStart, Cuts& cuts)
{
    Piece& piece = m_pieces[index];
    if (checkStart && piece.snapStart) {
        GR_Point2d s = FirstAnchor(piece.path);
        const GR_Point2d was = s;
        if (FindClosestStrokesAndCut(s, cuts)) {
            if (index > 0 && Same(LastAnchor(m_pieces[index - 1].path), was))
                MoveEnd(m_pieces[index - 1].path, true, s);
            MoveEnd(piece.path, false, s);
        }
    }
    if (piece.snapEnd) {
        GR_Point2d e = LastAnchor(piece.path);
        const GR_Point2d was = e;
        if (FindClosestStrokesAndCut(e, cuts)) {
            if (index + 1 < m_pieces.size() && Same(FirstAnchor(m_pieces[index + 1].path), was))
                MoveEnd(m_pieces[index + 1].path, false, e);
            MoveEnd(piece.path, true, e);
        }
    }
}

// Returns whether p was moved, not whether a stroke was found: a point already on the stroke
// yields false, yet its cut is still recorded.
bool DT_PolylineTool::FindClosestStrokesAndCut(GR_Point2d& p, Cuts& cuts) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (!ops || !access)
        return false;
    const double tolerance = VU_RendUtils::ScreenSizeToWorld(*ops, kDrawingSnapPixels);
    std::pair<GR_VectorStroke*, double> near{nullptr, 0.0};
    if (!access->GetClosestPoint(p, tolerance * tolerance, near) || !near.first)
        return false;
    const GR_Point2d at = Grid(near.first->GetPath().Evaluate(near.second));
    const bool moved = !Same(at, p);
    p = at;
    const double t = near.second;
    // Only a point strictly inside is cut. On a path of three segments 1.5 is a cut, while 0 and 3
    // are its ends and need none.
    if (t > 0.0 && t < double(near.first->GetPath().GetSegmentCount())) {
        // Every stroke sharing the geometry is cut alike.
        cuts[near.first].insert(t);
        if (GR_SharedPath* shared = near.first->GetSharedPath())
            for (GR_VectorStroke* s : shared->m_strokes)
                cuts[s].insert(t);
    }
    return moved;
}

// Replaces each stroke by the parts between its cuts, with its attributes and in its own layer.
// The parts are allocated here and freed by ModifyDrawingPermenantly after the insertion.
void DT_PolylineTool::CutVectorStrokes(Cuts const& cuts, Inserts& inserts, Erasures& erasures)
{
    for (auto const& [stroke, parameters] : cuts) {
        if (parameters.empty() || !stroke->GetLayer() || !stroke->GetLayer()->GetLayerNode())
            continue;
        UT_NodePosition pos;
        pos.Set(*stroke->GetLayer()->GetLayerNode());
        GR_StrokeData base;
        stroke->CopyAttributes(base);
        base.GetPath() = stroke->GetPath();
        auto add = [&](GR_StrokeData const& piece) { inserts[pos].push_back(new GR_StrokeData(piece)); };
        // With cuts at 0.5 and 1.7 this loop gives the part from 0.5 to 1.7, and the code after it
        // adds the part before 0.5 and the part after 1.7. A single cut gives no middle part.
        for (auto it = parameters.begin(); std::next(it) != parameters.end(); ++it) {
            GR_StrokeData middle = base;
            middle.GetPath().Truncate(*it, *std::next(it));
            // Cut ends are rounded like the snapped anchors, so that they meet them exactly; the
            // original ends of the stroke are left alone.
            RoundEnd(middle.GetPath(), false);
            RoundEnd(middle.GetPath(), true);
            add(middle);
        }
        GR_StrokeData after = base;
        after.GetPath().TruncateTo(*parameters.rbegin());
        RoundEnd(after.GetPath(), false);
        GR_StrokeData before = base;
        before.GetPath().TruncateFrom(*parameters.begin());
        RoundEnd(before.GetPath(), true);
        add(before);
        add(after);
        erasures.insert(stroke);
    }
}

// The place just above the present top layer: with three layers under the root it is 0, 3, and
// without a drawing 0, 0.
UT_NodePosition DT_PolylineTool::GetInsertionPosition() const
{
    UT_NodePosition pos;
    pos.Append(0);
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    UT_Node const* root = drawing ? drawing->GetConstRootnode() : nullptr;
    pos.Append(root ? root->CountImmediateChildren() : 0);
    return pos;
}

void DT_PolylineTool::DoPreModification(bool incremental)
{
    UT_UndoRedoManager* undo = m_context->GetUndoRedoManager();
    if (incremental || !m_reverse || !undo)
        return;
    // Back to the drawing as it was before the tool's first change.
    undo->OpenUndoMark();
    // The guard lasts only for this call. Without it ResetTool would empty the pieces and free the
    // command while it is running.
    m_reverting = true;
    undo->ExecuteBorrowed(*m_reverse, Label());
    m_reverting = false;
}

// Applies the insertions and erasures and returns the command collected by the listener, which the
// caller owns; null means that nothing was changed in this way.
UT_Command* DT_PolylineTool::ChangeDrawing(Inserts& inserts, Erasures const& erasures)
{
    if (inserts.empty())
        return nullptr;
    DT_DrawingToolManager& manager = m_context->GetManager();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    bool existed = false;
    manager.LoadDrawingObj(&existed);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    GR_VectorDrawingObj* drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return nullptr;
    DT_Util::UndoListener listener;
    access->AddListener(&listener);
    std::optional<DT_DrawingToolManager::UndoScope> bracket;
    if (existed) {
        // The stored selection passes to the undo step, and the member is cleared so that the
        // release does not delete it.
        bracket.emplace(manager.GetUndoRedo(*access), Label(), m_selection);
        m_selection = nullptr;
    }
    access->BeginOperations(1);
    for (auto& [pos, strokes] : inserts) {
        GR_Layer* layer = nullptr;
        if (drawing->GetRootnode())
            if (auto* node = dynamic_cast<GR_LayerNode*>(drawing->GetNodeAt(pos)))
                layer = node->GetLayer();
        // A position without a layer gets a new one. Parts of cut strokes find their old layer
        // here, while a new piece may lie just above the top.
        if (!layer)
            if (GR_LayerNode* node = access->CreateLayerNodeAt(GR_Layer::LayerType(6), pos))
                layer = node->GetLayer();
        for (GR_StrokeData* data : strokes)
            if (layer)
                access->Insert(*data, layer);
    }
    for (GR_VectorStroke* stroke : erasures)
        access->Erase(stroke);
    access->EndOperations(true);
    bracket.reset();
    access->RemoveListener(&listener);
    // Asked only after the operations and the undo step are closed and the listener is detached.
    return listener.Retrieve();
}

void DT_PolylineTool::DoModification(Inserts& inserts, Erasures const& erasures, bool incremental)
{
    UT_Command* made = ChangeDrawing(inserts, erasures);
    if (!incremental && m_reverse) {
        if (UT_UndoRedoManager* undo = m_context->GetUndoRedoManager())
            undo->CloseUndoMark(Label(), nullptr);
        // The old command has been carried out and no longer fits the drawing; the new one takes
        // its place below.
        m_reverse.reset();
    }
    if (!made)
        return;
    if (!m_reverse) {
        m_reverse.reset(made);
        return;
    }
    // Collects the changes of successive incremental steps under one command, so that a later full
    // rebuild can take them back together.
    auto* both = new UT_ComplexCommand;
    both->AddCommand(m_reverse.release());
    both->AddCommand(made);
    m_reverse.reset(both);
}

void DT_PolylineTool::ModifyDrawingPermenantly(bool incremental)
{
    // Without pieces there is still work when earlier changes must be taken back, as after the
    // last anchor was removed.
    if (m_pieces.empty() && (incremental || !m_reverse))
        return;
    DT_DrawingToolManager& manager = m_context->GetManager();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    if (vector && !vector->GetSelection().Empty())
        manager.FlushSelection();
    // Must come before the search for strokes and the counting of layers: both have to see the
    // drawing without the tool's earlier changes.
    DoPreModification(incremental);
    Inserts inserts;
    Erasures erasures;
    if (!m_pieces.empty() && dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj())) {
        Cuts cuts;
        if (incremental) {
            SeekSnappedLine(m_pieces.size() - 1, true, cuts);
        } else {
            for (std::size_t i = 0; i < m_pieces.size(); ++i)
                SeekSnappedLine(i, i == 0 || !m_pieces[i - 1].snapEnd, cuts);
        }
        CutVectorStrokes(cuts, inserts, erasures);
    }
    if (!m_pieces.empty()) {
        // With three layers n is 3, a new layer on top. A continuing piece of the same style uses
        // 2 instead and so joins the layer of the piece before.
        unsigned n = GetInsertionPosition().Path().back();
        auto entry = [&](unsigned at, Piece const& piece) {
            UT_NodePosition pos;
            pos.Append(0);
            pos.Append(at);
            auto* data = new GR_StrokeData;
            data->GetPath() = piece.path;
            data->SetLineStyle(piece.style);
            inserts[pos].push_back(data);
        };
        if (incremental) {
            // A piece continuing the previous one of the same style joins its layer.
            Piece const& last = m_pieces.back();
            if (m_pieces.size() >= 2) {
                Piece const& before = m_pieces[m_pieces.size() - 2];
                if (Same(FirstAnchor(last.path), LastAnchor(before.path)) && before.style == last.style && n != 0)
                    --n;
            }
            entry(n, last);
        } else {
            // Each change of style opens the next layer up.
            for (std::size_t i = 0; i < m_pieces.size(); ++i) {
                // Three pieces of which only the last differs in style go to positions 3, 3 and 4.
                if (i > 0 && !(m_pieces[i].style == m_pieces[i - 1].style))
                    ++n;
                entry(n, m_pieces[i]);
            }
        }
    }
    DoModification(inserts, erasures, incremental);
    // The insertion works from references, so the stroke data still belongs to this method.
    for (auto& [pos, strokes] : inserts)
        for (GR_StrokeData* data : strokes)
            delete data;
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
    // The anchor is given as its own incoming handle, because the start of a segment has only an
    // outgoing one here.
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
    // A second loop, so that the anchors lie on top of all curves and none is covered by a later
    // piece.
    for (Piece const& piece : m_pieces)
        for (unsigned k = 0; k < piece.path.GetKnotCount(); ++k)
            DT_Util::DT_DrawPoint(piece.path.GetPoint(piece.path.GetKnot(k)), DT_Util::DT_DrawPoint::eOutlined, false)
                .Draw(ops);
    // While an end anchor is dragged, the overlay shows this part, so it is left out here.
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
    // Tests in the same order as a press does, so that the cursor announces what a click would do.
    if (SnapOnAnchor(p)) {
        if (shift)
            return C::ePolyDel;
        return m_state == 2 && Same(p, m_segment.m_points[0]) ? C::ePolyEnd : C::ePolySnap;
    }
    // The start of a new chain is not yet part of any piece, so with older pieces present
    // SnapOnAnchor does not find it.
    if (m_state == 2 && DeviceDistance(p, m_segment.m_points[0]) < kSnapPixels)
        return shift ? C::ePolyDel : C::ePolyEnd;
    GR_Point2d line = p;
    if (SnapOnLine(line) || SnapOnDrawing(line))
        return C::ePolyAdd;
    return C::ePoly;
}

// The order of the fields is the format: RestoreSelection must read them in exactly this order,
// and a field added here must be added there.
bool DT_PolylineTool::StoreSelection(CPersistentStore& store)
{
    m_context->GetCurrentDrawingId().Store(store);
    DT_Util::StoreCommand(store, m_reverse.get());
    store << std::uint32_t(m_pieces.size());
    for (Piece const& piece : m_pieces)
        store << piece.path << piece.style << piece.snapStart << piece.snapEnd;
    for (GR_Point2d const& p : m_segment.m_points)
        store << p.x << p.y;
    store << m_outHandle.x << m_outHandle.y << std::uint32_t(m_state) << m_flags;
    return true;
}

bool DT_PolylineTool::RestoreSelection(CPersistentStore& store)
{
    ResetTool();
    AS_DrawingKey key;
    key.Load(store);
    m_reverse.reset(DT_Util::LoadCommand(store));
    std::uint32_t count = 0;
    store >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        Piece piece;
        store >> piece.path >> piece.style >> piece.snapStart >> piece.snapEnd;
        m_pieces.push_back(piece);
    }
    for (GR_Point2d& p : m_segment.m_points)
        store >> p.x >> p.y;
    std::uint32_t state = 0;
    store >> m_outHandle.x >> m_outHandle.y >> state >> m_flags;
    m_state = state;
    // Compared only after everything has been read, so the store is left behind this record even
    // when it belongs to another drawing. In that case the loaded state is dropped, because its
    // command and pieces do not fit the current drawing.
    if (!(key == m_context->GetCurrentDrawingId())) {
        ResetTool();
        return false;
    }
    return true;
}
