/*
 * Keeps the messages of each context, fetches new ones and hands out the best one at hand. init()
 * loads the saved folder and may start a refresh; a reply passes through onMessageDataReady(),
 * which requests the picture, and onMessageImageReady(), which files the message in m_loaded and
 * calls the listeners. A message under way belongs to _pendingMessage, a finished one to m_loaded.
 * Where several mutexes are held, they are taken in the order loaded, listeners, pending. close()
 * writes m_loaded back if m_savedDiffer says the folder no longer matches it.
 */
#include "GUI/WebMessage/WM_MessageProvider.h"

#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/WebMessage/WM_Config.h"
#include "GUI/WebMessage/WM_Constants.h"
#include "GUI/WebMessage/WM_Diagnostics.h"
#include "GUI/WebMessage/WM_WebMessage.h"
#include "Platform/Files/PLF_Durable.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_MessageProvider"

// The order matters: the saved folder is located through _appContext, and loading restores
// m_lastUpdate, by which the refresh decides whether it is due. The context is not owned here and
// must stay valid until close().
void WM_MessageProvider::init(WM_AppContext* context, bool refresh)
{
    // A configuration read before the application was known has no contexts.
    if (_appContext != context) {
        delete _config;
        _config = nullptr;
    }
    _appContext = context;
    WM_MessageProvider* provider = instance();
    provider->loadSavedMessages();
    if (refresh)
        provider->updateRegistredMessage();
}

// Storing comes first, as it needs both the loaded messages and the context's folder. Pointers to
// messages that listeners received are invalid afterwards.
void WM_MessageProvider::close()
{
    instance()->storeSavedMessages();
    delete _instance;
    _instance = nullptr;
    delete _config;
    _config = nullptr;
    _appContext = nullptr;
}

// Contexts whose default message file cannot be found were already taken out by config(), so they
// count as unsupported.
bool WM_MessageProvider::isSupportedContext(int contextId)
{
    const std::list<WM_Context>& contexts = config()->contexts();
    return std::any_of(contexts.begin(), contexts.end(), [contextId](const WM_Context& c) { return c.id == contextId; });
}

WM_MessageProvider* WM_MessageProvider::instance()
{
    if (!_instance)
        _instance = new WM_MessageProvider;
    return _instance;
}

// May return null; callers check the result themselves.
WM_AppContext* WM_MessageProvider::appContext()
{
    WM_ASSERT(_appContext);
    return _appContext;
}

WM_Config* WM_MessageProvider::config()
{
    // Before the application starts the provider, or after it closed it,
    // nothing is configured; the file is read once there is an application.
    if (!_appContext) {
        static WM_Config none;
        // Reset at each call, so that nothing a caller changed in the shared empty configuration
        // reaches the next one.
        none = WM_Config();
        return &none;
    }
    if (_config)
        return _config;
    _config = new WM_Config(getResourceFilePath(WM_StoreLoad::WebMessagesConfigFile));
    // A context without its default message is not supported at all.
    for (bool removed = true; removed;) {
        // Removing a context changes the list being walked, so the walk stops there and starts
        // afresh. With contexts 1, 2, 3 and no file for 2, the first pass removes 2 and the second
        // finds nothing more to remove.
        removed = false;
        for (const WM_Context& context : _config->contexts())
            if (getResourceFilePath(context.fileName).isEmpty()) {
                _config->removeContext(context.id);
                removed = true;
                break;
            }
    }
    return _config;
}

// Looks in the context's subfolder first and then in the resource folder itself, so a file in the
// subfolder takes the place of a general one with the same name. The result is absolute, or empty
// when neither folder has the file.
QString WM_MessageProvider::getResourceFilePath(const QString& fileName)
{
    if (!_appContext || fileName.isEmpty())
        return {};
    const QString folder = _appContext->getWMResourcesFolder();
    const QDir sub(folder + QDir::separator() + _appContext->getWMResourcesSubFolder());
    if (sub.exists() && QFileInfo(sub.filePath(fileName)).isFile())
        return QFileInfo(sub.filePath(fileName)).absoluteFilePath();
    const QDir resourceFolderDir(folder);
    WM_ASSERT(resourceFolderDir.exists());
    if (QFileInfo(resourceFolderDir.filePath(fileName)).isFile())
        return QFileInfo(resourceFolderDir.filePath(fileName)).absoluteFilePath();
    return {};
}

