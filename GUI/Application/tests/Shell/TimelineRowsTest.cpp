/*
 * Runs against an open project and checks that the timeline's rows stay in step with the scene's
 * level tree and with the shared cell selection. Rows are compared with the composition order
 * index by index, and a level added to the scene shows up in the list after a notification and an
 * Update. Selection travels both ways through the global cell iterator, each time by setting it
 * first and telling the listeners second. The last test uses menu actions to go from a drawing's
 * row to the bone group of its skeleton and then one row up.
 */
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TimelineRowsTest : public ShellProjectTest
{
protected:
    TL_LumwickLayerList& List() const { return *App()->Timeline()->GetLayerList(); }
    CDopeSheetObj& Scene() const { return *set->GetCurrentDopeSheet(); }
    AS_SPCompositionOrder& Order() const { return *Scene().GetSPCompositionOrder(); }
    // A level made as the program's commands make them: added to the
    // scene under the parent, and the level tree announced.
    template <class Level>
    Level* Add(Level* level, AS_DopeSheetLevelObj* parent)
    {
        // The level goes into the scene first, because the parent change works on composition
        // order indexes that are looked up from level ids. A null parent is passed on as index -1.
        Scene().AddLevel(level);
        Order().ChangeParent(Order().GetIdxFromLevelId(level->GetLevelId()),
                             parent ? Order().GetIdxFromLevelId(parent->GetLevelId()) : -1);
        set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                              Scene());
        return level;
    }
    std::vector<int> Selected() const
    {
        // The walk keeps its position inside the selection object, so it runs on a local one. An
        // index of -1 ends it, and an empty selection gives an empty vector.
        TL_Selection s = List().GetSelection();
        std::vector<int> rows;
        for (int r = s.GetFirstLayer(); r != -1; r = s.GetNextLayer())
            rows.push_back(r);
        return rows;
    }
    static AS_GlobalCellIteratorObservable& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
};

} // namespace

TEST_F(TimelineRowsTest, the_timeline_shows_the_open_projects_rows)
{
    ASSERT_NE(App()->Timeline(), nullptr);
    TL_LumwickLayerList& list = List();
    list.Update();
    EXPECT_EQ(list.GetAnimationSet(), set);
    ASSERT_GT(Order().GetSize(), 0);
    // The sizes must match before the loop below, which uses one index for both the list and the
    // order.
    ASSERT_EQ(list.GetNumberOfLayers(), Order().GetSize());
    for (int v = 0; v < list.GetNumberOfLayers(); ++v) {
        AS_DopeSheetLevelObj* level = Order().GetLevelPtr(unsigned(v));
        EXPECT_EQ(list.GetLayer(v)->GetName(), level->GetDecoratedLevelName()) << v;
        EXPECT_TRUE(Order().IsTimelineVisible(v)) << v;
    }

    // A new level reaches the timeline once the tree change is announced.
    const int before = list.GetNumberOfLayers();
    // The level has no parent and is expected after the existing rows, so its row index equals the
    // old row count: with 4 rows before, it is row 4.
    Add(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Timeline Extra"), Scene().GetNextLevelId()), nullptr);
    list.Update();
    ASSERT_EQ(list.GetNumberOfLayers(), before + 1);
    EXPECT_EQ(list.GetLayer(before)->GetName(), UT_String("Timeline Extra"));
    EXPECT_EQ(list.GetLayer(before)->GetLayerType(), eElementLayer);
}

TEST_F(TimelineRowsTest, the_timeline_and_the_scene_follow_each_others_selection)
{
    TL_LumwickLayerList& list = List();
    list.Update();
    // Row 1 is selected from the scene's side and row 0 from the timeline's, so two rows are
    // needed.
    ASSERT_GE(list.GetNumberOfLayers(), 2);

    // Elsewhere in the program (the exposure sheet) a level is selected.
    Cells().SetSelection(AS_COVisIdx(AS_COVisIdx::eGroup1, 1));
    Cells().UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    EXPECT_EQ(Selected(), std::vector<int>{1});

    // The timeline selects another: the scene's cell follows.
    list.SetSelection(TL_Selection(0));
    list.NotifySelectionListeners();
    // A row number is not used as a scene index directly: GetVisibleLayers gives the level index
    // that belongs to row 0.
    EXPECT_TRUE(Cells().IsLevelSelected(AS_COVisIdx(AS_COVisIdx::eGroup1, list.GetVisibleLayers()[0])));
    EXPECT_EQ(Cells().GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index, list.GetVisibleLayers()[0]);
}

TEST_F(TimelineRowsTest, the_frames_menu_selects_the_skeletons_bones)
{
    auto* rig = Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), Scene().GetNextLevelId(), 10), nullptr);
    auto* bones = Add(
        AS_ParamGroupLevel::BuildLevel(UT_String("Bones"), Scene().GetNextLevelId(), AS_ParamGroupLevel::eBoneGroup),
        rig);
    auto* skin = Add(
        AS_ParamGroupLevel::BuildLevel(UT_String("Skin"), Scene().GetNextLevelId(), AS_ParamGroupLevel::eSkinGroup),
        rig);
    // The arm hangs in the skin group, and the bone group is a sibling of that group. The command
    // therefore can't reach the bones by climbing the arm's parents alone.
    auto* arm = Add(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Arm"), Scene().GetNextLevelId()), skin);
    TL_LumwickLayerList& list = List();
    list.Update();
    // Rows are looked up after the last Add, since each added level can shift the indexes of the
    // others.
    const int armRow = Order().GetIdxFromLevelId(arm->GetLevelId());
    const int bonesRow = Order().GetIdxFromLevelId(bones->GetLevelId());
    TL_Selection onArm(armRow);
    // The current layer is set apart from the set of selected layers, and the listeners are told
    // before the menu action runs, so that the scene starts from the arm too.
    onArm.SetCurrentSelectedLayer(armRow);
    list.SetInternalSelection(onArm);
    list.NotifySelectionListeners();

    Trigger("selectSkeletonBoneGroup");
    TL_Selection now = list.GetInternalSelection();
    EXPECT_EQ(now.GetNumberOfLayers(), 1);
    EXPECT_EQ(now.GetCurrentSelectedLayer(), bonesRow);
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), bones) << "the scene's current level is the bone group";

    Trigger("globalPrevLevel");
    EXPECT_EQ(Cells().GetCurrentLevelPtr(), rig) << "one layer up in the timeline";
}
