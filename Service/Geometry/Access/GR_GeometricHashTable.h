#pragma once

// GR_GeometricHashTable: the spatial index of a drawing's strokes. A fixed
// grid of cells covers a square region; every inserted stroke is rasterised
// segment by segment into the cells its path passes through, and each cell
// lists the runs of stroke segments that touch it. It only tells which
// strokes, and which of their segments, may be involved; exact tests are
// the callers'. When a stroke falls outside the region, the region grows on
// every side by its larger extent as often as needed, with the same number
// of cells, and every stroke is rasterised again.
//
// Geometry that is not finite is refused, and growth is bounded.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_Box2d.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory_resource>
#include <set>
#include <vector>

class GR_Bezier2d;
class GR_BezierPath2d;
class GR_Segment2d;

class GR_GeometricHashTable
{
public:
    // One run of consecutive segments of one path inside one cell.
    struct IndexStrokeSegment
    {
        GR_VectorStroke* m_stroke = nullptr; // null in query results
        std::int32_t m_first = 0;
        std::int32_t m_end = 0;  // one past the last segment
        std::int32_t m_cell = 0; // row * columns + column
        IndexStrokeSegment* m_nextInCell = nullptr;
        IndexStrokeSegment* m_previousInCell = nullptr;
        // The stroke's unique id, kept beside it so that queries order
        // their results without visiting the strokes.
        std::uint32_t m_strokeId = 0;
    };

    // A candidate of the crossing query: a run of a stroke's segments met in
    // one run of the query path.
    struct StrokeIntersection
    {
        GR_VectorStroke* m_stroke = nullptr;
        std::int32_t m_first = 0;
        mutable std::int32_t m_end = 0; // not part of the order
        std::int32_t m_run = 0;
        // By stroke (its id), then run, then first segment.
        bool operator<(StrokeIntersection const& o) const;
    };

    // The smallest and largest coordinates of a path's control points.
    struct ControlBounds
    {
        double m_minX = 0.0;
        double m_minY = 0.0;
        double m_maxX = 0.0;
        double m_maxY = 0.0;
        bool m_empty = true; // a path without points is apart from nothing

        static ControlBounds Of(GR_BezierPath2d const& path);
        // The same answer as GR_BezierPath2d::IsApartFrom for the path.
        bool IsApartFrom(GR_Box2d const& box) const
        {
            return !m_empty && !box.IsEmpty() &&
                   (m_minX > box.m_max.x || m_minY > box.m_max.y || m_maxX < box.m_min.x || m_maxY < box.m_min.y);
        }
    };

    // Where a run lies across its cell: the range of its points' heights
    // along the cell's axis, a unit normal set by the first long straight
    // segment listed there. A run's points in the cell (its curves' control
    // points whole) lie within it, widened by a margin far above any
    // rounding of the crossing tests, so two runs whose ranges are apart
    // meet nowhere in the cell. Long segments crossing a cell side by side
    // are apart by this where their boxes are not (a fan of spokes).
    struct CellSpan
    {
        double m_low = 0.0;
        double m_high = 0.0;
        bool IsApartFrom(CellSpan const& o) const { return m_high < o.m_low || o.m_high < m_low; }
        static CellSpan Unmeasured() { return CellSpan{1.0, 0.0}; }
        bool IsMeasured() const { return m_low <= m_high; }
    };
    struct CellAxis
    {
        double m_x = 0.0;
        double m_y = 0.0;
        bool m_set = false;
    };

    using Cells = std::vector<IndexStrokeSegment>;
    using LayerSet = std::set<GR_Layer*>;
    // A cell's strokes (id first), one per entry listed in the cell.
    using CellStrokes = std::pmr::vector<std::pair<std::uint32_t, GR_VectorStroke*>>;
    // Beside them, the control bounds of each (paths never change in place)
    // and its span (read only where the cell has an axis).
    struct EntryBounds
    {
        ControlBounds m_box;
        CellSpan m_span;
    };
    using CellBounds = std::pmr::vector<EntryBounds>;

