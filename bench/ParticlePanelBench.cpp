// The particle effect panel: one settings commit (the typed intensity sent
// as its command, the block's caches cleared and the frame simulated again)
// beside the simulation of the same frame alone after the same cache clear;
// and a frame-change refresh of the panel (about forty widgets filled,
// enabled and shown) beside setting the same widgets directly.

#include "GUI/EffectPanels/FXUI_Weather.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// The frame that is simulated. It has to stay below the duration of 60 that PanelScene gives the
// effect and its level.
constexpr int kFrame = 30;

// The smallest document the panel can be given: it hands out the animation set and answers
// everything else with null, false or an empty value. It does not own the set, which must outlive
// it.
struct BenchDocument : QUI_DocumentInterface
{
    explicit BenchDocument(CAnimationSetObj* set)
        : QUI_DocumentInterface(nullptr)
        , project(set)
    {}
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return project; }
    const CAnimationSetObj* GetAnimationSet() const override { return project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return false; }
    UT_String CloneWorkingDir() override { return {}; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return {}; }
    CAnimationSetObj* project;
};

// Installs itself as the application's services for as long as it lives and installs null when it
// goes. Two at once would disturb each other, so a benchmark holds a single PanelScene.
class BenchServices : public QUI_AppServices
{
public:
    explicit BenchServices(QUI_DocumentInterface* doc)
        : m_doc(doc)
    {
        QUI_AppServices::Install(this);
    }
    ~BenchServices() override { QUI_AppServices::Install(nullptr); }
    QUI_DocumentInterface* GetWorkingDoc() const override { return m_doc; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    UI_Accelerators* GetAccelerators() const override { return nullptr; }

private:
    QUI_DocumentInterface* m_doc;
};

// A project with one snow element of 1,000 particles, current at frame 30,
// and its panel.
struct PanelScene
{
    // The member order matters: document takes the project's pointer and services takes the
    // document's. Destruction runs backwards, so the services go before the document, and the
    // document before the project.
    QTemporaryDir folder;
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Ink: A\n");
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    BenchDocument document{project.get()};
    BenchServices services{&document};
    AS_EffectLevel* level = nullptr;
    FX_WeatherEffect* effect = nullptr;
    std::unique_ptr<FXUI_Weather> panel;

