// Dragged columns dropped as new levels: every level kind arrives as its
// own kind, and an element dragged with its clone arrives as a level and
// its clone.
#include "Service/DragDrop/Drops/DD_CellDrops.h"

#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The mode of the drops in these tests: a default mode with the copy drop switched on.
DD_DropMode Copying()
{
    DD_DropMode mode;
    mode.SetDrop(DD_DropMode::eCopy, true);
    return mode;
}

// Owns a project with two scenes, the main one as the source of the drag and the other as the
// target. The scene pointers are borrowed from the project and are valid only as long as it lives.
struct NewLevelDrop : ::testing::Test
{
    void SetUp() override
    {
        // Must come before any drop, since DropEveryColumn fetches its handler through
        // DD_CellDropHandler::Get().
        DD_InstallCellDrops();
        project = SceneTests::BuildProject("scene Main\nscene Other\nvector Back: X\nvector Front: Y\n");
        CAnimationSetObj::s_pAS = project.get();
        main = SceneTests::SceneNamed(*project, "Main");
        other = SceneTests::SceneNamed(*project, "Other");
        ASSERT_TRUE(main && other);
    }
    // The global pointer does not own the project. It is cleared here, before the fixture's
    // members are destroyed, so that it never points at a deleted project.
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }
    // Adds a level of the kind to the main scene.
    void Add(AS_DopeSheetLevelType kind, const char* name)
    {
        AS_DopeSheetLevelObj* level =
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String(name), main->GetNextLevelId());
        // A fatal assertion leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop there too.
        ASSERT_NE(level, nullptr) << name;
        main->AddLevel(level, false);
    }
    // Every visible column of the main scene over frames 0 and 1, dropped
    // as new levels before the other scene's second column.
    std::unique_ptr<UT_Command> DropEveryColumn()
    {
        AS_SPCompositionOrder& from = *main->GetSPCompositionOrder();
        // The visible columns are refreshed before they are counted, because levels may have been
        // added since the fixture was set up.
        from.UpdateVisibleLevels();
        AS_COVisIdxCol columns;
        for (int i = 0; i < from.GetVisibleSize(AS_COVisIdx::eGroup1); ++i)
            columns.push_back(AS_COVisIdx(AS_COVisIdx::eGroup1, i));
        const DD_CellItrDragAdapter cells(main, &from, columns, 0, 1, DD_DragMode(false));
        AS_SPCompositionOrder& order = *other->GetSPCompositionOrder();
        order.UpdateVisibleLevels();
        // The handler returns a raw pointer that the caller must delete; the unique_ptr takes it
        // at once. A null result passes through, and each test asserts against it before going on.
        return std::unique_ptr<UT_Command>(DD_CellDropHandler::Get()->DropToNewLevels(
            cells, project.get(), *other, order, Copying(), AS_COVisIdx(AS_COVisIdx::eGroup1, 1), 0, true));
    }
    // The other scene's levels but Back and Front, in order.
    std::vector<AS_DopeSheetLevelObj*> Dropped()
    {
        // The scene's own levels are told apart by name alone, so a test must not drag a level
        // called Back or Front: it would be left out here.
        std::vector<AS_DopeSheetLevelObj*> levels;
        AS_SPCompositionOrder& order = *other->GetSPCompositionOrder();
        for (int i = 0; i < order.GetSize(); ++i) {
            AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
            const std::string name = level->GetLevelName().utf8();
            if (name != "Back" && name != "Front")
                levels.push_back(level);
        }
        return levels;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* main = nullptr;
    CDopeSheetObj* other = nullptr;
};

} // namespace

