#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"

#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Compositing/VU_Circle.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/CDRect.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Geometry/VU_Utils.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

VS_Canvas* BuilderOf(CGraphicOps& ops)
{
    return ops.RendPart() ? ops.RendPart()->GetVisualCanvas() : nullptr;
}

SP_PickableLevelObjFactoryInterface* Factory()
{
    return SP_PickableLevelObjFactoryInterface::_instance;
}

double Radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

VS_Vector V(double x, double y, double z)
{
    return VS_Vector(float(x), float(y), float(z));
}

float Length(VS_Vector const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

int ViewTypeOf(CGraphicOps& ops)
{
    return ops.RendPart() ? int(ops.RendPart()->CurrentViewType()) : 0;
}

} // namespace

unsigned long SP_RendUtils::Packed(VS_RGBA colour)
{
    return static_cast<unsigned long>(colour.r) + 256ul * colour.g + 65536ul * colour.b;
}

namespace {

// The difference of an extracted angle and an incoming one, within -180 to
// 180.
double AngleChange(double extracted, double incoming)
{
    if (extracted < 0.0)
        extracted += 360.0;
    double d = extracted - std::fmod(incoming, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d > 180.0)
        d -= 360.0;
    return d;
}

} // namespace

void SP_RendUtils::GetEquivalentTransform(CGraphicOps& ops, VS_Matrix const& worldMatrix,
                                          VS_Matrix const& localMatrix, VS_Vector const& position,
                                          VS_Vector const& scalingPivot, VS_Vector const& rotationPivot, bool flipX,
                                          bool flipY, VS_Matrix const& transform, VS_Vector& outTranslation,
                                          double& rotation, double& skew, VS_Vector& scale)
{
    VS_Matrix restore = ops.GetModelMatrix();
    if (VS_Canvas* builder = BuilderOf(ops))
        builder->GetModelMatrix(restore);
    ops.SetModelMatrix(worldMatrix);
    VS_Matrix inModel;
    ops.WorldToModel(transform, inModel);
    ops.SetModelMatrix(restore);
    const VS_Matrix m = inModel * localMatrix;
    double r = 0.0;
    double k = 0.0;
    VS_Vector s;
    SP_Utils::ExtractComponents(m, flipX, flipY, r, k, s);
    if (r < 0.0)
        r += 360.0;
    if (k < 0.0)
        k += 360.0;
    rotation = AngleChange(r, rotation);
    skew = AngleChange(k, skew);
    scale.x = scale.x != 0.0f ? s.x / scale.x : s.x;
    scale.y = scale.y != 0.0f ? s.y / scale.y : s.y;
    scale.z = 1.0f;
    VS_Matrix n;
    SP_Utils::ComposeStandardMatrix(n, VS_Vector(0, 0, 0), r, k, s, scalingPivot, rotationPivot);
    const VS_Vector tm = m.GetTranslation();
    const VS_Vector tn = n.GetTranslation();
    outTranslation = VS_Vector(tm.x - tn.x - position.x, tm.y - tn.y - position.y, tm.z - tn.z - position.z);
}

VS_CanvasObjBuilder* SP_DrawingObj::MakeBuilder(CGraphicOps& ops, GR_PickableObj* object)
{
    if (!m_picking) {
        delete object;
        return nullptr;
    }
    VS_Canvas* builder = BuilderOf(ops);
    GR_PickingColorTransform* picking = ops.GetPickingTransform();
    if (!builder || !picking) {
        delete object;
        return builder;
    }
    m_pickContext = picking->BeginPickableObj(object);
    SetDefaultColor(builder, ops);
    return builder;
}

void SP_DrawingObj::EndBuilder(CGraphicOps& ops, VS_CanvasObjBuilder*)
{
    if (!m_picking)
        return;
    if (GR_PickingColorTransform* picking = ops.GetPickingTransform())
        picking->EndPickableObj(m_pickContext);
}

void SP_DrawingObj::SetColor(VS_CanvasObjBuilder* builder, VS_RGBA colour)
{
    if (builder)
        builder->SetDefaultColor(colour);
}

void SP_DrawingObj::SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& ops)
{
    if (!builder)
        return;
    if (ops.GetPickMode() != 0) {
        if (GR_PickingColorTransform* picking = ops.GetPickingTransform())
            builder->AddColor(picking->GetCurrentColor());
        return;
    }
    builder->AddColor(ops.ApplyColor(0ul));
}

