// The drawing preparation of the deformation engine: the target becomes a
// flattened, merged copy of the source cut along the influence regions, and
// every target stroke is cut into short pieces and discretized.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Drawing/Merge/GR_Merge.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/Deform/GR_DeformEngine_p.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_Color.h"

#include <algorithm>
#include <array>
#include <utility>

namespace GR_Deform {
namespace {
using LayerType = GR_Layer::LayerType;

// The colour id that the colour resolution takes for no colour: sides
// marked with it cut a region without painting it.
constexpr int64_t kMarkerColour = 1;
// Halvings of one segment; a segment no finite side can reach stops here.
constexpr int kMaxSplitDepth = 40;


// Colour id 0 and width 1 go with either type, so marks made here differ by line type alone.
GR_LineStyle MarkStyle(GR_LineStyle::LineType type)
{
    return GR_LineStyle(type, CM_ColorId_t(0), 1.0f, true);
}

// The layers from bottom to top as a snapshot, so callers can create, move or erase layers while
// they walk the result. A null drawing gives an empty list, and nodes that carry no layer are
// passed over.
std::vector<GR_Layer*> LayersOf(GR_VectorDrawingObj const* drawing)
{
    std::vector<GR_Layer*> out;
    for (GR_LayerNode const* n = drawing ? drawing->GetBottomLayerNode() : nullptr; n; n = n->GetNextLayerNode())
        if (n->GetLayer())
            out.push_back(n->GetLayer());
    return out;
}

// A snapshot as well: callers insert and move strokes in layers they are walking, which must not
// disturb the loop.
std::vector<GR_VectorStroke*> StrokesOf(GR_Layer const* layer)
{
    std::vector<GR_VectorStroke*> out;
    for (GR_VectorStroke* s : layer->GetStrokes())
        out.push_back(s);
    return out;
}

// Region layers are told apart by a plain threshold on the type number: 1000 is the first region,
// 1001 the second, and so on.
bool IsRegionLayer(LayerType type)
{
    return type >= Engine::Impl::kFirstRegionId;
}

// The strokes of a layer by the boxes of their control points, so that a
// region takes only the strokes that can reach it: a stroke whose box misses
// the region's lies where the region's layer is marked all over, and the
// colour resolution drops it there. Without this every region would copy
// and cut the whole drawing.
class StrokeBoxes
{
public:
    // Sorts stroke indices into a square grid laid over the union of the boxes. The stroke
    // pointers are borrowed, so the strokes must outlive this object, and strokes added to the
    // layer later are not seen.
    explicit StrokeBoxes(std::vector<GR_VectorStroke*> strokes)
        : m_strokes(std::move(strokes))
    {
        for (GR_VectorStroke const* s : m_strokes) {
            // A box is stored even when empty, because m_boxes and m_strokes share their index.
            // Empty boxes just stay out of the union and the grid.
            m_boxes.push_back(s->GetControlBox());
            if (!m_boxes.back().IsEmpty())
                m_all.Add(m_boxes.back());
        }
        // With nothing to place, the grid keeps zero cells. Meeting tests m_all before it computes
        // any cell, so it never indexes into that empty grid.
        if (m_all.IsEmpty())
            return;
        m_side = 1;
        // The side grows until the grid has at least as many cells as there are strokes, up to
        // 1024. Ten strokes stop at side 4, since 3 * 3 = 9 is too few and 4 * 4 = 16 suffices.
        while (m_side < kMostSide && m_side * m_side < m_strokes.size())
            ++m_side;
        m_cells.resize(m_side * m_side);
        for (std::size_t i = 0; i < m_strokes.size(); ++i) {
            if (m_boxes[i].IsEmpty())
                continue;
            const auto [x0, y0, x1, y1] = CellsOf(m_boxes[i]);
            // A stroke covering more than 64 cells goes to one common list instead, which bounds
            // the entries a single stroke can add. An 8 by 8 span still goes into the cells, a 9
            // by 8 span (72) does not.
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
                m_wide.push_back(i);
                continue;
            }
            for (std::size_t y = y0; y <= y1; ++y)
                for (std::size_t x = x0; x <= x1; ++x)
                    m_cells[y * m_side + x].push_back(i);
        }
    }

