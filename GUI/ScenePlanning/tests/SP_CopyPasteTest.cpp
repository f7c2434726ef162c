/*
 * Exercises copy, cut, paste and paste special on layers of a small in-memory project. The fixture
 * builds the project and points the global cell iterator at its scene; tests choose a selection
 * there, and SP_CopyPaste reads it to decide what to copy and where to paste. Results are checked
 * as cell strings or as a digest of the whole project, which must match again after an undo. The
 * system clipboard, the iterator and the current-project pointer outlive a test, so they are reset
 * around each one.
 */
#include "GUI/ScenePlanning/SP_CopyPaste.h"
#include "GUI/ScenePlanning/TL_PasteSpecialDlgIntr.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <vector>

using namespace SceneTests;

namespace {

// Rig carries two drawings and a child peg with its own drawing.
const char* const kLayers = R"(
scene Main
peg Rig: rot 0=0
vector Body < Rig: A B
image Back < Rig: P Q
peg Arm < Rig: rot 0=0
vector Hand < Arm: H H
vector Loose: L M
)";

class ScriptedPasteSpecial : public TL_PasteSpecialDlgIntr
{
public:
    explicit ScriptedPasteSpecial(int result)
        : m_result(result)
    {}
    void SetDropMode(DD_DropMode const& mode) override
    {
        // Counts how often options were handed to the dialog, which shows whether a paste
        // consulted it.
        ++shown;
        m_mode = mode;
    }
    // The mode changes whatever the result, so a caller that read it back after a cancel would
    // pick up the velocity flag.
    int Exec() override
    {
        // The user ticks velocity.
        m_mode.SetFunction(DD_DropMode::ePegVelocity, true);
        return m_result;
    }
    DD_DropMode GetDropMode() override { return m_mode; }
    int shown = 0;

private:
    int m_result;
    DD_DropMode m_mode;
};

class CopyPasteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        // The clipboard is shared by the whole process; a copy left by an earlier test would break
        // the check that nothing can be pasted yet.
        QGuiApplication::clipboard()->clear();
        project = BuildProject(kLayers);
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        Cells().Initialize(scene, scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // Detaches the globals while the project is still alive, since the fixture's members are
        // destroyed only after TearDown.
        Cells().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    static AS_GlobalCellIteratorObservable& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_COVisIdx Idx(const std::string& name)
    {
        return scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                    LevelNamed(*scene, name)->GetLevelId());
    }
    // The current cell on `current`, the other names selected.
    void Select(const std::string& current, std::vector<std::string> const& selected, int frame = 0)
    {
        AS_COVisIdxCol levels;
        for (const std::string& name : selected)
            levels.push_back(Idx(name));
        // An empty list selects just the current level. Either way the selection covers a single
        // frame.
        if (levels.empty())
            Cells().SetSelection(AS_COVisIdxCol{Idx(current)}, frame, frame);
        else
            Cells().SetSelection(levels, frame, frame);
        Cells().SetCurrentPos(frame, Idx(current));
    }
    std::string Collected()
    {
        AS_COVisIdxCol layers;
        if (!SP_CopyPaste::GetLayers(layers))
            return "none";
        std::string names;
        // Starting at -1 lets index 0 pass; the strict comparison then catches both a wrong order
        // and a repeat.
        int last = -1;
        for (AS_COVisIdx v : layers) {
            EXPECT_GT(v.index, last) << "ordered by visible index, no repeats";
            last = v.index;
            names += (names.empty() ? "" : " ") + (scene->GetSPCompositionOrder()->GetLevelVisiblePtr(v)->GetLevelName().utf8());
        }
        return names;
    }
    // With a name this gives a level's cells as text, such as "L M"; without arguments it is the
    // shared iterator.
    std::string Cells(const std::string& name) { return CellsOf(*DrawingLevelNamed(*scene, name)); }

    // Owns the scene that the raw pointer below refers to, so replacing the project means fetching
    // the scene again.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    SP_CopyPaste clipboard;
};

} // namespace

TEST_F(CopyPasteTest, the_layers_are_the_chosen_levels_with_their_direct_drawings)
{
    struct Case
    {
        const char* name;
        const char* current;
        std::vector<std::string> selected;
        const char* layers;
    };
    // Body and Back hang directly under Rig, while Hand hangs under Arm and is left out. In the
    // last case Loose is listed first, yet Arm and Hand precede it in the result.
    const Case cases[] = {
        {"a peg takes its drawings, not its child peg", "Rig", {}, "Rig Body Back"},
        {"a drawing takes no parent", "Body", {}, "Body"},
        {"a selected child adds no second entry", "Rig", {"Body", "Rig"}, "Rig Body Back"},
        {"every selected level adds its layers, in visible order", "Loose", {"Loose", "Arm"}, "Arm Hand Loose"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.current, c.selected);
        EXPECT_EQ(Collected(), c.layers);
    }
}

