#pragma once

// CGraphicOps: the graphics context handed to every draw call. It holds the
// model, view and projection matrices and the device window, converts
// between device and world points, and owns a render part (made through
// GraphicOpsAbstrFactory) that hands the matrices on to the canvas being
// drawn on. A product A * B of matrices applies A first.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/UtilitiesSrv/UT_Point.h"

class CGraphicOpsRend;
class GR_Point2d;
class GR_Vector2d;
struct UT_Rect;

class CGraphicOps
{
public:
    CGraphicOps();
    // The render part takes the other's values and points back at this one.
    CGraphicOps(CGraphicOps const& other);
    CGraphicOps& operator=(CGraphicOps const& other);
    virtual ~CGraphicOps();

    CGraphicOpsRend* RendPart() const { return m_rend; }

    // The device window (left, top, right, bottom).
    void SetWindowCoord(UT_Rect const& window);
    void GetWindowCoord(UT_Rect& window) const;

    // Each goes on to the render part: the model matrix, and view times
    // projection.
    void SetModelMatrix(VS_Matrix const& m);
    void SetViewMatrix(VS_Matrix const& m);
    void SetProjectionMatrix(VS_Matrix const& m);
    VS_Matrix const& GetModelMatrix() const { return m_model; }
    VS_Matrix const& GetViewMatrix() const { return m_view; }
    VS_Matrix const& GetProjectionMatrix() const { return m_projection; }

    // World to device (view, projection, viewport) and back.
    VS_Matrix GetMatrix() const;
    VS_Matrix GetInvMatrix() const;
    void WorldToDevice(VS_Vector const& in, VS_Vector& out) const;
    void DeviceToWorld(VS_Vector const& in, VS_Vector& out) const;
    void ModelToDevice(GR_Vector2d const& in, GR_Vector2d& out) const;
    // A device point in normalised device coordinates without the view's
    // pan and zoom (the inverse of the render part's grabber matrix).
    void DeviceToUnzoomedNormalizedDevice(GR_Point2d const& in, GR_Point2d& out) const;

    // Set while a canvas flattens what is drawn into one layer.
    bool IsFlatten() const { return m_flatten; }
    void SetFlatten(bool flatten) { m_flatten = flatten; }

private:
    VS_Matrix Viewport() const;
    VS_Matrix ViewportInverse() const;
    void CopyValues(CGraphicOps const& other);

    CGraphicOpsRend* m_rend = nullptr;
    UT_Point m_windowTopLeft{-100, -100};
    UT_Point m_windowBottomRight{100, 100};
    VS_Matrix m_projection;
    VS_Matrix m_view;
    VS_Matrix m_model;
    bool m_flatten = false;
};
