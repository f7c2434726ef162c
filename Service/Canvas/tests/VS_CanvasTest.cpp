/*
 * Checks the bookkeeping of the canvas itself: the stack of stencil masks and the values derived
 * from it, two-colour point markers, groups drawn through a shader, post-projection and
 * flattening. A stencil level opens with BeginStencil, turns from writing to testing with
 * EndStencil and leaves the stack with ClearStencil; the clipping mask and flatten calls drive the
 * same stack.
 */
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/tests/CanvasTestTypes.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

// Level i of the stack owns bit 1 << i. In the rows below the finished levels make up the value,
// so one gives 1 and two give 1 + 2 = 3.
struct Stencil
{
    char const* name;
    std::vector<bool> levels; // true: inverted
    int finished;             // how many of the lowest levels are finished
    unsigned value, writeMask, functionMask;
};

int CountRenders(std::vector<std::string> const& draws)
{
    return int(
        std::count_if(draws.begin(), draws.end(), [](std::string const& l) { return l.rfind("Render", 0) == 0; }));
}

} // namespace

TEST(VS_Canvas, stencil_values_follow_the_stack_of_masks)
{
    // Stacks bottom first: 1 writing, 2 writing inverted, 3 testing.
    const Stencil rows[] = {
        {"(1)", {false}, 0, 0, 1, 1},
        {"(3,1)", {false, false}, 1, 1, 2, 3},
        {"(3,2,1)", {false, true, false}, 1, 1, 6, 7},
        {"(1,2)", {false, true}, 0, 0, 2, 2},
        {"(3,3)", {false, false}, 2, 3, 0, 3},
    };
    for (Stencil const& r : rows) {
        RecordingCanvas canvas;
        for (std::size_t i = 0; i < r.levels.size(); ++i) {
            canvas.BeginStencil(r.levels[i], nullptr, VS_Vector(), VS_Vector());
            if (int(i) < r.finished)
                canvas.EndStencil(r.levels[i]);
        }
        EXPECT_EQ(canvas.GetStencilFunctionValue(), r.value) << r.name;
        EXPECT_EQ(canvas.GetStencilWriteMask(), r.writeMask) << r.name;
        EXPECT_EQ(canvas.GetStencilFunctionMask(), r.functionMask) << r.name;
    }
}

TEST(VS_Canvas, clearing_the_last_mask_leaves_no_stencil_and_deeper_levels_are_refused)
{
    RecordingCanvas canvas;
    canvas.BeginClippingMask(false, 1);
    EXPECT_EQ(canvas.GetStencilMode(), VS_Canvas::eStencilWriting);
    canvas.EndClippingMask(1, false);
    EXPECT_EQ(canvas.GetStencilMode(), VS_Canvas::eStencilTesting);
    canvas.ClearClippingMask(VS_Vector(), VS_Vector(), 1);
    EXPECT_EQ(canvas.GetStencilMode(), VS_Canvas::eStencilNone);
    EXPECT_TRUE(canvas.GetStencilStack().empty());

    // Two more than fit. The refused begins must still be counted, since their ends and clears
    // arrive too: the first two pairs in the second loop have to touch nothing, or real levels
    // would close early.
    const int levels = VS_Canvas::kMaxStencilLevels + 2;
    for (int i = 0; i < levels; ++i)
        canvas.BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
    EXPECT_EQ(canvas.GetStencilStack().size(), std::size_t(VS_Canvas::kMaxStencilLevels));
    EXPECT_EQ(canvas.GetStencilWriteMask(), 0xFFu) << "no level wraps into a lower one";
    for (int i = 0; i < levels; ++i) {
        canvas.EndStencil(false);
        canvas.ClearStencil();
    }
    EXPECT_TRUE(canvas.GetStencilStack().empty()) << "the refused levels close first, then the real ones";
    const int cleared = int(std::count(canvas.draws.begin(), canvas.draws.end(), "ClearStencil"));
    EXPECT_EQ(cleared, 1 + VS_Canvas::kMaxStencilLevels);
}

