#pragma once

// SP_Utils: the maths of scene planning over the scene model: standard
// placement matrices and their inverses, the parents' matrix of a level,
// bone positions, searches up and down the composition order, pivots,
// offsets and bounding boxes.

#include "Service/Scene/AS_DopeSheetLevelType.h"

class AS_BaseLevelElement;
class AS_BoneLevelObj;
class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class AS_VectorGraphicLevelObj;
class C3DPoint;
class GR_Box2d;
class VS_Matrix;
struct VS_Vector;

namespace GR_Deform {
struct Bone;
}

namespace SP_Utils {

// The kinds of parent chain: 0 full matrices, 1 translation and rotation,
// 2 the first parent's translation then translation-rotation above, 3 the
// inverse of the translation-rotation chain (the camera view), 4
// translations only, 5 the first parent's translation then full matrices
// above, 6 full matrices without the orient-to-path rotation.
inline constexpr int kParentsFull = 0;
inline constexpr int kParentsTranslationRotation = 1;
inline constexpr int kParentsInverseTranslationRotation = 3;
inline constexpr int kParentsWithoutOrientRotation = 6;

// The placement of a level's parents at a frame, nearest parent applied
// first (farthest first for kind 3). A bone under a skeleton brings its
// local bone matrix; other levels without a placement of their own add
// nothing. With stop, the chain ends with that level's own matrix. A null
// order is the global cell iterator's.
void GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId level, int kind,
                     VS_Matrix& matrix, DopeSheetLevelId stop);
// Kind 0 in the current order; a null level is the current level, and
// without one the identity.
void GetParentMatrix(VS_Matrix& matrix, int frame, AS_DopeSheetLevelObj* level);

// The standard placement of a level, for row points, applied in this
// order: move by minus the scaling pivot, scale (a factor of 0 counts as
// 0.001; z is not scaled), move from the scaling to the rotation pivot,
// skew along x, rotate about z, move by the rotation pivot plus the
// translation. Angles in degrees, taken modulo 360; the pivots' z is not
// used.
void ComposeStandardMatrix(VS_Matrix& matrix, const VS_Vector& translation, double rotation, double skew,
                           const VS_Vector& scale, const VS_Vector& scalePivot, const VS_Vector& rotationPivot);
// The exact inverse of the matrix above, factor by factor.
void ComposeStandardMatrixInverse(VS_Matrix& matrix, const VS_Vector& translation, double rotation, double skew,
                                  const VS_Vector& scale, const VS_Vector& scalePivot,
                                  const VS_Vector& rotationPivot);
// Rotation and skew in degrees and scale (x, y, 0) of a standard matrix;
// the flips stand for negative scales. A degenerate matrix gives zeros.
void ExtractComponents(VS_Matrix const& matrix, bool flipX, bool flipY, double& rotation, double& skew,
                       VS_Vector& scale);

// The nearest ancestor of the wanted kind (the level itself with
// includeSelf); an ancestor of stopKind (-1: none) or the root ends the
// search with null.
AS_DopeSheetLevelObj* getFirstParentOfType(AS_CompositionOrder const* order, AS_DopeSheetLevelObj* level,
                                           AS_DopeSheetLevelType const& wanted, AS_DopeSheetLevelType const& stopKind,
                                           bool includeSelf);
// Immediate children only, in the order's child order.
AS_DopeSheetLevelObj* GetFirstChildOfType(AS_SPCompositionOrder* order, DopeSheetLevelId parent,
                                          AS_DopeSheetLevelType const& wanted);
AS_VectorGraphicLevelObj* GetFirstVectorDrawingChild(AS_SPCompositionOrder* order, DopeSheetLevelId parent);
// A vector drawing level whose parent pivots on its drawings; isFirstDrawing
// tells whether it is the parent's first vector drawing child.
bool HasPivotLinkedParent(AS_SPCompositionOrder* order, AS_DopeSheetLevelObj* level, bool& isFirstDrawing);
bool HasPivotLinkedParent(AS_DopeSheetLevelObj* level, bool& isFirstDrawing);

// The pivot of a level's first vector drawing child at a frame, in the
// level's space: the exposed drawing's own pivot, else the child's rotation
// pivot, placed by the child's matrix. False without such a child.
bool GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId level, int frame, C3DPoint& pivot);
// The offsets of a peg or element, the position of a camera; false for
// other kinds.
bool GetObjectOffset(AS_DopeSheetLevelObj* level, C3DPoint& offset);
// The box of the level's drawing at the frame (-1: the current frame), or
// of its first descendant vector drawing exposed there. A bitmap gives its
// box and false.
bool GetLevelBBox(AS_DopeSheetLevelObj const* level, GR_Box2d& box, int frame);

// The resting and deformed segments of a bone, placed down its chain of
// parent bones from the first one under the skeleton. Cleared for a bone
// without parent or with a level other than a bone, skeleton or group
// above it before the skeleton.
void getBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, GR_Deform::Bone& resting,
                     GR_Deform::Bone& deformed, int frame);
// The same for the bone's parent; false when that is not a bone.
bool getParentBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, GR_Deform::Bone& resting,
                           GR_Deform::Bone& deformed, int frame);
// The matrix that carries the bone's resting frame to its deformed one;
// false where getBonePosition finds no chain.
bool getBoneLocalMatrix(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, VS_Matrix& matrix, double frame);

} // namespace SP_Utils
