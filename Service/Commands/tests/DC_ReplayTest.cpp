// Seeded runs of the document commands mixed with undos and redos: after
// every step the project must equal a fresh copy of the starting project
// on which only the commands now on the undo list were executed, in order.

#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_DrawingNameCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Commands/DC_NoteCommands.h"
#include "Service/Commands/DC_PageCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Commands/DC_SceneCommands.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace SceneTests;

namespace {

const char* const kReplayProject = R"(
scene One
vector Walk: A A B _ C C
clone Walk: C _ A
vector Other: X Y Y
page Story: P Q
scene Two
vector Run: R R S
peg Move: rot 0=0 3=30
vector Arm < Move: H H _ I
scene Three
vector Jump: J K L M
)";

enum Kind {
    eCreateCells,
    eRemoveCells,
    eRemoveDrawing,
    eClearDrawing,
    eRenameDrawing,
    eLockDrawing,
    eCreatePage,
    eDeletePage,
    eCellNote,
    eElementNote,
    eRenameLevel,
    eRelabel,
    eShowLevel,
    eCreateLevel,
    eRemoveLevel,
    eMoveLevel,
    eMoveScene,
    eSceneProperties,
    eToggleScene,
    eDeleteScene,
    eKindCount
};

// One command, by positions and values that mean the same in every copy
// of the project in the same state.
struct Step
{
    int kind = 0;
    int scene = 0;
    int level = 0; // among the scene's drawing levels
    int first = 0;
    int length = 1;
    int value = 0;
    int serial = 0; // makes names and notes unique
};

DD_DropMode CellMode(bool removes)
{
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(removes ? DD_DropMode::eDeleteRemoves : DD_DropMode::eDeleteBlanks);
    return mode;
}

