#pragma once

// The furniture tools draw: circles, discs, rings and arcs in one of the
// three axis planes (VU_Circle), boxes and box frames at a depth
// (VU_Rectangle). Each call opens one builder object, adds its vertices and
// ends it. Rim point k of a circle of centre c, axis n and radius r lies at
// c + cos t u + sin t v with u = r (n.z, n.x, n.y) and v = r (n.y, n.z, n.x).
//
// Bad sizes draw nothing rather than allocate wildly: the powers of the
// filled and thick builders are kept to 0..10, an arc must run forwards from
// an angle of 0 or more.

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"

class VS_CanvasObjBuilder;

class VU_Circle
{
public:
    static constexpr int kMaxPower = 10;

    // Closed rim as a polyline: 16 segments for detail 2 or less, then
    // doubling per detail up to 1024 at 8 and above.
    static void Build(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis, float radius,
                      int detail);
    // Disc of 4 x 2^power rim points as a triangle list.
    static void BuildFilled(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                            float radius, int power);
    static void BuildFilledOutline(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                                   float radius, int power, VS_RGBA const& fill, VS_RGBA const& outline);
    static void BuildThick(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                           float radius, int power, float thickness);
    // Angles in radians, start below end, neither negative; runs clockwise.
    static void BuildThickArc(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                              float radius, int power, double startAngle, double endAngle, float thickness);
};

class VU_Rectangle
{
public:
    static void BuildFilledBoxZ(VS_CanvasObjBuilder* builder, VS_Vector const& centre, float width, float height);
    // A frame centred on the box's edges; one filled box of the outer size
    // when the thickness leaves no hole.
    static void BuildThickZ(VS_CanvasObjBuilder* builder, VS_Vector const& centre, float width, float height,
                            float thickness);
};
