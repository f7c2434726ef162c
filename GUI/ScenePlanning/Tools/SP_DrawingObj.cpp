/*
 * Draws the overlays of the scene views on the renderer's canvas: bones, camera frames and cones,
 * element frames, and a peg's motion path with its points, ghosts and pivot path. The same drawing
 * code serves display and picking; while picking, MakeBuilder and EndBuilder bracket geometry so
 * that it belongs to one pickable object, and many lines get thicker. Marks of constant screen
 * size turn pixels into world lengths at their own position. The ops and the canvas each hold a
 * model matrix, so code that draws in world coordinates swaps in the identity. View type 1 is the
 * camera view, 2 the side view and 3 the top view.
 */
#include "GUI/ScenePlanning/Tools/SP_DrawingObj.h"

#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/AS_LevelVisitors.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Compositing/VU_Circle.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionPoint.h"
#include "Service/Functions/CDiscretized3DCurve.h"
#include "Service/Geometry/CDRect.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/Geometry/VU_Utils.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Null when the ops has no rend part, so each user tests the result before drawing.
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

// Gives 0 without a rend part, which lands in the default branch of the switches here: no camera
// is drawn, and the depth axis is taken as x.
int ViewTypeOf(CGraphicOps& ops)
{
    return ops.RendPart() ? int(ops.RendPart()->CurrentViewType()) : 0;
}

} // namespace

// Red sits in the lowest byte and alpha is dropped: (64, 64, 220) gives 64 + 16384 + 14417920 =
// 14434368. A caller that needs translucency has to set alpha again on the colour it gets back
// from ApplyColor, as the camera fill does.
unsigned long SP_RendUtils::Packed(VS_RGBA colour)
{
    return static_cast<unsigned long>(colour.r) + 256ul * colour.g + 65536ul * colour.b;
}

