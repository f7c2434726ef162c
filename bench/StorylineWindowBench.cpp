// The storyline window and the layer manager on large projects. Rebuilding
// the timeline of 200 scenes and painting it once, beside QPainter filling
// and outlining the same 400 boxes into an image of the same size; the scene
// list's rebuild of 200 scenes and the layer list's rebuild (with a repaint)
// of 100 layers, each beside a plain QListWidget filled with the same names;
// and what a user feels on 200 scenes: one zoom-slider step and one ruler
// scrub step (the playhead moved and the frame broadcast), in milliseconds.
// Each pair prints its ratio at the end.

#include "GUI/ProjectDialogs/Layers/SQ_PageElementLayerListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_SceneListDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionTimelineWidget.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

// Process-wide surroundings for the widgets: resources from the source tree, preferences in a
// temporary folder and a test product configuration.
struct Setting
{
    Setting()
    {
        // CVN_SOURCE_ROOT has to be a string literal, since it is joined to the path at compile
        // time.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // The member folder is constructed before this body runs, so its path exists here. The
        // redirection comes before LoadAllPreferences, so that loading works on the temporary
        // folders and not on the user's own.
        PLPR_Store::SetFoldersForTesting((folder.path() + QStringLiteral("/user")).toStdString(),
                                         (folder.path() + QStringLiteral("/system")).toStdString());
        // The old configuration is dropped before the test one goes in, and both steps come before
        // the preferences are loaded.
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        PR_Preferences::GetInstance()->LoadAllPreferences();
    }
    // Lives as long as the static Setting; QTemporaryDir removes its folder when destroyed, at
    // program exit.
    QTemporaryDir folder;
};

// Every benchmark here calls this first. The function-local static makes the first call do the
// work and later calls return at once, whichever benchmarks a filter selects.
void Once()
{
    static Setting setting;
}

// 200 scenes of 24 frames each, between the default fades.
std::unique_ptr<CAnimationSetObj> Storyline(int scenes = 200)
{
    std::string description;
    // Each pass adds one scene with a single vector level, one letter per frame. The names run
    // from Scene-1 to Scene-200 for the default count, the same texts as SceneNames yields.
    for (int i = 0; i < scenes; ++i)
        description += "scene Scene-" + std::to_string(i + 1) +
                       "\nvector A: A A A A A A A A A A A A A A A A A A A A A A A A\n";
    return SceneTests::BuildProject(description);
}

// Gives the plain list the names that Storyline gives its scenes, so both lists show equal text: a
// count of 3 yields Scene-1, Scene-2 and Scene-3.
QStringList SceneNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Scene-%1").arg(i + 1);
    return names;
}

