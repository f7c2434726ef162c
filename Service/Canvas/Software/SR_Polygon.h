#pragma once

// Drawing objects of the software rasteriser and the filled polygon. A
// polygon is prepared once per image; each canvas row it shades is made
// from the edges across it as crossings of the row's top line and, with
// anti-aliased edges, as partial segments inside the row. Shading a row turns them into 16 x 16
// sub-pixel coverage masks (horizontal resolution a sixteenth of a pixel
// through the top line; vertical through the partial segments) and adds the
// shader's colour under them to the row accumulator.
//
// Outlines are expected clockwise on the canvas (y down): an edge running to
// the right has the inside below it. Reverse walks them backwards.

#include "Service/Canvas/Software/SR_Colour.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

class GR_ShaderBackProjector;
class SR_MaskLine;
class SR_Sampling;
class SR_Shader;
class SR_WideMaskLine;

// Canvas pixels, y down; row r spans y from r to r + 1.
struct SR_Point
{
    float x = 0.0f;
    float y = 0.0f;
    SR_Point() = default;
    SR_Point(float px, float py)
        : x(px)
        , y(py)
    {}
};

class SR_DrawingObject
{
public:
    virtual ~SR_DrawingObject() = default;
    virtual bool Prepare(int height, int width, SR_Options const& options);
    virtual void UnPrepare() {}

    void addBox(float x, float y);
    void SetVerticalLimits(float a, float b);
    void SetVerticalLimits(float y);
    bool ContainsLine(int line) const { return float(line) >= top && float(line) <= bottom; }

    float top = 2147483648.0f;
    float bottom = -2147483648.0f;
    float left = 2147483648.0f;
    float right = -2147483648.0f;
};

class SR_ShadedObject : public SR_DrawingObject
{
public:
    SR_ShadedObject(SR_Shader* shader, GR_ShaderBackProjector* backProjector);
    ~SR_ShadedObject() override;
    SR_ShadedObject(const SR_ShadedObject&) = delete;
    SR_ShadedObject& operator=(const SR_ShadedObject&) = delete;

    // Shades the sampling's current row.
    virtual void Shade(SR_Sampling& s) = 0;
    // Adds the coverage of the mask line's row to it, no colour.
    virtual void Shade(SR_MaskLine& out, SR_Sampling* s) const = 0;
    // Row y shades exactly as row y - 1 over the same accumulator.
    virtual bool RowRepeats(int) const { return false; }
    // A row from y on up to which every row repeats the one above
    // (RowRepeats): y - 1 when row y does not; the run's last row, or one
    // before it for rows asked one at a time; INT_MAX when nothing stops it.
    virtual int RepeatsThrough(int y) const { return RowRepeats(y) ? y : y - 1; }

    // The cache lines from an object's start that shading one of its rows
    // mostly reads (a polygon keeps its walk and first live edges there):
    // a loop over many objects fetches the next one's while it shades one.
    static constexpr std::size_t kRowLines = 4;
    void FetchRowLines() const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(this);
        for (std::size_t k = 0; k < kRowLines; ++k)
            __builtin_prefetch(reinterpret_cast<void const*>(at + 64 * k));
    }

    // Rows of the object may be shaded on several threads at once, each
    // band into a sampling of its own (SR_Options::bandRows).
    virtual bool ShadesInBands() const;

    SR_Shader* Shader() const { return m_shader.get(); }
    GR_ShaderBackProjector* BackProjector() const { return m_backProjector; }
    // The colour of a constant shader, kept beside it so that a row need
    // not ask the shader (its colour never changes); null for other shaders.
    SR_Colour const* ConstantColour() const { return m_constant ? &m_colour : nullptr; }

protected:
    std::unique_ptr<SR_Shader> m_shader;
    GR_ShaderBackProjector* m_backProjector;

private:
    SR_Colour m_colour;
    bool m_constant = false;
};

// The edge y = slope x + intercept; direction +1 has the inside below.
struct SR_PartialSegmentInfo
{
    float direction = 1.0f;
    float slope = 0.0f;
    float intercept = 0.0f;
};