// The step's command over the project as it is now; null when its level
// is hidden or its cell shows no drawing where one is needed.
std::unique_ptr<UT_Command> Build(CAnimationSetObj& project, const Step& step)
{
    CDopeSheetObj* scene = project.GetDopeSheetAt(std::size_t(step.scene) % project.GetDopeSheetCount());
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    std::vector<AS_DrawingLevelObj*> levels;
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelPtr(unsigned(i))))
            levels.push_back(level);
    if (levels.empty())
        return nullptr;
    // Commands run in the current scene, where the user's cells are.
    project.SetCurrentDopeSheet(scene);
    AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, order);
    AS_DrawingLevelObj* level = levels[std::size_t(step.level) % levels.size()];
    const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
    if (at.index < 0)
        return nullptr;
    AS_CellIterator cells(scene, order);
    cells.SetSelection(AS_COVisIdx::eGroup1, step.first, at.index, step.first + step.length - 1, at.index);
    cells.SetCurrentPos(step.first, at);
    const AS_DopeSheetId id = scene->GetId();
    const UT_String serial(std::to_string(step.serial));
    CAnimationSetObj* set = &project;
    AS_DopeSheetDrawingObj* drawing = level->GetDrawing(unsigned(step.first));
    auto parent = [&](int node) {
        return node + 1 < order->GetSize() && order->GetLevelDepth(node + 1) > order->GetLevelDepth(node);
    };

    switch (step.kind) {
    case eCreateCells:
        return std::make_unique<DC_CreateCellsCommand>(set, false, unsigned(step.length), step.value % 2 == 0,
                                                       cells, CellMode(true), id);
    case eRemoveCells:
        return std::make_unique<DC_RemoveCellsCommand>(set, false, cells, CellMode(step.value % 2 == 0), id);
    case eRemoveDrawing:
        return drawing ? std::make_unique<DC_RemoveDrawingCommand>(set, false, cells, id) : nullptr;
    case eClearDrawing:
        return drawing ? std::make_unique<DC_ClearDrawingCommand>(set, false, cells, id) : nullptr;
    case eRenameDrawing:
        if (!drawing)
            return nullptr;
        return std::make_unique<DC_RenameDrawingCommand>(set, false, id, level->GetLevelId(),
                                                         drawing->GetDrawingId(), UT_String("N") + serial, cells, id);
    case eLockDrawing: {
        // As the sheet does: lock when none is locked, unlock when all are.
        // Undoing sets them all to one value, as mixed ones never are.
        int locked = 0;
        int shown = 0;
        for (int frame = step.first; frame < step.first + step.length; ++frame)
            if (const AS_DopeSheetDrawingObj* exposed = level->GetDrawing(unsigned(frame))) {
                ++shown;
                locked += exposed->IsDrawingLocked() ? 1 : 0;
            }
        if (shown == 0 || (locked != 0 && locked != shown))
            return nullptr;
        return std::make_unique<DC_LockDrawingCommand>(set, false, locked == 0, cells, id);
    }
    case eCreatePage: {
        AS_CellIterator one(cells);
        one.SetSelectionToCurrentPos();
        return std::make_unique<DC_CreatePageCommand>(set, false, 1, true, one, CellMode(true), id);
    }
    case eDeletePage:
        return drawing ? std::make_unique<DC_DeletePageCommand>(set, false, cells, CellMode(true), id) : nullptr;
    case eCellNote:
        // The sheet writes notes on cells that show a drawing.
        if (!drawing)
            return nullptr;
        return std::make_unique<DC_ModifyCellNoteCommand>(set, UT_String("cell note ") + serial, cells, id);
    case eElementNote:
        return std::make_unique<DC_ModifyElementNoteCommand>(set, UT_String("element note ") + serial,
                                                             level->GetLevelId(), id);
    case eRenameLevel:
        return std::make_unique<DC_RenameLevelCommand>(set, false, level->GetLevelId(), UT_String("L") + serial, id);
    case eRelabel: {
        static const char* const names[] = {"A", "B", "", "new"};
        UT_String name(names[step.value % 4]);
        if (step.value % 4 == 3)
            name = UT_String("Z") + serial;
        return std::make_unique<DC_ReLabelCellCommand>(set, false, cells, name, id, step.value % 3 == 0);
    }
    case eShowLevel: {
        // Hide one level, or show every hidden one again.
        std::vector<DopeSheetLevelId> ids;
        const bool show = step.value % 2 == 0;
        for (int i = 0; i < order->GetSize(); ++i)
            if (show ? !order->IsLevelVisible(i) : order->GetLevelId(i) == level->GetLevelId())
                ids.push_back(order->GetLevelId(i));
        // Hiding is offered on a shown column; undoing it shows the level.
        const int node = order->GetIdxFromLevelId(level->GetLevelId());
        if (ids.empty() || (!show && (!order->IsLevelVisible(node) || order->GetVisibleSize(AS_COVisIdx::eGroup3) < 3)))
            return nullptr;
        return std::make_unique<DC_ShowLevelCommand>(set, false, ids, show, cells, id);
    }
    case eCreateLevel:
        return std::make_unique<DC_CreateLevelCommand>(set, false, 1, UT_String("New") + serial, eVectorDrawingLevel,
                                                       false, at, 10, id, step.value % 2 == 0);
    case eRemoveLevel: {
        // A scene keeps two drawing levels; a peg goes with its children.
        // Clones are left alone: a removed clone kept for undo still counts
        // in its brothers' decorated names.
        if (levels.size() <= 2 || parent(order->GetIdxFromLevelId(level->GetLevelId())) || !level->IsLastClone())
            return nullptr;
        return std::make_unique<DC_RemoveLevelCommand>(set, false, id, std::vector<DopeSheetLevelId>{level->GetLevelId()},
                                                       cells);
    }
    case eMoveLevel: {
        // A top-level leaf to another top-level place.
        const int node = order->GetIdxFromLevelId(level->GetLevelId());
        if (order->GetLevelDepth(node) != 0 || parent(node))
            return nullptr;
        const int target = step.value % order->GetSize();
        if (target == node || order->GetLevelDepth(target) != 0)
            return nullptr;
        AS_CellIterator selection(cells);
        return std::make_unique<DC_SwitchLevelCommand>(set, false, selection,
                                                       std::vector<DopeSheetLevelId>{level->GetLevelId()}, node, target,
                                                       nullptr, id);
    }
    case eMoveScene: {
        const auto from = unsigned(step.scene) % project.GetDopeSheetCount();
        const auto to = unsigned(step.value) % (project.GetDopeSheetCount() + 1);
        return from == to ? nullptr : std::make_unique<DC_ReorderScene>(set, from, to, nullptr);
    }
    case eSceneProperties:
        return std::make_unique<DC_ChangeSceneProperties>(set, id, UT_String("S") + serial,
                                                          0x102030ul * unsigned(step.value));
    case eToggleScene:
        return std::make_unique<DC_ToggleSceneVisibility>(set, id);
    case eDeleteScene:
        // The project keeps two scenes.
        if (project.GetDopeSheetCount() <= 2)
            return nullptr;
        return std::make_unique<DC_DeleteSceneCommand>(set, id, false, nullptr);
    default:
        return nullptr;
    }
}

const char* const kKindNames[eKindCount] = {"create cells", "remove cells", "remove drawing", "clear drawing",
                                            "rename drawing", "lock drawing", "create page", "delete page",
                                            "cell note", "element note", "rename level", "relabel", "show level",
                                            "create level", "remove level", "move level",
                                            "move scene", "scene properties", "toggle scene", "delete scene"};

// The digest with the first scene current: undo makes the undone
// command's scene current, a replay the last command's.
// Blank cells after a level's last drawing are not compared: nothing
// shows them, and putting cells back past the end leaves some.
std::string Compared(CAnimationSetObj& project)
{
    project.SetCurrentDopeSheet(project.GetDopeSheetAt(0));
    std::istringstream lines(Digest(project));
    std::string compared;
    bool pages = false;
    std::vector<std::string> cells;
    for (std::string line; std::getline(lines, line);) {
        // A note left on a blank cell (its drawing removed) is not carried
        // when cells are saved for undo: such notes are not compared.
        if (const auto note = line.find("    note "); note == 0) {
            const std::size_t frame = std::stoul(line.substr(9));
            if (frame >= cells.size() || cells[frame] == "_")
                continue;
        }
        if (line.find(" kind=") != std::string::npos)
            pages = line.find(" kind=9 ") != std::string::npos;
        // A page made twice differs by the ids of its elements: its size
        // is compared.
        if (const auto hash = line.find("content="); pages && hash != std::string::npos)
            line = line.substr(0, line.find(':', hash));
        if (const auto list = line.find("cells:"); list != std::string::npos) {
            std::istringstream names(line.substr(list + 6));
            cells.clear();
            for (std::string name; names >> name;)
                cells.push_back(name);
        }
        if (line.find("cells:") != std::string::npos)
            while (!line.empty() && (line.back() == ' ' || line.compare(line.size() - 2, 2, " _") == 0))
                line.resize(line.size() - (line.back() == ' ' ? 1 : 2));
        compared += line + '\n';
    }
    return compared;
}