namespace {

// The difference of an extracted angle and an incoming one, within -180 to
// 180.
double AngleChange(double extracted, double incoming)
{
    // Both angles are brought to one turn before they are compared, and the result takes the short
    // way round: extracted 350 with incoming 10 gives 340, returned as -20. An exact half turn
    // stays +180.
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

// Splits a world-space transform into the changes of translation, rotation, skew and scale that
// have the same effect on a level. The parameters rotation, skew and scale work both ways: they
// come in as the present values and go out as changes, angles as differences and scales as ratios.
// The parameter position is the present translation.
void SP_RendUtils::GetEquivalentTransform(CGraphicOps& ops, VS_Matrix const& worldMatrix,
                                          VS_Matrix const& localMatrix, VS_Vector const& position,
                                          VS_Vector const& scalingPivot, VS_Vector const& rotationPivot, bool flipX,
                                          bool flipY, VS_Matrix const& transform, VS_Vector& outTranslation,
                                          double& rotation, double& skew, VS_Vector& scale)
{
    VS_Matrix restore = ops.GetModelMatrix();
    // The canvas' own model matrix takes precedence over that of the ops as the one to put back.
    if (VS_Canvas* builder = BuilderOf(ops))
        builder->GetModelMatrix(restore);
    // WorldToModel works against the model matrix that is set in the ops, so worldMatrix has to be
    // in place during the call and the former matrix is put back right after it.
    ops.SetModelMatrix(worldMatrix);
    VS_Matrix inModel;
    ops.WorldToModel(transform, inModel);
    ops.SetModelMatrix(restore);
    // The result is the whole new local matrix, not a change; the present components are taken out
    // of it further down.
    const VS_Matrix m = inModel * localMatrix;
    double r = 0.0;
    double k = 0.0;
    VS_Vector s;
    SP_Utils::ExtractComponents(m, flipX, flipY, r, k, s);
    // The angles are kept as 0 to 360 here because the recomposition below uses these full values,
    // not the changes.
    if (r < 0.0)
        r += 360.0;
    if (k < 0.0)
        k += 360.0;
    rotation = AngleChange(r, rotation);
    skew = AngleChange(k, skew);
    // With an incoming scale of 2 and an extracted one of 3 the change is 1.5. An incoming zero
    // has no ratio, so the extracted scale itself is returned.
    scale.x = scale.x != 0.0f ? s.x / scale.x : s.x;
    scale.y = scale.y != 0.0f ? s.y / scale.y : s.y;
    scale.z = 1.0f;
    VS_Matrix n;
    // Recomposing the components around their pivots with no translation shows how much
    // displacement the pivots alone cause. What is left of the full matrix's translation, less the
    // present position, is the real change of translation.
    SP_Utils::ComposeStandardMatrix(n, VS_Vector(0, 0, 0), r, k, s, scalingPivot, rotationPivot);
    const VS_Vector tm = m.GetTranslation();
    const VS_Vector tn = n.GetTranslation();
    outTranslation = VS_Vector(tm.x - tn.x - position.x, tm.y - tn.y - position.y, tm.z - tn.z - position.z);
}

// Opens a pickable object for the geometry that follows and returns the canvas to draw on. It
// takes over the object passed in: it is either handed to the picking transform or deleted here,
// so callers must not use it afterwards. Outside picking the result is null and the caller goes on
// with its normal builder.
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
    // There is room for a single context, so an object opened with MakeBuilder has to be closed by
    // EndBuilder before the same drawing object opens another.
    m_pickContext = picking->BeginPickableObj(object);
    // Has to follow BeginPickableObj, since the current picking colour is then the one in force
    // for the new object.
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
    // In pick mode the colour identifies the object under the mouse, so the picking transform's
    // current colour is used as it is; otherwise the default is black passed through ApplyColor.
    if (ops.GetPickMode() != 0) {
        if (GR_PickingColorTransform* picking = ops.GetPickingTransform())
            builder->AddColor(picking->GetCurrentColor());
        return;
    }
    builder->AddColor(ops.ApplyColor(0ul));
}

// Marks the skeleton's root at the given frame with a ring and a cross of constant screen size.
// While picking, the mark stands for the frame point CURRENT_FRAME of the skeleton.
void SP_BoneRootDrawingObj::DrawRoot(CGraphicOps& ops, bool, int frame)
{
    VS_CanvasObjBuilder* builder = nullptr;
    if (m_picking && Factory())
        builder = MakeBuilder(ops, Factory()->GetPickableFramePointObj(m_skeleton, AS_CellIterator::CURRENT_FRAME));
    if (!builder)
        builder = BuilderOf(ops);
    if (!builder || !m_skeleton)
        return;
    // The wide line while picking gives the thin mark a larger area to hit.
    builder->SetLineWidth(m_picking ? 11.0f : 2.0f);
    const C3DPoint path = m_skeleton->GetPegMotionPathValueAt(double(frame));
    // The position has to be taken into world space before the model matrix is reset, because the
    // size and the vertices below are world values.
    VS_Vector position = ops.GetModelMatrix().TransformVector(VS_Vector(path.x, path.y, path.z));
    ops.SetModelMatrix(VS_Matrix());
    VS_Vector size;
    SP_RendUtils::ScreenSizeToWorld(ops, position, 0, 15, size);
    // The component along the view's depth axis says nothing about the size on screen, so it is
    // replaced by a tiny constant before the length is used as the radius.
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
    // Elements 8 to 10 of the view matrix serve as the circle's normal, which turns the ring
    // towards the viewer.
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

// Works out the outline of a bone: a kite whose widest place, q1 to q2, lies near the base. The
// width is a fifth of the length for bones under 500 units and stays at 100 from there on; at 500
// both rules give 100, so the shape does not jump. Base (0, 0) with direction (300, 0) gives q1
// (60, 60), q2 (60, -60), tip (300, 0) and joint radius 60.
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
    // A bone of length zero has no normal; the test avoids a division by zero and leaves all the
    // points on the base.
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

// Draws the influence path, the kite with its link line, the joint circle and the darker axis, in
// that order. While picking, all of it belongs to the bone's pickable object, and influence, link
// and selection colour are left out.
void SP_BoneDrawingObj::DrawBone(DrawBoneData& data)
{
    if (!data.graphicOps)
        return;
    CGraphicOps& ops = *data.graphicOps;
    VS_CanvasObjBuilder* builder = nullptr;
    const bool picking = m_picking && m_bone;
    if (picking && Factory())
        builder = MakeBuilder(ops, Factory()->GetPickableDSLevelObj(m_bone, false));
    // MakeBuilder gives null outside picking, so the ordinary display pass takes its canvas here.
    if (!builder)
        builder = BuilderOf(ops);
    if (!builder)
        return;
    if (picking)
        builder->SetLineWidth(11.0f);
    VS_RGBA colour;
    if (data.selected && !m_picking) {
        // A selected bone is shown in the complement of its colour: (200, 50, 0) becomes (55, 205,
        // 255).
        colour = ops.ApplyColor(SP_RendUtils::Packed(VS_RGBA(255 - m_colour.r, 255 - m_colour.g, 255 - m_colour.b, 255)));
        builder->SetLineWidth(2.0f);
    } else {
        colour = ops.ApplyColor(SP_RendUtils::Packed(m_colour));
    }
    if (data.drawInfluence && !m_picking) {
        // The influence path is stored relative to the bone's base, so the model matrix is moved
        // there for this one call and put back before the kite, whose points already include the
        // base.
        const VS_Matrix saved = ops.GetModelMatrix();
        ops.SetModelMatrix(VS_Matrix().TranslateMatrix(float(data.baseX), float(data.baseY), 0.0f) * saved);
        GR_LayerRenderer().DrawBezierPath(ops, data.influence, colour, false, 0.0f, 1.0f);
        ops.SetModelMatrix(saved);
    }
    const Shape shape = ShapeOf(data);
    builder->AddColor(colour);
    builder->BeginLineList();
    // A line list takes vertices in pairs: these ten make the four sides of the kite and the
    // crossbar between q1 and q2.
    for (VS_Vector const& p : {shape.base, shape.q1, shape.q1, shape.tip, shape.base, shape.q2, shape.q2, shape.tip,
                               shape.q1, shape.q2})
        builder->AddVertice(p);
    const VS_Vector link = V(data.linkX, data.linkY, 0);
    // When the link point equals the base the line would have no length, so it is skipped. It goes
    // into the same line list and has to be added before EndObject.
    if (data.drawLink && !m_picking && (data.linkX != data.baseX || data.linkY != data.baseY)) {
        builder->AddVertice(link);
        builder->AddVertice(shape.base);
    }
    builder->EndObject();
    if (data.drawJoint) {
        const double r = shape.jointRadius;
        // The circle is centred on the base, and its radius reaches exactly to the middle of the
        // crossbar.
        if (VS_Canvas* canvas = BuilderOf(ops))
            VU_RendUtils::DrawCircle(ops, *canvas, CDRect(data.baseX - r, data.baseY + r, data.baseX + r, data.baseY - r),
                                     true, SP_RendUtils::Packed(colour), false, 0ul, 0.0f, 24);
    }
    // A factor of 150 makes Qt divide the brightness by 1.5, which sets the axis from base to tip
    // off against the outline.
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

// Tells whether the camera is shown as a frame one looks through, not as a body standing in the
// scene. Cameras look towards lower z, so with the view camera at 10 a camera at 5 stands in front
// of it and gives false, while one at 9.5 gives true because of the tolerance of 1. Without a view
// camera the flag alone decides.
bool SP_CameraDrawingObj::SeenThrough(bool isViewCamera) const
{
    return isViewCamera || (m_viewCamera && m_camera->GetPositionFB() + 1.0 >= m_viewCamera->GetPositionFB());
}

// Picks the colour and passes on to the drawing of the present view type; a type other than 1, 2
// and 3 draws nothing. The default camera is grey even when it is selected.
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

// Draws the camera in one of two forms. A camera not looked through is a point, with a pyramid
// added when selected; one looked through is a frame 4000 units away. A selected view camera also
// gets the handle that sets its field of view.
void SP_CameraDrawingObj::DrawInCameraView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame,
                                           bool selected, bool isViewCamera, bool translucentFill)
{
    const double x = m_camera->GetPositionEW(), y = m_camera->GetPositionNS(), z = m_camera->GetPositionFB();
    const double fov = m_camera->GetFOVValueAt(double(frame));
    const double t = std::tan(Radians(fov) / 2.0);
    const double aspect = m_camera->GetWidth() / m_camera->GetHeight();
    const VS_Vector p = V(x, y, z);
    // The corners run in zigzag order, as a triangle strip needs them to fill a rectangle with two
    // triangles.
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
        // Packed drops alpha, so the translucency is set after ApplyColor.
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
        // The pyramid's base has a fixed half width of 400, and the depth follows from the angle:
        // at 90 degrees the tangent is 1 and the base lies 400 in front of the camera, while a
        // narrower angle moves it further away.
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
        // Here the depth is fixed and the size follows from the angle: at 90 degrees the half
        // width is 4000. The extra 1 brings the frame slightly nearer to the camera than the 4000
        // plane.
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
    // An animated field of view can be edited within the camera's own frames alone: with first
    // frame 5 and range 10 the handle shows on frames 5 to 14. A constant one shows it on any
    // frame.
    if (!m_camera->IsConstantFOV() && (frame < first || frame > first + m_camera->GetAnimationRange() - 1))
        return;
    GR_PickingColorTransform::Context context{VS_RGBA(0, 0, 0, 255)};
    GR_PickingColorTransform* picking = m_picking ? ops.GetPickingTransform() : nullptr;
    if (picking && Factory())
        context = picking->BeginPickableObj(Factory()->GetPickableHandle(0, 0.0));
    const double big = 4000.0 * t;
    // Angles from 10 to 150 degrees are spread evenly over the middle nine tenths of the frame's
    // width: 10 lies at -0.9 of the half width, 80 in the centre, 150 at +0.9.
    // FOVFromHandleScreenPos inverts this, so the constants in both places have to change
    // together.
    VS_Vector handle = V(x + (2.0 * big * (fov - 10.0) / 140.0 - big) * 0.9, y - 8.0, zf);
    SP_RendUtils::DrawFixedSizeFilledSquare(ops, handle, 0.0, ops.ApplyColor(0ul), 8.0);
    if (picking && Factory())
        picking->EndPickableObj(context);
}

// Turns the handle's screen position back into an angle by projecting the two ends of its track
// and taking the handle's share between them. With ends at x 100 and 800, a handle at 450 is
// halfway and gives 0.5 * 140 + 10 = 80 degrees. The given fov sets the length of the track, and
// just the x coordinates count.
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
    // A track that projects to a single column has no share to divide by, so the present angle is
    // kept, within the camera's limits.
    if (right.x == left.x)
        return AS_CameraLevelObj::ClipFOV(fov);
    return AS_CameraLevelObj::ClipFOV((handle->x - left.x) / (right.x - left.x) * 140.0 + 10.0);
}

// Returns half the opening angle, in radians, that the camera shows in a flat view after its
// matrix is applied. The parameter half is the horizontal half angle in radians. The angle is laid
// out as a box of half width 1e5 * sin(half), the box is transformed, and the arc sine of its new
// half extent gives the angle back. With the identity the horizontal result equals half; a quarter
// turn swaps width and height.
double SP_CameraDrawingObj::GetEffectiveFOV(double half, bool vertical, VS_Matrix& matrix)
{
    const double aspect = m_camera->GetWidth() / m_camera->GetHeight();
    const double a2 = half / aspect;
    const double x = m_camera->GetPositionEW(), y = m_camera->GetPositionNS();
    GR_Box2d box(GR_Point2d(x - 1e5 * std::sin(half), y - 1e5 * std::sin(a2)),
                 GR_Point2d(x + 1e5 * std::sin(half), y + 1e5 * std::sin(a2)));
    const GR_Box2d placed = VU_Utils::TransformBox(box, matrix);
    const double e = vertical ? placed.GetHeight() : placed.GetWidth();
    // A matrix that enlarges the box can push the ratio above 1, where the arc sine has no value;
    // the clamp limits the result to a quarter turn.
    return std::asin(std::clamp(e * 0.5 / 1e5, -1.0, 1.0));
}

// Draws the camera's cone as an open V from the camera's point to two opposite edges of the
// window. In the top view it opens towards smaller device y, in the side view towards larger
// device x.
void SP_CameraDrawingObj::DrawFlatView(VS_CanvasObjBuilder* builder, CGraphicOps& ops, short frame, bool side)
{
    VS_Matrix m;
    builder->GetModelMatrix(m);
    const double eff = GetEffectiveFOV(Radians(m_camera->GetFOVValueAt(double(frame))) * 0.5, side, m);
    // The cotangent tells how far the line runs along the view direction for each pixel sideways.
    // For a half angle of 45 degrees k is 1, so a camera at device (300, 500) has its left end at
    // (0, 190), the extra 10 included.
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
    // The V is in world coordinates by now, so both model matrices become the identity while it is
    // drawn. They are saved and restored separately because they need not be equal.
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

// Gives the extent of the camera's body in the camera view: the pyramid with half width 400, moved
// by the parents' matrix. At 90 degrees and an aspect of 4 to 3 it measures 800 by 600 by 400. In
// the top and side views the cube is reset, since the cone there depends on the window; for other
// view types it is left untouched.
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

// Lets callers get the cube without a drawing object of their own; the temporary one has no view
// camera, which GetBoundingCube does not need.
bool SP_CameraDrawingObj::CameraCube(AS_CameraLevelObj& camera, SP_Cube& cube, double frame, int viewType)
{
    SP_CameraDrawingObj(&camera, nullptr).GetBoundingCube(cube, frame, viewType);
    return true;
}

// The rectangle may come with its corners in any order. They are sorted so that left is at most
// right and top is at least bottom, with y growing upwards.
SP_ElementDrawingObj::SP_ElementDrawingObj(AS_BaseLevelElement* element, GR_Rect2d const& rect)
    : m_element(element)
    , m_left(std::min(rect.m_p1.x, rect.m_p2.x))
    , m_top(std::max(rect.m_p1.y, rect.m_p2.y))
    , m_right(std::max(rect.m_p1.x, rect.m_p2.x))
    , m_bottom(std::min(rect.m_p1.y, rect.m_p2.y))
{}

// Both end frames count as exposed, and a null element is never exposed.
bool SP_ElementDrawingObj::Exposed(int frame) const
{
    return m_element && m_element->FirstFrame() <= frame && frame <= m_element->LastFrame();
}

// Adds the rectangle at z 0 of the current model space as a closed polyline; the first corner is
// repeated to close it. The flag sets the direction in which the corners are visited.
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

// Frames the element in the colour of its timeline column, or in black when there is no set or its
// settings are of another type.
void SP_ElementDrawingObj::DrawOnTopView(CAnimationSetObj* set, CGraphicOps& ops, int frame)
{
    if (!Exposed(frame))
        return;
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder)
        return;
    SetDefaultColor(builder, ops);
    // No colour is set in this branch: the one from SetDefaultColor has to stay, since it
    // identifies the object in pick mode.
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

// Frames an exposed element in light grey when hilited and in blue otherwise.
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

// Draws the pivot as a disc, or as a ring with a dot a third of its size. The size is measured at
// the point's world position, while the shapes are built at the untransformed point, because the
// canvas still applies its model matrix. Five pixels each way give a radius of about 7 pixels.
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

// Draws a small black equilateral triangle, 8 pixels wide, with its centre on the point.
void SP_RendUtils::DrawAnchor(CGraphicOps& ops, VS_Vector& point)
{
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder)
        return;
    VS_Vector size;
    ScreenSizeToWorld(ops, point, 8, 0, size);
    // For side w the centre lies w * sqrt(3) / 6 above the base and twice that below the tip: a
    // width of 8 gives 2.31 and 4.62, in all the height of 6.93.
    const double w = size.x, h = w * std::sqrt(3.0) / 6.0;
    builder->AddColor(ops.ApplyColor(0ul));
    builder->BeginTriangleStrip();
    builder->AddVertice(point + V(0, 2 * h, 0));
    builder->AddVertice(point + V(w / 2, -h, 0));
    builder->AddVertice(point + V(-w / 2, -h, 0));
    builder->EndObject();
}

// The peg overlay.

namespace {

// The shared cell iterator supplies the current peg, its selected points and the composition
// order, so the overlay follows the selection of the whole application.
AS_CellIterator& PegCells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// 0.01 along the view's depth axis.
VS_Vector DepthNudge(CGraphicOps& ops)
{
    // The offset runs along the axis the view looks down, so it changes the depth of a mark and
    // not its place within the picture plane.
    switch (ViewTypeOf(ops)) {
    case 1: return VS_Vector(0, 0, 0.01f);
    case 3: return VS_Vector(0, 0.01f, 0);
    default: return VS_Vector(0.01f, 0, 0);
    }
}

VS_Vector Plus(VS_Vector const& a, VS_Vector const& b)
{
    return VS_Vector(a.x + b.x, a.y + b.y, a.z + b.z);
}

VS_Vector Of(C3DPoint const& p)
{
    return VS_Vector(p.x, p.y, p.z);
}

// Prefers the canvas' matrix to that of the ops, since the canvas is what places the vertices.
VS_Matrix ModelOf(VS_CanvasObjBuilder* builder, CGraphicOps& ops)
{
    VS_Matrix m = ops.GetModelMatrix();
    if (builder)
        builder->GetModelMatrix(m);
    return m;
}

VS_Matrix InverseOf(VS_Matrix const& m)
{
    VS_Matrix inverse;
    inverse.MatrixInverse(m);
    return inverse;
}

unsigned long Rgb(int r, int g, int b)
{
    return SP_RendUtils::Packed(VS_RGBA(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255));
}

// The first-to-last vector of the discretized curve.
VS_Vector CycleOf(C3DFunction* path)
{
    // This is how far the path advances in one repetition; copy i of the path is shifted by i
    // times this vector. A missing path or fewer than two curve points give zero, which puts the
    // copies on top of each other.
    if (!path)
        return VS_Vector(0, 0, 0);
    CDiscretized3DCurve const& curve = path->GetDiscretizedCurve();
    const int count = curve.GetCurvePointCount();
    if (count < 2)
        return VS_Vector(0, 0, 0);
    C3DCurvePoint first;
    C3DCurvePoint last;
    curve.GetCurvePoint(0, first);
    curve.GetCurvePoint(count - 1, last);
    return VS_Vector(last.position.x - first.position.x, last.position.y - first.position.y,
                     last.position.z - first.position.z);
}

} // namespace

// The level is kept as given for use in pickable objects. For a level that is not a peg m_peg is
// null, and the drawing methods test for that.
SP_PegDrawingObj::SP_PegDrawingObj(AS_DopeSheetLevelObj* level)
    : m_peg(dynamic_cast<AS_PegLevelBase*>(level))
    , m_level(level)
{}

// Counts how many copies of the keyed path cover the peg's range. Neighbouring copies share a
// frame, so each one after the first adds duration - 1 frames: with a duration of 10, a range of
// 10 needs 1 copy, 19 needs 2 and 20 needs 3.
int SP_PegDrawingObj::Repetitions() const
{
    const int d = m_peg ? m_peg->GetKeyframeDuration() : 0;
    const int r = m_peg ? m_peg->GetKeyframeRange() : 0;
    return d >= 2 ? (r - 2) / (d - 1) + 1 : 1;
}

// Gives the last path frame, counted from 0, that the copy reaches; all but the last copy run to
// the full duration. With duration 10 and range 15 there are 2 copies: copy 0 ends at min(16, 10)
// - 1 = 9 and copy 1 at min(16, 20) - 10 - 1 = 5.
int SP_PegDrawingObj::CopyEnd(int copy) const
{
    const int d = m_peg ? m_peg->GetKeyframeDuration() : 0;
    const int r = m_peg ? m_peg->GetKeyframeRange() : 0;
    const int n = Repetitions();
    // The sum r + n - 1 counts each shared frame twice, once for either copy, so that the copies
    // can be laid out in blocks of d frames.
    return std::min(r + n - 1, d * (copy + 1)) - d * copy - 1;
}

// Draws the whole peg overlay from back to front: ghosts, motion path, pivot path, then points and
// the current frame's ring. Ghosts and pivot path appear just for the current peg of the cell
// iterator.
void SP_PegDrawingObj::DrawCatmullCurve(CGraphicOps& ops, bool showPivotPath, bool showGhosts, bool showFrameMarkers,
                                        int frame, bool showPoints, bool selected)
{
    VS_Canvas* builder = BuilderOf(ops);
    if (!builder || !m_peg)
        return;
    if (m_picking)
        builder->SetLineWidth(4);
    SetDefaultColor(builder, ops);
    C3DFunction* path = m_peg->GetPegMotionPath();
    // This comes first because the ghosts, the path and the cycle vector are all read from the
    // discretized curve.
    if (path)
        path->DiscretizeCurve(false);
    const bool current = PegCells().GetCurrentPegLevelBasePtr() == m_peg;
    if (showGhosts && current)
        DrawMotionPathGhosts(builder, ops, path, frame);
    DrawMotionPath(builder, ops, selected);
    if (showPivotPath && current)
        DrawPivotPath(builder, ops, showPoints, selected, frame);
    // For a peg that is not current the indices are -1, so none of its points is shown as selected
    // on account of another peg's selection.
    const int point = current ? PegCells().GetSelectedSplinePointIndex() : -1;
    const int framePoint = current ? PegCells().GetSelectedFramePoint() : -1;
    DrawMotionPathPoints(builder, ops, path, showFrameMarkers, frame, point, framePoint, showPoints);
    if (m_picking)
        builder->SetLineWidth(1);
}

// Draws one copy of the path, shifted by (dx, dy, dz), as a polyline over the curve's samples. The
// parameter frames is a count, so the last frame wanted is frames - 1.
void SP_PegDrawingObj::Draw3DPath(VS_CanvasObjBuilder* builder, C3DFunction* path, int frames, bool, double dx,
                                  double dy, double dz)
{
    if (!builder || !path)
        return;
    CDiscretized3DCurve const& curve = path->GetDiscretizedCurve();
    const int count = curve.GetCurvePointCount();
    if (count < 2)
        return;
    builder->BeginPolyline();
    for (int i = 0; i < count; ++i) {
        C3DCurvePoint p;
        curve.GetCurvePoint(i, p);
        builder->AddVertice(V(p.position.x + dx, p.position.y + dy, p.position.z + dz));
        // The test follows the vertex, so the first sample beyond the last frame is still drawn
        // and the line reaches the end of the frame.
        if (p.time > frames - 1)
            break;
    }
    builder->EndObject();
}

// Draws the path once for each repetition. The first copy is blue when rotation is oriented to the
// path and brown otherwise; the repeats are blue in both cases.
void SP_PegDrawingObj::DrawMotionPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool selected)
{
    C3DFunction* path = m_peg ? m_peg->GetPegMotionPath() : nullptr;
    VS_CanvasObjBuilder* b = builder;
    float base = 1.0f;
    const bool pick = m_picking && Factory();
    if (pick) {
        b = MakeBuilder(ops, Factory()->GetPickableDSLevelObj(m_level, false));
        base = 3.0f;
    }
    if (!b || !path)
        return;
    const bool oriented = m_peg->IsRotationOrientedToPath();
    const unsigned long colour = oriented ? (selected ? Rgb(0, 0, 255) : Rgb(0, 0, 64))
                                          : (selected ? Rgb(190, 150, 80) : Rgb(100, 75, 40));
    SetColor(b, ops.ApplyColor(colour));
    b->SetLineWidth(selected ? base + 1 : base);
    const VS_Vector cycle = CycleOf(path);
    const int n = Repetitions();
    for (int i = 0; i < n; ++i) {
        // CopyEnd is a last frame and Draw3DPath expects a count, hence the + 1.
        Draw3DPath(b, path, CopyEnd(i) + 1, selected, i * cycle.x, i * cycle.y, i * cycle.z + 0.01);
        // Set after the first copy, so it takes effect from the second one on and tells the
        // repeats from the keyed part.
        SetColor(b, ops.ApplyColor(selected ? Rgb(0, 0, 192) : Rgb(0, 0, 64)));
        b->SetLineWidth(selected ? base + 1 : base);
    }
    b->SetLineWidth(1);
    if (pick)
        EndBuilder(ops, b);
}

