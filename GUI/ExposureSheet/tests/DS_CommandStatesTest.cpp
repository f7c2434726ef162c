// What each of the exposure sheet's update slots reports, as the routing asks
// before a menu opens, for the selections a user makes: one vector cell,
// three vector frames, two elements, a whole element, a sound cell, a page
// element's cell, and a scene without elements. One table: each row names
// an update slot and, state by state, whether the command is enabled.

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace command_states {

// The states, in the order of each row's letters.
enum State { eOneCell, eThreeFrames, eTwoElements, eWholeElement, eSoundCell, ePageCell, eEmptyScene, eStates };
// Names the states in failure traces. The array is indexed by State, so its order must follow the
// enum, and a state added there without a name here would leave a null pointer. The same index
// picks the letter in each row of the table below: Enter brings the sheet into a state, Ask calls
// one update slot by name, and the answer is held against that letter.
const char* const kStateNames[eStates] = {"one vector cell", "three vector frames", "two elements", "a whole element",
                                          "a sound cell",    "a page element",      "an empty scene"};

// One update slot and its expected answers. The string needs exactly eStates letters, since it is
// compared whole with one of that length. In "EEEE-E-" the dashes stand at positions 4 and 6, so
// the command is disabled for a sound cell and for the empty scene.
struct StateRow
{
    // The bare slot name, without parameters, as QMetaObject::invokeMethod takes it.
    const char* update;
    // One letter a state: E enabled, - disabled.
    const char* enabled;
};

// Elements, left to right: Walk (vector, A held two frames), Run (vector),
// Voice (sound, no clip), Book (page).
const StateRow kStateRows[] = {
    {"OnUpdateDopeSheetRenameElement", "EEEEEE-"},
    {"OnUpdateInsertLevelAnnotation", "EEEEEEE"},
    {"OnUpdateElementBringToFront", "EEEEE--"},
    {"OnUpdateElementBringForward", "EEEEE--"},
    {"OnUpdateElementSendToBack", "----EE-"},
    {"OnUpdateElementSendBackward", "----EE-"},
    {"OnUpdateHideThisElement", "EEEEEE-"},
    {"OnUpdateHideAllOthers", "EEEEEE-"},
    {"OnUpdateShowAllElements", "-------"},
    {"OnUpdateInsertCells", "EEEE-E-"},
    {"OnUpdateDopeSheetAddUnNamedCell", "E----E-"},
    // Blank cells go into one cell of an element with cells, sound tracks
    // included.
    {"OnUpdateInsertBlankFrame", "E---EE-"},
    // Always offered: the command itself refuses elements without cells.
    {"OnUpdateInsertCellAndDrawing", "EEEEEEE"},
    {"OnUpdateRemoveCellAndDrawing", "EEEE-E-"},
    {"OnUpdateDopeSheetRenameCell", "E----E-"},
    {"OnUpdateEditCell", "E----E-"},
    {"OnUpdateSetExposureTo1", "EEEE-E-"},
    {"OnUpdateSetExposureTo2", "EEEE-E-"},
    {"OnUpdateSetExposureTo3", "EEEE-E-"},
    {"OnUpdateSetExposure", "EEEE-E-"},
    {"OnUpdateAddExposure", "EEEE-E-"},
    {"OnUpdateRemoveExposure", "EEEE---"},
    {"OnUpdateFrameDeepCopy", "EEEEEEE"},
    // Nothing selected in the empty scene, so nothing is editable.
    {"OnUpdateClearAutoAnimation", "EEEEEE-"},
    {"OnUpdateCreateCycle", "EEEE-E-"},
    {"OnUpdateCreateAdvancedCycle", "EEEE-E-"},
    {"OnUpdateSendSelectionToSLT", "EEEE---"},
    // Nothing to update in a scene without elements.
    {"OnUpdateUpdateDrawingsFromTemplate", "EEEEEE-"},
    {"OnUpdateImportSound", "----E--"},
    {"OnUpdateImportSoundAsNewLevel", "EEEEEEE"},
    {"OnUpdatePlaySound", "----E--"},
    {"OnUpdatePlayOneSound", "-------"},
    {"OnUpdateStopSound", "-------"},
    {"OnUpdateRemoveSound", "-------"},
    {"OnUpdateSelectSound", "-------"},
    {"OnUpdateApplyLipsync", "----E--"},
    {"OnUpdateActiveLipSync", "-------"},
    {"OnUpdateRecomputeLipSync", "-------"},
    {"OnUpdateLipSyncMouthA", "-------"},
    {"OnUpdateLipSyncMouth", "-------"},
    // The media sound plays from a media element only; there is none here.
    {"OnUpdatePlayMediaSound", "-------"},
    {"OnUpdateStopMediaSound", "-------"},
    {"OnUpdateImportMovie", "-------"},
    {"OnUpdateDopeSheetImportImages", "-------"},
    {"OnUpdateImportFromPlugin", "E------"},
    {"OnUpdateImportAndVectorize", "E------"},
    {"OnUpdateMenuImportAndVectorize", "EEEEEEE"},
    {"OnUpdateVectorizeBitmapLevel", "-------"},
    {"OnUpdateTWAINAcquire", "-------"},
    {"OnUpdateTWAINAcquireAndVectorize", "E------"},
    {"OnUpdateUpdateallthumbnails", "-------"},
};

// Fixes the settings that the expected states depend on. They are process-wide, so the call has to
// come before the window is built, and TearDown resets them.
void ConfigureCommandStatesSheet()
{
    auto& gui = UT_Config<GUT_ConfigGUI>::_boolConfigs;
    // These flags are given an explicit false, which differs from having no entry: the clipboard
    // test erases one of them to go back to the default.
    for (int flag : {3, 12, 17, 22, 24, 25, 26, 28, 66, 67})
        gui[GUT_ConfigGUI::BoolConfig_t(flag)] = false;
    auto& core = UT_Config<UT_ConfigCore>::_boolConfigs;
    core[UT_ConfigCore::eExposureSheetThumbnails] = false;
    core[UT_ConfigCore::eExposureSheetGridLayout] = false;
    // Sound elements are columns of the sheet, as in the product.
    core[UT_ConfigCore::eCompositionOrderSetting] = false;
    auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
    // Leaves empty frames below the last cell, so a frame such as 6 can be selected on Walk, whose
    // cells end at 3. The clipboard test changes this value for each row.
    ints[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
    ints[UT_ConfigCore::eMaxSceneFrames] = 100000;
}

// Holds one project and one sheet window for driving the update and command slots. Two tests call
// TearDown and SetUp by hand for each row, so both must work repeatedly on the same object.
class CommandStatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        ConfigureCommandStatesSheet();
        DS_InstallExposureSheetServices();
        // Each letter is one frame. Walk shows A at 0 and 1, B at 2 and C at 3, Run shows R at 0
        // and 1, and Voice has no cells. Empty has no elements, Short has a single drawing, and
        // Blank has an element with nothing exposed; the last two serve the clipboard rows.
        project = SceneTests::BuildProject("scene Main\nvector Walk: A A B C\nvector Run: R R\nsound Voice:\n"
                                           "scene Empty\nscene Short\nvector Dot: D\nscene Blank\nvector Blank:\n");
        CAnimationSetObj::s_pAS = project.get();
        main = SceneTests::SceneNamed(*project, "Main");
        empty = SceneTests::SceneNamed(*project, "Empty");
        // The page element last, its page exposed at frame 0.
        const SceneTests::PageLevel book = SceneTests::AddPageLevel(*main, UT_String("Book"));
        ASSERT_NE(book.level, nullptr);
        AS_SPCompositionOrder& order = *main->GetSPCompositionOrder();
        // With Book placed last, the visible columns are Walk 0, Run 1, Voice 2 and Book 3. The
        // expected outcomes count on this: bringing Walk to the front puts it in column 3.
        order.ChangeParent(order.GetIdxFromLevelId(book.level->GetLevelId()), -1);
        // The window comes last, once the configuration, the services and the global project
        // pointer are in place.
        window = std::make_unique<CDopeSheetView>();
        window->resize(800, 600);
    }
    // Ends the window before the global state it was built on is cleared. The project is not
    // deleted here: the next SetUp replaces it, or the fixture's destructor does.
    void TearDown() override
    {
        window.reset();
        // The iterator outlives this fixture and must not keep pointing into a project that is
        // about to be replaced.
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<GUT_ConfigGUI>::Reset();
        // Some tests install their own strings; resetting here keeps their texts out of the tests
        // that follow.
        UT_Config<UT_ConfigStrings>::Reset();
        PLT_Bundle::SetResourceFolder(u"");
    }
    // Looks the name up in main whichever scene is current, so the result is of use only while
    // main is shown. Columns are counted among visible elements, so an index changes when one is
    // hidden or moved and has to be asked for afresh.
    AS_COVisIdx Column(const char* name) const
    {
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*main, name);
        return main->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId());
    }
    // Makes the scene current and selects as the state says.
    void Enter(State state)
    {
        CDopeSheetObj* scene = state == eEmptyScene ? empty : main;
        // The scene is made current, its visible columns are refreshed and the iterator is pointed
        // at it, in this order, before the window's logic updates. A selection made earlier would
        // refer to the previous scene's columns.
        project->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window->GetLogic()->InternalUpdate();
        switch (state) {
        case eOneCell:
            cells.SetCurrentPos(0, Column("Walk"));
            cells.SetSelectionToCurrentPos();
            break;
        case eThreeFrames:
            cells.SetCurrentPos(0, Column("Walk"));
            // Both ends are included: frames 0 to 2 cover both frames of A and the one of B.
            cells.SetSelection(0, Column("Walk"), 2, Column("Walk"));
            break;
        case eTwoElements:
            cells.SetCurrentPos(0, Column("Walk"));
            // One frame across two neighbouring columns, so this selection spans elements rather
            // than time.
            cells.SetSelection(0, Column("Walk"), 0, Column("Run"));
            break;
        case eWholeElement:
            cells.SetCurrentPos(0, Column("Walk"));
            // The form that takes only a column selects the element as a whole, not a range of
            // frames.
            cells.SetSelection(Column("Walk"));
            break;
        case eSoundCell:
            cells.SetCurrentPos(0, Column("Voice"));
            cells.SetSelectionToCurrentPos();
            break;
        case ePageCell:
            cells.SetCurrentPos(0, Column("Book"));
            cells.SetSelectionToCurrentPos();
            break;
        // Reached for the empty scene, which has no column to put a position on.
        default:
            cells.SetEmptySelection();
            break;
        }
        // Sent once, after the selection is complete, so the observers have the final selection
        // before any update slot is asked.
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // Plays the part of the command routing: it offers an update slot a fresh command interface
    // and returns what the slot made of it. Nothing carries over from one question to the next.
    GUT_CmdUI Ask(const char* update) const
    {
        GUT_CmdUI ui;
        // The starting value is enabled, so a slot that does not touch the state counts as
        // enabled, and a dash in a table means that the slot itself disabled the command.
        ui.SetEnabled(true);
        // A direct connection runs the slot before invokeMethod returns. That is needed because
        // the slot gets the address of a local variable, and the answer is read straight
        // afterwards.
        const bool called =
            QMetaObject::invokeMethod(window.get(), update, Qt::DirectConnection, Q_ARG(GUT_CmdUI*, &ui));
        // invokeMethod returns false when no slot has this name and parameter. Without this check
        // a misspelt name would pass as an enabled command, as ui was enabled beforehand.
        EXPECT_TRUE(called) << update;
        return ui;
    }

    // Declared before the window, so when the members are destroyed in reverse order the window
    // goes first and the project after it.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* main = nullptr;
    CDopeSheetObj* empty = nullptr;
    std::unique_ptr<CDopeSheetView> window;
};

} // namespace command_states
using namespace command_states;

