#pragma once

// A project's file that cannot be read is kept as it is, beside itself, so
// that a save that puts new content under its name loses none of its bytes
// (the template libraries keep a damaged catalogue the same way).

#include "Service/UtilitiesSrv/PL_FileSpec.h"

namespace DB_DamagedFiles {

// Copies the file to "<name>.damaged", or "<name>.damaged-2" and so on when
// taken, unless one of those holds the same bytes already. Returns the
// copy that holds them; an invalid spec when none could be made.
PL_FileSpec KeepCopy(const PL_FileSpec& file);

} // namespace DB_DamagedFiles