// Points locked in time are red squares, the others green diamonds, and the selected one is
// brighter. Selection compares the point's own number, not its place in the list.
void SP_PegDrawingObj::DrawMotionPathPoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                                            bool showFrameMarkers, int frame, int selectedPointNumber,
                                            int selectedFramePoint, bool showPoints)
{
    if (showFrameMarkers && path)
        DrawMotionPathFramePoints(builder, ops, path, selectedFramePoint, showPoints);
    if (showPoints && path) {
        auto& points = path->GetPointList();
        const int count = int(points.size());
        for (int j = 0; j < count; ++j) {
            C3DFunctionPoint* point = points[std::size_t(j)].get();
            const bool chosen = point->GetPointNumber() == selectedPointNumber;
            if (point->GetLockedInTime()) {
                // The first and last points carry a triangle on their outer side. A path with a
                // single point counts as first.
                const ShapeModifier modifier = j == 0 ? eFirst : (j == count - 1 ? eLast : eNone);
                DrawBoxAt3DPoint(builder, ops, point, chosen ? Rgb(255, 0, 0) : Rgb(128, 0, 0), false, modifier,
                                 true);
            } else {
                DrawBoxAt3DPoint(builder, ops, point, chosen ? Rgb(0, 255, 0) : Rgb(0, 128, 0), true, eNone, true);
            }
        }
    }
    // Drawn after the points so that it comes on top, and drawn even when there is no path or the
    // points are hidden.
    DrawCurrentFrameIndicator(builder, ops, frame, 9, nullptr);
}

