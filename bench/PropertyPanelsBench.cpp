// The Properties panel. Building it (its thirteen forms through the widget
// factory, each finished) beside QUiLoader loading the same thirteen files;
// and one switch of the selection between a peg, the camera and a
// motion-path point (the cursor's notice, the page shown, the new tab's
// refresh) beside a QStackedWidget changing page with as many setText
// calls as the tabs make. Each pair prints its ratio at the end.

#include "GUI/EffectPanels/FXUI_Blur.h"
#include "GUI/EffectPanels/FXUI_ColorTransform.h"
#include "GUI/EffectPanels/FXUI_DropShadow.h"
#include "GUI/EffectPanels/FXUI_Shake.h"
#include "GUI/EffectPanels/FXUI_Weather.h"
#include "GUI/ProjectDialogs/Storyline/SQ_SceneAndTransitionProperty.h"
#include "GUI/PropertyPanels/PropertyTabs/CBoneTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CCameraTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/PropertyPanels/PropertyTabs/CSkeletonTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CSplineTabDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/SoundEditor/SE_SoundTabDlg.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The peer loads exactly these files. They correspond to the thirteen RegisterWidget calls in
// Setting, so a form added to or dropped from the panel has to change here too, or the ratio
// compares unequal work.
const char* const kForms[] = {
    "FXUI_Weather.ui",       "ElementTabDlgForm.ui", "BoneTabDlgForm.ui",   "CameraTabDlgForm.ui",
    "PegTabDlgForm.ui",      "SkeletonTabDlgForm.ui", "SplineTabDlgForm.ui", "ColorTransformForm.ui",
    "FXUI_DropShadow.ui",    "FXUI_Blur.ui",         "FXUI_Shake.ui",       "SQ_SceneAndTransitionProperty.ui",
    "SE_SoundTabDlg.ui"};

// CVN_SOURCE_ROOT is a string literal joined at compile time, so the forms are read from the
// source tree, under the same Resources folder that Setting gives to the bundle.
QString FormPath(const char* form)
{
    return QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/") + QLatin1String(form);
}

// Resources, preferences in a folder of the run's own, and the forms' creators.
struct Setting
{
    Setting()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // Has to come before LoadAllPreferences, so that the run loads from its own temporary
        // folder rather than from the user's preferences.
        PLPR_Store::SetFoldersForTesting((folder.path() + QStringLiteral("/user")).toStdString(),
                                         (folder.path() + QStringLiteral("/system")).toStdString());
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        PR_Preferences::GetInstance()->LoadAllPreferences();
        // The creators must be registered before the first CPropertyBar is built, because the
        // panel's forms are made through the widget factory.
        CElementTabDlg::RegisterWidget();
        CPegTabDlg::RegisterWidget();
        CSkeletonTabDlg::RegisterWidget();
        CBoneTabDlg::RegisterWidget();
        CCameraTabDlg::RegisterWidget();
        CSplineTabDlg::RegisterWidget();
        FXUI_ColorTransform::RegisterWidget();
        FXUI_DropShadow::RegisterWidget();
        FXUI_Blur::RegisterWidget();
        FXUI_Shake::RegisterWidget();
        FXUI_Weather::RegisterWidget();
        SE_SoundTabDlg::RegisterWidget();
        SQ_SceneAndTransitionProperty::RegisterWidget();
    }
    // Although declared below the constructor, this member is initialised before the constructor's
    // body runs, so its path is already valid there. It is deleted with the static Setting at
    // exit.
    QTemporaryDir folder;
};

// The static makes repeated calls free: the first builds the Setting and later ones do nothing.
// Each benchmark reaches it before its loop, directly or through Scene, so it works alone under a
// filter and the set-up is not timed.
void Once()
{
    static Setting setting;
}

// The least document a panel can be initialised with: it hands out the animation set, and its
// other overrides do nothing or return a fixed or empty answer.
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
    // Callers get null here, so code measured through this document has no settings manager to
    // use.
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return false; }
    UT_String CloneWorkingDir() override { return {}; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return {}; }
    // Not owned. Scene holds the set and must keep it alive as long as this document.
    CAnimationSetObj* project;
};

void BM_PanelConstruction_Ours(benchmark::State& state)
{
    Once();
    for (auto _ : state) {
        // The panel is destroyed at the end of each iteration, so the time covers building and
        // tearing down, as it does for the peer's host widget.
        CPropertyBar panel(nullptr, nullptr);
        benchmark::DoNotOptimize(panel.GetCurrentPage());
    }
}
BENCHMARK(BM_PanelConstruction_Ours)->Unit(benchmark::kMillisecond);

