#pragma once

#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

class CGraphicOps;
class PL_DeviceContext;
class VS_CanvasObj;

// Builds the area a pen tip sweeps from one recorded point to the next, and
// paints the tip's preview. Angles are in degrees; squash is the ratio of an
// ellipse's long axis to its short one. Preview colours are 0x00BBGGRR.
class GR_AbstractShapeBuilder
{
public:
    virtual ~GR_AbstractShapeBuilder();

    // A new canvas object, owned by the caller: the swept outline as one
    // triangle fan, then the centre line p1-p2 as a line list.
    virtual VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double a, double b,
                                       double angle, double squash) = 0;
    // Paints into rect on the context's painter; the painter's pen, brush and
    // transformation are left as they were.
    virtual void drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour,
                             unsigned long innerColour, float innerInset, float outerInset, double angle,
                             double squash) = 0;
};

// Circular tip: the convex hull of the two discs.
class GR_DefaultShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double a, double b,
                               double angle, double squash) override;
    void drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour, unsigned long innerColour,
                     float innerInset, float outerInset, double angle, double squash) override;
};

// Flat nib: a line of half-length size at the given angle.
class GR_LineShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double a, double b,
                               double angle, double squash) override;
    void drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour, unsigned long innerColour,
                     float innerInset, float outerInset, double angle, double squash) override;
};

// Axis-aligned square of half-diagonal size; angle and squash are ignored.
class GR_SquareShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double a, double b,
                               double angle, double squash) override;
    void drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour, unsigned long innerColour,
                     float innerInset, float outerInset, double angle, double squash) override;
};

// Tilted ellipse. Its 28-point table is shared by all oval shapes and
// recomputed only when the angle or squash changes; GUI thread only.
class GR_OvalShapeBuilder : public GR_AbstractShapeBuilder
{
public:
    VS_CanvasObj* getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double a, double b,
                               double angle, double squash) override;
    void drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour, unsigned long innerColour,
                     float innerInset, float outerInset, double angle, double squash) override;

    // How often the shared table was computed; lets callers see the cache.
    static int GetTableComputations();
};
