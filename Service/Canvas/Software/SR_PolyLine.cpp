/*
 * Turns a stroked line into one closed outline per segment and adds their coverage to a mask line
 * row by row. Points come first and widen the line's vertical limits; AddPieces then opens, fills
 * and closes a piece in the store for the segments that may reach the canvas. The store's Prepare
 * must follow before a row is asked for, as it fixes the pieces' rows and makes room for their
 * edges. The edges are set by the first row that needs them, under an atomic state in the piece,
 * so threads may shade rows of one store together.
 */
#include "Service/Canvas/Software/SR_PolyLine.h"

#include <atomic>
#include <mutex>

#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_SpinWait.h"

#include <algorithm>
#include <cmath>

namespace {
// The largest finite float stands for the slope of an upright direction. Being finite, it compares
// equal to itself whether the direction points up or down, which the parallel test in AddPieces
// relies on.
constexpr float kNoSlope = 3.4028235e38f;
// How far, in the line's units, pieces meeting at a slight turn reach into
// each other, and the cosine below which a turn is no longer slight.
constexpr float kJointLap = 1.0f / 32.0f;
constexpr float kSlightTurn = 0.7f;

float slopeOf(float x, float y)
{
    return x == 0.0f ? kNoSlope : y / x;
}

float dot(SR_Vector const& a, SR_Vector const& b)
{
    return a.x * b.x + a.y * b.y;
}

SR_Point operator+(SR_Point const& p, SR_Vector const& v)
{
    return SR_Point(p.x + v.x, p.y + v.y);
}

SR_Point operator-(SR_Point const& p, SR_Vector const& v)
{
    return SR_Point(p.x - v.x, p.y - v.y);
}

SR_Vector operator-(SR_Vector const& v)
{
    return SR_Vector(-v.x, -v.y);
}

SR_Vector between(SR_Point const& from, SR_Point const& to)
{
    return SR_Vector(to.x - from.x, to.y - from.y);
}

// One step of the arcs: a turn by theta, with the sine and cosine of the
// polyline.
struct Rotation
{
    float s = 1.0f;
    float c = 0.0f;
    int n = 1;
    SR_Vector operator()(SR_Vector const& v) const { return SR_Vector(c * v.x - s * v.y, s * v.x + c * v.y); }
};

// A half circle of radius w is cut into n + 1 chords, n being w truncated: w = 3.5 gives n = 3 and
// steps of 45 degrees. Below 1, for a NaN or for a width too large for an int, the default quarter
// turn stays, so a cap gets a single point between its corners.
Rotation rotationFor(float w)
{
    Rotation r;
    const int n = w >= 1.0f && w < 2147483520.0f ? int(w) : 0;
    if (n > 0) {
        const float theta = 3.1415925f / float(n + 1);
        r.s = std::sin(theta);
        r.c = std::cos(theta);
        r.n = n;
    }
    return r;
}

bool inBox(SR_Point const& p, float x0, float y0, float x1, float y1)
{
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}
} // namespace

void SR_Vector::Normalize()
{
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
}

SR_Intersector::SR_Intersector(SR_Point const& p, SR_Vector const& u, SR_Point const& q, SR_Vector const& v)
{
    // Lines through the same point meet there whatever their directions; returning early avoids 0
    // / 0 when the directions agree as well.
    if (p.x == q.x && p.y == q.y) {
        x = p.x;
        y = p.y;
        return;
    }
    // An upright line has no slope to divide by, but it fixes x, and the other line then gives y
    // at that x.
    if (u.x == 0.0f || v.x == 0.0f) {
        const bool firstVertical = u.x == 0.0f;
        const SR_Point& at = firstVertical ? p : q;
        const SR_Point& o = firstVertical ? q : p;
        const SR_Vector& d = firstVertical ? v : u;
        x = at.x;
        y = o.y + slopeOf(d.x, d.y) * (x - o.x);
        return;
    }
    // Both lines are written as y = slope * x + offset and set equal. For (0, 0) along (1, 1) and
    // (4, 0) along (1, -1), a = 1 and b = -1 give x = 4 / 2 = 2 and y = 2. Equal slopes divide by
    // zero, so callers must rule out parallel lines first.
    const float a = u.y / u.x, b = v.y / v.x;
    x = (a * p.x - b * q.x + q.y - p.y) / (a - b);
    y = a * x + (p.y - a * p.x);
}

