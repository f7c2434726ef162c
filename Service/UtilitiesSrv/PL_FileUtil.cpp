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

bool ItemPasses(const PL_FileSpec& item, bool recursive, std::set<PL_FileSpec>* blockers, bool& contentBlocked)
{
    contentBlocked = false;
    if (item.TestAccess(false) != 0)
        return false;
    if (item.IsFolder()) {
        if (recursive) {
            for (auto it = item.begin(); it != item.end(); ++it) {
                if (!CanDeleteFile(it.spec, true, blockers)) {
                    contentBlocked = true;
                    return false;
                }
            }
        } else if (item.begin() != item.end()) {
            return false;
        }
    }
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
    bool contentBlocked = false;
    const bool ok = ItemPasses(item, recursive, blockers, contentBlocked);
    if (!ok && !contentBlocked && blockers)
        blockers->insert(item);
    return ok;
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
