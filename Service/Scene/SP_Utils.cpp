#include "Service/Scene/SP_Utils.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"

#include <cmath>
#include <numbers>

namespace {

// Degrees reduced modulo 360, in radians.
float Radians(double degrees)
{
    return static_cast<float>(std::fmod(degrees, 360.0) * std::numbers::pi / 180.0);
}

float Factor(float scale)
{
    return scale == 0.0f ? 0.001f : scale;
}

} // namespace

void SP_Utils::GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId level, int mode,
                               VS_Matrix& matrix, DopeSheetLevelId stop)
{
    matrix.IdentityMatrix();
    if (!order)
        return;
    for (int p = order->GetParentIdx(order->GetIdxFromLevelId(level)); p >= 0; p = order->GetParentIdx(p)) {
        AS_DopeSheetLevelObj* parent = order->GetLevelPtr(unsigned(p));
        if (!parent || (stop != AS_NoLevelId && parent->GetLevelId() == stop))
            break;
        auto* placed = dynamic_cast<AS_PegLevelBase*>(parent);
        if (!placed)
            continue;
        VS_Matrix m;
        switch (mode) {
        case kParentsFull:
            placed->GetMatrix(m, frame);
            matrix = matrix * m;
            break;
        case kParentsTranslationRotation:
            placed->GetTranslationRotationMatrix(m, frame);
            matrix = matrix * m;
            break;
        case kParentsInverseTranslationRotation:
            // The inverse of the chain: the farther parent's inverse goes first.
            placed->GetInvTranslationRotationMatrix(m, frame);
            matrix = m * matrix;
            break;
        default:
            return;
        }
    }
}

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

void SP_Utils::ComposeStandardMatrixInverse(VS_Matrix& matrix, const VS_Vector& translation, double rotation,
                                            double skew, const VS_Vector& scale, const VS_Vector& scalePivot,
                                            const VS_Vector& rotationPivot)
{
    matrix.IdentityMatrix();
    matrix.Translate(scalePivot.x, scalePivot.y, 0.0f);
    matrix.Scale(1.0f / Factor(scale.x), 1.0f / Factor(scale.y), 1.0f);
    matrix.Translate(rotationPivot.x - scalePivot.x, rotationPivot.y - scalePivot.y, 0.0f);
    // The skew x' = x + y sin k, y' = y cos k undone.
    const float k = Radians(skew);
    VS_Matrix unskew;
    unskew.m[4] = -std::tan(k);
    unskew.m[5] = 1.0f / std::cos(k);
    matrix = matrix * unskew;
    matrix.RotateZ(-Radians(rotation));
    matrix.Translate(-(rotationPivot.x + translation.x), -(rotationPivot.y + translation.y), -translation.z);
}

bool SP_Utils::GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId level, int frame, C3DPoint& pivot)
{
    if (!order)
        return false;
    AS_VectorGraphicLevelObj* child = nullptr;
    for (int n = 0; !child; ++n) {
        const int node = order->GetChildIndexOfLevel(level, n, true);
        if (node < 0)
            return false;
        child = dynamic_cast<AS_VectorGraphicLevelObj*>(order->GetLevelPtr(unsigned(node)));
    }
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
