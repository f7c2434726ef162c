/*
 * Turns mouse drags on a selection's handles into one affine transformation, kept in
 * m_transformation, and draws the handles, the pivot and the snapping guides. GeometricPicking
 * runs first and records the zone, mode, down point and centre; OnButtonDown then starts a plain
 * move if no handle set a mode. OnMouseMove rebuilds the whole transformation from the down point,
 * and OnButtonUp goes back to idle. Handle boxes are in drawing coordinates for page elements and
 * in device coordinates otherwise, so picking, anchoring and drawing branch on m_pageElements. The
 * last snap result stays in m_snapResult for DrawSnapDecoration.
 */
#include "GUI/ToolFramework/DT_SelectableObjectManipulator.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

constexpr double kObjPi = 3.14159265358979323846;

constexpr VS_RGBA kObjBlue{64, 128, 255, 255};
constexpr VS_RGBA kObjGuideBlue{64, 128, 255, 120};
constexpr VS_RGBA kObjGrey{200, 200, 200, 120};
constexpr VS_RGBA kObjGapRed{255, 0, 0, 120};

// Handle colour words: red in the low byte.
constexpr unsigned long ObjWord(VS_RGBA c)
{
    // Alpha is left out, so colours that differ in alpha alone give the same word: (64, 128, 255)
    // becomes 0xFF8040 whatever its alpha.
    return (unsigned long)c.r | ((unsigned long)c.g << 8) | ((unsigned long)c.b << 16);
}

constexpr unsigned long kObjHandleBlue = ObjWord(VS_RGBA{64, 128, 255, 255});
constexpr unsigned long kObjHandleWhite = ObjWord(VS_RGBA{255, 255, 255, 255});
constexpr unsigned long kObjMarkerRed = ObjWord(VS_RGBA{255, 0, 0, 120});

// The interval is open: with t = 4, a point 3.9 away is near and one exactly 4 away is not.
bool ObjNear(double a, double v, double t)
{
    return a > v - t && a < v + t;
}

bool ObjBetween(double a, double lo, double hi)
{
    return a > lo && a < hi;
}

VS_Vector ObjToVector(GR_Point2d const& p)
{
    return VS_Vector(float(p.x), float(p.y), 0.0f);
}

GR_Point2d ObjMid(GR_Point2d const& a, GR_Point2d const& b)
{
    return GR_Point2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// One polyline in drawing coordinates through the context's visual builder.
void ObjPolyline(CGraphicOps& ops, std::initializer_list<GR_Point2d> points, VS_RGBA colour, float width)
{
    // Without a rendering part or a visual builder nothing is drawn and no error is reported.
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder())
        return;
    VS_Canvas& builder = rend->GetVisualBuilder();
    builder.SetLineWidth(width);
    // With a picking transform set, the colour must go through ApplyColor; otherwise it is used as
    // given, alpha included.
    builder.AddColor(ops.GetPickingTransform() ? ops.ApplyColor(ObjWord(colour)) : colour);
    builder.BeginPolyline();
    for (GR_Point2d const& p : points)
        builder.AddVertice(ObjToVector(p));
    builder.EndObject();
}

void ObjOutline(CGraphicOps& ops, GR_Box2d const& box, VS_RGBA colour, float width)
{
    const GR_Point2d c0(box.m_min.x, box.m_min.y), c1(box.m_min.x, box.m_max.y), c2(box.m_max.x, box.m_max.y),
        c3(box.m_max.x, box.m_min.y);
    // The first corner is repeated at the end because a polyline does not close itself.
    ObjPolyline(ops, {c0, c1, c2, c3, c0}, colour, width);
}

// The scale is thrown away. Callers use the angle as radians: they subtract pi from it and convert
// to degrees themselves.
double ObjViewRotation(CGraphicOps const& ops)
{
    VS_Vector scale;
    float angle = 0.0f;
    ops.GetMatrix().GetScalingAndRotation(scale, angle);
    return double(angle);
}

// The keyboard is asked on each call, so pressing or releasing the key in mid-drag takes effect at
// the next mouse move.
bool ObjShiftHeld()
{
    return PL_Keyboard::Flags(true).IsShiftPressed();
}

bool ObjOptionHeld()
{
    return PL_Keyboard::Flags(true).IsAlternatePressed();
}

GR_Point2d ObjToModel(CGraphicOps const& ops, GR_Point2d const& device)
{
    GR_Point2d out;
    ops.DeviceToModel(device, out);
    return out;
}

GR_Point2d ObjToDevice(CGraphicOps const& ops, GR_Point2d const& model)
{
    GR_Point2d out;
    ops.ModelToDevice(model, out);
    return out;
}

