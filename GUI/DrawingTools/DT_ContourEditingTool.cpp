/*
 * Edits contours by their anchors, handles, segments or as wholes. A press picks an anchor, a
 * handle, a contour or nothing, and so decides what the drag means; moves update the transform and
 * the preview; release commits and clears the gesture state. The selection lives in three tables:
 * the chosen contours, records of their joints keyed by position, and the positions of the
 * selected joints. The records point into live strokes, so the mouse handlers call
 * DropStaleSelection before they use them. Iterators into the joint table must be looked up again
 * after calls that reselect.
 */
#include "GUI/DrawingTools/DT_ContourEditingTool.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_AnchorData.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/CPersistentStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A walk round a joint or a loop never takes more steps than this: a
// broken topology ends the walk instead of hanging the program.
constexpr int kCeWalkLimit = 1 << 20;

using CeHandlePick = GR_AnchorData<std::pair<GR_Point2d, GR_Point2d>>;
using CeAnchorPick = GR_AnchorData<GR_Point2d>;
using CeComponentPick = GR_AnchorData<std::pair<GR_Layer*, GR_Contour*>>;

// Tells the walks below that they are back at the end they started from.
bool CeSameEnd(GR_BezierAccess const& a, GR_BezierAccess const& b)
{
    return !(a != b);
}

// Squared, so callers compare it with a squared radius.
double CeDistSq(GR_Point2d const& a, GR_Point2d const& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
} // namespace

// ---------------------------------------------------------------------------
// Anchor records

DT_ContourEditingTool::AnchorPointsCanvasObj::AnchorPointsCanvasObj(AnchorPointsCanvasObj const& o)
    : CCanvasObj()
    , m_ends(o.m_ends)
    , m_selected(o.m_selected)
    , m_position(o.m_position)
{}

// Copies the anchor data alone; the CCanvasObj base keeps its own state, just as the copy
// constructor starts with a fresh base.
DT_ContourEditingTool::AnchorPointsCanvasObj&
DT_ContourEditingTool::AnchorPointsCanvasObj::operator=(AnchorPointsCanvasObj const& o)
{
    m_ends = o.m_ends;
    m_selected = o.m_selected;
    m_position = o.m_position;
    return *this;
}

DT_ContourEditingTool::AnchorPointsCanvasObj::~AnchorPointsCanvasObj() = default;

// Reads the joint live from the stroke, unlike m_position, which is a stored copy. The ends of one
// record were gathered at a common joint, so the first can speak for them. A record without ends
// gives the origin.
GR_Point2d DT_ContourEditingTool::AnchorPointsCanvasObj::CurrentJoint() const
{
    return m_ends.empty() ? GR_Point2d(0.0, 0.0) : m_ends.begin()->first.GetJointPosition();
}

bool DT_ContourEditingTool::AnchorPointsCanvasObj::operator<(AnchorPointsCanvasObj const& o) const
{
    return GR_Point2d::PointLessXY()(CurrentJoint(), o.CurrentJoint());
}

// A straight segment has no control point of its own, so its handle sits on the far end: for a
// line from (0, 0) to (10, 0), the end at (0, 0) gives (10, 0).
GR_Point2d DT_ContourEditingTool::AnchorPointsCanvasObj::GetControlPoint(GR_BezierAccess const& end)
{
    if (end.GetDegree() == 1)
        return end.GetOtherExtremity().GetJointPosition();
    return end.GetControlPoint();
}

