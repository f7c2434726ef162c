#pragma once

// UT_FileDownload: asynchronous HTTP(S) GET into a memory buffer or a file.
// Each request gets a process-wide unique id at once; the outcome arrives
// through finished(id, err). Runs on the thread that owns the service.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QAuthenticator;
class QBuffer;
class QIODevice;
class QNetworkReply;
class UT_FileDownloadPrivate;

// The download credentials of the update service. They are only ever sent
// to `server`'s host (and port, when `server` names one), over HTTPS; plain
// HTTP is accepted only when `server` itself is a plain HTTP address on this
// machine (loopback).
struct UT_DownloadCredentials
{
    QUrl server;
    QString user;
    QString password;
};

class UT_FileDownload : public QObject
{
    Q_OBJECT

public:
    static const QString khttp;
    static const QString khttps;

    UT_FileDownload();
    ~UT_FileDownload() override;

    // Starts a GET whose data goes to device. Null when device is null, url
    // is invalid or no reply could be made. A URL without scheme is fetched
    // over HTTP.
    QNetworkReply* download(const QUrl& url, QIODevice* device);

    // Into buffer (the service makes and owns one when buffer is null).
    // Returns the request id, or -1.
    int downloadUrl(const QUrl& url, QBuffer* buffer);

    // Into the file named file, replacing an existing one. The data is
    // written under a unique temporary name beside it and renamed to file
    // only when the whole download succeeded and `accept` (when given) took
    // the temporary file, so a failed or refused download leaves file as it
    // was. Returns the request id, or -1.
    using Acceptance = std::function<bool(const QString& temporaryFile)>;
    int downloadUrl(const QUrl& url, const QString& file, Acceptance accept = {});

    // The buffer of request id, or null; take removes it from the service
    // (an owned buffer then belongs to the caller).
    QBuffer* buffer(int id, bool take) const;

    // Ends every running request at once; each reports finished(id, true).
    void abort();

    // Process-wide download credentials; empty user means none configured.
    static void SetCredentials(const UT_DownloadCredentials& credentials);
    static UT_DownloadCredentials Credentials();
    // Whether the configured credentials may be sent in answer to a
    // challenge from url.
    static bool MayAnswerChallenge(const QUrl& url);

signals:
    void finished(int id, bool err);
    void allFinished();
    void progress(qint64 done, qint64 total);

private slots:
    void onRequestFinished(QNetworkReply* reply);
    void authenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void httpReadyRead();

private:
    void receiveData(QNetworkReply* reply);
    void closingRequest(QNetworkReply* reply);

    std::unique_ptr<UT_FileDownloadPrivate> d;
};
