// The video-sharing upload of a 200 MB movie beside curl posting a body of
// the same size to the same local server, in the same run:
//  - BM_VideoSharingUpload: EX_YouTubeExporter's whole flow against a local
//    server (categories, sign-in with the login dialog answered, then the
//    multipart upload streamed from the file), until the completion box.
//    The counter peak_MB_above_idle is the process's peak resident size
//    during the runs less its size before them.
//  - BM_CurlUpload (peer): curl --data-binary of the same movie to the same
//    server.
// The server reads and drops what it is sent. Goal: <= 1.5 x curl, with
// peak memory under 64 MB above idle.

#include "bench/BenchRatios.h"

#include "GUI/Export/EX_YouTubeExporter.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Credentials/PLC_Credentials.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Decimal megabytes: 200,000,000 bytes, not a whole number of 1 MiB blocks.
constexpr qint64 kMovieBytes = 200LL * 1000 * 1000;

const QByteArray kCategories =
    "<app:categories xmlns:app='http://www.w3.org/2007/app' xmlns:atom='http://www.w3.org/2005/Atom' "
    "xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
    "<atom:category term='Film' label='Film'><yt:assignable/></atom:category></app:categories>";

// Reads each request whole, dropping its body, and answers by its path.
class DroppingServer : public QTcpServer
{
public:
    // Port 0 lets the system pick a free port, which Base() reads back, so an address is good only
    // once the server has been constructed.
    DroppingServer() { listen(QHostAddress::LocalHost, 0); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

protected:
    // Takes over the raw connection instead of queueing it as pending. The handlers run in the
    // event loop of the server's thread, so whoever waits for an answer on that thread must keep
    // processing events.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto head = std::make_shared<QByteArray>();
        // Body bytes still to come; -1 means that the end of the head has not been seen yet. Both
        // values are shared with the handler below and live as long as its connection.
        auto left = std::make_shared<qint64>(-1);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, head, left] {
            while (socket->bytesAvailable() > 0) {
                if (*left < 0) {
                    *head += socket->read(65536);
                    // The head may arrive in pieces, so it is gathered until the blank line turns
                    // up. If it has not, the loop reads on, and when nothing more is waiting the
                    // handler returns with -1 still standing.
                    const int end = head->indexOf("\r\n\r\n");
                    if (end < 0)
                        continue;
                    // Without a length header the body counts as empty. The first read may already
                    // hold part of the body, which is taken off: with the blank line at 296, 800
                    // bytes gathered and a length of 1000, 800 - 296 - 4 = 500 have come and 500
                    // are left.
                    qint64 length = 0;
                    for (const QByteArray& line : head->left(end).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    *left = length - (head->size() - end - 4);
                    // Drops the piece of the body read along with the head; the request line is
                    // still needed to choose the answer.
                    head->truncate(end);
                } else {
                    *left -= socket->read(1 << 20).size();
                }
            }
            if (*left > 0 || *left == -1)
                return;
            // The second word of the request line, cut at the question mark. A path not named
            // below, such as that of the uploads, gets a 200 with an empty body.
            const QByteArray path = head->split(' ').value(1).split('?').value(0);
            QByteArray body;
            if (path == "/schemas/2007/categories.cat")
                body = kCategories;
            else if (path == "/youtube/accounts/ClientLogin")
                body = "Auth=TOKEN\nYouTubeUser=animator\n";
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            // Qt sends what is still waiting to be written before it closes, so the answer is not
            // cut off; the socket then deletes itself on disconnected.
            socket->disconnectFromHost();
            *left = -1;
            head->clear();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

// Stands in for the message boxes: it keeps the last text and counts the calls, which is how the
// upload benchmark learns that the flow has ended.
struct Done : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        last = text.ToQString();
        ++count;
        return 1;
    }
    QString last;
    int count = 0;
    // Must stay the last member. Members are built in order and destroyed in reverse, so the text
    // and the count exist for as long as the setter holds this object.
    UT_MsgHandlerSetter setter{this};
};

struct Fixture
{
    // Declared first and so destroyed last, after the server and the credential store.
    QTemporaryDir folder;
    QString movie;
    DroppingServer server;
    PLC_Credentials::MemoryStore store;
    Fixture()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // The folders are redirected before the preferences are loaded, so that loading looks in
        // the temporary folder. The server addresses are stored after loading, over whatever it
        // brought in.
        PLPR_Store::SetFoldersForTesting(folder.filePath("user").toStdString(), folder.filePath("system").toStdString());
        PR_Preferences::GetInstance()->LoadAllPreferences();
        PLC_Credentials::Install(&store);
        for (const char* key : {"YTSignInAddress", "YTCategoryAddress", "YTUploadAddress"})
            PR_Preferences::GetInstance()->StoreUserPref(UT_String("Web"), UT_String(key), UT_String(server.Base()));
        movie = folder.filePath("movie.mov");
        QFile file(movie);
        file.open(QIODevice::WriteOnly);
        // Written in 1 MiB blocks, the last one cut short: 190 whole blocks make 199,229,440 bytes
        // and the 191st adds the remaining 770,560.
        const QByteArray block(1 << 20, 'm');
        for (qint64 written = 0; written < kMovieBytes; written += block.size())
            file.write(block.constData(), std::min<qint64>(block.size(), kMovieBytes - written));
    }
};