GR_Point2d ObjToModel(CGraphicOps const& ops, UT_Point const& device)
{
    GR_Point2d out;
    ops.DeviceToModel(device, out);
    return out;
}

// The handle box's corners in drawing coordinates, as seen on screen.
struct ObjCorners
{
    GR_Point2d tl, tr, bl, br;
};

// Top and bottom swap between the two cases. Page element handles are in drawing coordinates with
// y upwards, so the top is m_max.y; the others are in device coordinates with y downwards, so the
// top is m_min.y. Device corners are converted one by one, which keeps them right when the view is
// rotated.
ObjCorners ObjScreenCorners(CGraphicOps const& ops, GR_Box2d const& handles, bool pageElements)
{
    if (pageElements)
        return {GR_Point2d(handles.m_min.x, handles.m_max.y), handles.m_max, handles.m_min,
                GR_Point2d(handles.m_max.x, handles.m_min.y)};
    return {ObjToModel(ops, handles.m_min), ObjToModel(ops, GR_Point2d(handles.m_max.x, handles.m_min.y)),
            ObjToModel(ops, GR_Point2d(handles.m_min.x, handles.m_max.y)), ObjToModel(ops, handles.m_max)};
}

// Zero counts as positive, so the result can be used as a factor without wiping out the scale it
// multiplies.
double ObjSignOf(double v)
{
    return v < 0 ? -1.0 : 1.0;
}

} // namespace

// The drawing of a state.

DT_SelectableObjectManipulator::ContourCanvasObj::ContourCanvasObj(GR_Box2d const& box,
                                                                   GR_Vector2d const& pivotOffset, bool pivotOnly,
                                                                   bool inverted, bool pageElements)
    : m_box(box)
    , m_pivotOffset(pivotOffset)
    , m_pivotOnly(pivotOnly)
    , m_inverted(inverted)
    , m_pageElements(pageElements)
{}

// The coordinate system of the result depends on m_pageElements: drawing coordinates when it is
// set, device coordinates when not. Whoever calls this has to compare or convert with the same
// flag.
void DT_SelectableObjectManipulator::ContourCanvasObj::ComputeBox(GR_Box2d& out, CGraphicOps const& ops) const
{
    out = DT_SelectionManipulator::GetApropriateBoundingBox(ops, m_box);
    if (!m_pageElements) {
        GR_Box2d device;
        ops.ModelToDevice(out, device);
        out = device;
    }
}

void DT_SelectableObjectManipulator::ContourCanvasObj::Draw(CGraphicOps& ops)
{
    GR_Box2d handles;
    ComputeBox(handles, ops);
    GR_Point2d c0(handles.m_min.x, handles.m_min.y), c1(handles.m_min.x, handles.m_max.y),
        c2(handles.m_max.x, handles.m_max.y), c3(handles.m_max.x, handles.m_min.y);
    if (!m_pageElements) {
        c0 = ObjToModel(ops, c0);
        c1 = ObjToModel(ops, c1);
        c2 = ObjToModel(ops, c2);
        c3 = ObjToModel(ops, c3);
    }
    unsigned long first = kObjHandleBlue, second = kObjHandleWhite;
    // Inverting swaps the two handle colours; the frame and the knob's stem stay blue.
    if (m_inverted)
        std::swap(first, second);
    if (!m_pivotOnly) {
        ObjPolyline(ops, {c0, c1, c2, c3, c0}, kObjBlue, 1.0f);
        const double a = m_pageElements ? ObjViewRotation(ops) - kObjPi : 0.0;
        // Converting two device points and taking their difference gives a 20 pixel vector in
        // drawing coordinates. Subtracting the converted origin removes the view's scroll offset
        // and leaves just zoom and rotation, so the stem keeps its length on screen.
        const GR_Point2d origin = ObjToModel(ops, GR_Point2d(0, 0));
        const GR_Point2d end = ObjToModel(ops, GR_Point2d(20 * std::cos(-a), 20 * std::sin(-a)));
        const GR_Point2d b = ObjMid(c2, c3);
        const GR_Point2d knob = b + (end - origin);
        ObjPolyline(ops, {b, knob}, kObjBlue, 1.0f);
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, ObjToVector(knob), first, second, 8.0);
        const double degrees = a * 180.0 / kObjPi;
        // Four corners and four edge midpoints, the spots that AnalyzePoint tests as zones 1 to 8.
        for (GR_Point2d const& p : {c0, c1, c2, c3, ObjMid(c0, c1), ObjMid(c1, c2), b, ObjMid(c3, c0)})
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, ObjToVector(p), degrees, first, second, 6.0);
    }
    // The pivot is drawn in pivot-only mode too. It is measured from the centre of the selection's
    // own box, not of the handle box, which matches how picking places it.
    VU_RendUtils::DrawFixedSizeFilledCircle(ops, ObjToVector(m_box.GetCenter() + m_pivotOffset), first, second, 8.0);
}

