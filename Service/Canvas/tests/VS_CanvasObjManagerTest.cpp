#include "Service/Canvas/VS_CanvasObjManager.h"

#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_TextureShader.h"

#include <gtest/gtest.h>

namespace {

// Ids of these tests lie far from those the counter hands out.
constexpr VS_CanvasObjId kId = 0x7000000;

SmPtr<VS_Shader> Shader()
{
    return SmPtr<VS_Shader>(new VS_TextureShader(nullptr));
}

} // namespace

TEST(VS_CanvasObjManager, finds_the_exact_scale_or_the_closest_one_within_the_factor)
{
    VS_CanvasObjManager& manager = *VS_CanvasObjManager::Instance();
    const SmPtr<VS_Shader> one = Shader();
    const SmPtr<VS_Shader> three = Shader();
    EXPECT_TRUE(manager.AddCanvasObj(kId, one, 1.0f));
    EXPECT_TRUE(manager.AddCanvasObj(kId, three, 3.0f));
    EXPECT_FALSE(manager.AddCanvasObj(kId, Shader(), 3.0f)) << "a taken key keeps its shader";
    EXPECT_TRUE(manager.AddCanvasObj(kId + 1, Shader(), 0.0f));

    struct Case
    {
        float scale, factor;
        VS_Shader* expected;
    };
    for (Case const& c : {Case{2.0f, 2.0f, one.get()}, Case{3.0f, 2.0f, three.get()}, Case{2.9f, 2.0f, three.get()},
                          Case{1.5f, 1.2f, nullptr}, Case{0.0f, 2.0f, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.scale << " within " << c.factor);
        EXPECT_EQ(manager.GetCanvasObj(kId, c.scale, c.factor).get(), c.expected);
    }
    EXPECT_NE(manager.GetCanvasObj(kId + 1, 0.0f, 2.0f).get(), nullptr);

    manager.RemoveCanvasObj(kId);
    EXPECT_EQ(manager.GetCanvasObj(kId, 3.0f, 2.0f).get(), nullptr);
    EXPECT_NE(manager.GetCanvasObj(kId + 1, 0.0f, 2.0f).get(), nullptr) << "other ids stay";
    manager.DestroyAllCanvasObj(kId + 1);
    EXPECT_EQ(manager.GetCanvasObj(kId + 1, 0.0f, 2.0f).get(), nullptr);
}

TEST(VS_CanvasObjIdFriend, hands_out_growing_ids_from_1)
{
    const VS_CanvasObjId first = VS_CanvasObjIdFriend::GetUniqueId();
    EXPECT_GE(first, 1u);
    EXPECT_EQ(VS_CanvasObjIdFriend::GetUniqueId(), first + 1);
}

TEST(VS_TextureShader, starts_tiled_and_deformable)
{
    VS_TextureShader texture(nullptr);
    EXPECT_TRUE(texture.IsTile());
    EXPECT_TRUE(texture.IsDeformable());
    texture.setDeformable(false);
    texture.SetTile(false);
    EXPECT_FALSE(texture.IsDeformable());
    EXPECT_FALSE(texture.IsTile());
    VS_GradientShader gradient(nullptr);
    EXPECT_FALSE(gradient.m_linear);
    EXPECT_EQ(gradient.UsedMemory(), 100u);
}
