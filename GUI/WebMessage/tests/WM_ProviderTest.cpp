/*
 * Runs the web message code end to end: requests go to a loopback HTTP server, replies pass
 * through the loader and the provider, and the widgets and dialogs show the result. Fixture is the
 * application that the provider asks for folders, language and version, and it also owns the
 * server and the temporary folder. A test adjusts the files and the server's answers, calls init,
 * lets the event loop run until a condition holds, and then checks ids, requests, files or
 * captured lines. The provider and the loader's test server are set through static functions, so
 * they outlast a single object and the fixture resets both at its end.
 */
#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/WebMessage/WM_Config.h"
#include "GUI/WebMessage/WM_MessageLoader.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "GUI/WebMessage/WM_WebMessage.h"
#include "GUI/WebMessage/WM_WebMessageWidget.h"
#include "GUI/WebMessage/tests/WM_TestLines.h"

#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Http/CvnTestHttp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The height is fixed at 10 and the width tells the pictures apart: 30 for the start default, 40
// for the quit default, 50 for one from the server. QPixmap needs a running GUI application.
QByteArray Png(int width, QColor colour)
{
    QPixmap picture(width, 10);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The id fills both %1 places, so Reply(7, "a.png") holds id 7 and a link ending in /7. The source
// goes in last, so a percent sign in it is not taken for a marker.
QByteArray Reply(int id, const QString& source)
{
    return QStringLiteral("<reply><result>1</result><item><id>%1</id><source>%2</source><map>"
                          "<area shape='rect' href='https://www.example/%1'>0,0,5,5</area></map></item></reply>")
        .arg(id)
        .arg(source)
        .toUtf8();
}

// QFile does not create folders, so the parent path is made first. This lets tests write into the
// resources sub-folder or the saved folder before anything else has created them.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// An application with its own resources and data folders, and the loopback
// server standing in for the message server.
struct Fixture : WM_AppContext
{
    // Contexts 1 and 2 get a default message and picture, while the file named for context 3 is
    // left out so that it counts as unsupported. Calling init is left to each test, which can
    // replace these files before it.
    Fixture()
    {
        // The configuration names a host without a port, so the loader has to be told the port of
        // the loopback server.
        WM_MessageLoader::SetServerForTesting({}, server.port());
        writeConfig("127.0.0.1", 24);
        Write(resources("start.wmi"), Reply(1, "start.png"));
        Write(resources("start.png"), Png(30, Qt::red));
        Write(resources("quit.wmi"), Reply(2, "quit.png"));
        Write(resources("quit.png"), Png(40, Qt::green));
    }
    // This body runs before the members are destroyed, so the provider closes while the folder,
    // the server and the line collector still exist. Some tests have already closed the provider
    // by then, so close must bear being called twice in a row.
    ~Fixture() override
    {
        WM_MessageProvider::close();
        WM_MessageLoader::SetServerForTesting({}, 0);
    }

    // The argument format may contain "&", which would break the XML, so it is escaped: "?p=1&v=2"
    // is stored as "?p=1&amp;v=2". With the default format the request target ends in the
    // context's reqArg, which the server handlers use to tell contexts apart.
    void writeConfig(const QString& host, int refresh, const QString& argFormat = "?c=#MSGCONTEXT#")
    {
        Write(resources("wmessageconfig.xml"),
              QStringLiteral("<config><server><host>%1</host><urlPath>/m.php</urlPath><argFormat>%2</argFormat>"
                             "<refreshrate>%3</refreshrate></server><contexts>"
                             "<context id='1' reqArg='start' fileName='start.wmi'/>"
                             "<context id='2' reqArg='quit' fileName='quit.wmi'/>"
                             "<context id='3' reqArg='gone' fileName='missing.wmi'/></contexts></config>")
                  .arg(host, argFormat.toHtmlEscaped())
                  .arg(refresh)
                  .toUtf8());
    }
    // The server offers message `id` for context "start" and nothing for others.
    void serve(int id, QColor colour = Qt::blue)
    {
        // The handler runs long after serve has returned, so id and colour are captured by value.
        // A message reply names a picture with a query string, and a request for a path other than
        // /m.php gets a picture 50 wide.
        server.setHandler([this, id, colour](const CvnTestHttpServer::Request& request) {
            CvnTestHttpServer::Response response;
            if (request.path == "/m.php")
                response.body = request.target.contains("c=start")
                                    ? Reply(id, QStringLiteral("http://127.0.0.1/p%1.png?size=big").arg(id))
                                    : QByteArray("<reply><result>0</result></reply>");
            else
                response.body = Png(50, colour);
            return response;
        });
    }
    // The server's list also holds picture requests and keeps growing over several init and close
    // rounds of one fixture. Counts are therefore running totals: two contexts asked in two rounds
    // give 4.
    int dataRequests() const
    {
        return int(std::count_if(server.requests.begin(), server.requests.end(),
                                 [](const CvnTestHttpServer::Request& r) { return r.path == "/m.php"; }));
    }
    QString resources(const QString& name = {}) const { return temp.file("res/" + name); }
    // The provider keeps its files in "wmessage" below the folder that getPersistentPrefFolder
    // returns, so this path must follow that function.
    QString saved(const QString& name = {}) const { return temp.file("data/wmessage/" + name); }

    QString getWebAppID() const override { return "14133"; }
    QString getAppVersion() const override { return version; }
    QString getAppBuildNumber() const override { return "19051"; }
    QString getLanguage() const override { return "fr"; }
    QString getWMResourcesFolder() const override { return temp.file("res"); }
    // A message file in this sub-folder of the resources is preferred to the file of the same name
    // directly in the resources folder.
    QString getWMResourcesSubFolder() const override { return "cvn80-fr"; }
    QString getPersistentPrefFolder() const override { return temp.file("data"); }
    // Links are recorded instead of opened, so a test can compare them in the order of the clicks.
    void openWebSite(const QString& url) override { opened << url; }

    QStringList opened;
    CvnTestTemp temp;
    CvnTestHttpServer server;
    QString version = "80";
    WM_TestLines lines;
};

// Asks the provider afresh on each call, so it can serve as a wait condition. The id shows where a
// message came from: the fixture's defaults are 1 and 2, and the tests give other numbers to what
// the server or a saved file supplies.
int ShownId(int context)
{
    WM_WebMessage message;
    WM_MessageProvider::instance()->getCurrentMessage(context, message);
    return message.info().uniqueID();
}

} // namespace

