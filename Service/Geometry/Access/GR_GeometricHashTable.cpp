/*
 * Keeps a uniform grid over a plane region and records which strokes pass through each cell, so
 * strokes near a box or path are found without testing all of them. Insert turns a path into
 * per-cell runs of segment indices, and Link hangs these on the cell's linked list and on a
 * compact block of ids, bounds and spans; Erase undoes both. A stroke outside the region makes
 * Enlarge grow it, which raises m_generation and lists every stroke anew, so cells kept from
 * before no longer apply. Stroke queries gather whole cells into the shared m_scratch and let
 * Flush remove repeats, so they return candidates, not exact hits.
 */
#include "Service/Geometry/Access/GR_GeometricHashTable.h"

#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// Longest grid walk of one segment.
constexpr int kMaxWalkSteps = 100000;
// Halvings of one curve: deep enough for any curve the grid can hold,
// shallow enough that grid-snapped halves that stop shrinking still end.
constexpr int kMaxSplitDepth = 40;
// Pieces one curve may be cut into; past it the remaining pieces are
// covered by their boxes.
constexpr int kMaxSplitPieces = 1 << 14;
// A straight segment longer than this many cells on a side sets the axis
// of a cell without one: such segments side by side are what boxes cannot
// tell apart, and shorter ones would set axes that fit few of their
// neighbours.
constexpr double kAxisCells = 8.0;
// Entries a cell's block has room for when it is made.
constexpr std::size_t kBlockRoom = 2;
// Growth steps of Enlarge: each at least triples the region, so a finite
// box of any size is reached long before this.
constexpr int kMaxGrowSteps = 2000;

bool IsFiniteBox(GR_Box2d const& box)
{
    return box.m_min.IsFinite() && box.m_max.IsFinite();
}

// 2 * (width + height), 0 for an empty box.
double BoxSize(GR_Box2d const& box)
{
    return box.IsEmpty() ? 0.0 : 2.0 * (box.GetWidth() + box.GetHeight());
}

// A cell coordinate from a finite quotient, kept in int range.
int ClampToInt(double v)
{
    // The limit also absorbs an infinite quotient from a tiny cell and leaves room for the i + 1
    // and single steps of the segment walk. The value must not be NaN, which a clamp passes
    // through.
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

GR_Point2d SnapPoint(GR_Point2d const& p)
{
    return GR_Point2d(GR_Snap(p.x), GR_Snap(p.y));
}

// Both halves get the very same snapped joint, so no gap opens between them. The points are
// written directly, so both halves are invalidated before anyone reads a box derived from the
// unsnapped points.
void SplitSnapped(GR_Bezier2d const& bezier, GR_Bezier2d& first, GR_Bezier2d& second)
{
    bezier.Split(0.5, first, second);
    const GR_Point2d mid = SnapPoint(first.m_points[first.m_degree]);
    first.m_points[first.m_degree] = mid;
    second.m_points[0] = mid;
    first.Invalidate();
    second.Invalidate();
}

// Both ends are included, because neighbouring segments share the point at their knot.
GR_Box2d ControlBox(GR_BezierPath2d const& path, unsigned from, unsigned to)
{
    GR_Box2d box;
    for (unsigned i = from; i <= to; ++i)
        box.Add(path.GetPoint(i), GR_Constants::kClosed);
    return box;
}

} // namespace

// Orders by stroke, then query run, then first segment, which puts the runs of one stroke within
// one query run side by side in rising order. m_end takes no part, so it may be changed while the
// element sits in a set.
bool GR_GeometricHashTable::StrokeIntersection::operator<(StrokeIntersection const& o) const
{
    GR_StrokeIdLess less;
    if (less(m_stroke, o.m_stroke))
        return true;
    if (less(o.m_stroke, m_stroke))
        return false;
    if (m_run != o.m_run)
        return m_run < o.m_run;
    return m_first < o.m_first;
}

GR_GeometricHashTable::ControlBounds GR_GeometricHashTable::BoundsOf(GR_Box2d const& box)
{
    ControlBounds bounds;
    if (box.IsEmpty())
        return bounds;
    bounds.m_minX = box.m_min.x;
    bounds.m_minY = box.m_min.y;
    bounds.m_maxX = box.m_max.x;
    bounds.m_maxY = box.m_max.y;
    bounds.m_empty = false;
    return bounds;
}

