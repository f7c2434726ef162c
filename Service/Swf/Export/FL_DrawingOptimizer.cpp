/*
 * Cuts down the geometry of a vector drawing for SWF export, orders its strokes for a cheap pen
 * walk and flattens drawings into one. Strokes of the current drawing are either changed in place
 * or given simplified copies in m_simplified, keyed by stroke pointer, which Merge and
 * GetSimplified read. The steps on that map build on each other: degree reduction fills it,
 * near-straight curves then become lines, and colinear points go last. Simplify runs the same
 * chain on a lone path. The stroke walk keeps its state in m_visited and m_lineBits between steps.
 */
#include "Service/Swf/Export/FL_DrawingOptimizer.h"

#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2dOperator.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_CanvasMatrix.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/Merge/GR_Merge.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Swf/Export/FL_PencilToBrushHook.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/Drawing/GR_VectorStroke.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Reads at most four points whatever m_degree says, so a bad degree cannot run past a cubic's
// control points.
bool Finite(const GR_Bezier2d& b)
{
    for (unsigned i = 0; i <= b.m_degree && i < 4; ++i)
        if (!std::isfinite(b.m_points[i].x) || !std::isfinite(b.m_points[i].y))
            return false;
    return true;
}

double Distance(const GR_Point2d& a, const GR_Point2d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The distance of p from the line through a and b.
double LineDistance(const GR_Point2d& p, const GR_Point2d& a, const GR_Point2d& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double l = std::hypot(dx, dy);
    return l == 0.0 ? Distance(p, a) : std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / l;
}

} // namespace

// Styles that agree in colour ID, line type and thickness count as one in the set that sizes
// m_lineBits.
bool FL_DrawingOptimizer::LineStyleComp::operator()(const GR_LineStyle& a, const GR_LineStyle& b) const
{
    const std::int64_t ia = a.GetColorID().GetValue();
    const std::int64_t ib = b.GetColorID().GetValue();
    if (ia != ib)
        return ia < ib;
    if (a.GetLineType() != b.GetLineType())
        return a.GetLineType() < b.GetLineType();
    return a.GetThickness() < b.GetThickness();
}

// Flat at 100 up to a level scale of 10, then falling with the natural logarithm: a scale of 100
// gives 100 / 4.605, about 21.7. The value jumps at the switch, from 100 to about 43.
double FL_DrawingOptimizer::ReductionTolerance() const
{
    return m_levelScale > 10.0 ? 100.0 / std::log(m_levelScale) : 100.0;
}

void FL_DrawingOptimizer::ReduceDegree(const GR_BezierPath2d& in, GR_BezierPath2d& out) const
{
    const GR_BezierPath2dOperator::DegreeReducer reducer(2, ReductionTolerance());
    for (unsigned i = 0; i < in.GetSegmentCount(); ++i) {
        const GR_Bezier2d segment = in.GetSegmentBezier(i);
        // A segment with a NaN or infinite coordinate is left out, so the path can come out
        // shorter, or empty.
        if (!Finite(segment))
            continue;
        reducer.SetMaxDegree(segment, out);
    }
}

