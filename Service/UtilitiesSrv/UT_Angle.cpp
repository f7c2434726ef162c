/*
 * Converts on reading by m_table[from][to]: 180 degrees reads as about 3.14159 radians.
 */
#include "Service/UtilitiesSrv/UT_Angle.h"

UT_Angle::UT_Angle()
    : m_table{{1.0, 0.017453292519943295}, {57.29577951308232, 1.0}}
{}

void UT_Angle::SetValue(double value, Units unit)
{
    m_value = value;
    m_valueUnit = unit;
}

double UT_Angle::GetValue(Units unit) const
{
    return m_value * m_table[m_valueUnit][unit];
}
