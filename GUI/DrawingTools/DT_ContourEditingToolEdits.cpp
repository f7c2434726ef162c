// The geometric edits of the contour editor and what it draws.
#include "GUI/DrawingTools/DT_ContourEditingTool.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_AnchorData.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_BezierPath2dOperator.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
// Upper bound on the walks around a junction or along a contour. They normally stop on reaching
// their start again or an access with no stroke; the bound ends a walk that does neither.
constexpr int kCeEdWalkLimit = 1 << 20;
constexpr double kCeEdPi = 3.14159265358979323846;
// An opposite handle closer than this to the straight line follows.
constexpr double kCeEdAlignSlack = 0.06981317007977318;

UT_String CeEdTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_ContourEditingTool", text));
}

// Packs red into the lowest byte, then green, then blue, so (64, 128, 255) becomes 0xFF8040.
// CeEdPickWord uses the same byte order, which lets the drawing code swap one word for the other.
constexpr unsigned long CeEdWord(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}
constexpr unsigned long kCeEdBlue = CeEdWord(64, 128, 255);
constexpr unsigned long kCeEdWhite = CeEdWord(255, 255, 255);
constexpr unsigned long kCeEdRed = CeEdWord(255, 64, 64);
constexpr unsigned long kCeEdGreen = CeEdWord(32, 200, 32);

// The packed form of the colour that ops gives at this moment. In pick mode it must be asked for
// after BeginPickableObj, so that the shape is painted with the colour in force for that object.
unsigned long CeEdPickWord(CGraphicOps& ops)
{
    const VS_RGBA c = ops.ApplyColor(CM_ColorId_t(0));
    return static_cast<unsigned long>(c.r) | (static_cast<unsigned long>(c.g) << 8)
           | (static_cast<unsigned long>(c.b) << 16);
}

bool CeEdSameEnd(GR_BezierAccess const& a, GR_BezierAccess const& b)
{
    return !(a != b);
}

// Angle normalised to (-pi, pi].
double CeEdNormalise(double a)
{
    // The test includes -pi itself, so -pi comes out as +pi and each direction has a single value.
    // For example, 3pi/2 becomes -pi/2.
    while (a <= -kCeEdPi)
        a += 2.0 * kCeEdPi;
    while (a > kCeEdPi)
        a -= 2.0 * kCeEdPi;
    return a;
}

// A zero vector gets angle 0 whatever the signs of its zeros; std::atan2 alone would give pi for y
// = 0 and x = -0.
double CeEdDirection(GR_Vector2d const& v)
{
    return (v.x == 0.0 && v.y == 0.0) ? 0.0 : std::atan2(v.y, v.x);
}

// The path with its first and last points on the grid.
void CeEdSnapEnds(GR_BezierPath2d& path)
{
    // Just the two end points move; inner points keep their unsnapped positions. The point count
    // stays the same, which is why the old knot indices can be passed back unchanged.
    std::vector<GR_BezierPath2d::Point> points = path.GetPoints();
    if (points.empty())
        return;
    points.front() = GR_BezierPath2d::Point(DT_ContourEditingTool::Grid(points.front().ToPoint2d()));
    points.back() = GR_BezierPath2d::Point(DT_ContourEditingTool::Grid(points.back().ToPoint2d()));
    path.SetChecked(std::move(points), path.GetKnotIndices(), path.GetFixedDegree());
}

GR_BezierPath2d CeEdOneSegment(GR_Bezier2d const& bezier)
{
    GR_BezierPath2d path;
    path.Append(bezier);
    return path;
}

// Returns null when there is no render part, when the adaptor is of another kind or when no visual
// builder is active. Callers take null as a reason to draw nothing.
GR_LayerRenderer* CeEdRenderer(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    auto* adaptor = rend ? dynamic_cast<GR_ViewRendererAdaptor*>(rend->GetAdaptor()) : nullptr;
    if (!adaptor || !rend->HasVisualBuilder())
        return nullptr;
    return adaptor->GetLayerRenderer();
}

// Component outlines and previews: a one-pixel line of the view's own kind.
void CeEdDrawPath(CGraphicOps& ops, GR_BezierPath2d const& path)
{
    if (GR_LayerRenderer* renderer = CeEdRenderer(ops))
        renderer->DrawBezierPath(ops, path, GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(-1), 1.0f, true), 1.0f);
}

// The width stays in force after the call, so code that widens the line has to set it back itself.
void CeEdSetLineWidth(CGraphicOps& ops, float width)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (rend && rend->HasVisualBuilder())
        rend->GetVisualBuilder().SetLineWidth(width);
}