    // The strokes whose box meets the given one, in the layer's order.
    std::vector<GR_VectorStroke*> Meeting(GR_Box2d const& box) const
    {
        std::vector<std::size_t> found;
        if (!box.IsEmpty() && !m_all.IsEmpty() && box.IsIntersecting(m_all)) {
            const auto [x0, y0, x1, y1] = CellsOf(box);
            for (std::size_t y = y0; y <= y1; ++y)
                for (std::size_t x = x0; x <= x1; ++x)
                    found.insert(found.end(), m_cells[y * m_side + x].begin(), m_cells[y * m_side + x].end());
            found.insert(found.end(), m_wide.begin(), m_wide.end());
            // A stroke spanning several visited cells is found once per cell. Sorting the indices
            // restores the layer's order and brings the repeats together, which unique needs to
            // drop them.
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
        }
        std::vector<GR_VectorStroke*> out;
        // Sharing a cell only means being near, and the wide strokes were added unseen, so the
        // boxes themselves decide here.
        for (std::size_t i : found)
            if (m_boxes[i].IsIntersecting(box))
                out.push_back(m_strokes[i]);
        return out;
    }

private:
    static constexpr std::size_t kMostSide = 1024;
    static constexpr std::size_t kMostCells = 64;

    std::size_t CellOf(double v, double lo, double extent) const
    {
        // Strokes all on one vertical or horizontal line give the union no extent in one
        // direction. Everything then falls in cell 0 and the division by zero is avoided.
        if (!(extent > 0))
            return 0;
        // Positions outside the union are clamped to the border cells, as a query box may reach
        // beyond it. With side 4, lo 0 and extent 100, 60 gives 2.4 and so cell 2, while 100 gives
        // 4 and is held to cell 3.
        const double cell = (v - lo) / extent * double(m_side);
        return cell <= 0 ? 0 : std::min(m_side - 1, std::size_t(cell));
    }

    // Returned as first column, first row, last column, last row, both ends included. CellOf never
    // decreases with its value, so for a box that is not empty the unsigned differences taken by
    // the constructor cannot wrap.
    std::array<std::size_t, 4> CellsOf(GR_Box2d const& box) const
    {
        const double w = m_all.GetWidth(), h = m_all.GetHeight();
        return {CellOf(box.m_min.x, m_all.m_min.x, w), CellOf(box.m_min.y, m_all.m_min.y, h),
                CellOf(box.m_max.x, m_all.m_min.x, w), CellOf(box.m_max.y, m_all.m_min.y, h)};
    }

    std::vector<GR_VectorStroke*> m_strokes;
    std::vector<GR_Box2d> m_boxes;
    GR_Box2d m_all;
    std::size_t m_side = 0;
    // Row by row: column x of row y is at y * m_side + x. Each cell holds indices into m_strokes.
    std::vector<std::vector<std::size_t>> m_cells;
    std::vector<std::size_t> m_wide;
};

// Copies the strokes of the source layer into the target (content and
// region-content layers only) so that they cut its regions without
// painting: a coloured side becomes the marker, an uncoloured one nothing.
// With a box, only the strokes whose box meets it.
class EraseStrokesOfDrawingWithLayer
{
public:
    // Keeps references and bare pointers only: the access, the source layer and the box must
    // outlive the object. A null box means every stroke of the source is copied.
    EraseStrokesOfDrawingWithLayer(GR_DrawingAccess& access, GR_Layer const* source,
                                   UT_SharedPtr<GR_Color> const& marker, GR_Box2d const* within = nullptr)
        : m_access(access)
        , m_source(source)
        , m_marker(marker)
        , m_within(within)
    {}