// Draws a square or diamond of constant screen size at a path point, with an optional triangle
// beside it. If pickable is set, the box is a pickable object of its own while picking.
void SP_PegDrawingObj::DrawBoxAt3DPoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunctionPoint* point,
                                        unsigned long colour, bool diamond, ShapeModifier modifier, bool pickable)
{
    if (!point)
        return;
    VS_CanvasObjBuilder* b = builder;
    const bool pick = m_picking && pickable && Factory();
    if (pick)
        b = MakeBuilder(ops, Factory()->GetPickableSplinePointObj(m_level, point->GetPointNumber()));
    if (!b)
        return;
    SetColor(b, ops.ApplyColor(colour));
    const VS_Matrix model = ModelOf(b, ops);
    const VS_Matrix inverse = InverseOf(model);
    const VS_Vector at = Of(*point);
    VS_Vector c = model.TransformVector(at);
    const VS_Vector nudge = DepthNudge(ops);
    // The pixel offset is measured in world space at the point, but the canvas applies the model
    // matrix to the vertices. The inverse matrix therefore takes the offset back to model space
    // before it is added to the untransformed point.
    auto corner = [&](int dx, int dy) {
        VS_Vector w;
        SP_RendUtils::ScreenSizeToWorld(ops, c, dx, dy, w);
        return Plus(Plus(inverse.TransformFloatingVector(w), nudge), at);
    };
    static const int kDiamond[4][2] = {{0, 5}, {5, 0}, {-5, 0}, {0, -5}};
    static const int kSquare[4][2] = {{4, 4}, {4, -4}, {-4, 4}, {-4, -4}};
    b->BeginTriangleStrip();
    for (auto const& o : diamond ? kDiamond : kSquare)
        b->AddVertice(corner(o[0], o[1]));
    b->EndObject();
    if (modifier != eNone) {
        // The triangle touches the box with its tip, 4 pixels from the centre, and widens to 9
        // pixels, right for the last point and left for the first. The swapped signs in y make one
        // a half turn of the other, so both keep the same winding.
        const int s = modifier == eLast ? 1 : -1;
        b->BeginTriangleStrip();
        b->AddVertice(corner(4 * s, 0));
        b->AddVertice(corner(9 * s, modifier == eLast ? -5 : 5));
        b->AddVertice(corner(9 * s, modifier == eLast ? 5 : -5));
        b->EndObject();
    }
    if (pick)
        EndBuilder(ops, b);
}