TEST_F(CommandStatesTest, every_update_slot_reports_its_enabled_state_for_each_kind_of_selection)
{
    // Each row as the slots report it, state by state.
    std::vector<std::string> shown(std::size(kStateRows), std::string(eStates, '-'));
    // The states form the outer loop, so the sheet is set up once for each state and all the slots
    // are then asked about that one selection. This relies on an update slot only reporting and
    // not changing the scene.
    for (int s = 0; s < eStates; ++s) {
        Enter(State(s));
        for (std::size_t r = 0; r < std::size(kStateRows); ++r)
            if (Ask(kStateRows[r].update).IsEnabled())
                shown[r][std::size_t(s)] = 'E';
    }
    // Comparing whole strings makes a failure show the slot's answers for all the states at once,
    // in the form in which the table is written.
    for (std::size_t r = 0; r < std::size(kStateRows); ++r)
        EXPECT_EQ(shown[r], kStateRows[r].enabled) << kStateRows[r].update;
}

TEST_F(CommandStatesTest, menu_texts_and_check_marks_follow_the_element_and_the_selection)
{
    // An empty text means that the slot set none, so the action keeps its own. The ampersand marks
    // the letter that Qt underlines as the menu shortcut, and it is part of the comparison.
    struct TextRow
    {
        State state;
        const char* update;
        const char* text;
        bool checked;
    } const rows[] = {
        {eOneCell, "OnUpdateDopeSheetRenameCell", "Rename Dra&wing...", false},
        {eThreeFrames, "OnUpdateDopeSheetRenameCell", "Rename Dra&wing...", false},
        {ePageCell, "OnUpdateDopeSheetRenameCell", "", false},
        {eOneCell, "OnUpdateInsertLevelAnnotation", "Add Element &Note...", false},
        {eOneCell, "OnUpdateInsertCellAnnotation", "Add Cell &Note...", false},
        {eOneCell, "OnUpdateLockDrawing", "L&ock Drawing", false},
        {eOneCell, "OnUpdateExtendExposure", "&Extend Exposure...", false},
        {eThreeFrames, "OnUpdateExtendExposure", "&Extend Exposure", false},
        {eOneCell, "OnUpdateDopeSheetShowBmp", "", false},
        {eOneCell, "OnUpdateDopeSheetShowLevelName", "", true},
        {eOneCell, "OnUpdateDopeSheetExposureWithText", "", true},
        {eOneCell, "OnUpdateToggleAnnotation", "", true},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(std::string(kStateNames[row.state]) + " " + row.update);
        // Entered again for each row, so the rows do not depend on their order.
        Enter(row.state);
        const GUT_CmdUI ui = Ask(row.update);
        EXPECT_EQ(ui.GetText().ToQString(), QString::fromUtf8(row.text));
        EXPECT_EQ(ui.IsChecked(), row.checked);
    }
}