void DT_SelectableObjectManipulator::ContourCanvasObj::DrawOnlyBox(CGraphicOps& ops, VS_RGBA colour,
                                                                   unsigned int width)
{
    // Unlike Draw, this outlines m_box itself in drawing coordinates, without the handle box's
    // adjustments.
    if (m_pivotOnly || m_box.IsEmpty())
        return;
    ObjOutline(ops, m_box, colour, float(width));
}

// The manipulator.

DT_SelectableObjectManipulator::DT_SelectableObjectManipulator() = default;

DT_SelectableObjectManipulator::~DT_SelectableObjectManipulator() = default;

GR_Point2d DT_SelectableObjectManipulator::TransformPoint(GR_Point2d const& point) const
{
    return m_transformation.Transform(point);
}

// The pivot goes back to the centre because it is stored as an offset from there. The mode is not
// touched, so a drag in progress is not ended by this.
void DT_SelectableObjectManipulator::ResetManipulator()
{
    m_transformation.Identity();
    m_pivotOffset = GR_Vector2d();
}

// Returns the zone under the pointer, as seen on screen: 1, 2, 3 are the left side's top, middle
// and bottom, 4 and 5 the middles of the top and bottom edges, 6, 7, 8 the right side's top,
// middle and bottom, 9 rotation, 10 the pivot, 0 nothing. The angle is in radians and is set even
// when nothing is hit.
int DT_SelectableObjectManipulator::AnalyzePoint(UT_Point const& point, CGraphicOps& ops, GR_Box2d const& box,
                                                 GR_Point2d const& pivot, bool pageElements, float& angle)
{
    GR_Box2d handles;
    ContourCanvasObj(box, GR_Vector2d(), false, false, pageElements).ComputeBox(handles, ops);
    // Pixel distances: t is half the size of a handle's hit square, r the outer reach of the
    // rotation area, k the distance of the rotation knob from the right edge.
    double t = 4.0, r = 28.0, k = 20.0;
    GR_Point2d p(point.x, point.y - 1);
    GR_Point2d centre = pivot;
    double base = 0.0;
    if (pageElements) {
        // Page elements are tested in drawing coordinates, so pixel lengths are converted to
        // follow the zoom. The tolerance does not fall below 4 drawing units.
        t = std::max(ops.DeviceToModel(4.0), 4.0);
        r = ops.DeviceToModel(32.0) - t;
        k = 2.0 * ops.DeviceToModel(20.0);
        p = ObjToModel(ops, point);
        base = ObjViewRotation(ops) - kObjPi;
    } else {
        centre = ObjToDevice(ops, pivot);
    }
    angle = float(base);
    const double x = p.x, y = p.y;
    const double x0 = handles.m_min.x, y0 = handles.m_min.y, x1 = handles.m_max.x, y1 = handles.m_max.y;
    const double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5;

    // The pivot is tested before everything else, so it can still be grabbed when it lies on top
    // of a handle.
    if (ObjNear(x, centre.x, t) && ObjNear(y, centre.y, t))
        return 10;

    // Each corner has an L-shaped area just outside its handle, made of two overlapping bands.
    // With t = 4, r = 28 and the lower-valued corner at (100, 100), (90, 90) is inside the bands
    // and rotates, while (98, 98) is too close to the corner and goes on to the handle test below.
    const bool rotation =
        (ObjBetween(x, x0 - r, x0 - t) && ObjBetween(y, y0 - r, y0 + t)) ||
        (ObjBetween(y, y0 - r, y0 - t) && ObjBetween(x, x0 - r, x0 + t)) ||
        (ObjBetween(x, x1 + t, x1 + r) && ObjBetween(y, y0 - r, y0 + t)) ||
        (ObjBetween(y, y0 - r, y0 - t) && ObjBetween(x, x1 - t, x1 + r)) ||
        (ObjBetween(x, x0 - r, x0 - t) && ObjBetween(y, y1 - t, y1 + r)) ||
        (ObjBetween(y, y1 + t, y1 + r) && ObjBetween(x, x0 - r, x0 + t)) ||
        (ObjBetween(x, x1 + t, x1 + r) && ObjBetween(y, y1 - t, y1 + r)) ||
        (ObjBetween(y, y1 + t, y1 + r) && ObjBetween(x, x1 - t, x1 + r));
    if (rotation)
        return 9;

    // Rows A and B are the low and high y. Low y is the top in device coordinates but the bottom
    // in drawing coordinates, hence the swapped zone numbers for page elements; the result means
    // the same place on screen in both cases.
    const bool rowA = ObjNear(y, y0, t), rowB = ObjNear(y, y1, t), middle = ObjNear(y, cy, t);
    int zone = 0;
    // The columns are tried left, centre, right, and the first match decides. On a box narrower
    // than the tolerance the left handles therefore win over the others.
    if (ObjNear(x, x0, t)) {
        zone = middle ? 2 : rowA ? (pageElements ? 3 : 1) : rowB ? (pageElements ? 1 : 3) : 0;
    } else if (ObjNear(x, cx, t)) {
        zone = rowA ? (pageElements ? 5 : 4) : rowB ? (pageElements ? 4 : 5) : 0;
    } else if (ObjNear(x, x1, t)) {
        zone = middle ? 7 : rowA ? (pageElements ? 8 : 6) : rowB ? (pageElements ? 6 : 8) : 0;
    } else {
        return ObjNear(x, x1 + k, t) && ObjNear(y, cy, t) ? 9 : 0;
    }
    // The angle is turned to suit the handle: 45 degrees one way for corners 1 and 8, the other
    // way for 3 and 6, and 90 degrees for 4 and 5. Zones 2 and 7 keep the base angle.
    switch (zone) {
    case 1:
    case 8: angle += float(-kObjPi / 4); break;
    case 3:
    case 6: angle += float(kObjPi / 4); break;
    case 4:
    case 5: angle += float(kObjPi / 2); break;
    default: break;
    }
    return zone;
}

