/*
 * Answers GET requests for files below one folder over loopback HTTP, one request per connection.
 * Serve sets m_root and starts listening, and AddressOf builds the matching address. OnConnection
 * hooks up each socket, OnReadable gathers the request head until it is complete, FileOf turns the
 * target into a checked path, and Answer writes the reply and closes. A socket's state lives in
 * its own dynamic properties, "head" and "answered". Serve must have succeeded before AddressOf
 * gives a usable address, since the port is chosen then.
 */
#include "Platform/Desktop/PLD_PageServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A request head longer than this is refused.
constexpr int kMaxHeadBytes = 8192;
// Larger files are not served (a preview movie is far smaller).
constexpr qint64 kMaxFileBytes = qint64(512) << 20;

// The type follows the last suffix, ignoring case: "Movie.SWF" gives the Flash type. Browsers
// insist on some of these, for example application/wasm for streaming compilation; an unknown
// suffix falls back to plain bytes.
QByteArray TypeOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "text/javascript";
    if (suffix == QLatin1String("wasm"))
        return "application/wasm";
    if (suffix == QLatin1String("swf"))
        return "application/x-shockwave-flash";
    if (suffix == QLatin1String("css"))
        return "text/css";
    if (suffix == QLatin1String("png"))
        return "image/png";
    return "application/octet-stream";
}

QByteArray ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Error";
    }
}

} // namespace

PLD_PageServer::PLD_PageServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &PLD_PageServer::OnConnection);
}

PLD_PageServer::~PLD_PageServer() = default;

PLD_PageServer& PLD_PageServer::Shared()
{
    // Never deleted, so no destructor runs for it during static teardown, when the application
    // object may be gone.
    static PLD_PageServer* server = new PLD_PageServer;
    return *server;
}

bool PLD_PageServer::Serve(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    // Kept in canonical form because FileOf compares canonical paths against it; a root reached
    // through a link would otherwise match none of its files.
    m_root = info.canonicalFilePath();
    // Already listening: only the root changes, so the port and addresses handed out before stay
    // valid but now name files of the new folder.
    if (m_server->isListening())
        return true;
    // Port 0 lets the system pick a free port; Port() reports which one.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void PLD_PageServer::Stop()
{
    m_server->close();
}

bool PLD_PageServer::IsServing() const
{
    return m_server->isListening();
}

quint16 PLD_PageServer::Port() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

QUrl PLD_PageServer::AddressOf(const QString& relative) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The numeric address, since listen uses IPv4 loopback and the name "localhost" may resolve to
    // IPv6 first.
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(Port());
    // setPath takes the path as decoded text, so a '?' in a file name is sent as %3F and is not
    // taken for a query.
    url.setPath(QLatin1Char('/') + QDir::fromNativeSeparators(relative));
    return url;
}

void PLD_PageServer::OnConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    }
}

// Works on the raw target in a fixed order: cut the query, decode, check the parts, then resolve
// links. "/a%3Fb.html?x=1" is cut to "/a%3Fb.html" and decodes to "a?b.html"; decoding first would
// cut the name at its own question mark.
QString PLD_PageServer::FileOf(const QByteArray& target) const
{
    if (m_root.isEmpty() || !target.startsWith('/'))
        return QString();
    QByteArray rawPath = target;
    if (const int query = rawPath.indexOf('?'); query >= 0)
        rawPath.truncate(query);
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    if (path.contains(QChar(0)) || path.contains(QLatin1Char('\\')))
        return QString();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || path.startsWith(QLatin1String("//")))
        return QString();
    // Checked after decoding, so "%2e%2e" is caught as well as "..".
    for (const QString& part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
    const QFileInfo file(m_root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    // Links inside the folder must not lead out of it either.
    const QString canonical = file.canonicalFilePath();
    // The slash after the root matters: with root "/tmp/a", the file "/tmp/ab/x" must not pass as
    // inside it.
    if (!file.isFile() || canonical.isEmpty() || !canonical.startsWith(m_root + QLatin1Char('/')))
        return QString();
    return canonical;
}

// May run several times for one request, as the head can arrive in pieces. The bytes so far wait
// in the "head" property, so a blank line split between two reads is still found.
void PLD_PageServer::OnReadable(QTcpSocket* socket)
{
    // Whatever arrives after the reply is drained and dropped, so a socket is answered once.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxHeadBytes)
            Answer(socket, 400, "text/plain", "Bad Request\n");
        else
            socket->setProperty("head", head);
        return;
    }
    // "GET /a.html HTTP/1.1" splits into exactly three parts; a doubled space makes an empty
    // fourth one and is refused.
    const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/")) {
        Answer(socket, 400, "text/plain", "Bad Request\n");
        return;
    }
    if (request[0] != "GET") {
        Answer(socket, 405, "text/plain", "Method Not Allowed\n");
        return;
    }
    const QString path = FileOf(request[1]);
    QFile file(path);
    // The size is checked before opening because the whole file is read into memory for the reply.
    if (path.isEmpty() || file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        Answer(socket, 404, "text/plain", "Not Found\n");
        return;
    }
    Answer(socket, 200, TypeOf(path), file.readAll());
}

void PLD_PageServer::Answer(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body)
{
    // Set before anything is written, so a later readyRead cannot start a second reply.
    socket->setProperty("answered", true);
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonOf(status) + "\r\n";
    reply += "Content-Type: " + type + "\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Not stored by the browser, because the same address can name another file once Serve has
    // switched folders.
    reply += "Cache-Control: no-store\r\nConnection: close\r\n";
    if (status == 405)
        reply += "Allow: GET\r\n";
    reply += "\r\n";
    socket->write(reply + body);
    // Closes only after the pending bytes are written; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromHost();
}
