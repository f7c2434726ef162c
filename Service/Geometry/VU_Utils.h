#pragma once

// What the canvas layer's matrices do to 2-D model geometry: the bounding
// box of a transformed box, and the affine transform a matrix induces on the
// plane z = 0. They live with the geometry, so the canvas layer needs none.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"

class VS_Matrix;

namespace VU_Utils {

// The smallest box holding the four corners (at depth z, in single
// precision) through the matrix; zOut is the transformed depth of the first
// corner. The box is taken as it stands, empty or not.
GR_Box2d TransformBox(GR_Box2d const& box, VS_Matrix& m, double& zOut, double z);
GR_Box2d TransformBox(GR_Box2d const& box, VS_Matrix& m);

// The images of the origin and of the two unit points, divided by w, as the
// origin and axes of a 2-D transform (VS_Matrix::getTransform2d).
GR_Matrix2x3 GetTransform2d(VS_Matrix const& m);

} // namespace VU_Utils