TEST_F(CopyPasteTest, copy_then_paste_carries_the_current_frames_cell_and_restores_the_selection)
{
    Select("Body", {}, 1);
    ASSERT_TRUE(clipboard.CanCopy());
    EXPECT_FALSE(clipboard.CanPaste());
    const std::size_t entries = project->GetUndoRedoManager()->GetUndoCount();
    clipboard.Copy();
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), entries) << "a copy records nothing";
    ASSERT_TRUE(clipboard.CanPaste());

    Select("Loose", {}, 0);
    // A separate object keeps the state from before the paste, because Cells() returns the live
    // iterator.
    const AS_CellIterator before(Cells());
    clipboard.Paste(false, nullptr, true);
    // Body's frame 1 holds B, which replaces L at frame 0; M at frame 1 stays.
    EXPECT_EQ(Cells("Loose"), "B M");
    EXPECT_EQ(Cells().GetCurrentFrame(), 0);
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), before.GetCurrentLevelPtr());
    EXPECT_EQ(Cells().GetAbsoluteSelection().GetNumberOfLevels(), before.GetAbsoluteSelection().GetNumberOfLevels());
    project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Cells("Loose"), "L M");
}

TEST_F(CopyPasteTest, cut_is_one_step_and_needs_a_current_level)
{
    const std::string start = Digest(*project);
    Select("Loose", {}, 0);
    clipboard.Cut();
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Cu&t"));
    EXPECT_NE(Cells("Loose"), "L M");
    EXPECT_TRUE(clipboard.CanPaste());
    undo.Undo();
    EXPECT_EQ(Digest(*project), start);

    // Without a scene there is no current level. The undo above left the count at 0, so a step
    // recorded by this second cut would show.
    Cells().Initialize(nullptr, nullptr);
    EXPECT_FALSE(clipboard.CanCut());
    clipboard.Cut();
    EXPECT_EQ(undo.GetUndoCount(), 0u);
}

TEST_F(CopyPasteTest, a_confirmed_paste_special_is_remembered_and_a_cancelled_one_is_not)
{
    Select("Body", {}, 1);
    clipboard.Copy();
    Select("Loose", {}, 0);
    // Nothing has been remembered yet, so this is the default mode, kept to compare with after the
    // cancel.
    const DD_DropMode initial = clipboard.GetRememberedMode();
    EXPECT_FALSE(initial.IsFunction(DD_DropMode::ePegVelocity));
    EXPECT_TRUE(initial.IsFunction(DD_DropMode::eExposureExtension));

    ScriptedPasteSpecial cancelled(0);
    const std::string start = Digest(*project);
    clipboard.Paste(true, &cancelled, true);
    EXPECT_EQ(Digest(*project), start);
    EXPECT_FALSE(clipboard.HasRememberedMode());
    EXPECT_TRUE(clipboard.GetRememberedMode() == initial);

    ScriptedPasteSpecial confirmed(1);
    clipboard.Paste(true, &confirmed, true);
    EXPECT_TRUE(clipboard.HasRememberedMode());
    EXPECT_TRUE(clipboard.GetRememberedMode().IsFunction(DD_DropMode::ePegVelocity));
    EXPECT_EQ(Cells("Loose"), "B M");

    // Puts L back first; otherwise the cells would already read "B M" and the repeat would prove
    // nothing.
    project->GetUndoRedoManager()->Undo();
    ASSERT_EQ(Cells("Loose"), "L M");
    // Still a paste special, but with no dialog it falls back on the mode remembered from the
    // confirmed one.
    clipboard.Paste(true, nullptr, true);
    EXPECT_EQ(Cells("Loose"), "B M") << "the repeat pastes without a dialog";
    EXPECT_EQ(confirmed.shown, 1);
}

TEST_F(CopyPasteTest, a_pasted_peg_layer_brings_its_keys_with_its_cells)
{
    project = BuildProject(R"(
scene Main
peg Swing: rot 0=0 1=45 3=90
vector Bob < Swing: A B C D
peg Still: rot 0=0
vector Rest < Still: R S T U
)");
    // Assigning the new project destroyed the fixture's first one, so the static pointer, the
    // scene and the iterator must all be pointed at the replacement before use.
    CAnimationSetObj::s_pAS = project.get();
    scene = project->GetCurrentDopeSheet();
    Cells().Initialize(scene, scene->GetSPCompositionOrder());
    auto* swing = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*scene, "Swing"));
    auto* still = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*scene, "Still"));
    ASSERT_TRUE(swing && still);
    // Both pegs span the four frames of their drawings.
    swing->SetKeyframeDuration(4);
    still->SetKeyframeDuration(4);
    ASSERT_NEAR(swing->GetPegRotationAngleValueAt(1), 45.0, 1e-6);
    // Taken after the durations are set, so the final comparison covers the paste alone.
    const std::string start = Digest(*project);
    Select("Swing", {}, 1);
    clipboard.Copy();
    Select("Still", {}, 1);
    clipboard.Paste(false, nullptr, true);
    // Copying the peg also took its drawing's cell: Bob's B at frame 1 replaces S in Rest, and the
    // other frames keep their cells.
    EXPECT_EQ(Cells("Rest"), "R B T U");
    // Still was at 0 degrees throughout; the 45 comes from Swing's key at the copied frame.
    EXPECT_NEAR(still->GetPegRotationAngleValueAt(1), 45.0, 1e-6) << "the rotation key came along";
    project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Digest(*project), start);
}
