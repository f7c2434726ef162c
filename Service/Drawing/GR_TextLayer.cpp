#include "Service/Drawing/GR_TextLayer.h"

GR_TextLayer::~GR_TextLayer() = default;

std::array<GR_Point2d, 4> GR_TextLayer::getTransfoBox() const
{
    const GR_Point2d lo = m_box.IsEmpty() ? GR_Point2d() : m_box.m_min;
    const GR_Point2d hi = m_box.IsEmpty() ? GR_Point2d() : m_box.m_max;
    return {m_matrix.Transform(lo), m_matrix.Transform(GR_Point2d(hi.x, lo.y)), m_matrix.Transform(hi),
            m_matrix.Transform(GR_Point2d(lo.x, hi.y))};
}