// The same command locks and unlocks, so the text has to follow the drawing's present state.
// Selecting one cell of Walk at frame 0 makes A the drawing concerned.
TEST_F(CommandStatesTest, lock_drawing_locks_the_selected_drawing_and_its_text_turns_to_unlock)
{
    Enter(eOneCell);
    QMetaObject::invokeMethod(window.get(), "OnLockDrawing", Qt::DirectConnection);
    GUT_CmdUI locked = Ask("OnUpdateLockDrawing");
    EXPECT_EQ(locked.GetText().ToQString(), QStringLiteral("UnL&ock Drawing"));
    // The command stays enabled on a locked drawing, otherwise there would be no way to unlock it
    // here.
    EXPECT_TRUE(locked.IsEnabled());
    // A locked drawing cannot be emptied.
    EXPECT_FALSE(Ask("OnUpdateDopeSheetEmptyCell").IsEnabled());
    // The second run undoes the first, and both the text and the right to empty the cell must come
    // back.
    QMetaObject::invokeMethod(window.get(), "OnLockDrawing", Qt::DirectConnection);
    EXPECT_EQ(Ask("OnUpdateLockDrawing").GetText().ToQString(), QStringLiteral("L&ock Drawing"));
    EXPECT_TRUE(Ask("OnUpdateDopeSheetEmptyCell").IsEnabled());
}

