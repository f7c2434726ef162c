/*
 * Checks how the global selection manager reacts to project changes, by looking at what remains
 * selected in the global cell iterator. Most tests fill in an update record and pass it straight
 * to OnUpdateDopeSheetObj, so each kind of notification is tried alone. The last one switches
 * scenes for real and also counts the manager's registrations. Both globals are set up and
 * released around each test.
 */
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class SelectionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        project = SceneTests::BuildProject("scene Main\npeg Move: rot 0=0 4=40\nvector Walk < Move: A A\n"
                                           "vector Back: A\nscene Other\n");
        main = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(main, CAnimationSetObj::eProjectScene);
    }
    void TearDown() override
    {
        // Both globals are released here, while the project still exists; the fixture destroys it
        // after TearDown.
        SP_GlobalSelectionMgrObservable::Uninstall();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    }

    AS_GlobalCellIteratorObservable& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    SP_SelectionMgrObservable& Manager() { return SP_GlobalSelectionMgrObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level(const char* name) { return SceneTests::LevelNamed(*main, name); }
    // Fills only the subject and the kind. Tests that need levels add levelIds or level
    // themselves.
    static AS_DopeSheetUpdateData Record(int subject, AS_DopeSheetUpdateData::enNotifKind kind)
    {
        AS_DopeSheetUpdateData data;
        data.subject = subject;
        data.kind = kind;
        return data;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* main = nullptr;
};

} // namespace

TEST_F(SelectionManagerTest, removing_levels_clears_the_selection_only_when_the_current_level_goes)
{
    using Data = AS_DopeSheetUpdateData;
    Cells().SetSelection(Level("Walk"));
    ASSERT_EQ(Cells().GetCurrentLevelPtr(), Level("Walk"));
    Data other = Record(Data::eLevelSubject, Data::eLevelsRemoving);
    other.levelIds = {Level("Back")->GetLevelId()};
    Manager().OnUpdateDopeSheetObj(other);
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Walk"));
    // The second record names both Back and Walk, so the selected level has to be found anywhere
    // in the list, not just in first place.
    Data current = other;
    current.levelIds.push_back(Level("Walk")->GetLevelId());
    Manager().OnUpdateDopeSheetObj(current);
    EXPECT_TRUE(Cells().IsEmptySelection());
}

// Losing the point must not lose the peg: Move stays the current level, the point index falls to
// -1 and the spline point bit leaves the selection type.
TEST_F(SelectionManagerTest, a_deleted_spline_point_leaves_its_peg_selected_without_a_point)
{
    using Data = AS_DopeSheetUpdateData;
    Cells().SelectSplinePoint(Level("Move"), 1);
    ASSERT_EQ(Cells().GetSelectedSplinePointIndex(), 1);
    Data deleted = Record(Data::eSceneElementSubject, Data::eSplinePointDeleted);
    deleted.level = Level("Walk");
    Manager().OnUpdateDopeSheetObj(deleted); // another level: nothing
    EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), 1);
    deleted.level = Level("Move");
    Manager().OnUpdateDopeSheetObj(deleted);
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Move"));
    EXPECT_EQ(Cells().GetSelectedSplinePointIndex(), -1);
    EXPECT_EQ(Cells().GetSelectionType() & AS_CellIterator::eSelSplinePoint, 0);
}

TEST_F(SelectionManagerTest, only_a_finished_scene_switch_clears_the_selection)
{
    using Data = AS_DopeSheetUpdateData;
    Cells().SetSelection(Level("Back"));
    // The "changing" notice comes before the switch, so the selection must survive it; only
    // "changed" empties it.
    Manager().OnUpdateDopeSheetObj(Record(Data::eSceneSubject, Data::eCurrentSceneChanging));
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), Level("Back"));
    Manager().OnUpdateDopeSheetObj(Record(Data::eSceneSubject, Data::eCurrentSceneChanged));
    EXPECT_TRUE(Cells().IsEmptySelection());
    // Disconnected, it does nothing.
    Cells().SetSelection(Level("Back"));
    Manager().Disconnect();
    Manager().OnUpdateDopeSheetObj(Record(Data::eSceneSubject, Data::eCurrentSceneChanged));
    EXPECT_FALSE(Cells().IsEmptySelection());
}

TEST_F(SelectionManagerTest, scene_switches_empty_the_selection_and_keep_one_registration)
{
    CDopeSheetObj* other = SceneTests::SceneNamed(*project, "Other");
    // Even passes go to Other and odd ones back to Main, so each call is a real switch. The tenth
    // pass, n = 9, ends in Main, whose composition order is expected below.
    for (int n = 0; n < 10; ++n) {
        Cells().SetSelection(Level("Back"));
        project->SetCurrentDopeSheet(n % 2 ? main : other, CAnimationSetObj::eProjectScene);
        if (n % 2) {
            EXPECT_TRUE(Cells().IsEmptySelection());
        }
    }
    const auto& observers = Cells().GetObservers();
    // A manager that registered again on each switch without leaving first would be counted more
    // than once.
    EXPECT_EQ(std::count(observers.begin(), observers.end(), &Manager()), 1);
    EXPECT_EQ(Manager().GetAnimationSet(), project.get());
    EXPECT_EQ(Manager().GetCompositionOrder(), main->GetSPCompositionOrder());
}
