/*
 * Computes where levels, their parents and their bones end up at a frame, and looks up relatives,
 * pivots and boxes in the composition order. Points are rows, so in a product the left matrix acts
 * first; the parent chain and the standard placement both rely on that. The parent chain is walked
 * upward by recursion and turns to the bone functions for bone parents, which gather a bone's
 * ancestors and place them from the outermost inward. Nothing is kept between calls, but several
 * functions fall back on the global cell iterator for the order, level or frame.
 */
#include "Service/Scene/SP_Utils.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Degrees reduced modulo 360, in radians.
float Radians(double degrees)
{
    // The reduction is done in double before narrowing to float, so large angles keep their
    // precision. fmod keeps the sign: -450 becomes -90.
    return static_cast<float>(std::fmod(degrees, 360.0) * std::numbers::pi / 180.0);
}

// Keeps a zero scale from collapsing the matrix, and keeps the 1 / Factor of the inverse finite.
// Negative scales pass through, so flips survive.
float Factor(float scale)
{
    return scale == 0.0f ? 0.001f : scale;
}

AS_SPCompositionOrder const* OrderOrCurrent(AS_SPCompositionOrder const* order)
{
    return order ? order : AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder();
}

// Null both for a level the order does not know and for one without a parent, so callers can loop
// upward until null.
AS_DopeSheetLevelObj* ParentOf(AS_CompositionOrder const* order, AS_DopeSheetLevelObj const* level)
{
    const int node = order->GetIdxFromLevelId(level->GetLevelId());
    if (node < 0)
        return nullptr;
    const int parent = order->GetParentIdx(node);
    return parent >= 0 ? order->GetLevelPtr(unsigned(parent)) : nullptr;
}

bool IsBoneChainKind(AS_DopeSheetLevelType kind)
{
    return kind == eBoneLevel || kind == eSkeletonLevel || kind == eParameterGroupLevel;
}

// The bone followed by its bone ancestors up to the skeleton, a group or
// the root; false when another kind of level stands in the way.
bool BoneChain(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, std::vector<AS_BoneLevelObj*>& chain)
{
    chain.clear();
    if (!bone || !order)
        return false;
    AS_DopeSheetLevelObj* parent = ParentOf(order, bone);
    if (!parent)
        return false;
    // The nearest bone comes first and the outermost last; getBonePosition relies on this and
    // walks the chain backwards.
    chain.push_back(bone);
    for (; parent; parent = ParentOf(order, parent)) {
        if (parent->GetLevelType() == eBoneLevel) {
            chain.push_back(static_cast<AS_BoneLevelObj*>(parent));
            continue;
        }
        if (parent->GetLevelType() == eSkeletonLevel || parent->GetLevelType() == eParameterGroupLevel)
            return true;
        // Bones gathered so far are dropped, so a failed call leaves no partial chain.
        chain.clear();
        return false;
    }
    return true;
}