// Gives the direction in which the curve leaves the joint. A control point lying on the joint has
// no direction, so the far end of the segment stands in for it.
std::pair<GR_Vector2d, GR_Point2d>
DT_ContourEditingTool::AnchorPointsCanvasObj::GetOrderedControlPoint(GR_BezierAccess const& end)
{
    const GR_Point2d joint = end.GetJointPosition();
    GR_Vector2d direction = end.GetControlPoint() - joint;
    if (direction.x == 0.0 && direction.y == 0.0)
        direction = end.GetOtherExtremity().GetJointPosition() - joint;
    return {direction, joint};
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::BuildListOfControlPointToDraw(
    std::vector<std::pair<unsigned, GR_Point2d>>& out) const
{
    out.clear();
    unsigned index = 0;
    for (auto const& [end, entry] : m_ends) {
        if (entry.first)
            out.emplace_back(index, GetControlPoint(end));
        // Counted for hidden ends too, so the number is the end's place in m_ends: with three ends
        // and the middle one hidden, the result holds 0 and 2.
        ++index;
    }
}

// Groups the ends whose control points coincide. The groups hold iterators into m_ends and are
// usable only while those ends stay in it.
void DT_ContourEditingTool::AnchorPointsCanvasObj::GetControlPoints(PointGroups& out)
{
    out.clear();
    for (auto it = m_ends.begin(); it != m_ends.end(); ++it)
        out[it->first.GetControlPoint()].push_back(it);
}

// Groups by leaving direction and joint together, and holds copies of the ends instead of
// iterators.
void DT_ContourEditingTool::AnchorPointsCanvasObj::GetControlPoints(DirectionGroups& out) const
{
    out.clear();
    for (auto const& entry : m_ends)
        out[GetOrderedControlPoint(entry.first)].push_back(entry.first);
}

DT_ContourEditingTool::SelectedComponentCanvasObj::~SelectedComponentCanvasObj() = default;

// ---------------------------------------------------------------------------
// The tool

DT_ContourEditingTool::DT_ContourEditingTool(DT_ToolContext& context)
    : CDrawTool(context)
{
    // Degree 0 stands for no bent segment yet; OnMouseMove fills it once a bend really moves.
    m_bendSegment.m_degree = 0;
}

DT_ContourEditingTool::~DT_ContourEditingTool()
{
    // The tables are emptied directly, not through FlushSelection, which would follow the records
    // into the strokes.
    m_recorder.reset();
    m_bendStroke = nullptr;
    m_bending = false;
    m_components.clear();
    m_anchors.clear();
    m_selectedAnchors.clear();
}

// Rounds to the nearest 1/1024: 2.0007 is 2048.7 steps, becomes 2049 and returns 2.0009765625.
double DT_ContourEditingTool::Grid(double v)
{
    return std::floor(v * 1024.0 + 0.5) / 1024.0;
}

GR_Point2d DT_ContourEditingTool::Grid(GR_Point2d const& p)
{
    return GR_Point2d(Grid(p.x), Grid(p.y));
}

// Accepts combinations of the bits 1, 2 and 8 alone: 0x03 passes, while 0x04 or 0x07 fails. An
// empty set passes too.
bool DT_ContourEditingTool::IsSupportingFeature(Feature features) const
{
    return (features & ~0x0B) == 0;
}

// Null both when there is no drawing and when the current one is not a vector drawing.
GR_VectorDrawingObj* DT_ContourEditingTool::CurrentVectorDrawing() const
{
    return dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
}

// Checks the tables against the drawing in three steps: layers, then contours, then stroke ends.
// One failure drops the whole selection, not just the part that failed, so the tables never mix
// live and dead pointers.
void DT_ContourEditingTool::DropStaleSelection() const
{
    if (m_components.empty() && m_anchors.empty())
        return;
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    bool valid = drawing != nullptr;
    std::set<GR_Layer*> layers;
    std::set<GR_VectorStroke*> strokes;
    std::set<std::pair<GR_Layer*, GR_Contour const*>> components;
    if (valid) {
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
            GR_Layer* layer = node->GetLayer();
            if (!layer)
                continue;
            layers.insert(layer);
            for (GR_VectorStroke* s : layer->GetStrokes())
                strokes.insert(s);
        }
        // Compares pointer values only. A layer must be known to exist before the next step calls
        // into it.
        for (SelectedComponentCanvasObj const& c : m_components) {
            if (!layers.count(c.m_layer)) {
                valid = false;
                break;
            }
        }
    }
    if (valid) {
        for (SelectedComponentCanvasObj const& c : m_components) {
            // The contours are walked right after this, so they have to reflect the layer's
            // present strokes.
            c.m_layer->UpdateTopology();
            bool found = false;
            for (GR_Layer::ComponentConstIterator it(c.m_layer->GetFirstContour().get(), false); !it.AtEnd();
                 it.Increment())
                if (it.Get() == c.m_contour) {
                    found = true;
                    break;
                }
            if (!found) {
                valid = false;
                break;
            }
        }
    }
    // The stroke is looked up first, and the short circuit keeps a vanished one from being
    // dereferenced. The index must name a real segment: with 4 knots 0 to 2 are valid, while 3
    // fails because 3 + 1 >= 4.
    if (valid)
        for (auto const& [key, record] : m_anchors)
            for (auto const& [end, entry] : record.m_ends)
                if (!strokes.count(end.GetStrokePointer()) || end.GetBezierIndex() < 0
                    || unsigned(end.GetBezierIndex()) + 1 >= end.GetStrokePointer()->GetPath().GetKnotCount()) {
                    valid = false;
                    break;
                }
    if (valid)
        return;
    // Const queries such as SelectionExist come through here, hence the cast. The tables are
    // cleared directly, because deselecting anchor by anchor would follow the ends just found to
    // be stale.
    auto* self = const_cast<DT_ContourEditingTool*>(this);
    self->m_bendStroke = nullptr;
    self->m_bending = false;
    m_components.clear();
    m_anchors.clear();
    m_selectedAnchors.clear();
    self->m_pickedHandle.reset();
    self->m_pickedAnchor.reset();
    self->m_spread = false;
    self->m_componentMove = false;
}

bool DT_ContourEditingTool::SelectionExist() const
{
    DropStaleSelection();
    // True as soon as a contour's anchors are listed, even if none of them is marked as selected.
    return !m_anchors.empty();
}

void DT_ContourEditingTool::SetEmptySelection()
{
    DropStaleSelection();
    FlushSelection(true, true, true, true);
}

void DT_ContourEditingTool::ResetTool()
{
    m_recorder.reset();
    m_bendStroke = nullptr;
    m_bending = false;
    // Comes before the flush, since flushing deselects anchors by walking their strokes.
    DropStaleSelection();
    FlushSelection(true, true, true, true);
    m_dragMode = eNoDrag;
}

// Each flag clears one part of the state, and the component move ends in any case. Call
// DropStaleSelection first where the drawing may have changed: clearing anchors follows their
// stroke ends.
void DT_ContourEditingTool::FlushSelection(bool components, bool anchors, bool handle, bool anchor)
{
    if (anchors) {
        m_bendStroke = nullptr;
        for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
            SetSelectionStatusOfAnchor(it, false);
        m_selectedAnchors.clear();
        m_anchors.clear();
    }
    if (components)
        m_components.clear();
    if (handle) {
        m_pickedHandle.reset();
        // Spreading is a way of dragging the picked handle, so it ends with it.
        m_spread = false;
    }
    if (anchor)
        m_pickedAnchor.reset();
    m_componentMove = false;
}

// Unmarks the anchors but keeps their records, so the contours stay selected and their anchors can
// still be picked.
void DT_ContourEditingTool::ClearAnchorStatus()
{
    m_bendStroke = nullptr;
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
        SetSelectionStatusOfAnchor(it, false);
    m_selectedAnchors.clear();
}

