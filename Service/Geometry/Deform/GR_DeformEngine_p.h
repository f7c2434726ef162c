#pragma once

// The engine's record. Not included outside this folder.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class GR_Bezier2d;
class GR_DrawingAccess;

namespace GR_Deform {

// Equal coordinates (0 and -0 alike, as the ordered comparison takes them)
// hash alike.
struct PointHash
{
    std::size_t operator()(GR_Point2d const& p) const
    {
        const double x = p.x + 0.0, y = p.y + 0.0;
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &y, sizeof b);
        std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
        h ^= h >> 29;
        return std::size_t(h * 0xBF58476D1CE4E5B9ull);
    }
};
struct PointEqual
{
    bool operator()(GR_Point2d const& a, GR_Point2d const& b) const { return a.x == b.x && a.y == b.y; }
};

// Cuts Bezier segments until their box perimeter is at most the side, and
// fills point lists so that no two consecutive points are more than a
// quarter side apart.
class DeformSplitter
{
public:
    explicit DeformSplitter(double side)
        : m_side(side)
    {}
    // Split points are snapped to the 1/1024 grid in both halves.
    void append(GR_BezierPath2d& path, GR_Bezier2d const& segment) const;
    void push(std::vector<GR_Point2d>& points, GR_Point2d const& p) const;

private:
    void append(GR_BezierPath2d& path, GR_Bezier2d const& segment, int depth) const;

    double m_side;
};

struct Engine::Impl
{
    // A straight run of frames of one path: exactly one direction, each
    // frame further along it than the last.
    struct FlatRange
    {
        int32_t m_path = 0;
        int32_t m_first = 0;
        int32_t m_count = 0;
        bool m_startsAtPathStart = false;
        bool m_endsAtPathEnd = false;
    };

    // Layer type of the first region; the n-th region influence gets this + n.
    static constexpr int32_t kFirstRegionId = 1000;
    // The colour id that makes a region outline bound a painted region.
    static constexpr int64_t kRegionColour = 76543;

    Impl();
    Impl(Impl const& other);
    Impl& operator=(Impl const&) = delete;
    ~Impl();

    // Builds flat ranges and region layers once per mode.
    void analyse(bool resting);
    void buildFlatRanges();
    void buildEllipticalRegion(GR_DrawingAccess& access, int32_t id, std::size_t index, bool resting);
    void buildRegionPath(GR_DrawingAccess& access, int32_t id, std::size_t index, bool resting);
    void insertRegion(GR_DrawingAccess& access, int32_t id, GR_BezierPath2d const& path);

    // The chosen path index, or -1.
    int pickByRegion(GR_Point2d const& p) const;
    ModelPointInfo bindToPath(GR_Point2d const& p, int path) const;
    ModelPointInfo searchFlatRanges(GR_Point2d const& p) const;
    int searchInsideRange(GR_Point2d const& p, FlatRange const& range) const;
    ModelPointInfo computePointInfo(GR_Point2d const& p);
    // The building steps of the drawing preparation.
    void buildTarget(GR_DrawingAccess& access, GR_VectorDrawingObj const* source, GR_VectorDrawingObj* target);
    void cutAlongRegions(GR_DrawingAccess& access, GR_VectorDrawingObj* target);

    bool m_noInfluence = false;
    ReferenceFrameRestingNetwork m_network;
    bool m_analysed = false;
    bool m_restingMode = false;
    bool m_hasRegions = false;
    std::map<GR_Layer::LayerType, int32_t> m_regionMap;
    // Points of the prepared drawing by the region they lie in; only looked
    // up, never walked, so hashed.
    std::unordered_map<GR_Point2d, int32_t, PointHash, PointEqual> m_pointCache;
    CGraphicOps* m_ops = nullptr;
    Settings m_settings{4};
    std::vector<FlatRange> m_flatRanges;
    std::unique_ptr<GR_VectorDrawingObj> m_influenceDrawing;
};
} // namespace GR_Deform
