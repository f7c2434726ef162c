/*
 * Owns the strokes of a layer, files their ends in joints by position, and derives from them a
 * tree in which outline contours and region contours alternate. Insert and Erase mark the topology
 * stale and take apart the components the stroke touches; the next query that needs contours calls
 * UpdateTopology, which walks the strokes left without live ones and nests the new loops.
 * Contours, boxes and the contour count are caches filled from const methods. An emptied box means
 * that it has to be computed again.
 */
#include "Service/Drawing/GR_Layer.h"

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_Workers.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using ContourPtr = UT_SharedPtr<GR_Contour>;

// Moves a probe line off the box coordinate it is taken from, so that it does not run through
// points lying exactly there.
constexpr double kHalfGrid = 1.0 / 2048.0;

void AddPoints(GR_VectorStroke const* s, GR_Box2d& box)
{
    box.Add(s->GetControlBox());
}

// A path without knots gives a default point instead of reading knot 0.
GR_Point2d LayerFirstNode(GR_BezierPath2d const& path)
{
    return path.GetKnotCount() ? path.GetPoint(path.GetKnot(0)) : GR_Point2d();
}

// The next contour of a pre-order walk of the tree, or null at the end.
GR_Contour const* PreOrderNext(GR_Contour const* c)
{
    // Goes down first, then along, then up to the nearest ancestor with a next sibling: A with
    // children B and C and sibling D is walked A, B, C, D. The climb relies on parent links, so a
    // cleared one ends the walk there.
    if (c->GetFirstChild())
        return c->GetFirstChild().get();
    for (; c; c = c->GetParent().get())
        if (c->GetNextSibling())
            return c->GetNextSibling().get();
    return nullptr;
}

} // namespace

// Region ids decide, then outline ids. A null maps to 0 and an id of 5 to 6, so null also sorts
// before a contour whose id is 0. Ids instead of addresses keep the order independent of where
// contours are allocated.
bool GR_Layer::TopologyEventLess::operator()(TopologyEvent const& a, TopologyEvent const& b) const
{
    auto id = [](GR_Contour const* c) { return c ? std::uint64_t(c->GetUniqueID().Value()) + 1 : std::uint64_t(0); };
    if (id(a.region) != id(b.region))
        return id(a.region) < id(b.region);
    return id(a.outline) < id(b.outline);
}

GR_Contour* GR_Layer::NextInPreOrder(GR_Contour const* c)
{
    return const_cast<GR_Contour*>(PreOrderNext(c));
}

// Moves a single contour on, of either kind; m_current must not be null. Increment repeats it
// until an outline comes up.
void GR_Layer::ComponentConstIterator::Step()
{
    if (m_siblingMode)
        m_current = m_current->GetNextSibling().get();
    else
        m_current = PreOrderNext(m_current);
}

void GR_Layer::ComponentConstIterator::Increment()
{
    if (!m_current) {
        qCDebug(cvnDiagnostics, "Error in ComponentConstIterator::Increment");
        return;
    }
    // Regions are stepped over as results, yet in the pre-order mode the walk still passes through
    // them to the components nested inside.
    Step();
    while (m_current && !m_current->IsOutlineContour())
        Step();
}

bool GR_LayerIdLess::operator()(GR_Layer const* a, GR_Layer const* b) const
{
    return GR_IdThenAddressLess(a, b);
}

GR_Layer::GR_Layer(GR_VectorDrawingObj* drawing, LayerType type)
    : m_drawing(drawing)
    , m_type(type)
{}