// Takes the extremes over all points, control points included, so for curves this can be larger
// than the true outline. A path without points leaves the bounds marked as they were built.
GR_GeometricHashTable::ControlBounds GR_GeometricHashTable::ControlBounds::Of(GR_BezierPath2d const& path)
{
    ControlBounds bounds;
    const std::size_t count = path.GetPointCount();
    if (count == 0)
        return bounds;
    const GR_Point2d first = path.GetPoint(0);
    bounds.m_minX = bounds.m_maxX = first.x;
    bounds.m_minY = bounds.m_maxY = first.y;
    bounds.m_empty = false;
    for (std::size_t i = 1; i < count; ++i) {
        const GR_Point2d p = path.GetPoint(i);
        bounds.m_minX = std::min(bounds.m_minX, p.x);
        bounds.m_minY = std::min(bounds.m_minY, p.y);
        bounds.m_maxX = std::max(bounds.m_maxX, p.x);
        bounds.m_maxY = std::max(bounds.m_maxY, p.y);
    }
    return bounds;
}

GR_GeometricHashTable::GR_GeometricHashTable(GR_Box2d const& box, int cellsPerSide, double cellSize)
    : m_rows(std::max(cellsPerSide, 1))
    , m_columns(std::max(cellsPerSide, 1))
{
    const GR_Point2d centre = box.IsEmpty() || !IsFiniteBox(box) ? GR_Point2d() : box.GetCenter();
    m_box = GR_Box2d(centre, centre);
    // The half count is an integer division: 100 cells of size 10 give a half side of 500 and
    // cells 10 wide, while 5 cells give a half side of 20, so the 40 wide region has cells 8 wide.
    // Without a positive finite size the region stays a single point until Enlarge meets a finite
    // box.
    const double grow = double(cellsPerSide / 2) * cellSize;
    if (grow > 0.0 && std::isfinite(grow))
        m_box.Inflate(grow);
    Init();
    Enlarge(box);
}

GR_GeometricHashTable::~GR_GeometricHashTable() = default;

void GR_GeometricHashTable::Init()
{
    // Cells computed against the former grid are recognised as stale by this number, so it must
    // change whenever the region does.
    ++m_generation;
    m_cellWidth = (m_box.m_max.x - m_box.m_min.x) / m_columns;
    m_cellHeight = (m_box.m_max.y - m_box.m_min.y) / m_rows;
    // Four times a cell's perimeter, the measure BoxSize uses. With 10 by 10 cells it is 160, so a
    // curve in a 30 by 30 box (120) is covered by its box and one in a 50 by 50 box (200) is
    // split.
    m_splitThreshold = 4.0 * (2.0 * m_cellHeight + 2.0 * m_cellWidth);
    // The margin follows the largest coordinate or extent, since rounding errors grow with them: a
    // region from -500 to 500 gets 1000 / 2^20, about 0.00095.
    m_spanMargin = 0x1p-20 * std::max({std::abs(m_box.m_min.x), std::abs(m_box.m_min.y), std::abs(m_box.m_max.x),
                                      std::abs(m_box.m_max.y), m_box.m_max.x - m_box.m_min.x,
                                      m_box.m_max.y - m_box.m_min.y});
    const GR_Point2d lo = m_box.m_min;
    // The box is rebuilt from whole cells, so its far edges agree with the arithmetic that places
    // points in cells. Those edges are open because a point on them would already belong to the
    // next column or row.
    m_box = GR_Box2d();
    m_box.Add(lo, GR_Constants::kClosed);
    m_box.Add(GR_Point2d(lo.x + m_columns * m_cellWidth, lo.y + m_rows * m_cellHeight), GR_Constants::kOpen);
    m_grid.assign(std::size_t(m_rows) * std::size_t(m_columns), nullptr);
    m_blockOf.assign(m_grid.size(), 0);
    m_blocks.clear();
}

// m_blockOf holds the block's index plus one, so 0 means that the cell has none yet. A block stays
// after its last stroke is erased and goes only when the whole grid is rebuilt.
GR_GeometricHashTable::CellBlock& GR_GeometricHashTable::BlockOf(int cell)
{
    std::uint32_t& block = m_blockOf[std::size_t(cell)];
    if (!block) {
        CellBlock& made = m_blocks.emplace_back(&m_pool);
        // Most cells list a few entries: room for them at once spares the
        // first growths.
        made.strokes.reserve(kBlockRoom);
        made.bounds.reserve(kBlockRoom);
        block = std::uint32_t(m_blocks.size());
    }
    return m_blocks[block - 1];
}

// One lasting empty list, so a reference can be handed out without making a block.
GR_GeometricHashTable::CellStrokes const& GR_GeometricHashTable::NoStrokes()
{
    static const CellStrokes none;
    return none;
}

GR_GeometricHashTable::CellBounds const& GR_GeometricHashTable::NoBounds()
{
    static const CellBounds none;
    return none;
}

