/*
 * Carries one document request from its start to its answer. A start method notes the action, the
 * paths and a name pattern, then a search collects the matching files: a cloud search hands them
 * on from the event loop, a local one inside the starting call. A switch on the noted action picks
 * the step that does the work, and the step ends in `Answer` or, when nobody is to be told, in
 * `destroyMyself`. A request holds a reference to itself until then, so it must be made through
 * `Make`. Moves and removals that might wait go to a worker, and a shared counter keeps later
 * moves behind them.
 */
#include "Nimbrel/IC_ConnectionInternal.h"

#include "Nimbrel/IC_Document.h"
#include "Nimbrel/IC_Log_p.h"
#include "Platform/Cloud/PLC_Cloud.h"
#include "Platform/Dispatch/PLD_Dispatch.h"
#include "Platform/Files/PLF_Durable.h"

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

const char* const kDocumentType = "whatever";

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so the result can be
// passed to `InFolder` in each case.
std::string FolderOfPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The root folder already ends in a slash; adding another would give "//name", which no longer
// compares equal to "/name" where locations are compared as text.
std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder == "/" ? folder + name : folder + '/' + name;
}

// A move between file systems: a durable copy in place, then the source
// removed. Without `replace` an item at `to` is kept.
int MoveAcross(const std::string& from, const std::string& to, bool replace)
{
    // Tested before anything is copied, so a refusal leaves both files as they were.
    if (!replace && PLC_Cloud::Exists(to))
        return EEXIST;
    PLF_Durable::TempFile copy;
    if (int error = copy.Open(to, 0644))
        return error;
    if (int error = PLC_Cloud::CopyInto(from, copy.Descriptor()))
        return error;
    if (int error = copy.Commit())
        return error;
    // The source goes last: an error in an earlier step leaves it in place. An error of the
    // removal itself is returned although the copy already stands at `to`.
    return PLC_Cloud::RemoveFile(from);
}

int Move(const std::string& from, const std::string& to, bool replace)
{
    // A rename cannot cross file systems and reports EXDEV; that one error leads to the copying
    // move. Any other result, success included, goes back unchanged.
    const int error = PLC_Cloud::MoveItem(from, to, replace);
    return error == EXDEV ? MoveAcross(from, to, replace) : error;
}

// Same steps as `MoveAcross` without the removal, and without a test for an item at `to`: the
// caller picks a free name first.
int CopyFile(const std::string& from, const std::string& to)
{
    PLF_Durable::TempFile copy;
    if (int error = copy.Open(to, 0644))
        return error;
    if (int error = PLC_Cloud::CopyInto(from, copy.Descriptor()))
        return error;
    return copy.Commit();
}

// Takes the entries by value and moves their strings out, so a long listing is not copied name by
// name.
std::vector<IC_Found> Found(std::vector<PLC_Cloud::Entry> entries)
{
    std::vector<IC_Found> found;
    found.reserve(entries.size());
    for (PLC_Cloud::Entry& entry : entries)
        found.push_back({std::move(entry.name), std::move(entry.path), entry.modified, entry.hasModified});
    return found;
}

} // namespace

// Number of moves and removals handed to the worker and not yet finished, over all requests.
// `moveFileTo` works on the calling thread only while it is zero.
std::atomic<int> IC_ConnectionInternal::s_onWorker{0};

IC_NamePattern IC_NamePattern::Whole(const std::string& name)
{
    IC_NamePattern pattern;
    pattern.m_whole = true;
    pattern.m_texts = {name};
    return pattern;
}