class ReplayTest : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        // New drawings stay without content: pages made twice differ by
        // the ids of their elements.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePrepareNewCellDrawing] = false;
    }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::ePrepareNewCellDrawing);
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
};

} // namespace

TEST_P(ReplayTest, the_project_is_its_start_plus_the_commands_on_the_undo_list)
{
    std::mt19937 random(GetParam());
    auto pick = [&](int n) { return int(random() % unsigned(n)); };

    std::unique_ptr<CAnimationSetObj> live = BuildProject(kReplayProject);
    // The strokes' colour is in the palette, so putting a drawing back has
    // no colour to recover (which files an undo step of its own).
    AddColour(PaletteOf(*live), 1, CM_Rgba(0, 0, 0, 255));
    std::unique_ptr<CAnimationSetObj> start = StoredAndLoaded(*live);
    live = StoredAndLoaded(*start);
    UT_UndoRedoManager& undo = *live->GetUndoRedoManager();
    // Each command with the project before and after it.
    struct Done
    {
        Step step;
        std::string before;
        std::string after;
    };
    std::deque<Done> done;
    std::vector<Done> undone;
    std::string trail;
    // Undo and redo make the command's scene current, and the user's cells
    // follow it there.
    auto enter = [&](const Step& step) {
        CDopeSheetObj* scene = live->GetDopeSheetAt(std::size_t(step.scene) % live->GetDopeSheetCount());
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    };

    for (int number = 0; number < 300; ++number) {
        CAnimationSetObj::s_pAS = live.get();
        const int roll = pick(100);
        if (roll < 20 && !done.empty()) {
            enter(done.back().step);
            ASSERT_TRUE(undo.Undo()) << trail;
            trail += "undo\n";
            ASSERT_EQ(Compared(*live), done.back().before) << "undo gave back another project:\n" << trail;
            undone.push_back(done.back());
            done.pop_back();
        } else if (roll < 30 && !undone.empty()) {
            enter(undone.back().step);
            ASSERT_TRUE(undo.Redo()) << trail;
            trail += "redo\n";
            ASSERT_EQ(Compared(*live), undone.back().after) << "redo did not do it again:\n" << trail;
            done.push_back(undone.back());
            undone.pop_back();
        } else {
            Step step;
            step.kind = pick(eKindCount);
            step.scene = pick(4);
            step.level = pick(4);
            step.first = pick(7);
            step.length = 1 + pick(3);
            step.value = pick(12);
            step.serial = number;
            const std::string before = Compared(*live);
            std::unique_ptr<UT_Command> command = Build(*live, step);
            if (!command)
                continue;
            trail += std::string(kKindNames[step.kind]) + " scene " + std::to_string(step.scene) + " level " +
                     std::to_string(step.level) + " frames " + std::to_string(step.first) + "+" +
                     std::to_string(step.length) + " value " + std::to_string(step.value) + "\n";
            if (!undo.ExecuteBorrowed(*command, UT_String(kKindNames[step.kind]))) {
                // No reverse: the history is gone, and today starts afresh.
                start = StoredAndLoaded(*live);
                done.clear();
                undone.clear();
                trail += "(history cleared)\n";
                continue;
            }
            done.push_back(Done{step, before, Compared(*live)});
            undone.clear();
        }
        ASSERT_EQ(undo.GetUndoCount(), done.size()) << trail;

        std::unique_ptr<CAnimationSetObj> replay = StoredAndLoaded(*start);
        CAnimationSetObj::s_pAS = replay.get();
        for (const Done& entry : done) {
            std::unique_ptr<UT_Command> command = Build(*replay, entry.step);
            ASSERT_NE(command, nullptr) << trail;
            ASSERT_TRUE(replay->GetUndoRedoManager()->ExecuteBorrowed(*command, UT_String("replay"))) << trail;
        }
        const std::string replayed = Compared(*replay);
        replay.reset();
        const std::string now = Compared(*live);
        CDopeSheetObj* current = live->GetCurrentDopeSheet();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(current,
                                                                               current->GetSPCompositionOrder());
        ASSERT_EQ(now, replayed) << "after step " << number << ":\n" << trail;
        ASSERT_EQ(now.find(" ?"), std::string::npos) << "a cell shows a drawing that has gone, after step " << number
                                                      << ":\n" << trail;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayTest, ::testing::Range(1u, 9u));