// Walks the inner loops of the contour and, if it is an outline, its own loop, and files each
// segment end under its joint. Ends that meet at one position share a record, also across loops.
void DT_ContourEditingTool::BuildListOfAnchorPointsForComponent(AnchorTable& table, GR_Contour const& contour) const
{
    auto walk = [&table](GR_Contour const& loop) {
        if (loop.GetFirstAccess().IsEmpty())
            return;
        const GR_BezierAccess first(loop.GetFirstAccess());
        GR_BezierAccess e = first;
        for (int step = 0; step < kCeWalkLimit; ++step) {
            const GR_Point2d joint = e.GetJointPosition();
            AnchorPointsCanvasObj& record = table[joint];
            // Starts with the handle hidden and overwrites an end that is already listed, which is
            // why AddSelectedComponent does not add a selected contour to the table twice.
            record.m_ends[e] = {false, e.GetControlPoint()};
            record.m_position = joint;
            // One step round the loop: turn to the next segment at this joint, then cross to its
            // far end.
            e = e.GetRightTurn().GetOtherExtremity();
            if (CeSameEnd(e, first) || !e.GetStrokePointer())
                break;
        }
    };
    // Children that are outlines themselves are components in their own right and are left out
    // here.
    for (GR_Contour const* child = contour.GetFirstChild().get(); child; child = child->GetNextSibling().get())
        if (!child->IsOutlineContour())
            walk(*child);
    if (contour.IsOutlineContour())
        walk(contour);
}

// Marks the anchor and shows or hides the handles it affects: its own ends and the opposite ends
// of the segments that meet there. Selecting B in A-B-C flags both ends at B, the end of A-B at A
// and the end of B-C at C. The table's end iterator and an unchanged status are ignored.
void DT_ContourEditingTool::SetSelectionStatusOfAnchor(AnchorTable::iterator& it, bool selected)
{
    if (it == m_anchors.end())
        return;
    AnchorPointsCanvasObj& record = it->second;
    if (record.m_selected == selected)
        return;
    record.m_selected = selected;
    for (auto& [end, entry] : record.m_ends) {
        record.m_position = end.GetJointPosition();
        entry.first = selected;
        GR_BezierAccess a = end;
        // Turns from segment to segment about the joint until it is back at the starting end.
        for (int step = 0; step < kCeWalkLimit; ++step) {
            // Finds the neighbour by position, so it succeeds only while the key in the table
            // equals the live joint.
            auto far = m_anchors.find(a.GetOtherExtremity().GetJointPosition());
            if (far != m_anchors.end())
                for (auto& [farEnd, farEntry] : far->second.m_ends)
                    if (farEnd.IsSameBezier(a))
                        farEntry.first = selected;
            a = a.GetRightTurn();
            if (CeSameEnd(a, end) || !a.GetStrokePointer())
                break;
        }
    }
}

// With replace unset the contour joins the selection; with it set the contour becomes the only
// one. Null arguments change nothing.
void DT_ContourEditingTool::AddSelectedComponent(GR_Layer* layer, GR_Contour* contour, bool replace)
{
    if (!layer || !contour)
        return;
    const SelectedComponentCanvasObj record(layer, contour);
    const bool wasSelected = m_components.count(record) != 0;
    if (!replace) {
        m_components.insert(record);
        if (!wasSelected)
            BuildListOfAnchorPointsForComponent(m_anchors, *contour);
        return;
    }
    if (!wasSelected) {
        m_anchors.clear();
        BuildListOfAnchorPointsForComponent(m_anchors, *contour);
    } else {
        // The contour was already selected, so its table is rebuilt and old records are carried
        // over where the joint is unchanged. Pressing a selected contour thus keeps its anchors'
        // marks, while anchors of other contours fall away in the swap.
        AnchorTable fresh;
        BuildListOfAnchorPointsForComponent(fresh, *contour);
        if (!fresh.empty()) {
            for (auto& [key, rec] : fresh) {
                auto old = m_anchors.find(key);
                if (old != m_anchors.end()) {
                    const GR_Point2d a = old->second.CurrentJoint(), b = rec.CurrentJoint();
                    if (a.x == b.x && a.y == b.y)
                        rec = old->second;
                }
            }
            m_anchors.swap(fresh);
        }
    }
    m_components.clear();
    m_components.insert(record);
}

void DT_ContourEditingTool::RemoveSelectedComponent(GR_Layer* layer, GR_Contour* contour)
{
    if (!contour)
        return;
    m_components.erase(SelectedComponentCanvasObj(layer, contour));
    // The records do not tell which contour they came from, so the contour's joints are collected
    // afresh and used as the keys to erase.
    AnchorTable scratch;
    BuildListOfAnchorPointsForComponent(scratch, *contour);
    for (auto const& entry : scratch)
        m_anchors.erase(entry.first);
}

// Adds the component of each stroke, then marks the listed anchors lying inside the path,
// including those of contours selected before. It never unmarks an anchor. Null strokes and
// strokes without a layer are skipped.
void DT_ContourEditingTool::SelectComponentFromStrokes(std::set<GR_VectorStroke*> const& strokes,
                                                       GR_BezierPath2d const& path)
{
    for (GR_VectorStroke* stroke : strokes) {
        GR_Layer* layer = stroke ? stroke->GetLayer() : nullptr;
        GR_Contour* component = layer ? layer->FindComponent(stroke) : nullptr;
        if (component)
            AddSelectedComponent(layer, component, false);
    }
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it) {
        const GR_Point2d joint = it->second.CurrentJoint();
        if (path.IsContaining(joint, GR_Constants::FillType(1))) {
            m_selectedAnchors.insert(joint);
            SetSelectionStatusOfAnchor(it, true);
        }
    }
}

