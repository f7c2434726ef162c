#pragma once

// CvnTestHttpServer: an HTTP/1.1 server on 127.0.0.1 and a free port that
// answers each request as its handler scripts it (status, headers, body, a
// delay, a dropped or held connection) and records every request.
// CvnWaitUntil runs the event loop until a condition holds.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <vector>

class QTcpSocket;

class CvnTestHttpServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // as sent: path and query
        QByteArray path;   // the target without its query
        QByteArray host;   // the Host header
        QByteArray authorization;
        // Every header line as sent (names in lower case), and the body
        // the Content-Length announced.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The first header of that name (lower case), or empty.
        QByteArray header(const char* name) const
        {
            for (const auto& [key, value] : headers)
                if (key == name)
                    return value;
            return QByteArray();
        }
    };

    struct Response
    {
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray headers; // extra header lines, each ending in "\r\n"
        int delayMs = 0;
        bool drop = false;  // close the connection without an answer
        QByteArray raw;     // written as it stands instead of a composed answer
        bool hold = false;  // after `raw`, keep the connection until dropHeld()
    };

    using Handler = std::function<Response(const Request&)>;

    // Unknown paths get "404 Not Found".
    CvnTestHttpServer();
    ~CvnTestHttpServer() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // A fixed answer for one path, used when no handler is set.
    void route(const QByteArray& path, const Response& response) { m_routes[path] = response; }

    quint16 port() const { return m_server.serverPort(); }
    QString base() const;
    QUrl url(const char* path) const;
    // Cuts every held connection.
    void dropHeld();

    std::vector<Request> requests;

private:
    void onData(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Response& response);

    QTcpServer m_server;
    Handler m_handler;
    QHash<QByteArray, Response> m_routes;
    QHash<QTcpSocket*, QByteArray> m_pending;
    std::vector<QTcpSocket*> m_held;
};

// False when the condition still fails after the time-out.
bool CvnWaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