// Returns the first straight segment at or after first that is long enough to set an axis, or the
// segment count if there is none. With 10 by 10 cells it must span more than 80 in x or y; being
// diagonal does not help it.
unsigned GR_GeometricHashTable::NextLongSegment(GR_BezierPath2d const& path, unsigned first) const
{
    const double longer = kAxisCells * std::max(m_cellWidth, m_cellHeight);
    const unsigned segments = path.GetSegmentCount();
    for (unsigned k = first; k < segments; ++k) {
        const unsigned from = path.GetKnot(k), to = path.GetKnot(k + 1);
        if (to - from != 1)
            continue;
        const GR_Point2d a = path.GetPoint(from), b = path.GetPoint(to);
        // The length must also be finite, since AxisOf divides by it. The strict comparison rules
        // out a zero length at the same time.
        if (std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) > longer && std::isfinite(std::hypot(b.x - a.x, b.y - a.y)))
            return k;
    }
    return segments;
}

// The axis is the unit normal of the segment, along which the whole segment shrinks to one value.
// From (0, 0) to (300, 400) it is (-0.8, 0.6) and both ends give 0; the same segment moved by (10,
// 0) gives -8 at both ends, so the two are told apart although their boxes overlap. The segment
// must be one that NextLongSegment accepted.
GR_GeometricHashTable::CellAxis GR_GeometricHashTable::AxisOf(GR_BezierPath2d const& path, unsigned segment)
{
    const GR_Point2d a = path.GetPoint(path.GetKnot(segment)), b = path.GetPoint(path.GetKnot(segment + 1));
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    CellAxis axis;
    axis.m_x = -dy / length;
    axis.m_y = dx / length;
    axis.m_set = true;
    return axis;
}

// Measures how far segments first to end - 1 reach along the axis within one cell. The result may
// be too wide but must not be too narrow, as two spans that do not meet are taken to mean that the
// entries are apart there.
GR_GeometricHashTable::CellSpan GR_GeometricHashTable::SpanOf(GR_BezierPath2d const& path, int first, int end, int cell,
                                                              CellAxis const& axis) const
{
    const double m = m_spanMargin;
    const int column = cell % m_columns, row = cell / m_columns;
    const double x0 = m_box.m_min.x + column * m_cellWidth - m, x1 = x0 + m_cellWidth + 2.0 * m;
    const double y0 = m_box.m_min.y + row * m_cellHeight - m, y1 = y0 + m_cellHeight + 2.0 * m;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int k = first; k < end; ++k) {
        const unsigned from = path.GetKnot(unsigned(k)), to = path.GetKnot(unsigned(k) + 1);
        if (to - from != 1) {
            // A curve lies within its control points.
            for (unsigned i = from; i <= to; ++i) {
                const GR_Point2d p = path.GetPoint(i);
                const double h = axis.m_x * p.x + axis.m_y * p.y;
                low = std::min(low, h);
                high = std::max(high, h);
            }
            continue;
        }
        // The part of a straight segment in the cell, grown by the margin;
        // the whole segment where rounding leaves no part.
        const GR_Point2d a = path.GetPoint(from), b = path.GetPoint(to);
        const double dx = b.x - a.x, dy = b.y - a.y;
        double t0 = 0.0, t1 = 1.0;
        if (std::min(a.x, b.x) < x0 || std::max(a.x, b.x) > x1 || std::min(a.y, b.y) < y0 || std::max(a.y, b.y) > y1) {
            // Narrows the kept part t0 to t1 against one cell edge: a negative p means the segment
            // enters across it, a positive p that it leaves. For x from 0 to 40 and a cell from 10
            // to 20, leaving out the margin, the two x edges give t0 = 0.25 and t1 = 0.5.
            auto clip = [&](double p, double q) {
                if (p == 0.0) {
                    // The segment runs parallel to this edge and lies outside it: t1 drops below
                    // t0, which selects the whole segment below.
                    if (q < 0.0)
                        t1 = -1.0;
                    return;
                }
                const double r = q / p;
                if (p < 0.0)
                    t0 = std::max(t0, r);
                else
                    t1 = std::min(t1, r);
            };
            clip(-dx, a.x - x0);
            clip(dx, x1 - a.x);
            clip(-dy, a.y - y0);
            clip(dy, y1 - a.y);
            if (!(t0 <= t1)) {
                t0 = 0.0;
                t1 = 1.0;
            }
        }
        const double ha = axis.m_x * a.x + axis.m_y * a.y, hb = axis.m_x * b.x + axis.m_y * b.y;
        const double h0 = ha + t0 * (hb - ha), h1 = ha + t1 * (hb - ha);
        low = std::min({low, h0, h1});
        high = std::max({high, h0, h1});
    }
    CellSpan span;
    span.m_low = low - m;
    span.m_high = high + m;
    // Nothing finite to place: the span meets every other.
    if (!(span.m_low <= span.m_high)) {
        span.m_low = -std::numeric_limits<double>::infinity();
        span.m_high = std::numeric_limits<double>::infinity();
    }
    return span;
}