namespace command_states {

// Copy, cut and delete as the Edit menu shows them: enabled state and text
// ("" leaves the action's own text).
struct ClipboardRow
{
    const char* name;
    const char* scene;
    const char* element; // selected at frame 0; null selects nothing
    // Goes into eCutCopyPasteState. When it is false the slots leave the text empty, as the second
    // row shows with "E " for all three commands.
    bool configuredTexts;
    // Goes into eEmptyFramesAfterLast. With 0 and a single drawing the sheet is one frame long,
    // the case in which cut and delete are disabled.
    int framesAfterLast;
    // State and text share one string, so "- " means disabled with no text set, while "- &Copy"
    // means disabled with the plain text.
    const char* copy;
    const char* cut;
    const char* clear;
};

// Each of copy, cut, clear: "E text" when enabled, "- text" when disabled.
const ClipboardRow kClipboardRows[] = {
    {"a drawing among many frames", "Main", "Walk", true, 100, "E &Copy Cell", "E Cu&t Cell", "E &Delete Cell"},
    {"texts left to the actions", "Main", "Walk", false, 100, "E ", "E ", "E "},
    {"an empty sound track is not copied", "Main", "Voice", true, 100, "- &Copy", "E Cu&t Cell", "E &Delete Cell"},
    {"nothing selected", "Main", nullptr, true, 100, "- &Copy", "- Cu&t", "- "},
    // Its one drawing sits at frame 0, so nothing lies past the first frame.
    {"a sheet one frame long is not cut", "Short", "Dot", true, 0, "E &Copy Cell", "- Cu&t", "- "},
    {"a sheet with nothing exposed is not cleared", "Blank", "Blank", true, 100, "- &Copy", "E Cu&t Cell", "- "},
};

} // namespace command_states

