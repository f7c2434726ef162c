// One-call batches of the drawing access (clearing, erasing and moving whole
// layers, merging, cutting with strokes, self-merge) and its two spatial
// queries.

#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_GeometricHashTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Lists the layers from the bottom node upward, passing over nodes that hold no layer; a null
// drawing gives an empty list. The result is a snapshot, so a layer created while a caller loops
// over it is not visited.
std::vector<GR_Layer*> LayersOf(GR_VectorDrawingObj* drawing)
{
    std::vector<GR_Layer*> out;
    if (!drawing)
        return out;
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (node->GetLayer())
            out.push_back(node->GetLayer());
    return out;
}

// The strokes of the layer, copied: queuing does not change the list, but
// the caller's loop should not depend on that.
std::vector<GR_VectorStroke*> StrokesOf(GR_Layer const* layer)
{
    std::vector<GR_VectorStroke*> out;
    for (GR_VectorStroke* s : layer->GetStrokes())
        out.push_back(s);
    return out;
}

GR_Point2d FirstNode(GR_BezierPath2d const& path)
{
    return path.GetPoint(path.GetKnot(0));
}

// The path must have at least one knot, or the index below would fall outside the list.
// GetIntersectingVectorStroke tests the knot counts before it calls this or FirstNode.
GR_Point2d LastNode(GR_BezierPath2d const& path)
{
    return path.GetPoint(path.GetKnot(path.GetKnotCount() - 1));
}

} // namespace

void GR_DrawingAccess::Clear()
{
    // Every stroke goes, so the batch starts from an index that lists none
    // instead of listing them all only to take each out again, and each
    // layer gives up all its strokes at once, its joints and contours with
    // them, instead of unlinking them one by one.
    LoadEmptyMatrix();
    BeginOperations(1);
    // The layers are told in the order a batch erasing stroke by stroke
    // tells them: by the lowest id among their strokes.
    std::vector<std::pair<std::uint32_t, GR_Layer*>> order;
    for (GR_Layer* layer : LayersOf(m_drawing)) {
        // A layer without strokes has no lowest id to sort by and nothing to release, so no change
        // is announced for it here.
        if (layer->GetStrokes().IsEmpty())
            continue;
        std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max();
        for (GR_VectorStroke const* s : layer->GetStrokes())
            lowest = std::min(lowest, std::uint32_t(s->GetUniqueID().Value()));
        order.emplace_back(lowest, layer);
    }
    // Pairs compare by id first. If layer A holds ids 7 and 12 and layer B holds 3 and 20, their
    // keys are 7 and 3, so B is told first.
    std::sort(order.begin(), order.end());
    bool cancelled = false;
    std::vector<GR_VectorStroke*> strokes;
    for (auto const& [lowest, layer] : order) {
        // Asked once per layer, before anything of that layer is touched, so a cancelled run
        // leaves each layer either emptied or as it was.
        if (Cancelled()) {
            cancelled = true;
            break;
        }
        Notify(layer, GR_Listener::Event::eLayerChanged);
        // Pointers deleted in the round before must not stay in the vector, or the loop below
        // could delete them twice.
        strokes.clear();
        layer->ReleaseStrokes(strokes);
        for (GR_VectorStroke* s : strokes)
            DeleteStroke(s);
    }
    // Closes the emptied layers and erases them.
    EndOperations(true);
    // Layers left when cancelled keep strokes that the empty index does not hold.
    if (cancelled)
        m_hash.reset();
}

void GR_DrawingAccess::Erase(GR_Layer* layer)
{
    BeginOperations(1);
    if (layer)
        for (GR_VectorStroke* s : StrokesOf(layer))
            Erase(s);
    EndOperations(true);
}

// Both layers must be given for strokes to move; otherwise the batch opens and closes with nothing
// queued. Erase of a layer treats null the same way.
void GR_DrawingAccess::Move(GR_Layer const* from, GR_Layer* to)
{
    BeginOperations(1);
    if (from && to)
        for (GR_VectorStroke* s : StrokesOf(from))
            Move(s, to);
    EndOperations(true);
}

// Moves the strokes of all given layers onto one new layer on top, whose type GetLayerType derives
// from the set. An empty set returns before the batch opens, so no layer is made for it. If the
// layer cannot be created nothing moves, but the batch is still closed.
void GR_DrawingAccess::Merge(std::set<GR_Layer*>& layers)
{
    if (layers.empty())
        return;
    BeginOperations(1);
    GR_Layer* merged = CreateLayerAbove(GetLayerType(layers), static_cast<UT_Node const*>(nullptr));
    if (merged)
        for (GR_Layer* layer : layers)
            for (GR_VectorStroke* s : StrokesOf(layer))
                Move(s, merged);
    EndOperations(true);
}

void GR_DrawingAccess::Merge()
{
    const std::vector<GR_Layer*> all = LayersOf(m_drawing);
    std::set<GR_Layer*> layers(all.begin(), all.end());
    Merge(layers);
}

