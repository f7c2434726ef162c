#pragma once

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <set>
#include <utility>

struct GR_SharedPath;

// The order of a drawing's registry: by geometry (BezierPath2dLessXY).
struct GR_SharedPathLess
{
    using is_transparent = void;
    bool operator()(GR_SharedPath const* a, GR_SharedPath const* b) const;
    bool operator()(GR_BezierPath2d const& a, GR_SharedPath const* b) const;
    bool operator()(GR_SharedPath const* a, GR_BezierPath2d const& b) const;
};
using GR_SharedPathRegistry = std::set<GR_SharedPath*, GR_SharedPathLess>;

// One entry of a drawing's path registry: a path and the strokes that use
// it. Strokes of equal geometry share one entry; the drawing owns it and
// deletes it when its last stroke leaves. The path never changes once the
// entry is made (it keys the registry), so its boxes are kept: the searches
// and the topology over a layer's strokes ask for them far more often than
// paths are made.
struct GR_SharedPath
{
    explicit GR_SharedPath(GR_BezierPath2d path)
        : m_path(std::move(path))
        , m_controlBox(m_path.GetControlBox())
        , m_innerBox(m_path.GetInnerBox())
    {}

    GR_BezierPath2d m_path;
    GR_Box2d m_controlBox;
    GR_Box2d m_innerBox;
    GR_StrokeSet m_strokes;
    // The registry holding the entry, and its place there, so that the last
    // stroke to leave erases it without a search.
    void const* m_registeredIn = nullptr;
    GR_SharedPathRegistry::iterator m_place;
};
