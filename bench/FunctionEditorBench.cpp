// The function-curve editor, each beside a peer on the same data:
// - a repaint of the curve view at 1280 x 720 over a 1,000-key spline, the
//   grid on and a key selected, beside DiscretizeCurve alone and beside a
//   plain QPainter polyline of the same vertices into a pixmap of that size;
// - one drag step of a key (the view's snapshot put back, the key moved,
//   the view repainted), beside a copy of the key list plus the polyline;
// - a switch between two pegs of 500 keys (InitForLevel, ResetForCurrent),
//   beside Duplicate(true) and DiscretizeCurve of the same function;
// - one commit of a moved key (ApplyChanges) with its undo and redo, beside
//   three Duplicate(true) of the function.
// Each pair prints its ratio at the end.

#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times the curve editor against simpler work on the same curve data. The benchmarks build their
// own EditorScene before the timed loop, so the project, its pegs and the shown editor are ready
// when timing starts. A scene replaces process-wide state (preference access, preference folders,
// current project, cell iterator) and resets it in its destructor, so two scenes must not be alive
// at once. The editor is driven through its own entry points and through synthetic mouse events,
// and the peers draw or copy data taken from the same scene. The main function pairs benchmarks by
// name, so a renamed benchmark needs its pair changed too.
class BenchPreferences : public UT_PreferenceAccess
{
public:
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        // A key that was never stored gives the caller's default. Looking it up with find() leaves
        // the map as it was, where operator[] would insert a zero that later reads would take for
        // a stored value.
        auto it = m_values.find(section.ToQString() + "/" + key.ToQString());
        return it == m_values.end() ? defaultValue : it->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        m_values[section.ToQString() + "/" + key.ToQString()] = value;
    }
    void DeleteUserPref(const UT_String&) override {}

private:
    std::map<QString, int> m_values;
};

// Rotation keys every 2 frames with values from a fixed seed.
void FillRotation(AS_PegLevelBase* peg, int keys, unsigned seed)
{
    // A fixed seed repeats the same keys on each run of a build, so a benchmark and its peer work
    // on the same curve although they build separate scenes.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-180.0, 180.0);
    CFunctionBase* rotation = peg->GetPegRotationAngle();
    for (int k = 0; k < keys; ++k)
        rotation->AddPoint(false, false, 2.0 * k, value(rng), false);
    // The last key stands at frame 2 * (keys - 1), so this length covers it: 1,000 keys end at
    // frame 1998 in a duration of 2000.
    peg->SetKeyframeDuration(2 * keys);
}

// A project of two pegs with rotation keys, and the editor shown on the
// first at the size asked for.
struct EditorScene
{
    EditorScene(int keys, QSize viewSize)
    {
        // Installed before the project and the editor are made, so that what they read during
        // construction comes from the in-memory map. The pointer refers to a member, so it must be
        // taken out again before this object goes.
        previous = UT_PreferenceAccess::Install(&access);
        PLPR_Store::SetFoldersForTesting(folder.filePath("user").toStdString(), folder.filePath("system").toStdString());
        // Drops an instance left by an earlier scene, now that the access object and the folders
        // have changed.
        PR_Preferences::DeleteInstance();
        project = SceneTests::BuildProject("scene Main\npeg A: rot 0=0\npeg B: rot 0=0\n");
        // A borrowed pointer: the unique_ptr keeps ownership, and the destructor clears this
        // global before it frees the project.
        CAnimationSetObj::s_pAS = project.get();
        CDopeSheetObj* scene = project->GetCurrentDopeSheet();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        levelA = SceneTests::LevelNamed(*scene, "A");
        levelB = SceneTests::LevelNamed(*scene, "B");
        // The cast gives null for a level that is not a peg, and FillRotation uses the result
        // unchecked, so both names in the project text must stay pegs.
        a = dynamic_cast<AS_PegLevelBase*>(levelA);
        b = dynamic_cast<AS_PegLevelBase*>(levelB);
        // Different seeds give the two pegs different curves, so a switch between them brings in
        // new data.
        FillRotation(a, keys, 1);
        FillRotation(b, keys, 2);
        editor = std::make_unique<CFunctionEditor2>(project.get(), nullptr, nullptr);
        editor->resize(viewSize + QSize(40, 40));
        editor->show();
        // Set after the editor is resized and shown, so that the size asked for has the last word
        // over whatever those two calls gave the view.
        editor->GetViewArea()->resize(viewSize);
        editor->AddObservers();
        // The level comes first, then the curve of that level, and the reset last, once both are
        // chosen.
        editor->InitForLevel(levelA);
        editor->OnCurveChanged(eSPFctRotation);
        editor->ResetForCurrent(true, true);
    }
    ~EditorScene()
    {
        // The editor was built on a raw pointer to the project, so it goes first. The globals that
        // refer to the project are cleared next, and the project itself is freed after them.
        editor.reset();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        project.reset();
        PR_Preferences::DeleteInstance();
        PLPR_Store::SetFoldersForTesting("", "");
        // Restored last, while the access member still exists: members are destroyed after this
        // body has run.
        UT_PreferenceAccess::Install(previous);
    }
    CViewArea& View() const { return *editor->GetViewArea(); }
    QPoint KeyPixel(int index) const
    {
        // The key's frame is shifted by the view's start frame and its value goes through FtoD
        // before the mapping to pixels. The cast to int drops the fraction, so the result is less
        // than a pixel from the key in each direction. Call it after the view's window is set, as
        // a changed window moves the key.
        auto const& key = editor->GetAdapter()->GetPointList()[std::size_t(index)];
        const QPointF p = View().WorldToPixel(View().GetStartFrame() + key->GetFrame(), View().FtoD(key->GetValue()));
        return QPoint(int(p.x()), int(p.y()));
    }
    // The sampled curve in the view's pixels.
    QPolygonF Polyline() const
    {
        CDiscretizedCurve curve;
        // Sampled with the same 35.0 as the DiscretizeCurve peers. Sampling and mapping to pixels
        // happen here, so a benchmark that calls this before its loop times the drawing alone.
        a->GetPegRotationAngle()->DiscretizeCurve(curve, 35.0);
        QPolygonF line;
        CCurvePoint sample;
        for (int i = 0; i < curve.GetCurveLength(); ++i) {
            curve.GetCurvePoint(i, sample);
            line << View().WorldToPixel(View().GetStartFrame() + sample.point.x, View().FtoD(sample.point.y));
        }
        return line;
    }