WM_MessageProvider::WM_MessageProvider()
{
    connect(&m_loader, &WM_MessageLoader::messageReady, this, &WM_MessageProvider::onMessageDataReady);
    connect(&m_loader, &WM_MessageLoader::imageReady, this, &WM_MessageProvider::onMessageImageReady);
    connect(&m_loader, &WM_MessageLoader::error, this, &WM_MessageProvider::onError);
}

// The loader is disconnected and set to closing before the pending messages are deleted, because
// its open requests still point into their info() and image().
WM_MessageProvider::~WM_MessageProvider()
{
    QMutexLocker loaded(&m_loadedMutex);
    QMutexLocker pending(&m_pendingMutex);
    clearLoadedMessages();
    m_loader.disconnect(this);
    m_closing = true;
    m_loader.setClosing(true);
    for (auto& [id, entry] : _pendingMessage)
        delete entry.second;
    _pendingMessage.clear();
}

QString WM_MessageProvider::SavedFolder()
{
    return _appContext ? _appContext->getPersistentPrefFolder() + QDir::separator() + WM_StoreLoad::WebMessageSubFolder
                       : QString();
}

// Takes ownership of the message. The caller must hold m_pendingMutex, which is not locked here;
// the same holds for TakePending().
void WM_MessageProvider::AddPending(int reqID, int contextId, WM_WebMessage* message)
{
    WM_ASSERT(_pendingMessage.find(reqID) == _pendingMessage.end());
    delete _pendingMessage[reqID].second;
    _pendingMessage[reqID] = {contextId, message};
}

// Ownership passes to the caller. An unknown id gives a null message, which callers can test or
// simply delete.
std::pair<int, WM_WebMessage*> WM_MessageProvider::TakePending(int reqID)
{
    const auto itr = _pendingMessage.find(reqID);
    if (itr == _pendingMessage.end())
        return {0, nullptr};
    const std::pair<int, WM_WebMessage*> entry = itr->second;
    _pendingMessage.erase(itr);
    return entry;
}

void WM_MessageProvider::updateRegistredMessage()
{
    // With a rate of 24, nothing is sent until 86400 seconds after the last update. An invalid
    // m_lastUpdate, as when none was ever read, lets the refresh go ahead.
    const int hours = config()->refreshRate();
    if (m_lastUpdate.isValid() && QDateTime::currentDateTime() < m_lastUpdate.addSecs(qint64(hours) * 3600))
        return;
    QMutexLocker pending(&m_pendingMutex);
    // Set when asking, not when answered, so a refresh that fails also waits for the next
    // interval. The time is part of the index, hence the changed mark.
    m_lastUpdate = QDateTime::currentDateTime();
    m_savedDiffer = true;
    for (const WM_Context& context : config()->contexts()) {
        auto* message = new WM_WebMessage;
        // The loader keeps this address until the reply arrives. It stays valid because the
        // message lives on the heap and only its pointer moves between the containers.
        const int id = m_loader.DoMessageDataRequest(context.reqArg, &message->info());
        if (id == 0) {
            delete message;
            continue;
        }
        AddPending(id, context.id, message);
    }
}

// First half of a download: the message text is in, and the same object is filed again under the
// id of its picture request. A message that is invalid, out of date or already loaded ends here
// without a picture being fetched.
void WM_MessageProvider::onMessageDataReady(int reqID)
{
    if (m_closing)
        return;
    QMutexLocker loaded(&m_loadedMutex);
    QMutexLocker pending(&m_pendingMutex);
    const auto [contextId, message] = TakePending(reqID);
    if (!message)
        return;
    const WM_WebMessageData& data = message->info();
    // The log lines read data, which refers into the message, so they must come before the delete.
    if (!data.isValid() || data.isOutOfDate()) {
        WM_PrintLine(data.isEmpty() ? QStringLiteral("WEB MESSAGE ON SERVER IS EMPTY...")
                                    : QStringLiteral("WEB MESSAGE ON SERVER IS INVALID OR OUT OF DATE..."));
        delete message;
        return;
    }
    // The lookup creates an empty list for a context that has none, so m_loaded may hold contexts
    // without messages.
    const std::list<WM_WebMessage*>& list = m_loaded[contextId];
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const WM_WebMessage* m) { return m->info().uniqueID() == data.uniqueID(); });
    if (known) {
        delete message;
        return;
    }
    const int imageId = m_loader.DoMessageImageRequest(QUrl(data.imageUrl()), &message->image());
    if (imageId == 0) {
        delete message;
        return;
    }
    AddPending(imageId, contextId, message);
}

