// A skin's description ("info.xml" of a "*.skin" folder of the resources'
// "Styles", which anyone may add): read on its own, then as the one skin of
// a scan, made current for each of its languages and asked for a resource.
// A damaged description makes no skin, never a crash.

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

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
    return Resources() + "/Styles/Fuzz.skin/info.xml";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    // The reader says in the log why a file was refused; the run needs no log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    CvnFuzz::MakeFolder(Resources() + "/Styles/Fuzz.skin");
    PLT_Bundle::SetResourceFolder(QString::fromStdString(Resources()).toStdU16String());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    CvnFuzz::WriteFile(InfoFile(), data, size);
    UT_SkinsManager::LocaleSkinsInfo alone;
    const bool read = UT_SkinsManager::LoadSkinInfo(QString::fromStdString(InfoFile()), alone);

    UT_SkinsManager skins;
    skins.Initialize();
    if (read != (skins.Skins().size() == 1))
        CvnFuzz::Fail("the scan and the reader disagree on the skin");
    for (const UT_SkinsManager::LocaleSkinsInfo& skin : skins.Skins()) {
        if (skin.localizedNames.size() != alone.localizedNames.size())
            CvnFuzz::Fail("a skin read twice differs");
        for (const auto& folder : skin.languageFolders) {
            skins.SetCurrentLocale(skin.name, folder.lang);
            (void)skins.GetCurrentLangFolder(folder.lang);
            (void)skins.GetResource(QStringLiteral("Default_mac.qss"));
        }
        if (skins.GetSkinName(static_cast<unsigned long>(skin.index)) != skin.name)
            CvnFuzz::Fail("a skin is not found by its index");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/two_languages.xml",
                       std::string("<?xml version=\"1.0\"?>\n<def-skin>\n"
                                   "  <local><lang value=\"en\"/><folder value=\"english\"/>"
                                   "<localized value=\"Plain\"/></local>\n"
                                   "  <local><lang value=\"fr\"/><folder value=\"francais\"/>"
                                   "<localized value=\"Sobre\"/></local>\n"
                                   "  <other/>\n</def-skin>\n"));
    CvnFuzz::WriteFile(base + "/empty_local.xml", std::string("<def-skin><local/><local><lang/></local></def-skin>"));
    CvnFuzz::WriteFile(base + "/foreign_root.xml", std::string("<skin><local/></skin>"));
    return 0;
}
