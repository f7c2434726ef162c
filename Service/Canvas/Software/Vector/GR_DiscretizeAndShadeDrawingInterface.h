#pragma once

// What a deformed drawing offers the software renderer: its strokes
// discretised after deformation, the points of its triangulations moved
// through the deformation, the back-projectors that take deformed points
// back to the undeformed space gradients and textures are attached to, and
// the order in which its triangles are drawn.

#include "Service/Geometry/Access/GR_DelaunayContour.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Delaunay.h"

#include <vector>

class CGraphicOps;
class CM_BaseColorObj;
class GR_Contour;
class GR_ShaderBackProjector;
class GR_VectorDrawingObj;
class GR_VectorStroke;
class SR_Shader;

class GR_DiscretizeAndShadeDrawingInterface
{
public:
    virtual ~GR_DiscretizeAndShadeDrawingInterface() = default;

    // Appends the deformed discretisation of the stroke.
    virtual void discretize(double scale, GR_VectorStroke const* stroke, std::vector<GR_Point2d>& points) = 0;
    // Each stroke's discretised points, to triangulate against; or null.
    virtual GR_Delaunay::StrokePoints* GetStrokeMapPtr() { return nullptr; }
    virtual GR_Box2d getBox() = 0;
    virtual void registerShader(SR_Shader const* shader, GR_Contour const* contour, CM_BaseColorObj const* colour) = 0;
    virtual void registerShader(SR_Shader const* shader, GR_Box2d const& box) = 0;
    // The outline of the box after deformation.
    virtual void getDiscretizedBoxContourWithDeformation(GR_Box2d const& box, std::vector<GR_Point2d>& points) = 0;
    virtual GR_ShaderBackProjector* getBackprojectorForShader(SR_Shader const* shader) = 0;
    virtual GR_VectorDrawingObj* getSoftRenderVectorDrawing() = 0;
    virtual void initSettings(GR_Delaunay::Settings& settings) = 0;
    // Moves the points in place.
    virtual void deformPoints(GR_Point2d* points, int count) = 0;
    virtual void sortTriangles(GR_Delaunay::Triangulation& triangulation, CGraphicOps& context) = 0;
};
