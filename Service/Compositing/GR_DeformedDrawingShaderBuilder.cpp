#include "Service/Compositing/GR_DeformedDrawingShaderBuilder.h"

namespace GR_DeformedData {

TexturedRectangle::TexturedRectangle(int width, int height)
{
    const double w = width > 0 ? double(width) : 1.0;
    const double h = double(height);
    const double r = h / w;
    const float x = 2500.0f, y = float(2500.0 * r);
    m_corners[0] = GR_Point2d(-x, -y);
    m_corners[1] = GR_Point2d(x, -y);
    m_corners[2] = GR_Point2d(x, y);
    m_corners[3] = GR_Point2d(-x, y);
    m_textureMatrix.Scale(GR_Vector2d(w * 5000.0 / w, h * 5000.0 / w));
    m_textureMatrix.Translate(GR_Vector2d(-2500.0, -2500.0 * r));
}

DeformedDrawingShaderBuilder::DeformedDrawingShaderBuilder() = default;
DeformedDrawingShaderBuilder::~DeformedDrawingShaderBuilder() = default;

GR_Point2d const* DeformedDrawingShaderBuilder::getDiscretizedStrokeData(GR_VectorStroke const* stroke,
                                                                         int& count) const
{
    auto it = m_strokeMap.find(stroke);
    if (it == m_strokeMap.end() || it->second.empty())
        return nullptr;
    count = int(it->second.size());
    return it->second.data();
}

void DeformedDrawingShaderBuilder::initDelaunaySettings(GR_Delaunay::Settings& settings) const
{
    settings.m_maxArea = m_delaunayMaxArea;
}

} // namespace GR_DeformedData