// Must run before OnButtonDown, which keeps a mode set here. A miss or an empty box returns false
// and leaves m_mode as it was, so an idle manipulator stays idle and the button press becomes a
// move.
bool DT_SelectableObjectManipulator::GeometricPicking(UT_Point const& point, CGraphicOps& ops, GR_Box2d const& box)
{
    // Recorded even when the box turns out to be empty. The centre stays fixed for the whole drag,
    // since the pivot is computed as this centre plus m_pivotOffset.
    m_centreAtPick = box.GetCenter();
    m_downPoint = ObjToModel(ops, point);
    if (box.IsEmpty()) {
        m_zone = 0;
        return false;
    }
    float angle = 0.0f;
    m_zone = AnalyzePoint(point, ops, box, m_centreAtPick + m_pivotOffset, m_pageElements, angle);
    switch (m_zone) {
    case 1:
    case 3:
    case 6:
    case 8: m_mode = eScaleCorner; break;
    case 2:
    case 7: m_mode = eScaleHorizontal; break;
    case 4:
    case 5: m_mode = eScaleVertical; break;
    case 9: m_mode = eRotate; break;
    case 10: m_mode = eMovePivot; break;
    default: return false;
    }
    CalculatePivot(ops, box);
    return true;
}

void DT_SelectableObjectManipulator::OnButtonDown(UT_Point const& point, CCanvas&, CGraphicOps const& ops,
                                                  bool emptySelection)
{
    // Idle here means that no handle was hit. For a handle drag the down point from
    // GeometricPicking is kept.
    if (m_mode == eIdle) {
        m_mode = eMove;
        m_downPoint = ObjToModel(ops, point);
    }
    m_transformation.Identity();
    // Comes last so that it also cancels a mode set by picking; with nothing selected, later mouse
    // moves return at once.
    if (emptySelection)
        m_mode = eIdle;
}

void DT_SelectableObjectManipulator::OnMouseMove(UT_Point const& point, CCanvas&, CGraphicOps const& ops,
                                                 GR_Box2d const& box, GR_Rect2d const& visible, CGraphicOps& preview)
{
    if (m_mode == eIdle)
        return;
    // Worked out again on every move because the Option key can change the fixed point during the
    // drag.
    CalculatePivot(ops, box);
    const GR_Point2d p = ObjToModel(ops, point);
    // The preview starts afresh from the untransformed context each time. The Compute methods
    // apply the whole displacement since the button went down, so adding it to an earlier preview
    // would count it repeatedly. For the same reason box has to be the selection's box from before
    // the drag.
    preview = ops;
    switch (m_mode) {
    case eMove:
    case eCopy: ComputeTranslation(preview, p, box, visible); break;
    case eRotate: ComputeRotation(preview, p); break;
    // Moving the pivot changes just the offset; m_transformation stays the identity set in
    // OnButtonDown, so the objects do not move.
    case eMovePivot: m_pivotOffset = p - m_centreAtPick; break;
    case eScaleHorizontal:
    case eScaleVertical:
    case eScaleCorner: ComputeScaling(preview, p, box); break;
    default: break;
    }
}

