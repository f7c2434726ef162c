/*
 * Traces the borders between unequal pixels of a bitmap and appends them as polyline strokes.
 * Vectorize holds the bytes of the source and of the work map, blanks a frame in the source, and
 * lets SearchEdge scan for pixel links whose two sides differ and whose flag is not yet set. Such
 * a link starts a walk that follows the border and sets flags on the way, so the scan does not
 * start the same border again. One-bit maps with held bytes use SearchTwoValued and WalkTwoValued,
 * the rest Walk and WalkOneDirection. Both kinds of walk pass their points to AppendBoundary.
 */
#include "Service/Geometry/Access/GR_Bitmap2Vector.h"

#include "Service/Geometry/CColorList.h"
#include "Service/Geometry/GR_PathAccess_p.h"
#include "Service/Drawing/GR_StrokeData.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {
// The walks rely on the order of these entries: adding 1 modulo 4 goes from left to down to right
// to up, so (w + 1) & 3 and (w + 3) & 3 are the two directions across w, and (w + 2) & 3 is the
// way back.
constexpr int dirx[4] = {-1, 0, 1, 0};
constexpr int diry[4] = {0, 1, 0, -1};
// A link has one flag, kept by its left or upper pixel, so left and up links are looked up one
// pixel back. Leaving (5, 3) to the left uses flag 1 of (4, 3), the same bit as leaving (4, 3) to
// the right.
constexpr int markDirX[4] = {-1, 0, 0, 0};
constexpr int markDirY[4] = {0, 0, 0, -1};
constexpr int markMasks[4] = {1, 2, 1, 2};

int Opposite(int k)
{
    return (k + 2) & 3;
}

// Shift of pixel x's two flag bits within its work-map byte.
int FlagShift(int x)
{
    // The leftmost of four pixels has the top two bits: x = 4 gives shift 6, x = 5 gives 4 and x =
    // 7 gives 0.
    return 6 - 2 * (x & 3);
}

// One stroke per boundary; a boundary longer than a path may hold becomes
// strokes of even length that meet end to end, so that together they
// close the same region and no point is lost.
void AppendBoundary(std::vector<GR_StrokeData*>& out, std::vector<GR_BezierPath2d::Point>&& points,
                    UT_SharedPtr<GR_Color> const& first, UT_SharedPtr<GR_Color> const& second)
{
    constexpr std::size_t kLimit = GR_BezierPath2d::kMaxPointCount;
    const std::size_t n = points.size();
    if (n < 2)
        return;
    // Rounds up over edges, not points, because neighbouring pieces share a point. With a limit of
    // 5 and 10 points, the 9 edges need (9 + 3) / 4 = 3 pieces, covering points 0 to 3, 3 to 6 and
    // 6 to 9.
    const std::size_t pieces = (n - 1 + kLimit - 2) / (kLimit - 1);
    for (std::size_t k = 0; k < pieces; ++k) {
        const std::size_t from = (n - 1) * k / pieces, to = (n - 1) * (k + 1) / pieces;
        std::vector<GR_BezierPath2d::Point> part;
        if (pieces == 1)
            part = std::move(points);
        else
            part.assign(points.begin() + std::ptrdiff_t(from), points.begin() + std::ptrdiff_t(to) + 1);
        std::vector<uint16_t> knots(part.size());
        for (std::size_t i = 0; i < knots.size(); ++i)
            knots[i] = uint16_t(i);
        auto* stroke = new GR_StrokeData;
        stroke->GetPath().SetChecked(std::move(part), std::move(knots), 0);
        if (first)
            stroke->SetFirstColor(first);
        if (second)
            stroke->SetSecondColor(second);
        out.push_back(stroke);
    }
}
} // namespace

template <class Pixel>
GR_Bitmap2Vector<Pixel>::GR_Bitmap2Vector(BM_PixelMap<Pixel>& source)
    : m_source(source)
    , m_ownsWork(true)
    , m_work(new BM_PixelMap<BM_Pixel2>(source.GetWidth(), source.GetHeight()))
    , m_useArea(false)
{}

