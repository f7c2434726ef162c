#pragma once

// The region form of the Delaunay triangulation: the region a contour
// bounds, minus the components nested in it. It reads the drawing's
// topology, so it lives here rather than beside the polygon form.

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Delaunay.h"

#include <map>
#include <vector>

namespace GR_Delaunay {
// Boundary points of strokes, used in place of the strokes' own paths.
using StrokePoints = std::map<const GR_VectorStroke*, std::vector<GR_Point2d>>;

// The contour's boundary as one polyline path, walked from its first access.
// Returns true when some stroke was walked more than once. A walk that does
// not come back within twice the layer's stroke count leaves the path empty.
bool getBezierPathFromContour(const GR_Contour* contour, GR_BezierPath2d& path, StrokePoints* strokePoints);

// Adds the contour's boundary to the wrapper as a closed polygon; a hole
// also gets its inside point, and an outline walked twice the inside points
// of the regions it wraps.
void feedContourPointsToCollection(CMUTriangulateIOWrapper& wrapper, const GR_Contour* contour, bool isHole,
                                   StrokePoints* strokePoints);

// Fills the wrapper from the region (nothing for a null or outline contour).
void buildContourInput(CMUTriangulateIOWrapper& wrapper, const GR_Contour* contour, StrokePoints* strokePoints);

// Triangulates the region inside the contour, without its nested components.
// The output is reset first and stays empty for degenerate input.
void compute(const GR_Contour* contour, Triangulation& out, Settings& settings,
             StrokePoints* strokePoints = nullptr);
} // namespace GR_Delaunay
