/*
 * Emits simple shapes into a canvas as begin, vertices and end, and turns pixel distances into
 * world distances by a trip through device coordinates and back. The fixed-size handles go through
 * InDevicePixels, which finds the handle's device position, swaps the model matrix so that
 * DrawCircle and DrawRectangle can be given pixel coordinates, and puts the saved matrices back
 * afterwards. Rectangle and ellipse colours are resolved from the caller's values first and then
 * overridden by PickingColours, so the override has to stay between resolving and drawing.
 */
#include "Service/Compositing/VU_RendUtils.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <cmath>

namespace {

VS_RGBA ColourOfIndex(CGraphicOps& ops, int index)
{
    return ops.ApplyColor(CM_ColorId_t(index));
}

// Per-part picking draws everything in the current pick colour.
void PickingColours(CGraphicOps& ops, VS_RGBA& fill, VS_RGBA& outline)
{
    if (ops.GetPickMode() == 2)
        fill = outline = ops.ApplyColor(CM_ColorId_t(0));
}

double Length(VS_Vector const& v)
{
    // Each product is formed in double, so float components around 1e20 do not overflow when
    // squared.
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

} // namespace

void VU_RendUtils::DrawLine(CGraphicOps& ops, VS_Canvas& canvas, VS_Vector const& p0, VS_Vector const& p1,
                            int colourIndex)
{
    canvas.AddColor(ColourOfIndex(ops, colourIndex));
    canvas.BeginLineList();
    canvas.AddVertice(p0);
    canvas.AddVertice(p1);
    canvas.EndObject();
}

void VU_RendUtils::DrawOriginMarkers(CGraphicOps& ops, int colourIndex)
{
    VS_Canvas* canvas = ops.RendPart()->GetVisualCanvas();
    if (!canvas)
        return;
    VS_Vector o;
    ops.WorldToDevice(VS_Vector(0, 0, 0), o);
    UT_Rect window;
    ops.GetWindowCoord(window);
    // Both ends of a line reuse the origin's device depth, so the cross lies at the depth of the
    // world origin while it spans the window from edge to edge.
    auto toWorld = [&](double x, double y) {
        VS_Vector w;
        ops.DeviceToWorld(VS_Vector(float(x), float(y), o.z), w);
        return w;
    };
    DrawLine(ops, *canvas, toWorld(window.left, o.y), toWorld(window.right, o.y), colourIndex);
    DrawLine(ops, *canvas, toWorld(o.x, window.top), toWorld(o.x, window.bottom), colourIndex);
}

// Shifts the device image of point by (dx, dy) at unchanged depth and returns the world
// difference. Under a perspective view the result therefore holds at the depth of point and not
// elsewhere.
void VU_RendUtils::ScreenSizeToWorld(CGraphicOps& ops, VS_Vector const& point, double dx, double dy, VS_Vector& out)
{
    VS_Vector d;
    ops.WorldToDevice(point, d);
    VS_Vector w;
    ops.DeviceToWorld(VS_Vector(float(d.x + dx), float(d.y + dy), d.z), w);
    out = VS_Vector(w.x - point.x, w.y - point.y, w.z - point.z);
}

// Measures along the device diagonal: s whole pixels in x and in y. For 10 pixels s is 7, which
// spans about 9.9; anything shorter than the square root of 2 truncates to s = 0 and returns 0.
double VU_RendUtils::ScreenSizeToWorld(CGraphicOps& ops, double pixels)
{
    const int s = int(pixels / std::sqrt(2.0));
    if (s == 0)
        return 0.0;
    VS_Vector o;
    ops.WorldToDevice(VS_Vector(0, 0, 0), o);
    VS_Vector w, origin;
    ops.DeviceToWorld(VS_Vector(o.x + float(s), o.y + float(s), o.z), w);
    // The origin is taken back from device coordinates as well, so both ends of the measured
    // distance have passed through the same conversion.
    ops.DeviceToWorld(o, origin);
    return Length(VS_Vector(w.x - origin.x, w.y - origin.y, w.z - origin.z));
}

void VU_RendUtils::DrawRectangle(CGraphicOps& ops, VS_Canvas& canvas, CDRect const& rect, bool fill,
                                 unsigned long fillColour, bool outline, unsigned long outlineColour, float lineWidth)
{
    VS_RGBA fillRgba = ops.ApplyColor(fillColour), outlineRgba = ops.ApplyColor(outlineColour);
    PickingColours(ops, fillRgba, outlineRgba);
    // The corners run round the rectangle in order; the fan needs that to cover it, and the
    // outline needs it to follow the edges.
    const VS_Vector corners[4] = {VS_Vector(float(rect.left), float(rect.top), 0.0f),
                                  VS_Vector(float(rect.right), float(rect.top), 0.0f),
                                  VS_Vector(float(rect.right), float(rect.bottom), 0.0f),
                                  VS_Vector(float(rect.left), float(rect.bottom), 0.0f)};
    if (fill) {
        canvas.AddColor(fillRgba);
        canvas.SetLineWidth(lineWidth);
        canvas.BeginTriangleFan();
        for (VS_Vector const& c : corners)
            canvas.AddVertice(c);
        canvas.EndObject();
    }
    if (outline) {
        canvas.AddColor(outlineRgba);
        canvas.BeginPolyline();
        for (VS_Vector const& c : corners)
            canvas.AddVertice(c);
        canvas.AddVertice(corners[0]);
        canvas.EndObject();
    }
}

void VU_RendUtils::DrawCircle(CGraphicOps& ops, VS_Canvas& canvas, CDRect const& rect, bool fill,
                              unsigned long fillColour, bool outline, unsigned long outlineColour, float z, int count)
{
    // The count check also keeps the division by count and the use of points[0] below defined, and
    // stops a negative count from becoming a huge reserve.
    if ((!fill && !outline) || count < 3)
        return;
    const auto [cx, cy] = rect.CenterPoint();
    // The radii are made positive, so a rectangle with a negative width or height gives the same
    // ellipse.
    const double rx = std::fabs(rect.Width() / 2), ry = std::fabs(rect.Height() / 2);
    VS_RGBA fillRgba = ops.ApplyColor(fillColour), outlineRgba = ops.ApplyColor(outlineColour);
    PickingColours(ops, fillRgba, outlineRgba);
    std::vector<VS_Vector> points;
    points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double t = i * 6.283184 / count;
        points.emplace_back(float(cx + rx * std::cos(t)), float(cy + ry * std::sin(t)), z);
    }
    if (fill) {
        canvas.AddColor(fillRgba);
        canvas.BeginTriangleList();
        // Triangles share points[0] and cover the convex outline with count - 2 of them: 8 points
        // give 6 triangles, 18 vertices.
        for (int i = 1; i + 1 < count; ++i) {
            canvas.AddVertice(points[0]);
            canvas.AddVertice(points[std::size_t(i)]);
            canvas.AddVertice(points[std::size_t(i + 1)]);
        }
        canvas.EndObject();
    }
    if (outline) {
        canvas.AddColor(outlineRgba);
        canvas.BeginPolyline();
        for (VS_Vector const& p : points)
            canvas.AddVertice(p);
        canvas.AddVertice(points[0]);
        canvas.EndObject();
    }
}

