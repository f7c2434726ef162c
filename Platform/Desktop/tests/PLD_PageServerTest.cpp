/*
 * Runs a real PLD_PageServer over a temporary folder and talks to it through plain TCP sockets, so
 * that raw request lines reach it exactly as written. Client and server share the test's thread:
 * the helper that sends a request also turns the event loop the server needs to answer it. The
 * first test checks what is served and what is refused, the second the listening address and the
 * end of serving.
 */
#include "Platform/Desktop/PLD_PageServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One raw request and the whole answer, the server running in this thread.
QByteArray Ask(quint16 port, const QByteArray& request)
{
    // The server has to close the connection after its answer: that close ends the loop below. If
    // it stays open, or the connection is refused, the loop runs its full five seconds and
    // whatever arrived, perhaps nothing, is returned.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray answer;
    bool sent = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        // This turns the loop for both ends; a blocking wait on the client socket alone would
        // leave the server no chance to run.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!sent && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write(request);
            sent = true;
        }
        answer += socket.readAll();
        if (sent && socket.state() == QAbstractSocket::UnconnectedState)
            break;
    }
    return answer + socket.readAll();
}

int StatusOf(const QByteArray& answer)
{
    // The prefix is nine characters long, so "HTTP/1.1 404 ..." gives "404". An empty or foreign
    // answer gives -1, which matches no expected status.
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : -1;
}

QByteArray BodyOf(const QByteArray& answer)
{
    const int at = answer.indexOf("\r\n\r\n");
    return at < 0 ? QByteArray() : answer.mid(at + 4);
}

// The function returns void because ASSERT_TRUE can only be used in such a function.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(PLD_PageServerTest, serves_the_files_of_its_folder_and_nothing_else)
{
    QTemporaryDir dir;
    // The served folder lies one level inside the temporary one, which leaves room for files that
    // exist but are out of bounds.
    const QString root = dir.filePath(QStringLiteral("playback"));
    Write(root + QStringLiteral("/swfPlayer/player.html"), "<html>page</html>");
    Write(root + QStringLiteral("/movie.swf"), "FWS movie");
    Write(dir.filePath(QStringLiteral("secret.txt")), "outside");
    // This folder's path begins with the served folder's path as text, so a check by bare string
    // prefix would take it for inside.
    Write(dir.filePath(QStringLiteral("playback-other/x.txt")), "beside");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/link.txt")));

    PLD_PageServer server;
    ASSERT_TRUE(server.Serve(root));
    const quint16 port = server.Port();
    ASSERT_NE(port, 0);
    EXPECT_EQ(server.AddressOf(QStringLiteral("swfPlayer/player.html")).toString(),
              QStringLiteral("http://127.0.0.1:%1/swfPlayer/player.html").arg(port));

    const QByteArray page = Ask(port, "GET /swfPlayer/player.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(StatusOf(page), 200);
    EXPECT_EQ(BodyOf(page), QByteArray("<html>page</html>"));
    EXPECT_TRUE(page.contains("Content-Type: text/html"));
    // The query is not part of the file name: "/movie.swf?x=1" must find movie.swf.
    const QByteArray movie = Ask(port, "GET /movie.swf?x=1 HTTP/1.1\r\n\r\n");
    EXPECT_EQ(StatusOf(movie), 200);
    EXPECT_EQ(BodyOf(movie), QByteArray("FWS movie"));
    EXPECT_TRUE(movie.contains("application/x-shockwave-flash"));

    // The files outside exist, so a 404 there is a refusal and not a mere miss. In the encoded row
    // %2e%2e stands for "..": the first step leads from swfPlayer to the root, the second out of
    // it. POST and PUT name a file that is served, so their 405 comes from the method alone.
    const struct {
        const char* name;
        QByteArray request;
        int status;
    } refused[] = {
        {"parent folder", "GET /../secret.txt HTTP/1.1\r\n\r\n", 404},
        {"encoded parent folder", "GET /swfPlayer/%2e%2e/%2e%2e/secret.txt HTTP/1.1\r\n\r\n", 404},
        {"absolute path", "GET " + QFile::encodeName(dir.filePath(QStringLiteral("secret.txt"))) + " HTTP/1.1\r\n\r\n",
         404},
        {"double slash", "GET //etc/passwd HTTP/1.1\r\n\r\n", 404},
        {"a sibling folder", "GET /../playback-other/x.txt HTTP/1.1\r\n\r\n", 404},
        {"a link leading out", "GET /link.txt HTTP/1.1\r\n\r\n", 404},
        {"a folder", "GET /swfPlayer HTTP/1.1\r\n\r\n", 404},
        {"missing", "GET /none.html HTTP/1.1\r\n\r\n", 404},
        {"POST", "POST /movie.swf HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
        {"PUT", "PUT /movie.swf HTTP/1.1\r\n\r\n", 405},
        {"not HTTP", "GET /movie.swf\r\n\r\n", 400},
    };
    for (const auto& c : refused) {
        const QByteArray answer = Ask(port, c.request);
        EXPECT_EQ(StatusOf(answer), c.status) << c.name;
        // The texts of the outside files must not appear anywhere in an answer, whatever its
        // status.
        EXPECT_FALSE(answer.contains("outside")) << c.name;
        EXPECT_FALSE(answer.contains("beside")) << c.name;
    }
}

TEST(PLD_PageServerTest, listens_on_loopback_only)
{
    QTemporaryDir dir;
    PLD_PageServer server;
    ASSERT_TRUE(server.Serve(dir.path()));
    // The listening socket is reached as a QObject child of the server, so this test depends on
    // that ownership.
    const QTcpServer* listener = server.findChild<QTcpServer*>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_FALSE(server.Serve(dir.filePath(QStringLiteral("missing"))));
    server.Stop();
    EXPECT_FALSE(server.IsServing());
}
