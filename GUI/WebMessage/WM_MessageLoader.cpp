/*
 * Sends message and picture requests through one WM_HttpConnection and turns the replies into the
 * caller's objects. A request queues a set-host step and a GET, then files a buffer and the target
 * pointer in _pendingRequests under the GET's id. onRequestFinished() looks the id up and lets
 * receiveMessage() or receiveImage() take the entry out, parse the buffer and emit the ready
 * signals. A failure ends in one error() signal; once closing is set, replies are dropped unread.
 */
#include "GUI/WebMessage/WM_MessageLoader.h"

#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/WebMessage/WM_Config.h"
#include "GUI/WebMessage/WM_Constants.h"
#include "GUI/WebMessage/WM_Diagnostics.h"
#include "GUI/WebMessage/WM_HttpConnection.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_WebMessageData.h"

#include <QBuffer>
#include <QPixmap>
#include <QUrl>

#include <memory>

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_MessageLoader"

namespace {

QString& TestHost()
{
    static QString host;
    return host;
}

quint16& TestPort()
{
    static quint16 port = 0;
    return port;
}

// A test port of 0 means none was set.
quint16 PortToUse()
{
    return TestPort() ? TestPort() : 80;
}

} // namespace

void WM_MessageLoader::SetServerForTesting(const QString& host, quint16 port)
{
    TestHost() = host;
    TestPort() = port;
}

WM_MessageLoader::WM_MessageLoader()
    : m_connection(new WM_HttpConnection)
{
    connect(m_connection, &WM_HttpConnection::requestFinished, this, &WM_MessageLoader::onRequestFinished);
}

// The connection goes before the buffers, because its queued steps hold raw pointers to them. The
// records and pixmaps to be filled belong to the callers and are not deleted.
WM_MessageLoader::~WM_MessageLoader()
{
    disconnect();
    m_connection->disconnect();
    delete m_connection;
    for (auto& [id, request] : _pendingRequests)
        delete request.bufferPtr;
    _pendingRequests.clear();
}

QString WM_MessageLoader::RequestTarget(const QString& reqArg)
{
    const WM_AppContext* context = WM_MessageProvider::appContext();
    const WM_Config* config = WM_MessageProvider::config();
    if (!context || !config)
        return {};
    QString target = config->urlPath() + config->argFormat();
    QString version = context->getAppVersion();
    // The version is sent without its dots: "1.2.3" becomes "123".
    version.remove(QLatin1Char('.'));
    target.replace(WM_XML_tags::appIDToken, context->getWebAppID(), Qt::CaseSensitive);
    target.replace(WM_XML_tags::appVersionToken, version, Qt::CaseSensitive);
    target.replace(WM_XML_tags::appBuildNumberToken, context->getAppBuildNumber(), Qt::CaseSensitive);
    // The replacements run one after another over the whole string, so a language token inside
    // reqArg is still filled in by the next one.
    target.replace(WM_XML_tags::msgContextToken, reqArg, Qt::CaseSensitive);
    target.replace(WM_XML_tags::languageToken, context->getLanguage(), Qt::CaseSensitive);
    return target;
}

// The record must stay alive until its reply is handled or setClosing(true) is called, since the
// reply is parsed straight into it. A returned 0 cannot be mistaken for a request, because the
// connection numbers its steps from 1.
int WM_MessageLoader::DoMessageDataRequest(const QString& reqArg, WM_WebMessageData* to)
{
    if (!(WM_MessageProvider::appContext() && to)) {
        WM_AssertFailed("WM_MessageProvider::appContext() && to", WM_SOURCE, __LINE__);
        return 0;
    }
    const QString host = TestHost().isEmpty() ? WM_MessageProvider::config()->host() : TestHost();
    // The shipped configuration names no server until one is deployed.
    if (host.isEmpty())
        return 0;
    const QString target = RequestTarget(reqArg);
    auto* buffer = new QBuffer;
    buffer->open(QIODevice::ReadWrite);
    // Queued directly before its GET, so a request for another host cannot come between them. The
    // id of this step is not kept, which is why onRequestFinished() ignores ids it does not find.
    m_connection->setHost(host, PortToUse());
    const int id = m_connection->get(target, buffer);
    WM_ASSERT(_pendingRequests.find(id) == _pendingRequests.end());
    // Filing the entry after get() is early enough: the connection starts steps from the event
    // loop, so no reply can arrive before this method returns.
    PendingRequest& request = _pendingRequests[id];
    delete request.bufferPtr;
    request = PendingRequest{buffer, true, to, nullptr};
    WM_PrintLine(QStringLiteral("NEW DATA REQUEST(id=%1) : %2").arg(QString::number(id), target));
    return id;
}