TEST(WM_MessageLoader, the_request_target_carries_the_application_with_every_token_replaced)
{
    Fixture app;
    // The dots are dropped from the version in the request, so "8.1.2" goes out as v=812.
    app.version = "8.1.2";
    app.writeConfig("127.0.0.1", 24, "?p=#PRODUCTID#&v=#PRODUCTVERSION#&b=#BUILDNUMBER#&c=#MSGCONTEXT#&l=#LANGUAGE#"
                                     "&again=#MSGCONTEXT#&low=#language#");
    app.serve(5);
    // Switched off, the provider sends no request of its own, so the single request counted below
    // is the loader's. The init call must still come first, since the loader itself is given
    // neither the application nor the configuration.
    WM_MessageProvider::init(&app, false);
    WM_MessageLoader loader;
    WM_WebMessageData data;
    const int id = loader.DoMessageDataRequest("start", &data);
    ASSERT_GT(id, 0);
    // The reply is written through the pointer given to the request, so data has to stay alive
    // until the reply has arrived.
    ASSERT_TRUE(CvnWaitUntil([&] { return data.uniqueID() == 5; }));
    ASSERT_EQ(app.server.requests.size(), 1u);
    EXPECT_EQ(app.server.requests[0].method, "GET");
    // The lower-case token is left as it stands; its "#" goes out encoded,
    // since a raw one would end the request target.
    EXPECT_EQ(app.server.requests[0].target.toStdString(),
              "/m.php?p=14133&v=812&b=19051&c=start&l=fr&again=start&low=%23language%23");
    EXPECT_TRUE(app.lines.has(QStringLiteral("NEW DATA REQUEST(id=%1) : /m.php?p=14133&v=812&b=19051&c=start&l=fr"
                                             "&again=start&low=#language#")
                                  .arg(id)));
}

TEST(WM_MessageLoader, a_picture_is_fetched_from_its_host_by_its_path_only)
{
    Fixture app;
    app.serve(5);
    WM_MessageProvider::init(&app, false);
    WM_MessageLoader loader;
    QPixmap picture;
    std::vector<int> ready;
    QObject::connect(&loader, &WM_MessageLoader::imageReady, [&](int id) { ready.push_back(id); });
    // The query, the fragment and the port 9 of this address are all left out: the test port
    // replaces the 9, and the server sees just /pictures/a.png.
    const int id = loader.DoMessageImageRequest(QUrl("http://127.0.0.1:9/pictures/a.png?w=1#top"), &picture);
    ASSERT_TRUE(CvnWaitUntil([&] { return !ready.empty(); }));
    EXPECT_EQ(ready, std::vector<int>{id});
    EXPECT_EQ(picture.width(), 50);
    EXPECT_EQ(app.server.requests.at(0).target, "/pictures/a.png");
    EXPECT_TRUE(app.lines.has(QStringLiteral("REQUEST RECEIVED SUCCESSFULY (ID=%1)").arg(id)));
}