GR_Layer::~GR_Layer()
{
    // Contours are marked dead and unlinked while the strokes they run along still exist.
    FreeContours();
    while (!m_strokes.IsEmpty()) {
        GR_VectorStroke* stroke = m_strokes.Front();
        // Unlinked before the delete, because the list is threaded through the strokes themselves.
        UT_List<GR_VectorStroke*>::Remove(*stroke);
        delete stroke;
    }
    m_strokeCount = 0;
    m_joints.clear();
    if (m_canvasObjId.IsValid() && VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(m_canvasObjId);
    m_node = nullptr;
    m_firstContour.reset();
}

VS_CanvasObjId GR_Layer::GetCanvasObjId() const
{
    // The id is drawn on first request, so a layer that was not asked for one has nothing to
    // destroy in the register.
    if (!m_canvasObjId.IsValid())
        m_canvasObjId = VS_CanvasObjIdFriend::GetUniqueId();
    return m_canvasObjId;
}

// The pointer overload takes ownership only when it returns true, so a refused stroke is deleted
// here.
bool GR_Layer::Insert(GR_StrokeData& data)
{
    auto* stroke = new GR_VectorStroke(data, this);
    if (!Insert(stroke)) {
        delete stroke;
        return false;
    }
    return true;
}

// On false the layer is unchanged and the stroke stays the caller's. On true the layer owns it
// until Erase or ReleaseStrokes gives it back.
bool GR_Layer::Insert(GR_VectorStroke* stroke)
{
    // Geometry that is not finite would break the joint order and the
    // spatial index: refused like a degenerate stroke.
    if (stroke->IsDegenerate() || !stroke->GetSharedPath()->m_finite)
        return false;
    if (stroke->GetContour(GR_VectorStroke::eSide0) || stroke->GetContour(GR_VectorStroke::eSide1))
        qCDebug(cvnDiagnostics, "Error in GR_Layer::Insert");
    m_strokes.PushBack(*stroke);
    ++m_strokeCount;
    // Joints come before the reset: the reset goes round both ends by right turns to find the
    // neighbouring contours, so the stroke has to stand in its joints by then.
    FixJoint(stroke);
    ResetTopology(stroke);
    return true;
}

// Creates an empty joint at a position not seen before, unlike FindJoint, which answers null
// there.
GR_Joint& GR_Layer::JointAt(GR_Point2d const& position)
{
    return m_joints[position];
}

void GR_Layer::FixJoint(GR_VectorStroke* stroke)
{
    for (auto end : {GR_StrokeAccess::eStart, GR_StrokeAccess::eEnd}) {
        const GR_StrokeAccess access(stroke, end);
        JointAt(access.GetJointPosition()).InsertStroke(stroke, end);
    }
}

// Takes the stroke out without deleting it; from here on it belongs to the caller.
void GR_Layer::Erase(GR_VectorStroke* stroke)
{
    UT_List<GR_VectorStroke*>::Remove(*stroke);
    if (m_strokeCount)
        --m_strokeCount;
    // Has to run while the stroke still has its contours and its place in the joints, since both
    // are read to find the components to take apart. Clearing them first would leave those
    // components alive with a stroke missing.
    ResetTopology(stroke);
    stroke->SetContour(UT_SharedPtr<GR_Contour>(), GR_VectorStroke::eSide0);
    stroke->SetContour(UT_SharedPtr<GR_Contour>(), GR_VectorStroke::eSide1);
    for (auto end : {GR_StrokeAccess::eStart, GR_StrokeAccess::eEnd}) {
        auto it = m_joints.find(GR_StrokeAccess(stroke, end).GetJointPosition());
        if (it == m_joints.end())
            continue;
        it->second.RemoveStroke(stroke, end);
        // The joint goes with its last access. A closed stroke has both ends in one joint, so the
        // first pass leaves the joint filled and the second erases it.
        if (it->second.IsEmpty())
            m_joints.erase(it);
    }
}

// Appends the strokes to out in list order and leaves the layer empty; the caller owns them
// afterwards. Dropping all contours and joints at once spares the topology reset that Erase does
// for a single stroke.
void GR_Layer::ReleaseStrokes(std::vector<GR_VectorStroke*>& out)
{
    FreeContours();
    m_joints.clear();
    out.reserve(out.size() + m_strokeCount);
    while (!m_strokes.IsEmpty()) {
        GR_VectorStroke* stroke = m_strokes.Front();
        UT_List<GR_VectorStroke*>::Remove(*stroke);
        stroke->SetContour(UT_SharedPtr<GR_Contour>(), GR_VectorStroke::eSide0);
        stroke->SetContour(UT_SharedPtr<GR_Contour>(), GR_VectorStroke::eSide1);
        out.push_back(stroke);
    }
    m_strokeCount = 0;
    m_box.SetEmpty();
    m_drawnBox.SetEmpty();
}

GR_Joint const* GR_Layer::FindJoint(GR_Point2d const& position) const
{
    auto it = m_joints.find(position);
    return it == m_joints.end() ? nullptr : &it->second;
}

// Finds this layer's stroke with the same geometry as s, which may belong to another layer. The
// joint at the start of s narrows the search to the strokes that meet there, and null means no
// joint or no match.
GR_VectorStroke* GR_Layer::FindStroke(GR_VectorStroke const* s) const
{
    if (!s)
        return nullptr;
    GR_Joint const* joint =
        FindJoint(GR_StrokeAccess(const_cast<GR_VectorStroke*>(s), GR_StrokeAccess::eStart).GetJointPosition());
    if (!joint || joint->IsEmpty())
        return nullptr;
    GR_StrokeAccess const& first = joint->GetFirstAccess();
    GR_StrokeAccess a = first;
    do {
        GR_VectorStroke* candidate = a.GetStroke();
        // The shared path pointers are compared first, which spares comparing the geometry when
        // both strokes use one path.
        if (candidate->GetSharedPath() == s->GetSharedPath() || candidate->GetPath() == s->GetPath())
            return candidate;
        a = a.GetRightTurn();
    } while (a != first && !a.IsEmpty());
    return nullptr;
}

template <class F>
void GR_Layer::ForEachContour(F f) const
{
    // The next contour is read after f returns, so f may change a contour's data but must not
    // relink the tree.
    for (GR_Contour const* c = m_firstContour.get(); c; c = PreOrderNext(c))
        f(const_cast<GR_Contour*>(c));
}

void GR_Layer::UpdateTopology() const
{
    // Costs a flag test when nothing changed. Otherwise this const method writes cached members,
    // so the topology has to be brought up to date on one thread before several read the layer.
    if (m_topologyValid)
        return;
    BuildContoursAndComponents();
    m_topologyValid = true;
}

// Takes the tree apart with its own stack. Left to the shared pointers, a long chain of siblings
// would release one contour from inside another and nest as deep as the chain.
void GR_Layer::FreeContours() const
{
    std::vector<ContourPtr> stack;
    if (m_firstContour)
        stack.push_back(std::move(m_firstContour));
    m_firstContour.reset();
    while (!stack.empty()) {
        ContourPtr c = std::move(stack.back());
        stack.pop_back();
        // Sides that still refer to it see it dead and rebuild.
        c->MarkDead();
        c->SetParent(ContourPtr());
        if (c->GetFirstChild()) {
            stack.push_back(c->GetFirstChild());
            c->SetFirstChild(ContourPtr());
        }
        if (c->GetNextSibling()) {
            stack.push_back(c->GetNextSibling());
            c->SetNextSibling(ContourPtr());
        }
    }
    m_contourCount = 0;
    m_topologyValid = false;
}

void GR_Layer::ResetTopology(GR_VectorStroke* stroke) const
{
    m_topologyValid = false;
    // With no contours built there is nothing to take apart, so a first load of many strokes pays
    // for the flag and the boxes alone.
    if (m_contourCount != 0) {
        std::vector<ContourPtr> touched;
        for (auto end : {GR_StrokeAccess::eEnd, GR_StrokeAccess::eStart}) {
            const GR_StrokeAccess own(stroke, end);
            GR_StrokeAccess a = own;
            do {
                ContourPtr const& c = a.GetInsideContour();
                if (c && !c->IsDead())
                    touched.push_back(c);
                a = a.GetRightTurn();
            } while (!a.IsEmpty() && a != own);
        }
        // The contours were gathered first because removal relinks the tree. One component can
        // turn up several times, from both ends or both sides; its first removal marks its
        // contours dead and the rest are skipped here.
        for (ContourPtr const& c : touched) {
            if (c->IsDead())
                continue;
            // The parent of a region is the outline of its own component, so either kind of
            // contour leads to the component.
            GR_Contour* outline = c->IsOutlineContour() ? c.get() : c->GetParent().get();
            if (!outline)
                qCDebug(cvnDiagnostics, "Error in ResetTopology...");
            else
                RemoveComponent(outline);
        }
    }
    // UpdateBox refills m_box on demand, while m_drawnBox waits for the next build.
    m_box.SetEmpty();
    m_drawnBox.SetEmpty();
}

// The first contour has no previous sibling, so a back link left from an earlier place in a list
// is cleared.
void GR_Layer::SetFirstContour(ContourPtr const& first) const
{
    if (first)
        first->ClearPreviousSibling();
    m_firstContour = first;
}

// Unlinks a component, discards its regions and hands the components nested in them to the region
// that held it. If region R holds outline O, and O's region A holds P, then afterwards R holds P
// directly while O and A are dead.
void GR_Layer::RemoveComponent(GR_Contour* outline) const
{
    // Keeps the outline alive while the tree's links to it are cut.
    const ContourPtr keep(outline);
    const ContourPtr parent = outline->GetParent();
    // Unlink from the parent's children or from the top level.
    ContourPtr const& head = parent ? parent->GetFirstChild() : m_firstContour;
    GR_Contour* previous = outline->GetPreviousSibling();
    if (head.get() == outline) {
        if (parent)
            parent->SetFirstChild(outline->GetNextSibling());
        else
            SetFirstContour(outline->GetNextSibling());
    } else if (previous && previous->GetNextSibling().get() == outline) {
        previous->SetNextSibling(outline->GetNextSibling());
    } else {
        // The back link is only a shortcut: walk when it does not hold.
        for (GR_Contour* c = head.get(); c; c = c->GetNextSibling().get())
            if (c->GetNextSibling().get() == outline) {
                c->SetNextSibling(outline->GetNextSibling());
                break;
            }
    }
    // What the region holds has changed, so its id is reset; InsertComponent does the same when a
    // component is added.
    if (parent)
        parent->ResetUniqueID();
    outline->MarkDead();

    ContourPtr region = outline->GetFirstChild();
    outline->SetFirstChild(ContourPtr());
    while (region) {
        // Saved before the region's sibling link is cleared below; losing it would drop the
        // remaining regions.
        const ContourPtr nextRegion = region->GetNextSibling();
        region->MarkDead();
        region->SetParent(ContourPtr());
        region->SetNextSibling(ContourPtr());
        if (m_contourCount)
            --m_contourCount;
        // Nested components move one level up.
        ContourPtr nested = region->GetFirstChild();
        region->SetFirstChild(ContourPtr());
        while (nested) {
            // Both branches below overwrite this sibling link, so the next component is read
            // first.
            const ContourPtr nextNested = nested->GetNextSibling();
            nested->SetParent(parent);
            if (parent) {
                nested->SetNextSibling(parent->GetFirstChild());
                parent->SetFirstChild(nested);
            } else {
                nested->SetNextSibling(m_firstContour);
                SetFirstContour(nested);
            }
            nested = nextNested;
        }
        region = nextRegion;
    }
    if (m_contourCount)
        --m_contourCount;
    outline->SetParent(ContourPtr());
    outline->SetNextSibling(ContourPtr());
}

// Works in three steps. A pass over the strokes refills the boxes and picks those without live
// contours, a walk turns these into loops component by component, and the components enter the
// tree: singly when a tree stands, by one sweep when there is none.
void GR_Layer::BuildContoursAndComponents() const
{
    m_box.SetEmpty();
    m_drawnBox.SetEmpty();
    // The strokes without a live contour, in id order, marked by a flag
    // while pending. A stroke whose contours live belongs to a component
    // that no change touched, so only the others are sorted and walked: a
    // small edit of a large layer sorts what it changed.
    std::vector<GR_VectorStroke*> pending;
    float maxThickness = 0.0f;
    std::uint32_t processed = 0;
    for (GR_VectorStroke* s : m_strokes) {
        AddPoints(s, m_box);
        const GR_LineStyle::LineType type = s->GetLineStyle().GetLineType();
        // Strokes with neither a hairline or thick line nor a colour on a side widen m_box but not
        // m_drawnBox.
        if (type == GR_LineStyle::eHairline || type == GR_LineStyle::eThick || s->GetColor(GR_VectorStroke::eSide0)
            || s->GetColor(GR_VectorStroke::eSide1)) {
            AddPoints(s, m_drawnBox);
            if (type == GR_LineStyle::eThick)
                maxThickness = std::max(maxThickness, s->GetLineStyle().GetThickness());
        }
        ContourPtr const& c0 = s->GetContour(GR_VectorStroke::eSide0);
        ContourPtr const& c1 = s->GetContour(GR_VectorStroke::eSide1);
        // One dead side clears both: the two sides of a stroke belong to the same component, and
        // RemoveComponent marks a component dead as a whole.
        if ((c0 && c0->IsDead()) || (c1 && c1->IsDead())) {
            s->SetContour(ContourPtr(), GR_VectorStroke::eSide0);
            s->SetContour(ContourPtr(), GR_VectorStroke::eSide1);
        } else if (c1) {
            ++processed;
            s->SetFlag(GR_VectorStroke::kTopologyPending, false);
            continue;
        }
        pending.push_back(s);
        s->SetFlag(GR_VectorStroke::kTopologyPending, true);
    }
    // Sorting makes the order of components and the access each one starts from independent of the
    // order in the stroke list.
    std::sort(pending.begin(), pending.end(), GR_StrokeIdLess());
    // Inflated once by the largest thickness, so the box can be wider than the lines need: with
    // thicknesses 2 and 6 it grows by 6, even if the thicker stroke lies in the middle.
    if (!m_drawnBox.IsEmpty() && maxThickness > 0.0f)
        m_drawnBox.Inflate(maxThickness);

    // Accesses keyed by stroke id, then extremity (the order of
    // StrokeAccess::StrokeAccessLess), without visiting the strokes.
    auto keyOf = [](GR_StrokeAccess const& a) {
        // The shift frees the lowest bit for the extremity: stroke id 5 gives 10 and 11 for
        // extremity values 0 and 1.
        return (std::uint64_t(a.GetStroke()->GetUniqueID().Value()) << 1) | std::uint64_t(a.GetExtremity());
    };
    // Decided once, before InsertComponent changes m_firstContour inside the loop.
    const bool incremental = bool(m_firstContour);
    ContourList kept;
    // Each access belongs to one loop, so no walk is longer than this.
    const std::size_t maxWalk = 2 * std::size_t(m_strokeCount) + 2;
    for (GR_VectorStroke* s : pending) {
        // An earlier stroke's component walk has already taken this one.
        if (!s->HasFlag(GR_VectorStroke::kTopologyPending))
            continue;
        ContourPtr const& slot1 = s->GetContour(GR_VectorStroke::eSide1);
        if (slot1 && !slot1->IsDead()) {
            s->SetFlag(GR_VectorStroke::kTopologyPending, false);
            continue;
        }
        const GR_StrokeAccess start(s, GR_StrokeAccess::eStart);
        // Holds the accesses still to be walked. A stroke met for the first time adds its opposite
        // side, so the walk spreads from loop to loop until the connected component is used up. A
        // closed stroke alone gives two loops of one access.
        std::map<std::uint64_t, GR_StrokeAccess> work{{keyOf(start), start}};
        ContourList contours;
        std::uint32_t componentStrokes = 0;
        while (!work.empty()) {
            // The smallest key starts the loop, so the first access of a contour does not depend
            // on the order in which accesses were discovered.
            const GR_StrokeAccess a = work.begin()->second;
            GR_StrokeAccess x = a;
            std::size_t steps = 0;
            do {
                GR_VectorStroke* xs = x.GetStroke();
                if (xs->HasFlag(GR_VectorStroke::kTopologyPending)) {
                    xs->SetFlag(GR_VectorStroke::kTopologyPending, false);
                    ++componentStrokes;
                    const GR_StrokeAccess other = x.GetOpposite();
                    // Added once, when the stroke's pending flag goes down. The loop that later
                    // runs along that side erases it from work.
                    work.emplace(keyOf(other), other);
                }
                work.erase(keyOf(x));
                x = x.GetNextInContour();
            } while (x != a && !x.IsEmpty() && ++steps < maxWalk);
            contours.push_back(ContourPtr(new GR_Contour(a)));
        }
        m_contourCount += std::uint32_t(contours.size());
        processed += componentStrokes;
        // The list still owns the loops here; the tree or kept has to take the outline over before
        // the list goes out of scope. The outline in turn holds the regions.
        GR_Contour* outline = FindOutlineContour(contours);
        if (!outline)
            continue;
        // A standing tree takes the component at once, at the price of comparing it with the
        // outlines there. A first build gathers the outlines, so that NestComponents can place
        // them in one sweep.
        if (incremental)
            InsertComponent(ContourPtr(outline));
        else
            kept.push_back(ContourPtr(outline));
    }
    // Strokes kept with live contours and strokes walked have to add up to the whole list. A
    // difference is logged and the build goes on.
    if (processed != m_strokeCount)
        qCDebug(cvnDiagnostics, "Error in build of topology nprocessed = %d ntoprocess = %d...", int(processed),
                int(m_strokeCount));
    if (!incremental)
        NestComponents(kept);
}

namespace {

// Twice the signed area a closed path encloses, its curves counted as they
// run (not their control polygons): positive when it turns anticlockwise.
// The sum of P(i) x P(j) over the control points of each segment, weighted
// by the integral of B(i) B'(j) - B(j) B'(i), taken about the first point.
double TwiceSignedArea(GR_BezierPath2d const& path)
{
    // The tables hold the pairs with i < j; the mirrored pair has the opposite cross product and
    // is already counted in the weight.
    static constexpr double kQuadratic[3][3] = {{0, 2.0 / 3, 1.0 / 3}, {0, 0, 2.0 / 3}, {0, 0, 0}};
    static constexpr double kCubic[4][4] = {
        {0, 3.0 / 5, 3.0 / 10, 1.0 / 10}, {0, 0, 3.0 / 10, 3.0 / 10}, {0, 0, 0, 3.0 / 5}, {0, 0, 0, 0}};
    std::vector<GR_BezierPath2d::Point> const& points = path.GetPoints();
    if (points.empty())
        return 0.0;
    // Taken relative to the first point, so that a small loop far from the origin does not lose
    // its area to the rounding of large coordinates.
    const double ox = points.front().x, oy = points.front().y;
    double sum = 0.0;
    // A unit square of four lines, run anticlockwise from the origin, adds 0 + 1 + 1 + 0 = 2,
    // twice its area.
    for (unsigned k = 0; k + 1 < path.GetKnotCount(); ++k) {
        // The distance between two knots is the degree of the segment: knots 0, 3, 4 are a cubic
        // followed by a line. Degrees other than 1 to 3 add nothing to the sum.
        const unsigned a = path.GetKnot(k), degree = path.GetKnot(k + 1) - a;
        double x[4] = {}, y[4] = {};
        for (unsigned i = 0; i <= degree && i < 4; ++i) {
            x[i] = points[a + i].x - ox;
            y[i] = points[a + i].y - oy;
        }
        auto cross = [&](int i, int j) { return x[i] * y[j] - x[j] * y[i]; };
        if (degree == 1) {
            sum += cross(0, 1);
        } else if (degree == 2) {
            for (int i = 0; i < 3; ++i)
                for (int j = i + 1; j < 3; ++j)
                    sum += kQuadratic[i][j] * cross(i, j);
        } else if (degree == 3) {
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j)
                    sum += kCubic[i][j] * cross(i, j);
        }
    }
    return sum;
}

// The one stroke both contours of a component run along, one on each side
// (a closed stroke alone), else null.
GR_VectorStroke* SoleStroke(std::vector<UT_SharedPtr<GR_Contour>> const& contours)
{
    if (contours.size() != 2)
        return nullptr;
    GR_VectorStroke* sole = contours.front()->GetFirstAccess().GetStroke();
    for (auto const& c : contours) {
        int accesses = 0;
        c->ForEachAccess([&](GR_StrokeAccess const& a) {
            ++accesses;
            if (a.GetStroke() != sole)
                sole = nullptr;
        });
        // Two strokes that close a ring together also give two loops, but of two accesses each,
        // and are turned away.
        if (accesses != 1)
            return nullptr;
    }
    return sole;
}

} // namespace

