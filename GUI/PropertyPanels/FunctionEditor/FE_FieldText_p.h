#pragma once

// How the function-value fields print a number: "---" for none, a whole
// number without decimals, any other in fixed notation.

#include <QString>

#include <cmath>

inline QString FE_FieldText(double value, bool none, int decimals)
{
    if (none)
        return QStringLiteral("---");
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', decimals);
}
