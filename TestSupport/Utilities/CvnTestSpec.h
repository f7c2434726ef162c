#pragma once

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QString>

// The file spec of a path a test made.
inline PL_FileSpec Spec(const QString& path)
{
    return PL_FileSpec(UT_String(path));
}