// Puts a tick on each frame of the range, repeats included. Indices count from 0 at the first
// keyframe; the same index is used for the selection and for picking.
void SP_PegDrawingObj::DrawMotionPathFramePoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                                                 int selectedFramePoint, bool showPoints)
{
    if (!m_peg || !path)
        return;
    VS_Matrix saved = ops.GetModelMatrix();
    // DrawFramePoint applies the saved matrix to the points itself and draws in world coordinates,
    // so the ops must not hold it as well.
    ops.SetModelMatrix(VS_Matrix());
    const int d = m_peg->GetKeyframeDuration();
    const int r = std::max(1, m_peg->GetKeyframeRange());
    for (int i = 0; i < r; ++i) {
        // Key points already have a box there, but boxes are drawn for the keyed part alone. In
        // the repeats, and when boxes are hidden, key frames get ticks too.
        if (i < d && showPoints && path->IsKeyPoint(i))
            continue;
        C3DPoint point;
        C3DPoint before;
        C3DPoint after;
        m_peg->GetPegMotionPathBracketedFramePoint(m_peg->GetFirstKeyframe() + i, point, before, after);
        DrawFramePoint(builder, ops, saved, point, before, after, i, i == selectedFramePoint);
    }
    ops.SetModelMatrix(saved);
}