// Second half of a download: the message becomes available to getCurrentMessage() and the
// listeners are told.
void WM_MessageProvider::onMessageImageReady(int reqID)
{
    if (m_closing)
        return;
    QMutexLocker loaded(&m_loadedMutex);
    QMutexLocker listeners(&m_listenersMutex);
    QMutexLocker pending(&m_pendingMutex);
    const auto [contextId, message] = TakePending(reqID);
    if (!message)
        return;
    const WM_WebMessageData& data = message->info();
    // Checked again, since the message may have run out while its picture was on the way.
    if (!data.isValid() || data.isOutOfDate()) {
        delete message;
        return;
    }
    if (message->image().isNull()) {
        WM_PrintLine(QStringLiteral("Invalid image downloaded from the server"));
        delete message;
        return;
    }
    // From here on m_loaded owns the message; listeners get a borrowed pointer.
    m_loaded[contextId].push_back(message);
    m_savedDiffer = true;
    // The loop runs over a copy, so a change of the listener list during a callback cannot break
    // it. The callbacks run with all three mutexes held, so they should be short and must not wait
    // for a thread that needs one of them.
    const std::list<WM_MsgListener*> copy = m_listeners[contextId];
    for (WM_MsgListener* listener : copy)
        listener->OnMessageReady(message);
}

// One failed request ends the whole exchange: the other pending messages are dropped too, and none
// of these methods clears m_closing again. Messages already loaded stay available.
void WM_MessageProvider::onError(WM_Error err)
{
    QMutexLocker pending(&m_pendingMutex);
    // The failed message is taken out of the map first, so the loop below cannot delete it a
    // second time.
    delete TakePending(err.relatedRequest()).second;
    WM_PrintLine(err.userFriendlyMessage());
    WM_PrintLine(QStringLiteral("Closing all comminication with the server......"));
    m_closing = true;
    m_loader.disconnect(this);
    // Must precede the deletes: replies still to come would otherwise be written into freed
    // messages.
    m_loader.setClosing(true);
    for (auto& [id, entry] : _pendingMessage)
        delete entry.second;
    _pendingMessage.clear();
}

// Gives a copy of the loaded message with the highest uniqueID, or else the context's default.
// With ids 3, 7 and 5 loaded, 7 is chosen. The result is false only when nothing is loaded and
// there is no application context.
bool WM_MessageProvider::getCurrentMessage(int contextId, WM_WebMessage& message)
{
    QMutexLocker loaded(&m_loadedMutex);
    const std::list<WM_WebMessage*>& list = m_loaded[contextId];
    if (!list.empty()) {
        const WM_WebMessage* best = list.front();
        for (const WM_WebMessage* m : list)
            if (m->info().uniqueID() > best->info().uniqueID())
                best = m;
        message = *best;
        return true;
    }
    if (!_appContext)
        return false;
    message = loadDefaultMessage(contextId);
    return true;
}

// The listener is not owned and must be unregistered before it is destroyed. Duplicates are kept:
// registered twice for a context, it is called twice.
void WM_MessageProvider::registerListener(int contextId, WM_MsgListener* listener)
{
    QMutexLocker listeners(&m_listenersMutex);
    m_listeners[contextId].push_back(listener);
}

void WM_MessageProvider::unregisterListener(WM_MsgListener* listener)
{
    QMutexLocker listeners(&m_listenersMutex);
    // A listener may be registered for several contexts, so each list is searched; one entry per
    // list is removed.
    for (auto& [id, list] : m_listeners) {
        const auto it = std::find(list.begin(), list.end(), listener);
        if (it != list.end())
            list.erase(it);
    }
}

WM_WebMessage WM_MessageProvider::loadDefaultMessage(int contextId) const
{
    for (const WM_Context& context : config()->contexts()) {
        if (context.id != contextId)
            continue;
        const QString path = getResourceFilePath(context.fileName);
        QFile file(path);
        WM_ASSERT(file.exists());
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            WM_PrintLine(QStringLiteral("Invalid default file for context %1").arg(contextId));
            return {};
        }
        const WM_WebMessageData data(file.readAll());
        WM_ASSERT(data.isValid());
        // In a default message the picture is named by a resource file, not by a server address,
        // so it is looked up like the message file.
        QPixmap image(getResourceFilePath(data.imageUrl()));
        WM_ASSERT(!image.isNull());
        WM_WebMessage message;
        message.info() = data;
        message.image() = image;
        return message;
    }
    WM_PrintLine(
        QStringLiteral("The context %1 is not known by web message controler, see the config file").arg(contextId));
    return {};
}