// QUiLoader warns once per form about the classes it makes as their base.
void QuietLoader(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only warnings are dropped; every other kind of message still reaches stderr.
    if (type != QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void BM_PanelConstruction_QUiLoader(benchmark::State& state)
{
    Once();
    // Swapped outside the loop, so the exchange itself is not timed. The previous handler is put
    // back at the end, and warnings from later benchmarks show again.
    const QtMessageHandler previous = qInstallMessageHandler(QuietLoader);
    for (auto _ : state) {
        QWidget host;
        // The stack is a child of host, and the pages are children of the stack, so all of them
        // are deleted when host goes out of scope in each iteration.
        auto* stack = new QStackedWidget(&host);
        for (const char* form : kForms) {
            QFile file(FormPath(form));
            file.open(QIODevice::ReadOnly);
            QUiLoader loader;
            // load returns null when a form cannot be built, and such a form adds no page.
            if (QWidget* page = loader.load(&file, stack))
                stack->addWidget(page);
        }
        benchmark::DoNotOptimize(stack->currentWidget());
    }
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_PanelConstruction_QUiLoader)->Unit(benchmark::kMillisecond);

// A peg with a motion path of five points, and the camera.
struct Scene
{
    Scene()
    {
        // The configuration and preferences have to be in place before the project is built.
        Once();
        project = SceneTests::BuildProject("scene Main\npeg Walk\n");
        CDopeSheetObj* scene = project->GetCurrentDopeSheet();
        // The name must match the peg in the script above, because the result is used without a
        // further check.
        peg = dynamic_cast<AS_PegLevelObj*>(SceneTests::LevelNamed(*scene, "Walk"));
        peg->SetKeyframeDuration(20);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        // The peg lasts 20 frames, numbered 0 to 19, so the path starts on its first frame and
        // ends on its last. Each point's x equals its frame: the third lies at x = 10 on frame 10.
        for (double frame : {0.0, 4.0, 10.0, 15.0, 19.0}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(float(frame), 0, 0), frame, number, true, false, 0.0);
        }
        // Ownership of the curve passes to the peg, and path is empty afterwards.
        peg->SetPegMotionPath(std::move(path));
        camera = AS_CameraLevelObj::BuildCamera(UT_String("Camera"), scene->GetNextLevelId(), 20, 640, 480);
        scene->AddLevel(camera);
        // The cursor is one object for the whole process. It is pointed at the scene only after
        // both levels are in.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        document = std::make_unique<BenchDocument>(project.get());
    }
    // The body runs before the members are destroyed, so the shared cursor lets go of the scene
    // while it still exists and is not left pointing at a deleted one.
    ~Scene() { AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr); }
    // Declared before the document, which keeps a plain pointer to it, so the document is
    // destroyed first.
    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<BenchDocument> document;
    // Plain pointers to levels of the project, valid only as long as it is; Scene does not delete
    // them.
    AS_PegLevelObj* peg = nullptr;
    AS_CameraLevelObj* camera = nullptr;
};

void BM_SelectionSwitch_Ours(benchmark::State& state)
{
    Scene scene;
    // Declared after the scene, so the panel is destroyed while the document and project still
    // exist.
    CPropertyBar panel(nullptr, nullptr);
    panel.Initialize(scene.document.get());
    panel.resize(360, 600);
    panel.show();
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_CellIteratorObserverData changed(AS_CellIteratorObserverData::eSelectionChanged);
    int step = 0;
    for (auto _ : state) {
        // Steps 0, 3, 6 select the peg, 1, 4, 7 the camera and 2, 5, 8 the path point.
        // Neighbouring steps never repeat a selection, so each iteration is a real switch.
        switch (step++ % 3) {
        case 0: cursor.SetSelection(scene.peg); break;
        case 1: cursor.SetSelection(scene.camera); break;
        default: cursor.SelectSplinePoint(scene.peg, 2); break;
        }
        // The selection is set first and announced second, so the observers find the new one when
        // the notice arrives. Both steps are timed.
        cursor.UpdateAllObserver(nullptr, changed);
        benchmark::DoNotOptimize(panel.GetCurrentPage());
    }
    // Detaches the panel from the document before either is destroyed.
    panel.Initialize(nullptr);
}
BENCHMARK(BM_SelectionSwitch_Ours)->Unit(benchmark::kMicrosecond);

// Three pages of fields, filled as the peg, camera and motion-point tabs fill theirs.
void BM_SelectionSwitch_StackedWidget(benchmark::State& state)
{
    Once();
    // Three iterations make 4 + 4 + 13 = 21 setText calls, an average of 7 a switch. If a tab
    // gains or loses fields, these counts should follow.
    const int fieldsOf[3] = {4, 4, 13};
    QWidget host;
    auto* stack = new QStackedWidget(&host);
    std::vector<std::vector<QLineEdit*>> pages(3);
    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget(stack);
        auto* column = new QVBoxLayout(page);
        for (int f = 0; f < fieldsOf[p]; ++f) {
            auto* field = new QLineEdit(page);
            column->addWidget(field);
            pages[size_t(p)].push_back(field);
        }
        stack->addWidget(page);
    }
    // The same size as the panel in the other benchmark, so that both lay out into equal space.
    host.resize(360, 600);
    host.show();
    int step = 0;
    for (auto _ : state) {
        // The page is taken from step before the increment and the text from step after it: the
        // first iteration shows page 0 with "1.25", the fourth shows it again with "4.25". The
        // text differs on each visit, so setText has a change to make.
        const int p = step++ % 3;
        stack->setCurrentIndex(p);
        for (QLineEdit* field : pages[size_t(p)])
            field->setText(QString::number(step + 0.25, 'f', 2));
        benchmark::DoNotOptimize(stack->currentWidget());
    }
}
BENCHMARK(BM_SelectionSwitch_StackedWidget)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The BENCHMARK lines have already registered everything. The pairs name them by function
    // name, so renaming a function means renaming it here.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_PanelConstruction_Ours", "BM_PanelConstruction_QUiLoader"},
                                {"BM_SelectionSwitch_Ours", "BM_SelectionSwitch_StackedWidget"}});
}
