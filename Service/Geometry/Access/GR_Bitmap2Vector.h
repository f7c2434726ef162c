#pragma once

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <deque>
#include <vector>

class CColorList;
class GR_StrokeData;

// Turns a bitmap of colour numbers (1-based positions in a CColorList, 0 for
// no colour; in a BM_Pixel1, BM_Pixel8 or BM_PixelRgb24 map) into strokes
// along the boundaries between regions of equal value. Pixel (x, y) is centred on the integer point (x, y), so boundary
// points lie on half-integer coordinates. Each boundary becomes one polyline
// stroke whose two colour references are the regions it separates; one
// longer than a path holds becomes several that meet end to end.
//
// A two-bit work map records which pixel links a boundary has crossed: flag 1
// of (x, y) is the link to (x + 1, y), flag 2 the link to (x, y + 1).
// Directions: 0 left, 1 down (y grows), 2 right, 3 up.
//
// Tracing blanks a two-pixel frame inside the traced area of the source map;
// that frame is what keeps every walk inside the map.
template <class Pixel>
class GR_Bitmap2Vector
{
public:
    // Traces the whole map with a work map of its own.
    explicit GR_Bitmap2Vector(BM_PixelMap<Pixel>& source);
    // Traces only around area, with the caller's work map (kept between
    // traces; only the part this trace can reach is cleared).
    GR_Bitmap2Vector(BM_PixelMap<Pixel>& source, BM_PixelMap<BM_Pixel2>& work, UT_Rect const& area);
    virtual ~GR_Bitmap2Vector();

    GR_Bitmap2Vector(GR_Bitmap2Vector const&) = delete;
    GR_Bitmap2Vector& operator=(GR_Bitmap2Vector const&) = delete;

    // Appends one new stroke per traced boundary; the caller owns them.
    void Vectorize(std::vector<GR_StrokeData*>& out, CColorList const& colors, bool outlineOnly);
    void SearchEdge(std::vector<GR_StrokeData*>& out, CColorList const& colors, bool outlineOnly);
    void Walk(std::vector<GR_StrokeData*>& out, int x, int y, int k, CColorList const& colors);
    // False when the walk stopped on an already traced link, true when the
    // boundary ended at a junction of three or more values.
    bool WalkOneDirection(std::deque<GR_Point2d>& points, int x, int y, int k, bool append);

    long GetData(int x, int y) const;
    void SetData(int x, int y, long value);
    int GetDataFlag(int x, int y) const;
    void AddFlag(int x, int y, int k);

private:
    struct Bounds
    {
        int x0, y0, x1, y1;
    };
    Bounds TracedArea() const;
    // The traced area's rectangle, with the colours at the first link found.
    GR_StrokeData* OutlineStroke(Bounds const& b, int x, int y, CColorList const& colors) const;
    // The one-bit search and walk over the held bytes: two values only, so
    // every boundary closes on itself.
    void SearchTwoValued(std::vector<GR_StrokeData*>& out, CColorList const& colors, bool outlineOnly);
    void WalkTwoValued(std::vector<GR_StrokeData*>& out, int x, int y, CColorList const& colors);
    bool IsMarked(int x, int y, int k) const;
    // GetData, inlined where the walks and the search read pixels.
    long Value(int x, int y) const;

    BM_PixelMap<Pixel>& m_source;
    static constexpr int kBytes = int(Pixel::kBitsPerPixel / 8);
    // Both maps' bytes while Vectorize holds them, else null: the maps'
    // own accessors check for bytes out of memory on every pixel.
    unsigned char* m_pixels = nullptr;
    std::size_t m_pixelRowBytes = 0;
    unsigned char* m_flags = nullptr;
    std::size_t m_flagRowBytes = 0;
    bool m_ownsWork;
    BM_PixelMap<BM_Pixel2>* m_work;
    bool m_useArea;
    UT_Rect m_area;
    // The points of the boundary being walked, kept between walks.
    std::vector<GR_BezierPath2d::Point> m_loop;
};

extern template class GR_Bitmap2Vector<BM_Pixel1>;
extern template class GR_Bitmap2Vector<BM_Pixel8>;
extern template class GR_Bitmap2Vector<BM_PixelRgb24>;
