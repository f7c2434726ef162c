/*
 * Looks up the right turn stored at a stroke's end; without a stroke the result is empty.
 */
#include "Service/Geometry/GR_VectorStroke.h"

GR_StrokeAccess::~GR_StrokeAccess() = default;

GR_StrokeAccess GR_StrokeAccess::GetRightTurn() const
{
    return m_stroke ? m_stroke->GetRightTurn(m_extremity) : GR_StrokeAccess();
}

GR_VectorStroke::~GR_VectorStroke() = default;

GR_Layer::~GR_Layer() = default;
