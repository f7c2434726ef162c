#pragma once

// SR_PolyLine: a stroke of constant width drawn as filled polygons, one per
// segment: the segment offset by the half-width on both sides, plus round
// caps and joins or square-cut ends and mitre joins. Its pieces' coverage
// is united row by row (CalcCoverage), so overlaps count once; a polyline
// container of the layer stack adds the colour. The pieces live in a piece
// store: the line's own, or its container's, shared by all its lines.

#include "Service/Canvas/Software/SR_Polygon.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct SR_Vector
{
    float x = 0.0f;
    float y = 0.0f;
    SR_Vector() = default;
    SR_Vector(float px, float py)
        : x(px)
        , y(py)
    {}
    // A zero vector stays zero.
    void Normalize();
};

// The intersection of the line through p along u with the line through q
// along v.
struct SR_Intersector
{
    float x = 0.0f;
    float y = 0.0f;
    SR_Intersector(SR_Point const& p, SR_Vector const& u, SR_Point const& q, SR_Vector const& v);
};

// The pieces of stroked lines: each piece's outline and edges in flat arrays
// shared by all, so that thousands of small pieces cost no allocation each.
// Cleared for the next image, a store keeps its memory.
class SR_PieceStore
{
public:
    static constexpr std::uint32_t kRowsToMake = 0xffffffffu;
    // A piece's edges being set up by another thread.
    static constexpr std::uint32_t kMaking = 0xfffffffeu;
    struct Piece
    {
        // As a polygon's vertical limits.
        float top = 2147483648.0f;
        float bottom = -2147483648.0f;
        std::uint32_t pointsAt = 0;
        std::uint32_t pointCount = 0;
        // The canvas rows prepared; none when the piece reaches no row.
        int first = 0;
        int count = 0;
        // The first of the piece's edges in the store, once they are set.
        mutable std::uint32_t edgesAt = kRowsToMake;
        bool ContainsLine(int line) const { return float(line) >= top && float(line) <= bottom; }
    };

    void Clear();
    // Clear, and a store that holds no memory yet takes that of one given
    // back earlier: the next image's pieces then fill arrays already in
    // place instead of faulting fresh pages in.
    void ClearForReuse();
    // Keeps the store's memory for a later ClearForReuse, up to a few stores
    // and 16 MiB in all; beyond that it is freed.
    static void GiveBack(SR_PieceStore&& store);
    std::size_t CapacityBytes() const;
    // A new piece, with room for that many points.
    void Open(std::size_t points);
    // Appends to the open piece; non-finite points are dropped.
    void Add(float x, float y);
    // Drops a duplicate closing point; an outline of fewer than three
    // distinct points is removed (the piece keeps its limits).
    void Close();
    // The rows every piece reaches. A row's crossings and segments are made
    // from the piece's edges each time the row is asked for, as a polygon
    // makes its own: nothing is kept of them but the edges.
    void Prepare(int height, int width, SR_Options const& options);

    std::size_t Size() const { return m_pieces.size(); }
    Piece const& operator[](std::size_t k) const { return m_pieces[k]; }
    std::span<const SR_Point> Outline(Piece const& piece) const
    {
        return {m_points.data() + piece.pointsAt, piece.pointCount};
    }
    // Adds the coverage of the piece's row out.y to out.
    void Shade(Piece const& piece, SR_MaskLine& out, SR_Sampling* s) const;
    // Shade into a line no clipping or thresholding reads, whose masks are
    // empty but where touched marks them (bit x % 64 of word x / 64): a row
    // over unmarked pixels is drawn straight into out. The pixels the row
    // may have touched are marked.
    void ShadeUnclipped(Piece const& piece, SR_MaskLine& out, SR_Sampling& s, std::span<std::uint64_t> touched) const;
    // Row y of the piece covers exactly what row y - 1 covers.
    bool CoverageRepeats(Piece const& piece, int y) const;

private:
    using RowLists = SR_RowLists;
    // The index of the piece's first edge in m_edges, set on first use.
    std::uint32_t EdgesOf(Piece const& piece) const
    {
        const std::uint32_t at = std::atomic_ref<std::uint32_t>(piece.edgesAt).load(std::memory_order_acquire);
        return at < kMaking ? at : MakeEdges(piece);
    }
    std::uint32_t MakeEdges(Piece const& piece) const;
    // Row r of the piece, in lists, seen by row.
    void MakeRow(Piece const& piece, int r, RowLists& lists, SR_ScanLine& row) const;

    std::vector<Piece> m_pieces;
    std::vector<SR_Point> m_points;
    // One per point, each piece's beside its points: the segments point to
    // their lines. A piece's are set up when a row first asks for them.
    mutable std::vector<SR_RowEdge> m_edges;
    int m_height = 0;
    int m_width = 0;
    bool m_antiAliased = false;
};

class SR_PolyLine : public SR_ShadedObject
{
public:
    SR_PolyLine(float halfWidth, SR_Shader* shader, bool round);

    // The line's points (and its width) are taken in a space of their own
    // that this affine map takes to the canvas: x' = a x + c y + e,
    // y' = b x + d y + f. Its pieces are outlined there and mapped, so a
    // slanted or squashed map slants and squashes the caps and the width as
    // it does the line. Set before the first point.
    void SetShapeMap(float a, float b, float c, float d, float e, float f);

    // Non-finite points are dropped.
    void Add(SR_Point const& p);
    // The pieces in a store of the line's own.
    bool Prepare(int height, int width, SR_Options const& options) override;
    void UnPrepare() override;
    // Appends the outlines of the pieces that may reach the canvas to the
    // store; false when the line lies off it. The store's Prepare then makes
    // their rows.
    bool AddPieces(SR_PieceStore& store, int height, int width);
    // Some piece reaches a row of the canvas (once the store is prepared).
    bool HasPreparedPieces() const;
    // Adds the coverage of row s.y of every piece that reaches it to out.
    void CalcCoverage(SR_MaskLine& out, SR_Sampling* s) const;
    void Shade(SR_Sampling&) override {}
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}

    std::vector<SR_Point> const& Points() const { return m_points; }
    // The pieces in the store they were added to, prepared or not.
    std::span<const SR_PieceStore::Piece> Pieces() const;
    SR_PieceStore const* Store() const { return m_store; }
    // The prepared pieces: how many, and the outline of the k-th.
    std::size_t PieceCount() const;
    std::vector<SR_Point> PieceOutline(std::size_t k) const;
    float HalfWidth() const { return m_halfWidth; }

private:
    SR_Point Mapped(SR_Point const& p) const
    {
        return m_mapped ? SR_Point(m_map[0] * p.x + m_map[2] * p.y + m_map[4], m_map[1] * p.x + m_map[3] * p.y + m_map[5])
                        : p;
    }
    // How far a point's canvas row may lie from the line's: the half-width
    // along the map's rows.
    float RowReach() const;

    std::vector<SR_Point> m_points;
    float m_halfWidth;
    bool m_round;
    bool m_mapped = false;
    float m_map[6] = {1, 0, 0, 1, 0, 0};
    SR_PieceStore const* m_store = nullptr;
    std::uint32_t m_firstPiece = 0;
    std::uint32_t m_endPiece = 0;
    std::unique_ptr<SR_PieceStore> m_ownStore;
};