    // The drawing access uses the drawing's box, 256 cells a side of 16.
    GR_GeometricHashTable(GR_Box2d const& box, int cellsPerSide, double cellSize);
    ~GR_GeometricHashTable();
    GR_GeometricHashTable(GR_GeometricHashTable const&) = delete;
    GR_GeometricHashTable& operator=(GR_GeometricHashTable const&) = delete;

    // Nothing when present already, or when its geometry is not finite.
    void Insert(GR_VectorStroke* stroke);
    // The same, given the cells RangeQuery(path, cells) recorded for the
    // stroke's path while the table was at the given generation; they are
    // recorded again if the table has grown since. Spans, if given, are
    // those SpanOf gave for each of the cells at that generation, or
    // Unmeasured() where the cell had no axis.
    void Insert(GR_VectorStroke* stroke, Cells const& cells, std::uint64_t generation,
                std::vector<CellSpan> const* spans = nullptr);
    // Changes whenever the grid is laid out anew (every recorded cell moves).
    std::uint64_t GetGeneration() const { return m_generation; }
    void Erase(GR_VectorStroke* stroke);
    bool Contains(GR_VectorStroke const* stroke) const
    {
        return m_strokes.count(const_cast<GR_VectorStroke*>(stroke)) != 0;
    }
    std::size_t GetStrokeCount() const { return m_strokes.size(); }
    // Makes the covered region contain the box (finite boxes only).
    void Enlarge(GR_Box2d const& box);
    void Init();