// Draws a tick across the path, at right angles to the line between the neighbouring positions as
// seen on screen, reaching up to 7 pixels to either side.
void SP_PegDrawingObj::DrawFramePoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops, VS_Matrix& model,
                                      C3DPoint& point, C3DPoint& before, C3DPoint& after, int index, bool selected)
{
    VS_CanvasObjBuilder* b = builder;
    const bool pick = m_picking && Factory();
    if (pick)
        b = MakeBuilder(ops, Factory()->GetPickableFramePointObj(m_level, index));
    if (!b)
        return;
    SetColor(b, ops.ApplyColor(selected ? Rgb(255, 0, 0) : Rgb(0, 0, 128)));
    VS_Vector a;
    VS_Vector z;
    ops.WorldToDevice(model.TransformVector(Of(before)), a);
    ops.WorldToDevice(model.TransformVector(Of(after)), z);
    const double dx = double(a.x) - double(z.x);
    const double dy = double(a.y) - double(z.y);
    const double length = std::sqrt(dx * dx + dy * dy);
    // Swapping the components and negating one gives the perpendicular. Neighbours at (0, 0) and
    // (30, 40) give (-0.8, 0.6), cut to whole pixels as (-5, 4). If the neighbours coincide there
    // is no direction, and the tick falls back to (0, 1).
    double tx = 0.0;
    double ty = 1.0;
    if (length > 1e-15) {
        tx = dy / length;
        ty = -dx / length;
    }
    const int px = int(tx * 7.0);
    const int py = int(ty * 7.0);
    VS_Vector c = model.TransformVector(Of(point));
    const VS_Vector nudge = DepthNudge(ops);
    VS_Vector plus;
    VS_Vector minus;
    SP_RendUtils::ScreenSizeToWorld(ops, c, px, py, plus);
    SP_RendUtils::ScreenSizeToWorld(ops, c, -px, -py, minus);
    b->BeginLineList();
    b->AddVertice(Plus(Plus(c, plus), nudge));
    b->AddVertice(Plus(Plus(c, minus), nudge));
    b->EndObject();
    if (pick)
        EndBuilder(ops, b);
}

