/*
 * Turns a view point (offset, zoom level, rotation, field of view) into projection and view
 * matrices for the camera, drawing, top and side views. Navigation methods edit the current view
 * point and mostly just mark the zoom factor dirty; CalcZoomFactor later clamps the level and
 * rebuilds the factor. A projection must run it before asking for the grabber matrix, which reads
 * the stored factor. SetupGraphicOps then hands both matrices to a graphics context, and the
 * fixed-point zoom relies on that to measure a point before and after a step.
 */
#include "Service/Compositing/VL_View.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// With red in the lowest byte this is red 0xFF, green 0xFF and blue 0xE0, a pale yellow.
constexpr unsigned kPlanningBackground = 0xE0FFFF;
constexpr double kHalfSpan = 5000.0;

float Radians(double degrees)
{
    // The remainder keeps the sign and drops whole turns, so 450 degrees becomes 90 and gives
    // about 1.571.
    return float(std::fmod(degrees, 360.0) * std::numbers::pi / 180.0);
}

bool IsPositive(double value)
{
    // NaN and infinity are refused as well as zero and negative values, so results of a division
    // by zero can be passed in.
    return std::isfinite(value) && value > 0.0;
}

unsigned DrawingViewBackground()
{
    // White stands in while no preferences are installed.
    UT_PreferenceAccess* access = UT_PreferenceAccess::Installed();
    return access ? access->GetDrawingViewBackgroundColor() : 0xFFFFFF;
}

// The planning views look across the scene from beyond its cube, once it
// has a camera.
VS_Matrix PlanningView(AS_CameraLevelObj const* camera, VS_Vector const& eye, VS_Vector const& target,
                       VS_Vector const& up)
{
    VS_Matrix v;
    if (camera)
        v.ViewMatrix(eye, target, up, 0.0f);
    return v;
}

// Orthographic, with the far plane at twice the depth of the scene, at
// least 2002.
VS_Matrix PlanningProjection(double left, double right, double top, double bottom, double depth)
{
    VS_Matrix ortho;
    // The two cases meet at 1001, so the far plane does not jump. A scene 500 deep arrives here as
    // depth 1501 and gets a far plane at 3002.
    ortho.OrthoMatrix(float(left), float(right), float(top), float(bottom), 1.0f,
                      float(depth > 1001.0 ? 2.0 * depth : 2002.0));
    return ortho;
}

} // namespace

VL_View::VL_View() = default;
VL_View::~VL_View() = default;

void VL_View::SetViewOffset(double x, double y)
{
    m_current.offsetX = x;
    m_current.offsetY = y;
}

void VL_View::SetAspectRatio(double ratio)
{
    m_aspectRatio = IsPositive(ratio) ? ratio : 1.0;
}

void VL_View::SetCameraAspect(double ratio)
{
    m_cameraAspect = IsPositive(ratio) ? ratio : 1.0;
}

void VL_View::SetCamera(AS_CameraLevelObj* camera)
{
    m_camera = camera;
    // A camera of height 0 would divide by zero, so it leaves the former aspect in place, as does
    // a null camera.
    if (camera && camera->GetHeight() != 0.0)
        SetCameraAspect(camera->GetWidth() / camera->GetHeight());
}

void VL_View::ZoomIn()
{
    ++m_current.zoom;
    m_zoomDirty = true;
}

void VL_View::ZoomOut()
{
    --m_current.zoom;
    m_zoomDirty = true;
}

void VL_View::ResetZoom()
{
    m_current.zoom = 0;
    m_current.fov = 30.0;
    m_zoomDirty = true;
}

void VL_View::resetAll()
{
    m_current.offsetX = m_current.offsetY = 0.0;
    m_current.rotation = 0.0;
    ResetZoom();
}

void VL_View::SetZoomLevel(int level)
{
    m_current.zoom = level;
    m_zoomDirty = true;
}