// Cuts at each single blank: ".a .b" gives ".a" and ".b". The piece after the last blank is kept
// even when empty, so ".a " gives ".a" and an empty ending, which matches every name; an empty
// list does the same.
IC_NamePattern IC_NamePattern::Endings(const std::string& types)
{
    IC_NamePattern pattern;
    pattern.m_whole = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = types.find(' ', start);
        pattern.m_texts.push_back(types.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return pattern;
}

bool IC_NamePattern::Matches(const std::string& name) const
{
    if (m_whole)
        return !m_texts.empty() && name == m_texts.front();
    // One fitting ending is enough. The size test must come first: for a name shorter than the
    // ending the unsigned subtraction would wrap to a huge position and `compare` would throw.
    for (const std::string& ending : m_texts)
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

// A path without a slash is its own last component; one that ends in a slash gives an empty name.
std::string IC_LastComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string IC_DuplicateName(const std::string& name, const std::function<bool(const std::string&)>& taken)
{
    // The cut is at the first dot, not the last, so compound endings stay whole: "plan.tar.gz"
    // becomes "plan_(1).tar.gz", or "plan_(2).tar.gz" when the first is taken. A name without a
    // dot gets the number at its end.
    const std::size_t dot = name.find('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string rest = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int n = 1; n <= 1000000; ++n) {
        const std::string candidate = base + "_(" + std::to_string(n) + ")" + rest;
        if (!taken(candidate))
            return candidate;
    }
    // Reached when a million numbers are taken; callers must treat the empty name as no free name.
    return {};
}

// Without a callback object the liveness token is an empty weak pointer, and `Answer` skips the
// call.
IC_ConnectionInternal::IC_ConnectionInternal(IC_ConnectionInterface* answer)
    : answerObject(answer)
    , m_alive(answer ? answer->Liveness() : std::weak_ptr<int>())
{}

IC_ConnectionInternal::~IC_ConnectionInternal()
{
    qCDebug(lcNimbrel, "Destroying IC_ConnectionInternal");
}

std::shared_ptr<IC_ConnectionInternal> IC_ConnectionInternal::Make(IC_ConnectionInterface* answer)
{
    auto request = std::make_shared<IC_ConnectionInternal>(answer);
    // The request now owns itself, so it outlives the starting call even if the caller drops the
    // returned pointer. Each path must end in `destroyMyself`, which breaks this cycle; a path
    // that forgets it leaks the request.
    request->m_self = request;
    return request;
}

bool IC_ConnectionInternal::IsiCloudAvailable()
{
    return !PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Desktop).empty() &&
           !PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Mobile).empty();
}

void IC_ConnectionInternal::Answer(const std::function<void(IC_ConnectionInterface*)>& call)
{
    // Whatever the call does to its object (even deleting it), the request
    // touches it no more.
    IC_ConnectionInterface* answer = answerObject;
    // Cleared before the call, so a second `Answer` on the same request reaches nobody. When the
    // caller's object is gone the call is skipped, but the request is still released below.
    answerObject = nullptr;
    if (answer && !m_alive.expired())
        call(answer);
    destroyMyself();
}

void IC_ConnectionInternal::destroyMyself()
{
    // The reference goes at the end of this turn of the event loop; the
    // starting call and any pending step hold their own until then. The
    // requests answered in one turn go together: a dashboard's thousand
    // thumbnails would otherwise post a thousand events.
    static std::mutex releaseMutex;
    static std::vector<std::shared_ptr<IC_ConnectionInternal>> toRelease;
    // Moving the reference out makes a second call find nothing and return. Without an application
    // there is no event loop to wait for, and the reference is dropped on return from here.
    std::shared_ptr<IC_ConnectionInternal> self = std::move(m_self);
    QCoreApplication* application = QCoreApplication::instance();
    if (!self || !application)
        return;
    // The list is shared by all requests, so adding to it and emptying it both need the lock.
    std::lock_guard<std::mutex> lock(releaseMutex);
    toRelease.push_back(std::move(self));
    // Only the request that finds the list empty posts the event: three answered in one turn make
    // the sizes 1, 2 and 3, and one timer releases them all.
    if (toRelease.size() == 1)
        QTimer::singleShot(0, application, [] {
            std::vector<std::shared_ptr<IC_ConnectionInternal>> released;
            {
                std::lock_guard<std::mutex> lock(releaseMutex);
                // The swap leaves the list empty, so the next request posts a new event.
                // `released` is declared outside the locked block, so the requests are destroyed
                // after the lock is given up.
                released.swap(toRelease);
            }
        });
}

// Start operations.