// Selects whatever passes through p. When no stroke is there, the whole selection is flushed, so
// any iterator into m_anchors has to be looked up again afterwards.
void DT_ContourEditingTool::SelectAllComponentsContainingThisPoint(GR_Point2d const& p)
{
    // Half of 1/1024, which makes the square one grid step wide. Centred on a grid point it
    // contains that point, while the neighbouring grid points lie outside.
    const double h = 0.00048828125;
    GR_BezierPath2d square;
    const GR_Point2d corners[] = {{p.x + h, p.y + h}, {p.x - h, p.y + h}, {p.x - h, p.y - h}, {p.x + h, p.y - h}};
    // The remainder leads the fourth side back to the first corner, which closes the square.
    for (int i = 0; i < 4; ++i)
        square.Append(GR_Segment2d(corners[i], corners[(i + 1) % 4]));
    std::set<GR_VectorStroke*> strokes;
    if (m_context->GetDrawingObj())
        if (GR_DrawingAccess* access = GetDrawingAccess(); access && access->GetCurrentDrawing())
            access->GetIntersectingVectorStroke(square, strokes, false);
    if (!strokes.empty())
        SelectComponentFromStrokes(strokes, square);
    else
        FlushSelection(true, true, true, true);
}

// Adds the far ends of the segments meeting at the handle's anchor, but not that anchor itself. A
// null handle or an anchor that is not listed adds nothing.
void DT_ContourEditingTool::AddAnchorsBoundToControlHandleToSelection(
    AnchorSet& set, std::pair<GR_Point2d, GR_Point2d> const* handle) const
{
    if (!handle)
        return;
    auto it = m_anchors.find(handle->first);
    if (it == m_anchors.end())
        return;
    for (auto const& entry : it->second.m_ends)
        set.insert(entry.first.GetOtherExtremity().GetJointPosition());
}

bool DT_ContourEditingTool::SelectAll()
{
    DropStaleSelection();
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    if (!drawing)
        return false;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        layer->UpdateTopology();
        // Only outlines are added, as building their anchor table brings the inner loops along.
        for (GR_Layer::ComponentConstIterator it(layer->GetFirstContour().get(), false); !it.AtEnd(); it.Increment())
            if (it.Get()->IsOutlineContour())
                AddSelectedComponent(layer, const_cast<GR_Contour*>(it.Get()), false);
    }
    if (m_anchors.empty())
        return false;
    // Marking waits until all contours are listed, so that neighbouring anchors are found and
    // their facing handles shown.
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it) {
        m_selectedAnchors.insert(it->second.CurrentJoint());
        SetSelectionStatusOfAnchor(it, true);
    }
    return true;
}

// Saves positions and marks instead of pointers, so the selection can be found again after strokes
// have been replaced.
void DT_ContourEditingTool::StoreSelection(std::set<SelectionItem>& items) const
{
    items.clear();
    for (auto const& [key, record] : m_anchors)
        items.insert({Grid(record.m_position.x), Grid(record.m_position.y), record.m_selected});
}

// Rebuilds the selection in two passes. The first lists the contours under the saved points, which
// marks anchors as a side effect, and takes the marks off again. The second marks those saved as
// selected.
void DT_ContourEditingTool::RestoreSelection(std::set<SelectionItem> const& items)
{
    DropStaleSelection();
    FlushSelection(true, true, true, true);
    if (!CurrentVectorDrawing())
        return;
    for (SelectionItem const& item : items) {
        const GR_Point2d p(item.x, item.y);
        SelectAllComponentsContainingThisPoint(p);
        auto it = m_anchors.find(p);
        if (it != m_anchors.end())
            SetSelectionStatusOfAnchor(it, false);
    }
    // Has to follow the first pass as a whole: unmarking an anchor also hides handles at its
    // neighbours, which would undo marks already set.
    m_selectedAnchors.clear();
    for (SelectionItem const& item : items) {
        if (!item.selected)
            continue;
        auto it = m_anchors.find(GR_Point2d(item.x, item.y));
        if (it == m_anchors.end())
            continue;
        SetSelectionStatusOfAnchor(it, true);
        m_selectedAnchors.insert(it->first);
    }
}

// Writes the number of anchors, then x, y and the mark for each; the reading overload expects the
// same order. Positions are rounded in the records too, so table and store agree.
bool DT_ContourEditingTool::StoreSelection(CPersistentStore& store)
{
    DropStaleSelection();
    store << std::uint32_t(m_anchors.size());
    for (auto& [key, record] : m_anchors) {
        record.m_position = Grid(record.m_position);
        store << record.m_position.x << record.m_position.y << record.m_selected;
    }
    return !m_anchors.empty();
}

bool DT_ContourEditingTool::RestoreSelection(CPersistentStore& store)
{
    DropStaleSelection();
    FlushSelection(true, true, true, true);
    std::uint32_t count = 0;
    store >> count;
    std::set<SelectionItem> items;
    for (std::uint32_t i = 0; i < count; ++i) {
        SelectionItem item;
        store >> item.x >> item.y >> item.selected;
        items.insert(item);
    }
    // Tested after the items have been read, so the store stands past this block whether or not
    // there is a drawing.
    if (!CurrentVectorDrawing())
        return false;
    RestoreSelection(items);
    // Tells whether the store held anchors, not whether they were found in the drawing.
    return !items.empty();
}

// ---------------------------------------------------------------------------
// Picking and gestures

double DT_ContourEditingTool::PixelsToModel(double pixels) const
{
    CGraphicOps* ops = GetCurrentGrOps();
    // Without graphics operations a pixel counts as one model unit.
    return ops ? VU_RendUtils::ScreenSizeToWorld(*ops, pixels) : pixels;
}

bool DT_ContourEditingTool::ClosestStroke(GR_Point2d const& model, double pixels,
                                          std::pair<GR_VectorStroke*, double>& out) const
{
    // Reset first, so a caller sees a null stroke on each way of failing.
    out = {nullptr, 0.0};
    if (!m_context->GetDrawingObj())
        return false;
    GR_DrawingAccess* access = GetDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
        return false;
    const double r = PixelsToModel(pixels);
    return access->GetClosestPoint(model, r * r, out) && out.first;
}