TEST(WM_MessageLoader, failed_and_empty_replies_are_told_apart)
{
    struct Case
    {
        const char* name;
        CvnTestHttpServer::Response response;
        // For a case that expects an error, the test demands exactly one, carrying the id of the
        // failed request.
        WM_Error::Type error; // NoError: no error reported
        bool ready;
    };
    CvnTestHttpServer::Response html;
    html.status = "500 Internal Server Error";
    html.body = "<html><body><h1>Oops</h1></body></html>";
    CvnTestHttpServer::Response none;
    none.body = "<reply><result>0</result></reply>";
    CvnTestHttpServer::Response dropped;
    dropped.drop = true;
    CvnTestHttpServer::Response message;
    message.body = Reply(4, "http://127.0.0.1/x.png");
    const Case cases[] = {
        {"an HTML error page", html, WM_Error::InvalidResponse, false},
        {"no message", none, WM_Error::NoError, false},
        {"a dropped connection", dropped, WM_Error::UnexpectedClose, false},
        {"a message", message, WM_Error::NoError, true},
    };
    // A new fixture for each case gives it an empty request list and an empty line collector, so
    // the success line searched for below cannot come from an earlier case.
    for (const Case& c : cases) {
        Fixture app;
        app.server.route("/m.php", c.response);
        WM_MessageProvider::init(&app, false);
        WM_MessageLoader loader;
        std::vector<WM_Error> errors;
        int ready = 0;
        QObject::connect(&loader, &WM_MessageLoader::error, [&](WM_Error e) { errors.push_back(e); });
        QObject::connect(&loader, &WM_MessageLoader::messageReady, [&](int) { ++ready; });
        WM_WebMessageData data;
        const int id = loader.DoMessageDataRequest("start", &data);
        // A request can end in three ways: with an error, with a ready message, or with just the
        // success line when the reply holds no message. Waiting for the signals alone would never
        // end in the "no message" case.
        ASSERT_TRUE(CvnWaitUntil([&] {
            return !errors.empty() || ready || app.lines.has(QStringLiteral("REQUEST RECEIVED SUCCESSFULY (ID=%1)").arg(id));
        })) << c.name;
        // The condition never holds, so this simply runs the event loop for a while. A second or
        // late signal would then be counted by the checks below.
        CvnWaitUntil([] { return false; }, 20);
        EXPECT_EQ(ready, c.ready ? 1 : 0) << c.name;
        if (c.error == WM_Error::NoError) {
            EXPECT_TRUE(errors.empty()) << c.name;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_EQ(errors[0].type(), c.error) << c.name;
            EXPECT_EQ(errors[0].relatedRequest(), id) << c.name;
        }
    }
}

