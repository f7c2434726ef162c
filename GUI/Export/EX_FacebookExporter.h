#pragma once

// EX_FacebookExporter: uploads an exported movie to the social-video
// service. After the title and description, the service's authorisation
// page opens in the user's browser; the browser's redirect comes back to a
// listener on 127.0.0.1, whose code is exchanged for an access token, and
// the movie goes up as a multipart form. A small wizard shows each stage,
// the upload's progress and the result.
//
// Settings ("Web"): FBAuthAddress, FBGraphAddress (the token exchange and
// the upload), FBHomePage, FBAppId, FBClientSecret, FBRedirectPort (45854)
// and FBRedirectWaitMs (30000), how long a connected browser has to send
// its request.

#include "GUI/Export/EX_WebExporter.h"

#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTcpServer;
class QTcpSocket;
class UI_DialogController;

class EX_FacebookExporter : public EX_WebExporter
{
    Q_OBJECT

public:
    // Starts the flow with the login dialog.
    EX_FacebookExporter(const PL_FileSpec& movie, double duration);
    ~EX_FacebookExporter() override;

    static QString Setting(const char* key, const char* fallback);
    static QString ParseLoginReply(const QString& request);
    QString parseAccessTokenReply(const QString& reply);
    void fetchAccessToken(const QString& code);
    // Stops everything and says why.
    void manageError(const QString& text, bool fromService);

    QDialog* Wizard() const { return m_wizard; }
    QString StatusText() const;
    // The redirect address the service was given ("http://localhost:<port>/").
    const QString& RedirectAddress() const { return m_redirect; }

public slots:
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnUploadProgress(qint64 sent, qint64 total) override;
    void OnCancel();
    void OnNewConnection();
    void OnUploadError(QNetworkReply::NetworkError error);

protected:
    QDialog* GetLoginDialog() override;
    void Authenticate() override;
    void UploadVideo() override;
    QByteArray BuildHeader() override;
    QByteArray BuildFooter() override;
    bool ValidateInfo() override;
    void InitializeWizard() override;
    void DisconnectAll() override {}

private:
    void NewNetwork();
    void NewListener();
    void SetStatus(const QString& text);
    void OnRedirectData();
    void FinishRedirect();
    void ForgetSecrets();

    double m_duration = 0;
    std::unique_ptr<UI_DialogController> m_login;
    std::unique_ptr<UI_DialogController> m_wizardForm;
    QDialog* m_wizard = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_redirect;
    QTcpServer* m_listener = nullptr;
    QPointer<QTcpSocket> m_browser;
    QByteArray m_request;
    QTimer* m_wait = nullptr;
    QString m_accessToken;
    QPointer<QNetworkReply> m_upload;
};