// Converts to model coordinates and, with contour snapping on and a stroke within the snap
// distance, moves onto that stroke. A snapped point is rounded to the grid, a free one is not.
GR_Point2d DT_ContourEditingTool::Snap(UT_Point const& point)
{
    GR_Point2d model(point.x, point.y);
    CGraphicOps* ops = GetCurrentGrOps();
    if (ops)
        ops->DeviceToModel(point, model);
    if (m_snapDistance != 0 && m_context->GetSettings().m_snapToContour && ops) {
        std::pair<GR_VectorStroke*, double> closest;
        if (ClosestStroke(model, double(m_snapDistance), closest))
            return Grid(closest.first->GetPath().Evaluate(closest.second));
    }
    return model;
}

// Tries anchors, then visible handles, then strokes, each within 7 pixels, and the first kind that
// hits wins: an anchor 6 pixels away is preferred to a handle 1 pixel away. The caller owns the
// returned object; null means nothing was hit.
GR_ManipulableObj* DT_ContourEditingTool::PickGeometricalyAt(UT_Point const& point)
{
    CGraphicOps* ops = GetCurrentGrOps();
    if (!ops)
        return nullptr;
    GR_Point2d m;
    ops->DeviceToModel(point, m);
    const double r = PixelsToModel(7.0);
    const double r2 = r * r;
    {
        double best = r2;
        AnchorTable::const_iterator found = m_anchors.end();
        for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it) {
            const double d = CeDistSq(it->second.CurrentJoint(), m);
            if (d < best) {
                best = d;
                found = it;
            }
        }
        // Hands out the table key, so the caller can find the record again with it.
        if (found != m_anchors.end())
            return new CeAnchorPick(found->first);
    }
    {
        double best = r2;
        bool found = false;
        std::pair<GR_Point2d, GR_Point2d> pick;
        std::vector<std::pair<unsigned, GR_Point2d>> handles;
        for (auto const& [key, record] : m_anchors) {
            // Yields the handles that are shown, so hidden ones cannot be picked.
            record.BuildListOfControlPointToDraw(handles);
            for (auto const& handle : handles) {
                const double d = CeDistSq(handle.second, m);
                if (d < best) {
                    best = d;
                    found = true;
                    pick = {record.CurrentJoint(), handle.second};
                }
            }
        }
        if (found)
            return new CeHandlePick(pick);
    }
    std::pair<GR_VectorStroke*, double> closest;
    if (ClosestStroke(m, 7.0, closest))
        if (GR_Layer* layer = closest.first->GetLayer())
            return new CeComponentPick({layer, layer->FindComponent(closest.first)});
    return nullptr;
}

void DT_ContourEditingTool::RedrawCanvas()
{
    CCanvas* canvas = m_context->GetCanvas();
    CGraphicOps* ops = GetCurrentGrOps();
    if (canvas && ops)
        canvas->Draw(*ops);
}

void DT_ContourEditingTool::DrawOverlay()
{
    CCanvas* canvas = m_context->GetCanvas();
    CGraphicOps* ops = GetCurrentGrOps();
    if (!canvas || !ops)
        return;
    CCanvasObjAdapter<DT_ContourEditingTool> adapter(this);
    canvas->DrawOverlay(*ops, *ops, adapter, false);
}