void GR_DrawingAccess::EraseStrokes(std::vector<GR_StrokeData*> const& strokes)
{
    if (!m_drawing)
        return;
    BeginOperations(1);
    // Listed before the cutter layer exists, so the cutter is not among the layers that receive
    // copies.
    const std::vector<GR_Layer*> others = LayersOf(m_drawing);
    GR_Layer* cutter = CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    if (!cutter) {
        // The batch is already open, so this early way out has to close it too.
        EndOperations(true);
        return;
    }
    std::vector<GR_VectorStroke*> inserted;
    GR_Box2d box;
    for (GR_StrokeData const* d : strokes) {
        if (!d)
            continue;
        inserted.push_back(Insert(*d, cutter));
        // All points of the path go in, control points included. A Bezier curve lies within the
        // hull of its control points, so the box covers the whole stroke.
        for (GR_BezierPath2d::Point const& p : d->GetPoints())
            box.Add(p.ToPoint2d(), GR_Constants::kClosed);
    }
    for (GR_Layer* layer : others) {
        layer->UpdateBox();
        GR_Box2d const& own = layer->GetBox();
        // When the list has no usable strokes the box stays empty, and every layer is skipped.
        if (own.IsEmpty() || box.IsEmpty() || !own.IsIntersecting(box))
            continue;
        for (GR_VectorStroke* s : inserted)
            Copy(s, layer);
    }
    EndOperations(true);
}

// Takes over the stroke data: once EraseStrokes has read them the objects are deleted and the
// vector is emptied, even when there is no drawing. Each pointer may therefore appear only once;
// null entries do no harm.
void GR_DrawingAccess::Erase(std::vector<GR_StrokeData*>& strokes)
{
    EraseStrokes(strokes);
    for (GR_StrokeData* d : strokes)
        delete d;
    strokes.clear();
}

void GR_DrawingAccess::SelfMergeCurrentDrawing()
{
    if (!m_drawing)
        return;
    const std::uint8_t flag = m_drawing->GetMergeFlag();
    if (flag != GR_VectorDrawingObj::eOldStoredForm && flag != GR_VectorDrawingObj::eImportedFile)
        return;
    BeginOperations(flag == GR_VectorDrawingObj::eOldStoredForm ? 1 : 4);
    for (GR_Layer* layer : LayersOf(m_drawing))
        for (GR_VectorStroke* s : StrokesOf(layer)) {
            // Each stroke is inserted afresh from a copy of its path and attributes, and the old
            // one is erased, so the batch handles it like newly drawn input.
            GR_StrokeData data;
            data.GetPath() = s->GetPath();
            s->CopyAttributes(data);
            Insert(data, layer);
            Erase(s);
        }
    EndOperations(true);
    // With the flag reset, a second call returns before it opens a batch.
    m_drawing->SetMergeFlag(GR_VectorDrawingObj::eNoMerge);
}

// Queries.

void GR_DrawingAccess::GetIntersectingVectorStroke(GR_BezierPath2d const& path, std::set<GR_VectorStroke*>& result,
                                                   bool pathInsideStroke) const
{
    if (!m_drawing) {
        result.clear();
        return;
    }
    LoadMatrix();
    if (!m_hash || path.GetKnotCount() == 0)
        return;
    GR_Box2d box;
    for (GR_BezierPath2d::Point const& p : path.GetPoints())
        box.Add(p.ToPoint2d(), GR_Constants::kClosed);
    // Two candidate sets serve two tests: strokes in the box may lie inside the path without
    // touching it, while strokes near the path may cross it.
    GR_StrokeSet inBox, near;
    m_hash->RangeQuery(box, inBox);
    m_hash->RangeQuery(path, near);
    for (GR_VectorStroke* s : inBox) {
        // Strokes the caller passed in with the set are kept without a test, so results can be
        // gathered over several calls.
        if (result.count(s))
            continue;
        GR_BezierPath2d const& sp = s->GetPath();
        if (sp.GetKnotCount() == 0)
            continue;
        // Testing the end nodes is enough here, since a stroke with both ends outside that still
        // enters the path has to cross it, which the second loop finds. The reverse test, for a
        // path starting inside a stroke, runs only on request.
        if (path.IsContaining(FirstNode(sp), GR_Constants::kNonZero)
            || path.IsContaining(LastNode(sp), GR_Constants::kNonZero)
            || (pathInsideStroke && sp.IsContaining(FirstNode(path), GR_Constants::kNonZero)))
            result.insert(s);
    }
    std::vector<GR_Segment2d::Intersection> hits;
    for (GR_VectorStroke* s : near) {
        if (result.count(s))
            continue;
        hits.clear();
        if (path.GetIntersections(s->GetPath(), true, hits) > 0)
            result.insert(s);
    }
}

bool GR_DrawingAccess::GetClosestPoint(GR_Point2d const& p, double maxDistSq,
                                       std::pair<GR_VectorStroke*, double>& out) const
{
    if (!m_drawing)
        return false;
    LoadMatrix();
    // The negated comparison turns away NaN as well as negative limits.
    if (!m_hash || !(maxDistSq >= 0.0))
        return false;
    // The index takes a box, so the squared limit becomes a half width: a limit of 25 around (10,
    // 10) searches from 5 to 15 on both axes.
    const double r = std::sqrt(maxDistSq);
    GR_StrokeSet candidates;
    m_hash->RangeQuery(GR_Box2d(GR_Point2d(p.x - r, p.y - r), GR_Point2d(p.x + r, p.y + r)), candidates);
    double best = maxDistSq;
    bool found = false;
    for (GR_VectorStroke* s : candidates) {
        // The control box encloses the curve, so a stroke whose box is already farther away than
        // the best hit cannot improve on it.
        if (s->GetControlBox().GetDistanceSq(p) > best)
            continue;
        // Starts as the current limit. Each hit lowers that limit for the later candidates, and a
        // point exactly at the limit still counts.
        double distance = best;
        double parameter = 0.0;
        if (s->GetClosestPoint(p, distance, parameter) && distance <= best) {
            // Several strokes can share one path. The answer names the first stroke the shared
            // path lists, which need not be the candidate itself.
            out = {*s->GetSharedPath()->m_strokes.begin(), parameter};
            best = distance;
            found = true;
        }
    }
    return found;
}
