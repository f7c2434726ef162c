#include "Service/Scene/AS_CompositionOrder.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

namespace {

std::vector<DopeSheetLevelId> Ids(const AS_CompositionOrder& order)
{
    std::vector<DopeSheetLevelId> ids;
    for (const auto& node : order.GetNodes())
        ids.push_back(node.levelId);
    return ids;
}

} // namespace

TEST(AS_CompositionOrder, levels_added_one_after_another_come_first_at_depth_1)
{
    CDopeSheetObj scene(1);
    for (DopeSheetLevelId id : {1, 2, 3})
        scene.AddLevel(new SceneTestLevel(id, eVectorDrawingLevel));
    const AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
    EXPECT_EQ(Ids(order), (std::vector<DopeSheetLevelId>{3, 2, 1}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order.GetLevelDepth(i), 1);
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup3), 3);
}

TEST(AS_CompositionOrder, a_node_is_stored_in_seven_fields_and_reads_back_unchanged)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(2001, eVectorDrawingLevel), true);
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    order.SetCollapsed(0, true);
    order.SetSceneVisible(0, false);
    order.SetConsidered(0, false); // not stored
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    order.Store(out);
    Bytes expected;
    appendLE(expected, 1, 4);
    appendLE(expected, 2001, 4);
    expected.push_back(0x01);
    appendLE(expected, 1, 4);
    for (std::uint8_t b : {0x01, 0x01, 0x00, 0x01})
        expected.push_back(b);
    EXPECT_EQ(BytesOf(mem), expected);

    AS_SPCompositionOrder back(&scene);
    CPersistentStore in(&mem, false);
    back.Load(in);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_TRUE(back.IsCollapsed(0));
    EXPECT_FALSE(back.IsSceneVisible(0));
    EXPECT_TRUE(back.IsNoteLevel(0));
    EXPECT_TRUE(back.IsConsidered(0));
    EXPECT_FALSE(back.IsTimelineVisible(0));

    const auto read = [&](CPersistentStore& store) {
        AS_SPCompositionOrder target(&scene);
        target.Load(store);
    };
    EXPECT_EQ(TruncationsAccepted(expected, read), std::vector<std::size_t>{});
}

TEST(AS_CompositionOrder, group_3_lists_sound_levels_only_when_setting_45_is_false)
{
    for (const bool setting : {true, false}) {
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCompositionOrderSetting] = setting;
        CDopeSheetObj scene(1);
        scene.AddLevel(new SceneTestLevel(1, eSoundLevel));
        scene.AddLevel(new SceneTestLevel(2, eVectorDrawingLevel));
        scene.AddLevel(new SceneTestLevel(3, ePegLevel));
        const AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
        EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup3), setting ? 1 : 2) << setting;
        EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup2), 1) << setting;
        EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup2, 2).index, 0);
        EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup2, 1).index, -1);
        EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup0, 1).group, AS_COVisIdx::eGroup1);
    }
    UT_Config<UT_ConfigCore>::Reset();
}

TEST(AS_CompositionOrder, indices_outside_the_order_change_nothing_and_answer_none)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(1, eVectorDrawingLevel));
    AS_CompositionOrder& order = *scene.GetSPCompositionOrder();
    order.SetCollapsed(5, true);
    order.SetLevelVisible(-1, false);
    EXPECT_FALSE(order.IsCollapsed(5));
    EXPECT_EQ(order.GetLevelId(3), AS_NoLevelId);
    EXPECT_EQ(order.GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, 4)), nullptr);
    EXPECT_FALSE(order.IsVisible(AS_COVisIdx::eGroup1, 9));
    EXPECT_EQ(order.GetLevelDepth(9), 0);
}

TEST(AS_CompositionOrder, a_scene_without_levels_has_an_empty_frame_range)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(1, eVectorDrawingLevel));
    int first = 0, last = 0;
    scene.GetSPCompositionOrder()->GetFrameRange(first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}
