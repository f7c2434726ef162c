/*
 * Turns C-string calls into requests on a connection object, made anew for each call. The exported
 * functions choose the container, Mac ones the desktop and Mobile ones the mobile, and the helpers
 * choose between cloud and local folder by the onCloud flag. Nothing is returned from the file
 * operations: the caller's interface is handed to the request to receive the answer. Where a path
 * must be absolute, it is tested before a request is made, so a refused call leaves a log warning
 * and the interface hears nothing.
 */
#include "Nimbrel/IC.h"

#include "Nimbrel/IC_ConnectionInternal.h"
#include "Nimbrel/IC_Log_p.h"
#include "Platform/Cloud/PLC_Cloud.h"

#include <cstdio>

// Each interface holds a token of its own that is released with it, so a weak pointer to the token
// expires then, unless another shared copy exists.
IC_ConnectionInterface::IC_ConnectionInterface()
    : m_alive(std::make_shared<int>(0))
{}

IC_ConnectionInterface::~IC_ConnectionInterface() = default;

namespace {

using Url = IC_ConnectionInternal::Url;

// Building a std::string from null is undefined, so null becomes empty here. The requests
// therefore can't tell a null argument from an empty one.
std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

// The callers drop the returned pointer at the end of their statement, so a request lives on after
// the call only if something else holds a reference to it.
std::shared_ptr<IC_ConnectionInternal> Request(IC_ConnectionInterface* answer)
{
    return IC_ConnectionInternal::Make(answer);
}

// Cloud loads, and every save, rename and move to the Documents folder,
// name a file on this machine, which only an absolute path does safely.
bool Absolute(const std::string& path)
{
    // The empty test comes first because front() needs at least one character. Only the first
    // character counts: "/a/b" passes, "a/b" and "~/b" don't.
    if (!path.empty() && path.front() == '/')
        return true;
    qCWarning(lcNimbrel, "Error ICloud, path not absolute");
    return false;
}

void List(IC_ConnectionInterface* answer, const char* types, bool onCloud, int url)
{
    // The container matters only in the cloud. The local branch drops url, so with onCloud false
    // the three list functions all list the same folder.
    if (onCloud)
        Request(answer)->ListFiles(Text(types), url);
    else
        Request(answer)->ListLocalFiles(Text(types), IC::LocalDir());
}

void Query(IC_ConnectionInterface* answer, const char* name, bool onCloud, int url)
{
    if (onCloud)
        Request(answer)->QueryFile(Text(name), url);
    else
        Request(answer)->QueryFileLocal(Text(name), IC::LocalDir());
}

void Load(IC_ConnectionInterface* answer, const char* path, bool onCloud, int url)
{
    const std::string target = Text(path);
    // A local load takes the path as given, relative or not, together with the local folder; only
    // the cloud branch asks for an absolute one.
    if (!onCloud)
        return Request(answer)->LoadFileLocal(target, IC::LocalDir());
    if (Absolute(target))
        Request(answer)->LoadFile(target, url);
}

void Delete(IC_ConnectionInterface* answer, const char* path, bool onCloud, int url)
{
    if (onCloud)
        Request(answer)->DeleteFile(Text(path), url);
    else
        Request(answer)->DeleteFileLocal(Text(path), IC::LocalDir());
}

void Rename(IC_ConnectionInterface* answer, const char* oldPath, const char* newPath, bool onCloud, int url)
{
    const std::string from = Text(oldPath);
    // Only the old path is tested, for cloud and local alike; the new one is passed on as given.
    // Renaming "a" to "/b" stops here, renaming "/a" to "b" goes on.
    if (!Absolute(from))
        return;
    if (onCloud)
        Request(answer)->RenameFile(from, Text(newPath), url);
    else
        Request(answer)->RenameFileLocal(from, Text(newPath), IC::LocalDir());
}

void Save(IC_ConnectionInterface* answer, const char* inputPath, const char* path, bool force, bool onCloud, int url)
{
    const std::string input = Text(inputPath);
    const std::string local = Text(path);
    // Printed before the path is tested, so a refused save shows up too. The flush brings the line
    // out at once even when stdout is buffered.
    std::printf("Save To ICloud %s %s\n", input.c_str(), local.c_str());
    std::fflush(stdout);
    if (!Absolute(local))
        return;
    // The force flag goes only to the cloud save; the local one has no such argument, so it makes
    // no difference there.
    if (onCloud)
        Request(answer)->SaveFile(input, local, force, url);
    else
        Request(answer)->SaveFileLocal(input, local, IC::LocalDir());
}

// Has no onCloud choice, since the move always starts from a container. The request is given just
// the destination and the container.
void MoveOut(IC_ConnectionInterface* answer, const char* localPath, int url)
{
    const std::string destination = Text(localPath);
    if (Absolute(destination))
        Request(answer)->MoveToLocal(destination, url);
}

} // namespace