struct SR_PartialSegment
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    SR_PartialSegmentInfo const* info = nullptr;

    void Draw(SR_WideMaskLine& wide, SR_Sampling const* s) const;
    // Draws each segment in turn, as Draw does, paying the set-up once.
    static void DrawAll(std::span<SR_PartialSegment const> segments, SR_WideMaskLine& wide, SR_Sampling const* s);
    // DrawAll over no hidden pixel (no s). Where the processor has AVX2, two
    // short segments' first columns are summed at once, where DrawAll sums
    // each segment's alone (tests compare the two).
    static void DrawAllVisible(std::span<SR_PartialSegment const> segments, SR_WideMaskLine& wide);
};

struct SR_Segment
{
    SR_Point from;
    SR_Point to;
    float M() const { return (to.y - from.y) / (to.x - from.x); }
    // The intercept through the end point with the larger y.
    float B(float m) const
    {
        const SR_Point& p = from.y > to.y ? from : to;
        return p.y - m * p.x;
    }
};

// One canvas row of a polygon: its top-line crossings in ascending order and
// its partial segments. A row made from edges views the lists it was made
// in; a row built crossing by crossing keeps its own.
class SR_ScanLine
{
public:
    SR_ScanLine() = default;
    SR_ScanLine(const SR_ScanLine&) = delete;
    SR_ScanLine& operator=(const SR_ScanLine&) = delete;

    void AddTopIntersection(float x);
    void AddPartialSegment(float x0, float x1, SR_PartialSegmentInfo const& info);
    void View(float const* top, std::size_t topCount, SR_PartialSegment const* partial, std::size_t partialCount);
    void DrawTopLine(SR_MaskLine& line, SR_Sampling const& s) const { drawTopLine<false>(line, s); }
    // Pixels the segments pass by, outside the top line's pairs and
    // unstepped, are made partial masks without a sample, as combining
    // zero counters makes them, where s thins transparency by screen door
    // or flattens (elsewhere such a mask shades as nothing), unless
    // unstepped is false: then they stay empty, and line keeps the range
    // they lie in (LeavePassed).
    void DrawSegments(SR_MaskLine& line, SR_Sampling& s, bool unstepped = true) const;
    // Visible tells that no pixel the row could touch is hidden, so only an
    // empty row is passed over as hidden.
    // Constant, when given, is the shader's one colour (it is not asked).
    void Shade(SR_Sampling& s, SR_Shader& shader, bool visible = false, SR_Colour const* constant = nullptr) const;
    void Shade(SR_MaskLine& out, SR_Sampling* s) const;
    // For the coverage of a colour group, which drops partial masks without
    // a sample and reads no clipping: the pixels the row's segments pass by
    // without a sample stay empty (DrawSegments without unstepped).
    // CoverInto draws the row into line, whose masks over the pixels the row
    // can touch are empty, without the row of its own between; AddCover
    // adds the row to out, whatever s hides.
    void CoverInto(SR_MaskLine& line, SR_Sampling& s) const;
    void AddCover(SR_MaskLine& out, SR_Sampling& s) const;
    // Every pixel the row could touch is hidden in s (or it touches none);
    // from .. to are the pixels on the canvas it could touch (from > to when
    // it touches none, or when a NaN leaves them unknown: it touches any).
    bool HiddenRange(SR_Sampling const& s, int& from, int& to) const;

    // No partial segments, and the same crossings as other.
    bool SameSpansAs(SR_ScanLine const& other) const;
    bool Empty() const
    {
        // The counts are read one by one, as a row just made stored them: a
        // load of both at once would wait for those stores to finish.
        std::uint32_t top = m_topCount;
        asm("" : "+r"(top));
        return top == 0 && m_partialCount == 0;
    }

    std::span<float const> TopCrossings() const { return {m_top, m_topCount}; }
    std::span<SR_PartialSegment const> PartialSegments() const { return {m_partial, m_partialCount}; }

private:
    // KVisible tells that no pixel the row could touch is hidden in s: then
    // the drawing asks about none.
    template <bool kVisible>
    void cover(SR_Sampling& s, bool unstepped) const;
    template <bool kVisible>
    void drawTopLine(SR_MaskLine& line, SR_Sampling const& s) const;
    template <bool kVisible>
    // The counters keep the row's pixels from origin on.
    void drawSegments(SR_MaskLine& line, SR_Sampling& s, bool unstepped, int origin) const;
    // Every pixel the row could touch is hidden in s (or it touches none).
    bool Hidden(SR_Sampling const& s) const;
    // The first and last pixel of top-line pair k (crossings k and k + 1)
    // on a line of width pixels; false when the pair touches none.
    bool PairPixels(std::size_t k, int width, int& first, int& last) const;
    struct Own
    {
        std::vector<float> top;
        std::vector<SR_PartialSegment> partial;
    };
    Own& Owned();