int WM_MessageLoader::DoMessageImageRequest(const QUrl& url, QPixmap* to)
{
    if (!(url.isValid() && to))
        WM_AssertFailed("url.isValid() && to", WM_SOURCE, __LINE__);
    if (!to)
        return 0;
    if (url.host().isEmpty())
        WM_AssertFailed("url.hasHost()", WM_SOURCE, __LINE__);
    auto* buffer = new QBuffer;
    buffer->open(QIODevice::ReadWrite);
    m_connection->setHost(url.host(), PortToUse());
    // In the encoded form a question mark that belongs to the path is %3F, so get() does not take
    // it for the start of a query.
    const QString path = url.path(QUrl::FullyEncoded);
    const int id = m_connection->get(path, buffer);
    WM_ASSERT(_pendingRequests.find(id) == _pendingRequests.end());
    PendingRequest& request = _pendingRequests[id];
    delete request.bufferPtr;
    request = PendingRequest{buffer, false, nullptr, to};
    WM_PrintLine(QStringLiteral("NEW IMAGE REQUEST(id=%1) : %2").arg(QString::number(id), path));
    return id;
}

void WM_MessageLoader::removeRequest(int reqID)
{
    const auto itr = _pendingRequests.find(reqID);
    WM_ASSERT(itr != _pendingRequests.end());
    if (itr == _pendingRequests.end())
        return;
    delete itr->second.bufferPtr;
    _pendingRequests.erase(itr);
}

void WM_MessageLoader::onRequestFinished(int reqID, bool bError)
{
    // The target pointers may already be dangling here, as the provider deletes its pending
    // messages when it closes; the entry is removed without touching them.
    if (m_closing) {
        if (_pendingRequests.count(reqID))
            removeRequest(reqID);
        return;
    }
    WM_Error err;
    if (bError) {
        // The cast selects the constructor that maps the HTTP client's codes, so 2 becomes
        // HostNotFound.
        err = WM_Error(int(m_connection->error()), reqID);
        if (_pendingRequests.count(reqID))
            removeRequest(reqID);
    } else {
        const auto itr = _pendingRequests.find(reqID);
        if (itr == _pendingRequests.end())
            return; // the set-host steps
        if (itr->second.bIsMessage && itr->second.webMessagePtr)
            err = receiveMessage(reqID);
        else if (!itr->second.bIsMessage && itr->second.imagePtr)
            err = receiveImage(reqID);
        else
            WM_AssertFailed("itr->second.webMessagePtr || itr->second.imagePtr", WM_SOURCE, __LINE__);
        if (err.type() == WM_Error::NoError)
            WM_PrintLine(QStringLiteral("REQUEST RECEIVED SUCCESSFULY (ID=%1)").arg(reqID));
    }
    if (err.type() != WM_Error::NoError)
        emit error(err);
}

WM_Error WM_MessageLoader::receiveMessage(int reqID)
{
    const auto itr = _pendingRequests.find(reqID);
    WM_ASSERT(itr != _pendingRequests.end());
    if (itr == _pendingRequests.end())
        return WM_Error(WM_Error::UnknownError, reqID);
    WM_ASSERT(itr->second.bIsMessage && itr->second.webMessagePtr);
    WM_ASSERT(itr->second.bufferPtr);
    // The entry is copied and erased before any signal, because a slot may start a new request and
    // so change the map. The unique_ptr then frees the buffer on each way out.
    const PendingRequest request = itr->second;
    _pendingRequests.erase(itr);
    std::unique_ptr<QBuffer> buffer(request.bufferPtr);
    if (!buffer || !request.webMessagePtr)
        return WM_Error(WM_Error::UnknownError, reqID);
    WM_WebMessageData& info = *request.webMessagePtr;
    // An HTTP error page arrives here as a successful reply, so the parser has to tell it from a
    // message.
    if (!info.loadFromXml(buffer->data()))
        return WM_Error(WM_Error::InvalidResponse, reqID);
    // An empty record is a normal answer: no ready signal is emitted and no error is reported, so
    // the exchange goes on.
    if (info.isEmpty())
        return WM_Error();
    // Nothing may use info after messageReady(): the provider's slot may have deleted the message
    // that holds it.
    if (info.isValid()) {
        emit requestReady(reqID);
        emit messageReady(reqID);
        return WM_Error();
    }
    WM_ASSERT(info.isValid());
    return WM_Error(WM_Error::InvalidResponse, reqID);
}

// Works like receiveMessage(), but fills the pixmap in place.
WM_Error WM_MessageLoader::receiveImage(int reqID)
{
    const auto itr = _pendingRequests.find(reqID);
    WM_ASSERT(itr != _pendingRequests.end());
    if (itr == _pendingRequests.end())
        return WM_Error(WM_Error::UnknownError, reqID);
    WM_ASSERT(!itr->second.bIsMessage && itr->second.imagePtr);
    WM_ASSERT(itr->second.bufferPtr);
    const PendingRequest request = itr->second;
    _pendingRequests.erase(itr);
    std::unique_ptr<QBuffer> buffer(request.bufferPtr);
    if (!buffer || !request.imagePtr)
        return WM_Error(WM_Error::UnknownError, reqID);
    QPixmap* image = request.imagePtr;
    image->loadFromData(buffer->data());
    // The pixmap itself shows whether decoding worked: bytes that are no picture leave it null and
    // become InvalidResponse.
    if (image->isNull()) {
        WM_ASSERT(!image->isNull());
        return WM_Error(WM_Error::InvalidResponse, reqID);
    }
    emit requestReady(reqID);
    emit imageReady(reqID);
    return WM_Error();
}
