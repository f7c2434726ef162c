/*
 * Runs UT_FileDownload against an HTTP server on the loopback interface and checks what arrives,
 * what is signalled and which files are left on disk. A typical test starts TestHttpServer,
 * attaches an Outcomes recorder to the service before the first request, and then waits until the
 * returned id shows up as finished. The path asked for chooses the scenario; /hold keeps a reply
 * open, so that a test can cut, abort or destroy it midway. Credentials are static state of
 * UT_FileDownload, so the tests that need them set them through CredentialsScope.
 */
#include "Service/UtilitiesSrv/UT_FileDownload.h"

#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/Http/CvnTestHttp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The loopback server, answering by path:
//   /hello    200 with "hello world"
//   /missing  404
//   /private  200 with "secret page" for the right Basic credentials, else 401
//   /reject   always 401
//   /hold     headers for 100000 bytes and a first chunk, then waits for
//             dropHeld() to cut the connection
class TestHttpServer : public CvnTestHttpServer
{
public:
    TestHttpServer()
    {
        // The handler keeps a pointer to this object, so the server must stay at one address while
        // requests can arrive.
        setHandler([this](const Request& request) { return respond(request); });
    }

    // Counts the requests for path that carried an Authorization header, right or wrong. That
    // tells a challenge left unanswered (0) from one answered once or again and again.
    int authorizedRequests(const QByteArray& path) const
    {
        int n = 0;
        for (const Request& r : requests)
            if (r.path == path && !r.authorization.isEmpty())
                ++n;
        return n;
    }

    // HTTP Basic authentication sends user and password joined by a colon, in Base64, after the
    // scheme name. The tests that expect success must configure the same pair.
    QByteArray acceptedAuthorization = "Basic " + QByteArray("updater:s3cret").toBase64();

private:
    Response respond(const Request& request) const
    {
        // A 401 has to name its scheme in this header, or the client has no challenge to answer.
        const QByteArray challenge = "WWW-Authenticate: Basic realm=\"updates\"\r\n";
        Response response;
        if (request.path == "/hello") {
            // This branch must come before the next one, which answers 401 for /private whatever
            // the request carries.
            response.body = "hello world";
        } else if (request.path == "/private" && request.authorization == acceptedAuthorization) {
            response.body = "secret page";
        } else if (request.path == "/private" || request.path == "/reject") {
            response.status = "401 Unauthorized";
            response.body = "no";
            response.headers = challenge;
        } else if (request.path == "/hold") {
            // Only 1000 of the promised 100000 bytes follow, so the client keeps waiting, and a
            // cut connection counts as an error and not as the normal end of the body.
            response.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(1000, 'x');
            response.hold = true;
        } else {
            response.status = "404 Not Found";
            response.body = "not here";
        }
        return response;
    }
};

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    return CvnWaitUntil(done, timeoutMs);
}

// Records what a service signals.
struct Outcomes
{
    // The connections hold a bare pointer to this object. An Outcomes declared after its service
    // is destroyed before it, so a test has to see its requests end before it returns.
    explicit Outcomes(UT_FileDownload& service)
    {
        QObject::connect(&service, &UT_FileDownload::finished, [this](int id, bool err) {
            finished.push_back({id, err});
        });
        QObject::connect(&service, &UT_FileDownload::allFinished, [this] { ++allFinished; });
    }
    bool hasFinished(int id) const
    {
        for (const auto& f : finished)
            if (f.first == id)
                return true;
        return false;
    }
    // Gives the error flag of the first finished signal for id. An id that has not finished also
    // gives false, so a false result means success only once hasFinished(id) is true.
    bool failed(int id) const
    {
        for (const auto& f : finished)
            if (f.first == id)
                return f.second;
        return false;
    }
    // The comparison adds 1 or 0 per entry, so an end signalled twice counts as 2, which
    // hasFinished would hide.
    int timesFinished(int id) const
    {
        int n = 0;
        for (const auto& f : finished)
            n += f.first == id;
        return n;
    }
    // Request id and error flag, in the order the signals came.
    std::vector<std::pair<int, bool>> finished;
    int allFinished = 0;
};

