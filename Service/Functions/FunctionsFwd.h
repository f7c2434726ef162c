/*
 * Names the curve, path, point and adapter classes without defining them, so a header can hold
 * pointers or references to them cheaply; code that creates one, calls it or derives from it still
 * needs the full definition.
 */
#pragma once

// Forward declarations of the animation function curves, for headers that
// only name them.

class C2DPoint;
class CUIControlPoint;
class CFunctionPoint;
class CFunctionBase;
class CFunctionBox;
class CCurvePoint;
class CDiscretizedCurve;
class CInterpolation;
class CInterpolationPoint;
class CSpline;
class CSplinePoint;
class CVelocityBased;
class CVelocityBasedPoint;
class CFunctionAdapterBase;
class CFunctionAdapter;

class C3DPoint;
class C3DFunctionPoint;
class C3DFunction;
class C3DFunctionBox;
class C3DCurvePoint;
class CDiscretized3DCurve;
class C3DInterpolation;
class C3DInterpolationPoint;
class CCatmullCurve;
class CCatmullPoint;
class C3DFunctionAdapter;
class CAdapted3DPoint;
class CDiscretized3DCurveAdapter;
