/*
 * Checks how the operations object turns a colour transform into sixteen terms and which shader
 * manager it holds as current. A manager is current only between beginDraw and endDraw, and the
 * flag given to beginDraw picks the normal or the picking one. Recording managers keep a log, so
 * the tests can compare the exact order of calls. RecordingFactory stands in for the real factory
 * and counts how often a manager is made.
 */
#include "Service/Canvas/VS_ShaderOperations.h"

#include "Service/Canvas/VS_ShaderManager.h"
#include "TestSupport/Canvas/RecordingShaderManager.h"

#include <gtest/gtest.h>

namespace {

// Makes recording managers and counts them.
class RecordingFactory : public VS_ShaderManagerFactory
{
public:
    SmPtr<VS_ShaderManager> createDefault() override
    {
        ++made;
        return SmPtr<VS_ShaderManager>(new RecordingShaderManager);
    }
    SmPtr<VS_ShaderManager> createPicking() override
    {
        ++made;
        return SmPtr<VS_ShaderManager>(new RecordingShaderManager);
    }
    // One count covers both kinds, so a test can tell a reused manager from a new one.
    int made = 0;
};

RecordingShaderManager* Recorder(SmPtr<VS_ShaderManager> const& manager)
{
    // The cast is unchecked, so it holds only for managers created as RecordingShaderManager, as
    // they are throughout these tests.
    return static_cast<RecordingShaderManager*>(manager.get());
}

} // namespace

TEST(VS_ShaderOperations, the_terms_carry_the_tint_by_its_alpha)
{
    struct Case
    {
        char const* name;
        VS_RGBA tint;
        float t8, t9, t10, t11;
    };
    const Case cases[] = {
        {"opaque tint", VS_RGBA(255, 51, 0, 255), 1.0f, 0.2f, 0.0f, 0.0f},
        {"transparent tint", VS_RGBA(255, 51, 0, 0), 0.0f, 0.0f, 0.0f, 1.0f},
    };
    const float multipliers[4] = {0.5f, 0.25f, 1, 2};
    const float offsets[4] = {255, 51, 0, -255};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        VS_ShaderOperations ops;
        ops.setColorTransform(multipliers, offsets, c.tint, 0.75f);
        EXPECT_TRUE(ops.IsColorTransformEnabled());
        const VS_ShaderOperations::Terms& t = ops.GetTerms();
        EXPECT_FLOAT_EQ(t[0], 0.5f);
        EXPECT_FLOAT_EQ(t[3], 2.0f);
        // Offsets arrive on a scale of 255 and are stored as fractions: 51 gives 0.2 and -255
        // gives -1.
        EXPECT_FLOAT_EQ(t[4], 1.0f);
        EXPECT_FLOAT_EQ(t[5], 0.2f);
        EXPECT_FLOAT_EQ(t[7], -1.0f);
        // The tint's colour is weighted by its alpha and t[11] holds the rest, so alpha 255 gives
        // 1, 0.2, 0 and 0, while alpha 0 gives 0, 0, 0 and 1.
        EXPECT_FLOAT_EQ(t[8], c.t8);
        EXPECT_FLOAT_EQ(t[9], c.t9);
        EXPECT_FLOAT_EQ(t[10], c.t10);
        EXPECT_FLOAT_EQ(t[11], c.t11);
        EXPECT_FLOAT_EQ(t[12], 0.0f);
        EXPECT_FLOAT_EQ(t[13], 0.0f);
        EXPECT_FLOAT_EQ(t[14], 0.75f);
        EXPECT_FLOAT_EQ(t[15], 1.0f);
    }
}

TEST(VS_ShaderOperations, a_drawing_binds_its_manager_and_sends_changes_once)
{
    SmPtr<VS_ShaderManager> manager(new RecordingShaderManager);
    VS_ShaderOperations ops;
    ops.enableColorTransform(true);
    ops.setShaderManagers(manager, VS_ShaderManagerFactory::null_shader);
    EXPECT_EQ(ops.currentShaderManager(), nullptr) << "outside a drawing";

    ops.beginDraw(false);
    EXPECT_EQ(ops.currentShaderManager(), manager.get());
    ops.enableColorTransform(false);
    ops.enableColorTransform(true);
    ops.enableColorTransform(true);
    const float ones[4] = {1, 1, 1, 1}, zeros[4] = {};
    ops.setColorTransform(ones, zeros, VS_RGBA(), 1.0f);
    ops.endDraw();
    EXPECT_EQ(ops.currentShaderManager(), nullptr);
    // Four calls are made inside the drawing, but only three entries stand between bind and
    // unbind: a repeated enable must not send anything again.
    EXPECT_EQ(Recorder(manager)->log, (std::vector<std::string>{"bind", "reset", "terms 1 0 0 0 0 1 1 1 1 0 0 0 0 -1 0 0",
                                                                "terms 1 1 1 1 0 0 0 0 0 0 0 1 0 0 1 1", "unbind"}));

    Recorder(manager)->log.clear();
    ops.beginDraw(true);
    EXPECT_EQ(ops.currentShaderManager(), nullptr) << "an empty picking manager binds nothing";
    ops.endDraw();
    EXPECT_TRUE(Recorder(manager)->log.empty());
}

TEST(VS_ShaderOperations, the_factory_hands_out_one_manager_of_each_kind)
{
    VS_ShaderOperations ops;
    ops.autoSetupOfDefaultShaderManager();
    ops.beginDraw(false);
    EXPECT_EQ(ops.currentShaderManager(), nullptr) << "no factory, no manager";
    ops.endDraw();
    {
        // The factory is the global instance only while this block lasts, which the checks before
        // and after its end rely on.
        RecordingFactory factory;
        EXPECT_EQ(VS_ShaderManagerFactory::instance(), &factory);
        VS_ShaderManager* first = factory.defaultViewShader().get();
        EXPECT_EQ(factory.defaultViewShader().get(), first);
        EXPECT_EQ(factory.made, 1);
        ops.autoSetupOfDefaultShaderManager();
        // The default manager made above is reused, so only the picking one raises the count from
        // 1 to 2.
        EXPECT_EQ(factory.made, 2) << "and the picking one";
        ops.beginDraw(true);
        EXPECT_EQ(ops.currentShaderManager(), factory.pickingViewShader().get());
        ops.endDraw();
    }
    EXPECT_EQ(VS_ShaderManagerFactory::instance(), nullptr);
    ops.beginDraw(false);
    EXPECT_NE(ops.currentShaderManager(), nullptr) << "the operations keep their share";
    ops.endDraw();
}
