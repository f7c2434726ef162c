/*
 * Records a freehand line during the drag and, on release, joins the strokes it passes between.
 * CloseGaps samples the line into near points, cuts them into runs wherever IsABreak sees a jump,
 * and takes the closest pair between neighbouring runs; with a single run it falls back on
 * FindGapAcross. A near point is a stroke and a path parameter whose whole part is the segment and
 * whose fraction is the place within it. Touched strokes are replaced by copies with extra
 * anchors, after which the old stroke pointers serve merely as map keys.
 */
#include "GUI/DrawingTools/DT_CloseGapTool.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace {
// Equal to 1/1024, a power of two, so scaling by it loses no precision in a double.
constexpr double kGrid = 0.0009765625;

// Rounds to the nearest grid step, halves upwards: 0.3 is 307.2 steps, becomes 307 and returns
// 0.2998046875, while -1.5 steps become -1.
double OnGrid(double v)
{
    return std::floor(v / kGrid + 0.5) * kGrid;
}

// Straight distance between the two places, not the length along a stroke. The squared value is
// enough for ordering. Both strokes must still exist, as their paths are read here.
double DistanceSq(DT_CloseGapTool::NearPoint const& a, DT_CloseGapTool::NearPoint const& b)
{
    const GR_Point2d p = a.first->GetPath().Evaluate(a.second);
    const GR_Point2d q = b.first->GetPath().Evaluate(b.second);
    return (q - p).LengthSq();
}
} // namespace

DT_CloseGapTool::DT_CloseGapTool(DT_ToolContext& context)
    : CDrawTool(context)
{}

DT_CloseGapTool::~DT_CloseGapTool() = default;

void DT_CloseGapTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    // A fresh recorder for each press, so nothing of an earlier line is carried over.
    m_recorder = std::make_unique<DT_LassoRecorder>();
    m_recorder->OnLButtonDown(point);
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

void DT_CloseGapTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    // Moves without a pressed button have no recorder and are ignored.
    if (!m_recorder)
        return;
    // Points are recorded even when there is no overlay to draw on, so the line is complete at
    // release.
    m_recorder->OnMouseMove(points, count);
    CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (overlay)
        if (CGraphicOps* ops = GetCurrentGrOps())
            m_recorder->Draw(*ops, *overlay);
}

void DT_CloseGapTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    CGraphicOps* ops = GetCurrentGrOps();
    // Without graphics operations the line cannot be turned into a path, so no gap is closed, but
    // the overlay and the recorder are still cleaned up below.
    if (m_recorder && ops) {
        GR_BezierPath2d line;
        m_recorder->GetPath(*ops, line);
        CloseGaps(line);
    }
    CCanvas* canvas = m_context->GetCanvas();
    if (canvas) {
        canvas->EndOverlay();
        canvas->Invalidate();
        if (ops)
            canvas->Draw(*ops);
    }
    ResetTool();
}

// Each sample of the line adds at most one entry, its closest stroke, and samples with nothing in
// reach add none. Neighbours in the result may therefore come from samples far apart. Existing
// entries in out are kept.
void DT_CloseGapTool::GetNearStrokePoints(double radius, GR_BezierPath2d const& line, std::vector<NearPoint>& out) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (!ops || !access)
        return;
    std::vector<GR_Point2d> points;
    GR_BezierPathDiscretizer(ops->GetDiscretizationScale()).Discretize(line, points);
    for (GR_Point2d const& p : points) {
        NearPoint near{nullptr, 0.0};
        // The reach is passed squared, as the query compares squared distances.
        if (access->GetClosestPoint(p, radius * radius, near) && near.first)
            out.push_back(near);
    }
}

bool DT_CloseGapTool::IsABreak(NearPoint const& a, NearPoint const& b) const
{
    if (a.first != b.first)
        return true;
    // Measured in segments: parameters 2.3 and 2.8 lie half a segment apart.
    const double d = std::abs(a.second - b.second);
    GR_BezierPath2d const& path = a.first->GetPath();
    if (d < 1.0) {
        // Within one segment's parameter the line may still fold back on
        // itself, as a C drawn in one curve does across its own gap: the
        // points are then much closer to each other than along the line.
        if (d == 0.0)
            return false;
        // Truncated as a copy, since the stroke's own path must not change in a query.
        GR_BezierPath2d between = path;
        between.Truncate(std::min(a.second, b.second), std::max(a.second, b.second));
        const double along = between.GetPolygonLength();
        const double across = (path.Evaluate(a.second) - path.Evaluate(b.second)).Length();
        // A curve 300 long whose ends are 20 apart counts as a break, as 300 > 200; one 30 long
        // and 28 across does not. The 1/1024 floor keeps minute pieces from counting when the
        // points nearly coincide.
        return along > 1.0 / 1024 && along > 10.0 * across;
    }
    // For a closed path of 4 segments, 3.9 and 0.1 differ by 3.8, more than 3, so they are
    // neighbours across the seam; 0.5 and 2.5 differ by 2 and are a break. On an open path a full
    // segment or more is always a break.
    const std::size_t n = path.GetPointCount();
    const bool closed = n > 0 && path.GetPoint(0).x == path.GetPoint(n - 1).x
                        && path.GetPoint(0).y == path.GetPoint(n - 1).y;
    if (!closed)
        return true;
    // Across the seam of a closed path the parameters lie far apart.
    return d <= double(path.GetSegmentCount()) - 1.0;
}

