#pragma once

// DT_ShowStroke: the show-strokes overlay. It reveals every stroke of the
// current drawing, invisible ones included, and marks the joints where
// paint could leak: free ends (red) and junctions of three or more ends
// (green). It is a snapshot: the owner drops it before the drawing changes
// and builds a new one on the next draw.

#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CGraphicOps;
class GR_DrawingObj;
class GR_Layer;
class GR_VectorDrawingObj;
class GR_VectorStroke;

// Points order by x, then y.
inline bool TripletLess(GR_Point2d const& a, GR_Point2d const& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}
template <class T>
bool TripletLess(T const& a, T const& b)
{
    return a < b;
}

// Three values ordered lexicographically.
template <class A, class B, class C>
struct Triplet
{
    A first;
    B second;
    C third;

    bool operator<(Triplet const& o) const
    {
        if (TripletLess(first, o.first))
            return true;
        if (TripletLess(o.first, first))
            return false;
        if (TripletLess(second, o.second))
            return true;
        if (TripletLess(o.second, second))
            return false;
        return TripletLess(third, o.third);
    }
};

class DT_ShowStroke
{
public:
    // (joint position, every end there coloured on both sides, junction of
    // three or more ends).
    using InterestPoint = Triplet<GR_Point2d, bool, bool>;
    // (path, coloured on both sides).
    using StrokePath = std::pair<GR_BezierPath2d, bool>;

    DT_ShowStroke() = default;
    virtual ~DT_ShowStroke() = default;
    DT_ShowStroke(DT_ShowStroke const&) = delete;
    DT_ShowStroke& operator=(DT_ShowStroke const&) = delete;

    // Collects the paths and interest points of the current cell's drawing
    // (on a page, the current panel's current layer drawing), all layers
    // merged into one so that ends meeting across layers count as joined.
    void Build(CGraphicOps& ops);
    // The same for a given drawing; nothing for a drawing that is not a
    // vector drawing.
    void Build(CGraphicOps& ops, GR_DrawingObj* drawing);
    // allPaths draws the strokes painted on both sides too; colouredPoints
    // marks the joints whose every side is painted too.
    virtual void Draw(CGraphicOps& ops, bool allPaths, bool colouredPoints);

    void GetInterestFromLayer(GR_Layer const& layer);
    void CheckForInterestPoint(GR_VectorStroke& stroke, GR_StrokeAccess::StrokeExtremity extremity);

    std::vector<StrokePath> const& GetStrokePaths() const { return m_paths; }
    std::set<InterestPoint> const& GetInterestPoints() const { return m_points; }

    // The drawing Build reads: the current cell's vector drawing, or the
    // current panel's current layer drawing on a page; null for none.
    static GR_DrawingObj* CurrentDrawing();
    // Whether the display was built from this drawing as it stands now; an
    // edit renews the drawing's stamp, so a stale snapshot is seen here.
    bool Shows(GR_DrawingObj const* drawing) const;

private:
    GR_DrawingObj const* m_source = nullptr;
    std::uint64_t m_stamp = 0;
    std::vector<StrokePath> m_paths;
    std::set<InterestPoint> m_points;
};
