// The video-sharing upload against a local server: the requests byte for
// byte, the sign-in answers, the account kept or forgotten, the network
// errors in the user's words, and no secret in the log.
#include "GUI/Export/EX_YouTubeExporter.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Platform/Credentials/PLC_Credentials.h"
#include "Service/Export/EX_YouTubeProtocol.h"
#include "TestSupport/CvnDiagnostics.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Http/CvnTestHttp.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QApplication>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Runs EX_YouTubeExporter against a local server that plays the category list, the sign-in and the
// upload, told apart by their paths. Constructing the exporter starts the work: it fetches the
// categories, opens the login dialog, signs in and posts the movie. The preferences and the
// answers in logins and signInAnswers must therefore be set, and AnswerLogins called, before that.
// The tests then wait for a box or for the count of answered dialogs, and compare the recorded
// requests, the boxes and the kept account.
const QByteArray kCategories =
    "<?xml version='1.0' encoding='UTF-8'?>"
    "<app:categories xmlns:app='http://www.w3.org/2007/app' xmlns:atom='http://www.w3.org/2005/Atom' "
    "xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
    "<atom:category term='Film' label='Film &amp; Animation'><yt:assignable/></atom:category>"
    "<atom:category term='Old' label='Old'/>"
    "<atom:category term='Comedy' label='Comedy'><yt:assignable/></atom:category>"
    "</app:categories>";

// Message boxes recorded, each answered 1.
struct Boxes : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text.ToQString());
        return 1;
    }
    std::vector<QString> shown;
    // Declared after the list, so it is created once the list exists and destroyed before it.
    UT_MsgHandlerSetter setter{this};
};

// One answer to the login dialog. The defaults make a complete entry, so a test changes just the
// fields it is about. The account, password and title hold characters that must be encoded,
// differently in a form body and in XML. With cancel set the other fields are not used.
struct Login
{
    QString account = QStringLiteral("me@example.org");
    QString password = QStringLiteral("s3cret&pw");
    QString title = QStringLiteral("My <walk> & run");
    QString description = QStringLiteral("A walk cycle");
    QString tags = QStringLiteral("walk, cycle");
    bool remember = true;
    bool cancel = false;
};

class YouTubeExporterTest : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        // Passwords go to a store in memory instead of the machine's own. TearDown takes it out
        // again, because the store is a member and ends with the fixture.
        PLC_Credentials::Install(&store);
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        // All three addresses lead to the one server; its handler tells the requests apart by
        // their paths.
        for (const char* key : {"YTSignInAddress", "YTCategoryAddress", "YTUploadAddress"})
            preferences->StoreUserPref(UT_String("Web"), UT_String(key), UT_String(server.base()));
        preferences->StoreUserPref(UT_String("Web"), UT_String("YTDeveloperKey"), UT_String("DEVKEY"));
        movie = temp.file("clip.mov");
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(movieBytes);
        file.close();
        // Reads the fixture's answers when a request arrives, so the tests can change them after
        // SetUp and between rounds.
        server.setHandler([this](const CvnTestHttpServer::Request& request) {
            CvnTestHttpServer::Response response;
            if (request.path == "/schemas/2007/categories.cat") {
                response = categoriesAnswer;
            } else if (request.path == "/youtube/accounts/ClientLogin") {
                // Queued answers are used up one per sign-in, and with none left the sign-in
                // succeeds. The user named in the second line, meuser, becomes part of the
                // upload's path.
                response.body = signInAnswers.empty() ? QByteArray("Auth=TOKEN123\nYouTubeUser=meuser\n")
                                                      : signInAnswers.front();
                if (!signInAnswers.empty())
                    signInAnswers.pop_front();
            } else if (request.path.startsWith("/feeds/api/users/")) {
                response = uploadAnswer;
            } else {
                response.status = "404 Not Found";
            }
            return response;
        });
        categoriesAnswer.body = kCategories;
        uploadAnswer.status = "201 Created";
        uploadAnswer.body = "<entry><id>1</id></entry>";
    }
    void TearDown() override
    {
        PLC_Credentials::Install(nullptr);
        ShippedFormsTest::TearDown();
    }

    // Answers the login dialogs, one entry each; a missing entry cancels.
    void AnswerLogins()
    {
        // A registration answers one dialog, so this method registers itself again from inside the
        // answer when another dialog is due.
        CvnAnswerNextModalOf("YouTubeAuthentication", [this](QWidget* modal) {
            ++dialogs;
            auto* dialog = qobject_cast<QDialog*>(modal);
            // Holds the categories of the latest dialog, not a sum over several.
            offered.clear();
            auto* combo = dialog->findChild<QComboBox*>("category");
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemText(i);
            auto* bar = dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons");
            // With nothing left in the queue the dialog is cancelled, so an unexpected one ends
            // instead of blocking the test. The inner check is needed because pop_front on an
            // empty deque is undefined.
            if (logins.empty() || logins.front().cancel) {
                if (!logins.empty())
                    logins.pop_front();
                emit bar->clickedCancel();
                return;
            }
            // A copy, because the entry is removed from the queue before its fields are used.
            const Login login = logins.front();
            logins.pop_front();
            dialog->findChild<QLineEdit*>("username")->setText(login.account);
            dialog->findChild<QLineEdit*>("password")->setText(login.password);
            dialog->findChild<QLineEdit*>("title")->setText(login.title);
            dialog->findChild<QTextEdit*>("description")->setPlainText(login.description);
            dialog->findChild<QLineEdit*>("tags")->setText(login.tags);
            dialog->findChild<QCheckBox*>("rememberLogin")->setChecked(login.remember);
            // Registered before OK is emitted, since the next dialog may open while that signal is
            // still being handled. Once the queue is empty nothing more is registered, unless
            // expectMoreDialogs asks for it.
            if (!logins.empty() || expectMoreDialogs)
                AnswerLogins();
            emit bar->clickedOK();
        });
    }
    // Returns the first match or null. The pointer leads into server.requests and ends with the
    // next clear of that list.
    const CvnTestHttpServer::Request* RequestTo(const QByteArray& path) const
    {
        for (const auto& request : server.requests)
            if (request.path == path)
                return &request;
        return nullptr;
    }

    PLC_Credentials::MemoryStore store;
    CvnTestHttpServer server;
    CvnTestHttpServer::Response categoriesAnswer;
    CvnTestHttpServer::Response uploadAnswer;
    std::deque<QByteArray> signInAnswers;
    std::deque<Login> logins;
    bool expectMoreDialogs = false;
    int dialogs = 0;
    QStringList offered;
    QString movie;
    // The length is given because the text holds a zero byte: measured as a C string it would end
    // after 7 bytes. The 14 take in the terminating zero too, so the upload has to carry line
    // breaks and zeros unchanged.
    const QByteArray movieBytes = QByteArray("MOVIE\r\n\0BYTES", 14);
    // One list for the whole test, so tests that run several cases have to clear it between them.
    Boxes boxes;
};

} // namespace