void DT_SelectableObjectManipulator::OnButtonUp(GR_Box2d const& box)
{
    // Scaling and rotating can shift the box's centre, so the offset is corrected to leave the
    // pivot where it was. With the old centre at x = 50 and offset 10 the pivot is at 60; a new
    // centre at 70 gives offset -10 and again 60. After a move the offset is kept and the pivot
    // travels along. The range test depends on the order of the mode values, with the scaling
    // modes and eRotate next to each other.
    if (m_mode >= eScaleHorizontal && m_mode <= eRotate)
        m_pivotOffset = m_pivotOffset + (m_centreAtPick - box.GetCenter());
    m_mode = eIdle;
}

// Sets m_origin, the point that stays fixed while scaling or rotating. Scaling normally holds the
// side or corner opposite the dragged handle, for example the bottom right for zone 1, and Option
// switches to the pivot. For rotation it is the other way round: the pivot is normal and Option
// gives the centre. Other modes leave m_origin alone.
void DT_SelectableObjectManipulator::CalculatePivot(CGraphicOps const& ops, GR_Box2d const& box)
{
    GR_Box2d handles;
    ContourCanvasObj(box, m_pivotOffset, false, false, m_pageElements).ComputeBox(handles, ops);
    const ObjCorners c = ObjScreenCorners(ops, handles, m_pageElements);
    const bool option = ObjOptionHeld();
    const GR_Point2d pivot = m_centreAtPick + m_pivotOffset;
    switch (m_mode) {
    case eRotate: m_origin = option ? m_centreAtPick : pivot; break;
    case eScaleHorizontal:
        if (option)
            m_origin = pivot;
        else if (m_zone == 7)
            m_origin = ObjMid(c.tl, c.bl);
        else if (m_zone == 2)
            m_origin = ObjMid(c.tr, c.br);
        break;
    case eScaleVertical:
        if (option)
            m_origin = pivot;
        else if (m_zone == 5)
            m_origin = ObjMid(c.tl, c.tr);
        else if (m_zone == 4)
            m_origin = ObjMid(c.bl, c.br);
        break;
    case eScaleCorner:
        if (option)
            m_origin = pivot;
        else if (m_zone == 1)
            m_origin = c.br;
        else if (m_zone == 3)
            m_origin = c.tr;
        else if (m_zone == 6)
            m_origin = c.bl;
        else if (m_zone == 8)
            m_origin = c.tl;
        break;
    default: break;
    }
}

// Shifts the box by the whole drag, tests it against the snapping targets on all sides, and
// returns the pointer corrected by the offsets found. An axis without a snap keeps its value. The
// result is stored even when nothing snapped, which clears the guides of the previous move.
GR_Point2d DT_SelectableObjectManipulator::SnapMove(GR_Point2d const& point, GR_Box2d const& box)
{
    GR_Point2d p = point;
    const GR_Vector2d shift = p - m_downPoint;
    const GR_Box2d moving(box.m_min + shift, box.m_max + shift);
    const bool snapped = m_snapData.Test(moving, GR_SnapData::kAllSides, GR_SnapData::kAllSides);
    m_snapResult = m_snapData.GetResult();
    if (snapped) {
        if (m_snapResult.bHasHorizontalSnap())
            p.x += m_snapResult.offsetX;
        if (m_snapResult.bHasVerticalSnap())
            p.y += m_snapResult.offsetY;
    }
    return p;
}

void DT_SelectableObjectManipulator::ComputeTranslation(CGraphicOps& ops, GR_Point2d const& point,
                                                        GR_Box2d const& box, GR_Rect2d const& visible)
{
    GR_Point2d p = point;
    if (m_keepVisible) {
        const double left = float(visible.m_p1.x), right = float(visible.m_p2.x);
        const double top = float(visible.m_p1.y), bottom = float(visible.m_p2.y);
        // The visible rectangle's corners may come in either order, and std::clamp needs its lower
        // bound not to exceed the upper one, hence the min and max. It is the pointer that is held
        // inside, not the box, and snapping is applied afterwards.
        p.x = std::clamp(p.x, std::min(left, right), std::max(left, right));
        p.y = std::clamp(p.y, std::min(bottom, top), std::max(bottom, top));
    }
    if (m_snapping)
        p = SnapMove(p, box);
    else
        m_snapResult = GR_SnapData::Result();
    m_transformation = GR_Matrix2x3::CreateTranslate(p - m_downPoint);
    ops.TransformModel(m_transformation);
}

