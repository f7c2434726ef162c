#pragma once

// SP_Utils: the maths of scene planning over the scene model.

#include "Service/Scene/AS_DopeSheetLevelType.h"

class AS_SPCompositionOrder;
class C3DPoint;
class VS_Matrix;
class VS_Vector;

namespace SP_Utils {

// The world matrix of the chain of parents of a level at a frame. The two
// ints choose what the chain contributes (the camera view passes 3 and -1).
// So far composition orders hold no levels, so a level has no parents and
// the matrix is the identity.
void GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId level, int kind, VS_Matrix& matrix,
                     int stop);

// The standard placement of a level, for row points, applied in this
// order: move by minus the scaling pivot, scale (a factor of 0 counts as
// 0.001; z is not scaled), move from the scaling to the rotation pivot,
// skew along x, rotate clockwise about z, move by the rotation pivot plus
// the translation. Angles in degrees, taken modulo 360; the pivots' z is
// not used.
void ComposeStandardMatrix(VS_Matrix& matrix, const VS_Vector& translation, double rotation, double skew,
                           const VS_Vector& scale, const VS_Vector& scalePivot, const VS_Vector& rotationPivot);
// The inverted steps, multiplied in the same forward order (so not the
// exact inverse of the matrix above), as the views expect it.
void ComposeStandardMatrixInverse(VS_Matrix& matrix, const VS_Vector& translation, double rotation, double skew,
                                  const VS_Vector& scale, const VS_Vector& scalePivot,
                                  const VS_Vector& rotationPivot);

// The pivot of a level's first vector drawing child at a frame, in the
// level's space: the exposed drawing's own pivot, else the child's rotation
// pivot, placed by the child's matrix. False without such a child.
bool GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId level, int frame, C3DPoint& pivot);

} // namespace SP_Utils