TEST(WM_MessageLoader, a_refused_connection_is_reported_and_after_closing_replies_are_dropped)
{
    Fixture app;
    WM_MessageProvider::init(&app, false);
    quint16 closedPort = 0;
    {
        // A server is started and destroyed at once to learn a port on which nothing listens any
        // more, so that a connection to it is refused.
        CvnTestHttpServer gone;
        closedPort = gone.port();
    }
    WM_MessageLoader::SetServerForTesting({}, closedPort);
    WM_MessageLoader loader;
    std::vector<WM_Error> errors;
    QObject::connect(&loader, &WM_MessageLoader::error, [&](WM_Error e) { errors.push_back(e); });
    WM_WebMessageData data;
    const int id = loader.DoMessageDataRequest("start", &data);
    ASSERT_TRUE(CvnWaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].type(), WM_Error::ConnectionRefused);
    EXPECT_EQ(errors[0].relatedRequest(), id);

    // The same loader is pointed at a live server again, so silence from here on is due to
    // setClosing and not to the refused connection.
    WM_MessageLoader::SetServerForTesting({}, app.server.port());
    app.serve(5);
    loader.setClosing(true);
    int ready = 0;
    QObject::connect(&loader, &WM_MessageLoader::messageReady, [&](int) { ++ready; });
    loader.DoMessageDataRequest("start", &data);
    // A closing loader still sends the request. Waiting for its arrival shows that a reply was on
    // its way, and that it was dropped without a ready signal or a new error.
    ASSERT_TRUE(CvnWaitUntil([&] { return app.server.requests.size() == 1; }));
    CvnWaitUntil([] { return false; }, 50);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(WM_MessageProvider, a_server_message_is_shown_saved_at_close_and_shown_again_without_asking)
{
    {
        Fixture app;
        app.serve(7);
        WM_MessageProvider::init(&app, true);
        EXPECT_TRUE(WM_MessageProvider::isSupportedContext(1));
        EXPECT_FALSE(WM_MessageProvider::isSupportedContext(3)) << "its default message is missing";
        EXPECT_EQ(ShownId(1), 1) << "the default until the server answers";
        // The id changes from 1 to 7 when the server's message replaces the default, with the
        // event loop running inside the wait.
        ASSERT_TRUE(CvnWaitUntil([&] { return ShownId(1) == 7; }));
        EXPECT_EQ(app.dataRequests(), 2) << "contexts 1 and 2, none for the unsupported one";
        EXPECT_EQ(ShownId(2), 2) << "context 2 got no message";
        WM_WebMessage shown;
        WM_MessageProvider::instance()->getCurrentMessage(1, shown);
        EXPECT_EQ(shown.image().width(), 50);
        WM_MessageProvider::close();
        EXPECT_TRUE(QFile::exists(app.saved("wmessagesinfo.xml")));
        EXPECT_TRUE(QFile::exists(app.saved("message0.wmi")));
        EXPECT_TRUE(QFile::exists(app.saved("image0.png")));

        // The next start within the refresh period asks nothing.
        WM_MessageProvider::init(&app, true);
        EXPECT_EQ(ShownId(1), 7);
        // Gives an unwanted request time to arrive; without this wait the unchanged count would
        // prove little.
        CvnWaitUntil([] { return false; }, 50);
        EXPECT_EQ(app.dataRequests(), 2);
        WM_MessageProvider::close();

        // With a refresh rate of 0 every start asks; the same id is not
        // fetched twice.
        app.writeConfig("127.0.0.1", 0);
        const std::size_t before = app.server.requests.size();
        WM_MessageProvider::init(&app, true);
        // Two requests from the first run and two from this one make 4; the second run added none.
        ASSERT_TRUE(CvnWaitUntil([&] { return app.dataRequests() == 4; }));
        CvnWaitUntil([] { return false; }, 50);
        EXPECT_EQ(app.server.requests.size(), before + 2) << "no picture request for a known message";
        // Switched off, the server is never asked but saved messages show.
        WM_MessageProvider::close();
        WM_MessageProvider::init(&app, false);
        CvnWaitUntil([] { return false; }, 50);
        EXPECT_EQ(app.dataRequests(), 4);
        EXPECT_EQ(ShownId(1), 7);
    }
}

// A close with nothing new (no message fetched, no refresh) leaves the saved
// folder's files as they are: each still the file linked beside it before.
// A refresh since then writes them again.
TEST(WM_MessageProvider, a_close_with_nothing_new_leaves_the_saved_files_as_they_are)
{
    Fixture app;
    app.serve(7);
    WM_MessageProvider::init(&app, true);
    ASSERT_TRUE(CvnWaitUntil([&] { return ShownId(1) == 7; }));
    WM_MessageProvider::close();
    const QStringList names = {"wmessagesinfo.xml", "message0.wmi", "image0.png"};
    // Hard links work only within one file system, so the link folder lies in the same temporary
    // folder as the saved files.
    QDir().mkpath(app.temp.file("links"));
    for (const QString& name : names)
        ASSERT_EQ(::link(QFile::encodeName(app.saved(name)).constData(),
                         QFile::encodeName(app.temp.file("links/" + name)).constData()),
                  0)
            << name.toStdString();
    // A linked file keeps its inode: a file written anew cannot take it.
    auto same = [&](const QString& name) {
        // Both stat calls must succeed, so a saved file that has vanished counts as changed, too.
        struct stat a{}, b{};
        return ::stat(QFile::encodeName(app.saved(name)).constData(), &a) == 0
               && ::stat(QFile::encodeName(app.temp.file("links/" + name)).constData(), &b) == 0 && a.st_ino == b.st_ino;
    };

    // Within the refresh period, switched on or off: nothing new.
    for (const bool refresh : {true, false}) {
        WM_MessageProvider::init(&app, refresh);
        EXPECT_EQ(ShownId(1), 7);
        WM_MessageProvider::close();
        for (const QString& name : names)
            EXPECT_TRUE(same(name)) << name.toStdString() << (refresh ? ", refresh on" : ", refresh off");
    }

    // A refresh rate of 0 asks again: the time of the update is new.
    app.writeConfig("127.0.0.1", 0);
    WM_MessageProvider::init(&app, true);
    ASSERT_TRUE(CvnWaitUntil([&] { return app.dataRequests() == 4; }));
    WM_MessageProvider::close();
    // The index holds the time of the last update, so it changes after a refresh even though the
    // message is the same.
    EXPECT_FALSE(same("wmessagesinfo.xml"));
    WM_MessageProvider::init(&app, false);
    EXPECT_EQ(ShownId(1), 7) << "what was written again reads back";
}