// Builds the scaling about m_origin that carries the grabbed point towards the pointer. Outside
// page elements the work is done in device coordinates, so the axes are those of the screen even
// in a rotated view, and the finished matrix is converted back to drawing coordinates.
GR_Matrix2x3 DT_SelectableObjectManipulator::GetScalingTransformation(CGraphicOps& ops, GR_Point2d const& from,
                                                                      GR_Point2d const& to) const
{
    GR_Point2d o = m_origin, f = from, t = to;
    if (!m_pageElements) {
        o = ObjToDevice(ops, o);
        f = ObjToDevice(ops, f);
        t = ObjToDevice(ops, t);
    }
    const GR_Vector2d n = t - o, d = f - o;
    double sx = 1.0, sy = 1.0;
    // The factor is the pointer's distance from the origin over the grabbed point's. With the
    // origin at 100 and a grab at 200, a pointer at 250 gives 1.5 and one at 50 gives -0.5, a
    // mirrored half size. A pointer exactly on the origin counts as 1 away, so the scale never
    // becomes 0 and the matrix stays invertible; a grab on the origin leaves the factor at 1
    // instead of dividing by zero.
    if ((m_mode == eScaleHorizontal || m_mode == eScaleCorner) && d.x != 0.0)
        sx = (n.x == 0.0 ? 1.0 : n.x) / d.x;
    if ((m_mode == eScaleVertical || m_mode == eScaleCorner) && d.y != 0.0)
        sy = (n.y == 0.0 ? 1.0 : n.y) / d.y;
    // Shift keeps the proportions. At a corner the larger factor wins and each axis keeps its own
    // sign, so 1.5 and -0.8 become 1.5 and -1.5. On an edge the other axis, still at 1, takes over
    // the size without being mirrored.
    if (ObjShiftHeld()) {
        if (m_mode == eScaleCorner) {
            if (std::fabs(sx) > std::fabs(sy))
                sy = std::fabs(sx) * ObjSignOf(sy);
            else
                sx = std::fabs(sy) * ObjSignOf(sx);
        } else if (m_mode == eScaleHorizontal) {
            sy = std::fabs(sx) * ObjSignOf(sy);
        } else if (m_mode == eScaleVertical) {
            sx = std::fabs(sy) * ObjSignOf(sx);
        }
    }
    // Moving the origin to zero, scaling and moving back keeps the origin in place; another order
    // would shift the selection as well.
    GR_Matrix2x3 m = GR_Matrix2x3::CreateTranslate(GR_Point2d() - o);
    m.Scale(GR_Vector2d(sx, sy));
    m.Translate(o - GR_Point2d());
    if (m_pageElements)
        return m;
    GR_Matrix2x3 model;
    ops.DeviceToModel(m, model);
    return model;
}

void DT_SelectableObjectManipulator::ComputeScaling(CGraphicOps& ops, GR_Point2d const& point, GR_Box2d const& box)
{
    GR_Point2d p = point;
    // Works in two passes: scale with the raw pointer, see which dragged sides of the result snap,
    // then scale again with the corrected pointer. With Shift the axes are tied together and could
    // not follow separate offsets, so snapping is skipped and the old result cleared.
    if (m_snapping && !ObjShiftHeld()) {
        const GR_Matrix2x3 first = GetScalingTransformation(ops, m_downPoint, p);
        const GR_Point2d a = first.Transform(box.m_min), b = first.Transform(box.m_max);
        // Dragging past the origin turns the box inside out, and the dragged side becomes the
        // opposite one. With zone 7, a box from 0 to 10 and scale -0.5 about 0, the right edge
        // lands at -5, so the minimum x has to be tested. The corners are sorted first because a
        // box needs its minimum below its maximum.
        const bool mirrorX = a.x > b.x, mirrorY = a.y > b.y;
        const GR_Box2d sorted(GR_Point2d(std::min(a.x, b.x), std::min(a.y, b.y)),
                              GR_Point2d(std::max(a.x, b.x), std::max(a.y, b.y)));
        int sides = 0;
        // At most one x side and one y side are added, so the sum works as a set of flags. Sides
        // that stay put are left out and cannot cause a snap.
        if (m_zone == 1 || m_zone == 2 || m_zone == 3)
            sides += mirrorX ? GR_SnapData::eMaxX : GR_SnapData::eMinX;
        if (m_zone == 6 || m_zone == 7 || m_zone == 8)
            sides += mirrorX ? GR_SnapData::eMinX : GR_SnapData::eMaxX;
        if (m_zone == 1 || m_zone == 4 || m_zone == 6)
            sides += mirrorY ? GR_SnapData::eMinY : GR_SnapData::eMaxY;
        if (m_zone == 3 || m_zone == 5 || m_zone == 8)
            sides += mirrorY ? GR_SnapData::eMaxY : GR_SnapData::eMinY;
        const bool snapped = m_snapData.Test(sorted, sides, sides);
        m_snapResult = m_snapData.GetResult();
        if (snapped) {
            if (m_snapResult.bHasHorizontalSnap())
                p.x += m_snapResult.offsetX;
            if (m_snapResult.bHasVerticalSnap())
                p.y += m_snapResult.offsetY;
        }
    } else {
        m_snapResult = GR_SnapData::Result();
    }
    m_transformation = GetScalingTransformation(ops, m_downPoint, p);
    // Applied last, since GetScalingTransformation converts points through this same context and
    // needs it still unscaled.
    ops.TransformModel(m_transformation);
}

