#pragma once

// Crossings of curve segments found on the curves themselves: pieces are
// halved (exactly, without snapping) while their boxes meet, until the two
// pieces' tangent cones are apart, which leaves at most one crossing between
// them; Newton's method on the pair of whole segments then puts it on both
// curves, and halving goes on where Newton fails. Records carry the refined
// parameters, the point on each curve and its tangents.

#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <vector>

namespace GR_BezierCrossings {

// Appends the crossings of a with b, ordered by the parameter on a, then on
// b; returns how many. A crossing on an open end does not count; one on a
// closed end gets that end's exact parameter. Curves of degree 0 meet nothing.
int Find(const GR_Bezier2d& a, const GR_Bezier2d& b, std::vector<GR_Segment2d::Intersection>& out);

// Appends the point where a cubic crosses itself (the smaller parameter
// first); returns 0 or 1.
int FindSelf(const GR_Bezier2d& a, std::vector<GR_Segment2d::Intersection>& out);

// The segment reads as its chord: degree below 2, or straight to the grid.
bool IsChordLike(const GR_Bezier2d& a);

} // namespace GR_BezierCrossings
