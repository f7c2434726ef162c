// The social-video upload with the browser played by the test: the
// authorisation page handed to the desktop, the redirect to the local
// listener, the token exchange and the upload against a local server, the
// answers that stop it, and no secret in the log.
#include "GUI/Export/EX_FacebookExporter.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "TestSupport/CvnDiagnostics.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Http/CvnTestHttp.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives EX_FacebookExporter from both ends: the desktop opener is replaced, a local HTTP server
// answers the token and upload requests, and a plain socket plays the browser. SetUp must write
// the addresses, keys and redirect port into the preferences before an exporter is constructed.
// Start queues the login answer and constructs the exporter, Redirect then brings the code to the
// listener on that port, and the exporter goes on to the server by itself. The tests read the
// outcome from StatusText, the recorded requests and the recorded boxes.
const char* const kAppId = "123456789012345";
const char* const kSecret = "0123456789abcdef0123456789abcdef";
// The token, the code and the secret are searched for in the captured log at the end of the first
// test, so each needs a text that would not turn up there by chance.
const char* const kToken = "TOKEN9f8e7d";
const char* const kCode = "CODE5a4b3c";

// Records the text of a message box and answers 1 at once, so that no box waits for a user. It has
// to exist before the exporter is constructed, because a box can already come up inside that
// constructor, as the taken port shows.
struct FacebookBoxes : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text.ToQString());
        return 1;
    }
    std::vector<QString> shown;
    UT_MsgHandlerSetter setter{this};
};

quint16 FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a port that is free. The probe closes when the function
    // returns, which leaves the number for the exporter's listener.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The server's handler reads tokenAnswer and uploadAnswer when a request comes in, so a test can
