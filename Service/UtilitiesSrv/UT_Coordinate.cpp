/*
 * Converts a length between units with one multiplication by a precomputed factor. SetValue stores
 * the number and its unit unchanged; GetValue takes the factor from that unit's row and the
 * requested unit's column. The display unit plays no part.
 */
#include "Service/UtilitiesSrv/UT_Coordinate.h"

// Lengths in inches of the three field units; conversions between fields go
// through them.
namespace {
// The table also repeats these lengths as literals, such as 0.5 and 1.27 for the horizontal field,
// so a change here must be carried there.
constexpr double kHorizontalField = 0.5;
constexpr double kVerticalField = 0.375;
constexpr double kDepthField = 1.865252376260872;
} // namespace

UT_Coordinate::UT_Coordinate()
    : m_table{
        {1.0, 0.39370078740157477, 164.04199074572466, 0.7874015748031495, 1.0498687664041995, 0.21107105526963407},
        {2.54, 1.0, 416.6666564941406, 2.0, 2.6666666666666665, 0.5361204803848706},
        {0.006096000148828129, 0.0024000000585937516, 1.0, 0.004800000117187503, 0.006400000156250004,
         0.0012866891843369996},
        {1.27, 0.5, 208.3333282470703, 1.0, kHorizontalField / kVerticalField, kHorizontalField / kDepthField},
        {0.9525, 0.375, 156.24999618530273, kVerticalField / kHorizontalField, 1.0, kVerticalField / kDepthField},
        {4.737741035702615, 1.865252376260872, 777.1884711343682, kDepthField / kHorizontalField,
         kDepthField / kVerticalField, 1.0},
    }
{}

void UT_Coordinate::SetValue(double value, Units unit)
{
    m_value = value;
    m_valueUnit = unit;
}

double UT_Coordinate::GetValue(Units unit) const
{
    // For example, 3 horizontal fields read as vertical fields give 3 * (0.5 / 0.375) = 4.
    return m_value * m_table[m_valueUnit][unit];
}