TEST_F(CommandStatesTest, clipboard_commands_report_their_state_and_cell_texts)
{
    // The texts expected below come with these strings, so they are installed before any slot is
    // asked; TearDown takes them away again.
    UT_Config<UT_ConfigStrings>::Install(std::make_unique<UT_ConfigStrings>());
    // The sheet fits each scene rather than only growing.
    UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eBool22);
    // Joins state and text in the form of the table's columns. The mark and its space are there
    // even when the text is empty.
    auto shown = [this](const char* update) {
        const GUT_CmdUI ui = Ask(update);
        return std::string(ui.IsEnabled() ? "E " : "- ") + ui.GetText().utf8();
    };
    for (const ClipboardRow& row : kClipboardRows) {
        SCOPED_TRACE(row.name);
        // Both settings are written for each row, because they would otherwise stay as the row
        // before left them.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCutCopyPasteState] = row.configuredTexts;
        UT_Config<UT_ConfigCore>::_intConfigs[UT_ConfigCore::eEmptyFramesAfterLast] = row.framesAfterLast;
        CDopeSheetObj* scene = SceneTests::SceneNamed(*project, row.scene);
        project->SetCurrentDopeSheet(scene);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        // Runs after the frame setting and the scene have changed, so the sheet's length fits this
        // row before a cell is selected.
        window->GetLogic()->InternalUpdate();
        if (row.element) {
            AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, row.element);
            cells.SetCurrentPos(
                0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()));
            cells.SetSelectionToCurrentPos();
        } else {
            cells.SetEmptySelection();
        }
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        // The three slots are asked before any command runs, since cutting and deleting change the
        // cells on which the answers depend.
        EXPECT_EQ(shown("updateCopy"), row.copy);
        EXPECT_EQ(shown("updateCut"), row.cut);
        EXPECT_EQ(shown("OnUpdateClear"), row.clear);
        // The commands the rules enable act only where they have cells to act on.
        QMetaObject::invokeMethod(window.get(), "copy", Qt::DirectConnection);
        // Run for each row, also where its slot has just reported the command disabled. The scenes
        // are not rebuilt between rows, so a later row on Main sees what the earlier commands
        // left.
        QMetaObject::invokeMethod(window.get(), "cut", Qt::DirectConnection);
        QMetaObject::invokeMethod(window.get(), "OnClear", Qt::DirectConnection);
    }
}

