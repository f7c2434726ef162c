#include "Service/Compositing/GR_DeformedDrawingShaderBuilder.h"

namespace GR_DeformedData {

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