TEST(WM_MessageProvider, the_greater_id_is_shown_and_the_resources_sub_folder_wins)
{
    Fixture app;
    app.writeConfig("127.0.0.1", 0);
    // Its id 11 differs from the 1 of the file directly in the resources folder, so the id shown
    // tells which file was read. The picture it names exists only in the parent folder.
    Write(app.resources("cvn80-fr/start.wmi"), Reply(11, "start.png"));
    WM_MessageProvider::init(&app, false);
    EXPECT_EQ(ShownId(1), 11);
    WM_MessageProvider::close();
    // The id 30 beats the default's 11 and is saved at close. The next run is offered 20, which
    // must not replace the saved 30.
    app.serve(30);
    WM_MessageProvider::init(&app, true);
    ASSERT_TRUE(CvnWaitUntil([&] { return ShownId(1) == 30; }));
    WM_MessageProvider::close();
    app.serve(20);
    WM_MessageProvider::init(&app, true);
    // The first run was switched off and asked nothing, so the two later runs with two contexts
    // each give 4.
    ASSERT_TRUE(CvnWaitUntil([&] { return app.dataRequests() == 4; }));
    CvnWaitUntil([] { return false; }, 100);
    EXPECT_EQ(ShownId(1), 30) << "20 arrived after 30 but is the smaller";
}

TEST(WM_MessageProvider, the_first_server_error_ends_all_exchange_for_the_run)
{
    Fixture app;
    app.writeConfig("127.0.0.1", 0);
    // Context "start" gets a page that is no message, while the other context gets a valid reply
    // with id 9. If exchange went on after the error, the picture q.png would be requested and id
    // 9 could show.
    app.server.setHandler([](const CvnTestHttpServer::Request& request) {
        CvnTestHttpServer::Response response;
        response.body = request.target.endsWith("start") ? QByteArray("<html>no</html>")
                                                         : Reply(9, "http://127.0.0.1/q.png");
        return response;
    });
    WM_MessageProvider::init(&app, true);
    ASSERT_TRUE(CvnWaitUntil([&] { return app.lines.has("Closing all comminication with the server......"); }));
    CvnWaitUntil([] { return false; }, 100);
    EXPECT_EQ(app.dataRequests(), 2);
    EXPECT_EQ(app.server.requests.size(), 2u) << "no picture asked after the error";
    EXPECT_EQ(ShownId(2), 2) << "the default message still shows";
    // The error is reported once, although two requests were under way.
    EXPECT_TRUE(app.lines.lines.filter("An error occurred while receiving request (id = ").size() == 1);
}

TEST(WM_MessageProvider, saved_files_are_only_read_and_deleted_inside_the_message_folder)
{
    Fixture app;
    // A saved index naming files elsewhere (hand-edited or planted).
    const QString outside = app.temp.file("elsewhere/secret.wmi");
    // The outside file has id 99 and the file of the same name inside the folder has id 5, so the
    // id shown reveals which of them was read.
    Write(outside, Reply(99, "http://127.0.0.1/s.png"));
    Write(app.temp.file("elsewhere/secret.png"), Png(8, Qt::black));
    Write(app.saved("secret.wmi"), Reply(5, "http://127.0.0.1/5.png"));
    Write(app.saved("secret.png"), Png(9, Qt::black));
    QDir().mkpath(app.saved("keep-me"));
    // The index gives absolute paths, of which just the file name is used: a path ending in
    // elsewhere/secret.wmi leads to secret.wmi in the message folder.
    Write(app.saved("wmessagesinfo.xml"),
          QStringLiteral("<!DOCTYPE WebMessages><Messages lastUpdate='2001-01-01T00:00:00'>"
                         "<message context='1' file='%1' imageFile='%2'/></Messages>")
              .arg(outside, app.temp.file("elsewhere/secret.png"))
              .toUtf8());
    WM_MessageProvider::init(&app, false);
    EXPECT_EQ(ShownId(1), 5) << "the file of that name inside the folder";
    WM_MessageProvider::close();
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QDir(app.saved("keep-me")).exists()) << "a folder is never deleted";
    // The message lives on under a numbered name of the provider's own, and the file it was read
    // from is removed at close.
    EXPECT_FALSE(QFile::exists(app.saved("secret.wmi")));
    EXPECT_TRUE(QFile::exists(app.saved("message0.wmi")));
}