// Follows two paste commands through one sequence: nothing copied, cells copied, configured texts
// off, and no selection. Each step builds on the one before, so their order matters.
TEST_F(CommandStatesTest, paste_waits_for_copied_cells_and_an_editable_selection)
{
    UT_Config<UT_ConfigStrings>::Install(std::make_unique<UT_ConfigStrings>());
    auto shown = [this](const char* update) {
        const GUT_CmdUI ui = Ask(update);
        return std::string(ui.IsEnabled() ? "E " : "- ") + ui.GetText().utf8();
    };
    Enter(eOneCell);
    // The clipboard belongs to the whole application and may still hold cells from another test,
    // so it is emptied before the first question and again at the end.
    QApplication::clipboard()->clear();
    EXPECT_EQ(shown("updatePaste"), "- &Paste") << "nothing copied";
    EXPECT_EQ(shown("OnUpdateEditPasteNewObject"), "- P&aste New Object");
    // Copies Walk's cell at frame 0. From here on the clipboard holds cells, and that alone
    // enables both commands, as the selection has not changed.
    QMetaObject::invokeMethod(window.get(), "copy", Qt::DirectConnection);
    EXPECT_EQ(shown("updatePaste"), "E &Paste Cell");
    EXPECT_EQ(shown("OnUpdateEditPasteNewObject"), "E P&aste New Object");
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCutCopyPasteState] = false;
    EXPECT_EQ(shown("updatePaste"), "E ") << "the action keeps its own text";
    EXPECT_EQ(shown("OnUpdateEditPasteNewObject"), "E ");
    // Changes the selection but not the clipboard, so whatever differs now comes from having no
    // cell selected.
    Enter(eEmptyScene);
    // The texts are still turned off here, yet the disabled command shows its plain text: the
    // setting empties only the text of an enabled paste.
    EXPECT_EQ(shown("updatePaste"), "- &Paste") << "no cell to paste onto";
    EXPECT_EQ(shown("OnUpdateEditPasteNewObject"), "E ") << "a new element needs no cell";
    QApplication::clipboard()->clear();
}

namespace command_states {

// What a command leaves in the scene: its undo step's label, and the cells
// and column (-1 when hidden) of the elements it can touch.
std::string Outcome(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    // The label is asked for only when a step exists. The rows clear the history first, so a label
    // seen here belongs to the command just run.
    std::string out = project.GetUndoRedoManager()->GetUndoCount() ? project.GetUndoRedoManager()->GetUndoLabel().utf8()
                                                                   : std::string("(no step)");
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    // The string always names Walk and then Run, so a command that touches the wrong element shows
    // up as well. A blank cell is written as an underscore: "Walk: _ A A B C @0" is Walk moved
    // down by one frame, still in the first column.
    for (const char* name : {"Walk", "Run"}) {
        // A null level means that the element was removed from the scene, which is reported as
        // text instead of being followed.
        auto* level = SceneTests::DrawingLevelNamed(scene, name);
        out += std::string(" | ") + name + ":";
        if (!level) {
            out += " gone";
            continue;
        }
        out += " " + SceneTests::CellsOf(*level);
        out += " @" + std::to_string(order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()).index);
    }
    return out;
}

} // namespace command_states