    float const* m_top = nullptr;
    SR_PartialSegment const* m_partial = nullptr;
    std::uint32_t m_topCount = 0;
    std::uint32_t m_partialCount = 0;
    std::unique_ptr<Own> m_own;
};

inline void SR_ScanLine::View(float const* top, std::size_t topCount, SR_PartialSegment const* partial,
                              std::size_t partialCount)
{
    m_own.reset();
    m_top = top;
    m_topCount = std::uint32_t(topCount);
    m_partial = partial;
    m_partialCount = std::uint32_t(partialCount);
}

inline bool SR_ScanLine::PairPixels(std::size_t k, int width, int& first, int& last) const
{
    const float x0 = m_top[k], x1 = m_top[k + 1];
    if (x1 <= 0.0f || x0 >= float(width))
        return false;
    first = int(std::max(x0, 0.0f));
    last = std::min(int(std::min(x1, float(width))), width - 1);
    return first <= last;
}

// An edge of a polygon whose rows first .. end - 1 are made, set up so that
// the top-line crossing and the partial segment it gives any one row come
// alone, exactly as making all the polygon's rows gives them.
struct SR_RowEdge
{
    // The line of the edge's partial segments.
    SR_PartialSegmentInfo info;
    float ymin = 0.0f;
    float xmin = 0.0f;
    float xmax = 0.0f;
    // Across one row, of a sloped edge.
    double step = 0.0;
    // The rows that may give anything.
    int from = 0;
    int to = -1;
    enum Kind : std::uint8_t { eUpright, eLevel, eSloped } kind = eUpright;
    // Its place among the edges of its outlines, for those that walk them.
    std::uint32_t index = 0;

    // The edge p q, its ends clamped into the band around the canvas that
    // rows are made in.
    void Set(SR_Point p, SR_Point q, int first, int end, int height, int width, bool antiAliased);
    // Row r's crossing (when top) and partial segment (when partial) on a
    // canvas of that width.
    void Row(int r, float width, bool antiAliased, bool& top, float& x, bool& partial, float& x0, float& x1) const
    {
        Row(float(r), double(width), antiAliased, top, x, partial, x0, x1);
    }
    // Row with r and the width as the row's edges all take them, converted
    // once for the row.
    void Row(float r, double width, bool antiAliased, bool& top, float& x, bool& partial, float& x0, float& x1) const
    {
        if (kind == eSloped) {
            SlopedRow(r, width, antiAliased, top, x, partial, x0, x1);
            return;
        }
        top = kind == eUpright && r > ymin;
        partial = kind == eLevel;
        x = x0 = xmin;
        x1 = xmax;
    }
    // Where a sloped edge crosses the top of row r.
    float Crossing(int r) const { return Crossing(float(r)); }
    float Crossing(float r) const { return (r - info.intercept) / info.slope; }
    // Row of a sloped edge.
    void SlopedRow(float r, double width, bool antiAliased, bool& top, float& x, bool& partial, float& x0,
                   float& x1) const
    {
        const float xr = Crossing(r);
        top = r > ymin;
        x = xr;
        partial = false;
        if (!antiAliased)
            return;
        const double x2 = double(xr) + step;
        const double lo = std::min(double(xr), x2), hi = std::max(double(xr), x2);
        if (width < lo || hi <= 0.0 || lo == hi)
            return;
        const double s0 = std::max(double(xmin), lo), s1 = std::min(double(xmax), hi);
        if (s1 - s0 > 0.01) {
            partial = true;
            x0 = float(s0);
            x1 = float(s1);
        }
    }
};

// A row's crossings and segments while it is looked at.
struct SR_RowLists
{
    std::vector<float> top;
    std::vector<SR_PartialSegment> partial;
};

