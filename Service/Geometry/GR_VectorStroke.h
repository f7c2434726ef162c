#pragma once

#include "Service/Geometry/GR_BezierPath2d.h"

#include <memory>

class GR_Layer;
class GR_VectorStroke;

// One end of a stroke: the stroke and which extremity (0 start, 1 end). It
// also stands for running along the stroke towards that end.
class GR_StrokeAccess
{
public:
    enum StrokeExtremity { eStart = 0, eEnd = 1 };

    GR_StrokeAccess() = default;
    GR_StrokeAccess(GR_VectorStroke* stroke, StrokeExtremity extremity)
        : m_stroke(stroke)
        , m_extremity(extremity)
    {}
    virtual ~GR_StrokeAccess();
    GR_StrokeAccess(GR_StrokeAccess const&) = default;
    GR_StrokeAccess& operator=(GR_StrokeAccess const&) = default;

    bool operator==(GR_StrokeAccess const& o) const { return m_stroke == o.m_stroke && m_extremity == o.m_extremity; }

    GR_VectorStroke* GetStroke() const { return m_stroke; }
    StrokeExtremity GetExtremity() const { return m_extremity; }
    // The stroke end that follows when turning right around the joint here.
    GR_StrokeAccess GetRightTurn() const;

private:
    GR_VectorStroke* m_stroke = nullptr;
    StrokeExtremity m_extremity = eStart;
};

// A stroke of a layer: its owning layer, its shared path and the right
// turns at its two ends (kept by the joints).
class GR_VectorStroke
{
public:
    GR_VectorStroke(GR_Layer* layer, std::shared_ptr<GR_BezierPath2d> path)
        : m_layer(layer)
        , m_path(std::move(path))
    {}
    virtual ~GR_VectorStroke();

    GR_Layer* GetLayer() const { return m_layer; }
    GR_BezierPath2d const& GetPath() const { return *m_path; }
    std::shared_ptr<GR_BezierPath2d> const& GetSharedPath() const { return m_path; }

    GR_StrokeAccess const& GetRightTurn(GR_StrokeAccess::StrokeExtremity end) const { return m_rightTurn[end]; }
    void SetRightTurn(GR_StrokeAccess::StrokeExtremity end, GR_StrokeAccess const& next) { m_rightTurn[end] = next; }

private:
    GR_Layer* m_layer;
    std::shared_ptr<GR_BezierPath2d> m_path;
    GR_StrokeAccess m_rightTurn[2];
};

// A sheet of strokes of a drawing; here only what strokes point back to.
class GR_Layer
{
public:
    virtual ~GR_Layer();
};
