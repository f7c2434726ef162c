#pragma once

// CGraphicOpsInteractIntrf: what a graphics context asks of its render part.
// The context sends its model matrix and its view and projection matrices
// (as one product, the view applied first) whenever they change; the part
// hands them on to the canvas it draws on, and answers the view's pan and
// zoom.

class VS_Matrix;

class CGraphicOpsInteractIntrf
{
public:
    virtual ~CGraphicOpsInteractIntrf();

    virtual void SetModelMatrix(VS_Matrix const& matrix) = 0;
    virtual VS_Matrix const& GetModelMatrix() const = 0;
    virtual void SetProjectionMatrix(VS_Matrix const& matrix) = 0;
    // The canvas keeps no view matrix of its own: this too installs the
    // matrix as the canvas's projection.
    virtual void SetViewMatrix(VS_Matrix const& matrix) = 0;
    virtual VS_Matrix GetGrabberMatrix() const = 0;
};