// The work map is only borrowed: it must outlive this object, and Vectorize rebuilds it when its
// size differs from the source's.
template <class Pixel>
GR_Bitmap2Vector<Pixel>::GR_Bitmap2Vector(BM_PixelMap<Pixel>& source, BM_PixelMap<BM_Pixel2>& work, UT_Rect const& area)
    : m_source(source)
    , m_ownsWork(false)
    , m_work(&work)
    , m_useArea(true)
    , m_area(area)
{}

template <class Pixel>
GR_Bitmap2Vector<Pixel>::~GR_Bitmap2Vector()
{
    if (m_ownsWork)
        delete m_work;
    m_work = nullptr;
}

// Reads through the map's accessors, so it also works while no bytes are held. Colour pixels pack
// red lowest: r = 1, g = 2, b = 0 gives 1 + 2 * 256 = 513, and SetData unpacks in the same order.
template <class Pixel>
long GR_Bitmap2Vector<Pixel>::GetData(int x, int y) const
{
    if constexpr (std::is_same_v<Pixel, BM_Pixel1>) {
        uint8_t const* row = m_source.GetRow(unsigned(y));
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    } else if constexpr (std::is_same_v<Pixel, BM_Pixel8>) {
        return m_source.GetPixelAt(unsigned(x), unsigned(y))->v;
    } else {
        BM_PixelRgb24 const* p = m_source.GetPixelAt(unsigned(x), unsigned(y));
        return long(p->r) + 256L * p->g + 65536L * p->b;
    }
}

