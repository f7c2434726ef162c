/*
 * Records small objects on a builder canvas, optimises them into merged vertex runs and draws them
 * on a second canvas to compare the calls. Optimising and drawing are separate steps: an object
 * can be optimised and still lose that form at Draw, when the canvas or a missing shader rules it
 * out, and then it replays its records. Ids, registered shaders and the queue of deleted buffers
 * are shared state, so the fixture resets the canvas layer around each test.
 */
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_OptimizedCanvasObj.h"
#include "Service/Canvas/tests/CanvasTestTypes.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct OptimizedTest : testing::Test
{
    void SetUp() override { ResetCanvasLayerForTests(); }
    void TearDown() override { ResetCanvasLayerForTests(); }

    // Adds 3 x count vertices under one colour. For a list that is count triangles; for a strip it
    // is so only when count is 1, since later vertices of a strip add one triangle each.
    void Triangles(unsigned kind, int count, VS_RGBA color)
    {
        if (kind == VS_CanvasObjBuilder::kTriangleList)
            builder.BeginTriangleList();
        else
            builder.BeginTriangleStrip();
        builder.AddColor(color);
        for (int i = 0; i < 3 * count; ++i)
            builder.AddVertice(VS_Vector(float(i), 0, 0));
        builder.EndObject();
    }
    void Group(VS_CanvasObjId id)
    {
        builder.BeginColorRef(VS_Vector(), VS_Vector(), id, VS_RGBA(), VS_Matrix(), VS_Matrix(), false, false);
    }
    // Makes an id the manager knows, whose shader writes its begin and end calls to the fixture's
    // log.
    VS_CanvasObjId Registered()
    {
        const VS_CanvasObjId id = VS_CanvasObjIdFriend::GetUniqueId();
        VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(new LoggingShader(&log)), 0.0f);
        return id;
    }

    RecordingCanvas builder;
    std::vector<std::string> log;
};

} // namespace

TEST_F(OptimizedTest, triangle_lists_in_one_colour_form_one_component)
{
    builder.Begin(false);
    Triangles(VS_CanvasObjBuilder::kTriangleList, 2, VS_RGBA(1, 2, 3, 255));
    // A state record between the two lists must not split them: 2 x 3 + 3 = 9 vertices stay in one
    // component.
    builder.SetLineWidth(2);
    Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(1, 2, 3, 255));
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    ASSERT_TRUE(object->optimize());
    VS_OptimizedCanvasObj const* optimized = object->GetOptimized();
    ASSERT_EQ(optimized->GetComponents().size(), 1u);
    EXPECT_EQ(optimized->GetComponents()[0].firstVertex, 0u);
    EXPECT_EQ(optimized->GetComponents()[0].vertexCount, 9u);
    EXPECT_EQ(optimized->GetVertices().size(), 9u);
    EXPECT_TRUE(optimized->GetTextureCoords().empty());
    // Buffer ids start at 100 after the reset in SetUp.
    EXPECT_EQ(optimized->GetBufferId(), 100u);

    RecordingCanvas hardware;
    hardware.SetHardware(true);
    CanvasTestContext context(&hardware);
    object->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
    EXPECT_EQ(hardware.calls.front(), "SetArrays 9");
    EXPECT_EQ(hardware.calls[1], "VertexBuffer 100");
    ASSERT_EQ(hardware.draws.size(), 1u) << "one call for all triangles, no state records";
    EXPECT_EQ(hardware.draws[0].substr(0, 14), "Render 28 n=9 ");
}

