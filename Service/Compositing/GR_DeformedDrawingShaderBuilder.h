#pragma once

// The drawing renderer that builds the mesh of a bent drawing: strokes come
// already cut and discretised by the deformation engine, and fills are
// triangulated finely enough to bend smoothly.

#include "Service/Compositing/GR_DrawingRenderer.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"

namespace GR_DeformedData {

// The rectangle a bitmap of w x h pixels becomes when it is bent: its width
// spans 5000 model units centred on the origin and its height follows the
// aspect ratio; the texture matrix maps the unit square onto it. A width of
// 0 counts as 1.
struct TexturedRectangle
{
    TexturedRectangle(int width, int height);

    GR_Point2d m_corners[4];
    GR_Matrix2x3 m_textureMatrix;
};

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