// Hidden files are listed too, so that a leftover temporary file cannot go unnoticed because of
// its name.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Sets the credentials for one scope, so that they do not carry over into later tests of the same
// process. The end of the scope puts back empty credentials and not the earlier ones, so scopes
// must not be nested.
struct CredentialsScope
{
    explicit CredentialsScope(const UT_DownloadCredentials& c) { UT_FileDownload::SetCredentials(c); }
    ~CredentialsScope() { UT_FileDownload::SetCredentials({}); }
};

} // namespace

TEST(UT_FileDownload, downloads_into_its_own_buffer_which_the_caller_then_takes)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);

    // The cast names the QBuffer overload. Given a null buffer, the service writes into one of its
    // own, which is fetched by id afterwards.
    const int id = service.downloadUrl(server.url("/hello"), static_cast<QBuffer*>(nullptr));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_FALSE(out.failed(id));
    EXPECT_EQ(out.allFinished, 1);

    // With false the buffer stays with the service, and asking again gives the same pointer. With
    // true it passes to the caller, hence the unique_ptr, and the id then leads to null.
    QBuffer* first = service.buffer(id, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(service.buffer(id, false), first);
    std::unique_ptr<QBuffer> taken(service.buffer(id, true));
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(taken->data(), QByteArray("hello world"));
    EXPECT_EQ(service.buffer(id, false), nullptr);
}

TEST(UT_FileDownload, two_services_never_hand_out_the_same_request_id)
{
    TestHttpServer server;
    UT_FileDownload a;
    UT_FileDownload b;
    Outcomes outA(a);
    Outcomes outB(b);
    QBuffer bufA, bufB;

    // The requests alternate between the services, so ids that keep rising show that the two do
    // not count separately: then idA and idB would both be the first number.
    const int idA = a.downloadUrl(server.url("/hello"), &bufA);
    const int idB = b.downloadUrl(server.url("/hello"), &bufB);
    const int idA2 = a.downloadUrl(server.url("/hello"), static_cast<QBuffer*>(nullptr));
    EXPECT_GT(idA, 0);
    EXPECT_GT(idB, idA);
    EXPECT_GT(idA2, idB);
    ASSERT_TRUE(waitUntil([&] { return outA.finished.size() == 2 && outB.finished.size() == 1; }));
    EXPECT_EQ(bufA.data(), QByteArray("hello world"));
    // The id was handed out by b, so a has no buffer to give for it.
    EXPECT_EQ(a.buffer(idB, false), nullptr);
}

TEST(UT_FileDownload, a_url_without_scheme_is_fetched_over_http)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    QBuffer buffer;

    // A URL that starts with two slashes has a host, a port and a path but no scheme.
    const QUrl noScheme(QStringLiteral("//127.0.0.1:%1/hello").arg(server.port()));
    ASSERT_TRUE(noScheme.scheme().isEmpty());
    const int id = service.downloadUrl(noScheme, &buffer);
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_FALSE(out.failed(id));
    EXPECT_EQ(buffer.data(), QByteArray("hello world"));
}

TEST(UT_FileDownload, refuses_a_missing_device_or_an_invalid_url_without_signalling)
{
    UT_FileDownload service;
    Outcomes out(service);
    QBuffer buffer;
    CvnTestTemp temp;

    // download() refuses by returning null, downloadUrl() by returning -1, which cannot be
    // mistaken for a request id, as those are above 0.
    EXPECT_EQ(service.download(QUrl("http://127.0.0.1/"), nullptr), nullptr);
    EXPECT_EQ(service.downloadUrl(QUrl(), &buffer), -1);
    EXPECT_EQ(service.downloadUrl(QUrl(), temp.file("x.bin")), -1);
    // Lets events already queued run, so that a signal put off until later would be caught by the
    // checks below as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(out.finished.empty());
    EXPECT_EQ(out.allFinished, 0);
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

TEST(UT_FileDownload, a_file_download_replaces_the_existing_file_and_leaves_no_temporary_file)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;
    const QString target = temp.file("update.pkg");
    {
        // The block closes the file before the download starts, so the old content is on disk by
        // then.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // These 36 bytes are more than the 11 that replace them, so writing over the file without
        // cutting it would leave a visible tail.
        old.write("old package, longer than the new one");
    }

    const int id = service.downloadUrl(server.url("/hello"), target);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_FALSE(out.failed(id));
    EXPECT_EQ(readFile(target), QByteArray("hello world"));
    EXPECT_EQ(filesIn(temp.path()), QStringList{"update.pkg"});
}