bool IC_ConnectionInternal::SaveFile(const std::string& input, const std::string& local, bool force, int url)
{
    // The two actions differ only in the flag `doSave` receives. Like the other cloud starts, this
    // returns false when the caller has already been told ICloudDisable.
    nextAction = force ? SaveForced : Save;
    inputPath = input;
    localPath = local;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(localPath));
    return prepareQuery(url);
}

// Takes no force flag: `doSaveLocal` replaces the file it finds without asking.
void IC_ConnectionInternal::SaveFileLocal(const std::string& input, const std::string& local, const std::string& folder)
{
    nextAction = Save;
    inputPath = input;
    localPath = local;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(localPath));
    prepareLocalQuery(folder);
}

bool IC_ConnectionInternal::LoadFile(const std::string& path, int url)
{
    nextAction = Load;
    localPath = path;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(path));
    return prepareQuery(url);
}

void IC_ConnectionInternal::LoadFileLocal(const std::string& path, const std::string& folder)
{
    nextAction = Load;
    localPath = path;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(path));
    prepareLocalQuery(folder);
}

bool IC_ConnectionInternal::DeleteFile(const std::string& path, int url)
{
    nextAction = Delete;
    localPath = path;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(path));
    return prepareQuery(url);
}

void IC_ConnectionInternal::DeleteFileLocal(const std::string& path, const std::string& folder)
{
    nextAction = Delete;
    localPath = path;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(path));
    prepareLocalQuery(folder);
}

bool IC_ConnectionInternal::ListFiles(const std::string& types, int url)
{
    nextAction = List;
    m_pattern = IC_NamePattern::Endings(types);
    return prepareQuery(url);
}

void IC_ConnectionInternal::ListLocalFiles(const std::string& types, const std::string& folder)
{
    nextAction = List;
    m_pattern = IC_NamePattern::Endings(types);
    prepareLocalQuery(folder);
}

bool IC_ConnectionInternal::QueryFile(const std::string& name, int url)
{
    nextAction = Query;
    localPath = name;
    m_pattern = IC_NamePattern::Whole(name);
    return prepareQuery(url);
}

void IC_ConnectionInternal::QueryFileLocal(const std::string& name, const std::string& folder)
{
    nextAction = Query;
    localPath = name;
    m_pattern = IC_NamePattern::Whole(name);
    prepareLocalQuery(folder);
}

bool IC_ConnectionInternal::RenameFile(const std::string& oldPath, const std::string& newPath, int url)
{
    nextAction = Rename;
    // For a rename `inputPath` holds the new path and `localPath` the old one. The search looks
    // for the old name, and the answers carry the old path.
    inputPath = newPath;
    localPath = oldPath;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(oldPath));
    return prepareQuery(url);
}

void IC_ConnectionInternal::RenameFileLocal(const std::string& oldPath, const std::string& newPath,
                                            const std::string& folder)
{
    nextAction = Rename;
    inputPath = newPath;
    localPath = oldPath;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(oldPath));
    prepareLocalQuery(folder);
}

void IC_ConnectionInternal::MoveToLocal(const std::string& destination, int url)
{
    nextAction = MoveLocal;
    localPath = destination;
    m_pattern = IC_NamePattern::Whole(IC_LastComponent(destination));
    activeURL = url;
    const std::string desktop = PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Desktop);
    const std::string mobile = PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Mobile);
    // Both containers must resolve even though just one is read, the same condition as in
    // `prepareQuery`.
    if (desktop.empty() || mobile.empty()) {
        Answer([](IC_ConnectionInterface* answer) { answer->ICloudDisable(); });
        return;
    }
    // The local search is used on a container folder here, so only the chosen container is looked
    // at, and the location it finds becomes the source of the move.
    prepareLocalQuery(url == MobileUrl ? mobile : desktop);
}

bool IC_ConnectionInternal::DuplicateCloudFile(const std::string& name, int url)
{
    nextAction = Duplicate;
    localPath = name;
    m_pattern = IC_NamePattern::Whole(name);
    return prepareQuery(url);
}

void IC_ConnectionInternal::DuplicateLocalFile(const std::string& name, const std::string& folder)
{
    nextAction = Duplicate;
    localPath = name;
    m_pattern = IC_NamePattern::Whole(name);
    prepareLocalQuery(folder);
}