// Picks the loop that bounds the component from outside, marks it and hangs the others under it as
// its regions. A closed stroke alone is settled by its turn; otherwise a probe line finds the
// first stroke met on the way in, and the loop on its near side is the outline. When neither gives
// an answer, the first loop of the list stays.
GR_Contour* GR_Layer::FindOutlineContour(ContourList const& contours) const
{
    if (contours.empty())
        return nullptr;
    GR_Contour* outline = contours.front().get();
    // A closed stroke that is a component alone crosses nothing, so its
    // turn says which side is outside: anticlockwise, the one its end
    // access runs along. A turn too small to trust is left to the probe.
    GR_VectorStroke* const sole = SoleStroke(contours);
    double turn = 0.0;
    if (sole) {
        const GR_Box2d box = sole->GetControlBox();
        turn = TwiceSignedArea(sole->GetPath());
        const double size = std::max(box.GetWidth(), box.GetHeight());
        // The threshold grows with the box: a loop 100 across needs a turn beyond 0.01. The
        // negated test also sends a NaN to the probe.
        if (!(std::abs(turn) > 1e-6 * size * size))
            turn = 0.0;
    }
    if (turn != 0.0) {
        const GR_StrokeAccess side(sole, turn > 0.0 ? GR_StrokeAccess::eEnd : GR_StrokeAccess::eStart);
        GR_Contour* found = side.GetInsideContour().get();
        // The contour found is taken over when it is one of the loops given; a null or foreign one
        // leaves the first loop in place.
        for (ContourPtr const& c : contours)
            if (c.get() == found)
                outline = found;
    } else if (contours.size() > 1) {
        GR_Box2d inner, box;
        for (ContourPtr const& c : contours) {
            inner.Add(c->GetInnerBox());
            box.Add(c->GetBox());
        }
        bool horizontal = true;
        bool haveProbe = true;
        GR_Segment2d probe;
        // The line starts and ends one unit outside the box, so its first hit is reached from
        // outside the component.
        auto horizontalAt = [&](double y) {
            horizontal = true;
            probe = GR_Segment2d(GR_Point2d(box.m_min.x - 1, y), GR_Point2d(box.m_max.x + 1, y));
        };
        auto verticalAt = [&](double x) {
            horizontal = false;
            probe = GR_Segment2d(GR_Point2d(x, box.m_min.y - 1), GR_Point2d(x, box.m_max.y + 1));
        };
        // The probe runs across the shorter extent of the inner box: one 10 wide and 2 high gets a
        // vertical line just right of its left edge.
        if (inner.GetWidth() != 0.0 || inner.GetHeight() != 0.0) {
            if (inner.GetHeight() < inner.GetWidth())
                verticalAt(inner.m_min.x + kHalfGrid);
            else
                horizontalAt(inner.m_min.y + kHalfGrid);
        } else if (box.GetWidth() == 0.0 && box.GetHeight() == 0.0) {
            // With the whole component in one point there is no direction to probe in.
            haveProbe = false;
        } else if (!(box.GetWidth() > box.GetHeight())) {
            const double y = inner.m_min.y;
            // The shift goes towards the farther edge, so that the line stays within the box: in a
            // box from 0 to 10, y = 1 moves up and y = 9 moves down.
            horizontalAt(y - box.m_min.y <= box.m_max.y - y ? y + kHalfGrid : y - kHalfGrid);
        } else {
            const double x = inner.m_min.x;
            verticalAt(x - box.m_min.x <= box.m_max.x - x ? x + kHalfGrid : x - kHalfGrid);
        }

        if (haveProbe) {
            GR_Box2d probeBox;
            probeBox.Add(probe.m_start, GR_Constants::kClosed);
            probeBox.Add(probe.m_end, GR_Constants::kClosed);
            // Starts at the far end of the probe, beyond the box, and shrinks to the nearest hit
            // found.
            double best = horizontal ? box.m_max.x + 1 : box.m_max.y + 1;
            const GR_Vector2d probeDir = probe.m_end - probe.m_start;
            GR_StrokeAccess candidate;
            std::unordered_set<GR_VectorStroke const*> seen;
            std::vector<GR_Segment2d::Intersection> hits;
            GR_StrokeAccess::StrokeAccessLessColinearAngle colinearLess;
            for (ContourPtr const& c : contours) {
                c->ForEachAccess([&](GR_StrokeAccess const& a) {
                    GR_VectorStroke* s = a.GetStroke();
                    // A stroke has two sides and can be met twice, but its intersections need
                    // computing once.
                    if (!seen.insert(s).second)
                        return;
                    GR_BezierPath2d const& path = s->GetPath();
                    GR_Box2d const& strokeBox = s->GetControlBox();
                    // A stroke that misses the line, or begins beyond the best hit so far, cannot
                    // improve the result and skips the intersections.
                    if (!strokeBox.IsIntersecting(probeBox)
                        || (horizontal ? strokeBox.m_min.x : strokeBox.m_min.y) > best)
                        return;
                    hits.clear();
                    path.GetIntersections(probe, hits);
                    for (GR_Segment2d::Intersection const& hit : hits) {
                        const double along = horizontal ? hit.m_first.m_point.x : hit.m_first.m_point.y;
                        if (!(along < best))
                            continue;
                        // The direction of arrival at the hit is used; where the path has none,
                        // the direction of departure takes its place.
                        GR_Vector2d dir = -hit.m_first.m_backward;
                        if (dir.IsZero())
                            dir = hit.m_first.m_forward;
                        // The cross product tells from which side the probe arrives. The left side
                        // of an anticlockwise ring runs down, so a probe going right gives (1, 0)
                        // x (0, -1) = -1 and picks the end access, in agreement with the turn rule
                        // above.
                        candidate = GR_StrokeAccess(s, probeDir.Cross(dir) >= 0.0 ? GR_StrokeAccess::eStart
                                                                                  : GR_StrokeAccess::eEnd);
                        // Strokes can share their direction at a joint, so the candidate turns
                        // right as long as the next access sorts after it among the collinear
                        // ones. The joint's degree bounds the turns, which ends the loop even if
                        // the order goes round in a circle.
                        for (int guard = candidate.GetJointDegree(); guard > 0; --guard) {
                            const GR_StrokeAccess next = candidate.GetRightTurn();
                            if (next.IsEmpty() || !colinearLess(candidate, next))
                                break;
                            candidate = next;
                        }
                        best = along;
                    }
                });
            }
            // The outline is the loop that runs along the candidate side.
            if (!candidate.IsEmpty()) {
                GR_Contour* found = candidate.GetInsideContour().get();
                for (ContourPtr const& c : contours)
                    if (c.get() == found)
                        outline = found;
            }
        }
    }

    outline->SetOutlineContour(true);
    const ContourPtr outlinePtr(outline);
    ContourPtr previous;
    for (ContourPtr const& c : contours) {
        if (c.get() == outline)
            continue;
        // Links are set afresh and the regions chained in the order of the list, which gives the
        // same tree for the same loops.
        c->SetOutlineContour(false);
        c->SetFirstChild(ContourPtr());
        c->SetParent(outlinePtr);
        c->SetNextSibling(ContourPtr());
        if (previous)
            previous->SetNextSibling(c);
        else
            outline->SetFirstChild(c);
        previous = c;
    }
    return outline;
}