TEST_F(YouTubeExporterTest, the_movie_goes_up_with_its_metadata_and_the_account_is_remembered)
{
    CvnDiagnosticsCapture log;
    logins.push_back(Login());
    AnswerLogins();
    EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
    // The box about the finished upload comes last, so after it the requests and the kept account
    // can be checked.
    ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 10000));
    EXPECT_EQ(boxes.shown.back(), QString("Your animation has been uploaded to your YouTube account."));
    // The category "Old" has no assignable element and is left out, and the &amp; in the first
    // label reaches the user as a plain ampersand.
    EXPECT_EQ(offered, QStringList({"Film & Animation", "Comedy"}));

    const auto* categories = RequestTo("/schemas/2007/categories.cat");
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->method, QByteArray("GET"));
    EXPECT_EQ(categories->target, QByteArray("/schemas/2007/categories.cat?hl=en-US"));

    const auto* signIn = RequestTo("/youtube/accounts/ClientLogin");
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->method, QByteArray("POST"));
    EXPECT_EQ(signIn->header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    const QByteArray source = QUrl::toPercentEncoding(UT_ConfigCore::GetInstance()->BuildProductNameTextForDisplay().ToQString());
    // The at sign becomes %40 and the ampersand in the password %26; left bare, it would end the
    // password and start another field.
    EXPECT_EQ(signIn->body, "Email=me%40example.org&Passwd=s3cret%26pw&service=youtube&source=" + source);

    const auto* posted = RequestTo("/feeds/api/users/meuser/uploads");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->method, QByteArray("POST"));
    EXPECT_EQ(posted->header("authorization"), QByteArray("GoogleLogin auth=TOKEN123"));
    EXPECT_EQ(posted->header("gdata-version"), QByteArray("2"));
    EXPECT_EQ(posted->header("x-gdata-key"), QByteArray("key=DEVKEY"));
    EXPECT_EQ(posted->header("slug"), movie.toUtf8());
    EXPECT_EQ(posted->header("content-type"), QByteArray("multipart/related; boundary=\"99a3299\""));
    // The category is sent by its term, "Film", although the dialog offered the label "Film &
    // Animation". Since BuildHeader is the exporter's own code, this compares how header, movie
    // and closing line are joined; the escaping is checked on its own below.
    const QByteArray expected = EX_YouTubeProtocol::BuildHeader("My <walk> & run", "A walk cycle", "Film", "walk, cycle")
                                + movieBytes + "\n--99a3299--";
    // Counts the whole body: the header, the 14 bytes of the movie and the 12 of the closing line.
    EXPECT_EQ(posted->header("content-length"), QByteArray::number(expected.size()));
    EXPECT_EQ(posted->body, expected);
    // Unescaped, the angle brackets of the title would be read as an element of the metadata.
    EXPECT_TRUE(expected.contains("My &lt;walk&gt; &amp; run"));

    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // A remembered account is split: the name goes to the preferences, the password to the
    // credential store under YTPasswd.
    EXPECT_TRUE(preferences->rememberYTLogin);
    EXPECT_EQ(preferences->ytLogin, UT_String("me@example.org"));
    std::string secret;
    EXPECT_EQ(store.Lookup(u"Web", u"YTPasswd", secret), PLC_Credentials::Status::Ok);
    // The first part of the password, before its ampersand, so it is found whether the password
    // was logged as typed or percent-encoded.
    for (const char* hidden : {"s3cret", "TOKEN123"})
        EXPECT_EQ(log.text().find(hidden), std::string::npos) << hidden << " in the log";
}