TEST(WM_MessageProvider, closing_with_nothing_loaded_leaves_the_folder_empty)
{
    Fixture app;
    // This file is named by no index, yet close clears it away; the folder itself stays.
    Write(app.saved("old.png"), "x");
    WM_MessageProvider::init(&app, false);
    WM_MessageProvider::close();
    EXPECT_TRUE(QDir(app.saved()).exists());
    EXPECT_TRUE(QDir(app.saved()).entryList(QDir::Files).isEmpty());
}

namespace {

// The status-bar texts a widget sends up to its window.
struct StatusTips : QObject
{
    // Returning false lets the event go on to the window as usual, so watching does not change
    // what is tested. The cast is valid because the event type has been checked first.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StatusTip)
            tips << static_cast<QStatusTipEvent*>(event)->tip();
        return false;
    }
    QStringList tips;
};

// sendEvent delivers the event at once and does not take ownership, so a local event is enough and
// results can be checked on the next line. A move carries no button, while the other types carry
// the left one.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(WM_WebMessageWidget, link_areas_show_their_link_and_open_only_web_pages)
{
    Fixture app;
    // On the 30 by 10 picture the first area covers x 0 to 20 and the second x 10 to 29, so they
    // overlap from 10 to 20. The circle around 25,5 lies wholly within the second.
    Write(app.resources("start.wmi"),
          "<reply><result>1</result><item><id>1</id><source>start.png</source><map>"
          "<area shape='rect' href='https://first.example/' alt='First'>0,0,20,9</area>"
          "<area shape='rect' href='https://second.example/' alt='Second'>10,0,29,9</area>"
          "<area shape='circle' href='file:///etc/passwd' alt='File'>25,5,2</area></map></item></reply>");
    WM_MessageProvider::init(&app, false);
    QWidget window;
    StatusTips status;
    window.installEventFilter(&status);
    WM_WebMessageWidget widget(WM_MessageProvider::eStartContext, &window, "message");
    widget.UpdateForNewMessage();
    EXPECT_EQ(widget.size(), QSize(30, 10)) << "the picture's own size";
    EXPECT_TRUE(widget.hasMouseTracking());

    Mouse(&widget, QEvent::MouseButtonPress, {15, 5});
    EXPECT_EQ(app.opened, QStringList{"https://first.example/"}) << "the first of two areas wins";
    // The point 29,9 is the last corner of the second area, so the bounds of a rectangle count as
    // inside.
    Mouse(&widget, QEvent::MouseButtonPress, {29, 9});
    Mouse(&widget, QEvent::MouseButtonPress, {25, 5}); // the file circle lies under "second", added earlier
    EXPECT_EQ(app.opened.size(), 3);
    app.opened.clear();
    // A message whose only area there is a local file opens nothing.
    Write(app.resources("start.wmi"),
          "<reply><result>1</result><item><id>1</id><source>start.png</source><map>"
          "<area shape='rect' href='file:///etc/passwd'>0,0,29,9</area></map></item></reply>");
    WM_WebMessageWidget local(WM_MessageProvider::eStartContext, &window, nullptr);
    Mouse(&local, QEvent::MouseButtonPress, {3, 3});
    EXPECT_TRUE(app.opened.isEmpty());

    Mouse(&widget, QEvent::MouseMove, {2, 2});
    EXPECT_EQ(widget.toolTip(), "First");
    EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
    ASSERT_FALSE(status.tips.isEmpty());
    EXPECT_EQ(status.tips.back(), "https://first.example/");
    // The picture is 10 high, so y 40 is outside all areas and tool tip, cursor and status text go
    // back to empty.
    Mouse(&widget, QEvent::MouseMove, {2, 40});
    EXPECT_EQ(widget.toolTip(), "");
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(status.tips.back(), "");
    // The circle reaches from y 3 to y 7 at x 25, so y 2 is in the second area alone.
    Mouse(&widget, QEvent::MouseMove, {25, 2});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(status.tips.back(), "") << "leaving clears the status text";
    EXPECT_EQ(widget.toolTip(), "Second") << "but keeps the tool tip";
    EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
}