// change them between two uploads without installing a new handler.
class FacebookExporterTest : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        const UT_String web("Web");
        // This address is handed to the replaced opener and not fetched, so it need not exist. The
        // next one must be the local server, since the token exchange and the upload really go
        // there.
        preferences->StoreUserPref(web, UT_String("FBAuthAddress"), UT_String("https://auth.example.org"));
        preferences->StoreUserPref(web, UT_String("FBGraphAddress"), UT_String(server.base()));
        preferences->StoreUserPref(web, UT_String("FBHomePage"), UT_String("https://home.example.org/"));
        preferences->StoreUserPref(web, UT_String("FBAppId"), UT_String(kAppId));
        preferences->StoreUserPref(web, UT_String("FBClientSecret"), UT_String(kSecret));
        // Kept in the fixture as well as in the preferences: Redirect connects to the same number
        // the exporter listens on.
        port = FreePort();
        preferences->StoreUserPref(web, UT_String("FBRedirectPort"), int(port));
        // In milliseconds. The test with the silent browser lowers it to 300 to see it run out.
        preferences->StoreUserPref(web, UT_String("FBRedirectWaitMs"), 5000);
        movie = temp.file("clip.mov");
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(movieBytes);
        file.close();
        // Records the address and reports success without starting a browser. The former handler
        // is kept for TearDown to put back: this one captures the fixture and must not be called
        // once the fixture is gone.
        previousOpener = PLD_Opener::SetHandlerForTesting([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        // The token ends at the ampersand: the upload is expected to carry TOKEN9f8e7d without the
        // expiry behind it.
        tokenAnswer.body = QByteArray("access_token=") + kToken + "&expires=5";
        uploadAnswer.body = "{\"id\":\"10150\"}";
        server.setHandler([this](const CvnTestHttpServer::Request& request) {
            if (request.path == "/oauth/access_token")
                return tokenAnswer;
            if (request.path == "/me/videos")
                return uploadAnswer;
            // A request to some other path gets a 404, so a wrongly built address cannot pass for
            // a good one.
            CvnTestHttpServer::Response missing;
            missing.status = "404 Not Found";
            return missing;
        });
    }
    void TearDown() override
    {
        PLD_Opener::SetHandlerForTesting(previousOpener);
        ShippedFormsTest::TearDown();
    }

    // The login dialog, answered with the title and description.
    void AnswerLogin(const QString& title, const QString& description, bool thenCancel = false)
    {
        // Queued ahead, because the dialog opens while the exporter is being constructed. The
        // texts are captured by value: the strings passed by Start are temporaries that are gone
        // by the time the dialog comes up.
        CvnAnswerNextModalOf("FacebookAuthentication", [title, description, thenCancel](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            dialog->findChild<QLineEdit*>("title")->setText(title);
            dialog->findChild<QTextEdit*>("description")->setPlainText(description);
            // The cancel is queued before OK is emitted, since the dialog may come back while that
            // signal is still being handled.
            if (thenCancel)
                CvnAnswerNextModalOf("FacebookAuthentication", [](QWidget* again) {
                    emit again->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedCancel();
                });
            emit dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->clickedOK();
        });
    }
    // On return the login dialog has been answered, and the exporter has either handed its address
    // to the opener or failed with a box. The ampersand in the title is there to test the encoding
    // of the upload address.
    std::unique_ptr<EX_FacebookExporter> Start()
    {
        AnswerLogin(QStringLiteral("Walk & run"), QStringLiteral("A walk cycle"));
        return std::make_unique<EX_FacebookExporter>(PL_FileSpec(UT_String(movie)), 6.0);
    }
    // The browser coming back to the listener with `request`; its answer.
    QByteArray Redirect(const QByteArray& request)
    {
        QTcpSocket browser;
        browser.connectToHost(QHostAddress::LocalHost, port);
        // An empty result means that the connection was not made, so a caller checking the start
        // of the answer fails as it should.
        if (!CvnWaitUntil([&] { return browser.state() == QAbstractSocket::ConnectedState; }))
            return QByteArray();
        browser.write(request);
        QByteArray answer;
        // Collects the answer until the listener closes the connection, which is what marks the
        // end of an HTTP/1.0 answer without a length. The last readAll adds whatever is still
        // buffered.
        CvnWaitUntil([&] {
            answer += browser.readAll();
            return browser.state() == QAbstractSocket::UnconnectedState;
        });
        return answer + browser.readAll();
    }
    // Gives the first request to that path, or null. The pointer leads into server.requests, so it
    // must not be used after the list has been cleared.
    const CvnTestHttpServer::Request* RequestTo(const QByteArray& path) const
    {
        for (const auto& request : server.requests)
            if (request.path == path)
                return &request;
        return nullptr;
    }

    CvnTestHttpServer server;
    CvnTestHttpServer::Response tokenAnswer;
    CvnTestHttpServer::Response uploadAnswer;
    quint16 port = 0;
    QString movie;
    // 12 bytes in front, 3000 in the middle and 4 at the end, 3016 in all: the marked ends show
    // that the upload holds the whole file, neither cut nor shifted.
    QByteArray movieBytes = QByteArray("MOVIE-BYTES-") + QByteArray(3000, 'm') + "-END";
    std::vector<QUrl> opened;
    PLD_Opener::Handler previousOpener;
};

} // namespace

