// What the logic does with each grid event: the edits are one undo step
// each under their label, the others move the grid or do nothing.

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

// Walk, Back and Run are columns 0, 1 and 2. The holds give the tests their numbers: in Walk C
// lasts from frame 4 to 6 with D at 7, in Run R lasts from 0 to 2, S from 3 to 4, and T is at 5.
constexpr const char* kGridEventScenes = R"(
scene Main
vector Walk: A A B _ C C C D
image Back: X
vector Run: R R R S S T
)";

// No mouse is involved: a test fills a DS_LumwickGridUpdateData and hands it to
// OnUpdateLumwickGrid, then compares the scene and the undo history. Since the project pointer,
// the cell iterator and the configuration are shared by the process, TearDown has to undo what
// SetUp put there.
class GridEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
        ints[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
        ints[UT_ConfigCore::eMaxSceneFrames] = 100000;
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eExposureSheetGridLayout] = false;
        DS_InstallExposureSheetServices();
        project = SceneTests::BuildProject(kGridEventScenes);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        // Columns are looked up among the visible elements, so these are brought up to date before
        // the iterator and the window use them.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        window->resize(500, 300);
        window->show();
        QCoreApplication::processEvents();
        ASSERT_NE(window->GetGrid(), nullptr);
        // Leaves an empty history, so a count or label read later belongs to the event under test.
        project->GetUndoRedoManager()->ClearAll();
    }
    void TearDown() override
    {
        // The window is destroyed while the project still exists; after that the shared pointers
        // to the project and its scene are cleared.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
    }
    // The position is set first because the selection is then taken from it. Events without a
    // position of their own, such as a rename, act on this cell.
    void StandOn(long frame, int column)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(frame, AS_COVisIdx(AS_COVisIdx::eGroup3, column));
        cells.SetSelectionToCurrentPos();
    }
    // Names the element now shown in a column, so it tells how a reorder came out. An empty string
    // means that the column has no element.
    std::string Column(int column) const
    {
        const AS_DopeSheetLevelObj* level =
            scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
        return level ? level->GetLevelName().ToQString().toStdString() : std::string();
    }
    // The element is found by name, not by column, so the result holds after a reorder too. An
    // empty cell gives an empty string.
    std::string Cell(const char* element, int frame) const
    {
        auto* named = dynamic_cast<AS_NamedCellLevelInterface*>(SceneTests::LevelNamed(*scene, element));
        AS_MediaName name;
        named->GetCellName(unsigned(frame), name);
        return name.GetNames().empty() ? std::string() : name.GetNames().back().ToQString().toStdString();
    }
    // The label is asked for only when there is a step; an empty history gives an empty string.
    std::string UndoLabel() const
    {
        UT_UndoRedoManager* undo = project->GetUndoRedoManager();
        return undo->GetUndoCount() ? undo->GetUndoLabel().ToQString().toStdString() : std::string();
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<CDopeSheetView> window;
};

// Sets the kind alone. The caller adds what that kind reads: one index or two for elements, a name
// for a label or sound, positions and frames for an exposure.
DS_LumwickGridUpdateData Event(int kind)
{
    DS_LumwickGridUpdateData data;
    data.kind = kind;
    return data;
}

} // namespace