void SP_BoneRootDrawingObj::DrawRoot(CGraphicOps& ops, bool, int frame)
{
    VS_CanvasObjBuilder* builder = nullptr;
    if (m_picking && Factory())
        builder = MakeBuilder(ops, Factory()->GetPickableFramePointObj(m_skeleton, AS_CellIterator::CURRENT_FRAME));
    if (!builder)
        builder = BuilderOf(ops);
    if (!builder || !m_skeleton)
        return;
    builder->SetLineWidth(m_picking ? 11.0f : 2.0f);
    const C3DPoint path = m_skeleton->GetPegMotionPathValueAt(double(frame));
    VS_Vector position = ops.GetModelMatrix().TransformVector(VS_Vector(path.x, path.y, path.z));
    ops.SetModelMatrix(VS_Matrix());
    VS_Vector size;
    SP_RendUtils::ScreenSizeToWorld(ops, position, 0, 15, size);
    switch (ViewTypeOf(ops)) {
    case 1:
        size.z = 0.01f;
        break;
    case 3:
        size.y = 0.01f;
        break;
    default:
        size.x = 0.01f;
        break;
    }
    SetColor(builder, ops.ApplyColor(SP_RendUtils::Packed(m_colour)));
    const VS_Matrix& view = ops.GetViewMatrix();
    const float r = Length(size);
    VU_Circle::Build(builder, position, VS_Vector(view.m[8], view.m[9], view.m[10]), r, 4);
    builder->BeginLineList();
    builder->AddVertice(position + VS_Vector(0, 1.3f * r, 0));
    builder->AddVertice(position + VS_Vector(0, -1.3f * r, 0));
    builder->AddVertice(position + VS_Vector(1.3f * r, 0, 0));
    builder->AddVertice(position + VS_Vector(-1.3f * r, 0, 0));
    builder->EndObject();
    builder->SetLineWidth(1.0f);
    EndBuilder(ops, builder);
}

SP_BoneDrawingObj::Shape SP_BoneDrawingObj::ShapeOf(DrawBoneData const& data)
{
    const double dx = data.directionX, dy = data.directionY;
    const double length = std::sqrt(dx * dx + dy * dy);
    double wx, wy, nx, ny;
    if (length < 500.0) {
        wx = dx / 5.0;
        wy = dy / 5.0;
    } else {
        wx = dx / length * 100.0;
        wy = dy / length * 100.0;
    }
    // The direction turned by +90 degrees, as the cosine of 90 computes it.
    const double c = 6.123233995736766e-17;
    nx = dx * c - dy;
    ny = dx + dy * c;
    const double n = std::sqrt(nx * nx + ny * ny);
    if (n != 0.0) {
        const double scale = (length < 500.0 ? length / 5.0 : 100.0) / n;
        nx *= scale;
        ny *= scale;
    }
    Shape shape;
    shape.base = V(data.baseX, data.baseY, 0);
    const VS_Vector a = V(data.baseX + wx, data.baseY + wy, 0);
    shape.q1 = a + V(nx, ny, 0);
    shape.q2 = a - V(nx, ny, 0);
    shape.tip = V(data.baseX + dx, data.baseY + dy, 0);
    shape.jointRadius = std::sqrt(wx * wx + wy * wy);
    return shape;
}

