/*
 * Drives the shell's frame, drawing and level navigation commands on a new project and checks
 * where the global cell iterator ends up. The fixture finds a drawing level, exposes frames 0 to
 * 20 on it and places the current cell; a test then calls a command on App() and reads the outcome
 * back from the same iterator. That iterator, the application object and the config map outlive a
 * test, so TearDown ends any stroke and resets the navigation mode. A recorder subscribed for one
 * scope tells which notifications a step sent.
 */
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

namespace {

using NavGroup = AS_COVisIdx;

AS_GlobalCellIteratorObservable& NavIterator()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// The states of the notifications the global iterator sends.
struct NavRecorder : AS_CellIteratorObserverInterface
{
    std::vector<int> states;
    // The iterator outlives the recorder and is given its raw address, so the destructor has to
    // take it off again; otherwise the next notification would call into a dead object.
    NavRecorder() { NavIterator().AddObserver(this); }
    ~NavRecorder() override { NavIterator().RemoveObserver(this); }
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override
    {
        states.push_back(int(data.state));
        // Checked inside the callback, so a test that merely has a recorder alive also fails when
        // a notification carries a value, flag or extra other than these.
        EXPECT_EQ(data.value, -1);
        EXPECT_EQ(data.flag, 0);
        EXPECT_EQ(data.extra, 0);
    }
};

// Runs one update handler on a fresh command state and reports what it decided, so a test sees the
// enabled state without a menu being shown.
bool NavEnabled(void (MainApplication::*handler)(GUT_CmdUI*))
{
    GUT_CmdUI state;
    (App()->*handler)(&state);
    return state.IsEnabled();
}

// A new project whose drawing level exposes frames 0 to 20 (last drawable
// frame 20), with the current cell the only one selected.
class NavigationTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        AS_CompositionOrder* order = NavIterator().GetCompositionOrder();
        ASSERT_NE(order, nullptr);
        // Keeps the first drawing level and the first level of another kind. A null entry counts
        // as neither, and otherIndex stays -1 when the project has drawing levels only.
        for (int i = 0; i < order->GetVisibleSize(NavGroup::eGroup1); ++i) {
            AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(NavGroup(NavGroup::eGroup1, i));
            if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level)) {
                if (!drawingLevel) {
                    drawingLevel = drawing;
                    drawingIndex = i;
                }
            } else if (level && otherIndex < 0) {
                otherIndex = i;
            }
        }
        ASSERT_NE(drawingLevel, nullptr);
        // Drawing 1 on 21 cells fills frames 0 to 20. The next line confirms that the iterator
        // sees 20 as the last one, the number the expectations below are built on.
        Expose(std::vector<int>(21, 1));
        ASSERT_EQ(NavIterator().GetMaxVisibleRange(), 20);
        SelectCell(0, drawingIndex);
    }
    void TearDown() override
    {
        // StrokeUnderWay presses the tool and never releases it, so a test that used it arrives
        // here with the tool still in use; the stroke is ended before the base class tears the
        // project down.
        if (DT_DrawingToolManager* drawing = App()->GetDrawingToolManager(); drawing && drawing->ToolInUse())
            ToolTests::ReleaseOn(*drawing, 5, 5);
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eBoundedFrameNavigation] = false;
        ShellStoryTest::TearDown();
    }

    // Drawing ids by frame; -1 is an empty cell.
    void Expose(std::vector<int> const& ids)
    {
        // Empties the old exposure first: a shorter list would otherwise keep the tail of a longer
        // one. After the 21 cells of SetUp, {1, 1, 2, 2} must leave nothing from frame 4 on.
        if (!drawingLevel->GetCells().empty())
            drawingLevel->SetCellDrawingId(AS_NoDrawingId, 0, unsigned(drawingLevel->GetCells().size()));
        for (std::size_t f = 0; f < ids.size(); ++f)
            drawingLevel->SetCellDrawingId(ids[f] < 0 ? AS_NoDrawingId : DopeSheetDrawingId(ids[f]), unsigned(f));
    }
    void SelectCell(int frame, int level)
    {
        // The selection is a rectangle of one cell and the current position is that same cell.
        // Both are set because a step treats a single selected cell, which moves along,
        // differently from selected whole levels, which stay.
        NavIterator().SetSelection(NavGroup::eGroup1, frame, level, frame, level);
        NavIterator().SetCurrentPos(frame, NavGroup(NavGroup::eGroup1, level));
    }
    static int Frame() { return NavIterator().GetCurrentFrame(); }
    // The pencil of the camera view draws a stroke.
    static void StrokeUnderWay()
    {
        DT_DrawingToolManager* drawing = App()->GetDrawingToolManager();
        drawing->SetCurrentToolManager(true);
        drawing->SelectTool(DT_DrawingToolManager::ePencilTool);
        // A press without a release leaves the tool in use, the condition under which the
        // navigation commands must refuse to move.
        ToolTests::PressOn(*drawing, 5, 5);
    }

    AS_DrawingLevelObj* drawingLevel = nullptr;
    int drawingIndex = -1;
    int otherIndex = -1;
};

} // namespace

