/*
 * Tests the manager that finds a shader by id and scale: exact and nearest lookups, dirty marks,
 * removal, and the separate map of cached entries. The manager is a singleton, so the fixture
 * resets the canvas layer before and after each test.
 */
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/tests/CanvasTestTypes.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ManagerTest : testing::Test
{
    void SetUp() override { ResetCanvasLayerForTests(); }
    void TearDown() override { ResetCanvasLayerForTests(); }

    SmPtr<VS_Shader> Shader() { return SmPtr<VS_Shader>(new LoggingShader(&log)); }

    // Bound when the fixture is constructed, before SetUp runs, so the reset has to empty the
    // manager in place and leave the instance where it is.
    VS_CanvasObjManager& manager = *VS_CanvasObjManager::Instance();
    std::vector<std::string> log;
};

} // namespace

TEST_F(ManagerTest, finds_the_exact_scale_or_the_closest_one_within_the_factor)
{
    const VS_CanvasObjId seven = CanvasTestIds::Make(7), eight = CanvasTestIds::Make(8);
    const SmPtr<VS_Shader> one = Shader(), three = Shader();
    EXPECT_TRUE(manager.AddCanvasObj(seven, one, 1.0f));
    EXPECT_TRUE(manager.AddCanvasObj(seven, three, 3.0f));
    EXPECT_FALSE(manager.AddCanvasObj(seven, Shader(), 3.0f)) << "a taken key keeps its shader";
    EXPECT_TRUE(manager.AddCanvasObj(eight, Shader(), 0.0f));
    // Ids 6 and 8 lie on either side of 7, so a search that strayed past the entries of 7 would
    // meet them; id 6 even has the exact scale of the first case.
    EXPECT_TRUE(manager.AddCanvasObj(CanvasTestIds::Make(6), Shader(), 2.0f));

    struct Case
    {
        char const* name;
        float scale, factor;
        VS_Shader* expected;
    };
    // The range runs from scale / factor to scale * factor. At 2.0 both 1.0 and 3.0 are 1.0 away.
    // For 2.9 it is 1.45 to 5.8, which leaves out 1.0. With factor 0.5 the ends cross, 6.0 to 1.5,
    // and even the exact 3.0 is not returned.
    const Case cases[] = {
        {"2.0 walks 1.0 to 4.0; equally close, the smaller wins", 2.0f, 2.0f, one.get()},
        {"3.0 is exact", 3.0f, 2.0f, three.get()},
        {"2.9 is closer to 3.0", 2.9f, 2.0f, three.get()},
        {"1.25 to 1.8 holds nothing", 1.5f, 1.2f, nullptr},
        {"scale 0 finds only scale 0", 0.0f, 2.0f, nullptr},
        {"a factor below 1 gives no range", 3.0f, 0.5f, nullptr},
    };
    for (Case const& c : cases)
        EXPECT_EQ(manager.GetCanvasObj(seven, c.scale, c.factor).get(), c.expected) << c.name;
    EXPECT_NE(manager.GetCanvasObj(eight, 0.0f, 2.0f).get(), nullptr);

    manager.RemoveCanvasObj(seven);
    EXPECT_EQ(manager.GetCanvasObj(seven, 3.0f, 2.0f).get(), nullptr);
    EXPECT_NE(manager.GetCanvasObj(eight, 0.0f, 2.0f).get(), nullptr) << "other ids stay";
    EXPECT_NE(manager.GetCanvasObj(CanvasTestIds::Make(6), 2.0f, 2.0f).get(), nullptr);
    manager.DestroyAllCanvasObj(eight);
    EXPECT_EQ(manager.GetCount(), 1u);
}

TEST_F(ManagerTest, the_cached_map_is_never_returned_and_dirty_marks_reach_every_entry)
{
    const VS_CanvasObjId id = VS_CanvasObjIdFriend::GetUniqueId();
    const SmPtr<VS_Shader> cached = Shader(), plain = Shader(), other = Shader();
    EXPECT_TRUE(manager.AddCachedCanvasObj(id, cached, 1.0f));
    EXPECT_EQ(manager.GetCanvasObj(id, 1.0f, 2.0f).get(), nullptr);
    manager.AddCanvasObj(id, plain, 1.0f);
    // An entry without a shader: the marking and flushing below have to step over it.
    manager.AddCanvasObj(id, SmPtr<VS_Shader>(), 2.0f);
    manager.AddCanvasObj(VS_CanvasObjIdFriend::GetUniqueId(), other, 1.0f);

    manager.MarkAllCanvasObjAsDirty(id);
    EXPECT_TRUE(plain->IsDirty());
    EXPECT_FALSE(other->IsDirty());
    EXPECT_FALSE(cached->IsDirty());
    manager.MarkAllCanvasObjColorsDirty();
    EXPECT_TRUE(other->IsColorDirty());
    EXPECT_FALSE(cached->IsColorDirty());
    manager.MarkAllCachedCanvasObjColorsDirty();
    EXPECT_TRUE(cached->IsColorDirty());
    manager.FlushAllTextures();

    manager.RemoveCachedCanvasObj(id);
    EXPECT_EQ(manager.GetCachedCount(), 0u);
    EXPECT_EQ(manager.GetCount(), 3u);
}

TEST_F(ManagerTest, removing_an_entry_releases_its_shader)
{
    const VS_CanvasObjId id = VS_CanvasObjIdFriend::GetUniqueId();
    SmPtr<VS_Shader> watch;
    {
        SmPtr<VS_Shader> shader = Shader();
        // Assign with false takes no ownership, and the end of the block drops the test's own
        // reference, so the manager is left as the one owner.
        watch.Assign(shader, false);
        manager.AddCanvasObj(id, shader, 0.0f);
    }
    EXPECT_NE(watch.get(), nullptr);
    manager.RemoveCanvasObj(id);
    EXPECT_EQ(watch.get(), nullptr) << "the last owner was the manager";
}
