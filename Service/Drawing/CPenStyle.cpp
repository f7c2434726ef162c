#include "Service/Drawing/CPenStyle.h"

CPenStyle::CPenStyle(unsigned minimum, unsigned maximum, unsigned smoothing, PenStyleEnum shape,
                     UT_String const& name)
    : m_minimum(minimum), m_maximum(maximum), m_smoothing(smoothing), m_shape(shape), m_name(name)
{
}

CPenStyle::~CPenStyle() = default;