    GR_Box2d const& GetBox() const { return m_box; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    double GetCellWidth() const { return m_cellWidth; }
    double GetCellHeight() const { return m_cellHeight; }
    double GetSplitThreshold() const { return m_splitThreshold; }
    // The entries listed in a cell, head first.
    IndexStrokeSegment const* GetCellHead(int cell) const { return m_grid[std::size_t(cell)]; }
    // The same strokes as the cell's entries, in one block.
    CellStrokes const& GetCellStrokes(int cell) const
    {
        const std::uint32_t block = m_blockOf[std::size_t(cell)];
        return block ? m_blocks[block - 1].strokes : NoStrokes();
    }
    CellBounds const& GetCellBounds(int cell) const
    {
        const std::uint32_t block = m_blockOf[std::size_t(cell)];
        return block ? m_blocks[block - 1].bounds : NoBounds();
    }
    // Unset until a long straight segment is listed in the cell.
    CellAxis GetCellAxis(int cell) const
    {
        const std::uint32_t block = m_blockOf[std::size_t(cell)];
        return block ? m_blocks[block - 1].axis : CellAxis();
    }
    // The span of the path's segments [first, end) in the cell along the
    // axis, as an entry of that run would have it.
    CellSpan SpanOf(GR_BezierPath2d const& path, int first, int end, int cell, CellAxis const& axis) const;

    // Rasterising queries; each appends the cells it records, index being
    // the segment index recorded (the path forms use each segment's own).
    void RangeQuery(GR_Box2d const& box, Cells& out, int index) const;
    void RangeQuery(GR_Segment2d const& segment, Cells& out, int index) const;
    void RangeQuery(GR_Bezier2d const& bezier, Cells& out, int index) const;
    void RangeQuery(GR_Bezier2d const& bezier, double tolerance, Cells& out, int index) const;
    void RangeQuery(GR_BezierPath2d const& path, Cells& out) const;
    void RangeQuery(GR_BezierPath2d const& path, double tolerance, Cells& out) const;
    // Stroke-set queries.
    void RangeQuery(GR_Box2d const& box, GR_StrokeSet& out) const;
    void RangeQuery(GR_BezierPath2d const& path, GR_StrokeSet& out) const;
    void RangeQuery(GR_BezierPath2d const& path, double tolerance, GR_StrokeSet& out) const;
    // Crossing candidates of a rasterised query path among the strokes of
    // the given layers (a stroke counts in the layer it is bound for, where a
    // batch puts it); merged is cleared and refilled with the query's runs.
    void RangeQuery(Cells const& queryCells, Cells& merged, std::set<StrokeIntersection>& candidates,
                    LayerSet const& layers) const;

private:
    // The columns and rows a box query covers (truncating toward zero);
    // false when it covers none.
    bool CellRange(GR_Box2d const& box, int& c0, int& c1, int& r0, int& r1) const;
    void Record(Cells& out, int cell, int index) const;
    void BezierQuery(GR_Bezier2d const& bezier, Cells& out, int index, int depth, int& budget) const;
    void BezierQuery(GR_Bezier2d const& bezier, double tolerance, Cells& out, int index, int depth, int& budget) const;
    // A listed stroke's cells, which the cells' lists point into.
    using StrokeCells = std::pmr::vector<IndexStrokeSegment>;
    void Link(GR_VectorStroke* stroke, StrokeCells& entries, std::vector<CellSpan> const* spans = nullptr);
    // The bounds of a control box (the stroke's kept one).
    static ControlBounds BoundsOf(GR_Box2d const& box);
    // The entries of a listed stroke sharing the stroke's path, if any.
    StrokeCells const* SamePathEntries(GR_VectorStroke const* stroke) const;
    void CollectStrokes(Cells const& cells, GR_StrokeSet& out) const;
    // Adds the strokes listed in one cell to the scratch list.
    void Gather(int cell) const;
    // Moves the scratch list, ordered and without repeats, into out.
    void Flush(GR_StrokeSet& out) const;

    std::vector<IndexStrokeSegment*> m_grid;
    // The per-stroke records and the cell blocks come from one pool, made
    // and freed with the table (a batch lists every stroke of a drawing and
    // frees them all at its end). Declared before what it holds.
    std::pmr::unsynchronized_pool_resource m_pool;
    std::pmr::map<GR_VectorStroke*, StrokeCells, GR_StrokeIdLess> m_strokes{&m_pool};
    // Scratch cells of a stroke being listed anew.
    Cells m_query;
    GR_Box2d m_box;
    int m_rows;
    int m_columns;
    double m_cellWidth = 0.0;
    double m_cellHeight = 0.0;
    double m_splitThreshold = 0.0;
    std::uint64_t m_generation = 0;
    // Beside each cell's list, its strokes in one block, which the
    // stroke-set queries read without walking the list. Only cells a stroke
    // reached have a block (most of a drawing's grid stays empty, and a
    // table is made for every batch): m_blockOf holds 1 + its index, or 0.
    // A deque, so that a block read stays in place while others are added.
    struct CellBlock
    {
        explicit CellBlock(std::pmr::memory_resource* pool)
            : strokes(pool)
            , bounds(pool)
        {}
        CellStrokes strokes;
        CellBounds bounds;
        CellAxis axis;
    };
    CellBlock& BlockOf(int cell);
    static CellStrokes const& NoStrokes();
    static CellBounds const& NoBounds();
    // The first straight segment of the path long enough to set a cell's
    // axis, from first on; the segment count when there is none.
    unsigned NextLongSegment(GR_BezierPath2d const& path, unsigned first) const;
    static CellAxis AxisOf(GR_BezierPath2d const& path, unsigned segment);
    // The cell's entries listed again from its list, with their spans
    // along a new axis.
    void Relist(int cell, CellBlock& block);
    // Widening of every span: far above the rounding of coordinates the
    // size of the region, far below anything drawn.
    double m_spanMargin = 0.0;
    std::vector<std::uint32_t> m_blockOf;
    std::pmr::deque<CellBlock> m_blocks{&m_pool};
    mutable CellStrokes m_scratch;
};