// For each sample, takes the closest stroke point and then searches the strokes in reach for a
// point on the opposite side of the sample. Among the pairs that IsABreak accepts, the narrowest
// over the whole line wins. Nothing is edited.
std::optional<std::pair<DT_CloseGapTool::NearPoint, DT_CloseGapTool::NearPoint>>
DT_CloseGapTool::FindGapAcross(double radius, GR_BezierPath2d const& line) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    GR_DrawingAccess* access = vector ? vector->GetCurrentDrawingAccess() : nullptr;
    if (!ops || !access)
        return std::nullopt;
    std::vector<GR_Point2d> points;
    GR_BezierPathDiscretizer(ops->GetDiscretizationScale()).Discretize(line, points);
    std::optional<std::pair<NearPoint, NearPoint>> best;
    double bestSq = std::numeric_limits<double>::max();
    for (GR_Point2d const& p : points) {
        NearPoint near{nullptr, 0.0};
        if (!access->GetClosestPoint(p, radius * radius, near) || !near.first)
            continue;
        const GR_Vector2d toNear = near.first->GetPath().Evaluate(near.second) - p;
        for (GR_LayerNode* node = access->GetCurrentDrawing()->GetBottomLayerNode(); node;
             node = node->GetNextLayerNode())
            for (GR_VectorStroke* stroke : node->GetLayer()->GetStrokes()) {
                GR_BezierPath2d const& path = stroke->GetPath();
                double reach = radius * radius;
                double t = 0.0;
                // A cheap test on the whole path first, so strokes out of reach are not searched
                // segment by segment.
                if (!path.GetClosestPoint(p, reach, t))
                    continue;
                // Each segment is tried, not just the path's closest point: both sides of the gap
                // may belong to one stroke, whose closest point would be the near side again.
                for (unsigned k = 0; k < path.GetSegmentCount(); ++k) {
                    double distanceSq = radius * radius;
                    double u = 0.0;
                    if (!path.GetSegmentBezier(k).GetClosestPoint(p, distanceSq, u))
                        continue;
                    // Segment 3 at 0.25 becomes 3.25, the form Evaluate takes.
                    const NearPoint other{stroke, k + u};
                    const GR_Vector2d toOther = path.Evaluate(other.second) - p;
                    // A negative product means the two lie on opposite sides: (-5, 0) and (6, 1)
                    // give -30 and pass, (5, 0) and (6, 1) give 30 and do not. A sample lying
                    // exactly on the near point gives 0 and is passed over.
                    if (toNear.Dot(toOther) >= 0.0 || !IsABreak(near, other))
                        continue;
                    const double gapSq = DistanceSq(near, other);
                    if (gapSq < bestSq) {
                        bestSq = gapSq;
                        best = std::make_pair(near, other);
                    }
                }
            }
    }
    return best;
}

