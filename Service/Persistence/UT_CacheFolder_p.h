#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

namespace UT_CacheFolder {
// The program's temporary folder (ends with "/"), under which the cache area lies.
UT_String ProgramTemporaryFolder();
} // namespace UT_CacheFolder
