// A language's description ("localeInfo.xml" of a "*.lproj" folder of the
// resources): read on its own, then by a scan of the resources, and the
// language chosen by the code it gives. A damaged description lists no
// language, never a crash.

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_LocaleManager.h"

#include "fuzz/FuzzSupport.h"

#include <QString>
#include <QtGlobal>

#include <string>

namespace {

std::string Resources()
{
    return CvnFuzz::Scratch() + "/Resources";
}

std::string InfoFile()
{
    return Resources() + "/fz.lproj/localeInfo.xml";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    // The reader's debugging trace of each name read stays out of the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    CvnFuzz::MakeFolder(Resources() + "/fz.lproj");
    PLT_Bundle::SetResourceFolder(QString::fromStdString(Resources()).toStdU16String());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    CvnFuzz::WriteFile(InfoFile(), data, size);
    UT_LocaleManager::LocaleFileInfo alone;
    const bool read = UT_LocaleManager::LoadLocaleInfo(UT_String(QString::fromStdString(InfoFile())), alone);

    const UT_LocaleManager scan;
    if (read != (UT_LocaleManager::_localeinfoList.size() == 1))
        CvnFuzz::Fail("the scan and the reader disagree on the language");
    for (const UT_LocaleManager::LocaleFileInfo& info : UT_LocaleManager::_localeinfoList) {
        if (info.shortName != alone.shortName || info.localizedName != alone.localizedName)
            CvnFuzz::Fail("a language read twice differs");
        UT_LocaleManager::SetCurrentLocale(info.shortName);
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/shipped_english.xml",
                       CvnFuzz::ReadFile(std::string(CVN_SOURCE_ROOT) + "/Resources/en.lproj/localeInfo.xml"));
    CvnFuzz::WriteFile(base + "/repeated.xml",
                       std::string("<locale-def><shortName value=\"de\"/><localizedName value=\"Deutsch\"/>"
                                   "<shortName value=\"DE\"/><other/></locale-def>"));
    CvnFuzz::WriteFile(base + "/foreign_root.xml", std::string("<locale><shortName value=\"x\"/></locale>"));
    return 0;
}
