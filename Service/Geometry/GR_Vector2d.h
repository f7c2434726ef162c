#pragma once

// GR_Vector2d is declared beside GR_Point2d: each uses the other in its
// arithmetic.
#include "Service/Geometry/GR_Point2d.h"
