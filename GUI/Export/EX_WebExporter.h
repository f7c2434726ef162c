#pragma once

// EX_WebExporter: the upload of an exported movie to a web video service,
// which goes on after the export dialog has closed, driven by the network's
// signals on the GUI thread. The application owns it and deletes it at the
// next export or at exit; going, it drops every secret it held.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QAuthenticator>
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>

#include <memory>

class GUT_ProgressWnd;
class QAuthenticator;
class QDialog;
class QFile;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkRequest;
class QTextEdit;
class QTimer;

class EX_WebExporter : public QObject
{
    Q_OBJECT

public:
    enum Service
    {
        eVideoSharing,
        eSocialVideo,
    };

    explicit EX_WebExporter(const PL_FileSpec& movie = PL_FileSpec(), QObject* parent = nullptr);
    ~EX_WebExporter() override;

    // The upload of `movie` (`seconds` long) to the service, started; null
    // when none could start (the user has been told why).
    static EX_WebExporter* Create(Service service, const PL_FileSpec& movie, double seconds);

    // The service's answer to a failed request, or empty for none (202).
    static QString ErrorText(QNetworkReply::NetworkError error);

    // Shows the login dialog until it is cancelled or its entries are
    // valid, then signs in.
    void StartUpload();
    // The whole movie (empty when it cannot be read).
    QByteArray GetFileBytes();
    // How long a request may stay silent before it counts as timed out
    // ("Web"/"UploadTimeoutMs", default 60 s).
    static int TimeoutMs();

public slots:
    virtual void OnReplyFinished(QNetworkReply* reply) = 0;
    virtual void OnUploadProgress(qint64 sent, qint64 total);
    virtual void OnDownloadProgress(qint64, qint64) {}
    void OnError(QNetworkReply::NetworkError error);
    void OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void OnAuthRequired(QNetworkReply*, QAuthenticator*) {}

protected:
    virtual QDialog* GetLoginDialog() = 0;
    virtual void Authenticate() = 0;
    virtual void UploadVideo() = 0;
    virtual QByteArray BuildHeader() = 0;
    virtual QByteArray BuildFooter() = 0;
    virtual bool ValidateInfo() = 0;
    virtual void InitializeWizard() {}
    virtual void DisconnectAll() = 0;
    // What the user is told of the request's failure; empty for nothing.
    virtual QString FailureText(QNetworkReply*, QNetworkReply::NetworkError error) { return ErrorText(error); }

    // Sends and keeps the request as the current one, with the error and
    // progress signals connected and a silence timer running.
    QNetworkReply* Watch(QNetworkReply* reply);

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_movie;
    QByteArray m_token;
    QLineEdit* m_title = nullptr;
    QTextEdit* m_description = nullptr;
    QDialog* m_loginDialog = nullptr;
    std::unique_ptr<GUT_ProgressWnd> m_uploadProgress;
    QTimer* m_silence = nullptr;
    bool m_timedOut = false;
};