TEST(UT_FileDownload, a_server_error_ends_as_failed_and_leaves_no_file)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;
    const QString target = temp.file("update.pkg");

    const int id = service.downloadUrl(server.url("/missing"), target);
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_TRUE(out.failed(id));
    // Qt reports a failed reply both as an error and as finished, but the caller must hear of it
    // once.
    EXPECT_EQ(out.timesFinished(id), 1);
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

TEST(UT_FileDownload, a_dropped_connection_removes_the_partly_written_file)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;
    const QString target = temp.file("update.pkg");

    const int id = service.downloadUrl(server.url("/hold"), target);
    // The first chunk lands on disk under a temporary name...
    ASSERT_TRUE(waitUntil([&] {
        // Waits for the exact size of the first chunk, so the file is known to be partly written
        // when the connection is cut.
        const QStringList files = filesIn(temp.path());
        return files.size() == 1 && QFileInfo(temp.file(files.front())).size() == 1000;
    }));
    // The target's own name stays free until a download has succeeded.
    EXPECT_FALSE(QFile::exists(target));
    // ...and goes when the server cuts the connection.
    server.dropHeld();
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_TRUE(out.failed(id));
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

TEST(UT_FileDownload, a_failed_download_over_an_existing_file_leaves_that_file_as_it_was)
{
    const QByteArray old("the package the user had, kept byte for byte");
    for (const char* how : {"a server error", "a dropped connection", "an abort"}) {
        // Each way of failing gets its own server, service and folder, so nothing left by one can
        // affect the next.
        TestHttpServer server;
        UT_FileDownload service;
        Outcomes out(service);
        CvnTestTemp temp;
        const QString target = temp.file("update.pkg");
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        // Made a std::string so that == compares the text; on the bare pointers it would compare
        // addresses.
        const std::string name = how;
        const int id = service.downloadUrl(server.url(name == "a server error" ? "/missing" : "/hold"), target);
        ASSERT_GT(id, 0) << how;
        if (name != "a server error") {
            // Two files are the old package and the temporary one, so the failure is sure to
            // strike while the download is under way. The server error is left out, as it ends by
            // itself without such a moment to wait for.
            ASSERT_TRUE(waitUntil([&] { return filesIn(temp.path()).size() == 2; })) << how;
            EXPECT_EQ(readFile(target), old) << how << ": untouched while the download runs";
            if (name == "an abort")
                service.abort();
            else
                server.dropHeld();
        }
        ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); })) << how;
        EXPECT_TRUE(out.failed(id)) << how;
        EXPECT_EQ(readFile(target), old) << how;
        EXPECT_EQ(filesIn(temp.path()), QStringList{"update.pkg"}) << how;
    }
}

TEST(UT_FileDownload, a_download_its_acceptance_refuses_leaves_the_existing_file_and_no_temporary)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;
    const QString target = temp.file("update.pkg");
    writeFile(target, "the package the user had");
    QByteArray seen;
    // The callback gets the path of the downloaded file. Its false turns a transfer that went
    // through into a failed request.
    const int id = service.downloadUrl(server.url("/hello"), target, [&](const QString& downloaded) {
        seen = readFile(downloaded);
        return false;
    });
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_EQ(seen, QByteArray("hello world")) << "the whole download is looked at before it replaces anything";
    EXPECT_TRUE(out.failed(id));
    EXPECT_EQ(readFile(target), QByteArray("the package the user had"));
    EXPECT_EQ(filesIn(temp.path()), QStringList{"update.pkg"});
}

TEST(UT_FileDownload, downloads_into_the_same_file_write_under_distinct_temporary_names)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;
    const QString target = temp.file("update.pkg");

    // Both replies are held open, so both temporary files exist at the same moment; a shared name
    // would show up as a single file.
    const int first = service.downloadUrl(server.url("/hold"), target);
    const int second = service.downloadUrl(server.url("/hold"), target);
    ASSERT_TRUE(waitUntil([&] { return filesIn(temp.path()).size() == 2; }));
    // The names start with the target's name and end in .part, so the part between has to keep
    // them apart.
    for (const QString& name : filesIn(temp.path()))
        EXPECT_TRUE(name.startsWith("update.pkg.") && name.endsWith(".part")) << name.toStdString();
    server.dropHeld();
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(first) && out.hasFinished(second); }));
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
}