// Row r of the edges each(visit) visits (at most most of them, all with r in
// from .. to), in lists, seen by row: crossings ascending, segments in the
// edges' order, pointing to their edges' lines.
template <class EachEdge>
void SR_MakeRow(int r, float width, bool antiAliased, std::size_t most, SR_RowLists& lists, SR_ScanLine& row,
                EachEdge each)
{
    // An edge gives at most one of each: the lists only ever grow to the
    // most edges asked for.
    if (lists.top.size() < most) {
        lists.top.resize(most);
        lists.partial.resize(most);
    }
    float* const crossings = lists.top.data();
    SR_PartialSegment* const segments = lists.partial.data();
    std::size_t n = 0, segmentCount = 0;
    const float y = float(r);
    const double w = double(width);
    each([&](SR_RowEdge const& edge) {
        bool top = false, partial = false;
        float x = 0.0f, x0 = 0.0f, x1 = 0.0f;
        edge.Row(y, w, antiAliased, top, x, partial, x0, x1);
        if (top)
            crossings[n++] = x;
        if (partial)
            segments[segmentCount++] = SR_PartialSegment{x0, x1, &edge.info};
    });
    if (n == 2) {
        // Read one by one, as the visit just stored them: a load of both at
        // once would wait for those stores to finish. Stored back as one,
        // as the row's readers load a pair.
        float a = crossings[0], b = crossings[1];
#if defined(__GNUC__) && defined(__x86_64__)
        asm("" : "+x"(a), "+x"(b));
#endif
        if (b < a)
            std::swap(a, b);
        const float pair[2] = {a, b};
        std::memcpy(crossings, pair, sizeof pair);
    } else if (n > 2) {
        std::sort(crossings, crossings + n);
    }
    row.View(crossings, n, segments, segmentCount);
}

// The canvas rows first .. first + count - 1 that a polygon of these
// vertical limits reaches on a canvas of that height; false for none.
bool SR_PolygonRowRange(float top, float bottom, int height, int& first, int& count);
// Bounds from .. to of every top-line crossing and partial segment that
// the outlines' edges give these rows, found from the edges' ends and
// first and last rows alone; from > to when they give none. False when a
// NaN leaves them unknown.
bool SR_PolygonRowsReach(std::span<const std::vector<SR_Point>> outlines, bool reverse, int first, int count,
                         int height, int width, bool antiAliased, float& from, float& to);

struct SR_ScanLineContainer
{
    int first = 0;
    int count = 0;
    std::unique_ptr<SR_ScanLine[]> rows;
    // The rows' crossings and segments, row after row.
    std::vector<float> top;
    std::vector<SR_PartialSegment> partial;
};

// On whole cache lines: a row shaded reads the first three of them alone.
class alignas(64) SR_Polygon : public SR_ShadedObject
{
public:
    SR_Polygon(bool reverse, SR_Shader* shader, GR_ShaderBackProjector* backProjector);
    ~SR_Polygon() override;

    // Appends to the last outline; non-finite points are dropped.
    void Add(float x, float y);
    void OpenOutline();
    // An outline with room for the given number of points.
    void OpenOutline(std::size_t points);
    // Drops a duplicate closing point; an outline of fewer than three
    // distinct points is removed.
    void CloseOutline();
    // Reorders outlines that run against the expected orientation: an
    // outline nested in an even number of others clockwise on the canvas,
    // the others (holes) anticlockwise; the reverse flag is then cleared.
    void OrientOutlines();

    // Finds the rows the polygon reaches. The outlines' edges are set up
    // when a row is first asked for, and each row shaded is made from the
    // edges across it as it is shaded: rows are asked top to bottom, so the
    // edges are walked down once, and no row is kept.
    bool Prepare(int height, int width, SR_Options const& options) override;
    void UnPrepare() override;
    void Shade(SR_Sampling& s) override;
    void Shade(SR_MaskLine& out, SR_Sampling* s) const override;
    bool RowRepeats(int y) const override;
    int RepeatsThrough(int y) const override;
    // Row y covers exactly what row y - 1 covers.
    bool CoverageRepeats(int y) const;
    // The last row before `end` that row k's edges make as they make row k,
    // where they are all upright and cross its top; k where they are not.
    int UprightRowsThrough(int k, int end) const;

