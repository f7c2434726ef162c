#include "Service/Geometry/Access/GR_ColorTransformAutoSetter.h"

#include "Service/Drawing/CGraphicOps.h"

GR_ColorTransformAutoSetter::~GR_ColorTransformAutoSetter()
{
    if (m_set)
        m_ops.SetColorTransform(m_previous);
}

void GR_ColorTransformAutoSetter::Set(GR_GraphicOpsColorTransform* transform)
{
    // A second Set keeps the transform from before the first: the one the
    // first Set installed belongs to the caller's scope and may go first.
    GR_GraphicOpsColorTransform* previous = m_ops.SetColorTransform(transform);
    if (!m_set) {
        m_previous = previous;
        m_set = true;
    }
}