// Resets the transform, picks what lies under the pointer, adjusts the selection and leaves the
// gesture state for the move and release handlers. Exactly what was picked decides between a
// recorder, a bend, an anchor drag, a handle drag and a move of whole components.
void DT_ContourEditingTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    DropStaleSelection();
    m_baseTransform = GR_Matrix2x3();
    m_currentTransform = GR_Matrix2x3();
    m_transformMode = eMove;
    m_downPoint = point;
    m_lastPoint = point;
    SetAnchor(point);
    m_moved = false;
    m_snapped = Snap(point);
    m_dragMode = eNoDrag;

    std::unique_ptr<GR_ManipulableObj> pick(PickGeometricalyAt(point));
    const bool shift = flags.IsShiftPressed();
    const bool empty = !pick && !shift;
    // The selection survives if something was hit or Shift is down, while the picked handle and
    // anchor of the last gesture go in any case.
    FlushSelection(empty, empty, true, true);
    // A press on empty space may make another page element current, and then that element's
    // contours get a chance at the same press.
    if (empty && m_context->GetManager().PickCurrentPageElement(point, true, true))
        pick.reset(PickGeometricalyAt(point));

    m_bendStroke = nullptr;
    m_bending = false;
    // Drags start from the joints as they are now, not from positions stored during an earlier
    // gesture.
    for (auto& [key, record] : m_anchors)
        record.m_position = record.CurrentJoint();

    const PL_Keyboard::Flags now(true);
    GR_Point2d lastModel;
    if (CGraphicOps* ops = GetCurrentGrOps())
        ops->DeviceToModel(m_lastPoint, lastModel);

    if (!pick) {
        // Shift on empty space sets the centre that later rotations and scalings turn about.
        if (shift)
            m_pivot = lastModel;
        if (now.IsLassoKeyPressed()) {
            m_recorder = std::make_unique<DT_LassoRecorder>();
            m_dragMode = eLasso;
        } else {
            m_recorder = std::make_unique<DT_RectRecorder>();
            m_dragMode = eRectangle;
        }
        m_recorder->OnLButtonDown(point);
    } else if (auto* component = dynamic_cast<CeComponentPick*>(pick.get())) {
        GR_Layer* layer = component->GetData().first;
        GR_Contour* contour = component->GetData().second;
        const SelectedComponentCanvasObj key(layer, contour);
        bool selected = m_components.count(key) != 0;
        bool stop = false;
        if (flags.ContourEditorAddControlPoint() && selected) {
            std::pair<GR_VectorStroke*, double> closest;
            if (ClosestStroke(lastModel, 10.0, closest) && closest.first->GetLayer()
                && closest.first->GetLayer()->FindComponent(closest.first) == contour)
                AddAnAnchorPoint(closest.first, closest.second);
            // The press is used up even if no anchor was added, so it neither changes the
            // selection nor starts a bend.
            stop = true;
        }
        if (!stop) {
            if (!selected && contour) {
                GR_StrokeSet strokes;
                contour->GetComponentStrokes(strokes);
                bool firstCall = true;
                for (GR_VectorStroke* s : strokes) {
                    // Strokes sharing a path may lie in different layers. Their components are
                    // selected together, so that all users of the path are edited alike.
                    std::vector<GR_VectorStroke*> sharing;
                    if (GR_SharedPath* shared = s->GetSharedPath())
                        sharing.assign(shared->m_strokes.begin(), shared->m_strokes.end());
                    else
                        sharing.push_back(s);
                    for (GR_VectorStroke* t : sharing) {
                        GR_Layer* tLayer = t->GetLayer();
                        if (!tLayer)
                            continue;
                        // Only the first call may replace the old selection, and only without
                        // Shift; with replace set on later calls each component would drop the one
                        // before.
                        AddSelectedComponent(tLayer, tLayer->FindComponent(t), firstCall ? !shift : false);
                        firstCall = false;
                    }
                }
            } else if (selected && shift && !now.IsLassoKeyPressed()) {
                RemoveSelectedComponent(layer, contour);
            }
            m_componentMove = now.IsLassoKeyPressed();
            // Looked up again, because the branches above may just have added or removed this
            // contour.
            selected = m_components.count(key) != 0;
            if (!shift && !now.IsLassoKeyPressed() && !m_anchors.empty() && selected) {
                std::pair<GR_VectorStroke*, double> closest;
                if (ClosestStroke(lastModel, 10.0, closest) && closest.first->GetLayer()
                    && closest.first->GetLayer()->FindComponent(closest.first) == contour) {
                    const double f = closest.second - std::floor(closest.second);
                    // The fraction tells how near the press is to a joint: 2.01 and 2.98 are
                    // within 0.025 of one and pick the closest anchor, while 2.40 lies on the open
                    // segment and starts a bend.
                    if (f < 0.025 || f > 0.975) {
                        ClearAnchorStatus();
                        double best = std::numeric_limits<double>::infinity();
                        GR_Point2d nearest;
                        bool found = false;
                        for (auto const& entry : m_anchors) {
                            const double d = std::sqrt(CeDistSq(entry.first, lastModel));
                            if (!found || d < best) {
                                best = d;
                                nearest = entry.first;
                                found = true;
                            }
                        }
                        if (found) {
                            SelectAllComponentsContainingThisPoint(nearest);
                            m_selectedAnchors.insert(nearest);
                            m_pickedAnchor = std::make_unique<GR_Point2d>(nearest);
                        }
                    } else {
                        // Stroke and parameter fix the grabbed place; the segment itself is left
                        // at degree 0 until the pointer moves.
                        m_bendStroke = closest.first;
                        m_bendParameter = closest.second;
                        m_bending = true;
                        m_bendSegment = GR_Bezier2d();
                        m_bendSegment.m_degree = 0;
                    }
                }
            }
        }
    } else if (auto* anchor = dynamic_cast<CeAnchorPick*>(pick.get())) {
        const GR_Point2d k = anchor->GetData();
        // Remembered because the next call inserts k by itself. Taking it out again lets the
        // release handler see whether the anchor was selected before the press.
        const bool wasIn = m_selectedAnchors.count(k) != 0;
        SelectAllComponentsContainingThisPoint(k);
        if (!wasIn)
            m_selectedAnchors.erase(k);
        auto it = m_anchors.find(k);
        if (it != m_anchors.end()) {
            SetSelectionStatusOfAnchor(it, true);
            const GR_Point2d position = it->second.CurrentJoint();
            if (flags.ContourEditorBreakHandle()) {
                ClearAnchorStatus();
                m_selectedAnchors.insert(position);
                // Both points are the anchor: the handle starts collapsed there and is pulled out
                // by the drag.
                m_pickedHandle = std::make_unique<std::pair<GR_Point2d, GR_Point2d>>(position, position);
                m_spread = true;
                m_dragMode = eSpreading;
            } else {
                // Pressing an unselected anchor drops the other marks, while pressing a selected
                // one keeps them, so that a group can be dragged by any member.
                if (!shift) {
                    if (!m_selectedAnchors.count(position))
                        ClearAnchorStatus();
                    m_selectedAnchors.insert(position);
                }
                m_pickedAnchor = std::make_unique<GR_Point2d>(position);
            }
        }
    } else if (auto* handle = dynamic_cast<CeHandlePick*>(pick.get())) {
        const GR_Point2d a = handle->GetData().first;
        m_pickedHandle = std::make_unique<std::pair<GR_Point2d, GR_Point2d>>(handle->GetData());
        if (m_anchors.count(a)) {
            SelectAllComponentsContainingThisPoint(a);
            auto it = m_anchors.find(a);
            if (it != m_anchors.end()) {
                // A handle drag concerns its own anchor alone, so the other selected positions are
                // dropped.
                m_selectedAnchors.clear();
                m_selectedAnchors.insert(it->second.CurrentJoint());
                SetSelectionStatusOfAnchor(it, true);
            }
        }
    }

    // The new selection is drawn on the canvas before the overlay for the drag begins.
    RedrawCanvas();
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