// Replaces curves that look straight by the chord p0 to p2 and, with flatten, breaks very uneven
// curves into lines. A segment above degree 2 is skipped rather than copied, so the path has to go
// through ReduceDegree first.
void FL_DrawingOptimizer::FilterLinearBeziers(const GR_BezierPath2d& in, GR_BezierPath2d& out, bool flatten) const
{
    // Turns squared model lengths into squared pixels: with a 500 by 500 frame at scale 1, a
    // length of 0.01 gives 0.0001 * 250000 = 25, five pixels squared.
    const double area = double(m_frameWidth) * m_frameHeight * m_scaleX * m_scaleY;
    for (unsigned i = 0; i < in.GetSegmentCount(); ++i) {
        const GR_Bezier2d segment = in.GetSegmentBezier(i);
        if (segment.m_degree <= 1) {
            out.Append(segment);
            continue;
        }
        if (segment.m_degree != 2)
            continue;
        const GR_Point2d& p0 = segment.m_points[0];
        const GR_Point2d& p1 = segment.m_points[1];
        const GR_Point2d& p2 = segment.m_points[2];
        const auto grid = [this](const GR_Point2d& p) {
            const GR_Point2d q = Pix(p);
            return GR_Point2d(std::floor(q.x + 0.5), std::floor(q.y + 0.5));
        };
        const GR_Point2d g0 = grid(p0);
        const GR_Point2d g1 = grid(p1);
        const GR_Point2d g2 = grid(p2);
        const double o = ((p0.x - p1.x) * (p0.x - p1.x) + (p0.y - p1.y) * (p0.y - p1.y)) * area;
        const double v = ((p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y)) * area;
        const double cx = g2.x - g0.x;
        const double cy = g2.y - g0.y;
        const double l = cx * cx + cy * cy;
        // Where the control point's foot falls on the chord, 0 at g0 and 1 at g2. Ends on the same
        // grid point leave no chord to divide by; t = 0 then measures the distance from g0.
        const double t = l == 0.0 ? 0.0 : ((g1.x - g0.x) * cx + (g1.y - g0.y) * cy) / l;
        bool straight = false;
        // A foot outside the chord means the curve overshoots an end, which a chord would cut off.
        // On the grid, (0,0) to (20,1) with control (5,0) gives t = 100 / 401 and a distance of
        // about 0.25, so it passes; with the end at (10,1) the distance is about 0.5 and the test
        // fails.
        if (t >= 0.0 && t <= 1.0)
            straight = Distance(g1, GR_Point2d(g0.x + t * cx, g0.y + t * cy)) < 0.3;
        // o and v are the squared lengths from the control point to p0 and p2. One of them under a
        // pixel makes the curve count as straight even when the grid test said no.
        if (!straight)
            straight = o < 1.0 || v < 1.0;
        if (straight) {
            out.Append(GR_Bezier2d(p0, p2));
            continue;
        }
        const double ratio = v > 0.0 ? o / v : 8.0;
        // The ratio is of squares, so 7 means lengths about 2.6 times apart. Arms of 2 and 8
        // pixels give 4 / 64, below 1/7, and the curve is split.
        if (flatten && (ratio < 1.0 / 7.0 || ratio > 7.0)) {
            const GR_BezierDiscretizer discretizer(std::sqrt(double(m_frameWidth) * m_frameHeight / 5000.0)
                                                   * m_levelScale);
            std::vector<GR_Point2d> points;
            discretizer.Discretize(segment, points);
            GR_Point2d from = p0;
            for (const GR_Point2d& p : points) {
                out.Append(GR_Bezier2d(from, p));
                from = p;
            }
            continue;
        }
        out.Append(segment);
    }
}

// Drops inner points of straight runs and keeps both ends. Tests use Pix coordinates, but the
// points written are the originals. With Pix points (0,0), (10,0), (20,0), (20,10), the third
// gives t = 2 at distance 0, so (10,0) goes; the fourth lies 10 off the line, so (20,0) stays.
// Points are appended, so out should come in empty.
void FL_DrawingOptimizer::FilterPolyline(const std::vector<GR_Point2d>& q, std::vector<GR_Point2d>& out) const
{
    if (q.size() <= 2) {
        out = q;
        return;
    }
    out.push_back(q[0]);
    GR_Point2d a = Pix(q[0]);
    GR_Point2d b = q[1];
    GR_Point2d bp = Pix(q[1]);
    for (std::size_t i = 2; i < q.size(); ++i) {
        const GR_Point2d c = q[i];
        const GR_Point2d cp = Pix(c);
        const double dx = bp.x - a.x;
        const double dy = bp.y - a.y;
        const double l = dx * dx + dy * dy;
        bool keep = true;
        if (l != 0.0) {
            const double t = ((cp.x - a.x) * dx + (cp.y - a.y) * dy) / l;
            // On past B and near the line through A and B: B adds nothing.
            // The reference stays the first direction, so that a long, slowly
            // turning chain is not lost.
            if (t >= 0.99 && LineDistance(cp, a, bp) < 0.1)
                keep = false;
        }
        // Keeping b opens a new direction, from b to c. When b is dropped, a and bp stay but b
        // still moves on to c, so the far end of the run is what gets written at the next turn.
        if (keep) {
            out.push_back(b);
            a = Pix(b);
            bp = cp;
        }
        b = c;
    }
    out.push_back(b);
}