    void operator()(GR_Layer* target) const
    {
        const LayerType type = target->GetLayerType();
        if (type != GR_Layer::eOrdinary && type != GR_Layer::eDeformRegionContent)
            return;
        for (GR_VectorStroke* s : StrokesOf(m_source)) {
            if (m_within && !s->GetControlBox().IsIntersecting(*m_within))
                continue;
            GR_VectorStroke* copy = m_access.Copy(s, target);
            if (!copy)
                continue;
            for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1}) {
                // Both sides are set explicitly, because the copy would otherwise go on painting
                // with the colours of its source stroke.
                UT_SharedPtr<GR_Color> colour = s->GetColor(side) ? m_marker : UT_SharedPtr<GR_Color>();
                m_access.SetColor(copy, colour, side);
            }
            m_access.SetLineStyle(copy, MarkStyle(GR_LineStyle::eNone));
        }
    }

private:
    GR_DrawingAccess& m_access;
    GR_Layer const* m_source;
    UT_SharedPtr<GR_Color> m_marker;
    GR_Box2d const* m_within;
};

// The region outline as a polyline of 1025 knots on the grid.
GR_BezierPath2d Resampled(GR_BezierPath2d const& path)
{
    // The samples are even in the path's parameter, not in length. With 5 knots the parameter runs
    // from 0 to 4, so step 256 lands on knot 1 and step 512 on knot 2. An empty path gives an
    // empty result.
    GR_BezierPath2d out;
    const unsigned knots = path.GetKnotCount();
    if (knots == 0)
        return out;
    GR_Bezier2d first;
    first.m_degree = 0;
    first.m_points[0] = path.GetPoint(path.GetKnot(0)).Snapped();
    out.Append(first);
    GR_Point2d last = first.m_points[0];
    // Each segment starts at the snapped end of the one before, so the polyline has no gaps from
    // rounding.
    for (int i = 1; i <= 1024; ++i) {
        const GR_Point2d p = path.Evaluate(i / 1024.0 * (knots - 1)).Snapped();
        out.Append(GR_Bezier2d(last, p));
        last = p;
    }
    return out;
}

// Cuts the path segment by segment.
GR_BezierPath2d SplitPath(GR_BezierPath2d const& path, DeformSplitter const& splitter)
{
    GR_BezierPath2d out;
    for (unsigned i = 0; i < path.GetSegmentCount(); ++i)
        splitter.append(out, path.GetSegmentBezier(i));
    return out;
}

// Adds to the list without clearing it. The discretizer follows the curve to the tolerance; the
// points that push puts in between lie on the straight chord of two neighbours.
void Discretize(GR_BezierPath2d const& split, double tolerance, DeformSplitter const& splitter,
                std::vector<GR_Point2d>& points)
{
    std::vector<GR_Point2d> raw;
    GR_BezierPathDiscretizer(tolerance).Discretize(split, raw);
    for (GR_Point2d const& p : raw)
        splitter.push(points, p);
}
} // namespace

void DeformSplitter::append(GR_BezierPath2d& path, GR_Bezier2d const& segment) const
{
    append(path, segment, 0);
}

// Halves the segment at its middle parameter and recurses, first half before second, so the pieces
// reach the path in drawing order. With side 10, a horizontal segment 16 long has perimeter 32,
// its halves 16 and its quarters 8, so it is stored as four pieces of length 4.
void DeformSplitter::append(GR_BezierPath2d& path, GR_Bezier2d const& segment, int depth) const
{
    GR_Box2d const& box = segment.GetBoxRef();
    const double perimeter = box.IsEmpty() ? 0.0 : 2.0 * (box.GetWidth() + box.GetHeight());
    if (perimeter > m_side && depth < kMaxSplitDepth) {
        GR_Bezier2d first, second;
        segment.Split(0.5, first, second);
        // One snapped point ends the first half and starts the second. Snapping the halves apart
        // from each other, or only one of them, could open a gap in the path.
        const GR_Point2d cut = second.m_points[0].Snapped();
        second.m_points[0] = cut;
        first.m_points[first.m_degree] = cut;
        // The box was computed for the unsnapped points. The next level reads it to decide on
        // further cuts, so it has to be dropped after the edit.
        first.Invalidate();
        second.Invalidate();
        append(path, first, depth + 1);
        append(path, second, depth + 1);
        return;
    }
    path.Append(segment);
}