// Searches.

bool IC_ConnectionInternal::prepareQuery(int url)
{
    activeURL = url;
    const std::string desktop = PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Desktop);
    const std::string mobile = PLC_Cloud::ContainerFolder(PLC_Cloud::Container::Mobile);
    // The container the later step acts in; a `url` other than `MobileUrl` means the desktop one.
    // The search itself looks in both containers, so a match does not tell that the document lies
    // in this one.
    ubiquityURL = url == MobileUrl ? mobile : desktop;
    std::vector<PLC_Cloud::Entry> entries;
    QCoreApplication* application = QCoreApplication::instance();
    bool searched = !desktop.empty() && !mobile.empty();
    // One exact name needs no reading of the folders, only a look in each
    // container just resolved.
    if (const std::string* whole = m_pattern.WholeName(); whole && searched) {
        PLC_Cloud::Entry entry;
        // When both containers resolve to the same folder it is looked at once; otherwise one
        // document would be found twice.
        for (const std::string* folder : {&desktop, &mobile})
            if ((folder == &desktop || mobile != desktop) && PLC_Cloud::FindInFolder(*folder, *whole, entry))
                entries.push_back(entry);
    } else if (searched) {
        // A search that fails is treated like containers that do not resolve: the answer is
        // ICloudDisable, not an empty result.
        searched =
            PLC_Cloud::SearchContainers([this](const std::string& name) { return m_pattern.Matches(name); }, entries);
    }
    // The event loop has to deliver the results, so a missing application also ends the request
    // here. By the time false is returned the callback has run, and the starter must not answer
    // again.
    if (!application || !searched) {
        Answer([](IC_ConnectionInterface* answer) { answer->ICloudDisable(); });
        return false;
    }
    qCDebug(lcNimbrel, "Starting Metadata Query");
    // The search completes from the event loop, as a metadata search does.
    std::shared_ptr<IC_ConnectionInternal> self = shared_from_this();
    // The captured `self` keeps the request alive until the results arrive. The action and paths
    // are read from its fields only then, so a request must not be given a second operation
    // meanwhile.
    QTimer::singleShot(0, application, [self, found = Found(std::move(entries))]() mutable {
        self->metadataQueryDidFinishGathering(std::move(found));
    });
    return true;
}

// Search and step run straight through, without the event loop. The fields must therefore be set
// before the call, and the callback may have run by the time it returns.
void IC_ConnectionInternal::prepareLocalQuery(const std::string& folder)
{
    std::vector<IC_Found> found;
    if (const std::string* whole = m_pattern.WholeName()) {
        PLC_Cloud::Entry entry;
        if (PLC_Cloud::FindInFolder(folder, *whole, entry))
            found.push_back({entry.name, entry.path, entry.modified, entry.hasModified});
    } else {
        // Only listings match endings, and they answer names.
        found = Found(PLC_Cloud::ListFolder(
            folder, [this](const std::string& name) { return m_pattern.Matches(name); }, PLC_Cloud::Times::No));
    }
    // `SaveForced` has no case because no local start sets it. An action without a case just
    // releases the request.
    switch (nextAction) {
    case Save:
        return doSaveLocal(found);
    case Load:
        return doLoadLocal(found);
    case Delete:
        return doDeleteLocal(found);
    case List:
        return doList(found, false);
    case Query:
        return doQueryLocal(found);
    case Rename:
        return doRenameLocal(found);
    case MoveLocal:
        return doMoveLocal(found);
    case Duplicate:
        return doDuplicate(found, true);
    default:
        return destroyMyself();
    }
}

void IC_ConnectionInternal::metadataQueryDidFinishGathering(std::vector<IC_Found> results)
{
    // `MoveLocal` is absent because `MoveToLocal` searches through `prepareLocalQuery`.
    switch (nextAction) {
    case SaveForced:
        return doSave(results, true);
    case Save:
        return doSave(results, false);
    case Load:
        return doLoad(results);
    case Delete:
        return doDelete(results);
    case List:
        return doList(results, true);
    case Query:
        return doQuery(results);
    case Rename:
        return doRename(results);
    case Duplicate:
        return doDuplicate(results, false);
    default:
        return destroyMyself();
    }
}

