#pragma once

// VS_TriangleListHelper: turns a stream of points into independent
// triangles for a canvas-object builder, every triangle sharing the first
// point: points 3, 4, 5, ... add (previous, current, first).

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"

class VS_CanvasObjBuilder;

class VS_TriangleListHelper
{
public:
    enum ListType { eTriangleFan, eTriangleList };

    // Without a builder every point is ignored.
    VS_TriangleListHelper(VS_CanvasObjBuilder* builder, ListType type);

    void AddVector(VS_Vector const& point) { AddVectorPriv(point, VS_RGBA(0, 0, 0, 0), false); }
    void AddVectorPriv(VS_Vector const& point, VS_RGBA color, bool withColors);

private:
    VS_Vector m_previous;
    VS_Vector m_current;
    VS_Vector m_first;
    VS_RGBA m_previousColor;
    VS_RGBA m_currentColor;
    VS_RGBA m_firstColor;
    bool m_hasPrevious = false;
    bool m_hasCurrent = false;
    bool m_hasFirst = false;
    VS_CanvasObjBuilder* m_builder;
    [[maybe_unused]] ListType m_type; // both kinds are built as a fan today
};