void DeformSplitter::push(std::vector<GR_Point2d>& points, GR_Point2d const& p) const
{
    const double quarter = m_side * 0.25;
    if (!points.empty()) {
        // Taken by value: the push_back calls below may move the list's storage, and a reference
        // into it would dangle.
        const GR_Point2d last = points.back();
        const double d = (p - last).Length();
        if (d > quarter) {
            // At least two gaps, so that a distance over the limit gains a point even where
            // rounding gives one: 1.2 quarters would round to 1, and is raised to 2 with a single
            // point halfway.
            const int g = std::max(2, int(d / quarter + 0.5));
            for (int i = 1; i < g; ++i)
                points.push_back(last + (p - last) * (double(i) / g));
        }
    }
    points.push_back(p);
}

// The order matters: text outlines must be in the target before the merge, the layers must be
// ordinary before the cutting sorts them by type, and the analysis must have filled the influence
// drawing before it is read. The source must not be null.
void Engine::Impl::buildTarget(GR_DrawingAccess& access, GR_VectorDrawingObj const* source,
                               GR_VectorDrawingObj* target)
{
    access.Paste(source);
    for (GR_TextNode const* n = source->GetBottomTextNode(); n; n = n->GetNextTextNode())
        if (GR_TextLayer const* text = n->GetTextLayer())
            if (GR_VectorDrawingObj const* glyphs = text->getDrawing(m_ops))
                access.Paste(glyphs, text->getTransform());

    // Clears these two line types from the content. The cutting gives eColored to the region
    // outlines it adds.
    access.BeginOperations(1);
    for (GR_Layer* layer : LayersOf(target))
        for (GR_VectorStroke* s : StrokesOf(layer)) {
            const auto type = s->GetLineStyle().GetLineType();
            if (type == GR_LineStyle::eType1 || type == GR_LineStyle::eColored)
                access.SetLineStyle(s, MarkStyle(GR_LineStyle::eNone));
        }
    access.EndOperations(true);

    GR_Merge(access).Merge(nullptr);

    // The cutting recognises content by this type alone; a layer left with another type would not
    // be cut and would be erased or taken for something else at the end.
    access.BeginOperations(1);
    for (GR_Layer* layer : LayersOf(target))
        GR_DrawingAccess::SetLayerType(layer, GR_Layer::eOrdinary);
    access.EndOperations(true);

    // Regions are built from the resting placements, since the source shows the drawing before
    // deformation. Without any region layer the target stays merged but uncut.
    analyse(true);
    if (!m_influenceDrawing || m_influenceDrawing->GetLayerCount() == 0)
        return;
    cutAlongRegions(access, target);
}