void DT_SelectableObjectManipulator::ComputeRotation(CGraphicOps& ops, GR_Point2d const& point)
{
    GR_Vector2d u = m_downPoint - m_origin, v = point - m_origin;
    double theta = 0.0;
    // If either point lies on the origin there is no direction to measure, so the angle stays 0
    // and the division by zero is avoided.
    if (u.Length() > 0.0 && v.Length() > 0.0) {
        u = u / u.Length();
        v = v / v.Length();
        // The signed angle from the down direction to the pointer, over the full circle: from (1,
        // 0) to (0, 1) it is +90 degrees.
        theta = -std::atan2(v.x * u.y - v.y * u.x, v.x * u.x + v.y * u.y);
    }
    if (m_constrain) {
        // Rounds to the nearest multiple of 15 degrees: 22 becomes 15 and 23 becomes 30.
        const double degrees = std::floor(-theta * 180.0 / kObjPi / 15.0 + 0.5) * 15.0;
        theta = -degrees * kObjPi / 180.0;
    }
    m_transformation = GR_Matrix2x3::CreateTranslate(GR_Point2d() - m_origin);
    m_transformation.Rotate(theta);
    m_transformation.Translate(m_origin - GR_Point2d());
    ops.TransformModel(m_transformation);
}

// Has to be asked before OnButtonUp, which sets the mode to idle and so makes the answer empty.
// Moving the pivot also gives an empty string.
UT_String DT_SelectableObjectManipulator::GetUndoString() const
{
    switch (m_mode) {
    case eMove: return UT_String(QObject::tr("Move Object"));
    case eCopy: return UT_String(QObject::tr("Copy Object"));
    case eScaleHorizontal:
    case eScaleVertical:
    case eScaleCorner: return UT_String(QObject::tr("Scale Object"));
    case eRotate: return UT_String(QObject::tr("Rotate Object"));
    default: return UT_String();
    }
}

void DT_SelectableObjectManipulator::Draw(CGraphicOps& ops, GR_Box2d const& box, bool invert) const
{
    // Handles are hidden during a drag and while the context is in a pick mode.
    if (m_mode != eIdle || ops.GetPickMode() != 0)
        return;
    ContourCanvasObj(box, m_pivotOffset, false, invert, m_pageElements).Draw(ops);
}

void DT_SelectableObjectManipulator::DrawPivotPoint(CGraphicOps& ops, GR_Box2d const& box) const
{
    ContourCanvasObj(box, m_pivotOffset, true, false, m_pageElements).Draw(ops);
}

void DT_SelectableObjectManipulator::DrawRotatePath(CGraphicOps&, GR_Box2d const&) const {}

// In degrees, unlike the radians of ObjViewRotation, and equal to the angle used for the square
// handles.
double DT_SelectableObjectManipulator::MarkerAngle(CGraphicOps const& ops) const
{
    return m_pageElements ? (ObjViewRotation(ops) - kObjPi) * 180.0 / kObjPi : 0.0;
}

void DT_SelectableObjectManipulator::DrawSnappingPts(CGraphicOps& ops, GR_Point2d const& point)
{
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, ObjToVector(point), MarkerAngle(ops), kObjMarkerRed, kObjHandleWhite, 6.0);
}

void DT_SelectableObjectManipulator::DrawSpacingSnappingPts(CGraphicOps& ops, GR_Point2d const& point, bool vertical)
{
    VU_RendUtils::DrawFixedSizeFilledDrawRectangle(ops, ObjToVector(point), MarkerAngle(ops), kObjMarkerRed, kObjHandleWhite,
                                                   vertical ? 2.0 : 9.0, vertical ? 9.0 : 2.0);
}

