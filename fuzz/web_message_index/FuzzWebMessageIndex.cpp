// The index of saved web messages ("wmessagesinfo.xml" in the user's data
// folder, which anyone may edit): read at start-up with the message files it
// names, shown, then saved again at close. Whatever it names, only files of
// the message folder are read, and a damaged index restores nothing.

#include "GUI/WebMessage/WM_AppContext.h"
#include "GUI/WebMessage/WM_Diagnostics.h"
#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_WebMessage.h"

#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QGuiApplication>

#include <string>

namespace {

struct Context : WM_AppContext
{
    QString getWebAppID() const override { return "14133"; }
    QString getAppVersion() const override { return "80"; }
    QString getAppBuildNumber() const override { return "19051"; }
    QString getWMResourcesFolder() const override { return QString::fromStdString(CvnFuzz::Scratch() + "/res"); }
    QString getWMResourcesSubFolder() const override { return "sub"; }
    QString getPersistentPrefFolder() const override { return QString::fromStdString(CvnFuzz::Scratch() + "/data"); }
    void openWebSite(const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Pixmaps need an application, made once and kept to the end.
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    WM_SetLineSinkForTesting([](const QString&) {});
    const std::string folder = CvnFuzz::Scratch() + "/data/wmessage";
    QDir().mkpath(QString::fromStdString(folder));
    CvnFuzz::WriteFile(folder + "/message0.wmi",
                       std::string("<reply><result>1</result><item><id>3</id><source>http://h/p.png</source><map/>"
                                   "</item></reply>"));
    CvnFuzz::WriteFile(folder + "/wmessagesinfo.xml", data, size);
    Context context;
    WM_MessageProvider::init(&context, false);
    for (int id = 0; id < 4; ++id) {
        WM_WebMessage message;
        WM_MessageProvider::instance()->getCurrentMessage(id, message);
        if (message.info().uniqueID() != 0 && !message.info().isValid())
            CvnFuzz::Fail("an invalid saved message is shown");
    }
    WM_MessageProvider::close();
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/index.xml",
                       std::string("<!DOCTYPE WebMessages>\n<Messages lastUpdate=\"2026-12-19T10:00:00\">\n"
                                   "  <message context=\"1\" file=\"/tmp/x/wmessage/message0.wmi\" "
                                   "imageFile=\"/tmp/x/wmessage/image0.png\"/>\n</Messages>\n"));
    CvnFuzz::WriteFile(base + "/outside.xml",
                       std::string("<Messages><message context=\"x\" file=\"../../etc/passwd\"/>"
                                   "<message context=\"2\" file=\"message0.wmi\" imageFile=\"/\"/></Messages>"));
    return 0;
}