void FL_DrawingOptimizer::FilterColinearities(const GR_BezierPath2d& in, GR_BezierPath2d& out) const
{
    std::vector<GR_Point2d> run;
    const auto flush = [&] {
        if (run.size() >= 3) {
            std::vector<GR_Point2d> kept;
            FilterPolyline(run, kept);
            for (std::size_t k = 1; k < kept.size(); ++k)
                out.Append(GR_Bezier2d(kept[k - 1], kept[k]));
        } else if (run.size() == 2) {
            out.Append(GR_Bezier2d(run[0], run[1]));
        }
        run.clear();
    };
    for (unsigned i = 0; i < in.GetSegmentCount(); ++i) {
        const GR_Bezier2d segment = in.GetSegmentBezier(i);
        if (segment.m_degree == 1) {
            // The first line gives both its ends, later ones just their end point. This relies on
            // each line starting where the one before ended.
            if (run.empty())
                run.push_back(segment.m_points[0]);
            run.push_back(segment.m_points[1]);
            continue;
        }
        // The pending run has to go out before the curve, or the segments would change order.
        flush();
        out.Append(segment);
    }
    // A path that ends in lines still has its last run pending.
    flush();
}

// The order matters: the second step skips what is above degree 2, and the lines it makes are what
// the third can join.
GR_BezierPath2d FL_DrawingOptimizer::Simplify(const GR_BezierPath2d& in) const
{
    GR_BezierPath2d reduced;
    ReduceDegree(in, reduced);
    GR_BezierPath2d linear;
    FilterLinearBeziers(reduced, linear, true);
    GR_BezierPath2d out;
    FilterColinearities(linear, out);
    return out;
}

namespace {

// The number of binary digits of v: 5 gives 3, 1280 gives 11 and 0 gives 0. A negative value also
// gives 0, so callers pass magnitudes.
int Bits(long long v)
{
    int n = 0;
    for (; v > 0; v >>= 1)
        ++n;
    return n;
}

} // namespace

// Estimates the bits needed to go from a to b: a line style change if the styles differ, plus a
// pen move if the joints do. With a frame width of 640, scale 1 and joints 0.1 apart in x, the
// move is 1280 twips or 11 bits, so the cost is base + 5 + 11.
int FL_DrawingOptimizer::Cost(const GR_StrokeAccess& a, const GR_StrokeAccess& b) const
{
    const int base = a.GetStroke()->GetLineStyle() == b.GetStroke()->GetLineStyle() ? 0 : m_lineBits;
    const GR_Point2d pa = a.GetJointPosition();
    const GR_Point2d pb = b.GetJointPosition();
    if (pa.x == pb.x && pa.y == pb.y)
        return base;
    // The pen move of a style change record, in twips; both axes use the x
    // scale, as the frame is square in model units.
    const auto twips = [this](double frame, double d) {
        const double v = std::trunc(frame * d * 20.0 * m_scaleX + 0.5);
        // The clamp keeps the conversion to long long defined for huge moves. A NaN or infinite
        // move counts as 2^50, which takes 51 bits against 50 for the clamped 1e15, so it costs
        // more than a finite one.
        return std::isfinite(v) ? std::llabs(static_cast<long long>(std::clamp(v, -1e15, 1e15))) : (1LL << 50);
    };
    const long long dx = twips(m_frameWidth, pa.x - pb.x);
    const long long dy = twips(m_frameHeight, pa.y - pb.y);
    return base + 5 + std::max(Bits(dx), Bits(dy));
}