// The box is used as it stands, with no transformation applied here, so it should be the dragged
// selection's current box for the guides to meet its edges.
void DT_SelectableObjectManipulator::DrawSnapDecoration(CGraphicOps& ops, GR_Box2d const& box)
{
    if (m_snapResult.bHasSnap())
        ContourCanvasObj(box, GR_Vector2d(), false, false, m_pageElements).DrawOnlyBox(ops, kObjGrey, 1);
    if (!m_snapping)
        return;
    for (GR_SnapData::Side side : {GR_SnapData::eMinY, GR_SnapData::eCenterY, GR_SnapData::eMaxY,
                                   GR_SnapData::eMinX, GR_SnapData::eCenterX, GR_SnapData::eMaxX}) {
        const bool vertical = GR_SnapData::IsVertical(side);
        auto flagsAt = m_snapResult.sideFlags.find(side);
        // A side without an entry has no flags. Bit 1 stands for alignment with other boxes and
        // bit 2 for equal spacing; a side can have both and then gets both decorations.
        const int flags = flagsAt == m_snapResult.sideFlags.end() ? 0 : flagsAt->second;
        auto aligned = m_snapResult.alignedBoxes.find(side);
        if ((flags & 1) && aligned != m_snapResult.alignedBoxes.end() && !aligned->second.empty()) {
            GR_SnapData::BoxList const& targets = aligned->second;
            for (GR_Box2d const& target : targets)
                ObjOutline(ops, target, kObjGrey, 1.0f);
            const double line = GR_SnapData::SideValue(targets.front(), side);
            // The guide runs across the centres, along the other axis.
            std::set<double> centres;
            // The set sorts the centres and merges equal ones, so its ends give the extent of the
            // guide and coinciding centres get one marker. A box centred at 50 with targets at 20
            // and 90 gives a guide from 20 to 90 with markers at 20, 50 and 90.
            centres.insert(vertical ? box.GetCenter().x : box.GetCenter().y);
            for (GR_Box2d const& target : targets)
                centres.insert(vertical ? target.GetCenter().x : target.GetCenter().y);
            auto at = [&](double along) { return vertical ? GR_Point2d(along, line) : GR_Point2d(line, along); };
            ObjPolyline(ops, {at(*centres.begin()), at(*centres.rbegin())}, kObjGuideBlue, 1.0f);
            for (double along : centres)
                DrawSnappingPts(ops, at(along));
        }
        auto spaced = m_snapResult.spacedBoxes.find(side);
        if ((flags & 2) && spaced != m_snapResult.spacedBoxes.end() && !spaced->second.empty()) {
            GR_SnapData::BoxList const& targets = spaced->second;
            for (GR_Box2d const& target : targets)
                ObjOutline(ops, target, kObjGrey, 1.0f);
            GR_Box2d const& first = targets.front();
            double from = 0.0, to = 0.0, lo = 0.0, hi = 0.0;
            double targetsLo = vertical ? first.m_min.x : first.m_min.y;
            double targetsHi = vertical ? first.m_max.x : first.m_max.y;
            // The extent of all the targets together across the gap, used below to place the two
            // gap lines.
            for (GR_Box2d const& target : targets) {
                targetsLo = std::min(targetsLo, vertical ? target.m_min.x : target.m_min.y);
                targetsHi = std::max(targetsHi, vertical ? target.m_max.x : target.m_max.y);
            }
            if (vertical) {
                // The gap runs from the first target's facing side to the box's own side. For
                // eMinX, a target from 0 to 10 and a box starting at 25 give a line from 10 to 25.
                from = side == GR_SnapData::eMinY ? first.m_max.y : first.m_min.y;
                to = side == GR_SnapData::eMinY ? box.m_min.y : box.m_max.y;
                // The lines are drawn at both ends of the stretch that the box and the targets
                // share: a box from 0 to 20 and targets from 5 to 40 give lines at 5 and 20.
                lo = std::max(box.m_min.x, targetsLo);
                hi = std::min(box.m_max.x, targetsHi);
            } else {
                from = side == GR_SnapData::eMinX ? first.m_max.x : first.m_min.x;
                to = side == GR_SnapData::eMinX ? box.m_min.x : box.m_max.x;
                lo = std::max(box.m_min.y, targetsLo);
                hi = std::min(box.m_max.y, targetsHi);
            }
            auto at = [&](double across, double along) {
                return vertical ? GR_Point2d(across, along) : GR_Point2d(along, across);
            };
            for (double across : {lo, hi}) {
                ObjPolyline(ops, {at(across, from), at(across, to)}, kObjGapRed, 1.0f);
                // The flag is negated so that the end marks lie across the gap line: a line
                // running along y gets marks 9 wide and 2 high.
                DrawSpacingSnappingPts(ops, at(across, from), !vertical);
                DrawSpacingSnappingPts(ops, at(across, to), !vertical);
            }
        }
    }
}
