// Start-up to the first expose of the main window, each iteration a child
// process of this program over the shipped resources and fresh XDG folders:
// the product's application object through ManageStartup (start-up
// behaviour 5, nothing opened), beside the same child in "bare" mode (a
// QApplication and a shown QMainWindow). The full child reports when each
// step of start-up ended; the counters give their means in milliseconds from
// the child's main. The ratio is that of the medians over the repetitions.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Windows/QUI_Localizer.h"
#include "Service/Media/MMX_BitmapSystemQT.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

QElapsedTimer g_sinceMain;

void Report(const char* what)
{
    std::printf("%s %lld\n", what, static_cast<long long>(g_sinceMain.elapsed()));
    std::fflush(stdout);
}

// Reports the first expose of the window, then ends the child at once.
class ExposeWatch : public QObject
{
public:
    explicit ExposeWatch(QWindow* window) { window->installEventFilter(this); }
    static void Done()
    {
        Report("exposed");
        std::_Exit(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            Done();
        return false;
    }
};

void WaitForExpose(QWidget* window)
{
    window->winId();
    QWindow* handle = window->windowHandle();
    if (handle->isExposed())
        ExposeWatch::Done();
    ExposeWatch watch(handle);
    QApplication::exec();
}

class PhasedApplication : public CVNApplication
{
public:
    using CVNApplication::CVNApplication;

protected:
    void StartupPhaseDone(const char* phase) override { Report(phase); }
};

int RunFullChild(int argc, char** argv)
{
    CVNInstallConfigurations();
    CVNInstallResourceServices();
    KLV_Localizer::Register(new QUI_Localizer);
    CUI_FavoriteColor::RegisterWithFormFactory();
    PR_PreferenceAccess preferences;
    UT_PreferenceAccess::Install(&preferences);
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("General"), UT_String("StartupBehavior"), 5);
    PhasedApplication app(argc, argv);
    QApplication::setStyle(new UI_QuorvaneStyle);
    MMX_BitmapSystemQT::Install();
    app.ManageStartup();
    app.ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());
    WaitForExpose(app.GetMainWindow());
    return 1;
}

int RunBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    WaitForExpose(&window);
    return 1;
}

// One child run; its reports by name.
std::map<std::string, double> RunChild(const char* mode)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(variable);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(variable, folder);
    }
    environment.insert("CELVANE_RESOURCES", CVN_SOURCE_ROOT "/Resources");
    if (!environment.contains("QT_QPA_PLATFORM"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {"--child", mode});
    child.waitForFinished(30000);
    std::map<std::string, double> reports;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            reports[parts.at(0).toStdString()] = parts.at(1).toDouble();
    }
    return reports;
}

void RunStartups(benchmark::State& state, const char* mode)
{
    std::map<std::string, double> sums;
    for (auto _ : state) {
        const std::map<std::string, double> reports = RunChild(mode);
        if (!reports.count("exposed")) {
            state.SkipWithError("the child did not show its window");
            break;
        }
        for (const auto& [name, ms] : reports)
            sums[name] += ms;
    }
    for (const auto& [name, total] : sums)
        state.counters[name + " ms"] = total / double(state.iterations());
}

void BM_StartupToFirstExpose(benchmark::State& state)
{
    RunStartups(state, "full");
}
BENCHMARK(BM_StartupToFirstExpose)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareWindowToFirstExpose(benchmark::State& state)
{
    RunStartups(state, "bare");
}
BENCHMARK(BM_BareWindowToFirstExpose)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    g_sinceMain.start();
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        int count = 1;
        return std::strcmp(argv[2], "full") == 0 ? RunFullChild(count, argv) : RunBareChild(count, argv);
    }
    return BenchMainWithRatios(argc, argv, {{"BM_StartupToFirstExpose/iterations:2/repeats:5_median",
                                             "BM_BareWindowToFirstExpose/iterations:2/repeats:5_median"}});
}