TEST_F(YouTubeExporterTest, an_account_not_to_be_remembered_is_forgotten_at_the_end_of_the_upload)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // An older account is stored first, so that there is something to forget; with an empty store
    // the last check would hold anyway.
    preferences->rememberYTLogin = true;
    preferences->ytLogin = UT_String("old@example.org");
    preferences->SetYTPassword(UT_String("old"));
    preferences->StoreWebAccount();
    Login login;
    // The box is left unchecked although the preference was on, so the choice made in the dialog
    // has to win.
    login.remember = false;
    logins.push_back(login);
    AnswerLogins();
    EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
    ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 10000));
    EXPECT_FALSE(preferences->rememberYTLogin);
    EXPECT_TRUE(preferences->ytLogin.empty());
    // The password stored at the start is gone as well, not just the name in the preferences.
    EXPECT_EQ(store.Size(), 0u);
}

TEST_F(YouTubeExporterTest, sign_in_answers)
{
    // dialogs is the number of login dialogs the case must end with: 2 when the user is asked
    // again, 1 when the error ends the upload.
    struct Case
    {
        const char* what;
        QByteArray answer;
        const char* code;
        int dialogs;
    } cases[] = {
        {"bad password: told, then the dialog again", "Error=BadAuthentication\n", "[E1243]", 2},
        {"errors", "<errors><error/></errors>", "[E1244]", 1},
        {"one line only", "Auth=TOKEN123", "[E1244]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lasts for all the cases, so boxes, requests and the count of dialogs start
        // afresh in each.
        boxes.shown.clear();
        server.requests.clear();
        dialogs = 0;
        // One answer for the one sign-in of the case. The answer with a single line has a token
        // but no user, and so nothing to build the upload's path from.
        signInAnswers = {c.answer};
        logins = {Login()};
        // The dialog that returns after a bad password is cancelled, which ends the case without a
        // second sign-in.
        if (c.dialogs == 2)
            logins.push_back(Login{.cancel = true});
        AnswerLogins();
        EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
        // Waits for both, because the box comes before the dialog returns and would end the wait
        // too early if it stood alone.
        ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty() && dialogs == c.dialogs; }, 10000));
        EXPECT_TRUE(boxes.shown.front().endsWith(QLatin1String(c.code))) << boxes.shown.front().toStdString();
        EXPECT_EQ(RequestTo("/feeds/api/users/meuser/uploads"), nullptr);
    }
}

TEST_F(YouTubeExporterTest, missing_entries_are_named_in_one_box_and_the_dialog_comes_back)
{
    // The password stays filled in: a missing account alone is enough for the line that names
    // both.
    Login empty;
    empty.account.clear();
    empty.description.clear();
    empty.title.clear();
    logins = {empty, Login{.cancel = true}};
    AnswerLogins();
    EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
    // The second dialog is the one that came back after the box. Waiting for it shows that the
    // user gets another try.
    ASSERT_TRUE(CvnWaitUntil([&] { return dialogs == 2; }, 10000));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              QString("Please enter your login and password.\nPlease enter a description.\nPlease enter a title."));
    // The check comes before the network: with entries missing no sign-in is sent.
    EXPECT_EQ(RequestTo("/youtube/accounts/ClientLogin"), nullptr);
}

