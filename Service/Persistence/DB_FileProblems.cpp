/*
 * Keeps one process-wide list of files with problems, which Note fills and Take empties; a file
 * noted twice keeps the Kind of its first note, since only the file is compared.
 */
#include "Service/Persistence/DB_FileProblems.h"

#include <algorithm>

namespace {

std::vector<std::pair<PL_FileSpec, DB_FileProblems::Kind>>& Noted()
{
    static std::vector<std::pair<PL_FileSpec, DB_FileProblems::Kind>> noted;
    return noted;
}

} // namespace

namespace DB_FileProblems {

void Note(const PL_FileSpec& file, Kind kind)
{
    auto& noted = Noted();
    if (std::none_of(noted.begin(), noted.end(), [&file](const auto& entry) { return entry.first == file; }))
        noted.emplace_back(file, kind);
}

std::vector<std::pair<PL_FileSpec, Kind>> Take()
{
    return std::exchange(Noted(), {});
}

} // namespace DB_FileProblems