// Candidates are accesses where a stroke would be entered; the result is the opposite access,
// where the pen stands after drawing it and where the next call starts. Marking the stroke as
// visited is left to the caller.
GR_StrokeAccess FL_DrawingOptimizer::GetBestNextStrokeAccess(const GR_Layer& layer, const GR_StrokeAccess& current)
{
    GR_StrokeAccess best;
    int bestCost = 0;
    // Round the joint the walk stands at: a stroke leaving it costs at most
    // a line style change.
    std::size_t guard = 0;
    // A joint can hold no more than two accesses per stroke, so the guard ends the round even if
    // the right turns never come back to current.
    for (GR_StrokeAccess c = current.GetRightTurn();
         !c.IsEmpty() && c != current && guard <= layer.GetStrokeCount() * 2; c = c.GetRightTurn(), ++guard) {
        if (m_visited.count(c.GetStroke()))
            continue;
        const int cost = Cost(current, c);
        if (best.IsEmpty() || cost < bestCost) {
            best = c;
            bestCost = cost;
            if (cost == 0)
                return best.GetOpposite();
        }
    }
    if (!best.IsEmpty())
        return best.GetOpposite();
    // Else the cheapest jump; ties go to the lowest, then leftmost, start and
    // then the smallest leaving angle, so that the order does not depend on
    // the addresses.
    GR_Point2d bestAt;
    for (GR_VectorStroke* stroke : layer.GetStrokes()) {
        if (m_visited.count(stroke))
            continue;
        for (const auto end : {GR_StrokeAccess::eEnd, GR_StrokeAccess::eStart}) {
            const GR_StrokeAccess c(stroke, end);
            const int cost = Cost(current, c);
            const GR_Point2d at = c.GetJointPosition();
            bool better = best.IsEmpty() || cost < bestCost;
            // Costs are whole bits, so ties are common: moves of 1100 and 2000 twips both take 11
            // bits.
            if (!better && cost == bestCost) {
                if (at.y != bestAt.y)
                    better = at.y < bestAt.y;
                else if (at.x != bestAt.x)
                    better = at.x < bestAt.x;
                else
                    better = GR_Vector2d::VectorLessSignedAngle()(c.GetTangent(), best.GetTangent());
            }
            if (better) {
                best = c;
                bestCost = cost;
                bestAt = at;
            }
        }
    }
    // With nothing left to visit, current comes back. Its stroke is already in m_visited, which
    // ends the caller's loop.
    return best.IsEmpty() ? current : best.GetOpposite();
}

// Builds the order greedily, taking the cheapest next stroke without looking further ahead. Each
// entry is the access at which its stroke is left. m_visited and m_lineBits must be set up before
// the first step, because the search and Cost read them.
void FL_DrawingOptimizer::FindOptimalTraversalOrder(const GR_Layer& layer, std::vector<GR_StrokeAccess>& order)
{
    m_visited.clear();
    order.clear();
    if (layer.GetStrokes().IsEmpty())
        return;
    std::set<GR_LineStyle, LineStyleComp> styles;
    for (const GR_VectorStroke* stroke : layer.GetStrokes())
        styles.insert(stroke->GetLineStyle());
    // The price Cost puts on a style change: five distinct styles take Bits(5) = 3.
    m_lineBits = styles.size() <= 1 ? 1 : Bits(static_cast<long long>(styles.size()));
    // Start at a free end when there is one, else at the last odd joint:
    // a chain is then one run.
    GR_StrokeAccess start;
    GR_StrokeAccess lastOdd;
    for (const auto& [position, joint] : layer.GetJoints()) {
        const GR_StrokeAccess& a = joint.GetFirstAccess();
        if (a.IsEmpty())
            continue;
        const int degree = a.GetJointDegree();
        // The access sits at the free end, so the stroke is entered there and the walk goes on
        // from the opposite one.
        if (degree == 1) {
            start = a.GetOpposite();
            break;
        }
        if (degree % 2 == 1)
            lastOdd = a;
    }
    if (start.IsEmpty() && !lastOdd.IsEmpty())
        start = lastOdd.GetOpposite();
    if (start.IsEmpty() && !layer.GetJoints().empty())
        start = layer.GetJoints().begin()->second.GetFirstAccess();
    if (start.IsEmpty())
        start = GR_StrokeAccess(layer.GetStrokes().Front(), GR_StrokeAccess::eEnd);
    GR_StrokeAccess current = start;
    m_visited.insert(current.GetStroke());
    order.push_back(current);
    while (m_visited.size() < layer.GetStrokeCount()) {
        const GR_StrokeAccess next = GetBestNextStrokeAccess(layer, current);
        // The insert fails for a stroke taken before, so none is listed twice and the loop cannot
        // run on without progress.
        if (next.IsEmpty() || !m_visited.insert(next.GetStroke()).second)
            break;
        order.push_back(next);
        current = next;
    }
}