// Works in batches. First each region gets a layer with its outline, and the collector a copy of
// every outline. The outlines then cut the content layers. Next, each pair of region and content
// layer gets a layer holding the content inside that region, and the same area is marked out of
// the content itself. Finally the points are noted by region and the helper layers erased.
// Ordinary and region-content layers remain.
void Engine::Impl::cutAlongRegions(GR_DrawingAccess& access, GR_VectorDrawingObj* target)
{
    // One marker object for every marked side, so that the colour resolution
    // counts the markers met on the way into a region against those met on
    // the way out (distinct objects of one look count apart).
    const UT_SharedPtr<GR_Color> marker = GR_Color::CreateWith(CM_ColorId_t(kMarkerColour));
    auto Marker = [&marker] { return marker; };
    access.BeginOperations(1);
    GR_Layer* collector = access.CreateLayerAbove(GR_Layer::eDeformCollector, static_cast<UT_Node const*>(nullptr));
    // Watches the collector, because the pointer is used again after the batch has ended and the
    // layer may have been erased by then.
    GR_DrawingAccess::GR_LayerListener listener(*collector);
    access.AddListener(&listener);
    // The first layer made for each region type, ordered by type. Further strokes of the same type
    // are moved there, so a region's outline ends up in one layer.
    std::map<LayerType, GR_Layer*> firstFor;
    for (GR_Layer const* region : LayersOf(m_influenceDrawing.get())) {
        const LayerType type = region->GetLayerType();
        GR_Layer* made = access.CreateLayerAbove(type, static_cast<UT_Node const*>(nullptr));
        for (GR_VectorStroke const* s : StrokesOf(region)) {
            GR_StrokeData data;
            s->CopyAttributes(data);
            data.GetPath() = Resampled(s->GetPath());
            GR_VectorStroke* inserted = access.Insert(data, made);
            if (!inserted)
                continue;
            // Copied before the line style changes, so the collector's stroke keeps the attributes
            // it had in the influence drawing.
            access.Copy(inserted, collector);
            access.SetLineStyle(inserted, MarkStyle(GR_LineStyle::eColored));
            auto first = firstFor.find(type);
            if (first == firstFor.end())
                firstFor[type] = made;
            else
                access.Move(inserted, first->second);
            // A region's outline also cuts the layers of the lower types made so far, with the
            // marker on its coloured sides. An outline of type 1002 goes into layers 1000 and
            // 1001; the break relies on the map's ascending order.
            for (auto const& [id, layer] : firstFor) {
                if (id >= type)
                    break;
                GR_VectorStroke* copy = access.Copy(inserted, layer);
                if (!copy)
                    continue;
                for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1}) {
                    UT_SharedPtr<GR_Color> colour = inserted->GetColor(side) ? Marker() : UT_SharedPtr<GR_Color>();
                    access.SetColor(copy, colour, side);
                }
            }
        }
    }
    access.EndOperations(true);

    // Widened by 10 so that the frame drawn from it further down lies clear of the strokes. An
    // empty box stays empty and no frame is made.
    GR_Box2d box = target->GetWorldBBox();
    if (!box.IsEmpty())
        box.Inflate(10.0);

    const bool collectorAlive = listener.m_lastEvent.m_type != GR_DrawingAccess::GR_Listener::Event::eNodeErased;
    if (collectorAlive) {
        access.BeginOperations(1);
        for (GR_Layer* layer : LayersOf(target)) {
            if (layer->GetLayerType() != GR_Layer::eOrdinary)
                continue;
            // Without colours on either side the outline divides the content's fills but paints
            // nothing. Ending the batch below precedes the indexing of the content, so the boxes
            // are those of the cut strokes.
            for (GR_VectorStroke* s : StrokesOf(collector)) {
                GR_VectorStroke* copy = access.Copy(s, layer);
                if (!copy)
                    continue;
                UT_SharedPtr<GR_Color> none;
                access.SetColor(copy, none, GR_VectorStroke::eSide0);
                access.SetColor(copy, none, GR_VectorStroke::eSide1);
                access.SetLineStyle(copy, MarkStyle(GR_LineStyle::eColored));
            }
        }
        access.EndOperations(true);

        std::vector<GR_Layer*> contents, regions;
        for (GR_Layer* layer : LayersOf(target)) {
            if (layer->GetLayerType() == GR_Layer::eOrdinary)
                contents.push_back(layer);
            else if (IsRegionLayer(layer->GetLayerType()))
                regions.push_back(layer);
        }
        // All region-content layers share one type, so the region each belongs to is remembered
        // here for the point cache.
        std::map<GR_Layer const*, LayerType> regionOf;
        if (!contents.empty() && !regions.empty()) {
            access.BeginOperations(1);
            std::vector<StrokeBoxes> contentBoxes;
            for (GR_Layer const* content : contents)
                contentBoxes.emplace_back(StrokesOf(content));
            // New layers are stacked above the topmost content, each on the one before: all
            // contents of the first region in their order, then those of the second. Two regions
            // and three contents give six layers.
            GR_Layer* last = contents.back();
            for (std::size_t r = 0; r < regions.size(); ++r) {
                GR_Layer* region = regions[r];
                // Where the region paints (a later region's outline cuts it
                // and is left in its layer), a little wider, for points
                // snapped onto its outline.
                GR_Box2d reach = region->GetColoredContourBox();
                reach.Inflate(1.0);
                for (std::size_t c = 0; c < contents.size(); ++c) {
                    GR_Layer* n = access.CreateLayerAbove(GR_Layer::eDeformRegionContent, last->GetLayerNode());
                    last = n;
                    regionOf[n] = region->GetLayerType();
                    for (GR_VectorStroke* s : contentBoxes[c].Meeting(reach))
                        access.Copy(s, n);
                    // The region's strokes go in with their sides reversed: a side without colour
                    // gets the marker and a coloured side gets none. This marks the surroundings
                    // and leaves the region's inside to the content.
                    for (GR_VectorStroke* s : StrokesOf(region)) {
                        GR_VectorStroke* copy = access.Copy(s, n);
                        if (!copy)
                            continue;
                        for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1}) {
                            UT_SharedPtr<GR_Color> colour = s->GetColor(side) ? UT_SharedPtr<GR_Color>() : Marker();
                            access.SetColor(copy, colour, side);
                        }
                        access.SetLineStyle(copy, MarkStyle(GR_LineStyle::eNone));
                    }
                    if (!box.IsEmpty()) {
                        // A closed rectangle around the whole target, starting and ending at the
                        // box minimum, with the marker on its first side only. It is the outer
                        // border of the marked surroundings.
                        GR_StrokeData frame;
                        GR_Bezier2d start;
                        start.m_degree = 0;
                        start.m_points[0] = box.m_min;
                        frame.Append(start);
                        const GR_Point2d corners[] = {{box.m_max.x, box.m_min.y}, box.m_max, {box.m_min.x, box.m_max.y},
                                                      box.m_min};
                        GR_Point2d previous = box.m_min;
                        for (GR_Point2d const& c : corners) {
                            frame.Append(GR_Bezier2d(previous, c));
                            previous = c;
                        }
                        frame.SetFirstColor(Marker());
                        if (GR_VectorStroke* border = access.Insert(frame, region))
                            access.Move(border, n);
                    }
                    for (std::size_t later = r + 1; later < regions.size(); ++later)
                        EraseStrokesOfDrawingWithLayer(access, regions[later], marker, &reach)(n);
                }
            }
            // Done once the region layers have their copies of the content. The content layers
            // lose what lies in any region, so that it is not painted twice.
            for (GR_Layer* content : contents)
                EraseStrokesOfDrawingWithLayer(access, collector, marker)(content);
            access.EndOperations(true);
        }

        // Layers are listed first and erased at the end, since the point cache still reads region
        // layers that are about to go. When the network is inhibited, only the ordinary layers
        // stay and no points are noted.
        std::vector<GR_Layer*> doomed;
        if (m_network.m_inhibit) {
            for (GR_Layer* layer : LayersOf(target))
                if (layer->GetLayerType() != GR_Layer::eOrdinary)
                    doomed.push_back(layer);
        } else {
            for (GR_Layer* layer : LayersOf(target)) {
                const LayerType type = layer->GetLayerType();
                LayerType id = type;
                if (type == GR_Layer::eDeformRegionContent) {
                    auto found = regionOf.find(layer);
                    if (found == regionOf.end())
                        continue;
                    id = found->second;
                } else if (!IsRegionLayer(type)) {
                    continue;
                }
                // Translates the layer type into the influence index that the point cache stores.
                // A point shared by several layers keeps the index of the topmost one, as later
                // writes replace earlier ones.
                auto influence = m_regionMap.find(id);
                if (influence == m_regionMap.end())
                    continue;
                for (GR_VectorStroke const* s : layer->GetStrokes())
                    for (GR_BezierPath2d::Point const& p : s->GetPath().GetPoints())
                        m_pointCache[p.ToPoint2d()] = influence->second;
            }
            for (GR_Layer* layer : LayersOf(target)) {
                const LayerType type = layer->GetLayerType();
                if (type != GR_Layer::eOrdinary && type != GR_Layer::eDeformRegionContent)
                    doomed.push_back(layer);
            }
        }
        for (GR_Layer* layer : doomed)
            access.Erase(layer);
    }
    // The listener is a local object, so the access must forget it before this method returns.
    access.RemoveListener(&listener);
}