// Looks for the region an outline lies in, in two steps: the deepest outline contour around it,
// then the region of that component around it. A comparison result of 0 is taken as lying inside.
// Null places the outline at the top level.
GR_Contour* GR_Layer::FindContainingContourForOutline(GR_Contour* first, GR_Contour* outline)
{
    if (!first)
        return nullptr;
    GR_Contour const* best = nullptr;
    int bestDepth = -1;
    ComponentConstIterator it(first, false);
    while (!it.AtEnd()) {
        GR_Contour const* c = it.Get();
        if (GR_Contour::TopologicalComparison(outline, c) == 0) {
            // The outlines around it are nested in one another, so the deepest is the innermost:
            // of two at depths 0 and 2, the one at 2 is taken.
            const int depth = c->CountAncestors();
            if (depth > bestDepth) {
                best = c;
                bestDepth = depth;
            }
        }
        it.Increment();
    }
    if (!best)
        return nullptr;
    for (GR_Contour* region = best->GetFirstChild().get(); region; region = region->GetNextSibling().get())
        if (GR_Contour::TopologicalComparison(outline, region) == 0)
            return region;
    qCDebug(cvnDiagnostics, "GR_Layer::FindContainingContourForOutline: error...");
    return nullptr;
}

// Adds a component to a standing tree. It first becomes the sole child of the region around it, or
// the sole top-level contour, and the components that stood there are then sorted again. With A
// and B at the top and a new ring O around B, B moves into O's region and A returns beside O.
void GR_Layer::InsertComponent(ContourPtr const& outline) const
{
    const ContourPtr region(FindContainingContourForOutline(m_firstContour.get(), outline.get()));
    ContourPtr detached;
    if (region) {
        if (region->IsOutlineContour())
            qCDebug(cvnDiagnostics, "Error... not expecting an outline");
        // The old list is kept before its head is replaced; the loop below puts its contours back
        // one by one.
        detached = region->GetFirstChild();
        region->SetFirstChild(outline);
        region->ResetUniqueID();
    } else {
        detached = m_firstContour;
        SetFirstContour(outline);
    }
    outline->SetNextSibling(ContourPtr());
    outline->SetParent(region);

    // The contour takes the old head as its sibling before it becomes the head itself; the other
    // way round, the rest of the list would be lost.
    auto linkFront = [this](ContourPtr const& parent, ContourPtr const& c) {
        c->SetParent(parent);
        if (parent) {
            c->SetNextSibling(parent->GetFirstChild());
            parent->SetFirstChild(c);
        } else {
            c->SetNextSibling(m_firstContour);
            SetFirstContour(c);
        }
    };
    while (detached) {
        const ContourPtr c = detached;
        // Read before the sibling link is cleared, while c keeps the contour alive outside the
        // tree.
        detached = c->GetNextSibling();
        c->SetNextSibling(ContourPtr());
        if (!c->IsOutlineContour())
            qCDebug(cvnDiagnostics, "1 Error.... expecting an outline contour");
        if (GR_Contour::TopologicalComparison(c.get(), outline.get()) != 0) {
            linkFront(region, c);
            continue;
        }
        int tried = 0;
        ContourPtr home;
        // The outline holds it, so one of its regions should too; the first that does becomes the
        // new parent.
        for (GR_Contour* f = outline->GetFirstChild().get(); f; f = f->GetNextSibling().get()) {
            ++tried;
            if (GR_Contour::TopologicalComparison(c.get(), f) == 0) {
                home = ContourPtr(f);
                break;
            }
        }
        if (home) {
            linkFront(home, c);
        } else {
            c->SetParent(ContourPtr());
            qCDebug(cvnDiagnostics, "Error !!!! could not reparent contour!!! bboxes: (%f x %f) (%f x %f) %d children",
                    c->GetBox().GetWidth(), c->GetBox().GetHeight(), outline->GetBox().GetWidth(),
                    outline->GetBox().GetHeight(), tried);
        }
    }
}

