#include "Service/Scene/SP_Utils.h"

#include "Service/Canvas/VS_Matrix.h"

void SP_Utils::GetParentMatrix(AS_SPCompositionOrder const*, int, DopeSheetLevelId, int, VS_Matrix& matrix, int)
{
    matrix.IdentityMatrix();
}
