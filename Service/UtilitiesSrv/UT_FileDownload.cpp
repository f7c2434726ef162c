#include "Service/UtilitiesSrv/UT_FileDownload.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QRandomGenerator>
#include <QtDebug>

#include <cstdio>

namespace {

const char* const kIdProperty = "networkreply_id";
// Set on a reply whose data could not be stored: the request then ends as
// failed even when the transfer itself went well.
const char* const kWriteFailedProperty = "networkreply_writefailed";
// Bytes of the body handed to the device so far.
const char* const kReceivedProperty = "networkreply_received";

UT_DownloadCredentials& configuredCredentials()
{
    static UT_DownloadCredentials credentials;
    return credentials;
}

// Rejections of the configured credentials in a row, over all services.
int s_authFailures = 0;

int replyId(const QNetworkReply* reply)
{
    return reply->property(kIdProperty).toInt();
}

// A connection cut before the announced length arrived is not always
// reported as an error by the network layer; the count tells.
bool isTruncated(const QNetworkReply* reply)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!announced.isValid() || !(encoding.isEmpty() || encoding == "identity"))
        return false;
    return reply->property(kReceivedProperty).toLongLong() != announced.toLongLong();
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// The temporary file of a download: opening it creates a new file under a
// unique name beside the target ("<target>.<random>.part").
class UT_PartFile : public QFile
{
public:
    explicit UT_PartFile(const QString& target)
        : m_target(target)
    {}

    bool open(OpenMode mode) override
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            setFileName(QStringLiteral("%1.%2.part")
                            .arg(m_target)
                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (QFile::open(mode | QIODevice::NewOnly))
                return true;
            if (!QFileInfo::exists(fileName()))
                break;
        }
        setFileName(QString());
        return false;
    }

private:
    QString m_target;
};

// A download into a file: the data goes to a temporary file beside the
// target, which replaces the target once the download has succeeded.
struct UT_FileTarget
{
    QString target;
    UT_PartFile* temp = nullptr; // owned
    UT_FileDownload::Acceptance accept;
};

class UT_FileDownloadPrivate
{
public:
    static int request_id;

    QNetworkAccessManager* manager = new QNetworkAccessManager();
    QMap<QNetworkReply*, QIODevice*> running;
    QMap<int, QPair<QBuffer*, bool>> buffers;
    QMap<int, UT_FileTarget> files;

    ~UT_FileDownloadPrivate()
    {
        for (const auto& entry : qAsConst(buffers))
            if (entry.second)
                delete entry.first;
        for (const auto& file : qAsConst(files))
            discard(file);
        delete manager;
    }

    static void discard(const UT_FileTarget& file)
    {
        if (!file.temp->fileName().isEmpty())
            file.temp->remove();
        delete file.temp;
    }

    // Moves the finished temporary file onto its target. False when that fails.
    static bool commit(const UT_FileTarget& file)
    {
        UT_PartFile* temp = file.temp;
        const std::string target = QFile::encodeName(file.target).toStdString();
        // Nothing received: the download is an empty file, made the same way.
        if (!temp->isOpen() && !temp->open(QIODevice::WriteOnly)) {
            delete temp;
            return false;
        }
        const bool flushed = temp->flush();
        const QString tempName = temp->fileName();
        temp->close();
        bool ok = flushed && (!file.accept || file.accept(tempName))
                  && PLF_Durable::ReplaceFile(QFile::encodeName(tempName).toStdString(), target) == 0;
        if (!ok)
            QFile::remove(tempName);
        delete temp;
        return ok;
    }
};

int UT_FileDownloadPrivate::request_id = 0;

const QString UT_FileDownload::khttp = QStringLiteral("http");
const QString UT_FileDownload::khttps = QStringLiteral("https");

UT_FileDownload::UT_FileDownload()
    : d(std::make_unique<UT_FileDownloadPrivate>())
{
    connect(d->manager, &QNetworkAccessManager::finished, this, &UT_FileDownload::onRequestFinished);
    connect(d->manager, &QNetworkAccessManager::authenticationRequired, this, &UT_FileDownload::authenticationRequired);
}