TEST_F(OptimizedTest, a_group_change_starts_a_component_and_two_lists_in_one_group_merge)
{
    const VS_CanvasObjId gradient = Registered();
    builder.Begin(false);
    Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(1, 1, 1, 255));
    Group(gradient);
    Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(2, 2, 2, 255));
    Triangles(VS_CanvasObjBuilder::kTriangleList, 2, VS_RGBA(3, 3, 3, 255));
    builder.EndColorRef();
    Group(VS_CanvasObjIdFriend::GetUniqueId()); // not registered: no change of shader
    Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(4, 4, 4, 255));
    builder.EndColorRef();
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    ASSERT_TRUE(object->optimize());
    auto const& components = object->GetOptimized()->GetComponents();
    // The runs are 0 to 2 without a shader, 3 to 11 for both lists in the gradient group, and 12
    // to 14 again without one. Different colours do not split a run, but a change of shader does.
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0].vertexCount, 3u);
    EXPECT_EQ(components[1].firstVertex, 3u);
    EXPECT_EQ(components[1].vertexCount, 9u);
    EXPECT_NE(components[1].shader, nullptr);
    EXPECT_EQ(components[2].shader, nullptr);
    EXPECT_EQ(object->GetOptimized()->GetTextureCoords().size(), 0u) << "no coordinates were recorded";

    RecordingCanvas hardware;
    hardware.SetHardware(true);
    CanvasTestContext context(&hardware);
    object->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
    // The shader begins and ends once, although its run came from two lists.
    EXPECT_EQ(log, (std::vector<std::string>{"begin flags=16", "end flags=16"}));
    EXPECT_EQ(hardware.draws.size(), 3u);

    // Once the shader is gone from the manager the optimised form cannot
    // draw, and the object replays plainly.
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(gradient);
    // Clears the first draw's lines so that the count below covers the replay alone.
    hardware.ClearLogs();
    object->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
    EXPECT_EQ(object->GetOptimized(), nullptr);
    // One entry for each of the four lists and two for each of the two groups: 4 + 2 x 2 = 8.
    EXPECT_EQ(hardware.draws.size(), 8u) << "two groups around four lists";
}

TEST_F(OptimizedTest, a_strip_refuses_optimisation)
{
    builder.Begin(false);
    Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(1, 1, 1, 255));
    Triangles(VS_CanvasObjBuilder::kTriangleStrip, 1, VS_RGBA(1, 1, 1, 255));
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    // One strip is enough to refuse the whole object, even though the list before it could have
    // been merged.
    EXPECT_FALSE(object->optimize());
    EXPECT_EQ(object->GetOptimized(), nullptr);
}

TEST_F(OptimizedTest, without_a_shader_manager_drawing_falls_back_to_the_plain_replay)
{
    builder.Begin(false);
    Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(1, 1, 1, 255));
    Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(2, 2, 2, 255));
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    ASSERT_TRUE(object->optimize());
    // Hardware is not switched on here, unlike in the tests that draw the optimised form.
    RecordingCanvas software;
    CanvasTestContext context(&software);
    object->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
    EXPECT_EQ(object->GetOptimized(), nullptr) << "the form that cannot draw is dropped";
    EXPECT_EQ(software.draws.size(), 2u);
}

TEST_F(OptimizedTest, only_objects_kept_in_a_vertex_buffer_queue_their_ids)
{
    auto make = [&] {
        builder.Begin(false);
        Triangles(VS_CanvasObjBuilder::kTriangleList, 1, VS_RGBA(1, 1, 1, 255));
        std::unique_ptr<VS_CanvasObj> object(builder.End());
        // An EXPECT, because ASSERT can only be used in functions that return void and this lambda
        // returns the object.
        EXPECT_TRUE(object->optimize());
        return object;
    };
    RecordingCanvas hardware;
    hardware.SetHardware(true);
    CanvasTestContext context(&hardware);
    {
        std::unique_ptr<VS_CanvasObj> first = make(), second = make(), third = make();
        EXPECT_EQ(first->GetOptimized()->GetBufferId(), 100u);
        EXPECT_EQ(second->GetOptimized()->GetBufferId(), 101u);
        first->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
        second->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
        // The third is never drawn, as in a software-only export.
        first.reset();
        // Explicit resets fix the order of the queue. Locals die in reverse order, which would
        // queue 101 before 100.
        second.reset();
    }
    // The third object has been destroyed by now as well, but its id is missing because no draw
    // ever put it in a vertex buffer.
    EXPECT_EQ(VS_OptimizedCanvasObj::deletedIds(), (VS_ArrayType<std::int32_t>{100, 101}));
}