TEST_F(FacebookExporterTest, the_browser_signs_in_the_code_buys_a_token_and_the_movie_goes_up)
{
    // Starts before the exporter exists, so that the search at the end covers the upload from its
    // first step.
    CvnDiagnosticsCapture log;
    FacebookBoxes boxes;
    auto exporter = Start();
    ASSERT_TRUE(exporter->Wizard());
    EXPECT_TRUE(exporter->Wizard()->isVisible());
    EXPECT_EQ(exporter->StatusText(), QStringLiteral("Please login to your Facebook account..."));
    ASSERT_EQ(opened.size(), 1u);
    const QString redirect = QStringLiteral("http://localhost:%1/").arg(port);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://auth.example.org/dialog/oauth/?client_id=") + kAppId
                                        + QStringLiteral("&scope=publish_actions&redirect_uri=") + redirect);

    // The state parameter behind the code checks where the code is cut: the token request below
    // must carry CODE5a4b3c alone.
    const QByteArray answer = Redirect(QByteArray("GET /?code=") + kCode + "&state=1 HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("https://home.example.org/"));
    // Two waits, because a request that has reached the server does not mean that the exporter has
    // read the answer. The wizard's final state can be checked only after the second.
    ASSERT_TRUE(CvnWaitUntil([&] { return RequestTo("/me/videos") != nullptr; }));
    ASSERT_TRUE(CvnWaitUntil([&] { return exporter->StatusText().startsWith(QLatin1String("Your animation")); }));

    const CvnTestHttpServer::Request* token = RequestTo("/oauth/access_token");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->method, QByteArray("POST"));
    EXPECT_EQ(token->header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(token->body, QByteArray("client_id=") + kAppId + "&redirect_uri="
                               + QUrl::toPercentEncoding(redirect) + "&client_secret=" + kSecret + "&code=" + kCode);
    const CvnTestHttpServer::Request* upload = RequestTo("/me/videos");
    EXPECT_EQ(upload->method, QByteArray("POST"));
    // "Walk & run" becomes Walk%20%26%20run. A bare ampersand would end the title and start
    // another parameter.
    EXPECT_EQ(upload->target, QByteArray("/me/videos?access_token=") + kToken + "&title=Walk%20%26%20run"
                                  + "&description=A%20walk%20cycle");
    EXPECT_TRUE(upload->header("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(upload->body.contains("Content-Type: video/mp4\r\n"));
    EXPECT_TRUE(upload->body.contains(QByteArray("Content-Disposition: form-data; filename=\"")
                                      + QFileInfo(movie).fileName().toUtf8() + "\"\r\n"))
        << "the file's name, not the folders it lies in";
    // An empty line ends the part's headers, the file's bytes follow unchanged, and a line break
    // with two dashes opens the closing boundary.
    EXPECT_TRUE(upload->body.contains("\r\n\r\n" + movieBytes + "\r\n--"));

    QPushButton* ok = exporter->Wizard()->findChild<QPushButton*>("okPushButton");
    // Once the movie is up there is nothing left to cancel; OK is the button that closes the
    // wizard.
    EXPECT_FALSE(exporter->Wizard()->findChild<QPushButton*>("cancelPushButton")->isEnabled());
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_FALSE(exporter->Wizard()->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    for (const char* secret : {kToken, kCode, kSecret})
        EXPECT_EQ(log.text().find(secret), std::string::npos) << secret;
}

TEST_F(FacebookExporterTest, answers_that_stop_the_upload_say_why)
{
    // An empty shown stands for success, which is then read from the status text. uploaded tells
    // whether the video request must have gone out, whatever came of it.
    struct Case
    {
        const char* name;
        QByteArray redirect;
        QByteArray token;
        QByteArray upload;
        QString shown;
        bool uploaded;
    };
    // In the first case the plus in Permissions+error is read as a space and the text ends at the
    // ampersand. In the third the upload is sent and its answer refused, so a box is shown
    // although uploaded is true.
    const Case cases[] = {
        {"a refusal in the redirect", "GET /?error=access_denied&error_description=Permissions+error& HTTP/1.1\r\n\r\n",
         "", "", QStringLiteral("Facebook login error: \nPermissions error"), false},
        {"a token without expiry", QByteArray("GET /?code=") + kCode + " HTTP/1.1\r\n\r\n",
         QByteArray("access_token=") + kToken, "{\"id\":\"1\"}", QString(), true},
        {"an upload answer without an id", QByteArray("GET /?code=") + kCode + " HTTP/1.1\r\n\r\n",
         QByteArray("access_token=") + kToken, "{\"error\":\"quota\"}", QStringLiteral("Facebook error: \n{\"error\":\"quota\"}"),
         true},
        {"a token answer of another kind", QByteArray("GET /?code=") + kCode + " HTTP/1.1\r\n\r\n", "{\"error\":\"bad code\"}",
         "", QStringLiteral("Facebook error: \n{\"error\":\"bad code\"}"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second and third cases leave an upload request behind; without this the fourth,
        // which expects none, would find it.
        server.requests.clear();
        tokenAnswer.body = c.token;
        uploadAnswer.body = c.upload;
        // Declared before the exporter and so destroyed after it: messages still have a receiver
        // while the exporter goes. The next round then listens on the same port.
        FacebookBoxes boxes;
        auto exporter = Start();
        Redirect(c.redirect);
        if (c.shown.isEmpty()) {
            ASSERT_TRUE(CvnWaitUntil([&] { return exporter->StatusText().startsWith(QLatin1String("Your animation")); }));
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }));
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0], c.shown);
            EXPECT_FALSE(exporter->Wizard()->isVisible()) << "an error closes the wizard";
        }
        EXPECT_EQ(RequestTo("/me/videos") != nullptr, c.uploaded);
    }
}

