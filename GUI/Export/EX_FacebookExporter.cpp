#include "GUI/Export/EX_FacebookExporter.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/Export/EX_FacebookProtocol.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The most of the browser's redirect that is read.
constexpr int kRedirectLimit = 8192;

QString FacebookTr(const char* text)
{
    return QCoreApplication::translate("EX_FacebookExporter", text);
}

template <class T>
T* FacebookChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

} // namespace

EX_FacebookExporter::EX_FacebookExporter(const PL_FileSpec& movie, double duration)
    : EX_WebExporter(movie)
    , m_duration(duration)
    , m_wait(new QTimer(this))
{
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, [this] {
        // The browser connected but sent no request line in time: what
        // came, if anything, is the service's answer.
        const QByteArray received = m_request;
        manageError(QString::fromUtf8(received), true);
    });
    // The base's manager is replaced by one of ours, wired the same way.
    delete m_network;
    m_network = nullptr;
    NewNetwork();
    NewListener();
    StartUpload();
}

EX_FacebookExporter::~EX_FacebookExporter()
{
    for (QNetworkReply* reply : findChildren<QNetworkReply*>())
        reply->disconnect(this);
    if (m_network)
        m_network->disconnect(this);
    delete m_network;
    m_network = nullptr;
    ForgetSecrets();
}

void EX_FacebookExporter::ForgetSecrets()
{
    m_accessToken.fill(QLatin1Char('\0'));
    m_accessToken.clear();
    m_request.fill('\0');
    m_request.clear();
}

QString EX_FacebookExporter::Setting(const char* key, const char* fallback)
{
    return PR_Preferences::GetInstance()->LoadUserPref(UT_String("Web"), UT_String(key), UT_String(fallback)).ToQString();
}

void EX_FacebookExporter::NewNetwork()
{
    if (m_network) {
        // Everything in flight is dropped without a word.
        for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>())
            reply->disconnect(this);
        m_network->disconnect(this);
        m_network->deleteLater();
    }
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &EX_FacebookExporter::OnReplyFinished);
    connect(m_network, &QNetworkAccessManager::sslErrors, this, &EX_WebExporter::OnSslErrors);
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &EX_WebExporter::OnAuthRequired);
}

void EX_FacebookExporter::NewListener()
{
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
    }
    if (m_browser) {
        m_browser->disconnect(this);
        m_browser->abort();
        m_browser->deleteLater();
    }
    m_listener = new QTcpServer(this);
}

QString EX_FacebookExporter::ParseLoginReply(const QString& request)
{
    return EX_FacebookProtocol::ParseLoginReply(request.toUtf8());
}

QString EX_FacebookExporter::parseAccessTokenReply(const QString& reply)
{
    m_accessToken = EX_FacebookProtocol::ParseAccessTokenReply(reply.toUtf8());
    return m_accessToken;
}

QDialog* EX_FacebookExporter::GetLoginDialog()
{
    if (m_loginDialog)
        return m_loginDialog;
    m_login = std::make_unique<UI_DialogController>(nullptr, "Facebook Authentication");
    m_login->LoadDialog("forms/Web/FacebookAuthentication.ui", nullptr);
    m_loginDialog = m_login->GetDialog();
    if (!m_loginDialog) {
        // Without the form an empty dialog stands in; it asks nothing.
        m_login.reset();
        m_loginDialog = new QDialog;
        m_loginDialog->setObjectName(QStringLiteral("FacebookAuthentication"));
        connect(this, &QObject::destroyed, m_loginDialog, &QObject::deleteLater);
        return m_loginDialog;
    }
    m_loginDialog->setWindowFlags(kDialogFlags);
    m_title = FacebookChild<QLineEdit>(m_loginDialog, "title");
    m_description = FacebookChild<QTextEdit>(m_loginDialog, "description");
    if (auto* bar = FacebookChild<UI_OKCancelButtons>(m_loginDialog, "m_OKCancelButtons")) {
        connect(bar, &UI_OKCancelButtons::clickedOK, m_loginDialog, &QDialog::accept);
        connect(bar, &UI_OKCancelButtons::clickedCancel, m_loginDialog, &QDialog::reject);
    }
    return m_loginDialog;
}