TEST(UT_FileDownload, a_target_that_cannot_be_written_ends_as_failed)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;

    // The folder does not exist, so no file can be created in it. Unlike an invalid URL, this
    // still gives a valid id, and the failure arrives through the finished signal.
    const int id = service.downloadUrl(server.url("/hello"), temp.file("no-such-folder/update.pkg"));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_TRUE(out.failed(id));
    EXPECT_EQ(out.timesFinished(id), 1);
}

TEST(UT_FileDownload, abort_ends_running_requests_as_failed_and_removes_their_files)
{
    TestHttpServer server;
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;
    const QString target = temp.file("update.pkg");

    const int fileId = service.downloadUrl(server.url("/hold"), target);
    const int bufferId = service.downloadUrl(server.url("/hold"), static_cast<QBuffer*>(nullptr));
    // Waits until both requests are truly running: one has its temporary file, the other has bytes
    // in its buffer. The buffer can be looked at by id before its request ends.
    ASSERT_TRUE(
        waitUntil([&] { return !filesIn(temp.path()).isEmpty() && service.buffer(bufferId, false)->size() > 0; }));

    // The checks follow without waiting, because abort() has to signal both ends before it
    // returns. allFinished comes once for the two requests together.
    service.abort();
    EXPECT_TRUE(out.failed(fileId));
    EXPECT_TRUE(out.failed(bufferId));
    EXPECT_EQ(out.allFinished, 1);
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
    // The network layer's own end of the reply must not be reported again.
    QCoreApplication::processEvents();
    server.dropHeld();
    // A condition that is never true makes this a pause of 20 ms, in which a late second signal
    // could still arrive.
    waitUntil([] { return false; }, 20);
    EXPECT_EQ(out.finished.size(), 2u);
    // The buffer of an aborted request can still be taken, and whoever takes it has to delete it.
    delete service.buffer(bufferId, true);
}

TEST(UT_FileDownload, abort_with_nothing_running_signals_nothing)
{
    UT_FileDownload service;
    Outcomes out(service);
    // allFinished stands for the end of real requests, so an idle service must not raise it.
    service.abort();
    EXPECT_TRUE(out.finished.empty());
    EXPECT_EQ(out.allFinished, 0);
}

TEST(UT_FileDownload, destroying_the_service_ends_its_running_requests)
{
    TestHttpServer server;
    CvnTestTemp temp;
    // Kept outside the service's scope and filled without Outcomes, because the signal comes while
    // the service is being destroyed, when an Outcomes declared after it would already be gone.
    std::vector<std::pair<int, bool>> finished;
    int id = 0;
    {
        UT_FileDownload service;
        QObject::connect(&service, &UT_FileDownload::finished, [&](int i, bool err) { finished.push_back({i, err}); });
        id = service.downloadUrl(server.url("/hold"), temp.file("update.pkg"));
        ASSERT_TRUE(waitUntil([&] { return !filesIn(temp.path()).isEmpty(); }));
    }
    ASSERT_EQ(finished.size(), 1u);
    // The destructor has to report the request as failed, under the id it was given.
    EXPECT_EQ(finished[0], std::make_pair(id, true));
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
    server.dropHeld();
}

TEST(UT_FileDownload, answers_the_configured_loopback_server_with_the_credentials)
{
    TestHttpServer server;
    CredentialsScope credentials({QUrl(server.base()), "updater", "s3cret"});
    UT_FileDownload service;
    Outcomes out(service);
    QBuffer buffer;

    const int id = service.downloadUrl(server.url("/private"), &buffer);
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_FALSE(out.failed(id));
    EXPECT_EQ(buffer.data(), QByteArray("secret page"));
    // The first attempt goes out without credentials and draws the 401. It is not counted here, so
    // 1 means that a single answer was enough.
    EXPECT_EQ(server.authorizedRequests("/private"), 1);
}

