#pragma once

// WM_MessageLoader: the message provider's exchange with the message
// server: the data request for a context's current message (a reply
// document) and the picture request for the picture a message names. Each
// reply is kept in memory, turned into the caller's record or pixmap and
// reported by its request id.

#include "GUI/WebMessage/WM_Error.h"

#include <QObject>
#include <QString>

#include <map>

class QBuffer;
class QPixmap;
class QUrl;
class WM_HttpConnection;
class WM_WebMessageData;

class WM_MessageLoader : public QObject
{
    Q_OBJECT

public:
    struct PendingRequest
    {
        QBuffer* bufferPtr = nullptr;
        bool bIsMessage = false;
        WM_WebMessageData* webMessagePtr = nullptr;
        QPixmap* imagePtr = nullptr;
    };

    WM_MessageLoader();
    ~WM_MessageLoader() override;

    // 0 when nothing was sent (no application context, no target, or a
    // configuration without a host).
    int DoMessageDataRequest(const QString& reqArg, WM_WebMessageData* to);
    int DoMessageImageRequest(const QUrl& url, QPixmap* to);

    WM_Error receiveMessage(int reqID);
    WM_Error receiveImage(int reqID);

    // Set by the provider after a server error: replies are only dropped.
    void setClosing(bool closing) { m_closing = closing; }
    bool isClosing() const { return m_closing; }

    // The data request's target for the context, from the configuration's
    // path and argument format with their tokens replaced.
    static QString RequestTarget(const QString& reqArg);

    // Tests reach the loopback server: a non-empty host replaces the
    // configuration's, a non-zero port replaces 80 for every request.
    static void SetServerForTesting(const QString& host, quint16 port);

signals:
    void requestReady(int reqID);
    void messageReady(int reqID);
    void imageReady(int reqID);
    void error(WM_Error e);

protected slots:
    void onRequestFinished(int reqID, bool bError);

private:
    void removeRequest(int reqID);

    WM_HttpConnection* m_connection;
    bool m_closing = false;
    std::map<int, PendingRequest> _pendingRequests;
};
