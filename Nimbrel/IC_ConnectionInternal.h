#pragma once

// IC_ConnectionInternal: one request of the cloud library. The exported
// function makes it, starts it and lets go; the request finds its document
// (a search over the containers, answered from the event loop, or a
// listing of the Documents folder inside the call), does the file work
// (cloud deletes, and moves that may wait or copy, on the background
// queue), answers once on the main thread and goes. Fields are written
// before a background step and read after it.

#include "Nimbrel/IC.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a request's document name is matched against.
class IC_NamePattern
{
public:
    // The whole name, exactly: "*" and "?" are plain characters, so a
    // request can never reach another document than the one named.
    static IC_NamePattern Whole(const std::string& name);
    // Any of the blank-separated endings, compared case-sensitively; an
    // empty ending (two blanks in a row, or none at all) matches any name.
    static IC_NamePattern Endings(const std::string& types);

    bool Matches(const std::string& name) const;
    // The one name a whole-name pattern matches; null for endings.
    const std::string* WholeName() const { return m_whole && !m_texts.empty() ? &m_texts.front() : nullptr; }

private:
    bool m_whole = true;
    std::vector<std::string> m_texts;
};

// The last path component.
std::string IC_LastComponent(const std::string& path);

// The first "base_(n).rest" (the name split at its first '.'; no dot puts
// the counter at the end) for which `taken` is false, n counting from 1;
// empty when even a million are taken.
std::string IC_DuplicateName(const std::string& name, const std::function<bool(const std::string&)>& taken);

struct IC_Found
{
    std::string name;
    std::string location;
    double modified = 0;
    bool hasModified = false;
};

class IC_ConnectionInternal : public std::enable_shared_from_this<IC_ConnectionInternal>
{
public:
    enum Action { SaveForced = 0, Save = 1, Load = 2, Delete = 3, List = 4, Query = 5, Rename = 6, MoveLocal = 7,
                  Duplicate = 8 };
    // The container selector.
    enum Url { DesktopUrl = 1, MobileUrl = 2, AllUrl = 3, LocalUrl = 4 };

    explicit IC_ConnectionInternal(IC_ConnectionInterface* answer);
    ~IC_ConnectionInternal();

    static std::shared_ptr<IC_ConnectionInternal> Make(IC_ConnectionInterface* answer);

    // Cloud start operations answer ICloudDisable and return false when the
    // containers do not resolve. Local ones list `folder` and answer inside
    // the call.
    bool SaveFile(const std::string& inputPath, const std::string& localPath, bool force, int url);
    void SaveFileLocal(const std::string& inputPath, const std::string& localPath, const std::string& folder);
    bool LoadFile(const std::string& path, int url);
    void LoadFileLocal(const std::string& path, const std::string& folder);
    bool DeleteFile(const std::string& path, int url);
    void DeleteFileLocal(const std::string& path, const std::string& folder);
    bool ListFiles(const std::string& types, int url);
    void ListLocalFiles(const std::string& types, const std::string& folder);
    bool QueryFile(const std::string& name, int url);
    void QueryFileLocal(const std::string& name, const std::string& folder);
    bool RenameFile(const std::string& oldPath, const std::string& newPath, int url);
    void RenameFileLocal(const std::string& oldPath, const std::string& newPath, const std::string& folder);
    void MoveToLocal(const std::string& destination, int url);
    bool DuplicateCloudFile(const std::string& name, int url);
    void DuplicateLocalFile(const std::string& name, const std::string& folder);

    static bool IsiCloudAvailable();

private:
    bool prepareQuery(int url);
    void prepareLocalQuery(const std::string& folder);
    void metadataQueryDidFinishGathering(std::vector<IC_Found> results);

    void doSave(const std::vector<IC_Found>& results, bool force);
    void doSaveLocal(const std::vector<IC_Found>& results);
    void doLoad(const std::vector<IC_Found>& results);
    void doLoadLocal(const std::vector<IC_Found>& results);
    void doDelete(const std::vector<IC_Found>& results);
    void doDeleteLocal(const std::vector<IC_Found>& results);
    void doList(const std::vector<IC_Found>& results, bool onCloud);
    void doQuery(const std::vector<IC_Found>& results);
    void doQueryLocal(const std::vector<IC_Found>& results);
    void doRename(const std::vector<IC_Found>& results);
    void doRenameLocal(const std::vector<IC_Found>& results);
    void doMoveLocal(const std::vector<IC_Found>& results);
    void doDuplicate(const std::vector<IC_Found>& results, bool local);

    // Moves into (replacing only when `replace`) or out of a container; the
    // answer follows from the main thread's event loop.
    void moveFileTo(bool toCloud, const std::string& source, const std::string& destination, bool replace);
    void removeFileFromiCloud(const std::string& target);
    // 0 or the system error; never replaces a document at `newLocation`.
    static int RenameFileWithUrls(const std::string& oldLocation, const std::string& newLocation);

    // Calls the callback object when it still exists, then lets the
    // request go.
    void Answer(const std::function<void(IC_ConnectionInterface*)>& call);
    void destroyMyself();

    int nextAction = List;
    int activeURL = LocalUrl;
    IC_ConnectionInterface* answerObject;
    std::weak_ptr<int> m_alive;
    std::string localPath;
    std::string inputPath;
    std::string ubiquityURL;
    IC_NamePattern m_pattern;
    std::shared_ptr<IC_ConnectionInternal> m_self; // the request's own reference until it has answered
    // Steps queued on or running on the worker, of every request.
    static std::atomic<int> s_onWorker;
};