SR_PolyLine::SR_PolyLine(float halfWidth, SR_Shader* shader, bool round)
    : SR_ShadedObject(shader, nullptr)
    , m_halfWidth(halfWidth)
    , m_round(round)
{}

// Add uses the map at once for the vertical limits, so a map set after some points would leave
// limits taken in the wrong space.
void SR_PolyLine::SetShapeMap(float a, float b, float c, float d, float e, float f)
{
    const float map[6] = {a, b, c, d, e, f};
    std::copy(map, map + 6, m_map);
    m_mapped = true;
}

float SR_PolyLine::RowReach() const
{
    // A circle of radius w maps to an ellipse whose greatest rise in y' = b x + d y is w *
    // hypot(b, d): a half-width of 5 with b = 3 and d = 4 reaches 25 rows.
    return m_mapped ? m_halfWidth * std::hypot(m_map[1], m_map[3]) : m_halfWidth;
}

void SR_PolyLine::Add(SR_Point const& p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    m_points.push_back(p);
    // The limits are widened before any piece exists, because AddPieces uses them to turn away a
    // line that lies off the canvas.
    const float y = Mapped(p).y, reach = RowReach();
    SetVerticalLimits(y - reach, y + reach);
}

bool SR_PolyLine::AddPieces(SR_PieceStore& store, int height, int width)
{
    m_store = &store;
    // The range is kept as indices, since the store's array may move as other lines append to it.
    // It starts empty, so a line turned away below has no pieces. The store is not owned and must
    // outlive its use here.
    m_firstPiece = m_endPiece = std::uint32_t(store.Size());
    if (float(height) <= top || bottom < 0.0f)
        return false;
    const float w = m_halfWidth;
    const Rotation rotate = rotationFor(w);
    const std::size_t count = m_points.size();
    // Closed means that the last point repeats the first exactly; the segment after the last one
    // is then the first, ending at m_points[1].
    const bool closed = count >= 3 && m_points.front().x == m_points.back().x && m_points.front().y == m_points.back().y;
    // The canvas grown by the half-width on every side: a segment outside this box can still cross
    // it, so the tests below look further before dropping one.
    const float bx0 = -w, by0 = -w, bx1 = float(width) + w, by1 = float(height) + w;
    // The direction turned by a quarter and scaled to the half-width: (1, 0) gives (0, w). A
    // segment of no length gives a zero vector, which also stops the arc loops below at once.
    auto normalOf = [w](SR_Vector d) {
        d.Normalize();
        return SR_Vector(-d.y * w, d.x * w);
    };

    for (std::size_t i = 0; i + 1 < count; ++i) {
        const SR_Point P = m_points[i], Q = m_points[i + 1];
        const bool last = i + 2 == count;
        // A mapped line's points are not the canvas's: its pieces are all
        // kept, those off the canvas reach no row.
        if (!m_mapped && !inBox(P, bx0, by0, bx1, by1) && !inBox(Q, bx0, by0, bx1, by1)) {
            if ((P.x < bx0 && Q.x < bx0) || (P.x > bx1 && Q.x > bx1) || (P.y < by0 && Q.y < by0)
                || (P.y > by1 && Q.y > by1))
                continue;
            // A slanted segment may pass a corner without entering. With a box of -2 .. 102, (-50,
            // 40) to (40, -50) meets the left side's line at y = -8 and the top's at x = -8, both
            // outside, so it is dropped. Upright and level segments have no usable slope here and
            // are kept.
            if (P.x != Q.x && P.y != Q.y) {
                const float m = (Q.y - P.y) / (Q.x - P.x), b = P.y - m * P.x;
                const float yl = m * bx0 + b, yr = m * bx1 + b, xt = (by0 - b) / m, xb = (by1 - b) / m;
                if (!((yl > by0 && yl < by1) || (yr > by0 && yr < by1) || (xt >= bx0 && xt <= bx1)
                      || (xb >= bx0 && xb <= bx1)))
                    continue;
            }
        }
        // Two arcs of at most rotate.n points, the four corners and a join.
        store.Open(std::size_t(2 * rotate.n + 6));
        const SR_Vector N = normalOf(between(P, Q));
        auto add = [&store, this](SR_Point const& p) {
            const SR_Point q = Mapped(p);
            store.Add(q.x, q.y);
        };
        // Pieces that meet at a slight turn overlap a little: the edges they
        // share are computed apart and, where they cross samples (a line at
        // 45 degrees), rounding would leave a seam of samples neither covers.
        SR_Vector along = between(P, Q);
        along.Normalize();
        const SR_Vector lap(along.x * kJointLap, along.y * kJointLap);
        const auto slight = [&](SR_Point const& from, SR_Point const& to) {
            SR_Vector next = between(from, to);
            next.Normalize();
            // Both vectors have length 1, so this is the cosine of the turn. A segment of no
            // length gives 0 and never counts as slight.
            return dot(along, next) > kSlightTurn;
        };
        const SR_Point Ps = i > 0 && slight(m_points[i - 1], P) ? P - lap : P;
        const SR_Point Qs = !last && slight(Q, m_points[i + 2]) ? Q + lap : Q;

        // The outline runs round P from +N backwards to -N, then along the -N side to Q, round the
        // join or cap, and back along the +N side. The arc stops short of -N because that corner
        // is added next.
        if (i == 0 && m_round) {
            SR_Vector R = rotate(N);
            for (int k = 0; k < rotate.n && dot(N, R) > -dot(N, N); ++k, R = rotate(R))
                add(P + R);
        }
        add(Ps - N);
        add(Qs - N);
        // A segment carries the join at its end. The closing join of a closed line is made only
        // for mitres; a round line has its two caps there instead.
        if (!last || (closed && !m_round)) {
            const SR_Point Pn = last ? m_points[1] : m_points[i + 2];
            const SR_Vector N2 = normalOf(between(Q, Pn));
            // True when the next point lies on the -N side of this segment, so that the gap opens
            // on the +N side. It compares Pn with the segment's line at Pn.x, or the x values when
            // the segment is upright. A next point exactly on the line gives false.
            bool minusSide;
            if (P.x != Q.x) {
                const float m = (Q.y - P.y) / (Q.x - P.x);
                const float yl = P.y - m * P.x + m * Pn.x;
                minusSide = (Q.x > P.x && yl > Pn.y) || (Q.x <= P.x && Pn.y > yl);
            } else {
                minusSide = (P.y > Q.y && Q.x > Pn.x) || (P.y <= Q.y && Pn.x > Q.x);
            }
            // Offsets of parallel segments have no single crossing, so no mitre point is added.
            // Doubling straight back counts as parallel too.
            const bool parallel = slopeOf(N2.x, N2.y) == slopeOf(N.x, N.y);
            auto mitre = [&](SR_Point const& from1, SR_Vector const& along1, SR_Point const& from2,
                             SR_Vector const& along2) {
                // The mitre is where the two outer offset lines cross. For (0, 0), (10, 0), (10,
                // -5) and a half-width of 2, the lines through (12, 0) and (10, 2) cross at (12,
                // 2).
                const SR_Intersector X(from1, along1, from2, along2);
                add(SR_Point(X.x, X.y));
                // The mitre's length is not capped, so at a sharp turn it may lie well beyond the
                // reach Add allowed for. The line's limits must grow with it.
                const float y = Mapped(SR_Point(X.x, X.y)).y, reach = RowReach();
                SetVerticalLimits(y - reach, y + reach);
            };
            if (minusSide) {
                add(Qs + N2);
                if (m_round) {
                    SR_Vector R = rotate(N2);
                    // The arc runs from N2 towards N and stops once it has turned as far as N. At
                    // a right angle with steps of 45 degrees one point is added, as the next would
                    // fall on N itself.
                    for (int k = 0; k < rotate.n && dot(N2, R) > dot(N2, N); ++k, R = rotate(R))
                        add(Qs + R);
                } else if (!parallel) {
                    mitre(Qs + N2, between(Q, Pn), Qs + N, between(P, Q));
                }
            } else {
                // The mirrored case: the gap is on the -N side, so the arc or mitre comes between
                // -N and -N2, which keeps the outline's order.
                if (m_round) {
                    SR_Vector R = rotate(-N);
                    for (int k = 0; k < rotate.n && dot(R, -N) > dot(N2, N); ++k, R = rotate(R))
                        add(Qs + R);
                } else if (!parallel) {
                    mitre(Qs - N, between(P, Q), Qs - N2, between(Q, Pn));
                }
                add(Qs - N2);
            }
        } else if (m_round) {
            SR_Vector R = rotate(-N);
            for (int k = 0; k < rotate.n && dot(R, -N) > -dot(N, N); ++k, R = rotate(R))
                add(Q + R);
        }
        add(Qs + N);
        add(Ps + N);
        store.Close();
    }
    m_endPiece = std::uint32_t(store.Size());
    return true;
}