// Rebuilds both lists from the cell's linked list, keeping strokes[k] and bounds[k] about the same
// entry. Each entry must already carry its stroke and id, and the block its axis.
void GR_GeometricHashTable::Relist(int cell, CellBlock& block)
{
    block.strokes.clear();
    block.bounds.clear();
    for (IndexStrokeSegment const* e = m_grid[std::size_t(cell)]; e; e = e->m_nextInCell) {
        block.strokes.emplace_back(e->m_strokeId, e->m_stroke);
        block.bounds.push_back(EntryBounds{BoundsOf(e->m_stroke->GetControlBox()),
                                           SpanOf(e->m_stroke->GetPath(), e->m_first, e->m_end, cell, block.axis)});
    }
}

// The number of cells stays the same, so growing the region makes the cells larger. An empty or
// non-finite box is ignored, as no growth could reach it.
void GR_GeometricHashTable::Enlarge(GR_Box2d const& box)
{
    if (box.IsEmpty() || !IsFiniteBox(box) || m_box.IsContaining(box))
        return;
    std::fill(m_grid.begin(), m_grid.end(), nullptr);
    std::fill(m_blockOf.begin(), m_blockOf.end(), 0);
    m_blocks.clear();
    double minimum = 1.0;
    for (int step = 0; step < kMaxGrowSteps && !m_box.IsContaining(box); ++step) {
        const GR_Box2d before = m_box;
        // Inflating by the longer side adds it on both ends: a 100 by 50 region becomes 300 by
        // 250, then 900 by 850. The minimum lets a region of zero size start growing.
        m_box.Inflate(std::max({m_box.GetWidth(), m_box.GetHeight(), minimum}));
        // Far from the origin a small region's extent can be lost in the
        // coordinates' precision: then grow by ever larger steps.
        if (m_box.m_min == before.m_min && m_box.m_max == before.m_max)
            minimum = std::max(minimum * 2.0, std::max(std::abs(m_box.m_min.x), std::abs(m_box.m_min.y)) * 0x1p-50);
    }
    Init();
    for (auto& [stroke, entries] : m_strokes) {
        // RangeQuery appends, so the scratch list is emptied for each stroke.
        m_query.clear();
        RangeQuery(stroke->GetPath(), m_query);
        entries.assign(m_query.begin(), m_query.end());
        Link(stroke, entries);
    }
}

// Pushes each entry at the head of its cell's list and adds it to the cell's block. The lists
// point into entries itself, so it must have its final size before the call and must not be
// resized while linked. All link and stroke fields are overwritten, so entries copied from another
// stroke are fine as input.
void GR_GeometricHashTable::Link(GR_VectorStroke* stroke, StrokeCells& entries, std::vector<CellSpan> const* spans)
{
    const std::uint32_t id = stroke->GetUniqueID().Value();
    const ControlBounds bounds = entries.empty() ? ControlBounds() : BoundsOf(stroke->GetControlBox());
    GR_BezierPath2d const& path = stroke->GetPath();
    // Entries come in the order of the path's segments.
    unsigned nextLong = entries.empty() ? 0 : NextLongSegment(path, 0);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        IndexStrokeSegment& e = entries[k];
        e.m_stroke = stroke;
        e.m_strokeId = id;
        IndexStrokeSegment*& head = m_grid[std::size_t(e.m_cell)];
        e.m_previousInCell = nullptr;
        e.m_nextInCell = head;
        if (head)
            head->m_previousInCell = &e;
        head = &e;
        CellBlock& block = BlockOf(e.m_cell);
        if (!block.axis.m_set) {
            if (nextLong < unsigned(e.m_first))
                nextLong = NextLongSegment(path, unsigned(e.m_first));
            // The long segment falls within this entry's run, so it passes through this cell: a
            // run of 3 to 5 (end excluded) takes long segment 4. Once set, the axis is kept, as
            // spans measured along different axes cannot be compared.
            if (nextLong < unsigned(e.m_end)) {
                // Entries listed before have their spans measured now.
                block.axis = AxisOf(path, nextLong);
                // The new entry is already at the head of the list, so Relist adds it too; adding
                // it again below would list it twice.
                Relist(e.m_cell, block);
                continue;
            }
        }
        block.strokes.emplace_back(id, stroke);
        CellSpan span;
        // A given span is used as it stands, so it must have been measured along this cell's
        // present axis. Without an axis the span stays unmeasured until one is set and Relist
        // fills it in.
        if (block.axis.m_set)
            span = spans && (*spans)[k].IsMeasured() ? (*spans)[k] : SpanOf(path, e.m_first, e.m_end, e.m_cell, block.axis);
        block.bounds.push_back(EntryBounds{bounds, span});
    }
}

