// Skin resource probes as start-up makes them: resources found in the skin's
// language folder, in the default skin's root, and not at all (every
// candidate probed). One skin with five languages in a temporary folder.
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// QFile::open creates no folders, so the parent path is made first. The path must hold a slash,
// and an existing file is emptied.
void touch(const QString& path)
{
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// The folder is declared before the manager, so it is made first and deleted last.
struct SkinFolder
{
    SkinFolder()
    {
        const QString styles = dir.path() + "/Styles";
        QByteArray info = "<def-skin>";
        // Each language maps to its code plus "_res", such as "en" to "en_res", but only that one
        // folder is made on disk.
        for (const char* lang : {"en", "fr", "de", "ja", "it"})
            info += QByteArray("<local><lang value=\"") + lang + "\"/><folder value=\"" + lang
                    + "_res\"/><localized value=\"x\"/></local>";
        info += "</def-skin>";
        // This makes the Main.skin folder, without which the open for writing below would fail.
        touch(styles + "/Main.skin/info.xml");
        QFile f(styles + "/Main.skin/info.xml");
        f.open(QIODevice::WriteOnly);
        f.write(info);
        f.close();
        touch(styles + "/Main.skin/en_res/button.png");
        touch(styles + "/Default_mac/panel.qss");
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eDefaultSkin] = UT_String("Default_mac");
        const std::u16string path = dir.path().toStdU16String();
        PLT_Bundle::SetResourceFolder(path);
        skins.Initialize();
        skins.SetCurrentLocale("Main.skin", "en");
    }
    QTemporaryDir dir;
    UT_SkinsManager skins;
};

SkinFolder& folder()
{
    // Built at the first call and shared by the three benchmarks, before their timed loops start.
    static SkinFolder f;
    return f;
}

void BM_SkinResource(benchmark::State& state, const char* name)
{
    UT_SkinsManager& skins = folder().skins;
    for (auto _ : state)
        benchmark::DoNotOptimize(skins.GetResource(name));
}

// button.png exists only in en_res, panel.qss only in Default_mac, and absent.png nowhere.
BENCHMARK_CAPTURE(BM_SkinResource, in_language_folder, "button.png");
BENCHMARK_CAPTURE(BM_SkinResource, in_default_skin, "panel.qss");
BENCHMARK_CAPTURE(BM_SkinResource, missing, "absent.png");

} // namespace

BENCHMARK_MAIN();