bool SR_PolyLine::Prepare(int height, int width, SR_Options const& options)
{
    if (!m_ownStore)
        m_ownStore = std::make_unique<SR_PieceStore>();
    m_ownStore->Clear();
    // A true result from AddPieces does not promise a piece, as its segments may all have been
    // dropped; the rows decide at the end.
    if (!AddPieces(*m_ownStore, height, width))
        return false;
    m_ownStore->Prepare(height, width, options);
    return HasPreparedPieces();
}

void SR_PolyLine::UnPrepare()
{
    // m_store may point at the store freed here, so it is cleared too. A container's store is
    // merely let go.
    m_ownStore.reset();
    m_store = nullptr;
    m_firstPiece = m_endPiece = 0;
}

std::span<const SR_PieceStore::Piece> SR_PolyLine::Pieces() const
{
    if (!m_store || m_endPiece <= m_firstPiece)
        return {};
    // The span points into the store's array and does not survive a piece being opened there.
    return {&(*m_store)[m_firstPiece], m_endPiece - m_firstPiece};
}

bool SR_PolyLine::HasPreparedPieces() const
{
    for (SR_PieceStore::Piece const& piece : Pieces())
        if (piece.count > 0)
            return true;
    return false;
}

std::size_t SR_PolyLine::PieceCount() const
{
    std::size_t n = 0;
    for (SR_PieceStore::Piece const& piece : Pieces())
        n += piece.count > 0 ? 1 : 0;
    return n;
}

