/*
 * Passes the four channels to the canvas colour in order.
 */
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/Values/CM_Rgba.h"

CM_Rgba::operator VS_RGBA() const
{
    return VS_RGBA(m_red, m_green, m_blue, m_alpha);
}