// Handles one parent per call and recurses for those above, starting from the identity, which is
// also the result where the parents run out. While boneFlag is set, bone parents add nothing,
// because a bone's local matrix already takes in the bones above it.
void GetParentMatrixInternal(AS_SPCompositionOrder const* order, int frame, AS_DopeSheetLevelObj* level, int kind,
                             VS_Matrix& out, DopeSheetLevelId stop, bool boneFlag)
{
    out.IdentityMatrix();
    AS_DopeSheetLevelObj* parent = ParentOf(order, level);
    if (!parent)
        return;
    // A skeleton ends a bone chain, so bones met beyond it count again.
    const bool carry = parent->GetLevelType() == eSkeletonLevel ? false : boneFlag;
    VS_Matrix own, rest;
    if (auto* placed = dynamic_cast<AS_PegLevelBase*>(parent)) {
        // Kinds 2, 5 and 6 treat only the nearest placed parent specially: kind 2 goes on as 1,
        // kinds 5 and 6 go on as 0. The other kinds stay the same all the way up.
        int next = kind;
        switch (kind) {
        case 1:
            placed->GetTranslationRotationMatrix(own, double(frame));
            break;
        case 2:
            placed->GetTranslationMatrix(own, double(frame));
            next = 1;
            break;
        case 3:
            placed->GetInvTranslationRotationMatrix(own, double(frame));
            break;
        case 4:
            placed->GetTranslationMatrix(own, double(frame));
            break;
        case 5:
            placed->GetTranslationMatrix(own, double(frame));
            next = 0;
            break;
        case 6:
            placed->GetMatrixWithoutOrientRotation(own, double(frame));
            next = 0;
            break;
        default:
            placed->GetMatrix(own, double(frame));
            break;
        }
        // The stop level's own matrix is still included; nothing above it is.
        if (stop != AS_NoLevelId && parent->GetLevelId() == stop) {
            out = own;
            return;
        }
        // With a nearer parent A and a farther one B the chain is A * B, and its inverse is
        // inverse(B) * inverse(A). That is why kind 3, whose own matrices are already inverted,
        // puts rest on the left.
        GetParentMatrixInternal(order, frame, parent, next, rest, stop, carry);
        // The inverse chain undoes the farther parents last.
        out = kind == 3 ? rest * own : own * rest;
        return;
    }
    auto* bone = parent->GetLevelType() == eBoneLevel ? static_cast<AS_BoneLevelObj*>(parent) : nullptr;
    if (!carry && bone && SP_Utils::getBoneLocalMatrix(order, bone, own, double(frame))) {
        // The flag goes up as true so that the bones above are not applied twice. For a drawing
        // under bone B, itself under bone A and a skeleton, B's matrix is used, A adds the
        // identity, and the skeleton clears the flag.
        GetParentMatrixInternal(order, frame, parent, kind, rest, stop, true);
    } else {
        // Cameras, effects, groups and bones without a chain place nothing.
        own.IdentityMatrix();
        GetParentMatrixInternal(order, frame, parent, kind, rest, stop, carry);
    }
    out = own * rest;
}

} // namespace

// The matrix is the identity when there is no order, the level is not in it, or it has no parent.
// The level's own placement is not included.
void SP_Utils::GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId level, int kind,
                               VS_Matrix& matrix, DopeSheetLevelId stop)
{
    matrix.IdentityMatrix();
    order = OrderOrCurrent(order);
    if (!order)
        return;
    const int node = order->GetIdxFromLevelId(level);
    AS_DopeSheetLevelObj* self = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
    if (!self)
        return;
    // A bone whose ancestors are all bones, skeletons or groups starts with the flag set, so its
    // parent bones add nothing. A single ancestor of another kind, however far up, clears it.
    bool boneFlag = false;
    if (self->GetLevelType() == eBoneLevel && ParentOf(order, self)) {
        boneFlag = true;
        for (AS_DopeSheetLevelObj* up = ParentOf(order, self); up; up = ParentOf(order, up))
            if (!IsBoneChainKind(up->GetLevelType())) {
                boneFlag = false;
                break;
            }
    }
    GetParentMatrixInternal(order, frame, self, kind, matrix, stop, boneFlag);
}

void SP_Utils::GetParentMatrix(VS_Matrix& matrix, int frame, AS_DopeSheetLevelObj* level)
{
    matrix.IdentityMatrix();
    if (!level)
        level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    if (!level)
        return;
    // The null order makes the other overload use the current one.
    GetParentMatrix(nullptr, frame, level->GetLevelId(), kParentsFull, matrix, AS_NoLevelId);
}