std::vector<SR_Point> SR_PolyLine::PieceOutline(std::size_t k) const
{
    // k counts down only over pieces that have rows, because the test on count comes first. Past
    // the last one the result is empty.
    for (SR_PieceStore::Piece const& piece : Pieces())
        if (piece.count > 0 && k-- == 0) {
            const std::span<const SR_Point> outline = m_store->Outline(piece);
            return {outline.begin(), outline.end()};
        }
    return {};
}

void SR_PolyLine::CalcCoverage(SR_MaskLine& out, SR_Sampling* s) const
{
    if (!m_store || !s)
        return;
    for (SR_PieceStore::Piece const& piece : Pieces())
        if (piece.count > 0 && piece.ContainsLine(s->y))
            m_store->Shade(piece, out, s);
}

void SR_PieceStore::Clear()
{
    m_pieces.clear();
    m_points.clear();
    // The edges' room is kept as it is: every piece sets its own before use.
}

namespace {
// The stores given back for the next images, kept for the process: the
// layers of a frame may be prepared on other threads than the one that
// destroys them.
struct SpareStores
{
    std::mutex mutex;
    std::vector<SR_PieceStore> stores;
    std::size_t bytes = 0;
    // Set once the spares are destroyed (at the program's end): a container
    // destroyed later frees its store itself.
    static inline std::atomic<bool> gone{false};
    ~SpareStores() { gone = true; }
};

SpareStores& sparesOf()
{
    static SpareStores spares;
    return spares;
}

constexpr std::size_t kSpareStores = 8;
constexpr std::size_t kSpareBytes = std::size_t(16) << 20;
} // namespace

void SR_PieceStore::ClearForReuse()
{
    // The flag is tested before the pool is reached, as the pool's mutex and stores must not be
    // used once destroyed.
    if (SpareStores::gone) {
        Clear();
        return;
    }
    SpareStores& spares = sparesOf();
    if (m_pieces.capacity() == 0) {
        std::lock_guard<std::mutex> lock(spares.mutex);
        if (!spares.stores.empty()) {
            *this = std::move(spares.stores.back());
            spares.stores.pop_back();
            // The store has been moved into this one by now, so CapacityBytes measures what left
            // the pool. The minimum keeps the unsigned total from wrapping below zero.
            spares.bytes -= std::min(spares.bytes, CapacityBytes());
        }
    }
    // A store from the pool still holds its former pieces and points; this drops them and keeps
    // the memory.
    Clear();
}

void SR_PieceStore::GiveBack(SR_PieceStore&& store)
{
    if (SpareStores::gone)
        return;
    SpareStores& spares = sparesOf();
    // Measured before the move, which would leave nothing to measure. A refused store is not moved
    // from, so its memory stays with the caller.
    const std::size_t bytes = store.CapacityBytes();
    std::lock_guard<std::mutex> lock(spares.mutex);
    if (bytes == 0 || spares.stores.size() >= kSpareStores || spares.bytes + bytes > kSpareBytes)
        return;
    spares.bytes += bytes;
    spares.stores.push_back(std::move(store));
}

