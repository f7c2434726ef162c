#include "GUI/ToolFramework/DT_TransformManipulator.h"

#include "GUI/ToolFramework/DT_Util.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_AnchorData.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned long ManipulatorColourWord(VS_RGBA const& c)
{
    return static_cast<unsigned long>(c.r) | (static_cast<unsigned long>(c.g) << 8)
           | (static_cast<unsigned long>(c.b) << 16);
}

constexpr unsigned long kManipulatorBlue = 64u | (128u << 8) | (255u << 16);
constexpr unsigned long kManipulatorWhite = 255u | (255u << 8) | (255u << 16);
constexpr int kManipulatorHitPixels = 3;

bool DrawsForPicking(CGraphicOps const& ops)
{
    return ops.GetPickMode() != 0;
}

// Straight blue lines between pairs of model points.
void DrawManipulatorLines(CGraphicOps& ops, std::vector<std::pair<GR_Point2d, GR_Point2d>> const& lines)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& canvas = rend->GetVisualBuilder();
    canvas.AddColor(ops.ApplyColor(kManipulatorBlue));
    canvas.BeginLineList();
    for (auto const& [from, to] : lines) {
        canvas.AddVertice(VS_Vector(float(from.x), float(from.y)));
        canvas.AddVertice(VS_Vector(float(to.x), float(to.y)));
    }
    canvas.EndObject();
}

bool HandleHit(CGraphicOps const& ops, UT_Point const& point, GR_Point2d const& handle)
{
    UT_Point device;
    ops.ModelToDevice(handle, device);
    return std::abs(device.x - point.x) <= kManipulatorHitPixels && std::abs(device.y - point.y) <= kManipulatorHitPixels;
}

double SweepAngle(GR_Vector2d const& v)
{
    return v.x == 0.0 && v.y == 0.0 ? 0.0 : std::atan2(v.y, v.x);
}

// The matrix followed by a rotation about a model point; Shift snaps the
// sweep to 15 degrees.
GR_Matrix2x3 RotateManipulatorAbout(GR_Matrix2x3 const& m, GR_Point2d const& pivot, GR_Point2d const& previous,
                         GR_Point2d const& current)
{
    double angle = SweepAngle(current - pivot) - SweepAngle(previous - pivot);
    if (PL_Keyboard::Flags(true).IsShiftPressed()) {
        constexpr double step = std::numbers::pi / 12.0;
        angle = std::floor(angle / step + 0.5) * step;
    }
    const GR_Vector2d toPivot(pivot.x, pivot.y);
    return m * GR_Matrix2x3::CreateTranslate(-toPivot) * GR_Matrix2x3::CreateRotate(angle)
           * GR_Matrix2x3::CreateTranslate(toPivot);
}

// The axis a, kept on its line, its length following the projection of the
// current point.
GR_Vector2d ProjectedManipulatorAxis(GR_Vector2d const& a, GR_Point2d const& origin, GR_Point2d const& current)
{
    const double lengthSq = a.LengthSq();
    const double t = lengthSq == 0.0 ? 0.0 : (current - origin).Dot(a) / lengthSq;
    return a * t;
}

GR_Matrix2x3 NonSingularManipulator(GR_Matrix2x3 const& result, GR_Matrix2x3 const& original)
{
    return result.Determinant() == 0.0 ? original : result;
}

} // namespace

DT_TransformManipulator::Pickable::~Pickable() = default;

DT_TransformManipulator::~DT_TransformManipulator() = default;

GR_Point2d Sg_CalculateAddedDeltaPoint(GR_Point2d const& from, GR_Point2d const& to, CGraphicOps const& ops)
{
    GR_Point2d a, b;
    ops.ModelToDevice(from, a);
    ops.ModelToDevice(to, b);
    GR_Vector2d d = b - a;
    const double length = d.Length();
    if (length != 0.0)
        d = d * ((15.0 + length) / length);
    GR_Point2d result;
    ops.DeviceToModel(a + d, result);
    return result;
}

