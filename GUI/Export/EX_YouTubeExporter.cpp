/*
 * Uploads a movie to the video site in three requests, each following from the answer to the one
 * before. The constructor asks for the categories, their reply opens the login dialog, valid
 * entries are posted to sign in, and the token that comes back authorises the upload.
 * OnReplyFinished picks the next step from a reply's body, while OnFinished winds up the upload.
 * Between the steps the dialog's widgets are the store for the account, title and category, so the
 * dialog has to live until the upload is over. UploadBody reads the movie from disk while it is
 * being sent.
 */
#include "GUI/Export/EX_YouTubeExporter.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>

namespace {

QString YouTubeTr(const char* text)
{
    return QCoreApplication::translate("EX_YouTubeExporter", text);
}

QString UnreachableText(const QString& host)
{
    return YouTubeTr("The video site %1 could not be reached: there is no network connection, or the site gave no "
                     "answer. Nothing can be uploaded until it answers; try again once the network is back.")
        .arg(host);
}

// The request is recognised by the end of its path, whatever host the settings name. A null reply,
// which OnError passes on when there is no sender, counts as no.
bool IsCategories(const QNetworkReply* reply)
{
    return reply && reply->url().path().endsWith(QLatin1String("/categories.cat"));
}

// Failures on the way to the site, before it could answer.
bool Unreachable(QNetworkReply::NetworkError error)
{
    // A site that did answer, if only with an error status, is not in this list, nor is a failed
    // TLS handshake; those get the general texts of the base class.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

template <class T>
T* LoginChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The upload's body read as it goes out: the metadata part, the movie file
// and the closing boundary, without holding the movie in memory.
class UploadBody : public QIODevice
{
public:
    UploadBody(QByteArray header, const QString& movie, QByteArray footer, QObject* parent)
        : QIODevice(parent)
        , m_header(std::move(header))
        , m_file(movie)
        , m_footer(std::move(footer))
    {}
    // Fixes the movie's length once, since size() and the Content-Length header are both computed
    // from it. Unbuffered makes each read go straight to readData.
    bool Open()
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_fileSize = m_file.size();
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Random access lets the network layer learn the size and go back to the start if the body has
    // to be sent again.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_header.size() + m_fileSize + m_footer.size(); }
    bool seek(qint64 pos) override { return pos >= 0 && pos <= size() && QIODevice::seek(pos); }

protected:
    // Maps the position in the body to one of its three parts and may cross from one to the next
    // in a single call. With a header of 200 bytes, a movie of 1000 and a footer of 50, a read of
    // 100 at 1190 takes 10 bytes from movie offset 990 and then the 50 of the footer, and returns
    // 60.
    qint64 readData(char* data, qint64 max) override
    {
        qint64 at = pos();
        qint64 done = 0;
        while (done < max && at < size()) {
            qint64 n = 0;
            if (at < m_header.size()) {
                n = std::min<qint64>(max - done, m_header.size() - at);
                std::memcpy(data + done, m_header.constData() + at, size_t(n));
            } else if (at < m_header.size() + m_fileSize) {
                // The file has a position of its own, and a seek on the body does not move it, so
                // it is set again on each pass.
                if (!m_file.seek(at - m_header.size()))
                    return done > 0 ? done : -1;
                // If the movie ends early or cannot be read, the bytes already gathered are
                // returned first; a call that has gathered none returns -1.
                n = m_file.read(data + done, std::min<qint64>(max - done, m_header.size() + m_fileSize - at));
                if (n <= 0)
                    return done > 0 ? done : -1;
            } else {
                const qint64 offset = at - m_header.size() - m_fileSize;
                n = std::min<qint64>(max - done, m_footer.size() - offset);
                std::memcpy(data + done, m_footer.constData() + offset, size_t(n));
            }
            done += n;
            at += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_header;
    QFile m_file;
    QByteArray m_footer;
    qint64 m_fileSize = 0;
};

} // namespace

EX_YouTubeExporter::EX_YouTubeExporter(const PL_FileSpec& movie)
    : EX_WebExporter(movie)
{
    // The connections are made before FillCategoriesList sends the first request. finished is
    // taken from the manager rather than from a reply, so one slot serves all the requests.
    connect(m_network, &QNetworkAccessManager::finished, this, &EX_YouTubeExporter::OnReplyFinished);
    connect(m_network, &QNetworkAccessManager::sslErrors, this, &EX_WebExporter::OnSslErrors);
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &EX_WebExporter::OnAuthRequired);
    FillCategoriesList();
}

EX_YouTubeExporter::~EX_YouTubeExporter()
{
    // The requests go first, so that none reports to a half-gone exporter.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>())
        reply->disconnect(this);
    // Deleting the manager deletes its replies, and the upload's reply takes its UploadBody with
    // it.
    m_network->disconnect(this);
    delete m_network;
    m_network = nullptr;
    // The password goes with the dialog; nothing of it stays behind.
    if (m_password)
        m_password->clear();
    m_serviceUser.clear();
}

QString EX_YouTubeExporter::Address(const char* key, const char* fallback)
{
    return PR_Preferences::GetInstance()
        ->LoadUserPref(UT_String("Web"), UT_String(key), UT_String(fallback))
        .ToQString();
}

QString EX_YouTubeExporter::GetLang()
{
    return EX_YouTubeProtocol::Language(PR_Preferences::GetPreferredLanguage().ToQString());
}

// The login dialog waits for this reply, because its category box is filled just once, when the
// dialog is built.
void EX_YouTubeExporter::FillCategoriesList()
{
    m_categoriesProgress = std::make_unique<GUT_ProgressWnd>(nullptr, "Categories", false, Qt::WindowFlags());
    m_categoriesProgress->setCaption(UT_String(YouTubeTr("Please wait while downloading categories from YouTube...")));
    m_categoriesProgress->SetRange(0, 100, 50);
    m_categoriesProgress->Show();
    QUrl url(Address("YTCategoryAddress", "https://gdata.youtube.com") + QStringLiteral("/schemas/2007/categories.cat"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("hl"), GetLang());
    url.setQuery(query);
    Watch(m_network->get(QNetworkRequest(url)));
}

void EX_YouTubeExporter::ExtractCategories(const QByteArray& body)
{
    if (m_categoriesProgress)
        m_categoriesProgress->NextStep();
    m_categories = EX_YouTubeProtocol::ExtractCategories(body);
    if (m_categoriesProgress) {
        m_categoriesProgress->NextStep();
        m_categoriesProgress->Hide();
    }
}

void EX_YouTubeExporter::OnReplyFinished(QNetworkReply* reply)
{
    // The body is read for failed replies too: a refused sign-in is recognised by its text, not by
    // the status.
    const QByteArray body = reply->readAll();
    const bool upload = reply == m_upload;
    const bool failed = reply->error() != QNetworkReply::NoError;
    // The deletion waits for the event loop, so the reply can still be used in the lines below.
    reply->deleteLater();
    if (m_categoriesProgress)
        m_categoriesProgress->Hide();
    // The user has been told there is no site to sign in to.
    if (failed && IsCategories(reply) && !m_unreachable.isEmpty())
        return;
    // The upload's own answer is OnFinished's, unless it failed.
    if (upload && !failed)
        return;
    using EX_YouTubeProtocol::ReplyKind;
    const EX_YouTubeProtocol::Reply answer = EX_YouTubeProtocol::ClassifyReply(body);
    switch (answer.kind) {
    // Nothing to act on, so the login dialog comes up, for the first time or again. A failed
    // upload that brought no answer can end here as well.
    case ReplyKind::Empty:
        StartUpload();
        return;
    case ReplyKind::Categories:
        ExtractCategories(body);
        StartUpload();
        return;
    case ReplyKind::BadAuthentication:
        UT_InfoMessage(UT_String(YouTubeTr(
            "Authentication failed, incorrect login/password combination. Please try again.\n[E1243]")));
        StartUpload();
        return;
    case ReplyKind::Authenticated:
        // Both are set before UploadVideo, which puts the token into the Authorization header and
        // the user into the address.
        m_token = answer.token;
        m_serviceUser = answer.user;
        UploadVideo();
        return;
    case ReplyKind::Errors:
    case ReplyKind::Malformed:
        UT_InfoMessage(UT_String(YouTubeTr("There was an error during the operation.  Please try again later.\n[E1244]")));
        return;
    case ReplyKind::Other:
        return;
    }
}

// Called from OnError, ahead of the reply's finished signal: the host recorded here is what makes
// OnReplyFinished stop instead of opening the login dialog. A request given up for silence arrives
// as TimeoutError and so counts as unreachable.
QString EX_YouTubeExporter::FailureText(QNetworkReply* reply, QNetworkReply::NetworkError error)
{
    if (!IsCategories(reply) || !Unreachable(error))
        return EX_WebExporter::FailureText(reply, error);
    if (m_categoriesProgress)
        m_categoriesProgress->Hide();
    m_unreachable = reply->url().host();
    return UnreachableText(m_unreachable);
}

// Built once and then reused, so after a refused sign-in the entries are still in place. The
// categories are added on this first pass only, which is why ExtractCategories has to run before
// it.
QDialog* EX_YouTubeExporter::GetLoginDialog()
{
    if (m_loginDialog)
        return m_loginDialog;
    m_login = std::make_unique<UI_DialogController>(nullptr, "YouTube Authentication");
    m_login->LoadDialog("forms/Web/YouTubeAuthentication.ui", nullptr);
    m_loginDialog = m_login->GetDialog();
    if (!m_loginDialog)
        return nullptr;
    m_loginDialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_account = LoginChild<QLineEdit>(m_loginDialog, "username");
    m_password = LoginChild<QLineEdit>(m_loginDialog, "password");
    m_remember = LoginChild<QCheckBox>(m_loginDialog, "rememberLogin");
    m_category = LoginChild<QComboBox>(m_loginDialog, "category");
    m_tags = LoginChild<QLineEdit>(m_loginDialog, "tags");
    m_title = LoginChild<QLineEdit>(m_loginDialog, "title");
    m_description = LoginChild<QTextEdit>(m_loginDialog, "description");
    if (auto* bar = LoginChild<UI_OKCancelButtons>(m_loginDialog, "m_OKCancelButtons")) {
        connect(bar, &UI_OKCancelButtons::clickedOK, m_loginDialog, &QDialog::accept);
        connect(bar, &UI_OKCancelButtons::clickedCancel, m_loginDialog, &QDialog::reject);
    }
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // The saved account is filled in only when the box is ticked. The signal is connected after
    // that, so restoring the box does not call OnRememberChanged.
    if (m_remember) {
        m_remember->setChecked(preferences->rememberYTLogin);
        if (m_remember->isChecked()) {
            if (m_account)
                m_account->setText(preferences->ytLogin.ToQString());
            if (m_password)
                m_password->setText(preferences->GetYTPassword().ToQString());
        }
        connect(m_remember, &QCheckBox::stateChanged, this, &EX_YouTubeExporter::OnRememberChanged);
    }
    // The label is what the user sees; the term travels as the item's data, and ValidateInfo and
    // BuildHeader read it back through currentData().
    if (m_category)
        for (const Categories& category : m_categories)
            m_category->addItem(category.label, category.term);
    return m_loginDialog;
}

// Changes the flag alone. The account itself is stored or erased in OnUploadProgress, once the
// whole body has been sent.
void EX_YouTubeExporter::OnRememberChanged(int state)
{
    PR_Preferences::GetInstance()->rememberYTLogin = state != Qt::Unchecked;
}

// Gathers the gaps into one message: with only the title and the description empty, the user sees
// two lines at once. A missing widget counts as an empty entry, and Authenticate relies on that,
// as it uses m_account and m_password without a check.
bool EX_YouTubeExporter::ValidateInfo()
{
    QString missing;
    if (!m_account || !m_password || m_account->text().isEmpty() || m_password->text().isEmpty())
        missing += YouTubeTr("Please enter your login and password.\n");
    if (!m_description || m_description->toPlainText().isEmpty())
        missing += YouTubeTr("Please enter a description.\n");
    if (!m_title || m_title->text().isEmpty())
        missing += YouTubeTr("Please enter a title.");
    // Without a category the service takes no upload; with none because the
    // site could not be reached, that is what the user is told.
    if (missing.isEmpty() && (!m_category || m_category->currentData().toString().isEmpty()))
        missing = m_unreachable.isEmpty()
                      ? YouTubeTr("There was an error during the operation.  Please try again later.\n[E1244]")
                      : UnreachableText(m_unreachable);
    if (missing.isEmpty())
        return true;
    UT_InfoMessage(UT_String(missing));
    return false;
}

void EX_YouTubeExporter::Authenticate()
{
    QNetworkRequest request(QUrl(Address("YTSignInAddress", "https://www.google.com")
                                 + QStringLiteral("/youtube/accounts/ClientLogin")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    const QString source = UT_ConfigCore::GetInstance()
                               ? UT_ConfigCore::GetInstance()->BuildProductNameTextForDisplay().ToQString()
                               : QCoreApplication::applicationName();
    QByteArray body = EX_YouTubeProtocol::SignInBody(m_account->text(), m_password->text(), source);
    // The answer comes to OnReplyFinished, where a token leads on to UploadVideo and a refusal
    // back to the login dialog.
    Watch(m_network->post(request, body));
    body.fill('\0');
}

QByteArray EX_YouTubeExporter::BuildHeader()
{
    return EX_YouTubeProtocol::BuildHeader(m_title ? m_title->text() : QString(),
                                           m_description ? m_description->toPlainText() : QString(),
                                           m_category ? m_category->currentData().toString() : QString(),
                                           m_tags ? m_tags->text() : QString());
}

QByteArray EX_YouTubeExporter::BuildFooter()
{
    return EX_YouTubeProtocol::BuildFooter();
}

void EX_YouTubeExporter::UploadVideo()
{
    // Opened before the progress window is made, so a movie that cannot be read ends in a message,
    // with no window and no request.
    auto* body = new UploadBody(BuildHeader(), m_movie->fileName(), BuildFooter(), this);
    if (!body->Open()) {
        delete body;
        UT_InfoMessage(UT_String(YouTubeTr("There was an error during the operation.  Please try again later.\n[E1244]")));
        return;
    }
    m_uploadProgress = std::make_unique<GUT_ProgressWnd>(nullptr, "Uploading", false, Qt::WindowFlags());
    m_uploadProgress->setCaption(UT_String(YouTubeTr("Please wait while file is uploaded to YouTube servers...")));
    // The range covers the whole body and not just the movie, because the count of bytes sent
    // includes the header and the footer.
    m_uploadProgress->SetRange(0, unsigned(body->size()), 1);
    // Cancel stops the upload at once, even while the network is stalled.
    connect(m_uploadProgress.get(), &QProgressDialog::canceled, this, [this] {
        if (m_reply)
            m_reply->abort();
    });
    m_uploadProgress->Show();
    // Encoding keeps the name within one path segment: a/b becomes a%2Fb. The result is plain
    // ASCII, so fromLatin1 loses nothing.
    const QByteArray user = QUrl::toPercentEncoding(QString::fromUtf8(m_serviceUser));
    QNetworkRequest request(QUrl(Address("YTUploadAddress", "https://uploads.gdata.youtube.com")
                                 + QStringLiteral("/feeds/api/users/") + QString::fromLatin1(user)
                                 + QStringLiteral("/uploads")));
    using EX_YouTubeProtocol::HeaderValue;
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/related; boundary=\"") + EX_YouTubeProtocol::kBoundary + "\"");
    // Has to match the number of bytes UploadBody delivers; both rest on the length taken in
    // Open().
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    request.setRawHeader("Authorization", "GoogleLogin auth=" + HeaderValue(m_token));
    request.setRawHeader("GData-Version", "2");
    const QString key = Address("YTDeveloperKey", "");
    request.setRawHeader("X-GData-Key", "key=" + HeaderValue(key.toUtf8()));
    request.setRawHeader("Slug", HeaderValue(m_movie->fileName().toUtf8()));
    request.setRawHeader("Connection", "close");
    m_upload = Watch(m_network->post(request, body));
    // The reply reads from the body until the upload ends, so the body is handed over to it and
    // deleted along with it, not earlier.
    body->setParent(m_upload);
    // Watch does not connect upload progress. Without this line the bar would stand still and the
    // silence timer would not be restarted, so a long upload would be aborted on the way.
    connect(m_upload, &QNetworkReply::uploadProgress, this, &EX_YouTubeExporter::OnUploadProgress);
    connect(m_upload, &QNetworkReply::finished, this, &EX_YouTubeExporter::OnFinished);
}

void EX_YouTubeExporter::OnUploadProgress(qint64 sent, qint64 total)
{
    EX_WebExporter::OnUploadProgress(sent, total);
    // What follows is for the moment when everything has been sent: 1250 of 1250 goes on, while 0
    // of 0 is turned away by the test on the total.
    if (sent != total || total <= 0)
        return;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // By now the service has accepted the sign-in, so the account is worth keeping. With the box
    // unticked, empty strings replace any login and password stored before.
    const bool remember = m_remember && m_remember->isChecked();
    preferences->rememberYTLogin = remember;
    preferences->ytLogin = remember && m_account ? UT_String(m_account->text()) : UT_String();
    preferences->SetYTPassword(remember && m_password ? UT_String(m_password->text()) : UT_String());
    preferences->StoreWebAccount();
    if (m_uploadProgress)
        m_uploadProgress->Hide();
    // The bytes are out but the site's answer is still to come; OnFinished takes the wait cursor
    // away.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EX_YouTubeExporter::OnFinished()
{
    // Override cursors stack, and a repeated final progress report would add another, so the stack
    // is emptied rather than popped once.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (m_uploadProgress)
        m_uploadProgress->Hide();
    // This slot runs for failed uploads too. OnError reports those, so only success is announced
    // here.
    const bool failed = !m_upload || m_upload->error() != QNetworkReply::NoError;
    // The token is dropped whether or not the upload succeeded; another upload has to sign in for
    // a new one.
    m_token.fill('\0');
    m_token.clear();
    if (!failed)
        UT_InfoMessage(UT_String(YouTubeTr("Your animation has been uploaded to your YouTube account.")));
}