void SP_BoneDrawingObj::DrawBone(DrawBoneData& data)
{
    if (!data.graphicOps)
        return;
    CGraphicOps& ops = *data.graphicOps;
    VS_CanvasObjBuilder* builder = nullptr;
    const bool picking = m_picking && m_bone;
    if (picking && Factory())
        builder = MakeBuilder(ops, Factory()->GetPickableDSLevelObj(m_bone, false));
    if (!builder)
        builder = BuilderOf(ops);
    if (!builder)
        return;
    if (picking)
        builder->SetLineWidth(11.0f);
    VS_RGBA colour;
    if (data.selected && !m_picking) {
        colour = ops.ApplyColor(SP_RendUtils::Packed(VS_RGBA(255 - m_colour.r, 255 - m_colour.g, 255 - m_colour.b, 255)));
        builder->SetLineWidth(2.0f);
    } else {
        colour = ops.ApplyColor(SP_RendUtils::Packed(m_colour));
    }
    if (data.drawInfluence && !m_picking) {
        const VS_Matrix saved = ops.GetModelMatrix();
        ops.SetModelMatrix(VS_Matrix().TranslateMatrix(float(data.baseX), float(data.baseY), 0.0f) * saved);
        GR_LayerRenderer().DrawBezierPath(ops, data.influence, colour, false, 0.0f, 1.0f);
        ops.SetModelMatrix(saved);
    }
    const Shape shape = ShapeOf(data);
    builder->AddColor(colour);
    builder->BeginLineList();
    for (VS_Vector const& p : {shape.base, shape.q1, shape.q1, shape.tip, shape.base, shape.q2, shape.q2, shape.tip,
                               shape.q1, shape.q2})
        builder->AddVertice(p);
    const VS_Vector link = V(data.linkX, data.linkY, 0);
    if (data.drawLink && !m_picking && (data.linkX != data.baseX || data.linkY != data.baseY)) {
        builder->AddVertice(link);
        builder->AddVertice(shape.base);
    }
    builder->EndObject();
    if (data.drawJoint) {
        const double r = shape.jointRadius;
        if (VS_Canvas* canvas = BuilderOf(ops))
            VU_RendUtils::DrawCircle(ops, *canvas, CDRect(data.baseX - r, data.baseY + r, data.baseX + r, data.baseY - r),
                                     true, SP_RendUtils::Packed(colour), false, 0ul, 0.0f, 24);
    }
    const QColor dark = QColor(colour.r, colour.g, colour.b).darker(150);
    builder->AddColor(ops.ApplyColor(SP_RendUtils::Packed(VS_RGBA(std::uint8_t(dark.red()), std::uint8_t(dark.green()),
                                                                  std::uint8_t(dark.blue()), 255))));
    builder->BeginLineList();
    builder->AddVertice(shape.base);
    builder->AddVertice(shape.tip);
    builder->EndObject();
    builder->SetLineWidth(1.0f);
    EndBuilder(ops, builder);
}

bool SP_CameraDrawingObj::SeenThrough(bool isViewCamera) const
{
    return isViewCamera || (m_viewCamera && m_camera->GetPositionFB() + 1.0 >= m_viewCamera->GetPositionFB());
}

void SP_CameraDrawingObj::DrawCamera(CGraphicOps& ops, short frame, bool selected, bool isViewCamera,
                                     bool isDefaultCamera, bool translucentFill)
{
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder || !m_camera)
        return;
    SetDefaultColor(builder, ops);
    // Washes and tints of the pass do not colour the camera.
    if (VS_ShaderOperations* shaders = builder->shaderOperations()) {
        GR_GraphicNormalColorTransform normal;
        normal.applyShaderOperations(*shaders);
    }
    const VS_RGBA colour = isDefaultCamera ? VS_RGBA(192, 192, 192, 255)
                           : selected      ? VS_RGBA(255, 0, 0, 255)
                                           : VS_RGBA(64, 0, 0, 255);
    SetColor(builder, ops.ApplyColor(SP_RendUtils::Packed(colour)));
    switch (ViewTypeOf(ops)) {
    case 3:
        DrawInTopView(builder, ops, frame);
        break;
    case 2:
        DrawInSideView(builder, ops, frame);
        break;
    case 1:
        DrawInCameraView(builder, ops, frame, selected, isViewCamera, translucentFill);
        break;
    default:
        break;
    }
}