// Each command's operation on each kind of selection, seen in the scene it
// leaves: which elements and cells changed, and the step that undoes it.
// (Commands that open a dialog first are covered by their dialogs' tests.)
TEST_F(CommandStatesTest, each_command_runs_its_operation_on_the_selection)
{
    // Each row is complete in itself: a state to enter, one command slot to call, and the whole
    // text that Outcome should give afterwards.
    struct OperationRow
    {
        State state;
        const char* command;
        const char* outcome;
    } const rows[] = {
        {eOneCell, "OnInsertBlankFrame", "Insert Blank Cell | Walk: _ A A B C @0 | Run: R R @1"},
        {eThreeFrames, "OnRemoveCellAndDrawing", "Remove Page | Walk: C @0 | Run: R R @1"},
        {eThreeFrames, "OnSetExposureTo1", "Change Exposure | Walk: A B C @0 | Run: R R @1"},
        // A's exposure is two already: nothing changes, nothing is recorded.
        {eOneCell, "OnSetExposureTo2", "(no step) | Walk: A A B C @0 | Run: R R @1"},
        {eThreeFrames, "OnSetExposureTo3", "Change Exposure | Walk: A A A B B B C @0 | Run: R R @1"},
        {eOneCell, "OnAddExposure", "Add Exposure | Walk: A A A B C @0 | Run: R R @1"},
        {eThreeFrames, "OnRemoveExposure", "Remove Exposure | Walk: A B C @0 | Run: R R @1"},
        {eOneCell, "OnDopeSheetEmptyCell", "Clear Drawing | Walk: A A B C @0 | Run: R R @1"},
        {eOneCell, "OnInsertCellAndDrawing", "Insert Cell | Walk: A 1 A B C @0 | Run: R R @1"},
        {eTwoElements, "OnInsertBlankFrame", "Insert Blank Cell | Walk: _ A A B C @0 | Run: _ R R @1"},
        {eOneCell, "OnElementBringToFront", "Bring To Front | Walk: A A B C @3 | Run: R R @0"},
        {eOneCell, "OnElementSendToBack", "(no step) | Walk: A A B C @0 | Run: R R @1"},
        {eOneCell, "OnHideThisElement", "Hide Element | Walk: A A B C @-1 | Run: R R @0"},
        {eOneCell, "OnHideAllOthers", "Hide All Others | Walk: A A B C @0 | Run: R R @-1"},
        {eWholeElement, "OnClear", "&Delete Cell | Walk:  @0 | Run: R R @1"},
        {eOneCell, "OnFrameDeepCopy", "Duplicate Frame | Walk: A 1 A B C @0 | Run: R R @1"},
        {eEmptyScene, "OnInsertBlankFrame", "(no step) | Walk: A A B C @0 | Run: R R @1"},
    };
    for (const OperationRow& row : rows) {
        SCOPED_TRACE(std::string(kStateNames[row.state]) + " " + row.command);
        // Ends the running fixture before starting a new one, so each row begins with untouched
        // cells. The calls stay balanced, since gtest has already run SetUp once and will run
        // TearDown after the last row.
        TearDown();
        SetUp();
        Enter(row.state);
        // Empties the history after the selection is made, so that "(no step)" proves that the
        // command recorded nothing.
        project->GetUndoRedoManager()->ClearAll();
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), row.command, Qt::DirectConnection));
        // Looks at main in the empty-scene state too, where it shows that the command did not
        // reach into a scene that is not current.
        const std::string outcome = Outcome(*project, *main);
        EXPECT_EQ(outcome, row.outcome);
    }
}