void GR_GeometricHashTable::Insert(GR_VectorStroke* stroke)
{
    Insert(stroke, Cells(), 0);
}

// A path with non-finite points is not listed at all, and a stroke already listed is left as it
// is. Given cells are used only if their generation still matches after Enlarge, which may have
// rebuilt the grid a moment before; spans count only when there is one for each cell.
void GR_GeometricHashTable::Insert(GR_VectorStroke* stroke, Cells const& cells, std::uint64_t generation,
                                   std::vector<CellSpan> const* spans)
{
    GR_BezierPath2d const& path = stroke->GetPath();
    if (!path.IsFinite())
        return;
    // Strokes come mostly in the order of their ids (a batch's walk): one
    // comparison with the last then places the new one.
    auto place = m_strokes.end();
    if (m_strokes.empty() || m_strokes.key_comp()(std::prev(place)->first, stroke)) {
        // After every listed stroke: not listed.
    } else {
        place = m_strokes.lower_bound(stroke);
        if (place != m_strokes.end() && !m_strokes.key_comp()(stroke, place->first))
            return;
    }
    Enlarge(stroke->GetControlBox());
    // Growth lists every stroke anew and leaves the map, and place, as
    // they are.
    StrokeCells& entries =
        m_strokes.emplace_hint(place, std::piecewise_construct, std::forward_as_tuple(stroke), std::tuple<>())->second;
    // The cells depend only on the path and the grid: copies of one path
    // (outlines copied into several layers) are not walked again.
    if (generation == m_generation) {
        entries.assign(cells.begin(), cells.end());
        if (spans && spans->size() == cells.size()) {
            Link(stroke, entries, spans);
            return;
        }
    } else if (StrokeCells const* same = SamePathEntries(stroke)) {
        // This also copies the other stroke's links and owner, which Link replaces; only the cell
        // and the segment run carry over.
        entries.assign(same->begin(), same->end());
    } else {
        m_query.clear();
        RangeQuery(path, m_query);
        entries.assign(m_query.begin(), m_query.end());
    }
    Link(stroke, entries);
}

GR_GeometricHashTable::StrokeCells const* GR_GeometricHashTable::SamePathEntries(GR_VectorStroke const* stroke) const
{
    GR_SharedPath const* entry = stroke->GetSharedPath();
    if (!entry)
        return nullptr;
    // A few tries: a path shared by very many strokes is still walked
    // rather than searched for at length.
    int tries = 4;
    for (GR_VectorStroke* other : entry->m_strokes) {
        // The stroke itself may already be in the map with no entries yet, and must not be taken
        // as its own source.
        if (other == stroke)
            continue;
        if (auto it = m_strokes.find(other); it != m_strokes.end())
            return &it->second;
        if (--tries == 0)
            break;
    }
    return nullptr;
}

// Unlinks each entry from its cell's list and drops one matching pair from the cell's block. A
// path that returns to a cell has several equal pairs there; all of its entries go, so it does not
// matter which one is matched first.
void GR_GeometricHashTable::Erase(GR_VectorStroke* stroke)
{
    auto it = m_strokes.find(stroke);
    if (it == m_strokes.end())
        return;
    for (IndexStrokeSegment& e : it->second) {
        if (e.m_nextInCell)
            e.m_nextInCell->m_previousInCell = e.m_previousInCell;
        if (e.m_previousInCell)
            e.m_previousInCell->m_nextInCell = e.m_nextInCell;
        else
            m_grid[std::size_t(e.m_cell)] = e.m_nextInCell;
        // From the back: a stroke goes mostly soon after it came, as a
        // batch replaces what it split. The order in a cell is no one's.
        CellBlock& block = BlockOf(e.m_cell);
        CellStrokes& cell = block.strokes;
        auto at = std::find(cell.rbegin(), cell.rend(), std::make_pair(e.m_strokeId, stroke));
        if (at != cell.rend()) {
            CellBounds& bounds = block.bounds;
            // The position is taken before the pop, while the reverse iterators still hold. The
            // last element then fills the hole in both lists alike: removing index 1 of 5 moves
            // index 4 there.
            const std::size_t k = std::size_t(cell.rend() - at) - 1;
            *at = cell.back();
            cell.pop_back();
            bounds[k] = bounds.back();
            bounds.pop_back();
        }
    }
    // Comes last, since the entries unlinked above live in this map element.
    m_strokes.erase(it);
}