TEST_F(NavigationTest, unbounded_frame_steps_pass_the_last_drawable_frame_up_to_the_frame_limit)
{
    NavRecorder told;
    EXPECT_FALSE(NavEnabled(&MainApplication::OnUpdateGlobalPrevFrame)) << "greyed at frame 0";
    // Called although the command is greyed: the handler has to refuse by itself, since a direct
    // call does not pass through the enabled state.
    App()->OnGlobalPrevFrame();
    EXPECT_EQ(Frame(), 0);
    EXPECT_TRUE(told.states.empty());

    // The recorder is already listening here, yet a single state is expected after the step:
    // placing a cell through SelectCell sends no notification of its own.
    SelectCell(20, drawingIndex);
    const int titles = App()->timelineTitles;
    App()->OnGlobalNextFrame();
    EXPECT_EQ(Frame(), 21);
    EXPECT_EQ(told.states, std::vector<int>{2}) << "the single cell follows";
    EXPECT_EQ(App()->timelineTitles, titles + 1);
    EXPECT_EQ(NavIterator().GetTopFrame(), 21);

    // From 99998 the step reaches 99999. There frame + 1 is 100000, the limit, so the command
    // greys out.
    SelectCell(99998, drawingIndex);
    EXPECT_TRUE(NavEnabled(&MainApplication::OnUpdateGlobalNextFrame));
    App()->OnGlobalNextFrame();
    EXPECT_FALSE(NavEnabled(&MainApplication::OnUpdateGlobalNextFrame)) << "frame + 1 reached 100000";

    StrokeUnderWay();
    App()->OnGlobalPrevFrame();
    EXPECT_EQ(Frame(), 99999) << "refused while a stroke is drawn";
}

TEST_F(NavigationTest, bounded_frame_steps_stop_past_the_last_drawable_frame_and_still_notify)
{
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eBoundedFrameNavigation] = true;
    EXPECT_FALSE(NavEnabled(&MainApplication::OnUpdateGlobalPrevFrame)) << "disabled at frame 0";
    // In bounded mode the stop is not the last drawable frame 20 but frame 120, one hundred past
    // it: 119 still steps, 120 does not.
    SelectCell(119, drawingIndex);
    EXPECT_TRUE(NavEnabled(&MainApplication::OnUpdateGlobalNextFrame));
    App()->OnGlobalNextFrame();
    EXPECT_EQ(Frame(), 120);
    EXPECT_FALSE(NavEnabled(&MainApplication::OnUpdateGlobalNextFrame));

    // Whole levels selected: the selection stays and the step is a move.
    NavIterator().SetSelection(NavGroup(NavGroup::eGroup1, drawingIndex));
    NavIterator().SetCurrentFrame(120);
    ASSERT_TRUE(NavIterator().IsWholeLevels());
    NavRecorder told;
    const int titles = App()->timelineTitles;
    // At the stop the frame stays 120, but observers still get one notification and the timeline
    // title is still refreshed, unlike a refused step in unbounded mode.
    App()->OnGlobalNextFrame();
    EXPECT_EQ(Frame(), 120);
    EXPECT_EQ(told.states, std::vector<int>{0});
    EXPECT_EQ(App()->timelineTitles, titles + 1);
    EXPECT_TRUE(NavIterator().IsWholeLevels());
}

TEST_F(NavigationTest, big_steps_go_three_frames_within_the_drawable_frames)
{
    struct Row
    {
        const char* name;
        bool forward;
        int from;
        int to;
    };
    // The target is three frames away, held within 0 and 20: 19 + 3 = 22 becomes 20, 2 - 3 becomes
    // 0, and from 25, past the end, a forward step lands back on 20.
    const Row rows[] = {
        {"forward from 19 lands on the last drawable frame", true, 19, 20},
        {"forward from 25 comes back to it", true, 25, 20},
        {"forward at the last drawable frame does nothing", true, 20, 20},
        {"forward from 3 goes three", true, 3, 6},
        {"back from 2 lands on 0", false, 2, 0},
        {"back from 10 goes three", false, 10, 7},
        {"back at 0 does nothing", false, 0, 0},
    };
    for (Row const& r : rows) {
        SelectCell(r.from, drawingIndex);
        // A recorder per row, made after the cell is placed, so its count belongs to this step
        // alone: one notification for a move, none when the frame stays.
        NavRecorder told;
        if (r.forward)
            App()->OnNextFrameBigStep();
        else
            App()->OnPreviousFrameBigStep();
        EXPECT_EQ(Frame(), r.to) << r.name;
        EXPECT_EQ(told.states.size(), r.from != r.to ? 1u : 0u) << r.name;
    }
}

