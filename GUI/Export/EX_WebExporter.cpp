/*
 * Runs what the uploads have in common: the login loop, the watch over the current request and the
 * report of its failure. StartUpload shows the subclass's dialog and hands over to its
 * Authenticate. A reply passed through Watch becomes the current one, and a single silence timer,
 * restarted by progress reports, aborts it when nothing moves. Its errors end in OnError, which
 * asks FailureText for the message and then lets the subclass disconnect.
 */
#include "GUI/Export/EX_WebExporter.h"

#include "GUI/Export/EX_FacebookExporter.h"
#include "GUI/Export/EX_YouTubeExporter.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {

QString WebTr(const char* text)
{
    return QCoreApplication::translate("EX_WebExporter", text);
}

} // namespace

EX_WebExporter::EX_WebExporter(const PL_FileSpec& movie, QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_movie(std::make_unique<QFile>(movie.GetFilePath().ToQString()))
    , m_silence(new QTimer(this))
{
    m_silence->setSingleShot(true);
    connect(m_silence, &QTimer::timeout, this, [this] {
        // Nothing came within the time-out: the request is given up.
        m_timedOut = true;
        // The flag is set first because abort() can emit errorOccurred before it returns, and
        // OnError reads the flag there.
        if (m_reply)
            m_reply->abort();
    });
}

EX_WebExporter::~EX_WebExporter()
{
    m_token.fill('\0');
    m_token.clear();
}

// Any service other than eVideoSharing gets the social-video exporter, the only one that is given
// the movie's length.
EX_WebExporter* EX_WebExporter::Create(Service service, const PL_FileSpec& movie, double seconds)
{
    if (service == eVideoSharing)
        return new EX_YouTubeExporter(movie);
    return new EX_FacebookExporter(movie, seconds);
}

int EX_WebExporter::TimeoutMs()
{
    return PR_Preferences::GetInstance()->LoadUserPref(UT_String("Web"), UT_String("UploadTimeoutMs"), 60000);
}

QString EX_WebExporter::ErrorText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return WebTr("The remote host name was not found (invalid hostname). Check your internet connection and try "
                     "again.\n[E1238]");
    case QNetworkReply::TimeoutError:
        return WebTr("The connection to the remote server timed out. Check your internet connection and try "
                     "again.\n[E1237]");
    case QNetworkReply::OperationCanceledError:
        return WebTr("The operation was aborted by the user. Please try again.\n[E1241]");
    case QNetworkReply::SslHandshakeFailedError:
        return WebTr("The SSL/TLS handshake failed and the encrypted channel could not be established. Check your "
                     "internet connection and try again.\n[E1239]");
    // The empty text makes OnError show no message; DisconnectAll still runs.
    case QNetworkReply::ContentOperationNotPermittedError:
        return QString();
    case QNetworkReply::ContentNotFoundError:
        return WebTr("The remote content was not found at the server (similar to HTTP error 404). Check your "
                     "internet connection and try again.\n[E1240]");
    case QNetworkReply::UnknownContentError:
        return WebTr("Unknown Remote Content Error. Your Youtube account may not be fully functionnal.\n[E1262]");
    default:
        return WebTr("An unknown network error has occured. Check your internet connection and try again.\n[E1242]");
    }
}

// Connected by Watch, so sender() is the failed reply. With the default of 60000 ms, a minute of
// silence aborts the request and the resulting cancel is turned into a time-out, E1237 in
// ErrorText; a cancel by the user stays E1241.
void EX_WebExporter::OnError(QNetworkReply::NetworkError error)
{
    m_silence->stop();
    // A request given up for silence is aborted, which Qt reports as a cancel.
    if (m_timedOut && error == QNetworkReply::OperationCanceledError)
        error = QNetworkReply::TimeoutError;
    m_timedOut = false;
    if (m_uploadProgress)
        m_uploadProgress->Hide();
    const QString text = FailureText(qobject_cast<QNetworkReply*>(sender()), error);
    if (!text.isEmpty())
        UT_InfoMessage(UT_String(text));
    DisconnectAll();
}

void EX_WebExporter::OnSslErrors(QNetworkReply*, const QList<QSslError>&)
{
    // Certificates are never waved through: the request fails and OnError
    // says so.
}

// Each report restarts the silence timer, even without a progress window. Cancel is also polled
// here; the abort leads to OnError, which stops the timer and hides the window.
void EX_WebExporter::OnUploadProgress(qint64 sent, qint64)
{
    m_silence->start(TimeoutMs());
    if (!m_uploadProgress)
        return;
    if (m_uploadProgress->Cancelled()) {
        if (m_reply)
            m_reply->abort();
        return;
    }
    m_uploadProgress->SetPos(unsigned(sent));
}

// Needs a live reply, as it is used at once. The latest reply watched is the current one, and the
// timer and Cancel act on that alone. finished stops the timer, which could otherwise run out
// while the user is in a dialog.
QNetworkReply* EX_WebExporter::Watch(QNetworkReply* reply)
{
    m_reply = reply;
    m_timedOut = false;
    connect(reply, &QNetworkReply::errorOccurred, this, &EX_WebExporter::OnError);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
        m_silence->start(TimeoutMs());
        OnDownloadProgress(got, total);
    });
    connect(reply, &QNetworkReply::finished, m_silence, &QTimer::stop);
    m_silence->start(TimeoutMs());
    return reply;
}

void EX_WebExporter::StartUpload()
{
    QDialog* dialog = GetLoginDialog();
    if (!dialog)
        return;
    // Entries that fail the check bring the same dialog back, with what the user typed still in
    // it.
    for (;;) {
        if (dialog->exec() != QDialog::Accepted)
            return;
        if (ValidateInfo()) {
            InitializeWizard();
            Authenticate();
            return;
        }
    }
}

// QFile refuses to open a file that is already open, so it is closed first; the read then starts
// at the first byte. An empty movie and an unreadable one both give an empty array.
QByteArray EX_WebExporter::GetFileBytes()
{
    m_movie->close();
    if (!m_movie->open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = m_movie->readAll();
    m_movie->close();
    return bytes;
}
