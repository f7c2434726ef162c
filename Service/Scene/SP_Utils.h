#pragma once

// SP_Utils: the maths of scene planning over the scene model.

#include "Service/Scene/AS_DopeSheetLevelType.h"

class AS_SPCompositionOrder;
class VS_Matrix;

namespace SP_Utils {

// The world matrix of the chain of parents of a level at a frame. The two
// ints choose what the chain contributes (the camera view passes 3 and -1).
// So far composition orders hold no levels, so a level has no parents and
// the matrix is the identity.
void GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId level, int kind, VS_Matrix& matrix,
                     int stop);

} // namespace SP_Utils