bool EX_FacebookExporter::ValidateInfo()
{
    QString missing;
    if (m_description && m_description->toPlainText().isEmpty())
        missing += FacebookTr("Please enter a description.\n");
    if (m_title && m_title->text().isEmpty())
        missing += FacebookTr("Please enter a title.");
    if (missing.isEmpty())
        return true;
    UT_InfoMessage(UT_String(missing));
    return false;
}

void EX_FacebookExporter::InitializeWizard()
{
    m_wizardForm = std::make_unique<UI_DialogController>(nullptr, "Facebook Wizard");
    m_wizardForm->LoadDialog("forms/Web/FacebookWizard.ui", nullptr);
    m_wizard = m_wizardForm->GetDialog();
    if (!m_wizard)
        return;
    m_wizard->setWindowFlags(kDialogFlags);
    m_progress = FacebookChild<QProgressBar>(m_wizard, "uploadProgress");
    m_status = FacebookChild<QLabel>(m_wizard, "statusLabel");
    m_cancel = FacebookChild<QPushButton>(m_wizard, "cancelPushButton");
    m_ok = FacebookChild<QPushButton>(m_wizard, "okPushButton");
    for (QPushButton* button : {FacebookChild<QPushButton>(m_wizard, "cancel_PushButton"), m_cancel, m_ok})
        if (button)
            connect(button, &QPushButton::clicked, this, &EX_FacebookExporter::OnCancel);
}

QString EX_FacebookExporter::StatusText() const
{
    return m_status ? m_status->text() : QString();
}

void EX_FacebookExporter::SetStatus(const QString& text)
{
    if (m_status)
        m_status->setText(text);
}