TEST_F(FacebookExporterTest, a_taken_port_and_a_browser_that_connects_but_never_asks_end_the_upload)
{
    {
        // Holding the port makes the exporter's own listen fail inside its constructor, so the box
        // is there without any waiting. The end of the block gives the port back to the parts
        // below.
        QTcpServer taken;
        ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, port));
        FacebookBoxes boxes;
        auto exporter = Start();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], QStringLiteral("Error while acquiring session information, please try again.\n[E1233]"));
        EXPECT_FALSE(exporter->Wizard()->isVisible());
        EXPECT_TRUE(opened.empty()) << "no browser without a listener";
    }
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("Web"), UT_String("FBRedirectWaitMs"), 300);
    {
        // Signing in may take longer than the wait: it has not started yet.
        FacebookBoxes boxes;
        auto exporter = Start();
        QElapsedTimer signingIn;
        signingIn.start();
        // Lets 900 ms go by, three times the wait of 300, unless a box ends it sooner. The limit
        // of 2000 lies above that, so the elapsed time decides.
        CvnWaitUntil([&] { return !boxes.shown.empty() || signingIn.elapsed() > 900; }, 2000);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(exporter->Wizard()->isVisible());
        EXPECT_EQ(exporter->StatusText(), QStringLiteral("Please login to your Facebook account..."));
        const QByteArray answer = Redirect(QByteArray("GET /?code=") + kCode + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
        EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\r\n")) << answer.toStdString();
        ASSERT_TRUE(CvnWaitUntil([&] { return exporter->StatusText().startsWith(QLatin1String("Your animation")); }));
        EXPECT_TRUE(boxes.shown.empty());
    }
    // Once connected, the browser has the wait to send its request line.
    FacebookBoxes boxes;
    auto exporter = Start();
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(CvnWaitUntil([&] { return silent.state() == QAbstractSocket::ConnectedState; }));
    // There is no line end, so the listener goes on waiting for the rest of the request line until
    // the 300 ms are over.
    silent.write("GET /?co");
    ASSERT_TRUE(CvnWaitUntil([&] { return exporter->StatusText() == QStringLiteral("Acquiring authentication..."); }));
    // The program keeps working while it waits.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    // At 20 ms a tick, a wait of 300 ms has room for about 15. Asking for 5 allows for a slow
    // machine, yet a wait that blocks the event loop would still fail.
    tick.start(20);
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(CvnWaitUntil([&] { return !boxes.shown.empty(); }, 3000));
    // Less than the full 300, because this clock starts after the new status was seen, when part
    // of the wait is already gone.
    EXPECT_GE(waited.elapsed(), 250);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Facebook error: \nGET /?co"));
    EXPECT_FALSE(exporter->Wizard()->isVisible());
    // The listener is gone: a late browser finds no one.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(late.waitForConnected(500));
}

TEST_F(FacebookExporterTest, a_missing_title_and_description_are_asked_for_in_one_box)
{
    FacebookBoxes boxes;
    // The last argument queues the cancel for the dialog that comes back after the box; without it
    // that dialog would stay open inside the constructor.
    AnswerLogin(QString(), QString(), true);
    EX_FacebookExporter exporter(PL_FileSpec(UT_String(movie)), 6.0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Please enter a description.\nPlease enter a title."));
    // The missing entries stop the exporter before the sign-in: no address reaches the opener and
    // no wizard is made.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(exporter.Wizard(), nullptr);
}