TEST_F(NewLevelDrop, every_kind_of_dragged_level_arrives_as_a_new_level_of_that_kind)
{
    // Each kind appears once and each name is different, so a level that arrives as the wrong kind
    // upsets two counts, and a lost or doubled one upsets the names.
    const std::vector<std::pair<AS_DopeSheetLevelType, const char*>> kinds = {
        {eVectorDrawingLevel, "Ink"}, {eBitmapLevel, "Paper"},
        {eSoundLevel, "Voice"},       {ePegLevel, "Move"},
        {eCameraLevel, "Cam"},        {eMediaLinkLevel, "Clip"},
        {eEffectLevel, "Blur"},       {eParameterGroupLevel, "Knobs"},
        {ePageLevel, "Book"},         {eSkeletonLevel, "Rig"},
        {eBoneLevel, "Arm"},
    };
    for (const auto& [kind, name] : kinds)
        ASSERT_NO_FATAL_FAILURE(Add(kind, name));
    // Taken after the levels are added and before the drop, so the comparison at the end covers
    // the drop alone.
    const std::string before = SceneTests::Digest(*project);
    RecordingMessageHandler boxes;
    std::unique_ptr<UT_Command> reverse = DropEveryColumn();
    ASSERT_NE(reverse, nullptr);
    EXPECT_TRUE(boxes.shown.empty());
    // An effect level takes its effect's name with the effect.
    std::multiset<std::string> named, expected;
    std::map<AS_DopeSheetLevelType, int> arrived;
    for (const AS_DopeSheetLevelObj* level : Dropped()) {
        ++arrived[level->GetLevelType()];
        if (level->GetLevelType() != eEffectLevel)
            named.insert(level->GetLevelName().utf8());
    }
    for (const auto& [kind, name] : kinds) {
        // Indexing the map adds a zero entry for a kind that did not arrive. The size check below
        // therefore catches the opposite case: with all eleven listed kinds present, a level of
        // any other kind makes the size twelve.
        EXPECT_EQ(arrived[kind], 1) << name << " arrives as its kind";
        if (kind != eEffectLevel)
            expected.insert(name);
    }
    EXPECT_EQ(named, expected);
    EXPECT_EQ(arrived.size(), kinds.size());

    // Executing the reverse returns the command that would redo the drop. It is held only so that
    // it gets deleted.
    std::unique_ptr<UT_Command> redo(reverse->Execute());
    EXPECT_EQ(SceneTests::Digest(*project), before) << "one undo takes every new level back";
}

TEST_F(NewLevelDrop, an_element_and_its_clone_arrive_as_a_level_and_its_clone_sharing_the_drawings)
{
    // The two columns show the same two drawings in opposite order, which lets the checks below
    // tell shared drawings from copied ones.
    SceneTests::AddToProject(*project, "vector Walk: A B\nclone Walk: B A\n");
    std::unique_ptr<UT_Command> reverse = DropEveryColumn();
    ASSERT_NE(reverse, nullptr);
    const std::vector<AS_DopeSheetLevelObj*> dropped = Dropped();
    ASSERT_EQ(dropped.size(), 2u) << "one column each";
    auto* first = dynamic_cast<AS_DrawingLevelObj*>(dropped[0]);
    auto* second = dynamic_cast<AS_DrawingLevelObj*>(dropped[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetCommon(), second->GetCommon()) << "a level and its clone, not two elements";
    EXPECT_EQ(first->GetLevelName(), second->GetLevelName());
    // Compared as a multiset because either of the two may arrive first.
    std::multiset<std::string> cells{SceneTests::CellsOf(*first), SceneTests::CellsOf(*second)};
    EXPECT_EQ(cells, (std::multiset<std::string>{"A B", "B A"}));
    // Holds in both orders of arrival: if the first level shows A B, both sides are A, and if it
    // shows B A, both are B. Copied drawings would be different objects and fail.
    EXPECT_EQ(first->GetDrawing(0u), second->GetDrawing(1u)) << "drawing A once, shown by both";
    EXPECT_EQ(first->GetDrawing(1u), second->GetDrawing(0u));
}

TEST_F(NewLevelDrop, two_parameter_groups_and_two_cameras_of_one_name_stay_two_levels)
{
    for (const auto kind : {eParameterGroupLevel, eParameterGroupLevel, eCameraLevel, eCameraLevel})
        ASSERT_NO_FATAL_FAILURE(Add(kind, kind == eCameraLevel ? "Cam" : "Knobs"));
    std::unique_ptr<UT_Command> reverse = DropEveryColumn();
    ASSERT_NE(reverse, nullptr);
    // The set keeps an id once. If two cameras arrived as a level and its clone, the count would
    // still be 2 but the set would hold one id, so both figures are checked for each kind.
    std::map<AS_DopeSheetLevelType, std::set<AS_CommonLevelId>> commons;
    std::map<AS_DopeSheetLevelType, int> counts;
    for (const AS_DopeSheetLevelObj* level : Dropped()) {
        ++counts[level->GetLevelType()];
        commons[level->GetLevelType()].insert(level->GetCommonLevelId());
    }
    for (const auto kind : {eParameterGroupLevel, eCameraLevel}) {
        EXPECT_EQ(counts[kind], 2) << kind;
        EXPECT_EQ(commons[kind].size(), 2u) << kind << ": two levels of their own";
    }
}
