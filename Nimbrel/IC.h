#pragma once

// IC: the cloud documents of the program. This platform has no cloud
// service: the two containers (the desktop app's, "Mac", and the tablet
// app's, "Mobile") are local folders under the user's data folder
// ($XDG_DATA_HOME/Celvane/Cloud), and a document "downloaded" from one is
// copied to the staging folder beside them. Every answer comes later, from
// the event loop of the main thread, through the connection's callbacks,
// and only while the connection still exists.

#include <memory>
#include <string>
#include <vector>

class IC_ConnectionInterface
{
public:
    IC_ConnectionInterface();
    virtual ~IC_ConnectionInterface();
    IC_ConnectionInterface(const IC_ConnectionInterface&) = delete;
    IC_ConnectionInterface& operator=(const IC_ConnectionInterface&) = delete;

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
    virtual void ICloudQueryOk(const std::string&) {}
    // The names (file names with extension) of one listing.
    virtual void ICloudListEmpty(bool) {}
    virtual void ICloudListOk(const std::vector<std::string>&, bool) {}
    virtual void ICloudDisable() {}

    // Whether the connection still exists; answers check it.
    std::weak_ptr<int> Liveness() const { return m_alive; }

private:
    std::shared_ptr<int> m_alive;
};

namespace IC {

bool isICloudSupported();

// The container folders and the staging folder (made when missing).
std::string ContainerFolder(bool mobile);
std::string StagingFolder();

// The local path of a document: the staging copy when `onCloud`, else the
// Documents folder + "/" + name.
std::string GetProperPath(const std::string& name, bool onCloud);

// Lists the documents ending with one of the space-separated suffixes: of
// both containers when `onCloud`, else of the Documents folder.
void ListFilesOnICloudAll(IC_ConnectionInterface* connection, const char* types, bool onCloud);

// Copies the document of that file name from the container to `path`; from
// the Documents folder (onCloud false) the document is already at `path`.
void LoadFromICloudMac(IC_ConnectionInterface* connection, const char* path, bool onCloud);
void LoadFromICloudMobile(IC_ConnectionInterface* connection, const char* path, bool onCloud);
// No answer follows.
void RenameOnICloudMac(IC_ConnectionInterface* connection, const char* oldPath, const char* newPath, bool onCloud);
void RenameOnICloudMobile(IC_ConnectionInterface* connection, const char* oldPath, const char* newPath, bool onCloud);
void DeleteFileOnICloudMac(IC_ConnectionInterface* connection, const char* path, bool onCloud);
void DeleteFileOnICloudMobile(IC_ConnectionInterface* connection, const char* path, bool onCloud);

} // namespace IC