void SP_CameraDrawingObj::DrawInCameraView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame,
                                           bool selected, bool isViewCamera, bool translucentFill)
{
    const double x = m_camera->GetPositionEW(), y = m_camera->GetPositionNS(), z = m_camera->GetPositionFB();
    const double fov = m_camera->GetFOVValueAt(double(frame));
    const double t = std::tan(Radians(fov) / 2.0);
    const double aspect = m_camera->GetWidth() / m_camera->GetHeight();
    const VS_Vector p = V(x, y, z);
    const auto strip = [&](double a, double b, double zf) {
        builder->BeginTriangleStrip();
        builder->AddVertice(V(x + a, y + b, zf));
        builder->AddVertice(V(x - a, y + b, zf));
        builder->AddVertice(V(x + a, y - b, zf));
        builder->AddVertice(V(x - a, y - b, zf));
        builder->EndObject();
    };
    const auto translucent = [&]() {
        VS_RGBA red = ops.ApplyColor(SP_RendUtils::Packed(VS_RGBA(255, 0, 0, 255)));
        red.a = 32;
        SetColor(builder, red);
    };
    double zf;
    if (!SeenThrough(isViewCamera)) {
        builder->SetPointSize(10.0f);
        builder->BeginPointList();
        builder->AddVertice(p);
        builder->EndObject();
        builder->SetPointSize(1.0f);
        if (!selected)
            return;
        const double h = 400.0 / aspect;
        zf = z - 400.0 / t;
        builder->SetLineWidth(3.0f);
        builder->BeginPolyline();
        for (VS_Vector const& v : {V(x + 400, y + h, zf), V(x - 400, y + h, zf), V(x - 400, y - h, zf),
                                   V(x + 400, y - h, zf), V(x + 400, y + h, zf)})
            builder->AddVertice(v);
        builder->EndObject();
        builder->SetLineWidth(1.0f);
        for (double sx : {400.0, -400.0}) {
            builder->BeginPolyline();
            builder->AddVertice(V(x + sx, y + h, zf));
            builder->AddVertice(p);
            builder->AddVertice(V(x + sx, y - h, zf));
            builder->EndObject();
        }
        if (translucentFill) {
            translucent();
            strip(400.0, h, zf);
        }
    } else {
        const double a = 4000.0 * t, b = a / aspect;
        zf = z - 4000.0 + 1.0;
        builder->SetLineWidth(4.0f);
        builder->BeginPolyline();
        for (VS_Vector const& v : {V(x + a, y + b, zf), V(x + a, y - b, zf), V(x - a, y - b, zf), V(x - a, y + b, zf),
                                   V(x + a, y + b, zf)})
            builder->AddVertice(v);
        builder->EndObject();
        builder->SetLineWidth(1.0f);
        if (selected && translucentFill && !m_picking) {
            translucent();
            strip(a, b, zf);
        }
    }
    if (!selected || !isViewCamera)
        return;
    const int first = m_camera->FirstFrame();
    if (!m_camera->IsConstantFOV() && (frame < first || frame > first + m_camera->GetAnimationRange() - 1))
        return;
    GR_PickingColorTransform::Context context{VS_RGBA(0, 0, 0, 255)};
    GR_PickingColorTransform* picking = m_picking ? ops.GetPickingTransform() : nullptr;
    if (picking && Factory())
        context = picking->BeginPickableObj(Factory()->GetPickableHandle(0, 0.0));
    const double big = 4000.0 * t;
    VS_Vector handle = V(x + (2.0 * big * (fov - 10.0) / 140.0 - big) * 0.9, y - 8.0, zf);
    SP_RendUtils::DrawFixedSizeFilledSquare(ops, handle, 0.0, ops.ApplyColor(0ul), 8.0);
    if (picking && Factory())
        picking->EndPickableObj(context);
}

double SP_CameraDrawingObj::FOVFromHandleScreenPos(CGraphicOps* ops, double fov, UT_Point* handle)
{
    if (!ops || !handle || !m_camera)
        return fov;
    const double x = m_camera->GetPositionEW(), y = m_camera->GetPositionNS(), z = m_camera->GetPositionFB();
    const double aspect = m_camera->GetWidth() / m_camera->GetHeight();
    const double a = std::tan(Radians(fov) / 2.0) * 4000.0 * 0.9;
    VS_Matrix model;
    if (VS_Canvas* builder = BuilderOf(*ops))
        builder->GetModelMatrix(model);
    VS_Vector left, right;
    ops->WorldToDevice(model.TransformVector(V(x - a, y - 0.5 * a / aspect, z - 4000.0)), left);
    ops->WorldToDevice(model.TransformVector(V(x + a, y - 0.5 * a / aspect, z - 4000.0)), right);
    if (right.x == left.x)
        return AS_CameraLevelObj::ClipFOV(fov);
    return AS_CameraLevelObj::ClipFOV((handle->x - left.x) / (right.x - left.x) * 140.0 + 10.0);
}

double SP_CameraDrawingObj::GetEffectiveFOV(double half, bool vertical, VS_Matrix& matrix)
{
    const double aspect = m_camera->GetWidth() / m_camera->GetHeight();
    const double a2 = half / aspect;
    const double x = m_camera->GetPositionEW(), y = m_camera->GetPositionNS();
    GR_Box2d box(GR_Point2d(x - 1e5 * std::sin(half), y - 1e5 * std::sin(a2)),
                 GR_Point2d(x + 1e5 * std::sin(half), y + 1e5 * std::sin(a2)));
    const GR_Box2d placed = VU_Utils::TransformBox(box, matrix);
    const double e = vertical ? placed.GetHeight() : placed.GetWidth();
    return std::asin(std::clamp(e * 0.5 / 1e5, -1.0, 1.0));
}