TEST(VS_Canvas, two_colour_markers_are_sized_in_pixels_and_skip_points_off_the_depth_range)
{
    RecordingCanvas canvas(200, 100);
    canvas.SetPointSizeImpl(6);
    canvas.SetModelMatrixImpl(VS_Matrix().TranslateMatrix(0.5f, 0, 0));
    canvas.ClearLogs();
    // Depths -1 and 1.5 are skipped, 0 and 0.5 are drawn. A skipped point uses up no colours, so
    // the second and fourth points take the first and second pair.
    const VS_Vector points[] = {{0, 0, -1}, {0, 0, 0}, {0, 0, 1.5f}, {0.25f, 0.5f, 0.5f}};
    const VS_RGBA colors[] = {VS_RGBA(1, 0, 0, 255), VS_RGBA(2, 0, 0, 255), VS_RGBA(3, 0, 0, 255),
                              VS_RGBA(4, 0, 0, 255)};
    canvas.Points2Colors(4, points, colors);

    std::vector<std::string> renders;
    for (std::string const& line : canvas.draws)
        if (line.rfind("Render", 0) == 0)
            renders.push_back(line);
    ASSERT_EQ(renders.size(), 4u) << "two points drawn, two fans each";
    // Outer half extent 6/200 by 6/100, inner (6 - 2)/200 by (6 - 2)/100.
    EXPECT_EQ(renders[0], "Render 29 n=4 (0.47,-0.06,0)#010000ff (0.53,-0.06,0)#010000ff (0.53,0.06,0)#010000ff "
                          "(0.47,0.06,0)#010000ff");
    EXPECT_EQ(renders[1], "Render 29 n=4 (0.48,-0.04,0)#020000ff (0.52,-0.04,0)#020000ff (0.52,0.04,0)#020000ff "
                          "(0.48,0.04,0)#020000ff");
    EXPECT_NE(renders[2].find("#030000ff"), std::string::npos) << "the next drawn point takes the next pair";
    EXPECT_NE(renders[3].find("#040000ff"), std::string::npos);
    // The corners above already include the shift of 0.5, so the model matrix is replaced while
    // the markers are drawn and has to be put back afterwards.
    EXPECT_EQ(canvas.draws.end()[-2], "Model " + RecordingCanvas::Format(VS_Matrix().TranslateMatrix(0.5f, 0, 0)))
        << "the matrices come back";

    canvas.ClearLogs();
    // Here 1 - 2 is below zero, so the inner extent is held at 0 and the inner fan shrinks to the
    // point (0.5, 0); two fans are still drawn.
    canvas.SetPointSizeImpl(1);
    canvas.Points2Colors(1, &points[1], colors);
    EXPECT_EQ(CountRenders(canvas.draws), 2);
    EXPECT_NE(canvas.draws[4].find("(0.5,0,0)#020000ff (0.5,0,0)"), std::string::npos)
        << "a marker of one pixel has no inner square";
}

TEST(VS_Canvas, colour_reference_groups_need_a_registered_shader_and_mask_bit_0)
{
    ResetCanvasLayerForTests();
    std::vector<std::string> log;
    const VS_CanvasObjId id = VS_CanvasObjIdFriend::GetUniqueId();
    VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(new LoggingShader(&log)), 0.0f);
    RecordingCanvas canvas;
    CanvasTestContext context(&canvas);
    VS_ArrayType<VS_Vector> v, w;
    VS_ArrayType<VS_TextureCoord> t;
    VS_ArrayType<float> f;
    const VS_Matrix m;
    // Naming VS_Canvas turns off virtual dispatch, so the base class code runs whatever
    // RecordingCanvas overrides. 0x11 has bit 0 set and reaches the shader as flags 17.
    canvas.VS_Canvas::BeginColorRefImpl(context.ops(), nullptr, 0x11, id, nullptr, {}, {}, m, m, v, w, t, f);
    canvas.VS_Canvas::EndColorRefImpl(nullptr, 0x11, context.ops());
    canvas.VS_Canvas::BeginColorRefImpl(context.ops(), nullptr, 0x10, id, nullptr, {}, {}, m, m, v, w, t, f);
    // The end after a refused begin must not end the first group's shader a second time.
    canvas.VS_Canvas::EndColorRefImpl(nullptr, 0x10, context.ops());
    EXPECT_EQ(log, (std::vector<std::string>{"begin flags=17 matrix", "end flags=17"}))
        << "mask 0x10 without bit 0 forgets the group";
    // Done while log still exists, as the registered shader was given its address.
    ResetCanvasLayerForTests();
}

TEST(VS_Canvas, a_post_projection_matrix_acts_in_normalised_device_coordinates)
{
    RecordingCanvas canvas;
    canvas.SetProjectionMatrixImpl(VS_Matrix().ScaleMatrix(0.5f));
    canvas.AddPostProjectionMatrix(VS_Matrix().TranslateMatrix(0.25f, 0, 0));
    VS_Matrix p;
    canvas.GetProjectionMatrix(p);
    // The point (1, 1) is first scaled to (0.5, 0.5) and then moved by 0.25 in x. Moving it before
    // the projection would give (1 + 0.25) * 0.5 = 0.625.
    const VS_Vector moved = p.TransformVector(VS_Vector(1, 1, 0));
    EXPECT_FLOAT_EQ(moved.x, 0.75f);
    EXPECT_FLOAT_EQ(moved.y, 0.5f);
    EXPECT_EQ(canvas.GetDimension().width, 100u);
}

TEST(VS_Canvas, flattening_sets_the_context_flag_around_one_stencil_level)
{
    RecordingCanvas canvas;
    CanvasTestContext context(&canvas);
    canvas.BeginFlatten(context.ops(), false);
    EXPECT_TRUE(context.flatten);
    EXPECT_EQ(canvas.GetStencilStack().size(), 1u);
    // EndFlatten both ends and clears the stencil level, so the caller makes no ClearStencil call
    // of its own.
    canvas.EndFlatten(context.ops(), false, VS_RGBA());
    EXPECT_FALSE(context.flatten);
    EXPECT_EQ(canvas.draws, (std::vector<std::string>{"BeginFlatten 0", "BeginStencil",
                                                      "EndFlatten 0 " + RecordingCanvas::Format(VS_RGBA()),
                                                      "EndStencil", "ClearStencil"}));
}