std::size_t SR_PieceStore::CapacityBytes() const
{
    return m_pieces.capacity() * sizeof(Piece) + m_points.capacity() * sizeof(SR_Point)
           + m_edges.capacity() * sizeof(SR_RowEdge);
}

void SR_PieceStore::Open(std::size_t points)
{
    Piece& piece = m_pieces.emplace_back();
    // Pieces lie one after another in m_points, so points can be added only to the newest piece.
    // An index stays right when the array moves.
    piece.pointsAt = std::uint32_t(m_points.size());
    // Grown as a vector grows: reserving the exact size each time would
    // copy the store at every piece.
    if (m_points.size() + points > m_points.capacity())
        m_points.reserve(std::max(2 * m_points.capacity(), m_points.size() + points));
}

void SR_PieceStore::Add(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || m_pieces.empty())
        return;
    Piece& piece = m_pieces.back();
    m_points.emplace_back(x, y);
    ++piece.pointCount;
    piece.top = std::min(piece.top, std::floor(y));
    piece.bottom = std::max(piece.bottom, std::floor(y));
}

// Points are cut from the end of the shared array, which is right only while this piece is the
// newest. Four points with the last repeating the first become three; three points with such a
// repeat leave two distinct ones, and the outline is removed.
void SR_PieceStore::Close()
{
    if (m_pieces.empty())
        return;
    Piece& piece = m_pieces.back();
    const std::size_t n = piece.pointCount;
    SR_Point const* o = m_points.data() + piece.pointsAt;
    const bool repeats = n >= 2 && o[0].x == o[n - 1].x && o[0].y == o[n - 1].y;
    if (n >= 3 && !repeats)
        return;
    if (n >= 4 && repeats) {
        m_points.pop_back();
        --piece.pointCount;
        return;
    }
    m_points.resize(piece.pointsAt);
    piece.pointCount = 0;
}

// Must not run while rows are being shaded: it may move the edge array and resets every piece's
// state, so that the edges are made again for this canvas.
void SR_PieceStore::Prepare(int height, int width, SR_Options const& options)
{
    // Room for every piece's edges, set when a row first asks for them.
    if (m_edges.size() < m_points.size())
        m_edges.resize(m_points.size());
    m_height = height;
    m_width = width;
    m_antiAliased = options.antiAliasedEdges;
    for (Piece& piece : m_pieces) {
        piece.count = 0;
        piece.edgesAt = kRowsToMake;
        int first = 0, count = 0;
        // The limits are cut to the canvas: top -3 and bottom 4 on 100 rows give first = 0 and
        // count = 5. A piece off the canvas keeps count 0 and is passed over later.
        if (!SR_PolygonRowRange(piece.top, piece.bottom, height, first, count))
            continue;
        piece.first = first;
        piece.count = count;
    }
}

std::uint32_t SR_PieceStore::MakeEdges(Piece const& piece) const
{
    // Rows of other bands may ask for the same piece at once: one sets the
    // edges up, the others wait for them.
    std::atomic_ref<std::uint32_t> state(piece.edgesAt);
    std::uint32_t at = kRowsToMake;
    // One thread wins the change from kRowsToMake to kMaking and fills the edges. Its release
    // store below pairs with the acquire loads, so whoever reads the index also sees the finished
    // edges.
    if (state.compare_exchange_strong(at, kMaking, std::memory_order_acquire)) {
        const std::span<const SR_Point> outline = Outline(piece);
        const std::size_t n = outline.size();
        // A piece's edges lie where its points do, one for each: no count
        // of edges used that every band's thread would bump.
        at = piece.pointsAt;
        // Prepare sized the array, and it is not resized here: threads making different pieces
        // write to separate stretches of it.
        SR_RowEdge* const edges = m_edges.data() + at;
        for (std::size_t k = 0; k < n; ++k)
            edges[k].Set(outline[k], outline[(k + 1) % n], piece.first, piece.first + piece.count, m_height, m_width,
                         m_antiAliased);
        state.store(at, std::memory_order_release);
        return at;
    }
    SR_SpinUntil([&] {
        at = state.load(std::memory_order_acquire);
        return at != kMaking;
    });
    return at;
}