// Alternate scales, Shift rotates, neither moves; with both down, scaling wins. The result is
// rebuilt from the base transform at each call, so moves do not pile up.
void DT_ContourEditingTool::UpdateCurrentTransformation(bool shift, bool alternate)
{
    const int mode = alternate ? eScale : (shift ? eRotate : eMove);
    // On a change of keys in mid-drag, the result so far becomes the base and the drag restarts at
    // the current pointer, so the shape does not jump.
    if (mode != m_transformMode) {
        m_transformMode = mode;
        m_baseTransform = m_currentTransform;
        m_downPoint = m_lastPoint;
        m_snapped = Snap(m_lastPoint);
    }
    m_currentTransform = m_baseTransform;
    GR_Point2d s(m_downPoint.x, m_downPoint.y);
    if (CGraphicOps* ops = GetCurrentGrOps())
        ops->DeviceToModel(m_downPoint, s);
    const bool still = m_lastPoint.x == m_downPoint.x && m_lastPoint.y == m_downPoint.y;
    if (m_transformMode == eMove) {
        // Snapping alone can set m_snapped apart from the press point; without movement that
        // difference must not shift anything.
        const GR_Vector2d t = still ? GR_Vector2d(0.0, 0.0) : GR_Vector2d(m_snapped - s);
        m_currentTransform = m_currentTransform * GR_Matrix2x3::CreateTranslate(t);
        return;
    }
    const GR_Vector2d fromPivot = s - m_pivot;
    const GR_Vector2d toPivot = m_snapped - m_pivot;
    if (m_transformMode == eRotate) {
        auto unit = [](GR_Vector2d v) {
            // A point on the pivot has no direction, so a fixed one is used and the division by
            // zero is avoided.
            if (v.x == 0.0 && v.y == 0.0)
                return GR_Vector2d(1.0, 0.0);
            return v / v.Length();
        };
        const GR_Vector2d u = unit(fromPivot), v = unit(toPivot);
        // Cross and dot product give the signed angle: from (1, 0) to (0, 1) they are 1 and 0, a
        // quarter turn.
        const double angle = std::atan2(u.x * v.y - u.y * v.x, u.Dot(v));
        // The pivot is carried to the origin, the turn made there, and the pivot put back; scaling
        // below follows the same pattern.
        m_currentTransform = m_currentTransform
                             * GR_Matrix2x3::CreateTranslate(GR_Vector2d(-m_pivot.x, -m_pivot.y))
                             * GR_Matrix2x3::CreateRotate(angle)
                             * GR_Matrix2x3::CreateTranslate(GR_Vector2d(m_pivot.x, m_pivot.y));
        return;
    }
    // The start distance counts as at least 100, which tames drags begun near the pivot: from 200
    // to 300 the factor is 1.5, and from 40 to 150 it is 150 / 100 = 1.5 instead of 3.75.
    const double factor = toPivot.Length() / std::max(fromPivot.Length(), 100.0);
    m_currentTransform = m_currentTransform * GR_Matrix2x3::CreateTranslate(GR_Vector2d(-m_pivot.x, -m_pivot.y))
                         * GR_Matrix2x3::CreateScale(GR_Vector2d(factor, factor))
                         * GR_Matrix2x3::CreateTranslate(GR_Vector2d(m_pivot.x, m_pivot.y));
}

void DT_ContourEditingTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*,
                                        unsigned count)
{
    if (!points || count == 0)
        return;
    DropStaleSelection();
    const UT_Point q = points[count - 1];
    // Up to 2 device units on both axes still count as a click: (2, 2) is ignored, (3, 0) starts
    // the drag. Once started, coming back near the press point does not end it.
    if (!m_moved) {
        if (std::abs(q.x - m_downPoint.x) <= 2 && std::abs(q.y - m_downPoint.y) <= 2)
            return;
        m_moved = true;
    }
    CGraphicOps* ops = GetCurrentGrOps();
    if (m_bending) {
        if (!m_bendStroke || !ops)
            return;
        GR_BezierPath2d const& path = m_bendStroke->GetPath();
        const GR_Point2d c = Grid(path.Evaluate(m_bendParameter));
        const unsigned segments = path.GetSegmentCount();
        if (segments == 0)
            return;
        // A parameter at the very end of the path belongs to the last segment: 3.0 on 3 segments
        // gives 2.
        const unsigned s = unsigned(std::clamp(std::floor(m_bendParameter), 0.0, double(segments - 1)));
        // Taken anew from the stroke on each move, so the offset below is always applied to the
        // unbent shape.
        m_bendSegment = path.GetSegmentBezier(s);
        m_lastPoint = q;
        m_snapped = Snap(q);
        // Raised to a cubic without changing its shape, to have two inner control points to shift.
        if (m_bendSegment.m_degree == 2)
            m_bendSegment.IncrementDegree(1);
        else if (m_bendSegment.m_degree == 1)
            m_bendSegment.IncrementDegree(2);
        else
            m_bendSegment.m_degree = 3;
        GR_Point2d qm;
        ops->DeviceToModel(q, qm);
        // Shifting both inner points by d moves a cubic by 3t(1 - t) d, which is 0.75 d in the
        // middle. With the factor 1.25 a pull of 8 shifts them by 10 and the middle by 7.5, while
        // the ends stay put.
        const GR_Vector2d d = (qm - c) * 1.25;
        m_bendSegment.m_points[1] = m_bendSegment.m_points[1] + d;
        m_bendSegment.m_points[2] = m_bendSegment.m_points[2] + d;
        m_bendSegment.Invalidate();
        DrawOverlay();
        return;
    }
    m_lastPoint = q;
    m_snapped = Snap(q);
    UpdateCurrentTransformation(flags.IsShiftPressed(), flags.IsAlternatePressed());
    // While a rectangle or lasso is recorded, the move only extends and redraws it.
    if (m_recorder) {
        m_recorder->OnMouseMove(points, count);
        CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
        DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
        if (overlay && ops)
            m_recorder->Draw(*ops, *overlay);
        return;
    }
    if (m_lastPoint.x == m_downPoint.x && m_lastPoint.y == m_downPoint.y)
        return;
    if (m_pickedHandle) {
        GR_Point2d target(points[0].x, points[0].y);
        if (ops)
            ops->DeviceToModel(points[0], target);
        MovePickedControlPointsTo(target);
        m_dragMode = eDragging;
        DrawOverlay();
        return;
    }
    if (m_pickedAnchor) {
        // Makes sure the anchor under the pointer takes part in its own drag, even if it was not
        // selected before.
        m_selectedAnchors.insert(*m_pickedAnchor);
        m_dragMode = eDragging;
        DrawOverlay();
        return;
    }
    m_dragMode = eDragging;
    if (m_componentMove)
        DrawOverlay();
}