// Extends the last entry when the path stays in the same cell: segment 3 ending in cell 17 and
// segment 4 starting there give one run from 3 to 5, end excluded. Only the last entry is looked
// at, so a path that comes back to a cell later gets a second entry. Indices must come in rising
// order.
void GR_GeometricHashTable::Record(Cells& out, int cell, int index) const
{
    if (!out.empty() && out.back().m_cell == cell && out.back().m_end >= index) {
        out.back().m_end = index + 1;
        return;
    }
    IndexStrokeSegment e;
    e.m_first = index;
    e.m_end = index + 1;
    e.m_cell = cell;
    out.push_back(e);
}

// Finds the inclusive columns and rows a box touches, cut to the grid. The outputs have meaning
// only when it returns true.
bool GR_GeometricHashTable::CellRange(GR_Box2d const& box, int& c0, int& c1, int& r0, int& r1) const
{
    if (box.IsEmpty() || !IsFiniteBox(box) || !(m_cellWidth > 0.0) || !(m_cellHeight > 0.0))
        return false;
    c0 = std::max(0, ClampToInt(std::trunc((box.m_min.x - m_box.m_min.x) / m_cellWidth)));
    // Truncation goes towards zero, so a box ending half a cell before the region (-0.5) still
    // gets column 0, while one ending 1.5 cells before it gives -1 and the range comes out empty.
    c1 = std::min(m_columns - 1, ClampToInt(std::trunc((box.m_max.x - m_box.m_min.x) / m_cellWidth)));
    r0 = std::max(0, ClampToInt(std::trunc((box.m_min.y - m_box.m_min.y) / m_cellHeight)));
    r1 = std::min(m_rows - 1, ClampToInt(std::trunc((box.m_max.y - m_box.m_min.y) / m_cellHeight)));
    return c0 <= c1 && r0 <= r1;
}

void GR_GeometricHashTable::RangeQuery(GR_Box2d const& box, Cells& out, int index) const
{
    int c0, c1, r0, r1;
    if (!CellRange(box, c0, c1, r0, r1))
        return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            Record(out, r * m_columns + c, index);
}

// Steps from cell to cell along the segment, from the cell of its start to that of its end. Cells
// outside the grid are walked but not recorded, so a segment may start or end outside.
void GR_GeometricHashTable::RangeQuery(GR_Segment2d const& segment, Cells& out, int index) const
{
    GR_Point2d const& p0 = segment.m_start;
    GR_Point2d const& p1 = segment.m_end;
    if (!p0.IsFinite() || !p1.IsFinite() || !(m_cellWidth > 0.0) || !(m_cellHeight > 0.0))
        return;
    const GR_Point2d& lo = m_box.m_min;
    int i = ClampToInt(std::floor((p0.x - lo.x) / m_cellWidth));
    int j = ClampToInt(std::floor((p0.y - lo.y) / m_cellHeight));
    const int ei = ClampToInt(std::floor((p1.x - lo.x) / m_cellWidth));
    const int ej = ClampToInt(std::floor((p1.y - lo.y) / m_cellHeight));
    const GR_Vector2d d = p1 - p0;
    const int sx = d.x >= 0.0 ? 1 : -1;
    const int sy = d.y >= 0.0 ? 1 : -1;
    // The corner is the one the walk heads for; which side of the segment it lies on tells whether
    // the segment leaves the cell through its vertical or its horizontal edge.
    GR_Point2d corner(lo.x + (sx > 0 ? i + 1 : i) * m_cellWidth, lo.y + (sy > 0 ? j + 1 : j) * m_cellHeight);
    auto stepX = [&] {
        i += sx;
        corner.x += sx * m_cellWidth;
    };
    auto stepY = [&] {
        j += sy;
        corner.y += sy * m_cellHeight;
    };
    for (int step = 0; step < kMaxWalkSteps; ++step) {
        if (i >= 0 && i < m_columns && j >= 0 && j < m_rows)
            Record(out, j * m_columns + i, index);
        if (i == ei && j == ej)
            break;
        // With 10 by 10 cells from the origin and a segment from (2, 3) to (25, 8), the corner
        // (10, 10) gives 23 * 7 - 5 * 8 = 121, so the walk steps in x. The next corner (20, 10)
        // gives 71, another step in x, and cells 0, 1 and 2 are recorded.
        const double c = d.Cross(corner - p0);
        if (c < 0.0) {
            if (sx == sy)
                stepY();
            else
                stepX();
        } else if (c > 0.0) {
            if (sx == sy)
                stepX();
            else
                stepY();
        } else if (sx == sy) {
            // The segment passes exactly through the corner. A cell owns its low edges, so the
            // corner belongs to the cell up and right of it: here the diagonal step misses no
            // owner, while the two cases below go through the owning cell first.
            stepY();
            stepX();
        } else if (d.x < 0.0) {
            stepY();
        } else {
            stepX();
        }
    }
}

