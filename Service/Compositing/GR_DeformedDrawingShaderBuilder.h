#pragma once

// The drawing renderer that builds the mesh of a bent drawing: strokes come
// already cut and discretised by the deformation engine, and fills are
// triangulated finely enough to bend smoothly.

#include "Service/Compositing/GR_DrawingRenderer.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"

namespace GR_DeformedData {

class DeformedDrawingShaderBuilder : public GR_DrawingRenderer
{
public:
    DeformedDrawingShaderBuilder();
    ~DeformedDrawingShaderBuilder() override;

    DelaunayStrokeMap* delaunayDiscretizedStrokeMap() override { return &m_strokeMap; }
    // Null (count untouched) for a stroke the engine did not discretise.
    GR_Point2d const* getDiscretizedStrokeData(GR_VectorStroke const* stroke, int& count) const override;
    void initDelaunaySettings(GR_Delaunay::Settings& settings) const override;
    bool HasDelaunayTransform() const override { return true; }

    // Both filled by GR_Deform::Engine::prepareForDrawing.
    GR_Deform::Engine::StrokeMap m_strokeMap;
    double m_delaunayMaxArea = 1000.0;
};

} // namespace GR_DeformedData
