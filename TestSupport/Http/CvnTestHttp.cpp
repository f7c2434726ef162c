/*
 * Reads HTTP requests off loopback sockets, keeps the bytes of unfinished ones per socket, and
 * answers each finished one from the handler if one is set, else from the route for its path, else
 * with a 404. Everything happens in signal handlers and timers on the thread's event loop, so a
 * test gets answers only while that loop runs. CvnWaitUntil is the means to run it, with a time
 * limit.
 */
#include "TestSupport/Http/CvnTestHttp.h"

#include <algorithm>

#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

CvnTestHttpServer::CvnTestHttpServer()
{
    // Port 0 lets the system pick a free one, which port() and base() then report.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several queued connections, so the queue is emptied.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            // Both records forget the socket before it goes, so neither keeps a dead pointer.
            // Deletion is deferred because the socket itself is emitting this signal.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                m_held.erase(std::remove(m_held.begin(), m_held.end(), socket), m_held.end());
                socket->deleteLater();
            });
        }
    });
}

CvnTestHttpServer::~CvnTestHttpServer()
{
    dropHeld();
}

QString CvnTestHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl CvnTestHttpServer::url(const char* path) const
{
    return QUrl(base() + QLatin1String(path));
}

void CvnTestHttpServer::dropHeld()
{
    for (QTcpSocket* socket : m_held)
        socket->abort();
    m_held.clear();
}

void CvnTestHttpServer::onData(QTcpSocket* socket)
{
    // Answering may close the socket, which forgets its pending bytes: work
    // on a copy and keep the rest only while the socket is still open.
    QPointer<QTcpSocket> guarded(socket);
    QByteArray pending = m_pending.take(socket) + socket->readAll();
    for (;;) {
        const int end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        Request request;
        // Stays 0 without a Content-Length, so such a request is complete at its blank line. With
        // the blank line found at 60 and a length of 5, 69 bytes are needed; until then the bytes
        // go back to m_pending.
        long long length = 0;
        for (const QByteArray& line : lines) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // A request is answered once its whole body is in.
        if (pending.size() < end + 4 + length)
            break;
        request.body = pending.mid(end + 4, int(length));
        pending.remove(0, end + 4 + int(length));
        // value() gives an empty array for a missing word, so a malformed request line yields an
        // empty method or target.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        const int query = request.target.indexOf('?');
        request.path = query < 0 ? request.target : request.target.left(query);
        for (const QByteArray& line : lines) {
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            // Repeated headers are all kept here, while authorization and host below hold the last
            // one.
            request.headers.append({name, line.mid(colon + 1).trimmed()});
            if (name == "authorization")
                request.authorization = line.mid(colon + 1).trimmed();
            else if (name == "host")
                request.host = line.mid(colon + 1).trimmed();
        }
        // Recorded before the answer is chosen, so a handler already finds its own request at the
        // back, and dropped or delayed ones are listed too.
        requests.push_back(request);
        Response response;
        if (m_handler) {
            response = m_handler(request);
        } else if (m_routes.contains(request.path)) {
            response = m_routes.value(request.path);
        } else {
            response.status = "404 Not Found";
            response.body = "not here";
        }
        if (response.delayMs > 0) {
            QTimer::singleShot(response.delayMs, this, [this, guarded, response] {
                if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                    respond(guarded, response);
            });
        } else {
            respond(socket, response);
        }
        if (!guarded || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
    m_pending.insert(socket, pending);
}

// drop wins over raw, and raw over the composed answer; hold has an effect only together with raw.
void CvnTestHttpServer::respond(QTcpSocket* socket, const Response& response)
{
    if (response.drop) {
        socket->abort();
        return;
    }
    if (!response.raw.isEmpty()) {
        socket->write(response.raw);
        socket->flush();
        if (response.hold) {
            m_held.push_back(socket);
            return;
        }
        socket->disconnectFromHost();
        return;
    }
    const QByteArray head = "HTTP/1.1 " + response.status + "\r\nContent-Length: "
                            + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n"
                            + response.headers + "\r\n";
    socket->write(head + response.body);
    // Closes only after the written bytes are sent, unlike abort(), which discards them.
    socket->disconnectFromHost();
}

bool CvnWaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    tick.start(2);
    loop.exec();
    // Asked once more, so a condition met just at the time-out still counts; done must therefore
    // bear repeated calls.
    return done();
}
