#pragma once

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <atomic>
#include <set>
#include <utility>

struct GR_SharedPath;

// Where a path starts in the registry's order: its point and segment counts,
// then its first point. Most comparisons of two paths end here, before
// their points are read.
struct GR_PathOrderKey
{
    std::size_t m_points = 0;
    unsigned m_segments = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;

    explicit GR_PathOrderKey(GR_BezierPath2d const& path)
        : m_points(path.GetPointCount())
        , m_segments(path.GetSegmentCount())
    {
        if (m_points) {
            m_x = path.GetPoints().front().x;
            m_y = path.GetPoints().front().y;
        }
    }
    // -1, 0 (a tie, for the paths to settle) or 1, in the order of
    // BezierPath2dLessXY.
    int Compare(GR_PathOrderKey const& o) const
    {
        if (m_points != o.m_points)
            return m_points < o.m_points ? -1 : 1;
        if (m_segments != o.m_segments)
            return m_segments < o.m_segments ? -1 : 1;
        if (m_points) {
            if (m_x != o.m_x)
                return m_x < o.m_x ? -1 : 1;
            if (m_y != o.m_y)
                return m_y < o.m_y ? -1 : 1;
        }
        return 0;
    }
};

// The order of a drawing's registry: by geometry (BezierPath2dLessXY).
struct GR_SharedPathLess
{
    using is_transparent = void;
    bool operator()(GR_SharedPath const* a, GR_SharedPath const* b) const;
    bool operator()(GR_BezierPath2d const& a, GR_SharedPath const* b) const;
    bool operator()(GR_SharedPath const* a, GR_BezierPath2d const& b) const;
};
using GR_SharedPathRegistry = std::set<GR_SharedPath*, GR_SharedPathLess>;

// One entry of a drawing's path registry: a path and the strokes that use
// it. Strokes of equal geometry share one entry; the drawing owns it and
// deletes it when its last stroke leaves. The path never changes once the
// entry is made (it keys the registry), so its boxes and whether it is
// finite are kept: the layers, the searches and the topology over a
// layer's strokes ask for them far more often than paths are made.
struct GR_SharedPath
{
    explicit GR_SharedPath(GR_BezierPath2d path)
        : m_path(std::move(path))
        , m_controlBox(m_path.GetControlBox())
        , m_innerBox(m_path.GetInnerBox())
        , m_finite(m_path.IsFinite())
        , m_key(m_path)
    {}

    ~GR_SharedPath() { delete m_segmentBoxes.load(std::memory_order_relaxed); }
    GR_SharedPath(GR_SharedPath const&) = delete;
    GR_SharedPath& operator=(GR_SharedPath const&) = delete;

    // The boxes of the path's segments for the pair searches, made by the
    // first search to ask (on any thread) and kept while the entry lives.
    GR_BezierPath2d::SegmentBoxes const& GetSegmentBoxes() const
    {
        if (auto const* made = m_segmentBoxes.load(std::memory_order_acquire))
            return *made;
        auto const* mine = new GR_BezierPath2d::SegmentBoxes(m_path);
        GR_BezierPath2d::SegmentBoxes const* first = nullptr;
        if (m_segmentBoxes.compare_exchange_strong(first, mine, std::memory_order_acq_rel, std::memory_order_acquire))
            return *mine;
        // Another thread made them first.
        delete mine;
        return *first;
    }

    GR_BezierPath2d m_path;
    GR_Box2d m_controlBox;
    GR_Box2d m_innerBox;
    bool m_finite;
    GR_PathOrderKey m_key;
    GR_StrokeSet m_strokes;
    // Set once a search found the path free of self-crossings: the answer
    // depends on the path alone, and copies of it are inserted batch after
    // batch.
    bool m_noSelfCrossings = false;
    // The registry holding the entry, and its place there, so that the last
    // stroke to leave erases it without a search.
    void const* m_registeredIn = nullptr;
    GR_SharedPathRegistry::iterator m_place;

private:
    mutable std::atomic<GR_BezierPath2d::SegmentBoxes const*> m_segmentBoxes{nullptr};
};
