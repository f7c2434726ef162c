/*
 * Sorts the directed segments of a layer's region contours into horizontal bands once, then
 * answers point queries from those bands. The constructor has the layer build its contours, skips
 * the outlines and files the Bezier segments of the rest by height. A query passes the layer box,
 * then tries regions deeper than the best so far, and Holds casts one nearly level ray through the
 * bands it spans. Contours are kept as plain pointers, so the index is good as long as the layer's
 * topology stands.
 */
#include "Service/Drawing/GR_ContourLocator.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <algorithm>
#include <cmath>

namespace {

// The slight rise of the ray GR_Contour::IsContaining casts.
constexpr double kRayRise = 1.0 / 1024.0;

} // namespace

// Bands run upwards from the bottom of the box, and heights outside clamp to the first or last.
// With a bottom of 0 and 4 buckets of 2.5, y = 6 gives floor(2.4) = 2, y = -3 gives 0, and y = 10
// gives 4, cut to 3.
int GR_ContourLocator::Region::Bucket(double y) const
{
    const double at = std::floor((y - box.m_min.y) / bucketHeight);
    // Negated so that a NaN height also lands in bucket 0 instead of reaching the cast to int.
    if (!(at > 0))
        return 0;
    const double last = double(buckets.size() - 1);
    return int(std::min(at, last));
}

GR_ContourLocator::GR_ContourLocator(GR_Layer const& layer)
{
    m_layerBox = layer.GetBox();
    layer.UpdateTopology();
    for (GR_Contour const* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c)) {
        if (c->IsOutlineContour())
            continue;
        Region region;
        region.contour = c;
        region.depth = c->CountAncestors();
        region.box = c->GetBox();
        c->ForEachAccess([&region](GR_StrokeAccess const& a) {
            GR_BezierPath2d const& path = a.GetStroke()->GetPath();
            // A path that is not finite counts no crossing at all.
            if (!path.IsFinite())
                return;
            const int sign = a.GetExtremity() == GR_StrokeAccess::eEnd ? 1 : -1;
            for (unsigned i = 0; i < path.GetSegmentCount(); ++i)
                region.segments.push_back({path.GetSegmentBezier(i), sign});
        });
        // About two segments to a bucket: 9 segments make 4 buckets. No segments still make one,
        // so that Bucket has a last index to clamp to.
        const std::size_t count = std::max<std::size_t>(1, region.segments.size() / 2);
        const double height = region.box.IsEmpty() ? 0.0 : region.box.m_max.y - region.box.m_min.y;
        region.buckets.resize(count);
        region.bucketHeight = height > 0 ? height / double(count) : 1.0;
        for (std::size_t s = 0; s < region.segments.size(); ++s) {
            GR_Box2d const& box = region.segments[s].bezier.GetBoxRef();
            if (box.IsEmpty())
                continue;
            const int last = region.Bucket(box.m_max.y);
            for (int b = region.Bucket(box.m_min.y); b <= last; ++b)
                region.buckets[std::size_t(b)].push_back(int(s));
        }
        m_regions.push_back(std::move(region));
    }
}

bool GR_ContourLocator::Holds(Region const& region, GR_Point2d const& p) const
{
    if (!region.box.IsContaining(p))
        return false;
    // The ray of GR_Contour::IsContaining: a segment away from its height
    // counts nothing there, so only the buckets it spans are read.
    const GR_Segment2d ray(p, GR_Point2d(p.x + region.box.GetWidth() + 1.0, p.y + kRayRise));
    const int first = region.Bucket(p.y);
    const int last = region.Bucket(p.y + kRayRise);
    int sum = 0;
    double minParam = 1.0;
    std::vector<int> seen;
    for (int b = first; b <= last; ++b)
        for (int s : region.buckets[std::size_t(b)]) {
            // A segment filed in two neighbouring buckets would count twice when the ray spans
            // both. One bucket holds no repeats, so the search starts with the second.
            if (b > first && std::find(seen.begin(), seen.end(), s) != seen.end())
                continue;
            if (last > first)
                seen.push_back(s);
            Segment const& segment = region.segments[std::size_t(s)];
            bool touched = false;
            const int count = segment.bezier.RecursiveCountDirectedIntersections(ray, touched, minParam);
            if (touched)
                return false;
            sum += segment.sign * count;
        }
    // A sum of 4 or -8 holds the point; 0 or 6 does not.
    return sum != 0 && sum % 4 == 0;
}

GR_Contour const* GR_ContourLocator::FindContainingContour(GR_Point2d const& point) const
{
    if (!m_layerBox.IsContaining(point))
        return nullptr;
    GR_Contour const* best = nullptr;
    int bestDepth = -1;
    // Depth is compared before geometry, so regions no deeper than the best skip the ray. At equal
    // depth the first in pre-order stays.
    for (Region const& region : m_regions)
        if (region.depth > bestDepth && Holds(region, point)) {
            best = region.contour;
            bestDepth = region.depth;
        }
    return best;
}