void SP_CameraDrawingObj::DrawFlatView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame, bool side)
{
    VS_Matrix m;
    builder->GetModelMatrix(m);
    const double eff = GetEffectiveFOV(Radians(m_camera->GetFOVValueAt(double(frame))) * 0.5, side, m);
    const double k = std::cos(eff) / std::sin(eff);
    VS_Vector d;
    ops.WorldToDevice(m.TransformVector(V(m_camera->GetPositionEW(), m_camera->GetPositionNS(), m_camera->GetPositionFB())), d);
    UT_Rect window;
    ops.GetWindowCoord(window);
    VS_Vector devices[3];
    if (!side) {
        const double w = window.right - window.left;
        devices[0] = V(0, d.y - (d.x * k + 10), 0.5);
        devices[1] = V(d.x, d.y, 0.5);
        devices[2] = V(w, d.y - ((w - d.x) * k + 10), 0.5);
    } else {
        const double h = window.bottom - window.top;
        devices[0] = V(d.x + (d.y * k + 10), 0, 0.5);
        devices[1] = V(d.x, d.y, 0.5);
        devices[2] = V(d.x + ((h - d.y) * k + 10), h, 0.5);
    }
    VS_Vector world[3];
    for (int n = 0; n < 3; ++n)
        ops.DeviceToWorld(devices[n], world[n]);
    const VS_Matrix saved = ops.GetModelMatrix();
    ops.SetModelMatrix(VS_Matrix());
    builder->SetModelMatrix(VS_Matrix());
    if (m_picking)
        builder->SetLineWidth(4.0f);
    builder->BeginPolyline();
    for (VS_Vector const& v : world)
        builder->AddVertice(v);
    builder->EndObject();
    if (m_picking)
        builder->SetLineWidth(1.0f);
    ops.SetModelMatrix(saved);
    builder->SetModelMatrix(m);
}

void SP_CameraDrawingObj::DrawInTopView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame)
{
    DrawFlatView(builder, ops, frame, false);
}

void SP_CameraDrawingObj::DrawInSideView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame)
{
    DrawFlatView(builder, ops, frame, true);
}

void SP_CameraDrawingObj::GetBoundingCube(SP_Cube& cube, double frame, int viewType)
{
    if (viewType == 2 || viewType == 3) {
        cube.Reset();
        return;
    }
    if (viewType != 1 || !m_camera)
        return;
    const double x = m_camera->GetPositionEW(), y = m_camera->GetPositionNS(), z = m_camera->GetPositionFB();
    const double t = std::tan(Radians(m_camera->GetFOVValueAt(frame)) / 2.0);
    const double aspect = m_camera->GetWidth() / m_camera->GetHeight();
    cube.SetFromCorners(V(x + 400, y + 400 / aspect, z), V(x - 400, y - 400 / aspect, z - 400 / t));
    VS_Matrix parents;
    SP_Utils::GetParentMatrix(nullptr, int(frame), m_camera->GetLevelId(), 1, parents, -1);
    cube.TransformCube(parents);
}

bool SP_CameraDrawingObj::CameraCube(AS_CameraLevelObj& camera, SP_Cube& cube, double frame, int viewType)
{
    SP_CameraDrawingObj(&camera, nullptr).GetBoundingCube(cube, frame, viewType);
    return true;
}

SP_ElementDrawingObj::SP_ElementDrawingObj(AS_BaseLevelElement* element, GR_Rect2d const& rect)
    : m_element(element)
    , m_left(std::min(rect.m_p1.x, rect.m_p2.x))
    , m_top(std::max(rect.m_p1.y, rect.m_p2.y))
    , m_right(std::max(rect.m_p1.x, rect.m_p2.x))
    , m_bottom(std::min(rect.m_p1.y, rect.m_p2.y))
{}

bool SP_ElementDrawingObj::Exposed(int frame) const
{
    return m_element && m_element->FirstFrame() <= frame && frame <= m_element->LastFrame();
}