namespace IC {

// The one function here that asks for all containers together; the others name a single one.
void ListFilesOnICloudAll(IC_ConnectionInterface* answer, const char* types, bool onCloud)
{
    List(answer, types, onCloud, Url::AllUrl);
}

void ListFilesOnICloudMac(IC_ConnectionInterface* answer, const char* types, bool onCloud)
{
    List(answer, types, onCloud, Url::DesktopUrl);
}

void ListFilesOnICloudMobile(IC_ConnectionInterface* answer, const char* types, bool onCloud)
{
    List(answer, types, onCloud, Url::MobileUrl);
}

void QueryFileOnICloudMac(IC_ConnectionInterface* answer, const char* name, bool onCloud)
{
    Query(answer, name, onCloud, Url::DesktopUrl);
}

void QueryFileOnICloudMobile(IC_ConnectionInterface* answer, const char* name, bool onCloud)
{
    Query(answer, name, onCloud, Url::MobileUrl);
}

void LoadFromICloudMac(IC_ConnectionInterface* answer, const char* path, bool onCloud)
{
    Load(answer, path, onCloud, Url::DesktopUrl);
}

void LoadFromICloudMobile(IC_ConnectionInterface* answer, const char* path, bool onCloud)
{
    Load(answer, path, onCloud, Url::MobileUrl);
}

void DeleteFileOnICloudMac(IC_ConnectionInterface* answer, const char* path, bool onCloud)
{
    Delete(answer, path, onCloud, Url::DesktopUrl);
}

void DeleteFileOnICloudMobile(IC_ConnectionInterface* answer, const char* path, bool onCloud)
{
    Delete(answer, path, onCloud, Url::MobileUrl);
}

void RenameOnICloudMac(IC_ConnectionInterface* answer, const char* oldPath, const char* newPath, bool onCloud)
{
    Rename(answer, oldPath, newPath, onCloud, Url::DesktopUrl);
}

void RenameOnICloudMobile(IC_ConnectionInterface* answer, const char* oldPath, const char* newPath, bool onCloud)
{
    Rename(answer, oldPath, newPath, onCloud, Url::MobileUrl);
}

void SaveToICloudMac(IC_ConnectionInterface* answer, const char* inputPath, const char* path, bool force, bool onCloud)
{
    Save(answer, inputPath, path, force, onCloud, Url::DesktopUrl);
}

void SaveToICloudMobile(IC_ConnectionInterface* answer, const char* inputPath, const char* path, bool force,
                        bool onCloud)
{
    Save(answer, inputPath, path, force, onCloud, Url::MobileUrl);
}

void MoveToLocalMac(IC_ConnectionInterface* answer, const char* localPath)
{
    MoveOut(answer, localPath, Url::DesktopUrl);
}

void MoveToLocalMobile(IC_ConnectionInterface* answer, const char* localPath)
{
    MoveOut(answer, localPath, Url::MobileUrl);
}

void DuplicateMac(IC_ConnectionInterface* answer, const char* name)
{
    Request(answer)->DuplicateCloudFile(Text(name), Url::DesktopUrl);
}

void DuplicateMobile(IC_ConnectionInterface* answer, const char* name)
{
    Request(answer)->DuplicateCloudFile(Text(name), Url::MobileUrl);
}

// Takes no container, as the copy is made in the local folder.
void DuplicateLocal(IC_ConnectionInterface* answer, const char* name)
{
    Request(answer)->DuplicateLocalFile(Text(name), LocalDir());
}

bool isICloudSupported()
{
    return IC_ConnectionInternal::IsiCloudAvailable();
}

// The desktop folder comes first, then the mobile one. Both entries are returned without asking
// whether iCloud is available.
std::vector<std::string> ContainerFolders()
{
    return {PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Desktop),
            PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Mobile)};
}

// Tests run from left to right: without iCloud the path isn't looked at, and a null path gives
// false before it can reach IsCloudItem.
bool isOnICloud(const char* path)
{
    return isICloudSupported() && path && PLC_Cloud::IsCloudItem(path);
}

} // namespace IC