// Nests the components of a first build by a sweep over box corners. A region is active from the
// low to the high corner of its box, and an outline is looked at when the high corner of its inner
// box comes up. A region from (0, 0) to (10, 10) is thus active for an outline ending at (4, 4)
// and closed again before one ending at (12, 12).
void GR_Layer::NestComponents(ContourList const& outlines) const
{
    // Region boxes open before and close after outline events at one point.
    enum Rank { kOpen = 0, kOutline = 1, kClose = 2 };
    struct Event
    {
        GR_Point2d point;
        int rank;
        TopologyEvent pair;
    };
    std::vector<Event> events;
    for (ContourPtr const& o : outlines) {
        events.push_back({o->GetInnerBox().m_max, kOutline, {nullptr, o.get()}});
        for (GR_Contour* r = o->GetFirstChild().get(); r; r = r->GetNextSibling().get()) {
            events.push_back({r->GetBox().m_min, kOpen, {r, o.get()}});
            events.push_back({r->GetBox().m_max, kClose, {r, o.get()}});
        }
    }
    GR_Point2d::PointLessXY pointLess;
    // Stable, so events equal in point and rank keep the order of the outlines list.
    std::stable_sort(events.begin(), events.end(), [&](Event const& a, Event const& b) {
        if (pointLess(a.point, b.point))
            return true;
        if (pointLess(b.point, a.point))
            return false;
        return a.rank < b.rank;
    });

    // The sweep finds which regions each outline may lie in; whether it does
    // is a question of geometry alone, answered for all of them at once and
    // shared out among threads; the outlines are then placed in the sweep's
    // order.
    struct Query
    {
        GR_Contour const* region;
        GR_Point2d point;
        bool inside = false;
        double x = 0.0;
    };
    std::vector<Query> queries;
    // Each outline with the end of its queries.
    std::vector<std::pair<GR_Contour*, std::size_t>> placed;
    std::set<TopologyEvent, TopologyEventLess> active;
    for (Event const& e : events) {
        if (e.pair.region) {
            // Both corner events of a region carry the same pair: the first sight opens it and the
            // second closes it.
            auto it = active.find(e.pair);
            if (it == active.end())
                active.insert(e.pair);
            else
                active.erase(it);
            continue;
        }
        GR_Contour* o = e.pair.outline;
        const GR_Box2d inner = o->GetInnerBox();
        // One point stands for the whole outline, since separate components do not cross.
        const GR_Point2d p = LayerFirstNode(o->GetFirstAccess().GetStroke()->GetPath());
        for (TopologyEvent const& pair : active) {
            GR_Contour* region = pair.region;
            // An outline cannot lie in a region of its own component. The box test then drops
            // regions that cannot hold it before a ray is spent on them.
            if (pair.outline == o || region->GetBox().IsEmpty() || inner.IsEmpty()
                || !region->GetBox().IsContaining(inner))
                continue;
            queries.push_back({region, p});
        }
        // Marks where this outline's queries end. If the first outline has 3 and the second none,
        // the ends are 3 and 3, and the second gets an empty range.
        placed.emplace_back(o, queries.size());
    }

    // A region asked about more than once gets its sides in bands: a large
    // region holds many islands, and walking it for each was the cost.
    std::unordered_map<GR_Contour const*, int> asked;
    for (Query const& q : queries)
        ++asked[q.region];
    std::vector<GR_Contour const*> indexed;
    for (auto const& [region, times] : asked)
        if (times > 1)
            indexed.push_back(region);
    // Sized before the run, so that each task fills its own slot and the vector does not move
    // under the threads.
    std::vector<std::unique_ptr<GR_ContourRayIndex>> indexes(indexed.size());
    std::unordered_map<GR_Contour const*, GR_ContourRayIndex const*> indexOf;
    UT_Workers::Run(int(indexed.size()), [&](int k) {
        indexes[std::size_t(k)] = std::make_unique<GR_ContourRayIndex>(*indexed[std::size_t(k)]);
    });
    // Filled on one thread after the indexes are ready; the query tasks just look things up in it.
    for (std::size_t k = 0; k < indexed.size(); ++k)
        indexOf.emplace(indexed[k], indexes[k].get());
    constexpr std::size_t kQueriesAPiece = 64;
    // Rounds up: 130 queries make 3 pieces, of 64, 64 and 2.
    const int pieces = int((queries.size() + kQueriesAPiece - 1) / kQueriesAPiece);
    UT_Workers::Run(pieces, [&](int k) {
        // Pieces cover separate ranges of queries, so tasks write their answers without a lock.
        const std::size_t first = std::size_t(k) * kQueriesAPiece;
        for (std::size_t i = first; i < std::min(first + kQueriesAPiece, queries.size()); ++i) {
            Query& q = queries[i];
            auto found = indexOf.find(q.region);
            q.inside = found != indexOf.end()
                           ? found->second->IsContaining(q.point, GR_Constants::kNonZero, &q.x)
                           : q.region->IsContaining(q.point, GR_Constants::kNonZero, &q.x);
        }
    });

    std::size_t first = 0;
    for (auto const& [o, end] : placed) {
        GR_Contour* winner = nullptr;
        double winnerX = 0.0;
        // Several nested regions can hold the point; the one whose query reported the smallest x
        // wins, 12 before 30. On a tie the earlier query stays.
        for (std::size_t i = first; i < end; ++i)
            if (queries[i].inside && (!winner || queries[i].x < winnerX)) {
                winner = const_cast<GR_Contour*>(queries[i].region);
                winnerX = queries[i].x;
            }
        first = end;
        const ContourPtr op(o);
        if (winner) {
            o->SetParent(ContourPtr(winner));
            // Linked at the front, so siblings end up in the reverse of the sweep's order.
            o->SetNextSibling(winner->GetFirstChild());
            winner->SetFirstChild(op);
        } else {
            o->SetParent(ContourPtr());
            o->SetNextSibling(m_firstContour);
            SetFirstContour(op);
        }
    }
}