Fixture& Shared()
{
    // The first caller pays for writing the movie, outside its timed loop; later callers share the
    // same file and server.
    static Fixture fixture;
    return fixture;
}

// Finds the line that starts with the field name and reads the number after it; stol skips the
// blanks and stops before the unit, so "VmRSS:   131072 kB" gives 131072. Gives 0 when there is no
// such line.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Must be called before the exporter starts. A modal dialog holds up the code that opened it, so
// the answer has to come from a timer, which looks every millisecond for the dialog by its object
// name and fills it in once.
void AnswerLogin()
{
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("YouTubeAuthentication"))
            return;
        poll->stop();
        // The timer is deleted later because this code is running inside its own signal.
        poll->deleteLater();
        // The fields are found by object name, so a widget renamed in the dialog must be renamed
        // here too.
        modal->findChild<QLineEdit*>("username")->setText("me@example.org");
        modal->findChild<QLineEdit*>("password")->setText("pw");
        modal->findChild<QLineEdit*>("title")->setText("Walk");
        modal->findChild<QTextEdit*>("description")->setPlainText("A walk");
        modal->findChild<QCheckBox*>("rememberLogin")->setChecked(false);
        emit modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedOK();
    });
    poll->start();
}

void BM_VideoSharingUpload(benchmark::State& state)
{
    Fixture& fixture = Shared();
    // Taken after the fixture is up, so the movie's writing and the preferences belong to the idle
    // size.
    const long idle = StatusKb("VmRSS:");
    for (auto _ : state) {
        Done done;
        AnswerLogin();
        // Constructing the exporter is all that is done to it here; the rest of the flow runs from
        // the event loop below.
        EX_YouTubeExporter upload{PL_FileSpec(UT_String(fixture.movie))};
        QElapsedTimer clock;
        clock.start();
        // Exporter and server share this thread, so both move on only while events are processed.
        // The loop ends at the first message or after 120 seconds; in the second case the text is
        // empty and the check below reports the failure.
        while (done.count == 0 && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done.last.contains(QLatin1String("uploaded")))
            state.SkipWithError(("the upload did not end well: " + done.last.toStdString()).c_str());
    }
    // VmHWM is the highest resident size since the process began, so anything run earlier can
    // raise it; this benchmark is registered first. The values are in kB: 180224 - 131072 gives 48
    // MB.
    state.counters["peak_MB_above_idle"] = double(StatusKb("VmHWM:") - idle) / 1024.0;
}

void BM_CurlUpload(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        state.SkipWithError("no curl program");
        return;
    }
    for (auto _ : state) {
        QProcess curl;
        // The @ makes curl take the body from the file, and --data-binary sends it unaltered. The
        // path is one for which the server has an empty answer.
        curl.start(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "-H", "Content-Type: multipart/related",
                                            "--data-binary", "@" + fixture.movie,
                                            fixture.server.Base() + QStringLiteral("/feeds/api/users/animator/uploads")});
        // The server runs on this thread: let it read while curl sends.
        while (!curl.waitForFinished(1))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (curl.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A fixed number of iterations adds "/iterations:2" to the reported name, so the ratio table
    // has to spell it out, and changing one means changing the other.
    benchmark::RegisterBenchmark("BM_VideoSharingUpload_200MB", BM_VideoSharingUpload)->Iterations(2)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_CurlUpload_200MB", BM_CurlUpload)->Iterations(2)->Unit(benchmark::kSecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_VideoSharingUpload_200MB/iterations:2", "BM_CurlUpload_200MB/iterations:2"}});
}