// Operations.

void IC_ConnectionInternal::doSave(const std::vector<IC_Found>& results, bool force)
{
    const std::string path = localPath;
    if (!results.empty() && !force)
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudSaveAskOverwrite(path); });
    // A document already there goes only once the new one has replaced it.
    moveFileTo(true, localPath, InFolder(ubiquityURL, IC_LastComponent(localPath)), !results.empty());
}

void IC_ConnectionInternal::doSaveLocal(const std::vector<IC_Found>& results)
{
    // Needs the existing file to take its location as the target; without a match the request ends
    // unanswered.
    if (results.size() != 1)
        return destroyMyself();
    const std::string path = localPath;
    const std::string target = results.front().location;
    // The file is already where it should go, so success is answered without locking it or moving
    // it onto itself.
    if (target == localPath)
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudSaveOk(path); });
    int error = 0;
    {
        // The block ends the lock before the answer, so the callback can start another operation
        // on the same file. A failed lock stands in for the move's error, and nothing is moved.
        PLC_Cloud::ItemLock lock(target);
        error = lock.Error() ? lock.Error() : Move(localPath, target, true);
    }
    if (error)
        qCWarning(lcNimbrel, "moveFileTo Error : %s", std::strerror(error));
    Answer([path, error](IC_ConnectionInterface* answer) {
        error ? answer->ICloudSaveError(path) : answer->ICloudSaveOk(path);
    });
}

void IC_ConnectionInternal::doLoad(const std::vector<IC_Found>& results)
{
    const std::string path = localPath;
    if (results.empty())
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudLoadFileDoesntExist(path); });
    const std::string name = IC_LastComponent(localPath);
    bool loaded = false;
    {
        // The document lives in its own block and is gone before the callback runs. A failed read
        // leaves `loaded` false, which ends in ICloudLoadError just as a failed write does.
        IC_Document document;
        if (document.ReadFromFile(InFolder(ubiquityURL, name), kDocumentType)) {
            const std::string staging = IC::ICloudTempPath(name.c_str());
            // An empty staging path means the folder could not be made; ENOENT stands for that, so
            // that nothing is written to an empty path.
            const int error = staging.empty() ? ENOENT : document.SaveTo(staging, kDocumentType);
            if (error)
                qCWarning(lcNimbrel, "Cannot write the staging copy of %s: %s", name.c_str(), std::strerror(error));
            loaded = !error;
        }
    }
    Answer([path, loaded](IC_ConnectionInterface* answer) {
        loaded ? answer->ICloudLoadOk(path) : answer->ICloudLoadError(path);
    });
}

void IC_ConnectionInternal::doLoadLocal(const std::vector<IC_Found>& results)
{
    // Nothing is copied: a local file is read where it lies, so the answer carries the found
    // location, or the caller's own path when there is none.
    const std::string path = results.empty() ? localPath : results.front().location;
    const bool found = !results.empty();
    Answer([path, found](IC_ConnectionInterface* answer) {
        found ? answer->ICloudLoadOk(path) : answer->ICloudLoadFileDoesntExist(path);
    });
}

void IC_ConnectionInternal::doDelete(const std::vector<IC_Found>& results)
{
    const std::string path = localPath;
    if (results.empty())
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudDeleteFileDoesntExist(path); });
    removeFileFromiCloud(InFolder(ubiquityURL, IC_LastComponent(localPath)));
}

void IC_ConnectionInternal::doDeleteLocal(const std::vector<IC_Found>& results)
{
    const std::string path = localPath;
    if (results.empty())
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudDeleteFileDoesntExist(path); });
    int error = 0;
    {
        // Unlike a cloud delete this removes the file on the calling thread, and waits there if
        // the item is locked, because local answers come inside the starting call.
        PLC_Cloud::ItemLock lock(results.front().location);
        error = lock.Error() ? lock.Error() : PLC_Cloud::RemoveFile(results.front().location);
    }
    Answer([path, error](IC_ConnectionInterface* answer) {
        error ? answer->ICloudDeleteError(path) : answer->ICloudDeleteOk(path);
    });
}

