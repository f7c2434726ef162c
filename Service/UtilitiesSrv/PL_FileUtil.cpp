#include "Service/UtilitiesSrv/PL_FileUtil.h"

#include "Platform/Files/PLF_Files.h"

#include <QString>

#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ValidName(const UT_String& name)
{
    if (name.size() > 255)
        return false;
    for (UT_Char c : name) {
        switch (c) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|': return false;
        default: break;
        }
    }
    return true;
}

bool InSupplementaryGroups(gid_t gid)
{
    const int n = getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

// May this process remove entries of `parent` (and `item` under a sticky parent)?
bool ParentAllowsRemoval(const std::string& parent, const std::string& item)
{
    struct stat pst;
    if (stat(parent.c_str(), &pst) != 0)
        return false;
    const uid_t uid = geteuid();
    if (uid == 0)
        return true;
    const bool related = pst.st_uid == uid || pst.st_gid == getegid() || InSupplementaryGroups(pst.st_gid);
    if (!related && !(pst.st_mode & S_IWOTH))
        return false;
    if ((pst.st_mode & S_ISVTX) && pst.st_uid != uid) {
        struct stat ist;
        if (lstat(item.c_str(), &ist) != 0 || ist.st_uid != uid)
            return false;
    }
    return true;
}

// The tests of one item apart from its content: its folder lets it go and
// neither it nor its volume is locked.
bool ItemItselfPasses(const PL_FileSpec& item)
{
    PL_FileSpec parent = item;
    if (parent.Up() != 0 || !parent.IsFolder())
        return false;
    const std::string path = item.GetUTF8Path();
    if (!ParentAllowsRemoval(parent.GetUTF8Path(), path))
        return false;
    bool locked = false;
    if (PLF_Files::IsItemLocked(path, locked) != 0 || locked)
        return false;
    if (PLF_Files::IsVolumeLocked(path, locked) != 0 || locked)
        return false;
    return true;
}

} // namespace

bool ValidateCVNName(const UT_String& name)
{
    return ValidName(name);
}

bool ValidateFileName(const UT_String& name)
{
    return ValidName(name);
}

bool CanDeleteFile(const PL_FileSpec& item, bool recursive, std::set<PL_FileSpec>* blockers)
{
    // Depth first with a stack of its own rather than recursion, so that no
    // depth of tree exhausts the call stack. A folder's answer waits for
    // its entries; the first entry that fails decides it, and a folder that
    // fails on its content is not a blocker itself.
    struct Pending
    {
        PL_FileSpec folder;
        std::vector<PL_FileSpec> entries;
        std::size_t next = 0;
    };
    std::vector<Pending> stack;
    bool answer = false;
    auto settle = [&](const PL_FileSpec& it, bool ok, bool contentBlocked) {
        if (!ok && !contentBlocked && blockers)
            blockers->insert(it);
        answer = ok;
        return true;
    };
    // True when the item's answer is known; false when its entries wait.
    auto start = [&](const PL_FileSpec& it) {
        if (it.TestAccess(false) != 0)
            return settle(it, false, false);
        if (it.IsFolder()) {
            if (recursive) {
                Pending pending{it, {}, 0};
                for (auto e = it.begin(); e != it.end(); ++e)
                    pending.entries.push_back(e.spec);
                stack.push_back(std::move(pending));
                return false;
            }
            if (it.begin() != it.end())
                return settle(it, false, false);
        }
        return settle(it, ItemItselfPasses(it), false);
    };
    bool known = start(item);
    while (!stack.empty()) {
        if (known && !answer) {
            const PL_FileSpec folder = stack.back().folder;
            stack.pop_back();
            settle(folder, false, true);
            continue;
        }
        Pending& top = stack.back();
        if (top.next < top.entries.size()) {
            const PL_FileSpec entry = top.entries[top.next++];
            known = start(entry);
            continue;
        }
        const PL_FileSpec folder = top.folder;
        stack.pop_back();
        known = settle(folder, ItemItselfPasses(folder), false);
    }
    return answer;
}

bool PL_FileUtil::IsSubPath(const PL_FileSpec& folder, const PL_FileSpec& other)
{
    if (!folder.IsFolder())
        return false;
    PL_FileSpec parent = other;
    if (parent.Up() != 0)
        return false;
    return parent.GetFilePath().ToQString().toLower().startsWith(folder.GetFilePath().ToQString().toLower());
}