void SR_PieceStore::MakeRow(Piece const& piece, int r, RowLists& lists, SR_ScanLine& row) const
{
    // The row looks into lists, so lists must stay untouched while the row is in use. Edges that
    // reach no row were set with from above to, and the test below passes them over.
    const SR_RowEdge* const begin = m_edges.data() + EdgesOf(piece);
    const SR_RowEdge* const end = begin + piece.pointCount;
    // Edge by edge, as a polygon walks its edges.
    SR_MakeRow(r, float(m_width), m_antiAliased, piece.pointCount, lists, row, [&](auto visit) {
        for (const SR_RowEdge* edge = begin; edge != end; ++edge)
            if (r >= edge->from && r <= edge->to)
                visit(*edge);
    });
}

// The row is made for out.y but drawn through the sampling's own lines at s->y, so the two must be
// the same row.
void SR_PieceStore::Shade(Piece const& piece, SR_MaskLine& out, SR_Sampling* s) const
{
    if (!s || out.y < piece.first || out.y >= piece.first + piece.count)
        return;
    thread_local RowLists lists;
    SR_ScanLine row;
    MakeRow(piece, out.y, lists, row);
    // Pieces are drawn with no back projector.
    GR_ShaderBackProjector* previous = s->BackProjector();
    s->SetBackProjector(nullptr);
    row.Shade(out, s);
    s->SetBackProjector(previous);
}

namespace {
// Visits the words of a pixel bit set that hold pixels first .. last, with
// the bits of those pixels, until visit returns true; whether it did.
template <class Visit>
bool eachWord(int first, int last, Visit visit)
{
    for (int at = first; at <= last;) {
        const int word = at >> 6, upTo = std::min(last + 1, (word + 1) << 6);
        const int bits = upTo - at;
        // Shifting a 64-bit value by 64 is undefined, so a whole word is a case apart. Pixels 60
        // .. 70 give bits 60 .. 63 of word 0, then bits 0 .. 6 of word 1.
        const std::uint64_t ones = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
        if (visit(std::size_t(word), ones << (at & 63)))
            return true;
        at = upTo;
    }
    return false;
}
} // namespace

void SR_PieceStore::ShadeUnclipped(Piece const& piece, SR_MaskLine& out, SR_Sampling& s,
                                   std::span<std::uint64_t> touched) const
{
    if (out.y < piece.first || out.y >= piece.first + piece.count)
        return;
    thread_local RowLists lists;
    SR_ScanLine row;
    MakeRow(piece, out.y, lists, row);
    int from, to;
    if (row.HiddenRange(s, from, to))
        return;
    GR_ShaderBackProjector* previous = s.BackProjector();
    s.SetBackProjector(nullptr);
    const bool reached =
        eachWord(from, to, [&](std::size_t word, std::uint64_t bits) { return (touched[word] & bits) != 0; });
    // Drawing straight into out writes some masks without reading them, which would lose coverage
    // already there. A range that is marked, or not known (from above to), therefore goes through
    // the shape line and is added.
    if (from <= to && !reached) {
        // Everything the row can touch lies in from .. to, empty in out.
        row.CoverInto(out, s);
    } else {
        row.AddCover(out, s);
        const SR_MaskLine& shape = s.ShapeLine();
        // With no range known beforehand, the pixels to mark are taken from what the shape line
        // touched, cut to the line.
        if (from > to && shape.HasTouched()) {
            from = std::max(shape.lowest(), 0);
            to = std::min(shape.highest(), out.count() - 1);
        }
    }
    // The whole range is marked, even pixels that got no coverage. A mark too many costs only the
    // slower path; a missing one would let a later row overwrite coverage.
    eachWord(from, to, [&](std::size_t word, std::uint64_t bits) {
        touched[word] |= bits;
        return false;
    });
    s.SetBackProjector(previous);
}

bool SR_PieceStore::CoverageRepeats(Piece const& piece, int y) const
{
    // Both rows are compared while alive, so each needs lists of its own.
    thread_local RowLists rowLists, aboveLists;
    auto rowAt = [&](int r, RowLists& lists, SR_ScanLine& row) {
        if (r < piece.first || r >= piece.first + piece.count)
            return false;
        MakeRow(piece, r, lists, row);
        return true;
    };
    SR_ScanLine row, above;
    const bool hasRow = rowAt(y, rowLists, row), hasAbove = rowAt(y - 1, aboveLists, above);
    // Rows outside the prepared ones count as empty, and two empty rows repeat. A covered row
    // beside an empty one does not, and neither does a row with partial segments, as SameSpansAs
    // accepts only equal crossings.
    if ((!hasRow || row.Empty()) && (!hasAbove || above.Empty()))
        return true;
    return hasRow && hasAbove && row.SameSpansAs(above);
}
