/*
 * Exercises the DC_Level functions that create levels, clone them and collect their common ids,
 * calling them directly on a scene without the undo manager. The tests share the fixture's two id
 * lists, which DC_CreateLevel adds to, so the expected sizes depend on the calls made earlier in
 * the same test. Failures are checked through the return value, the message shown and the
 * project's digest.
 */
#include "Service/Commands/DC_Level.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {
class LevelRecordsTest : public ::testing::Test
{
protected:
    std::unique_ptr<CAnimationSetObj> project = BuildProject(R"(
scene Main
vector Walk: A B
clone Walk: B
vector Run: R
)");
    // Bound to the project in its initialiser, so it has to stay declared after it.
    CDopeSheetObj& scene = *SceneNamed(*project, "Main");
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
};
} // namespace

TEST_F(LevelRecordsTest, levels_are_made_with_unique_names_and_new_pegs_are_hidden_from_the_scene_view)
{
    AS_DopeSheetLevelObj* first =
        DC_Level::DC_CreateLevel(&scene, 2, UT_String("Walk"), eVectorDrawingLevel, 0, ids, commons);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_EQ(commons.size(), 2u);
    EXPECT_EQ(first->GetLevelId(), ids[0]);
    // "Walk" is already taken in the scene, so the two new levels get the next free numbers, 2 and
    // 3.
    EXPECT_EQ(scene.GetLevelPtr(ids[0])->GetLevelName(), UT_String("Walk 2"));
    EXPECT_EQ(scene.GetLevelPtr(ids[1])->GetLevelName(), UT_String("Walk 3"));
    EXPECT_NE(commons[0], commons[1]);

    AS_DopeSheetLevelObj* peg = DC_Level::DC_CreateLevel(&scene, 1, UT_String("Peg"), ePegLevel, 10, ids, commons);
    ASSERT_NE(peg, nullptr);
    const AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    EXPECT_FALSE(order.IsSceneVisible(order.GetIdxFromLevelId(peg->GetLevelId())));
    // The peg's id was appended behind the two earlier ones, so ids[0] is still the first vector
    // level.
    EXPECT_TRUE(order.IsSceneVisible(order.GetIdxFromLevelId(ids[0])));
}

TEST_F(LevelRecordsTest, an_unusable_name_is_reported_and_leaves_the_scene_as_it_was)
{
    RecordingMessageHandler handler;
    const std::string before = Digest(*project);
    EXPECT_EQ(DC_Level::DC_CreateLevel(&scene, 1, UT_String(), eVectorDrawingLevel, 0, ids, commons), nullptr);
    ASSERT_EQ(handler.shown.size(), 1u);
    EXPECT_EQ(handler.shown[0].text, UT_String("Unable to create the level(s) using the given name.\n[E1027]"));
    EXPECT_NE(DC_Level::DC_CreateLevel(&scene, 1, UT_String("Walk"), eVectorDrawingLevel, 0, ids, commons), nullptr);
    // A kind the factory cannot make: the levels made before are taken out.
    const std::string withOne = Digest(*project);
    EXPECT_EQ(DC_Level::DC_CreateLevel(&scene, 2, UT_String("X"), static_cast<AS_DopeSheetLevelType>(6), 0, ids, commons), nullptr);
    EXPECT_EQ(Digest(*project), withOne);
    // One id from the successful call above; those of the failed call have been taken out again.
    EXPECT_EQ(ids.size(), 1u);
    // Shows that the digest does notice an added level, which gives the equality above its
    // meaning.
    EXPECT_NE(withOne, before);
}

TEST_F(LevelRecordsTest, clones_share_one_common_id)
{
    const DopeSheetLevelId walk = LevelNamed(scene, "Walk")->GetLevelId();
    // Four ids go in and two common ids come out: the clone shares Walk's, and 4242 belongs to no
    // level and is skipped. The result keeps the order of first appearance.
    DC_Level::DC_BuildCommonLevelIds(scene,
                                     {walk, LevelNamed(scene, "Walk(1)")->GetLevelId(),
                                      LevelNamed(scene, "Run")->GetLevelId(), 4242},
                                     commons);
    EXPECT_EQ(commons, (std::vector<AS_CommonLevelId>{LevelNamed(scene, "Walk")->GetCommonLevelId(),
                                                      LevelNamed(scene, "Run")->GetCommonLevelId()}));

    DopeSheetLevelId clone = -1;
    ASSERT_TRUE(DC_Level::DC_CloneLevel(&scene, walk, clone, false));
    EXPECT_EQ(scene.GetLevelPtr(clone)->GetCommonLevelId(), LevelNamed(scene, "Walk")->GetCommonLevelId());
    // The variable still holds the id of the clone made above, so the next check shows that a
    // failed call overwrites it.
    EXPECT_FALSE(DC_Level::DC_CloneLevel(&scene, 4242, clone, false));
    EXPECT_EQ(clone, AS_NoLevelId);
}