TEST(WM_WebMessageWidget, a_new_message_reports_a_resize_only_when_its_size_differs)
{
    Fixture app;
    WM_MessageProvider::init(&app, false);
    WM_WebMessageWidget widget(WM_MessageProvider::eStartContext, nullptr, nullptr);
    // Sizes the widget to the default picture of 30 by 10 before the counter is connected, so this
    // first change is not counted.
    widget.UpdateForNewMessage();
    int resized = 0;
    QObject::connect(&widget, &WM_WebMessageWidget::resized, [&] { ++resized; });
    WM_WebMessage same(WM_WebMessageData(Reply(5, "x.png")), QPixmap(30, 10));
    widget.OnMessageReady(&same);
    // The widget may take over a message only once the event loop runs, so the test waits for its
    // id. The message is passed by pointer and therefore stays alive to the end of the test.
    CvnWaitUntil([&] { return widget.shownMessage().info().uniqueID() == 5; });
    EXPECT_EQ(resized, 0);
    WM_WebMessage other(WM_WebMessageData(Reply(6, "x.png")), QPixmap(60, 20));
    widget.OnMessageReady(&other);
    ASSERT_TRUE(CvnWaitUntil([&] { return widget.shownMessage().info().uniqueID() == 6; }));
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(widget.size(), QSize(60, 20));
}

