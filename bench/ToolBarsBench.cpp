// One idle validation of 40 native tool-bar items, 4 palettes of 12 buttons
// and 10 tool-group buttons of 3 tools, beside the bare validateAction calls
// of the same 118 actions. Then LoadIconRef of 100 icon names, first (each
// name new) and cached.

#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_CocoToolBarItems.h"
#include "GUI/Widgets/UI_DrawingToolButton.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Platform/Bundle/PLT_Bundle.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// Enables its action and sets its check mark whenever it is asked for an update, and does nothing
// when the action is run. Bars gives each action a receiver of its own and spreads the actions
// over a tool bar, floating palettes and tool groups. The idle benchmark validates through those
// widgets, the bare one calls the very same actions directly, so the difference is the widgets'
// share. The icon benchmarks use a separate temporary resource folder and share nothing with the
// bars.
class BenchReceiver : public QObject
{
    Q_OBJECT
public:
    bool check = false;
public slots:
    void OnRun() {}
    void OnUpdateRun(GUT_CmdUI* ui)
    {
        ui->SetEnabled(true);
        ui->SetCheck(check, true);
    }
};

namespace {

struct Bars
{
    // Members are destroyed in reverse order, so receivers and actions outlast the widgets that
    // hold plain pointers to the actions.
    std::vector<std::unique_ptr<BenchReceiver>> receivers;
    std::vector<std::unique_ptr<GUT_Action>> actions;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<UI_CocoToolBar> bar;
    std::vector<std::unique_ptr<UI_CarbonFloatingToolBar>> palettes;
    std::vector<std::unique_ptr<UI_DrawingToolButton>> groups;

    // Numbers the actions by the count so far, from benchAction0 to benchAction117. Every seventh
    // receiver is checked: 0, 7 and so on to 112, 17 in all. The vector keeps ownership; the
    // returned pointer is only lent to the widgets.
    GUT_Action* Make()
    {
        const std::string name = "benchAction" + std::to_string(actions.size());
        auto* receiver = new BenchReceiver;
        receiver->check = actions.size() % 7 == 0;
        receivers.emplace_back(receiver);
        auto* action = new GUT_Action(QString::fromStdString(name), QKeySequence(), nullptr, name.c_str());
        // The leading 1 is what Qt's SLOT() macro puts before a signature; the rest must match the
        // slot's declaration.
        action->Connect(GUT_ActionTarget(receiver), "1OnRun()");
        actions.emplace_back(action);
        return action;
    }

    Bars()
    {
        window = std::make_unique<QMainWindow>();
        bar = std::make_unique<UI_CocoToolBar>(nullptr, "bench");
        std::vector<std::string> defaults;
        for (int i = 0; i < 40; ++i) {
            GUT_Action* action = Make();
            bar->AddAllowedAction(action, UT_String());
            defaults.push_back(action->objectName().toStdString());
        }
        bar->setDefaultActions(defaults);
        bar->Create(UT_String("Bench"));
        // Keeps the bench from storing its tool bar layout.
        bar->NativeToolbar()->setAutosavesConfiguration(false);
        bar->AddToWindow(window.get());
        // 4 * 12 = 48 actions here, 10 * 3 = 30 in the groups and 40 in the bar make the 118.
        for (int p = 0; p < 4; ++p) {
            auto palette = std::make_unique<UI_CarbonFloatingToolBar>(("benchPalette" + std::to_string(p)).c_str());
            for (int b = 0; b < 12; ++b)
                palette->AddAction(Make());
            palettes.push_back(std::move(palette));
        }
        for (int g = 0; g < 10; ++g) {
            auto group = std::make_unique<UI_DrawingToolButton>(nullptr, true);
            for (int t = 0; t < 3; ++t)
                group->addTool(Make());
            groups.push_back(std::move(group));
        }
    }
};

Bars& bars()
{
    static Bars* made = new Bars;
    return *made;
}

void BM_IdleValidation(benchmark::State& state)
{
    // Fetched before the loop so that building the widgets is not timed.
    bars();
    for (auto _ : state)
        GUT_IdleTimeValidator::GetInstance()->OnValidate();
    state.counters["actions"] = double(bars().actions.size());
}
BENCHMARK(BM_IdleValidation);

void BM_BareValidateAction(benchmark::State& state)
{
    Bars& b = bars();
    for (auto _ : state)
        for (const auto& action : b.actions)
            action->validateAction();
}
BENCHMARK(BM_BareValidateAction);

struct Icons
{
    QTemporaryDir dir;
    Icons()
    {
        // QImage::save() creates no folders, so the path has to exist before the loop below.
        QDir().mkpath(dir.filePath("Resources/icons"));
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        for (int i = 0; i < 100; ++i)
            image.save(dir.filePath(QStringLiteral("Resources/icons/i%1.png").arg(i)));
        // Names such as "icons/i0.png" are looked up from this folder. QTemporaryDir removes it
        // when destroyed, so dir must live as long as icons are loaded.
        PLT_Bundle::SetResourceFolder(dir.filePath("Resources").toStdU16String());
    }
};

Icons& icons()
{
    static Icons* made = new Icons;
    return *made;
}

// Each round names the icons anew ("./" once more in front), so none is cached.
void BM_LoadIconRefFirst(benchmark::State& state)
{
    icons();
    // Starts empty on each entry to the function and grows by "./" in each round, so round 3 asks
    // for "./././icons/i0.png".
    std::string prefix;
    for (auto _ : state) {
        prefix += "./";
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(
                UI_CocoToolBar::LoadIconRef(UT_String(prefix + "icons/i" + std::to_string(i) + ".png"), false));
    }
}
// A fixed count lets the library enter the function once. Otherwise it would enter again to find a
// count, the prefix would start over at "./", and those names would already be cached.
BENCHMARK(BM_LoadIconRefFirst)->Iterations(20);

void BM_LoadIconRefCached(benchmark::State& state)
{
    icons();
    std::vector<UT_String> names;
    for (int i = 0; i < 100; ++i)
        names.emplace_back("icons/i" + std::to_string(i) + ".png");
    // An untimed pass puts all 100 names into the cache before the loop measures them.
    for (const UT_String& name : names)
        UI_CocoToolBar::LoadIconRef(name, false);
    for (auto _ : state)
        for (const UT_String& name : names)
            benchmark::DoNotOptimize(UI_CocoToolBar::LoadIconRef(name, false));
}
BENCHMARK(BM_LoadIconRefCached);

} // namespace

// A fixed iteration count becomes part of the benchmark's name, so the second pair has to carry
// "/iterations:20".
int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_IdleValidation", "BM_BareValidateAction"},
                                {"BM_LoadIconRefFirst/iterations:20", "BM_LoadIconRefCached"}});
}

#include "ToolBarsBench.moc"