namespace {

// The simplified copies in place of the strokes; a stroke without one keeps
// its own geometry.
class SimplifiedStrokeMap : public GR_Merge::StrokeMap
{
public:
    explicit SimplifiedStrokeMap(std::map<GR_VectorStroke*, GR_StrokeData>& simplified)
        : m_simplified(simplified)
    {}
    // A copy from the map replaces the whole stroke, colours and line style included, so later
    // changes to the stroke have to be made in the map too. An entry without segments falls back
    // to the stroke itself.
    GR_StrokeData Convert(GR_VectorStroke* stroke) override
    {
        const auto found = m_simplified.find(stroke);
        if (found != m_simplified.end() && found->second.GetSegmentCount() > 0)
            return found->second;
        GR_StrokeData own;
        stroke->CopyAttributes(own);
        own.GetPath() = stroke->GetPath();
        return own;
    }

private:
    std::map<GR_VectorStroke*, GR_StrokeData>& m_simplified;
};

// The strokes of a layer are listed before f first runs on it, so f can insert or erase without
// upsetting the iteration. It must not delete a stroke still to come.
template <class F>
void ForEachStroke(GR_VectorDrawingObj& drawing, F f)
{
    for (unsigned i = 0; i < drawing.GetLayerCount(); ++i)
        if (GR_Layer* layer = drawing.GetLayerAt(i)) {
            std::vector<GR_VectorStroke*> strokes;
            for (GR_VectorStroke* stroke : layer->GetStrokes())
                strokes.push_back(stroke);
            for (GR_VectorStroke* stroke : strokes)
                f(*layer, stroke);
        }
}

} // namespace

// m_access is built on the pointer held by m_ops, so m_ops must be declared first in the class:
// members are initialised in declaration order.
FL_DrawingOptimizer::FL_DrawingOptimizer()
    : m_ops(std::make_unique<CGraphicOps>())
    , m_access(std::make_unique<GR_DrawingAccess>(m_ops.get()))
{}

FL_DrawingOptimizer::FL_DrawingOptimizer(const CM_PaletteList& palettes, const AS_DopeSheetId& scene)
    : FL_DrawingOptimizer()
{
    SetPaletteList(palettes, scene);
}

FL_DrawingOptimizer::~FL_DrawingOptimizer()
{
    m_access->SetCurrentDrawing(nullptr);
}

void FL_DrawingOptimizer::SetPaletteList(const CM_PaletteList& palettes, const AS_DopeSheetId& scene)
{
    // The graphic ops only read the list.
    m_ops->AttachPalettes(const_cast<CM_PaletteList*>(&palettes), scene);
}

void FL_DrawingOptimizer::SetCurrentDrawing(GR_VectorDrawingObj* drawing, double levelScale)
{
    m_access->SetCurrentDrawing(drawing);
    // The keys are strokes of the former drawing, so the copies go with it. A null drawing is
    // allowed; the steps on it then do nothing.
    m_simplified.clear();
    m_levelScale = levelScale;
}

GR_VectorDrawingObj* FL_DrawingOptimizer::GetCurrentDrawing() const
{
    return m_access->GetCurrentDrawing();
}

// Only the strokes in the drawing change; copies already in m_simplified keep their line style.
void FL_DrawingOptimizer::CleanUpInvisibleStrokes()
{
    GR_VectorDrawingObj* drawing = m_access->GetCurrentDrawing();
    if (!drawing)
        return;
    std::vector<GR_VectorStroke*> invisible;
    ForEachStroke(*drawing, [&invisible](GR_Layer&, GR_VectorStroke* stroke) {
        const auto type = stroke->GetLineStyle().GetLineType();
        if (type == GR_LineStyle::eType1 || type == GR_LineStyle::eColored)
            invisible.push_back(stroke);
    });
    // The line style plays no part in the topology: set on the private copy
    // directly, without a batch that would also tidy its colours.
    const GR_LineStyle none(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true);
    for (GR_VectorStroke* stroke : invisible)
        stroke->SetLineStyle(none);
}

// Fills the map for mode 2 and leaves it empty for other modes, in which case Merge uses the
// strokes' own geometry. The filters and ScaleSimplified work on these entries, so this has to run
// before them.
void FL_DrawingOptimizer::ReduceDegreeAndCopyToSimplifiedMap(int mode, bool)
{
    m_simplified.clear();
    GR_VectorDrawingObj* drawing = m_access->GetCurrentDrawing();
    if (!drawing || mode != 2)
        return;
    ForEachStroke(*drawing, [this](GR_Layer&, GR_VectorStroke* stroke) {
        GR_StrokeData& entry = m_simplified[stroke];
        stroke->CopyAttributes(entry);
        ReduceDegree(stroke->GetPath(), entry.GetPath());
    });
}

