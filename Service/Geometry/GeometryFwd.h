#pragma once

// Forward declarations of the geometry layer's types.

struct GR_Constants;
class GR_Point2d;
class GR_Vector2d;
class GR_Box2d;
class GR_Rect2d;
class GR_Matrix2x3;
class GR_Segment2d;
class GR_Bezier2d;
class GR_BezierPath2d;
class GR_BezierDiscretizer;
class GR_BezierPathDiscretizer;
class GR_DrawingObj;
class GR_DrawingObjModif;
class GR_ElementStyleObserverInterface;

namespace Math {
class Matrix2x3;
class Matrix4x4;
} // namespace Math
