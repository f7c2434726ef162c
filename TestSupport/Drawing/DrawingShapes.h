#pragma once

// Stroke data of simple shapes and a drawing of one layer, for the tests of
// the drawing model and of the libraries that draw it.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"

#include <cstdint>
#include <initializer_list>

namespace drawing_test {

// Stroke data of a polyline through the points.
inline GR_StrokeData Polyline(std::initializer_list<GR_Point2d> points)
{
    GR_StrokeData data;
    const GR_Point2d* prev = nullptr;
    for (const GR_Point2d& p : points) {
        if (prev)
            data.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    return data;
}

// The closed square with corners (x, y) and (x + size, y + size), as one stroke.
inline GR_StrokeData Square(double x, double y, double size)
{
    return Polyline({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
}

// Puts a new empty layer first in the drawing's tree (its node at 0/0).
inline GR_Layer* InsertFirstLayer(GR_VectorDrawingObj& drawing)
{
    auto* layer = new GR_Layer(&drawing);
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
    return layer;
}

// A drawing with one layer (the layer's node in its tree).
struct OneLayer
{
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = InsertFirstLayer(drawing);
    GR_VectorStroke* Add(GR_StrokeData data)
    {
        const std::uint32_t before = layer->GetStrokeCount();
        if (!layer->Insert(data) || layer->GetStrokeCount() == before)
            return nullptr;
        return layer->GetStrokes().Back();
    }
};

} // namespace drawing_test
