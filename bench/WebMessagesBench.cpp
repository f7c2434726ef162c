// Web messages: reply documents read beside QDomDocument::setContent of the
// same bytes, the link-area hit test beside QRegion::contains over the same
// shapes, and the provider's init with a server that answers after 2 s
// beside init with web messages off.

#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/WebMessage/WM_ImageMap.h"
#include "GUI/WebMessage/WM_MessageLoader.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_WebMessage.h"
#include "GUI/WebMessage/WM_WebMessageData.h"
#include "TestSupport/Http/CvnTestHttp.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>

#include <random>
#include <vector>

namespace {

// Ten thousand reply documents of twenty areas each, rectangles and circles.
const std::vector<QByteArray>& Replies()
{
    // The documents are built on the first call and kept until the program ends. Both reply
    // benchmarks call Replies() before their timed loop, so building the 10,000 strings is not
    // measured, and both read the same bytes.
    static const std::vector<QByteArray> replies = [] {
        std::vector<QByteArray> out;
        for (int d = 0; d < 10000; ++d) {
            QByteArray xml = "<reply><result>1</result><item><id>" + QByteArray::number(d + 1) +
                             "</id><expiration>2030-01-01</expiration><source>http://127.0.0.1/m" +
                             QByteArray::number(d) + ".png</source><map>";
            for (int a = 0; a < 20; ++a) {
                // Adding d shifts the areas from one document to the next, and the remainders keep
                // x in 0 to 399 and y in 0 to 299. Area 3 of document 390 gets x = (111 + 390) %
                // 400 = 101 and y = (159 + 390) % 300 = 249.
                const int x = (a * 37 + d) % 400, y = (a * 53 + d) % 300;
                if (a % 2)
                    xml += "<area shape='circle' href='https://www.example/" + QByteArray::number(a) + "' alt='Area " +
                           QByteArray::number(a) + "'>" + QByteArray::number(x) + "," + QByteArray::number(y) +
                           ",20</area>";
                else
                    xml += "<area shape='rect' href='https://www.example/" + QByteArray::number(a) + "' alt='Area " +
                           QByteArray::number(a) + "'>" + QByteArray::number(x) + "," + QByteArray::number(y) + "," +
                           QByteArray::number(x + 40) + "," + QByteArray::number(y + 30) + "</area>";
            }
            out.push_back(xml + "</map></item></reply>");
        }
        return out;
    }();
    return replies;
}

void BM_ReplyDocuments(benchmark::State& state)
{
    const std::vector<QByteArray>& replies = Replies();
    for (auto _ : state)
        for (const QByteArray& bytes : replies) {
            // A new object for each document keeps results of the previous one out of the reading.
            // Its construction and destruction count in the time, as those of the QDomDocument do
            // in the benchmark beside it.
            WM_WebMessageData data;
            benchmark::DoNotOptimize(data.loadFromXml(bytes));
        }
}
BENCHMARK(BM_ReplyDocuments)->Unit(benchmark::kMillisecond);

void BM_ReplyDocumentsDomOnly(benchmark::State& state)
{
    const std::vector<QByteArray>& replies = Replies();
    for (auto _ : state)
        for (const QByteArray& bytes : replies) {
            QDomDocument document;
            benchmark::DoNotOptimize(document.setContent(bytes));
        }
}
BENCHMARK(BM_ReplyDocumentsDomOnly)->Unit(benchmark::kMillisecond);

// Fifty areas over a 640 x 480 message and a million positions over it.
struct HitData
{
    HitData()
    {
        QByteArray xml = "<map>";
        // The fixed seed repeats the same shapes in every run, so timings of different runs stay
        // comparable. The positions further down continue the same sequence, so one more draw per
        // area would change them too.
        std::mt19937 random(7);
        for (int a = 0; a < 50; ++a) {
            // x is 0 to 599, y is 0 to 439 and size is 10 to 49, so a shape may reach past the
            // edge of the message: a rectangle at x = 599 with size 49 ends at 648.
            const int x = int(random() % 600), y = int(random() % 440), size = 10 + int(random() % 40);
            if (a % 2) {
                xml += "<area shape='circle' href='h'>" + QByteArray::number(x) + "," + QByteArray::number(y) + "," +
                       QByteArray::number(size / 2) + "</area>";
                // The ellipse's box is centred on the circle given in the XML. With x = 100 and
                // size = 20 the radius is 10, and the box starts at 90 and is 21 wide, so it
                // covers 90 to 110.
                regions.emplace_back(QRect(x - size / 2, y - size / 2, size + 1, size + 1), QRegion::Ellipse);
            } else {
                xml += "<area shape='rect' href='h'>" + QByteArray::number(x) + "," + QByteArray::number(y) + "," +
                       QByteArray::number(x + size) + "," + QByteArray::number(y + size) + "</area>";
                // A QRect made from two points includes both corners, so the region ends at the
                // same x + size and y + size that the area text names. The QRect constructor
                // taking a width would need size + 1 here.
                regions.emplace_back(QRect(QPoint(x, y), QPoint(x + size, y + size)));
            }
        }
        QDomDocument document;
        document.setContent(xml + "</map>");
        // The areas go in one by one in document order, the order in which their regions were
        // added. Entry n of regions therefore stands for area n of the map.
        for (QDomElement area = document.documentElement().firstChildElement(); !area.isNull();
             area = area.nextSiblingElement())
            map.addArea(area);
        for (int i = 0; i < 1000000; ++i)
            points.emplace_back(int(random() % 640), int(random() % 480));
    }
    WM_ImageMap map;
    std::vector<QRegion> regions;
    std::vector<QPoint> points;
};

const HitData& Hits()
{
    static const HitData data;
    return data;
}

void BM_HitTest(benchmark::State& state)
{
    const HitData& data = Hits();
    // The strings are shared by all the calls and live outside the loop, so creating and
    // destroying them is not part of the measured time.
    QString href, alt;
    for (auto _ : state) {
        int hits = 0;
        for (const QPoint& point : data.points)
            hits += data.map.test(point, href, alt);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond);

void BM_HitTestQRegion(benchmark::State& state)
{
    const HitData& data = Hits();
    for (auto _ : state) {
        int hits = 0;
        for (const QPoint& point : data.points)
            for (const QRegion& region : data.regions)
                if (region.contains(point)) {
                    ++hits;
                    // Leaving at the first region that contains the point counts a position once
                    // even where shapes overlap. A position outside all the shapes is the dearest
                    // case, with 50 contains calls.
                    break;
                }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_HitTestQRegion)->Unit(benchmark::kMillisecond);

// An application whose message server (the loopback one) answers after 2 s.
struct SlowServerApp : WM_AppContext
{
    SlowServerApp()
    {
        server.setHandler([](const CvnTestHttpServer::Request&) {
            CvnTestHttpServer::Response response;
            response.delayMs = 2000;
            response.body = "<reply><result>0</result></reply>";
            return response;
        });
        // The loader's server setting is static and outlives this object, so it must point to the
        // loopback port before a provider is initialised, and the destructor has to reset it.
        WM_MessageLoader::SetServerForTesting({}, server.port());
        const QString res = folder.filePath("res");
        QDir().mkpath(res);
        // The context ids and file names here belong together with the files written below:
        // context 1 names start.wmi, whose source is start.png, and context 2 does the same with
        // quit.
        Write(res + "/wmessageconfig.xml",
              "<config><server><host>127.0.0.1</host><urlPath>/m.php</urlPath><argFormat>?c=#MSGCONTEXT#"
              "</argFormat><refreshrate>0</refreshrate></server><contexts>"
              "<context id='1' reqArg='start' fileName='start.wmi'/>"
              "<context id='2' reqArg='quit' fileName='quit.wmi'/></contexts></config>");
        for (const char* name : {"start", "quit"}) {
            Write(res + "/" + name + ".wmi", QByteArray("<reply><result>1</result><item><id>1</id><source>") + name +
                                                 ".png</source><map/></item></reply>");
            QImage picture(200, 100, QImage::Format_ARGB32);
            picture.fill(Qt::white);
            picture.save(res + "/" + name + ".png", "PNG");
        }
    }
    // The destructor body runs before the members are destroyed, so the loader is given port 0
    // while the server still exists and keeps no port of a server that is gone.
    ~SlowServerApp() override { WM_MessageLoader::SetServerForTesting({}, 0); }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString getWebAppID() const override { return "14133"; }
    QString getAppVersion() const override { return "80"; }
    QString getAppBuildNumber() const override { return "19051"; }
    QString getLanguage() const override { return "en"; }
    // This has to name the same folder that the constructor filled with the configuration, the
    // .wmi files and the pictures.
    QString getWMResourcesFolder() const override { return folder.filePath("res"); }
    QString getWMResourcesSubFolder() const override { return "cvn80-en"; }
    QString getPersistentPrefFolder() const override { return folder.filePath("data"); }
    void openWebSite(const QString&) override {}

    QTemporaryDir folder;
    CvnTestHttpServer server;
};

void Init(benchmark::State& state, bool refresh)
{
    // One application serves all the iterations, which keeps the server start and the file writing
    // out of the time. The provider receives its address, and each pass closes the provider, so
    // none is left when the application is destroyed.
    SlowServerApp app;
    for (auto _ : state) {
        WM_MessageProvider::init(&app, refresh);
        // Asking for a message starts the exchange where there is one.
        WM_WebMessage message;
        benchmark::DoNotOptimize(WM_MessageProvider::instance()->getCurrentMessage(1, message));
        // Closing is needed so that the next pass starts with a new init, but it is left out of
        // the time: only init and the request for context 1 are compared.
        state.PauseTiming();
        WM_MessageProvider::close();
        state.ResumeTiming();
    }
}

void BM_InitWithSlowServer(benchmark::State& state)
{
    Init(state, true);
}
// A fixed count stops the library from choosing its own from the measured time, which leaves out
// the paused close. It also adds "/iterations:20" to the reported name, so the pair in main must
// change with it.
BENCHMARK(BM_InitWithSlowServer)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InitWithMessagesOff(benchmark::State& state)
{
    Init(state, false);
}
BENCHMARK(BM_InitWithMessagesOff)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Each pair holds the benchmark and the one it is set against. The names must be those the
    // library reports, including the suffix that Iterations adds.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_ReplyDocuments", "BM_ReplyDocumentsDomOnly"},
                                {"BM_HitTest", "BM_HitTestQRegion"},
                                {"BM_InitWithSlowServer/iterations:20", "BM_InitWithMessagesOff/iterations:20"}});
}