void IC_ConnectionInternal::doList(const std::vector<IC_Found>& results, bool onCloud)
{
    if (results.empty())
        return Answer([](IC_ConnectionInterface* answer) { answer->ICloudListEmpty(); });
    std::vector<std::string> names;
    names.reserve(results.size());
    for (const IC_Found& found : results)
        names.push_back(found.name);
    // `names` can be captured by reference because `Answer` makes the call before it returns.
    Answer([&names, onCloud](IC_ConnectionInterface* answer) { answer->ICloudListOk(names, onCloud); });
}

void IC_ConnectionInternal::doQuery(const std::vector<IC_Found>& results)
{
    const std::string path = localPath;
    if (results.empty())
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudQueryFileDoesntExist(path); });
    const double time = results.front().hasModified ? results.front().modified : 0;
    Answer([path, time](IC_ConnectionInterface* answer) { answer->ICloudQueryOk(path, time, true); });
}

void IC_ConnectionInternal::doQueryLocal(const std::vector<IC_Found>& results)
{
    const std::string path = localPath;
    if (results.empty())
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudQueryFileDoesntExist(path); });
    const std::string location = results.front().location;
    Answer([location](IC_ConnectionInterface* answer) { answer->ICloudQueryOk(location, -1, false); });
}

void IC_ConnectionInternal::doRename(const std::vector<IC_Found>& results)
{
    const std::string path = localPath;
    // Nothing of that name: nothing to rename, and nothing else is moved
    // in its place.
    if (results.empty())
        return Answer([path](IC_ConnectionInterface* answer) { answer->ICloudSaveError(path); });
    const int error = RenameFileWithUrls(InFolder(ubiquityURL, IC_LastComponent(localPath)),
                                         InFolder(ubiquityURL, IC_LastComponent(inputPath)));
    Answer([path, error](IC_ConnectionInterface* answer) {
        error ? answer->ICloudSaveError(path) : answer->ICloudSaveOk(path);
    });
}

void IC_ConnectionInternal::doRenameLocal(const std::vector<IC_Found>& results)
{
    if (results.size() != 1)
        return destroyMyself();
    const std::string path = localPath;
    const std::string& location = results.front().location;
    // Only the last component of the new path counts, and the file stays in its folder: "/d/a.txt"
    // renamed to "x/b.txt" becomes "/d/b.txt".
    const int error = RenameFileWithUrls(location, InFolder(FolderOfPath(location), IC_LastComponent(inputPath)));
    Answer([path, error](IC_ConnectionInterface* answer) {
        error ? answer->ICloudSaveError(path) : answer->ICloudSaveOk(path);
    });
}

void IC_ConnectionInternal::doMoveLocal(const std::vector<IC_Found>& results)
{
    if (results.size() != 1)
        return destroyMyself();
    // The search result is the source and the caller's path the destination. The outcome arrives
    // through `moveFileTo` as ICloudSaveOk or ICloudSaveError.
    moveFileTo(false, results.front().location, localPath, false);
}

void IC_ConnectionInternal::doDuplicate(const std::vector<IC_Found>& results, bool local)
{
    if (results.empty())
        return destroyMyself();
    // A local file is taken where it was found; a cloud one is expected in the chosen container,
    // which the search does not promise. Hence the look for `source` before copying.
    const std::string source = local ? results.front().location : InFolder(ubiquityURL, localPath);
    const std::string folder = FolderOfPath(source);
    const std::string candidate = IC_DuplicateName(
        IC_LastComponent(localPath), [&folder](const std::string& name) { return PLC_Cloud::Exists(InFolder(folder, name)); });
    if (!candidate.empty() && PLC_Cloud::Exists(source)) {
        if (const int error = CopyFile(source, InFolder(folder, candidate)))
            qCWarning(lcNimbrel, "Cannot duplicate %s: %s", source.c_str(), std::strerror(error));
    }
    // Goes around `Answer` on purpose: success and failure alike leave the callback uncalled, and
    // a failure is only logged.
    destroyMyself();
}