GR_Contour* GR_Layer::FindContour(GR_StrokeAccess const& access) const
{
    // A stroke of another layer carries contours that this layer's topology update does not
    // maintain.
    if (access.IsEmpty() || access.GetStroke()->GetLayer() != this)
        return nullptr;
    UpdateTopology();
    return access.GetInsideContour().get();
}

GR_Contour* GR_Layer::FindComponent(GR_VectorStroke const* stroke) const
{
    if (!stroke || stroke->GetLayer() != this)
        return nullptr;
    UpdateTopology();
    GR_Contour* c = stroke->GetContour(GR_VectorStroke::eSide0).get();
    if (!c)
        return nullptr;
    // Side 0 is enough, as both sides of a stroke lie in one component.
    return c->IsOutlineContour() ? c : c->GetParent().get();
}

GR_Contour* GR_Layer::FindContainingContour(GR_Point2d const& point) const
{
    // The box comes before the topology, so a point outside the layer does not cause a build.
    UpdateBox();
    if (!m_box.IsContaining(point))
        return nullptr;
    UpdateTopology();
    GR_Contour* best = nullptr;
    int bestDepth = -1;
    ForEachContour([&](GR_Contour* c) {
        if (c->IsOutlineContour() || !c->IsContaining(point, GR_Constants::kNonZero))
            return;
        const int depth = c->CountAncestors();
        // Strictly deeper, so at equal depth the region met first in the walk stays.
        if (depth > bestDepth) {
            best = c;
            bestDepth = depth;
        }
    });
    return best;
}