    PanelScene()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // Sends preferences to the temporary folder, so a run does not depend on the user's own.
        // This has to come before LoadAllPreferences.
        PLPR_Store::SetFoldersForTesting((folder.path() + QStringLiteral("/user")).toStdString(),
                                         (folder.path() + QStringLiteral("/system")).toStdString());
        // The scene is built again for each benchmark run in one process, so the configuration
        // left by the last run is dropped before a new one is installed.
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        PR_Preferences::GetInstance()->LoadAllPreferences();
        FX_InstallParticleEffects();
        FXUI_Weather::RegisterWidget();
        effect = FX_WeatherEffect::createEffectForCategory(0);
        effect->m_duration = 60;
        effect->setWeatherType(0, FX_WeatherEffect::eSnow);
        FX_WeatherEffectData d;
        int type = 0;
        // Reads the block's settings, changes the particle count and writes them back, so the
        // other values stay as they were. dataForFrame also fills in the type that the write
        // needs.
        effect->dataForFrame(0, type, d);
        d.maxNumberOfParticles = 1000;
        effect->setDataForFrame(0, type, d);
        level = AS_EffectLevel::BuildLevel(UT_String("Snow"), scene->GetNextLevelId(), effect);
        level->SetFunctionDuration(60);
        level->SetRange(60);
        scene->AddLevel(level);
        // The cursor is shared by the whole process. It is given the scene first, then a selection
        // in that scene, then a frame, and all this is done before the panel is initialized and
        // refreshed.
        Cursor().Initialize(scene, scene->GetSPCompositionOrder());
        Cursor().SetSelection(level);
        Cursor().SetCurrentFrame(0);
        QFile file(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/FXUI_Weather.ui"));
        UI_WidgetFactory factory;
        // qobject_cast gives null unless the form's root is an FXUI_Weather, which is why the
        // class is registered before the form is loaded.
        panel.reset(qobject_cast<FXUI_Weather*>(factory.load(&file, nullptr)));
        panel->FinishCreate();
        panel->Initialize(&document);
        panel->Refresh();
        // Simulates the frame once during setup, so the first timed pass does not carry first-use
        // costs.
        effect->getNumParticlesForFrame(nullptr, kFrame, nullptr, 0);
    }
    ~PanelScene()
    {
        // The panel goes first, while the document, the services and the cursor's scene still
        // exist. Then the cursor lets go of the scene, since the singleton outlives the project
        // that is about to be destroyed.
        panel.reset();
        Cursor().Initialize(nullptr, nullptr);
    }
    static AS_GlobalCellIteratorObservable& Cursor() { return AS_GlobalCellIteratorObservable::GetInstance(); }
};

void BM_PanelSettingsCommit(benchmark::State& state)
{
    PanelScene s;
    auto* intensity = s.panel->findChild<QLineEdit*>(QStringLiteral("intensity"));
    int value = 20;
    for (auto _ : state) {
        // The text alternates 21, 20, 21 and so on, so each commit differs from the one before and
        // is a real change.
        intensity->setText(QString::number(value++ % 2 ? 20 : 21));
        // Called directly in place of a focus event, so the commit runs at once and needs no event
        // loop.
        s.panel->OnEditLostFocus();
        // Asking for the count makes the effect simulate up to this frame again. Without it the
        // pass would time the command and leave out its consequence.
        benchmark::DoNotOptimize(s.effect->getNumParticlesForFrame(nullptr, kFrame, nullptr, 0));
    }
}

void BM_ResimulationAlone(benchmark::State& state)
{
    PanelScene s;
    for (auto _ : state) {
        // Clears the caches by hand, as the commit does through its command, so the next line
        // repeats the simulation without any panel work.
        s.effect->blocks().begin()->second->clearCaches();
        benchmark::DoNotOptimize(s.effect->getNumParticlesForFrame(nullptr, kFrame, nullptr, 0));
    }
}

void BM_PanelFrameRefresh(benchmark::State& state)
{
    PanelScene s;
    int frame = 0;
    for (auto _ : state) {
        // Switches between frames 11 and 10, so the panel refreshes for a frame other than the
        // last one shown.
        s.Cursor().SetCurrentFrame(frame++ % 2 ? 10 : 11);
        s.panel->UpdateData(true);
    }
}

void BM_SameWidgetsSetDirectly(benchmark::State& state)
{
    PanelScene s;
    // The widgets are looked up once, before the loop; the search through the panel's children is
    // not part of the peer's time.
    const QList<QLineEdit*> edits = s.panel->findChildren<QLineEdit*>();
    const QList<QAbstractSlider*> sliders = s.panel->findChildren<QAbstractSlider*>();
    const QList<QToolButton*> buttons = s.panel->findChildren<QToolButton*>();
    auto* fade = s.panel->findChild<QCheckBox*>(QStringLiteral("fade"));
    auto* type = s.panel->findChild<QComboBox*>(QStringLiteral("weatherType"));
    int n = 0;
    for (auto _ : state) {
        // The increment happens here, so the tests of n below see the new value: the first pass
        // writes 2.5, then enables the widgets and sets the sliders to 10. Values flip on each
        // pass because Qt setters such as setValue and setEnabled do little when nothing changes.
        const QString text = QString::number(n++ % 2 ? 1.5 : 2.5, 'g', 6);
        for (QLineEdit* e : edits) {
            // setText emits textChanged; with signals blocked, the pass times the widget and not
            // the slots connected to it. The sliders below are blocked for the same reason.
            const QSignalBlocker blocker(e);
            e->setText(text);
            e->setEnabled(n % 2);
        }
        for (QAbstractSlider* sl : sliders) {
            const QSignalBlocker blocker(sl);
            sl->setValue(n % 2 ? 10 : 20);
            sl->setEnabled(n % 2);
        }
        for (QToolButton* b : buttons) {
            b->setVisible(true);
            b->setEnabled(n % 2);
        }
        fade->setChecked(n % 2);
        type->setCurrentIndex(n % 2);
    }
    // The 2 stands for the check box and the combo box, which are not in the three lists.
    state.counters["widgets"] = double(edits.size() + sliders.size() + buttons.size() + 2);
}

} // namespace

BENCHMARK(BM_PanelSettingsCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResimulationAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFrameRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameWidgetsSetDirectly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Names must match the functions registered above. The first pair shows what the panel and
    // command add to a simulation, the second what the panel's logic adds to setting widgets.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_PanelSettingsCommit", "BM_ResimulationAlone"},
                                {"BM_PanelFrameRefresh", "BM_SameWidgetsSetDirectly"}});
}