void GR_GeometricHashTable::RangeQuery(GR_Bezier2d const& bezier, Cells& out, int index) const
{
    int budget = kMaxSplitPieces;
    BezierQuery(bezier, out, index, 0, budget);
}

// Halves the curve until a piece is small, then records the cells of that piece's box, which may
// include some the curve only comes near. The budget is shared by the whole recursion: once it is
// used up, every piece still waiting is covered by its box, so no part of the curve is dropped.
void GR_GeometricHashTable::BezierQuery(GR_Bezier2d const& bezier, Cells& out, int index, int depth, int& budget) const
{
    if (!bezier.IsFinite())
        return;
    if (bezier.m_degree == 1) {
        RangeQuery(GR_Segment2d(bezier.m_points[0], bezier.m_points[1]), out, index);
        return;
    }
    GR_Box2d const& box = bezier.GetBoxRef();
    if (BoxSize(box) < m_splitThreshold || depth >= kMaxSplitDepth || --budget < 0) {
        RangeQuery(box, out, index);
        return;
    }
    GR_Bezier2d first, second;
    SplitSnapped(bezier, first, second);
    BezierQuery(first, out, index, depth + 1, budget);
    BezierQuery(second, out, index, depth + 1, budget);
}

void GR_GeometricHashTable::RangeQuery(GR_Bezier2d const& bezier, double tolerance, Cells& out, int index) const
{
    int budget = kMaxSplitPieces;
    BezierQuery(bezier, tolerance, out, index, 0, budget);
}

// Works like the query without tolerance, but grows each final piece's box rather than that of the
// whole curve, which keeps the extra cells close to the curve. Straight pieces take the box as
// well, since a walk along the line would miss cells within the tolerance.
void GR_GeometricHashTable::BezierQuery(GR_Bezier2d const& bezier, double tolerance, Cells& out, int index, int depth,
                                        int& budget) const
{
    if (!bezier.IsFinite())
        return;
    GR_Box2d box = bezier.GetBoxRef();
    if (bezier.m_degree > 1 && BoxSize(box) >= m_splitThreshold && depth < kMaxSplitDepth && --budget >= 0) {
        GR_Bezier2d first, second;
        SplitSnapped(bezier, first, second);
        BezierQuery(first, tolerance, out, index, depth + 1, budget);
        BezierQuery(second, tolerance, out, index, depth + 1, budget);
        return;
    }
    if (!box.IsEmpty() && tolerance > 0.0)
        box.Inflate(tolerance);
    RangeQuery(box, out, index);
}

void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path, Cells& out) const
{
    const unsigned segments = path.GetSegmentCount();
    for (unsigned s = 0; s < segments; ++s) {
        const unsigned a = path.GetKnot(s);
        const unsigned b = path.GetKnot(s + 1);
        if (b - a == 1) {
            RangeQuery(GR_Segment2d(path.GetPoint(a), path.GetPoint(b)), out, int(s));
            continue;
        }
        // The control box is cheap to build and holds the curve, so a small segment is settled
        // without making a Bezier for it.
        const GR_Box2d box = ControlBox(path, a, b);
        if (BoxSize(box) < m_splitThreshold)
            RangeQuery(box, out, int(s));
        else
            RangeQuery(path.GetSegmentBezier(s), out, int(s));
    }
}

// A straight segment is covered by its whole grown box, whatever its length: a diagonal over 5 by
// 5 cells records at least 25 cells where the walk would record far fewer.
void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path, double tolerance, Cells& out) const
{
    const unsigned segments = path.GetSegmentCount();
    for (unsigned s = 0; s < segments; ++s) {
        const unsigned a = path.GetKnot(s);
        const unsigned b = path.GetKnot(s + 1);
        GR_Box2d box = ControlBox(path, a, b);
        if (b - a > 1 && BoxSize(box) >= m_splitThreshold) {
            RangeQuery(path.GetSegmentBezier(s), tolerance, out, int(s));
            continue;
        }
        if (!box.IsEmpty() && tolerance > 0.0)
            box.Inflate(tolerance);
        RangeQuery(box, out, int(s));
    }
}