// Neighbouring moves are merged into one Translate. Along x, with scaling pivot 5, rotation pivot
// 2, scale 2, translation 10 and no angles, point 6 goes to 1, 2, 5 and then 17. That is 7 from
// scaling about 5, plus 10. The order of the calls is the order in which they act on a point.
void SP_Utils::ComposeStandardMatrix(VS_Matrix& matrix, const VS_Vector& translation, double rotation, double skew,
                                     const VS_Vector& scale, const VS_Vector& scalePivot,
                                     const VS_Vector& rotationPivot)
{
    matrix.IdentityMatrix();
    matrix.Translate(-scalePivot.x, -scalePivot.y, 0.0f);
    matrix.Scale(Factor(scale.x), Factor(scale.y), 1.0f);
    matrix.Translate(scalePivot.x - rotationPivot.x, scalePivot.y - rotationPivot.y, 0.0f);
    matrix.SkewX(Radians(skew));
    matrix.RotateZ(Radians(rotation));
    matrix.Translate(rotationPivot.x + translation.x, rotationPivot.y + translation.y, translation.z);
}

// Undoes the steps of ComposeStandardMatrix from last to first, and must be changed together with
// it. In the example given there, 17 goes to 5, 2, 1 and back to 6. Factor has to be the same in
// both, or a zero scale would not cancel out.
void SP_Utils::ComposeStandardMatrixInverse(VS_Matrix& matrix, const VS_Vector& translation, double rotation,
                                            double skew, const VS_Vector& scale, const VS_Vector& scalePivot,
                                            const VS_Vector& rotationPivot)
{
    matrix.IdentityMatrix();
    matrix.Translate(-(translation.x + rotationPivot.x), -(translation.y + rotationPivot.y), -translation.z);
    matrix.RotateZ(Radians(-rotation));
    VS_Matrix skewing, unskew;
    // The skew is undone by inverting its own matrix, so this does not depend on what SkewX builds
    // for a negative angle.
    skewing.SkewX(Radians(skew));
    unskew.MatrixInverse(skewing);
    matrix = matrix * unskew;
    matrix.Translate(rotationPivot.x - scalePivot.x, rotationPivot.y - scalePivot.y, 0.0f);
    matrix.Scale(1.0f / Factor(scale.x), 1.0f / Factor(scale.y), 1.0f);
    matrix.Translate(scalePivot.x, scalePivot.y, 0.0f);
}

// Splits the upper 2 x 2 part. The first row's length is the x scale and its direction the
// rotation; the second row, measured along and across the first, gives the skew and the y scale.
// With 2 and 3 on the diagonal and zeros elsewhere the result is rotation 0, skew 0, scale (2, 3).
// The outputs are assigned only at the end, so both early returns leave the zeros.
void SP_Utils::ExtractComponents(VS_Matrix const& m, bool flipX, bool flipY, double& rotation, double& skew,
                                 VS_Vector& scale)
{
    rotation = 0.0;
    skew = 0.0;
    scale = VS_Vector(0.0f, 0.0f, 0.0f);
    const double m0 = m.m[0], m1 = m.m[1], m4 = m.m[4], m5 = m.m[5];
    double e = std::sqrt(m0 * m0 + m1 * m1);
    if (e == 0.0)
        return;
    double a1 = std::atan2(-m1, m0);
    // A negative scale looks the same in the matrix as a half turn, so the caller has to say which
    // is meant. Negating e here also turns the signs of x and y below, which carries the flip into
    // the skew.
    if (flipX) {
        a1 += std::numbers::pi;
        e = -e;
    }
    const double y = (m1 * m5 + m0 * m4) / e;
    const double x = (m0 * m5 - m4 * m1) / e;
    double g = std::sqrt(x * x + y * y);
    if (g == 0.0)
        return;
    double a2 = std::atan2(y, x);
    if (flipY) {
        a2 += std::numbers::pi;
        g = -g;
    }
    rotation = a1 * 180.0 / std::numbers::pi;
    skew = a2 * 180.0 / std::numbers::pi;
    scale = VS_Vector(float(e), float(g), 0.0f);
}

// The wanted kind is tested before stopKind, so an ancestor matching both is returned. The level
// itself is not tested against stopKind.
AS_DopeSheetLevelObj* SP_Utils::getFirstParentOfType(AS_CompositionOrder const* order, AS_DopeSheetLevelObj* level,
                                                     AS_DopeSheetLevelType const& wanted,
                                                     AS_DopeSheetLevelType const& stopKind, bool includeSelf)
{
    if (!order || !level)
        return nullptr;
    if (includeSelf && level->GetLevelType() == wanted)
        return level;
    for (AS_DopeSheetLevelObj* up = ParentOf(order, level); up; up = ParentOf(order, up)) {
        if (up->GetLevelType() == wanted)
            return up;
        if (int(stopKind) != -1 && up->GetLevelType() == stopKind)
            return nullptr;
    }
    return nullptr;
}

