#pragma once

// File services of the host system that plain POSIX calls do not give:
// the user's special folders, the program's private folders, file
// identities that survive a move, display names, package folders and lock
// flags. Paths are UTF-8 byte strings in the file system's own form.

#include <cstdint>
#include <functional>
#include <string>

namespace PLF_Files {

enum class SpecialFolder { Desktop, Documents, Pictures, Music, Movies, AppData };

// The folder's absolute path, created when missing and create is true;
// empty when the system has no such folder or it cannot be created.
std::string SpecialFolderPath(SpecialFolder which, bool create);

// The program's private per-user folder (XDG cache folder + "/Celvane"),
// created with mode 0700 and checked to belong to this user. Caches,
// instance files, temporary files and unpacked archives live below it.
// Empty when it cannot be made private.
std::string ProgramFolder();
// Tests point the program folder elsewhere; an empty path restores the default.
void SetProgramFolderForTesting(const std::string& path);

// Creates `path` (and missing parents) as a folder of mode 0700 owned by
// this user, or checks that an existing one is such a folder (tightening
// its mode when this user owns it). False when it cannot be made private.
bool MakePrivateFolder(const std::string& path);

// The identity of a file: where it was and which file-system object it
// was, so that it can be found again after it moved. Encoded as a
// versioned byte record that stays readable once stored.
struct FileIdentity
{
    enum class Kind : std::uint8_t { Unknown = 0, File = 1, Folder = 2 };

    std::string absolutePath;
    std::string relativePath; // to the base folder; empty without a base
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // What the object looked like, so that a new object that happens to
    // reuse the inode of a deleted one is not taken for it. Records of the
    // first version carry none of this (Kind::Unknown).
    Kind kind = Kind::Unknown;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0; // since 1970

    std::string Encode() const;
    // False for bytes that are not an identity record.
    static bool Decode(const std::string& bytes, FileIdentity& out);
};

// 0 and the identity, or the system error number when the item cannot be examined.
int MakeIdentity(const std::string& path, const std::string& baseFolder, FileIdentity& out);
// Finds the item again: by its path first (relative to the base when one
// is given), then by its device and inode near its old place. An object
// found by inode counts only when it is of the same kind and, for a file,
// still has its name or its size and modification time (for a record
// without them: its name). 0 with the path, or ENOENT.
int ResolveIdentity(const FileIdentity& id, const std::string& baseFolder, std::string& path);

// The name the file browser shows: the last path component.
std::string DisplayName(const std::string& path);

// Folder extensions that the program treats as one document (packages).
void RegisterPackageExtension(const std::string& extension);
bool IsPackageExtension(const std::string& extension);

// Lock state of an item: the immutable flag of the item, or a read-only
// volume. 0 and the answer, or the system error number when the item or
// its volume cannot be examined.
int IsItemLocked(const std::string& path, bool& locked);
int IsVolumeLocked(const std::string& path, bool& locked);
// Tests replace the item lock query (root cannot be kept from changing files
// otherwise); an empty function restores the system's.
void SetItemLockQueryForTesting(std::function<int(const std::string&, bool&)> query);

} // namespace PLF_Files