void SP_ElementDrawingObj::Frame(VS_CanvasObjBuilder* builder, bool clockwise)
{
    builder->BeginPolyline();
    if (clockwise)
        for (VS_Vector const& v : {V(m_left, m_top, 0), V(m_right, m_top, 0), V(m_right, m_bottom, 0),
                                   V(m_left, m_bottom, 0), V(m_left, m_top, 0)})
            builder->AddVertice(v);
    else
        for (VS_Vector const& v : {V(m_left, m_top, 0), V(m_left, m_bottom, 0), V(m_right, m_bottom, 0),
                                   V(m_right, m_top, 0), V(m_left, m_top, 0)})
            builder->AddVertice(v);
    builder->EndObject();
}

void SP_ElementDrawingObj::DrawOnTopView(CAnimationSetObj* set, CGraphicOps& ops, int frame)
{
    if (!Exposed(frame))
        return;
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder)
        return;
    SetDefaultColor(builder, ops);
    if (m_picking) {
        builder->SetLineWidth(4.0f);
    } else {
        builder->SetLineWidth(3.0f);
        VS_RGBA colour(0, 0, 0, 255);
        if (auto* settings = set ? dynamic_cast<PR_UserColorSettings*>(set->GetTimelineSettings()) : nullptr) {
            const auto column = settings->GetSettingForLevelObj(*m_element);
            colour = VS_RGBA(column.red, column.green, column.blue, 255);
        }
        SetColor(builder, ops.ApplyColor(SP_RendUtils::Packed(colour)));
    }
    Frame(builder, false);
    builder->SetLineWidth(1.0f);
}

void SP_ElementDrawingObj::DrawOnSideView(CAnimationSetObj* set, CGraphicOps& ops, int frame)
{
    DrawOnTopView(set, ops, frame);
}

void SP_ElementDrawingObj::DrawSelectionBox(CGraphicOps& ops, int frame, bool hilite)
{
    if (!Exposed(frame))
        return;
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder)
        return;
    SetDefaultColor(builder, ops);
    SetColor(builder, ops.ApplyColor(hilite ? SP_RendUtils::Packed(VS_RGBA(200, 200, 200, 255))
                                            : SP_RendUtils::Packed(VS_RGBA(64, 64, 220, 255))));
    builder->SetLineWidth(2.0f);
    Frame(builder, true);
    builder->SetLineWidth(1.0f);
}

void SP_RendUtils::ScreenSizeToWorld(CGraphicOps& ops, VS_Vector& point, int dx, int dy, VS_Vector& out)
{
    VU_RendUtils::ScreenSizeToWorld(ops, point, double(dx), double(dy), out);
}

void SP_RendUtils::DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector& point, double angle, VS_RGBA colour,
                                             double size)
{
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, point, angle, Packed(colour), Packed(colour), size);
}

void SP_RendUtils::DrawPivotPoint(CGraphicOps& ops, VS_Vector& point, VS_RGBA colour, double, bool filled)
{
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder)
        return;
    builder->AddColor(colour);
    VS_Matrix model;
    builder->GetModelMatrix(model);
    VS_Vector size;
    VS_Vector placed = model.TransformVector(point);
    ScreenSizeToWorld(ops, placed, 5, 5, size);
    size.z = 0.0f;
    const float r = Length(size);
    const VS_Matrix& view = ops.GetViewMatrix();
    const VS_Vector normal(view.m[8], view.m[9], view.m[10]);
    if (filled) {
        VU_Circle::BuildFilled(builder, point, normal, r, 4);
    } else {
        VU_Circle::BuildThick(builder, point, normal, r, 4, r / 3.0f);
        VU_Circle::BuildFilled(builder, point, normal, r / 3.0f, 4);
    }
}

void SP_RendUtils::DrawAnchor(CGraphicOps& ops, VS_Vector& point)
{
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder)
        return;
    VS_Vector size;
    ScreenSizeToWorld(ops, point, 8, 0, size);
    const double w = size.x, h = w * std::sqrt(3.0) / 6.0;
    builder->AddColor(ops.ApplyColor(0ul));
    builder->BeginTriangleStrip();
    builder->AddVertice(point + V(0, 2 * h, 0));
    builder->AddVertice(point + V(w / 2, -h, 0));
    builder->AddVertice(point + V(-w / 2, -h, 0));
    builder->EndObject();
}