// Null outside pick mode 2. The draw methods use that null to skip the begin and end calls, so one
// body serves both display and picking.
GR_PickingColorTransform* CeEdRegistering(CGraphicOps& ops)
{
    return ops.GetPickMode() == 2 ? ops.GetPickingTransform() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// Committing

GR_StrokeData* DT_ContourEditingTool::DeriveStrokeData(GR_VectorStroke const* stroke, GR_BezierPath2d const& path)
{
    // The attributes are copied while data still holds the stroke's own path, and the new path
    // goes in last so that it is the one that remains. The caller owns the result and normally
    // hands it on through NewStrokes to UpdateEachLayer, which deletes it.
    auto* data = new GR_StrokeData();
    data->GetPath() = stroke->GetPath();
    stroke->CopyAttributes(*data);
    data->GetPath() = path;
    return data;
}

// Replaces strokes and keeps the selection across the change. The selection has to be stored first
// because UpdateEachLayer flushes it, and it can be restored only once the new strokes are in
// place.
void DT_ContourEditingTool::Commit(StrokesToRemove const& remove, NewStrokes const& add)
{
    std::set<SelectionItem> items;
    StoreSelection(items);
    UpdateEachLayer(remove, add);
    RestoreSelection(items);
}

// Applies one batch of erasures and insertions, grouped by layer. It takes ownership of each
// GR_StrokeData in add: the data is deleted as a duplicate, on the early return, for a layer
// outside the drawing, or after insertion.
void DT_ContourEditingTool::UpdateEachLayer(StrokesToRemove const& remove, NewStrokes const& add)
{
    struct LayerWork
    {
        std::vector<GR_VectorStroke*> erase;
        std::vector<GR_StrokeData*> accepted;
    };
    std::map<GR_Layer*, LayerWork> work;
    for (auto const& [layer, stroke] : remove)
        work[layer].erase.push_back(stroke);
    for (auto const& [layer, data] : add) {
        LayerWork& w = work[layer];
        // A new path that exactly reverses one already accepted or present in its layer would lay
        // the same curve twice, so it is dropped. Two equal paths running in the same direction
        // are both kept.
        GR_BezierPath2d reverse;
        data->GetPath().GetReverse(reverse);
        bool duplicate = false;
        for (GR_StrokeData const* other : w.accepted)
            if (other->GetPath() == reverse)
                duplicate = true;
        if (!duplicate && layer)
            for (GR_VectorStroke const* s : layer->GetStrokes())
                if (s->GetPath() == reverse) {
                    duplicate = true;
                    break;
                }
        if (duplicate)
            delete data;
        else
            w.accepted.push_back(data);
    }
    DT_DrawingToolManager& manager = m_context->GetManager();
    GR_DrawingAccess* access = m_context->GetDrawingObj() ? GetDrawingAccess() : nullptr;
    // With no drawing to write to, the accepted data still has to be freed here, and the tool's
    // selection is flushed just as on the normal way out.
    if (!access || !access->GetCurrentDrawing()) {
        for (auto& [layer, w] : work)
            for (GR_StrokeData* data : w.accepted)
                delete data;
        FlushSelection(true, true, true, true);
        return;
    }
    if (!manager.IsSelectionEmpty())
        manager.FlushSelection();
    // The undo bracket is opened before BeginOperations and closed after EndOperations, so the
    // erasures and insertions of all layers fall under one named entry.
    DT_DrawingToolManager::UndoScope bracket(manager.GetUndoRedo(*access), CeEdTr("Contour Editing"));
    // The tool's records refer to ends of strokes that are about to be erased, so they are dropped
    // before the first Erase.
    FlushSelection(true, true, true, true);
    access->BeginOperations(3);
    // Layers in the drawing's order, bottom first.
    std::vector<GR_Layer*> order;
    // The map is sorted by layer address, which says nothing about stacking. Walking the nodes
    // gives an order that follows the drawing and does not change from run to run.
    for (GR_LayerNode* node = access->GetCurrentDrawing()->GetBottomLayerNode(); node;
         node = node->GetNextLayerNode())
        if (work.count(node->GetLayer()))
            order.push_back(node->GetLayer());
    // Layers the walk did not meet are not in the current drawing. Their new data is freed and
    // their erasures are discarded, so nothing is done to them.
    for (auto& [layer, w] : work)
        if (std::find(order.begin(), order.end(), layer) == order.end()) {
            for (GR_StrokeData* data : w.accepted)
                delete data;
            w.accepted.clear();
            w.erase.clear();
        }
    for (GR_Layer* layer : order) {
        LayerWork& w = work[layer];
        // Within a layer the old strokes go before their replacements come in, so the two versions
        // do not lie on top of each other while Insert runs.
        for (GR_VectorStroke* stroke : w.erase)
            access->Erase(stroke);
        for (GR_StrokeData* data : w.accepted) {
            access->Insert(*data, layer);
            delete data;
        }
        w.accepted.clear();
    }
    access->EndOperations(true);
    bracket.Close();
}

// ---------------------------------------------------------------------------
// Handles and anchors

void DT_ContourEditingTool::MovePickedControlPointsTo(GR_Point2d const& t)
{
    // Moves the picked handle in the anchor's record only; the strokes stay as they are until
    // SynchronizeMovedControlPoints builds new paths from the records. The first point of
    // m_pickedHandle is the anchor's key, the second identifies the handle group. An unknown
    // anchor or group leaves things unchanged.
    if (!m_pickedHandle)
        return;
    const GR_Point2d a = m_pickedHandle->first;
    auto it = m_anchors.find(a);
    if (it == m_anchors.end())
        return;
    AnchorPointsCanvasObj& record = it->second;
    // In spread mode the handle groups of the anchor are fanned out evenly at one common length,
    // and the mode stays on when this branch returns.
    if (m_spread) {
        AnchorPointsCanvasObj::DirectionGroups groups;
        record.GetControlPoints(groups);
        const std::size_t n = groups.size();
        const GR_Vector2d d = t - a;
        const double theta0 = CeEdDirection(d);
        const double r = d.Length();
        std::size_t k = 0;
        for (auto const& [key, ends] : groups) {
            // The first group points at t and the others follow at equal steps. With three groups
            // and t ten units to the right of the anchor, the handles lie at 0, 120 and 240
            // degrees, each ten units long.
            const double angle = theta0 + 2.0 * kCeEdPi * double(k) / double(n);
            const GR_Point2d handle = a + GR_Vector2d(r * std::cos(angle), r * std::sin(angle));
            for (GR_BezierAccess const& end : ends) {
                auto entry = record.m_ends.find(end);
                if (entry != record.m_ends.end())
                    entry->second.second = handle;
            }
            ++k;
        }
        return;
    }
    AnchorPointsCanvasObj::PointGroups groups;
    record.GetControlPoints(groups);
    auto group = groups.find(m_pickedHandle->second);
    if (group == groups.end() || group->second.empty())
        return;
    // The old position must be read before the loop overwrites it, because the search for an
    // opposite handle starts from where this one was.
    const GR_Point2d old = group->second.front()->second.second;
    // Ends that share this control point move together, so strokes lying on the same curve do not
    // come apart.
    for (auto& end : group->second)
        end->second.second = t;
    // Unless the break key is held, a handle that lay opposite the old position turns along, which
    // keeps the curve smooth through the anchor. With the anchor at (0, 0), old (10, 0), and
    // another handle at (-5, 0.2), theta is pi and the deviation about 0.04, within the slack, so
    // that handle follows.
    if (!PL_Keyboard::Flags(true).ContourEditorBreakHandle()) {
        const GR_Vector2d fromOld = old - a;
        const double theta =
            (fromOld.x == 0.0 && fromOld.y == 0.0) ? kCeEdPi : CeEdNormalise(std::atan2(fromOld.y, fromOld.x) + kCeEdPi);
        double best = kCeEdPi;
        AnchorPointsCanvasObj::PointGroups::iterator winner = groups.end();
        for (auto g = groups.begin(); g != groups.end(); ++g) {
            const double phi = CeEdDirection(g->second.front()->second.second - a);
            double d = std::abs(theta - phi);
            // Two directions can lie on either side of the cut at pi. Angles of 3.1 and -3.1
            // differ by 6.2, which this turns into about 0.083, the real gap between them.
            if (d > kCeEdPi)
                d = std::abs(d - 2.0 * kCeEdPi);
            if (d < best) {
                best = d;
                winner = g;
            }
        }
        // The slack is 4 degrees in radians. Past it the two handles form a corner, and the other
        // one stays where it is.
        if (winner != groups.end() && best < kCeEdAlignSlack) {
            const GR_Vector2d toTarget = t - a;
            const double psi = (toTarget.x == 0.0 && toTarget.y == 0.0)
                                   ? kCeEdPi
                                   : CeEdNormalise(std::atan2(toTarget.y, toTarget.x) + kCeEdPi);
            // The following handle takes only a new direction and keeps its own length. In the
            // example above, a target of (0, 10) sends it to about (0, -5).
            const double length = (winner->second.front()->second.second - a).Length();
            const GR_Point2d handle = a + GR_Vector2d(length * std::cos(psi), length * std::sin(psi));
            for (auto& end : winner->second)
                end->second.second = handle;
        }
    }
    m_spread = false;
}

// Rebuilds each segment that touches one of the anchors, taking the positions and handles from the
// records at both ends. The strokes are not touched, so the result serves the preview as well as
// the commit. A segment between two listed anchors appears under both of its ends.
void DT_ContourEditingTool::BuildChangedBezier(AnchorTable& table, AnchorSet const& anchors,
                                               ChangedSegments& changed, bool spread)
{
    changed.clear();
    for (GR_Point2d const& p : anchors) {
        auto rec = table.find(p);
        if (rec == table.end())
            continue;
        for (auto const& [end, entry] : rec->second.m_ends) {
            GR_Bezier2d b;
            end.GetBezier(b);
            const GR_BezierAccess other = end.GetOtherExtremity();
            // The far joint must have a record too, even if that anchor is not selected; otherwise
            // the segment is left out and does not follow the move.
            auto far = table.find(other.GetJointPosition());
            if (far == table.end())
                continue;
            const bool atStart = end.GetStrokeExtremity() == GR_StrokeAccess::eStart;
            // Curves are brought to degree 3 so that each end has a control point of its own. A
            // straight segment stays straight unless spreading, which needs handles to fan out.
            if (spread || b.m_degree > 1) {
                if (b.m_degree == 1 || b.m_degree == 2)
                    b.IncrementDegree(3 - b.m_degree);
                auto farEntry = far->second.m_ends.find(other);
                // Maps near and far onto the direction of the segment. From the start, the near
                // joint and handle are points 0 and 1 and the far ones 3 and 2; from the other end
                // it is the mirror image.
                const int iP = atStart ? 0 : 3, iPc = atStart ? 1 : 2, iOc = atStart ? 2 : 1, iO = atStart ? 3 : 0;
                b.m_points[iP] = rec->second.m_position;
                b.m_points[iPc] = entry.second;
                // If the far record has no entry for this end, the control point from the raised
                // curve stays.
                if (farEntry != far->second.m_ends.end())
                    b.m_points[iOc] = farEntry->second.second;
                b.m_points[iO] = far->second.m_position;
            } else {
                b.m_points[atStart ? 0 : b.m_degree] = rec->second.m_position;
                b.m_points[atStart ? b.m_degree : 0] = far->second.m_position;
            }
            // The points were written directly, so the curve has to be told that they changed
            // before anyone uses it.
            b.Invalidate();
            changed[end] = {p, b};
        }
    }
}

// Moves the selected anchors and their handles by the current transform, each result snapped to
// the grid. Handles start from the control point of the end itself, not from the last value in the
// record, so repeating the call on each redraw does not add the transform up.
void DT_ContourEditingTool::ApplyAnchorTransform()
{
    for (GR_Point2d const& p : m_selectedAnchors) {
        auto it = m_anchors.find(p);
        if (it == m_anchors.end())
            continue;
        AnchorPointsCanvasObj& record = it->second;
        record.m_position = Grid(m_currentTransform.Transform(record.CurrentJoint()));
        for (auto& [end, entry] : record.m_ends)
            entry.second = Grid(m_currentTransform.Transform(AnchorPointsCanvasObj::GetControlPoint(end)));
    }
}

// Turns the edited records into stroke replacements. The anchor that owns the picked handle is
// added to the selected ones, since it can be dragged without being selected itself.
void DT_ContourEditingTool::SynchronizeMovedControlPoints()
{
    AnchorSet anchors(m_selectedAnchors.begin(), m_selectedAnchors.end());
    AddAnchorsBoundToControlHandleToSelection(anchors, m_pickedHandle.get());
    ChangedSegments changed;
    BuildChangedBezier(m_anchors, anchors, changed, m_spread);
    // One working path per stroke collects the changes to all its segments. Without it, a stroke
    // with two moved segments would yield two replacements, each lacking the other's change.
    std::map<GR_VectorStroke*, GR_BezierPath2d> working;
    for (auto const& [end, change] : changed) {
        GR_VectorStroke* stroke = end.GetStrokePointer();
        auto it = working.find(stroke);
        if (it == working.end())
            it = working.emplace(stroke, stroke->GetPath()).first;
        it->second.SetBezier(unsigned(end.GetBezierIndex()), change.second);
    }
    StrokesToRemove remove;
    NewStrokes add;
    for (auto const& [stroke, path] : working) {
        remove.insert({stroke->GetLayer(), stroke});
        add.insert({stroke->GetLayer(), DeriveStrokeData(stroke, path)});
    }
    Commit(remove, add);
}

// Writes the bent segment into the stroke and into those that share its path. m_bendStroke must be
// set; a path without segments or a segment of degree 0 commits nothing.
void DT_ContourEditingTool::CommitBend()
{
    GR_BezierPath2d const& path = m_bendStroke->GetPath();
    const unsigned segments = path.GetSegmentCount();
    if (segments == 0 || m_bendSegment.m_degree == 0)
        return;
    // The whole part of the parameter is the segment index. The clamp matters at the very end of
    // the path: with three segments, parameter 3.0 would name segment 3 and is brought back to 2.
    const unsigned s = unsigned(std::clamp(std::floor(m_bendParameter), 0.0, double(segments - 1)));
    std::vector<GR_VectorStroke*> sharing;
    // Strokes with a shared path get the same segment at the same index, so they go on coinciding.
    // The list is copied because Commit then erases these strokes.
    if (GR_SharedPath* shared = m_bendStroke->GetSharedPath())
        sharing.assign(shared->m_strokes.begin(), shared->m_strokes.end());
    else
        sharing.push_back(m_bendStroke);
    StrokesToRemove remove;
    NewStrokes add;
    for (GR_VectorStroke* t : sharing) {
        GR_BezierPath2d bent = t->GetPath();
        bent.SetBezier(s, m_bendSegment);
        remove.insert({t->GetLayer(), t});
        add.insert({t->GetLayer(), DeriveStrokeData(t, bent)});
    }
    // Commit erases this stroke, so the pointer is cleared beforehand and no later draw can follow
    // it.
    m_bendStroke = nullptr;
    Commit(remove, add);
}

// Moves whole strokes, not just the anchors on record. The shift is taken from the key, which
// stays at the old joint, so v is the total offset and not a step on top of the last one.
void DT_ContourEditingTool::TranslateAllSelectedComponent(GR_Vector2d const& v)
{
    for (auto& [key, record] : m_anchors)
        record.m_position = key + v;
    std::set<GR_VectorStroke*> strokes;
    for (auto const& [key, record] : m_anchors)
        for (auto const& [end, entry] : record.m_ends) {
            GR_BezierAccess a = end;
            // Turning right around the joint reaches the other strokes that meet there, including
            // those with no entry in the record. They have to move along or the junction would
            // come apart; the set keeps a stroke met at several anchors from being moved twice.
            for (int step = 0; step < kCeEdWalkLimit; ++step) {
                if (a.GetStrokePointer())
                    strokes.insert(a.GetStrokePointer());
                a = a.GetRightTurn();
                if (CeEdSameEnd(a, end) || !a.GetStrokePointer())
                    break;
            }
        }
    StrokesToRemove remove;
    NewStrokes add;
    for (GR_VectorStroke* stroke : strokes) {
        // Snapping depends only on the point and v, so joints that coincide before the move still
        // coincide after it.
        const GR_BezierPath2d moved =
            stroke->GetPath().Transformed([&v](GR_Point2d const& p) { return Grid(p + v); });
        remove.insert({stroke->GetLayer(), stroke});
        add.insert({stroke->GetLayer(), DeriveStrokeData(stroke, moved)});
    }
    Commit(remove, add);
}

// Splits the stroke at the parameter, snaps the split point and joins the halves again, which
// leaves a new joint there. Strokes that share the path are split at the same parameter so that
// they keep matching.
void DT_ContourEditingTool::AddAnAnchorPoint(GR_VectorStroke* stroke, double parameter)
{
    if (!stroke)
        return;
    std::vector<GR_VectorStroke*> sharing;
    if (GR_SharedPath* shared = stroke->GetSharedPath())
        sharing.assign(shared->m_strokes.begin(), shared->m_strokes.end());
    else
        sharing.push_back(stroke);
    StrokesToRemove remove;
    NewStrokes add;
    for (GR_VectorStroke* t : sharing) {
        GR_BezierPath2d first, second;
        t->GetPath().Split(parameter, first, second);
        // A half with fewer than two points means there is no real segment on that side, so this
        // stroke is left as it was.
        if (first.GetPointCount() < 2 || second.GetPointCount() < 2)
            continue;
        std::vector<GR_BezierPath2d::Point> a = first.GetPoints();
        a.back() = GR_BezierPath2d::Point(Grid(a.back().ToPoint2d()));
        first.SetChecked(std::move(a), first.GetKnotIndices(), first.GetFixedDegree());
        std::vector<GR_BezierPath2d::Point> b = second.GetPoints();
        // The start of the second half is the same split point as the end of the first. Both must
        // get the same rounding, or Append would be given halves that do not meet.
        b.front() = GR_BezierPath2d::Point(Grid(b.front().ToPoint2d()));
        second.SetChecked(std::move(b), second.GetKnotIndices(), second.GetFixedDegree());
        first.Append(second);
        remove.insert({t->GetLayer(), t});
        add.insert({t->GetLayer(), DeriveStrokeData(t, first)});
    }
    Commit(remove, add);
    RedrawCanvas();
}

// ---------------------------------------------------------------------------
// Erasing anchors

GR_StrokeData* DT_ContourEditingTool::MakeNewStroke(GR_BezierAccess const& e1, GR_BezierAccess const& e2)
{
    // Puts the two ends in a fixed order, by stroke address and then by extremity. Calls with the
    // ends swapped, as happens when the contours on both sides of an edge are walked, therefore
    // give a path in the same direction, which UpdateEachLayer does not drop as a reversal.
    const bool e2First =
        std::less<GR_VectorStroke*>()(e2.GetStrokePointer(), e1.GetStrokePointer())
        || (e2.GetStrokePointer() == e1.GetStrokePointer() && e2.GetStrokeExtremity() < e1.GetStrokeExtremity());
    GR_BezierAccess const& first = e2First ? e2 : e1;
    GR_BezierAccess const& second = e2First ? e1 : e2;
    GR_Bezier2d segment;
    if (first.GetDegree() == 1 && second.GetDegree() == 1) {
        segment.m_degree = 1;
        segment.m_points[0] = first.GetJointPosition();
        segment.m_points[1] = second.GetJointPosition();
    } else {
        // A straight end has no handle, so the far joint of its line stands in and keeps the
        // tangent. A line from (0, 0) to an erased point (10, 0) and a curve ending at (20, 10)
        // with control (20, 4) give the cubic (0, 0), (10, 0), (20, 4), (20, 10).
        auto inner = [](GR_BezierAccess const& e) {
            return e.GetDegree() == 1 ? e.GetOtherExtremity().GetJointPosition() : e.GetControlPoint();
        };
        segment.m_degree = 3;
        segment.m_points[0] = first.GetJointPosition();
        segment.m_points[1] = inner(first);
        segment.m_points[2] = inner(second);
        segment.m_points[3] = second.GetJointPosition();
    }
    segment.Invalidate();
    GR_StrokeData* data = DeriveStrokeData(e1.GetStrokePointer(), CeEdOneSegment(segment));
    const UT_SharedPtr<GR_Color> s = data->GetFirstColor();
    const UT_SharedPtr<GR_Color> f = data->GetSecondColor();
    // Only one side of the new stroke is coloured, the one that belongs to the contour being
    // walked; the other is left empty. Since the ends may have been reordered, e2First decides
    // which slot gets the colour, so the strokes made from the two sides fill opposite slots.
    const bool e1AtStart = e1.GetStrokeExtremity() == GR_StrokeAccess::eStart;
    if (e2First) {
        data->SetFirstColor(e1AtStart ? f : s);
        data->SetSecondColor(UT_SharedPtr<GR_Color>());
    } else {
        data->SetFirstColor(UT_SharedPtr<GR_Color>());
        data->SetSecondColor(e1AtStart ? f : s);
    }
    return data;
}

GR_StrokeData* DT_ContourEditingTool::MakeNewStrokeForErasedOne(GR_BezierAccess const& e1, GR_BezierAccess const& e2,
                                                                 bool outline, bool junction)
{
    GR_StrokeData* data = MakeNewStroke(e1, e2);
    const GR_Vector2d from = data->GetPath().GetFromTangent();
    const GR_Vector2d to = data->GetPath().GetToTangent();
    const GR_Point2d j1 = e1.GetJointPosition(), j2 = e2.GetJointPosition();
    // True for a stroke that returns to its own start with tangents that are opposed or zero, so
    // that it folds back on itself at the joint.
    const bool folded = from.Cross(to) == 0.0 && from.Dot(to) <= 0.0 && j1.x == j2.x && j1.y == j2.y;
    if (folded || (outline && junction)) {
        GR_LineStyle style = data->GetLineStyle();
        const auto type = style.GetLineType();
        // The stroke is still inserted, but without a visible line. Line types other than these
        // three are kept as they are.
        if (type == GR_LineStyle::eColored || type == GR_LineStyle::eHairline || type == GR_LineStyle::eThick) {
            style.SetLineType(GR_LineStyle::eNone);
            data->SetLineStyle(style);
        }
    }
    return data;
}

// Walks one contour, collects the segments that meet at erased anchors and bridges each run of
// erased anchors with one new stroke. On A, B, C, D with B and C erased, the segments AB, BC and
// CD are collected and a single stroke from A to D is added.
void DT_ContourEditingTool::EraseSelectedPointInContour(GR_Contour const& contour, AnchorSet const& erased,
                                                        NewStrokes& add, ErasedSegments& erasedSegments)
{
    if (contour.GetFirstAccess().IsEmpty())
        return;
    auto next = [](GR_BezierAccess const& e) { return e.GetRightTurn().GetOtherExtremity(); };
    auto isErased = [&erased](GR_BezierAccess const& e) { return erased.count(e.GetJointPosition()) != 0; };
    const GR_BezierAccess first(contour.GetFirstAccess());
    GR_BezierAccess start = first;
    // Starts the walk at a kept anchor if there is one, so that a run of erased anchors is not cut
    // in two. If all are erased, start comes back to first, passedKept stays false and no stroke
    // is added.
    for (int step = 0; step < kCeEdWalkLimit && isErased(start); ++step) {
        start = next(start);
        if (CeEdSameEnd(start, first))
            break;
    }
    const bool outline = contour.IsOutlineContour();
    GR_BezierAccess e = start;
    GR_BezierAccess lastKept = start;
    bool passedKept = false;
    bool previousErased = false;
    int junctionCount = 0;
    for (int step = 0; step < kCeEdWalkLimit; ++step) {
        if (!isErased(e)) {
            if (previousErased && passedKept) {
                add.insert({e.GetLayer(), MakeNewStrokeForErasedOne(lastKept, e, outline, junctionCount > 2)});
                junctionCount = 0;
            }
            // After the turn, e is the end by which the contour leaves this anchor. It is kept as
            // the place where the next bridging stroke would begin.
            e = e.GetRightTurn();
            lastKept = e;
            passedKept = true;
            previousErased = false;
        } else {
            e = e.GetRightTurn();
            int count = 0;
            GR_BezierAccess x = e;
            // Goes all the way round the erased joint, so that segments belonging to neighbouring
            // contours are collected too. Count tells how many meet here.
            for (int turn = 0; turn < kCeEdWalkLimit; ++turn) {
                erasedSegments.insert(x);
                ++count;
                x = x.GetRightTurn();
                if (x.IsSameBezier(e) || !x.GetStrokePointer())
                    break;
            }
            // The largest count in the run is what matters: more than two means the bridge passes
            // over a real junction, which on an outline contour makes its line invisible.
            junctionCount = std::max(junctionCount, count);
            previousErased = true;
        }
        e = e.GetOtherExtremity();
        if (CeEdSameEnd(e, start) || !e.GetStrokePointer())
            break;
    }
    // The loop stops on reaching start without handling it a second time, so a run of erased
    // anchors just before start is closed here.
    if (previousErased && passedKept)
        add.insert({lastKept.GetLayer(), MakeNewStrokeForErasedOne(lastKept, start, outline, junctionCount > 2)});
}

// Keeps the parts of a stroke between its erased segments. With five segments and indices 1 and 3,
// the pieces run from 0 to 1, 2 to 3 and 4 to 5. The indices must ascend, which the set ensures.
void DT_ContourEditingTool::AddNewStrokeThatStayAfterRemoval(NewStrokes& add, GR_BezierAccess const& end,
                                                             std::set<unsigned> const& indices)
{
    GR_VectorStroke* stroke = end.GetStrokePointer();
    const unsigned n = stroke->GetPath().GetSegmentCount();
    unsigned a = 0;
    auto piece = [&](unsigned from, unsigned to) {
        GR_BezierPath2d path = stroke->GetPath();
        path.Truncate(double(from), double(to));
        add.insert({end.GetLayer(), DeriveStrokeData(stroke, path)});
    };
    for (unsigned k : indices) {
        // Equal values mean that the erased segment directly follows another or opens the stroke,
        // so there is nothing to keep between them.
        if (a != k)
            piece(a, k);
        a = k + 1;
    }
    if (a < n)
        piece(a, n);
}

// Relies on the order of erasedSegments keeping accesses to one stroke next to each other, because
// a change of stroke closes the group. If a stroke came up in two groups, each would bring back
// the segments erased by the other. The index set absorbs a segment that was reached from both of
// its ends.
void DT_ContourEditingTool::UpdateListOfStrokes(StrokesToRemove& remove, NewStrokes& add,
                                                ErasedSegments const& erasedSegments)
{
    GR_BezierAccess const* current = nullptr;
    std::set<unsigned> indices;
    for (GR_BezierAccess const& segment : erasedSegments) {
        if (current && current->GetStrokePointer() != segment.GetStrokePointer()) {
            AddNewStrokeThatStayAfterRemoval(add, *current, indices);
            indices.clear();
        }
        current = &segment;
        remove.insert({segment.GetLayer(), segment.GetStrokePointer()});
        indices.insert(unsigned(segment.GetBezierIndex()));
    }
    if (current)
        AddNewStrokeThatStayAfterRemoval(add, *current, indices);
}

void DT_ContourEditingTool::DeleteSelection(UT_String const&)
{
    // Stale records go first, since the steps below follow the stroke and contour pointers they
    // hold.
    DropStaleSelection();
    AnchorSet erased;
    for (auto const& [key, record] : m_anchors)
        if (record.m_selected)
            erased.insert(key);
    if (erased.empty())
        return;
    NewStrokes add;
    // Shared by all the contours: a segment bordering two of them is reached from both sides but
    // is erased once.
    ErasedSegments erasedSegments;
    for (SelectedComponentCanvasObj const& component : m_components) {
        for (GR_Contour const* child = component.m_contour->GetFirstChild().get(); child;
             child = child->GetNextSibling().get())
            if (!child->IsOutlineContour())
                EraseSelectedPointInContour(*child, erased, add, erasedSegments);
        EraseSelectedPointInContour(*component.m_contour, erased, add, erasedSegments);
    }
    StrokesToRemove remove;
    UpdateListOfStrokes(remove, add, erasedSegments);
    Commit(remove, add);
    RedrawCanvas();
}

// ---------------------------------------------------------------------------
// Smoothing

void DT_ContourEditingTool::SmoothSelection()
{
    // Smooths the whole stroke behind each end on record, whether or not the anchor is selected.
    // The set makes sure that a stroke with several anchors is handled once.
    DropStaleSelection();
    StrokesToRemove strokes;
    for (auto const& [key, record] : m_anchors)
        for (auto const& [end, entry] : record.m_ends)
            strokes.insert({end.GetLayer(), end.GetStrokePointer()});
    NewStrokes add;
    std::set<SelectionItem> items;
    for (auto const& [layer, stroke] : strokes) {
        GR_BezierPath2dFitter fitter(5.0, 3, GR_BezierPath2dFitter::eRecursive, GR_BezierPath2dFitter::eChordLength,
                                     GR_BezierPath2dFitter::eCornerDetection,
                                     GR_BezierPath2dFitter::eLinearInterpolation,
                                     GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
        GR_BezierPath2d split;
        std::vector<int> corners;
        fitter.FindCorners(stroke->GetPath(), split, corners);
        // The path is cut at its corners and each piece is smoothed alone, so that the corners
        // survive. Corners 0, 4 and 9 give the pieces 0 to 4 and 4 to 9; fewer than two corners
        // give none.
        for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
            GR_BezierPath2d piece = split;
            piece.Truncate(double(corners[i]), double(corners[i + 1]));
            // Snapped before smoothing, so that neighbouring pieces get the same rounded corner
            // point to start from.
            CeEdSnapEnds(piece);
            GR_BezierPath2d smoothed;
            GR_BezierPath2dOperator::SmoothAndFit(smoothed, piece, 50, 5.0);
            if (smoothed.GetPointCount() < 2)
                continue;
            add.insert({layer, DeriveStrokeData(stroke, smoothed)});
            // Smoothing moves and replaces the joints, so the old selection would not match. The
            // knots of the new paths are recorded instead, which is why UpdateEachLayer is called
            // here directly and not through Commit.
            for (unsigned k = 0; k < smoothed.GetKnotCount(); ++k) {
                const GR_Point2d p = smoothed.GetPoint(smoothed.GetKnot(k));
                items.insert({p.x, p.y, false});
            }
        }
    }
    UpdateEachLayer(strokes, add);
    RestoreSelection(items);
    m_bendStroke = nullptr;
    ClearAnchorStatus();
    RedrawCanvas();
}

// ---------------------------------------------------------------------------
// Drawing

void DT_ContourEditingTool::Draw(CGraphicOps& ops)
{
    DropStaleSelection();
    // Until the pointer has left the point where it was pressed, a component move counts as no
    // move and is drawn in place.
    const bool still = m_lastPoint.x == m_downPoint.x && m_lastPoint.y == m_downPoint.y;
    if (!m_componentMove || still) {
        DrawToolControls(ops);
    } else {
        GR_Point2d down;
        ops.DeviceToModel(m_downPoint, down);
        // A component drag is shown by shifting the model matrix; strokes and records stay
        // untouched. The offset runs from the pressed point to the snapped position, and the old
        // matrix is put back before the bend preview is drawn.
        const GR_Vector2d t = m_snapped - down;
        const VS_Matrix previous = ops.GetModelMatrix();
        ops.SetModelMatrix(VS_Matrix::CreateTranslate(VS_Vector(float(t.x), float(t.y))) * previous);
        DrawToolControls(ops);
        ops.SetModelMatrix(previous);
    }
    if (m_bending && m_bendStroke && m_bendSegment.m_degree != 0)
        CeEdDrawPath(ops, CeEdOneSegment(m_bendSegment));
}

void DT_ContourEditingTool::DrawToolControls(CGraphicOps& ops)
{
    const bool picking = ops.GetPickMode() == 2;
    // For picking, the outline components of each layer are drawn, not just the selected ones, so
    // that one not yet selected can be hit. The topology is updated first because the contours are
    // read from it.
    if (picking)
        if (GR_VectorDrawingObj* drawing = CurrentVectorDrawing())
            for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
                GR_Layer* layer = node->GetLayer();
                if (!layer)
                    continue;
                layer->UpdateTopology();
                for (GR_Layer::ComponentConstIterator it(layer->GetFirstContour().get(), false); !it.AtEnd();
                     it.Increment())
                    if (it.Get()->IsOutlineContour())
                        SelectedComponentCanvasObj(layer, const_cast<GR_Contour*>(it.Get())).Draw(ops);
            }
    for (SelectedComponentCanvasObj const& component : m_components)
        SelectedComponentCanvasObj(component.m_layer, component.m_contour).Draw(ops);
    if (!picking && (m_pickedHandle || m_pickedAnchor)) {
        AnchorSet anchors(m_selectedAnchors.begin(), m_selectedAnchors.end());
        AddAnchorsBoundToControlHandleToSelection(anchors, m_pickedHandle.get());
        // The records must hold the transformed positions before BuildChangedBezier reads them. A
        // handle drag does not need this step, as MovePickedControlPointsTo has already written
        // its records.
        if (m_pickedAnchor)
            ApplyAnchorTransform();
        ChangedSegments changed;
        BuildChangedBezier(m_anchors, anchors, changed, m_spread);
        for (auto const& [end, change] : changed)
            CeEdDrawPath(ops, CeEdOneSegment(change.second));
    }
    // Anchors come after the outlines and previews, so that the lines do not cover them.
    for (auto& [key, record] : m_anchors)
        record.Draw(ops);
    if (!picking && PL_Keyboard::Flags(true).IsShiftPressed())
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, VS_Vector(float(m_pivot.x), float(m_pivot.y)), 0.0, kCeEdGreen,
                                                kCeEdGreen, 5.0);
}

