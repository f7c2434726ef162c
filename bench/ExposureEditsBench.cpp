// Edits from the exposure sheet beside the commands they run alone on the
// same scene, so the ratio is the sheet's own cost (notifications, grid
// update, refresh list): Add Exposure at frame 0 of a 2,000-frame element
// of 500 holds beside DC_RestoreTimingCommand; over 200 elements, Hide All
// Others beside DC_ShowLevelCommand with the same 199 elements, the
// reload of the element list on its own, and a drag of the Cells panel's
// slider over 100 drawing names beside DC_ReLabelCellCommand run 100 times.

#include "bench/BenchRatios.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_ElementInfoTabDlg.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Commands/DC_TimingCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QFile>
#include <QSlider>

#include <memory>
#include <string>
#include <vector>

namespace {

// 500 holds of 4 frames give the element its 2,000 frames: hold h starts at frame h * 4, so frame
// 4 opens the second hold and frame 1996 the last. kElements counts the hold element too, which
// leaves 199 others.
constexpr int kHolds = 500, kHoldLength = 4, kElements = 200;

// A project made current with its scene: one element of 500 four-frame
// holds, then as many one-drawing elements as asked; with the sheet's
// window or without it.
struct Sheet
{
    // The steps build on each other: settings and services, the project, the holds, the visible
    // order, the cell iterator, the window and last the selection. The hold element counts towards
    // elements, so 1 gives the holds alone and 200 adds E1 to E199.
    Sheet(int elements, bool withWindow)
    {
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eExposureSheetThumbnails] = false;
        // The program's column width: without it every refresh of the grid
        // sets its columns to 0 and its minimum puts them back.
        UT_Config<UT_ConfigCore>::_intConfigs[UT_ConfigCore::eColumnWidth] = 100;
        DS_InstallExposureSheetServices();
        std::string description = "scene Main\nvector Hold: A\n";
        for (int i = 1; i < elements; ++i)
            description += "vector E" + std::to_string(i) + ": A\n";
        project = SceneTests::BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        hold = SceneTests::DrawingLevelNamed(*scene, "Hold");
        // The first hold keeps the drawing that A made in the description and each later one gets
        // a drawing of its own. With h = 3 the call fills frames 12 to 15.
        for (int h = 0; h < kHolds; ++h)
            hold->SetCellDrawingId(h == 0 ? hold->GetCellDrawingId(0) : hold->CreateDrawing(),
                                   unsigned(h * kHoldLength), kHoldLength);
        // The visible order is brought up to date before the iterator takes it, and before
        // AtHoldStart looks up the hold's column in it.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        if (withWindow) {
            window = std::make_unique<CDopeSheetView>();
            window->resize(800, 600);
            window->show();
            QCoreApplication::processEvents();
        }
        AtHoldStart();
    }
    ~Sheet()
    {
        // The window goes first, while the scene it was built on still exists. The iterator is a
        // shared object that outlives the Sheet, so it must let go of the scene before the
        // members, and with them the project, are destroyed.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    // The current cell and selection: frame 0 of the holds.
    void AtHoldStart() const
    {
        // The column is looked up by level id, so it is right wherever the composition order puts
        // the element. The position is set before the selection, which is taken from it.
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3,
                                                                                      hold->GetLevelId()));
        cells.SetSelectionToCurrentPos();
    }
    // Every element but the holds.
    std::vector<DopeSheetLevelId> Others() const
    {
        std::vector<DopeSheetLevelId> ids;
        const AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        for (int i = 0; i < order->GetSize(); ++i)
            if (order->GetLevelId(i) != hold->GetLevelId())
                ids.push_back(order->GetLevelId(i));
        return ids;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* hold = nullptr;
    std::unique_ptr<CDopeSheetView> window;
};