namespace command_states {

// Update slots ruled by a configuration flag or by the selected block, with
// the command run after each: enabled state and text, then the step it left.
struct GatedRow
{
    const char* name;
    const char* element; // in Main, selected from `first` to `last`; null: the empty scene
    // Both ends are included, so equal values select a single cell.
    int first;
    int last;
    // Set to flagValue before the state is entered. Rows about other things still carry a flag,
    // because the test writes it for each row.
    GUT_ConfigGUI::BoolConfig_t flag;
    bool flagValue;
    const char* update;
    // Runs whatever the update slot answers. With its flag off, removing exposure reports "- " and
    // still leaves a "Remove Exposure" step: the flag rules the offer, not the operation.
    const char* command;
    const char* shown; // "E text" or "- text"
    const char* step;  // the undo step the command left
};

// The frames follow from Walk's cells A A B C. Frame 0 lies in a block of two, which can lose one;
// frame 2 is a block of one and is kept; frame 6 is past the last cell at 3, where there is no
// exposure to remove.
const GatedRow kGatedRows[] = {
    {"a new drawing after one cell, with no dialog", "Walk", 0, 0, GUT_ConfigGUI::eBool10, true,
     "OnUpdateInsertCellAndDrawing", "OnInsertCellAndDrawing", "E &Insert Cell", "Insert Cell"},
    {"a new drawing after a range", "Walk", 0, 2, GUT_ConfigGUI::eBool10, true, "OnUpdateInsertCellAndDrawing",
     "OnInsertCellAndDrawing", "E &Insert Cell", "Insert Cell"},
    {"a new drawing is offered on a sound track but adds nothing", "Voice", 0, 0, GUT_ConfigGUI::eBool10, true,
     "OnUpdateInsertCellAndDrawing", "OnInsertCellAndDrawing", "E &Insert Cell", "(no step)"},
    {"a new drawing is offered with nothing selected but adds nothing", nullptr, 0, 0, GUT_ConfigGUI::eBool10, true,
     "OnUpdateInsertCellAndDrawing", "OnInsertCellAndDrawing", "E &Insert Cell", "(no step)"},
    {"a two-frame block loses a frame", "Walk", 0, 0, GUT_ConfigGUI::eRemoveExposureCommand, true,
     "OnUpdateRemoveExposure", "OnRemoveExposure", "E ", "Remove Exposure"},
    {"a one-frame block keeps its frame", "Walk", 2, 2, GUT_ConfigGUI::eRemoveExposureCommand, true,
     "OnUpdateRemoveExposure", "OnRemoveExposure", "- ", "(no step)"},
    {"removing exposure turned off by configuration", "Walk", 0, 0, GUT_ConfigGUI::eRemoveExposureCommand, false,
     "OnUpdateRemoveExposure", "OnRemoveExposure", "- ", "Remove Exposure"},
    {"removing exposure past the last cell", "Walk", 6, 6, GUT_ConfigGUI::eRemoveExposureCommand, true,
     "OnUpdateRemoveExposure", "OnRemoveExposure", "- ", "(no step)"},
    {"duplicating a frame", "Walk", 0, 0, GUT_ConfigGUI::eDeepFrameCopy, true, "OnUpdateFrameDeepCopy",
     "OnFrameDeepCopy", "E ", "Duplicate Frame"},
    {"duplicating turned off by configuration", "Walk", 0, 0, GUT_ConfigGUI::eDeepFrameCopy, false,
     "OnUpdateFrameDeepCopy", "OnFrameDeepCopy", "- ", "Duplicate Frame"},
    {"duplicating is offered with nothing selected but adds nothing", nullptr, 0, 0, GUT_ConfigGUI::eDeepFrameCopy,
     true, "OnUpdateFrameDeepCopy", "OnFrameDeepCopy", "E ", "(no step)"},
    {"clearing automatic animation without its elements", "Walk", 0, 3, GUT_ConfigGUI::eBool10, true,
     "OnUpdateClearAutoAnimation", "OnClearAutoAnimation", "E ", "(no step)"},
    {"clearing automatic animation with nothing selected", nullptr, 0, 0, GUT_ConfigGUI::eBool10, true,
     "OnUpdateClearAutoAnimation", "OnClearAutoAnimation", "- ", "(no step)"},
};

} // namespace command_states

TEST_F(CommandStatesTest, gated_update_slots_follow_their_flags_and_the_selected_block)
{
    for (const GatedRow& row : kGatedRows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // Has to follow SetUp, because the TearDown just before it resets the strings to their
        // defaults.
        UT_Config<UT_ConfigStrings>::Install(std::make_unique<UT_ConfigStrings>());
        // Written after SetUp, which sets flags of its own, and before Enter, so the sheet's
        // update already sees the row's value.
        UT_Config<GUT_ConfigGUI>::_boolConfigs[row.flag] = row.flagValue;
        // Makes main or the empty scene current. For a row with an element, the one-cell selection
        // made here is then replaced by the row's own range.
        Enter(row.element ? eOneCell : eEmptyScene);
        if (row.element) {
            AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
            cells.SetCurrentPos(row.first, Column(row.element));
            cells.SetSelection(row.first, Column(row.element), row.last, Column(row.element));
            // Enter has already announced its own selection, so the observers need a second notice
            // for the range that replaced it.
            cells.UpdateAllObserver(nullptr,
                                    AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        }
        // Asked before the command runs, since the command may change the very block that decides
        // the answer.
        const GUT_CmdUI ui = Ask(row.update);
        EXPECT_EQ(std::string(ui.IsEnabled() ? "E " : "- ") + ui.GetText().utf8(), row.shown);
        project->GetUndoRedoManager()->ClearAll();
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), row.command, Qt::DirectConnection));
        UT_UndoRedoManager* undo = project->GetUndoRedoManager();
        // The count is checked first, so a label is read only when the command left a step behind.
        EXPECT_EQ(undo->GetUndoCount() ? undo->GetUndoLabel().utf8() : std::string("(no step)"), row.step);
    }
}