void DT_ContourEditingTool::SelectedComponentCanvasObj::Draw(CGraphicOps& ops)
{
    if (!m_layer || !m_contour)
        return;
    const bool picking = ops.GetPickMode() == 2;
    CeEdSetLineWidth(ops, picking ? 5.0f : 1.0f);
    GR_PickingColorTransform* registering = CeEdRegistering(ops);
    GR_PickingColorTransform::Context context{};
    // What is drawn up to EndPickableObj is registered under this layer and contour pair, so the
    // strokes of a component are picked as one object.
    if (registering)
        context = registering->BeginPickableObj(
            new GR_AnchorData<std::pair<GR_Layer*, GR_Contour*>>(std::make_pair(m_layer, m_contour)));
    GR_StrokeSet strokes;
    m_contour->GetComponentStrokes(strokes);
    for (GR_VectorStroke const* stroke : strokes)
        CeEdDrawPath(ops, stroke->GetPath());
    if (registering)
        registering->EndPickableObj(context);
    CeEdSetLineWidth(ops, 1.0f);
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::Draw(CGraphicOps& ops)
{
    bool curved = false;
    // Handles are drawn only if at least one segment at this anchor is curved; between straight
    // lines they would have no meaning.
    for (auto const& entry : m_ends)
        if (entry.first.GetDegree() != 1)
            curved = true;
    if (curved)
        DrawControlPoints(ops);
    const bool picking = ops.GetPickMode() == 2;
    GR_PickingColorTransform* registering = CeEdRegistering(ops);
    GR_PickingColorTransform::Context context{};
    if (registering)
        context = registering->BeginPickableObj(new GR_AnchorData<AnchorPointsCanvasObj>(*this));
    unsigned long outline = kCeEdBlue;
    unsigned long fill = m_selected ? kCeEdWhite : kCeEdBlue;
    // Picking replaces the blue and white with one colour for outline and fill, so that the whole
    // square answers as this anchor.
    if (picking)
        outline = fill = CeEdPickWord(ops);
    const GR_Point2d at = CurrentJoint();
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, VS_Vector(float(at.x), float(at.y)), 0.0, outline, fill,
                                            picking ? 6.0 : 5.0);
    if (registering)
        registering->EndPickableObj(context);
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::DrawControlPoints(CGraphicOps& ops)
{
    DirectionGroups groups;
    GetControlPoints(groups);
    if (groups.empty())
        return;
    const bool picking = ops.GetPickMode() == 2;
    struct Shown
    {
        GR_Point2d joint;
        GR_Point2d handle;
    };
    std::vector<Shown> shown;
    // The first end stands for its whole direction group, so ends that share a handle show one
    // mark. Groups whose flag is off are left out.
    for (auto const& [key, ends] : groups) {
        auto entry = m_ends.find(ends.front());
        if (entry == m_ends.end() || !entry->second.first)
            continue;
        shown.push_back({key.second, entry->second.second});
    }
    if (!picking)
        if (GR_LayerRenderer* renderer = CeEdRenderer(ops))
            for (Shown const& s : shown)
                if (s.handle.x != s.joint.x || s.handle.y != s.joint.y) {
                    GR_BezierPath2d line;
                    line.Append(GR_Segment2d(m_position, s.handle));
                    renderer->DrawBezierPath(ops, line, VS_RGBA(64, 128, 255, 255), true, 0.0f, 1.0f);
                }
    GR_PickingColorTransform* registering = CeEdRegistering(ops);
    const double size = picking ? 7.0 : 6.0;
    for (Shown const& s : shown) {
        GR_PickingColorTransform::Context context{};
        if (registering)
            context = registering->BeginPickableObj(
                new GR_AnchorData<std::pair<GR_Point2d, GR_Point2d>>(std::make_pair(CurrentJoint(), s.joint)));
        unsigned long outline = kCeEdBlue, fill = kCeEdRed;
        if (picking)
            outline = fill = CeEdPickWord(ops);
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, VS_Vector(float(s.joint.x), float(s.joint.y)), outline, fill,
                                                size);
        // A moved handle gets a second circle at its new place while the first stays at the old
        // one. During picking only the old position is drawn, as that is the one the registered
        // pair names.
        if (!picking && (s.handle.x != s.joint.x || s.handle.y != s.joint.y))
            VU_RendUtils::DrawFixedSizeFilledCircle(ops, VS_Vector(float(s.handle.x), float(s.handle.y)), outline,
                                                    fill, size);
        if (registering)
            registering->EndPickableObj(context);
    }
}