void FL_DrawingOptimizer::FilterLinearBeziers()
{
    for (auto& [stroke, entry] : m_simplified) {
        GR_BezierPath2d out;
        FilterLinearBeziers(entry.GetPath(), out, true);
        entry.GetPath() = out;
    }
}

// Joins lines and lets curves through, so it gains from running after FilterLinearBeziers.
void FL_DrawingOptimizer::FilterColinearities()
{
    for (auto& [stroke, entry] : m_simplified) {
        GR_BezierPath2d out;
        FilterColinearities(entry.GetPath(), out);
        entry.GetPath() = out;
    }
}

// Scales path and thickness together to keep their proportion: k = 2 turns a thickness of 1.5 into
// 3. The filters measure in pixels, so scaling before them would change what they drop.
void FL_DrawingOptimizer::ScaleSimplified(double k)
{
    GR_Matrix2x3 scale;
    scale.Identity();
    scale.Scale(GR_Vector2d(k, k));
    for (auto& [stroke, entry] : m_simplified) {
        entry.GetPath() *= scale;
        GR_LineStyle line = entry.GetLineStyle();
        line.SetThickness(float(double(line.GetThickness()) * k));
        entry.SetLineStyle(line);
    }
}

void FL_DrawingOptimizer::PaintOutlinesAsShown(GR_VectorDrawingObj& drawing,
                                               std::map<GR_VectorStroke*, GR_StrokeData>* map)
{
    // The side of a stroke that faces an outline shows the region the
    // component lies in (nothing at the top): the renderer paints no
    // outline. The merge's tidying erases every unlined stroke whose sides
    // look the same, so a colour left there would take a region's boundary
    // away.
    for (unsigned i = 0; i < drawing.GetLayerCount(); ++i) {
        GR_Layer* layer = drawing.GetLayerAt(i);
        if (!layer)
            continue;
        layer->UpdateTopology();
        for (GR_VectorStroke* stroke : layer->GetStrokes())
            for (const auto end : {GR_StrokeAccess::eStart, GR_StrokeAccess::eEnd}) {
                // The start's inside is side 0, the end's side 1.
                const GR_StrokeAccess access(stroke, end);
                const GR_Contour* contour = access.GetInsideContour().get();
                if (!contour || !contour->IsOutlineContour())
                    continue;
                const GR_Contour* parent = contour->GetParent().get();
                UT_SharedPtr<GR_Color> shown;
                if (parent && !parent->IsOutlineContour() && !parent->IsDead())
                    shown = parent->GetInsideColor();
                if (access.GetInsideColor() == shown)
                    continue;
                access.SetInsideColor(shown);
                if (!map)
                    continue;
                // Convert hands out the copy with its own colours, so the copy needs the same
                // change as the stroke, or the merge would bring the old colour back.
                if (const auto found = map->find(stroke); found != map->end()) {
                    if (end == GR_StrokeAccess::eStart)
                        found->second.SetFirstColor(shown);
                    else
                        found->second.SetSecondColor(shown);
                }
            }
    }
}

// With singleLayer the strokes are moved into one new layer here, otherwise GR_Merge does the
// work. Both ways empty the map; with fewer than two layers it is kept, and GetSimplified can
// still read it.
void FL_DrawingOptimizer::Merge(bool singleLayer)
{
    GR_VectorDrawingObj* drawing = m_access->GetCurrentDrawing();
    if (!drawing)
        return;
    // One layer has nothing to merge with: its strokes keep their place and
    // the simplified copies are read from the map.
    if (drawing->GetLayerCount() < 2)
        return;
    PaintOutlinesAsShown(*drawing, &m_simplified);
    SimplifiedStrokeMap map(m_simplified);
    if (!singleLayer) {
        GR_Merge(*m_access).Merge(&map);
        // The strokes the map names are gone.
        m_simplified.clear();
        return;
    }
    // Masks and flattened levels: everything in one layer, in the order of
    // the layers and their strokes.
    std::vector<std::pair<GR_Layer*, GR_VectorStroke*>> strokes;
    ForEachStroke(*drawing,
                  [&strokes](GR_Layer& layer, GR_VectorStroke* stroke) { strokes.emplace_back(&layer, stroke); });
    m_access->BeginOperations(1);
    GR_Layer* target = m_access->CreateLayerAbove(GR_Layer::eOrdinary, static_cast<const UT_Node*>(nullptr));
    if (target)
        for (auto& [layer, stroke] : strokes) {
            // Convert may read the stroke itself, so the copy has to be made before the original
            // is erased.
            GR_VectorStroke* copy = m_access->Insert(map.Convert(stroke), layer);
            m_access->Move(copy, target);
            m_access->Erase(stroke);
        }
    m_access->EndOperations(true);
    m_simplified.clear();
}

