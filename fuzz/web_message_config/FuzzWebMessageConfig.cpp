// The web-message configuration "wmessageconfig.xml" of the resources
// (anyone may edit it): read, then its contexts added again and removed.
// A damaged file gives fewer contexts and empty server fields, never a crash.

#include "GUI/WebMessage/WM_Config.h"
#include "GUI/WebMessage/WM_Diagnostics.h"

#include "fuzz/FuzzSupport.h"

#include <QString>

#include <string>

namespace {

// Passes the input through a scratch file, because WM_Config is constructed from a path, and then
// tests the bookkeeping of its contexts. A copy of the context list drives both loops: first each
// one is offered again and must be refused, then each is removed by its id, after which the
// configuration must hold none. The adding has to come first, while the contexts are still
// present.
std::string ConfigFile()
{
    return CvnFuzz::Scratch() + "/wmessageconfig.xml";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    WM_SetLineSinkForTesting([](const QString&) {});
    CvnFuzz::WriteFile(ConfigFile(), data, size);
    WM_Config config(QString::fromStdString(ConfigFile()));
    std::size_t seen = std::size_t(config.host().size() + config.urlPath().size() + config.argFormat().size())
                       + std::size_t(config.refreshRate());
    // A copy, so that removing contexts from the configuration below does not disturb the list
    // being walked.
    const std::list<WM_Context> contexts = config.contexts();
    for (const WM_Context& context : contexts) {
        // True means the context was accepted, which is the failure here.
        if (config.addContext(context))
            CvnFuzz::Fail("a context was added twice");
        seen += std::size_t(context.reqArg.size() + context.fileName.size());
    }
    for (const WM_Context& context : contexts)
        if (!config.removeContext(context.id))
            CvnFuzz::Fail("a context read could not be removed");
    if (!config.contexts().empty())
        CvnFuzz::Fail("contexts left after removing all");
    // The write to a volatile must be kept, so the sum of the sizes read above counts as used.
    [[maybe_unused]] static volatile std::size_t sink;
    sink = seen;
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/config.xml",
                       std::string("<config><server><host>messages.example</host><urlPath>/messages.php</urlPath>"
                                   "<argFormat>?p=#PRODUCTID#&amp;v=#PRODUCTVERSION#&amp;b=#BUILDNUMBER#&amp;c=#MSGCONTEXT#"
                                   "&amp;l=#LANGUAGE#</argFormat><refreshrate>24</refreshrate></server><contexts>"
                                   "<context id=\"1\" sdesc=\"Start\" reqArg=\"start\" fileName=\"start.wmi\"/>"
                                   "<context id=\"2\" sdesc=\"Quit\" reqArg=\"quit\" fileName=\"quit.wmi\"/>"
                                   "</contexts></config>"));
    // The odd cases together: another root name, an empty host, a second server element, the ids
    // "a" and "0", and a context nested one level deeper.
    CvnFuzz::WriteFile(base + "/odd.xml",
                       std::string("<x><server><host/></server><server/><contexts><context id=\"a\"/>"
                                   "<context id=\"0\"/><g><context id=\"3\"/></g></contexts></x>"));
    return 0;
}