// Draws a ring around the peg's position at the frame. While picking it stands for the frame point
// CURRENT_FRAME, not for a numbered one.
void SP_PegDrawingObj::DrawCurrentFrameIndicator(VS_CanvasObjBuilder* builder, CGraphicOps& ops, int frame,
                                                 int radiusPixels, AS_BaseLevelElement*)
{
    if (!m_peg)
        return;
    VS_CanvasObjBuilder* b = builder;
    const bool pick = m_picking && Factory();
    if (pick)
        b = MakeBuilder(ops, Factory()->GetPickableFramePointObj(m_level, AS_CellIterator::CURRENT_FRAME));
    if (!b)
        return;
    const C3DPoint p = m_peg->GetPegMotionPathValueAt(frame);
    SetColor(b, ops.ApplyColor(SP_RendUtils::Packed(m_colour)));
    const VS_Matrix saved = ops.GetModelMatrix();
    // The matrix has to be read and applied before the ops is reset, since the ring is built
    // around a world position.
    const VS_Matrix model = ModelOf(b, ops);
    VS_Vector c = model.TransformVector(Of(p));
    ops.SetModelMatrix(VS_Matrix());
    VS_Vector r;
    SP_RendUtils::ScreenSizeToWorld(ops, c, 0, radiusPixels, r);
    r = Plus(r, DepthNudge(ops));
    VS_Matrix const& view = ops.GetViewMatrix();
    const VS_Vector axis(view.m[8], view.m[9], view.m[10]);
    const float radius = Length(r);
    VU_Circle::BuildThick(b, c, axis, radius, 4, radius / 3.0f);
    ops.SetModelMatrix(saved);
    if (pick)
        EndBuilder(ops, b);
}

// Draws a copy of the motion path through each visible element directly under the peg, shifted so
// that at the given frame it passes through the element's anchor point. While picking, each ghost
// is its own pickable object.
void SP_PegDrawingObj::DrawMotionPathGhosts(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                                            int frame)
{
    AS_SPCompositionOrder* order = PegCells().GetCompositionOrder();
    if (!order || !m_peg || !m_level || !path)
        return;
    const int pegIdx = order->GetIdxFromLevelId(m_level->GetLevelId());
    if (pegIdx < 0)
        return;
    const VS_Matrix viewModel = ops.GetModelMatrix();
    const VS_Vector cycle = CycleOf(path);
    const int n = Repetitions();
    for (int k = 0;; ++k) {
        const int child = order->GetChildIndex(pegIdx, k, true);
        if (child < 0)
            break;
        auto* element = dynamic_cast<AS_BaseLevelElement*>(order->GetLevelPtr(unsigned(child)));
        if (!element || !order->IsSceneVisible(child))
            continue;
        // The element's spare point is replaced during its turn and put back at the end of the
        // loop body, so a new early exit after the replacement has to restore it too.
        const C3DPoint saved = element->GetSparePoint();
        VS_CanvasObjBuilder* b = builder;
        const bool pick = m_picking && Factory();
        if (pick)
            b = MakeBuilder(ops, Factory()->GetPickableGhostSpline(m_level, element));
        if (!b) {
            continue;
        }
        SetColor(b, ops.ApplyColor(Rgb(160, 120, 65)));
        VS_Matrix e;
        element->GetMatrix(e, frame);
        VS_Matrix pegMatrix;
        m_peg->GetMatrix(pegMatrix, frame);
        const C3DPoint q = m_peg->GetPegMotionPathValueAt(frame);
        AS_BaseLevelElementGetBBoxVisitor visitor(frame);
        element->Accept(visitor);
        C3DPoint anchor = saved;
        // The anchor is kept within the drawing: it goes to the element's outer space, is clipped
        // to the box there and comes back through the inverse matrix. Without a drawing at this
        // frame the box is empty and the anchor stays as it was.
        if (!visitor.m_box.IsEmpty()) {
            const GR_Box2d box = VU_Utils::TransformBox(visitor.m_box, e);
            const VS_Vector world = e.TransformVector(Of(anchor));
            const GR_Point2d clipped = box.GetClip(GR_Point2d(world.x, world.y));
            const VS_Vector local = InverseOf(e).TransformVector(
                V(clipped.x, clipped.y, element->GetOffsetFB()));
            anchor = C3DPoint(local.x, local.y, local.z);
            element->SetSparePoint(anchor);
        }
        const VS_Vector through = (e * pegMatrix).TransformVector(VS_Vector(anchor.x, anchor.y, 0));
        // With no peg offset, a path position of (100, 50) and an anchor at (130, 40), the ghost
        // moves by (30, -10). An offset of the peg is subtracted as well.
        const VS_Matrix shift = VS_Matrix::CreateTranslate(
            V(-m_peg->GetOffsetEW() + through.x - q.x, -m_peg->GetOffsetNS() + through.y - q.y,
              -m_peg->GetOffsetFB() + through.z - q.z));
        // Each shift starts from the view's matrix, not from the previous ghost's, so the shifts
        // do not add up from element to element.
        ops.SetModelMatrix(shift * viewModel);
        for (int i = 0; i < n; ++i)
            Draw3DPath(b, path, CopyEnd(i) + 1, false, i * cycle.x, i * cycle.y, i * cycle.z);
        DrawCurrentFrameIndicator(b, ops, frame, 3, element);
        if (pick)
            EndBuilder(ops, b);
        element->SetSparePoint(saved);
    }
    ops.SetModelMatrix(viewModel);
}