TEST_F(NavigationTest, first_and_last_frame_and_their_states)
{
    EXPECT_FALSE(NavEnabled(&MainApplication::OnUpdateFirstFrame));
    NavRecorder told;
    App()->OnFirstFrame();
    EXPECT_EQ(told.states, std::vector<int>{2}) << "also when already there";
    EXPECT_TRUE(NavEnabled(&MainApplication::OnUpdateLastFrame));
    App()->OnLastFrame();
    EXPECT_EQ(Frame(), 20);
    EXPECT_FALSE(NavEnabled(&MainApplication::OnUpdateLastFrame));
    EXPECT_TRUE(NavEnabled(&MainApplication::OnUpdateFirstFrame));
    App()->OnLastFrame();
    // One notification came from the first-frame command and one from the jump to 20. The repeated
    // last-frame command adds none, whereas the first-frame command does notify when already
    // there.
    EXPECT_EQ(told.states.size(), 2u) << "nothing when already there";
}

TEST_F(NavigationTest, drawing_steps_land_on_the_first_frame_of_the_neighbouring_exposure)
{
    struct Row
    {
        const char* name;
        std::vector<int> ids;
        bool forward;
        int from;
        int to;
    };
    // With {1, 1, 2, 2} drawing A holds frames 0 and 1 and B frames 2 and 3, so a step goes to the
    // start of an exposure, not to the nearest cell. With the gap at frame 2, going back from 3
    // skips it and ends on 0.
    const Row rows[] = {
        {"next from the first A lands on the first B", {1, 1, 2, 2}, true, 0, 2},
        {"previous from the second B lands on the first A", {1, 1, 2, 2}, false, 3, 0},
        {"previous over an empty cell lands on the first A", {1, 1, -1, 2, 2}, false, 3, 0},
        {"next at the last exposure does nothing", {1, 1, 2, 2}, true, 2, 2},
    };
    for (Row const& r : rows) {
        Expose(r.ids);
        SelectCell(r.from, drawingIndex);
        NavRecorder told;
        if (r.forward)
            App()->OnGlobalNextDrawing();
        else
            App()->OnGlobalPrevDrawing();
        EXPECT_EQ(Frame(), r.to) << r.name;
        EXPECT_EQ(told.states, r.from != r.to ? std::vector<int>{2} : std::vector<int>{}) << r.name;
        if (r.from != r.to) {
            EXPECT_EQ(NavIterator().GetTopFrame(), r.to) << r.name << ": the single cell follows";
        }
    }
    // Runs only when SetUp found a level of another kind; drawing steps must leave the frame alone
    // there.
    if (otherIndex >= 0) {
        SelectCell(0, otherIndex);
        App()->OnGlobalNextDrawing();
        EXPECT_EQ(Frame(), 0) << "not a drawing level";
    }
}

TEST_F(NavigationTest, exposure_sheet_level_steps_select_the_whole_neighbouring_level)
{
    ASSERT_NE(App()->GetDopeSheetView(), nullptr);
    const int levels = NavIterator().GetCompositionOrder()->GetVisibleSize(NavGroup::eGroup1);
    ASSERT_GE(levels, 2);
    SelectCell(4, 0);
    NavRecorder told;
    App()->OnGlobalPrevDopeSheetLevel();
    EXPECT_TRUE(told.states.empty()) << "no step before the first level";
    App()->OnGlobalNextDopeSheetLevel();
    EXPECT_EQ(NavIterator().GetCurrentPos().visIdx.index, 1);
    EXPECT_TRUE(NavIterator().IsWholeLevels());
    EXPECT_TRUE(NavIterator().IsLevelSelected(NavGroup(NavGroup::eGroup1, 1)));
    EXPECT_EQ(Frame(), 4);
    EXPECT_EQ(told.states, std::vector<int>{2});
    // Back to a single cell on the last level, because the step before left a whole level
    // selected.
    SelectCell(4, levels - 1);
    App()->OnGlobalNextDopeSheetLevel();
    EXPECT_EQ(NavIterator().GetCurrentPos().visIdx.index, levels - 1) << "no wrap-around";
}