// The list and maxArea are set even when nothing else can be done. Without a record the quality is
// that of Settings(4), and the target is left untouched.
void Engine::prepareForDrawing(GR_VectorDrawingObj* source, GR_VectorDrawingObj* target, double tolerance,
                               StrokeMap& strokes, double& maxArea)
{
    strokes.clear();
    const VectorQuality quality = m_impl ? m_impl->m_settings.m_quality : Settings(4).m_quality;
    const DeformSplitter splitter(Settings::stepSide(quality));
    maxArea = Settings(quality).getDelaunayMaxArea();
    if (!m_impl || !target)
        return;
    // The access lives in this block only. The strokes are read after it is gone, so the map's
    // keys are strokes that survived the cutting; they stay valid only while the target keeps
    // them.
    Impl& r = *m_impl;
    {
        GR_DrawingAccess access(r.m_ops);
        access.SetCurrentDrawing(target);
        // The target is emptied before the source is looked at, so the two must be different
        // drawings.
        access.Clear();
        const bool content = source && (source->GetLayerCount() > 0 || source->GetTextLayerCount() > 0);
        if (content && !(r.m_network.m_inhibit && !r.m_flatRanges.empty()))
            r.buildTarget(access, source, target);
    }
    for (GR_Layer const* layer : LayersOf(target))
        for (GR_VectorStroke const* s : layer->GetStrokes()) {
            const GR_BezierPath2d split = SplitPath(s->GetPath(), splitter);
            std::vector<GR_Point2d>& points = strokes[s];
            Discretize(split, tolerance, splitter, points);
            // A stroke lying wholly in one region lends that region to every
            // point listed for it, so the renderers need no region search.
            int32_t shared = -1;
            // A path without points belongs to no region. One point missing from the cache, or two
            // points with different regions, is enough to leave the stroke's new points out of the
            // cache.
            bool whole = s->GetPath().GetPointCount() > 0;
            for (GR_BezierPath2d::Point const& p : s->GetPath().GetPoints()) {
                auto cached = r.m_pointCache.find(p.ToPoint2d());
                if (cached == r.m_pointCache.end() || (shared >= 0 && cached->second != shared)) {
                    whole = false;
                    break;
                }
                shared = cached->second;
            }
            // The last point is passed over, as is a closed path's first point, which equals it.
            if (whole && split.GetPointCount() > 0) {
                const GR_Point2d end = split.GetPoint(split.GetPointCount() - 1);
                for (GR_Point2d const& p : points)
                    if (p != end)
                        r.m_pointCache[p] = shared;
            }
        }
}

// Needs no record and fills no cache. The cutting side comes from the quality, as in
// prepareForDrawing, so equal settings and tolerance cut a path the same way in both. Earlier
// contents of the list are dropped.
void Engine::splitAndDiscretizeBezierPath(GR_BezierPath2d const& path, Settings const& settings, double tolerance,
                                          std::vector<GR_Point2d>& points)
{
    points.clear();
    const DeformSplitter splitter(Settings::stepSide(settings.m_quality));
    Discretize(SplitPath(path, splitter), tolerance, splitter, points);
}
} // namespace GR_Deform