// Must return the same number as GetData, since the walks only compare values. The direct route
// relies on a 24-bit pixel storing r, g and b in that order.
template <class Pixel>
inline long GR_Bitmap2Vector<Pixel>::Value(int x, int y) const
{
    if constexpr (std::is_same_v<Pixel, BM_Pixel1>) {
        if (m_pixels)
            return (m_pixels[std::size_t(y) * m_pixelRowBytes + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
    } else {
        if (m_pixels) {
            uint8_t const* p = m_pixels + std::size_t(y) * m_pixelRowBytes + std::size_t(x) * kBytes;
            if constexpr (kBytes == 1)
                return p[0];
            else
                return long(p[0]) | long(p[1]) << 8 | long(p[2]) << 16;
        }
    }
    return GetData(x, y);
}

template <class Pixel>
void GR_Bitmap2Vector<Pixel>::SetData(int x, int y, long value)
{
    if constexpr (std::is_same_v<Pixel, BM_Pixel1>) {
        uint8_t* row = m_source.GetRow(unsigned(y));
        uint8_t bit = uint8_t(0x80 >> (x & 7));
        if (value & 1)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= uint8_t(~bit);
    } else if constexpr (std::is_same_v<Pixel, BM_Pixel8>) {
        m_source.GetPixelAt(unsigned(x), unsigned(y))->v = uint8_t(value);
    } else {
        BM_PixelRgb24* p = m_source.GetPixelAt(unsigned(x), unsigned(y));
        p->r = uint8_t(value);
        p->g = uint8_t(value >> 8);
        p->b = uint8_t(value >> 16);
    }
}

template <class Pixel>
int GR_Bitmap2Vector<Pixel>::GetDataFlag(int x, int y) const
{
    uint8_t const* row = m_flags ? m_flags + std::size_t(y) * m_flagRowBytes : m_work->GetRow(unsigned(y));
    return (row[x >> 2] >> FlagShift(x)) & 3;
}

// Sets one bit and keeps the rest of the byte. A left link at x = 0 or an up link at y = 0 would
// address a pixel outside the map; the blank frame keeps the walks away from there.
template <class Pixel>
void GR_Bitmap2Vector<Pixel>::AddFlag(int x, int y, int k)
{
    int px = x + markDirX[k];
    int py = y + markDirY[k];
    uint8_t* row = m_flags ? m_flags + std::size_t(py) * m_flagRowBytes : m_work->GetRow(unsigned(py));
    row[px >> 2] |= uint8_t(markMasks[k] << FlagShift(px));
}

template <class Pixel>
bool GR_Bitmap2Vector<Pixel>::IsMarked(int x, int y, int k) const
{
    return (GetDataFlag(x + markDirX[k], y + markDirY[k]) & markMasks[k]) != 0;
}

// Both ends of the bounds are inclusive. Growing the area by two pixels makes room for the blanked
// frame: in a wide enough map, columns 10 to 20 become 8 to 22, the frame takes 8, 9, 21 and 22,
// and the requested pixels keep their values.
template <class Pixel>
typename GR_Bitmap2Vector<Pixel>::Bounds GR_Bitmap2Vector<Pixel>::TracedArea() const
{
    int w = int(m_source.GetWidth());
    int h = int(m_source.GetHeight());
    if (!m_useArea)
        return {0, 0, w - 1, h - 1};
    UT_Rect a = m_area;
    a.left = std::max(a.left, 0);
    a.top = std::max(a.top, 0);
    a.right = std::max(a.right, 0);
    a.bottom = std::max(a.bottom, 0);
    // An area reaching past the map is cut to it, so no frame pixel is
    // written outside; one entirely outside leaves an empty range.
    return {std::min(std::max(a.left - 2, 0), w - 1), std::min(std::max(a.top - 2, 0), h - 1),
            std::min(a.right + 2, w - 1), std::min(a.bottom + 2, h - 1)};
}

template <class Pixel>
GR_StrokeData* GR_Bitmap2Vector<Pixel>::OutlineStroke(Bounds const& b, int x, int y, CColorList const& colors) const
{
    auto* stroke = new GR_StrokeData;
    GR_BezierPath2d& path = stroke->GetPath();
    GR_PathAccess::AppendVertex(path, GR_Point2d(b.x0, b.y1));
    GR_PathAccess::AppendVertex(path, GR_Point2d(b.x1, b.y1));
    GR_PathAccess::AppendVertex(path, GR_Point2d(b.x1, b.y0));
    GR_PathAccess::AppendVertex(path, GR_Point2d(b.x0, b.y0));
    GR_PathAccess::AppendVertex(path, GR_Point2d(b.x0, b.y1));
    if (long v = Value(x, y))
        stroke->SetFirstColor(colors.GetColorObj(unsigned(v)));
    if (long v = Value(x + 1, y + 1))
        stroke->SetSecondColor(colors.GetColorObj(unsigned(v)));
    return stroke;
}

template <class Pixel>
void GR_Bitmap2Vector<Pixel>::Vectorize(std::vector<GR_StrokeData*>& out, CColorList const& colors, bool outlineOnly)
{
    int w = int(m_source.GetWidth());
    int h = int(m_source.GetHeight());
    if (w <= 0 || h <= 0)
        return;
    Bounds b = TracedArea();
    if (b.x1 < b.x0 || b.y1 < b.y0)
        return;

    // Both maps stay in memory for the whole trace.
    BM_Bitmap::BufferRef sourceRef;
    m_source.GetPixelBuffer().GetRef(sourceRef, true);
    if (m_work->GetWidth() == m_source.GetWidth() && m_work->GetHeight() == m_source.GetHeight()) {
        // Flags left by an earlier trace would hide borders from the search, so they are cleared
        // from the top of the map to a point in row yEnd. The length is cut to the buffer size.
        int yEnd = std::min(b.y1 + 1, h - 1);
        size_t end = size_t(yEnd) * m_work->GetRowBytes() + size_t(b.x1 >> 2);
        end = std::min(end, size_t(m_work->GetBufferSize()));
        std::memset(m_work->GetBaseAddr(), 0, end);
    } else {
        m_work->Reconstruct(m_source.GetWidth(), m_source.GetHeight());
    }
    BM_Bitmap::BufferRef workRef;
    m_work->GetPixelBuffer().GetRef(workRef, true);
    // Taken after the possible Reconstruct, which can change the work map's size and so its row
    // length. From here on Value and the flag methods use these pointers.
    m_pixels = m_source.GetBaseAddr();
    m_pixelRowBytes = m_source.GetRowBytes();
    m_flags = m_work->GetBaseAddr();
    m_flagRowBytes = m_work->GetRowBytes();

    // Blanks the two outermost rows and columns of the traced area in the source itself, so the
    // caller's bitmap is changed. The extra tests keep a map one pixel high or wide from being
    // written outside its bounds.
    for (int x = b.x0; x <= b.x1; ++x) {
        SetData(x, b.y0, 0);
        if (b.y0 + 1 < h)
            SetData(x, b.y0 + 1, 0);
        SetData(x, b.y1, 0);
        if (b.y1 > 0)
            SetData(x, b.y1 - 1, 0);
    }
    for (int y = b.y0; y <= b.y1; ++y) {
        SetData(b.x0, y, 0);
        if (b.x0 + 1 < w)
            SetData(b.x0 + 1, y, 0);
        SetData(b.x1, y, 0);
        if (b.x1 > 0)
            SetData(b.x1 - 1, y, 0);
    }

    SearchEdge(out, colors, outlineOnly);
    // The buffer references end with this call, so the raw pointers must go too; a later direct
    // call of SearchEdge then falls back to the maps' accessors.
    m_pixels = m_flags = nullptr;
}

template <class Pixel>
void GR_Bitmap2Vector<Pixel>::SearchEdge(std::vector<GR_StrokeData*>& out, CColorList const& colors, bool outlineOnly)
{
    Bounds b = TracedArea();
    if constexpr (std::is_same_v<Pixel, BM_Pixel1>) {
        if (m_pixels && m_flags) {
            SearchTwoValued(out, colors, outlineOnly);
            return;
        }
        // Looking only at links to the pixel below is enough: a closed border has horizontal
        // stretches, and it is met at one of them.
        for (int y = b.y0; y < b.y1; ++y) {
            uint8_t const* row = m_source.GetRow(unsigned(y));
            uint8_t const* below = m_source.GetRow(unsigned(y + 1));
            for (int x = b.x0; x < b.x1; ++x) {
                int shift = 7 - (x & 7);
                bool differs = (((row[x >> 3] ^ below[x >> 3]) >> shift) & 1) != 0;
                if (differs && !(GetDataFlag(x, y) & 2)) {
                    if (outlineOnly) {
                        out.push_back(OutlineStroke(b, x, y, colors));
                        return;
                    }
                    Walk(out, x, y, 1, colors);
                }
                // Runs of eight background pixels in this row hold no link
                // whose upper pixel is ink; every boundary has such a link.
                // Eight pixels equal to the eight below hold no link at all.
                while (((x + 1) & 7) == 0 && x + 8 < b.x1
                       && (row[(x + 1) >> 3] == 0 || row[(x + 1) >> 3] == below[(x + 1) >> 3]))
                    x += 8;
            }
        }
    } else {
        (void)outlineOnly;
        // Pixels alike to their right and below are skipped 24 bytes at
        // once: against the 24 one pixel on and the 24 a row down.
        constexpr int kRun = 24 / kBytes;
        auto alike = [](uint8_t const* a, uint8_t const* b) { return std::memcmp(a, b, 24) == 0; };
        for (int y = b.y0; y < b.y1; ++y) {
            uint8_t const* row = m_pixels ? m_pixels + std::size_t(y) * m_pixelRowBytes : nullptr;
            for (int x = b.x0; x < b.x1; ++x) {
                if (row)
                    while (x + kRun + 1 <= b.x1 && alike(row + kBytes * x, row + kBytes * (x + 1))
                           && alike(row + kBytes * x, row + m_pixelRowBytes + kBytes * x))
                        x += kRun;
                if constexpr (kBytes == 1 && std::endian::native == std::endian::little) {
                    // Then eight at a time, up to the first pixel unlike
                    // its neighbour on the right or below.
                    while (row && x + 9 <= b.x1) {
                        std::uint64_t here, right, below;
                        std::memcpy(&here, row + x, 8);
                        std::memcpy(&right, row + x + 1, 8);
                        std::memcpy(&below, row + m_pixelRowBytes + x, 8);
                        // The lowest byte is the leftmost pixel here, so the trailing zero bits
                        // divided by 8 count the matching pixels: a lowest differing bit of 17
                        // moves x on by 2.
                        if (const std::uint64_t unlike = (here ^ right) | (here ^ below)) {
                            x += std::countr_zero(unlike) / 8;
                            break;
                        }
                        x += 8;
                    }
                }
                long c = Value(x, y);
                if (c != Value(x, y + 1) && !(GetDataFlag(x, y) & 2))
                    Walk(out, x, y, 1, colors);
                // This flag is read after the walk above, which may already have crossed the
                // right-hand link.
                if (c != Value(x + 1, y) && !(GetDataFlag(x, y) & 1))
                    Walk(out, x, y, 2, colors);
            }
        }
    }
}

// Follows the border through the link from (x, y) in direction k, growing the point list at its
// front. A walk that comes back to traced links is closed by repeating the start point at the
// front. One that stops at a junction is completed by a second walk from the other side of the
// same link, which appends at the back, so the open border ends up in one list from junction to
// junction.
template <class Pixel>
void GR_Bitmap2Vector<Pixel>::Walk(std::vector<GR_StrokeData*>& out, int x, int y, int k, CColorList const& colors)
{
    if constexpr (std::is_same_v<Pixel, BM_Pixel1>) {
        if (k == 1 && m_pixels && m_flags) {
            WalkTwoValued(out, x, y, colors);
            return;
        }
    }
    int bx = x + dirx[k];
    int by = y + diry[k];
    AddFlag(x, y, k);
    AddFlag(bx, by, Opposite(k));

    // Grown at both ends in blocks: a boundary has a point per pixel edge.
    std::deque<GR_Point2d> points;
    points.push_back(GR_Point2d((x + bx) / 2.0, (y + by) / 2.0));

    bool ended = WalkOneDirection(points, bx, by, Opposite(k), false);
    if (!ended && points.size() > 1) {
        const GR_Point2d closing = points.back();
        points.push_front(closing);
    }
    if constexpr (!std::is_same_v<Pixel, BM_Pixel1>) {
        if (ended)
            WalkOneDirection(points, x, y, k, true);
    }

    std::vector<GR_BezierPath2d::Point> stored;
    stored.reserve(points.size());
    for (GR_Point2d const& p : points) {
        // Snapping can make neighbouring points equal. These are stored once, and a border shrunk
        // to a single point yields no stroke.
        const GR_Point2d s = p.Snapped();
        const GR_BezierPath2d::Point here(float(s.x), float(s.y));
        if (stored.empty() || here != stored.back())
            stored.push_back(here);
    }
    if (stored.size() < 2)
        return;
    const long first = Value(x, y), second = Value(bx, by);
    AppendBoundary(out, std::move(stored), first ? colors.GetColorObj(unsigned(first)) : nullptr,
                   second ? colors.GetColorObj(unsigned(second)) : nullptr);
}

// P = (x, y) and Q, its neighbour in direction k, lie on either side of the border; w is the
// direction of travel, and k equals (w + 1) & 3 throughout. Each round looks at PP and QQ, the
// pixels one step ahead, and moves P, Q or both so that their values stay vP and vQ. With k = 3
// (up), w is 2: the walk goes right with Q above P.
template <class Pixel>
bool GR_Bitmap2Vector<Pixel>::WalkOneDirection(std::deque<GR_Point2d>& points, int x, int y, int k, bool append)
{
    int px = x, py = y;
    int qx = x + dirx[k], qy = y + diry[k];
    int w = (k + 3) & 3;
    long const vP = Value(px, py);
    long const vQ = Value(qx, qy);

    auto add = [&](GR_Point2d const& p) {
        if (append)
            points.push_back(p);
        else
            points.push_front(p);
    };

    for (;;) {
        int ppx = px + dirx[w], ppy = py + diry[w];
        int qqx = qx + dirx[w], qqy = qy + diry[w];
        long vPP = Value(ppx, ppy);
        long vQQ = Value(qqx, qqy);

        bool straight = vPP == vP && vQQ == vQ;
        bool towardsQ = vQQ == vP;
        bool towardsP = vPP == vQ;
        // Decided before the flags are looked at, because a link that is merely traced already
        // must not pass for a junction. The point added is the middle of the four pixels: P (4,
        // 4), Q (4, 3) and w = 2 give (4.5, 3.5).
        if (!straight && !towardsQ && !towardsP) {
            add(GR_Point2d((px + qx + dirx[w]) / 2.0, (py + qy + diry[w]) / 2.0));
            return true;
        }

        // The links the three moves would cross are PP to QQ, QQ to Q and PP to P. A flagged one
        // is not crossed again, which is what ends a closed border.
        if (straight && IsMarked(ppx, ppy, (w + 1) & 3))
            straight = false;
        if (towardsQ && IsMarked(qqx, qqy, (w + 2) & 3))
            towardsQ = false;
        if (towardsP && IsMarked(ppx, ppy, (w + 2) & 3))
            towardsP = false;

        if (straight) {
            px = ppx;
            py = ppy;
            qx = qqx;
            qy = qqy;
        } else if (towardsQ && (!towardsP || ((vP != 0) != append))) {
            // Saddle: joins P with the diagonal pixel of its own value.
            px = qqx;
            py = qqy;
            w = (w + 1) & 3;
        } else if (towardsP) {
            qx = ppx;
            qy = ppy;
            w = (w + 3) & 3;
        } else {
            return false;
        }

        add(GR_Point2d((px + qx) / 2.0, (py + qy) / 2.0));
        AddFlag(px, py, (w + 1) & 3);
        AddFlag(qx, qy, (w + 3) & 3);
    }
}

// Compares a row with the one below a byte at a time; the set bits of the XOR are the links to
// look at, eight pixels per step.
template <class Pixel>
void GR_Bitmap2Vector<Pixel>::SearchTwoValued(std::vector<GR_StrokeData*>& out, CColorList const& colors,
                                              bool outlineOnly)
{
    const Bounds b = TracedArea();
    const int firstByte = b.x0 >> 3;
    for (int y = b.y0; y < b.y1; ++y) {
        uint8_t const* row = m_pixels + std::size_t(y) * m_pixelRowBytes;
        uint8_t const* below = row + m_pixelRowBytes;
        uint8_t const* flags = m_flags + std::size_t(y) * m_flagRowBytes;
        for (int j = firstByte; 8 * j < b.x1; ++j) {
            const unsigned differs = unsigned(row[j] ^ below[j]);
            if (!differs)
                continue;
            // Eight background pixels hold no link whose upper pixel is ink;
            // every boundary has such a link, found in another byte.
            if (j > firstByte && row[j] == 0 && 8 * j + 7 < b.x1)
                continue;
            // Takes the set bits from the left: differs = 0x28 gives at = 2 and then at = 4.
            for (unsigned bits = differs; bits;) {
                const int at = std::countl_zero(static_cast<uint8_t>(bits));
                bits &= ~(0x80u >> at);
                const int x = 8 * j + at;
                if (x < b.x0 || x >= b.x1)
                    continue;
                // Read afresh for each bit, since a walk started from an earlier bit may have
                // flagged this link.
                if ((flags[x >> 2] >> FlagShift(x)) & 2)
                    continue;
                if (outlineOnly) {
                    out.push_back(OutlineStroke(b, x, y, colors));
                    return;
                }
                WalkTwoValued(out, x, y, colors);
            }
        }
    }
}

// Follows one closed border on the raw bytes, keeping only P and w because Q follows from them. A
// lone ink pixel (5, 5) is found from (5, 4): the loop collects (5, 4.5), (5.5, 5), (5, 5.5) and
// (4.5, 5) and stops at the flagged first link. The stroke then runs (5, 4.5), (4.5, 5), (5, 5.5),
// (5.5, 5), (5, 4.5).
template <class Pixel>
void GR_Bitmap2Vector<Pixel>::WalkTwoValued(std::vector<GR_StrokeData*>& out, int x, int y, CColorList const& colors)
{
    uint8_t const* const pixels = m_pixels;
    const std::size_t rowBytes = m_pixelRowBytes;
    uint8_t* const flags = m_flags;
    const std::size_t flagRowBytes = m_flagRowBytes;
    auto ink = [=](int px, int py) {
        return (pixels[std::size_t(py) * rowBytes + std::size_t(px >> 3)] >> (7 - (px & 7))) & 1;
    };
    // The link from (px, py) towards direction d: flag 1 of its left pixel
    // when across, flag 2 of its upper pixel when down.
    auto linkFlag = [=](int px, int py, int d, int& shift) {
        const int lx = px + markDirX[d], ly = py + markDirY[d];
        // Mask 1 or 2 becomes bit 0 or 1 of the pixel's pair, the same bit that AddFlag sets.
        shift = FlagShift(lx) + (markMasks[d] >> 1);
        return flags + std::size_t(ly) * flagRowBytes + std::size_t(lx >> 2);
    };
    auto marked = [&](int px, int py, int d) {
        int shift;
        return ((*linkFlag(px, py, d, shift) >> shift) & 1) != 0;
    };
    auto mark = [&](int px, int py, int d) {
        int shift;
        *linkFlag(px, py, d, shift) |= uint8_t(1u << shift);
    };

    // P is the pixel below the first link, Q the one above; the walk goes
    // with Q on its left. It keeps Q = P + dir[w + 1], so one mark per step
    // covers the link from either side.
    int px = x, py = y + 1, w = 2;
    const int vP = ink(px, py), vQ = vP ^ 1;
    mark(x, y, 1);
    std::vector<GR_BezierPath2d::Point>& loop = m_loop;
    loop.clear();
    loop.emplace_back(float(x), float(y) + 0.5f);
    for (;;) {
        const int ppx = px + dirx[w], ppy = py + diry[w];
        const int qqx = ppx + dirx[(w + 1) & 3], qqy = ppy + diry[(w + 1) & 3];
        const int vPP = ink(ppx, ppy), vQQ = ink(qqx, qqy);
        // With two values at least one of the three moves fits unless its link is flagged, so
        // leaving the loop means that the border has closed, not that it met a junction.
        const bool straight = vPP == vP && vQQ == vQ && !marked(ppx, ppy, (w + 1) & 3);
        const bool towardsQ = vQQ == vP && !marked(qqx, qqy, (w + 2) & 3);
        const bool towardsP = vPP == vQ && !marked(ppx, ppy, (w + 2) & 3);
        if (straight) {
            px = ppx;
            py = ppy;
        } else if (towardsQ && (!towardsP || vP != 0)) {
            // Saddle: ink joins the diagonal pixel of its own value.
            px = qqx;
            py = qqy;
            w = (w + 1) & 3;
        } else if (towardsP) {
            w = (w + 3) & 3;
        } else {
            break;
        }
        const int d = (w + 1) & 3;
        loop.emplace_back(float(px) + 0.5f * float(dirx[d]), float(py) + 0.5f * float(diry[d]));
        mark(px, py, d);
    }
    if (loop.size() < 2)
        return;

    // Walked with Q on the left, stored the other way round, closed at the
    // first link.
    std::vector<GR_BezierPath2d::Point> points;
    points.reserve(loop.size() + 1);
    points.push_back(loop.front());
    for (std::size_t i = loop.size() - 1; i > 0; --i)
        if (loop[i] != points.back())
            points.push_back(loop[i]);
    if (loop.front() != points.back())
        points.push_back(loop.front());
    const long first = ink(x, y), second = ink(x, y + 1);
    AppendBoundary(out, std::move(points), first ? colors.GetColorObj(unsigned(first)) : nullptr,
                   second ? colors.GetColorObj(unsigned(second)) : nullptr);
}

// The method bodies are in this .cpp, so a further pixel type needs an instantiation here as well
// as the extern declaration in the header.
template class GR_Bitmap2Vector<BM_Pixel1>;
template class GR_Bitmap2Vector<BM_Pixel8>;
template class GR_Bitmap2Vector<BM_PixelRgb24>;