AS_DopeSheetLevelObj* SP_Utils::GetFirstChildOfType(AS_SPCompositionOrder* order, DopeSheetLevelId parent,
                                                    AS_DopeSheetLevelType const& wanted)
{
    if (!order)
        return nullptr;
    // The loop ends when the order answers with a negative index, which means there is no n-th
    // child. A null level is skipped, not taken as the end.
    for (int n = 0;; ++n) {
        const int node = order->GetChildIndexOfLevel(parent, n, true);
        if (node < 0)
            return nullptr;
        AS_DopeSheetLevelObj* child = order->GetLevelPtr(unsigned(node));
        if (child && child->GetLevelType() == wanted)
            return child;
    }
}

AS_VectorGraphicLevelObj* SP_Utils::GetFirstVectorDrawingChild(AS_SPCompositionOrder* order, DopeSheetLevelId parent)
{
    if (!order)
        return nullptr;
    for (int n = 0;; ++n) {
        const int node = order->GetChildIndexOfLevel(parent, n, true);
        if (node < 0)
            return nullptr;
        // The cast also accepts classes derived from the vector level, unlike a comparison of
        // level kinds.
        if (auto* child = dynamic_cast<AS_VectorGraphicLevelObj*>(order->GetLevelPtr(unsigned(node))))
            return child;
    }
}

// isFirstDrawing is reset first, so it is false whenever the function returns false.
bool SP_Utils::HasPivotLinkedParent(AS_SPCompositionOrder* order, AS_DopeSheetLevelObj* level, bool& isFirstDrawing)
{
    isFirstDrawing = false;
    if (!order || !dynamic_cast<AS_VectorGraphicLevelObj*>(level))
        return false;
    AS_DopeSheetLevelObj* parent = ParentOf(order, level);
    auto* placed = dynamic_cast<AS_PegLevelBase*>(parent);
    if (!placed || !placed->GetUseDrawingPivot())
        return false;
    isFirstDrawing = GetFirstVectorDrawingChild(order, parent->GetLevelId()) == level;
    return true;
}

bool SP_Utils::HasPivotLinkedParent(AS_DopeSheetLevelObj* level, bool& isFirstDrawing)
{
    return HasPivotLinkedParent(AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder(), level,
                                isFirstDrawing);
}

// Starts from the child's rotation pivot and replaces it when the drawing at the frame has a pivot
// of its own; a negative frame looks up no drawing. The child's matrix then takes the point into
// the parent's space: pivot (3, 4) under a child moved by (10, 20) gives (13, 24). The output is
// left alone when the result is false.
bool SP_Utils::GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId level, int frame, C3DPoint& pivot)
{
    AS_VectorGraphicLevelObj* child = GetFirstVectorDrawingChild(order, level);
    if (!child)
        return false;
    const C3DPoint& own = child->GetRotationPivot();
    VS_Vector point(own.x, own.y, own.z);
    AS_DopeSheetDrawingObj* drawing = frame >= 0 ? child->GetDrawing(unsigned(frame)) : nullptr;
    if (auto* vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        vector && vector->HasPivot())
        point = VS_Vector(float(vector->GetPivot().x), float(vector->GetPivot().y), 0.0f);
    VS_Matrix matrix;
    child->GetMatrix(matrix, frame);
    const VS_Vector placed = matrix.TransformVector(point);
    pivot = C3DPoint(placed.x, placed.y, placed.z);
    return true;
}