TEST_F(YouTubeExporterTest, network_errors_are_told_in_the_users_words)
{
    // The status is the server's answer to the category request, the first one an upload makes.
    // Where code is null, the failure must pass without a box.
    struct Case
    {
        const char* what;
        QByteArray status;
        int delayMs;
        const char* code; // null: no box
    } cases[] = {
        {"404", "404 Not Found", 0, "[E1240]"},
        {"405 (not permitted)", "405 Method Not Allowed", 0, nullptr},
        {"422 (unknown content)", "422 Unprocessable Entity", 0, "[E1262]"},
        {"500", "500 Internal Server Error", 0, "[E1242]"},
    };
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Web"), UT_String("UploadTimeoutMs"), 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        dialogs = 0;
        categoriesAnswer.status = c.status;
        categoriesAnswer.body.clear();
        categoriesAnswer.delayMs = c.delayMs;
        // The login dialog opens even after the category list has failed, so each case needs an
        // answer for it, here a cancel.
        logins = {Login{.cancel = true}};
        AnswerLogins();
        EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
        if (c.code) {
            ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 10000));
            EXPECT_TRUE(boxes.shown.front().endsWith(QLatin1String(c.code))) << boxes.shown.front().toStdString();
        } else {
            // The failed request brings the dialog back, without a word.
            ASSERT_TRUE(CvnWaitUntil([&] { return dialogs == 1; }, 10000));
            EXPECT_TRUE(boxes.shown.empty());
        }
        // Where a box is shown, the dialog comes after it. Waiting here uses up the queued answer,
        // which would otherwise be left over for the next case.
        ASSERT_TRUE(CvnWaitUntil([&] { return dialogs == 1; }, 10000));
        server.requests.clear();
    }
}

TEST_F(YouTubeExporterTest, without_a_network_the_site_is_said_to_be_out_of_reach_once_and_no_sign_in_is_asked)
{
    struct Case
    {
        const char* what;
        QString address; // empty: the test's server
        int delayMs;
        const char* host;
    } cases[] = {
        // Nothing listens on port 1 of this machine, as with no network.
        {"connection refused", QStringLiteral("http://127.0.0.1:1"), 0, "127.0.0.1"},
        {"unknown host (no name service)", QStringLiteral("http://nonexistent.invalid"), 0, "nonexistent.invalid"},
        {"silent past the time-out", QString(), 3000, "127.0.0.1"},
    };
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // The silent case delays its answer by 3000 ms, ten times this limit, so the time-out decides
    // and not the server.
    preferences->StoreUserPref(UT_String("Web"), UT_String("UploadTimeoutMs"), 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        server.requests.clear();
        dialogs = 0;
        categoriesAnswer.delayMs = c.delayMs;
        preferences->StoreUserPref(UT_String("Web"), UT_String("YTCategoryAddress"),
                                   UT_String(c.address.isEmpty() ? server.base() : c.address));
        // No dialog is expected here. The answer is queued all the same, so that one opened by
        // mistake is counted and cancelled instead of blocking the test.
        logins = {Login{.cancel = true}};
        AnswerLogins();
        {
            EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
            ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 15000));
            // Once the failed request has been heard to its end.
            ASSERT_TRUE(CvnWaitUntil(
                [&] {
                    // A reply handed to deleteLater stays a child of the exporter until its
                    // deferred delete is delivered. Sending those events here lets the list of
                    // replies run empty, which shows that no more news of the failure can come.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return upload.findChildren<QNetworkReply*>().isEmpty();
                },
                10000));
        }
        // Counted after the exporter is gone, so a second box during its end would be caught as
        // well.
        ASSERT_EQ(boxes.shown.size(), 1u) << boxes.shown.back().toStdString();
        EXPECT_EQ(boxes.shown[0], QStringLiteral("The video site %1 could not be reached: there is no network "
                                                 "connection, or the site gave no answer. Nothing can be uploaded "
                                                 "until it answers; try again once the network is back.")
                                      .arg(QLatin1String(c.host)));
        EXPECT_EQ(dialogs, 0) << "a sign-in that could not go out";
        EXPECT_EQ(RequestTo("/youtube/accounts/ClientLogin"), nullptr);
        // The answer waiting for a dialog that never came.
        CvnDropPendingAnswers();
    }
}

