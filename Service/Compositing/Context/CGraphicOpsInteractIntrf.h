#pragma once

class VS_Matrix;

// What a graphics context asks of its render part: the matrices go on to the
// canvas being built, and the view answers its pan and zoom.
class CGraphicOpsInteractIntrf
{
public:
    virtual ~CGraphicOpsInteractIntrf();

    virtual void SetModelMatrix(VS_Matrix const& matrix) = 0;
    // The view and projection matrices as one (view applied first).
    virtual void SetProjectionMatrix(VS_Matrix const& matrix) = 0;
    virtual VS_Matrix GetGrabberMatrix() const = 0;
};