TEST_F(NavigationTest, timeline_level_steps_go_to_the_layer_list)
{
    ASSERT_NE(App()->Timeline(), nullptr);
    TL_LumwickLayerList* list = App()->Timeline()->GetLayerList();
    list->Update();
    const int rows = list->GetNumberOfLayers();
    ASSERT_GE(rows, 2) << "the new project's levels are the timeline's rows";
    // Collects the selected rows in the selection's own order. The walk ends at -1, so an empty
    // selection gives an empty list.
    auto selected = [list] {
        TL_Selection s = list->GetSelection();
        std::vector<int> out;
        for (int r = s.GetFirstLayer(); r != -1; r = s.GetNextLayer())
            out.push_back(r);
        return out;
    };
    // With nothing selected, a step to the previous level starts from the end and picks the last
    // row.
    list->SetSelection(TL_Selection());
    App()->OnGlobalPrevLevel();
    EXPECT_EQ(selected(), std::vector<int>{rows - 1});
    EXPECT_EQ(NavIterator().GetCurrentLevelIdx(NavGroup::eGroup1).index, list->GetVisibleLayers()[rows - 1])
        << "the scene's current level follows";
    App()->OnGlobalNextLevel();
    EXPECT_EQ(selected(), std::vector<int>{rows - 1}) << "no wrap-around";
    App()->OnGlobalPrevLevel();
    EXPECT_EQ(selected(), std::vector<int>{rows - 2});
    // The pencil draws on the drawing level.
    SelectCell(0, drawingIndex);
    // SelectCell is silent, so observers are told by hand; the timeline's selection can then
    // follow to the drawing level before the stroke begins and the rows are noted for comparison.
    NavIterator().UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    StrokeUnderWay();
    const std::vector<int> drawing = selected();
    App()->OnGlobalPrevLevel();
    EXPECT_EQ(selected(), drawing) << "refused while a stroke is drawn";
}

TEST_F(NavigationTest, every_frames_menu_step_is_reached_through_its_action)
{
    // Drawing 1 holds frames 0 to 2, drawing 2 frames 3 to 5 and drawing 3 frames 6 to 20. From
    // frame 4 the next drawing is thus at 6, the previous one at 0, and the last frame is still
    // 20.
    Expose({1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    TL_LumwickLayerList* list = App()->Timeline()->GetLayerList();
    list->Update();
    ASSERT_GE(list->GetNumberOfLayers(), 2);
    const int firstRow = list->GetVisibleLayers()[0];
    struct Row
    {
        const char* action;
        int fromFrame;
        bool fromDrawing; // else the first level
        int toFrame;
        int toLevel; // -1: the drawing level
    };
    const Row rows[] = {
        {"globalNextFrame", 4, true, 5, -1},
        {"globalPrevFrame", 4, true, 3, -1},
        {"nextFrameBigStep", 4, true, 7, -1},
        {"previousFrameBigStep", 4, true, 1, -1},
        {"firstFrame", 4, true, 0, -1},
        {"lastFrame", 4, true, 20, -1},
        {"globalNextDrawing", 4, true, 6, -1},
        {"globalPrevDrawing", 4, true, 0, -1},
        {"nextDopeSheetLevel", 4, false, 4, 1},
        {"prevDopeSheetLevel", 4, false, 4, 0},
        {"globalNextLevel", 4, false, 4, firstRow},
        {"globalPrevLevel", 4, false, 4, list->GetVisibleLayers()[std::size_t(list->GetNumberOfLayers() - 1)]},
        {"selectSkeletonBoneGroup", 4, false, 4, 0},
    };
    for (Row const& r : rows) {
        SelectCell(r.fromFrame, r.fromDrawing ? drawingIndex : 0);
        // An empty timeline selection gives the level steps a known start: next picks the first
        // row and previous the last, whatever the row before left selected.
        list->SetSelection(TL_Selection());
        GUT_Action* action = App()->GetAccelerators().GetAction(QString::fromLatin1(r.action));
        ASSERT_NE(action, nullptr) << r.action;
        // Triggering the QAction tests the wiring from the action's name to its handler as well; a
        // disabled QAction does nothing on trigger.
        action->GetQAction()->trigger();
        EXPECT_EQ(Frame(), r.toFrame) << r.action;
        EXPECT_EQ(NavIterator().GetCurrentPos().visIdx.index, r.toLevel < 0 ? drawingIndex : r.toLevel) << r.action;
    }
}