template <class F>
void VU_RendUtils::InDevicePixels(CGraphicOps& ops, VS_Vector const& point, double angle, bool rotate, F&& draw)
{
    VS_Canvas* canvas = ops.RendPart()->GetVisualCanvas();
    if (!canvas)
        return;
    // The canvas and the context may hold different model matrices, so each is saved from its own
    // side.
    VS_Matrix canvasModel;
    canvas->GetModelMatrix(canvasModel);
    const VS_Matrix contextModel = ops.GetModelMatrix();
    VS_Vector d;
    // The point is in the canvas's model space and has to reach world space before the device
    // conversion.
    ops.WorldToDevice(canvasModel.TransformVector(point), d);
    VS_Matrix m = ops.GetInvMatrix();
    if (rotate) {
        const float radians = float(angle * 3.141592653589793 / 180.0);
        // Applied from left to right: move the handle's centre to the origin, turn, move back,
        // then go from device pixels to world. With the centre at (100, 50) and 90 degrees, pixel
        // (110, 50) ends 10 pixels from the centre along y.
        m = VS_Matrix::CreateTranslate(VS_Vector(-d.x, -d.y, 0.0f)) * VS_Matrix().RotateZMatrix(radians) *
            VS_Matrix::CreateTranslate(VS_Vector(d.x, d.y, 0.0f)) * m;
    }
    ops.SetModelMatrix(m);
    draw(*canvas, d);
    ops.SetModelMatrix(contextModel);
    // The canvas matrix goes back last, so it overwrites whatever setting the context's matrix did
    // to the canvas.
    canvas->SetModelMatrix(canvasModel);
}

