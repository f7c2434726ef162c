#pragma once

#include "Service/Drawing/DrawingFwd.h"
#include "Service/Geometry/GR_BezierPath2d.h"

// One entry of a drawing's path registry: a path and the strokes that use
// it. Strokes of equal geometry share one entry; the drawing owns it and
// deletes it when its last stroke leaves.
struct GR_SharedPath
{
    GR_BezierPath2d m_path;
    GR_StrokeSet m_strokes;
};