namespace {

// A TLS server whose certificate nobody signed: made by openssl for the test.
class SelfSignedServer : public QTcpServer
{
public:
    // Returns true once the server listens with a fresh key and certificate. It returns false when
    // openssl cannot be started, fails or needs more than 30 seconds, and when one of its files
    // cannot be read.
    bool Start(const QString& folder)
    {
        const QString key = folder + QStringLiteral("/key.pem"), cert = folder + QStringLiteral("/cert.pem");
        QProcess openssl;
        // -nodes leaves the key without a passphrase, so QSslKey can read it without one. The name
        // in the certificate is the address the test connects to, which leaves the missing
        // signature as the ground for refusing it.
        openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                                  "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1"});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile keyFile(key), certFile(cert);
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
            return false;
        m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
        m_certificate = QSslCertificate(certFile.readAll());
        // Listening comes last and only with a valid key and certificate, so a connection cannot
        // arrive before there is something to present.
        return !m_key.isNull() && !m_certificate.isNull() && listen(QHostAddress::LocalHost, 0);
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        // Taking over the raw connection lets the server answer with TLS. The socket is a child of
        // the server and is deleted with it, except when the descriptor cannot be used and it is
        // deleted at once.
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        socket->setPrivateKey(m_key);
        socket->setLocalCertificate(m_certificate);
        // The key and certificate have to be set before this, because the handshake it starts
        // presents them.
        socket->startServerEncryption();
    }

private:
    QSslKey m_key;
    QSslCertificate m_certificate;
};

} // namespace

TEST_F(YouTubeExporterTest, a_server_whose_certificate_nobody_signed_is_refused)
{
    // Without TLS support in Qt the connection would fail for another reason, so the test is
    // skipped instead of reporting a refusal.
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS here";
    SelfSignedServer tls;
    ASSERT_TRUE(tls.Start(temp.path())) << "openssl makes the key and certificate";
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Web"), UT_String("YTCategoryAddress"),
                                                 UT_String(QStringLiteral("https://127.0.0.1:%1").arg(tls.serverPort())));
    logins = {Login{.cancel = true}};
    AnswerLogins();
    EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
    ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 15000));
    EXPECT_TRUE(boxes.shown.front().endsWith(QLatin1String("[E1239]"))) << boxes.shown.front().toStdString();
    // As with the other failures of the category request, the login dialog follows the box; the
    // cancel queued above closes it.
    EXPECT_TRUE(CvnWaitUntil([&] { return dialogs == 1; }, 10000));
    // The refused request must not go to the plain test server instead.
    EXPECT_TRUE(server.requests.empty() || RequestTo("/schemas/2007/categories.cat") == nullptr);
}

TEST_F(YouTubeExporterTest, cancel_in_the_upload_progress_stops_a_stalled_upload)
{
    // A server that takes the connection and reads nothing: the upload
    // stalls once the network's buffers are full.
    QTcpServer stalled;
    // The connection is accepted by the listening server, but nothing in the test takes it up or
    // reads from it, so no answer to the upload comes.
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost, 0));
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Web"), UT_String("YTUploadAddress"),
                                                 UT_String(QStringLiteral("http://127.0.0.1:%1").arg(stalled.serverPort())));
    {
        // The block closes the file, which writes out what is still buffered, before the exporter
        // opens it.
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(48 * 1024 * 1024, 'm'));
    }
    // After the stopped upload the login dialog comes back; the user leaves.
    logins = {Login{}, Login{.cancel = true}};
    AnswerLogins();
    // The network's buffers take the whole body at once here, and a window
    // whose range is done before its show delay never comes up.
    struct ImmediateProgress
    {
        ImmediateProgress() { GUT_ProgressPace::SetTiming({0, 0, 0}); }
        // Puts the usual timing back for later tests. The object is declared before the exporter
        // and so outlives it: the short timing holds for the whole upload.
        ~ImmediateProgress() { GUT_ProgressPace::SetTiming({}); }
    } const immediate;
    EX_YouTubeExporter upload{PL_FileSpec(UT_String(movie))};
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(CvnWaitUntil(
        [&] {
            // The exporter gives no access to its progress window, so it is looked for among the
            // top-level windows by class and object name.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<QProgressDialog*>(top))
                    if (window->objectName() == QLatin1String("Uploading") && window->isVisible())
                        progress = window;
            // Also waits for the connection, so that the cancel meets an upload that has begun and
            // not one still connecting.
            return progress != nullptr && stalled.hasPendingConnections();
        },
        10000));
    progress->cancel();
    ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 10000));
    EXPECT_TRUE(boxes.shown.front().endsWith(QLatin1String("[E1241]"))) << boxes.shown.front().toStdString();
    ASSERT_TRUE(CvnWaitUntil([&] { return dialogs == 2; }, 10000));
    // Checked after the second dialog, when the stopped upload has run its course: the cancel must
    // be reported once, without another box for the broken connection.
    EXPECT_EQ(boxes.shown.size(), 1u);
}
