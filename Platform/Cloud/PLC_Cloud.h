#pragma once

// The cloud document containers of this platform: two folders on this
// machine, the desktop app's and the tablet app's, that other programs (a
// sync client, a file manager, the tablet over a share) may fill. By
// default they are "Mac" and "Mobile" under "$XDG_DATA_HOME/Celvane/Cloud";
// CVN_CLOUD_DESKTOP_FOLDER and CVN_CLOUD_MOBILE_FOLDER point elsewhere,
// and set to nothing they leave that container unset. A container that is
// unset or cannot be created does not resolve.
//
// Listings of the containers are kept and marked stale by an inotify watch
// on each folder, which is read before every listing, so a file another
// process dropped shows up in the next one. Hidden names (lock files,
// half-written temporary files) are never listed.
//
// Paths are file-system byte strings; results are 0 or the system error
// number.

#include <functional>
#include <string>
#include <vector>

namespace PLC_Cloud {

enum class Container { Desktop, Mobile };

// The container's folder, made when missing; empty when it does not resolve.
std::string ContainerFolder(Container container);

struct Entry
{
    std::string name; // file name, no folder part
    std::string path; // folder + "/" + name
    double modified = 0; // seconds since 1970, UTC
    bool hasModified = false;
};

using NameTest = std::function<bool(const std::string& name)>;

// The files directly in `folder` whose name passes `keep`, in the order
// the folder gives them. A folder that cannot be listed gives nothing.
// Without times the entries have no modification time, and plain files
// cost no stat.
enum class Times { Yes, No };
std::vector<Entry> ListFolder(const std::string& folder, const NameTest& keep, Times times = Times::Yes);

// The file of that exact name in `folder`, as ListFolder would give it;
// false when there is none (or the name is hidden or has a '/').
bool FindInFolder(const std::string& folder, const std::string& name, Entry& found);

// Both containers' files whose name passes `keep`, the desktop container's
// first, through the kept listings. False, and nothing listed, when
// either container does not resolve.
bool SearchContainers(const NameTest& keep, std::vector<Entry>& found);
// The same for one exact name, without reading the folders.
bool SearchContainers(const std::string& name, std::vector<Entry>& found);

// Whether `path` names an item inside one of the containers.
bool IsCloudItem(const std::string& path);

// Coordinated write access to one item: an exclusive advisory lock on the
// hidden file ".<name>.lock" beside it, held for the object's life. Every
// process of the program takes it before it deletes or moves the item, so
// none sees another's half-done change. The lock file goes with the lock.
// Without waiting, a lock another holder has fails with EWOULDBLOCK.
class ItemLock
{
public:
    enum class Wait { Yes, No };
    explicit ItemLock(const std::string& itemPath, Wait wait = Wait::Yes);
    ~ItemLock();
    ItemLock(const ItemLock&) = delete;
    ItemLock& operator=(const ItemLock&) = delete;

    // 0 when held, else why not.
    int Error() const { return m_error; }

private:
    std::string m_lockPath;
    int m_fd = -1;
    int m_error = 0;
};

// Moves an item in one rename(2). With `replace` a file already at `to`
// goes only once the new one is in place; without it the move fails with
// EEXIST. EXDEV when the two lie on different file systems; the caller
// then copies.
int MoveItem(const std::string& from, const std::string& to, bool replace);
bool Exists(const std::string& path);
// Copies the bytes of the file at `from` into the open descriptor `to`,
// starting their write-back to the disk as it goes (the callers flush it).
int CopyInto(const std::string& from, int to);
int RemoveFile(const std::string& path);

} // namespace PLC_Cloud
