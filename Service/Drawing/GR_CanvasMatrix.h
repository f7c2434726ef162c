#pragma once

// The canvas's 4x4 form of a drawing's 2-D affine map.

#include "Service/Canvas/VS_Matrix.h"

class GR_Matrix2x3;

VS_Matrix ToVSMatrix(GR_Matrix2x3 const& t);
