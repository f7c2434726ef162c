/*
 * Remembers what stat reported for a file, keyed by its path, and later compares a fresh stat with
 * that entry. Note sets an entry, Forget and ForgetUnder drop entries, Moved gives them new keys,
 * and Changed and ChangedUnder only read. All of them share the single map behind Records, which
 * has no lock.
 */
#include "Service/Persistence/DB_FileRecord.h"

#include <sys/stat.h>

#include <map>
#include <string>

namespace {

struct State
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0;
    long nanoseconds = 0;

    bool operator==(const State&) const = default;
};

// Leaves state untouched on failure, which covers an empty path, a failed stat and anything but a
// regular file. Symbolic links are followed, so the state is that of the link's target.
bool StateOf(const std::string& path, State& state)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    state = {st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
    return true;
}

// Keyed by the path's bytes: one GUI thread reads and saves projects.
std::map<std::string, State>& Records()
{
    static std::map<std::string, State> records;
    return records;
}

// The '/' test keeps "/a/bc" from counting as under "/a/b". A folder is not under itself, and its
// path must come without a trailing slash to match.
bool Under(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
           && path[folder.size()] == '/';
}

} // namespace

namespace DB_FileRecord {

void Note(const PL_FileSpec& file)
{
    const std::string path = file.GetUTF8Path();
    State state;
    if (StateOf(path, state))
        Records()[path] = state;
    else
        Records().erase(path);
}

void Forget(const PL_FileSpec& file)
{
    Records().erase(file.GetUTF8Path());
}

void ForgetUnder(const PL_FileSpec& folder)
{
    const std::string root = folder.GetUTF8Path();
    for (auto it = Records().begin(); it != Records().end();)
        it = Under(it->first, root) ? Records().erase(it) : std::next(it);
}

void Moved(const PL_FileSpec& from, const PL_FileSpec& to)
{
    const std::string source = from.GetUTF8Path();
    const std::string target = to.GetUTF8Path();
    if (source.empty() || target.empty() || source == target)
        return;
    // New keys wait in a second map because the target may lie under the source: moving "/p" to
    // "/p/q" turns "/p/a" into "/p/q/a", which the loop could otherwise meet and move again.
    std::map<std::string, State> moved;
    for (auto it = Records().begin(); it != Records().end();) {
        if (Under(it->first, source)) {
            moved[target + it->first.substr(source.size())] = it->second;
            it = Records().erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [path, state] : moved)
        Records()[path] = state;
}

bool IsKnown(const PL_FileSpec& file)
{
    return Records().count(file.GetUTF8Path()) != 0;
}

bool Changed(const PL_FileSpec& file)
{
    const auto it = Records().find(file.GetUTF8Path());
    if (it == Records().end())
        return false;
    State now;
    return StateOf(it->first, now) && !(now == it->second);
}

std::vector<PL_FileSpec> ChangedUnder(const PL_FileSpec& folder)
{
    std::vector<PL_FileSpec> changed;
    const std::string root = folder.GetUTF8Path();
    for (const auto& [path, state] : Records()) {
        State now;
        if (Under(path, root) && StateOf(path, now) && !(now == state))
            changed.emplace_back(UT_String(path.c_str()));
    }
    return changed;
}

} // namespace DB_FileRecord