void VU_RendUtils::DrawFixedSizeFilledCircle(CGraphicOps& ops, VS_Vector const& point, unsigned long outlineColour,
                                             unsigned long fillColour, double size)
{
    InDevicePixels(ops, point, 0.0, false, [&](VS_Canvas& canvas, VS_Vector const& d) {
        // The rectangle is in pixels around the handle's centre: size 10 at x = 100 spans 95 to
        // 105. Eight points make the circle an octagon.
        const CDRect r(d.x - size / 2, d.y - size / 2, d.x + size / 2, d.y + size / 2);
        DrawCircle(ops, canvas, r, true, fillColour, true, outlineColour, 0.0f, 8);
    });
}

void VU_RendUtils::DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector const& point, double angle,
                                             unsigned long outlineColour, unsigned long fillColour, double size)
{
    DrawFixedSizeFilledDrawRectangle(ops, point, angle, outlineColour, fillColour, size, size);
}

void VU_RendUtils::DrawFixedSizeFilledDrawRectangle(CGraphicOps& ops, VS_Vector const& point, double angle,
                                                    unsigned long outlineColour, unsigned long fillColour,
                                                    double width, double height)
{
    InDevicePixels(ops, point, angle, true, [&](VS_Canvas& canvas, VS_Vector const& d) {
        const CDRect r(d.x - width / 2, d.y - height / 2, d.x + width / 2, d.y + height / 2);
        DrawRectangle(ops, canvas, r, true, fillColour, true, outlineColour, 1.0f);
    });
}

// Finds the device directions of the local x and y axes by projecting point and its neighbours one
// unit along each, scales both to size pixels, and steps from the point by their sum forwards and
// backwards. The two corners then go to world and on to the result space.
void VU_RendUtils::SetBBoxFromPoint(VS_Matrix const& toWorld, VS_Matrix const& toResult, CGraphicOps& ops,
                                    VS_Vector const& point, CDRect& rect, double size)
{
    VS_Vector d0, dx, dy;
    ops.WorldToDevice(toWorld.TransformVector(point), d0);
    ops.WorldToDevice(toWorld.TransformVector(VS_Vector(point.x + 1, point.y, point.z)), dx);
    ops.WorldToDevice(toWorld.TransformVector(VS_Vector(point.x, point.y + 1, point.z)), dy);
    auto unit = [&](VS_Vector const& a) {
        const VS_Vector v(a.x - d0.x, a.y - d0.y, a.z - d0.z);
        const double l = Length(v);
        // An axis that projects to no length gets a default vector instead of a division by zero.
        return l > 0 ? VS_Vector(float(v.x / l * size), float(v.y / l * size), float(v.z / l * size)) : VS_Vector();
    };
    const VS_Vector ex = unit(dx), ey = unit(dy);
    VS_Vector w1, w2;
    ops.DeviceToWorld(VS_Vector(d0.x + ex.x + ey.x, d0.y + ex.y + ey.y, d0.z + ex.z + ey.z), w1);
    ops.DeviceToWorld(VS_Vector(d0.x - ex.x - ey.x, d0.y - ex.y - ey.y, d0.z - ex.z - ey.z), w2);
    const VS_Vector c1 = toResult.TransformVector(w1), c2 = toResult.TransformVector(w2);
    // With identity maps, the point at 0 and size 5, c1 is (5, 5) and c2 is (-5, -5), so the call
    // is SetRect(-5, 5, 5, -5): the second argument is the larger y.
    rect.SetRect(c2.x, c1.y, c1.x, c2.y);
}
