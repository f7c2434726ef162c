#pragma once

// VL_View: a view projection. It turns what a canvas view shows (the camera
// view of a scene, the top and side views of scene planning, the flat
// drawing view) into the projection and view matrices of a graphics context,
// and keeps the user's navigation: pan offset, zoom level, rotation and a
// saved second view point. At zoom 1 the top and side views show 10000
// world units across. Angles of views are degrees.
//
// The zoom factor is kept lazily: every change of zoom level, base zoom or
// view point marks it dirty, and the projections, SetupGraphicOps,
// GetCurrentZoomFactor, MoveViewPosition and ZoomByFactor recompute it.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/Context/VL_ViewIntrf.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Scene/SP_Cube.h"

class AS_CameraLevelObj;
class AS_CompositionOrder;
class CGraphicOps;
struct UT_Point;
struct UT_Rect;

class VL_View : public VL_ViewIntrf
{
public:
    struct ViewPoint
    {
        double offsetX = 0.0;
        double offsetY = 0.0;
        double minFOV = 1.0;
        double maxFOV = 150.0;
        double fov = 30.0;
        int minZoom = -14;
        int maxZoom = 14;
        int zoom = 0;
        double baseZoom = 0.99;
        double rotation = 0.0;
    };

    // One zoom step.
    static constexpr double kZoomStep = 4.0 / 3.0;

    VL_View();
    ~VL_View() override;

    VL_ViewType::ViewType GetViewType() const override = 0;
    // Packed with red lowest.
    virtual unsigned GetBackgroundColor() const = 0;
    virtual VS_Matrix GetProjectionMatrix(double frame) const = 0;
    virtual VS_Matrix GetViewMatrix(double frame) const = 0;
    // Offset, zoom, rotation and the aspect corrections of the camera and
    // drawing views, with the zoom factor as it stands.
    VS_Matrix GetGrabberMatrix() const override;
    virtual void ZoomOut();
    virtual void ZoomIn();

    GR_Point2d GetViewOffset() const { return GR_Point2d(m_current.offsetX, m_current.offsetY); }
    void SetViewOffset(GR_Point2d const& offset) { SetViewOffset(offset.x, offset.y); }
    void SetViewOffset(double x, double y);
    void ResetViewPosition() { SetViewOffset(0.0, 0.0); }
    // Canvas width over height; a ratio that is not a positive number (a
    // canvas of height 0) takes 1.
    void SetAspectRatio(double ratio);
    double GetAspectRatio() const { return m_aspectRatio; }
    // Camera width over height, taken from the camera when one is set.
    void SetCameraAspect(double ratio);
    double GetCameraAspect() const { return m_cameraAspect; }
    void ResetZoom();
    void resetAll();
    AS_CameraLevelObj* GetCamera() const { return m_camera; }
    void SetCamera(AS_CameraLevelObj* camera);
    void SetCompositionOrder(AS_CompositionOrder* order) { m_compositionOrder = order; }
    AS_CompositionOrder* GetCompositionOrder() const { return m_compositionOrder; }
    // What the scene draws at the frame, set by the owner before projecting.
    void SetSceneCube(SP_Cube const& cube) { m_sceneCube = cube; }
    SP_Cube const& GetSceneCube() const { return m_sceneCube; }

    void CalcZoomFactor() const;
    double GetCurrentZoomFactor() const;
    void MoveViewPosition(double dx, double dy);
    // Zoom steps of 4/3 for the factor: more than 4/3 zooms in, less than
    // 3/4 out, exactly 1 resets the level. A factor that is not a positive
    // number changes nothing.
    void ZoomByFactor(double factor);
    ViewPoint const& GetViewPoint() const { return m_current; }
    ViewPoint const& GetSavedViewPoint() const { return m_saved; }
    void setViewPoint(ViewPoint const& point);
    void SetRotation(double degrees) { m_current.rotation = degrees; }
    void SetZoomLevel(int level);
    void SwitchViews();

    // Makes this the context's view and sets its projection and view
    // matrices for the frame.
    void SetupGraphicOps(CGraphicOps& ops, int frame);
    // One zoom step that keeps a device point where it is.
    void ZoomInWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame);
    void ZoomOutWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame);
    void ZoomWithFixedPoint(CGraphicOps* ops, UT_Point const& point, bool zoomIn, int frame);
    // Centres on a device rectangle and zooms so that it fills the window.
    void ZoomToRect(CGraphicOps* ops, UT_Rect const& rect);

protected:
    // The grabber of the top and side views: offset and zoom only.
    VS_Matrix GetPlainGrabberMatrix() const;

    SP_Cube m_sceneCube;
    AS_CameraLevelObj* m_camera = nullptr;
    AS_CompositionOrder* m_compositionOrder = nullptr;
    double m_aspectRatio = 1.0;
    double m_cameraAspect = 1.0;
    mutable bool m_zoomDirty = true;
    mutable double m_zoomFactor = 1.0;
    // The clamped zoom level is stored back when the factor is recomputed.
    mutable ViewPoint m_current;
    ViewPoint m_saved;
};

class VL_CameraView : public VL_View
{
public:
    enum FixedViewPoint { eFront, eTop, eSide };

    VL_CameraView();
    // The fixed view point has no effect.
    VL_CameraView(FixedViewPoint point, float zoom);

    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eCamera; }
    unsigned GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) const override;
    VS_Matrix GetViewMatrix(double frame) const override;
};

class VL_DrawingView : public VL_View
{
public:
    // Zoom levels -7 to 17, base zoom 0.94 or the one given.
    VL_DrawingView();
    explicit VL_DrawingView(float zoom);

    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eDrawing; }
    unsigned GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) const override;
    VS_Matrix GetViewMatrix(double frame) const override;

    // World units spanned at zoom 1 (the frame renderer uses 5000).
    void SetDrawingExtent(int extent) { m_drawingExtent = extent; }
    int GetDrawingExtent() const { return m_drawingExtent; }
    void SetDrawingCentre(double x, double y);

private:
    int m_drawingExtent = 5000;
    double m_centreX = 0.0;
    double m_centreY = 0.0;
};

class VL_TopView : public VL_View
{
public:
    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eTop; }
    unsigned GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) const override;
    VS_Matrix GetViewMatrix(double frame) const override;
    VS_Matrix GetGrabberMatrix() const override { return GetPlainGrabberMatrix(); }
};

class VL_SideView : public VL_View
{
public:
    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eSide; }
    unsigned GetBackgroundColor() const override;
    VS_Matrix GetProjectionMatrix(double frame) const override;
    VS_Matrix GetViewMatrix(double frame) const override;
    VS_Matrix GetGrabberMatrix() const override { return GetPlainGrabberMatrix(); }
};