    std::vector<std::vector<SR_Point>> const& Outlines() const { return m_outlines; }
    // Every prepared row, made from every edge as shading's walk makes it,
    // kept until the next Prepare or UnPrepare.
    SR_ScanLineContainer const* Rows() const;

private:
    // A live edge and the bounds of every crossing and segment it gives
    // (as SR_PolygonRowsReach finds them).
    struct LiveEdge
    {
        SR_RowEdge edge;
        float reachFrom = 0.0f;
        float reachTo = -1.0f;
    };
    // Where one walk down the edges stands. A frame shaded in bands of rows
    // on several threads walks each band apart: the band where the polygon
    // starts walks in the object, each band after it in one of m_bands.
    struct Walk
    {
        // An entered edge's reach was NaN: rows are not told hidden from the
        // reach.
        bool reachUnknown = false;
        // The live edges are the object's m_inline rather than the vector.
        bool liveInline = false;
        // No row walked yet: the first starts the walk from the top.
        int row = std::numeric_limits<int>::max();
        // The first row of the next edge to enter (INT_MAX: none).
        int nextFrom = std::numeric_limits<int>::max();
        std::uint32_t liveCount = 0;
        // The last row of the live edge that leaves first (INT_MAX: none): the
        // live edges change only where an edge enters or leaves, and their
        // reach's bounds are kept from then (from > to with none live).
        int liveTo = std::numeric_limits<int>::max();
        float liveReachFrom = 0.0f;
        float liveReachTo = -1.0f;
        std::uint32_t entered = 0;
    };
    // A walk of a band after the first, with its live edges beside it, on
    // lines of its own: the bands beside it walk on other threads.
    struct alignas(64) BandWalk
    {
        Walk walk;
        std::vector<LiveEdge> live;
    };
    // A walk and its live edges: in the object, or in a band's.
    struct WalkState
    {
        Walk& walk;
        LiveEdge* inlineEdges;
        std::vector<LiveEdge>& heap;
        LiveEdge* Live() const { return walk.liveInline ? inlineEdges : heap.data(); }
    };
    // Shade's row through one walk.
    void ShadeWalked(SR_Sampling& s, WalkState const& w);
    // The walk of a band (SR_Sampling::Band).
    WalkState WalkOfBand(int band) const
    {
        const int k = band - m_firstBand;
        if (k <= 0)
            return {m_walk, m_inline, m_live};
        BandWalk& b = m_bands[std::size_t(k - 1)];
        return {b.walk, nullptr, b.live};
    }

    // The edges, set up from the prepared rows' range when pending.
    void MakeEdges() const;
    bool EdgesPending() const
    {
        return std::atomic_ref<bool>(m_edgesPending).load(std::memory_order_acquire);
    }
    void EnsureEdges() const
    {
        if (EdgesPending())
            SetUpShared(nullptr);
    }
    // Sets the edges up unless every row still to be made is hidden in s:
    // then false.
    bool SetUpEdges(SR_Sampling const& s) const
    {
        // A polygon in one band is shaded by one thread alone.
        if (m_bandCount > 0)
            return SetUpShared(&s);
        if (PendingRowsHidden(s))
            return false;
        MakeEdges();
        return true;
    }
    // SetUpEdges (s given) or the edges whatever is hidden, where rows of
    // other bands may ask at once: one sets the edges up, the others wait.
    bool SetUpShared(SR_Sampling const* s) const;
    // The walk down the edges moved to row r: the live edges are those whose
    // rows hold r, entered by their first row and left past their last; a
    // row above the walk's starts it again from the top.
    void WalkTo(WalkState const& w, int r) const
    {
        // Most rows neither enter nor leave an edge: they pay no call, and
        // store nothing either (the walk's row stays where its edges were
        // last counted), so that rows of other bands reading this polygon
        // keep its lines in their caches.
        if (!(r >= w.walk.row && w.walk.liveTo >= r && w.walk.nextFrom > r))
            walk(w, r);
    }
    // WalkTo where an edge enters or leaves, or the walk starts again.
    void walk(WalkState const& w, int r) const;
    // Every pixel the walk's row could touch is hidden in s, as the row
    // itself would find (SR_ScanLine::Hidden), told from the live edges'
    // reach alone; false when a NaN leaves a reach unknown. Visible is set
    // when no pixel of that reach is hidden (then neither is any the row
    // could touch).
    bool LiveRowHidden(Walk const& w, SR_Sampling const& s, bool& visible) const;
    // The walk's row r, made from the live edges; its segments point to
    // the live copies, which stay until the walk moves.
    void LiveRow(WalkState const& w, int r, SR_RowLists& lists, SR_ScanLine& row) const;
    // Row r from every edge, as a row asked out of the walk; its segments
    // point to m_edges' lines, which stay until the next Prepare.
    void RowAt(int r, SR_RowLists& lists, SR_ScanLine& row) const;
    // No row still to be made could touch a pixel s shows, so shading any
    // would add nothing: the points' span is asked first, the rows' reach
    // (SR_PolygonRowsReach) only when that is hidden, and kept.
    bool PendingRowsHidden(SR_Sampling const& s) const;
    // Whether row y is one of the prepared rows, made or not.
    bool InRows(int y) const { return y >= m_prepared.first && y < m_prepared.first + m_prepared.count; }
    // Holds the set-up of what rows share (edges, their order by index).
    void LockSetUp() const;
    void UnlockSetUp() const
    {
        std::atomic_ref<std::uint8_t>(m_setUpLock).store(0, std::memory_order_release);
    }

