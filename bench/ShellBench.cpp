// The shell's definition files and key presses, each beside a peer in the
// same run: RM_LoadActions on the shipped "actions.xml" beside
// QDomDocument::setContent of its bytes; BuildMenus from the shipped
// "default_menu_bar.xml" beside the same thirteen menus with the same
// entries made by hand; one key press through CVN_AcceleratorHandler (with
// the refresh of every command) beside the same key through a QShortcut,
// each running one counting command.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/Application/CVN_AcceleratorHandler.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Media/MMX_BitmapSystemQT.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

QString ResourceFile(const char* name)
{
    return QStringLiteral(CVN_SOURCE_ROOT "/Resources/") + name;
}

// The application started once over the shipped resources and private stores.
CVNApplication* StartedApp()
{
    static bool started = false;
    static QTemporaryDir stores;
    static PR_PreferenceAccess access;
    auto* app = static_cast<CVNApplication*>(MainApplication::Instance());
    if (!started) {
        started = true;
        PLPR_Store::SetFoldersForTesting(stores.filePath("user").toStdString(), stores.filePath("system").toStdString());
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        CVNInstallConfigurations();
        CVNInstallResourceServices();
        MMX_BitmapSystemQT::Install();
        UT_PreferenceAccess::Install(&access);
        PR_Preferences::GetInstance()->StoreUserPref(UT_String("General"), UT_String("StartupBehavior"), 5);
        app->ManageStartup();
    }
    return app;
}

void BM_LoadActions(benchmark::State& state)
{
    StartedApp();
    for (auto _ : state) {
        QObject parent;
        UI_Accelerators table;
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent);
        benchmark::DoNotOptimize(table.GetAction("appAbout"));
    }
}
BENCHMARK(BM_LoadActions)->Unit(benchmark::kMicrosecond);

void BM_DomSetContent(benchmark::State& state)
{
    QFile file(ResourceFile("actions.xml"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(bytes));
    }
}
BENCHMARK(BM_DomSetContent)->Unit(benchmark::kMicrosecond);

void BM_BuildMenus(benchmark::State& state)
{
    CVNApplication* app = StartedApp();
    for (auto _ : state) {
        app->BuildMenus();
        // The menus of the build before go from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_BuildMenus)->Unit(benchmark::kMicrosecond);

void BM_MenusByHand(benchmark::State& state)
{
    CVNApplication* app = StartedApp();
    // The same titles and actions, taken from the built bar.
    std::vector<std::pair<QString, QList<QAction*>>> menus;
    for (QAction* top : app->GetMenuBar()->actions())
        menus.emplace_back(top->text(), top->menu() ? top->menu()->actions() : QList<QAction*>());
    QMenuBar bar;
    for (auto _ : state) {
        bar.clear();
        for (QMenu* old : bar.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            delete old;
        for (const auto& [title, actions] : menus) {
            auto* menu = new QMenu(title, &bar);
            menu->addActions(actions);
            bar.addMenu(menu);
        }
    }
}
BENCHMARK(BM_MenusByHand)->Unit(benchmark::kMicrosecond);

// The same key runs one counting command both ways.
constexpr Qt::Key kBenchKey = Qt::Key_F12;

void BM_KeyThroughAcceleratorFilter(benchmark::State& state)
{
    CVNApplication* app = StartedApp();
    QMainWindow* window = app->GetMainWindow();
    QApplication::setActiveWindow(window);
    int runs = 0;
    QAction counter;
    QObject::connect(&counter, &QAction::triggered, [&runs] { ++runs; });
    auto* command = new GUT_Action(QStringLiteral("Count"), QKeySequence(kBenchKey), &counter, "benchCount");
    command->GetQAction()->setShortcutContext(Qt::WidgetShortcut);
    command->Connect(GUT_ActionTarget(&counter), "1trigger()");
    app->GetAccelerators().Add(QStringLiteral("benchCount"), UI_Accelerators::eGlobal, QStringLiteral("Bench"),
                               QStringLiteral("Count"), command);
    for (auto _ : state)
        QTest::keyClick(window, kBenchKey);
    state.counters["runs per key"] = double(runs) / double(state.iterations());
    app->GetAccelerators().Add(QStringLiteral("benchCount"), UI_Accelerators::eGlobal, QStringLiteral("Bench"),
                               QStringLiteral("Count"), nullptr);
}
BENCHMARK(BM_KeyThroughAcceleratorFilter)->Unit(benchmark::kMicrosecond);

void BM_KeyThroughQShortcut(benchmark::State& state)
{
    StartedApp();
    QMainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    int runs = 0;
    QShortcut shortcut(QKeySequence(kBenchKey), &window);
    QObject::connect(&shortcut, &QShortcut::activated, [&runs] { ++runs; });
    for (auto _ : state)
        QTest::keyClick(&window, kBenchKey);
    state.counters["runs per key"] = double(runs) / double(state.iterations());
}
BENCHMARK(BM_KeyThroughQShortcut)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    // The application object reads its locale file as it is made.
    setenv("CELVANE_RESOURCES", CVN_SOURCE_ROOT "/Resources", 1);
    int count = argc;
    return BenchMainWithRatios<CVNApplication>(count, argv,
                                               {{"BM_LoadActions", "BM_DomSetContent"},
                                                {"BM_BuildMenus", "BM_MenusByHand"},
                                                {"BM_KeyThroughAcceleratorFilter", "BM_KeyThroughQShortcut"}});
}