void DT_TransformManipulator::DrawControlPoint(CGraphicOps& ops, bool square, GR_Point2d const& point, Id id)
{
    const bool picking = ops.GetPickMode() == 2;
    const double size = picking ? 7.0 : 6.0;
    GR_PickingColorTransform* transform = picking ? ops.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context context{};
    if (transform)
        context = transform->BeginPickableObj(new GR_AnchorData<Pickable>(Pickable(id)));
    unsigned long outline = kManipulatorBlue;
    unsigned long fill = kManipulatorWhite;
    if (picking)
        outline = fill = ManipulatorColourWord(ops.ApplyColor(CM_ColorId_t(0)));
    const VS_Vector at(float(point.x), float(point.y));
    if (square)
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, 0.0, outline, fill, size);
    else
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, at, outline, fill, size);
    if (transform)
        transform->EndPickableObj(context);
}

double DT_TransformManipulator::GetAngleInDegreeForManipulator(Id id, CGraphicOps const& ops) const
{
    GR_Point2d local(0.0, 0.0);
    if (id == eCorner)
        local = GR_Point2d(1.0, 1.0);
    else if (id == eYAxis)
        local = GR_Point2d(0.0, 1.0);
    else if (id == eXAxis)
        local = GR_Point2d(1.0, 0.0);
    const GR_Vector2d model = m_matrix.Transform(local) - Local(0.0, 0.0);
    GR_Vector2d device;
    ops.ModelToDevice(model, device);
    if (device.x == 0.0 && device.y == 0.0)
        return -0.0;
    return -std::atan2(device.y, device.x) * 57.29577951308232;
}

GR_Matrix2x3 DT_TransformManipulator::MoveSquareHandle(std::int32_t id, GR_Point2d const& pivot,
                                                       GR_Point2d const& previous, GR_Point2d const& current) const
{
    const GR_Matrix2x3& m = m_matrix;
    const GR_Point2d origin = Local(0.0, 0.0);
    GR_Matrix2x3 inverse;
    const bool invertible = inverse.MatrixInverse(m);
    const GR_Point2d l = invertible ? inverse.Transform(current) : GR_Point2d(0.0, 0.0);
    GR_Matrix2x3 result = m;
    switch (id) {
    case eMove: {
        const GR_Vector2d delta = current - previous;
        result.tx += delta.x;
        result.ty += delta.y;
        break;
    }
    case eRotate: result = RotateManipulatorAbout(m, pivot, previous, current); break;
    case eXAxis: {
        const GR_Vector2d axis = ProjectedManipulatorAxis(Local(1.0, 0.0) - origin, origin, current);
        result.a = axis.x;
        result.b = axis.y;
        break;
    }
    case eYAxis: {
        const GR_Vector2d axis = ProjectedManipulatorAxis(Local(0.0, 1.0) - origin, origin, current);
        result.c = axis.x;
        result.d = axis.y;
        break;
    }
    case eCorner: {
        if (!invertible)
            return m;
        GR_Point2d s = l;
        if (PL_Keyboard::Flags(true).IsShiftPressed())
            s.x = s.y = std::max(l.x, l.y);
        result = GR_Matrix2x3::CreateScale(GR_Vector2d(s.x, s.y)) * m;
        break;
    }
    case eTopMiddle: {
        if (!invertible)
            return m;
        const GR_Vector2d axis = Local(l.x - 0.5, l.y) - origin;
        result.c = axis.x;
        result.d = axis.y;
        break;
    }
    case eRightMiddle: {
        if (!invertible)
            return m;
        const GR_Vector2d axis = Local(l.x, l.y - 0.5) - origin;
        result.a = axis.x;
        result.b = axis.y;
        break;
    }
    default: return m;
    }
    return NonSingularManipulator(result, m);
}

// Texture.

DT_TextureManipulator::~DT_TextureManipulator() = default;

void DT_TextureManipulator::Draw(CGraphicOps& ops)
{
    const GR_Point2d p01 = Local(0.0, 1.0), p00 = Local(0.0, 0.0), p51 = Local(0.5, 1.0), p11 = Local(1.0, 1.0),
                     p105 = Local(1.0, 0.5), p10 = Local(1.0, 0.0);
    const GR_Point2d r = Sg_CalculateAddedDeltaPoint(p00, p10, ops);
    if (!DrawsForPicking(ops))
        DrawManipulatorLines(ops, {{p01, p00}, {p01, p11}, {p00, r}, {p11, p10}});
    DrawControlPoint(ops, true, p01, eYAxis);
    DrawControlPoint(ops, false, p00, eMove);
    DrawControlPoint(ops, true, p51, eTopMiddle);
    DrawControlPoint(ops, true, p11, eCorner);
    DrawControlPoint(ops, true, p105, eRightMiddle);
    DrawControlPoint(ops, true, p10, eXAxis);
    DrawControlPoint(ops, false, r, eRotate);
}