void VL_View::CalcZoomFactor() const
{
    if (!m_zoomDirty)
        return;
    // A view point may come with its bounds the wrong way round (a stored
    // one, or one set piecemeal); std::clamp is undefined then.
    const int lowest = std::min(m_current.minZoom, m_current.maxZoom);
    const int highest = std::max(m_current.minZoom, m_current.maxZoom);
    // The clamped level is written back, so steps taken beyond a limit are forgotten once the
    // factor is recomputed and the next opposite step takes effect at once.
    m_current.zoom = std::clamp(m_current.zoom, lowest, highest);
    // Level 2 on a base of 0.99 gives 0.99 x 16/9 = 1.76, and level -2 gives 0.99 x 9/16, about
    // 0.557. Since 0.75 is the inverse of kZoomStep, a step in and a step out cancel.
    double factor = m_current.baseZoom;
    for (int i = 0; i < m_current.zoom; ++i)
        factor *= kZoomStep;
    for (int i = 0; i > m_current.zoom; --i)
        factor *= 0.75;
    m_zoomFactor = factor;
    m_zoomDirty = false;
}

double VL_View::GetCurrentZoomFactor() const
{
    CalcZoomFactor();
    return m_zoomFactor;
}

void VL_View::MoveViewPosition(double dx, double dy)
{
    CalcZoomFactor();
    // The deltas are added as they come, without dividing by the zoom factor.
    m_current.offsetX += dx;
    m_current.offsetY += dy;
}

void VL_View::ZoomByFactor(double factor)
{
    // An infinite factor would step for ever, and 0 or less means nothing.
    if (!IsPositive(factor))
        return;
    // More steps than the zoom range holds would only be clamped away.
    const int maxSteps = m_current.maxZoom - m_current.minZoom;
    // Steps are relative to the present level, and a remainder of 4/3 or less is dropped. A factor
    // of 2 goes to 1.5 and then 1.125, which makes two steps and a real magnification of 16/9.
    if (factor > 1.0) {
        for (int steps = 0; factor > kZoomStep && steps < maxSteps; ++steps) {
            factor /= kZoomStep;
            ++m_current.zoom;
        }
    } else if (factor < 1.0) {
        // The inverse of a minute factor can overflow to infinity, which no division brings down;
        // the step limit still ends the loop.
        double g = 1.0 / factor;
        for (int steps = 0; g > kZoomStep && steps < maxSteps; ++steps) {
            g /= kZoomStep;
            --m_current.zoom;
        }
    } else {
        m_current.zoom = 0;
    }
    m_zoomDirty = true;
    CalcZoomFactor();
}

void VL_View::setViewPoint(ViewPoint const& point)
{
    // The zoom limits and base zoom are replaced along with the level, so the factor has to be
    // rebuilt from the new set.
    m_current = point;
    m_zoomDirty = true;
    CalcZoomFactor();
}

void VL_View::SwitchViews()
{
    std::swap(m_current, m_saved);
    // The cached factor belongs to the view point just swapped out.
    m_zoomDirty = true;
}

VS_Matrix VL_View::GetGrabberMatrix() const
{
    // m_zoomFactor is used without a check of m_zoomDirty, so a pending zoom change is missed
    // unless CalcZoomFactor ran first.
    VS_Matrix m;
    m.Translate(float(m_current.offsetX), float(m_current.offsetY), 0.0f);
    m.Scale(float(m_zoomFactor), float(m_zoomFactor), 1.0f);
    m.RotateZ(-Radians(m_current.rotation));
    m.Scale(1.0f, float(m_aspectRatio), 1.0f);
    if (m_aspectRatio > m_cameraAspect) {
        // A canvas wider than the camera frame shrinks the picture so that
        // the frame keeps its proportions.
        const float c = float(m_cameraAspect / m_aspectRatio);
        // For a canvas of 2.0 and a camera of 1.5, c is 0.75; together with the aspect scale
        // above, x is scaled by 0.75 and y by 1.5.
        m.Scale(c, c, 1.0f);
    }
    return m;
}

VS_Matrix VL_View::GetPlainGrabberMatrix() const
{
    // Aspect is left out because the top and side projections already work it into their
    // orthographic bounds.
    VS_Matrix m;
    m.Translate(float(m_current.offsetX), float(m_current.offsetY), 0.0f);
    m.Scale(float(m_zoomFactor), float(m_zoomFactor), 1.0f);
    return m;
}

void VL_View::SetupGraphicOps(CGraphicOps& ops, int frame)
{
    CalcZoomFactor();
    // A context without this part still receives both matrices.
    if (CGraphicOpsRend* part = ops.RendPart())
        part->m_view = this;
    ops.SetProjectionMatrix(GetProjectionMatrix(double(frame)));
    ops.SetViewMatrix(GetViewMatrix(double(frame)));
}