TEST(WM_WebMessageDlg, a_frameless_dialog_whose_close_button_sits_at_the_bottom_right)
{
    Fixture app;
    WM_MessageProvider::init(&app, false);
    {
        WM_WebMessageDlg dialog(WM_MessageProvider::eQuitContext, nullptr, "quit");
        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.closeButton()->objectName(), "closeBtn");
        EXPECT_EQ(dialog.closeButton()->text(), "Close");
        // exec does not return until the dialog closes, so the checks and the click are queued
        // beforehand and run inside its event loop. The dialog as context object cancels the timer
        // if it is destroyed first.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(dialog.size(), QSize(40, 10));
            // The button is 80 by 25 and keeps 10 from the right and bottom edges. With a picture
            // of 40 by 10 this gives -50,-25, so a position outside the dialog is not corrected.
            EXPECT_EQ(dialog.closeButton()->pos(), QPoint(40 - 80 - 10, 10 - 25 - 10));
            dialog.closeButton()->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    }
    {
        WM_WebMessageDlg dialog(WM_MessageProvider::eQuitContext, nullptr, nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            // Escape ends the dialog as rejected, while the close button above ends it as
            // accepted.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &escape);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
}

namespace {

// A nested dialog of a fixed size, as the start page is.
WM_NestedDialog* Nested(QSize size)
{
    // The dialog has no parent, so the caller owns it; the tests put it into a unique_ptr.
    auto* nested = new WM_NestedDialog(nullptr, "nested", false, Qt::Dialog);
    nested->setWindowTitle("Start");
    nested->resize(size);
    return nested;
}

// One solid colour is enough to recognise the icon later by a single pixel.
QPixmap Icon(QColor colour)
{
    QPixmap icon(16, 16);
    icon.fill(colour);
    return icon;
}

// Handling an event can post another, as a show or a resize leads to a new layout. Several rounds
// let such follow-up events run before sizes are checked.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(WM_SideWebMessageDlg, the_panel_is_the_nested_dialog_plus_the_message_at_the_dialogs_height)
{
    Fixture app;
    // A picture taller than the nested dialog does not make the panel taller.
    Write(app.resources("start.png"), [] {
        // Png always makes pictures 10 high, so this one of 30 by 500 is built by hand. Its width
        // still adds to the panel, 200 + 30 = 230, while the height stays at the nested dialog's
        // 100.
        QPixmap picture(30, 500);
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }());
    WM_MessageProvider::init(&app, false);
    struct Case
    {
        const char* name;
        bool shown;
        QSize size;
    };
    for (const Case& c : {Case{"hidden", false, {200, 100}}, Case{"shown", true, {230, 100}}}) {
        SCOPED_TRACE(c.name);
        // Declared outside the panel's scope because the dialog must outlive it. The panel takes
        // the dialog as a child and has to release it on destruction; otherwise Qt would delete it
        // and the unique_ptr would delete it again.
        std::unique_ptr<WM_NestedDialog> nested(Nested({200, 100}));
        {
            WM_SideWebMessageDlg panel(nested.get(), WM_MessageProvider::eStartContext, QPixmap(), QPixmap(), true,
                                       c.shown, nullptr, nullptr);
            EXPECT_EQ(panel.windowTitle(), "Start");
            EXPECT_EQ(nested->parentWidget(), &panel);
            EXPECT_FALSE(nested->isWindow());
            panel.show();
            Settle();
            EXPECT_EQ(panel.size(), c.size);
            EXPECT_EQ(panel.messageWidget()->isVisible(), c.shown);
            EXPECT_FALSE(panel.toggleButton()->isVisible());
        }
        // The nested dialog outlives the panel, a window again.
        EXPECT_EQ(nested->parentWidget(), nullptr);
        EXPECT_EQ(nested->size(), QSize(200, 100));
    }
    // With the toggle switched off, missing icons are no error, so nothing at all may be reported.
    EXPECT_TRUE(app.lines.lines.isEmpty()) << app.lines.lines.join('\n').toStdString();
}

TEST(WM_SideWebMessageDlg, the_toggle_shows_and_hides_the_message_at_the_right_edge)
{
    Fixture app;
    WM_MessageProvider::init(&app, false);
    std::unique_ptr<WM_NestedDialog> nested(Nested({200, 100}));
    // The left icon is on the toggle while the message is shown, the right one while it is hidden;
    // red and blue keep them apart.
    const QPixmap left = Icon(Qt::red), right = Icon(Qt::blue);
    WM_SideWebMessageDlg panel(nested.get(), WM_MessageProvider::eStartContext, left, right, false, true, nullptr,
                               nullptr);
    panel.show();
    Settle();
    QToolButton* toggle = panel.toggleButton();
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_EQ(toggle->size(), QSize(31, 31));
    // The button touches the right edge and is centred by integer division: x is 230 - 31 = 199
    // and y is 50 - 15 = 35.
    EXPECT_EQ(toggle->pos(), QPoint(panel.width() - 31, panel.height() / 2 - 31 / 2));
    EXPECT_EQ(toggle->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    const QSize first = panel.size();
    EXPECT_EQ(first, QSize(230, 100));
    toggle->click();
    Settle();
    EXPECT_EQ(panel.size(), QSize(200, 100));
    EXPECT_FALSE(panel.messageWidget()->isVisible());
    EXPECT_EQ(toggle->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // The button moves with the edge of the narrower panel, to 200 - 31 = 169, and stays at y 35.
    EXPECT_EQ(toggle->pos(), QPoint(200 - 31, 100 / 2 - 31 / 2));
    toggle->click();
    Settle();
    EXPECT_EQ(panel.size(), first);
    EXPECT_EQ(toggle->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST(WM_SideWebMessageDlg, a_toggle_without_pictures_is_reported_and_hidden)
{
    Fixture app;
    WM_MessageProvider::init(&app, false);
    std::unique_ptr<WM_NestedDialog> nested(Nested({200, 100}));
    // One missing icon is enough for the report, since the condition asks for both. The toggle is
    // requested here, yet it stays hidden and the panel remains usable.
    WM_SideWebMessageDlg panel(nested.get(), WM_MessageProvider::eStartContext, QPixmap(), Icon(Qt::blue), false,
                               true, nullptr, nullptr);
    panel.show();
    Settle();
    EXPECT_FALSE(panel.toggleButton()->isVisible());
    ASSERT_EQ(app.lines.lines.size(), 1);
    EXPECT_TRUE(app.lines.lines[0].startsWith(
        "WM_ASSERT: \"!_leftPxm.isNull() && !_rightPxm.isNull()\" in GUI/WebMessage/WM_SideWebMessageDlg ("));
}

TEST(WM_SideWebMessageDlg, the_panel_closes_with_the_nested_dialogs_result_and_only_a_window_rejects)
{
    Fixture app;
    WM_MessageProvider::init(&app, false);
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "reject");
        std::unique_ptr<WM_NestedDialog> nested(Nested({200, 100}));
        WM_SideWebMessageDlg panel(nested.get(), WM_MessageProvider::eStartContext, QPixmap(), QPixmap(), true, true,
                                   nullptr, nullptr);
        int done = 0;
        QObject::connect(nested.get(), &WM_NestedDialog::dlgDone, [&] { ++done; });
        // The nested dialog is closed from inside the panel's event loop, and its own result must
        // come back from the panel's exec. The dlgDone signal is counted to show that it fires
        // just once.
        QTimer::singleShot(0, nested.get(), [&] { accept ? nested->accept() : nested->reject(); });
        EXPECT_EQ(panel.exec(), accept ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(done, 1);
    }
    // Embedded as a plain child, Escape leaves the panel and its dialog alone.
    QWidget host;
    std::unique_ptr<WM_NestedDialog> nested(Nested({200, 100}));
    auto* panel = new WM_SideWebMessageDlg(nested.get(), WM_MessageProvider::eStartContext, QPixmap(), QPixmap(),
                                           true, false, nullptr, nullptr);
    // setParent without flags clears the window flag, so the panel becomes an ordinary child of
    // the host. Escape then no longer hides it or emits rejected.
    panel->setParent(&host); // as the program embeds it
    host.show();
    panel->show();
    int rejected = 0;
    QObject::connect(panel, &QDialog::rejected, [&] { ++rejected; });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel, &escape);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(rejected, 0);
    // Locals are destroyed in reverse order, so the nested dialog would go before the host and any
    // panel still in it. Deleting the panel here lets it release the dialog while both exist.
    delete panel;
}