    // Declared first and therefore destroyed last, after the project and the editor that may still
    // read preferences.
    BenchPreferences access;
    UT_PreferenceAccess* previous = nullptr;
    QTemporaryDir folder;
    std::unique_ptr<CAnimationSetObj> project;
    // The raw pointers below are borrowed from the project and dangle once it is reset. levelA and
    // a are the same object under two types, and so are levelB and b.
    AS_DopeSheetLevelObj* levelA = nullptr;
    AS_DopeSheetLevelObj* levelB = nullptr;
    AS_PegLevelBase* a = nullptr;
    AS_PegLevelBase* b = nullptr;
    std::unique_ptr<CFunctionEditor2> editor;
};

const QSize kViewSize(1280, 720);

void PaintPolyline(QPixmap& pixmap, const QPolygonF& line)
{
    // The fill covers the line of the previous pass, so each call paints a whole picture. The
    // painter keeps its default hints, which leave lines without antialiasing.
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), QColor(255, 255, 224));
    painter.setPen(QPen(QColor(0, 192, 0), 1));
    painter.drawPolyline(line);
}

// sendEvent runs the widget's handler before it returns, which is why the event can live on the
// stack. The last argument is the set of buttons down after the event, so a release of the left
// button passes none.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    // Qt reports no causing button for a move; the button being dragged with shows up in the held
    // set instead.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void BM_Repaint_Ours(benchmark::State& state)
{
    EditorScene scene(1000, kViewSize);
    CViewArea& view = scene.View();
    view.SetGrid(true);
    // Keys stand every 2 frames, so 1000 frames past the start is key 500, in the middle of the
    // spline.
    view.SetSelection(view.GetStartFrame() + 1000.0, 0, false);
    QPixmap pixmap(view.size());
    for (auto _ : state) {
        // Paints straight into the pixmap within this call, without waiting for the event loop to
        // deliver a paint event.
        view.render(&pixmap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Repaint_Ours)->Unit(benchmark::kMillisecond);

void BM_Repaint_DiscretizeOnly(benchmark::State& state)
{
    EditorScene scene(1000, kViewSize);
    CFunctionBase* rotation = scene.a->GetPegRotationAngle();
    CDiscretizedCurve curve;
    for (auto _ : state) {
        curve.ClearAll();
        rotation->DiscretizeCurve(curve, 35.0);
        benchmark::DoNotOptimize(curve.GetCurveLength());
    }
}
BENCHMARK(BM_Repaint_DiscretizeOnly)->Unit(benchmark::kMillisecond);

void BM_Repaint_QPainterPolyline(benchmark::State& state)
{
    EditorScene scene(1000, kViewSize);
    const QPolygonF line = scene.Polyline();
    QPixmap pixmap(scene.View().size());
    for (auto _ : state) {
        PaintPolyline(pixmap, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Repaint_QPainterPolyline)->Unit(benchmark::kMillisecond);

void BM_DragStep_Ours(benchmark::State& state)
{
    EditorScene scene(1000, kViewSize);
    CViewArea& view = scene.View();
    // Key 500 is at frame 1000, halfway across a window of 200 frames that begins at 900. Over
    // 1280 pixels neighbouring keys are then about 13 pixels apart, so the press can pick out one
    // key.
    view.SetWindowPosition(view.GetStartFrame() + 900.0, -200, 200, 400);
    const QPoint key = scene.KeyPixel(500);
    QPixmap pixmap(view.size());
    // Pressed once before the loop and released after it, so the iterations are steps of a single
    // drag and the commit on release is not timed.
    Mouse(&view, QEvent::MouseButtonPress, key, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Offsets run from 2 to 21 pixels above the press point and then start again (step 19
        // gives 21, step 20 gives 2). They are measured from the press point, so the key does not
        // drift, and no two moves in a row are alike.
        Mouse(&view, QEvent::MouseMove, key - QPoint(0, 2 + (step++ % 20)), Qt::LeftButton);
        view.render(&pixmap);
        benchmark::ClobberMemory();
    }
    Mouse(&view, QEvent::MouseButtonRelease, key, Qt::NoButton);
}
BENCHMARK(BM_DragStep_Ours)->Unit(benchmark::kMillisecond);

void BM_DragStep_CopyAndPolyline(benchmark::State& state)
{
    EditorScene scene(1000, kViewSize);
    const QPolygonF line = scene.Polyline();
    std::vector<std::pair<double, double>> keys;
    for (auto const& point : scene.a->GetPegRotationAngle()->GetPointList())
        keys.emplace_back(point->GetFrame(), point->GetValue());
    QPixmap pixmap(scene.View().size());
    for (auto _ : state) {
        // Constructed inside the loop on purpose: the allocation, the copy and the release are the
        // cost being measured. DoNotOptimize keeps the compiler from dropping the unused copy.
        std::vector<std::pair<double, double>> copy = keys;
        benchmark::DoNotOptimize(copy.data());
        PaintPolyline(pixmap, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DragStep_CopyAndPolyline)->Unit(benchmark::kMillisecond);

void BM_SwitchPegs_Ours(benchmark::State& state)
{
    EditorScene scene(500, QSize(640, 400));
    // The scene opens on peg A, so the first pass already changes the peg, and alternating makes
    // each later pass a real switch.
    bool toB = true;
    for (auto _ : state) {
        scene.editor->InitForLevel(toB ? scene.levelB : scene.levelA);
        scene.editor->ResetForCurrent(true, true);
        toB = !toB;
    }
}
BENCHMARK(BM_SwitchPegs_Ours)->Unit(benchmark::kMicrosecond);

void BM_SwitchPegs_DuplicateAndDiscretize(benchmark::State& state)
{
    EditorScene scene(500, QSize(640, 400));
    bool toB = true;
    CDiscretizedCurve curve;
    for (auto _ : state) {
        CFunctionBase* rotation = (toB ? scene.b : scene.a)->GetPegRotationAngle();
        // The copy is owned by this pass and freed at its end, so its destruction counts in the
        // time as well.
        std::unique_ptr<CFunctionBase> copy = rotation->Duplicate(true);
        curve.ClearAll();
        copy->DiscretizeCurve(curve, 35.0);
        benchmark::DoNotOptimize(curve.GetCurveLength());
        toB = !toB;
    }
}
BENCHMARK(BM_SwitchPegs_DuplicateAndDiscretize)->Unit(benchmark::kMicrosecond);

void BM_Commit_Ours(benchmark::State& state)
{
    EditorScene scene(1000, QSize(640, 400));
    UT_UndoRedoManager* undo = scene.project->GetUndoRedoManager();
    int step = 0;
    for (auto _ : state) {
        // Fetched again on each pass, so no adapter pointer is carried over a commit, an undo or a
        // redo.
        CFunctionBase* adapter = scene.editor->GetAdapter();
        // Cycles through 0 to 89, so a pass never commits the value that the pass before it left
        // in place.
        double value = double(step++ % 90);
        double frame = 0;
        adapter->MovePoint(500, value, frame);
        scene.editor->ApplyChanges(true);
        // The redo puts the moved key back, so the next pass starts from the committed state.
        undo->Undo();
        undo->Redo();
    }
}
BENCHMARK(BM_Commit_Ours)->Unit(benchmark::kMicrosecond);

void BM_Commit_ThreeDuplicates(benchmark::State& state)
{
    EditorScene scene(1000, QSize(640, 400));
    CFunctionBase* rotation = scene.a->GetPegRotationAngle();
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<CFunctionBase> copy = rotation->Duplicate(true);
            benchmark::DoNotOptimize(copy.get());
        }
    }
}
BENCHMARK(BM_Commit_ThreeDuplicates)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_Repaint_Ours", "BM_Repaint_DiscretizeOnly"},
                                {"BM_Repaint_Ours", "BM_Repaint_QPainterPolyline"},
                                {"BM_DragStep_Ours", "BM_DragStep_CopyAndPolyline"},
                                {"BM_SwitchPegs_Ours", "BM_SwitchPegs_DuplicateAndDiscretize"},
                                {"BM_Commit_Ours", "BM_Commit_ThreeDuplicates"}});
}