void VL_View::ZoomInWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame)
{
    ZoomWithFixedPoint(ops, point, true, frame);
}

void VL_View::ZoomOutWithFixedPoint(CGraphicOps* ops, UT_Point const& point, int frame)
{
    ZoomWithFixedPoint(ops, point, false, frame);
}

void VL_View::ZoomWithFixedPoint(CGraphicOps* ops, UT_Point const& point, bool zoomIn, int frame)
{
    const GR_Point2d device(point.x, point.y);
    GR_Point2d before, after;
    // This reads the context as it stands, so it must already be set up for this view at the same
    // frame.
    ops->DeviceToUnzoomedNormalizedDevice(device, before);
    if (zoomIn)
        ZoomIn();
    else
        ZoomOut();
    // The context needs the matrices of the new level before the same device point is measured
    // again.
    SetupGraphicOps(*ops, frame);
    ops->DeviceToUnzoomedNormalizedDevice(device, after);
    CalcZoomFactor();
    // Shifting by the difference puts the point back under the cursor. The context still holds the
    // matrices from before this shift, so SetupGraphicOps has to run again before drawing.
    m_current.offsetX += after.x - before.x;
    m_current.offsetY += after.y - before.y;
}

void VL_View::ZoomToRect(CGraphicOps* ops, UT_Rect const& rect)
{
    const GR_Point2d centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    GR_Point2d unzoomed;
    ops->DeviceToUnzoomedNormalizedDevice(centre, unzoomed);
    SetViewOffset(-unzoomed.x, -unzoomed.y);
    UT_Rect window;
    ops->GetWindowCoord(window);
    // A rectangle of zero width or height gives an infinite ratio, and the smaller one, from the
    // other side, wins. If both are infinite, ZoomByFactor ignores the result and only the
    // centring remains.
    const float ratioY = float(window.bottom - window.top) / float(rect.bottom - rect.top);
    const float ratioX = float(window.right - window.left) / float(rect.right - rect.left);
    // A 200 x 100 rectangle in an 800 x 600 window has ratios 4 and 6. The smaller, 4, makes four
    // steps, about 3.16 times, so the rectangle still fits both ways.
    ZoomByFactor(std::min(ratioY, ratioX));
}

VL_CameraView::VL_CameraView() = default;

VL_CameraView::VL_CameraView(FixedViewPoint, float zoom)
{
    // Both view points get the base zoom, so SwitchViews does not change it.
    m_current.baseZoom = zoom;
    m_saved.baseZoom = zoom;
}

unsigned VL_CameraView::GetBackgroundColor() const
{
    return DrawingViewBackground();
}

VS_Matrix VL_CameraView::GetViewMatrix(double frame) const
{
    VS_Matrix v;
    if (!m_camera)
        return v;
    const VS_Vector eye(float(m_camera->GetPositionEW()), float(m_camera->GetPositionNS()),
                        float(m_camera->GetPositionFB()));
    // The camera looks along -z with y up; the target one unit ahead only sets the direction.
    v.ViewMatrix(eye, eye - VS_Vector(0, 0, 1), VS_Vector(0, 1, 0), 0.0f);
    // The parents' transform is applied only for an order of this type; otherwise the camera's own
    // position is the whole view. The frame is truncated here, so 12.7 uses the parents at 12.
    if (auto const* order = dynamic_cast<AS_SPCompositionOrder const*>(m_compositionOrder)) {
        VS_Matrix parents;
        SP_Utils::GetParentMatrix(order, int(frame), m_camera->GetLevelId(), 3, parents, -1);
        v.MatrixMult(parents, v);
    }
    return v;
}