// Works in two halves: up to the splits table it merely measures, and from LoadDrawingObj on it
// edits. The result tells whether a closing stroke was built.
bool DT_CloseGapTool::CloseGaps(GR_BezierPath2d const& line)
{
    CGraphicOps* ops = GetCurrentGrOps();
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    if (!ops || !vector)
        return false;
    std::vector<NearPoint> near;
    // The reach is 20 device units turned into model units, so it looks the same at any zoom.
    GetNearStrokePoints(ops->DeviceToModel(20.0), line, near);
    if (near.size() < 2)
        return false;
    DT_DrawingToolManager& manager = m_context->GetManager();
    if (!vector->GetSelection().Empty())
        manager.FlushSelection();

    // No run is ever empty, because a new one is opened only when another point follows; front()
    // below relies on that. Points on strokes A A B B A give three runs and so two gaps.
    std::vector<std::vector<NearPoint>> runs(1);
    for (std::size_t i = 0; i < near.size(); ++i) {
        runs.back().push_back(near[i]);
        if (i + 1 < near.size() && IsABreak(near[i], near[i + 1]))
            runs.emplace_back();
    }
    std::vector<std::pair<NearPoint, NearPoint>> gaps;
    for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
        std::vector<NearPoint> const& a = runs[r];
        std::vector<NearPoint> const& b = runs[r + 1];
        std::pair<NearPoint, NearPoint> best(a.front(), b.front());
        double bestSq = std::numeric_limits<double>::max();
        for (NearPoint const& p : a) {
            bool lowered = false;
            for (NearPoint const& q : b) {
                const double d = DistanceSq(p, q);
                if (d < bestSq) {
                    bestSq = d;
                    best = {p, q};
                    lowered = true;
                }
            }
            // Walking along run a towards the gap, the distance is expected to fall; the first
            // point that brings no gain ends the search.
            if (!lowered)
                break;
        }
        gaps.push_back(best);
    }
    // Reached with no gap only when all points formed a single run.
    if (gaps.empty())
        if (auto across = FindGapAcross(ops->DeviceToModel(20.0), line))
            gaps.push_back(*across);
    if (gaps.empty())
        return false;
    // Parameters are listed per stroke in gap order, the first point before the second. The anchor
    // lambda below depends on this order to find them again.
    std::map<GR_VectorStroke*, std::vector<double>> splits;
    for (auto const& [first, second] : gaps) {
        splits[first.first].push_back(first.second);
        splits[second.first].push_back(second.second);
    }

    bool existed = false;
    manager.LoadDrawingObj(&existed);
    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
        return false;
    std::optional<DT_DrawingToolManager::UndoScope> bracket;
    if (existed)
        bracket.emplace(manager.GetUndoRedo(*access), UT_String(QObject::tr("Close Gap Tool")));
    access->BeginOperations(1);
    // The new paths; the inserted strokes take theirs when the batch closes.
    std::map<GR_VectorStroke*, GR_BezierPath2d> replacements;
    for (auto& [stroke, parameters] : splits) {
        if (parameters.empty())
            continue;
        GR_BezierPath2d path = stroke->GetPath();
        // The anchor lambda evaluates this same list on the path as it is after this call, so the
        // list and the path have to stay in step.
        path.InsertPoints(parameters);
        // Strokes sharing one path are replaced together; a member left out would keep the old
        // path without the new anchors.
        std::vector<GR_VectorStroke*> group;
        if (GR_SharedPath* shared = stroke->GetSharedPath())
            group.assign(shared->m_strokes.begin(), shared->m_strokes.end());
        if (std::find(group.begin(), group.end(), stroke) == group.end())
            group.push_back(stroke);
        std::sort(group.begin(), group.end());
        for (GR_VectorStroke* member : group) {
            GR_StrokeData data;
            member->CopyAttributes(data);
            data.GetPath() = path;
            // Attributes and layer are read from the member, so it is erased only after its
            // replacement has been inserted.
            access->Insert(data, member->GetLayer());
            access->Erase(member);
        }
        replacements[stroke] = path;
    }
    std::vector<GR_StrokeData*> closing;
    std::map<GR_VectorStroke*, std::size_t> used;
    // Takes each stroke's parameters from the back. If one stroke got a1, b1, a2, b2 from two
    // gaps, the reversed loop asks for b2, a2, b1, a1 and each call finds its own. It yields
    // nothing once a list is used up.
    auto anchor = [&](NearPoint const& p) -> std::optional<GR_Point2d> {
        std::vector<double> const& list = splits[p.first];
        std::size_t& taken = used[p.first];
        auto made = replacements.find(p.first);
        if (taken >= list.size() || made == replacements.end())
            return std::nullopt;
        const double t = list[list.size() - 1 - taken++];
        const GR_Point2d at = made->second.Evaluate(t);
        return GR_Point2d(OnGrid(at.x), OnGrid(at.y));
    };
    for (auto it = gaps.rbegin(); it != gaps.rend(); ++it) {
        // The second point's entry was appended after the first's.
        const std::optional<GR_Point2d> b = anchor(it->second);
        const std::optional<GR_Point2d> a = anchor(it->first);
        if (!a || !b)
            continue;
        // Owned by the closing vector until the loop after the layer is made deletes it.
        auto* data = new GR_StrokeData;
        data->Append(GR_Segment2d(*a, *b));
        data->SetLineStyle(GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(0), 1.0f, true));
        closing.push_back(data);
    }
    // The batch closes first, so the strokes with their new anchors are in place when the closing
    // layer is added; the undo bracket is still open and covers both.
    access->EndOperations(true);
    const bool added = !closing.empty();
    if (added)
        access->CreateLayerAbove(closing, GR_Layer::LayerType(8), nullptr);
    for (GR_StrokeData* data : closing)
        delete data;
    bracket.reset();
    // Shown after the bracket has ended, so the undo step is not held open by the message.
    if (added && !manager.GetShowStroke())
        UT_AnnoyingInfoMessage(UT_String(QObject::tr("You have added a stroke to the drawing but it will not be "
                                                     "visible unless you activate Show Strokes from the View menu.")));
    return added;
}
