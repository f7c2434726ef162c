#pragma once

// GR_ContourLocator: the contours of a layer indexed for many "which
// contour holds this point" questions, with the same answers as
// GR_Layer::FindContainingContour: the deepest region contour that holds
// the point by the non-zero rule, none on a stroke. The segments of every
// contour are filed by height, so that a question reads only the segments
// at the point's height instead of whole contours.
//
// The layer must not change while the locator is used.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Point2d.h"

#include <vector>

class GR_Contour;

class GR_ContourLocator
{
public:
    explicit GR_ContourLocator(GR_Layer const& layer);

    GR_Contour const* FindContainingContour(GR_Point2d const& point) const;

private:
    struct Segment
    {
        GR_Bezier2d bezier;
        // +1 along the contour, -1 against it.
        int sign = 1;
    };
    struct Region
    {
        GR_Contour const* contour = nullptr;
        int depth = 0;
        GR_Box2d box;
        std::vector<Segment> segments;
        // Indices into segments, bucket by bucket over the box's height.
        std::vector<std::vector<int>> buckets;
        double bucketHeight = 1.0;
        int Bucket(double y) const;
    };

    bool Holds(Region const& region, GR_Point2d const& point) const;

    GR_Box2d m_layerBox;
    std::vector<Region> m_regions;
};