// Adds the cell's strokes with repeats; a Flush must follow, or they would show up in the next
// query's result.
void GR_GeometricHashTable::Gather(int cell) const
{
    CellStrokes const& strokes = GetCellStrokes(cell);
    m_scratch.insert(m_scratch.end(), strokes.begin(), strokes.end());
}

void GR_GeometricHashTable::Flush(GR_StrokeSet& out) const
{
    // Sorted by id, which is the set's order, so each insertion lands at the
    // end without a search when the set held nothing before.
    std::sort(m_scratch.begin(), m_scratch.end());
    // The set's order reads each stroke's id: ask for them all at once.
    for (auto const& entry : m_scratch)
        __builtin_prefetch(&entry.second->GetUniqueID());
    // Equal ids are neighbours after the sort, so comparing with the last one is enough: 7, 3, 7,
    // 9 gives 3, 7, 9. The flag keeps a first stroke whose id is 0 from being taken for a repeat.
    std::uint32_t last = 0;
    bool any = false;
    for (auto const& [id, stroke] : m_scratch) {
        if (any && id == last)
            continue;
        out.insert(out.end(), stroke);
        last = id;
        any = true;
    }
    m_scratch.clear();
}

void GR_GeometricHashTable::CollectStrokes(Cells const& cells, GR_StrokeSet& out) const
{
    for (IndexStrokeSegment const& cell : cells)
        Gather(cell.m_cell);
    Flush(out);
}

void GR_GeometricHashTable::RangeQuery(GR_Box2d const& box, GR_StrokeSet& out) const
{
    // The cells of RangeQuery(box, cells, 0), visited in place.
    int c0, c1, r0, r1;
    if (!CellRange(box, c0, c1, r0, r1))
        return;
    // The first pass only requests each cell's list, so that the data is on its way to the cache
    // when the second pass reads it.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            __builtin_prefetch(GetCellStrokes(r * m_columns + c).data());
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            Gather(r * m_columns + c);
    Flush(out);
}

void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path, GR_StrokeSet& out) const
{
    Cells cells;
    RangeQuery(path, cells);
    CollectStrokes(cells, out);
}

void GR_GeometricHashTable::RangeQuery(GR_BezierPath2d const& path, double tolerance, GR_StrokeSet& out) const
{
    Cells cells;
    if (tolerance > 0.0)
        RangeQuery(path, tolerance, cells);
    else
        RangeQuery(path, cells);
    CollectStrokes(cells, out);
}

// Finds which listed strokes on the given layers share cells with the query, and which of their
// segments do. The query cells must come from the present grid, as they index it directly.
// Candidates are added to what the set holds, while their run numbers refer to merged as filled by
// this call.
void GR_GeometricHashTable::RangeQuery(Cells const& queryCells, Cells& merged, std::set<StrokeIntersection>& candidates,
                                       LayerSet const& layers) const
{
    merged.clear();
    for (IndexStrokeSegment const& e : queryCells) {
        IndexStrokeSegment const* head = m_grid[std::size_t(e.m_cell)];
        if (!head)
            continue;
        if (merged.empty() || e.m_first < merged.back().m_end)
            merged.push_back(e);
        else
            merged.back().m_end = e.m_end;
        const auto run = std::int32_t(merged.size() - 1);
        for (IndexStrokeSegment const* x = head; x; x = x->m_nextInCell)
            if (layers.count(x->m_stroke->GetTargetLayer())) {
                // An equal stroke, run and first segment is already in the set, so only its end is
                // raised; the order ignores the end and stays intact.
                auto [at, added] = candidates.insert({x->m_stroke, x->m_first, x->m_end, run});
                if (!added)
                    at->m_end = std::max(at->m_end, x->m_end);
            }
    }
    // Runs of one stroke met in one query run that overlap or touch become one.
    for (auto it = candidates.begin(); it != candidates.end();) {
        // The set's order puts runs that can be joined next to each other, so one pass is enough:
        // 2 to 4 and 4 to 6 become 2 to 6, while 8 to 9 stays apart. The end is updated before the
        // next comparison, so chains of runs collapse fully.
        auto next = std::next(it);
        while (next != candidates.end() && next->m_stroke == it->m_stroke && next->m_run == it->m_run
               && next->m_first <= it->m_end) {
            it->m_end = std::max(it->m_end, next->m_end);
            next = candidates.erase(next);
        }
        it = next;
    }
}