// The rows share one scene, and one that makes a step is undone at its end, so a row can count on
// Walk, Back, Run in their first order with their first cells.
TEST_F(GridEventsTest, each_kind_reaches_its_operation_and_kinds_above_13_do_nothing)
{
    struct Case
    {
        const char* name;
        // Run at the moment of the call, since some rows also have to place the current cell
        // first.
        std::function<DS_LumwickGridUpdateData()> event;
        const char* undoLabel; // empty: no step
        std::function<void()> check;
    };
    const Case cases[] = {
        {"0 grid reorder",
         [] {
             DS_LumwickGridUpdateData data = Event(0);
             // Element 0 goes to place 2: Walk, Back, Run becomes Back, Run, Walk.
             data.firstIndex = 0;
             data.secondIndex = 2;
             return data;
         },
         "Reorder Element", [this] { EXPECT_EQ(Column(2), "Walk"); }},
        {"2 rename cell",
         [this] {
             // The event has no cell in it, so the current one is renamed: the B at frame 2 of
             // Walk.
             StandOn(2, 0);
             DS_LumwickGridUpdateData data = Event(2);
             data.name = UT_String("Z");
             return data;
         },
         "Change Label", [this] { EXPECT_EQ(Cell("Walk", 2), "Z"); }},
        {"2 a label differing in case only",
         [this] {
             // Frame 0 holds "A", and "a" counts as the same label, so the cell keeps its spelling
             // and no step is made.
             StandOn(0, 0);
             DS_LumwickGridUpdateData data = Event(2);
             data.name = UT_String("a");
             return data;
         },
         "", [this] { EXPECT_EQ(Cell("Walk", 0), "A"); }},
        {"6 hide element",
         [] {
             DS_LumwickGridUpdateData data = Event(6);
             // Index 1 is Back.
             data.firstIndex = 1;
             return data;
         },
         "Hide Element", [this] { EXPECT_FALSE(scene->GetSPCompositionOrder()->IsLevelVisible(1)); }},
        {"5 list reorder",
         [] {
             DS_LumwickGridUpdateData data = Event(5);
             // The opposite direction of the first row: Run goes from place 2 to 0, giving Run,
             // Walk, Back.
             data.firstIndex = 2;
             data.secondIndex = 0;
             return data;
         },
         "Reorder Element", [this] { EXPECT_EQ(Column(0), "Run"); }},
        {"10 drag exposure",
         [] {
             DS_LumwickGridUpdateData data = Event(10);
             // The R hold covers frames 0 to 2. Dragging its end to frame 4 makes it five frames
             // long, so S, which began at 3, now begins at 5: the cells after the hold move down
             // and are not overwritten.
             data.startPos = AS_COVisIdx(AS_COVisIdx::eGroup3, 2);
             data.startFrame = 0;
             data.target = AS_COVisIdx(AS_COVisIdx::eGroup3, 2);
             data.targetFrame = 4;
             return data;
         },
         "Change Exposure",
         [this] {
             EXPECT_EQ(Cell("Run", 4), "R");
             EXPECT_EQ(Cell("Run", 5), "S");
         }},
        {"13 a sound no buffer knows", [] {
             DS_LumwickGridUpdateData data = Event(13);
             data.name = UT_String("nothing");
             return data;
         },
         "", nullptr},
        {"14 unknown", [] { return Event(14); }, "", nullptr},
        {"-1 unknown", [] { return Event(-1); }, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops the redo entry left by the row before.
        project->GetUndoRedoManager()->ClearAll();
        const auto before = project->GetUndoRedoManager()->GetUndoCount();
        window->GetLogic()->OnUpdateLumwickGrid(c.event());
        if (*c.undoLabel) {
            EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), before + 1);
            EXPECT_EQ(UndoLabel(), c.undoLabel);
        } else {
            EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), before);
        }
        // Checked before the Undo below, while the edit is still in the scene.
        if (c.check)
            c.check();
        // Without this the first row would leave Walk in column 2, and the rename of column 0
        // would hit another element. Rows without a step have nothing to take back.
        if (*c.undoLabel)
            project->GetUndoRedoManager()->Undo();
    }
}

