#pragma once

// The files of a project that its load found missing or could not read
// (a texture's picture, say), gathered while the project opens so that one
// message names them all once it is open. The readers note them; the
// document takes them.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <utility>
#include <vector>

namespace DB_FileProblems {

enum class Kind { eMissing, eDamaged };

void Note(const PL_FileSpec& file, Kind kind);
// What was noted since the last call, each file once, in order.
std::vector<std::pair<PL_FileSpec, Kind>> Take();

} // namespace DB_FileProblems