void EX_FacebookExporter::Authenticate()
{
    if (m_wizard)
        m_wizard->show();
    SetStatus(FacebookTr("Please login to your Facebook account..."));
    QUrl address(Setting("FBAuthAddress", "https://www.facebook.com") + QStringLiteral("/dialog/oauth/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), Setting("FBAppId", ""));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("publish_actions"));
    connect(m_listener, &QTcpServer::newConnection, this, &EX_FacebookExporter::OnNewConnection);
    const int port = PR_Preferences::GetInstance()->LoadUserPref(UT_String("Web"), UT_String("FBRedirectPort"), 45854);
    // The browser on this machine only: the listener takes no one else.
    if (port <= 0 || port > 65535 || !m_listener->listen(QHostAddress::LocalHost, quint16(port))) {
        manageError(FacebookTr("Error while acquiring session information, please try again.\n[E1233]"), false);
        return;
    }
    m_redirect = QStringLiteral("http://localhost:%1/").arg(m_listener->serverPort());
    query.addQueryItem(QStringLiteral("redirect_uri"), m_redirect);
    address.setQuery(query);
    // The user signs in at their own pace; the wait starts once the
    // browser connects.
    PLD_Opener::Open(address);
}

void EX_FacebookExporter::OnNewConnection()
{
    QTcpSocket* socket = m_listener ? m_listener->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    if (m_browser) {
        // One redirect is awaited; later callers are turned away.
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_browser = socket;
    m_request.clear();
    SetStatus(FacebookTr("Acquiring authentication..."));
    connect(socket, &QTcpSocket::readyRead, this, &EX_FacebookExporter::OnRedirectData);
    connect(socket, &QTcpSocket::disconnected, this, &EX_FacebookExporter::FinishRedirect);
    m_wait->start(PR_Preferences::GetInstance()->LoadUserPref(UT_String("Web"), UT_String("FBRedirectWaitMs"), 30000));
    OnRedirectData();
}

void EX_FacebookExporter::OnRedirectData()
{
    if (!m_browser)
        return;
    m_request += m_browser->read(kRedirectLimit - m_request.size());
    // The request line is all that is needed.
    if (m_request.contains('\n') || m_request.size() >= kRedirectLimit)
        FinishRedirect();
}

void EX_FacebookExporter::FinishRedirect()
{
    if (!m_browser)
        return;
    m_wait->stop();
    QTcpSocket* socket = m_browser;
    m_browser = nullptr;
    socket->disconnect(this);
    const QByteArray request = m_request;
    m_request.fill('\0');
    m_request.clear();
    const QString code = request.contains("?code=") ? EX_FacebookProtocol::ParseLoginReply(request) : QString();
    socket->write(EX_FacebookProtocol::RedirectAnswer(Setting("FBHomePage", "https://www.facebook.com")));
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    if (m_listener)
        m_listener->close();
    if (code.isEmpty()) {
        manageError(QString::fromUtf8(request), true);
        return;
    }
    fetchAccessToken(code);
}

void EX_FacebookExporter::fetchAccessToken(const QString& code)
{
    SetStatus(FacebookTr("Acquiring session information..."));
    QNetworkRequest request(QUrl(Setting("FBGraphAddress", "https://graph.facebook.com") + QStringLiteral("/oauth/access_token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QString secret = Setting("FBClientSecret", "");
    m_network->post(request, EX_FacebookProtocol::TokenRequestBody(Setting("FBAppId", ""), m_redirect, secret, code));
    secret.fill(QLatin1Char('\0'));
}

void EX_FacebookExporter::OnReplyFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    // A failed upload has been told by OnUploadError.
    if (reply == m_upload && reply->error() != QNetworkReply::NoError)
        return;
    QByteArray body = reply->readAll();
    if (body.isEmpty())
        return;
    if (body.contains("access_token")) {
        parseAccessTokenReply(QString::fromUtf8(body));
        body.fill('\0');
        UploadVideo();
    } else if (!EX_FacebookProtocol::IsUploadAnswer(body)) {
        manageError(QString::fromUtf8(body), true);
    } else {
        SetStatus(FacebookTr("Your animation has been successfully exported to your Facebook account."));
        if (m_cancel)
            m_cancel->setEnabled(false);
        if (m_ok)
            m_ok->setEnabled(true);
        ForgetSecrets();
    }
}

void EX_FacebookExporter::UploadVideo()
{
    SetStatus(FacebookTr("Uploading video..."));
    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("video/mp4"));
    const QString path = m_movie->fileName();
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; filename=\"") + EX_FacebookProtocol::UploadFileName(path) + '"');
    auto* file = new QFile(path, body);
    if (!file->open(QIODevice::ReadOnly)) {
        delete body;
        manageError(FacebookTr("Facebook upload error. Please try again."), false);
        return;
    }
    part.setBodyDevice(file);
    body->append(part);
    QUrl address(Setting("FBGraphAddress", "https://graph.facebook.com") + QStringLiteral("/me/videos"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("access_token"), QString::fromLatin1(QUrl::toPercentEncoding(m_accessToken)));
    query.addQueryItem(QStringLiteral("title"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_title ? m_title->text() : QString())));
    query.addQueryItem(QStringLiteral("description"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_description ? m_description->toPlainText() : QString())));
    address.setQuery(query);
    QNetworkReply* reply = m_network->post(QNetworkRequest(address), body);
    body->setParent(reply);
    m_upload = reply;
    connect(reply, &QNetworkReply::uploadProgress, this, &EX_FacebookExporter::OnUploadProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &EX_FacebookExporter::OnUploadError);
}

void EX_FacebookExporter::OnUploadProgress(qint64 sent, qint64 total)
{
    if (!m_progress || total <= 0)
        return;
    // The bar counts in kilobytes, which an int holds for any movie.
    m_progress->setRange(0, int(total / 1024) + 1);
    m_progress->setValue(int(sent / 1024) + (sent == total ? 1 : 0));
}

void EX_FacebookExporter::OnUploadError(QNetworkReply::NetworkError)
{
    manageError(FacebookTr("Facebook upload error. Please try again."), false);
}

void EX_FacebookExporter::OnCancel()
{
    if (m_wizard)
        m_wizard->hide();
    m_wait->stop();
    NewNetwork();
    NewListener();
    ForgetSecrets();
}

void EX_FacebookExporter::manageError(const QString& text, bool fromService)
{
    OnCancel();
    UT_MessageBox(UT_MessageHandler::eError, UT_String(), UT_String(EX_FacebookProtocol::ErrorMessage(text, fromService)));
}

QByteArray EX_FacebookExporter::BuildHeader()
{
    return QByteArray("--99a3299\r\nContent-Disposition: form-data; filename=\"")
           + EX_FacebookProtocol::UploadFileName(m_movie->fileName()) + "\"\r\nContent-Type: video/mp4\r\n\r\n";
}

QByteArray EX_FacebookExporter::BuildFooter()
{
    return QByteArrayLiteral("\r\n--99a3299--");
}