void BM_SheetAddExposure(benchmark::State& state)
{
    Sheet sheet(1, true);
    UT_UndoRedoManager* undo = sheet.project->GetUndoRedoManager();
    sheet.window->OnAddExposure();
    // Before the command frame 4 shows the second hold's drawing. One more frame on the first hold
    // stretches it over frames 0 to 4, so frame 4 must now show the same drawing as frame 0.
    if (sheet.hold->GetCellDrawingId(kHoldLength) != sheet.hold->GetCellDrawingId(0)) {
        state.SkipWithError("Add Exposure changed nothing");
        return;
    }
    undo->Undo();
    sheet.AtHoldStart();
    for (auto _ : state) {
        sheet.window->OnAddExposure();
        state.PauseTiming();
        // Without the undo the hold would grow from pass to pass, 5 frames, then 6, then 7, and
        // the passes would time different scenes. The selection is then set anew, so the next pass
        // starts at frame 0 whatever the undo left selected.
        undo->Undo();
        sheet.AtHoldStart();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetAddExposure)->Unit(benchmark::kMillisecond);

void BM_RestoreTimingAlone(benchmark::State& state)
{
    Sheet sheet(1, false);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    for (auto _ : state) {
        std::vector<int> timing;
        sheet.hold->GetRangeTiming(0, 0, timing);
        // The new length is 4 + 1 = 5 frames, the same change that the trial in
        // BM_SheetAddExposure looks for. Reading the old timing and building the command are timed
        // together with Execute.
        DC_RestoreTimingCommand change(sheet.project.get(), true, false, kHoldLength + 1, timing, 1, cells,
                                       sheet.scene->GetId());
        std::unique_ptr<UT_Command> reverse(change.Execute());
        state.PauseTiming();
        // Execute returns a command that reverses the change, and the caller owns it. Running the
        // reverse returns one more command, which is not needed here and is deleted at once.
        delete reverse->Execute();
        sheet.AtHoldStart();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreTimingAlone)->Unit(benchmark::kMillisecond);

void BM_SheetHideAllOthers(benchmark::State& state)
{
    Sheet sheet(kElements, true);
    UT_UndoRedoManager* undo = sheet.project->GetUndoRedoManager();
    for (auto _ : state) {
        sheet.window->OnHideAllOthers();
        state.PauseTiming();
        // Brings the 199 elements back, otherwise the second pass would find them hidden already.
        undo->Undo();
        sheet.AtHoldStart();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetHideAllOthers)->Unit(benchmark::kMillisecond);

void BM_ShowLevelAlone(benchmark::State& state)
{
    Sheet sheet(kElements, false);
    const std::vector<DopeSheetLevelId> others = sheet.Others();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    for (auto _ : state) {
        DC_ShowLevelCommand hide(sheet.project.get(), true, others, false, cells, sheet.scene->GetId());
        std::unique_ptr<UT_Command> reverse(hide.Execute());
        state.PauseTiming();
        delete reverse->Execute();
        sheet.AtHoldStart();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowLevelAlone)->Unit(benchmark::kMillisecond);

// Nothing is undone between passes, as each reload starts from the same 200 elements. This
// benchmark has no partner in main's pairs.
void BM_ReloadListBox(benchmark::State& state)
{
    Sheet sheet(kElements, true);
    DS_DopeSheetViewImpl* logic = sheet.window->GetLogic();
    for (auto _ : state)
        logic->ReloadListBox();
}
BENCHMARK(BM_ReloadListBox)->Unit(benchmark::kMillisecond);

// The project as the panels get it from the working document.
class BenchDocument : public QUI_DocumentInterface
{
public:
    // Keeps a plain pointer, so the project must outlive the document; the slider benchmark keeps
    // to this by declaring its Sheet first.
    explicit BenchDocument(CAnimationSetObj* set)
        : QUI_DocumentInterface(nullptr)
        , m_set(set)
    {}
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return m_set; }
    const CAnimationSetObj* GetAnimationSet() const override { return m_set; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return false; }
    UT_String CloneWorkingDir() override { return UT_String(); }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return PL_FileSpec(); }

private:
    CAnimationSetObj* m_set;
};

// A drag's time is that of its 100 steps: a step is a hundredth of it.
constexpr int kSliderNames = 100;

// The Cells panel built from its form over the sheet's project, the hold at
// frame 0 selected.
std::unique_ptr<DS_ElementInfoTabDlg> CellsPanel(const Sheet&, BenchDocument& doc)
{
    // The widget class is registered before the form is loaded, so that the factory can create the
    // panel under its own type, on which the cast below depends. Null means that the form didn't
    // open or its root isn't this panel, and the caller then skips the benchmark.
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    DS_ElementInfoTabDlg::RegisterWidget();
    QFile form(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/DS_ElementInfoTabDlg.ui"));
    if (!form.open(QIODevice::ReadOnly))
        return nullptr;
    UI_WidgetFactory factory;
    std::unique_ptr<DS_ElementInfoTabDlg> panel(qobject_cast<DS_ElementInfoTabDlg*>(factory.load(&form, nullptr)));
    if (!panel)
        return nullptr;
    panel->FinishCreate();
    panel->SetWorkingDoc(&doc);
    // Shown, as while the user drags its slider: the preview follows.
    panel->show();
    QCoreApplication::processEvents();
    return panel;
}

void BM_CellsPanelSliderDrag(benchmark::State& state)
{
    Sheet sheet(1, true);
    BenchDocument doc(sheet.project.get());
    std::unique_ptr<DS_ElementInfoTabDlg> panel = CellsPanel(sheet, doc);
    QSlider* slider = panel ? panel->findChild<QSlider*>(QStringLiteral("slider")) : nullptr;
    // QSlider clamps a value to its maximum and signals only a change. With a maximum of 60, say,
    // steps 61 to 100 would do nothing and the drag would look cheaper than it is.
    if (!slider || slider->maximum() < kSliderNames) {
        state.SkipWithError("the panel offers no slider over the hold's names");
        return;
    }
    UT_UndoRedoManager* undo = sheet.project->GetUndoRedoManager();
    for (auto _ : state) {
        panel->OnFrameSliderPressed();
        for (int v = 1; v <= kSliderNames; ++v)
            slider->setValue(v);
        panel->OnFrameSliderReleased();
        state.PauseTiming();
        undo->Undo();
        sheet.AtHoldStart();
        panel->Refresh();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CellsPanelSliderDrag)->Unit(benchmark::kMillisecond);

void BM_ReLabelCellAlone(benchmark::State& state)
{
    Sheet sheet(1, false);
    std::vector<UT_String> names;
    // Holds 1 to 100 are read at their first frames, 4, 8 and so on to 400. Hold 0 is left out,
    // because its name is the one the cell starts with.
    for (int h = 1; h <= kSliderNames; ++h)
        names.push_back(sheet.hold->GetDrawing(unsigned(h * kHoldLength))->GetNameSuffix());
    AS_CellIterator cells(AS_GlobalCellIteratorObservable::GetInstance());
    const AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    cells.SetSelection(0, column, kHoldLength - 1, column);
    const UT_String first = sheet.hold->GetDrawing(0u)->GetNameSuffix();
    for (auto _ : state) {
        for (const UT_String& name : names) {
            DC_ReLabelCellCommand relabel(sheet.project.get(), true, cells, name, sheet.scene->GetId(), false);
            delete relabel.Execute();
        }
        state.PauseTiming();
        // The way back is one more relabel to the first name, so the reverse commands of the 100
        // steps aren't needed and are deleted as they come.
        DC_ReLabelCellCommand back(sheet.project.get(), true, cells, first, sheet.scene->GetId(), false);
        delete back.Execute();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReLabelCellAlone)->Unit(benchmark::kMillisecond);

} // namespace

// Each pair names the sheet's benchmark first and the command alone second. The names are plain
// strings, so a renamed benchmark must be renamed here too.
int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_SheetAddExposure", "BM_RestoreTimingAlone"},
                                {"BM_SheetHideAllOthers", "BM_ShowLevelAlone"},
                                {"BM_CellsPanelSliderDrag", "BM_ReLabelCellAlone"}});
}
