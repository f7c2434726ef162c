#pragma once

// SP_Utils: the maths of scene planning over the scene model.

#include "Service/Scene/AS_DopeSheetLevelType.h"

class AS_SPCompositionOrder;
class C3DPoint;
class VS_Matrix;
struct VS_Vector;

namespace SP_Utils {

// The placement of a level's parents at a frame, nearest parent applied
// first: mode 0 their full matrices, 1 their translation and rotation, 3 the
// inverse of the translation-rotation chain (the camera view). Levels
// without a placement of their own (effects, groups, bones) add nothing; the
// chain ends below the level stop (-1: at the root).
inline constexpr int kParentsFull = 0;
inline constexpr int kParentsTranslationRotation = 1;
inline constexpr int kParentsInverseTranslationRotation = 3;
void GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId level, int mode, VS_Matrix& matrix,
                     DopeSheetLevelId stop);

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
