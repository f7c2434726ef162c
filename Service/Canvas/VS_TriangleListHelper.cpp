/*
 * Stores the first two points, then adds one triangle to the builder for each further point.
 * Points A, B, C, D give B C A and C D A; fewer than three points give nothing.
 */
#include "Service/Canvas/VS_TriangleListHelper.h"

#include "Service/Canvas/VS_CanvasObjBuilder.h"

VS_TriangleListHelper::VS_TriangleListHelper(VS_CanvasObjBuilder* builder, ListType type)
    : m_builder(builder)
    , m_type(type)
{}

void VS_TriangleListHelper::AddVectorPriv(VS_Vector const& point, VS_RGBA color, bool withColors)
{
    if (!m_builder)
        return;
    if (!m_hasFirst) {
        m_first = point;
        m_firstColor = color;
        m_hasFirst = true;
        return;
    }
    if (!m_hasPrevious) {
        m_previous = point;
        m_previousColor = color;
        m_hasPrevious = true;
        return;
    }
    m_current = point;
    m_currentColor = color;
    m_hasCurrent = true;
    // Each colour is added just before its vertex.
    if (withColors)
        m_builder->AddColor(m_previousColor);
    m_builder->AddVertice(m_previous);
    if (withColors)
        m_builder->AddColor(m_currentColor);
    m_builder->AddVertice(m_current);
    if (withColors)
        m_builder->AddColor(m_firstColor);
    m_builder->AddVertice(m_first);
    // Only the previous point moves on; the first stays, so each fan needs its own helper.
    m_previous = m_current;
    m_previousColor = m_currentColor;
}