// offset is written only when the result is true.
bool SP_Utils::GetObjectOffset(AS_DopeSheetLevelObj* level, C3DPoint& offset)
{
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level)) {
        offset = C3DPoint(float(camera->GetPositionEW()), float(camera->GetPositionNS()),
                          float(camera->GetPositionFB()));
        return true;
    }
    auto* placed = dynamic_cast<AS_PegLevelBase*>(level);
    if (!placed)
        return false;
    offset = C3DPoint(float(placed->GetOffsetEW()), float(placed->GetOffsetNS()), float(placed->GetOffsetFB()));
    return true;
}

bool SP_Utils::GetLevelBBox(AS_DopeSheetLevelObj const* level, GR_Box2d& box, int frame)
{
    if (frame == -1)
        frame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    // A vector level with nothing exposed at the frame is not the end: it goes on to the search
    // among its descendants below.
    if (auto* vector = dynamic_cast<AS_VectorGraphicLevelObj const*>(level);
        vector && frame >= 0 && vector->GetDrawing(unsigned(frame))) {
        box = vector->GetBBox(frame);
        return true;
    }
    // Here box is filled although the result is false, so false does not mean that box is
    // unchanged.
    if (auto* bitmap = dynamic_cast<AS_BitmapLevelObj const*>(level)) {
        box = bitmap->GetBBox(frame);
        return false;
    }
    AS_SPCompositionOrder const* order = AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder();
    if (!order || !level || frame < 0)
        return false;
    const int node = order->GetIdxFromLevelId(level->GetLevelId());
    if (node < 0)
        return false;
    for (int n = 0;; ++n) {
        // Passing false widens the search beyond immediate children, in contrast to the child
        // searches above.
        const int child = order->GetChildIndex(node, n, false);
        if (child < 0)
            return false;
        auto* vector = dynamic_cast<AS_VectorGraphicLevelObj*>(order->GetLevelPtr(unsigned(child)));
        if (vector && vector->GetDrawing(unsigned(frame))) {
            box = vector->GetBBox(frame);
            return true;
        }
    }
}

// Both outputs are cleared first and stay so when no chain is found. Otherwise each bone is placed
// from the result of the bone above it, and the outermost starts from two default segments.
void SP_Utils::getBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, GR_Deform::Bone& resting,
                               GR_Deform::Bone& deformed, int frame)
{
    resting = GR_Deform::Bone{};
    deformed = GR_Deform::Bone{};
    std::vector<AS_BoneLevelObj*> chain;
    if (!BoneChain(OrderOrCurrent(order), bone, chain))
        return;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // These copies are needed because resting and deformed are also the outputs of the call
        // below.
        const GR_Deform::Bone previous = resting;
        const GR_Deform::Bone previousNext = deformed;
        (*it)->getBonePosition(previous, previousNext, resting, deformed, frame);
    }
}

// True says only that the parent is a bone. If that parent has no valid chain of its own, both
// segments are still cleared.
bool SP_Utils::getParentBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone,
                                     GR_Deform::Bone& resting, GR_Deform::Bone& deformed, int frame)
{
    resting = GR_Deform::Bone{};
    deformed = GR_Deform::Bone{};
    order = OrderOrCurrent(order);
    AS_DopeSheetLevelObj* parent = bone && order ? ParentOf(order, bone) : nullptr;
    if (!parent || parent->GetLevelType() != eBoneLevel)
        return false;
    getBonePosition(order, static_cast<AS_BoneLevelObj*>(parent), resting, deformed, frame);
    return true;
}

bool SP_Utils::getBoneLocalMatrix(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, VS_Matrix& matrix,
                                  double frame)
{
    std::vector<AS_BoneLevelObj*> chain;
    order = OrderOrCurrent(order);
    // The chain is built here only to learn whether it exists, since getBonePosition reports no
    // failure. On false the matrix is not touched.
    if (!BoneChain(order, bone, chain))
        return false;
    GR_Deform::Bone resting, deformed;
    // The frame loses its fraction, so 3.7 uses the bones of frame 3.
    getBonePosition(order, bone, resting, deformed, int(frame));
    AS_BoneLevelObj::getLocalMatrix(resting, deformed, matrix);
    return true;
}