void GR_Layer::UpdateBox() const
{
    // A layer without strokes has an empty box too and merely runs the loop over nothing.
    if (!m_box.IsEmpty())
        return;
    for (GR_VectorStroke const* s : m_strokes)
        AddPoints(s, m_box);
}

GR_Box2d const& GR_Layer::GetBox() const
{
    UpdateBox();
    return m_box;
}

GR_Box2d const& GR_Layer::GetDrawnBox() const
{
    // The build fills this box along with the contours, so asking for it can cost a rebuild,
    // unlike GetBox.
    UpdateTopology();
    return m_drawnBox;
}

GR_Box2d GR_Layer::GetLineStyleBox() const
{
    GR_Box2d result;
    for (GR_VectorStroke const* s : m_strokes) {
        GR_LineStyle const& style = s->GetLineStyle();
        const GR_LineStyle::LineType type = style.GetLineType();
        if (type != GR_LineStyle::eThick && type != GR_LineStyle::eColored && type != GR_LineStyle::eHairline)
            continue;
        GR_Box2d box;
        AddPoints(s, box);
        // Each thick stroke grows by its own thickness before it joins the result, so a thick line
        // in the middle does not widen the edges as it can in m_drawnBox.
        if (type == GR_LineStyle::eThick && style.GetThickness() > 0.0f)
            box.Inflate(style.GetThickness());
        result.Add(box);
    }
    return result;
}