// The result points into the map and lasts until SetCurrentDrawing,
// ReduceDegreeAndCopyToSimplifiedMap or Merge clears it. Null means the stroke has no copy.
const GR_StrokeData* FL_DrawingOptimizer::GetSimplified(const GR_VectorStroke* stroke) const
{
    const auto found = m_simplified.find(const_cast<GR_VectorStroke*>(stroke));
    return found == m_simplified.end() ? nullptr : &found->second;
}

void FL_DrawingOptimizer::MergeDrawings(const GR_VectorDrawingObj* source, GR_VectorDrawingObj* target,
                                        const VS_Matrix& matrix)
{
    // The call below can leave m_access without a drawing, so the current one is put back. Going
    // through this class's SetCurrentDrawing instead would clear m_simplified and need a level
    // scale.
    GR_VectorDrawingObj* current = m_access->GetCurrentDrawing();
    MergeDrawingsIntoSingleOne(source, target, matrix, *m_ops, *m_access);
    m_access->SetCurrentDrawing(current);
}

// Pastes source into target, placed by matrix. The pencil conversion and the outline colours
// change strokes, so they are applied to a private copy and source stays as it is.
void FL_DrawingOptimizer::MergeDrawingsIntoSingleOne(const GR_VectorDrawingObj* source, GR_VectorDrawingObj* target,
                                                     const VS_Matrix& matrix, CGraphicOps& ops,
                                                     GR_DrawingAccess& access)
{
    if (!source || !target)
        return;
    const double w = matrix.m[15];
    if (w == 0.0 || !std::isfinite(w))
        return;
    // Takes the 2D part of the 4x4 matrix, divided by w: m[0] = 2, m[12] = 10 and w = 2 give a
    // scale of 1 and an offset of 5.
    const GR_Matrix2x3 k(matrix.m[0] / w, matrix.m[1] / w, matrix.m[4] / w, matrix.m[5] / w, matrix.m[12] / w,
                         matrix.m[13] / w);
    GR_VectorDrawingObj* copy = nullptr;
    DB_CopyObject<GR_VectorDrawingObj>(source, copy, nullptr, AS_DopeSheetId(-1));
    if (!copy)
        return;
    access.SetCurrentDrawing(copy);
    if (copy->GetLayerCount() > 0) {
        if (const FL_PencilToBrushFunction toBrush = FL_PencilToBrushHook()) {
            toBrush(copy, &ops, &access);
        } else {
            // Static, so the message is given once per process, however many drawings pass
            // through.
            static bool told = false;
            if (!told) {
                told = true;
                qCDebug(cvnDiagnostics, "SWF export: no pencil-to-brush conversion installed; pencil lines of "
                                        "flattened levels stay lines");
            }
        }
    }
    PaintOutlinesAsShown(*copy, nullptr);
    // Paste writes to the current drawing, so access moves from the copy to target, and then off
    // both before the copy is deleted.
    access.SetCurrentDrawing(target);
    access.Paste(copy, k);
    access.SetCurrentDrawing(nullptr);
    delete copy;
    // Texts as their glyphs' outlines, placed as the renderer draws them.
    for (const GR_TextNode* node = source->GetBottomTextNode(); node; node = node->GetNextTextNode()) {
        const GR_TextLayer* text = node->GetTextLayer();
        const GR_VectorDrawingObj* glyphs = text ? text->getDrawing(&ops) : nullptr;
        // A glyph drawing with texts of its own is left out, so the recursion goes one level deep.
        if (!glyphs || glyphs->GetBottomTextNode())
            continue;
        // Glyphs get the same copying, conversion and colouring as the strokes above, with the
        // text's transform multiplied by matrix.
        MergeDrawingsIntoSingleOne(glyphs, target, ToVSMatrix(text->getTransform()) * matrix, ops, access);
    }
}
