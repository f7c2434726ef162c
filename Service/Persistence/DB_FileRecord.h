#pragma once

// DB_FileRecord: what this program last read or wrote of a project's files,
// so that a save notices a file that another copy of the program or
// another program replaced or changed in the meantime, before it puts its
// own over it. A file is known by its identity on disk (device, inode), its
// length and its modification time: a save elsewhere renames a new file
// into place, an edit in place changes the time.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <vector>

namespace DB_FileRecord {

// Records the file as it is on disk now (after reading or writing it); a
// file that is not there is forgotten.
void Note(const PL_FileSpec& file);
void Forget(const PL_FileSpec& file);
// Forgets every file under the folder (a project that closes).
void ForgetUnder(const PL_FileSpec& folder);
// The files under `from` become the same files under `to` (a folder renamed).
void Moved(const PL_FileSpec& from, const PL_FileSpec& to);
bool IsKnown(const PL_FileSpec& file);
// True when the file is known and is on disk now, but not as recorded: a
// save over it would lose what someone else put there. A known file that
// is gone is no such loss: it is said elsewhere (a missing file).
bool Changed(const PL_FileSpec& file);
// The known files under the folder that Changed.
std::vector<PL_FileSpec> ChangedUnder(const PL_FileSpec& folder);

} // namespace DB_FileRecord
