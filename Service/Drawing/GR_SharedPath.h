#pragma once

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <set>
#include <utility>

// One entry of a drawing's path registry: a path and the strokes that use
// it. Strokes of equal geometry share one entry; the drawing owns it and
// deletes it when its last stroke leaves. The path never changes once the
// entry is made (it keys the registry), so its boxes are kept: the searches
// and the topology over a layer's strokes ask for them far more often than
// paths are made.
struct GR_SharedPath
{
    // The registry's geometry order; paths look entries up directly.
    struct GeometryLess
    {
        using is_transparent = void;
        bool operator()(GR_SharedPath const* a, GR_SharedPath const* b) const;
        bool operator()(GR_BezierPath2d const& a, GR_SharedPath const* b) const;
        bool operator()(GR_SharedPath const* a, GR_BezierPath2d const& b) const;
    };
    using Registry = std::set<GR_SharedPath*, GeometryLess>;

    explicit GR_SharedPath(GR_BezierPath2d path)
        : m_path(std::move(path))
        , m_controlBox(m_path.GetControlBox())
        , m_innerBox(m_path.GetInnerBox())
    {}

    GR_BezierPath2d m_path;
    GR_Box2d m_controlBox;
    GR_Box2d m_innerBox;
    GR_StrokeSet m_strokes;
    // Set once a search found the path free of self-crossings: the answer
    // depends on the path alone, and copies of it are inserted batch after
    // batch.
    bool m_noSelfCrossings = false;
    // The registry holding the entry (null: none) and its place there, so
    // that leaving it takes no search by geometry.
    Registry const* m_registry = nullptr;
    Registry::iterator m_position;
};