std::int32_t DT_TextureManipulator::IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const
{
    const GR_Point2d r = Sg_CalculateAddedDeltaPoint(Local(0.0, 0.0), Local(1.0, 0.0), ops);
    const std::pair<Id, GR_Point2d> handles[] = {
        {eRotate, r},
        {eXAxis, Local(1.0, 0.0)},
        {eRightMiddle, Local(1.0, 0.5)},
        {eCorner, Local(1.0, 1.0)},
        {eTopMiddle, Local(0.5, 1.0)},
        {eMove, Local(0.0, 0.0)},
        {eYAxis, Local(0.0, 1.0)},
    };
    for (auto const& [id, at] : handles)
        if (HandleHit(ops, point, at))
            return id;
    return eNone;
}

GR_Matrix2x3 DT_TextureManipulator::MoveManipulator(Pickable const& handle, GR_Point2d const& previous,
                                                    GR_Point2d const& current)
{
    return MoveSquareHandle(handle.GetId(), Local(0.0, 0.0), previous, current);
}

// Linear gradient.

DT_LinearGradientManipulator::~DT_LinearGradientManipulator() = default;

void DT_LinearGradientManipulator::Draw(CGraphicOps& ops)
{
    const GR_Point2d c = Local(0.5, 0.0), e = Local(1.0, 0.0);
    const GR_Point2d r = Sg_CalculateAddedDeltaPoint(c, e, ops);
    if (!DrawsForPicking(ops))
        DrawManipulatorLines(ops, {{Local(0.0, 0.5), Local(0.0, -0.5)}, {Local(0.0, 0.0), r}, {Local(1.0, 0.5), Local(1.0, -0.5)}});
    DrawControlPoint(ops, false, c, eMove);
    DrawControlPoint(ops, true, e, eXAxis);
    DrawControlPoint(ops, false, r, eRotate);
}

std::int32_t DT_LinearGradientManipulator::IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const
{
    const GR_Point2d c = Local(0.5, 0.0), e = Local(1.0, 0.0);
    const std::pair<Id, GR_Point2d> handles[] = {
        {eRotate, Sg_CalculateAddedDeltaPoint(c, e, ops)},
        {eXAxis, e},
        {eMove, c},
    };
    for (auto const& [id, at] : handles)
        if (HandleHit(ops, point, at))
            return id;
    return eNone;
}

GR_Matrix2x3 DT_LinearGradientManipulator::MoveManipulator(Pickable const& handle, GR_Point2d const& previous,
                                                           GR_Point2d const& current)
{
    const std::int32_t id = handle.GetId();
    if (id == eMove || id == eRotate)
        return MoveSquareHandle(id, Local(0.5, 0.0), previous, current);
    if (id != eXAxis)
        return m_matrix;
    // The end line follows the cursor's projection on the axis; the frame
    // stays square.
    const GR_Point2d origin = Local(0.0, 0.0);
    const GR_Vector2d axis = ProjectedManipulatorAxis(Local(1.0, 0.0) - origin, origin, current);
    GR_Matrix2x3 result = m_matrix;
    result.a = axis.x;
    result.b = axis.y;
    result.c = -axis.y;
    result.d = axis.x;
    return NonSingularManipulator(result, m_matrix);
}

// Radial gradient.

DT_RadialGradientManipulator::~DT_RadialGradientManipulator() = default;

void DT_RadialGradientManipulator::Draw(CGraphicOps& ops)
{
    if (!DrawsForPicking(ops)) {
        constexpr double k = 0.5522847498;
        const GR_Point2d points[] = {
            Local(0, 1),  Local(k, 1),   Local(1, k),   Local(1, 0),   Local(1, -k),  Local(k, -1), Local(0, -1),
            Local(-k, -1), Local(-1, -k), Local(-1, 0), Local(-1, k), Local(-k, 1), Local(0, 1),
        };
        std::vector<GR_BezierPath2d::Point> stored;
        for (GR_Point2d const& p : points)
            stored.emplace_back(p);
        GR_BezierPath2d circle;
        if (circle.SetChecked(std::move(stored), {}, 3))
            DT_Util::DT_DrawBezierPath(circle).Draw(ops);
    }
    DT_TextureManipulator::Draw(ops);
}