int IC_ConnectionInternal::RenameFileWithUrls(const std::string& oldLocation, const std::string& newLocation)
{
    // Renaming to the same name counts as done. Going on would lock one item twice.
    if (oldLocation == newLocation)
        return 0;
    // Both items locked, always in the same order, so that two copies of
    // the program renaming across each other cannot wait on each other.
    const bool oldFirst = oldLocation < newLocation;
    // With a to b here and b to a in another copy, both take a first, so one waits while the other
    // finishes. The move is tried only when both locks are held.
    PLC_Cloud::ItemLock first(oldFirst ? oldLocation : newLocation);
    PLC_Cloud::ItemLock second(oldFirst ? newLocation : oldLocation);
    int error = first.Error() ? first.Error() : second.Error();
    if (!error)
        error = PLC_Cloud::MoveItem(oldLocation, newLocation, false);
    if (error)
        qCWarning(lcNimbrel, "Cannot rename %s: %s", oldLocation.c_str(), std::strerror(error));
    return error;
}

// Into or out of a container alike: a container item is a file in its
// folder, so both are one move. Nearly every move is one rename of an item
// nobody else holds, done here: the hop to the worker and back would cost
// more than the move. An item another copy of the program holds, a copy
// across file systems, or an earlier step still on the worker (steps keep
// their order) leaves the move to the worker, so that the main thread
// never waits.
void IC_ConnectionInternal::moveFileTo(bool, const std::string& source, const std::string& destination, bool replace)
{
    std::shared_ptr<IC_ConnectionInternal> self = shared_from_this();
    // Runs on either thread, so the callback is handed to the main thread from here. Holding
    // `self` keeps the request alive while the move is on the worker.
    const auto answer = [self](int error) {
        if (error)
            qCWarning(lcNimbrel, "moveFileTo Error : %s", std::strerror(error));
        PLD_Dispatch::PostToMain([self, error] {
            const std::string path = self->localPath;
            self->Answer([path, error](IC_ConnectionInterface* answer) {
                error ? answer->ICloudSaveError(path) : answer->ICloudSaveOk(path);
            });
        });
    };
    if (s_onWorker.load() == 0) {
        int error = 0;
        {
            // This lock does not wait: an item held elsewhere gives EWOULDBLOCK at once, and the
            // move is not tried.
            PLC_Cloud::ItemLock lock(destination, PLC_Cloud::ItemLock::Wait::No);
            error = lock.Error() ? lock.Error() : PLC_Cloud::MoveItem(source, destination, replace);
        }
        // These two errors mean the move cannot be done here and fall through to the worker. Any
        // other result is final, be it success or a failure such as EEXIST.
        if (error != EWOULDBLOCK && error != EXDEV)
            return answer(error);
    }
    // Raised before the work is queued, so that a move started right after this one already sees
    // it and queues behind.
    ++s_onWorker;
    PLD_Dispatch::Async([source, destination, replace, answer] {
        int error = 0;
        {
            // Here waiting for the lock is allowed, and `Move` in place of `MoveItem` adds the
            // copy between file systems.
            PLC_Cloud::ItemLock lock(destination);
            error = lock.Error() ? lock.Error() : Move(source, destination, replace);
        }
        // Lowered after the lock is released: a move that then sees zero and tries its lock
        // without waiting does not run into this one.
        --s_onWorker;
        answer(error);
    });
}

// Has no quick path; each removal goes to the worker and is counted. A save started while a delete
// is still queued therefore sees a count of at least 1 and lines up behind it, so the delete
// cannot remove the newly saved document.
void IC_ConnectionInternal::removeFileFromiCloud(const std::string& target)
{
    std::shared_ptr<IC_ConnectionInternal> self = shared_from_this();
    ++s_onWorker;
    PLD_Dispatch::Async([self, target] {
        int error = 0;
        {
            PLC_Cloud::ItemLock lock(target);
            error = lock.Error() ? lock.Error() : PLC_Cloud::RemoveFile(target);
        }
        --s_onWorker;
        PLD_Dispatch::PostToMain([self, error] {
            const std::string path = self->localPath;
            self->Answer([path, error](IC_ConnectionInterface* answer) {
                error ? answer->ICloudDeleteError(path) : answer->ICloudDeleteOk(path);
            });
        });
    });
}