// Times layout and painting together, calling the item's paint directly on an image, so no view or
// scene takes part in the drawing.
void BM_TimelineRefreshAndPaint_Ours(benchmark::State& state)
{
    Once();
    const auto project = Storyline();
    QGraphicsView view;
    SQ_TransitionTimelineWidget timeline(&view);
    timeline.setZoom(2.0f);
    // This first refresh is not timed. It lays the scenes out so that boundingRect can give the
    // image its size.
    timeline.refreshContent(project.get());
    QImage image(timeline.boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        timeline.refreshContent(project.get());
        image.fill(Qt::white);
        QPainter painter(&image);
        // Moves the top left of the item's bounds to pixel (0, 0); without it, an item whose
        // bounds start elsewhere would be painted partly outside the image.
        painter.translate(-timeline.boundingRect().topLeft());
        timeline.paint(&painter, nullptr, nullptr);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_TimelineRefreshAndPaint_Ours)->Unit(benchmark::kMillisecond);

// The same 400 boxes, filled then outlined.
void BM_TimelineRefreshAndPaint_QPainter(benchmark::State& state)
{
    Once();
    const auto project = Storyline();
    QGraphicsView view;
    // The widget only supplies the geometry here. Its boxes are copied out before the loop, so the
    // timed part holds no layout work, just the clearing, the fills and the outlines.
    SQ_TransitionTimelineWidget timeline(&view);
    timeline.setZoom(2.0f);
    timeline.refreshContent(project.get());
    std::vector<QRect> boxes;
    for (const auto& box : timeline.SceneBoxes())
        boxes.push_back(box.box);
    for (const auto& box : timeline.TransitionBoxes())
        boxes.push_back(box.box);
    QImage image(timeline.boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-timeline.boundingRect().topLeft());
        // All fills come before all outlines, so no fill can cover part of an outline already
        // drawn.
        for (const QRect& box : boxes)
            painter.fillRect(box, QColor(124, 188, 215));
        for (const QRect& box : boxes)
            painter.drawRect(box);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_TimelineRefreshAndPaint_QPainter)->Unit(benchmark::kMillisecond);

// A scene list of its own children, as the storyline form has it.
struct SceneListRig
{
    SceneListRig()
        : list(nullptr, nullptr)
    {
        // The row list is made as a child of the dialog before FinishCreateAsSubview runs, and has
        // the same 200 by 600 size as the QListWidget of the peer.
        auto* rows = new UI_DragListBox(&list, "m_sceneList");
        rows->resize(200, 600);
        list.FinishCreateAsSubview();
    }
    SQ_SceneListDlg list;
};

void BM_SceneListRefresh_Ours(benchmark::State& state)
{
    Once();
    const auto project = Storyline();
    SceneListRig rig;
    rig.list.SetAnimationSet(project.get());
    for (auto _ : state) {
        // Emptying the list first makes each pass fill it from nothing, as the peer does with its
        // own clear.
        rig.list.GetList()->clear();
        rig.list.RefreshContent();
        benchmark::DoNotOptimize(rig.list.GetList()->count());
    }
    // Takes the project out of the list while both still exist. Locals die in reverse order, so
    // rig goes before project.
    rig.list.SetAnimationSet(nullptr);
}
BENCHMARK(BM_SceneListRefresh_Ours)->Unit(benchmark::kMicrosecond);

void BM_SceneListRefresh_QListWidget(benchmark::State& state)
{
    Once();
    const QStringList names = SceneNames(200);
    QListWidget list;
    list.resize(200, 600);
    for (auto _ : state) {
        list.clear();
        list.addItems(names);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_SceneListRefresh_QListWidget)->Unit(benchmark::kMicrosecond);

// Builds one page element with 100 layers, makes it current through the shared cell iterator, and
// then times the panel's update together with an immediate repaint.
void BM_LayerListUpdate_Ours(benchmark::State& state)
{
    Once();
    auto project = SceneTests::BuildProject("scene Main\npage Story: P\n");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // This iterator is a global singleton. It is pointed at the new scene and then at the first
    // position of a group, and the record under that position receives the page.
    cells = AS_CellIterator(scene, scene->GetSPCompositionOrder());
    cells.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    AS_DopeSheetDrawingObj* record = cells.GetDrawing();
    // A record may have no drawing yet; the page is created only then, so the cast below has an
    // object to work on.
    if (!record->GetDrawingObj())
        record->SetDrawingObj(new GR_PageObj);
    auto* page = dynamic_cast<GR_PageObj*>(record->GetDrawingObj());
    GR_PageElementObj* element = page->CreatePageElement(nullptr);
    page->SetCurrentPageElement(element);
    // Counts from whatever the new element already holds, so the total is 100 whether or not it
    // starts with a layer of its own.
    while (element->GetLayerCount() < 100)
        element->AddLayer(true, UT_String(), nullptr, element->GetLayerCount(), -1);
    alignas(16) static unsigned char standIn[16] = {};
    SQ_PageElementLayerListDlg panel(nullptr, *reinterpret_cast<DT_DrawingToolManager*>(&standIn));
    panel.FinishCreate();
    panel.resize(200, 600);
    panel.show();
    for (auto _ : state) {
        panel.UpdateList();
        // repaint draws at once, while update would only queue a paint event that might fall
        // outside the timed pass.
        panel.GetList()->viewport()->repaint();
    }
    panel.hide();
    // The iterator outlives this function but the project does not, so it is set back to no scene
    // before the project is destroyed.
    cells.InitializeOnlyCompOrder(nullptr, nullptr);
}
BENCHMARK(BM_LayerListUpdate_Ours)->Unit(benchmark::kMicrosecond);

void BM_LayerListUpdate_QListWidget(benchmark::State& state)
{
    Once();
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("Layer %1").arg(i + 1);
    QListWidget list;
    list.resize(200, 600);
    // The list is shown as the panel is, because repaint does nothing on a hidden widget.
    list.show();
    for (auto _ : state) {
        list.clear();
        list.addItems(names);
        list.viewport()->repaint();
    }
}
BENCHMARK(BM_LayerListUpdate_QListWidget)->Unit(benchmark::kMicrosecond);

// What a user feels: the window on 200 scenes, one zoom-slider step.
void BM_ZoomSliderStep(benchmark::State& state)
{
    Once();
    const auto project = Storyline();
    SQ_TransitionManagerDlg window(nullptr);
    window.FinishCreate();
    window.setAnimationSet(project.get());
    window.resize(900, 240);
    window.show();
    int value = 20;
    for (auto _ : state) {
        // Switches between 21 and 20. QSlider emits valueChanged only when the value differs, so
        // setting the same value again would time a step that does nothing.
        value = value == 20 ? 21 : 20;
        window.ScaleSlider()->setValue(value);
        window.View()->viewport()->repaint();
    }
    // The window lets go of the project before either is destroyed.
    window.setAnimationSet(nullptr);
}
BENCHMARK(BM_ZoomSliderStep)->Unit(benchmark::kMillisecond);

// One ruler scrub step: the playhead moved and the frame broadcast.
void BM_RulerScrubStep(benchmark::State& state)
{
    Once();
    const auto project = Storyline();
    SQ_TransitionManagerDlg window(nullptr);
    window.FinishCreate();
    window.setAnimationSet(project.get());
    window.resize(900, 240);
    window.show();
    // One event object serves all steps; only its scene position changes, and scrub is called
    // directly instead of through Qt's event delivery.
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    int x = 100;
    for (auto _ : state) {
        // The pointer jumps between x = 160 and x = 100, so no step repeats the position of the
        // one before.
        x = x == 100 ? 160 : 100;
        move.setScenePos(QPointF(x, -20));
        window.Timeline()->scrub(&move);
        window.View()->viewport()->repaint();
    }
    // Ends the drag once, after the timing, while the window still has its project.
    window.Timeline()->endScrub(&move);
    window.setAnimationSet(nullptr);
}
BENCHMARK(BM_RulerScrubStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The zoom and scrub steps have no peer, so they report times but take part in no ratio.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_TimelineRefreshAndPaint_Ours", "BM_TimelineRefreshAndPaint_QPainter"},
                                {"BM_SceneListRefresh_Ours", "BM_SceneListRefresh_QListWidget"},
                                {"BM_LayerListUpdate_Ours", "BM_LayerListUpdate_QListWidget"}});
}