// Kinds 6, 12 and 4 are used in turn. Their index counts hidden elements as well, so 0 still means
// Walk while it is out of sight.
TEST_F(GridEventsTest, showing_an_element_again_and_scrolling_to_it)
{
    DS_DopeSheetViewImpl* logic = window->GetLogic();
    DS_LumwickGridUpdateData hide = Event(6);
    hide.firstIndex = 0;
    logic->OnUpdateLumwickGrid(hide);
    ASSERT_FALSE(scene->GetSPCompositionOrder()->IsLevelVisible(0));

    // A hidden element cannot be scrolled to.
    DS_DopeSheetGrid* grid = window->GetGrid();
    // Row 0, column 1: away from the column of Walk, so a scroll that did go there would be
    // noticed.
    grid->setCurrentCell(0, 1);
    DS_LumwickGridUpdateData scroll = Event(12);
    scroll.firstIndex = 0;
    logic->OnUpdateLumwickGrid(scroll);
    EXPECT_EQ(grid->currentColumn(), 1);

    DS_LumwickGridUpdateData show = Event(4);
    show.firstIndex = 0;
    logic->OnUpdateLumwickGrid(show);
    EXPECT_TRUE(scene->GetSPCompositionOrder()->IsLevelVisible(0));
    EXPECT_EQ(UndoLabel(), "Show Element");

    // The iterator stands on frame 3 and the scroll event names just an element, so the row
    // expected below can only come from this position.
    StandOn(3, 0);
    scroll.firstIndex = 2;
    logic->OnUpdateLumwickGrid(scroll);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(grid->currentRow(), 3) << "at the current frame";
}

// A hold keeps at least one frame. The target, frame 2, lies above the hold's first frame 4, so C
// shrinks from three frames to one and D moves up from 7 to 5.
TEST_F(GridEventsTest, a_drag_of_a_hold_end_above_its_start_leaves_one_frame)
{
    DS_LumwickGridUpdateData drag = Event(10);
    drag.startPos = drag.target = AS_COVisIdx(AS_COVisIdx::eGroup3, 0);
    drag.startFrame = 5; // inside the C hold of frames 4 to 6
    drag.targetFrame = 2;
    window->GetLogic()->OnUpdateLumwickGrid(drag);
    EXPECT_EQ(UndoLabel(), "Change Exposure");
    EXPECT_EQ(Cell("Walk", 4), "C");
    EXPECT_EQ(Cell("Walk", 5), "D");

    // To the same length nothing happens.
    project->GetUndoRedoManager()->ClearAll();
    // C now covers frame 4 alone, and an end at 4 is again one frame. An unchanged length must not
    // leave an empty step in the history.
    drag.startFrame = 4;
    drag.targetFrame = 4;
    window->GetLogic()->OnUpdateLumwickGrid(drag);
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 0u);
}

namespace {

// The platform source of the sheet's drags in these tests: instead of a
// drag it runs what the test says happens meanwhile and answers with the
// kind of drop the test chose.
struct RecordedDrag : DD_NativeDragSource
{
    // The members are static because the object is made by the factory in the middle of a drag,
    // where the test has no hold on it.
    static inline int runs = 0;
    static inline int answer = -1;
    static inline std::function<void()> during;
    // Runs inside the handling of event 8, so whatever `during` changes happens while the drag's
    // undo mark is open.
    DD_DropMode Run(const DD_DropMode& offered, DD_DragObject&) override
    {
        ++runs;
        // The sheet offers copy, move and link for its own cells; which one is done is up to the
        // receiving side.
        EXPECT_TRUE(offered.IsCopy() && offered.IsMove() && offered.IsLink());
        if (during)
            during();
        // `answer` picks the kind that counts as carried out; -1 stands for a drag that ended
        // without a drop.
        return DD_DragSource::Performed(offered, answer);
    }
};

// Installs the recording source for as long as the object lives. The destructor also runs when an
// ASSERT leaves the test early, so neither the factory nor a `during` that refers to locals of the
// test reaches the next one.
class RecordedDrags
{
public:
    RecordedDrags()
    {
        RecordedDrag::runs = 0;
        RecordedDrag::answer = -1;
        RecordedDrag::during = nullptr;
        DD_QtDragSource::UseFactoryForTests([](DD_DragSource&, QWidget*) { return new RecordedDrag; });
    }
    ~RecordedDrags()
    {
        DD_QtDragSource::UseFactoryForTests(nullptr);
        RecordedDrag::during = nullptr;
    }
};

} // namespace