// Draws the line the pivot follows, that is the path position plus the pivot offset at each time,
// and arms that join path and pivot at the keys. While picking, the true passed to the factory
// tells this line from the motion path, which passes false.
void SP_PegDrawingObj::DrawPivotPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool showPoints, bool selected,
                                     int)
{
    if (!m_peg)
        return;
    VS_CanvasObjBuilder* b = builder;
    const bool pick = m_picking && Factory();
    if (pick)
        b = MakeBuilder(ops, Factory()->GetPickableDSLevelObj(m_level, true));
    if (!b)
        return;
    C3DFunction* path = m_peg->GetPegMotionPath();
    const int d = m_peg->GetKeyframeDuration();
    // The conditions are collected in one flag instead of returning, so that EndBuilder below
    // still closes the pickable object.
    const bool draw = path && path->GetDiscretizedCurve().GetCurvePointCount() > 0 && d >= 1;
    if (draw) {
        SetColor(b, ops.ApplyColor(selected ? Rgb(0, 0, 255) : Rgb(0, 0, 128)));
        const bool applies = m_peg->GetPivotAppliesToScaling();
        // When the pivot applies to scaling, the offset turns with the peg's rotation: an offset
        // of (10, 0) at 90 degrees becomes (0, 10). Otherwise it is added as it is.
        auto rotated = [&](C3DPoint const& offset, double time) {
            if (!applies)
                return VS_Vector(offset.x, offset.y, offset.z);
            const double a = std::fmod(m_peg->GetPegRotationAngleValueAt(time), 360.0) * M_PI / 180.0;
            return V(offset.x * std::cos(a) - offset.y * std::sin(a), offset.x * std::sin(a) + offset.y * std::cos(a),
                     offset.z);
        };
        const int first = m_peg->GetFirstKeyframe();
        CDiscretized3DCurve const& curve = path->GetDiscretizedCurve();
        C3DCurvePoint c0;
        C3DCurvePoint c1;
        curve.GetCurvePoint(0, c0);
        curve.GetCurvePoint(curve.GetCurvePointCount() - 1, c1);
        const double t0 = first + c0.time;
        const double t1 = first + c1.time;
        const VS_Vector end = Plus(Of(c1.position), rotated(m_peg->GetPegPivotPointValueAt(t1, false), t1));
        const VS_Vector start = Plus(Of(c0.position), rotated(m_peg->GetPegPivotPointValueAt(t0, false), t0));
        // The step between repeats is taken from the pivot line's own ends, not from the path's,
        // because the offset may differ between them.
        const VS_Vector cycle(end.x - start.x, end.y - start.y, end.z - start.z);
        // The rotation bends the line between frames, so it is sampled twice as densely when it
        // applies.
        const double step = applies ? 0.05 : 0.1;
        const int last = first + d - 1;
        const int count = int(std::floor((last - first) / step));
        struct Sample
        {
            C3DPoint position;
            C3DPoint offset;
        };
        std::vector<Sample> samples;
        b->BeginPolyline();
        double time = first;
        for (int j = 0; j <= count; ++j) {
            // The last sample is set to the last frame itself, so rounding in the step cannot end
            // the line short of it. A duration of 10 without rotation gives 91 samples; a duration
            // of 1 gives one.
            const double t = j == count ? double(last) : first + j * step;
            Sample s{m_peg->GetPegMotionPathValueAt(t), m_peg->GetPegPivotPointValueAt(t, false)};
            samples.push_back(s);
            b->AddVertice(Plus(Of(s.position), rotated(s.offset, t)));
            time = t;
        }
        const int n = Repetitions();
        for (int copy = 1; copy < n; ++copy)
            for (Sample const& s : samples) {
                // The repeats reuse the stored positions and offsets, but the time runs on, so the
                // offset is turned by the rotation of the later frames.
                time += step;
                const VS_Vector shifted(s.position.x + copy * cycle.x, s.position.y + copy * cycle.y,
                                        s.position.z + copy * cycle.z);
                b->AddVertice(Plus(shifted, rotated(s.offset, time)));
            }
        b->EndObject();
        // The arms, from the path to the pivot.
        auto arm = [&](double frame, C3DPoint const& offset) {
            const VS_Vector from = Of(m_peg->GetPegMotionPathValueAt(frame));
            const VS_Vector to = Plus(from, rotated(offset, frame));
            SetColor(b, ops.ApplyColor(Rgb(0, 0, 128)));
            b->BeginLineList();
            b->AddVertice(from);
            b->AddVertice(to);
            b->EndObject();
            if (showPoints) {
                // A temporary point that lends its coordinates to the box drawing. The box must
                // not be pickable: opening another object here would overwrite the context of the
                // pivot line, which is still open.
                C3DFunctionPoint box;
                box.x = to.x;
                box.y = to.y;
                box.z = to.z;
                DrawBoxAt3DPoint(b, ops, &box, Rgb(0, 0, 128), false, eNone, false);
            }
        };
        C3DFunction* pivot = m_peg->GetPegPivotPoint();
        if (pivot)
            for (auto const& key : pivot->GetPointList())
                arm(first + key->GetFrame(), *key);
        // Path keys get an arm with the interpolated offset, except at frames where the pivot has
        // a key of its own and the loop above has drawn one.
        for (auto const& point : path->GetPointList())
            if (point->GetLockedInTime() && !(pivot && pivot->IsKeyPoint(point->GetFrame())))
                arm(first + point->GetFrame(), m_peg->GetPegPivotPointValueAt(first + point->GetFrame(), false));
    }
    if (pick)
        EndBuilder(ops, b);
}