// Gives the colour that the strokes with a line share: 7 and 7 give 7, while 7 and 9 give -1 at
// the second. No such stroke gives -1 as well, so the answer does not tell mixed colours from
// none.
CM_ColorId_t GR_Layer::GetLineStyleColor() const
{
    bool found = false;
    CM_ColorId_t colour(-1);
    for (GR_VectorStroke const* s : m_strokes) {
        const GR_LineStyle::LineType type = s->GetLineStyle().GetLineType();
        if (type != GR_LineStyle::eThick && type != GR_LineStyle::eColored && type != GR_LineStyle::eHairline)
            continue;
        if (!found) {
            colour = s->GetLineStyle().GetColorID();
            found = true;
        } else if (colour != s->GetLineStyle().GetColorID()) {
            return CM_ColorId_t(-1);
        }
    }
    return found ? colour : CM_ColorId_t(-1);
}

GR_Box2d GR_Layer::GetColoredContourBox() const
{
    UpdateTopology();
    GR_Box2d result;
    ForEachContour([&](GR_Contour* c) {
        // Outlines are passed over, as what they face is the surroundings of the component and not
        // a filled region.
        if (!c->IsOutlineContour() && c->GetInsideColor())
            result.Add(c->GetBox());
    });
    return result;
}

GR_Box2d GR_Layer::GetSemiTransparentContourBox(CGraphicOps const& ops) const
{
    UpdateTopology();
    GR_Box2d result;
    ForEachContour([&](GR_Contour* c) {
        if (c->IsOutlineContour())
            return;
        const UT_SharedPtr<GR_Color> colour = c->GetInsideColor();
        if (!colour)
            return;
        // The contour's colour supplies an id; ops resolves it to a base colour and a style, and
        // the opacity is asked for that style.
        const CM_StylizedColor resolved = ops.GetColor(colour->GetColorID());
        // A colour no palette knows is no colour: opaque.
        if (resolved.GetBaseColorObj() && !resolved.GetBaseColorObj()->IsOpaque(resolved.GetStyleId()))
            result.Add(c->GetBox());
    });
    return result;
}