void WM_MessageProvider::clearLoadedMessages()
{
    // Some callers already hold this mutex, so it has to be a recursive one.
    QMutexLocker loaded(&m_loadedMutex);
    for (auto& [id, list] : m_loaded)
        for (WM_WebMessage* message : list)
            delete message;
    m_loaded.clear();
}

void WM_MessageProvider::cleanupLoadedMessages()
{
    QMutexLocker loaded(&m_loadedMutex);
    for (auto& [id, list] : m_loaded)
        for (auto it = list.begin(); it != list.end();) {
            if ((*it)->info().isOutOfDate() || !(*it)->info().isValid()) {
                delete *it;
                // erase() returns the next element, so the iterator moves on only in the other
                // branch. The mark makes the next store drop the files of the removed message.
                it = list.erase(it);
                m_savedDiffer = true;
            } else {
                ++it;
            }
        }
}

// Rebuilds m_loaded from the index and the files it names, and finds out whether the folder is
// exactly what storeSavedMessages() would write. If so, m_savedDiffer ends false and closing
// without changes leaves the disk untouched. An entry that cannot be read is skipped and the rest
// still loads.
void WM_MessageProvider::loadSavedMessages()
{
    QMutexLocker loaded(&m_loadedMutex);
    clearLoadedMessages();
    // Nothing saved yet differs from what a store leaves: its index.
    m_savedDiffer = true;
    if (!_appContext)
        return;
    const QDir folder(SavedFolder());
    if (!folder.exists())
        return;
    QFile index(folder.filePath(WM_StoreLoad::WebMessageInfoFile));
    if (!index.open(QIODevice::ReadOnly))
        return;
    m_savedDiffer = false;
    // The files a store would leave: anything else makes the folder differ,
    // and the next store puts it in order.
    QStringList laidOut{WM_StoreLoad::WebMessageInfoFile};
    // Both lists are sorted, so only the names count. Hidden and system files are included because
    // a store removes those as well.
    const auto differs = [&] {
        QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        QStringList expected = laidOut;
        files.sort();
        expected.sort();
        return files != expected;
    };
    QDomDocument document;
    if (!document.setContent(&index)) {
        WM_AssertFailed("document.setContent( &file )", WM_SOURCE, __LINE__);
        m_savedDiffer = true;
        return;
    }
    // A missing or unreadable time gives an invalid date, which makes the next refresh due at
    // once.
    m_lastUpdate = QDateTime::fromString(document.documentElement().attribute(WM_XML_tags::lastUpdate), Qt::ISODate);
    const QDomNodeList messages = document.elementsByTagName(WM_XML_tags::message);
    for (int i = 0; i < messages.count(); ++i) {
        const QDomElement element = messages.item(i).toElement();
        bool ok = false;
        const int contextId = element.attribute(WM_XML_tags::context).toInt(&ok);
        if (!ok) {
            WM_ASSERT(ok);
            m_savedDiffer = true;
            continue;
        }
        // Only files of the folder are read, whatever paths the index names.
        const QString messagefile = QFileInfo(element.attribute(WM_XML_tags::file)).fileName();
        // Just the last part of the path is kept: "/a/b/c.png" becomes "c.png", looked up in this
        // folder.
        const QString imagefile = QFileInfo(element.attribute(WM_XML_tags::imageFile)).fileName();
        const QDir& prefDir = folder;
        WM_ASSERT(QFile::exists(prefDir.absoluteFilePath(messagefile)));
        QFile file(messagefile.isEmpty() ? QString() : prefDir.absoluteFilePath(messagefile));
        if (!file.open(QIODevice::ReadOnly)) {
            WM_ASSERT(file.isOpen());
            m_savedDiffer = true;
            continue;
        }
        const WM_WebMessageData data(file.readAll());
        const QPixmap image(imagefile.isEmpty() ? QString() : prefDir.absoluteFilePath(imagefile));
        m_loaded[contextId].push_back(new WM_WebMessage(data, image));
        // Named as a store names the n-th message it writes.
        const int n = int(laidOut.size() - 1) / 2;
        const QString messageName = WM_StoreLoad::WebMessageBaseName.arg(n) + QLatin1Char('.') + WM_StoreLoad::WebMessageExt;
        const QString imageName =
            WM_StoreLoad::WebMessageBaseImage.arg(n) + QLatin1Char('.') + WM_StoreLoad::WebMessageImageExt;
        // The full paths are compared, so a preference folder that has moved also leads to a new
        // index.
        if (element.attribute(WM_XML_tags::file) != prefDir.absoluteFilePath(messageName)
            || element.attribute(WM_XML_tags::imageFile) != prefDir.absoluteFilePath(imageName))
            m_savedDiffer = true;
        laidOut << messageName << imageName;
    }
    // Folder and index are compared before the cleanup, while laidOut still matches what was read;
    // the cleanup sets the mark itself if it drops a message.
    m_savedDiffer = m_savedDiffer || differs();
    cleanupLoadedMessages();
}

