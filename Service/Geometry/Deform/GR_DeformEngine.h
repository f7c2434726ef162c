#pragma once

// GR_Deform::Engine: moves single points of a drawing with the bones of a
// deformation. Initialised with a resting network, it ties a model point to
// a frame of a bone piece (computePointInfo) and places it at the same local
// coordinates in the matching frame of a deformed network
// (computeDeformedPoint). Region influences become one layer each of a
// private influence drawing, whose own contour search tells which region
// holds a point; "Infinite" influences take the points nearest to the
// straight runs of their frames. The engine also prepares whole drawings for
// deformation (prepareForDrawing).
//
// GUI thread only: the analysis runs lazily from const-looking calls.

#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Point2d.h"

#include <map>
#include <memory>
#include <vector>

class CGraphicOps;
class GR_VectorDrawingObj;
class GR_VectorStroke;

namespace GR_Deform {
class Engine
{
public:
    struct Impl;
    using StrokeMap = std::map<GR_VectorStroke const*, std::vector<GR_Point2d>>;

    // No record: an engine answers nothing until init.
    Engine();
    Engine(Engine const& other);
    Engine& operator=(Engine const& other);
    ~Engine();

    // Takes a copy of the network, the settings and the (not owned) graphics
    // context, dropping everything analysed before. Returns 0.
    int init(ReferenceFrameRestingNetwork const& network, Settings const& settings, CGraphicOps* ops);
    // True without a record, else when the network moved coarsely.
    bool isDirty(ReferenceFrameRestingNetwork const& network) const;
    // No influence that can take a point (true before init).
    bool deformersHaveNoInfluence() const;
    // The influence regions built from the resting or deformed placements;
    // owned by the engine, null before init.
    GR_VectorDrawingObj* influenceDrawing(bool resting) const;
    // Where a resting model point is tied; path -1 when nothing takes it.
    ModelPointInfo computePointInfo(GR_Point2d const& p) const;
    // The point's place in the deformed network, on the 1/1024 grid; the
    // point itself when it is tied to nothing or to a frame the network
    // lacks.
    GR_Point2d computeDeformedPoint(GR_Point2d const& p, ModelPointInfo const& info,
                                    ReferenceFrameNetwork& deformed) const;

    // Copies the source into the target, flattened, merged and cut along the
    // influence regions, and lists the discretized points of every target
    // stroke. The maximum triangle area of deformed fills comes back in
    // maxArea.
    void prepareForDrawing(GR_VectorDrawingObj* source, GR_VectorDrawingObj* target, double tolerance,
                           StrokeMap& strokes, double& maxArea);
    // The same cutting and discretization for one path.
    static void splitAndDiscretizeBezierPath(GR_BezierPath2d const& path, Settings const& settings,
                                             double tolerance, std::vector<GR_Point2d>& points);

    // The record, for the preparation's and the tests' reading; null
    // before init.
    Impl const* record() const { return m_impl.get(); }

private:
    std::unique_ptr<Impl> m_impl;
};
} // namespace GR_Deform
