#pragma once

// Drawings, strokes and canonical views shared by the drawing-access tests.

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace access_test {

inline UT_NodePosition Pos(std::initializer_list<unsigned> path)
{
    UT_NodePosition p;
    for (unsigned i : path)
        p.Append(i);
    return p;
}

inline GR_LineStyle Drawn()
{
    return GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(7), 2.0f, true);
}

// A drawn polyline.
inline GR_StrokeData Polyline(std::initializer_list<GR_Point2d> points)
{
    GR_StrokeData data;
    const GR_Point2d* prev = nullptr;
    for (const GR_Point2d& p : points) {
        if (prev)
            data.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    data.SetLineStyle(Drawn());
    return data;
}

// A drawn line (new stroke data are invisible, and the clean-up removes an
// invisible stroke between equal colours).
inline GR_StrokeData Line(GR_Point2d a, GR_Point2d b)
{
    GR_StrokeData d = Polyline({a, b});
    d.SetLineStyle(Drawn());
    return d;
}

// Corners (x, y) and (x + size, y + size), walked counter-clockwise: side 0
// (the first colour) is inside.
inline GR_StrokeData Square(double x, double y, double size, UT_SharedPtr<GR_Color> inside = {},
                            GR_LineStyle::LineType type = GR_LineStyle::eThick)
{
    GR_StrokeData d = Polyline({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
    d.SetFirstColor(inside);
    d.SetLineStyle(GR_LineStyle(type, CM_ColorId_t(7), 2.0f, true));
    return d;
}

inline UT_SharedPtr<GR_Color> ColourRef(std::int64_t id)
{
    return GR_Color::CreateWith(CM_ColorId_t(id));
}

// A drawing with an access over it.
struct AccessFixture
{
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{&ops};

    AccessFixture() { access.SetCurrentDrawing(&drawing); }

    GR_Layer* NewLayer(GR_Layer::LayerType type = GR_Layer::eOrdinary)
    {
        return access.CreateLayerAbove(type, static_cast<UT_Node const*>(nullptr));
    }

    // One batch putting the strokes into a new layer on top.
    GR_Layer* LayerWith(std::vector<GR_StrokeData> strokes, GR_Layer::LayerType type = GR_Layer::eOrdinary)
    {
        std::vector<GR_StrokeData*> data;
        for (GR_StrokeData& s : strokes)
            data.push_back(new GR_StrokeData(s));
        return access.CreateLayerAbove(data, type, nullptr);
    }

    std::vector<GR_Layer*> Layers()
    {
        std::vector<GR_Layer*> out;
        for (GR_LayerNode* n = drawing.GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            out.push_back(n->GetLayer());
        return out;
    }
};

inline std::vector<GR_VectorStroke*> StrokesOf(GR_Layer const* layer)
{
    std::vector<GR_VectorStroke*> out;
    for (GR_VectorStroke* s : layer->GetStrokes())
        out.push_back(s);
    return out;
}

// The region colour id at a point of a layer (-2 for no region, -1 for an
// unpainted one).
inline std::int64_t ColourAt(GR_Layer const* layer, GR_Point2d p)
{
    GR_Contour const* c = layer->FindContainingContour(p);
    if (!c)
        return -2;
    UT_SharedPtr<GR_Color> colour = c->GetInsideColor();
    return colour ? colour->GetColorID().GetValue() : -1;
}

} // namespace access_test
