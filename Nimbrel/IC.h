#pragma once

// IC: the cloud documents of the companion apps' projects. The two cloud
// containers, the desktop app's and the tablet app's, are folders on this
// machine (Platform/Cloud); the user's Documents folder holds the local
// projects, and a staging folder the local copies of cloud documents.
//
// Every operation is a request answered, when at all, by one call on the
// caller's callback object, on the main thread: requests for the Documents
// folder (cloud flag false) and ICloudDisable answer inside the starting
// call; cloud requests answer later, from the main event loop. The caller
// keeps the object alive until the answer; one destroyed meanwhile is
// never called (its liveness token is checked first). The library never
// touches the object after calling it.

#include <memory>
#include <string>
#include <vector>

class QImage;

class IC_ConnectionInterface
{
public:
    IC_ConnectionInterface();
    virtual ~IC_ConnectionInterface();
    IC_ConnectionInterface(const IC_ConnectionInterface&) = delete;
    IC_ConnectionInterface& operator=(const IC_ConnectionInterface&) = delete;

    // Paths are the request's own, as the caller gave it, except for local
    // answers that found a file: those carry its absolute path.
    virtual void ICloudSaveAskOverwrite(const std::string&) {}
    virtual void ICloudSaveError(const std::string&) {}
    virtual void ICloudSaveOk(const std::string&) {}
    virtual void ICloudLoadFileDoesntExist(const std::string&) {}
    virtual void ICloudLoadError(const std::string&) {}
    virtual void ICloudLoadOk(const std::string&) {}
    virtual void ICloudDeleteFileDoesntExist(const std::string&) {}
    virtual void ICloudDeleteError(const std::string&) {}
    virtual void ICloudDeleteOk(const std::string&) {}
    virtual void ICloudQueryFileDoesntExist(const std::string&) {}
    virtual void ICloudQueryError(const std::string&) {}
    // The time is in seconds since 1970 (UTC): 0 for a cloud item without
    // one, -1 for a local file; `onCloud` says which answered.
    virtual void ICloudQueryOk(const std::string&, double, bool) {}
    virtual void ICloudListEmpty() {}
    // File names without folder, in the order found.
    virtual void ICloudListOk(const std::vector<std::string>&, bool) {}
    virtual void ICloudDisable() {}

    // Whether the object still exists; later answers check it.
    std::weak_ptr<int> Liveness() const { return m_alive; }

private:
    std::shared_ptr<int> m_alive;
};

namespace IC {

// The type list holds file-name endings separated by single blanks; an
// empty one (two blanks in a row) lists every file. Loads, deletes,
// renames, saves and moves name their document by the last component of
// the path; queries and duplicates take a plain file name. Names match
// whole and exactly.
void ListFilesOnICloudAll(IC_ConnectionInterface* answer, const char* types, bool onCloud);
void ListFilesOnICloudMac(IC_ConnectionInterface* answer, const char* types, bool onCloud);
void ListFilesOnICloudMobile(IC_ConnectionInterface* answer, const char* types, bool onCloud);
void QueryFileOnICloudMac(IC_ConnectionInterface* answer, const char* name, bool onCloud);
void QueryFileOnICloudMobile(IC_ConnectionInterface* answer, const char* name, bool onCloud);
// A cloud load copies the document to its staging path (GetProperPath).
void LoadFromICloudMac(IC_ConnectionInterface* answer, const char* path, bool onCloud);
void LoadFromICloudMobile(IC_ConnectionInterface* answer, const char* path, bool onCloud);
void DeleteFileOnICloudMac(IC_ConnectionInterface* answer, const char* path, bool onCloud);
void DeleteFileOnICloudMobile(IC_ConnectionInterface* answer, const char* path, bool onCloud);
// Never replaces a document of the new name.
void RenameOnICloudMac(IC_ConnectionInterface* answer, const char* oldPath, const char* newPath, bool onCloud);
void RenameOnICloudMobile(IC_ConnectionInterface* answer, const char* oldPath, const char* newPath, bool onCloud);
// Moves the file at `path` into the container under its own name. A
// document of that name is replaced only with `force`, and only once the
// new one is in place; without it the answer is ICloudSaveAskOverwrite.
void SaveToICloudMac(IC_ConnectionInterface* answer, const char* inputPath, const char* path, bool force,
                     bool onCloud);
void SaveToICloudMobile(IC_ConnectionInterface* answer, const char* inputPath, const char* path, bool force,
                        bool onCloud);
// Takes the container's document named like the last component of
// `localPath` out to that path; a file already there is kept.
void MoveToLocalMac(IC_ConnectionInterface* answer, const char* localPath);
void MoveToLocalMobile(IC_ConnectionInterface* answer, const char* localPath);
// Copies the document beside itself under the first free "base_(n).rest";
// nothing answers.
void DuplicateMac(IC_ConnectionInterface* answer, const char* name);
void DuplicateMobile(IC_ConnectionInterface* answer, const char* name);
void DuplicateLocal(IC_ConnectionInterface* answer, const char* name);

// Both containers resolve.
bool isICloudSupported();
// The containers resolve and the file at `path` lies in one of them.
bool isOnICloud(const char* path);

// Where the program reads or writes a document of that name: its staging
// copy when `onCloud`, else the Documents folder's file.
std::string GetProperPath(std::string name, bool onCloud);
// The staging folder ("Staging" beside the containers' default folders,
// with the sub-folder when set), made when missing; empty when it cannot be.
std::string ICloudTempDir();
std::string ICloudTempPath(const char* name);
// The user's Documents folder, made when missing.
std::string LocalDir();
// The containers' folders on this machine, the desktop app's then the
// tablet app's, each empty when it does not resolve.
std::vector<std::string> ContainerFolders();
void SetICloudApplicationSubDirectory(const char* name);

} // namespace IC

// The PNG thumbnail at `path`; a null image when the file is missing, not a
// PNG, or wider or taller than 4096 pixels.
QImage ConvertIpadThumbImage(const char* path);