    // The rows prepared, on a canvas of that height and width.
    struct PreparedRows
    {
        int first = 0;
        int count = 0;
        int height = 0;
        int width = 0;
        bool antiAliased = false;
    };
    // Rows prepared whose edges are not set up yet (count 0: none).
    struct Pending : PreparedRows
    {
        // The outlines' points lie across left .. right.
        float left = 0.0f;
        float right = -1.0f;
        // The rows' reach, once found: reachFrom .. reachTo (empty when
        // they touch nothing); unknown when not reachKnown.
        bool reachAsked = false;
        bool reachKnown = false;
        float reachFrom = 0.0f;
        float reachTo = -1.0f;
    };
    // The live edges of most polygons lie in the object itself, after what
    // a shaded row reads of it, so that a row reads lines 0 and 1 of the
    // object and the lines after them: they are at hand without a load of
    // a pointer first (SR_DrawingLayer fetches them ahead).
    static constexpr std::uint32_t kInlineEdges = 8;
    // What a shaded row reads of the polygon comes first, next to the
    // shader, so that it lies in as few cache lines as it can: the walk,
    // then the prepared rows.
    // The prepared rows' edges are not set up yet (m_pending holds them).
    mutable bool m_edgesPending = false;
    // M_byIndex is made for the edges.
    mutable bool m_byIndexMade = false;
    mutable std::uint8_t m_setUpLock = 0;
    mutable Walk m_walk;
    // The band of the frame that holds the first prepared row.
    int m_firstBand = 0;
    // What the last successful Prepare found, made or not.
    PreparedRows m_prepared;
    // M_edges' first and count, at hand where the walk enters an edge.
    mutable SR_RowEdge const* m_edgeData = nullptr;
    mutable std::uint32_t m_edgeCount = 0;
    // Copies of the walk's live edges side by side, in the edges' order, so
    // that a row reads one short stretch of memory: here until a row has
    // more than kInlineEdges of them, then in m_live.
    alignas(64) mutable LiveEdge m_inline[kInlineEdges];
    mutable std::vector<LiveEdge> m_live;
    // The walks of the bands after m_firstBand that the rows reach.
    mutable std::unique_ptr<BandWalk[]> m_bands;
    std::size_t m_bandCount = 0;
    mutable Pending m_pending;
    // The edges that give rows, by first row, then by their place in the
    // outlines (index).
    mutable std::vector<SR_RowEdge> m_edges;
    // Where in m_edges each index is: the order the outlines walk them.
    // Empty until RowAt first needs it.
    mutable std::vector<std::uint32_t> m_byIndex;
    mutable std::unique_ptr<SR_ScanLineContainer> m_rows;
    // The room an outline opened without a count takes at its first point.
    static constexpr std::size_t kFirstPoints = 16;
    std::vector<std::vector<SR_Point>> m_outlines;
    bool m_reverse;
};