// Finishes the gesture in the order bend, recorder, handle or anchor, component move. A bend that
// never passed the click threshold commits nothing. The state for picking and dragging is cleared
// at the end in each case.
void DT_ContourEditingTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    DropStaleSelection();
    CCanvas* canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    m_lastPoint = point;
    m_snapped = Snap(point);
    CGraphicOps* ops = GetCurrentGrOps();
    if (m_bending && m_bendStroke && m_moved) {
        CommitBend();
        RedrawCanvas();
    } else if (m_recorder) {
        // A plain click on empty space clears the selection; with Shift it leaves it alone, as
        // that click sets the pivot.
        if (m_lastPoint.x != m_downPoint.x || m_lastPoint.y != m_downPoint.y) {
            m_recorder->OnLButtonUp(point);
            GR_BezierPath2d path;
            if (ops)
                m_recorder->GetPath(*ops, path);
            std::set<GR_VectorStroke*> strokes;
            if (m_context->GetDrawingObj())
                if (GR_DrawingAccess* access = GetDrawingAccess(); access && access->GetCurrentDrawing())
                    access->GetIntersectingVectorStroke(path, strokes, false);
            // Without Shift the old selection went at the press, so what is caught here replaces
            // it; with Shift it is added.
            if (!strokes.empty())
                SelectComponentFromStrokes(strokes, path);
            else
                FlushSelection(true, true, true, true);
        } else if (!flags.IsShiftPressed()) {
            FlushSelection(true, true, true, true);
        }
        RedrawCanvas();
        m_recorder.reset();
    } else if (!m_componentMove) {
        // A break-handle click without a drag puts the handles onto the anchor itself.
        if (m_spread && !m_moved && m_pickedHandle)
            MovePickedControlPointsTo(m_pickedHandle->first);
        if (m_pickedHandle) {
            SynchronizeMovedControlPoints();
            RedrawCanvas();
        } else if (m_pickedAnchor) {
            const GR_Point2d k = *m_pickedAnchor;
            if (m_moved) {
                ApplyAnchorTransform();
                SynchronizeMovedControlPoints();
            } else if (flags.IsShiftPressed()) {
                auto it = m_anchors.find(k);
                // Shift-click toggles. The press handler kept k out of the set if it was new, so
                // membership still shows the state before the press.
                if (m_selectedAnchors.count(k)) {
                    m_selectedAnchors.erase(k);
                    SetSelectionStatusOfAnchor(it, false);
                } else {
                    SelectAllComponentsContainingThisPoint(k);
                    m_selectedAnchors.insert(k);
                    // The call above may have rebuilt or emptied the table, so the iterator is
                    // fetched again; the end iterator is tolerated by the next call.
                    it = m_anchors.find(k);
                    SetSelectionStatusOfAnchor(it, true);
                }
            } else {
                // A plain click leaves this anchor as the only one marked.
                ClearAnchorStatus();
                SelectAllComponentsContainingThisPoint(k);
            }
            RedrawCanvas();
        }
    } else if (m_lastPoint.x != m_downPoint.x || m_lastPoint.y != m_downPoint.y) {
        GR_Point2d down(m_downPoint.x, m_downPoint.y);
        if (ops)
            ops->DeviceToModel(m_downPoint, down);
        // Runs from the raw press point to the snapped release point, so the place that was
        // grabbed lands on the snapped position.
        TranslateAllSelectedComponent(m_snapped - down);
        RedrawCanvas();
    }
    m_pickedHandle.reset();
    m_pickedAnchor.reset();
    m_dragMode = eNoDrag;
    m_componentMove = false;
    m_bending = false;
    m_downPoint = m_lastPoint;
}

bool DT_ContourEditingTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (!key.escapeKey())
        return false;
    // Escape abandons the gesture and the selection; other keys are reported as not handled.
    ResetTool();
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}

// A running gesture keeps its own cursor without any picking. Otherwise the thing under the
// pointer chooses it, and the command key switches to the variant for that thing.
RM_CursorManagerInterface::Cursor DT_ContourEditingTool::GetCursor(UT_Point const& point)
{
    using C = RM_CursorManagerInterface;
    if (m_dragMode == eLasso)
        return C::eSelectLasso;
    if (m_dragMode == eRectangle)
        return C::eContour;
    if (m_dragMode == eDragging || m_dragMode == eSpreading)
        return C::eContourAction;
    // Needed before the pick, which reads joints and handles through the stored stroke ends.
    DropStaleSelection();
    std::unique_ptr<GR_ManipulableObj> pick(PickGeometricalyAt(point));
    const PL_Keyboard::Flags now(true);
    const bool command = now.IsCommandPressed();
    if (!pick)
        return command ? C::eSelectLasso : C::eContour;
    if (dynamic_cast<CeAnchorPick*>(pick.get()))
        return command ? C::eContourReset : C::eHandleClose;
    if (dynamic_cast<CeHandlePick*>(pick.get()))
        return command ? C::eContourBreak : C::eHandleOpen;
    // Anchors and handles have returned by now, so the plus cursor appears only over a contour.
    if (now.IsAlternatePressed())
        return C::eContourPlus;
    return command ? C::eContourOn : C::ePolyDrag;
}