// Empties the folder, writes a text file and a picture per message and the index last, so that the
// index names just the messages whose pictures were saved. On an early return for a folder problem
// m_savedDiffer stays set, and a later store tries again.
void WM_MessageProvider::storeSavedMessages() const
{
    QMutexLocker loaded(&m_loadedMutex);
    // Nothing new since the folder was read or written: it stays as it is.
    if (!_appContext || !m_savedDiffer)
        return;
    QDir prefDir(_appContext->getPersistentPrefFolder());
    const QString sub = WM_StoreLoad::WebMessageSubFolder;
    if (prefDir.exists(sub)) {
        // prefDir itself moves into the subfolder; the paths built below depend on it.
        if (!prefDir.cd(sub))
            return;
        // Only files: a folder someone put here is left alone.
        for (const QFileInfo& entry : prefDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (!QFile::remove(entry.absoluteFilePath()))
                WM_PrintLine(QStringLiteral("Cannot remove file %1").arg(entry.fileName()));
    } else {
        if (!prefDir.mkpath(sub)) {
            WM_AssertFailed("prefDir.mkpath( WM_StoreLoad::WebMessageSubFolder )", WM_SOURCE, __LINE__);
            return;
        }
        if (!prefDir.cd(sub))
            return;
    }
    // This counts contexts, not messages: a context with an empty list still gets an index, which
    // keeps the time of the last update.
    if (m_loaded.empty()) {
        m_savedDiffer = false;
        return;
    }
    QDomDocument document(QStringLiteral("WebMessages"));
    QDomElement root = document.createElement(QStringLiteral("Messages"));
    root.setAttribute(WM_XML_tags::lastUpdate, m_lastUpdate.toString(Qt::ISODate));
    document.appendChild(root);
    int n = 0;
    for (const auto& [contextId, list] : m_loaded)
        for (const WM_WebMessage* message : list) {
            const QString messagePath = prefDir.absoluteFilePath(
                WM_StoreLoad::WebMessageBaseName.arg(n) + QLatin1Char('.') + WM_StoreLoad::WebMessageExt);
            const QString imagePath = prefDir.absoluteFilePath(
                WM_StoreLoad::WebMessageBaseImage.arg(n) + QLatin1Char('.') + WM_StoreLoad::WebMessageImageExt);
            QByteArray bytes;
            message->info().storeToXml(bytes);
            PLF_Durable::WriteScratchFile(QFile::encodeName(messagePath).toStdString(), bytes.constData(),
                                          std::size_t(bytes.size()));
            if (!message->image().save(imagePath, "PNG")) {
                WM_AssertFailed("message->image().save( imagePath, \"PNG\" )", WM_SOURCE, __LINE__);
                // n is not advanced, so the next message takes over this number and the names stay
                // without gaps, as loadSavedMessages() expects. After a failure at the last
                // message its text file is left over, and the next load notices it as an extra
                // file.
                continue;
            }
            QDomElement element = document.createElement(WM_XML_tags::message);
            element.setAttribute(WM_XML_tags::context, contextId);
            element.setAttribute(WM_XML_tags::file, messagePath);
            element.setAttribute(WM_XML_tags::imageFile, imagePath);
            root.appendChild(element);
            ++n;
        }
    const QByteArray text = document.toByteArray(2);
    // A result other than 0 keeps the mark set, so an index that was not written is tried again at
    // the next store.
    m_savedDiffer =
        PLF_Durable::WriteFile(QFile::encodeName(prefDir.absoluteFilePath(WM_StoreLoad::WebMessageInfoFile)).toStdString(),
                               text.constData(), std::size_t(text.size()))
        != 0;
}
