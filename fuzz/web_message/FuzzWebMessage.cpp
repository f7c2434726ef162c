// A web message's reply document, as the message server (or anyone on the
// way) sends it and as saved message files hold it: read into a record with
// its link areas, then every area asked about points around it. A damaged
// document reads as no message, never a crash.

#include "GUI/WebMessage/WM_Diagnostics.h"
#include "GUI/WebMessage/WM_WebMessageData.h"

#include "fuzz/FuzzSupport.h"

#include <QPoint>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    WM_SetLineSinkForTesting([](const QString&) {});
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    WM_WebMessageData message;
    const bool loaded = message.loadFromXml(bytes);
    QByteArray stored;
    if (!message.storeToXml(stored) || stored != bytes)
        CvnFuzz::Fail("the stored bytes differ from those read");
    if (loaded && message.isEmpty() && message.isValid())
        CvnFuzz::Fail("an empty message is valid");
    std::size_t seen = std::size_t(message.isOutOfDate()) + std::size_t(message.uniqueID());
    QString href, alt;
    for (const WM_ImageMap::AreaInfo& area : message.imageMap().areas())
        for (int dx = -1; dx <= 1; ++dx)
            seen += std::size_t(message.imageMap().test(QPoint(area.coords[0] + dx, area.coords[1] + dx), href, alt))
                    + std::size_t(href.size() + alt.size());
    const WM_WebMessageData copy(message);
    if (!(copy == message))
        CvnFuzz::Fail("a copy is another message");
    [[maybe_unused]] static volatile std::size_t sink;
    sink = seen;
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/none.xml", std::string("<reply><result>0</result></reply>"));
    CvnFuzz::WriteFile(base + "/message.xml",
                       std::string("<reply><result>1</result><item><id>42</id><expiration>2031-05-01</expiration>"
                                   "<source>http://messages.example/pictures/start.png</source><map>"
                                   "<area shape=\"rect\" href=\"https://www.example/a\" alt=\"Read more\">0,0,120,40</area>"
                                   "<area shape=\"circle\" href=\"https://www.example/b\">200,100,30</area>"
                                   "<area shape=\"rect\" href=\"x\">1,,2,3,4</area>"
                                   "<area shape=\"RECT\" href=\"y\">1,2,3</area></map></item></reply>"));
    CvnFuzz::WriteFile(base + "/default.xml",
                       std::string("<reply><result>1</result><item><id>1</id><source>start.png</source><map/></item>"
                                   "</reply>"));
    return 0;
}