TEST(UT_FileDownload, a_server_that_keeps_rejecting_gets_the_credentials_six_times_then_all_requests_end)
{
    TestHttpServer server;
    CredentialsScope credentials({QUrl(server.base()), "updater", "s3cret"});
    UT_FileDownload service;
    Outcomes out(service);
    CvnTestTemp temp;

    // This request has nothing wrong with it and is kept running on purpose: giving up on /reject
    // has to end it too.
    const int heldId = service.downloadUrl(server.url("/hold"), temp.file("update.pkg"));
    ASSERT_TRUE(waitUntil([&] { return !filesIn(temp.path()).isEmpty(); }));
    const int rejectedId = service.downloadUrl(server.url("/reject"), static_cast<QBuffer*>(nullptr));

    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(rejectedId) && out.hasFinished(heldId); }));
    // Without a limit, every 401 would be answered with the same pair again and the request would
    // never end.
    EXPECT_EQ(server.authorizedRequests("/reject"), 6);
    EXPECT_TRUE(out.failed(rejectedId));
    EXPECT_TRUE(out.failed(heldId));
    EXPECT_EQ(out.allFinished, 1);
    EXPECT_TRUE(filesIn(temp.path()).isEmpty());
    server.dropHeld();
    delete service.buffer(rejectedId, true);
}

TEST(UT_FileDownload, keeps_the_credentials_from_a_server_other_than_the_configured_one)
{
    TestHttpServer server;
    // Same machine, other scheme and host: the challenge stays unanswered.
    CredentialsScope credentials({QUrl("https://updates.example.com"), "updater", "s3cret"});
    UT_FileDownload service;
    Outcomes out(service);
    QBuffer buffer;

    const int id = service.downloadUrl(server.url("/private"), &buffer);
    ASSERT_TRUE(waitUntil([&] { return out.hasFinished(id); }));
    EXPECT_TRUE(out.failed(id));
    // A failed request could also mean that wrong credentials were sent; the count of 0 shows that
    // none were.
    EXPECT_EQ(server.authorizedRequests("/private"), 0);
}

TEST(UT_FileDownload, credentials_go_only_to_the_configured_host_and_over_https_unless_it_is_loopback_http)
{
    struct Row
    {
        const char* name;
        const char* configured;
        const char* asking;
        bool answered;
    };
    // The host has to match whatever its case. A plain http address configured for a host other
    // than loopback is answered over https only. Ports count as well: 8123 does not match 8124,
    // and a configured 8443 does not match a request that names no port.
    const Row rows[] = {
        {"configured https host", "https://updates.example.com", "https://updates.example.com/pkg", true},
        {"host compared without case", "https://updates.example.com", "https://UPDATES.example.com/pkg", true},
        {"another host", "https://updates.example.com", "https://evil.example.net/pkg", false},
        {"configured host over plain http", "https://updates.example.com", "http://updates.example.com/pkg", false},
        {"plain http configuration, request over https", "http://updates.example.com", "https://updates.example.com/",
         true},
        {"plain http configuration is not answered over http", "http://updates.example.com",
         "http://updates.example.com/", false},
        {"loopback http configuration", "http://127.0.0.1:8123", "http://127.0.0.1:8123/pkg", true},
        {"loopback http, other port", "http://127.0.0.1:8123", "http://127.0.0.1:8124/pkg", false},
        {"localhost http configuration", "http://localhost:8123", "http://localhost:8123/pkg", true},
        {"https configuration with a port", "https://updates.example.com:8443", "https://updates.example.com/pkg",
         false},
        {"nothing configured", "", "https://updates.example.com/pkg", false},
    };
    for (const Row& row : rows) {
        CredentialsScope credentials({QUrl(row.configured), "updater", "s3cret"});
        // The decision needs just the asking URL and the static credentials, so no server runs
        // here and the hosts need not exist.
        EXPECT_EQ(UT_FileDownload::MayAnswerChallenge(QUrl(row.asking)), row.answered) << row.name;
    }
    CredentialsScope noUser({QUrl("https://updates.example.com"), "", "s3cret"});
    EXPECT_FALSE(UT_FileDownload::MayAnswerChallenge(QUrl("https://updates.example.com/pkg")));
}