// The step is opened before it is known how the drag will end, so its label can be settled only
// afterwards, and without a drop the step has to go away.
TEST_F(GridEventsTest, a_drag_of_cells_is_one_step_named_by_the_kind_of_drop)
{
    RecordedDrags drags;
    DS_DopeSheetViewImpl* logic = window->GetLogic();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // What the drop elsewhere changes, inside the drag's step.
    RecordedDrag::during = [this] {
        // Hiding Back makes a step called "Hide Element" when done alone. Here it must be taken up
        // in the drag's step, so one step with the label of the drop is expected.
        DS_LumwickGridUpdateData hide = Event(6);
        hide.firstIndex = 1;
        window->GetLogic()->OnUpdateLumwickGrid(hide);
    };
    struct Case
    {
        const char* name;
        int answer;
        const char* label; // empty: no step
    };
    const Case cases[] = {
        {"copy", DD_DropMode::eCopy, "&Copy"},
        {"move", DD_DropMode::eMove, "Move"},
        {"link", DD_DropMode::eLink, "link"},
        {"no drop", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        undo->ClearAll();
        // Frames 0 and 1 of Walk, selected anew for each row, because a drag without a selection
        // does not start.
        AS_GlobalCellIteratorObservable::GetInstance().SetSelection(AS_COVisIdx::eGroup3, 0, 0, 1, 0);
        RecordedDrag::answer = c.answer;
        logic->OnUpdateLumwickGrid(Event(8));
        if (*c.label) {
            ASSERT_EQ(undo->GetUndoCount(), 1u);
            EXPECT_EQ(UndoLabel(), c.label);
            // Makes Back visible again, so that hiding it is a real change in the next row too.
            undo->Undo();
        } else {
            EXPECT_EQ(undo->GetUndoCount(), 0u) << "the step is cancelled";
            EXPECT_FALSE(undo->IsUndoMarkOpen());
        }
        // The drag state has to be over after a drop as well as without one.
        EXPECT_FALSE(logic->IsDoDrag());
    }
    EXPECT_EQ(RecordedDrag::runs, 4);
}

// The range is read from GetDragSourceCells() while the drag runs, since it may differ from the
// selection the drag started with.
TEST_F(GridEventsTest, a_drag_starts_only_from_an_editable_selection_and_takes_a_whole_column_to_the_last_frame)
{
    RecordedDrags drags;
    DS_DopeSheetViewImpl* logic = window->GetLogic();
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.SetEmptySelection();
    logic->OnUpdateLumwickGrid(Event(8));
    EXPECT_EQ(RecordedDrag::runs, 0) << "nothing selected, nothing dragged";

    // Frame 0 to the grid's last frame: the drag reaches the scene's last frame.
    const int last = logic->GetNbFrame() - 1;
    // From the first to the last frame of the grid, which counts as the whole column.
    global.SetSelection(AS_COVisIdx::eGroup3, 0, 0, last, 0);
    int dragged = -1;
    // Captures locals by reference, which holds as long as `drags` is in scope, as its destructor
    // drops the function.
    RecordedDrag::during = [&] { dragged = logic->GetDragSourceCells()->GetBottomFrame(); };
    logic->OnUpdateLumwickGrid(Event(8));
    EXPECT_EQ(RecordedDrag::runs, 1);
    // The larger of the two: with a last grid frame of 107 and a scene range up to 200 the drag
    // would reach 200, so cells below the grid's end come along.
    EXPECT_EQ(dragged, std::max(last, scene->GetDSMaxRange()));

    // Does not start at frame 0 or reach the last frame, so its bottom stays at frame 2.
    global.SetSelection(AS_COVisIdx::eGroup3, 1, 0, 2, 0);
    logic->OnUpdateLumwickGrid(Event(8));
    EXPECT_EQ(RecordedDrag::runs, 2);
    EXPECT_EQ(dragged, 2) << "a part of the column drags only that part";
}