VS_Matrix VL_CameraView::GetProjectionMatrix(double frame) const
{
    const VS_Matrix view = GetViewMatrix(frame);
    VS_Vector min, max;
    m_sceneCube.GetMinCorner(min);
    m_sceneCube.GetMaxCorner(max);
    const VS_Vector tMax = view.TransformVector(max);
    const VS_Vector tMin = view.TransformVector(min);
    const double fov =
        std::clamp(m_camera ? m_camera->GetFOVValueAt(frame) : m_current.fov, m_current.minFOV, m_current.maxFOV);
    // The scene lies in front of the camera along -z.
    const double nearZ = std::max(std::min(-0.875 * double(tMax.z), 3500.0), 1.0);
    double farZ = -1.125 * double(tMin.z);
    // Written as a negation so that NaN also falls back to 4500.
    if (!(farZ > 4500.0))
        farZ = 4500.0;
    // Half the height of the near plane: 30 degrees at 875 gives about 234. The frustum is square
    // because the grabber matrix carries the aspect.
    const float h = float(nearZ * std::tan(fov / 2.0 * std::numbers::pi / 180.0));
    CalcZoomFactor();
    VS_Matrix frustum;
    frustum.FrustumMatrix(-h, h, h, -h, float(nearZ), float(farZ));
    return frustum * GetGrabberMatrix();
}

VL_DrawingView::VL_DrawingView()
    : VL_DrawingView(0.94f)
{}

VL_DrawingView::VL_DrawingView(float zoom)
{
    // m_zoomDirty starts out true, so the first projection picks up these values.
    m_current.minZoom = -7;
    m_current.maxZoom = 17;
    m_current.baseZoom = zoom;
}

void VL_DrawingView::SetDrawingCentre(double x, double y)
{
    m_centreX = x;
    m_centreY = y;
}

unsigned VL_DrawingView::GetBackgroundColor() const
{
    return DrawingViewBackground();
}

VS_Matrix VL_DrawingView::GetViewMatrix(double) const
{
    return VS_Matrix();
}

VS_Matrix VL_DrawingView::GetProjectionMatrix(double) const
{
    CalcZoomFactor();
    VS_Matrix m;
    // The centre moves to the origin before scaling, so the drawing scales about its centre. With
    // an extent of 5000 the scale is 0.0004, and a point 2500 from the centre lands at 1 before
    // the zoom.
    m.TranslateMatrix(float(-m_centreX), float(-m_centreY), 0.0f);
    // An extent of nothing shows the drawing at its own size.
    const float scale = m_drawingExtent > 0 ? 2.0f / float(m_drawingExtent) : 1.0f;
    return m * VS_Matrix().ScaleMatrix(scale) * GetGrabberMatrix();
}

unsigned VL_TopView::GetBackgroundColor() const
{
    return kPlanningBackground;
}

VS_Matrix VL_TopView::GetViewMatrix(double) const
{
    // The eye sits 1000 above the highest corner and looks straight down, with -z towards the top
    // of the picture.
    const float y = m_sceneCube.GetMaxCorner().y;
    return PlanningView(m_camera, VS_Vector(0, y + 1000, 0), VS_Vector(0, y + 999, 0), VS_Vector(0, 0, -1));
}

VS_Matrix VL_TopView::GetProjectionMatrix(double) const
{
    CalcZoomFactor();
    const double a = m_aspectRatio;
    // The extra 1001 covers the 1000 between eye and cube, plus one unit.
    const double depth = double(m_sceneCube.GetMaxCorner().y) - double(m_sceneCube.GetMinCorner().y) + 1001.0;
    // The width is fixed and the height follows the aspect: at 2.0 the view spans 10000 by 5000
    // before zoom.
    return PlanningProjection(-kHalfSpan, kHalfSpan, kHalfSpan / a, -kHalfSpan / a, depth) * GetGrabberMatrix();
}

unsigned VL_SideView::GetBackgroundColor() const
{
    return kPlanningBackground;
}

VS_Matrix VL_SideView::GetViewMatrix(double) const
{
    const float x = m_sceneCube.GetMaxCorner().x;
    return PlanningView(m_camera, VS_Vector(x + 1000, 0, 0), VS_Vector(x + 999, 0, 0), VS_Vector(0, 1, 0));
}

VS_Matrix VL_SideView::GetProjectionMatrix(double) const
{
    CalcZoomFactor();
    const double a = m_aspectRatio;
    const double depth = double(m_sceneCube.GetMaxCorner().x) - double(m_sceneCube.GetMinCorner().x) + 1001.0;
    // Here the height is fixed instead and the width follows: at 2.0 the view spans 20000 by 10000
    // before zoom.
    return PlanningProjection(-kHalfSpan * a, kHalfSpan * a, kHalfSpan, -kHalfSpan, depth) * GetGrabberMatrix();
}