UT_FileDownload::~UT_FileDownload()
{
    abort();
    disconnect(d->manager, nullptr, this, nullptr);
}

void UT_FileDownload::SetCredentials(const UT_DownloadCredentials& credentials)
{
    configuredCredentials() = credentials;
}

UT_DownloadCredentials UT_FileDownload::Credentials()
{
    return configuredCredentials();
}

bool UT_FileDownload::MayAnswerChallenge(const QUrl& url)
{
    const UT_DownloadCredentials& credentials = configuredCredentials();
    const QUrl& server = credentials.server;
    if (credentials.user.isEmpty() || !server.isValid() || server.host().isEmpty())
        return false;
    if (url.host().compare(server.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString scheme = url.scheme().toLower();
    const QString serverScheme = server.scheme().toLower();
    if (scheme == khttps) {
        if (server.port() != -1 && serverScheme == khttps && url.port(443) != server.port())
            return false;
        return true;
    }
    if (scheme == khttp && serverScheme == khttp && isLoopbackHost(server.host()))
        return url.port(80) == server.port(80);
    return false;
}

QNetworkReply* UT_FileDownload::download(const QUrl& url, QIODevice* device)
{
    if (!device || !url.isValid())
        return nullptr;

    QUrl target = url;
    if (target.scheme().isEmpty()) {
        // "//host/path" already names its host; "host/path" is all path.
        if (!target.host().isEmpty())
            target.setScheme(khttp);
        else
            target = QUrl(QStringLiteral("%1://%2").arg(khttp, url.toString()));
    }

    QNetworkReply* reply = d->manager->get(QNetworkRequest(target));
    const int id = ++UT_FileDownloadPrivate::request_id;
    if (!reply) {
        qWarning() << "FAIL on the GEt";
        return nullptr;
    }
    reply->setProperty(kIdProperty, id);
    connect(reply, &QNetworkReply::downloadProgress, this, &UT_FileDownload::progress);
    connect(reply, &QNetworkReply::readyRead, this, &UT_FileDownload::httpReadyRead);
    d->running.insert(reply, device);
    // The user part of a URL may carry a password: never written out.
    qWarning().noquote()
        << QStringLiteral("\n GET (%1) :  %2").arg(id).arg(QString::fromLatin1(target.toEncoded(QUrl::RemoveUserInfo)));
    return reply;
}

int UT_FileDownload::downloadUrl(const QUrl& url, QBuffer* buffer)
{
    const bool owned = buffer == nullptr;
    if (owned)
        buffer = new QBuffer();
    QNetworkReply* reply = download(url, buffer);
    if (!reply) {
        if (owned)
            delete buffer;
        return -1;
    }
    const int id = replyId(reply);
    d->buffers.insert(id, qMakePair(buffer, owned));
    return id;
}

int UT_FileDownload::downloadUrl(const QUrl& url, const QString& file, Acceptance accept)
{
    // A file already there stays until the download has arrived whole: the
    // commit replaces it, a failure leaves it.
    UT_FileTarget target;
    target.target = file;
    target.accept = std::move(accept);
    target.temp = new UT_PartFile(file);
    QNetworkReply* reply = download(url, target.temp);
    if (!reply) {
        delete target.temp;
        return -1;
    }
    const int id = replyId(reply);
    d->files.insert(id, target);
    return id;
}

QBuffer* UT_FileDownload::buffer(int id, bool take) const
{
    const auto it = d->buffers.find(id);
    if (it == d->buffers.end())
        return nullptr;
    QBuffer* result = it->first;
    if (take)
        d->buffers.erase(it);
    return result;
}

void UT_FileDownload::httpReadyRead()
{
    if (auto* reply = qobject_cast<QNetworkReply*>(sender()))
        receiveData(reply);
}

void UT_FileDownload::receiveData(QNetworkReply* reply)
{
    QIODevice* device = d->running.value(reply, nullptr);
    if (!device || reply->property(kWriteFailedProperty).toBool())
        return;
    if (!device->isOpen() && !device->open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << QStringLiteral("Cannot open the target of request id=%1: %2")
                                    .arg(replyId(reply))
                                    .arg(device->errorString());
        reply->setProperty(kWriteFailedProperty, true);
        reply->abort();
        return;
    }
    const QByteArray data = reply->readAll();
    // Files are flushed per chunk so that a full disk shows at once.
    auto* file = qobject_cast<QFileDevice*>(device);
    if (device->write(data) != data.size() || (file && !file->flush())) {
        qWarning().noquote() << QStringLiteral("Cannot write the data of request id=%1: %2")
                                    .arg(replyId(reply))
                                    .arg(device->errorString());
        reply->setProperty(kWriteFailedProperty, true);
        reply->abort();
        return;
    }
    reply->setProperty(kReceivedProperty, reply->property(kReceivedProperty).toLongLong() + data.size());
    qCDebug(cvnDiagnostics).noquote() << QStringLiteral(" Receiving new data for request id=%1, new size= %2")
                                             .arg(replyId(reply))
                                             .arg(device->size());
}

void UT_FileDownload::onRequestFinished(QNetworkReply* reply)
{
    // A request closed early (abort) may still be announced by the manager.
    if (!d->running.contains(reply))
        return;
    const int id = replyId(reply);
    if (reply->error() != QNetworkReply::NoError)
        qWarning().noquote() << QStringLiteral("Request id=%1, ERROR: %2").arg(id).arg(reply->errorString());
    else
        qCDebug(cvnDiagnostics).noquote() << QStringLiteral("Request id=%1, Success").arg(id);
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        receiveData(reply);
    closingRequest(reply);
}

void UT_FileDownload::closingRequest(QNetworkReply* reply)
{
    const int id = replyId(reply);
    qCDebug(cvnDiagnostics).noquote() << QStringLiteral("Closing request id=%1").arg(id);
    disconnect(reply, nullptr, this, nullptr);
    d->running.remove(reply);

    // A request closed before its end did not deliver everything.
    if (!reply->isFinished())
        reply->abort();
    bool err = reply->error() != QNetworkReply::NoError || reply->property(kWriteFailedProperty).toBool();
    if (!err && isTruncated(reply)) {
        qWarning().noquote() << QStringLiteral("Request id=%1 ended before all its data arrived").arg(id);
        err = true;
    }

    const auto file = d->files.find(id);
    if (file != d->files.end()) {
        if (err) {
            UT_FileDownloadPrivate::discard(*file);
        } else if (!UT_FileDownloadPrivate::commit(*file)) {
            qWarning().noquote()
                << QStringLiteral("Cannot store the download of request id=%1 as %2").arg(id).arg(file->target);
            err = true;
        }
        d->files.erase(file);
    }
    emit finished(id, err);
    if (d->running.isEmpty())
        emit allFinished();
    reply->deleteLater();
}

void UT_FileDownload::abort()
{
    qCDebug(cvnDiagnostics) << "UT_FileDownload::abort()";
    while (!d->running.isEmpty())
        closingRequest(d->running.firstKey());
}

void UT_FileDownload::authenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    const UT_DownloadCredentials credentials = configuredCredentials();
    if (!MayAnswerChallenge(reply->url())) {
        // Left unanswered, the request ends with an authentication error.
        qWarning().noquote() << QStringLiteral("Authentication asked by %1 left unanswered")
                                    .arg(QString::fromLatin1(reply->url().toEncoded(
                                        QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery)));
        return;
    }
    if (authenticator->user() == credentials.user && authenticator->password() == credentials.password) {
        if (s_authFailures == 5) {
            qWarning() << "Identification to the server failed... aborting";
            abort();
            return;
        }
        ++s_authFailures;
    } else {
        s_authFailures = 0;
    }
    qCDebug(cvnDiagnostics) << "Authentication required, sending username and password";
    // The network layer only sends credentials again when they changed, so
    // the retry of the same ones goes through an empty user first.
    authenticator->setUser(QString());
    authenticator->setUser(credentials.user);
    authenticator->setPassword(credentials.password);
}
